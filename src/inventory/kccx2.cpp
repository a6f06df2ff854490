/*
 * Builds one SQL statement that sums stock per goods, and the query form that runs it.
 * simpleStockStatement() is pure text and bindings, with no reference to the form, while TF_Kccx2
 * hands the view a lambda that reads the boxes and switches when the statement is wanted. A
 * toggled switch starts a search by itself, except while the form is being activated and its
 * switches are being reset.
 */
#include "inventory/kccx2.h"

#include "business/rights.h"
#include "business/stock.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/ui/combo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace inventory {

// Two condition sets are kept apart because they act at different levels: stockRows filters the
// rows before they are summed, where filters the goods after the join. A warehouse condition in
// the outer set could not work, as ck_sn is gone once the rows are grouped. The inner join drops
// goods without a stock row.
db::Statement simpleStockStatement(const QString& warehouse, const QString& classCode, const QString& key,
                                   bool withoutZero, bool withDisabled) {
    // The stock per goods over the warehouses that count; under the binding only the operator's.
    forms::Conditions stockRows;
    stockRows.code("k.ck_sn", warehouse);
    forms::restrictToOperatorWarehouses(stockRows, "k.ck_sn");
    forms::Conditions where;
    where.add("g.g_sn<>?", {business::reservedGoodsCode});
    // Matching by prefix takes in the subclasses: with class "01", goods of "0102" are listed too.
    if (!classCode.isEmpty()) where.keyword({"g.gc_sn"}, classCode, forms::Match::Prefix);
    where.keyword({"g.g_sn", "g.g_jm", "g.g_name", "g.gg_name"}, key);
    // The test is on the sum, not on single rows: 5 in one warehouse and -5 in another give 0 and
    // the goods drop out, while a total of -3 stays listed.
    if (withoutZero) where.add("s.kcsl<>0");
    // A null g_jy counts as 0, so goods where the flag was never set stay in the list.
    if (!withDisabled) where.add("coalesce(g.g_jy, 0)=0");
    // The list's own columns only: its print binds what it reads, and the goods' other prices
    // are none of its business.
    db::Statement select(
        "select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sj, g.g_sccs, g.color_name, g.g_bz, s.kcsl "
        "from jxc_goods g inner join (select k.g_sn, sum(k.kc_sl) as kcsl "
        "from jxc_kcsp k" +
        stockRows.where() + " group by k.g_sn) s on s.g_sn=g.g_sn" + where.where() + " order by g.g_sn");
    // The placeholders are positional and the subquery stands before the outer where in the text,
    // so its values must be bound first. Swapping the two loops would put the keyword values into
    // the warehouse condition.
    for (const QVariant& value : stockRows.values())
        select.bind(value);
    for (const QVariant& value : where.values())
        select.bind(value);
    return select;
}

TF_Kccx2::TF_Kccx2(QWidget* parent) : forms::QueryForm("库存查询", parent) {
    setObjectName("TF_Kccx2");
    resize(900, 560);
    const int index = addView("库存查询", {.period = false});
    View& v = view(index);
    cxGrid = v.grid;
    cxGrid->setObjectName("cxGrid");
    v.templateName = "kccx2";
    using forms::ColumnFormat;
    using forms::PriceTag;
    using ui::Summary;
    v.columns = {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::None, "品种合计："},
                 {"g_name", "商品名称", ColumnFormat::Plain, PriceTag::None, Summary::Count, "0"},
                 {"dw_name", "单位"},
                 {"gg_name", "规格型号"},
                 {"kcsl", "库存量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
                 {"g_sj", "预设售价", ColumnFormat::Money, PriceTag::SalesPrice},
                 {"g_sccs", "生产厂商"},
                 {"color_name", "颜色"},
                 {"g_bz", "备注"}};
    addWarehouseBox("仓库：");
    addClassBox("商品类别：", true);
    tkey = addKeywordBox("商品编号或名称：", "tkey", {});
    chkNoZero = new QCheckBox("不显示库存为零的商品", this);
    chkNoZero->setObjectName("chkNoZero");
    chkDisabled = new QCheckBox("显示禁用商品", this);
    chkDisabled->setObjectName("chkDisabled");
    optionStrip()->addWidget(chkNoZero);
    optionStrip()->addWidget(chkDisabled);
    optionStrip()->addStretch();
    // toggled also fires when code changes the switch, so without the activating() test the resets
    // in activated() would start searches while the form is still opening.
    for (QCheckBox* box : {chkNoZero, chkDisabled})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!activating()) search(0);
        });
    v.statement = [this] {
        return simpleStockStatement(ui::comboCode(warehouseBox), classCode(),
                                    business::cleanInput(keyword(tkey)), chkNoZero->isChecked(),
                                    chkDisabled->isChecked());
    };
}

void TF_Kccx2::activated() {
    chkNoZero->setChecked(false);
    chkDisabled->setChecked(false);
}

// There is a single view, so the index does not matter; the print gets the class as the text shown
// in the box, not its code.
QList<QPair<QString, QString>> TF_Kccx2::reportVariables(int index) {
    Q_UNUSED(index)
    return {{"splb", classBox->text().trimmed()}};
}

} // namespace inventory
