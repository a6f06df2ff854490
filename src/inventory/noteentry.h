#pragma once

#include "business/posting_notes.h"

#include <QString>

namespace inventory {

using business::NoteSide;

// How the receipt and issue note forms put lines on a note: from the open lines of checked
// purchases (sales), whole documents, scanned barcodes and the picker's staging rows. Each
// write runs in one transaction; nothing here asks the operator anything.

// The goods of the sales document whose open base quantity exceeds the physical stock of the
// document's warehouse (the first in line order); empty when every line can go.
QString goodsShortOfStock(const QString& salesNumber);

// Replaces the operator's lines under the note number with one line per open line of the source
// document (reserved goods left out), each taking its whole open quantity. Returns how many.
int takeWholeDocument(NoteSide side, const QString& noteNumber, const QString& sourceNumber);

// The source document's partner, warehouse, handler and remark, for the note it fills.
struct SourceDocument {
    bool found = false;
    QString partnerCode;
    QString partnerName;
    QString warehouseName;
    QString handlerName;
    QString note;
};
SourceDocument sourceDocument(NoteSide side, const QString& sourceNumber);

// The oldest open line of a checked source document of the warehouse whose line barcode is the
// code (of any partner).
struct BarcodeMatch {
    bool found = false;
    qlonglong link = 0; // id2
    QString sourceNumber;
    QString goods;
    QString unit;
    QString batch; // the sales document's manufacturing order number
};
BarcodeMatch findBarcodeLine(NoteSide side, const QString& warehouse, const QString& code);

// Whether the note (any operator's lines under the number) already takes from the source line.
bool sourceLineOnNote(NoteSide side, const QString& noteNumber, qlonglong link);
// Whether the source line is already on the note or among the operator's staging rows.
bool alreadyPicked(NoteSide side, const QString& noteNumber, qlonglong link, const QString& sourceNumber);

// What the line editor shows of a source line (goods not disabled, not the reserved goods).
struct SourceLine {
    bool found = false;
    qlonglong link = 0;
    QString sourceNumber;
    QString goods;
    QString unit;
    QString barcode;
    QString batch;
    double quantity = 0; // jh_sl / ls_sl
    double moved = 0;    // jh_rksl / ls_cksl
    double factor = 1;   // base units in one unit of the line
};
SourceLine sourceLine(NoteSide side, qlonglong link);

// Appends a staging row of the operator for the source line (picker).
void stageLine(NoteSide side, const SourceLine& line, double quantity, const QString& date);
// Writes the operator's staging rows as lines of the note, then empties the staging rows.
// Returns how many lines were written. Refused whole when the note is a pending one that
// another program checked or deleted meanwhile.
int writeStagedLines(NoteSide side, const QString& noteNumber);

// Appends one note line of quantity from the source line; returns its id.
qlonglong addNoteLine(NoteSide side, const QString& noteNumber, const SourceLine& line, double quantity,
                      const QString& date, const QString& barcode);
// The id of the note's line that takes from the source line; 0 when there is none.
qlonglong noteLineId(NoteSide side, const QString& noteNumber, qlonglong link);
// Changes the quantity and delivery date of the note's line that takes from the source line
// (the line editor's entry and pending modes); a pending note's line is taken over by the
// operator who changed it, and the change is refused whole when another program checked or
// deleted that note meanwhile.
void changeNoteLine(NoteSide side, const QString& noteNumber, qlonglong link, double quantity, double factor,
                    const QString& date, bool takeOver = false);
// The operator's staging row of the source line: quantity and date; false when there is none.
bool stagedLine(qlonglong link, double& quantity, QString& date);
void changeStagedLine(qlonglong link, double quantity, double factor, const QString& date);

// The total of a note's lines in line units, reserved goods left out (the header's total);
// with an operator, only that operator's lines.
double noteTotal(NoteSide side, const QString& noteNumber, const QString& operatorName = QString());
// Sets a pending note's header total from its lines.
void refreshPendingTotal(NoteSide side, const QString& noteNumber);

} // namespace inventory
