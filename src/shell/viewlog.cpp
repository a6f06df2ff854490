/*
 * Shows the operation log filtered by date range and keyword, and empties it on request. The form
 * declares one view to the QueryForm base, giving it columns and a function that builds the
 * statement. Clearing depends on right 13 of "qtcz", which decides whether the button is visible
 * and is tested again on the click.
 */
#include "shell/viewlog.h"

#include "business/rights.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/daterange.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace shell {

db::Statement logSearchStatement(const QDate& begin, const QDate& end, const QString& keyword) {
    db::Statement select(
        "select id, log_time, a_name, log_note from jxc_log where log_time >= ? and log_time <= ?");
    // The upper bound gets the last second of its day, so choosing the same day in both boxes
    // still covers that whole day.
    select.bind(begin.toString("yyyy-MM-dd")).bind(end.toString("yyyy-MM-dd") + " 23:59:59");
    if (!keyword.isEmpty()) {
        select.sql += " and (lower(log_note) like ? escape '\\' or lower(a_name) like ? escape '\\')";
        // The keyword is bound twice, once for log_note and once for a_name. The values have to
        // follow the two dates, in the order of the placeholders.
        select.bind(db::likeContains(db::lowerAscii(keyword)))
            .bind(db::likeContains(db::lowerAscii(keyword)));
    }
    select.sql += " order by id desc";
    return select;
}

TF_ViewLog::TF_ViewLog(QWidget* parent) : forms::QueryForm("查看日志", parent) {
    setObjectName("TF_ViewLog");
    resize(760, 480);
    // The log is neither printed nor exported.
    btn_Prin->hide();
    btn_Export->hide();
    ViewOptions options;
    options.periodCaption = "日志记录的时间段：";
    const int index = addView("查看日志", options);
    View& log = view(index);
    tdate11 = log.begin;
    tdate12 = log.end;
    btnSearch1 = log.search;
    cxGrid = log.grid;
    cxGrid->setObjectName("cxGrid");
    // The row's id stays hidden; the declared columns are shown.
    cxGrid->addColumn("id", "id")->setVisible(false);
    using forms::ColumnFormat, forms::PriceTag;
    log.columns = {
        {"log_time", "日志日期", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"a_name", "操作员", ColumnFormat::Plain, PriceTag::None, ui::Summary::None, ""},
        {"log_note", "日志内容", ColumnFormat::Plain, PriceTag::None, ui::Summary::None, ""}};
    // The lambda reads the boxes when it is called, so a search uses the dates and keyword entered
    // by then.
    log.statement = [this] { return logSearchStatement(tdate11->date(), tdate12->date(), keyword()); };
    tname = addKeywordBox("输入日志记录的相关内容进行查询：", "tname", {"log_note", "a_name"});
    btn_Dele = ui::makeButton(this, "清空", "btn_Dele");
    optionStrip()->addStretch();
    optionStrip()->addWidget(btn_Dele);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_ViewLog::btn_DeleClick);
}

void TF_ViewLog::FormActivate() {
    btn_Dele->setVisible(business::hasRight("qtcz", 13));
    forms::QueryForm::FormActivate();
}

void TF_ViewLog::applyShortcut(ui::DateShortcut shortcut) {
    applyDateShortcut(int(ui::dateShortcuts().indexOf(shortcut)));
}

void TF_ViewLog::btn_DeleClick() {
    if (!business::hasRight("qtcz", 13)) {
        ui::showInfo("您没有权限进行清除日志！");
        return;
    }
    db::Query& list = *view(0).query;
    if (!list.isOpen() || list.isEmpty()) return;
    if (!ui::askYesNo("将清除所有日志，并不能恢复，确认清除吗？")) return;
    // The list is closed before its rows are deleted; search(0) opens it again after the commit.
    list.close();
    {
        db::Transaction tx(schema::database());
        schema::execSQL("delete from jxc_log");
        tx.commit();
    }
    search(0);
}

} // namespace shell
