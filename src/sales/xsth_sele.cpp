/*
 * Edits one line of a sales return and writes it back to wherever that line lives. FormActivate
 * copies the mode, goods code and target out of the session and the return form, fills the fields
 * from the goods record, the customer's price or the stored row, and loads the two grids. While
 * the user types, the net price and the tax-included price are kept in step through the tax rate.
 * btnOKClick then derives the amounts and cost and stores them according to the mode. It relies on
 * the mode_, goods_ and target_ set on activation, so FormActivate has to run first.
 */
#include "sales/xsth_sele.h"

#include "business/combos.h"
#include "business/datareset.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/columns.h"
#include "forms/combofill.h"
#include "forms/formats.h"
#include "forms/lineeditor.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "sales/salesrules.h"
#include "sales/xsth.h"
#include "sales/xsth_add.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sales {

namespace {

ui::CurrencyEdit* number(QWidget* parent, const char* objectName) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

// The history's and the quotations' prices and amounts are sales prices.
QList<forms::ColumnSpec> historyColumns() {
    using forms::ColumnFormat;
    using forms::PriceTag;
    return {{"ls_xsrq", "销售日期"},
            {"gl_djh", "单据号"},
            {"ls_dj", "销售单价", ColumnFormat::Money, PriceTag::SalesPrice},
            forms::quantityColumn("ls_sl", "数量"),
            {"ls_zje", "总金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum}};
}

// kb_bj is the price quoted to the customer and g_sj comes from the goods record, so the grid
// shows the two side by side.
QList<forms::ColumnSpec> quotationColumns() {
    using forms::ColumnFormat;
    using forms::PriceTag;
    return {{"kb_bjrq", "报价日期"},
            {"kb_bj", "报价", ColumnFormat::Money, PriceTag::SalesPrice},
            {"g_sj", "预设售价", ColumnFormat::Money, PriceTag::SalesPrice},
            {"u_name", "报价人"},
            {"kb_note", "备注"}};
}

// Asks the registry whether the picker has been made before fetching it, and returns null
// otherwise. Callers have to test the result.
TF_Xsth_Add* returnPicker() {
    return ui::FormRegistry::instance().isMade("TF_Xsth_Add")
               ? ui::FormRegistry::instance().formAs<TF_Xsth_Add>("TF_Xsth_Add")
               : nullptr;
}

} // namespace

TF_Xsth_Sele::TF_Xsth_Sele() {
    setObjectName("TF_Xsth_Sele");
    setWindowTitle("商品信息(销售退货)");
    // Both queries get their connection once here; their statements depend on goods and customer
    // and are set on each activation.
    Q_XsLs.setConnection(&schema::database());
    Q_Khbj.setConnection(&schema::database());
    auto* outer = new QVBoxLayout(this);
    auto* goods = new QGroupBox("商品信息", this);
    auto* goodsForm = new QFormLayout(goods);
    // Adds a captioned row to the goods box and returns its empty label, which FormActivate fills
    // later.
    const auto info = [goodsForm](const QString& caption, const char* objectName) {
        auto* label = new QLabel;
        label->setObjectName(objectName);
        goodsForm->addRow(caption, label);
        return label;
    };
    gsn = info("商品编号：", "gsn");
    gname = info("商品名称：", "gname");
    ggname = info("规格型号：", "ggname");
    dwname = info("单        位：", "dwname");
    gsccs = info("生产厂商：", "gsccs");
    colorname = info("颜        色：", "colorname");
    gkc = info("当前库存：", "gkc");
    gbz = info("备        注：", "gbz");
    auto* inputs = new QFormLayout;
    comDw = new QComboBox(this);
    comDw->setObjectName("comDw");
    tgsj = number(this, "tgsj");
    btnSpsj = ui::makeButton(this, "...", "btnSpsj");
    tsl = number(this, "tsl");
    ttax = number(this, "ttax");
    ttaxdj = number(this, "ttaxdj");
    tlsj = number(this, "tlsj");
    // The retail price cannot be typed. It comes from the goods record, the stored row or the
    // chosen unit.
    tlsj->setReadOnly(true);
    tdzl = number(this, "tdzl");
    tdzl->setToolTip("1为不打折,0.8为打8折");
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(60);
    inputs->addRow("单位：", comDw);
    auto* priceRow = new QHBoxLayout;
    priceRow->addWidget(tgsj);
    priceRow->addWidget(new QLabel("元"));
    priceRow->addWidget(btnSpsj);
    inputs->addRow("退货单价：", priceRow);
    inputs->addRow("数量：", tsl);
    inputs->addRow("打折率：", tdzl);
    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(ttax);
    taxRow->addWidget(new QLabel("%"));
    inputs->addRow("税率：", taxRow);
    inputs->addRow("含税单价：", ttaxdj);
    inputs->addRow("零售价：", tlsj);
    inputs->addRow("备注：", tnote);
    forms::placeBesideGoods(outer, goods, inputs);
    cxPage = new QTabWidget(this);
    gridHistory = new ui::Grid(cxPage);
    forms::applyColumns(gridHistory, historyColumns());
    gridHistory->setQuery(&Q_XsLs);
    gridQuotes = new ui::Grid(cxPage);
    forms::applyColumns(gridQuotes, quotationColumns());
    gridQuotes->setQuery(&Q_Khbj);
    cxPage->addTab(gridHistory, "客户消费该商品记录");
    cxPage->addTab(gridQuotes, "报价记录");
    outer->addWidget(cxPage, 1);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "退出(Esc)", "btnCancel");
    outer->addLayout(ui::buttonRow({btnOK, btnCancel}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Xsth_Sele::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(btnSpsj, &QPushButton::clicked, this, &TF_Xsth_Sele::btnSpsjClick);
    connect(comDw, &QComboBox::activated, this, &TF_Xsth_Sele::comDwChange);
    // textEdited fires for typing only, not for values set by code. Net price and tax-included
    // price can therefore update each other without looping, but code that sets a price has to
    // call priceChanged itself.
    connect(tgsj, &QLineEdit::textEdited, this, &TF_Xsth_Sele::priceChanged);
    connect(ttax, &QLineEdit::textEdited, this, &TF_Xsth_Sele::priceChanged);
    connect(ttaxdj, &QLineEdit::textEdited, this, [this] {
        const double tax = ttax->value();
        // Works back from the tax-included price to the net price: 113 at 13% gives 113 / 1.13 =
        // 100. With a rate of 0 both prices are equal.
        tgsj->setValue(tax > 0 ? ttaxdj->value() / (1 + tax / 100) : ttaxdj->value());
    });
    bindKey(Qt::Key_F5, btnOK);
}

// Derives the tax-included price from the net price and the rate, so 100 at 13% gives 113. It does
// nothing while FormActivate is filling the fields, when price and rate may still belong to
// different sources.
void TF_Xsth_Sele::priceChanged() {
    if (filling_) return;
    ttaxdj->setValue(tgsj->value() * (ttax->value() / 100 + 1));
}

// Fills the dialog in layers, later values replacing earlier ones: first defaults from the goods
// record, then either the customer's price for a new line or the stored row for an existing one.
// The tax-included price, formats and visibility follow once the values are final.
void TF_Xsth_Sele::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    business::Session& session = business::session();
    // Mode and goods code are copied into members, so btnOKClick works with the values of this
    // activation even if the session changes in the meantime.
    mode_ = session.dialogMode;
    goods_ = session.dialogKey;
    // Reset first, so that without a return form no customer or warehouse of an earlier opening is
    // left behind.
    target_ = SalesTarget{};
    if (TF_Xsth* form = returnForm()) target_ = form->target(session.goodsCaller);
    filling_ = true;
    cxPage->setCurrentIndex(0);
    forms::fillGoodsUnitCombo(comDw, goods_);
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_sn, g_name, dw_name, g_lsj, gg_name, g_sccs, color_name, g_bz from jxc_goods where g_sn=? "
        "order by id limit 1",
        {goods_}));
    // Gives an empty text for every column when the goods code is not found, so the labels are
    // cleared instead of keeping the previous goods.
    const auto field = [&goods](int column) { return goods.isEmpty() ? QString() : goods.textAt(0, column); };
    gsn->setText(field(0));
    gname->setText(field(1));
    dwname->setText(field(2));
    ggname->setText(field(4));
    gsccs->setText(field(5));
    colorname->setText(field(6));
    gbz->setText(field(7));
    gkc->setText(business::getStockQty(target_.warehouse, goods_));
    // Starting price only. A customer price in add mode, or the stored row in the other modes,
    // replaces it below.
    tgsj->setValue(unitPriceFor(goods_, QString(), target_.customer).price);
    tlsj->setValue(goods.isEmpty() ? 0 : goods.valueAt(0, 3).toDouble());
    tsl->setValue(1);
    db::ResultSet row;
    // A new line runs no query for a stored row, so row stays empty and the block that copies
    // stored values is skipped.
    if (mode_ == "xsth_add") {
        comDw->setCurrentIndex(0);
        tdzl->setValue(1);
        ttax->setValue(params.cs_tax.toDouble());
        tnote->clear();
        const QString proposed = business::getCustomerPrice(target_.customer, goods_);
        // An empty text means there is no customer price, and the starting price stays. Testing
        // the text instead of the number keeps a price of 0 distinct from none.
        if (!proposed.isEmpty()) tgsj->setValue(proposed.toDouble());
    } else if (mode_ == "xsth_modi") {
        const TF_Xsth_Add* picker = returnPicker();
        // A working row is looked up by its id together with the working-rows key. The column
        // order has to match the jxc_xsthsp query below, because both results are read by
        // position.
        row = schema::database().select(
            db::Statement("select ts_dj, ts_sl, ts_dzl, ts_tax, ts_taxdj, ts_lsj, "
                          "ts_note, dw_name from jxc_tempspxf2 where id=? "
                          "and a_name=?",
                          {picker ? picker->rowUnderEdit() : 0, business::workRowsKey()}));
    } else {
        const TF_Xsth* form = returnForm();
        row = schema::database().select(db::Statement(
            "select th_dj, th_sl, th_dzl, th_tax, th_taxdj, th_lsj, th_bz, dw_name from jxc_xsthsp "
            "where id=?",
            {form ? form->lineUnderEdit() : 0}));
    }
    if (!row.isEmpty()) {
        tgsj->setValue(row.valueAt(0, 0).toDouble());
        tsl->setValue(row.valueAt(0, 1).toDouble());
        tdzl->setValue(row.valueAt(0, 2).toDouble());
        ttax->setValue(row.valueAt(0, 3).toDouble());
        tlsj->setValue(row.valueAt(0, 5).toDouble());
        tnote->setText(row.textAt(0, 6));
        // findText gives -1 for a unit that is not in the list, and the combo then keeps its
        // selection. Selecting by code does not emit activated, so comDwChange does not overwrite
        // the stored price.
        const int found = comDw->findText(row.textAt(0, 7));
        if (found >= 0) comDw->setCurrentIndex(found);
        if (!row.textAt(0, 7).isEmpty()) dwname->setText(row.textAt(0, 7));
    }
    Q_XsLs.setStatement(returnEditorHistory(goods_, target_.customer));
    Q_XsLs.open();
    gridHistory->refresh();
    forms::applyColumns(gridHistory, historyColumns());
    // The left joins keep a quotation in the list even when its user or goods record no longer
    // exists.
    Q_Khbj.setStatement(db::Statement(
        "select b.kb_bjrq, b.kb_bj, g.g_sj, u.u_name, b.kb_note from jxc_khbj b left join jxc_user u on "
        "u.u_sn=b.u_sn left join jxc_goods g on g.g_sn=b.g_sn where b.g_sn=? and b.kh_sn=? order by b.id "
        "limit 10",
        {goods_, target_.customer}));
    Q_Khbj.open();
    gridQuotes->refresh();
    forms::applyColumns(gridQuotes, quotationColumns());
    // The quotation tab appears only when the customer has a quotation for these goods.
    cxPage->setTabVisible(1, Q_Khbj.recordCount() > 0);
    // The flag has to be cleared before the call, since priceChanged returns at once while it is
    // set. This single call sets the tax-included price from the final price and rate; the stored
    // one in column 4 is not read.
    filling_ = false;
    priceChanged();
    for (ui::CurrencyEdit* edit : {tgsj, ttaxdj, tlsj}) {
        edit->setDecimalPlaces(params.cs_xsws);
        forms::setMoneyEditFormat(edit);
    }
    tsl->setDecimalPlaces(params.cs_cbjs);
    forms::setQtyEditFormat(tsl);
    // Discount and tax rates have a fixed four places, independent of the configured price and
    // quantity places.
    tdzl->setDecimalPlaces(4);
    ttax->setDecimalPlaces(4);
    // Hiding or disabling an edit does not clear it. btnOKClick still reads its value, so a line
    // saved without the right to see prices keeps its price.
    const bool prices = params.canSeeSalePrice;
    for (QWidget* w : std::initializer_list<QWidget*>{tgsj, btnSpsj})
        w->setVisible(prices);
    tgsj->setEnabled(business::isOn(params.cs_xgdj));
    btnSpsj->setEnabled(business::isOn(params.cs_xgdj));
    const bool tax = business::isOnFor(params.cs_hs, "xs");
    ttax->setVisible(tax);
    ttaxdj->setVisible(tax);
    comDw->setVisible(business::isOn(params.cs_fzdw));
    tlsj->setVisible(business::isOn(params.cs_lsj));
    tdzl->setVisible(business::isOnFor(params.cs_jhzk, "xs"));
    tsl->setFocus();
}

