/*
 * Edits a single goods line of a purchase return, with earlier purchases and supplier quotes below
 * from which a price can be taken. FormActivate reads the mode and goods code from the session and
 * fills the boxes; the figures behind them live in the entry of maths_. Each change by the user
 * takes the same path through edited: readBoxes copies the boxes into the entry, maths_
 * recalculates and showEntry writes the result back. btnOKClick checks the stock and stores the
 * line where the mode says: "cgth" and "cgth_modish" update a line in jxc_thsp, "cgth_add" appends
 * a working row and "cgth_modi" rewrites one.
 */
#include "purchasing/cgth_sele.h"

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
#include "purchasing/cgth.h"
#include "purchasing/cgth_add.h"
#include "purchasing/purchaserules.h"
#include "purchasing/returnrules.h"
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

// Compared with "0" and "False" only: an empty text counts as on.
bool onUnlessSwitchedOff(const QString& value) {
    // Used here for cs_kc, which allows negative stock, and cs_employ, which narrows the purchase
    // history to the supplier.
    return value != "0" && value.compare("False", Qt::CaseInsensitive) != 0;
}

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

TF_Cgth* returnForm() {
    return ui::FormRegistry::instance().formAs<TF_Cgth>("TF_Cgth");
}

// Gives null while the picker has not been made, which can be so when a line is edited straight
// from the return. The callers therefore test the result.
TF_Cgth_Add* goodsPicker() {
    return ui::FormRegistry::instance().isMade("TF_Cgth_Add")
               ? ui::FormRegistry::instance().formAs<TF_Cgth_Add>("TF_Cgth_Add")
               : nullptr;
}

} // namespace

// Builds the widgets, ties the two grids to their queries and connects the signals. The queries
// get their statements only in FormActivate, since these depend on the goods and supplier.
TF_Cgth_Sele::TF_Cgth_Sele() {
    setObjectName("TF_Cgth_Sele");
    setWindowTitle("商品信息(采购退货)");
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
    gkc = info(goodsForm, "当前库存：", "gkc");
    gbz = info(goodsForm, "备        注：", "gbz");
    auto* inputs = new QFormLayout;
    tgpjjj = number(this, "tgpjjj");
    tsl = number(this, "tsl");
    comDw = new QComboBox(this);
    comDw->setObjectName("comDw");
    tdzl = number(this, "tdzl");
    ttax = number(this, "ttax");
    ttaxdj = number(this, "ttaxdj");
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(60);
    inputs->addRow("退货单价：", tgpjjj);
    inputs->addRow("数量：", tsl);
    inputs->addRow("单位：", comDw);
    auto* discountRow = new QHBoxLayout;
    discountRow->addWidget(tdzl);
    discountRow->addWidget(new QLabel("1为不打折,0.8为打8折"));
    inputs->addRow("打折率：", discountRow);
    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(ttax);
    taxRow->addWidget(new QLabel("%"));
    inputs->addRow("税率：", taxRow);
    inputs->addRow("含税单价：", ttaxdj);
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
    // The tab order counts: FormActivate hides the quotes by index 1 and selects the history by
    // index 0.
    tabs->addTab(gridHistory, "该商品进货记录");
    tabs->addTab(gridQuotes, "报价记录");
    outer->addWidget(tabs, 1);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Cgth_Sele::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);

    // textEdited and activated report only what the user does, not values set by code. Each box
    // passes its own kind, so that edited knows which figure was typed and which ones have to
    // follow.
    connect(tsl, &QLineEdit::textEdited, this, [this] { edited(Edited::Quantity); });
    connect(tgpjjj, &QLineEdit::textEdited, this, [this] { edited(Edited::Price); });
    connect(tdzl, &QLineEdit::textEdited, this, [this] { edited(Edited::Discount); });
    connect(ttax, &QLineEdit::textEdited, this, [this] { edited(Edited::TaxRate); });
    connect(ttaxdj, &QLineEdit::textEdited, this, [this] { edited(Edited::TaxIncludedPrice); });
    connect(comDw, &QComboBox::activated, this, [this] { edited(Edited::Unit); });
    // Activating an earlier purchase takes over both its price and its quantity.
    connect(gridHistory, &ui::Grid::rowActivated, this, [this](int row) {
        if (row < 0) return;
        const db::ResultSet& rows = Q_JhLs.data();
        takeRow(rows.valueAt(row, rows.columnIndex("jh_dj")).toDouble(),
                rows.valueAt(row, rows.columnIndex("jh_sl")).toDouble(), true);
    });
    // A quote has no quantity, so the 0 passed here is ignored and the quantity in the box stays.
    connect(gridQuotes, &ui::Grid::rowActivated, this, [this](int row) {
        if (row < 0) return;
        takeRow(Q_Zjbj.data().valueAt(row, Q_Zjbj.data().columnIndex("gb_bj")).toDouble(), 0, false);
    });
}

