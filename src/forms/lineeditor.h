#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/formbase.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLayout;
class QWidget;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ui {
class CurrencyEdit;
}

namespace forms {

// The settings that round a goods line: prices and unit amounts to the amount places
// (cs_xsws); amounts, tax amounts, totals and total costs to the total places (cs_jews) only
// while "合计金额保留" (cs_zjews) is on.
struct LineRounding {
    int amountPlaces = 2;
    bool roundTotals = false;
    int totalPlaces = 2;
    // The settings in memory.
    static LineRounding current();
};

// What the boxes of a line editor hold.
struct LineEntry {
    double quantity = 1;
    double price = 0;            // before tax
    double discount = 1;         // rate: 1 no discount, 0.8 twenty percent off
    double taxRate = 0;          // percent
    double taxIncludedPrice = 0; // price × (1 + tax rate / 100)
    double total = 0;
    double factor = 1;   // base units in one unit of the line
    double unitCost = 0; // cost of one unit of the line
};

// The values a confirmed line is written with.
struct LineValues {
    double price = 0;
    double taxIncludedPrice = 0;
    double quantity = 0;
    double discount = 1;
    double taxRate = 0;
    double amount = 0;    // before tax: quantity × price × discount
    double taxAmount = 0; // quantity × (tax-included price − price) × discount
    double total = 0;
    double baseQuantity = 0; // quantity × factor
    double unitCost = 0;
    double totalCost = 0; // quantity × unit cost
};

// A line that gives goods out and takes goods back at once (an exchange), in the base unit.
struct ExchangeLine {
    double quantityOut = 0;
    double priceOut = 0;
    double quantityBack = 0;
    double priceBack = 0;
    double unitCost = 0;
    // Worked out by LineEditor::exchanged.
    double total = 0;     // quantity out × price out − quantity back × price back
    double totalCost = 0; // (quantity out − quantity back) × unit cost
};

// The maths every line editor shares: the recalculation while the operator edits and the
// values of the confirmed line. A value that a recalculation sets starts no other, so each
// handler below is what one edit does.
class LineEditor {
public:
    explicit LineEditor(LineRounding rounding = LineRounding::current()) : rounding_(rounding) {}

    LineEntry entry;

    // The total of the boxes: tax-included price × discount × quantity (rounded as a total).
    double computedTotal() const;
    // The price after discount that the sales editors show ("折后价").
    double discountedPrice() const { return entry.discount * entry.price; }

    void quantityChanged();
    void discountChanged();
    // The price was typed or set (a quotation, a unit's own price): the tax-included price
    // follows it, then the total.
    void priceChanged();
    void taxRateChanged() { priceChanged(); }
    // The tax-included price was typed: the price follows it back.
    void taxIncludedPriceTyped();
    // The total was typed and stays as typed. With the discount switch on (cs_jhzk) the discount
    // follows it (quantity and tax-included price not 0); otherwise the price does (quantity not 0).
    void totalTyped(bool discountFollows);

    // Whether the confirmed total is the total box (typed totals stay) or computed afresh.
    enum class Total { AsEntered, Computed };
    // The confirmed line. A total above 0 with a price of 0 first gives the price: total /
    // quantity, no discount, no tax. Prices are rounded to the amount places, then the amounts
    // follow from the rounded prices.
    LineValues confirmed(Total total) const;

    // The exchange line with its prices rounded to the amount places and its total and total
    // cost worked out from them (rounded as totals).
    ExchangeLine exchanged(ExchangeLine line) const;

    // a < b once both are rounded to two places (the sales editors' price questions).
    static bool lowerAtTwoPlaces(double a, double b);

private:
    double roundTotal(double value) const;
    LineRounding rounding_;
};

// The line editors' layout, as the record dialogs lay out their groups: the goods box and the
// line's boxes side by side in columns, so that an editor stays low enough for a screen with a
// task bar; what the editor adds below (a history) takes the rest, and the commands go on their
// own row at the bottom. Returns the row of the two columns.
QHBoxLayout* placeBesideGoods(QVBoxLayout* outer, QWidget* goods, QLayout* inputs);

// The dialog every line editor takes: the goods it edits shown field by field in the goods
// box, the boxes of the line, and OK (F5) and exit under them. OK is the editor's own.
class LineEditorForm : public ui::FormBase {
    Q_OBJECT
public:
    virtual void btnOKClick() = 0;

