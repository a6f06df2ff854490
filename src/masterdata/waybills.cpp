/*
 * Keeps express companies and their waybills in the database: checks, stores and deletes them, and
 * builds the statements for the register, its totals and printing. Functions that write open a
 * transaction and commit it last, so a refusal or exception on the way leaves nothing committed.
 * saveExpressCompany returns a refusal as text, whereas saveWaybill and deleteExpressCompany throw
 * it. The register and its summary share one condition and one way of finding the company name,
 * and leave it to the caller to run the statement.
 */
#include "masterdata/waybills.h"

#include "business/numbering.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/texthelpers.h"
#include "business/textmatch.h"
#include "platform/db/like.h"
#include "platform/db/resultset.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace masterdata {

namespace {

db::ResultSet select(const db::Statement& statement) {
    return schema::database().select(statement);
}

// The register's condition; the keyword is bound once per column it may be found in.
QString filterWhere(const WaybillFilter& f, QVariantList& values) {
    // saveWaybill stores kd_rq as yyyy-MM-dd, where text order is date order, so a plain
    // comparison works. Both end days count: a waybill of 2024-03-31 is found by a period ending
    // 2024-03-31.
    QString where = "where d.kd_rq >= ? and d.kd_rq <= ?";
    values << f.begin.toString("yyyy-MM-dd") << f.end.toString("yyyy-MM-dd");
    if (!f.keyword.isEmpty()) {
        const QStringList columns = {"d.kd_dh",    "d.kd_sjr",     "d.kd_jjr",     "d.kd_tele",
                                     "d.kd_tele2", "d.kd_address", "d.kd_address2"};
        QStringList tests;
        // The keyword comes normalised with cleanInput, the waybill's texts were stored keeping
        // brackets and minus signs: the stored text is normalised alike.
        for (const QString& column : columns) {
            // cleanInputSql is handed the values list and its text stands before the like
            // placeholder, so this line has to run before the pattern is appended. Placeholders
            // are filled by position.
            tests << "lower(" + business::cleanInputSql(column, false, values) + ") like ? escape '\\'";
            values << db::likeContains(db::lowerAscii(business::cleanInput(f.keyword)));
        }
        where += " and (" + tests.join(" or ") + ")";
    }
    // Code -1 stands for all companies, so neither it nor an empty code adds a condition. The
    // value is appended last, matching the place of its placeholder.
    if (!f.companyCode.isEmpty() && f.companyCode != "-1") {
        where += " and d.kg_sn = ?";
        values << f.companyCode;
    }
    return where;
}

// Joins one company row to each waybill, the one with the lowest id among rows sharing the code,
// so a repeated code cannot double a waybill in the list or in the sums. The left join keeps
// waybills whose company is gone, with a null kg_name. The text holds no placeholder, so a
// filter's values can follow it unchanged.
const char* const companyJoin = "left join jxc_kdgs g on g.id = (select min(k.id) from jxc_kdgs k where "
                                "k.kg_sn = d.kg_sn) ";

} // namespace

db::Statement expressCompanyList() {
    return db::Statement("select * from jxc_kdgs order by id");
}

// The name is trimmed and cleaned before it is compared, so the duplicate test sees the text that
// will be stored. The condition id <> ? leaves out the row being renamed, which lets a company be
// saved again under its own name.
QString saveExpressCompany(qlonglong id, const QString& name) {
    if (name.trimmed().isEmpty()) return QStringLiteral("公司名称必须填写！");
    const QString stored = business::cleanInput(name.trimmed());
    // The duplicate test, the drawing of the next code and the write share this transaction. The
    // return for a taken name leaves before anything is written.
    db::Transaction tx(schema::database());
    const bool taken =
        !select(db::Statement("select id from jxc_kdgs where kg_name = ? and id <> ? limit 1", {stored, id}))
             .isEmpty();
    if (taken) return id == 0 ? QStringLiteral("公司名称已经存在！") : QStringLiteral("公司名称不能重复！");
    if (id == 0)
        schema::database().exec(db::Statement("insert into jxc_kdgs (kg_sn, kg_name) values (?, ?)",
                                              {business::getNextCode("jxc_kdgs", "kg_sn"), stored}));
    else
        schema::database().exec(db::Statement("update jxc_kdgs set kg_name = ? where id = ?", {stored, id}));
    tx.commit();
    return QString();
}

QString deleteExpressCompanyRefusal(const QString& code) {
    if (!select(db::Statement("select id from jxc_kdd where kg_sn = ? limit 1", {code})).isEmpty())
        return QStringLiteral("该快递公司已有快递单，不能删除！");
    return QString();
}

