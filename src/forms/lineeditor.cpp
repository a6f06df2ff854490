/*
 * Works out the money of one document line and runs the dialogs in which such a line is typed.
 * LineEditor holds the entry and does the arithmetic without touching a widget; LineEditorForm
 * supplies the goods labels, number boxes, buttons and closing. PricedLineEditorForm joins the
 * two: a typed box reaches edited(), which reads the boxes into the entry, recalculates what
 * depends on the typed value and writes the other boxes back. The boxes must be handed over
 * through setPriceBoxes() before typing has an effect. Rounding of prices waits until confirmed(),
 * so the entry keeps unrounded prices while it is edited.
 */
#include "forms/lineeditor.h"

#include "business/refusal.h"
#include "business/rounding.h"
#include "business/systemparams.h"
#include "forms/formats.h"
#include "platform/db/resultset.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

LineRounding LineRounding::current() {
    // The values are positional, so they must stay in the order of the struct's members. Text that
    // is not a number gives 0 from toInt().
    const business::SystemParams& params = business::systemParams();
    return {params.cs_xsws, business::isOn(params.cs_zjews), params.cs_jews.toInt()};
}

double LineEditor::roundTotal(double value) const {
    return rounding_.roundTotals ? business::roundTo(value, rounding_.totalPlaces) : value;
}

// The discount is a factor: 10 units at 11.3 with discount 0.9 make 101.7.
double LineEditor::computedTotal() const {
    return roundTotal(entry.taxIncludedPrice * entry.discount * entry.quantity);
}

void LineEditor::quantityChanged() {
    entry.total = computedTotal();
}

void LineEditor::discountChanged() {
    entry.total = computedTotal();
}

// The tax rate is a percentage: price 100 at rate 13 gives 113 with tax.
void LineEditor::priceChanged() {
    entry.taxIncludedPrice = (1 + entry.taxRate / 100) * entry.price;
    entry.total = computedTotal();
}

// The reverse of priceChanged(): 113 at rate 13 gives back 100. At a rate of zero or less both
// prices are the same.
void LineEditor::taxIncludedPriceTyped() {
    entry.price =
        entry.taxRate <= 0 ? entry.taxIncludedPrice : entry.taxIncludedPrice / (1 + entry.taxRate / 100);
    entry.total = computedTotal();
}

// Solves the line backwards from its total, which itself stays as typed. A quantity of zero
// changes nothing, as there is nothing to divide by.
void LineEditor::totalTyped(bool discountFollows) {
    if (discountFollows) {
        // Total 90 for 10 units at 10 with tax gives discount 0.9.
        if (entry.quantity != 0 && entry.taxIncludedPrice != 0)
            entry.discount = entry.total / (entry.taxIncludedPrice * entry.quantity);
    } else if (entry.quantity != 0) {
        entry.price = entry.total / entry.quantity / (1 + entry.taxRate / 100);
        entry.taxIncludedPrice = (1 + entry.taxRate / 100) * entry.price;
    }
}

// Works on a copy, so the entry under edit keeps its unrounded prices and may be confirmed again.
LineValues LineEditor::confirmed(Total total) const {
    LineEntry e = entry;
    // A line with only a total and a quantity gets its price from them, with no discount or tax:
    // total 100 for 4 units gives price 25.
    if (e.total > 0 && e.price == 0 && e.quantity != 0) {
        e.discount = 1;
        e.taxRate = 0;
        e.price = e.total / e.quantity;
        e.taxIncludedPrice = e.price;
    }
    LineValues v;
    v.price = business::roundTo(e.price, rounding_.amountPlaces);
    v.taxIncludedPrice = business::roundTo(e.taxIncludedPrice, rounding_.amountPlaces);
    v.quantity = e.quantity;
    v.discount = e.discount;
    v.taxRate = e.taxRate;
    // The amounts build on the prices already rounded above, so that they agree with the stored
    // prices.
    v.amount = roundTotal(e.discount * e.quantity * v.price);
    v.taxAmount = roundTotal(e.discount * e.quantity * (v.taxIncludedPrice - v.price));
    // A typed total may not be reachable from a rounded price: 100 for 3 units is 33.33 each at
    // two places, which multiplies back to 99.99. AsEntered keeps the 100.
    v.total = total == Total::AsEntered ? e.total : roundTotal(e.quantity * v.taxIncludedPrice * e.discount);
    v.baseQuantity = e.quantity * e.factor;
    v.unitCost = e.unitCost;
    v.totalCost = roundTotal(e.quantity * e.unitCost);
    return v;
}

// Nets the goods handed out against those taken back: 2 out at 50 and 1 back at 30 leave 70. The
// total is negative when the returned goods are worth more. One unit cost serves both sides.
ExchangeLine LineEditor::exchanged(ExchangeLine line) const {
    line.priceOut = business::roundTo(line.priceOut, rounding_.amountPlaces);
    line.priceBack = business::roundTo(line.priceBack, rounding_.amountPlaces);
    line.total = roundTotal(line.quantityOut * line.priceOut - line.quantityBack * line.priceBack);
    line.totalCost = roundTotal((line.quantityOut - line.quantityBack) * line.unitCost);
    return line;
}

