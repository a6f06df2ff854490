#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace outsourcing {

// The statements of the outsourcing query over checked orders (WF), receipts (WS) and material
// adjustments (WT), and of its statistics by department and processor. Each reads checked
// documents only, in the period of the document's own date. Unions where every source row
// counts keep their duplicates: two equal rows are two movements.

// The filters of a view; an empty value adds no condition.
struct OutsourcingFilter {
    QDate begin;
    QDate end;
    QString processor;      // code
    QString keyword;        // on the goods the view lists
    QString department;     // code; "-1" for all
    QString orderNumber;    // the order number contains it
    bool allOrders = false; // "显示全部外发信息": fully received rows too
};

// The materials of one product of an order: its own rows ("原始配料") followed by the lines of
// checked adjustments that carry the order's number ("调整配料"), each in id order.
db::Statement productMaterials(const QString& orderNumber, const QString& product);

// ---- 外发加工情况 ----
db::Statement orderRows(const OutsourcingFilter& f);          // 单据表
db::Statement sentMaterialTotals(const OutsourcingFilter& f); // 汇总表, per material
db::Statement sentMaterialRows(const OutsourcingFilter& f, const QString& material); // its detail
db::Statement orderMaterialRows(const OutsourcingFilter& f);                         // 明细表

// ---- 外发收货情况 ----
db::Statement receiptRows(const OutsourcingFilter& f); // 单据
db::Statement openTotals(const OutsourcingFilter& f);  // 待收汇总
db::Statement openRowsOf(const OutsourcingFilter& f, const QString& processor, const QString& department,
                         const QString& product);   // its detail
db::Statement openRows(const OutsourcingFilter& f); // 待收明细

// ---- 材料调整情况 ----
db::Statement adjustmentRows(const OutsourcingFilter& f);
db::Statement adjustmentLines(const QString& number);
db::Statement adjustmentTotals(const OutsourcingFilter& f);
db::Statement adjustmentLinesOfMaterial(const OutsourcingFilter& f, const QString& material);
db::Statement adjustmentDetails(const OutsourcingFilter& f);

// ---- statistics: by department (byProcessor false) or by processor ----
db::Statement productTotals(const OutsourcingFilter& f, bool byProcessor);
db::Statement productRowsOf(const OutsourcingFilter& f, bool byProcessor, const QString& group,
                            const QString& product);
db::Statement materialTotals(const OutsourcingFilter& f, bool byProcessor);
db::Statement materialRowsOf(const OutsourcingFilter& f, bool byProcessor, const QString& group,
                             const QString& material);

} // namespace outsourcing
