/*
 * Holds a report's template, variables and data bindings, and turns them into pages for preview,
 * PDF or printer. prepare is the centre: it gathers the bound rows, lets Layouter place the bands
 * on pages, and has FieldFiller replace the bracketed fields for the row and page at hand.
 * exportPdf and printTo paint those pages while DrawnText records the text, then mend the PDF with
 * that record. Datasets are bound as pointers, so they must stay alive until the output is made.
 */
#include "platform/report/report.h"

#include "platform/db/query.h"
#include "platform/db/resultset.h"
#include "platform/os/programfolder.h"
#include "platform/os/replacingfile.h"
#include "platform/report/error.h"
#include "platform/report/paint.h"
#include "platform/report/pdftext.h"
#include "platform/ui/modal.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>

namespace report {

namespace {
PrintSink& printSink() {
    // Created at first use, so a sink can be set from any point of start-up.
    static PrintSink sink;
    return sink;
}
} // namespace

// Passing an empty sink restores real printing. Only printing without a dialog looks at it.
void setPrintSink(PrintSink sink) {
    printSink() = std::move(sink);
}

// The counterpart of displayValue, which looks only at the two ends, so a quote inside the value
// survives the round trip.
QString quoted(const QString& value) {
    return "'" + value + "'";
}

// Strips one matching pair: 'abc' gives abc and '' gives an empty text. A lone quote or a pair of
// different quotes stays as written.
QString displayValue(const QString& expression) {
    if (expression.size() >= 2) {
        const QChar first = expression.front();
        if ((first == '\'' || first == '"') && expression.back() == first)
            return expression.mid(1, expression.size() - 2);
    }
    return expression;
}

QString templatePath(const QString& name) {
    // The checks and the path use the trimmed name, while the error shows the name as it was
    // given.
    const QString trimmed = name.trimmed();
    // Names come from settings and the registry table; none of them may reach another folder.
    if (trimmed.isEmpty() || trimmed.contains('/') || trimmed.contains('\\') || trimmed.contains(':') ||
        trimmed == "." || trimmed == "..")
        throw ReportError(QString("报表文件名称无效：%1").arg(name));
    return os::programPath("report/" + trimmed);
}

void Report::loadFromFile(const QString& path) {
    // Loading replaces the whole report, variables included.
    template_ = Template();
    // Set before the file is looked for, so a report whose file does not exist yet can be filled
    // in and saved under this path.
    fileName_ = path;
    QFile file(path);
    // A missing file is no error: the report is simply empty. One that exists but cannot be read
    // throws, with the old template already gone.
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) throw ReportError(QString("无法读取报表文件：%1").arg(path));
    template_ = readTemplate(file.readAll(), path);
}

void Report::loadTemplate(const QString& name) {
    loadFromFile(templatePath(name));
}

void Report::save() const {
    // QSaveFile writes beside the target and replaces it at commit, so a failure leaves the old
    // file intact. A failed write also surfaces at commit, which is why write's result is not
    // checked.
    QSaveFile file(fileName_);
    if (fileName_.isEmpty() || !file.open(QIODevice::WriteOnly))
        throw ReportError(QString("无法保存报表文件：%1").arg(fileName_));
    file.write(writeTemplate(template_));
    if (!file.commit()) throw ReportError(QString("无法保存报表文件：%1").arg(fileName_));
}

void Report::clearVariables() {
    template_.variables.clear();
}

void Report::setVariable(const QString& name, const QString& expression) {
    // Names are compared with their case. Changing an entry in place keeps one entry per name, and
    // its position in the list.
    for (Variable& variable : template_.variables) {
        if (variable.name == name) {
            variable.expression = expression;
            return;
        }
    }
    template_.variables.append({name, expression});
}

bool Report::hasVariable(const QString& name) const {
    for (const Variable& variable : template_.variables)
        if (variable.name == name) return true;
    return false;
}

QString Report::variable(const QString& name) const {
    for (const Variable& variable : template_.variables)
        if (variable.name == name) return variable.expression;
    // An unknown name gives a null string; hasVariable tells it from a variable whose expression
    // is empty.
    return QString();
}

QString Report::variableValue(const QString& name) const {
    return displayValue(variable(name));
}

// Keeps the query's address, not its rows, so the query may be opened or refreshed after binding.
// Removing the name from the other table leaves it bound to one source at a time.
void Report::bindDataset(const QString& name, const db::Query& query) {
    rowSets_.remove(name);
    queries_.insert(name, &query);
}

