#pragma once

#include <QString>
#include <optional>

namespace inventory {

// The rules of the split and bundle entry that sit below its form: the step-2 tests, the
// preview of the stock before and after, the amount of a line and the copy of the staged
// working rows into a document's lines.

enum class Composition { Split, Bundle };

// The tables and columns of a kind: "jxc_cfd", "jxc_cfsp", "cf", "CF", "cf_cfrq".
struct CompositionTables {
    const char* header;
    const char* lines;
    const char* column;
    const char* prefix;
    const char* dateColumn;
};
const CompositionTables& tablesOf(Composition kind);

// The stock row of the goods in the warehouse: its physical stock and its moving cost.
struct StockRowValues {
    bool found = false;
    double physical = 0;
    double cost = 0;
};
StockRowValues stockRowOf(const QString& goods, const QString& warehouse);

// The step-2 tests of the entry in their order; the first refusal's text, or empty. A split
// also tests the quantity against the stock that the goods panel showed for the chosen goods
// (when the panel still shows it) and then against the physical stock read anew.
QString splitStepRefusal(const QString& warehouse, const QString& goods, double quantity,
                         std::optional<double> panelStock);
QString bundleStepRefusal(const QString& warehouse, const QString& goods, double quantity);

// The step-1 values that head the preview.
struct PreviewHeader {
    QString goods;
    QString name;
    double quantity = 0;
    double total = 0; // cost × quantity as step 1 shows it
    double stock = 0; // the stock step 1 shows
};
// Rebuilds this program's rows of jxc_cfsptmp (business::workRowsKey) for the document under
// entry: the header goods first, then the operator's lines of the number in the step-2 order,
// each with its stock now and after. One transaction.
void rebuildPreview(Composition kind, const QString& number, const PreviewHeader& header);
// The step-2 lines of the number that the operator staged, in the order the grid shows them.
QString ownLinesOrder();

// A line's amount: quantity × unit cost, rounded to the total places while "合计金额保留" is on.
double lineAmount(double quantity, double cost);

// A line of the document at a new unit cost and quantity (and, for a split, warehouse). A line
// of a pending document (entry false) is the editing operator's from then on; the change is
// refused whole when another program checked or deleted that document meanwhile.
struct CompositionLineChange {
    QString number;
    bool entry = true;
    qlonglong lineId = 0;
    double cost = 0;
    double quantity = 0;
    QString warehouse; // a split line's; a bundle line keeps the warehouse it was picked from
};
void changeCompositionLine(Composition kind, const CompositionLineChange& change);

// Copies the operator's working rows into lines of the number in the order they were staged,
// then clears the working rows. One transaction, refused whole when the number is of a document
// another program checked or deleted meanwhile.
void writeStagedLines(Composition kind, const QString& number);

} // namespace inventory
