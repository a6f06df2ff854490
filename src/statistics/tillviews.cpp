/*
 * Builds the query screens over the till's sales: a journal of bills and goods lines, rankings
 * with charts, goods statistics with a detail per goods, cash in and out, and takings per cashier.
 * Each query form's constructor adds its views and gives them columns and a statement callback,
 * which reads the filter boxes when it runs, so a search uses the choices of that moment. The
 * activated overrides refill boxes, set defaults or set the print right. The statistics hand
 * period and goods to the detail form through setGoods before showing it, while the cash form
 * passes the direction to its dialog through the session.
 */
#include "statistics/tillviews.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "forms/posslip.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/rankingchart.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace statistics {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using ui::Summary;

namespace {

// The entry with this code stands for no filter. The two helpers below turn it into an empty
// string, and the statements then add no condition.
const QString allItemCode = "-1";

// The name chosen in a cashier box, empty for its all-item.
QString chosenCashier(const QComboBox* box) {
    // Gives the shown name and not the code, because bills, goods lines and ledger rows are
    // matched on a_name. The index is tested first, so a box with nothing chosen counts as no
    // filter and its code is not looked up at -1.
    if (box->currentIndex() < 0 || ui::comboCodeAt(box, box->currentIndex()) == allItemCode) return QString();
    return box->currentText();
}

// The code chosen in an employee box, empty for its all-item.
QString chosenCode(const QComboBox* box) {
    if (box->currentIndex() < 0) return QString();
    const QString code = ui::comboCodeAt(box, box->currentIndex());
    return code == allItemCode ? QString() : code;
}

// The box is returned empty; filling it is left to the form. The label goes in first so that it
// stands to the left of its box in the row.
QComboBox* addBox(QWidget* owner, QHBoxLayout* row, const QString& label, const char* name) {
    auto* box = new QComboBox(owner);
    box->setObjectName(name);
    row->addWidget(new QLabel(label, owner));
    row->addWidget(box);
    return box;
}

// The report lives only for this call, so printPosSlip has to be finished with it when it returns.
void showSlip(const QString& number) {
    report::Report slip;
    forms::printPosSlip(slip, number);
}

// Hung sales wait to be taken up again at the till; they are no sales and stay out of sums.
const char* const notHung = "coalesce(h.pos_note, '') <> 'gd'";

} // namespace

// ---- the sales journal ----