// Sets the dialog up for one line. The steps build on each other: the mode decides the warehouse
// and supplier, these feed the stock, history and quotes, and the unit list must be filled before
// loadRow looks for the stored unit in it.
void TF_Cgth_Sele::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    business::Session& session = business::session();
    mode_ = session.dialogMode;
    goods_ = session.dialogKey;
    // A fresh calculator keeps the figures of the previous line from leaking into this one.
    maths_ = forms::LineEditor();
    TF_Cgth* form = returnForm();
    warehouse_.clear();
    supplier_.clear();
    pendingNumber_.clear();
    const TF_Cgth_Add* picker = goodsPicker();
    // Three sources for the warehouse and supplier: the stored header when a line of a pending
    // return is edited, the picker when its working rows are edited, and otherwise the return form
    // and the session.
    if (mode_ == "cgth_modish" && form) {
        pendingNumber_ = form->pendingNumber();
        const db::ResultSet header = schema::database().select(db::Statement(
            "select ck_sn, ghs_sn from jxc_thd where gl_djh=? order by id limit 1", {pendingNumber_}));
        if (!header.isEmpty()) {
            warehouse_ = header.textAt(0, 0);
            supplier_ = header.textAt(0, 1);
        }
    } else if (session.goodsCaller == "cgthsh" && picker) {
        // New working rows of a pending return: the picker holds its warehouse and supplier.
        warehouse_ = picker->warehouse();
        supplier_ = picker->supplier();
    } else {
        warehouse_ = form ? form->warehouseCode() : QString();
        supplier_ = session.dialogSupplierCode;
    }
    // While this is true, edited returns at once, so filling the boxes can't start a recalculation
    // on half-loaded values.
    filling_ = true;
    forms::fillGoodsUnitCombo(comDw, goods_);
    const db::ResultSet goods = schema::database().select(
        db::Statement("select g_sn, g_name, gg_name, dw_name, color_name, g_sccs, g_bz from jxc_goods "
                      "where g_sn=? order by id limit 1",
                      {goods_}));
    const auto field = [&goods](int column) { return goods.isEmpty() ? QString() : goods.textAt(0, column); };
    gsn->setText(field(0));
    gname->setText(field(1));
    ggname->setText(field(2));
    dwname->setText(field(3));
    colorname->setText(field(4));
    gsccs->setText(field(5));
    gbz->setText(field(6));
    // The stock is read once per activation, and btnOKClick compares against this figure. An empty
    // answer is shown as 0.
    const QString stock = business::getStockQty(warehouse_, goods_);
    stock_ = stock.toDouble();
    gkc->setText(stock.isEmpty() ? "0" : stock);

    db::Statement history(
        "select h.j_jhrq, h.j_sn, l.jh_dj, l.jh_sl, l.jh_zje from jxc_jhsp l join jxc_jhd h "
        "on h.j_sn=l.j_sn where l.g_sn=?",
        {goods_});
    // The supplier condition goes in before the order clause, and its value is bound second to
    // match. Without it the history covers purchases of the goods from all suppliers; either way
    // the ten latest lines are shown, newest first.
    if (onUnlessSwitchedOff(params.cs_employ)) {
        history.sql += " and h.ghs_sn=?";
        history.bind(supplier_);
    }
    history.sql += " order by h.j_jhrq desc, l.id desc limit 10";
    Q_JhLs.setStatement(history);
    Q_JhLs.open();
    gridHistory->refresh();
    Q_Zjbj.setStatement(
        db::Statement("select b.gb_bjrq, b.gb_bj, g.g_jj, g.g_sj, u.u_name, b.gb_note from "
                      "jxc_ghsbj b left join jxc_user u on u.u_sn=b.u_sn left join jxc_goods g "
                      "on g.g_sn=b.g_sn where b.g_sn=? and b.ghs_sn=? order by b.id",
                      {goods_, supplier_}));
    Q_Zjbj.open();
    gridQuotes->refresh();
    // The quotes tab appears only if this supplier has quoted for the goods.
    tabs->setTabVisible(1, Q_Zjbj.recordCount() > 0);
    tabs->setCurrentIndex(0);

    forms::LineEntry& e = maths_.entry;
    // Defaults that loadRow replaces when it finds the row; if it finds none, the proposed price
    // and a rate of 1, meaning no discount, remain.
    e.price = proposedPrice(goods_);
    e.discount = 1;
    // A new line starts with the first unit, the tax rate from cs_tax and the quantity confirmed
    // last time, which helps when several goods are entered at the same quantity. The other modes
    // take their values from the stored row.
    if (mode_ == "cgth_add") {
        comDw->setCurrentIndex(0);
        e.taxRate = params.cs_tax.toDouble();
        e.quantity = lastQuantity_;
        tnote->clear();
    } else {
        loadRow();
    }
    // Runs for new and loaded lines alike, so the dependent figures are worked out before they are
    // shown.
    maths_.priceChanged();
    for (ui::CurrencyEdit* edit : {tgpjjj, ttaxdj}) {
        edit->setDecimalPlaces(params.cs_xsws);
        forms::setMoneyEditFormat(edit);
    }
    tsl->setDecimalPlaces(params.cs_cbjs);
    forms::setQtyEditFormat(tsl);
    tdzl->setDecimalPlaces(4);
    ttax->setDecimalPlaces(2);
    // Unit matches none of the boxes that showEntry can skip, so this fills all five.
    showEntry(Edited::Unit);
    filling_ = false;

    // Tax and discount boxes need the right to see cost prices as well as their own parameter.
    // Hiding a box doesn't empty it: readBoxes still takes its value, so a hidden rate still
    // counts in the result.
    const bool prices = params.canSeeCostPrice;
    const bool tax = prices && business::isOn(params.cs_hs);
    const bool discount = prices && business::isOn(params.cs_jhzk);
    tgpjjj->setVisible(prices);
    tabs->setVisible(prices);
    ttax->setVisible(tax);
    ttaxdj->setVisible(tax);
    tdzl->setVisible(discount);
    comDw->setVisible(business::isOn(params.cs_fzdw));
    tsl->setFocus();
}

