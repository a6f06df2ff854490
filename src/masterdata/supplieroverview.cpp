/*
 * Builds the SQL behind one supplier's overview and keeps the note on the supplier's row. The
 * document list is one union over the purchase and return headers, while a document number picks
 * its lines table by prefix. Both select builders only return a statement with its bound values
 * and leave running it to the caller; the note functions go to the database themselves.
 */
#include "masterdata/supplieroverview.h"

#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace masterdata {

namespace {

// The two header tables name the same facts differently. One entry maps a table's columns onto the
// shared output names, so that both selects fit one union.
struct ListedKind {
    const char* header;
    const char* number;
    const char* due;
    const char* paid;
    const char* status;
    const char* typeText;
};

} // namespace

db::Statement supplierDocuments(const QString& supplierCode) {
    const ListedKind kinds[] = {{"jxc_jhd", "j_sn", "j_yfje", "j_sfje", "j_status", "进货单"},
                                {"jxc_thd", "gl_djh", "th_yfje", "th_sfje", "th_status", "退货单"}};
    QStringList parts;
    db::Statement all;
    int order = 1;
    for (const ListedKind& k : kinds) {
        forms::Conditions where;
        where.add(QString("d.%1=1").arg(k.status));
        where.add("d.ghs_sn=?", {supplierCode});
        forms::restrictToOperatorWarehouses(where, "d.ck_sn");
        // Joining on the lowest matching id keeps a duplicated operator or warehouse code from
        // repeating a document in the list.
        const QString head =
            QString("select d.%1 as gl_djh, w.ck_name, d.%2 as yfje, d.%3 as sfje, u.u_name, '%4' as djlx, "
                    "d.ghs_sn, %5 as dsort, d.id as bill_id from %6 d "
                    "left join jxc_user u on u.id=(select min(x.id) from jxc_user x where x.u_sn=d.u_sn) "
                    "left join jxc_ckxx w on w.id=(select min(y.id) from jxc_ckxx y where y.ck_sn=d.ck_sn)")
                .arg(k.number, k.due, k.paid, k.typeText)
                .arg(order++)
                .arg(k.header);
        const db::Statement part = where.statement(head);
        parts << part.sql;
        // Placeholders are positional, so the values must be appended in the same order as the
        // parts are joined.
        all.values << part.values;
    }
    // dsort is 1 for purchases and 2 for returns; the order within one kind is left open.
    all.sql = parts.join(" union all ") + " order by dsort";
    return all;
}

db::Statement supplierDocumentLines(const QString& number) {
    QString table;
    QString key;
    QString p;
    if (number.startsWith("CJ")) {
        table = "jxc_jhsp";
        key = "j_sn";
        p = "jh";
    } else if (number.startsWith("CT")) {
        table = "jxc_thsp";
        key = "gl_djh";
        p = "th";
    } else {
        // Still a valid select, but its only column is g_sn, so the other line columns are absent
        // here.
        return db::Statement("select '' as g_sn where 1=0");
    }
    return db::Statement(
        QString("select l.id, l.g_sn, g.g_name, g.dw_name, l.%1_dj as dj, l.%1_sl as sl, l.%1_je as je, "
                "l.%1_tax as tax, l.%1_taxdj as taxdj, l.%1_taxje as taxje, l.%1_zje as zje from %2 l "
                "left join jxc_goods g on g.id=(select min(x.id) from jxc_goods x where x.g_sn=l.g_sn) "
                "where l.%3=? order by l.id")
            .arg(p, table, key),
        {number});
}

void saveSupplierNote(const QString& supplierCode, const QString& note) {
    db::Transaction tx(schema::database());
    schema::database().exec(
        db::Statement("update jxc_ghsxx set ghs_note=? where ghs_sn=?", {note.trimmed(), supplierCode}));
    tx.commit();
}

// Where several rows share the code, the one with the lowest id supplies the note.
QString supplierNote(const QString& supplierCode) {
    return schema::getValue(
        db::Statement("select ghs_note from jxc_ghsxx where ghs_sn=? order by id limit 1", {supplierCode}));
}

} // namespace masterdata
