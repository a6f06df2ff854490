/*
 * Edits one goods line of a purchase: quantity, price, discount, tax and total, with past
 * purchases and supplier quotations beside them. FormActivate takes the mode and goods code from
 * the session, fills the boxes from proposals or a stored row, and opens the two lists. After
 * that, each keystroke runs through edited, which copies the boxes into maths_.entry, recalculates
 * and shows the result. btnOKClick saves by mode: a new document line, a changed one, or a working
 * row of the goods picker. The filling_ flag keeps programmatic filling from being taken for user
 * input.
 */
#include "purchasing/cgjh_sele.h"

#include "business/combos.h"
#include "business/datareset.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/combofill.h"
#include "forms/formats.h"
#include "forms/lineeditor.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/purchaserules.h"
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

namespace purchasing {

namespace {

QLabel* info(QFormLayout* form, const QString& caption, const char* objectName) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    form->addRow(caption, label);
    return label;
}

ui::CurrencyEdit* number(QWidget* parent, const char* objectName) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

TF_Cgjh* purchaseForm() {
    return ui::FormRegistry::instance().formAs<TF_Cgjh>("TF_Cgjh");
}

// Null when the picker has not been made, so callers test the result before using it.
TF_Cgjh_Add* goodsPicker() {
    return ui::FormRegistry::instance().isMade("TF_Cgjh_Add")
               ? ui::FormRegistry::instance().formAs<TF_Cgjh_Add>("TF_Cgjh_Add")
               : nullptr;
}

} // namespace

