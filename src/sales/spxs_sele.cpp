/*
 * Prices one sold line in a dialog and saves it. FormActivate takes the mode and goods from the
 * session and the customer, warehouse and date from the sales form, fills maths_.entry and shows
 * it. After that an edit runs from the boxes into the entry, through a maths_ call, and back out
 * to the other boxes, while filling_ stops the refill from counting as another edit. btnOKClick
 * reads the boxes once more, puts its refusals and questions first, then writes where mode_ says.
 * It relies on mode_, goods_, target_ and baseCost_, so activation has to come before it.
 */
#include "sales/spxs_sele.h"

#include "business/combos.h"
#include "business/datareset.h"
#include "business/rights.h"
#include "business/rounding.h"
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
#include "platform/ui/openform.h"
#include "sales/salesrules.h"
#include "sales/spxs_add.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sales {

namespace {

// The label is made without a parent; the form layout hands it to the widget it is installed on,
// which then owns and deletes it.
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

// Returns null when the registry holds no such form. loadRow and btnOKClick both test for that
// before they ask for a row id or write through the pointer.
TF_Spxs_Add* goodsPicker() {
    return ui::FormRegistry::instance().isMade("TF_Spxs_Add")
               ? ui::FormRegistry::instance().formAs<TF_Spxs_Add>("TF_Spxs_Add")
               : nullptr;
}

} // namespace

