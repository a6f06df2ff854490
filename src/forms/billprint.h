#pragma once

#include "platform/db/statement.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {
class ResultSet;
}

namespace report {
class Report;
struct Template;
} // namespace report

namespace forms {

// Document printing: which template each document kind prints on, the statement of each
// kind's goods lines (read by the templates over Q_GoodsPrin as the dataset the kind names)
// and the header variables of a stored document.

// The select of the document's goods lines for a lines key ("XS", "CJ", "khjh" ...), the
// number bound as a value; an empty statement for any other key. Runs nothing.
db::Statement openBillLines(const QString& number, const QString& linesKey);

// Sets the header variables of the stored document on a report whose template is loaded
// already, by type code ("cgjh", "spxs", "JG" ...); any other code changes nothing. Every value
// is set as a quoted expression text.
void printBill(report::Report& report, const QString& number, const QString& typeCode);

// The header variables of a document kind (the number prefix) that its form hides under the
// settings in memory: the purchase's arrival date and the sale's manufacturing number outside
// plan mode, the partner's own number with cs_ysdh off, freight and packing without waybill
// printing. Every print of the kind sets them empty, and a template text marked hideempty
// leaves them out with their captions, so a document prints no value its form does not show.
QStringList hiddenBillVariables(const QString& kind);

// The variables of a print with those of hiddenBillVariables emptied.
QList<QPair<QString, QString>> withoutHiddenBillVariables(QList<QPair<QString, QString>> variables,
                                                          const QString& kind);

// The template file of a document kind (the number prefix "CJ", "XS", "JH", "HH" ...) for the
// operator in the parameters in memory; empty for a kind that prints no document.
QString billTemplate(const QString& kind);

enum class BillOutput { Preview, Print, PrintWithoutDialog };

// The whole printing road for a stored document of a kind: loads the kind's template, opens
// its lines into Q_GoodsPrin bound as the kind's lines dataset, sets the variables with printBill, shows
// or prints the report and closes Q_GoodsPrin again.
void printStoredBill(report::Report& report, const QString& number, const QString& kind, BillOutput output);

// The print of a list: loads the template, binds the rows under the dataset name, sets the
// variables "Date" and "Time" to now and the texts given (each as a quoted text, whatever it
// holds), and shows the preview. A form with a layout of its own passes it as builtIn: it prints
// when the template is not there (an empty name prints it always).
void previewList(const QString& templateName, const QString& datasetName, const db::ResultSet& rows,
                 const QList<QPair<QString, QString>>& texts = {}, const report::Template* builtIn = nullptr);

} // namespace forms