    // The goods box's rows; those an editor does not show stay null.
    QLabel* gsn = nullptr;       // "商品编号："
    QLabel* gname = nullptr;     // "商品名称："
    QLabel* ggname = nullptr;    // "规格型号：" (size and model)
    QLabel* dwname = nullptr;    // "单        位："
    QLabel* colorname = nullptr; // "颜        色："
    QLabel* gsccs = nullptr;     // "生产厂商："
    QLabel* gbz = nullptr;       // "备        注："
    QLabel* gkc = nullptr;       // "当前库存：", which the editor fills
    QPushButton* btnOK = nullptr;

protected:
    LineEditorForm(const char* objectName, const QString& caption, QWidget* parent = nullptr);

    enum class GoodsRow { Code, Name, SizeModel, Unit, Colour, Maker, Note, Stock };
    // The goods box ("商品信息") under the editor's other rows.
    QFormLayout* addGoodsBox(QVBoxLayout* outer);
    // Rows of the goods box in the order given.
    void addGoodsRows(QFormLayout* rows, std::initializer_list<GoodsRow> shown);
    // A row of the editor's own: a caption and a label it fills.
    QLabel* addInfo(QFormLayout* rows, const QString& caption, const char* objectName);
    // The goods rows show the goods' values, or nothing for goods not found; the row read holds
    // the rows' columns and then the extra ones.
    db::ResultSet showGoods(const QString& goods, const QStringList& extra = {});
    // OK and exit in a row under the boxes; exit closes the editor.
    QPushButton* addButtons(QVBoxLayout* outer, const char* exitName = "btnExit");
    // An amount or quantity box (maxLength 0: the box's own).
    ui::CurrencyEdit* numberEdit(const char* objectName, int maxLength = 0);
    // Boxes of money in the amount places, a quantity box in the given places.
    static void setMoneyPlaces(std::initializer_list<ui::CurrencyEdit*> edits);
    static void setQuantityPlaces(ui::CurrencyEdit* edit, int places);
    // A stored line's unit chosen in the unit box and shown as the goods' unit.
    void showStoredUnit(const QString& unit, QComboBox* units);
    // A quantity above the stock is refused unless negative stock is allowed, and then asked.
    static bool stockAllows(double quantity, double stock, bool negativeAllowed, const QString& refusal,
                            const QString& question, QWidget* focus = nullptr);
    // Writes the line; a refusal is shown and keeps the editor open (the focus on the box
    // given), otherwise the editor closes accepted.
    void acceptAfter(const std::function<void()>& write, QWidget* focusOnRefusal = nullptr);

private:
    QList<QPair<QLabel*, QString>> goodsColumns_;
};

// A line editor with the price boxes: the boxes hold the line entry of the maths, and an edit
// recalculates the others. Boxes an editor lacks stay null.
class PricedLineEditorForm : public LineEditorForm {
    Q_OBJECT
protected:
    using LineEditorForm::LineEditorForm;

    enum class Edited { Quantity, Price, Discount, TaxRate, TaxIncludedPrice, Total, Unit, Cost };
    struct PriceBoxes {
        ui::CurrencyEdit* quantity = nullptr;
        ui::CurrencyEdit* price = nullptr;
        ui::CurrencyEdit* discount = nullptr;
        ui::CurrencyEdit* taxRate = nullptr;
        ui::CurrencyEdit* taxIncludedPrice = nullptr;
        ui::CurrencyEdit* total = nullptr;
    };
    // The boxes, each typed edit recalculating (connected after the editor's own handlers).
    void setPriceBoxes(const PriceBoxes& boxes);

    void readBoxes();
    // The entry in every box but the one typed.
    void showEntry(Edited typed);
    // What a typed box does; false leaves the boxes as they are.
    virtual bool recalculate(Edited what);
    // After the boxes show the entry.
    virtual void entryShown() {}
    // An edit of the operator: the boxes read, recalculated, shown (nothing while filling).
    void edited(Edited what);
    // The price and stored values of a line in its first five columns: price, discount,
    // quantity, tax rate, tax-included price.
    void takeStoredPrices(const db::ResultSet& row);

    LineEditor maths_;
    bool filling_ = false;

private:
    PriceBoxes boxes_;
};

} // namespace forms
