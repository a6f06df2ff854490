/*
 * Prints a grid as the user sees it, with its filter and order, instead of running the query
 * again. shownRows copies the visible rows, builtInListLayout derives a page from the column
 * widths, and previewShownRows passes both to the preview together with a template name. The
 * dataset name ties them together: the layout's cell expressions and the bound rows must use the
 * same one.
 */
#include "masterdata/listprint.h"

#include "forms/billprint.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"

#include <QDate>

namespace masterdata {

namespace {

report::Element textElement(const QString& text, double x, double y, double width, double height, double size,
                            bool framed, bool bold = false,
                            report::HorizontalAlign align = report::HorizontalAlign::Left) {
    report::Element element;
    element.rect = QRectF(x, y, width, height);
    element.text = text;
    element.fontSize = size;
    element.bold = bold;
    element.align = align;
    if (framed) element.frame = {true, true, true, true};
    return element;
}

} // namespace

// Returns an empty result without a query or with a closed one. Columns are copied whole,
// including those the grid does not show, so a template can use them.
db::ResultSet shownRows(const ui::Grid& grid) {
    const db::Query* query = grid.query();
    if (!query || !query->isOpen()) return db::ResultSet();
    const db::ResultSet& all = query->data();
    QVector<QVector<QVariant>> rows;
    for (int position = 0; position < grid.shownRowCount(); ++position) {
        // Turns a position on screen into a row of the query's data; the two differ once the grid
        // is sorted or filtered.
        const int row = grid.shownRow(position);
        QVector<QVariant> values;
        for (int column = 0; column < all.columnCount(); ++column)
            values << all.valueAt(row, column);
        rows << values;
    }
    return db::ResultSet(all.columns(), rows);
}

report::Template builtInListLayout(const QString& title, const QString& dataset,
                                   const QList<PrintColumn>& columns) {
    report::Template layout;
    double width = 0;
    for (const PrintColumn& column : columns)
        width += column.width;
    // A4 in millimetres with 20 taken off for the margins. Columns of 60, 70 and 60 make 190 and
    // fit upright; 191 turns the page, which gives a pageWidth of 277.
    layout.paperSize = width > 190 ? QSizeF(297, 210) : QSizeF(210, 297);
    const double pageWidth = layout.paperSize.width() - 20;

    report::Band titleBand;
    titleBand.kind = report::BandKind::Title;
    titleBand.height = 12;
    titleBand.elements << textElement(title, 0, 0, pageWidth, 10, 15, false, true,
                                      report::HorizontalAlign::Center);
    report::Band header;
    header.kind = report::BandKind::PageHeader;
    header.height = 14;
    header.elements << textElement("打印日期：" + QDate::currentDate().toString("yyyy-MM-dd"), 0, 0,
                                   pageWidth, 6, 9.5, false, false, report::HorizontalAlign::Right);
    report::Band data;
    data.kind = report::BandKind::MasterData;
    data.dataset = dataset;
    data.height = 6.5;
    // Caption and value share x and width, so they line up: widths 30 and 50 start at 0 and 30.
    double x = 0;
    for (const PrintColumn& column : columns) {
        // Captions start at 7, below the date line of height 6, and end at 14, the height of the
        // band.
        header.elements << textElement(column.caption, x, 7, column.width, 7, 9.5, true, true,
                                       report::HorizontalAlign::Center);
        // For dataset Q and field kg_name this writes [Q."kg_name"], which the report fills in for
        // each row.
        data.elements << textElement(QString("[%1.\"%2\"]").arg(dataset, column.field), x, 0, column.width,
                                     6.5, 9, true);
        x += column.width;
    }
    report::Band footer;
    footer.kind = report::BandKind::PageFooter;
    footer.height = 5;
    footer.elements << textElement("第[Page]页", 0, 0, pageWidth, 5, 8, false, false,
                                   report::HorizontalAlign::Right);
    layout.bands << titleBand << header << data << footer;
    return layout;
}

void previewShownRows(const ui::Grid& grid, const QString& dataset, const QString& title,
                      const QList<PrintColumn>& columns, const QString& templateName) {
    const report::Template builtIn = builtInListLayout(title, dataset, columns);
    // The layout is passed by address and lives until previewList returns.
    forms::previewList(templateName, dataset, shownRows(grid), {}, &builtIn);
}

} // namespace masterdata
