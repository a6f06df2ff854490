/*
 * Shows the goods list beside a tree of goods classes and starts the work on the focused goods,
 * from adding and deleting to printing. The tree, the search box and the check box change filter_;
 * reopenList turns it into the condition of fetch_, reloads the grid and recomputes the stock
 * total. The sort is held apart, by fetch_, so a new filter keeps it. FormActivate resets filter
 * and sort and attaches the fetch through reopenList, and FormClose detaches it. The add and
 * modify dialogs get their input through session fields set by a DialogScope that lives while
 * openForm runs.
 */
#include "masterdata/spxxgl.h"

#include "masterdata/goodsclasses.h"
#include "masterdata/goodsclasstree.h"
#include "masterdata/goodspicture.h"
#include "masterdata/goodsrecord.h"
#include "masterdata/spxxgl_pfj.h"
#include "masterdata/spxxgl_pic.h"

#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/billprint.h"
#include "forms/formats.h"
#include "forms/gridmsg.h"
#include "platform/report/report.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/pagedfetch.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

namespace {

const char* const layoutName = "spxxgl";

// Describes the list query for fetch_, ordered by g.id unless a sort is set. A column added to
// goodsListColumns gets its sort expression here and its grid column in the constructor, with no
// other edit in this form.
ui::PagedFetch::Source listSource() {
    ui::PagedFetch::Source source;
    source.columns = goodsListColumnsSql();
    source.from = goodsListFromSql();
    source.key = "g.id";
    source.order = "g.id";
    for (const GoodsListColumn& column : goodsListColumns())
        source.sortable.insert(column.field, goodsListSortExpression(column.field));
    return source;
}

} // namespace

