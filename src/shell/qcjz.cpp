/*
 * Builds up opening stock for the warehouse chosen in comCkxx: goods to pick from on the left, as
 * a flat list or by class, and that warehouse's stock rows on the right. The loaders turn the
 * warehouse and the filters into SQL and hand the rows to the grids; the buttons act on the
 * focused row and rerun the loaders after a change. The grids therefore show the state of the last
 * load, and adding or changing checks again before its dialog opens. While FormActivate fills the
 * form, opening_ holds back the combo, tab and tree handlers.
 */
#include "shell/qcjz.h"

#include "business/oplog.h"
#include "shell/openingstock.h"
#include "shell/qcjz_add.h"
#include "shell/qcjz_pl.h"
#include "shell/rowcolour.h"

#include "business/rights.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/texthelpers.h"
#include "forms/combofill.h"
#include "forms/formats.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

// A field the form reads from the focused or drawn row without showing it.
void hiddenColumn(ui::Grid* grid, const char* field) {
    grid->addColumn(field, QString())->setVisible(false);
}

// Both left lists share this column set, so loadGoodsList and loadClassGoods must each select
// every field named here. The hidden yz feeds the row colour set in the constructor.
ui::Grid* goodsGrid(QWidget* parent, const char* name) {
    auto* grid = new ui::Grid(parent);
    grid->setObjectName(name);
    grid->addColumn("g_sn", "商品编号")->setSummary(ui::Summary::Count, "商品合计：0");
    grid->addColumn("g_name", "商品名称");
    grid->addColumn("dw_name", "单位");
    grid->addColumn("gg_name", "规格型号");
    grid->addColumn("color_name", "颜色");
    hiddenColumn(grid, "gc_sn");
    hiddenColumn(grid, "yz"); // 1 when the goods has a stock row in the chosen warehouse
    return grid;
}

const QString notOpeningStock = "该商品的库存不是期初建账录入的，不能在这里删除！";
const QString removalQuestion =
    "您在删除之前请确认该商品没有发生过：\r\n\r\n进货、销售、拆分捆绑、报损报溢、调拨、等任何业务，"
    "\r\n\r\n否则将会导致数据不准确！\r\n\r\n请您慎重使用！";

} // namespace