// Builds the widgets and their connections once. What depends on the goods or on the settings,
// such as decimal places and visibility, is left to FormActivate, so a changed setting shows at
// the next activation.
TF_Spxs_Sele::TF_Spxs_Sele() {
    setObjectName("TF_Spxs_Sele");
    setWindowTitle("商品信息(商品销售)");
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
    auto* inputs = new QFormLayout;
    comDw = new QComboBox(this);
    comDw->setObjectName("comDw");
    tgsj = number(this, "tgsj");
    btnSpsj = ui::makeButton(this, "...", "btnSpsj");
    tdzl = number(this, "tdzl");
    tdzl->setToolTip("1为不打折,0.8为打8折");
    lzhj = new QLabel(this);
    lzhj->setObjectName("lzhj");
    tsl = number(this, "tsl");
    tzje = number(this, "tzje");
    ttax = number(this, "ttax");
    ttaxdj = number(this, "ttaxdj");
    tlsj = number(this, "tlsj");
    // Read-only, yet saved with the line: its value comes from the goods, the stored line or the
    // chosen unit, and btnOKClick reads it back from this box.
    tlsj->setReadOnly(true);
    tddh = ui::makeCodeEdit(this, "tddh", 32);
    tbz = new QLineEdit(this);
    tbz->setObjectName("tbz");
    tbz->setMaxLength(64);
    Lcbj = new QLabel("基本单位成本价：", this);
    tcbj = number(this, "tcbj");
    inputs->addRow("单位：", comDw);
    auto* priceRow = new QHBoxLayout;
    priceRow->addWidget(tgsj);
    priceRow->addWidget(btnSpsj);
    inputs->addRow("参考售价：", priceRow);
    auto* discountRow = new QHBoxLayout;
    discountRow->addWidget(tdzl);
    discountRow->addWidget(new QLabel("折后价："));
    discountRow->addWidget(lzhj);
    inputs->addRow("打折率：", discountRow);
    inputs->addRow("数量：", tsl);
    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(ttax);
    taxRow->addWidget(new QLabel("%"));
    inputs->addRow("税率：", taxRow);
    inputs->addRow("含税单价：", ttaxdj);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(tzje);
    totalRow->addWidget(new QLabel("元"));
    inputs->addRow("总计：", totalRow);
    inputs->addRow("零售价：", tlsj);
    inputs->addRow(Lcbj, tcbj);
    inputs->addRow("制造单号：", tddh);
    inputs->addRow("备注信息：", tbz);
    forms::placeBesideGoods(outer, goods, inputs);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName("cxPage");
    gridHistory = new ui::Grid(cxPage);
    gridHistory->setObjectName("cxGrid1");
    gridHistory->addColumn("ls_xsrq", "销售日期");
    gridHistory->addColumn("gl_djh", "单据号");
    gridHistory->addColumn("ls_dj", "销售单价");
    // The sum covers the rows the query returns, at most ten, not everything ever sold.
    gridHistory->addColumn("ls_sl", "数量")->setSummary(ui::Summary::Sum);
    gridHistory->addColumn("ls_zje", "总金额");
    gridHistory->setQuery(&Q_XsLs);
    gridQuotes = new ui::Grid(cxPage);
    gridQuotes->setObjectName("cxGrid2");
    gridQuotes->addColumn("kb_bjrq", "报价日期");
    gridQuotes->addColumn("kb_bj", "报价");
    // Built hidden, and FormActivate switches g_sj but not this column, so the purchase price
    // stays out of sight whatever the user's price right is.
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
    connect(btnOK, &QPushButton::clicked, this, &TF_Spxs_Sele::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(btnSpsj, &QPushButton::clicked, this, &TF_Spxs_Sele::btnSpsjClick);
    bindKey(Qt::Key_F5, btnOK);

    // textEdited fires when the user types, not when code sets the text, so filling the boxes does
    // not start a recalculation. The enum value tells edited() which figure is the new one and
    // which box to leave alone.
    connect(tsl, &QLineEdit::textEdited, this, [this] { edited(Edited::Quantity); });
    connect(tgsj, &QLineEdit::textEdited, this, [this] { edited(Edited::Price); });
    connect(tdzl, &QLineEdit::textEdited, this, [this] { edited(Edited::Discount); });
    connect(ttax, &QLineEdit::textEdited, this, [this] { edited(Edited::TaxRate); });
    connect(ttaxdj, &QLineEdit::textEdited, this, [this] { edited(Edited::TaxIncludedPrice); });
    connect(tzje, &QLineEdit::textEdited, this, [this] { edited(Edited::Total); });
    connect(tcbj, &QLineEdit::textEdited, this, [this] { edited(Edited::Cost); });
    // activated likewise answers the user's choice and not setCurrentIndex, so historyChosen and
    // quoteChosen can move the combo without comDwChange replacing the price they are about to
    // set.
    connect(comDw, &QComboBox::activated, this, &TF_Spxs_Sele::comDwChange);
    connect(gridHistory, &ui::Grid::rowActivated, this, &TF_Spxs_Sele::historyChosen);
    connect(gridQuotes, &ui::Grid::rowActivated, this, &TF_Spxs_Sele::quoteChosen);
}

// The order matters: target_ before the stock, cost and price lookups, the cost box's visibility
// and the unit list before loadRow, and the entry before showEntry.
void TF_Spxs_Sele::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    business::Session& session = business::session();
    // Copied rather than read again at OK, since a dialog opened from here may change the session
    // in the meantime.
    mode_ = session.dialogMode;
    goods_ = session.dialogKey;
    maths_ = forms::LineEditor();
    // Without a sales form the target keeps its default values instead of those of an earlier
    // activation.
    target_ = SalesTarget{};
    if (TF_Spxs* form = salesForm()) target_ = form->target(session.goodsCaller);
    filling_ = true;
    cxPage->setCurrentIndex(0);
    // Showing the cost box takes both the setting and the user's right. The result also decides
    // where the cost comes from: loadRow and btnOKClick look at whether tcbj is hidden.
    const bool costShown = business::isOn(params.cs_cs002) && params.canEditSalesCost;
    Lcbj->setVisible(costShown);
    tcbj->setVisible(costShown);
    forms::fillGoodsUnitCombo(comDw, goods_);
    const db::ResultSet goods = schema::database().select(
        db::Statement("select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_bz, g_lsj from jxc_goods "
                      "where g_sn=? order by id limit 1",
                      {goods_}));
    const auto field = [&goods](int column) { return goods.isEmpty() ? QString() : goods.textAt(0, column); };
    gsn->setText(field(0));
    gname->setText(field(1));
    ggname->setText(field(2));
    dwname->setText(field(3));
    gsccs->setText(field(4));
    colorname->setText(field(5));
    gbz->setText(field(6));
    gkc->setText(business::getStockQty(target_.warehouse, goods_));
    tlsj->setValue(field(7).toDouble());
    tddh->clear();
    // Kept apart from the box because btnOKClick falls back on it when the box is hidden. It is a
    // cost per base unit at the document's date.
    baseCost_ = business::getCostAtDate(goods_, target_.warehouse, target_.date);
    tcbj->setValue(baseCost_);
    forms::LineEntry& e = maths_.entry;
    // Starting values for a new line, and also what remains if loadRow finds no row.
    e.discount = 1;
    e.quantity = 1;
    if (mode_ == "spxs_add") {
        comDw->setCurrentIndex(0);
        tbz->clear();
        e.taxRate = params.cs_tax.toDouble();
        e.price = business::getCustomerPrice(target_.customer, goods_).toDouble();
    } else {
        loadRow();
    }
    // Brings the derived figures into line with the price, discount, quantity and tax rate just
    // set, before any of them is shown.
    maths_.priceChanged();
    for (ui::CurrencyEdit* edit : {tgsj, ttaxdj, tzje, tlsj, tcbj}) {
        edit->setDecimalPlaces(params.cs_xsws);
        forms::setMoneyEditFormat(edit);
    }
    // Quantities follow their own decimal setting, separate from the money boxes. Discount and tax
    // rate get four places, enough for a rate such as 0.8575.
    tsl->setDecimalPlaces(params.cs_cbjs);
    forms::setQtyEditFormat(tsl);
    tdzl->setDecimalPlaces(4);
    ttax->setDecimalPlaces(4);
    // Cost matches none of the boxes showEntry can skip, so all six are filled.
    showEntry(Edited::Cost);
    filling_ = false;

    // The customer's (or everyone's) last sales of the goods, and the customer's quotations.
    db::Statement history("select h.ls_xsrq, l.gl_djh, l.ls_dj, l.ls_sl, l.ls_zje from jxc_lsxssp l join "
                          "jxc_lsxsd h on h.gl_djh=l.gl_djh where l.g_sn=?",
                          {goods_});
    // The condition and its value are added together, after goods_ and before the order clause,
    // because the question marks are matched to the values by position.
    if (business::isOn(params.cs_activate)) {
        history.sql += " and h.kh_sn=?";
        history.bind(target_.customer);
    }
    history.sql += " order by l.id desc limit 10";
    Q_XsLs.setStatement(history);
    Q_XsLs.open();
    gridHistory->refresh();
    Q_Khbj.setStatement(business::quotationList(business::QuotedBy::Customer, target_.customer, goods_,
                                                business::QuotationOrder::NewestFirst));
    Q_Khbj.open();
    gridQuotes->refresh();
    // Can be asked only once the query is open. A customer with quotations sees them first;
    // otherwise the tab is hidden and the sales history stays in front.
    const bool quotes = Q_Khbj.recordCount() > 0;
    cxPage->setTabVisible(1, quotes);
    if (quotes) cxPage->setCurrentIndex(1);

    // Visibility by the price right and the settings.
    const bool prices = params.canSeeSalePrice;
    tgsj->setVisible(prices);
    btnSpsj->setVisible(prices);
    tzje->setVisible(prices);
    gridHistory->column("ls_dj")->setVisible(prices);
    gridHistory->column("ls_zje")->setVisible(prices);
    gridQuotes->column("g_sj")->setVisible(prices);
    const bool priceEditable = business::isOn(params.cs_xgdj);
    tgsj->setEnabled(priceEditable);
    btnSpsj->setEnabled(priceEditable);
    // Hiding a box does not take it out of the sums: readBoxes still reads it. A new line with the
    // discount box hidden is therefore saved with the 1 set above.
    const bool discount = prices && business::isOn(params.cs_jhzk);
    tdzl->setVisible(discount);
    lzhj->setVisible(discount);
    const bool tax = business::isOnFor(params.cs_hs, "xs");
    ttax->setVisible(tax);
    ttaxdj->setVisible(tax);
    tlsj->setVisible(business::isOn(params.cs_lsj));
    comDw->setVisible(business::isOn(params.cs_fzdw));
    // The sense is reversed here: the order number shows when the setting is off.
    tddh->setVisible(!business::isOn(params.cs_scjh));
    tsl->setFocus();
}

