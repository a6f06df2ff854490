/*
 * Lists waybills in one view that switches between single rows and totals, and starts the editing,
 * deleting and printing of the focused one. A search runs the view's statement, which reads the
 * period, keyword, company and radio buttons at that moment. The row commands first pass
 * detailWithRows, because a total stands for several waybills and cannot be edited. Adding and
 * changing go through the session's dialog fields, which the editor reads when it is activated;
 * the editor then asks this form to search again after saving.
 */
#include "masterdata/kdddy.h"

#include "business/session.h"
#include "forms/combofill.h"
#include "masterdata/kdgs.h"
#include "masterdata/waybills.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

namespace {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;

// The row commands also read id and kg_sn from the grid. Neither is a column here, so the list
// statement has to go on returning both.
QList<ColumnSpec> detailColumns() {
    return {{"kg_name", "快递公司", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
            {"kd_dh", "快递单号"},
            {"kd_rq", "寄件日期"},
            {"kd_zl", "重量", ColumnFormat::Money},
            {"kd_je", "金额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
            {"kd_sjr", "收件人"},
            {"kd_dest", "目的地"},
            {"kd_dwmc2", "收件单位"},
            {"kd_tele2", "收件电话"},
            {"kd_mobile2", "收件人手机"},
            {"kd_address2", "收件人地址"},
            {"kd_jjr", "寄件人"},
            {"kd_src", "始发地"},
            {"kd_dwmc", "单位名称"},
            {"kd_tele", "寄件电话"},
            {"kd_mobile", "寄件人手机"},
            {"kd_address", "寄件人地址"},
            {"kd_zip", "寄件邮编"},
            {"kd_zip2", "收件邮编"},
            {"kd_note", "备注"},
            {"a_name", "操作员"}};
}

// Field names differ from the detail rows except kg_name and kd_dwmc2, so showSummary must swap
// the columns whenever the statement changes kind.
QList<ColumnSpec> summaryColumns() {
    return {{"kg_name", "快递公司", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
            {"kd_dwmc2", "客户名称"},
            {"djsl", "快递数量", ColumnFormat::Plain, PriceTag::None, ui::Summary::Sum},
            {"yfje", "运费金额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum}};
}

} // namespace

TF_Kdddy::TF_Kdddy(QWidget* parent) : forms::QueryForm("快递单打印", parent) {
    setObjectName("TF_Kdddy");
    resize(1100, 620);
    addKeywordBox("快递单相关信息：", "tkey", {});
    comKdgs = new QComboBox(this);
    comKdgs->setObjectName("comKdgs");
    optionStrip()->addWidget(new QLabel("快递公司：", this));
    optionStrip()->addWidget(comKdgs);
    rDjb = new QRadioButton("单据表", this);
    rDjb->setObjectName("rDjb");
    rHzb = new QRadioButton("汇总表", this);
    rHzb->setObjectName("rHzb");
    rDjb->setChecked(true);
    optionStrip()->addWidget(rDjb);
    optionStrip()->addWidget(rHzb);
    optionStrip()->addStretch();

    addView("快递单", {.periodCaption = "寄件日期："});
    View& v = view(0);
    v.columns = detailColumns();
    // The lambda runs at search time, not now, so it picks up the current filter boxes and chooses
    // the statement by rHzb. Columns and statement therefore depend on the same button.
    v.statement = [this] {
        const WaybillFilter filter{periodBegin(0), periodEnd(0), keyword(), ui::comboCode(comKdgs)};
        return rHzb->isChecked() ? waybillSummary(filter) : waybillList(filter);
    };
    v.search->setObjectName("btnSearch2");
    // Drops whatever the grid's activation was connected to before, so that activating a row only
    // opens the editor.
    disconnect(v.grid, &ui::Grid::rowActivated, nullptr, nullptr);
    connect(v.grid, &ui::Grid::rowActivated, this, [this](int) { btn_ModiClick(); });

    btn_Add = ui::makeButton(this, "增加", "btn_Add");
    btn_Modi = ui::makeButton(this, "修改", "btn_Modi");
    btn_Dele = ui::makeButton(this, "删除", "btn_Dele");
    btn_Chakan2 = ui::makeButton(this, "查看单据", "btn_Chakan2");
    btn_Bdsj = ui::makeButton(this, "表单设计", "btn_Bdsj");
    // The three editing buttons take positions 0, 1 and 2 and push the existing ones right: a
    // btn_Export at 0 moves to 3. Its index is therefore looked up afterwards, which puts
    // btn_Chakan2 at 4 and btn_Bdsj at 5.
    int at = 0;
    for (QPushButton* b : {btn_Add, btn_Modi, btn_Dele})
        commandBar()->insertWidget(at++, b);
    commandBar()->insertWidget(commandBar()->indexOf(btn_Export) + 1, btn_Chakan2);
    commandBar()->insertWidget(commandBar()->indexOf(btn_Chakan2) + 1, btn_Bdsj);
    btnView->hide();
    btnUncheck->hide();
    btn_Prin->hide();
    connect(btn_Add, &QPushButton::clicked, this, &TF_Kdddy::btn_AddClick);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Kdddy::btn_ModiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Kdddy::btn_DeleClick);
    connect(btn_Chakan2, &QPushButton::clicked, this, &TF_Kdddy::btn_Chakan2Click);
    connect(btn_Bdsj, &QPushButton::clicked, this, &TF_Kdddy::btn_BdsjClick);
    // The two radio buttons share a parent and exclude each other, so listening to rHzb alone
    // covers both directions.
    connect(rHzb, &QRadioButton::toggled, this, [this](bool on) { showSummary(on); });
    // The activated signal comes only from the user's choice, so refilling the box or setting its
    // index in code starts no search.
    connect(comKdgs, qOverload<int>(&QComboBox::activated), this, [this] { btnSearch2Click(); });
}

// Runs from the first of the previous month to today: on 15 March from 1 February, on 15 January
// from 1 December of the year before. Starting from day 1 keeps addMonths from shortening the day.
void TF_Kdddy::resetPeriod(int index) {
    const QDate now = today();
    setPeriod(index, QDate(now.year(), now.month(), 1).addMonths(-1), now);
}

// Refilling picks up companies added since the last activation. If the totals were showing,
// checking rDjb toggles rHzb off and so brings the detail columns back through showSummary.
void TF_Kdddy::activated() {
    forms::fillCxComboAll(comKdgs, "jxc_kdgs", "kg_name", "所有公司", "id", "kg_sn");
    comKdgs->setCurrentIndex(0);
    rDjb->setChecked(true);
}

void TF_Kdddy::showSummary(bool summary) {
    view(0).columns = summary ? summaryColumns() : detailColumns();
    forms::showOnly(view(0).grid, view(0).columns);
    // While the form is activating, only the columns are switched and no search is started from
    // here.
    if (!activating()) search(0);
}

// Guards the commands that need one waybill: detail view, an open query with rows, and a focused
// row. The order matters, as recordCount is asked only of an open query.
bool TF_Kdddy::detailWithRows() const {
    const View& v = view(0);
    return rDjb->isChecked() && v.query->isOpen() && v.query->recordCount() > 0 && v.grid->focusedRow() >= 0;
}

void TF_Kdddy::btn_AddClick() {
    if (!rDjb->isChecked()) return;
    // The empty dialogRef tells the editor that no sales document is involved, so it skips the
    // rights check and the proposal.
    business::DialogScope scope{{&business::Session::dialogMode, "kdddy_add"},
                                {&business::Session::dialogRef, ""}};
    ui::openForm("TF_Kdddy_Sele");
}

void TF_Kdddy::btn_ModiClick() {
    if (!detailWithRows()) return;
    const View& v = view(0);
    {
        // The scope has to live until openForm returns, since the editor takes its mode and the
        // waybill's id from the session.
        business::DialogScope scope{
            {&business::Session::dialogMode, "kdddy_modi"},
            {&business::Session::dialogKey, v.grid->value(v.grid->focusedRow(), "id").toString()},
            {&business::Session::dialogRef, ""}};
        ui::openForm("TF_Kdddy_Sele");
    }
}

void TF_Kdddy::btn_DeleClick() {
    if (!detailWithRows()) return;
    const View& v = view(0);
    // The id is read before the question, so the waybill deleted is the one focused at the click.
    const qlonglong id = v.grid->value(v.grid->focusedRow(), "id").toLongLong();
    if (!ui::askYesNo("您确定要删除当前信息吗！")) return;
    deleteWaybill(id);
    search(0);
}

void TF_Kdddy::btn_Chakan2Click() {
    if (!detailWithRows()) return;
    const View& v = view(0);
    const int row = v.grid->focusedRow();
    // The focused waybill alone, on its company's form: the templates repeat a band over their
    // dataset, and the listed waybills of other companies do not fit this form.
    const db::ResultSet waybill =
        schema::database().select(waybillPrintRow(v.grid->value(row, "id").toLongLong()));
    // Declared after the result set and so destroyed before it; the rows outlive the report bound
    // to them.
    report::Report report;
    loadWaybillTemplate(report, v.grid->value(row, "kg_sn").toString());
    // The same single row is bound under both names, so a template may refer to either dataset.
    report.bindDataset("Q_Khzw", waybill);
    report.bindDataset("Q_GoodsPrin", waybill);
    report.showPreview();
}

void TF_Kdddy::btn_BdsjClick() {
    ui::openForm("TF_Kdgs");
}

} // namespace masterdata