TF_Qcjz::TF_Qcjz(QWidget* parent) : ui::FormBase(parent, Kind::List) {
    setObjectName("TF_Qcjz");
    setWindowTitle("库存商品期初建帐");

    comCkxx = new QComboBox(this);
    comCkxx->setObjectName("comCkxx");
    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName("cxGrid1");
    cxGrid1->addColumn("g_sn", "商品编号")->setSummary(ui::Summary::Count, "商品合计：0");
    cxGrid1->addColumn("g_name", "商品名称");
    cxGrid1->addColumn("gc_name", "类别");
    cxGrid1->addColumn("dw_name", "单位");
    cxGrid1->addColumn("gg_name", "规格型号");
    cxGrid1->addColumn("color_name", "颜色");
    cxGrid1->addColumn("kc_sl", "库存数量")->setSummary(ui::Summary::Sum, "库存合计：0.######");
    cxGrid1->addColumn("kc_cbj", "成本价");
    hiddenColumn(cxGrid1, "gc_sn");
    hiddenColumn(cxGrid1, "yw"); // 1 when the goods has had business in the warehouse
    cxGrid1->setToolTip("文字为绿色的商品，表示已经发生过业务。");
    // A negative row has no yw to read, so it is ruled out first. The yw value comes from
    // seleGoods, so a row turns green only when that query runs again.
    setRowTextColour(cxGrid1, [this](int row) {
        return row >= 0 && cxGrid1->value(row, "yw").toInt() == 1 ? QColor(Qt::darkGreen) : QColor();
    });
    tkey2 = new QLineEdit(this);
    tkey2->setObjectName("tkey2");
    // A goods code or bar code is read whole.
    tkey2->setMinimumWidth(tkey2->fontMetrics().horizontalAdvance(QString(13, '8')) + 16);
    ui::installCharacterFilter(tkey2);
    btnSearch = ui::makeButton(this, "商品查询(F4)", "btnSearch");
    btnModi = ui::makeButton(this, "修改数量或成本价(F3)", "btnModi");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    popupMenu = new QMenu(this);
    N1 = popupMenu->addAction("修改数量或成本价(&W)");
    N2 = popupMenu->addAction("显示该类别商品(&X)");
    N3 = popupMenu->addAction("显示所有商品(&Z)");
    N4 = popupMenu->addAction("删除该商品(&Y)");

    pageGoods = new QTabWidget(this);
    pageGoods->setObjectName("pageGoods");
    cxGrid2 = goodsGrid(this, "cxGrid2");
    auto* classPage = new QSplitter(Qt::Vertical, this);
    tvClass = new QTreeWidget(classPage);
    tvClass->setObjectName("tvClass");
    tvClass->setHeaderHidden(true);
    cxGrid3 = goodsGrid(classPage, "cxGrid3");
    classPage->addWidget(tvClass);
    classPage->addWidget(cxGrid3);
    // The tab order matters: visibleGoodsGrid and applyGoodsFilter take index 0 for the flat list
    // and anything else for the class page.
    pageGoods->addTab(cxGrid2, "商品信息清单");
    pageGoods->addTab(classPage, "商品分类表");
    for (ui::Grid* grid : {cxGrid2, cxGrid3})
        setRowTextColour(grid, [grid](int row) {
            return row >= 0 && grid->value(row, "yz").toInt() == 1 ? QColor(Qt::red) : QColor();
        });
    tKey = new QLineEdit(this);
    tKey->setObjectName("tKey");
    ui::installCharacterFilter(tKey);
    btnAdd = ui::makeButton(this, "增加到仓库(F2)", "btnAdd");
    btnBatch = ui::makeButton(this, "批量建账", "btnBatch");

    auto* left = new QGroupBox("未建账商品信息", this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(pageGoods);
    auto* leftBar = new QHBoxLayout;
    leftBar->addWidget(new QLabel("商品编号或名称：", this));
    leftBar->addWidget(tKey);
    leftBar->addWidget(btnAdd);
    leftBar->addWidget(btnBatch);
    leftLayout->addLayout(leftBar);

    auto* right = new QGroupBox("库存商品", this);
    auto* rightLayout = new QVBoxLayout(right);
    auto* warehouseBar = new QHBoxLayout;
    warehouseBar->addWidget(new QLabel("选择仓库：", this));
    warehouseBar->addWidget(comCkxx, 1);
    rightLayout->addLayout(warehouseBar);
    rightLayout->addWidget(cxGrid1);
    auto* rightBar = new QHBoxLayout;
    rightBar->addWidget(new QLabel("商品相关信息：", this));
    rightBar->addWidget(tkey2);
    rightBar->addWidget(btnSearch);
    rightBar->addWidget(btnModi);
    rightBar->addWidget(btnExit);
    rightLayout->addLayout(rightBar);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);

    connect(btnAdd, &QPushButton::clicked, this, &TF_Qcjz::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Qcjz::btnModiClick);
    connect(btnSearch, &QPushButton::clicked, this, &TF_Qcjz::btnSearchClick);
    connect(btnBatch, &QPushButton::clicked, this, &TF_Qcjz::btnBatchClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Qcjz::btnExitClick);
    connect(N1, &QAction::triggered, this, &TF_Qcjz::btnModiClick);
    connect(N2, &QAction::triggered, this, &TF_Qcjz::N2Click);
    connect(N3, &QAction::triggered, this, &TF_Qcjz::N3Click);
    connect(N4, &QAction::triggered, this, &TF_Qcjz::N4Click);
    // Activating a row goes through the same slot as the button, the F3 key and the menu entry, so
    // the checks in btnModiClick cover every way in.
    connect(cxGrid1, &ui::Grid::rowActivated, this, &TF_Qcjz::btnModiClick);
    connect(cxGrid1, &ui::Grid::rightClicked, this, [this](const QPoint& at) { popupMenu->popup(at); });
    connect(cxGrid2, &ui::Grid::rowActivated, this, &TF_Qcjz::btnAddClick);
    connect(cxGrid3, &ui::Grid::rowActivated, this, &TF_Qcjz::btnAddClick);
    // Each change of the text reruns the query of the shown page only; the other page catches up
    // when its tab is chosen.
    connect(tKey, &QLineEdit::textChanged, this, &TF_Qcjz::applyGoodsFilter);
    // All three queries take the warehouse code as a parameter, so both left lists are reloaded
    // here, the hidden one too, along with the stock rows.
    connect(comCkxx, &QComboBox::currentIndexChanged, this, [this] {
        if (opening_) return;
        loadGoodsList();
        loadClassGoods();
        seleGoods();
    });
    // The page that was hidden may have missed a new keyword or a newly entered goods, so it is
    // loaded again as it comes into view.
    connect(pageGoods, &QTabWidget::currentChanged, this, [this] {
        if (!opening_) applyGoodsFilter();
    });
    connect(tvClass, &QTreeWidget::currentItemChanged, this, [this] {
        if (!opening_) loadClassGoods();
    });
    bindKey(Qt::Key_F2, btnAdd);
    bindKey(Qt::Key_F3, btnModi);
    bindKey(Qt::Key_F4, btnSearch);
    bindKey(Qt::Key_Escape, btnExit);
}