// Loads the stored line into the entry and the boxes outside it. The two selects list their
// columns in the same order, so the reading below serves both tables; a column added to one must
// be added to the other at the same place.
void TF_Spxs_Sele::loadRow() {
    forms::LineEntry& e = maths_.entry;
    db::ResultSet row;
    if (mode_ == "spxs_modi") {
        const TF_Spxs_Add* picker = goodsPicker();
        // The row must match both the id and the key of the current work rows, so an id belonging
        // to another key's rows is not loaded. Without a picker the id asked for is 0.
        row = schema::database().select(
            db::Statement("select ts_dj, ts_dzl, ts_sl, ts_tax, ts_taxdj, ts_lsj, t_ddh, dw_name, ts_note, "
                          "ts_cbj, ts_zhdj from "
                          "jxc_tempspxf2 where id=? and a_name=?",
                          {picker ? picker->rowUnderEdit() : 0, business::workRowsKey()}));
    } else {
        const TF_Spxs* form = salesForm();
        row = schema::database().select(db::Statement(
            "select ls_dj, ls_dzl, ls_sl, ls_tax, ls_taxdj, ls_lsj, t_ddh, dw_name, ls_bz, ls_cbj, "
            "g_zhxs from jxc_lsxssp where id=?",
            {form ? form->lineUnderEdit() : 0}));
    }
    if (row.isEmpty()) return;
    e.price = row.valueAt(0, 0).toDouble();
    e.discount = row.valueAt(0, 1).toDouble();
    e.quantity = row.valueAt(0, 2).toDouble();
    e.taxRate = row.valueAt(0, 3).toDouble();
    e.taxIncludedPrice = row.valueAt(0, 4).toDouble();
    tlsj->setValue(row.valueAt(0, 5).toDouble());
    tddh->setText(row.textAt(0, 6));
    const QString unit = row.textAt(0, 7);
    const int found = comDw->findText(unit);
    // A unit missing from the list leaves the combo as it was, while dwname still shows the stored
    // unit. btnOKClick saves the combo's text, not the label's.
    if (found >= 0) comDw->setCurrentIndex(found);
    if (!unit.isEmpty()) dwname->setText(unit);
    tbz->setText(row.textAt(0, 8));
    // isHidden reports the box's own setting, whereas isVisible would also be false as long as the
    // window itself is not on screen.
    if (!tcbj->isHidden()) {
        // The stored cost is per unit of the line; the box holds the base unit's, which OK
        // multiplies by the unit's factor again.
        const double factor = row.valueAt(0, 10).toDouble();
        // A stored cost of 120 with factor 12 shows as 10, and OK turns it back into 120. With a
        // factor of 0 the stored cost is shown undivided.
        tcbj->setValue(factor != 0 ? row.valueAt(0, 9).toDouble() / factor : row.valueAt(0, 9).toDouble());
    }
}

