/*
 * Keeps quotation prices in two stages: an entry's lines are staged in jxc_tempspxf under the work
 * key, then saveQuotation copies them into the customer or supplier table and clears the working
 * rows. layoutOf maps the kind to its table and columns, so saving and deleting share one path for
 * both kinds. quotedPrice and setQuotedPrice reach staged and saved rows alike, through a tag that
 * priceColumnOf turns into a table and column. quotationQuery just builds the list statement; the
 * caller runs it.
 */
#include "sales/quotations.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace sales {

namespace {

// Stored as u_sn on supplier rows. The supplier list joins jxc_user on that column, so a user with
// this code must exist or those rows drop out of it.
const char* const defaultEmployee = "100001";

struct Layout {
    const char* table;
    const char* price;
    const char* partner;
    const char* date;
    const char* note;
};

Layout layoutOf(QuotationKind kind) {
    if (kind == QuotationKind::Customer) return {"jxc_khbj", "kb_bj", "kh_sn", "kb_bjrq", "kb_note"};
    return {"jxc_ghsbj", "gb_bj", "ghs_sn", "gb_bjrq", "gb_note"};
}

// Goes into a_name of saved rows, whereas staged rows carry workKey there; staging under this name
// instead would hide the lines from the queries below.
QString operatorName() {
    return business::session().a_name;
}

// The staged lines are this program's working rows: the same operator's entry at another
// workstation stages its own.
QString workKey() {
    return business::workRowsKey();
}

} // namespace

// An item staged twice is inserted twice, and saveQuotation then writes a row for each.
void stageQuotationLine(const QString& goodsCode, double price) {
    db::Transaction tx(schema::database());
    schema::database().exec(
        db::Statement("insert into jxc_tempspxf (g_sn, ts_dj, ts_zje, ts_dzl, a_name) values (?, ?, 0, 0, ?)",
                      {goodsCode, price, workKey()}));
    tx.commit();
}

int stagedQuotationCount() {
    return schema::getValue(db::Statement("select count(*) from jxc_tempspxf where a_name=?", {workKey()}))
        .toInt();
}

// A staged line whose goods row is missing is still listed, with null goods columns.
db::Statement stagedQuotationLines() {
    return db::Statement("select t.id, t.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, t.ts_dj "
                         "from jxc_tempspxf t left join jxc_goods g on g.g_sn=t.g_sn "
                         "where t.a_name=? order by t.id",
                         {workKey()});
}

void deleteStagedLine(qint64 id) {
    db::Transaction tx(schema::database());
    // With the key in the condition, an id staged under another key deletes nothing.
    schema::database().exec(
        db::Statement("delete from jxc_tempspxf where id=? and a_name=?", {id, workKey()}));
    tx.commit();
}

namespace {

// The table and price column a price-edit tag names; none for an unknown tag.
bool priceColumnOf(const QString& tag, QString& table, QString& column) {
    if (tag == "bjgl_add") {
        table = "jxc_tempspxf";
        column = "ts_dj";
    } else if (tag == "bjgl") {
        table = "jxc_khbj";
        column = "kb_bj";
    } else if (tag == "bjgl2") {
        table = "jxc_ghsbj";
        column = "gb_bj";
    } else {
        // table and column are left unset here, so callers test the result before building SQL.
        return false;
    }
    return true;
}

} // namespace

QuotedPrice quotedPrice(const QString& tag, qint64 id) {
    QString table;
    QString column;
    QuotedPrice found;
    if (!priceColumnOf(tag, table, column)) return found;
    const db::ResultSet row = schema::database().select(
        db::Statement(QString("select g_sn, %1 from %2 where id=?").arg(column, table), {id}));
    if (row.isEmpty()) return found;
    found.goodsCode = row.textAt(0, 0);
    found.price = row.valueAt(0, 1).toDouble();
    return found;
}

void setQuotedPrice(const QString& tag, qint64 id, double price) {
    QString table;
    QString column;
    if (!priceColumnOf(tag, table, column)) return;
    db::Transaction tx(schema::database());
    schema::database().exec(
        db::Statement(QString("update %1 set %2=? where id=?").arg(table, column), {price, id}));
    tx.commit();
}