QString TF_Qcjz::warehouseCode() const {
    return ui::comboCode(comCkxx);
}

ui::Grid* TF_Qcjz::visibleGoodsGrid() const {
    return pageGoods->currentIndex() == 0 ? cxGrid2 : cxGrid3;
}

// Gives a null string when no row has the focus; btnBatchClick passes that on as it is.
QString TF_Qcjz::focusedGoods() const {
    ui::Grid* grid = visibleGoodsGrid();
    const int row = grid->focusedRow();
    return row < 0 ? QString() : grid->value(row, "g_sn").toString();
}

// The order counts. The combo is filled first because every list query reads the warehouse from
// it, and the filters are emptied before the loads that use them. The loads are called outright
// because the handlers that would start them are held back by opening_.
void TF_Qcjz::FormActivate() {
    opening_ = true;
    forms::fillComboOrdered(comCkxx, "jxc_ckxx", "ck_name", "id", "ck_sn");
    if (comCkxx->count() == 0) {
        // The flag is lowered on this early way out too, or the handlers would stay held back.
        // Without a warehouse no stock row can be made, so the form gives way to TF_Ckgl.
        opening_ = false;
        ui::showRefusal("没有仓库信息，需要先添加仓库信息！");
        closeForm();
        ui::openForm("TF_Ckgl");
        return;
    }
    comCkxx->setCurrentIndex(0);
    forms::setMoneyColumnFormat(cxGrid1->column("kc_cbj"));
    tKey->clear();
    tkey2->clear();
    rightFilter_.clear();
    rightClassFilter_.clear();
    // The tree comes before loadClassGoods, which reads the class code from the item that
    // loadClassTree makes current.
    loadClassTree();
    pageGoods->setCurrentIndex(0);
    loadGoodsList();
    seleGoods();
    loadClassGoods();
    opening_ = false;
}

// Returns a piece of SQL starting with " and", to be joined to a where clause, together with its
// values. A blank keyword gives an empty statement, so joining it changes nothing. For example "
// ab " becomes "AB" and is looked for in five columns, which adds five question marks and five
// values. The alias goes into the SQL text itself, so it must be a fixed table alias, as "g" is in
// the calls here.
db::Statement TF_Qcjz::keywordCondition(const QString& keyword, const QString& alias) const {
    const QString text = keyword.trimmed().toUpper();
    if (text.isEmpty()) return {};
    const QString pattern = db::likeContains(text);
    QStringList parts;
    QVariantList values;
    for (const char* column : {"g_name", "g_jm", "g_sn", "g_sptm", "gg_name"}) {
        parts << QString("upper(coalesce(%1.%2,'')) like ? escape '\\'").arg(alias, column);
        values << pattern;
    }
    return db::Statement(" and (" + parts.join(" or ") + ")", values);
}

