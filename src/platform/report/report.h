#pragma once

#include "platform/report/template.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QPrinter;

namespace db {
class Query;
class ResultSet;
} // namespace db

namespace report {

// One laid-out page: the elements with their fields filled in and their rectangles in page
// coordinates (millimetres from the paper's top-left corner).
struct PreparedPage {
    QVector<Element> items;
};

struct PreparedReport {
    QSizeF paperSize;
    QVector<PreparedPage> pages;
};

enum class PrintMode { WithDialog, WithoutDialog };

// A report: a template loaded from a file, the variables set on it and the datasets bound to it.
//
// Text elements hold fields in square brackets: [name] shows a variable, [Page] and
// [TotalPages] the page numbers, [Line] the number of the data row, [dataset."column"] a column of the
// current row, [SUM(dataset."column")] the sum up to the current row (in a footer: of all rows) and
// [COUNT(dataset)] the number of rows. A field's value is shown as it is; it is never scanned
// for further fields.
class Report {
public:
    // Loads a file; a file that does not exist leaves an empty report and is no error.
    void loadFromFile(const QString& path);
    // Loads report/<name> from the program folder. A name that would lead outside report/ is
    // refused with ReportError.
    void loadTemplate(const QString& name);
    // The file the report was loaded from, where the designer saves.
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& path) { fileName_ = path; }

    Template& layout() { return template_; }
    const Template& layout() const { return template_; }
    bool isEmpty() const { return template_.bands.isEmpty(); }

    // Variables hold expression texts. The value shown is the text of a quoted literal, or the
    // expression itself when it is not one; an expression is never evaluated.
    void clearVariables();
    void setVariable(const QString& name, const QString& expression);
    bool hasVariable(const QString& name) const;
    QString variable(const QString& name) const; // the expression text
    QString variableValue(const QString& name) const;

    // The rows that a master-data band naming this dataset repeats for. The query is read when
    // the report is prepared; a closed query gives no rows.
    void bindDataset(const QString& name, const db::Query& query);
    void bindDataset(const QString& name, const db::ResultSet& rows);
    void unbindDatasets();
    // The rows bound under the name (of its query when one is bound), null when none is.
    const db::ResultSet* datasetRows(const QString& name) const;
    // The names of the bound datasets, sorted.
    QStringList datasetNames() const;

    PreparedReport prepare() const;

    // Writes the pages to a PDF file; raises ReportError when the file cannot be written.
    void exportPdf(const QString& path) const;
    // Paints the pages on a printer that is set up already (its page size follows the template).
    void printTo(QPrinter& printer) const;
    // WithDialog shows the system print dialog first (cancelling prints nothing); WithoutDialog
    // prints on the default printer. Returns whether anything was printed.
    bool print(PrintMode mode) const;

    // The modal preview, from which the user can print and export; returns when it closes.
    void showPreview() const;
    // The modal designer on the loaded template; what it saves goes to fileName().
    void design();
    // Writes the template to fileName().
    void save() const;

private:
    Template template_;
    QString fileName_;
    QHash<QString, const db::Query*> queries_;
    QHash<QString, const db::ResultSet*> rowSets_;
};

// Where prints without a dialog go: the system's default printer queue, unless a sink stands in
// its place (a slip printer kept as a PDF file, or a test recording what would be printed). An
// empty sink puts the default printer back. Each print of a copy calls the sink once.
using PrintSink = std::function<void(const Report&)>;
void setPrintSink(PrintSink sink);

// The expression text of a value: the value wrapped in single quotes, without escaping.
QString quoted(const QString& value);
// What a report shows for an expression text.
QString displayValue(const QString& expression);
// report/<name> inside the program folder; ReportError when the name is empty or holds a folder
// part, a drive or "..".
QString templatePath(const QString& name);

} // namespace report
