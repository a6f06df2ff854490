/*
 * Compares what a document's lines take with the stock on hand, and separates documents that came
 * to share one number. The stock check only reads: it sums the lines in SQL and returns a message
 * naming one short goods code, or an empty string. The collision repair writes: inside one
 * transaction it deletes duplicate pending headers and moves the other operators' headers and
 * lines to new numbers. Table and column names come from the DocumentKind record, so both work for
 * different document kinds with the same code.
 */
#include "business/negativestock.h"

#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace business {

QString checkNegativeStock(const QString& number, const QString& warehouse, const QString& kind) {
    // The lookup may answer to more than a bare prefix, so the prefix must equal the argument. A
    // kind with no compared stock column is not checked, and an empty result means nothing to
    // report.
    const DocumentKind* k = documentKind(kind);
    if (!k || k->prefix != kind || k->comparedStock.isEmpty()) return QString();
    const QString lines = k->shortageByMaterials ? k->materials : k->lines;
    const QString lineNumber = k->shortageByMaterials ? QString("gl_djh") : k->lineNumber;
    // Sums of stored six-place quantities may differ from the stock by binary noise only; half a
    // unit of the sixth place is the smallest real excess.
    QString sql;
    // The values bind by position: number, excluded goods code, then the warehouse, which only the
    // second query uses.
    QVariantList values{number, reservedGoodsCode};
    if (k->shortageByMaterials) {
        // Materials carry their own warehouse, so they are summed per goods and warehouse and the
        // warehouse argument plays no part. Where the kind has output rows, those flagged '2' are
        // left out; a NULL flag counts as '1' and stays in.
        sql = QString("select s.pl_gsn from (select pl_gsn, ck_sn, sum(%1) as total from %2 where %3=? and "
                      "pl_gsn<>?%5 group by pl_gsn, ck_sn) s inner join jxc_kcsp k on k.g_sn=s.pl_gsn and "
                      "k.ck_sn=s.ck_sn where s.total-coalesce(k.%4,0)>0.0000005 order by s.pl_gsn limit 1")
                  .arg(k->quantity, lines, lineNumber, k->comparedStock,
                       k->materialOutputs ? QString(" and coalesce(pl_flag, '1')<>'2'") : QString());
    } else {
        // An exchange gives out and takes back in one line: what leaves is the difference.
        const QString measured =
            k->quantityBack.isEmpty()
                ? k->quantity
                : QString("coalesce(%1,0)-coalesce(%2,0)").arg(k->quantity, k->quantityBack);
        // Summing before comparing catches goods split over lines: two lines of 3 against a stock
        // of 5 give 6-5=1 and are reported, though each line alone would fit.
        sql = QString("select s.g_sn from (select g_sn, sum(%1) as total from %2 where %3=? and g_sn<>? "
                      "group by g_sn) s inner join jxc_kcsp k on k.g_sn=s.g_sn and k.ck_sn=? "
                      "where s.total-coalesce(k.%4,0)>0.0000005 order by s.g_sn limit 1")
                  .arg(measured, lines, lineNumber, k->comparedStock);
        values << warehouse;
    }
    const db::ResultSet short_ = schema::database().select(db::Statement(sql, values));
    if (short_.isEmpty()) return QString();
    const QString opening = k->shortageByMaterials ? "该单据中至少一种配料库存不足，\r\n\r\n“"
                                                   : "该单据中至少一种商品库存不足，\r\n\r\n“";
    // Only the lowest short code is named. The cs_kc setting chooses whether the text ends as a
    // question or as a refusal.
    return opening + short_.textAt(0, 0) +
           (isOn(systemParams().cs_kc) ? k->shortageQuestion : k->shortageRefusal);
}

