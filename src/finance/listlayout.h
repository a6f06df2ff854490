#pragma once

#include "platform/report/template.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace finance {

// A plain list report as the forms keep it for the prints that have no template file: a title,
// the period and print date, one framed row per dataset row, and footer lines.
struct ListLayoutColumn {
    QString field;
    QString caption;
    double width; // millimetres
    bool amount = false;
};
report::Template listLayout(const QString& title, const QString& dataset,
                            const QList<ListLayoutColumn>& columns, const QStringList& footers);

} // namespace finance
