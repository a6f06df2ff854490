#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace business {

// A right position meaning that the kind's rights name no right for the action: whoever reaches
// it may do it. A position left at 0 is a right nobody holds, so a kind that forgets to name a
// right refuses instead of allowing.
inline constexpr int noRightNeeded = -1;

// The one catalogue of document kinds: everything the shared rules and the document forms need
// to know about a kind's tables, columns, rights, templates and routines. Nothing else keeps a
// table of kinds; a rule that needs a new fact of a kind adds a field here.
// Column names are empty where a kind has no such column.
struct DocumentKind {
    QString prefix;       // "CJ", "XS", ...
    QString title;        // "采购进货单"
    QString header;       // header table, "jxc_jhd"
    QString lines;        // line table, "jxc_jhsp"
    QString number;       // number column of the header
    QString lineNumber;   // number column of the lines
    QString status;       // 0 pending, 1 checked
    QString date;         // document date
    QString checker;      // checker's name
    QString checkDate;    // check date
    QString operatorName; // who wrote the header
    QString party;        // customer, supplier, department or processor code column
    QString warehouse;    // warehouse column of the header (lines where the header has none)
    QString quantity;     // the line's quantity in base units, where the kind measures stock
    // The quantity a line takes back into the same warehouse (an exchange): the stock test
    // measures quantity less it.
    QString quantityBack;
    QString stockFlag;    // gl_flag of its stock-ledger rows ("cj", "xs", ...)
    // Rights: module ("cggl", "xsgl", ...) and position, for entry, check, cancel and the
    // deletion of a pending document; noRightNeeded where the kind's rights name none.
    QString rightModule;
    int entryRight = 0;
    int checkRight = 0;
    int cancelRight = 0;
    int deleteRight = 0;
    // The price right (a position of qtcz: 7 cost prices, 9 sales prices) that its prints of
    // documents and lists need, as the prices they carry are those the right shows.
    int printRight = 0;
    // The pending list prints without that right: its print leaves out the columns the rights
    // keep out of the grid.
    bool pendingListPrintFree = false;
    // Print templates: with purchase prices, without them (empty: the same), and the print
    // registry's type code.
    QString templateWithCost;
    QString templateWithoutCost;
    QString printType;
    // Operation-log texts.
    QString logSavePending; // "增加未审核采购进货单"
    QString logCheck;       // "审核采购进货单"
    QString logCancel;      // "取消审核采购进货单"
    QString logDelete;      // "删除未审核采购进货单"
    bool movesStock = false;
    // The print registry's lines key: which select of goods lines the template reads.
    QString printLines;
    // The dataset under which the templates read the goods lines.
    QString printDataset = "frxDBDataset1";
    // Settled at the amount paid (settlement 0): the check writes due − paid to the discount.
    QString settlement;
    QString due;
    QString paid;
    QString discount;
    // The check takes goods out of the warehouse and so tests the stock first.
    bool checkTakesStock = false;
    // The negative-stock test: the stock compared ("kc_zsl" book, "kc_sl" physical), whether it
    // counts the materials (pl_gsn of `materials`, each in its own warehouse) instead of the lines,
    // and the end of its question and of its refusal after the goods code.
    QString comparedStock;
    bool shortageByMaterials = false;
    QString shortageQuestion;
    QString shortageRefusal;
    // The materials table (pl_gsn by number and warehouse), and whether the header's own goods
    // item is one of the goods the document moves.
    QString materials;
    // Material rows flagged pl_flag "2" are the outputs of a decomposition: they enter stock and
    // so take no part in the negative-stock test.
    bool materialOutputs = false;
    bool headerGoods = false;
    // The partner of a money document: its ledger type ("kh", "ghs"), table, code and name
    // columns, and the text and sign of its cash-journal row.
    QString partyType;
    QString partyTable;
    QString partyCode;
    QString partyName;
    QString journalKind;
    double journalSign = 0;
    // Two operators can take the same number at once: a save writes its lines under the number
    // before the header, and the check repairs the clash.
    bool sharedNumbers = false;
    // Kept by the till in its own tables (the till's sales use the shared sales tables).
    bool till = false;
    // A document without a header table: its rows in `header` are its lines, each repeating the
    // header fields, and the check marks every row of the number.
    bool singleTable = false;
    // Its check marks the header checked and posts nothing (the department scrap).
    bool checkMarksOnly = false;
    // Its posting reads the pending header, marks it checked and deletes its pending copies
    // itself (the stocktaking, whose form tests its own locks before): the check posts it as it
    // stands once the right allows.
    bool postMarksChecked = false;
    // Posting and cancelling routines; null where the kind posts nothing of its own.
    void (*post)(const QString& number) = nullptr;
    void (*cancel)(const QString& number) = nullptr;
};

// Whether the current operator holds the kind's right at the position (one of the kind's right
// fields): noRightNeeded always holds, 0 never does.
bool holdsKindRight(const DocumentKind& kind, int position);
// The same for the print right, a position of qtcz.
bool holdsPrintRight(const DocumentKind& kind);
// The same for the print of the pending list.
bool holdsPendingListPrintRight(const DocumentKind& kind);
// The refusals of a check and of a cancelled check without the kind's right ("您没有审核采购进货单的
// 权限！"); empty when the operator holds it.
QString checkRightRefusal(const DocumentKind& kind);
QString cancelRightRefusal(const DocumentKind& kind);

// Every kind, in the order of the Overview's list.
const std::vector<DocumentKind>& documentKinds();

// The back-office kind of a prefix ("CJ") or of a document number ("CJ26121610001"); nullptr if
// none.
const DocumentKind* documentKind(const QString& prefixOrNumber);
// The same for the kinds the till keeps in its own tables ("XT", "RK", "CK", "DH").
const DocumentKind* tillDocumentKind(const QString& prefixOrNumber);

} // namespace business
