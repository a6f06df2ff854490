/*
 * Shows five sales rankings of goods, each view with its own period and search field, and the
 * goods picker they share. The constructor gives each view its columns, report template and a
 * statement that reads filter() when it runs, so the boxes are read at search time. A goods
 * confirmed in the picker travels through chosen to takeGoods(), which writes it into the field of
 * the current view and searches. Finished searches of the basic and customer views pass through
 * searched() to their charts. Handlers test activating() so that refilling the boxes on activation
 * does not start searches of its own.
 */
#include "statistics/spxsph.h"

#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/warehouses.h"
#include "platform/db/like.h"
#include "platform/db/query.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/rankingchart.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace statistics {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using ui::Summary;

// ---- the goods panel ----

GoodsPanel::GoodsPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("pnlGoods");
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    // The panel owns the query; the grid is handed a plain pointer to it, so the query must exist
    // before setQuery().
    list_ = std::make_unique<db::Query>("Q_GoodsPanel", &schema::database());
    grid = new ui::Grid(this);
    grid->setObjectName("goodsGrid");
    grid->setQuery(list_.get());
    layout->addWidget(grid, 1);
    btnOK = ui::makeButton(this, "确定(F5)", "btnGoodsOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnGoodsExit");
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &GoodsPanel::choose);
    connect(btnExit, &QPushButton::clicked, this, &QFrame::hide);
    // The button and the activated row share choose(), so both are stopped when the list is empty.
    connect(grid, &ui::Grid::rowActivated, this, &GoodsPanel::choose);
    hide();
}

// Reloads the list for a key. An empty key adds no condition and lists the active goods; a goods
// whose g_jy is null counts as active because coalesce turns it into 0. The word is lowered here
// and the columns in SQL, so "AB" finds "ab".
void GoodsPanel::filter(const QString& key) {
    const QString word = business::cleanInput(key.trimmed());
    QString sql = "select g.g_sn, g.g_name, c.gc_name, g.dw_name, g.gg_name, g.color_name, g.g_bz from jxc_goods g "
                  "left join jxc_goodsclass c on c.gc_sn = g.gc_sn where coalesce(g.g_jy, 0) = 0 and "
                  "g.g_sn <> '00000000'";
    QVariantList values;
    if (!word.isEmpty()) {
        sql += " and (lower(g.g_name) like ? escape '\\' or lower(g.g_jm) like ? escape '\\' or "
               "lower(g.g_sn) like ? escape '\\' or "
               "lower(g.gg_name) like ? escape '\\')";
        // One value for each of the four placeholders above: a field added to the condition needs
        // this count raised with it, or statement and values no longer match.
        for (int i = 0; i < 4; ++i)
            values << db::likeContains(db::lowerAscii(word));
    }
    list_->setStatement(db::Statement(sql + " order by g.g_sn", values));
    list_->open();
    grid->refresh();
    forms::applyColumns(grid, {{"g_sn", "商品编号"},
                               {"g_name", "商品名称"},
                               {"gc_name", "商品类别"},
                               {"dw_name", "单位"},
                               {"gg_name", "规格型号"},
                               {"color_name", "颜色"},
                               {"g_bz", "备注"}});
}

// Runs for each edit of a goods field, so the list narrows while the user types. The "..." buttons
// come here too, with the text already in the field.
void GoodsPanel::showFiltered(const QString& key) {
    show();
    raise();
    filter(key);
}

// With an empty list nothing happens and the panel stays open. It is hidden before the signal goes
// out, so the receiver's search runs with the picker already gone.
void GoodsPanel::choose() {
    if (!list_->isOpen() || list_->recordCount() == 0) return;
    hide();
    emit chosen();
}