int saveQuotation(const QuotationSave& save) {
    const bool customer = save.kind == QuotationKind::Customer;
    // Blank text is tested first, so an empty box and a typed name that was not picked get
    // different messages.
    if (save.partnerText.trimmed().isEmpty())
        throw business::Refusal(customer ? "客户名称必须填写！" : "供货商名称必须填写！");
    if (save.partnerCode.isEmpty())
        throw business::Refusal(customer ? "客户名称不正确，重新填写！" : "供货商名称不正确，重新填写！");
    const Layout l = layoutOf(save.kind);
    const QString employee = customer ? save.employeeCode : QString(defaultEmployee);
    const QString note = business::cleanInputKeepBrackets(save.note.trimmed());
    const QString date = save.today.toString("yyyy-MM-dd");
    db::Connection& connection = schema::database();
    // Reading the staged lines, inserting them and clearing share one transaction, so a line does
    // not end up both saved and still staged.
    db::Transaction tx(connection);
    const db::ResultSet staged = connection.select(
        db::Statement("select g_sn, ts_dj from jxc_tempspxf where a_name=? order by id", {workKey()}));
    // For a customer this becomes insert into jxc_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, a_name,
    // kb_note); row.values below must follow that order.
    const db::Statement insert(QString("insert into %1 (g_sn, %2, %3, %4, u_sn, a_name, %5) "
                                       "values (?, ?, ?, ?, ?, ?, ?)")
                                   .arg(l.table, l.price, l.partner, l.date, l.note));
    for (int i = 0; i < staged.recordCount(); ++i) {
        db::Statement row = insert;
        row.values = {staged.valueAt(i, 0),
                      staged.valueAt(i, 1),
                      save.partnerCode,
                      date,
                      employee,
                      operatorName(),
                      note};
        connection.exec(row);
    }
    business::clearOperatorTemp();
    tx.commit();
    return staged.recordCount();
}

void deleteQuotation(QuotationKind kind, qint64 id) {
    db::Transaction tx(schema::database());
    schema::database().exec(
        db::Statement(QString("delete from %1 where id=?").arg(layoutOf(kind).table), {id}));
    tx.commit();
}

db::Statement quotationQuery(QuotationKind kind, const QuotationFilter& filter) {
    const bool customer = kind == QuotationKind::Customer;
    forms::Conditions where;
    where.period(customer ? "b.kb_bjrq" : "b.gb_bjrq", filter.begin, filter.end);
    where.keyword({"g.g_sn", "g.g_jm", "g.g_name", "g.gg_name"},
                  business::cleanInput(filter.goodsText.trimmed()));
    const QString partner = business::cleanInput(filter.partnerText.trimmed());
    // The caption for all partners must not become a search word: as a keyword it would match just
    // the partners containing that text.
    if (partner != (customer ? "全部客户" : "全部供货商")) {
        if (customer)
            where.keyword({"b.kh_sn", "p.kh_jm", "p.kh_name"}, partner);
        else
            where.keyword({"b.ghs_sn", "p.ghs_jm", "p.ghs_name"}, partner);
    }
    // saveQuotation gives each supplier row the same employee, so the filter is applied to
    // customers alone.
    if (customer) where.code("b.u_sn", filter.employeeCode);
    // Column positions differ by kind: counting from 0, the price is column 8 for a customer and 5
    // for a supplier. The inner joins leave out rows whose goods, partner or user is gone.
    const QString head =
        customer
            ? "select b.id, p.kh_name, b.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, b.kb_bjrq, "
              "b.kb_bj, g.g_jj, g.g_sj, u.u_name, b.kb_note, b.kh_sn, b.u_sn "
              "from jxc_khbj b join jxc_goods g on g.g_sn=b.g_sn join jxc_khxx p on p.kh_sn=b.kh_sn "
              "join jxc_user u on u.u_sn=b.u_sn"
            : "select b.id, p.ghs_name, b.g_sn, g.g_name, b.gb_bjrq, b.gb_bj, g.g_jj, g.g_sj, g.dw_name, "
              "g.gg_name, g.color_name, b.gb_note, b.ghs_sn "
              "from jxc_ghsbj b join jxc_goods g on g.g_sn=b.g_sn join jxc_ghsxx p on p.ghs_sn=b.ghs_sn "
              "join jxc_user u on u.u_sn=b.u_sn";
    return where.statement(head, " order by b.id");
}

} // namespace sales
