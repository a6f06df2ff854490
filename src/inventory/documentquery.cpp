/*
 * Builds the SQL for the document list and for the goods lines of one document, and leaves running
 * it to the caller. The list is a union of one select per entry of listedKinds, where differing
 * tables and column names are mapped to shared aliases. Filters for period, keyword and warehouse
 * binding are added to each select separately. The lines come from a second table, keyed by the
 * two-letter prefix of the document number. A new kind therefore needs an entry in both tables,
 * and in each the position of a value decides its meaning.
 */
#include "inventory/documentquery.h"

#include "forms/conditions.h"
#include "forms/warehouses.h"

#include <QStringList>

namespace inventory {

namespace {

// Decides which table is joined as p and whose name fills the ghskh column; None joins nothing and
// shows dashes.
enum class Party { None, Supplier, Customer, Department };

// One kind of the list: where its rows come from and how they fill the shared columns. Every
// text is a constant of this file.
struct ListedKind {
    // Orders the groups of the list. Values may repeat: the two entries with 14 form one group,
    // and so do the three with 15.
    int sort;
    const char* name;
    const char* header;
    const char* number;
    const char* date;
    // Put into the SQL as it stands, so it must use the alias h of the header table.
    const char* condition; // the rows taken ("h.j_status=1")
    const char* note;
    Party party = Party::None;
    bool warehouse = true; // shows the header's warehouse (ck_sn, or the source of a transfer)
    const char* warehouseColumn = "ck_sn";
    bool bound = true;   // limited by the warehouse binding
    bool handler = true; // shows the handler (u_sn)
    // due and paid are SQL expressions, not column names; kinds without amounts keep the constant
    // 0 so that the union still has a value in these places.
    const char* due = "0";
    const char* paid = "0";
    const char* reference = nullptr; // searched with the number and the note
    // Shown when reference is null. It is an SQL literal with its own quotes: the default gives
    // dashes, "''" gives an empty cell.
    const char* noReference = "'------'";
};

// A table may serve several entries, which their conditions keep apart: jxc_scrkd by the sign of
// sc_flag, jxc_bmlyd by the start of the number. Without that, a document would be listed once
// under each name. The entry with "1=1" takes its rows whatever their status.
const ListedKind listedKinds[] = {
    {1, "采购进货单", "jxc_jhd", "j_sn", "j_jhrq", "h.j_status=1", "j_note", Party::Supplier, true, "ck_sn",
     true, true, "h.j_yfje", "h.j_sfje", "h.j_sn2"},
    {2, "采购退货单", "jxc_thd", "gl_djh", "th_thrq", "h.th_status=1", "th_note", Party::Supplier, true,
     "ck_sn", true, true, "h.th_yfje", "h.th_sfje", nullptr, "''"},
    {4, "商品销售单", "jxc_lsxsd", "gl_djh", "ls_xsrq", "h.ls_status=1", "ls_note", Party::Customer, true,
     "ck_sn", true, true, "h.ls_yfje", "h.ls_sfje", "h.gl_djh2"},
    {5, "顾客退货单", "jxc_xsthd", "gl_djh", "th_xsrq", "h.th_status=1", "th_note", Party::Customer, true,
     "ck_sn", true, true, "h.th_yfje", "h.th_sfje", nullptr, "''"},
    {7, "库存调拨单", "jxc_kcdbd", "gl_djh", "db_dbrq", "h.db_status=1", "db_note", Party::None, true,
     "ck_out"},
    {8, "商品报损单", "jxc_bsd", "gl_djh", "bs_bsrq", "h.bs_status=1", "bs_note"},
    {9, "商品报溢单", "jxc_byd", "gl_djh", "by_byrq", "h.by_status=1", "by_note"},
    {10, "商品拆分单", "jxc_cfd", "gl_djh", "cf_cfrq", "h.cf_status=1", "cf_note"},
    {11, "商品捆绑单", "jxc_kbd", "gl_djh", "kb_kbrq", "h.kb_status=1", "kb_note"},
    {12, "赠品兑换单", "jxc_dhd", "gl_djh", "dh_dhrq", "1=1", "dh_note", Party::None, true, "ck_sn", true,
     false},
    {12, "生产加工单", "jxc_scjgd", "gl_djh", "jg_scrq", "h.jg_status=1", "jg_note", Party::None, true,
     "ck_sn", false},
    {13, "外发加工单", "jxc_wfjgd", "gl_djh", "wf_fdrq", "h.wf_status=1", "wf_note", Party::Supplier, false,
     "ck_sn", false},
    {14, "生产入库单", "jxc_scrkd", "gl_djh", "sc_rq", "h.sc_flag=1 and h.sc_status=1", "sc_note",
     Party::Department, true, "ck_sn", false},
    {14, "生产退库单", "jxc_scrkd", "gl_djh", "sc_rq", "h.sc_flag=-1 and h.sc_status=1", "sc_note",
     Party::Department, true, "ck_sn", false},
    {15, "部门领用单", "jxc_bmlyd", "gl_djh", "ly_rq", "h.gl_djh like 'LY%' and h.ly_status=1", "ly_note",
     Party::Department, true, "ck_sn", false},
    {15, "部门报废单", "jxc_bmlyd", "gl_djh", "ly_rq", "h.gl_djh like 'LF%' and h.ly_status=1", "ly_note",
     Party::Department, true, "ck_sn", false},
    {15, "部门退回单", "jxc_bmlyd", "gl_djh", "ly_rq", "h.gl_djh like 'LT%' and h.ly_status=1", "ly_note",
     Party::Department, true, "ck_sn", false},
};

db::Statement selectOf(const ListedKind& k, const QDate& from, const QDate& to, const QString& keyword) {
    const QString number = QString("h.") + k.number;
    const QString date = QString("h.") + k.date;
    QString party = "'---------'";
    QString joins;
    // These are inner joins, as are those for warehouse and handler below, so a document whose
    // code has no match in the joined table does not appear.
    switch (k.party) {
    case Party::None:
        break;
    case Party::Supplier:
        party = "p.ghs_name";
        joins += " join jxc_ghsxx p on p.ghs_sn=h.ghs_sn";
        break;
    case Party::Customer:
        party = "p.kh_name";
        joins += " join jxc_khxx p on p.kh_sn=h.kh_sn";
        break;
    case Party::Department:
        party = "p.de_name";
        joins += " join jxc_dept p on p.de_sn=h.de_sn";
        break;
    }
    if (k.warehouse) joins += QString(" join jxc_ckxx w on w.ck_sn=h.") + k.warehouseColumn;
    if (k.handler) joins += " join jxc_user u on u.u_sn=h.u_sn";
    // A union matches columns by position, so each kind must yield the same number of columns in
    // the same order, with literals standing in for what it does not have. Names and expressions
    // are pasted in as text, which works because they are constants of the table above; user input
    // goes through the conditions.
    const QString head = "select " + number + " as djh, " + date + " as rq, '" + QString::fromUtf8(k.name) +
                         "' as zflx, " + party + " as ghskh, " + (k.warehouse ? "w.ck_name" : "'------'") +
                         " as ck_name, " + k.due + " as yfje, " + k.paid + " as sfje, " +
                         (k.handler ? "u.u_name" : "''") + " as u_name, " +
                         (k.reference ? k.reference : k.noReference) + " as djh2, h." + k.note +
                         " as dnote, h.a_name as a_name, " + QString::number(k.sort) + " as dsort from " +
                         k.header + " h" + joins;
    forms::Conditions where;
    where.add(k.condition);
    where.period(date, from, to);
    QStringList searched{number, QString("h.") + k.note};
    // The reference number is searched if the kind has one; the literal shown in its place is not.
    if (k.reference) searched << k.reference;
    where.keyword(searched, keyword);
    // Uses the kind's own warehouse column, so a transfer is limited by the warehouse it leaves,
    // ck_out.
    if (k.bound) forms::restrictToOperatorWarehouses(where, QString("h.") + k.warehouseColumn);
    return where.statement(head);
}

} // namespace

db::Statement documentQueryStatement(const QDate& from, const QDate& to, const QString& keyword) {
    QStringList parts;
    QVariantList values;
    // The values are collected in the same order as the selects, since the placeholders of the
    // joined text are filled by position.
    for (const ListedKind& k : listedKinds) {
        const db::Statement part = selectOf(k, from, to, keyword);
        parts << part.sql;
        values << part.values;
    }
    // Plain union drops identical rows. jxc_wfjgd serves as header and as lines, so several of its
    // rows with the same number and equal listed values show up once.
    return db::Statement(parts.join(" union ") + " order by dsort", values);
}

db::Statement documentQueryLines(const QString& number) {
    struct Lines {
        const char* prefix;
        const char* table;
        const char* numberColumn;
        const char* quantity;
        // True takes the unit from the line itself, false from the goods' master row.
        bool unitOfLine;
    };
    static const Lines lines[] = {
        {"CJ", "jxc_jhsp", "j_sn", "jh_sl", true},        {"CT", "jxc_thsp", "gl_djh", "th_sl", true},
        {"XS", "jxc_lsxssp", "gl_djh", "ls_sl", true},    {"XT", "jxc_xsthsp", "gl_djh", "th_sl", true},
        {"XH", "jxc_goodslist", "gl_djh", "gl_sl", true}, {"DB", "jxc_dbsp", "gl_djh", "db_sl", true},
        {"BS", "jxc_bssp", "gl_djh", "bs_sl", false},     {"BY", "jxc_bysp", "gl_djh", "by_sl", false},
        {"SC", "jxc_scrksp", "gl_djh", "sc_sl", false},   {"ST", "jxc_scrksp", "gl_djh", "sc_sl", false},
        {"LY", "jxc_bmlysp", "gl_djh", "ly_sl", false},   {"LT", "jxc_bmlysp", "gl_djh", "ly_sl", false},
        {"LF", "jxc_bmlysp", "gl_djh", "ly_sl", false},   {"CF", "jxc_cfsp", "gl_djh", "cf_sl", false},
        {"KB", "jxc_kbsp", "gl_djh", "kb_sl", false},     {"JG", "jxc_scjgdlb", "gl_djh", "jg_sl", false},
        {"WF", "jxc_wfjgd", "gl_djh", "wf_sl", false},    {"DH", "jxc_dhzp", "gl_djh", "dh_sl", false},
    };
    const QString prefix = number.left(2).toUpper();
    // For a number starting with "CF" this selects l.cf_sl from jxc_cfsp where l.gl_djh matches,
    // with the unit from g. Lower-case prefixes match too, because of toUpper. The left join keeps
    // lines whose goods no longer exist, with empty goods columns.
    for (const Lines& l : lines) {
        if (prefix != l.prefix) continue;
        return db::Statement(
            QString("select l.g_sn, g.g_name, %1.dw_name, g.gg_name, g.color_name, l.%2 as sl "
                    "from %3 l left join jxc_goods g on g.g_sn=l.g_sn where l.%4=? order by l.id")
                .arg(l.unitOfLine ? "l" : "g", l.quantity, l.table, l.numberColumn),
            {number});
    }
    // An unknown prefix, or an empty number, ends here with an empty statement.
    return {};
}

} // namespace inventory