// The result has four entries even without goods, so takeGoods() may index 0 to 3 unchecked.
QStringList GoodsPanel::current() const {
    if (!list_->isOpen() || list_->recordCount() == 0) return {QString(), QString(), QString(), QString()};
    // A negative focused row means none is focused yet; row 0 is taken, which order by g_sn makes
    // the lowest code.
    const int row = grid->focusedRow() < 0 ? 0 : grid->focusedRow();
    const db::ResultSet& rows = list_->data();
    QStringList out;
    // The order is relied on elsewhere: entry 0 is the code, entry 1 the name, and goodsBox shows
    // the four in this sequence.
    for (const char* field : {"g_sn", "g_name", "dw_name", "gg_name"})
        out << rows.textAt(row, rows.columnIndex(field));
    return out;
}

// ---- the ranking ----

namespace {

// Captions and fields are matched by position: feedChart() fills series c from chartFields[c],
// which the chart labels with chartContents[c]. Change both lists together.
const QStringList chartContents{"销售金额", "销售数量", "销售利润"};
const char* const chartFields[] = {"xsje", "xssl", "xslr"};

ColumnSpec quantity(const char* field, const QString& caption) {
    return {field, caption, ColumnFormat::Quantity, PriceTag::None, Summary::Sum};
}
ColumnSpec money(const char* field, const QString& caption, PriceTag tag) {
    return {field, caption, ColumnFormat::Money, tag, Summary::Sum};
}
// A percentage has no meaningful sum over the rows, so this column carries no summary, unlike
// quantity() and money().
ColumnSpec marginColumn() {
    return {"lrl", "毛利率(%)", ColumnFormat::Plain, PriceTag::Profit};
}

} // namespace

