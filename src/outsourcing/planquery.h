#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace outsourcing {

// The statements of the production plan query over the plans that checked sales documents
// made, their sales lines and their material needs. A sales line is open while more is ordered
// than delivered and cancelled and it is not taken off scheduling; otherwise it is history. A
// plan row and a material need follow their sales line.

// What a material keyword is compared with.
enum class MaterialKeyword { NumbersOrMaterial, MaterialClass };

struct PlanFilter {
    QDate begin; // the plan's date
    QDate end;
    bool history = false;
    QString keyword; // normalised already; empty for none
    MaterialKeyword keywordKind = MaterialKeyword::NumbersOrMaterial;
    QString customer; // code; empty for all
};

// ---- plans (tabs 1 and 3) ----
// Per product: ordered, delivered and still to deliver.
db::Statement plannedProducts(const PlanFilter& f);
// The material needs of one product of those plans, with the current stock of each.
db::Statement productNeeds(const PlanFilter& f, const QString& product);
// One row per sales line of a planned document.
db::Statement plannedLines(const PlanFilter& f);
// The material needs of one sales line (document, product and the line's link key).
db::Statement lineNeeds(const QString& salesNumber, const QString& product, const QString& lineKey);

// ---- material needs (tabs 2 and 4) ----
// Per material and warehouse: the need still open (the whole need on history lines) against
// the stock of that warehouse.
db::Statement materialNeeds(const PlanFilter& f);
// The needs of one material in every warehouse.
db::Statement needsOfMaterial(const PlanFilter& f, const QString& material);
// Every need of the lines. A sort field, taken from needRowColumns() only, replaces the
// default order; any other field keeps the default order.
db::Statement needRows(const PlanFilter& f, const QString& sortField = QString(), bool descending = false);
const QStringList& needRowColumns();

// ---- one manufacturing order ----
// Plans without a manufacturing order number are each their own: the sales document stands
// for the number then.
struct PlanOrder {
    QString manufacturingOrder; // jg_ddh
    QString salesNumber;        // the focused plan's sales document
};
// Every sales line of the plans of the order, for its printed document.
db::Statement orderLines(const PlanOrder& order);
// The first plan of the order with its handler's name (the printed document's header).
db::Statement orderHeader(const PlanOrder& order);

struct TechnicalRequirement {
    QString orderNumber;    // jg_ddbh
    QString customerNumber; // jg_khbh
    QString requirement;    // jg_jsyq
};
TechnicalRequirement technicalRequirementOf(const PlanOrder& order);
// Gives every plan of the order the three texts (trimmed and normalised) and the queue rows of
// the focused sales document the order number, in one transaction.
void saveTechnicalRequirement(const PlanOrder& order, const TechnicalRequirement& values);

} // namespace outsourcing
