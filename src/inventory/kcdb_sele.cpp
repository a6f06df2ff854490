/*
 * Edits the quantity, unit and prices of one transfer line. The session's dialog mode decides
 * where the line comes from and goes to: "kcdb_add" and "kcdb_modi" work on the operator's staged
 * rows in jxc_tempspxf2, "kcdb" and "modish" on written lines in jxc_dbsp. FormActivate loads
 * goods defaults first and lays a stored row's values over them; comDwChange reprices when the
 * unit changes. btnOKClick checks the quantity against stock in base units and then writes by
 * mode.
 */
#include "inventory/kcdb_sele.h"

#include "business/combos.h"
#include "business/datareset.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/columns.h"
#include "forms/combofill.h"
#include "inventory/kcdb.h"
#include "inventory/transferlines.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace inventory {

namespace {

QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// Six fixed decimals keep exponents out of the fields and guarantee a decimal point, so only zeros
// after it are cut: 12.500000 gives 12.5, 100.000000 gives 100 and 0.000000 gives 0. A value under
// half a millionth also shows as 0.
QString numberText(double value) {
    return QString::number(value, 'f', 6).remove(QRegularExpression("\\.?0+$"));
}

} // namespace

TF_Kcdb_Sele::TF_Kcdb_Sele(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Kcdb_Sele");
    setWindowTitle("商品信息(库存调拨)");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    lblGoods = valueLabel(this, "lblGoods");
    lblName = valueLabel(this, "lblName");
    lblSize = valueLabel(this, "lblSize");
    lblUnit = valueLabel(this, "lblUnit");
    lblMaker = valueLabel(this, "lblMaker");
    lblColour = valueLabel(this, "lblColour");
    lblNote = valueLabel(this, "lblNote");
    lblStock = valueLabel(this, "lblStock");
    fields->addRow("商品编号：", lblGoods);
    fields->addRow("商品名称：", lblName);
    fields->addRow("规格型号：", lblSize);
    fields->addRow("单        位：", lblUnit);
    fields->addRow("生产厂商：", lblMaker);
    fields->addRow("颜        色：", lblColour);
    fields->addRow("备        注：", lblNote);
    fields->addRow("当前库存：", lblStock);
    comDw = new QComboBox(this);
    comDw->setObjectName("comDw");
    lblDw = new QLabel("单位：", this);
    fields->addRow(lblDw, comDw);
    tPrice = ui::makeCodeEdit(this, "tPrice", 20);
    lblPrice = new QLabel("单价：", this);
    fields->addRow(lblPrice, tPrice);
    tSalePrice = ui::makeCodeEdit(this, "tSalePrice", 20);
    lblSalePrice = new QLabel("售价：", this);
    fields->addRow(lblSalePrice, tSalePrice);
    tQty = ui::makeCodeEdit(this, "tQty", 20);
    fields->addRow("数量：", tQty);
    outer->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    outer->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TF_Kcdb_Sele::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    // Setting the unit from code raises the same signal as a choice by the operator; filling_
    // tells them apart.
    connect(comDw, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) comDwChange();
    });
    bindKey(Qt::Key_F5, btnOK);
}

// The number of base units in one selected unit. With auxiliary units switched off the combo is
// hidden and its content ignored, so the factor is 1.
double TF_Kcdb_Sele::factor() const {
    if (!auxiliaryUnits()) return 1;
    return business::getUnitFactor(goods_, comDw->currentText());
}