void Report::bindDataset(const QString& name, const db::ResultSet& rows) {
    queries_.remove(name);
    rowSets_.insert(name, &rows);
}

void Report::unbindDatasets() {
    queries_.clear();
    rowSets_.clear();
}

// A closed query counts as having no rows, and this is decided at each call, not at binding.
const db::ResultSet* Report::datasetRows(const QString& name) const {
    if (const auto it = rowSets_.find(name); it != rowSets_.end()) return it.value();
    if (const auto it = queries_.find(name); it != queries_.end())
        return it.value()->isOpen() ? &it.value()->data() : nullptr;
    return nullptr;
}

QStringList Report::datasetNames() const {
    // A name is never in both tables, so joining the keys makes no duplicates.
    QStringList names = queries_.keys() + rowSets_.keys();
    names.sort();
    return names;
}

namespace {

QString plainNumber(double value) {
    QString text = QString::number(value, 'f', 6);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    return text == "-0" ? "0" : text;
}

// Fills the fields of element texts for one position in the layout.
class FieldFiller {
public:
    // Both arguments are kept by reference and must outlive the filler.
    FieldFiller(const Report& report, const QHash<QString, const db::ResultSet*>& datasets)
        : report_(report), datasets_(datasets) {}

    // Layouter sets the page, the line and the current rows as it goes; prepare sets the total,
    // which stays 0 in the counting pass.
    int page = 0;
    int totalPages = 0;
    int line = 0;                   // 1-based number of the data row being printed
    QHash<QString, int> currentRow; // per dataset (lower case): the row being printed

    // "Page [Page] of [TotalPages]" on page 2 of 5 gives "Page 2 of 5". Decimals apply to field
    // values and not to the text around them, and an inserted value is not searched for brackets
    // again.
    QString fill(const QString& text, int decimals) const {
        QString out;
        qsizetype position = 0;
        while (position < text.size()) {
            const qsizetype open = text.indexOf('[', position);
            const qsizetype close = open < 0 ? -1 : text.indexOf(']', open + 1);
            // An opening bracket without a closing one is ordinary text, so the rest is copied as
            // it stands.
            if (open < 0 || close < 0) {
                out += text.mid(position);
                break;
            }
            out += text.mid(position, open - position);
            out += formatted(field(text.mid(open + 1, close - open - 1).trimmed()), decimals);
            position = close + 1;
        }
        return out;
    }

    // Whether the text holds fields and each of them is empty.
    bool fieldsEmpty(const QString& text) const {
        bool any = false;
        qsizetype position = 0;
        while (true) {
            const qsizetype open = text.indexOf('[', position);
            const qsizetype close = open < 0 ? -1 : text.indexOf(']', open + 1);
            // A text without any field returns false here, so fixed captions are not hidden.
            if (open < 0 || close < 0) return any;
            any = true;
            if (!field(text.mid(open + 1, close - open - 1).trimmed()).isEmpty()) return false;
            position = close + 1;
        }
    }

private:
    static QString formatted(const QString& value, int decimals) {
        // A negative count means the value is left alone. With 2 decimals 3.14159 becomes 3.14,
        // while a word or an empty value fails the conversion and passes through unchanged.
        if (decimals < 0) return value;
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? QString::number(number, 'f', decimals) : value;
    }

