#include "schema/indexes.h"

#include "platform/db/catalogue.h"
#include "platform/db/connection.h"
#include "platform/db/resultset.h"
#include "platform/db/substringindex.h"

#include <QHash>
#include <QSet>

namespace schema {

QString digitCountExpression(const QString& column) {
    QString stripped = column;
    for (char digit = '0'; digit <= '9'; ++digit)
        stripped = QString("replace(%1, '%2', '')").arg(stripped).arg(digit);
    return QString("length(%1) - length(%2)").arg(column, stripped);
}

namespace {

// The digits of a name or mnemonic (digitCountExpression): what the till's search of a code
// compares with the code's own digits. An index's expression that is no call stands in brackets.
const QByteArray nameDigits = ("(" + digitCountExpression("g_name") + ")").toUtf8();
const QByteArray mnemonicDigits = ("(" + digitCountExpression("g_jm") + ")").toUtf8();

struct TableIndex {
    const char* table;
    const char* name;
    const char* columns;
    // The stored columns an index reads where its expressions or its condition name others; empty:
    // its columns are stored ones.
    const char* reads = "";
    // The rows a partial index holds; empty: every row.
    const char* where = "";
};

QString createStatement(const TableIndex& index) {
    QString sql = QString("create index %1 on %2 (%3)").arg(index.name, index.table, index.columns);
    if (*index.where) sql += QString(" where %1").arg(index.where);
    return sql;
}

// Running balances walk one partner or account in date order; the stock ledger one goods item
// in one warehouse; the stocktaking lock and the document rules read lines by document number.
// Postings, pickers and lists find goods, partners, warehouses, employees and units by code and
// goods by barcode, once per line: without these each look-up reads the whole master table.
const TableIndex indexes[] = {
    {"jxc_goods", "ix_goods_code", "g_sn"},
    {"jxc_goods", "ix_goods_barcode", "g_sptm"},
    {"jxc_goodsdw", "ix_goodsdw_goods", "g_sn"},
    {"jxc_goodsdw", "ix_goodsdw_barcode", "g_sptm"},
    {"jxc_goodstm", "ix_goodstm_barcode", "g_sptm"},
    // The till's goods search looks for the typed code inside code, name, mnemonic and bar code.
    // By length a code or bar code that is too short is ruled out and the long ones are read from
    // the index alone; a name or mnemonic by its count of digits, which is at least the code's
    // when it holds the code (a bar code's 13 digits rule out nearly every name); by the bar
    // code's tails from its second to its sixth character a code inside a bar code is found like
    // one at its start.
    {"jxc_goods", "ix_goods_codelength", "length(g_sn), g_sn", "g_sn"},
    {"jxc_goods", "ix_goods_namedigits", nameDigits.constData(), "g_name"},
    {"jxc_goods", "ix_goods_mnemonicdigits", mnemonicDigits.constData(), "g_jm"},
    {"jxc_goods", "ix_goods_barcodelength", "length(g_sptm), g_sptm", "g_sptm"},
    {"jxc_goods", "ix_goods_barcode2", "substr(g_sptm, 2)", "g_sptm"},
    {"jxc_goods", "ix_goods_barcode3", "substr(g_sptm, 3)", "g_sptm"},
    {"jxc_goods", "ix_goods_barcode4", "substr(g_sptm, 4)", "g_sptm"},
    {"jxc_goods", "ix_goods_barcode5", "substr(g_sptm, 5)", "g_sptm"},
    {"jxc_goods", "ix_goods_barcode6", "substr(g_sptm, 6)", "g_sptm"},
    {"jxc_ghsxx", "ix_ghsxx_code", "ghs_sn"},
    {"jxc_khxx", "ix_khxx_code", "kh_sn"},
    {"jxc_ckxx", "ix_ckxx_code", "ck_sn"},
    {"jxc_user", "ix_user_code", "u_sn"},
    {"jxc_dw", "ix_dw_code", "dw_sn"},
    {"jxc_ysyfk", "ix_ysyfk_bill", "gl_djh"},
    // A cancel takes a document's rows out by their number, and the partner rows of its payments
    // by the number they were paid against.
    {"jxc_ysyfk", "ix_ysyfk_paidbill", "gl_djh2"},
    {"jxc_yyfy", "ix_yyfy_bill", "gl_djh"},
    {"jxc_fpdjb", "ix_fpdjb_bill", "gl_djh"},
    {"jxc_xjyh", "ix_xjyh_bill", "gl_djh"},
    {"jxc_ysyfk", "ix_ysyfk_partner", "k_ghskh, k_type, k_rq, id"},
    {"jxc_fpdjb", "ix_fpdjb_partner", "fp_ghskh, fp_type, fp_rq, id"},
    {"jxc_xjyh", "ix_xjyh_account", "xj_kmmc, xj_rq, id"},
    {"jxc_goodslist", "ix_goodslist_goods", "g_sn, ck_sn, gl_kdrq, id"},
    {"jxc_goodslist", "ix_goodslist_bill", "gl_djh"},
    // A cancel gives each goods the cost and supplier of its latest row that still sets them: only
    // those rows, newest first, so that a fast seller's sales are not walked.
    {"jxc_goodslist", "ix_goodslist_lastcost", "g_sn, id", "g_sn, id, gl_flag", lastCostRows},
    {"jxc_goodslist", "ix_goodslist_lastpurchase", "g_sn, id", "g_sn, id, gl_flag", lastPurchaseRows},
    {"jxc_kcsp", "ix_kcsp_goods", "g_sn, ck_sn"},
    {"jxc_kcsp", "ix_kcsp_warehouse", "ck_sn"},
    {"jxc_kcjs", "ix_kcjs_warehouse", "ck_sn, js_rq"},
    {"jxc_kcpd", "ix_kcpd_warehouse", "ck_sn, pd_status, pd_rq"},
    {"jxc_kcpdsp", "ix_kcpdsp_bill", "gl_djh, g_sn"},
    {"jxc_numberhold", "ix_numberhold_bill", "gl_djh"},
    {"jxc_jhd", "ix_jhd_bill", "j_sn"},
    {"jxc_jhsp", "ix_jhsp_bill", "j_sn"},
    {"jxc_thd", "ix_thd_bill", "gl_djh"},
    {"jxc_thsp", "ix_thsp_bill", "gl_djh"},
    {"jxc_lsxsd", "ix_lsxsd_bill", "gl_djh"},
    {"jxc_lsxssp", "ix_lsxssp_bill", "gl_djh"},
    // The till asks whether a sale's number is free on every scan and at checkout, and reads a
    // sale's lines back by number; the hand-over sums one cashier's shift of till headers, the
    // receipt reprint lists a period's.
    {"jxc_posxsd", "ix_posxsd_bill", "gl_djh"},
    {"jxc_posxssp", "ix_posxssp_bill", "gl_djh"},
    {"jxc_lsxssptemp", "ix_lsxssptemp_bill", "gl_djh"},
    {"jxc_posxsd", "ix_posxsd_cashier", "a_name, pos_xsrq"},
    {"jxc_posxsd", "ix_posxsd_date", "pos_xsrq"},
    {"jxc_posthd", "ix_posthd_bill", "gl_djh"},
    {"jxc_posthsp", "ix_posthsp_bill", "gl_djh"},
    {"jxc_crk", "ix_crk_cashier", "a_name, crk_flag, crk_rq"},
    {"jxc_hyxx", "ix_hyxx_code", "hy_sn"},
    {"jxc_xsthd", "ix_xsthd_bill", "gl_djh"},
    {"jxc_xsthsp", "ix_xsthsp_bill", "gl_djh"},
    {"jxc_xshhd", "ix_xshhd_bill", "gl_djh"},
    {"jxc_xshhsp", "ix_xshhsp_bill", "gl_djh"},
    {"jxc_kcdbd", "ix_kcdbd_bill", "gl_djh"},
    {"jxc_dbsp", "ix_dbsp_bill", "gl_djh"},
    {"jxc_cfd", "ix_cfd_bill", "gl_djh"},
    {"jxc_cfsp", "ix_cfsp_bill", "gl_djh"},
    {"jxc_kbd", "ix_kbd_bill", "gl_djh"},
    {"jxc_kbsp", "ix_kbsp_bill", "gl_djh"},
    {"jxc_bsd", "ix_bsd_bill", "gl_djh"},
    {"jxc_bssp", "ix_bssp_bill", "gl_djh"},
    {"jxc_byd", "ix_byd_bill", "gl_djh"},
    {"jxc_bysp", "ix_bysp_bill", "gl_djh"},
    {"jxc_khjh", "ix_khjh_bill", "gl_djh"},
    {"jxc_khjhsp", "ix_khjhsp_bill", "gl_djh"},
    // The processing picker keeps the goods that have a bill, of every goods item it lists.
    {"jxc_plxx", "ix_plxx_product", "g_sn, pl_gsn"},
    {"jxc_scjgd", "ix_scjgd_bill", "gl_djh"},
    {"jxc_scjgdlb", "ix_scjgdlb_bill", "gl_djh"},
    {"jxc_scjgdpl", "ix_scjgdpl_bill", "gl_djh, ck_sn"},
    {"jxc_scrkd", "ix_scrkd_bill", "gl_djh"},
    {"jxc_scrksp", "ix_scrksp_bill", "gl_djh"},
    {"jxc_bmlyd", "ix_bmlyd_bill", "gl_djh"},
    {"jxc_bmlysp", "ix_bmlysp_bill", "gl_djh"},
    {"jxc_wfjgd", "ix_wfjgd_bill", "gl_djh"},
    {"jxc_wfjgdpl", "ix_wfjgdpl_bill", "gl_djh, ck_sn"},
    {"jxc_wfshd", "ix_wfshd_bill", "gl_djh"},
    {"jxc_wftzd", "ix_wftzd_bill", "gl_djh"},
    {"jxc_wftzdpl", "ix_wftzdpl_bill", "gl_djh, ck_sn"},
    {"jxc_wftzdpl", "ix_wftzdpl_order", "gl_djh2, g_sn"},
    {"jxc_wfshd", "ix_wfshd_order", "gl_djh2, g_sn"},
    {"jxc_rkd", "ix_rkd_bill", "gl_djh"},
    {"jxc_rksp", "ix_rksp_bill", "gl_djh"},
    {"jxc_ckd", "ix_ckd_bill", "gl_djh"},
    {"jxc_cksp", "ix_cksp_bill", "gl_djh"},
    {"jxc_jgrkd", "ix_jgrkd_bill", "gl_djh"},
    {"jxc_jgrksp", "ix_jgrksp_bill", "gl_djh"},
    // The sales line proposes a customer's newest quotation of the goods on every line.
    {"jxc_khbj", "ix_khbj_partner", "kh_sn, g_sn, id"},
    {"jxc_ghsbj", "ix_ghsbj_partner", "ghs_sn, g_sn, id"},
};

// One header a number: the database refuses a second header under a number stored already,
// whichever program writes it. Only tables that keep one row per document carry one.
struct NumberGuard {
    const char* table;
    const char* name;
    const char* column;
};

const NumberGuard numberGuards[] = {
    {"jxc_jhd", "ux_jhd_number", "j_sn"},       {"jxc_thd", "ux_thd_number", "gl_djh"},
    {"jxc_lsxsd", "ux_lsxsd_number", "gl_djh"}, {"jxc_xsthd", "ux_xsthd_number", "gl_djh"},
    {"jxc_khjh", "ux_khjh_number", "gl_djh"},   {"jxc_crk", "ux_crk_number", "gl_djh"},
    {"jxc_dhd", "ux_dhd_number", "gl_djh"},
};

QString guardStatement(const NumberGuard& guard) {
    return QString("create unique index %1 on %2 (%3)").arg(guard.name, guard.table, guard.column);
}

// Whether two rows of the table share a number: a database of an older release may hold such a
// pair, which its guard would refuse.
bool holdsTwoUnderOneNumber(db::Connection& connection, const NumberGuard& guard) {
    return !connection
                .select(
                    db::Statement(QString("select n from (select %2 as n from %1 where %2 is not null group "
                                          "by %2 having count(*) > 1) d limit 1")
                                      .arg(guard.table, guard.column)))
                .isEmpty();
}

// Indexes a later one replaced: dropped where a database still has them.
const char* const retiredIndexes[] = {"ix_goods_namelength", "ix_goods_mnemoniclength"};

} // namespace

QStringList missingIndexStatements(db::Connection& connection) {
    return missingIndexStatements(connection, db::columnNamesByTable(connection));
}

QStringList missingIndexStatements(db::Connection& connection, const QHash<QString, QStringList>& tables) {
    // The catalogue is read once for all the indexes.
    const QStringList indexNames = connection.indexNames();
    QSet<QString> present;
    for (const QString& index : indexNames)
        present.insert(index.toLower());
    QStringList statements;
    for (const char* retired : retiredIndexes) {
        if (present.contains(retired)) statements << QString("drop index %1").arg(retired);
    }
    for (const TableIndex& index : indexes) {
        if (!tables.contains(index.table)) continue;
        if (present.contains(index.name)) continue;
        // A table still short of a column (a step that adds it has not run) is left for later.
        QStringList stored;
        for (const QString& column : tables.value(index.table))
            stored << column.toLower();
        bool complete = true;
        const QString reads = *index.reads ? QString(index.reads) : QString(index.columns);
        for (const QString& column : reads.split(',', Qt::SkipEmptyParts))
            complete = complete && stored.contains(column.trimmed());
        if (complete) statements << createStatement(index);
    }
    // A table that holds two rows under one number already keeps working without its guard (the
    // numbering gives no number twice); the guard comes at the first upgrade run after the pair
    // is gone.
    for (const NumberGuard& guard : numberGuards) {
        if (!tables.contains(guard.table) || present.contains(guard.name)) continue;
        if (!tables.value(guard.table).contains(guard.column, Qt::CaseInsensitive)) continue;
        if (!holdsTwoUnderOneNumber(connection, guard)) statements << guardStatement(guard);
    }
    const db::SubstringIndex& text = goodsTextIndex();
    if (tables.contains(text.table) && !db::substringIndexComplete(connection, text, &indexNames))
        statements << db::substringIndexStatements(connection, text);
    return statements;
}

const db::SubstringIndex& goodsTextIndex() {
    static const db::SubstringIndex index{"ix_goods_text", "jxc_goods", {"g_name", "g_jm"}};
    return index;
}

QStringList substringIndexStatementsOf(const db::Connection& connection, const QString& table) {
    if (table.compare(goodsTextIndex().table, Qt::CaseInsensitive) != 0) return {};
    return db::substringIndexStatements(connection, goodsTextIndex());
}

const QHash<QString, int>& pageRooms() {
    // The cash journal's later rows are mostly those of its one account: each page takes a
    // second version of every row it holds. The other ledgers rewrite one key's rows, spread thinly
    // over their pages.
    static const QHash<QString, int> rooms = {
        {"jxc_xjyh", 50}, {"jxc_goodslist", 20}, {"jxc_ysyfk", 20}, {"jxc_fpdjb", 20}};
    return rooms;
}

int pageRoomOf(const QString& table) {
    return pageRooms().value(table.toLower(), 0);
}

QStringList indexStatementsOf(const QString& table) {
    static const QHash<QString, QStringList> byTable = [] {
        QHash<QString, QStringList> map;
        for (const TableIndex& index : indexes)
            map[index.table] << createStatement(index);
        return map;
    }();
    return byTable.value(table.toLower());
}

QStringList numberGuardStatementsOf(const QString& table) {
    QStringList statements;
    for (const NumberGuard& guard : numberGuards)
        if (table.compare(guard.table, Qt::CaseInsensitive) == 0) statements << guardStatement(guard);
    return statements;
}

QStringList numberGuardNamesOf(const QString& table) {
    QStringList names;
    for (const NumberGuard& guard : numberGuards)
        if (table.compare(guard.table, Qt::CaseInsensitive) == 0) names << guard.name;
    return names;
}

} // namespace schema