// Loads the stored line into the entry. Both selects list their columns in the same order because
// the values are read by position below; a column added to one has to be added to the other.
void TF_Cgth_Sele::loadRow() {
    forms::LineEntry& e = maths_.entry;
    db::ResultSet row;
    // The working row is looked up by id together with the key of the current working rows, the
    // same pair that btnOKClick uses for its update.
    if (mode_ == "cgth_modi") {
        const TF_Cgth_Add* picker = goodsPicker();
        row = schema::database().select(
            db::Statement("select ts_dj, ts_dzl, ts_sl, ts_tax, ts_taxdj, ts_note, dw_name from "
                          "jxc_tempspxf2 where id=? and a_name=?",
                          {picker ? picker->rowUnderEdit() : 0, business::workRowsKey()}));
    } else {
        const TF_Cgth* form = returnForm();
        row = schema::database().select(db::Statement(
            "select th_dj, th_dzl, th_sl, th_tax, th_taxdj, th_bz, dw_name from jxc_thsp where id=?",
            {form ? form->lineUnderEdit() : 0}));
    }
    if (row.isEmpty()) return;
    e.price = row.valueAt(0, 0).toDouble();
    e.discount = row.valueAt(0, 1).toDouble();
    e.quantity = row.valueAt(0, 2).toDouble();
    e.taxRate = row.valueAt(0, 3).toDouble();
    e.taxIncludedPrice = row.valueAt(0, 4).toDouble();
    tnote->setText(row.textAt(0, 5));
    const QString unit = row.textAt(0, 6);
    // A unit that is no longer in the list leaves the combo as it was, but the label still shows
    // the unit stored with the line.
    const int found = comDw->findText(unit);
    if (found >= 0) comDw->setCurrentIndex(found);
    if (!unit.isEmpty()) dwname->setText(unit);
}