// Fills the labels and the starting values for a new line: purchase price, sale price and quantity
// 1. It needs goods_ and warehouse_ set beforehand, and FormActivate may overwrite the fields
// afterwards. The stock label is more than display, as btnOKClick reads the number back from it.
void TF_Kcdb_Sele::loadGoods() {
    const db::ResultSet goods = schema::database().select(
        db::Statement("select g_name, gg_name, dw_name, g_sccs, color_name, g_bz, g_jj, g_sj from jxc_goods "
                      "where g_sn=? order by id limit 1",
                      {goods_}));
    lblGoods->setText(goods_);
    if (goods.isEmpty()) return;
    lblName->setText(goods.textAt(0, 0));
    lblSize->setText(goods.textAt(0, 1));
    lblUnit->setText(goods.textAt(0, 2));
    lblMaker->setText(goods.textAt(0, 3));
    lblColour->setText(goods.textAt(0, 4));
    lblNote->setText(goods.textAt(0, 5));
    lblStock->setText(business::getStockQty(warehouse_, goods_));
    tPrice->setText(numberText(goods.valueAt(0, 6).toDouble()));
    tSalePrice->setText(numberText(goods.valueAt(0, 7).toDouble()));
    tQty->setText("1");
}

void TF_Kcdb_Sele::FormActivate() {
    const business::Session& s = business::session();
    // Mode and key are copied because btnOKClick still needs them later, while the session values
    // are set only around the opening of the dialog.
    mode_ = s.dialogMode;
    key_ = s.dialogKey;
    TF_Kcdb* form = ui::FormRegistry::instance().formAs<TF_Kcdb>("TF_Kcdb");
    const TransferTarget target = form ? form->target(s.goodsCaller) : TransferTarget{};
    warehouse_ = target.warehouse;
    date_ = target.date;
    number_ = target.number;

    // The goods and, for a written row, its values.
    db::ResultSet row;
    // Both selects return goods, quantity, transfer price, sale price and unit in the same order,
    // so the code below can read either row by position. A change to one list has to be made in
    // the other.
    if (mode_ == "kcdb" || mode_ == "modish")
        row = schema::database().select(db::Statement(
            "select g_sn, db_sl, db_dj, db_sj, dw_name from jxc_dbsp where id=?", {key_.toLongLong()}));
    else if (mode_ == "kcdb_modi")
        row = schema::database().select(db::Statement(
            "select g_sn, ts_sl, ts_dj, ts_dzl, dw_name from jxc_tempspxf2 where id=? and a_name=?",
            {key_.toLongLong(), business::workRowsKey()}));
    // When adding, the key is itself the goods code; in the other modes it is a row id and the
    // goods come from the row read. If that row is gone, the code is empty.
    goods_ = mode_ == "kcdb_add" ? key_ : (row.isEmpty() ? QString() : row.textAt(0, 0));

    // Held until all fields are set. Without it, selecting the stored unit would run comDwChange
    // and replace the line's own prices with preset ones.
    filling_ = true;
    forms::fillGoodsUnitCombo(comDw, goods_);
    comDw->setCurrentIndex(comDw->count() > 0 ? 0 : -1);
    loadGoods();
    // The stored values must come after loadGoods, which would otherwise put the goods' defaults
    // back over them.
    if (!row.isEmpty()) {
        tQty->setText(numberText(row.valueAt(0, 1).toDouble()));
        tPrice->setText(numberText(row.valueAt(0, 2).toDouble()));
        tSalePrice->setText(numberText(row.valueAt(0, 3).toDouble()));
        const int unit = comDw->findText(row.textAt(0, 4));
        // A stored unit the goods no longer offer is not found, and the first unit stays selected.
        if (unit >= 0) comDw->setCurrentIndex(unit);
    } else if (!transferAtPurchasePrice()) {
        // A new line starts in the base unit, hence factor 1. With the purchase price as transfer
        // price nothing is done here, since loadGoods has already put g_jj in the field.
        tPrice->setText(numberText(transferPrice(goods_, QString(), 1, warehouse_, date_)));
    }
    filling_ = false;

    // Same rule as in the picker: the sale price or the cost price, the latter only with the right
    // to see it. A hidden field keeps its value, and btnOKClick writes it all the same.
    const bool atSale = transferAtSalePrice();
    const bool showPrice = !atSale && forms::mayShow(forms::PriceTag::CostPrice);
    lblPrice->setVisible(showPrice);
    tPrice->setVisible(showPrice);
    lblSalePrice->setVisible(atSale);
    tSalePrice->setVisible(atSale);
    lblDw->setVisible(auxiliaryUnits());
    comDw->setVisible(auxiliaryUnits());
    tQty->setFocus();
    tQty->selectAll();
}

