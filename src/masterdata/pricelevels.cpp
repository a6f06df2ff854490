/*
 * Sets one price column of the goods table from another column times a factor, and stores the
 * quick code of a goods row. Two fixed tables pair each box caption with its column; the boxes get
 * the captions, and the chosen index leads back to the column. The order of a table is therefore
 * the meaning of the index, and the column names put into the SQL come from these tables alone.
 */
#include "masterdata/pricelevels.h"

#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace masterdata {

namespace {

struct PriceItem {
    const char* caption;
    const char* column;
};

// The same index means different columns in the two tables: 0 is g_sj1 here but g_sj in bases. The
// cost columns g_jj, g_scjj and g_pjjj appear only as bases, so a batch cannot overwrite them.
const PriceItem targets[] = {{"一级批发价", "g_sj1"}, {"二级批发价", "g_sj2"}, {"三级批发价", "g_sj3"},
                             {"四级批发价", "g_sj4"}, {"五级批发价", "g_sj5"}, {"零售价", "g_lsj"},
                             {"预设售价", "g_sj"}};
const PriceItem bases[] = {{"预设售价", "g_sj"},    {"一级批发价", "g_sj1"}, {"二级批发价", "g_sj2"},
                           {"三级批发价", "g_sj3"}, {"四级批发价", "g_sj4"}, {"五级批发价", "g_sj5"},
                           {"零售价", "g_lsj"},     {"预设进价", "g_jj"},    {"上次进价", "g_scjj"},
                           {"成本均价", "g_pjjj"}};

template <size_t N> QStringList captionsOf(const PriceItem (&items)[N]) {
    QStringList captions;
    for (const PriceItem& item : items)
        captions << QString::fromUtf8(item.caption);
    return captions;
}

// N is taken from the array, so the range follows the table when items are added. With seven
// targets, 0 to 6 are valid; -1 or 7 gives an empty name, which setBatchPrices takes as nothing to
// do.
template <size_t N> QString columnOf(const PriceItem (&items)[N], int index) {
    return index >= 0 && index < int(N) ? QString::fromLatin1(items[index].column) : QString();
}

} // namespace

const QStringList& priceTargetItems() {
    static const QStringList items = captionsOf(targets);
    return items;
}

const QStringList& priceBaseItems() {
    static const QStringList items = captionsOf(bases);
    return items;
}

QString priceTargetColumn(int index) {
    return columnOf(targets, index);
}

QString priceBaseColumn(int index) {
    return columnOf(bases, index);
}

void setBatchPrices(int targetIndex, int baseIndex, double factor, bool allGoods, const QString& classCode) {
    const QString target = priceTargetColumn(targetIndex);
    const QString base = priceBaseColumn(baseIndex);
    if (target.isEmpty() || base.isEmpty()) return;
    // Both names come from the tables above; the product is kept to the six places of the column.
    QString sql = QString("update jxc_goods set %1 = round(coalesce(%2, 0) * ?, 6)").arg(target, base);
    db::Statement statement(sql, {factor});
    // The class code is bound after the factor, matching the order of the placeholders. An empty
    // class code is still compared as it stands and does not widen the update to all goods.
    if (!allGoods) {
        statement.sql += " where gc_sn = ?";
        statement.bind(classCode);
    }
    db::Transaction tx(schema::database());
    schema::database().exec(statement);
    tx.commit();
}

// Trims and upper-cases before cleaning, so " ab1 " reaches the cleaning step as "AB1".
QString normalizedQuickCode(const QString& typed) {
    return business::cleanInputKeepBrackets(typed.trimmed().toUpper());
}

// An empty code is written too, which clears the old one; an id without a goods row changes
// nothing.
void setQuickCode(qlonglong goodsId, const QString& typed) {
    db::Transaction tx(schema::database());
    schema::database().exec(
        db::Statement("update jxc_goods set g_jm = ? where id = ?", {normalizedQuickCode(typed), goodsId}));
    tx.commit();
}

} // namespace masterdata
