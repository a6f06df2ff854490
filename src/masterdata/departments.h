#pragma once

#include <QString>

namespace masterdata {

// The departments named on production, outsourcing, requisition and expense documents. The
// documents keep the code, so a rename needs no carrying over.

// The built-in department that cannot be deleted.
inline constexpr const char* builtInDepartment = "100001";

// Adds a department (empty code) or renames the department of the code, with the trimmed and
// normalised name; names may repeat. The refusal, or empty.
QString saveDepartment(const QString& code, const QString& name);

// The refusal that stops deleting the department, or empty.
QString deleteDepartmentRefusal(const QString& code);
void deleteDepartment(const QString& code);

} // namespace masterdata
