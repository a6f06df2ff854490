/*
 * Builds the queries over the bill table jxc_plxx, writes its rows and checks import rows against
 * the database. The statement functions only return SQL with bound values for a caller to run,
 * while add, update and delete execute at once, each in its own transaction. testImportRow writes
 * nothing and depends on the caller for the set of materials already in the bill, which
 * billMaterials can supply.
 */
#include "production/billofmaterials.h"

#include "business/refusal.h"
#include "business/stock.h"
#include "business/texthelpers.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace production {

namespace {

const char* const quantityRefusal = "配料数量必须大于0，重新输入！";

// Returns fixed SQL text with nothing to bind. The fragments need jxc_goods under the alias g in
// the query they join.
QString typesCondition(ProductTypes types) {
    switch (types) {
    case ProductTypes::Finished:
        return "g.g_lx='成品'";
    case ProductTypes::Semi:
        return "g.g_lx='半成品'";
    case ProductTypes::Raw:
        return "g.g_lx='原材料'";
    case ProductTypes::FinishedAndSemi:
        break;
    }
    return "(g.g_lx='成品' or g.g_lx='半成品')";
}

QString likePattern(const QString& keyword) {
    QString escaped = keyword;
    // The backslash must be escaped first, or the ones added for % and _ would be doubled. The
    // keyword 5%_a becomes %5\%\_a%, which matches those characters literally under the escape
    // clause of the query. An empty keyword gives %%, which matches any text that is not null.
    escaped.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
    return "%" + escaped + "%";
}

} // namespace

QString billFlagOf(const QString& product) {
    const QString type = schema::getValue(
        db::Statement("select g_lx from jxc_goods where g_sn=? order by id limit 1", {product}));
    return type == "原材料" ? "2" : "1";
}

db::Statement productListStatement(ProductTypes types, const QString& keyword) {
    // Lowered here because the query compares it with lower() of each column. The values are bound
    // in placeholder order: the reserved code first, then this pattern three times.
    const QString pattern = likePattern(db::lowerAscii(business::cleanInput(keyword)));
    return db::Statement(
        "select g.g_sn, g.g_name, g.g_lx, g.dw_name, g.gg_name from jxc_goods g where coalesce(g.g_jy, 0)=0 "
        "and g.g_sn<>? and " +
            typesCondition(types) +
            " and (lower(g.g_sn) like ? escape '\\' or lower(g.g_jm) like ? escape '\\' or lower(g.g_name) "
            "like ? escape '\\') "
            "order by g.g_sn",
        {business::reservedGoodsCode, pattern, pattern, pattern});
}

// Left joins keep a bill row listed even when its material or warehouse no longer exists; the
// joined columns are then null.
db::Statement billRowsStatement(const QString& product) {
    return db::Statement(
        "select p.id, p.pl_gsn, g.g_name, g.g_lx, g.dw_name, g.gg_name, g.color_name, p.pl_sl, p.ck_sn, "
        "c.ck_name, g.hj_name, g.g_sccs, p.pl_note, p.pl_flag from jxc_plxx p left join jxc_goods g on "
        "g.g_sn=p.pl_gsn left join jxc_ckxx c on c.ck_sn=p.ck_sn where p.g_sn=? order by p.id",
        {product});
}

db::Statement candidateCondition(const QString& product, const QString& billKind) {
    const QString types =
        billKind == "2" ? "(g.g_lx='成品' or g.g_lx='半成品')" : "(g.g_lx='原材料' or g.g_lx='半成品')";
    return db::Statement("coalesce(g.g_jy, 0)=0 and g.g_sn<>? and " + types +
                             " and not exists (select 1 from jxc_plxx p where p.g_sn=? and p.pl_gsn=g.g_sn)",
                         {business::reservedGoodsCode, product});
}