TF_Spxsph::TF_Spxsph(QWidget* parent) : forms::QueryForm("商品销售排行", parent) {
    setObjectName("TF_Spxsph");
    resize(1000, 640);
    setExportsEmptyGrids(true);
    addClassBox("商品类别：", true);
    optionStrip()->addStretch();
    // The views are addressed by position, so these captions must stay in the order of the
    // constants basicView to slowView.
    const char* captions[] = {"商品基本排行", "商品分类排行", "商品明细排行", "商品销售客户排行", "滞销商品排行"};
    for (int i = 0; i < 5; ++i) {
        addView(captions[i]);
        View& v = view(i);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(i == goodsView ? "商品编号名称：" : "商品名称：", v.page));
        tGoods[i] = ui::makeCodeEdit(v.page, QString("tGoods%1").arg(i + 1).toLatin1().constData(), 64);
        row->addWidget(tGoods[i]);
        auto* pick = ui::makeButton(v.page, "...", QString("btnGoods%1").arg(i + 1).toLatin1().constData());
        row->addWidget(pick);
        // On the goods and customer views comCk stays null; filter(), activated() and
        // reportVariables() test the pointer before they use it.
        if (i == basicView || i == classView || i == slowView) {
            comCk[i] = new QComboBox(v.page);
            comCk[i]->setObjectName(QString("comCk%1").arg(i + 1));
            row->addWidget(new QLabel("仓库：", v.page));
            row->addWidget(comCk[i]);
            // Refilling the box on activation changes its index as well, and the test keeps that
            // from starting a search for each warehouse box.
            connect(comCk[i], &QComboBox::currentIndexChanged, this, [this, i] {
                if (!activating()) search(i);
            });
        }
        row->addStretch();
        v.strip->addLayout(row);
        // textEdited comes from typing alone, not from setText() or clear(), so writing the chosen
        // goods into the field does not open the picker again.
        connect(tGoods[i], &QLineEdit::textEdited, this,
                [this](const QString& typed) { pnlGoods->showFiltered(typed); });
        connect(pick, &QPushButton::clicked, this, [this, i] { pnlGoods->showFiltered(tGoods[i]->text()); });
        connect(tGoods[i], &QLineEdit::returnPressed, this, [this, i] { search(i); });
    }
    pnlGoods = new GoodsPanel(this);
    layout()->addWidget(pnlGoods);
    connect(pnlGoods, &GoodsPanel::chosen, this, &TF_Spxsph::takeGoods);

    view(basicView).columns = {
        {"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "品种合计：0"},
        {"g_name", "商品名称"},
        quantity("g_kc", "当前库存量"),
        quantity("xssl", "销售数量"),
        money("je", "金额", PriceTag::Tax),
        money("taxje", "税额", PriceTag::Tax),
        money("xsje", "总销售额", PriceTag::SalesPrice),
        money("xslr", "利润", PriceTag::Profit),
        marginColumn()};
    view(basicView).templateName = "spxsphjb";
    // The filter is built inside the lambda, at each run; building it here once would freeze the
    // boxes as they stand in the constructor.
    view(basicView).statement = [this] { return basicRanking(filter(basicView)); };
    view(classView).columns = {
        {"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "品种合计：0"},
        {"g_name", "商品名称"},
        {"gc_name", "商品分类"},
        quantity("xssl", "销售数量"),
        money("je", "金额", PriceTag::Tax),
        money("taxje", "税额", PriceTag::Tax),
        money("xsje", "总销售额", PriceTag::SalesPrice),
        quantity("g_kc", "当前库存量"),
        money("xslr", "利润", PriceTag::Profit),
        marginColumn()};
    view(classView).templateName = "spxsphfl";
    view(classView).statement = [this] { return classRanking(filter(classView)); };

    // Page 3: the goods box and the three groupings of its rows.
    View& goods = view(goodsView);
    auto* box = new QHBoxLayout;
    const char* boxCaptions[] = {"商品编号", "商品名称", "单位", "规格型号"};
    for (int i = 0; i < 4; ++i) {
        box->addWidget(new QLabel(QString(boxCaptions[i]) + "：", goods.page));
        goodsBox[i] = new QLabel(goods.page);
        goodsBox[i]->setObjectName(QString("lblGoods%1").arg(i + 1));
        box->addWidget(goodsBox[i]);
    }
    box->addStretch();
    goods.strip->addLayout(box);
    goodsPages = new QTabBar(goods.page);
    goodsPages->setObjectName("goodsPages");
    goodsPages->addTab("该商品按客户类型排行");
    goodsPages->addTab("该商品按客户地区排行");
    goodsPages->addTab("该商品按客户名称排行");
    goods.strip->addWidget(goodsPages);
    goods.statement = [this] {
        // The three tabs share one view, so the columns and the template are exchanged here before
        // each query. The type and region tabs use the same template and differ in the caption of
        // kt_name, for example "客户类型" for tab 0.
        const int page = goodsPages->currentIndex();
        const CustomerGrouping grouping = page == 0   ? CustomerGrouping::Type
                                          : page == 1 ? CustomerGrouping::Region
                                                      : CustomerGrouping::Customer;
        View& g = view(goodsView);
        g.templateName = page == 2 ? "spxsphkh" : "spxsphzone";
        if (page == 2)
            g.columns = {{"khname", "客户名称", ColumnFormat::Plain, PriceTag::None, Summary::Count, "合计：0"},
                         quantity("xssl", "销售数量"),
                         money("je", "金额", PriceTag::Tax),
                         money("taxje", "税额", PriceTag::Tax),
                         money("xsje", "销售金额", PriceTag::SalesPrice),
                         money("xslr", "利润", PriceTag::Profit),
                         marginColumn()};
        else
            g.columns = {{"kt_name", page == 0 ? "客户类型" : "地区名称", ColumnFormat::Plain, PriceTag::None,
                          Summary::Count, "合计：0"},
                         quantity("xssl", "销售数量"),
                         money("je", "金额", PriceTag::Tax),
                         money("taxje", "税额", PriceTag::Tax),
                         money("xsje", "销售金额", PriceTag::SalesPrice)};
        // The column sets differ in these four: khname, xslr and lrl belong to the customer tab,
        // kt_name to the other two. Hiding them first keeps those of the previous grouping out of
        // sight. A column the grid does not have comes back null.
        for (ui::GridColumn* column : {g.grid->column("khname"), g.grid->column("kt_name"), g.grid->column("xslr"),
                                       g.grid->column("lrl")})
            if (column) column->setVisible(false);
        const RankingFilter f = filter(goodsView);
        // Without a goods there is nothing to rank, and the goods box is emptied.
        if (f.key.isEmpty())
            for (QLabel* label : goodsBox)
                label->clear();
        return goodsByCustomer(f, grouping);
    };
    connect(goodsPages, &QTabBar::currentChanged, this, [this] {
        if (!activating()) search(goodsView);
    });

    view(customerView).columns = {
        {"gsn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "品种合计：0"},
        {"gname", "商品名称"},
        {"khname", "客户名称"},
        quantity("xssl", "销售数量"),
        money("je", "金额", PriceTag::Tax),
        money("taxje", "税额", PriceTag::Tax),
        money("xsje", "销售金额", PriceTag::SalesPrice),
        money("xslr", "销售利润", PriceTag::Profit),
        marginColumn()};
    view(customerView).templateName = "spxsphkhph";
    view(customerView).statement = [this] { return customerRanking(filter(customerView)); };
    view(slowView).columns = {
        {"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "品种合计：0"},
        {"g_name", "商品名称"},
        quantity("cgsl", "采购数量"),
        quantity("xssl", "销售数量"),
        quantity("g_kc", "当前库存量"),
        {"zzbl", "周转比率"}};
    view(slowView).templateName = "spxsphzx";
    view(slowView).statement = [this] { return slowSellers(filter(slowView)); };

    basicChart = new ui::RankingChart("商品基本排行", chartContents, this);
    basicChart->setObjectName("basicChart");
    customerChart = new ui::RankingChart("商品销售客户排行", chartContents, this);
    customerChart->setObjectName("customerChart");
    customerChart->offerShapes({ui::RankingChart::Shape::Pie});
    for (const auto& [index, chart] : {std::pair{basicView, basicChart}, std::pair{customerView, customerChart}}) {
        QTabWidget* pages = addChartPage(index, chart);
        const int page = index;
        ui::RankingChart* drawn = chart;
        // Page 1 holds the chart, page 0 the list. The signal comes after the switch, so
        // feedChart() already finds the chart page current and builds the chart from the rows last
        // loaded.
        connect(pages, &QTabWidget::currentChanged, this, [this, page, drawn](int shown) {
            if (shown != 1) return;
            drawn->reset();
            feedChart(page);
        });
    }
    connect(cxTab, &QTabWidget::currentChanged, this, [this] {
        if (!activating()) pageEntered(currentView());
    });
}

TF_Spxsph::~TF_Spxsph() = default;

// Gathers the conditions of one view. The warehouse is set only where the view has a box, and the
// class of the common class box counts for the class view alone; the customer view, for example,
// is limited by period and key.
RankingFilter TF_Spxsph::filter(int index) const {
    RankingFilter f{.begin = periodBegin(index), .end = periodEnd(index), .key = business::cleanInput(tGoods[index]->text().trimmed())};
    if (comCk[index]) f.warehouse = ui::comboCode(comCk[index]);
    if (index == classView) f.goodsClass = classCode();
    return f;
}

// The goods view receives the code, the other views the name, which is what their fields are
// labelled for. With an empty picker the four texts are empty, and the search runs with an empty
// key.
void TF_Spxsph::takeGoods() {
    const int index = currentView();
    if (index < 0) return;
    const QStringList goods = pnlGoods->current();
    {
        // The text is set silently and the block ends before search(), so the one search below
        // sees normal signals again.
        const QSignalBlocker quiet(tGoods[index]);
        tGoods[index]->setText(index == goodsView ? goods[0] : goods[1]);
    }
    if (index == goodsView)
        for (int i = 0; i < 4; ++i)
            goodsBox[i]->setText(goods[i]);
    search(index);
}

// Prepares the view just entered. The basic view keeps its field, period and rows; the others
// start afresh with an empty field and a reset period, and are searched at once.
void TF_Spxsph::pageEntered(int index) {
    if (index < 0) return;
    const business::SystemParams& params = business::systemParams();
    // The slow sellers show quantities and a ratio but no prices, so printing them needs no price
    // right; the other views need both.
    btn_Prin->setEnabled(index == slowView || (params.canSeeCostPrice && params.canSeeSalePrice));
    if (index == basicView) return;
    pnlGoods->hide();
    {
        const QSignalBlocker quiet(tGoods[index]);
        tGoods[index]->clear();
    }
    forms::QueryForm::resetPeriod(index);
    if (index == goodsView) {
        {
            // Without the block the change of tab would start a search of its own before
            // takeGoods() runs the real one.
            const QSignalBlocker quiet(goodsPages);
            goodsPages->setCurrentIndex(0);
        }
        // The goods current in the picker, as if it had been confirmed.
        if (!pnlGoods->grid->query() || !pnlGoods->grid->query()->isOpen()) pnlGoods->filter(QString());
        // takeGoods() fills the field and the goods box and searches, so the return below avoids a
        // second search.
        takeGoods();
        return;
    }
    if (index == customerView) view(customerView).displayPages->setCurrentIndex(0);
    search(index);
}

// Hands the loaded rows to the chart of the view. The goods name is g_name in the basic ranking
// and gname in the customer ranking, so the field depends on the view.
void TF_Spxsph::feedChart(int index) {
    ui::RankingChart* chart = index == basicView ? basicChart : customerChart;
    const db::ResultSet& rows = view(index).query->data();
    QStringList labels;
    // One list per content, each with one value per row: two rows give two labels and three lists
    // of two values. A null value becomes 0, which keeps the lists as long as the labels.
    QList<QList<double>> values(3);
    for (int r = 0; r < rows.recordCount(); ++r) {
        labels << rows.textAt(r, rows.columnIndex(index == basicView ? "g_name" : "gname"));
        for (int c = 0; c < 3; ++c)
            values[c] << rows.valueAt(r, rows.columnIndex(chartFields[c])).toDouble();
    }
    chart->setRows(labels, values);
    // The rows are always stored, but the drawing waits until the chart page is the one shown;
    // switching to it feeds and builds the chart then.
    if (view(index).displayPages->currentIndex() == 1) chart->build();
}

void TF_Spxsph::searched(int index) {
    if (index == basicView || index == customerView) feedChart(index);
}

// Brings the form back to its starting state at each activation: warehouses reloaded, fields and
// goods box emptied, first pages shown and both charts reset.
void TF_Spxsph::activated() {
    for (QComboBox* combo : comCk)
        if (combo) forms::fillWarehouseCombo(combo, true);
    for (QLineEdit* field : tGoods)
        field->clear();
    for (QLabel* label : goodsBox)
        label->clear();
    pnlGoods->hide();
    // Loading the whole list now gives the goods view a current goods to start with, although the
    // panel stays hidden.
    pnlGoods->filter(QString());
    {
        const QSignalBlocker quiet(goodsPages);
        goodsPages->setCurrentIndex(0);
    }
    view(basicView).displayPages->setCurrentIndex(0);
    view(customerView).displayPages->setCurrentIndex(0);
    basicChart->reset();
    customerChart->reset();
    const business::SystemParams& params = business::systemParams();
    btn_Prin->setEnabled(params.canSeeCostPrice && params.canSeeSalePrice);
}

QList<QPair<QString, QString>> TF_Spxsph::reportVariables(int index) {
    QList<QPair<QString, QString>> variables;
    if (comCk[index]) variables << qMakePair(QString("ckName"), comCk[index]->currentText());
    if (index == goodsView) {
        // Same order as goodsBox: code, name, unit, size and model.
        const char* names[] = {"gSn", "gName", "dwName", "ggName"};
        for (int i = 0; i < 4; ++i)
            variables << qMakePair(QString(names[i]), goodsBox[i]->text());
        // The type and region tabs print with one template, so its title and column heading come
        // from here; the customer tab has a template of its own and gets neither.
        if (goodsPages->currentIndex() == 0)
            variables << qMakePair(QString("title"), QString("按客户类型统计")) << qMakePair(QString("Lanmu"), QString("客户类型"));
        if (goodsPages->currentIndex() == 1)
            variables << qMakePair(QString("title"), QString("按所属地区统计")) << qMakePair(QString("Lanmu"), QString("所属地区"));
    }
    return variables;
}

} // namespace statistics
