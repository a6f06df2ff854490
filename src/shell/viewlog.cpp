#include "shell/viewlog.h"

#include "business/rights.h"
#include "business/texthelpers.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "platform/ui/daterange.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace shell {

namespace {
db::Query& logQuery() {
    return schema::F_DataModule->query("Q_Log");
}
} // namespace

db::Statement logSearchStatement(const QDate& begin, const QDate& end, const QString& keyword) {
    db::Statement select(
        "select id, log_time, a_name, log_note from jxc_log where log_time >= ? and log_time <= ?");
    select.bind(begin.toString("yyyy-MM-dd")).bind(end.toString("yyyy-MM-dd") + " 23:59:59");
    if (!keyword.isEmpty()) {
        select.sql += " and (log_note like ? escape '\\' or a_name like ? escape '\\')";
        select.bind(db::likeContains(keyword)).bind(db::likeContains(keyword));
    }
    select.sql += " order by id desc";
    return select;
}

TF_ViewLog::TF_ViewLog(QWidget* parent) : ui::ListForm(parent, "TF_ViewLog", "查看日志") {
    btn_Dele = addCommand({"清空", "btn_Dele", "", 0, [this] { btn_DeleClick(); }});
    btn_Exit = addCommand({"退出", "btn_Exit", "", Qt::Key_Escape, [this] { btn_ExitClick(); }});
    addDateBar("日志记录的时间段：", "tdate11", "tdate12", DateShortcuts::Menu);
    tdate11 = dateBar()->beginEdit();
    tdate12 = dateBar()->endEdit();
    tname = addKeywordBox("输入日志记录的相关内容进行查询：", "tname", "btnSearch1");
    btnSearch1 = searchButton();
    cxGrid = grid();
    cxGrid->addColumn("log_time", "日志日期");
    cxGrid->addColumn("a_name", "操作员");
    cxGrid->addColumn("log_note", "日志内容");
    cxGrid->addColumn("id", "id")->setVisible(false);
    setCountFooter("log_time", "记录数：0");
}

void TF_ViewLog::setToday(const QDate& today) {
    dateBar()->setToday(today);
}

void TF_ViewLog::FormActivate() {
    btn_Dele->setVisible(business::hasRight("qtcz", 13));
    ui::ListForm::FormActivate();
}

void TF_ViewLog::FormClose() {
    logQuery().close();
}

void TF_ViewLog::applyShortcut(ui::DateShortcut shortcut) {
    dateBar()->applyShortcut(shortcut);
}

void TF_ViewLog::btnSearch1Click() {
    const QString keyword = business::cleanInput(this->keyword());
    schema::openQuery(logQuery(), logSearchStatement(tdate11->date(), tdate12->date(), keyword));
    cxGrid->setQuery(&logQuery());
}

void TF_ViewLog::btn_DeleClick() {
    if (!business::hasRight("qtcz", 13)) {
        ui::showInfo("您没有权限进行清除日志！");
        return;
    }
    if (!logQuery().isOpen() || logQuery().isEmpty()) return;
    if (!ui::askYesNo("将清除所有日志，并不能恢复，确认清除吗？")) return;
    logQuery().close();
    {
        db::Transaction tx(schema::F_DataModule->ADOConn);
        schema::execSQL("delete from jxc_log");
        tx.commit();
    }
    btnSearch1Click();
}

void TF_ViewLog::btn_ExitClick() {
    closeForm();
}

} // namespace shell