// Builds the controls and wires their signals once; everything that depends on the goods or the
// settings is set at each activation.
TF_Cgjh_Sele::TF_Cgjh_Sele() {
    setObjectName("TF_Cgjh_Sele");
    setWindowTitle("商品信息(采购进货)");
    // Both list queries need their connection before FormActivate opens them.
    Q_JhLs.setConnection(&schema::database());
    Q_Zjbj.setConnection(&schema::database());
    auto* outer = new QVBoxLayout(this);
    auto* goods = new QGroupBox("商品信息", this);
    auto* goodsForm = new QFormLayout(goods);
    gsn = info(goodsForm, "商品编号：", "gsn");
    gname = info(goodsForm, "商品名称：", "gname");
    ggname = info(goodsForm, "规格型号：", "ggname");
    dwname = info(goodsForm, "单        位：", "dwname");
    colorname = info(goodsForm, "颜        色：", "colorname");
    gsccs = info(goodsForm, "生产厂商：", "gsccs");
    gbz = info(goodsForm, "备        注：", "gbz");
    gkc = info(goodsForm, "当前库存：", "gkc");
    gscjj = info(goodsForm, "上次进价：", "gscjj");
    auto* inputs = new QFormLayout;
    comDw = new QComboBox(this);
    comDw->setObjectName("comDw");
    tsl = number(this, "tsl");
    tgpjjj = number(this, "tgpjjj");
    tdzl = number(this, "tdzl");
    tdzl->setToolTip("1为不打折,0.8为打8折");
    ttax = number(this, "ttax");
    ttaxdj = number(this, "ttaxdj");
    tzje = number(this, "tzje");
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    // A note of a code or a bar code is read whole.
    tnote->setMinimumWidth(tnote->fontMetrics().horizontalAdvance(QString(13, '8')) + 16);
    inputs->addRow("单位：", comDw);
    inputs->addRow("数量：", tsl);
    inputs->addRow("参考进价：", tgpjjj);
    inputs->addRow("打折率：", tdzl);
    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(ttax);
    taxRow->addWidget(new QLabel("%"));
    inputs->addRow("税率：", taxRow);
    inputs->addRow("含税单价：", ttaxdj);
    inputs->addRow("总计：", tzje);
    inputs->addRow("备注：", tnote);
    forms::placeBesideGoods(outer, goods, inputs);
    tabs = new QTabWidget(this);
    gridHistory = new ui::Grid(tabs);
    gridHistory->setObjectName("gridHistory");
    gridHistory->addColumn("j_jhrq", "供货日期");
    gridHistory->addColumn("j_sn", "单据号");
    gridHistory->addColumn("jh_dj", "采购单价");
    gridHistory->addColumn("jh_sl", "数量")->setSummary(ui::Summary::Sum);
    gridHistory->addColumn("jh_zje", "总金额");
    gridHistory->setQuery(&Q_JhLs);
    gridQuotes = new ui::Grid(tabs);
    gridQuotes->setObjectName("gridQuotes");
    gridQuotes->addColumn("gb_bjrq", "报价日期");
    gridQuotes->addColumn("gb_bj", "报价");
    gridQuotes->addColumn("g_jj", "预设进价");
    gridQuotes->addColumn("g_sj", "预设售价");
    gridQuotes->addColumn("u_name", "报价人");
    gridQuotes->addColumn("gb_note", "备注");
    gridQuotes->setQuery(&Q_Zjbj);
    tabs->addTab(gridHistory, "该商品进货记录");
    tabs->addTab(gridQuotes, "报价记录");
    outer->addWidget(tabs, 1);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Cgjh_Sele::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);

    // textEdited is emitted for typing but not for setText, so taking the minus sign out here does
    // not call this handler again. Typing "-5" leaves "5", and the calculation then reads the
    // corrected box.
    connect(tsl, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.contains('-')) tsl->setText(QString(text).remove('-')); // no negative quantity
        edited(Edited::Quantity);
    });
    connect(tgpjjj, &QLineEdit::textEdited, this, [this] { edited(Edited::Price); });
    connect(tdzl, &QLineEdit::textEdited, this, [this] { edited(Edited::Discount); });
    connect(ttax, &QLineEdit::textEdited, this, [this] { edited(Edited::TaxRate); });
    connect(ttaxdj, &QLineEdit::textEdited, this, [this] { edited(Edited::TaxIncludedPrice); });
    connect(tzje, &QLineEdit::textEdited, this, [this] { edited(Edited::Total); });
    // activated reports a choice by the user, unlike currentIndexChanged. Selecting a unit from
    // code therefore does not replace the price with a proposal.
    connect(comDw, &QComboBox::activated, this, [this] { edited(Edited::Unit); });
    connect(gridQuotes, &ui::Grid::rowActivated, this, &TF_Cgjh_Sele::quoteChosen);
}

