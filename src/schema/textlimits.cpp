#include "schema/textlimits.h"

#include "platform/db/valuetext.h"
#include "platform/db/writtentexts.h"
#include "schema/columncaptions.h"
#include "schema/tablelayouts.h"

#include <QHash>

namespace schema {

namespace {

bool checkedGroup(TableGroup group) {
    switch (group) {
    case TableGroup::MasterData:
    case TableGroup::Documents:
    case TableGroup::Stock:
    case TableGroup::Ledgers:
    case TableGroup::Production:
    case TableGroup::Till:
        return true;
    case TableGroup::System:
    case TableGroup::Working:
        return false;
    }
    return false;
}

// The declared length of each checked text column, by table and column (both in lower case).
const QHash<QString, QHash<QString, int>>& limits() {
    static const QHash<QString, QHash<QString, int>> byTable = [] {
        QHash<QString, QHash<QString, int>> tables;
        for (const TableLayout& layout : tableLayouts()) {
            if (!checkedGroup(layout.group)) continue;
            QHash<QString, int>& columns = tables[QString::fromLatin1(layout.name).toLower()];
            for (const ColumnDef& column : layout.columns) {
                const int length = textLength(layout.name, column.name);
                if (length > 0) columns.insert(QString::fromLatin1(column.name).toLower(), length);
            }
        }
        return tables;
    }();
    return byTable;
}

// The caption of an amount, price, quantity or rate column: the goods' under which their import
// and records show them, else the one a screen gives a column of that name, else the one its
// name's ending says (a price "…_dj", a quantity "…_sl").
QString numberCaption(const QString& table, const QString& column) {
    static const QHash<QString, QString> goods{
        {"g_jj", "预设进价"},   {"g_sj", "预设售价"},  {"g_sj1", "一级价格"},  {"g_sj2", "二级价格"},
        {"g_sj3", "三级价格"},  {"g_sj4", "四级价格"}, {"g_sj5", "五级价格"},  {"g_lsj", "零售价"},
        {"g_zdkc", "最低库存"}, {"g_kc", "期初库存"},  {"g_scjj", "上次进价"}, {"g_cbj", "成本价"},
        {"g_pjjj", "平均进价"}, {"g_zgkc", "最高库存"}};
    static const QHash<QString, QString> endings{
        {"sl", "数量"},       {"zsl", "总数量"},    {"dj", "单价"},       {"je", "金额"},
        {"zje", "总金额"},    {"cb", "成本"},       {"zcb", "总成本"},    {"cbj", "成本价"},
        {"yfje", "应付金额"}, {"sfje", "实付金额"}, {"yhje", "优惠金额"}, {"zhje", "折后金额"},
        {"lsj", "零售价"},    {"tax", "税率"},      {"taxje", "税额"},    {"taxdj", "含税单价"},
        {"zk", "折扣"},       {"kc", "库存"},       {"ljje", "余额"},     {"pjjj", "平均进价"},
        {"fpje", "发票金额"}, {"zlje", "找零金额"}, {"wxje", "微信金额"}, {"zfbje", "支付宝金额"},
        {"yhk", "银行卡"},    {"czk", "储值卡"},    {"djq", "代金券"},    {"jf", "积分"}};
    // What the document forms call the amount received or paid of their header.
    static const QHash<QString, QString> documents{
        {"jxc_lsxsd.ls_sfje", "实收金额"}, {"jxc_xshhd.ls_sfje", "实收金额"},
        {"jxc_thd.th_sfje", "实收金额"},   {"jxc_posxsd.pos_sfje", "实收金额"},
        {"jxc_jhd.j_sfje", "实付金额"},    {"jxc_xsthd.th_sfje", "实付金额"}};
    const QString name = column.toLower();
    if (table.compare("jxc_goods", Qt::CaseInsensitive) == 0 && goods.contains(name))
        return goods.value(name);
    const auto document = documents.constFind(table.toLower() + '.' + name);
    if (document != documents.cend()) return *document;
    const QString shown = columnCaption(table, column);
    if (shown != column) return shown;
    const QString ending = name.mid(name.lastIndexOf('_') + 1);
    return endings.value(ending, column);
}

} // namespace

void installTextLimits() {
    db::installTextCheck(&refuseTooLongText);
    db::installNumberCheck(&refuseOutOfRangeNumber);
}

void refuseOutOfRangeNumber(const QString& table, const QString& column, double value) {
    if (db::isWithinBooks(value)) return;
    const TableLayout* layout = findTableLayout(table);
    if (!layout) return;
    for (const ColumnDef& each : layout->columns)
        if (column.compare(QLatin1String(each.name), Qt::CaseInsensitive) == 0) {
            if (qstrcmp(each.type, "numeric(28,6)") == 0)
                throw ValueOutOfRange(db::outOfBooksMessage(numberCaption(table, column), value));
            return;
        }
}

void refuseTooLongText(const QString& table, const QString& column, const QString& text) {
    const auto found = limits().constFind(table.toLower());
    if (found == limits().constEnd()) return;
    const int length = found->value(column.toLower(), 0);
    if (length <= 0 || text.size() <= length) return;
    throw TextTooLong(QString("“%1”的内容不能超过%2个字符（现有%3个字符），不能保存！")
                          .arg(columnCaption(table, column))
                          .arg(length)
                          .arg(text.size()));
}

QString columnCaption(const QString& table, const QString& column) {
    // The table's own caption of the column, else the caption another table gives a column of
    // the same name (the goods name of a document line is the goods' name).
    static const auto captions = [] {
        std::pair<QHash<QString, QString>, QHash<QString, QString>> byTableAndByName;
        for (const ColumnCaption& each : columnCaptions()) {
            const QString name = QString::fromLatin1(each.column);
            byTableAndByName.first.insert(QString::fromLatin1(each.table) + '.' + name,
                                          QString::fromUtf8(each.caption));
            if (!byTableAndByName.second.contains(name))
                byTableAndByName.second.insert(name, QString::fromUtf8(each.caption));
        }
        return byTableAndByName;
    }();
    const QString name = column.toLower();
    const QString own = captions.first.value(table.toLower() + '.' + name);
    if (!own.isEmpty()) return own;
    const QString shared = captions.second.value(name);
    return shared.isEmpty() ? column : shared;
}

} // namespace schema