// Both prices are replaced, including any the operator typed. The first combo entry is the base
// unit and is passed on as an empty unit name.
void TF_Kcdb_Sele::comDwChange() {
    // The unit's own preset prices (the goods' for the base unit), and the cost at the date
    // times the unit's factor unless the purchase price is the transfer price.
    const QString unit = comDw->currentIndex() == 0 ? QString() : comDw->currentText();
    tSalePrice->setText(numberText(transferSalePrice(goods_, unit)));
    tPrice->setText(numberText(transferAtPurchasePrice()
                                   ? transferPrice(goods_, unit, factor(), warehouse_, date_)
                                   : transferPrice(goods_, QString(), factor(), warehouse_, date_)));
}

// Refusals return with the dialog open and the input kept. Empty or non-numeric quantity text
// converts to 0 and is refused with the rest.
void TF_Kcdb_Sele::btnOKClick() {
    const double quantity = tQty->text().trimmed().toDouble();
    if (quantity <= 0) {
        ui::showRefusal("数量必须大于0，重新输入！");
        tQty->setFocus();
        return;
    }
    const double f = factor();
    const double stock = lblStock->text().toDouble();
    // Stock is counted in base units, so the quantity is converted first: 3 units of factor 12
    // make 36, which exceeds a stock of 30 but passes with 36. The stock is the figure loaded at
    // activation.
    if (quantity * f > stock) {
        // With cs_kc off the excess is refused outright; with it on the operator may accept
        // negative stock.
        if (!business::isOn(business::systemParams().cs_kc)) {
            ui::showRefusal("调拨数量不能大于库存数量，重新输入！");
            return;
        }
        if (!ui::askYesNo("调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?")) return;
    }
    // Prices are rounded before the line is computed, so the amount is derived from the same
    // prices that are stored.
    const TransferLine line = transferLine(quantity, f, business::roundAmount(tPrice->text().toDouble()),
                                           business::roundAmount(tSalePrice->text().toDouble()));
    const QString unit = comDw->currentText();
    const QString barcode = business::getUnitBarcode(goods_, unit);
    // Staged rows are private to the operator and are written directly, with a_name guarding the
    // update.
    if (mode_ == "kcdb_add" || mode_ == "kcdb_modi") {
        db::Transaction tx(schema::database());
        if (mode_ == "kcdb_add")
            schema::database().exec(
                db::Statement("insert into jxc_tempspxf2 (g_sn, ts_sl, ts_dj, ts_zje, ts_dzl, ts_zsl, "
                              "dw_name, g_sptm, a_name) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                              {goods_, line.quantity, line.price, line.amount, line.salePrice,
                               line.baseQuantity, unit, barcode, business::workRowsKey()}));
        else
            schema::database().exec(db::Statement(
                "update jxc_tempspxf2 set ts_sl=?, ts_dj=?, ts_zje=?, ts_dzl=?, ts_zsl=?, dw_name=?, "
                "g_sptm=? where id=? and a_name=?",
                {line.quantity, line.price, line.amount, line.salePrice, line.baseQuantity, unit, barcode,
                 key_.toLongLong(), business::workRowsKey()}));
        tx.commit();
    } else {
        try {
            // Written lines go through the shared change routine, which can refuse. The flag is
            // false only for "modish", the pending transfer.
            changeTransferLine(number_, mode_ != "modish", key_.toLongLong(), line, unit, barcode);
        } catch (const business::Refusal& refused) {
            ui::showRefusal(refused.message());
            return;
        }
    }
    closeForm(QDialog::Accepted);
}

} // namespace inventory