// Resets the dialog for the mode and goods code left in the session, which the caller must set
// beforehand. The order matters: warehouse and supplier come first because stock, history and
// quotations depend on them, then the unit list is filled, since loadRow selects in it, and only
// then are the entry values calculated and shown.
void TF_Cgjh_Sele::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    business::Session& session = business::session();
    mode_ = session.dialogMode;
    goods_ = session.dialogKey;
    // A fresh calculator, so no value of the previously edited line carries over. The quantity
    // proposed for a new line is kept apart in lastQuantity_.
    maths_ = forms::LineEditor();
    TF_Cgjh* form = purchaseForm();
    warehouse_.clear();
    supplier_.clear();
    pendingNumber_.clear();
    // For a pending document the warehouse and supplier are those stored in its header, not those
    // chosen on the entry form. If the header is not found, both stay empty.
    if (session.goodsCaller == "cgjhsh" && form) {
        pendingNumber_ = form->pendingNumber();
        const db::ResultSet header = schema::database().select(db::Statement(
            "select ck_sn, ghs_sn from jxc_jhd where j_sn=? order by id limit 1", {pendingNumber_}));
        if (!header.isEmpty()) {
            warehouse_ = header.textAt(0, 0);
            supplier_ = header.textAt(0, 1);
        }
    } else {
        warehouse_ = form ? form->warehouseCode() : QString();
        supplier_ = session.dialogSupplierCode;
    }
    // Held until all boxes are filled, so that edited returns at once if a change made here
    // reaches it.
    filling_ = true;
    forms::fillGoodsUnitCombo(comDw, goods_);
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_sn, g_name, gg_name, dw_name, color_name, g_sccs, g_bz, g_scjj from jxc_goods "
        "where g_sn=? order by id limit 1",
        {goods_}));
    // Gives an empty text for every column when the goods code has no row, so the labels are
    // cleared instead of keeping the previous goods.
    const auto field = [&goods](int column) { return goods.isEmpty() ? QString() : goods.textAt(0, column); };
    gsn->setText(field(0));
    gname->setText(field(1));
    ggname->setText(field(2));
    dwname->setText(field(3));
    colorname->setText(field(4));
    gsccs->setText(field(5));
    gbz->setText(field(6));
    gscjj->setText("￥" + field(7) + "元");
    const QString stock = business::getStockQty(warehouse_, goods_);
    gkc->setText(stock.isEmpty() ? "0" : stock);

    // History and quotations.
    db::Statement history(
        "select h.j_jhrq, h.j_sn, l.jh_dj, l.jh_sl, l.jh_zje from jxc_jhsp l join jxc_jhd h "
        "on h.j_sn=l.j_sn where h.j_status=1 and l.g_sn=?",
        {goods_});
    // With cs_employ on, the history is limited to this supplier's purchases; otherwise it covers
    // all suppliers. The condition has to be added before the order and limit clauses, and its
    // value bound after the goods code to match the placeholders.
    if (business::isOn(params.cs_employ)) {
        history.sql += " and h.ghs_sn=?";
        history.bind(supplier_);
    }
    history.sql += " order by l.id desc limit 10";
    Q_JhLs.setStatement(history);
    Q_JhLs.open();
    gridHistory->refresh();
    Q_Zjbj.setStatement(business::quotationList(business::QuotedBy::Supplier, supplier_, goods_,
                                                business::QuotationOrder::FirstSaved));
    Q_Zjbj.open();
    gridQuotes->refresh();
    // The quotation tab appears and comes to the front only when there is at least one quotation;
    // otherwise the purchase history is selected.
    const bool quotes = Q_Zjbj.recordCount() > 0;
    tabs->setTabVisible(1, quotes);
    tabs->setCurrentIndex(quotes ? 1 : 0);

    // The values of the row, or the proposals of a new one.
    forms::LineEntry& e = maths_.entry;
    // Price and discount are set before the mode is examined, so they remain as defaults when
    // loadRow finds no row.
    e.price = proposedPrice(goods_);
    e.discount = 1;
    // New lines start in the first unit of the list, at the default tax rate, with the quantity
    // last confirmed in this dialog. Other modes take their values from the stored row.
    if (mode_ == "cgjh_new" || mode_ == "cgjh_add") {
        comDw->setCurrentIndex(0);
        e.taxRate = params.cs_tax.toDouble();
        e.quantity = lastQuantity_;
        tnote->clear();
    } else {
        loadRow();
    }
    // Needed in both cases: loadRow reads no total, so the total box shows what the entry holds
    // after this recalculation.
    maths_.priceChanged();
    // Decimal places and formats are set before showEntry puts the values into the boxes.
    for (ui::CurrencyEdit* edit : {tgpjjj, ttaxdj, tzje}) {
        edit->setDecimalPlaces(params.cs_xsws);
        forms::setMoneyEditFormat(edit);
    }
    tsl->setDecimalPlaces(params.cs_cbjs);
    forms::setQtyEditFormat(tsl);
    tdzl->setDecimalPlaces(4);
    ttax->setDecimalPlaces(2);
    // Unit matches none of the boxes showEntry can skip, so all six are filled.
    showEntry(Edited::Unit);
    filling_ = false;

    // Visibility by the price right and the settings.
    const bool prices = params.canSeeCostPrice;
    // Tax and discount boxes need both the right to see cost prices and their own setting. Without
    // that right the history and quotation tabs are hidden too, since they show prices.
    const bool tax = prices && business::isOn(params.cs_hs);
    const bool discount = prices && business::isOn(params.cs_jhzk);
    gscjj->setVisible(prices);
    tgpjjj->setVisible(prices);
    tzje->setVisible(prices);
    tabs->setVisible(prices);
    ttax->setVisible(tax);
    ttaxdj->setVisible(tax);
    tdzl->setVisible(discount);
    comDw->setVisible(business::isOn(params.cs_fzdw));
    tsl->setFocus();
}