// Returns the ids of pending headers that share the given header's number and match it in every
// column outside the `written` list. The given header itself is never among them.
QList<qlonglong> pendingCopiesOf(const DocumentKind& kind, qlonglong headerId) {
    db::Connection& db = schema::database();
    const QString number = schema::getValue(
        db::Statement(QString("select %1 from %2 where id=?").arg(kind.number, kind.header), {headerId}));
    if (number.isEmpty()) return {};
    const db::ResultSet rows = db.select(db::Statement(
        QString("select * from %1 where %2=? order by id").arg(kind.header, kind.number), {number}));
    const QStringList written{"id", kind.status, kind.checker, kind.checkDate, kind.discount};
    int kept = -1;
    // Column 0 is read as the row id, so the `select *` relies on id being the table's first
    // column.
    for (int row = 0; row < rows.recordCount(); ++row)
        if (rows.valueAt(row, 0).toLongLong() == headerId) kept = row;
    if (kept < 0) return {};
    const int status = rows.columnIndex(kind.status);
    QList<qlonglong> copies;
    for (int row = 0; row < rows.recordCount(); ++row) {
        if (row == kept || rows.valueAt(row, status).toInt() != 0) continue;
        bool same = true;
        for (int column = 0; column < rows.columnCount() && same; ++column)
            if (!written.contains(rows.columns()[column].name, Qt::CaseInsensitive))
                same = rows.textAt(row, column) == rows.textAt(kept, column);
        if (same) copies << rows.valueAt(row, 0).toLongLong();
    }
    return copies;
}

void fixBillNoCollision(const QString& number, const QString& kind) {
    const DocumentKind* k = kind.size() == 2 ? numberedKind(kind) : nullptr;
    if (!k) return;
    db::Connection& db = schema::database();
    const QString header = k->header;
    const QString column = k->number;
    const QString status = k->status;

    // With one header or none there is no collision, and the method leaves before opening a
    // transaction.
    const int headers =
        db.select(db::Statement(QString("select count(*) from %1 where %2=?").arg(header, column), {number}))
            .valueAt(0, 0)
            .toInt();
    if (headers <= 1) return;

    db::Transaction tx(db);
    const auto deleteRows = [&](const QList<qlonglong>& ids) {
        for (const qlonglong id : ids)
            db.exec(db::Statement(QString("delete from %1 where id=?").arg(header), {id}));
    };
    // If several headers are checked, the one with the highest id decides the owner.
    const db::ResultSet owner = db.select(db::Statement(
        QString("select coalesce(a_name,''), id from %1 where %2=? and %3=1 order by id desc limit 1")
            .arg(header, column, status),
        {number}));
    const bool checked = !owner.isEmpty();
    // The checked document's operator keeps the number; the copies of it go. His other pending
    // headers of the number stay where they are: their lines cannot be told from its lines.
    if (checked) deleteRows(pendingCopiesOf(*k, owner.valueAt(0, 1).toLongLong()));

    const db::ResultSet groups = db.select(db::Statement(
        QString(
            "select coalesce(a_name,''), min(id) from %1 where %2=? and %3=0 group by coalesce(a_name,'') "
            "order by coalesce(a_name,'')")
            .arg(header, column, status),
        {number}));
    // With no checked header, the first operator in name order keeps the number: for pending
    // headers of A and B, A's stay and B's move. If B has the checked one, B's group is skipped
    // and A's moves.
    bool keeps = !checked;
    for (int g = 0; g < groups.recordCount(); ++g) {
        const QString operatorName = groups.textAt(g, 0);
        if (checked ? operatorName == owner.textAt(0, 0) : keeps) {
            keeps = false;
            continue;
        }
        // The operator's oldest pending header is the one kept; its copies are deleted, and its
        // date, cut to yyyy-MM-dd, is the one the new number is taken for.
        const qlonglong first = groups.valueAt(g, 1).toLongLong();
        const QString date =
            db.select(db::Statement(QString("select %1 from %2 where id=?").arg(k->date, header), {first}))
                .textAt(0, 0)
                .left(10);
        deleteRows(pendingCopiesOf(*k, first));
        // A moving document takes a number under which nothing at all is stored or held.
        const QString renumbered = takeNumber(numberTablesOf(*k), QString(), date, {});
        // Pending headers of this operator that were not exact copies move too, all under the same
        // new number.
        db.exec(db::Statement(QString("update %1 set %2=? where %2=? and %3=0 and coalesce(a_name,'')=?")
                                  .arg(header, column, status),
                              {renumbered, number, operatorName}));
        // Lines are matched by operator name alone, with no status to go by, so they follow the
        // headers only because whole operator groups move.
        db.exec(db::Statement(
            QString("update %1 set %2=? where %2=? and coalesce(a_name,'')=?").arg(k->lines, k->lineNumber),
            {renumbered, number, operatorName}));
    }
    tx.commit();
}

} // namespace business
