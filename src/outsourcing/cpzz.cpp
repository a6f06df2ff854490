/*
 * Follows a sale from its order through processing, receipts, outsourcing and stock issue, on two
 * tabs. The first lists checked sales documents that carry a production number, with the goods
 * lines of a chosen one beneath. The second gathers the sale's own lines and the related documents
 * that share this number into one sorted list. Activating an order row or pressing the button
 * copies its number and period to the second tab and shows it, and that tab change starts the
 * search. The statements are built from the key fields and periods at the moment a search asks for
 * them.
 */
#include "outsourcing/cpzz.h"

#include "platform/ui/controls.h"
#include "platform/ui/grid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace outsourcing {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using ui::Summary;

TF_Cpzz::TF_Cpzz(QWidget* parent) : forms::QueryForm("单据追踪", parent) {
    setObjectName("TF_Cpzz");
    resize(1000, 640);
    btn_Ckmx = ui::makeButton(this, "查看明细", "btn_Ckmx");
    optionStrip()->addWidget(btn_Ckmx);
    optionStrip()->addStretch();
    connect(btn_Ckmx, &QPushButton::clicked, this, &TF_Cpzz::btn_CkmxClick);

    // Both views must exist before the loop and the settings below, which reach them by index.
    addView("销售订单", {.lowerGrid = true});
    addView("制造单查询", {.periodCaption = "销售日期："});
    for (int index : {ordersView, trackingView}) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel("销售单号或制造单号：", this));
        QLineEdit* key = ui::makeCodeEdit(this, index == ordersView ? "tKey" : "tkey2", 32);
        row->addWidget(key, 1);
        view(index).strip->addLayout(row);
        (index == ordersView ? tKey : tkey2) = key;
        // The index is captured by value because the handler runs long after the loop variable is
        // gone. Return in either field searches only the tab that field belongs to.
        connect(key, &QLineEdit::returnPressed, this, [this, index] { search(index); });
    }
    // The handler takes no row from the signal; it reads the grid's focused row, so the button and
    // row activation share one path.
    connect(view(ordersView).grid, &ui::Grid::rowActivated, this, &TF_Cpzz::btn_CkmxClick);

    view(ordersView).columns = {
        {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"ls_fdmc", "制造单号"},
        {"ls_xsrq", "开单日期"},
        {"kh_name", "客户名称"},
        {"ck_name", "仓库名称"},
        {"ls_yfje", "应收金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
        {"ls_sfje", "实收金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
        {"ls_ckrq", "交货日期"},
        {"u_name", "经办人"},
        {"a_name", "操作员"},
        {"ls_note", "备注"},
    };
    view(ordersView).lowerColumns = {
        {"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"g_name", "商品名称"},
        {"gg_name", "规格型号"},
        {"color_name", "颜色"},
        {"dw_name", "单位"},
        {"ls_dj", "单价", ColumnFormat::Money, PriceTag::SalesPrice},
        {"ls_dzl", "打折率", ColumnFormat::Plain, PriceTag::SalesPrice},
        {"ls_sl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
        {"ls_je", "金额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum},
        {"ls_tax", "税率", ColumnFormat::Plain, PriceTag::SalesTax},
        {"ls_taxdj", "含税单价", ColumnFormat::Money, PriceTag::SalesTax},
        {"ls_taxje", "税额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum},
        {"ls_zje", "总金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
        {"t_ph", "制造单号"},
        {"ls_bz", "备注"},
    };
    // These keys are the column names of the first select in tracking(), as a union takes its
    // names from there. The quantity has no sum: the list mixes sale, processing, receipt and
    // issue of the same goods, so a total would count them several times.
    view(trackingView).columns = {
        {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"zzdh", "制造单号"},
        {"rq", "开单日期"},
        {"g_sn", "商品编号"},
        {"g_name", "商品名称"},
        {"danwei", "相关单位"},
        {"ck_name", "仓库"},
        {"ls_sl", "数量", ColumnFormat::Quantity},
        {"djlx", "单据类型"},
        {"zt", "状态"},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
        {"u_name", "经办人"},
    };
    view(ordersView).numberColumn = "gl_djh";
    view(ordersView).statement = [this] { return orders(); };
    view(ordersView).detail = [this](int row) { return lines(row); };
    view(trackingView).statement = [this] { return tracking(); };
    // The tracking tab is queried as it is shown.
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int) {
        // btn_CkmxClick relies on this search when it switches tabs. Tab changes made while the
        // form is activating do not query.
        if (!activating() && currentView() == trackingView) search(trackingView);
    });
}

// The period runs from the first of the previous month to today: on 15 March it starts on 1
// February, on 10 January on 1 December of the year before.
void TF_Cpzz::resetPeriod(int index) {
    setPeriod(index, QDate(today().year(), today().month(), 1).addMonths(-1), today());
}

void TF_Cpzz::activated() {
    tKey->clear();
    tkey2->clear();
    view(ordersView).lowerCaption->clear();
}

db::Statement TF_Cpzz::orders() const {
    // The condition on ls_fdmc drops null and empty numbers alike, so each row listed has a number
    // for btn_CkmxClick to hand on.
    forms::Conditions where = conditions(ordersView, {.date = "d.ls_xsrq", .warehouse = "d.ck_sn"});
    where.add("d.ls_status = 1 and coalesce(d.ls_fdmc, '') <> ''");
    where.keyword({"d.gl_djh", "d.ls_fdmc"}, tKey->text());
    // Names are looked up, not required: a document whose customer, warehouse or salesperson
    // has gone is still followed, with an empty name.
    return where.statement("select d.*, k.kh_name, c.ck_name, u.u_name from jxc_lsxsd d "
                           "left join jxc_khxx k on k.kh_sn = d.kh_sn "
                           "left join jxc_ckxx c on c.ck_sn = d.ck_sn "
                           "left join jxc_user u on u.u_sn = d.u_sn",
                           " order by d.id desc");
}

// Besides building the statement, this sets the caption over the lower grid from the same row. The
// row must be a valid one of the orders result.
db::Statement TF_Cpzz::lines(int row) const {
    const db::ResultSet& documents = view(ordersView).query->data();
    view(ordersView)
        .lowerCaption->setText("单据的详细信息：" + documents.textAt(row, documents.columnIndex("kh_name")));
    const QString number = documents.textAt(row, documents.columnIndex("gl_djh"));
    // The coalesce keeps a null t_zp from turning the whole joined name into null. Lines whose
    // goods record is gone still appear through the left join, without a name.
    return db::Statement("select s.*, g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz, g.dw_name, "
                         "g.g_name || coalesce(s.t_zp, '') as g_name from jxc_lsxssp s "
                         "left join jxc_goods g on g.g_sn = s.g_sn where s.gl_djh = ? order by s.id",
                         {number});
}

db::Statement TF_Cpzz::tracking() const {
    // The sales documents F followed: checked, of the period, matching the number typed.
    forms::Conditions sales = conditions(trackingView, {.date = "f.ls_xsrq"});
    // Period and checked status restrict the sale alone. A receipt dated April still shows under a
    // sale of March, and related documents not yet checked show with their pending state.
    sales.add("f.ls_status = 1");
    sales.keyword({"f.gl_djh", "f.ls_fdmc"}, tkey2->text());
    // Take the text only after the last condition is added, since the values are read from the
    // same object further down and must match it. Used alone, it lets a sale without an order
    // number list its own lines.
    const QString followed = sales.text();
    // The related kinds meet F through its order number, which must be there: documents without
    // one would otherwise all meet every sales document without one.
    const QString ordered = followed + " and coalesce(f.ls_fdmc, '') <> ''";
    // An inner join, unlike the name lookups: a line whose goods record is missing drops out of
    // the list.
    const QString goods = "join jxc_goods g on g.g_sn = %1 ";
    // Union matches columns by position, so each part must select the same fourteen in the same
    // order. The last is the sort rank that places the kinds of document within a number.
    const QStringList parts = {
        // 1: F's own lines.
        "select f.gl_djh, f.ls_fdmc as zzdh, f.ls_xsrq as rq, s.g_sn, g.g_name, k.kh_name as danwei, "
        "c.ck_name, s.ls_sl, '商品销售' as djlx, '已排单' as zt, g.dw_name, g.gg_name, u.u_name, 1 as dsort "
        "from jxc_lsxsd f join jxc_lsxssp s on s.gl_djh = f.gl_djh " +
            goods.arg("s.g_sn") +
            "left join jxc_khxx k on k.kh_sn = f.kh_sn left join jxc_ckxx c on c.ck_sn = f.ck_sn "
            "left join jxc_user u on u.u_sn = f.u_sn where " +
            followed,
        // 2: processing orders whose product line carries the number.
        "select o.gl_djh, p.jg_zzdh, o.jg_scrq, p.g_sn, g.g_name, d.de_name, c.ck_name, p.jg_sl, '产品加工', "
        "case when o.jg_status = 0 then '待加工' else '已加工' end, g.dw_name, g.gg_name, u.u_name, 2 "
        "from jxc_scjgd o join jxc_scjgdlb p on p.gl_djh = o.gl_djh " +
            goods.arg("p.g_sn") +
            "join jxc_lsxsd f on f.ls_fdmc = p.jg_zzdh left join jxc_dept d on d.de_sn = o.de_sn "
            "left join jxc_ckxx c on c.ck_sn = o.ck_sn left join jxc_user u on u.u_sn = o.u_sn where " +
            ordered,
        // 4: processed-product receipts of such a product line.
        "select r.gl_djh, p.jg_zzdh, r.sc_rq, l.g_sn, g.g_name, '', c.ck_name, l.sc_sl, '产品入库', "
        "case when r.sc_status = 0 then '待入库' else '已入库' end, g.dw_name, g.gg_name, u.u_name, 4 "
        "from jxc_jgrkd r join jxc_jgrksp l on l.gl_djh = r.gl_djh " +
            goods.arg("l.g_sn") +
            "join jxc_scjgdlb p on p.gl_djh = l.gl_djh2 and p.g_sn = l.g_sn "
            "join jxc_lsxsd f on f.ls_fdmc = p.jg_zzdh left join jxc_ckxx c on c.ck_sn = r.ck_sn "
            "left join jxc_user u on u.u_sn = r.u_sn where " +
            ordered,
        // 6: outsourced processing carrying the number.
        "select w.gl_djh, w.wf_zzdh, w.wf_fdrq, w.g_sn, g.g_name, d.de_name, '', w.wf_sl, '外发加工', "
        "case when w.wf_status = 0 then '待外发' else '已外发' end, g.dw_name, g.gg_name, u.u_name, 6 "
        "from jxc_wfjgd w " +
            goods.arg("w.g_sn") +
            "join jxc_lsxsd f on f.ls_fdmc = w.wf_zzdh left join jxc_dept d on d.de_sn = w.de_sn "
            "left join jxc_user u on u.u_sn = w.u_sn where " +
            ordered,
        // 8: outsourced receipts against such a document.
        "select r.gl_djh, w.wf_zzdh, r.ws_shrq, r.g_sn, g.g_name, d.de_name, c.ck_name, r.ws_sl, '外发收货', "
        "case when r.ws_status = 0 then '待收货' else '已收货' end, g.dw_name, g.gg_name, u.u_name, 8 "
        "from jxc_wfshd r " +
            goods.arg("r.g_sn") +
            "join jxc_wfjgd w on w.gl_djh = r.gl_djh2 and w.g_sn = r.g_sn "
            "join jxc_lsxsd f on f.ls_fdmc = w.wf_zzdh left join jxc_dept d on d.de_sn = w.de_sn "
            "left join jxc_ckxx c on c.ck_sn = r.ck_sn left join jxc_user u on u.u_sn = r.u_sn where " +
            ordered,
        // 10: goods issue notes of F's lines. The cross joins keep the order F, its lines, their
        // issue lines: left to itself the engine walks every sales document for each issue line.
        "select n.gl_djh, f.ls_fdmc, n.ck_rq, i.g_sn, g.g_name, k.kh_name, c.ck_name, i.ck_sl, '商品出库', "
        "case when n.ck_status = 0 then '待出库' else '已出库' end, g.dw_name, g.gg_name, u.u_name, 10 "
        "from jxc_lsxsd f cross join jxc_lsxssp s cross join jxc_cksp i cross join jxc_ckd n " +
            goods.arg("i.g_sn") +
            "left join jxc_khxx k on k.kh_sn = n.kh_sn left join jxc_ckxx c on c.ck_sn = n.ck_sn "
            "left join jxc_user u on u.u_sn = n.u_sn where s.gl_djh = f.gl_djh and i.id2 = s.id2 and "
            "n.gl_djh = i.gl_djh and " +
            ordered,
    };
    // Each part binds the sales conditions once.
    QVariantList values;
    // Placeholders are filled by position: four sales values and six parts make 24. A part that
    // held the condition text twice, or not at all, would shift the values of those after it.
    for (int i = 0; i < parts.size(); ++i)
        values += sales.values();
    // Plain union merges equal rows. If two sales documents carry the same number, a processing
    // line with that number meets both but is listed once. Sorting by number first keeps the
    // documents of one order together.
    return db::Statement("select * from (" + parts.join(" union ") + ") queue order by zzdh, dsort, g_sn, rq",
                         values);
}

void TF_Cpzz::btn_CkmxClick() {
    const View& orders = view(ordersView);
    const int row = orders.grid->focusedRow();
    // Without a focused row, an opened query and at least one record there is no number to follow,
    // and nothing changes.
    if (row < 0 || !orders.query->isOpen() || orders.query->data().recordCount() == 0) return;
    const db::ResultSet& documents = orders.query->data();
    // Both tabs filter on ls_xsrq, so taking over the period keeps the chosen sale inside the
    // tracking range. Period and number must be set before the search or the tab switch, which
    // read them.
    setPeriod(trackingView, periodBegin(ordersView), periodEnd(ordersView));
    tkey2->setText(documents.textAt(row, documents.columnIndex("ls_fdmc")));
    // Choosing the tab already shown emits no currentChanged, so the search is called directly.
    // Otherwise the switch triggers it, and a second call here would query twice.
    if (currentView() == trackingView)
        search(trackingView);
    else
        setCurrentView(trackingView);
}

} // namespace outsourcing