TF_Spxxgl::TF_Spxxgl(QWidget* parent) : ui::ListForm(parent, "TF_Spxxgl", "商品信息管理") {
    resize(1000, 600);
    btnAdd2 = addCommand({"增加", "btnAdd2", "增加(&O)", 0, [this] { btnAdd2Click(); }});
    btnModi2 = addCommand({"修改", "btnModi2", "修改(&P)", 0, [this] { btnModi2Click(); }});
    btnDele2 = addCommand({"删除", "btnDele2", "删除(&Q)", 0, [this] { btnDele2Click(); }});
    btnExport2 = addCommand({"导出", "btnExport2", "", 0, [this] { btnExport2Click(); }});
    btnImport2 = addCommand({"导入", "btnImport2", "", 0, [] { ui::openForm("TF_Spxxgl_Import"); }});
    btn_Fzdw = addCommand({"导入辅助单位信息", "btn_Fzdw", "", 0, [this] {
                               if (hasFocusedRow()) ui::openForm("TF_Spxxgl_ImportFzdw");
                           }});
    btnExit2 = addCommand({"退出", "btnExit2", "", Qt::Key_Escape, [this] { closeForm(); }});
    addMenuSeparator();
    addCommand({"", "N_Copy", "复制(&S)", 0, [this] { N_CopyClick(); }});
    addCommand({"", "N_Paste", "粘贴(&T)", 0, [this] { N_PasteClick(); }});
    addMenuSeparator();
    addCommand({"", "N_Jy", "禁用(&T)", 0, [this] { N_JyClick(); }});
    addCommand({"", "N_Jm", "修改简码(&U)", 0, [this] { N_JmClick(); }});
    addCommand({"", "N_Pfj", "批量定义批发价(&W)", 0, [this] { N_PfjClick(); }});
    addCommand({"", "N_PrintOne", "打印被选择商品的标价签(&X)", 0, [this] { N_PrintOneClick(); }});
    addCommand({"", "N_PrintAll", "打印所有商品的标价签(&Y)", 0, [this] { N_PrintAllClick(); }});
    addCommand({"", "N_PrintList", "打印商品信息(&Z)", 0, [this] { N_PrintListClick(); }});
    addCommand({"", "N_Pic", "查看图片(&D)", 0, [this] { N_PicClick(); }});
    addCommand({"", "N_Layout", "定义列表布局(&B)", 0, [this] { N_LayoutClick(); }});
    N_Copy = commandAction("N_Copy");
    N_Paste = commandAction("N_Paste");
    N_Jy = commandAction("N_Jy");
    N_Jy->setCheckable(true);
    N_Layout = commandAction("N_Layout");
    // The check on N_Jy must match the row's g_jy whenever the menu opens, because N_JyClick takes
    // the state after the click as the wanted one.
    connect(popupMenu(), &QMenu::aboutToShow, this, [this] {
        N_Paste->setEnabled(copyMarked_);
        N_Jy->setChecked(hasFocusedRow() && business::isOn(focusedValue("g_jy").toString()));
        N_Layout->setText(business::session().layoutEditMode == "1" ? "保存当前列表布局(&B)"
                                                                    : "定义列表布局(&B)");
    });

    tkey = addKeywordBox("输入商品相关信息查询商品(F6)：", "tkey", "btnSearch", "查询");
    tkey->setPlaceholderText("可以输入商品编号、商品名称、名称简码进行查询");
    // The label of the keyword box is looked up by the start of its caption, so the caption passed
    // to addKeywordBox and the prefix tested here must stay in step.
    lKey = findChild<QLabel*>();
    for (QLabel* label : findChildren<QLabel*>())
        if (label->text().startsWith("输入商品相关信息")) lKey = label;
    // With cs_hcj off, each change of the text queries at once; with it on, the text waits until
    // search() is called.
    connect(tkey, &QLineEdit::textChanged, this, [this] {
        if (!business::isOn(business::systemParams().cs_hcj)) hcjSx();
    });
    bindKey(Qt::Key_F6, [this] { tkey->setFocus(); });
    chkDisp = new QCheckBox("显示禁用商品", this);
    chkDisp->setObjectName("chkDisp");
    connect(chkDisp, &QCheckBox::clicked, this, &TF_Spxxgl::chkDispClick);
    lStockTotal = new QLabel(this);
    lStockTotal->setObjectName("lStockTotal");
    stockCaption_ = new QLabel("商品合计:", this);
    auto* footerRow = new QHBoxLayout;
    footerRow->addWidget(chkDisp);
    footerRow->addStretch();
    footerRow->addWidget(stockCaption_);
    footerRow->addWidget(lStockTotal);
    bodyLayout()->addLayout(footerRow);
    grid()->setToolTip("在右键菜单中禁用商品信息，打印商品信息");

    for (const GoodsListColumn& column : goodsListColumns())
        grid()->addColumn(column.field, column.caption);
    setCountFooter("g_name", "0");
    setDoubleClickCommand("btnModi2");
    fetch_ = std::make_unique<ui::PagedFetch>(schema::database(), listSource());

    // The class tree on the left.
    auto* classes = new QGroupBox("商品类别", this);
    auto* classLayout = new QVBoxLayout(classes);
    auto* searchRow = new QHBoxLayout;
    tname = new QLineEdit(classes);
    tname->setObjectName("tname");
    btnClassSearch = new QPushButton("查找", classes);
    btnClassSearch->setObjectName("btnClassSearch");
    searchRow->addWidget(new QLabel("类别名称：", classes));
    searchRow->addWidget(tname, 1);
    searchRow->addWidget(btnClassSearch);
    classLayout->addLayout(searchRow);
    TreeView1 = new GoodsClassTree(classes);
    classLayout->addWidget(TreeView1, 1);
    for (const char* line : {"单击右键,在弹出菜单中选择不同", "菜单项进行类别的添加,删除,修改", "等操作"})
        classLayout->addWidget(new QLabel(line, classes));
    sideLayout()->addWidget(classes);
    connect(TreeView1, &GoodsClassTree::classChosen, this, [this] { classChosen(); });
    connect(TreeView1, &GoodsClassTree::classesChanged, this, [this] {
        filter_.rows = GoodsListFilter::Rows::AllButReserved;
        reopenList();
    });
    connect(tname, &QLineEdit::textEdited, this,
            [this](const QString& text) { TreeView1->searchTyped(text); });
    connect(btnClassSearch, &QPushButton::clicked, this, [this] { TreeView1->searchButton(tname->text()); });
}