// Reads the row being changed: a working row of the picker in mode cgjh_modi, otherwise a line of
// the purchase document. Both queries return their columns in the same order, which the shared
// reading below relies on; a column added to one must be added to the other at the same place.
void TF_Cgjh_Sele::loadRow() {
    forms::LineEntry& e = maths_.entry;
    db::ResultSet row;
    QString unit;
    if (mode_ == "cgjh_modi") {
        const TF_Cgjh_Add* picker = goodsPicker();
        // The row must match both the id and the key of the working rows. Without a picker the id
        // is 0.
        row = schema::database().select(
            db::Statement("select ts_dj, ts_dzl, ts_sl, ts_tax, ts_taxdj, ts_note, dw_name from "
                          "jxc_tempspxf2 where id=? and a_name=?",
                          {picker ? picker->rowUnderEdit() : 0, business::workRowsKey()}));
    } else {
        const TF_Cgjh* form = purchaseForm();
        row = schema::database().select(db::Statement(
            "select jh_dj, jh_dzl, jh_sl, jh_tax, jh_taxdj, jh_bz, dw_name from jxc_jhsp where id=?",
            {form ? form->lineUnderEdit() : 0}));
    }
    // Leaves the proposed price and discount in place when the row no longer exists.
    if (row.isEmpty()) return;
    e.price = row.valueAt(0, 0).toDouble();
    e.discount = row.valueAt(0, 1).toDouble();
    e.quantity = row.valueAt(0, 2).toDouble();
    e.taxRate = row.valueAt(0, 3).toDouble();
    e.taxIncludedPrice = row.valueAt(0, 4).toDouble();
    tnote->setText(row.textAt(0, 5));
    unit = row.textAt(0, 6);
    // A stored unit that is not in the list leaves the combo's selection alone, though the label
    // still shows the unit from the row.
    const int found = comDw->findText(unit);
    if (found >= 0) comDw->setCurrentIndex(found);
    if (!unit.isEmpty()) dwname->setText(unit);
}

// Overwrites the entry with what the boxes show, so a value set in the entry by code must be set
// after this call or it is lost. The unit factor has no box and is set when the line is confirmed.
void TF_Cgjh_Sele::readBoxes() {
    forms::LineEntry& e = maths_.entry;
    e.quantity = tsl->value();
    e.price = tgpjjj->value();
    e.discount = tdzl->value();
    e.taxRate = ttax->value();
    e.taxIncludedPrice = ttaxdj->value();
    e.total = tzje->value();
}

// Writes the entry back to the boxes except the one being typed in, whose text and cursor would
// otherwise be disturbed. While a price is typed, for example, the other five boxes are refreshed
// and the price box is left as it is.
void TF_Cgjh_Sele::showEntry(Edited typed) {
    // The earlier state is restored rather than cleared, because FormActivate calls this while its
    // own filling is still under way.
    const bool was = filling_;
    filling_ = true;
    const forms::LineEntry& e = maths_.entry;
    if (typed != Edited::Quantity) tsl->setValue(e.quantity);
    if (typed != Edited::Price) tgpjjj->setValue(e.price);
    if (typed != Edited::Discount) tdzl->setValue(e.discount);
    if (typed != Edited::TaxRate) ttax->setValue(e.taxRate);
    if (typed != Edited::TaxIncludedPrice) ttaxdj->setValue(e.taxIncludedPrice);
    if (typed != Edited::Total) tzje->setValue(e.total);
    filling_ = was;
}