// A change of unit replaces the net and retail price with those of the chosen unit, including a
// price typed before. The tax-included price then has to be recalculated explicitly.
void TF_Xsth_Sele::comDwChange() {
    const UnitPrice own = unitPriceFor(goods_, comDw->currentText(), target_.customer);
    tgsj->setValue(own.price);
    tlsj->setValue(own.retail);
    priceChanged();
}

void TF_Xsth_Sele::btnSpsjClick() {
    tgsj->setFocus();
    // The scope object lives until the end of the method, so dialogExtra holds "xsth" while
    // TF_Price is being opened.
    business::DialogScope scope{{&business::Session::dialogExtra, "xsth"}};
    ui::openForm("TF_Price");
}

// Works out the line's figures once and writes the same set in every mode; only the table and the
// way to it differ. A quantity of 0 is refused and leaves the dialog open.
void TF_Xsth_Sele::btnOKClick() {
    const business::SystemParams& params = business::systemParams();
    const double quantity = tsl->value();
    if (quantity == 0) {
        ui::showRefusal("数量不能为0！");
        return;
    }
    const QString unit = comDw->currentText();
    const QString barcode = business::getUnitBarcode(goods_, unit);
    // The number of base units in the chosen unit. With the unit option off it is 1, and quantity
    // and cost stay as they are.
    const double factor = business::isOn(params.cs_fzdw) ? business::getUnitFactor(goods_, unit) : 1;
    // Prices are rounded before the amounts are formed, so the stored amounts follow from the
    // stored prices and not from hidden further digits.
    const double price = business::roundTo(tgsj->value(), params.cs_xsws);
    const double taxIncluded = business::roundTo(ttaxdj->value(), params.cs_xsws);
    // Multiplying by the factor turns the cost of a base unit into the cost of the chosen unit: 5
    // with a factor of 12 gives 60.
    const double cost = business::getCostAtDate(goods_, target_.warehouse, target_.date) * factor;
    const double discount = tdzl->value();
    // Amounts are rounded to cs_jews places only when cs_zjews is on; otherwise they keep full
    // precision.
    const auto total = [&](double value) {
        return business::isOn(params.cs_zjews) ? business::roundTo(value, params.cs_jews.toInt()) : value;
    };
    // For quantity 2, price 100, tax-included price 113 and discount 0.8, the amount is 160, the
    // tax 20.8 and the line total 180.8.
    const double amount = total(quantity * price * discount);
    const double tax = total(quantity * (taxIncluded - price) * discount);
    const double lineTotal = total(quantity * taxIncluded * discount);
    // The discount does not enter here: it lowers what is refunded, not what the goods cost.
    const double totalCost = total(quantity * cost);
    const QString note = business::cleanInput(tnote->text().trimmed());
    db::Connection& db = schema::database();
    TF_Xsth* form = returnForm();
    if (mode_ == "xsth_add") {
        if (TF_Xsth_Add* picker = returnPicker())
            picker->appendWorkingRow({{"g_sn", goods_},
                                      {"ts_dj", price},
                                      {"ts_sl", quantity},
                                      {"ts_dzl", discount},
                                      {"ts_note", note},
                                      {"ts_zje", lineTotal},
                                      {"t_ph", QString()},
                                      {"ts_je", amount},
                                      {"ts_tax", ttax->value()},
                                      {"ts_taxdj", taxIncluded},
                                      {"ts_taxje", tax},
                                      {"ts_lsj", tlsj->value()},
                                      {"ts_zsl", quantity * factor},
                                      {"dw_name", unit},
                                      {"g_sptm", barcode},
                                      {"ts_cbj", cost},
                                      {"ts_zcb", totalCost},
                                      {"ts_zhdj", factor}});
    } else if (mode_ == "xsth_modi") {
        if (TF_Xsth_Add* picker = returnPicker()) {
            db::Transaction tx(db);
            // The parameters are bound by position, so a column added to the set list needs its
            // value at the same place, ahead of the id and key of the where clause.
            db.exec(db::Statement(
                "update jxc_tempspxf2 set ts_dj=?, ts_sl=?, ts_dzl=?, ts_note=?, ts_zje=?, t_ph='', ts_je=?, "
                "ts_tax=?, ts_taxdj=?, ts_taxje=?, ts_lsj=?, ts_zsl=?, dw_name=?, g_sptm=?, ts_cbj=?, "
                "ts_zcb=?, "
                "ts_zhdj=? where id=? and a_name=?",
                {price, quantity, discount, note, lineTotal, amount, ttax->value(), taxIncluded, tax,
                 tlsj->value(), quantity * factor, unit, barcode, cost, totalCost, factor,
                 picker->rowUnderEdit(), business::workRowsKey()}));
            tx.commit();
        }
    } else if ((mode_ == "xsth" || mode_ == "xsth_modish") && form) {
        db::Transaction tx(db);
        db.exec(db::Statement(
            "update jxc_xsthsp set th_dj=?, th_sl=?, th_dzl=?, th_bz=?, th_zje=?, th_je=?, "
            "th_tax=?, th_taxdj=?, th_taxje=?, th_lsj=?, th_zsl=?, dw_name=?, g_sptm=?, th_cbj=?, "
            "th_zcb=?, g_zhxs=? where id=?",
            {price, quantity, discount, note, lineTotal, amount, ttax->value(), taxIncluded, tax,
             tlsj->value(), quantity * factor, unit, barcode, cost, totalCost, factor,
             form->lineUnderEdit()}));
        // A line of a pending return also loses its t_ph and takes the current session's a_name.
        // The return's amounts are updated after the line has its new figures, and the commit
        // covers all these steps.
        if (mode_ == "xsth_modish") {
            db.exec(db::Statement("update jxc_xsthsp set t_ph='', a_name=? where id=?",
                                  {business::session().a_name, form->lineUnderEdit()}));
            updatePendingReturnAmounts(target_.number);
        }
        tx.commit();
    }
    // Accepted sets this close apart from the cancel button, which calls closeForm without a
    // result.
    closeForm(QDialog::Accepted);
}

// The results are released on closing; the next FormActivate sets both statements again and
// reopens them.
void TF_Xsth_Sele::FormClose() {
    Q_XsLs.close();
    Q_Khbj.close();
}

} // namespace sales