TF_Posxs_Lsz::TF_Posxs_Lsz(QWidget* parent) : forms::QueryForm("POS销售流水账", parent) {
    setObjectName("TF_Posxs_Lsz");
    resize(1000, 600);
    btnView->show();

    const int bills = addView("单据流水表", {.periodCaption = "查询时间："});
    auto* billRow = new QHBoxLayout;
    comSyy = addBox(this, billRow, "收银员：", "comSyy");
    comUser = addBox(this, billRow, "经办人：", "comUser");
    billRow->addStretch();
    view(bills).strip->addLayout(billRow);
    View& b = view(bills);
    b.columns = {
        {"pos_xsrq", "销售日期", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"gl_djh", "单据号"},
        {"pos_sfje", "总金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_xj", "现金", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_czk", "储值卡", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_yhk", "银行卡", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_djq", "兑金券", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_mlje", "抹零金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_wxje", "微信", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_zfbje", "支付宝", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_yhzkje", "优惠金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_zlje", "找零金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"a_name", "收银员"},
        {"u_name", "经办人"},
        {"pos_note", "备注"},
    };
    b.numberColumn = "gl_djh";
    b.templateName = "poslsz";
    b.datasetName = "frxDBDataset3";
    b.statement = [this, bills] {
        // The conditions name the bill as h, so the query below must keep that alias. The member
        // is left joined and a bill without one stays, but the warehouse is an inner join: a bill
        // whose ck_sn has no row in jxc_ckxx does not appear.
        forms::Conditions where = conditions(bills, {.date = "h.pos_xsrq", .warehouse = "h.ck_sn"});
        // One cashier or handler is that one only, never another whose name holds it.
        const QString cashier = chosenCashier(comSyy);
        if (!cashier.isEmpty()) where.add("h.a_name = ?", {cashier});
        // The handler is compared by code and the cashier by name, because that is what the bill
        // stores of each: u_sn and a_name.
        const QString handler = chosenCode(comUser);
        if (!handler.isEmpty()) where.add("h.u_sn = ?", {handler});
        // A sale without a salesperson is still a sale of the till.
        return where.statement(
            "select h.id, h.pos_xsrq, h.gl_djh, h.pos_sfje, h.pos_xj, h.pos_czk, h.pos_yhk, h.pos_djq, "
            "h.pos_mlje, h.pos_wxje, h.pos_zfbje, h.pos_yhzkje, h.pos_zlje, h.a_name, u.u_name, h.pos_note, "
            "h.hy_sn, m.hy_bh, h.pos_yfje, m.hy_name, h.u_sn, h.pos_zffs, h.pos_yhje, h.pos_bcjf, h.pos_zjf "
            "from jxc_posxsd h left join jxc_user u on u.u_sn = h.u_sn "
            "join jxc_ckxx c on c.ck_sn = h.ck_sn left join jxc_hyxx m on m.hy_sn = h.hy_sn",
            " order by h.pos_xsrq desc, h.id desc");
    };

    // The second view has one row per goods line, where the first has one per bill. Its index, 1,
    // is what showPrintRight tests, so the order of the two addView calls matters.
    const int lines = addView("商品明细表", {.periodCaption = "查询时间："});
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(new QLabel("请输入单据号/会员编号或姓名查询：", this));
    tKey = ui::makeCodeEdit(this, "tKey", 64);
    lineRow->addWidget(tKey, 1);
    view(lines).strip->addLayout(lineRow);
    View& l = view(lines);
    l.columns = {
        {"pos_xsrq", "销售时间", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"gl_djh", "单据号"},
        {"g_sn", "商品编号"},
        {"g_name", "商品名称"},
        {"pos_dj", "单价", ColumnFormat::Money, PriceTag::SalesPrice},
        {"pos_dzl", "打折率", ColumnFormat::Plain, PriceTag::SalesPrice},
        {"pos_sl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
        {"pos_zje", "总金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
    };
    l.numberColumn = "gl_djh";
    l.templateName = "posmxb";
    l.datasetName = "frxDBDataset4";
    l.statement = [this, lines] {
        // Period and warehouse are taken from the bill, which the line reaches through gl_djh; a
        // line whose bill is not found drops out of the list.
        forms::Conditions where = conditions(lines, {.date = "h.pos_xsrq", .warehouse = "h.ck_sn"});
        where.keyword({"l.gl_djh", "k.kh_sn", "k.kh_name", "k.kh_jm"}, tKey->text());
        // t_zp is appended to the goods name with null turned into an empty text, since joining a
        // null with || would make the whole name null. The customer is left joined because the
        // keyword also looks in its columns and a bill may have none.
        return where.statement(
            "select l.id, h.pos_xsrq, l.gl_djh, l.g_sn, g.g_name || coalesce(l.t_zp, '') as g_name, "
            "l.pos_dj, "
            "l.pos_dzl, l.pos_sl, l.pos_zje, l.dw_name, g.gg_name, g.color_name, k.kh_sn, k.kh_name, "
            "m.hy_bh, "
            "m.hy_name, l.a_name, l.g_xlh, l.pos_lsj, l.pos_zsl, l.g_sptm, l.pos_zhje, l.t_ph, l.t_yxq, "
            "l.pos_cbj, l.pos_zcb, h.hy_sn from jxc_posxssp l join jxc_posxsd h on h.gl_djh = l.gl_djh "
            "join jxc_goods g on g.g_sn = l.g_sn left join jxc_khxx k on k.kh_sn = h.kh_sn "
            "join jxc_ckxx c on c.ck_sn = h.ck_sn left join jxc_hyxx m on m.hy_sn = h.hy_sn",
            " order by h.pos_xsrq desc, l.id");
    };
    connect(tKey, &QLineEdit::returnPressed, this, [this, lines] { search(lines); });
    // The print right depends on the tab, so it is set at each change. The goods lines are
    // searched as soon as their tab opens, except while the form is being activated, when a tab
    // change is not the user's.
    connect(cxTab, &QTabWidget::currentChanged, this, [this, lines](int index) {
        showPrintRight();
        if (index == lines && !activating()) search(lines);
    });
}

void TF_Posxs_Lsz::activated() {
    tKey->clear();
    forms::fillAdminCombo(comSyy, "所有收银员");
    forms::fillUserCombo(comUser, "u_xs", "所有经办人");
    // Index 0 is chosen only if filling the box gave it an entry; otherwise -1 leaves nothing
    // chosen, which the helpers above read as no filter.
    comSyy->setCurrentIndex(comSyy->count() > 0 ? 0 : -1);
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    showPrintRight();
}

// Runs on activation and at each tab change, because the answer depends on the view in front. The
// bills stay printable without the sales price right.
void TF_Posxs_Lsz::showPrintRight() {
    // The goods lines are printed with their prices, so only for who may see them.
    btn_Prin->setEnabled(currentView() != 1 || business::systemParams().canSeeSalePrice);
}

void TF_Posxs_Lsz::viewDocument(const QString& number) {
    showSlip(number);
}

// ---- the sales ranking ----

namespace {

// The sums of a group of the till's ledger rows; the margin is 0 where the amounts net to 0.
const char* const rankingSums =
    "sum(l.gl_sl) as sl, sum(l.gl_zje) as zje, sum(l.gl_lr) as lr, "
    "case when sum(l.gl_zje) = 0 then 0 else round(sum(l.gl_lr) * 100 / sum(l.gl_zje), 2) end as lrl";

QList<ColumnSpec> rankingColumns(QList<ColumnSpec> keys) {
    // first() needs an element, so keys must hold at least one column. The first one carries the
    // record count in its footer, whichever key the ranking has.
    keys.first().summary = Summary::Count;
    keys.first().summaryFormat = "记录数：0";
    // The margin column has no sum, because percentages do not add up: profits of 10 on 100 and 10
    // on 50 are margins of 10 and 20, but together 20 on 150, which is 13.33 and not 30.
    keys << ColumnSpec{"sl", "销售数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum}
         << ColumnSpec{"zje", "总销售额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum}
         << ColumnSpec{"lr", "利润", ColumnFormat::Money, PriceTag::Profit, Summary::Sum}
         << ColumnSpec{"lrl", "毛利率(%)", ColumnFormat::Plain, PriceTag::Profit};
    return keys;
}

const QStringList chartContents{"总销售额", "销售数量", "销售利润", "销售利润率"};
// Runs parallel to chartContents: entry i here is the query field behind content i there. Changing
// the order of one list alone would show figures under the wrong heading.
const char* const chartFields[] = {"zje", "sl", "lr", "lrl"};

} // namespace

TF_Posxs_Ph::TF_Posxs_Ph(QWidget* parent) : forms::QueryForm("POS 销售排行", parent) {
    setObjectName("TF_Posxs_Ph");
    resize(1000, 620);
    addClassBox("类别名称：", true);

    const int goods = addView("商品销售排行");
    auto* goodsRow = new QHBoxLayout;
    goodsRow->addWidget(new QLabel("商品名称：", this));
    tKey = ui::makeCodeEdit(this, "tKey", 64);
    goodsRow->addWidget(tKey, 1);
    view(goods).strip->addLayout(goodsRow);
    view(goods).columns = rankingColumns({{"g_sn", "商品编号"}, {"gname", "商品名称"}});
    view(goods).templateName = "possxph1";
    view(goods).datasetName = "frxDBDataset1";
    view(goods).statement = [this, goods] {
        // The rankings read the ledger jxc_goodslist and not the bills. The condition on gl_flag
        // and gl_fdmc is repeated in all three statements and has to stay the same in each, or the
        // rankings would cover different rows.
        forms::Conditions where = conditions(goods, {.date = "l.gl_kdrq", .warehouse = "l.ck_sn"});
        where.add("l.gl_flag in ('xs', 'xt') and l.gl_fdmc = '99'");
        where.keyword({"l.g_sn", "l.g_name", "l.g_jm"}, tKey->text());
        // Ledger rows carry a goods name of their own, which can differ between rows of one code.
        // Grouping by code alone and taking max of the name keeps one row per goods.
        return where.statement(QString("select l.g_sn, max(l.g_name) as gname, %1 from jxc_goodslist l "
                                       "join jxc_ckxx c on c.ck_sn = l.ck_sn")
                                   .arg(rankingSums),
                               " group by l.g_sn order by l.g_sn");
    };

    const int cashiers = addView("收银员销售排行");
    auto* cashierRow = new QHBoxLayout;
    comSyy = addBox(this, cashierRow, "收银员名称：", "comSyy");
    cashierRow->addStretch();
    view(cashiers).strip->addLayout(cashierRow);
    view(cashiers).columns = rankingColumns({{"a_sn", "操作员编号"}, {"a_name", "操作员姓名"}});
    view(cashiers).templateName = "possxph2";
    view(cashiers).datasetName = "frxDBDataset2";
    view(cashiers).statement = [this, cashiers] {
        forms::Conditions where = conditions(cashiers, {.date = "l.gl_kdrq", .warehouse = "l.ck_sn"});
        where.add("l.gl_flag in ('xs', 'xt') and l.gl_fdmc = '99'");
        const QString cashier = chosenCashier(comSyy);
        if (!cashier.isEmpty()) where.add("l.a_name = ?", {cashier});
        // The join to jxc_admin goes by name and only serves to find the code. A name missing
        // there drops out of the ranking, and a name has to be unique there, since a second match
        // would count each ledger row twice.
        return where.statement(QString("select max(a.a_sn) as a_sn, l.a_name, %1 from jxc_goodslist l "
                                       "join jxc_admin a on a.a_name = l.a_name "
                                       "join jxc_ckxx c on c.ck_sn = l.ck_sn")
                                   .arg(rankingSums),
                               " group by l.a_name order by lrl desc");
    };

    const int classes = addView("商品类别销售排行");
    view(classes).columns = rankingColumns({{"gc_sn", "类别编号"}, {"gcname", "类别名称"}});
    view(classes).templateName = "possxph3";
    view(classes).datasetName = "frxDBDataset3";
    view(classes).statement = [this, classes] {
        // Only this ranking passes a column for the goods class, because only its query joins
        // jxc_goods as g; the other two have no such alias.
        forms::Conditions where =
            conditions(classes, {.date = "l.gl_kdrq", .warehouse = "l.ck_sn", .goodsClass = "g.gc_sn"});
        where.add("l.gl_flag in ('xs', 'xt') and l.gl_fdmc = '99'");
        // Rows come by margin, highest first, as with the cashiers, whereas the goods ranking is
        // in code order. The inner joins leave out ledger rows whose goods or class no longer have
        // a row.
        return where.statement(QString("select g.gc_sn, max(gc.gc_name) as gcname, %1 from jxc_goodslist l "
                                       "join jxc_goods g on g.g_sn = l.g_sn "
                                       "join jxc_goodsclass gc on gc.gc_sn = g.gc_sn "
                                       "join jxc_ckxx c on c.ck_sn = l.ck_sn")
                                   .arg(rankingSums),
                               " group by g.gc_sn order by lrl desc");
    };

    const char* titles[] = {"商品销售排行", "收银员销售排行", "商品类别销售排行"};
    // i serves as the view's index, the chart's index and the place in titles, so the titles must
    // follow the order of the addView calls above.
    for (int i = 0; i < 3; ++i) {
        charts[i] = new ui::RankingChart(titles[i], chartContents, this);
        charts[i]->setObjectName(QString("chart%1").arg(i + 1));
        QTabWidget* pages = addChartPage(i, charts[i]);
        // Page 1 of a view holds its chart. feedChart draws only when that page is in front, so
        // the chart has to be fed again when the user turns to it.
        connect(pages, &QTabWidget::currentChanged, this, [this, i](int page) {
            if (page == 1) feedChart(i);
        });
        // feedChart reads the rows already loaded, so this connection has to come after the one
        // that runs the search; Qt calls slots in the order they were connected. The Enter key
        // handler below keeps the same order, search first and chart second.
        connect(view(i).search, &QPushButton::clicked, this, [this, i] { feedChart(i); });
    }
    connect(tKey, &QLineEdit::returnPressed, this, [this, goods] {
        search(goods);
        feedChart(goods);
    });
    // The cashier and class tabs start afresh each time they are entered, with the default period,
    // the table page and a new search. The goods tab keeps its state.
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int tab) {
        if (!activating() && tab > 0) resetView(tab);
    });
    auto* note = new QLabel("说明：查询显示的总金额不包括优惠金额", this);
    note->setObjectName("lblNote");
    layout()->addWidget(note);
}

// Hands the loaded rows of a view to its chart. Only the label column differs between the views;
// the four measures have the same field names in all three because they share rankingSums.
void TF_Posxs_Ph::feedChart(int index) {
    const db::ResultSet& rows = view(index).query->data();
    const char* labelField = index == 0 ? "gname" : index == 1 ? "a_name" : "gcname";
    QStringList labels;
    // One list per measure, each as long as labels. Goods A with 100, 5, 20, 20 and goods B with
    // 50, 1, 5, 10 give the lists {100, 50}, {5, 1}, {20, 5} and {20, 10}.
    QList<QList<double>> values(4);
    for (int r = 0; r < rows.recordCount(); ++r) {
        labels << rows.textAt(r, rows.columnIndex(labelField));
        for (int c = 0; c < 4; ++c)
            values[c] << rows.valueAt(r, rows.columnIndex(chartFields[c])).toDouble();
    }
    charts[index]->setRows(labels, values);
    // With the table page in front only the data is set; turning to the chart page calls this
    // method again and then builds the drawing.
    if (view(index).displayPages->currentIndex() == 1) charts[index]->build();
}

void TF_Posxs_Ph::resetView(int index) {
    // The period is reset before the search that reads it, and the chart is fed last, from the new
    // rows. Going back to page 0 sends a page change, but its handler reacts to page 1 only.
    forms::QueryForm::resetPeriod(index);
    charts[index]->reset();
    view(index).displayPages->setCurrentIndex(0);
    search(index);
    feedChart(index);
}

void TF_Posxs_Ph::activated() {
    hideClassPanel();
    forms::fillAdminCombo(comSyy, "所有收银员");
    comSyy->setCurrentIndex(comSyy->count() > 0 ? 0 : -1);
    tKey->clear();
    // The charts are cleared and the table pages brought to the front, so that a form opened again
    // does not show the drawings of its last use.
    for (int i = 0; i < 3; ++i) {
        charts[i]->reset();
        view(i).displayPages->setCurrentIndex(0);
    }
    // The rankings show sales amounts and profit side by side, and the two together give away the
    // cost: 100 sold at a profit of 20 means a cost of 80. Printing therefore needs both rights.
    const bool both = business::systemParams().canSeeCostPrice && business::systemParams().canSeeSalePrice;
    btn_Prin->setEnabled(both);
}

// ---- goods statistics and their detail ----

TF_Posxs_Tj::TF_Posxs_Tj(QWidget* parent) : forms::QueryForm("POS 商品销售统计", parent) {
    setObjectName("TF_Posxs_Tj");
    resize(900, 560);
    // A row here stands for a goods and not for a bill, so the button leads to the goods' detail
    // instead of a slip.
    btnView->setText("查看明细");
    btnView->show();
    // These columns carry the alias g, so the query of the view has to go on joining jxc_goods
    // under that name.
    addKeywordBox("商品信息：", "tKey", {"g.g_name", "g.g_jm", "g.g_sn"});
    const int index = addView("商品销售统计", {.periodCaption = "销售日期："});
    View& v = view(index);
    v.columns = {
        {"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"gname", "商品名称"},
        {"sl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
        {"zje", "金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
    };
    // The goods code takes the place that the bill number has in the other forms; viewDocument
    // below accordingly takes its argument as a goods code.
    v.numberColumn = "g_sn";
    v.templateName = "postj";
    v.datasetName = "frxDBDataset1";
    v.statement = [this, index] {
        // notHung turns a null pos_note into an empty text first. Compared directly, null <> 'gd'
        // would be neither true nor false, and bills without a note would be missing from the
        // sums.
        forms::Conditions where = conditions(index, {.date = "h.pos_xsrq", .warehouse = "h.ck_sn"});
        where.add(notHung);
        return where.statement("select l.g_sn, max(g.g_name) as gname, sum(l.pos_sl) as sl, "
                               "sum(l.pos_zje) as zje from jxc_posxssp l "
                               "join jxc_posxsd h on h.gl_djh = l.gl_djh join jxc_goods g on g.g_sn = l.g_sn "
                               "join jxc_ckxx c on c.ck_sn = h.ck_sn",
                               " group by l.g_sn");
    };
}

void TF_Posxs_Tj::activated() {
    btn_Prin->setEnabled(business::systemParams().canSeeSalePrice);
}

// Opens the detail for the focused goods over the same period. If the registry has no form of that
// type and name, nothing opens.
void TF_Posxs_Tj::viewDocument(const QString& goodsCode) {
    auto* detail = ui::FormRegistry::instance().formAs<TF_Posxs_Tjmx>("TF_Posxs_Tjmx");
    if (!detail) return;
    const int row = view(0).grid->focusedRow();
    const QString name = row < 0 ? QString() : view(0).query->data().text("gname");
    // This has to come before showModal, because the detail form reads the period and the code
    // from its own members once it opens.
    detail->setGoods(periodBegin(0), periodEnd(0), goodsCode, name);
    // The scope is a named object so that it lasts until the modal form has closed; as a temporary
    // it would end on this line.
    business::DialogScope scope{{&business::Session::dialogKey, goodsCode}};
    ui::showModal(*detail);
}

TF_Posxs_Tjmx::TF_Posxs_Tjmx(QWidget* parent) : forms::QueryForm("商品销售明细", parent) {
    setObjectName("TF_Posxs_Tjmx");
    resize(900, 560);
    btnView->show();
    // The view below names no print template or dataset, so there is nothing to print from this
    // form.
    btn_Prin->hide();
    lblGoods = new QLabel("商品名称：", this);
    lblGoods->setObjectName("lblGoods");
    optionStrip()->addWidget(lblGoods);
    comSyy = addBox(this, optionStrip(), "收银员：", "comSyy");
    optionStrip()->addStretch();
    const int index = addView("商品销售明细");
    View& v = view(index);
    v.columns = {
        {"pos_xsrq", "开单日期", ColumnFormat::Plain, PriceTag::None, Summary::Count, "单据数：0"},
        {"gl_djh", "单据号"},
        {"pos_dj", "单价", ColumnFormat::Money, PriceTag::SalesPrice},
        {"dw_name", "单位"},
        {"pos_dzl", "打折率", ColumnFormat::Plain, PriceTag::SalesPrice},
        {"pos_sl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
        {"pos_zje", "总金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
        {"a_name", "收银员"},
    };
    v.numberColumn = "gl_djh";
    v.statement = [this, index] {
        // code_ is read when the search runs and not when the form is built, so one form object
        // serves whichever goods setGoods named last.
        forms::Conditions where = conditions(index, {.date = "h.pos_xsrq", .warehouse = "h.ck_sn"});
        where.add("l.g_sn = ?", {code_}).add(notHung);
        const QString cashier = chosenCashier(comSyy);
        // The cashier is matched on the goods line here, while the journal matches the one on the
        // bill.
        if (!cashier.isEmpty()) where.add("l.a_name = ?", {cashier});
        return where.statement(
            "select h.pos_xsrq, l.gl_djh, l.pos_dj, l.dw_name, l.pos_dzl, l.pos_sl, l.pos_zje, l.a_name, "
            "l.g_xlh, l.g_sn, l.id, l.pos_zhje, l.pos_cbj, l.pos_zcb, l.pos_lsj, l.pos_zsl, l.g_sptm, "
            "l.t_ph, "
            "l.t_yxq from jxc_posxssp l join jxc_posxsd h on h.gl_djh = l.gl_djh "
            "join jxc_ckxx c on c.ck_sn = h.ck_sn",
            " order by h.pos_xsrq desc, l.id");
    };
}

// Only stores the values and sets the caption. The list itself follows at the next resetPeriod and
// search.
void TF_Posxs_Tjmx::setGoods(const QDate& begin, const QDate& end, const QString& code, const QString& name) {
    begin_ = begin;
    end_ = end;
    code_ = code;
    lblGoods->setText("商品名称：" + name);
}

// Only begin_ is tested, so setGoods must be given a valid pair. Without a valid begin the form
// falls back to the usual default period.
void TF_Posxs_Tjmx::resetPeriod(int index) {
    // The period is the one the statistics handed over.
    if (begin_.isValid())
        setPeriod(index, begin_, end_);
    else
        forms::QueryForm::resetPeriod(index);
}

void TF_Posxs_Tjmx::activated() {
    forms::fillAdminCombo(comSyy, "所有收银员");
    comSyy->setCurrentIndex(comSyy->count() > 0 ? 0 : -1);
}

void TF_Posxs_Tjmx::viewDocument(const QString& number) {
    showSlip(number);
}

// ---- cash in and cash out ----

TF_Posxs_Crk::TF_Posxs_Crk(QWidget* parent) : forms::QueryForm("POS 出入款管理", parent) {
    setObjectName("TF_Posxs_Crk");
    resize(900, 560);
    comSyy = addBox(this, optionStrip(), "收银员名称或编号：", "comSyy");
    btnIn = ui::makeButton(this, "入款", "btnIn");
    btnOut = ui::makeButton(this, "出款", "btnOut");
    optionStrip()->addWidget(btnIn);
    optionStrip()->addWidget(btnOut);
    optionStrip()->addStretch();
    connect(btnIn, &QPushButton::clicked, this, &TF_Posxs_Crk::btnInClick);
    connect(btnOut, &QPushButton::clicked, this, &TF_Posxs_Crk::btnOutClick);
    const int index = addView("出入款记录");
    View& v = view(index);
    v.columns = {
        {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"crk_rq", "开单日期"},
        {"rkje", "入款金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"ckje", "出款金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"crk_type", "单据类型"},
        {"a_name", "收银员"},
        {"a_name2", "操作员"},
    };
    v.templateName = "poscrk";
    v.datasetName = "frxDBDataset1";
    v.statement = [this, index] {
        // Cash records are filtered by date only and no warehouse column is passed. The columns
        // need no alias, as the query reads a single table.
        forms::Conditions where = conditions(index, {.date = "crk_rq"});
        const QString cashier = chosenCashier(comSyy);
        if (!cashier.isEmpty()) where.add("a_name = ?", {cashier});
        where.add("crk_flag in ('r', 'c')");
        // The one amount column is split in two by crk_flag so that the footers total each flow
        // apart: a 'c' record of 50 shows 0 in and 50 out. The type text calls everything other
        // than 'r' a cash-out, which holds only because the condition above admits no flags but
        // 'r' and 'c'.
        return where.statement(
            "select id, gl_djh, crk_rq, case crk_flag when 'r' then crk_je else 0 end as rkje, "
            "case crk_flag when 'c' then crk_je else 0 end as ckje, "
            "case crk_flag when 'r' then 'POS 入款' else 'POS 出款' end as crk_type, a_name, a_name2 "
            "from jxc_crk",
            " order by id desc");
    };
}

void TF_Posxs_Crk::addRecord(CashFlow flow) {
    // The dialog learns its direction from dialogMode in its FormActivate, so the scope must be
    // set before openForm and stay alive until it returns. The list is searched again only if a
    // record was accepted.
    business::DialogScope scope{{&business::Session::dialogMode, flow == CashFlow::In ? "r" : "c"}};
    if (ui::openForm("TF_Posxs_Crk_Add") == QDialog::Accepted) search(0);
}

TF_Posxs_Crk_Add::TF_Posxs_Crk_Add(QWidget* parent) : ui::RecordDialog(parent, "TF_Posxs_Crk_Add", "入款") {
    tNumber = add<QLineEdit>(ui::RecordField::text("单据号：", "tNumber", "gl_djh"));
    // The number comes from the sequence and cannot be typed; it is a preview until addCashRecord
    // returns the one written.
    tNumber->setReadOnly(true);
    comSyy = add<QComboBox>(ui::RecordField::choice("收银员：", "comSyy", "a_name"));
    tje = add<ui::CurrencyEdit>(ui::RecordField::number("金额：", "tje", "crk_je", 2, "￥,0.00;-￥,0.00", 9));
    setButtons("确定(F5)", "btnOK", "取消(Esc)", "btnCancel");
}

void TF_Posxs_Crk_Add::FormActivate() {
    // Any mode other than "c" counts as cash in. The flow is settled first, because the title and
    // the previewed number below both depend on it.
    flow_ = business::session().dialogMode == "c" ? CashFlow::Out : CashFlow::In;
    setWindowTitle(flow_ == CashFlow::In ? "入款" : "出款");
    tNumber->setText(nextCashRecordNumber(flow_));
    forms::fillAdminCombo(comSyy, QString());
    comSyy->setCurrentIndex(comSyy->count() > 0 ? 0 : -1);
    tje->setValue(0);
    tje->setFocus();
}

// Returns true only once the record is written. The amount is checked before the question, so the
// user is not asked to confirm one that would be refused.
bool TF_Posxs_Crk_Add::acceptRecord() {
    const double amount = tje->value();
    const QString refusal = cashAmountRefusal(amount);
    if (!refusal.isEmpty()) {
        refuse(refusal, "tje");
        return false;
    }
    if (!ui::askYesNo(cashRecordQuestion(flow_, tNumber->text()))) return false;
    // Only a business refusal is turned into a message at the amount field; other errors, such as
    // those of the database, pass on to the caller. The number field takes the returned number,
    // which may not be the one confirmed.
    try {
        tNumber->setText(addCashRecord(flow_, tNumber->text(), amount, comSyy->currentText()));
    } catch (const business::Refusal& refused) {
        refuse(refused.message(), "tje");
        return false;
    }
    return true;
}

// ---- cashier takings ----

TF_Posxs_Sytj::TF_Posxs_Sytj(QWidget* parent) : forms::QueryForm("收银员收银统计", parent) {
    setObjectName("TF_Posxs_Sytj");
    resize(1000, 640);
    btnView->show();
    auto* strip = optionStrip();
    const auto addDate = [this, strip](const char* name) {
        auto* edit = new QDateEdit(this);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat("yyyy-MM-dd");
        strip->addWidget(edit);
        return edit;
    };
    const auto addTime = [this, strip](const char* name) {
        auto* edit = new QTimeEdit(this);
        edit->setObjectName(name);
        edit->setDisplayFormat("HH:mm:ss");
        strip->addWidget(edit);
        return edit;
    };
    strip->addWidget(new QLabel("时间：", this));
    tdate1 = addDate("tdate1");
    ttime1 = addTime("ttime1");
    strip->addWidget(new QLabel("至", this));
    tdate2 = addDate("tdate2");
    ttime2 = addTime("ttime2");
    comSyy = addBox(this, strip, "收银员：", "comSyy");
    rbDetail = new QRadioButton("明细表", this);
    rbDetail->setObjectName("rbDetail");
    rbSummary = new QRadioButton("汇总表", this);
    rbSummary->setObjectName("rbSummary");
    strip->addWidget(rbDetail);
    strip->addWidget(rbSummary);
    strip->addStretch();

    // Neither view gets a period of its own, because both use the date and time edits of the
    // shared strip, which also reach down to the second.
    const int detail = addView("明细表", {.period = false});
    View& d = view(detail);
    // The profit column is tagged as a cost price and not as profit: amount less profit is the
    // cost, so whoever sees it can work out the column hidden beside it.
    d.columns = {
        {"pos_xsrq", "销售时间", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"gl_djh", "单据号"},
        {"g_sn", "商品编号"},
        {"g_name", "商品名称"},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
        {"pos_dj", "单价", ColumnFormat::Money, PriceTag::SalesPrice},
        {"pos_cbj", "成本价", ColumnFormat::Money, PriceTag::CostPrice},
        {"pos_dzl", "打折率", ColumnFormat::Plain, PriceTag::Discount},
        {"pos_sl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
        {"pos_zcb", "总成本", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
        {"pos_zje", "总金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
        {"lr", "利润", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
        {"a_name", "收银员"},
        {"u_name", "导购"},
    };
    d.numberColumn = "gl_djh";
    d.templateName = "possytj2";
    d.datasetName = "frxDBDataset3";
    d.statement = [this, detail] {
        // The period is added by hand as texts from the strip's edits, with both ends included, so
        // that an end of 23:59:59 takes in sales of that second.
        forms::Conditions where = conditions(detail, {.warehouse = "h.ck_sn"});
        where.add("h.pos_xsrq >= ? and h.pos_xsrq <= ?", {periodStartText(), periodEndText()}).add(notHung);
        const QString cashier = chosenCashier(comSyy);
        if (!cashier.isEmpty()) where.add("l.a_name = ?", {cashier});
        // The profit is worked out per line in the query: an amount of 100 with a total cost of 80
        // gives 20. Salesperson and member are left joined, so lines of bills without them stay
        // in.
        return where.statement(
            "select l.id, h.pos_xsrq, l.gl_djh, l.g_sn, g.g_name, l.dw_name, g.gg_name, l.pos_dj, l.pos_cbj, "
            "l.pos_dzl, l.pos_sl, l.pos_zcb, l.pos_zje, l.pos_zje - l.pos_zcb as lr, l.a_name, u.u_name, "
            "g.g_bz, g.g_sccs, m.hy_bh, m.hy_name, g.color_name, l.pos_zsl, l.g_sptm, l.pos_zhje, l.t_ph, "
            "l.t_yxq, h.hy_sn from jxc_posxssp l join jxc_posxsd h on h.gl_djh = l.gl_djh "
            "join jxc_goods g on g.g_sn = l.g_sn left join jxc_user u on u.u_sn = h.u_sn "
            "join jxc_ckxx c on c.ck_sn = h.ck_sn left join jxc_hyxx m on m.hy_sn = h.hy_sn",
            " order by l.gl_djh desc, l.id");
    };

    // The upper grid has one row per cashier, and the lower grid shows the bills of the focused
    // one through the detail callback below.
    const int summary = addView("汇总表", {.period = false, .lowerGrid = true});
    View& s = view(summary);
    s.columns = {
        {"sn", "收银员编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"a_name", "收银员名称"},
        {"yfje", "应收金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"sfje", "实收金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
    };
    s.lowerColumns = {
        {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"pos_xsrq", "开单日期"},
        {"pos_yfje", "应收金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_sfje", "实收金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_mlje", "抹零金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_xj", "现金", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_czk", "储值卡", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_yhk", "银行卡", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_djq", "代金券", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_wxje", "微信", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_zfbje", "支付宝", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_zlje", "找零金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"pos_note", "备注"},
    };
    s.templateName = "possytj1";
    s.datasetName = "frxDBDataset2";
    s.statement = [this, summary] {
        forms::Conditions where = conditions(summary, {.warehouse = "h.ck_sn"});
        where.add("h.pos_xsrq >= ? and h.pos_xsrq <= ?", {periodStartText(), periodEndText()}).add(notHung);
        const QString cashier = chosenCashier(comSyy);
        if (!cashier.isEmpty()) where.add("h.a_name = ?", {cashier});
        // The select order is relied on: the detail callback reads a_name as column 1. Cashier
        // names have to be unique in jxc_admin, because a second match would double that cashier's
        // sums.
        return where.statement(
            "select max(a.a_sn) as sn, h.a_name, sum(h.pos_yfje) as yfje, "
            "sum(h.pos_sfje) as sfje from jxc_posxsd h join jxc_admin a on a.a_name = h.a_name "
            "join jxc_ckxx c on c.ck_sn = h.ck_sn",
            " group by h.a_name");
    };
    s.detail = [this, summary](int row) {
        const QString cashier = view(summary).query->data().textAt(row, 1);
        view(summary).lowerCaption->setText("收银员收银明细：" + cashier);
        // The number must stay the first column, since focusedNumber reads column 0. The condition
        // on hung sales is written out here, so a change to notHung has to be made in this text as
        // well.
        return db::Statement(
            "select h.gl_djh, h.pos_xsrq, h.pos_yfje, h.pos_sfje, h.pos_mlje, h.pos_xj, "
            "h.pos_czk, h.pos_yhk, h.pos_djq, h.pos_wxje, h.pos_zfbje, h.pos_zlje, h.pos_note, "
            "h.a_name, h.id, h.hy_sn, h.kh_sn, h.u_sn, h.pos_zffs, h.pos_yhje, h.pos_bcjf, "
            "h.pos_zjf from jxc_posxsd h where h.a_name = ? and h.pos_xsrq >= ? and "
            "h.pos_xsrq <= ? and coalesce(h.pos_note, '') <> 'gd' order by h.pos_xsrq desc",
            {cashier, periodStartText(), periodEndText()});
    };
    // Activating a lower row does the same as the view button, for which focusedNumber takes the
    // bill from this grid.
    connect(view(summary).lower, &ui::Grid::rowActivated, this, [this] { btnViewClick(); });

    // The two views are chosen by their radio buttons, not by tabs.
    cxTab->tabBar()->hide();
    // clicked is sent for a user's click but not for setChecked, so preselecting a button in
    // activated starts no search here.
    connect(rbDetail, &QRadioButton::clicked, this, [this, detail] {
        setCurrentView(detail);
        search(detail);
    });
    connect(rbSummary, &QRadioButton::clicked, this, [this, summary] {
        setCurrentView(summary);
        search(summary);
    });
}

// The text has a fixed width with the largest unit first, so it also sorts in time order when
// compared as text. periodEndText must keep the same format.
QString TF_Posxs_Sytj::periodStartText() const {
    return tdate1->date().toString("yyyy-MM-dd") + " " + ttime1->time().toString("HH:mm:ss");
}

QString TF_Posxs_Sytj::periodEndText() const {
    return tdate2->date().toString("yyyy-MM-dd") + " " + ttime2->time().toString("HH:mm:ss");
}

void TF_Posxs_Sytj::activated() {
    const QDate now = today();
    // The default runs from the start of the month to the end of today: on the 17th, from the 1st
    // at 00:00:00 to the 17th at 23:59:59. On the 1st it covers that single day.
    tdate1->setDate(QDate(now.year(), now.month(), 1));
    ttime1->setTime(QTime(0, 0, 0));
    tdate2->setDate(now);
    ttime2->setTime(QTime(23, 59, 59));
    view(1).lowerCaption->setText("收银员收银明细：");
    forms::fillAdminCombo(comSyy, "所有收银员");
    comSyy->setCurrentIndex(comSyy->count() > 0 ? 0 : -1);
    rbDetail->setChecked(true);
}

// The rows of the upper summary grid are cashiers and have no bill number, so in that view the
// number comes from the lower grid. It is empty when no lower row is focused or no cashier's bills
// have been loaded yet; the detail view keeps the base behaviour.
QString TF_Posxs_Sytj::focusedNumber() const {
    if (currentView() != 1) return forms::QueryForm::focusedNumber();
    const View& s = view(1);
    const int row = s.lower->focusedRow();
    if (row < 0 || !s.lowerQuery->isOpen()) return QString();
    return s.lowerQuery->data().textAt(row, 0);
}

void TF_Posxs_Sytj::viewDocument(const QString& number) {
    showSlip(number);
}

} // namespace statistics
