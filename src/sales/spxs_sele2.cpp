/*
 * Enters the quantity and note of one goods line given away free. FormActivate takes mode, goods
 * and target from the session and the sales form, then loads the stored quantity and note when an
 * existing line is edited. btnOKClick checks the quantity against the stock shown, works out the
 * cost, and writes the line with price and total 0 and discount 1. Nothing is calculated while the
 * user types, so the boxes are first read at OK, which needs the mode_, goods_ and target_ set by
 * activation.
 */
#include "sales/spxs_sele2.h"

#include "business/combos.h"
#include "business/datareset.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "sales/salesrules.h"
#include "sales/spxs_add.h"
#include "sales/spxs_add2.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sales {

namespace {

// Sits in the unnamed namespace because another source file in sales defines a function with the
// same signature; with external linkage the two would clash.
QLabel* info(QFormLayout* form, const QString& caption, const char* objectName) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    form->addRow(caption, label);
    return label;
}

// Null when the gift picker has not been made; callers test for it before using a row id or
// appending.
TF_Spxs_Add2* giftPicker() {
    return ui::FormRegistry::instance().isMade("TF_Spxs_Add2")
               ? ui::FormRegistry::instance().formAs<TF_Spxs_Add2>("TF_Spxs_Add2")
               : nullptr;
}

} // namespace