// Values are appended in the order of their question marks: warehouse, reserved code, then the
// filter. A keyword makes seven values in all, a class filter three. The slots that set one of the
// two filters clear the other, so the list is narrowed by one at a time.
void TF_Qcjz::seleGoods() {
    // The yw column is 1 when jxc_goodslist holds a line for the same goods and warehouse whose
    // gl_djh is filled; a null gl_djh counts as empty. Goods with a g_jy other than null or 0 are
    // left out, and so is the reserved code.
    db::Statement select(
        "select k.g_sn, g.g_name, c.gc_name, g.dw_name, g.gg_name, g.color_name, k.kc_sl, k.kc_cbj, g.gc_sn, "
        "case when exists (select 1 from jxc_goodslist l where l.g_sn=k.g_sn and l.ck_sn=k.ck_sn and "
        "coalesce(l.gl_djh,'')<>'') then 1 else 0 end as yw "
        "from jxc_kcsp k join jxc_goods g on g.g_sn=k.g_sn left join jxc_goodsclass c on c.gc_sn=g.gc_sn "
        "where k.ck_sn=? and coalesce(g.g_jy,0)=0 and k.g_sn<>?",
        {warehouseCode(), QString(business::reservedGoodsCode)});
    const db::Statement keyword = keywordCondition(rightFilter_, "g");
    select.sql += keyword.sql;
    select.values += keyword.values;
    if (!rightClassFilter_.isEmpty()) {
        select.sql += " and coalesce(g.gc_sn,'') like ? escape '\\'";
        select.values << db::likeContains(rightClassFilter_);
    }
    select.sql += " order by g.gc_sn, g.id";
    stockRows_ = schema::database().select(select);
    cxGrid1->setResultSet(stockRows_);
}

// Goods already in the warehouse stay in the list with yz 1 and are drawn red, not hidden. The
// warehouse code is the first value because its question mark stands in the select list, ahead of
// the one for the reserved code.
void TF_Qcjz::loadGoodsList() {
    db::Statement select("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.gc_sn, "
                         "case when exists (select 1 from jxc_kcsp k where k.g_sn=g.g_sn and k.ck_sn=?) then "
                         "1 else 0 end as yz "
                         "from jxc_goods g where coalesce(g.g_jy,0)=0 and g.g_sn<>?",
                         {warehouseCode(), QString(business::reservedGoodsCode)});
    const db::Statement keyword = keywordCondition(tKey->text(), "g");
    select.sql += keyword.sql + " order by g.g_sn";
    select.values += keyword.values;
    goodsRows_ = schema::database().select(select);
    cxGrid2->setResultSet(goodsRows_);
}

// Goods are matched by the start of their class code, so a class also brings in classes whose
// codes extend its own: "01" finds goods under "01" and "0102". The keyword from tKey narrows the
// result further.
void TF_Qcjz::loadClassGoods() {
    QTreeWidgetItem* item = tvClass->currentItem();
    const QString classCode = item ? item->data(0, Qt::UserRole).toString() : QString();
    db::Statement select(
        "select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.gc_sn, "
        "case when exists (select 1 from jxc_kcsp k where k.g_sn=g.g_sn and k.ck_sn=?) then 1 else 0 end as "
        "yz "
        "from jxc_goods g where coalesce(g.g_jy,0)=0 and g.g_sn<>? and coalesce(g.gc_sn,'') like ? escape "
        "'\\'",
        {warehouseCode(), QString(business::reservedGoodsCode), db::likeStartsWith(classCode)});
    // With no current item the class code is empty, and an empty prefix would match every goods.
    // The false condition gives an empty list while the columns stay the same.
    if (!item) select.sql += " and 1=0";
    const db::Statement keyword = keywordCondition(tKey->text(), "g");
    select.sql += keyword.sql + " order by g.g_sn";
    select.values += keyword.values;
    classGoodsRows_ = schema::database().select(select);
    cxGrid3->setResultSet(classGoodsRows_);
}

