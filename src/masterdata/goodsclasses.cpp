/*
 * Reads and changes the goods class table, whose rows form a tree through gc_pid. The queries that
 * load classes share one column list and one row converter, and a lookup without a hit gives a
 * class with cid 0, which the other functions test for. A new class is inserted first and gets its
 * code afterwards. Deletion is split: deleteGoodsClassRefusal() gives the reason against it, and
 * deleteGoodsClass() removes the subtree without asking for that reason again.
 */
#include "masterdata/goodsclasses.h"

#include "business/numbering.h"
#include "business/texthelpers.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace masterdata {

namespace {

// classesOf() reads these columns by position, so the order here and there must change together.
// The trailing space lets callers append their clauses.
const char* const classColumns = "select id, gc_cid, gc_pid, gc_sn, gc_name, gc_jm from jxc_goodsclass ";

std::vector<GoodsClass> classesOf(const db::ResultSet& rows) {
    std::vector<GoodsClass> classes;
    classes.reserve(rows.recordCount());
    for (int i = 0; i < rows.recordCount(); ++i)
        classes.push_back({rows.valueAt(i, 0).toLongLong(), rows.valueAt(i, 1).toInt(),
                           rows.valueAt(i, 2).toInt(), rows.textAt(i, 3), rows.textAt(i, 4),
                           rows.textAt(i, 5)});
    return classes;
}

int highestClassId() {
    return schema::getValue("select max(gc_cid) from jxc_goodsclass").toInt();
}

qlonglong insertClass(int cid, int parentCid, const QString& name) {
    schema::database().exec(db::Statement(
        "insert into jxc_goodsclass (gc_cid, gc_pid, gc_name) values (?, ?, ?)", {cid, parentCid, name}));
    // Has to follow the insert directly, as another insert on this connection would replace the
    // value.
    return schema::database().lastInsertId();
}

} // namespace

std::vector<GoodsClass> loadGoodsClasses() {
    return classesOf(schema::database().select(QString(classColumns) + "order by id"));
}

GoodsClass goodsClass(int cid) {
    // Should two rows carry the same gc_cid, the one with the lower row id is taken.
    const auto found = classesOf(schema::database().select(
        db::Statement(QString(classColumns) + "where gc_cid = ? order by id limit 1", {cid})));
    return found.empty() ? GoodsClass{} : found.front();
}

bool isKeptClassId(int cid) {
    // 20, 30 and so on are skipped; 10 itself is kept because it fails the first test.
    return !(cid > 10 && cid % 10 == 0);
}

ClassCreation createGoodsClass(int parentCid, const QString& name) {
    const GoodsClass parent = goodsClass(parentCid);
    if (parent.cid == 0) return {QStringLiteral("请添加商品类别！"), 0};
    if (parent.code.size() >= deepestClassCodeLength)
        return {QStringLiteral("该类别层数已到底层，不能添加下级类别！"), 0};
    db::Transaction tx(schema::database());
    // With 19 as the highest id, cid becomes 20 and is inserted. The highest is then 20, so the
    // second row gets 21, and only after that is row 20 deleted. Deleting it earlier would give 20
    // again.
    int cid = highestClassId() + 1;
    qlonglong row = insertClass(cid, parentCid, name);
    if (!isKeptClassId(cid)) {
        // The tree adds a second class and drops the first, so that id is never kept.
        const qlonglong skipped = row;
        cid = highestClassId() + 1;
        row = insertClass(cid, parentCid, name);
        schema::database().exec(db::Statement("delete from jxc_goodsclass where id = ?", {skipped}));
    }
    // Only the id is passed, and the link to the parent stands in the row just inserted, so this
    // call has to follow the insert.
    const QString code = business::getNextClassCode(cid);
    schema::database().exec(db::Statement("update jxc_goodsclass set gc_sn = ?, gc_jm = ? where id = ?",
                                          {code, business::getPyInitials(name), row}));
    tx.commit();
    return {QString(), cid};
}

void renameGoodsClass(int cid, const QString& name) {
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("update jxc_goodsclass set gc_name = ?, gc_jm = ? where gc_cid = ?",
                                          {name, business::getPyInitials(name), cid}));
    tx.commit();
}

QString deleteGoodsClassRefusal(int cid) {
    const GoodsClass found = goodsClass(cid);
    // An unknown id gives no refusal; deleteGoodsClass() then returns without a change.
    if (found.cid == 0) return QString();
    if (found.pid == 0 || found.code == defaultClassCode)
        return QStringLiteral("该类别是系统内置类别，不能删除！");
    // The prefix search covers the descendants as well: for code 1002, goods filed under 1002 or
    // 10020001 both block the deletion.
    if (!schema::database()
             .select(db::Statement("select id from jxc_goods where gc_sn like ? escape '\\' limit 1",
                                   {db::likeStartsWith(found.code)}))
             .isEmpty())
        return QStringLiteral("该类别下有商品信息，不能删除！");
    return QString();
}

void deleteGoodsClass(int cid) {
    const GoodsClass found = goodsClass(cid);
    if (found.cid == 0 || found.pid == 0) return;
    db::Transaction tx(schema::database());
    // The subtree by the parent links, so a class is found below its parent whatever its code.
    std::vector<int> pending = {cid};
    // Takes one class at a time, queues its children and deletes its row. Because visited rows are
    // gone, even links running in a circle would come to an end.
    while (!pending.empty()) {
        const int current = pending.back();
        pending.pop_back();
        const db::ResultSet children = schema::database().select(
            db::Statement("select gc_cid from jxc_goodsclass where gc_pid = ?", {current}));
        for (int i = 0; i < children.recordCount(); ++i)
            pending.push_back(children.valueAt(i, 0).toInt());
        schema::database().exec(db::Statement("delete from jxc_goodsclass where gc_cid = ?", {current}));
    }
    tx.commit();
}

GoodsClass findGoodsClass(const QString& text) {
    // Both sides are lowered, so ABC finds the quick code abc. With several matches the lowest row
    // id wins.
    const QString pattern = db::likeStartsWith(db::lowerAscii(text));
    const auto found = classesOf(schema::database().select(db::Statement(
        QString(classColumns) +
            "where gc_pid <> 0 and (lower(gc_jm) like ? escape '\\' or lower(gc_name) like ? escape '\\') "
            "order by id limit 1",
        {pattern, pattern})));
    return found.empty() ? GoodsClass{} : found.front();
}

} // namespace masterdata
