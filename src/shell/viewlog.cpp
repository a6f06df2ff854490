#include "shell/viewlog.h"

#include "business/rights.h"
#include "business/texthelpers.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/daterange.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {
db::Query& logQuery() {
    return schema::F_DataModule->query("Q_Log");
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat("yyyy-MM-dd");
    edit->setCalendarPopup(true);
    edit->setMinimumDate(QDate(1900, 1, 1));
    edit->setMaximumDate(QDate(9999, 12, 31));
    return edit;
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

TF_ViewLog::TF_ViewLog(QWidget* parent) : ui::FormBase(parent, Kind::List) {
    setObjectName("TF_ViewLog");
    setWindowTitle("查看日志");
    resize(760, 480);
    tdate11 = dateEdit(this, "tdate11");
    tdate12 = dateEdit(this, "tdate12");
    btnMenu1 = new QToolButton(this);
    btnMenu1->setObjectName("btnMenu1");
    btnMenu1->setText("▼");
    PopupMenu_Date = new QMenu(this);
    PopupMenu_Date->setObjectName("PopupMenu_Date");
    for (ui::DateShortcut shortcut : ui::dateShortcuts()) {
        QAction* action = PopupMenu_Date->addAction(ui::captionOf(shortcut));
        connect(action, &QAction::triggered, this, [this, shortcut] { applyShortcut(shortcut); });
    }
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnSearch1 = button("查询(F2)", "btnSearch1");
    tname = new QLineEdit(this);
    tname->setObjectName("tname");
    ui::installCharacterFilter(tname);
    btn_Dele = button("清空", "btn_Dele");
    btn_Exit = button("退出", "btn_Exit");
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName("cxGrid");
    cxGrid->addColumn("log_time", "日志日期")->setSummary(ui::Summary::Count, "记录数：0");
    cxGrid->addColumn("a_name", "操作员");
    cxGrid->addColumn("log_note", "日志内容");
    cxGrid->addColumn("id", "id")->setVisible(false);
    cxGrid->setAutoColumnWidth(true);

    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel("日志记录的时间段：", this));
    range->addWidget(tdate11);
    range->addWidget(new QLabel("至", this));
    range->addWidget(tdate12);
    range->addWidget(btnMenu1);
    range->addWidget(btnSearch1);
    range->addStretch();
    range->addWidget(btn_Dele);
    range->addWidget(btn_Exit);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel("输入日志记录的相关内容进行查询：", this));
    search->addWidget(tname, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addLayout(search);
    layout->addWidget(cxGrid, 1);

    connect(btnMenu1, &QToolButton::clicked, this,
            [this] { PopupMenu_Date->popup(btnMenu1->mapToGlobal(QPoint(0, 26))); });
    connect(btnSearch1, &QPushButton::clicked, this, &TF_ViewLog::btnSearch1Click);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_ViewLog::btn_DeleClick);
    connect(btn_Exit, &QPushButton::clicked, this, &TF_ViewLog::btn_ExitClick);
    connect(tname, &QLineEdit::returnPressed, this, &TF_ViewLog::btnSearch1Click);
    bindKey(Qt::Key_F2, btnSearch1);
    bindKey(Qt::Key_Escape, btn_Exit);
}

QDate TF_ViewLog::today() const {
    return today_.isValid() ? today_ : QDate::currentDate();
}

void TF_ViewLog::FormActivate() {
    btn_Dele->setVisible(business::hasRight("qtcz", 13));
    const ui::DateRange range = ui::openingRange(today());
    tdate11->setDate(range.begin);
    tdate12->setDate(range.end);
    tname->clear();
    btnSearch1Click();
}

void TF_ViewLog::FormClose() {
    logQuery().close();
}

void TF_ViewLog::applyShortcut(ui::DateShortcut shortcut) {
    const ui::DateRange range = ui::rangeOf(shortcut, today());
    tdate11->setDate(range.begin);
    tdate12->setDate(range.end);
    btnSearch1Click();
}

void TF_ViewLog::btnSearch1Click() {
    const QString keyword = business::cleanInput(tname->text().trimmed());
    schema::openQuery(logQuery(), logSearchStatement(tdate11->date(), tdate12->date(), keyword));
    cxGrid->setQuery(&logQuery());
    cxGrid->refresh();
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