// Overwrites the six typed figures of the entry, so a caller that wants to set one of them itself
// must do so afterwards. Cost and retail price are not part of it; btnOKClick reads those
// directly.
void TF_Spxs_Sele::readBoxes() {
    forms::LineEntry& e = maths_.entry;
    e.quantity = tsl->value();
    e.price = tgsj->value();
    e.discount = tdzl->value();
    e.taxRate = ttax->value();
    e.taxIncludedPrice = ttaxdj->value();
    e.total = tzje->value();
}

// Leaves the box being typed in untouched, since rewriting it would disturb the cursor and
// half-typed text such as "12.".
void TF_Spxs_Sele::showEntry(Edited typed) {
    // The old value is restored rather than set to false, because FormActivate calls this while
    // its own filling is still going on.
    const bool was = filling_;
    filling_ = true;
    const forms::LineEntry& e = maths_.entry;
    if (typed != Edited::Quantity) tsl->setValue(e.quantity);
    if (typed != Edited::Price) tgsj->setValue(e.price);
    if (typed != Edited::Discount) tdzl->setValue(e.discount);
    if (typed != Edited::TaxRate) ttax->setValue(e.taxRate);
    if (typed != Edited::TaxIncludedPrice) ttaxdj->setValue(e.taxIncludedPrice);
    if (typed != Edited::Total) tzje->setValue(e.total);
    // Cuts trailing zeros, and the point if nothing follows it: 8.500000 becomes 8.5, 10.000000
    // becomes 10.
    lzhj->setText(QString::number(maths_.discountedPrice(), 'f', 6).remove(QRegularExpression("\\.?0+$")));
    filling_ = was;
}

