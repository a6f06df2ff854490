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
// The line under the title names the period unless a form says otherwise ("资产负债日：[date1]"),
// with the further variables it uses.
report::Template listLayout(const QString& title, const QString& dataset,
                            const QList<ListLayoutColumn>& columns, const QStringList& footers,
                            const QString& subtitle = "统计日期：[date1] 至 [date2]",
                            const QStringList& variables = {});

} // namespace finance