// Compares as the two amounts read at two places: 9.996 is not lower than 10, since both round to
// 10.00.
bool LineEditor::lowerAtTwoPlaces(double a, double b) {
    return business::roundTo(a, 2) < business::roundTo(b, 2);
}

QHBoxLayout* placeBesideGoods(QVBoxLayout* outer, QWidget* goods, QLayout* inputs) {
    auto* columns = new QHBoxLayout;
    columns->addWidget(goods, 1, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addLayout(inputs);
    // The stretch takes the spare height, which keeps the inputs at the top beside the goods.
    right->addStretch();
    columns->addLayout(right, 1);
    outer->addLayout(columns);
    return columns;
}

LineEditorForm::LineEditorForm(const char* objectName, const QString& caption, QWidget* parent)
    : ui::FormBase(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
}

QFormLayout* LineEditorForm::addGoodsBox(QVBoxLayout* outer) {
    auto* box = new QGroupBox("商品信息", this);
    outer->addWidget(box);
    return new QFormLayout(box);
}

void LineEditorForm::addGoodsRows(QFormLayout* rows, std::initializer_list<GoodsRow> shown) {
    struct Row {
        QLabel* LineEditorForm::*label;
        const char* caption;
        const char* objectName;
        const char* column;
    };
    // Indexed by the GoodsRow value, so the order here must follow that enumeration. A row without
    // a column is not filled by showGoods().
    static const Row all[] = {
        {&LineEditorForm::gsn, "商品编号：", "gsn", "g_sn"},
        {&LineEditorForm::gname, "商品名称：", "gname", "g_name"},
        {&LineEditorForm::ggname, "规格型号：", "ggname", "gg_name"},
        {&LineEditorForm::dwname, "单        位：", "dwname", "dw_name"},
        {&LineEditorForm::colorname, "颜        色：", "colorname", "color_name"},
        {&LineEditorForm::gsccs, "生产厂商：", "gsccs", "g_sccs"},
        {&LineEditorForm::gbz, "备        注：", "gbz", "g_bz"},
        {&LineEditorForm::gkc, "当前库存：", "gkc", nullptr},
    };
    for (GoodsRow r : shown) {
        const Row& row = all[static_cast<int>(r)];
        QLabel* label = addInfo(rows, row.caption, row.objectName);
        this->*row.label = label;
        if (row.column) goodsColumns_.append({label, row.column});
    }
}

QLabel* LineEditorForm::addInfo(QFormLayout* rows, const QString& caption, const char* objectName) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    rows->addRow(caption, label);
    return label;
}

// Fills the labels added by addGoodsRows() and returns the row for the caller's further columns.
// The label columns come first in the select, so those in extra start at index
// goodsColumns_.size(). Among goods sharing a number the lowest id is taken; an unknown number
// clears the labels.
db::ResultSet LineEditorForm::showGoods(const QString& goods, const QStringList& extra) {
    QStringList columns;
    for (const auto& [label, column] : goodsColumns_)
        columns << column;
    columns << extra;
    if (columns.isEmpty()) return {};
    // The column names are the editor's own, never typed.
    const db::ResultSet row = schema::database().select(db::Statement(
        QString("select %1 from jxc_goods where g_sn=? order by id limit 1").arg(columns.join(", ")),
        {goods}));
    for (int i = 0; i < goodsColumns_.size(); ++i)
        goodsColumns_[i].first->setText(row.isEmpty() ? QString() : row.textAt(0, i));
    return row;
}

