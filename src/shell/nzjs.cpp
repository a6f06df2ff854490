/*
 * Closes a business year from a form and lists the results of the years closed so far. The chosen
 * year passes a check for an earlier close and a yes/no question before closeYear does the work;
 * the list from jxc_nj is then read again. That list is the data module's query Q_Nzjs, which
 * activation opens, the grid displays and FormClose closes. While the close runs, a guard object
 * keeps the OK button disabled.
 */
#include "shell/nzjs.h"

#include "shell/yearendclose.h"

#include "business/refusal.h"
#include "business/texthelpers.h"
#include "forms/formats.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace shell {

namespace {
// Enables the button again when the close ends, also by an error: the close runs in one
// transaction, so after a failure nothing was written and it may be tried again.
class EnableOnExit {
public:
    explicit EnableOnExit(QPushButton* button) : button_(button) { button_->setEnabled(false); }
    ~EnableOnExit() { button_->setEnabled(true); }
    // A copy's destructor would enable the button while the close is still running.
    EnableOnExit(const EnableOnExit&) = delete;
    EnableOnExit& operator=(const EnableOnExit&) = delete;

private:
    // Not owned; the button must outlive the guard.
    QPushButton* button_;
};
} // namespace

TF_Nzjs::TF_Nzjs(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Nzjs");
    setWindowTitle("年终结算");
    tyear = new QSpinBox(this);
    tyear->setObjectName("tyear");
    // The range is set before the value, because a spin box forces its value into the range, which
    // starts as 0 to 99.
    tyear->setMinimum(2000);
    tyear->setMaximum(QDate::currentDate().year());
    tyear->setValue(QDate::currentDate().year());
    ldate = new QLabel(this);
    ldate->setObjectName("ldate");
    Label1 = new QLabel("年终结算前一定要备份数据库。结算年份及之前的数据将被删除。\n"
                        "年终结算将结算年份及之前的所有营业数据合并成一条综合数据，并删除营业数据；"
                        "结算后不能再查询该年及之前的营业数据。\n"
                        "进行年终结算可以提高系统运行速度。所有的应收应付款（不分日期）将被删除，"
                        "结算日期以单据的审核日期为准。",
                        this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label2 = new QLabel("提示：结算时需要较长时间，请耐心等待。", this);
    Label2->setObjectName("Label2");
    Label5 = new QLabel("注：库存盘点项的数量为盘点数量，金额为库存数量。", this);
    Label5->setObjectName("Label5");

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName("cxGrid1");
    cxGrid1->addColumn("nj_jsrq", "结算日期")->setSummary(ui::Summary::Count, "记录数：0");
    cxGrid1->addColumn("nj_year", "年份");
    cxGrid1->addColumn("nj_xm", "结算项目");
    cxGrid1->addColumn("nj_ds", "单据数")->setSummary(ui::Summary::Sum);
    cxGrid1->addColumn("nj_sl", "数量")->setSummary(ui::Summary::Sum);
    cxGrid1->addColumn("nj_je", "金额")->setSummary(ui::Summary::Sum);

    btn_OK = ui::makeButton(this, "确定结算", "btn_OK");
    btn_Export = ui::makeButton(this, "导出", "btn_Export");
    btn_Exit = ui::makeButton(this, "退出", "btn_Exit");

    auto* yearRow = new QFormLayout;
    yearRow->addRow("结算年份：", tyear);
    yearRow->addRow("结算时间：", ldate);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label2);
    buttons->addStretch();
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Export);
    buttons->addWidget(btn_Exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(yearRow);
    layout->addWidget(Label1);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(Label5);
    layout->addLayout(buttons);

    connect(tyear, &QSpinBox::valueChanged, this, &TF_Nzjs::tyearChange);
    connect(btn_OK, &QPushButton::clicked, this, &TF_Nzjs::btn_OKClick);
    connect(btn_Export, &QPushButton::clicked, this, &TF_Nzjs::btn_ExportClick);
    connect(btn_Exit, &QPushButton::clicked, this, &TF_Nzjs::btn_ExitClick);
    bindKey(Qt::Key_Escape, btn_Exit);
}

void TF_Nzjs::FormActivate() {
    const int year = QDate::currentDate().year();
    // Set again on each activation, since the form may have been built in the year before.
    tyear->setMaximum(year);
    tyear->setValue(year);
    // setValue signals only a real change, and the constructor set the year before the signal was
    // connected, so without this call the period label could stay empty.
    tyearChange();
    openList();
    forms::setMoneyColumnFormat(cxGrid1->column("nj_je"));
    forms::setMoneySummaryFormat(cxGrid1->column("nj_je"));
    forms::setQtyColumnFormat(cxGrid1->column("nj_sl"));
    forms::setQtySummaryFormat(cxGrid1->column("nj_sl"));
}

void TF_Nzjs::FormClose() {
    schema::F_DataModule->query("Q_Nzjs").close();
}

void TF_Nzjs::openList() {
    db::Query& list = schema::F_DataModule->query("Q_Nzjs");
    schema::openQuery(list, "select * from jxc_nj order by nj_year desc, id");
    cxGrid1->setQuery(&list);
    cxGrid1->refresh();
}

void TF_Nzjs::tyearChange() {
    const QString year = QString::number(tyear->value());
    // For 2024 the label reads 2024-01-01至2024-12-31. It is for display only; closeYear gets just
    // the year.
    ldate->setText(year + "-01-01至" + year + "-12-31");
}

void TF_Nzjs::btn_OKClick() {
    const int year = tyear->value();
    if (yearIsClosed(year)) {
        ui::showRefusal(QString::number(year) + "年已经结算过了，不能重复结算！");
        return;
    }
    if (!ui::askYesNo("年终结算前一定要备份数据库。\r\n\r\n结算年份及之前的所有数据将被删除。\r\n\r\n您确定要"
                      "进行年终结算吗！"))
        return;
    try {
        // The guard lives inside the try block, so it is destroyed before the catch handler runs
        // and before the final message: the button is enabled again when either box appears.
        // Exceptions other than Refusal leave this method, and the guard enables the button on
        // that way too.
        EnableOnExit guard(btn_OK);
        closeYear(year);
        // The close has added rows to jxc_nj, so the list on display is out of date.
        openList();
    } catch (const business::Refusal& refusal) {
        // Another workstation is working: nothing was closed.
        ui::showRefusal(refusal.message());
        return;
    }
    ui::showInfo("结算完成！");
}

void TF_Nzjs::btn_ExportClick() {
    cxGrid1->exportWithDialog(QString());
}

void TF_Nzjs::btn_ExitClick() {
    closeForm();
}

} // namespace shell