// Must run before maths_ is used after a change, as the calculator sees only the entry and not the
// boxes.
void TF_Cgth_Sele::readBoxes() {
    forms::LineEntry& e = maths_.entry;
    e.quantity = tsl->value();
    e.price = tgpjjj->value();
    e.discount = tdzl->value();
    e.taxRate = ttax->value();
    e.taxIncludedPrice = ttaxdj->value();
}

// Writes the entry back to the boxes, except the one being typed in: rewriting that one would
// disturb the text under the user's cursor.
void TF_Cgth_Sele::showEntry(Edited typed) {
    // The earlier state is restored instead of simply set to false, so a call from FormActivate
    // doesn't end its guard too soon.
    const bool was = filling_;
    filling_ = true;
    const forms::LineEntry& e = maths_.entry;
    if (typed != Edited::Quantity) tsl->setValue(e.quantity);
    if (typed != Edited::Price) tgpjjj->setValue(e.price);
    if (typed != Edited::Discount) tdzl->setValue(e.discount);
    if (typed != Edited::TaxRate) ttax->setValue(e.taxRate);
    if (typed != Edited::TaxIncludedPrice) ttaxdj->setValue(e.taxIncludedPrice);
    filling_ = was;
}

// Recalculates after one change by the user. Which method of maths_ runs depends on the figure
// typed, because that figure stays as entered and the others follow it.
void TF_Cgth_Sele::edited(Edited what) {
    if (filling_) return;
    readBoxes();
    switch (what) {
    case Edited::Quantity:
        maths_.quantityChanged();
        break;
    case Edited::Price:
    case Edited::TaxRate:
        maths_.priceChanged();
        break;
    case Edited::Discount:
        maths_.discountChanged();
        break;
    case Edited::TaxIncludedPrice:
        maths_.taxIncludedPriceTyped();
        break;
    case Edited::Unit:
        // Another unit brings its own proposed price, which replaces the one in the box even if
        // the user typed it.
        maths_.entry.price = proposedPrice(goods_, comDw->currentText());
        maths_.priceChanged();
        break;
    }
    showEntry(what);
}

// Takes a price from the history or the quotes. The unit goes back to the first in the list and
// the tax rate to 0, while the discount in the box is kept.
void TF_Cgth_Sele::takeRow(double price, double quantity, bool withQuantity) {
    // Setting the index by code doesn't emit activated, so the proposed price for the unit isn't
    // fetched over the chosen one.
    comDw->setCurrentIndex(0);
    // The boxes are read first and the chosen values put in afterwards; the other way round,
    // readBoxes would overwrite them with the old contents.
    readBoxes();
    maths_.entry.price = price;
    if (withQuantity) maths_.entry.quantity = quantity;
    maths_.entry.taxRate = 0;
    maths_.priceChanged();
    showEntry(Edited::Unit);
}