// Recalculates as after a change of quantity, but without the filling_ check that edited makes.
void TF_Cgjh_Sele::setZje() {
    readBoxes();
    maths_.quantityChanged();
    showEntry(Edited::Quantity);
}

// Runs one cycle for a user's change: read the boxes, recalculate from the value that changed,
// show the others. The changed value decides which calculation applies, so a typed total is worked
// back while a typed price is worked forward.
void TF_Cgjh_Sele::edited(Edited what) {
    if (filling_) return;
    readBoxes();
    switch (what) {
    case Edited::Quantity:
        maths_.quantityChanged();
        break;
    case Edited::Price:
        maths_.priceChanged();
        break;
    case Edited::Discount:
        maths_.discountChanged();
        break;
    case Edited::TaxRate:
        maths_.taxRateChanged();
        break;
    case Edited::TaxIncludedPrice:
        maths_.taxIncludedPriceTyped();
        break;
    case Edited::Total:
        // The calculation is told whether discounts are in use, since a typed total has to be
        // matched by changing other values of the line.
        maths_.totalTyped(business::isOn(business::systemParams().cs_jhzk));
        break;
    case Edited::Unit:
        // The price proposed for the chosen unit replaces the one in the box. It is set after
        // readBoxes, which would otherwise put the old price back.
        maths_.entry.price = proposedPrice(goods_, comDw->currentText());
        maths_.priceChanged();
        break;
    }
    showEntry(what);
}

// Takes over a quotation as the price, in the first unit of the list and with a tax rate of 0.
// Quantity and discount stay as entered, and the quantity box is not rewritten.
void TF_Cgjh_Sele::quoteChosen(int row) {
    if (row < 0) return;
    comDw->setCurrentIndex(0);
    // Comes before the two assignments below so that the quoted price and the zero rate are not
    // overwritten by the boxes.
    readBoxes();
    maths_.entry.price = Q_Zjbj.data().valueAt(row, Q_Zjbj.data().columnIndex("gb_bj")).toDouble();
    maths_.entry.taxRate = 0;
    maths_.priceChanged();
    showEntry(Edited::Quantity);
}