// fetch_ is destroyed with this class's members while the grid belongs to the base form and goes
// later, so the grid must let go of the pointer first.
TF_Spxxgl::~TF_Spxxgl() {
    grid()->setPagedFetch(nullptr);
}

// Returns the form to its starting state. The layout is loaded before the column rules, so the
// settings and the operator's rights decide last which columns show. reopenList comes at the end
// because it queries with the filter and sort set up here.
void TF_Spxxgl::FormActivate() {
    copyMarked_ = false;
    copiedId_ = 0;
    {
        // Clearing would emit textChanged, and with cs_hcj off that would run a query before
        // filter_ is reset.
        const QSignalBlocker block(tkey);
        tkey->clear();
    }
    filter_ = GoodsListFilter{};
    forms::loadGridLayout(layoutName, *grid());
    const business::SystemParams& params = business::systemParams();
    if (lKey)
        lKey->setText(business::isOn(params.cs_hcj) ? "输入商品相关信息,回车查询(F6)："
                                                    : "输入商品相关信息查询商品(F6)：");
    btn_Fzdw->setVisible(business::isOn(params.cs_fzdw));
    TreeView1->reload();
    grid()->column("g_jj")->setVisible(params.canSeeCostPrice);
    grid()->column("g_lsj")->setVisible(business::isOn(params.cs_lsj));
    for (const char* price : {"g_jj", "g_sj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5", "g_lsj", "g_rgf"})
        forms::setMoneyColumnFormat(grid()->column(price));
    forms::setQtyColumnFormat(grid()->column("g_zdkc"));
    forms::setQtyColumnFormat(grid()->column("g_kc"));
    grid()->column("g_tc")->setDisplayFormat("0.0000");
    // Opened in id order: a sort of the last opening, or of the layout, goes with its arrow.
    fetch_->clearSort();
    grid()->clearSort();
    reopenList();
}

void TF_Spxxgl::FormClose() {
    grid()->setPagedFetch(nullptr);
}

// Stock is hidden only when both conditions hold. With cs_cgyh "1", r_sn "100002" gives false and
// "100001" gives true; with cs_cgyh "0" both give true.
bool TF_Spxxgl::stockShown() const {
    return !(business::systemParams().cs_cgyh == "1" && business::session().r_sn != "100001");
}

void TF_Spxxgl::applyStockColumnRule() {
    // The stock total belongs to the stock column and goes with it.
    const bool shown = stockShown();
    grid()->column("g_kc")->setVisible(shown);
    stockCaption_->setVisible(shown);
    lStockTotal->setVisible(shown);
}

// filter_ itself does not follow the header's sort, so it is joined here with the one in fetch_.
// N_PrintListClick relies on this to print in the order on screen.
GoodsListFilter TF_Spxxgl::filter() const {
    // The order is the one the header gave the fetch.
    GoodsListFilter current = filter_;
    current.sortField = fetch_->sortField();
    current.descending = fetch_->sortDescending();
    return current;
}

void TF_Spxxgl::reopenList() {
    applyStockColumnRule();
    // Only the rows change: the sort the user chose stays on the fetch and on the header.
    fetch_->setCondition(goodsListCondition(filter_));
    // The condition is set before either branch uses it. The fetch is attached on the first
    // opening and again after FormClose has detached it; in between, the grid keeps it and only
    // reloads its pages.
    if (grid()->pagedFetch() != fetch_.get())
        grid()->setPagedFetch(fetch_.get());
    else
        grid()->reloadPages();
    cxGridViewDataControllerSummaryAfterSummary();
}