    // dataset."column", optionally in angle brackets.
    static bool splitColumn(QString reference, QString& dataset, QString& column) {
        reference = reference.trimmed();
        if (reference.startsWith('<') && reference.endsWith('>'))
            reference = reference.mid(1, reference.size() - 2);
        // Accepts orders."Unit Price": the dataset is a plain identifier, and the column may hold
        // anything but a double quote.
        static const QRegularExpression pattern(R"re(^([A-Za-z_][A-Za-z0-9_]*)\."([^"]*)"$)re");
        const auto match = pattern.match(reference);
        if (!match.hasMatch()) return false;
        dataset = match.captured(1);
        column = match.captured(2);
        return true;
    }

    // Keys keep the case they were bound with, so a direct lookup would miss; the few datasets are
    // scanned instead.
    const db::ResultSet* rowsOf(const QString& dataset) const {
        for (auto it = datasets_.begin(); it != datasets_.end(); ++it)
            if (it.key().compare(dataset, Qt::CaseInsensitive) == 0) return it.value();
        return nullptr;
    }

    // -1 until a data band has reached the dataset. The entry is not cleared afterwards, so bands
    // that follow the rows still see the last one.
    int rowOf(const QString& dataset) const { return currentRow.value(dataset.toLower(), -1); }

    // Tries the built-in names first, then aggregates, then dataset columns and last the report's
    // variables. A variable named "Page" or "Line" is therefore never reached from a field.
    QString field(const QString& name) const {
        if (name.compare("Page", Qt::CaseInsensitive) == 0 || name.compare("Page#", Qt::CaseInsensitive) == 0)
            return QString::number(page);
        if (name.compare("Line", Qt::CaseInsensitive) == 0 || name.compare("Line#", Qt::CaseInsensitive) == 0)
            return QString::number(line);
        if (name.compare("TotalPages", Qt::CaseInsensitive) == 0 ||
            name.compare("TotalPages#", Qt::CaseInsensitive) == 0)
            return QString::number(totalPages);
        static const QRegularExpression aggregate(R"(^(SUM|COUNT)\s*\((.*)\)$)",
                                                  QRegularExpression::CaseInsensitiveOption);
        if (const auto match = aggregate.match(name); match.hasMatch()) {
            const bool isSum = match.captured(1).compare("SUM", Qt::CaseInsensitive) == 0;
            QString dataset, column;
            if (!isSum) {
                dataset = match.captured(2).trimmed();
                // COUNT(orders) and COUNT(orders."Id") both count all rows of the dataset.
                // splitColumn takes its input by value, so passing dataset as input and output is
                // sound.
                if (!splitColumn(dataset, dataset, column)) dataset = match.captured(2).trimmed();
                const db::ResultSet* rows = rowsOf(dataset);
                return QString::number(rows ? rows->recordCount() : 0);
            }
            if (!splitColumn(match.captured(2), dataset, column)) return QString();
            const db::ResultSet* rows = rowsOf(dataset);
            if (!rows) return "0";
            const int index = rows->columnIndex(column);
            if (index < 0) return "0";
            // The sum runs up to the current row. With 10, 20 and 30 it shows 30 while the second
            // row prints and 60 in a footer band after the rows; a title stamped before any row
            // also gets 60. An empty set makes last -1 and the sum 0.
            int last = rowOf(dataset);
            if (last < 0 || last >= rows->recordCount()) last = rows->recordCount() - 1;
            // Text that is not a number adds 0.
            double sum = 0;
            for (int row = 0; row <= last; ++row)
                sum += rows->textAt(row, index).toDouble();
            return plainNumber(sum);
        }
        QString dataset, column;
        if (splitColumn(name, dataset, column)) {
            const db::ResultSet* rows = rowsOf(dataset);
            if (!rows || rows->isEmpty()) return QString();
            const int index = rows->columnIndex(column);
            if (index < 0) return QString();
            int row = rowOf(dataset);
            // Outside the rows, as in a title, the column shows its value from the first record.
            if (row < 0 || row >= rows->recordCount()) row = 0;
            return rows->textAt(row, index);
        }
        // A name that matches nothing ends up as an empty text.
        return report_.variableValue(name);
    }

    const Report& report_;
    const QHash<QString, const db::ResultSet*>& datasets_;
};

// Makes one pass over the template, in the unit of the paper size. y_ is where the next band goes,
// and freshTop_ is where it stood when the current page had only its title and header.
class Layouter {
public:
    Layouter(const Template& layout, FieldFiller& filler,
             const QHash<QString, const db::ResultSet*>& datasets)
        : layout_(layout), filler_(filler), datasets_(datasets) {}

    QVector<PreparedPage> run() {
        pages_.clear();
        startPage();
        // Data and footer bands flow in template order. Title, page header and page footer are
        // left out because startPage and endPage stamp them.
        for (const Band& band : layout_.bands) {
            if (band.kind == BandKind::MasterData)
                placeRows(band);
            else if (band.kind == BandKind::Footer)
                place(band);
        }
        endPage();
        return pages_;
    }

private:
    // Only the first band of a kind is used for titles, page headers and page footers; null when
    // the template has none.
    const Band* firstOf(BandKind kind) const {
        for (const Band& band : layout_.bands)
            if (band.kind == kind) return &band;
        return nullptr;
    }

    double contentWidth() const {
        return layout_.paperSize.width() - layout_.margins.left() - layout_.margins.right();
    }

    // On 297 high paper with a bottom margin of 10 and a page footer of 15, bands may reach down
    // to 272.
    double bottomLimit() const {
        const Band* footer = firstOf(BandKind::PageFooter);
        return layout_.paperSize.height() - layout_.margins.bottom() - (footer ? footer->height : 0);
    }

    void startPage() {
        pages_.append(PreparedPage());
        // Must come before the header is stamped, since its fields may show the page number.
        filler_.page = int(pages_.size());
        y_ = layout_.margins.top();
        // The title opens the first page, above the page header.
        if (const Band* title = firstOf(BandKind::Title); title && pages_.size() == 1) {
            stamp(*title, layout_.margins.left(), y_);
            y_ += title->height;
        }
        if (const Band* header = firstOf(BandKind::PageHeader)) {
            stamp(*header, layout_.margins.left(), y_);
            y_ += header->height;
        }
        freshTop_ = y_;
    }

    // The page footer stands at a fixed place above the bottom margin, wherever y_ has got to;
    // bottomLimit keeps that space free.
    void endPage() {
        if (const Band* footer = firstOf(BandKind::PageFooter))
            stamp(*footer, layout_.margins.left(),
                  layout_.paperSize.height() - layout_.margins.bottom() - footer->height);
    }

    // Breaks the page when the band does not fit, unless the page is still empty (a band taller
    // than the page prints clipped rather than forever).
    void makeRoom(double height) {
        // The slack of 0.001 absorbs rounding in the added heights, so a band that ends exactly on
        // the limit still fits.
        if (y_ + height > bottomLimit() + 0.001 && y_ > freshTop_ + 0.001) {
            endPage();
            startPage();
        }
    }

    void place(const Band& band) {
        makeRoom(band.height);
        stamp(band, layout_.margins.left(), y_);
        y_ += band.height;
    }

    void placeRows(const Band& band) {
        int count = 1; // a data band without a dataset prints once
        const db::ResultSet* rows = nullptr;
        if (!band.dataset.isEmpty()) {
            for (auto it = datasets_.begin(); it != datasets_.end(); ++it)
                if (it.key().compare(band.dataset, Qt::CaseInsensitive) == 0) rows = it.value();
            // A band that names a dataset which is not bound, or whose query is closed, prints
            // nothing.
            count = rows ? rows->recordCount() : 0;
        }
        // A column count of 0 in the template means one column and keeps the division below valid.
        const int columns = qMax(1, band.columns);
        const double columnWidth = contentWidth() / columns;
        for (int row = 0; row < count; ++row) {
            // Set before stamping, because the fields read the row and line from the filler.
            if (!band.dataset.isEmpty()) filler_.currentRow.insert(band.dataset.toLower(), row);
            filler_.line = row + 1;
            const int column = row % columns;
            // Room is checked at the first column only, so records side by side stay on one page.
            if (column == 0) makeRoom(band.height);
            stamp(band, layout_.margins.left() + column * columnWidth, y_);
            // The position moves down after a full line or after the last record: 5 records in 3
            // columns move it after the third and the fifth.
            if (column == columns - 1 || row == count - 1) y_ += band.height;
        }
    }

    void stamp(const Band& band, double x, double y) {
        PreparedPage& page = pages_.last();
        // Works on a copy, since the same band is stamped again for other rows and pages and its
        // fields must still be there.
        for (Element element : band.elements) {
            if (element.kind == ElementKind::Text && element.hideWhenEmpty &&
                filler_.fieldsEmpty(element.text))
                continue;
            // Element positions are relative to their band; this makes them positions on the page.
            element.rect.translate(x, y);
            // A barcode gets -1 for the decimals, so its digits are encoded as the field holds
            // them, leading zeros included.
            if (element.kind == ElementKind::Text || element.kind == ElementKind::Barcode)
                element.text =
                    filler_.fill(element.text, element.kind == ElementKind::Text ? element.decimals : -1);
            page.items.append(element);
        }
    }

    const Template& layout_;
    FieldFiller& filler_;
    const QHash<QString, const db::ResultSet*>& datasets_;
    QVector<PreparedPage> pages_;
    double y_ = 0;
    double freshTop_ = 0;
};

} // namespace

PreparedReport Report::prepare() const {
    PreparedReport prepared;
    prepared.paperSize = template_.paperSize;
    // A template without bands gives no pages; any other gives at least one, because the layout
    // opens a page before it places anything.
    if (template_.bands.isEmpty()) return prepared;
    QHash<QString, const db::ResultSet*> datasets;
    // Queries that are not open are left out, so their fields come out like those of an unbound
    // dataset.
    for (auto it = queries_.begin(); it != queries_.end(); ++it)
        if (const db::ResultSet* rows = datasetRows(it.key())) datasets.insert(it.key(), rows);
    for (auto it = rowSets_.begin(); it != rowSets_.end(); ++it)
        datasets.insert(it.key(), it.value());
    // Two passes: the first counts the pages that [TotalPages] shows in the second.
    FieldFiller counter(*this, datasets);
    // The total is 0 in this pass. That cannot change the count, because band heights come from
    // the template and not from the filled text.
    const int total = int(Layouter(template_, counter, datasets).run().size());
    FieldFiller filler(*this, datasets);
    filler.totalPages = total;
    prepared.pages = Layouter(template_, filler, datasets).run();
    return prepared;
}

void Report::exportPdf(const QString& path) const {
    const PreparedReport prepared = prepare();
    // Made in memory and written beside the target, which it replaces only when whole.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(600);
    // The page has the report's own paper size and no margins, since the layout has already
    // allowed for them.
    writer.setPageSize(QPageSize(prepared.paperSize, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setCreator("Brenmoor");
    QPainter painter;
    if (!painter.begin(&writer)) throw ReportError(QString("无法写入文件：%1").arg(path));
    DrawnText drawn;
    // At 600 dots per inch the scale is about 23.6 dots per millimetre. The callback starts a new
    // PDF page, and drawn gathers the painted text for the mending.
    paintPages(
        painter, prepared, writer.resolution() / 25.4, [&] { writer.newPage(); }, &drawn);
    // Ending the painter completes the file, including the cross-reference table that mendPdf
    // looks for, so the buffer must not be read earlier.
    painter.end();
    try {
        // Callers need to catch only ReportError; a failed write is passed on with its message.
        os::writeFileReplacing(path, drawn.mendPdf(pdf.data()));
    } catch (const os::FileWriteError& error) {
        throw ReportError(error.message());
    }
}

void Report::printTo(QPrinter& printer) const {
    const PreparedReport prepared = prepare();
    // Leaves before the painter begins, so an empty report starts no print job.
    if (prepared.pages.isEmpty()) return;
    // Page settings must be made before the painter begins, as the first page is opened there.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(prepared.paperSize, QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer)) throw ReportError("打印机无法打印！");
    DrawnText drawn;
    paintPages(
        painter, prepared, printer.resolution() / 25.4, [&] { printer.newPage(); }, &drawn);
    painter.end();
    // Printed to a PDF file (the print dialog's file output): its text must copy as it reads.
    const QString file = printer.outputFileName();
    // Output to a real printer is finished here; only a PDF file can be read back and mended.
    if (printer.outputFormat() != QPrinter::PdfFormat || file.isEmpty()) return;
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly)) throw ReportError(QString("无法读取文件：%1").arg(file));
    const QByteArray bytes = written.readAll();
    written.close();
    const QByteArray mended = drawn.mendPdf(bytes);
    // mendPdf returns the same bytes when there is nothing to change, and the file is then not
    // written a second time.
    if (mended == bytes) return;
    try {
        os::writeFileReplacing(file, mended);
    } catch (const os::FileWriteError& error) {
        throw ReportError(error.message());
    }
}

// False means that the report was empty or the user cancelled; failures to print are thrown as
// ReportError.
bool Report::print(PrintMode mode) const {
    if (isEmpty()) return false;
    // The sink takes the place of the printer for silent printing, and no QPrinter is created
    // then.
    if (mode == PrintMode::WithoutDialog && printSink()) {
        printSink()(*this);
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (mode == PrintMode::WithDialog) {
        QPrintDialog dialog(&printer);
        if (ui::showModal(dialog) != QDialog::Accepted) return false;
    } else if (printer.printerName().isEmpty() && printer.outputFileName().isEmpty()) {
        // Without a dialog nobody can choose a printer, so a missing default is an error unless an
        // output file is set.
        throw ReportError("没有可用的打印机！");
    }
    printTo(printer);
    return true;
}

} // namespace report