// Confirms the line and stores it where the mode says. The boxes are read once more, then unit
// factor, bar code and note are settled before any branch writes. A quantity of 0 shows a message
// and keeps the dialog open with nothing saved.
void TF_Cgjh_Sele::btnOKClick() {
    readBoxes();
    forms::LineEntry& e = maths_.entry;
    if (e.quantity == 0) {
        ui::showInfo("数量不能为0！");
        return;
    }
    const business::SystemParams& params = business::systemParams();
    const QString unit = comDw->currentText();
    const QString barcode = business::getUnitBarcode(goods_, unit);
    // Must be set before confirmed, which returns the values to be stored, base quantity included.
    // With cs_fzdw off the factor is 1 whatever unit is selected.
    e.factor = business::isOn(params.cs_fzdw) ? business::getUnitFactor(goods_, unit) : 1;
    const forms::LineValues v = maths_.confirmed(forms::LineEditor::Total::AsEntered);
    const QString note = business::cleanInput(tnote->text().trimmed());
    // The received quantity is the full quantity or 0, by the same rule the import uses for its
    // lines.
    const double received = linesWrittenReceived() ? v.quantity : 0;
    // Remembered in every mode, so after confirming 5 the next new line opens with 5.
    lastQuantity_ = v.quantity;
    db::Connection& db = schema::database();
    TF_Cgjh* form = purchaseForm();
    if (mode_ == "cgjh_new" && form) {
        form->insertLine({{"jh_dj", v.price},
                          {"jh_sl", v.quantity},
                          {"jh_zje", v.total},
                          {"g_sn", goods_},
                          {"jh_je", v.amount},
                          {"jh_tax", v.taxRate},
                          {"jh_taxdj", v.taxIncludedPrice},
                          {"jh_taxje", v.taxAmount},
                          {"jh_rksl", received},
                          {"jh_zsl", v.baseQuantity},
                          {"dw_name", unit},
                          {"g_sptm", barcode},
                          {"jh_dzl", v.discount},
                          {"jh_bz", note}});
        form->openGridViewData();
    } else if ((mode_ == "cgjh" || mode_ == "cgjh_modish") && form) {
        // The changed line and, for a pending document, the header amounts are committed together,
        // so the header cannot be left with the amounts of the old line.
        db::Transaction tx(db);
        // In mode cgjh_modish the line is stamped with the current operator; in mode cgjh the
        // a_name already stored is read and written back unchanged.
        db.exec(
            db::Statement("update jxc_jhsp set jh_dj=?, jh_sl=?, jh_zje=?, jh_je=?, jh_tax=?, jh_taxdj=?, "
                          "jh_taxje=?, jh_rksl=?, jh_zsl=?, dw_name=?, g_sptm=?, jh_dzl=?, jh_bz=?, a_name=? "
                          "where id=?",
                          {v.price, v.quantity, v.total, v.amount, v.taxRate, v.taxIncludedPrice, v.taxAmount,
                           received, v.baseQuantity, unit, barcode, v.discount, note,
                           mode_ == "cgjh_modish"
                               ? QVariant(business::session().a_name)
                               : QVariant(schema::getValue(db::Statement(
                                     "select a_name from jxc_jhsp where id=?", {form->lineUnderEdit()}))),
                           form->lineUnderEdit()}));
        // Runs after the line update and inside the transaction, so the amounts can be taken from
        // the new values.
        if (mode_ == "cgjh_modish") updatePendingAmounts(pendingNumber_);
        tx.commit();
    } else if (mode_ == "cgjh_add") {
        // Picked goods become a working row of the picker here, not yet a line of the document.
        if (TF_Cgjh_Add* picker = goodsPicker())
            picker->appendWorkingRow({{"g_sn", goods_},
                                      {"ts_dj", v.price},
                                      {"ts_sl", v.quantity},
                                      {"ts_zje", v.total},
                                      {"ts_dzl", v.discount},
                                      {"ts_je", v.amount},
                                      {"ts_tax", v.taxRate},
                                      {"ts_taxdj", v.taxIncludedPrice},
                                      {"ts_taxje", v.taxAmount},
                                      {"ts_zsl", v.baseQuantity},
                                      {"dw_name", unit},
                                      {"g_sptm", barcode},
                                      {"ts_note", note}});
    } else if (mode_ == "cgjh_modi") {
        if (TF_Cgjh_Add* picker = goodsPicker()) {
            db::Transaction tx(db);
            // Limited to the id and the working rows key, the same pair loadRow reads by, so the
            // row rewritten is the one that was shown.
            db.exec(db::Statement(
                "update jxc_tempspxf2 set ts_dj=?, ts_sl=?, ts_zje=?, ts_dzl=?, ts_je=?, ts_tax=?, "
                "ts_taxdj=?, ts_taxje=?, ts_zsl=?, dw_name=?, g_sptm=?, ts_note=? where id=? and "
                "a_name=?",
                {v.price, v.quantity, v.total, v.discount, v.amount, v.taxRate, v.taxIncludedPrice,
                 v.taxAmount, v.baseQuantity, unit, barcode, note, picker->rowUnderEdit(),
                 business::workRowsKey()}));
            tx.commit();
        }
    }
    closeForm(QDialog::Accepted);
}

// Both lists are closed here and opened again with new statements at the next activation.
void TF_Cgjh_Sele::FormClose() {
    Q_JhLs.close();
    Q_Zjbj.close();
}

} // namespace purchasing