void TF_Spxxgl::reloadClasses() {
    TreeView1->reload();
    TreeView1->selectNode(1);
}

// Choosing a class drops the keyword, while hcjSx leaves the class set, so a search typed
// afterwards still carries the class. The choice of rows survives both.
void TF_Spxxgl::classChosen() {
    {
        const QSignalBlocker block(tkey);
        tkey->clear();
    }
    filter_.keyword.clear();
    filter_.classCode = TreeView1->selectedClassCode();
    reopenList();
}

// Only the filter gets the trimmed upper-case text, so " ab12 " is searched as "AB12" while the
// box keeps what was typed.
void TF_Spxxgl::hcjSx() {
    filter_.keyword = tkey->text().trimmed().toUpper();
    reopenList();
}

void TF_Spxxgl::chkDispClick() {
    filter_.rows = chkDisp->isChecked() ? GoodsListFilter::Rows::All : GoodsListFilter::Rows::Active;
    reopenList();
}

// An empty field means no sort. It is cleared on the fetch and on the header together, so that the
// arrow and the row order agree.
void TF_Spxxgl::cxGridViewDataControllerSortingChanged(const QString& field, bool descending) {
    if (field.isEmpty()) {
        fetch_->clearSort();
        grid()->clearSort();
        reopenList();
        return;
    }
    // The grid gives the sort to the fetch, shows its arrow and reads the rows again.
    grid()->sortBy(field, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TF_Spxxgl::cxGridViewDataControllerSummaryAfterSummary() {
    lStockTotal->setText(stockShown() ? stockTotalText() : QString());
}

// The total comes from goodsStockTotal for the whole filter, not from the pages the grid has
// loaded. cs_cbjs gives the decimals: 12.5 shows as 12.50 when it is 2.
QString TF_Spxxgl::stockTotalText() const {
    GoodsListFilter footer = filter_;
    return QString::number(goodsStockTotal(footer), 'f', business::systemParams().cs_cbjs);
}

QString TF_Spxxgl::focusedCode() const {
    return hasFocusedRow() ? focusedValue("g_sn").toString() : QString();
}

// With goodsCaller "spxxgl" the add dialog offers opening stock, accepts a copied id and stays
// ready for the next goods. It reopens this list after a save, so no reopenList follows here.
void TF_Spxxgl::btnAdd2Click() {
    if (!hasWarehouse()) {
        ui::showInfo("请先添加仓库信息！");
        return;
    }
    business::DialogScope scope{{&business::Session::goodsCaller, "spxxgl"}};
    ui::openForm("TF_Spxxgl_Add");
}

// The code is read before the dialog opens, because reopenList reads the rows again and refocus
// needs the code to find the same goods.
void TF_Spxxgl::btnModi2Click() {
    const QString code = focusedCode();
    if (code.isEmpty()) return;
    {
        business::DialogScope scope{{&business::Session::goodsCaller, "spxxgl"},
                                    {&business::Session::dialogKey, code}};
        ui::openForm("TF_Spxxgl_Modi");
    }
    reopenList();
    refocus("g_sn", code);
}

void TF_Spxxgl::btnDele2Click() {
    const QString code = focusedCode();
    if (code.isEmpty()) return;
    const QString refusal = deleteGoodsRefusal(code);
    if (!refusal.isEmpty()) {
        ui::showInfo(refusal);
        return;
    }
    if (!ui::askYesNo("您确定要删除该商品信息吗！")) return;
    deleteGoods(code);
    reopenList();
}

void TF_Spxxgl::btnExport2Click() {
    exportList();
}

// The menu set the check from g_jy and the click flipped it, so isChecked is the new state:
// enabled goods open unchecked, the click checks them, and true is passed on. The box for disabled
// goods is then ticked so that the row stays listed; setChecked does not emit clicked, hence the
// direct call to chkDispClick.
void TF_Spxxgl::N_JyClick() {
    const QString code = focusedCode();
    if (code.isEmpty()) return;
    setGoodsDisabled(code, N_Jy->isChecked());
    chkDisp->setChecked(true);
    chkDispClick();
}

// Keeps only the id. The add dialog reads the record when it opens, so a paste takes the values
// stored by then.
void TF_Spxxgl::N_CopyClick() {
    if (!hasFocusedRow()) return;
    copyMarked_ = true;
    copiedId_ = focusedValue("id").toLongLong();
}

void TF_Spxxgl::N_PasteClick() {
    if (!copyMarked_) return;
    {
        // dialogExtra carries the id and btnAdd2Click adds goodsCaller; the add dialog prefills
        // only when it has both. The mark is dropped afterwards even if the warehouse check
        // stopped the dialog, so one copy serves one paste.
        business::DialogScope scope{{&business::Session::dialogExtra, QString::number(copiedId_)}};
        btnAdd2Click();
    }
    copyMarked_ = false;
    copiedId_ = 0;
}

void TF_Spxxgl::N_JmClick() {
    if (!hasFocusedRow()) return;
    const QString code = focusedCode();
    if (auto* dialog = ui::FormRegistry::instance().formAs<TF_Spxxgl_JmModi>("TF_Spxxgl_JmModi"))
        dialog->editQuickCode(focusedValue("id").toLongLong());
    reopenList();
    refocus("g_sn", code);
}

// The class comes from the focused row, not from the tree's selection.
void TF_Spxxgl::N_PfjClick() {
    if (!hasFocusedRow()) return;
    if (auto* dialog = ui::FormRegistry::instance().formAs<TF_Spxxgl_Pfj>("TF_Spxxgl_Pfj"))
        dialog->editPrices(focusedValue("gc_sn").toString(), focusedValue("gc_name").toString());
    reopenList();
}

void TF_Spxxgl::N_PicClick() {
    const QString code = focusedCode();
    if (code.isEmpty()) return;
    if (auto* viewer = ui::FormRegistry::instance().formAs<TF_Spxxgl_Pic2>("TF_Spxxgl_Pic2"))
        viewer->viewPicture(code + ".jpg");
}

void TF_Spxxgl::previewPriceTags(const db::Statement& statement) {
    report::Report tags;
    tags.loadTemplate("goodsprice.fr3");
    const db::ResultSet rows = schema::database().select(statement);
    tags.bindDataset("Q_GoodsPrin", rows);
    tags.showPreview();
}

void TF_Spxxgl::N_PrintOneClick() {
    if (!hasFocusedRow()) return;
    previewPriceTags(priceTagStatement(focusedValue("id").toLongLong()));
}

// Takes its range from the controls instead of filter_, so text in the search box counts even if
// it has not been searched for yet. Without a focused row, as in an empty list, nothing is
// printed.
void TF_Spxxgl::N_PrintAllClick() {
    if (!hasFocusedRow()) return;
    previewPriceTags(
        allPriceTagsStatement(tkey->text().trimmed(), TreeView1->selectedClassCode(), chkDisp->isChecked()));
}

void TF_Spxxgl::N_PrintListClick() {
    if (!hasFocusedRow()) return;
    forms::previewList("spxxgl.fr3", "Q_Goods", schema::database().select(goodsListStatement(filter())),
                       {{"goodsclass", TreeView1->selectedClassName()}});
}

// Uses the same layoutEditMode test as the menu caption, so the two must change together. The
// layout is saved under the name FormActivate loads.
void TF_Spxxgl::N_LayoutClick() {
    if (business::session().layoutEditMode == "1")
        forms::saveGridLayout(layoutName, *grid());
    else
        forms::showLayoutTip(*grid());
}

} // namespace masterdata
