#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace sales {

// Quotations: prices agreed goods item by goods item, our price to a customer (jxc_khbj) or a
// supplier's price to us (jxc_ghsbj). Saving only inserts; the newest row of a customer and
// goods item is the price the sales line proposes.
enum class QuotationKind { Customer, Supplier };

// The operator's staged lines (jxc_tempspxf) while an entry form is open.
void stageQuotationLine(const QString& goodsCode, double price);
int stagedQuotationCount();
// The staged lines with the goods' name, unit, size and model and colour, in staging order.
db::Statement stagedQuotationLines();
void deleteStagedLine(qint64 id);

// One stored row or staged line, for the price edit.
struct QuotedPrice {
    QString goodsCode;
    double price = 0;
};
// The goods and price of a staged line ("bjgl_add"), a customer row ("bjgl") or a supplier row
// ("bjgl2"), by id; an empty goods code when there is none.
QuotedPrice quotedPrice(const QString& tag, qint64 id);
// Writes only the price of that one record.
void setQuotedPrice(const QString& tag, qint64 id, double price);

// Saves one row per staged line of the operator, in staging order, under the partner (and, for
// a customer, the quoting employee; a supplier's rows carry the built-in employee), dated
// today, with the note; then empties the operator's working tables. One transaction.
// Refuses (business::Refusal) an empty partner text or a partner not chosen from the list.
struct QuotationSave {
    QuotationKind kind = QuotationKind::Customer;
    QString partnerText; // as the box shows it
    QString partnerCode; // as chosen on the panel; empty when none was chosen
    QString employeeCode;
    QString note;
    QDate today;
};
int saveQuotation(const QuotationSave& save);

void deleteQuotation(QuotationKind kind, qint64 id);

// The list of a tab: rows dated within the period whose goods code, mnemonic, name or
// size and model contains the goods text and whose partner code, mnemonic or name contains the
// partner text ("全部客户" / "全部供货商" or nothing: every partner); an employee code other than
// empty or "-1" keeps that quoting employee's rows. Oldest first.
struct QuotationFilter {
    QDate begin;
    QDate end;
    QString goodsText;
    QString partnerText;
    QString employeeCode;
};
db::Statement quotationQuery(QuotationKind kind, const QuotationFilter& filter);

} // namespace sales
