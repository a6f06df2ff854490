#pragma once

#include "platform/db/statement.h"

#include <QString>

namespace masterdata {

// The employees named as handler or salesman on documents (not the operators who log in).

inline constexpr const char* builtInEmployee = "100001";

struct EmployeeRecord {
    QString code; // empty for a new employee
    QString name;
    QString duty;
    QString telephone;
    QString address;
    QString note;
    int commissionMode = 0; // 0 "按销售额提成", 1 "按利润提成"
    QString commissionRate; // as typed, "5" or "5%"
    double profitThreshold = 0;
    bool purchasing = true;
    bool sales = true;
    bool stock = true;
    bool disabled = false;
    QString warehouseCode = "-1";
    QString warehouseName = "所有仓库";
};

QString commissionModeText(int mode);

// Every employee, or under the warehouse binding those of no warehouse or of one that lists the
// operator, by id.
db::Statement employeeListSelect();

// Adds or changes the employee in one transaction; a rename reaches the ledger, journal and
// fixed-asset rows and the customers' salesman lists. The refusal, or empty; the code of a new
// employee in *code.
QString saveEmployee(const EmployeeRecord& record, QString* code = nullptr);

// The customer's salesman list (names each followed by ",") with the entries equal to the old
// name replaced.
QString renamedSalesmanList(const QString& list, const QString& oldName, const QString& newName);

QString deleteEmployeeRefusal(const QString& code, const QString& name);
void deleteEmployee(const QString& code);
void setEmployeeDisabled(qlonglong id, bool disabled);

} // namespace masterdata