db::Statement candidateStatement(const QString& product, const QString& billKind, const QString& classCode) {
    // The condition's two values come first, so the class code, whose placeholder is appended
    // after them, has to be bound last.
    const db::Statement condition = candidateCondition(product, billKind);
    db::Statement select(
        "select g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.g_lx, g.color_name, g.g_kc "
        "from jxc_goods g where " +
            condition.sql,
        condition.values);
    if (classCode.isEmpty()) {
        select.sql += " order by g.g_sn";
    } else {
        select.sql += " and g.gc_sn=? order by g.g_sn desc";
        select.bind(classCode);
    }
    return select;
}

qlonglong addBillRow(const BillRow& row) {
    // Written as a negated comparison so that NaN is refused too; a test for <= 0 would let it
    // through.
    if (!(row.quantity > 0)) throw business::Refusal(quantityRefusal);
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement(
        "insert into jxc_plxx (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) values (?, ?, ?, ?, ?, ?)",
        {row.product, row.material, row.warehouse, row.quantity, business::cleanInput(row.note.trimmed()),
         billFlagOf(row.product)}));
    // Read right after the insert and before the commit, as another insert on this connection
    // would change it.
    const qlonglong id = schema::database().lastInsertId();
    tx.commit();
    return id;
}

qlonglong addBillRowDirectly(const QString& product, const QString& material) {
    return addBillRow({product, material, defaultMaterialsWarehouse, 1, QString()});
}

// Without withNote the stored note stays as it is. The row's flag is not recomputed in either
// case.
void updateBillRow(qlonglong id, double quantity, const QString& warehouse, const QString& note,
                   bool withNote) {
    if (!(quantity > 0)) throw business::Refusal(quantityRefusal);
    db::Transaction tx(schema::database());
    if (withNote)
        schema::database().exec(
            db::Statement("update jxc_plxx set pl_sl=?, pl_note=?, ck_sn=? where id=?",
                          {quantity, business::cleanInput(note.trimmed()), warehouse, id}));
    else
        schema::database().exec(
            db::Statement("update jxc_plxx set pl_sl=?, ck_sn=? where id=?", {quantity, warehouse, id}));
    tx.commit();
}

void deleteBillRow(qlonglong id) {
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("delete from jxc_plxx where id=?", {id}));
    tx.commit();
}

QSet<QString> billMaterials(const QString& product) {
    QSet<QString> materials;
    const db::ResultSet rows =
        schema::database().select(db::Statement("select pl_gsn from jxc_plxx where g_sn=?", {product}));
    for (int r = 0; r < rows.recordCount(); ++r)
        materials.insert(rows.textAt(r, 0));
    return materials;
}

// All checks run, and each failure overwrites the message, so the last one is reported. An unknown
// code with an empty quantity gives 数量不能为空, not 配料编号不正确.
ImportTest testImportRow(const QSet<QString>& existing, const QString& code, const QString& quantity,
                         const QString& warehouseName) {
    ImportTest test;
    test.message = "可顺利导入";
    auto fail = [&](const char* message) {
        test.importable = false;
        test.message = message;
    };
    const bool known =
        !schema::database()
             .select(db::Statement("select id from jxc_goods where g_sn=? limit 1", {code.trimmed()}))
             .isEmpty();
    if (!known)
        fail("配料编号不正确");
    else if (existing.contains(code.trimmed()))
        fail("配料信息已存在");
    test.warehouse = schema::getValue(db::Statement(
        "select ck_sn from jxc_ckxx where ck_name=? order by id limit 1", {warehouseName.trimmed()}));
    if (test.warehouse.isEmpty()) fail("配料仓库不存在");
    const QString text = quantity.trimmed();
    bool number = false;
    test.quantity = text.toDouble(&number);
    // An overflow such as 1e999 gives infinity with number false, so it is set to 0 and refused
    // below. Text such as 1,5 does not parse either and ends in the same message as a zero.
    if (!number) test.quantity = 0;
    if (text.isEmpty())
        fail("数量不能为空");
    else if (!(test.quantity > 0))
        fail("数量不能为零或负数");
    return test;
}

} // namespace production