// Recalculates as after a typed quantity, but without looking at filling_, so it also works for a
// quantity set by code.
void TF_Spxs_Sele::setZje() {
    readBoxes();
    maths_.quantityChanged();
    showEntry(Edited::Quantity);
}

// Takes all the boxes in first, so the calculation starts from what is on screen, then lets the
// changed figure drive the others.
void TF_Spxs_Sele::edited(Edited what) {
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
        // A discount of 0 is usual halfway through typing 0.8. Stopping here keeps the other boxes
        // at their last figures until a usable rate is there.
        if (maths_.entry.discount == 0) return;
        maths_.discountChanged();
        break;
    case Edited::TaxRate:
        maths_.taxRateChanged();
        break;
    case Edited::TaxIncludedPrice:
        maths_.taxIncludedPriceTyped();
        break;
    case Edited::Cost:
        maths_.taxIncludedPriceTyped();
        break;
    case Edited::Total:
        // The same setting takes part in showing the discount box, so how a typed total is worked
        // back depends on whether discounts are in use.
        maths_.totalTyped(business::isOn(business::systemParams().cs_jhzk));
        break;
    }
    showEntry(what);
}

void TF_Spxs_Sele::comDwChange() {
    if (filling_) return;
    const UnitPrice own = unitPriceFor(goods_, comDw->currentText(), target_.customer);
    // Must come before the new price is put in, or the old price still in tgsj would overwrite it.
    // Quantity, discount and tax rate are kept for the new unit.
    readBoxes();
    maths_.entry.price = own.price;
    tlsj->setValue(own.retail);
    maths_.priceChanged();
    showEntry(Edited::Cost);
}

void TF_Spxs_Sele::btnSpsjClick() {
    tgsj->setFocus();
    // The scope object has to live until openForm returns, so that the price dialog finds "spxs"
    // in dialogExtra; a temporary would be gone before the dialog opens.
    business::DialogScope scope{{&business::Session::dialogExtra, "spxs"}};
    ui::openForm("TF_Price");
}

// Takes over price and quantity from an earlier sale, keeping the discount and tax rate in the
// boxes. Rows below 0 mean no row.
void TF_Spxs_Sele::historyChosen(int row) {
    if (row < 0) return;
    comDw->setCurrentIndex(0);
    readBoxes();
    maths_.entry.price = Q_XsLs.data().valueAt(row, Q_XsLs.data().columnIndex("ls_dj")).toDouble();
    maths_.entry.quantity = Q_XsLs.data().valueAt(row, Q_XsLs.data().columnIndex("ls_sl")).toDouble();
    maths_.priceChanged();
    showEntry(Edited::Cost);
}