TF_Spxs_Sele2::TF_Spxs_Sele2() {
    setObjectName("TF_Spxs_Sele2");
    setWindowTitle("商品信息(商品赠送)");
    Q_XsLs.setConnection(&schema::database());
    Q_Khbj.setConnection(&schema::database());
    auto* outer = new QVBoxLayout(this);
    auto* goods = new QGroupBox("商品信息", this);
    auto* goodsForm = new QFormLayout(goods);
    gsn = info(goodsForm, "商品编号：", "gsn");
    gname = info(goodsForm, "商品名称：", "gname");
    ggname = info(goodsForm, "规格型号：", "ggname");
    dwname = info(goodsForm, "单        位：", "dwname");
    gsccs = info(goodsForm, "生产厂商：", "gsccs");
    colorname = info(goodsForm, "颜        色：", "colorname");
    gkc = info(goodsForm, "当前库存：", "gkc");
    gbz = info(goodsForm, "备        注：", "gbz");
    outer->addWidget(goods);
    auto* inputs = new QFormLayout;
    tsl = new ui::CurrencyEdit(this);
    tsl->setObjectName("tsl");
    // Counts characters, the decimal point included, so 12345.678 just fits.
    tsl->setMaxLength(9);
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(60);
    inputs->addRow("数量：", tsl);
    inputs->addRow("备注：", tnote);
    outer->addLayout(inputs);
    cxPage = new QTabWidget(this);
    gridHistory = new ui::Grid(cxPage);
    gridHistory->addColumn("ls_xsrq", "销售日期");
    gridHistory->addColumn("gl_djh", "单据号");
    gridHistory->addColumn("ls_dj", "销售单价");
    gridHistory->addColumn("ls_sl", "数量")->setSummary(ui::Summary::Sum);
    gridHistory->addColumn("ls_zje", "总金额");
    gridHistory->setQuery(&Q_XsLs);
    gridQuotes = new ui::Grid(cxPage);
    gridQuotes->addColumn("kb_bjrq", "报价日期");
    gridQuotes->addColumn("kb_bj", "报价");
    gridQuotes->addColumn("g_jj", "预设进价")->setVisible(false);
    gridQuotes->addColumn("g_sj", "预设售价");
    gridQuotes->addColumn("u_name", "报价人");
    gridQuotes->addColumn("kb_note", "备注");
    gridQuotes->setQuery(&Q_Khbj);
    cxPage->addTab(gridHistory, "客户消费该商品记录");
    cxPage->addTab(gridQuotes, "报价记录");
    outer->addWidget(cxPage, 1);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "退出(Esc)", "btnCancel");
    outer->addLayout(ui::buttonRow({btnOK, btnCancel}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Spxs_Sele2::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

// Resets both boxes to a new gift's values first and lets a stored row replace them, so adding
// needs no branch of its own.
void TF_Spxs_Sele2::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    business::Session& session = business::session();
    mode_ = session.dialogMode;
    goods_ = session.dialogKey;
    target_ = SalesTarget{};
    // Supplies the warehouse and date for stock and cost, the customer for the two lists and the
    // document number for btnOKClick; without a sales form the defaults stay.
    if (TF_Spxs* form = salesForm()) target_ = form->target(session.goodsCaller);
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_bz from jxc_goods where g_sn=? "
        "order by id limit 1",
        {goods_}));
    const auto field = [&goods](int column) { return goods.isEmpty() ? QString() : goods.textAt(0, column); };
    gsn->setText(field(0));
    gname->setText(field(1));
    ggname->setText(field(2));
    dwname->setText(field(3));
    gsccs->setText(field(4));
    colorname->setText(field(5));
    gbz->setText(field(6));
    // btnOKClick reads this label back as the stock figure, so its text must remain a plain
    // number; text that does not parse counts as 0.
    gkc->setText(business::getStockQty(target_.warehouse, goods_));
    tsl->setValue(1);
    tnote->clear();
    db::ResultSet row;
    if (mode_ == "spxs_modi") {
        const TF_Spxs_Add2* picker = giftPicker();
        // Both selects return quantity first and note second, which is what the shared reading
        // below expects.
        row = schema::database().select(
            db::Statement("select ts_sl, ts_note from jxc_tempspxf2 where id=? and a_name=?",
                          {picker ? picker->rowUnderEdit() : 0, business::workRowsKey()}));
    } else if (mode_ == "spxs" || mode_ == "spxs_modish") {
        const TF_Spxs* form = salesForm();
        row = schema::database().select(db::Statement("select ls_sl, ls_bz from jxc_lsxssp where id=?",
                                                      {form ? form->lineUnderEdit() : 0}));
    }
    // Empty in add mode and when the line is not found; quantity 1 and an empty note then stand.
    if (!row.isEmpty()) {
        tsl->setValue(row.valueAt(0, 0).toDouble());
        tnote->setText(row.textAt(0, 1));
    }
    db::Statement history("select h.ls_xsrq, l.gl_djh, l.ls_dj, l.ls_sl, l.ls_zje from jxc_lsxssp l join "
                          "jxc_lsxsd h on h.gl_djh=l.gl_djh where l.g_sn=?",
                          {goods_});
    // With the setting off, the ten latest sales to anyone are listed. Text and value are added as
    // a pair because values are bound by position.
    if (business::isOn(params.cs_activate)) {
        history.sql += " and h.kh_sn=?";
        history.bind(target_.customer);
    }
    history.sql += " order by l.id desc limit 10";
    Q_XsLs.setStatement(history);
    Q_XsLs.open();
    gridHistory->refresh();
    // The oldest ten quotations, shown but not brought forward.
    Q_Khbj.setStatement(business::quotationList(business::QuotedBy::Customer, target_.customer, goods_,
                                                business::QuotationOrder::FirstSaved));
    Q_Khbj.open();
    gridQuotes->refresh();
    // The tab appears only when there are quotations, and the history is put in front even then.
    cxPage->setTabVisible(1, Q_Khbj.recordCount() > 0);
    cxPage->setCurrentIndex(0);
    const bool prices = params.canSeeSalePrice;
    gridHistory->column("ls_dj")->setVisible(prices);
    gridHistory->column("ls_zje")->setVisible(prices);
    gridQuotes->column("g_sj")->setVisible(prices);
    tsl->setFocus();
}

