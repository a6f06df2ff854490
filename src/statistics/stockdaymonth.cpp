/*
 * Reports stock coming in or going out from one class, with side_ choosing the direction and the
 * view index choosing the daily or monthly tab. The constructor sets up both tabs in one loop and
 * hooks in totals() for the upper grid and rows() for the lower one. totals() groups ledger rows
 * by partner, goods and day or month; rows() takes those values back from a total and selects the
 * ledger rows behind it. The column keys, the select aliases and the lookups in rows() must
 * therefore stay in step.
 */
#include "statistics/stockdaymonth.h"

#include "business/systemparams.h"
#include "forms/warehouses.h"
#include "platform/ui/grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace statistics {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using ui::Summary;

namespace {

// These indexes must follow the order of the addView calls in the constructor.
constexpr int daily = 0;
constexpr int monthly = 1;

} // namespace

StockDayMonthReport::StockDayMonthReport(Side side, QWidget* parent)
    : forms::QueryForm(side == Side::In ? "入库日报月报" : "出库日报月报", parent), side_(side) {
    setObjectName(side == Side::In ? "TF_Rkrbyb" : "TF_Ckrbyb");
    resize(1000, 640);
    const bool in = side == Side::In;
    addView(in ? "入库日报" : "出库日报", {.lowerGrid = true, .periodCaption = "往来时间："});
    addView(in ? "入库月报" : "出库月报", {.period = false, .lowerGrid = true, .monthly = true});
    for (int index : {daily, monthly}) {
        // Each tab names its partner in its own box, so a box and the rows below it agree.
        const char* partnerName =
            in ? (index == daily ? "tGhsName" : "tghsname1") : (index == daily ? "tKhName" : "tKhName1");
        QLineEdit* partner = addViewPartnerBox(index, in ? Partner::Supplier : Partner::Customer,
                                               in ? "供货商名称：" : "客户名称：", partnerName);
        (index == daily ? dailyPartnerBox : monthlyPartnerBox) = partner;
        (index == daily ? tKey1 : tKey2) =
            addViewKeywordBox(index, "商品信息：", index == daily ? "tKey1" : "tKey2",
                              {"l.g_sn", "l.g_jm", "l.g_name"}, forms::Match::Contains, Keys::Every);

        // Who sees an amount: the stock-in side shows purchase money with the cost-price right,
        // the stock-out side sales money with the sales-price right.
        const PriceTag money = in ? PriceTag::CostPrice : PriceTag::SalesPrice;
        // The net amount and the tax carry this tag while the total carries money, so the two can
        // be shown or hidden separately.
        const PriceTag tax = in ? PriceTag::CostTax : PriceTag::SalesTax;
        // Keys match the aliases in totals(): the date is gl_kdrq on the daily tab and tjrq on the
        // monthly one.
        QList<ColumnSpec> totals = {
            {"ghs_name", in ? "供货商名称" : "客户名称", ColumnFormat::Plain, PriceTag::None, Summary::Count,
             "记录数：0"},
            {index == daily ? "gl_kdrq" : "tjrq", index == daily ? "日期" : "月份"},
            {"g_sn", "商品编号"},
            {"g_name", "商品名称"},
            {"dw_name", "单位"},
            {"gg_name", "规格型号"},
            {"color_name", "颜色"},
            {"sl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
            {"je", "金额", ColumnFormat::Money, tax, Summary::Sum},
            {"taxje", "税额", ColumnFormat::Money, tax, Summary::Sum},
        };
        // Cost and profit belong to the out side alone, since totals() selects zcb and lr just
        // there. The pieces are appended in display order, which puts cost before the total and
        // profit after it.
        if (!in)
            totals << ColumnSpec{"zcb", "销售成本", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum};
        totals << ColumnSpec{"zje", index == daily ? "合计金额" : "总金额", ColumnFormat::Money, money,
                             Summary::Sum};
        if (!in) totals << ColumnSpec{"lr", "利润", ColumnFormat::Money, PriceTag::Profit, Summary::Sum};
        totals << ColumnSpec{index == daily ? "g_bz" : "gl_note", "备注"};
        view(index).columns = totals;

        // These keys are ledger columns, which rows() fetches with l.*, plus ck_name from the
        // warehouse join.
        QList<ColumnSpec> lines = {
            {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
            {"gl_kdrq", "开单日期"},
            {"g_sn", "商品编号"},
            {"g_name", "商品名称"},
            {"gg_name", "规格型号"},
            {"dw_name", "单位"},
        };
        if (!in) lines << ColumnSpec{"gl_cbj", "成本价", ColumnFormat::Money, PriceTag::CostPrice};
        lines << ColumnSpec{"gl_dj", "单价", ColumnFormat::Money, money}
              << ColumnSpec{"gl_dzl", "折扣", ColumnFormat::Plain, PriceTag::Discount}
              << ColumnSpec{"gl_sl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum};
        if (!in)
            lines << ColumnSpec{"gl_zcb", "总成本", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum};
        lines << ColumnSpec{"gl_je", "金额", ColumnFormat::Money, tax, Summary::Sum}
              << ColumnSpec{"gl_tax", "税率", ColumnFormat::Plain, PriceTag::Tax}
              << ColumnSpec{"gl_taxdj", "含税单价", ColumnFormat::Money, tax}
              << ColumnSpec{"gl_taxje", index == daily ? "税金" : "税额", ColumnFormat::Money, tax,
                            Summary::Sum}
              << ColumnSpec{"gl_zje", "总金额", ColumnFormat::Money, money, Summary::Sum};
        if (!in) lines << ColumnSpec{"gl_lr", "利润", ColumnFormat::Money, PriceTag::Profit, Summary::Sum};
        lines << ColumnSpec{"ck_name", "仓库名称"};
        view(index).lowerColumns = lines;

        const QString prefix = in ? "rk" : "ck";
        // Gives rkrbb and rkybb for the in side, ckrbb and ckybb for the out side.
        view(index).templateName = prefix + (index == daily ? "rbb" : "ybb");
        // this-> is needed because the local column list named totals hides the method. index is
        // captured by value, as the lambda outlives the loop.
        view(index).statement = [this, index] { return this->totals(index); };
        view(index).detail = [this, index](int row) { return rows(index, row); };
    }
    for (QSpinBox* year : {view(monthly).beginYear, view(monthly).endYear})
        year->setRange(1900, 2100);
    // The monthly tab is queried as it is opened; back on the daily tab nothing runs.
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int tab) {
        // The activating() test keeps a tab change made during activation from starting a query.
        if (!activating() && tab == monthly) search(monthly);
    });
}

// The head opens a subquery that the tail closes, so the conditions placed between them filter
// ledger rows before they are summed. Goods details are joined afterwards with a left join, so a
// total whose goods row is missing is still listed, without its name.
db::Statement StockDayMonthReport::totals(int index) const {
    const bool in = side_ == Side::In;
    forms::Conditions where = conditions(
        index,
        {.date = "l.gl_kdrq", .warehouse = "l.ck_sn", .partner = "l.ghs_sn", .partnerName = "l.ghs_name"});
    where.add(in ? "l.gl_flag in ('cj', 'ct')" : "l.gl_flag in ('xs', 'xt')");
    // A date such as 2024-03-15 is cut to 2024-03, so all days of a month fall into one group.
    const QString period = index == daily ? "l.gl_kdrq" : "substr(l.gl_kdrq, 1, 7)";
    const QString periodName = index == daily ? "gl_kdrq" : "tjrq";
    // Starts with a comma because it is added to the end of the inner select list; for the in side
    // it adds nothing.
    const QString costs = in ? QString() : ", sum(l.gl_zcb) as zcb, sum(l.gl_lr) as lr";
    const QString head =
        QString("select t.*, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sptm, g.g_sccs, "
                "g.g_bz, '' as gl_note from (select l.ghs_name, l.ghs_sn, l.g_sn, %1 as %2, "
                "sum(l.gl_sl) as sl, sum(l.gl_zje) as zje, sum(l.gl_je) as je, "
                "sum(l.gl_taxje) as taxje%3 from jxc_goodslist l "
                "join jxc_ckxx c on c.ck_sn = l.ck_sn")
            .arg(period, periodName, costs);
    // Grouping by ghs_sn as well as the name keeps two partners with the same name apart. The
    // order is newest period first.
    const QString tail =
        QString(" group by l.ghs_name, l.g_sn, %1, l.ghs_sn) t "
                "left join jxc_goods g on g.g_sn = t.g_sn order by t.%2 desc, t.g_sn, t.ghs_name")
            .arg(period, periodName);
    return where.statement(head, tail);
}

// Expects row to be a row of the tab's current totals result. Besides building the statement it
// sets the caption above the lower grid to that row's partner. The date is compared through the
// same expression that totals() groups by, so a monthly 2024-03 matches each of its days. coalesce
// is there because a null ghs_sn equals nothing in SQL, so ledger rows without a partner code
// would otherwise never match.
db::Statement StockDayMonthReport::rows(int index, int row) const {
    const View& v = view(index);
    const db::ResultSet& totals = v.query->data();
    const QString when = totals.textAt(row, totals.columnIndex(index == daily ? "gl_kdrq" : "tjrq"));
    const QString partner = totals.textAt(row, totals.columnIndex("ghs_sn"));
    const QString goods = totals.textAt(row, totals.columnIndex("g_sn"));
    v.lowerCaption->setText((side_ == Side::In ? "当前供货商业务明细：" : "当前客户业务明细：") +
                            totals.textAt(row, totals.columnIndex("ghs_name")));
    // The rows behind the total: its date, partner and goods, whatever the boxes say now.
    forms::Conditions where;
    // This condition set starts empty, so the operator's warehouse limit must be added here
    // explicitly.
    forms::restrictToOperatorWarehouses(where, "l.ck_sn");
    where.add(side_ == Side::In ? "l.gl_flag in ('cj', 'ct')" : "l.gl_flag in ('xs', 'xt')");
    where.add(index == daily ? "l.gl_kdrq = ?" : "substr(l.gl_kdrq, 1, 7) = ?", {when});
    where.add("coalesce(l.ghs_sn, '') = ? and l.g_sn = ?", {partner, goods});
    return where.statement("select l.*, c.ck_name as ck_name from jxc_goodslist l "
                           "join jxc_ckxx c on c.ck_sn = l.ck_sn",
                           " order by l.gl_kdrq desc, l.g_sn, l.ghs_name");
}

// The daily tab opens on this month to today, the monthly tab on this month alone.
void StockDayMonthReport::resetPeriod(int index) {
    forms::QueryForm::resetPeriod(index);
    // Must follow the base call, which could otherwise overwrite these months. Both ends get the
    // same month.
    if (index == monthly) setMonths(index, today().year(), today().month(), today().year(), today().month());
}

void StockDayMonthReport::activated() {
    tKey1->clear();
    tKey2->clear();
    // rows() writes these captions, so without clearing them a reopened form would still name the
    // last partner.
    for (int index : {daily, monthly})
        view(index).lowerCaption->clear();
    const business::SystemParams& p = business::systemParams();
    // Printing on the in side needs the cost right alone; the out side has both cost and sales
    // columns and needs both rights.
    btn_Prin->setEnabled(side_ == Side::In ? p.canSeeCostPrice : p.canSeeCostPrice && p.canSeeSalePrice);
}

// Supplies the print template with the month range; the daily tab has no extra variables. The
// month is cut out by position, counting from 0: "2024-03" gives "2024" and, past the dash, "03",
// joined as "2024年 03月".
QList<QPair<QString, QString>> StockDayMonthReport::reportVariables(int index) {
    if (index != monthly) return {};
    const auto month = [](const QString& yearMonth) {
        return yearMonth.left(4) + "年 " + yearMonth.mid(5, 2) + "月";
    };
    return {{"date1", month(monthBegin(monthly))}, {"date2", month(monthEnd(monthly))}};
}

} // namespace statistics