// Waybills refer to a company by kg_sn, not by id, so the code is fetched first. A refusal is
// thrown before the delete and leaves the transaction uncommitted.
void deleteExpressCompany(qlonglong id) {
    db::Transaction tx(schema::database());
    const QString code = schema::getValue(db::Statement("select kg_sn from jxc_kdgs where id = ?", {id}));
    // Asked again inside the transaction: a waybill saved meanwhile keeps its company.
    if (const QString refusal = deleteExpressCompanyRefusal(code); !refusal.isEmpty())
        throw business::Refusal(refusal);
    schema::database().exec(db::Statement("delete from jxc_kdgs where id = ?", {id}));
    tx.commit();
}

// Code 03 gives kd03.fr3. An empty code gives kd.fr3, the same name as genericWaybillTemplate.
QString waybillTemplateName(const QString& companyCode) {
    return "kd" + companyCode + ".fr3";
}

QString waybillRefusal(const Waybill& w) {
    // The order of this table decides which message appears when several fields are empty: the
    // sender's three come before the receiver's. A field of blanks counts as empty. The pointers
    // refer into w and serve only during this call.
    const std::pair<const QString*, const char*> required[] = {
        {&w.kd_jjr, "寄件人必须填写！"},
        {&w.kd_address, "寄件地址必须填写！"},
        {&w.kd_tele, "寄件人联系电话必须填写！"},
        {&w.kd_sjr, "收件人必须填写！"},
        {&w.kd_address2, "收件人联系地址必须填写！"},
        {&w.kd_tele2, "收件人联系电话必须填写！"},
    };
    for (const auto& [field, refusal] : required)
        if (field->trimmed().isEmpty()) return QString::fromUtf8(refusal);
    // Left on "增加新公司....." without choosing one, the box names no company, and the waybill
    // would print on no company's form.
    if (w.kg_sn.trimmed().isEmpty() || w.kg_sn == "-1") return QStringLiteral("请选择快递公司！");
    return QString();
}

