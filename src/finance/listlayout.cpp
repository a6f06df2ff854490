/*
 * Builds a report template in code from a list of columns. The column widths are added up first,
 * because they decide the paper size and with it the usable width that title, footers and page
 * number are laid out in. The bands are then appended from top to bottom: title, page header with
 * the captions, one data row, footer lines, page footer. Text in square brackets is left for the
 * report to fill in.
 */
#include "finance/listlayout.h"

namespace finance {

namespace {

report::Element text(double x, double y, double w, double h, const QString& content, double size = 9.5,
                     report::HorizontalAlign align = report::HorizontalAlign::Left, bool bold = false) {
    report::Element element;
    element.rect = QRectF(x, y, w, h);
    element.text = content;
    element.fontSize = size;
    element.align = align;
    element.bold = bold;
    return element;
}

report::Frame framed() {
    report::Frame frame;
    frame.left = frame.top = frame.right = frame.bottom = true;
    return frame;
}

} // namespace

report::Template listLayout(const QString& title, const QString& dataset,
                            const QList<ListLayoutColumn>& columns, const QStringList& footers,
                            const QString& subtitle, const QStringList& variables) {
    report::Template layout;
    double width = 0;
    for (const ListLayoutColumn& column : columns)
        width += column.width;
    // A total of exactly 190 still keeps the template's own paper size; anything wider gets 297 by
    // 210, which leaves 277 for page.
    if (width > 190) layout.paperSize = QSizeF(297, 210);
    const double page = layout.paperSize.width() - 20;
    // The initial value is a pair of quote characters, an empty text literal, and not an empty
    // string.
    for (const char* name : {"date1", "date2", "printDate"})
        layout.variables.append(report::Variable{name, "''"});
    for (const QString& name : variables)
        layout.variables.append(report::Variable{name, "''"});

    report::Band head{report::BandKind::Title, 16, QString(), 1, {}};
    head.elements << text(0, 0, page, 9, title, 15, report::HorizontalAlign::Center, true);
    head.elements << text(0, 9.5, page / 2, 6, subtitle);
    head.elements << text(page / 2, 9.5, page / 2, 6, "打印日期：[printDate]", 9.5,
                          report::HorizontalAlign::Right);
    layout.bands << head;

    report::Band header{report::BandKind::PageHeader, 7, QString(), 1, {}};
    report::Band rows{report::BandKind::MasterData, 6.5, dataset, 1, {}};
    double x = 0;
    // Caption and cell share x and width, so the header lines up with the data below it.
    for (const ListLayoutColumn& column : columns) {
        report::Element caption =
            text(x, 0, column.width, 7, column.caption, 9.5, report::HorizontalAlign::Center, true);
        caption.frame = framed();
        header.elements << caption;
        // For dataset d and field gl_djh the cell text becomes [d."gl_djh"].
        report::Element cell =
            text(x, 0, column.width, 6.5, QString("[%1.\"%2\"]").arg(dataset, column.field), 9,
                 column.amount ? report::HorizontalAlign::Right : report::HorizontalAlign::Left);
        if (column.amount) cell.decimals = 2;
        cell.frame = framed();
        rows.elements << cell;
        x += column.width;
    }
    layout.bands << header << rows;

    // Room for at least one line is kept: no footers give a height of 7, three give 21.
    report::Band footer{
        report::BandKind::Footer, 7.0 * std::max<qsizetype>(1, footers.size()), QString(), 1, {}};
    for (int line = 0; line < footers.size(); ++line) {
        // Each line takes 7 with a gap of 1 on top, so the third one runs from 15 to 21 and just
        // fills the band.
        footer.elements << text(0, 1 + 7 * line, page, 6, footers[line], 9.5, report::HorizontalAlign::Left,
                                true);
        footer.elements.last().decimals = 2;
    }
    layout.bands << footer;

    report::Band pageFooter{report::BandKind::PageFooter, 5, QString(), 1, {}};
    pageFooter.elements << text(0, 0, page, 5, "第[Page]页 / 共[TotalPages]页", 8,
                                report::HorizontalAlign::Right);
    layout.bands << pageFooter;
    return layout;
}

} // namespace finance