// Checks the line, completes the calculation and stores it according to the mode. A failed check
// returns with the dialog still open and nothing written.
void TF_Cgth_Sele::btnOKClick() {
    // Takes the boxes as they stand now, including a value for which no recalculation has run.
    readBoxes();
    forms::LineEntry& e = maths_.entry;
    if (e.quantity <= 0) {
        ui::showInfo("数量不能为0或负数！");
        return;
    }
    const business::SystemParams& params = business::systemParams();
    const QString unit = comDw->currentText();
    // The factor converts the chosen unit into base units and is 1 with cs_fzdw off. For example,
    // 3 boxes at a factor of 12 make 36, which is short against a stock of 30, although 3 alone
    // would pass.
    e.factor = business::isOn(params.cs_fzdw) ? business::getUnitFactor(goods_, unit) : 1;
    // The stock is kept in base units.
    if (e.quantity * e.factor > stock_) {
        // The same rule as in the picker's quickAdd: refuse if negative stock is switched off,
        // otherwise ask. Here the question comes at each confirmation and the answer is not
        // remembered.
        if (!onUnlessSwitchedOff(params.cs_kc)) {
            ui::showInfo("库存数量小于退货数量，不能退货！");
            return;
        }
        if (!ui::askYesNo("库存数量小于退货数量，退货后将产生负库存，继续退货吗?")) return;
    }
    // Comes after the factor is set, since the values include the quantity in base units that is
    // stored as th_zsl or ts_zsl.
    const forms::LineValues v = maths_.confirmed(forms::LineEditor::Total::Computed);
    const QString barcode = business::getUnitBarcode(goods_, unit);
    const QString note = business::cleanInput(tnote->text().trimmed());
    // Kept as the proposal for the next line added; the later steps store the quantity itself.
    lastQuantity_ = v.quantity;
    db::Connection& db = schema::database();
    TF_Cgth* form = returnForm();
    if ((mode_ == "cgth" || mode_ == "cgth_modish") && form) {
        db::Transaction tx(db);
        // The placeholders are filled by position. The optional a_name and then the id are
        // appended to the text and bound in that same order, so neither may be moved alone.
        db::Statement update("update jxc_thsp set th_dj=?, th_sl=?, th_dzl=?, th_tax=?, th_taxdj=?, th_je=?, "
                             "th_taxje=?, th_zje=?, th_zsl=?, dw_name=?, g_sptm=?, th_bz=?",
                             {v.price, v.quantity, v.discount, v.taxRate, v.taxIncludedPrice, v.amount,
                              v.taxAmount, v.total, v.baseQuantity, unit, barcode, note});
        if (mode_ == "cgth_modish") {
            update.sql += ", a_name=?";
            update.bind(business::session().a_name);
        }
        update.sql += " where id=?";
        update.bind(form->lineUnderEdit());
        db.exec(update);
        // A pending return already has stored amounts, so they are brought up to date after its
        // line has changed and before the commit that covers both.
        if (mode_ == "cgth_modish") updatePendingReturnAmounts(pendingNumber_);
        tx.commit();
    } else if (mode_ == "cgth_add") {
        // A new line goes to the picker's working rows and not to the return; it reaches jxc_thsp
        // when copyPicks runs.
        if (TF_Cgth_Add* picker = goodsPicker())
            picker->appendWorkingRow({{"g_sn", goods_},
                                      {"ts_dj", v.price},
                                      {"ts_sl", v.quantity},
                                      {"ts_dzl", v.discount},
                                      {"ts_tax", v.taxRate},
                                      {"ts_taxdj", v.taxIncludedPrice},
                                      {"ts_je", v.amount},
                                      {"ts_taxje", v.taxAmount},
                                      {"ts_zje", v.total},
                                      {"ts_zsl", v.baseQuantity},
                                      {"dw_name", unit},
                                      {"g_sptm", barcode},
                                      {"ts_note", note}});
    } else if (mode_ == "cgth_modi") {
        // Rewrites the row noted by the picker's changeWorkingRow, limited to the current working
        // rows by the key in a_name.
        if (TF_Cgth_Add* picker = goodsPicker()) {
            db::Transaction tx(db);
            db.exec(
                db::Statement("update jxc_tempspxf2 set ts_dj=?, ts_sl=?, ts_dzl=?, ts_tax=?, ts_taxdj=?, "
                              "ts_je=?, ts_taxje=?, "
                              "ts_zje=?, ts_zsl=?, dw_name=?, g_sptm=?, ts_note=? where id=? and a_name=?",
                              {v.price, v.quantity, v.discount, v.taxRate, v.taxIncludedPrice, v.amount,
                               v.taxAmount, v.total, v.baseQuantity, unit, barcode, note,
                               picker->rowUnderEdit(), business::workRowsKey()}));
            tx.commit();
        }
    }
    closeForm(QDialog::Accepted);
}

// Closes the history and quotes; the next FormActivate sets their statements and opens them again.
void TF_Cgth_Sele::FormClose() {
    Q_JhLs.close();
    Q_Zjbj.close();
}

} // namespace purchasing