// Builds the tree from parent links. Each item keeps its gc_sn under Qt::UserRole, where
// loadClassGoods reads it, while byId is keyed by gc_cid because parents are named by that id.
void TF_Qcjz::loadClassTree() {
    tvClass->clear();
    const db::ResultSet classes = schema::database().select(
        db::Statement("select gc_cid, gc_pid, gc_name, gc_sn from jxc_goodsclass order by gc_sn, id"));
    // The root class (parent 0) is not shown: its children are the top level.
    QHash<QString, QTreeWidgetItem*> byId;
    QString rootId;
    // The root is only remembered by its id. If several rows have parent 0, the last one read is
    // used.
    for (int row = 0; row < classes.recordCount(); ++row)
        if (classes.textAt(row, 1) == "0") rootId = classes.textAt(row, 0);
    // Parents come before children in code order; a few passes place any that do not.
    QList<int> pending;
    for (int row = 0; row < classes.recordCount(); ++row)
        if (classes.textAt(row, 1) != "0") pending << row;
    bool placed = true;
    // Each pass places the rows whose parent is already in byId and keeps the rest for the next.
    // If class 3 under class 2 is read before class 2 under the root, the first pass places 2 and
    // the second places 3. A pass that places nothing ends the loop, so a row with a missing
    // parent, or two rows naming each other, cannot make it run forever; such rows are not shown.
    while (!pending.isEmpty() && placed) {
        placed = false;
        QList<int> left;
        for (int row : pending) {
            const QString parentId = classes.textAt(row, 1);
            QTreeWidgetItem* item = nullptr;
            if (parentId == rootId)
                item = new QTreeWidgetItem(tvClass);
            else if (QTreeWidgetItem* parent = byId.value(parentId))
                item = new QTreeWidgetItem(parent);
            if (!item) {
                left << row;
                continue;
            }
            item->setText(0, classes.textAt(row, 2));
            item->setData(0, Qt::UserRole, classes.textAt(row, 3));
            byId.insert(classes.textAt(row, 0), item);
            placed = true;
        }
        pending = left;
    }
    tvClass->expandAll();
    // The first item without children, in tree order, becomes current. With A holding A1 and B
    // after them, that is A1. An empty tree leaves no current item, and the class list is then
    // empty.
    for (QTreeWidgetItemIterator it(tvClass); *it; ++it)
        if ((*it)->childCount() == 0) {
            tvClass->setCurrentItem(*it);
            break;
        }
}

void TF_Qcjz::applyGoodsFilter() {
    if (pageGoods->currentIndex() == 0)
        loadGoodsList();
    else
        loadClassGoods();
}

// Relies on the registry handing back the same dialog that btnAddClick or btnModiClick has just
// filled. Only an accepted dialog leads to a reload. A new entry also changes yz in the left list;
// a change of quantity or cost shows in the stock rows alone.
void TF_Qcjz::showForm() {
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Qcjz_Add>("TF_Qcjz_Add");
    if (dialog && ui::showModal(*dialog) == QDialog::Accepted) {
        if (dialog->btnFlag == "1") applyGoodsFilter();
        seleGoods();
    }
}

void TF_Qcjz::btnAddClick() {
    ui::Grid* grid = visibleGoodsGrid();
    const int row = grid->focusedRow();
    if (grid->shownRowCount() == 0 || row < 0) return;
    const QString goods = grid->value(row, "g_sn").toString();
    // The yz shown in the grid dates from the last load, so the stock row is looked for again
    // before a second entry for the same goods can begin.
    if (hasStockRow(goods, warehouseCode())) {
        ui::showRefusal("当前仓库中已存在该商品，不能重复建账！");
        return;
    }
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Qcjz_Add>("TF_Qcjz_Add");
    if (!dialog) return;
    dialog->gsn->setText(goods);
    dialog->gname->setText(grid->value(row, "g_name").toString());
    dialog->dwname->setText(grid->value(row, "dw_name").toString());
    dialog->ckname->setText(comCkxx->currentText());
    dialog->warehouseCode = warehouseCode();
    dialog->tsl->setValue(0);
    // The cost starts from g_jj of the goods, taken from the row with the lowest id if the code
    // occurs more than once. The operator can overwrite it in the dialog.
    dialog->tcbj->setValue(
        schema::getValue(db::Statement("select g_jj from jxc_goods where g_sn=? order by id "
                                       "limit 1",
                                       {goods}))
            .toDouble());
    dialog->btnFlag = "1";
    // The dialog is used again for changes, so the old values of an earlier change are emptied;
    // saveValue reads them only when btnFlag is "2".
    dialog->oldSl.clear();
    dialog->OldCbj.clear();
    showForm();
}

