#pragma once

#include "platform/db/resultset.h"

#include <QList>
#include <QString>

namespace report {
struct Template;
}

namespace ui {
class Grid;
}

namespace masterdata {

// The printed list of a master-data form: the rows its grid shows, under a layout built into the
// form or a template beside the program that replaces it.
struct PrintColumn {
    QString caption;
    QString field;
    double width; // millimetres
};

// The rows the grid shows, in the order shown, with every field of its result.
db::ResultSet shownRows(const ui::Grid& grid);

// A title, "打印日期：" with the date, a framed column header, one line per row of the dataset and
// the page number in the footer.
report::Template builtInListLayout(const QString& title, const QString& dataset,
                                   const QList<PrintColumn>& columns);

// Previews the shown rows under the template report/<templateName> when it is there (an empty
// name uses the built-in layout only), else under the built-in layout.
void previewShownRows(const ui::Grid& grid, const QString& dataset, const QString& title,
                      const QList<PrintColumn>& columns, const QString& templateName = QString());

} // namespace masterdata
