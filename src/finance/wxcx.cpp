#include "finance/wxcx.h"

#include "business/texthelpers.h"
#include "platform/report/report.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/controls.h"
#include "platform/ui/daterange.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace finance {

namespace {

db::Query& listQuery() {
    return schema::F_DataModule->query("Q_Xjyh2");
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

struct Column {
    const char* field;
    const char* caption;
    bool visible;
};

const Column columns[] = {
    {"gl_djh", "单据号", true},
    {"auth_code", "授权码", true},
    {"xsje", "交易额", true},
    {"mch_create_ip", "操作员IP", true},
    {"err_msg", "提示信息", true},
    {"trade_type", "交易类型", true},
    {"transaction_id", "机器订单号", true},
    {"out_transaction_id", "第三方订单号", true},
    {"wx_flag", "业务类型", true},
    {"wx_time", "时间", true},
    {"a_name", "操作员", true},
    {"err_code", "错误代码", false},
    {"id", "id", false},
    {"out_trade_no", "out_trade_no", false},
    {"thje", "thje", false},
    {"service", "service", false},
    {"out_refund_no", "out_refund_no", false},
    {"refund_id", "refund_id", false},
    {"mch_id", "mch_id", false},
    {"time_end", "time_end", false},
};

} // namespace

TF_Wxcx::TF_Wxcx(QWidget* parent) : ui::FormBase(parent, Kind::List) {
    setObjectName("TF_Wxcx");
    setWindowTitle("微信支付宝业务查询");
    resize(960, 560);
    tdate1 = dateEdit(this, "tdate1");
    tdate2 = dateEdit(this, "tdate2");
    btnMenu = new QToolButton(this);
    btnMenu->setObjectName("btnMenu");
    btnMenu->setText("▼");
    PopupMenu_Date = new QMenu(this);
    PopupMenu_Date->setObjectName("PopupMenu_Date");
    for (ui::DateShortcut shortcut : ui::dateShortcuts()) {
        QAction* action = PopupMenu_Date->addAction(ui::captionOf(shortcut));
        connect(action, &QAction::triggered, this, [this, shortcut] { applyShortcut(shortcut); });
    }
    tname = new QLineEdit(this);
    tname->setObjectName("tname");
    ui::installCharacterFilter(tname);
    comFkfs = new QComboBox(this);
    comFkfs->setObjectName("comFkfs");
    comFkfs->addItems(walletKindCaptions());
    btnSearch = ui::makeButton(this, "查询(F2)", "btnSearch");
    btn_Dele = ui::makeButton(this, "删除", "btn_Dele");
    btn_Prin = ui::makeButton(this, "打印", "btn_Prin");
    btn_Export = ui::makeButton(this, "导出", "btn_Export");
    btn_Exit = ui::makeButton(this, "退出", "btn_Exit");
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName("cxGrid");
    for (const Column& column : columns)
        cxGrid->addColumn(column.field, column.caption)->setVisible(column.visible);
    cxGrid->column("gl_djh")->setSummary(ui::Summary::Count, "记录数：0");
    cxGrid->column("xsje")->setDisplayFormat("0.00");
    cxGrid->column("xsje")->setSummary(ui::Summary::Sum, "0.00");
    cxGrid->column("thje")->setDisplayFormat("0.00");

    auto* commands = new QHBoxLayout;
    for (QPushButton* button : {btn_Dele, btn_Prin, btn_Export, btn_Exit})
        commands->addWidget(button);
    commands->addStretch();
    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel("日期：", this));
    options->addWidget(tdate1);
    options->addWidget(new QLabel("至", this));
    options->addWidget(tdate2);
    options->addWidget(btnMenu);
    options->addWidget(new QLabel("单号/操作员：", this));
    options->addWidget(tname, 1);
    options->addWidget(new QLabel("支付方式：", this));
    options->addWidget(comFkfs);
    options->addWidget(btnSearch);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addLayout(options);
    layout->addWidget(cxGrid, 1);

    connect(btnMenu, &QToolButton::clicked, this,
            [this] { PopupMenu_Date->popup(btnMenu->mapToGlobal(QPoint(0, btnMenu->height()))); });
    connect(btnSearch, &QPushButton::clicked, this, &TF_Wxcx::btnSearchClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Wxcx::btn_DeleClick);
    connect(btn_Prin, &QPushButton::clicked, this, &TF_Wxcx::btn_PrinClick);
    connect(btn_Export, &QPushButton::clicked, this, &TF_Wxcx::btn_ExportClick);
    connect(btn_Exit, &QPushButton::clicked, this, &TF_Wxcx::btn_ExitClick);
    connect(tname, &QLineEdit::returnPressed, this, &TF_Wxcx::btnSearchClick);
    bindKey(Qt::Key_F2, btnSearch);
    bindKey(Qt::Key_Escape, btn_Exit);
}

QDate TF_Wxcx::today() const {
    return today_.isValid() ? today_ : QDate::currentDate();
}

void TF_Wxcx::FormActivate() {
    const ui::DateRange range = ui::openingRange(today());
    tdate1->setDate(range.begin);
    tdate2->setDate(range.end);
    comFkfs->setCurrentIndex(int(WalletKind::All));
    btnSearchClick();
}

void TF_Wxcx::FormClose() {
    listQuery().close();
}

void TF_Wxcx::applyShortcut(ui::DateShortcut shortcut) {
    const ui::DateRange range = ui::rangeOf(shortcut, today());
    tdate1->setDate(range.begin);
    tdate2->setDate(range.end);
    btnSearchClick();
}

void TF_Wxcx::btnSearchClick() {
    const QString key = business::cleanInput(tname->text().trimmed());
    const auto kind = WalletKind(std::max(0, comFkfs->currentIndex()));
    schema::openQuery(listQuery(), mobilePaymentList(tdate1->date(), tdate2->date(), key, kind));
    cxGrid->setQuery(&listQuery());
    cxGrid->refresh();
}

void TF_Wxcx::btn_DeleClick() {
    const int row = cxGrid->focusedRow();
    if (cxGrid->shownRowCount() == 0 || row < 0) return;
    const qint64 id = cxGrid->value(row, "id").toLongLong();
    if (!ui::askYesNo("您确定要删除该信息吗！")) return;
    deleteMobilePayment(id);
    btnSearchClick();
}

void TF_Wxcx::btn_PrinClick() {
    if (!listQuery().isOpen() || listQuery().isEmpty()) return;
    report::Report report;
    report.loadTemplate("wxcx.fr3");
    report.setVariable("date1", report::quoted(tdate1->date().toString("yyyy-MM-dd")));
    report.setVariable("date2", report::quoted(tdate2->date().toString("yyyy-MM-dd")));
    report.setVariable("printDate",
                       report::quoted(QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")));
    report.bindDataset("frxDBDataset1", listQuery());
    report.showPreview();
}

void TF_Wxcx::btn_ExportClick() {
    if (cxGrid->shownRowCount() == 0) return;
    cxGrid->exportWithDialog(windowTitle());
}

void TF_Wxcx::btn_ExitClick() {
    closeForm();
}

void registerFinanceForms() {
    ui::FormRegistry::instance().add<TF_Wxcx>("TF_Wxcx");
}

} // namespace finance