QPushButton* LineEditorForm::addButtons(QVBoxLayout* outer, const char* exitName) {
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    QPushButton* exit = ui::makeButton(this, "退出(Esc)", exitName);
    outer->addLayout(ui::buttonRow({btnOK, exit}));
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(exit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
    return exit;
}

ui::CurrencyEdit* LineEditorForm::numberEdit(const char* objectName, int maxLength) {
    auto* edit = new ui::CurrencyEdit(this);
    edit->setObjectName(objectName);
    // Zero or less leaves the box's own length limit in place.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    return edit;
}

void LineEditorForm::setMoneyPlaces(std::initializer_list<ui::CurrencyEdit*> edits) {
    const int places = business::systemParams().cs_xsws;
    for (ui::CurrencyEdit* edit : edits) {
        edit->setDecimalPlaces(places);
        setMoneyEditFormat(edit);
    }
}

void LineEditorForm::setQuantityPlaces(ui::CurrencyEdit* edit, int places) {
    edit->setDecimalPlaces(places);
    setQtyEditFormat(edit);
}

// A unit missing from the list leaves the selection as it was, while the label still shows the
// stored text.
void LineEditorForm::showStoredUnit(const QString& unit, QComboBox* units) {
    const int found = units->findText(unit);
    if (found >= 0) units->setCurrentIndex(found);
    if (!unit.isEmpty() && dwname) dwname->setText(unit);
}

// Taking exactly the stock passes without a question. Beyond it the operator is refused outright,
// or decides by the answer where negative stock is allowed.
bool LineEditorForm::stockAllows(double quantity, double stock, bool negativeAllowed, const QString& refusal,
                                 const QString& question, QWidget* focus) {
    if (quantity <= stock) return true;
    if (!negativeAllowed) {
        ui::showRefusal(refusal);
        if (focus) focus->setFocus();
        return false;
    }
    return ui::askYesNo(question);
}

// Closes as accepted only once write has returned. A Refusal keeps the dialog open with its
// entries; other exceptions pass through to the caller.
void LineEditorForm::acceptAfter(const std::function<void()>& write, QWidget* focusOnRefusal) {
    try {
        write();
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        if (focusOnRefusal) focusOnRefusal->setFocus();
        return;
    }
    closeForm(QDialog::Accepted);
}

// Boxes a form does not have may be null. Call it once per form, since each call adds its
// connections again.
void PricedLineEditorForm::setPriceBoxes(const PriceBoxes& boxes) {
    boxes_ = boxes;
    const auto typed = [this](ui::CurrencyEdit* box, Edited what) {
        // textEdited comes from the user's typing only, not from text set by the program.
        if (box) connect(box, &QLineEdit::textEdited, this, [this, what] { edited(what); });
    };
    typed(boxes.quantity, Edited::Quantity);
    typed(boxes.price, Edited::Price);
    typed(boxes.discount, Edited::Discount);
    typed(boxes.taxRate, Edited::TaxRate);
    typed(boxes.taxIncludedPrice, Edited::TaxIncludedPrice);
    typed(boxes.total, Edited::Total);
}

// A missing box leaves its field alone, so a value from takeStoredPrices() survives there.
void PricedLineEditorForm::readBoxes() {
    LineEntry& e = maths_.entry;
    if (boxes_.quantity) e.quantity = boxes_.quantity->value();
    if (boxes_.price) e.price = boxes_.price->value();
    if (boxes_.discount) e.discount = boxes_.discount->value();
    if (boxes_.taxRate) e.taxRate = boxes_.taxRate->value();
    if (boxes_.taxIncludedPrice) e.taxIncludedPrice = boxes_.taxIncludedPrice->value();
    if (boxes_.total) e.total = boxes_.total->value();
}

void PricedLineEditorForm::showEntry(Edited typed) {
    // The earlier state is restored rather than cleared, so a nested call does not lift the guard
    // of the outer one.
    const bool was = filling_;
    filling_ = true;
    const LineEntry& e = maths_.entry;
    const auto show = [typed](ui::CurrencyEdit* box, Edited what, double value) {
        // The box being typed in is not rewritten, which would disturb its half-typed number and
        // cursor.
        if (box && typed != what) box->setValue(value);
    };
    show(boxes_.quantity, Edited::Quantity, e.quantity);
    show(boxes_.price, Edited::Price, e.price);
    show(boxes_.discount, Edited::Discount, e.discount);
    show(boxes_.taxRate, Edited::TaxRate, e.taxRate);
    show(boxes_.taxIncludedPrice, Edited::TaxIncludedPrice, e.taxIncludedPrice);
    show(boxes_.total, Edited::Total, e.total);
    // Runs with the guard still up, so changes it makes to the boxes do not start another
    // calculation through edited().
    entryShown();
    filling_ = was;
}

bool PricedLineEditorForm::recalculate(Edited what) {
    switch (what) {
    case Edited::Quantity:
        maths_.quantityChanged();
        return true;
    case Edited::Price:
        maths_.priceChanged();
        return true;
    case Edited::Discount:
        maths_.discountChanged();
        return true;
    case Edited::TaxRate:
        maths_.taxRateChanged();
        return true;
    case Edited::TaxIncludedPrice:
        maths_.taxIncludedPriceTyped();
        return true;
    case Edited::Total:
        // The parameter decides whether the discount or the price gives way to the typed total.
        maths_.totalTyped(business::isOn(business::systemParams().cs_jhzk));
        return true;
    case Edited::Unit:
    // Neither alters the entry here; false tells edited() to leave the boxes as they are.
    case Edited::Cost:
        break;
    }
    return false;
}

void PricedLineEditorForm::edited(Edited what) {
    if (filling_) return;
    readBoxes();
    if (recalculate(what)) showEntry(what);
}

// Reads by position: the select must give price, discount, quantity, tax rate and tax-included
// price in this order. The entry's total is left as it was.
void PricedLineEditorForm::takeStoredPrices(const db::ResultSet& row) {
    LineEntry& e = maths_.entry;
    e.price = row.valueAt(0, 0).toDouble();
    e.discount = row.valueAt(0, 1).toDouble();
    e.quantity = row.valueAt(0, 2).toDouble();
    e.taxRate = row.valueAt(0, 3).toDouble();
    e.taxIncludedPrice = row.valueAt(0, 4).toDouble();
}

} // namespace forms