void TF_Qcjz::btnModiClick() {
    const int row = cxGrid1->focusedRow();
    if (cxGrid1->shownRowCount() == 0 || row < 0) return;
    const QString goods = cxGrid1->value(row, "g_sn").toString();
    // Once the goods has had business in this warehouse its opening figures are closed to change.
    // This is asked afresh because yw in the row may be older than the latest business.
    if (hasBusiness(goods, warehouseCode())) {
        ui::showRefusal("该商品发生过业务，不能修改建账信息！");
        return;
    }
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Qcjz_Add>("TF_Qcjz_Add");
    if (!dialog) return;
    dialog->gsn->setText(goods);
    dialog->gname->setText(cxGrid1->value(row, "g_name").toString());
    dialog->dwname->setText(cxGrid1->value(row, "dw_name").toString());
    dialog->ckname->setText(comCkxx->currentText());
    dialog->warehouseCode = warehouseCode();
    dialog->tsl->setValue(cxGrid1->value(row, "kc_sl").toDouble());
    dialog->tcbj->setValue(cxGrid1->value(row, "kc_cbj").toDouble());
    // The figures before the change travel beside the editable ones, because saveValue hands both
    // pairs to changeOpeningStock. They are those of the last load, not read again here.
    dialog->oldSl = cxGrid1->value(row, "kc_sl").toString();
    dialog->OldCbj = cxGrid1->value(row, "kc_cbj").toString();
    dialog->btnFlag = "2";
    showForm();
}

void TF_Qcjz::btnSearchClick() {
    // The keyword is copied, so typing in tkey2 has no effect until the search is started, and
    // later reloads keep using the keyword last searched for.
    rightFilter_ = tkey2->text();
    rightClassFilter_.clear();
    seleGoods();
}

void TF_Qcjz::N2Click() {
    const int row = cxGrid1->focusedRow();
    if (row < 0) return;
    const QString classCode = cxGrid1->value(row, "gc_sn").toString();
    tkey2->clear();
    rightFilter_.clear();
    // The class filter replaces the keyword search. A goods without a class code leaves the filter
    // empty, and seleGoods then lists all goods of the warehouse.
    rightClassFilter_ = classCode;
    seleGoods();
}

void TF_Qcjz::N3Click() {
    tkey2->clear();
    rightFilter_.clear();
    rightClassFilter_.clear();
    seleGoods();
}

void TF_Qcjz::btnBatchClick() {
    if (visibleGoodsGrid()->shownRowCount() == 0) return;
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Qcjz_Pl>("TF_Qcjz_Pl");
    if (!dialog) return;
    dialog->goodsCode = focusedGoods();
    dialog->warehouseCode = warehouseCode();
    ui::showModal(*dialog);
    // The count is read after the dialog has closed. Its activation sets it to 0, so a cancelled
    // batch causes no reload.
    if (dialog->entered > 0) {
        applyGoodsFilter();
        seleGoods();
    }
}

void TF_Qcjz::N4Click() {
    const int row = cxGrid1->focusedRow();
    if (cxGrid1->shownRowCount() == 0 || row < 0) return;
    if (!ui::askYesNo(removalQuestion)) return;
    const QString goods = cxGrid1->value(row, "g_sn").toString();
    // The code is read once, so the log entry and the removal name the same warehouse.
    const QString warehouse = warehouseCode();
    bool removed = false;
    {
        // The log entry and the removal share one transaction, so neither is kept without the
        // other. The block ends before the refusal is shown, which means the transaction is over
        // by the time the message waits for the operator.
        db::Transaction tx(schema::database());
        business::writeLog("删除期初建账商品数据商品编号：" + goods + "，商品名称：" +
                           cxGrid1->text(row, "g_name") + "，操作员：" + business::session().a_name +
                           "，仓库编号：" + warehouse + "，库存数量：" + cxGrid1->text(row, "kc_sl"));
        removed = removeOpeningStock(goods, warehouse);
        if (removed) tx.commit();
    }
    // A stock row without an opening row was not made here: taking it away would lose the stock
    // of real business, so nothing is removed or logged and the operator is told why.
    if (!removed) {
        ui::showRefusal(notOpeningStock);
        return;
    }
    // The removed goods loses its yz mark on the left and its row on the right, so both sides are
    // loaded again.
    applyGoodsFilter();
    seleGoods();
}

void TF_Qcjz::btnExitClick() {
    closeForm();
}

} // namespace shell
