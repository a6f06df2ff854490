#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace shell {

// The branch identity of this database (jxc_fd): the forms read the first row, saves change
// every row.
struct BranchIdentity {
    QString number;
    QString name;
    QString lastExport; // yyyy-MM-dd, empty before the first export
};

std::optional<BranchIdentity> readBranch();
// The first refusal, or empty after the identity was stored.
QString saveBranch(const QString& number, const QString& name);

// The export workbook's file name for the moment: "系统数据库" + yy_MM_dd_hh_mm_ss + ".xlsx".
QString branchExportFileName(const QDateTime& moment);
// Writes the goods, stock, the sales and customer-return lines dated within the period and the
// identity into the folder as a workbook of the sheets "1" to "5"; only once the workbook is
// written the export date is stored. `progress` gets the percentage after each sheet. Returns
// the file's path; a workbook that cannot be written raises sheet::SheetError and stores nothing.
QString exportBranchWorkbook(const QString& folder, const QDate& from, const QDate& to,
                             const std::function<void(int)>& progress = {});

} // namespace shell