void TF_Spxs_Sele2::btnOKClick() {
    const business::SystemParams& params = business::systemParams();
    const double quantity = tsl->value();
    // Negative quantities are refused as well as zero.
    if (quantity <= 0) {
        ui::showRefusal("数量必须大于0，重新输入！");
        return;
    }
    // Compared without a unit factor, since gifts are entered in the goods' own unit and saved
    // with factor 1. A quantity equal to the stock passes; above it, the setting decides between
    // refusing and asking.
    if (quantity > gkc->text().toDouble()) {
        if (!business::isOn(params.cs_kc)) {
            ui::showRefusal("库存数量小于出库数量，不能出库！");
            return;
        }
        if (!ui::askYesNo("库存数量小于销售数量，销售后将产生负库存，继续销售吗?")) return;
    }
    const QString barcode = business::getUnitBarcode(goods_, dwname->text());
    // Looked up afresh at each OK, so saving an existing gift line again also renews its cost for
    // the document's date.
    const double cost = business::getCostAtDate(goods_, target_.warehouse, target_.date);
    double totalCost = quantity * cost;
    // Rounds the product, not the unit cost: 3 at 3.3333 make 9.9999 before rounding, while the
    // line keeps 3.3333 as its unit cost.
    if (business::isOn(params.cs_zjews)) totalCost = business::roundTo(totalCost, params.cs_jews.toInt());
    const QString note = business::cleanInput(tnote->text().trimmed());
    // The line counts as fully shipped or not at all, depending on how sales lines are written at
    // present.
    const double shipped = linesWrittenShipped() ? quantity : 0;
    db::Connection& db = schema::database();
    TF_Spxs* form = salesForm();
    if (mode_ == "spxs_add") {
        // giftMark in t_zp is what sets this row apart from a sold one. Discount 1 with price 0
        // keeps the rate valid, and the base quantity equals the quantity because the factor is 1.
        if (TF_Spxs_Add2* picker = giftPicker())
            picker->appendWorkingRow(
                {{"g_sn", goods_},    {"ts_dj", 0.0},    {"ts_sl", quantity},   {"ts_zje", 0.0},
                 {"ts_dzl", 1.0},     {"ts_note", note}, {"t_ph", QString()},   {"gl_djh2", QString()},
                 {"t_zp", giftMark},  {"ts_je", 0.0},    {"ts_tax", 0.0},       {"ts_taxdj", 0.0},
                 {"ts_taxje", 0.0},   {"ts_lsj", 0.0},   {"ts_zsl", quantity},  {"dw_name", dwname->text()},
                 {"g_sptm", barcode}, {"ts_cbj", cost},  {"ts_zcb", totalCost}, {"ts_zhdj", 1.0}});
    } else if (mode_ == "spxs_modi") {
        if (TF_Spxs_Add2* picker = giftPicker()) {
            db::Transaction tx(db);
            // Leaves the mark, unit, barcode and factor as they were when the row was added. The
            // base quantity has to be written along with the quantity, or the two would drift
            // apart.
            db.exec(db::Statement("update jxc_tempspxf2 set ts_dj=0, ts_sl=?, ts_zje=0, ts_dzl=1, ts_note=?, "
                                  "ts_zsl=?, ts_cbj=?, ts_zcb=? where id=? and a_name=?",
                                  {quantity, note, quantity, cost, totalCost, picker->rowUnderEdit(),
                                   business::workRowsKey()}));
            tx.commit();
        }
    } else if ((mode_ == "spxs" || mode_ == "spxs_modish") && form) {
        db::Transaction tx(db);
        db.exec(
            db::Statement("update jxc_lsxssp set ls_dj=0, ls_sl=?, ls_zje=0, ls_dzl=1, ls_bz=?, ls_cksl=?, "
                          "ls_zsl=?, ls_cbj=?, ls_zcb=? where id=?",
                          {quantity, note, shipped, quantity, cost, totalCost, form->lineUnderEdit()}));
        // The amounts are updated after the line and before the commit, so a pending document does
        // not keep totals from before the change.
        if (mode_ == "spxs_modish") {
            db.exec(db::Statement("update jxc_lsxssp set a_name=? where id=?",
                                  {business::session().a_name, form->lineUnderEdit()}));
            updatePendingSalesAmounts(target_.number);
        }
        tx.commit();
    }
    closeForm(QDialog::Accepted);
}

// Closes both lists' results; FormActivate gives the queries new statements before opening them
// again.
void TF_Spxs_Sele2::FormClose() {
    Q_XsLs.close();
    Q_Khbj.close();
}

} // namespace sales
