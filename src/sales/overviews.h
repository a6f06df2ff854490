#pragma once

#include "platform/db/statement.h"

#include <QString>

namespace db {
class ResultSet;
}

namespace sales {

// The customer and salesman overviews: one partner or employee at a glance with its checked
// documents, their goods, totals, a note and a contact log or diary.

// The customer's checked sales ("销售单") and customer returns ("退货单"), sales first, under the
// operator's warehouses when the binding applies; rows whose customer, handler or warehouse is
// gone are left out. Columns gl_djh, ck_name, yfje, sfje, u_name, djlx.
db::Statement customerDocuments(const QString& customerCode);
// The employee's checked purchases, purchase returns, sales and customer returns as handler,
// in that order of kinds, with the same columns.
db::Statement salesmanDocuments(const QString& employeeCode);
// The stock-ledger rows of a document in id order, with the goods' name and unit.
db::Statement documentLines(const QString& number);

// The amounts of a document list: due and paid summed over its rows.
struct ListTotals {
    double due = 0;
    double paid = 0;
};
ListTotals listTotals(const db::ResultSet& documents);
// The employee's purchases plus purchase returns, and sales plus customer returns, due amounts
// over every status and warehouse.
struct SalesmanTotals {
    double purchases = 0;
    double sales = 0;
};
SalesmanTotals salesmanTotals(const QString& employeeCode);

// The notes kept on the records; the text is stored trimmed. One transaction each.
void saveCustomerNote(const QString& customerCode, const QString& note);
void saveEmployeeNote(const QString& employeeCode, const QString& note);

// Diary entries of a salesman (jxc_ywyrz). The text is trimmed and normalised; a blank text is
// refused (business::Refusal) with nothing written. Each write is one transaction.
struct DiaryEntry {
    QString date;
    QString text;
    QString employeeCode;
};
void addDiaryEntry(const DiaryEntry& entry);
void updateDiaryEntry(qint64 id, const DiaryEntry& entry);
void deleteDiaryEntry(qint64 id);
db::Statement diaryList(const QString& employeeCode);

} // namespace sales