// As historyChosen, but a quotation supplies just the price, so the typed quantity stays.
void TF_Spxs_Sele::quoteChosen(int row) {
    if (row < 0) return;
    comDw->setCurrentIndex(0);
    readBoxes();
    maths_.entry.price = Q_Khbj.data().valueAt(row, Q_Khbj.data().columnIndex("kb_bj")).toDouble();
    maths_.priceChanged();
    showEntry(Edited::Cost);
}

// Every refusal or "no" returns before the first write, leaving the form open with the user's
// figures.
void TF_Spxs_Sele::btnOKClick() {
    readBoxes();
    forms::LineEntry& e = maths_.entry;
    const business::SystemParams& params = business::systemParams();
    if (e.discount <= 0) {
        ui::showRefusal("打折率错误，重新输入！");
        return;
    }
    if (e.quantity == 0) {
        ui::showRefusal("数量不能为0，重新输入！");
        return;
    }
    // The limit itself is allowed: with a setting of 0.8, a rate of 0.8 passes and 0.75 is
    // refused.
    if (e.discount < settingNumber(params.cs_zdzk)) {
        ui::showRefusal("商品的最低折扣为：“" + params.cs_zdzk + "”，" + "\r\n\r\n" +
                        "打折率不能低于最低折扣！");
        return;
    }
    const QString unit = comDw->currentText();
    // Set before the stock, price and cost checks, which all use it to move between the line's
    // unit and the base unit. With auxiliary units off it is 1.
    e.factor = business::isOn(params.cs_fzdw) ? business::getUnitFactor(goods_, unit) : 1;
    // Stock is compared in base units: 2 of a unit with factor 12 need 24, so a stock of 20 is too
    // little. The setting decides between a refusal and a question.
    if (e.quantity * e.factor > gkc->text().toDouble()) {
        if (!business::isOn(params.cs_kc)) {
            ui::showRefusal("库存数量小于销售数量，不能出库！");
            return;
        }
        if (!ui::askYesNo("库存数量小于销售数量，销售后将产生负库存，继续销售吗?")) return;
    }
    // Picks the lowest id, as FormActivate does, so duplicates of a goods number give the same
    // record. The factor raises the price to the line's unit: 10 with factor 12 is compared as
    // 120.
    const double purchasePrice =
        schema::getValue(
            db::Statement("select g_jj from jxc_goods where g_sn=? order by id limit 1", {goods_}))
            .toDouble() *
        e.factor;
    if (forms::LineEditor::lowerAtTwoPlaces(maths_.discountedPrice(), purchasePrice) &&
        !ui::askYesNo("打折后售价小于进价，继续销售吗?"))
        return;
    // The visible box wins over the cost found at activation. Both are per base unit, so the
    // factor is applied exactly once.
    e.unitCost = (!tcbj->isHidden() ? tcbj->value() : baseCost_) * e.factor;
    if (forms::LineEditor::lowerAtTwoPlaces(maths_.discountedPrice(), e.unitCost) &&
        !ui::askYesNo("该商品销售价格低于其成本价格，是否继续销售?"))
        return;
    // Called after factor and unitCost are in the entry, since the base quantity and costs written
    // below come out of this result.
    const forms::LineValues v = maths_.confirmed(forms::LineEditor::Total::AsEntered);
    const QString barcode = business::getUnitBarcode(goods_, unit);
    const QString order = business::cleanInputKeepBrackets(tddh->text().trimmed());
    const QString note = business::cleanInputKeepBrackets(tbz->text().trimmed());
    const double retail = tlsj->value();
    const double shipped = linesWrittenShipped() ? v.quantity : 0;
    db::Connection& db = schema::database();
    TF_Spxs* form = salesForm();
    if (mode_ == "spxs_add") {
        if (TF_Spxs_Add* picker = goodsPicker())
            picker->appendWorkingRow({{"g_sn", goods_},           {"ts_dj", v.price},
                                      {"ts_sl", v.quantity},      {"ts_zje", v.total},
                                      {"ts_dzl", v.discount},     {"ts_je", v.amount},
                                      {"ts_tax", v.taxRate},      {"ts_taxdj", v.taxIncludedPrice},
                                      {"ts_taxje", v.taxAmount},  {"ts_lsj", retail},
                                      {"ts_zsl", v.baseQuantity}, {"dw_name", unit},
                                      {"g_sptm", barcode},        {"t_ddh", order},
                                      {"ts_cbj", v.unitCost},     {"ts_zcb", v.totalCost},
                                      {"ts_zhdj", e.factor},      {"ts_note", note},
                                      {"t_ph", QString()},        {"gl_djh2", QString()},
                                      {"t_zp", QString()}});
    } else if (mode_ == "spxs_modi") {
        if (TF_Spxs_Add* picker = goodsPicker()) {
            db::Transaction tx(db);
            // Changes the working row only if the id and the work rows' key both match, the same
            // pair loadRow used.
            db.exec(db::Statement("update jxc_tempspxf2 set ts_dj=?, ts_sl=?, ts_zje=?, ts_dzl=?, ts_je=?, "
                                  "ts_tax=?, ts_taxdj=?, "
                                  "ts_taxje=?, ts_lsj=?, ts_zsl=?, dw_name=?, g_sptm=?, t_ddh=?, ts_cbj=?, "
                                  "ts_zcb=?, ts_zhdj=?, "
                                  "ts_note=? where id=? and a_name=?",
                                  {v.price, v.quantity, v.total, v.discount, v.amount, v.taxRate,
                                   v.taxIncludedPrice, v.taxAmount, retail, v.baseQuantity, unit, barcode,
                                   order, v.unitCost, v.totalCost, e.factor, note, picker->rowUnderEdit(),
                                   business::workRowsKey()}));
            tx.commit();
        }
    } else if ((mode_ == "spxs" || mode_ == "spxs_modish") && form) {
        db::Transaction tx(db);
        db.exec(db::Statement(
            "update jxc_lsxssp set ls_dj=?, ls_sl=?, ls_zje=?, ls_dzl=?, ls_je=?, ls_tax=?, ls_taxdj=?, "
            "ls_taxje=?, ls_lsj=?, ls_zsl=?, dw_name=?, g_sptm=?, t_ddh=?, ls_cbj=?, ls_zcb=?, g_zhxs=?, "
            "ls_bz=?, "
            "ls_cksl=? where id=?",
            {v.price, v.quantity, v.total, v.discount, v.amount, v.taxRate, v.taxIncludedPrice, v.taxAmount,
             retail, v.baseQuantity, unit, barcode, order, v.unitCost, v.totalCost, e.factor, note, shipped,
             form->lineUnderEdit()}));
        // A line of a pending document also gets the session's a_name, and the document's amounts
        // are updated after the line has its new figures. All of it comes before the one commit,
        // so line and amounts change together.
        if (mode_ == "spxs_modish") {
            db.exec(db::Statement("update jxc_lsxssp set a_name=? where id=?",
                                  {business::session().a_name, form->lineUnderEdit()}));
            updatePendingSalesAmounts(target_.number);
        }
        tx.commit();
    }
    // Accepted tells the opener that OK was gone through, unlike the plain close of the cancel
    // button.
    closeForm(QDialog::Accepted);
}

// The grids keep their pointers to these queries; the next activation sets new statements and
// opens them again.
void TF_Spxs_Sele::FormClose() {
    Q_XsLs.close();
    Q_Khbj.close();
}

} // namespace sales