qlonglong saveWaybill(qlonglong id, const Waybill& w) {
    if (const QString refusal = waybillRefusal(w); !refusal.isEmpty()) throw business::Refusal(refusal);
    const auto clean = [](const QString& text) { return business::cleanInputKeepBrackets(text.trimmed()); };
    // These 21 values serve both statements and must keep the order of the columns there. The
    // insert adds gl_djh as the 22nd, the update adds id for its where clause. A new column
    // therefore goes into this list and into both statements at the same place.
    QVariantList values = {clean(w.kd_dh),
                           w.kg_sn,
                           w.kd_rq.toString("yyyy-MM-dd"),
                           w.kd_zl,
                           w.kd_je,
                           clean(w.kd_jjr),
                           clean(w.kd_src),
                           clean(w.kd_dwmc),
                           clean(w.kd_address),
                           clean(w.kd_tele),
                           clean(w.kd_mobile),
                           clean(w.kd_zip),
                           clean(w.kd_sjr),
                           clean(w.kd_dest),
                           clean(w.kd_dwmc2),
                           clean(w.kd_address2),
                           clean(w.kd_tele2),
                           clean(w.kd_mobile2),
                           clean(w.kd_zip2),
                           clean(w.kd_note),
                           business::session().a_name};
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    if (id == 0) {
        // The sales number is stored as given, without cleaning; waybillOfSale finds it by exact
        // comparison.
        values << w.gl_djh;
        db.exec(db::Statement("insert into jxc_kdd (kd_dh, kg_sn, kd_rq, kd_zl, kd_je, kd_jjr, kd_src, "
                              "kd_dwmc, kd_address, kd_tele, kd_mobile, kd_zip, kd_sjr, kd_dest, kd_dwmc2, "
                              "kd_address2, kd_tele2, kd_mobile2, kd_zip2, kd_note, a_name, gl_djh) values "
                              "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                              values));
        // Read straight after the insert, before another one on this connection can replace it.
        id = db.lastInsertId();
    } else {
        values << id;
        db.exec(db::Statement("update jxc_kdd set kd_dh = ?, kg_sn = ?, kd_rq = ?, kd_zl = ?, kd_je = ?, "
                              "kd_jjr = ?, kd_src = ?, kd_dwmc = ?, kd_address = ?, kd_tele = ?, "
                              "kd_mobile = ?, kd_zip = ?, kd_sjr = ?, kd_dest = ?, kd_dwmc2 = ?, "
                              "kd_address2 = ?, kd_tele2 = ?, kd_mobile2 = ?, kd_zip2 = ?, kd_note = ?, "
                              "a_name = ? where id = ?",
                              values));
    }
    tx.commit();
    return id;
}

// An id without a row gives a default Waybill with an invalid date and zero amounts. Columns are
// looked up by name, so the select does not depend on their order in the table. a_name is not read
// back, since saveWaybill writes the current operator each time.
Waybill readWaybill(qlonglong id) {
    const db::ResultSet r = select(db::Statement("select * from jxc_kdd where id = ?", {id}));
    Waybill w;
    if (r.isEmpty()) return w;
    const auto text = [&r](const char* column) { return r.textAt(0, r.columnIndex(column)); };
    w.kd_dh = text("kd_dh");
    w.kg_sn = text("kg_sn");
    w.kd_rq = QDate::fromString(text("kd_rq"), "yyyy-MM-dd");
    w.kd_zl = text("kd_zl").toDouble();
    w.kd_je = text("kd_je").toDouble();
    w.kd_jjr = text("kd_jjr");
    w.kd_src = text("kd_src");
    w.kd_dwmc = text("kd_dwmc");
    w.kd_address = text("kd_address");
    w.kd_tele = text("kd_tele");
    w.kd_mobile = text("kd_mobile");
    w.kd_zip = text("kd_zip");
    w.kd_sjr = text("kd_sjr");
    w.kd_dest = text("kd_dest");
    w.kd_dwmc2 = text("kd_dwmc2");
    w.kd_address2 = text("kd_address2");
    w.kd_tele2 = text("kd_tele2");
    w.kd_mobile2 = text("kd_mobile2");
    w.kd_zip2 = text("kd_zip2");
    w.kd_note = text("kd_note");
    w.gl_djh = text("gl_djh");
    return w;
}

void deleteWaybill(qlonglong id) {
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("delete from jxc_kdd where id = ?", {id}));
    tx.commit();
}

qlonglong waybillOfSale(const QString& salesNumber) {
    // Waybills saved without a sale carry an empty gl_djh, so a search for the empty number would
    // return one of those.
    if (salesNumber.isEmpty()) return 0;
    return schema::getValue(
               db::Statement("select id from jxc_kdd where gl_djh = ? order by id limit 1", {salesNumber}))
        .toLongLong();
}

ReceiverProposal proposalForSale(const QString& salesNumber) {
    ReceiverProposal p;
    if (salesNumber.isEmpty()) return p;
    // The customer is the lowest id of its code, so a repeated code still gives one row, and a
    // sale whose customer is missing still proposes its freight. The reads below go by position: a
    // change to the select list must be followed there.
    const db::ResultSet r = select(db::Statement(
        "select s.ls_yf, k.kh_lxr, k.z_name, k.kh_name, k.kh_address, k.kh_tele from jxc_lsxsd s "
        "left join jxc_khxx k on k.id = (select min(c.id) from jxc_khxx c where c.kh_sn = s.kh_sn) "
        "where s.gl_djh = ? order by s.id limit 1",
        {salesNumber}));
    if (r.isEmpty()) return p;
    p.freight = r.textAt(0, 0).toDouble();
    p.contact = r.textAt(0, 1);
    p.region = r.textAt(0, 2);
    p.company = r.textAt(0, 3);
    p.address = r.textAt(0, 4);
    p.telephone = r.textAt(0, 5);
    return p;
}

SenderProposal senderOfCompany() {
    const db::ResultSet r =
        select(db::Statement("select c_name, c_address, c_tele from jxc_company order by id "
                             "limit 1"));
    if (r.isEmpty()) return {};
    return {r.textAt(0, 0), r.textAt(0, 1), r.textAt(0, 2)};
}

// Distinct covers all seven columns, so a receiver with two telephone numbers appears twice. The
// limit cuts by name in descending order, not by date, so the latest waybills are not necessarily
// among the 100.
db::Statement receiverHistory() {
    return db::Statement(
        "select distinct kd_sjr, kd_dest, kd_dwmc2, kd_address2, kd_tele2, kd_mobile2, kd_zip2 "
        "from jxc_kdd order by kd_sjr desc limit 100");
}

db::Statement waybillCustomers() {
    // A null kh_forbid counts as not disabled.
    return db::Statement("select * from jxc_khxx where coalesce(kh_forbid, 0) = 0 order by id");
}

db::Statement waybillList(const WaybillFilter& filter) {
    QVariantList values;
    // Has to run before the statement is built, because it also fills the values bound there.
    const QString where = filterWhere(filter, values);
    return db::Statement(QString("select d.*, g.kg_name from jxc_kdd d ") + companyJoin + where +
                             " order by d.id desc",
                         values);
}

// Two waybills of one company to the same kd_dwmc2 with kd_je 12 and 8 give one row with djsl 2
// and yfje 20. The coalesce turns the null sum of a group without amounts into 0.
db::Statement waybillSummary(const WaybillFilter& filter) {
    QVariantList values;
    const QString where = filterWhere(filter, values);
    return db::Statement(QString("select d.kg_sn, g.kg_name, d.kd_dwmc2, count(*) as djsl, "
                                 "coalesce(sum(d.kd_je), 0) as yfje from jxc_kdd d ") +
                             companyJoin + where +
                             " group by d.kg_sn, g.kg_name, d.kd_dwmc2 order by d.kg_sn",
                         values);
}

db::Statement waybillPrintRow(qlonglong id) {
    return db::Statement(QString("select d.*, g.kg_name from jxc_kdd d ") + companyJoin + "where d.id = ?",
                         {id});
}

} // namespace masterdata
