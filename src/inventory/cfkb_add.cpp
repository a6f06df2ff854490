/*
 * Lets the operator collect goods for a split or bundle document and writes them to it in one go.
 * Activation asks the open TF_Cfkb form for the target document, clears the operator's temporary
 * rows and lists the goods. A picked goods item becomes a row of jxc_tempspxf under the operator's
 * work key, either at once with quantity 1 or through an editor form, and the lower grid is read
 * again after each change. The document gets its lines only on confirming, when writeStagedLines
 * is called with the document number. Two thin subclasses fix the kind, which decides the goods
 * source, the columns and the editor.
 */
#include "inventory/cfkb_add.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/columns.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace inventory {

namespace {

// Looks the document form up by name at each call instead of keeping a pointer. Callers must test
// for null: without the form, activation leaves an empty target, and confirming is then refused
// for want of a document number.
TF_Cfkb* compositionForm() {
    return ui::FormRegistry::instance().formAs<TF_Cfkb>("TF_Cfkb");
}

} // namespace

CompositionPicker::CompositionPicker(QWidget* parent, Composition kind, const char* objectName,
                                     const QString& caption)
    : ui::Picker(parent, objectName, caption), kind_(kind) {
    Q_Staged.setConnection(&schema::database());
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name"});
    addClassTree("tvClass", "g.gc_sn");
    ui::Grid* staged = addWorkingRows("gridStaged");
    staged->setQuery(&Q_Staged);
    // Only a bundle gets a warehouse combo, since its goods leave a warehouse chosen here. Later
    // code tests comCk for null to tell the two cases apart, so it must not be created for a
    // split.
    if (kind_ == Composition::Bundle) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel("出库仓库：", this));
        comCk = new QComboBox(this);
        comCk->setObjectName("comCk");
        row->addWidget(comCk, 1);
        topLayout()->insertLayout(0, row);
        connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
            // FormActivate sets filling_ while it loads the combo, because each index change would
            // otherwise run the list query before the form is ready. It opens the list itself at
            // the end.
            if (!filling_) openList();
        });
    }
    btnAddSelected = ui::makeButton(this, "加入所选商品", "btnAddSelected");
    btnModi = ui::makeButton(this, "修改(F9)", "btnModi");
    btnDel = ui::makeButton(this, "删除(Del)", "btnDel");
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");
    for (QPushButton* b : {btnAddSelected, btnModi, btnDel, btnOK, btnCancel})
        bottomLayout()->addWidget(b);
    connect(btnAddSelected, &QPushButton::clicked, this, &CompositionPicker::btnAddSelectedClick);
    connect(btnModi, &QPushButton::clicked, this, &CompositionPicker::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &CompositionPicker::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, &CompositionPicker::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
}

TF_Cfkb_Add::TF_Cfkb_Add(QWidget* parent)
    : CompositionPicker(parent, Composition::Split, "TF_Cfkb_Add", "增加商品(拆分商品)") {}

TF_Cfkb_Add2::TF_Cfkb_Add2(QWidget* parent)
    : CompositionPicker(parent, Composition::Bundle, "TF_Cfkb_Add2", "增加商品(捆绑商品)") {}

// Order matters here: the target, the left-out goods and the warehouse combo must be set before
// openList, which builds its filter from them. Resetting confirmed_ makes the close question work
// again if the same form object is shown a second time.
void CompositionPicker::FormActivate() {
    confirmed_ = false;
    const business::Session& s = business::session();
    TF_Cfkb* form = compositionForm();
    target_ = form ? form->target(s.goodsCaller) : CompositionTarget{};
    // Copied now because openEditor later puts its own key into the same session field, while
    // openList still needs this goods code whenever the warehouse changes.
    leftOut_ = s.dialogKey;
    const business::SystemParams& p = business::systemParams();
    setSearchOnEnter(business::isOn(p.cs_hcj));
    setSearchLabel(business::isOn(p.cs_hcj) ? "输入商品编号或名称,回车查询："
                                            : "输入商品编号或名称查询商品：");
    searchBox()->clear();
    searchBox()->setFocus();
    if (comCk) {
        filling_ = true;
        forms::fillWarehouseCombo(comCk, false);
        comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
        filling_ = false;
    }

    // The classes with a parent, under one item that stands for every goods.
    classTree()->clear();
    // The classes are hung directly under this one item, so the tree has a single level below it
    // whatever parent a class has in the table.
    QTreeWidgetItem* all = addClass(nullptr, "全部商品", QString());
    const db::ResultSet classes = schema::database().select(
        db::Statement("select gc_name, gc_sn from jxc_goodsclass where coalesce(gc_pid, 0)<>0 order by id"));
    for (int i = 0; i < classes.recordCount(); ++i)
        addClass(all, classes.textAt(i, 0), classes.textAt(i, 1));
    all->setExpanded(true);
    classTree()->setCurrentItem(all);
    openList();

    {
        // Starts from an empty work set, so that rows left by an earlier picking are neither shown
        // nor written to this document. It must precede openStaged, which fills the lower grid.
        db::Transaction tx(schema::database());
        business::clearOperatorTemp();
        tx.commit();
    }
    openStaged();
}

// The bundle's warehouse follows the combo at the moment of the call; a split uses the one that
// came with the target.
QString CompositionPicker::lineWarehouse() const {
    return comCk ? ui::comboCode(comCk) : target_.warehouse;
}

// Both sources give the stock as kcsl and the goods code as g_sn, so the column setup and the
// staging code can read either list. For a split, kcsl is the figure on the goods record; for a
// bundle it is the stock row of the chosen warehouse.
void CompositionPicker::openList() {
    ui::PagedFetch::Source source;
    if (kind_ == Composition::Split) {
        // Every goods item: a split may make goods never held before.
        source.columns = "g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_jj, g.g_kc as kcsl";
        source.from = "jxc_goods g";
        // A null g_jy counts as 0, so such goods stay in the list. The reserved code and the goods
        // the caller wants left out are removed here.
        source.where = db::Statement("coalesce(g.g_jy, 0)=0 and g.g_sn<>? and g.g_sn<>?",
                                     {business::reservedGoodsCode, leftOut_});
        source.key = "g.id";
        source.order = "g.g_cgpl desc, g.id";
        source.sortable = {{"g_sn", "g.g_sn"},
                           {"g_name", "g.g_name"},
                           {"dw_name", "g.dw_name"},
                           {"gg_name", "g.gg_name"},
                           {"g_jj", "g.g_jj"},
                           {"kcsl", "g.g_kc"},
                           {"color_name", "g.color_name"}};
    } else {
        source.columns =
            "k.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_jj, k.kc_sl as kcsl, "
            "k.kc_cbj";
        // Starting from the stock rows means goods with no row in the chosen warehouse do not
        // appear. The paging key is therefore k.id and not g.id.
        source.from = "jxc_kcsp k inner join jxc_goods g on g.g_sn=k.g_sn";
        source.where = db::Statement("k.ck_sn=? and coalesce(g.g_jy, 0)=0 and g.g_sn<>? and g.g_sn<>?",
                                     {lineWarehouse(), business::reservedGoodsCode, leftOut_});
        source.key = "k.id";
        source.order = "g.g_sn, k.id";
        source.sortable = {{"g_sn", "g.g_sn"},       {"g_name", "g.g_name"},
                           {"dw_name", "g.dw_name"}, {"gg_name", "g.gg_name"},
                           {"g_jj", "g.g_jj"},       {"kcsl", "k.kc_sl"},
                           {"kc_cbj", "k.kc_cbj"},   {"color_name", "g.color_name"}};
    }
    setSource(schema::database(), source);
    requery();
    using forms::ColumnFormat;
    using forms::PriceTag;
    QList<forms::ColumnSpec> columns{
        {"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "商品数：0"},
        {"g_name", "商品名称"},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
        {"color_name", "颜色"},
        {"g_jj", "参考进价", ColumnFormat::Money, PriceTag::CostPrice},
        {"kcsl", "库存数", ColumnFormat::Quantity}};
    if (kind_ == Composition::Bundle)
        columns << forms::ColumnSpec{"kc_cbj", "成本价", ColumnFormat::Money, PriceTag::CostPrice};
    forms::applyColumns(grid(), columns);
    if (ui::GridColumn* key = grid()->column("id")) key->setVisible(false);
}

// Left joins keep a staged row visible, counted and deletable even when its goods or warehouse
// record is not found. In these rows ghs_sn holds the warehouse code, hence the join to jxc_ckxx.
// The newest row comes first.
void CompositionPicker::openStaged() {
    Q_Staged.setStatement(db::Statement(
        "select t.id, t.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, t.ts_dj, t.ts_sl, t.ts_zje, "
        "w.ck_name from jxc_tempspxf t left join jxc_goods g on g.g_sn=t.g_sn left join jxc_ckxx w on "
        "w.ck_sn=t.ghs_sn where t.a_name=? order by t.id desc",
        {business::workRowsKey()}));
    Q_Staged.open();
    workingGrid()->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        workingGrid(),
        {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "商品数：0"},
         {"g_name", "商品名称"},
         {"dw_name", "单位"},
         {"gg_name", "规格型号"},
         {"color_name", "颜色"},
         {"ts_dj", "单价", ColumnFormat::Money, PriceTag::CostPrice},
         {"ts_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
         {"ts_zje", "总金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
         {"ck_name", kind_ == Composition::Split ? "入库仓库" : "出库仓库"}});
    if (ui::GridColumn* key = workingGrid()->column("id")) key->setVisible(false);
}

int CompositionPicker::stagedCount() const {
    return Q_Staged.isOpen() ? Q_Staged.recordCount() : 0;
}

// Stages one unit without the editor, priced at the cost for the document's date and the line's
// warehouse, so a back-dated document is not priced as of today.
void CompositionPicker::stageDirectly(int row) {
    const QString goods = grid()->value(row, "g_sn").toString();
    // A bundle takes a whole unit out of stock, so a stock of 0.5 is refused and exactly 1 passes.
    // A split has no such test because its goods come in.
    if (kind_ == Composition::Bundle && grid()->value(row, "kcsl").toDouble() < 1) {
        ui::showRefusal("被捆绑商品的数量不不足，不能添加！");
        return;
    }
    const QString warehouse = lineWarehouse();
    const double cost = business::getCostAtDate(goods, warehouse, target_.date);
    db::Transaction tx(schema::database());
    schema::database().exec(
        db::Statement("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name, ghs_sn) values "
                      "(?, ?, 1, ?, 1, ?, ?)",
                      {goods, cost, lineAmount(1, cost), business::workRowsKey(), warehouse}));
    tx.commit();
    openStaged();
}

// Hands the mode and key to the editor through the session. The key is a goods code in mode
// "cfkb_add" and a staged row id in mode "cfkb_modi". The scope object lives to the end of the
// method, so both fields hold while the form is opened.
void CompositionPicker::openEditor(const QString& mode, const QString& key) {
    business::DialogScope scope{{&business::Session::dialogMode, mode}, {&business::Session::dialogKey, key}};
    ui::openForm(kind_ == Composition::Split ? "TF_Cfkb_Sele" : "TF_Cfkb_Sele2");
    openStaged();
}

// With cs_tmzdsc on, the first row is staged directly; otherwise the editor opens for it. Further
// rows are ignored in both cases.
void CompositionPicker::pickRows(const QList<int>& rows) {
    if (rows.isEmpty()) return;
    if (business::isOn(business::systemParams().cs_tmzdsc)) {
        stageDirectly(rows.first());
        return;
    }
    btnAddSelectedClick();
}

void CompositionPicker::btnAddSelectedClick() {
    const QList<int> rows = pickedRows();
    if (rows.isEmpty()) return;
    openEditor("cfkb_add", grid()->value(rows.first(), "g_sn").toString());
}

// The row index is applied to the data of Q_Staged, not to grid cells, so the grid and the query
// must show the same rows in the same order.
void CompositionPicker::changeWorkingRow(int row) {
    openEditor("cfkb_modi", Q_Staged.data().textAt(row, Q_Staged.data().columnIndex("id")));
}

void CompositionPicker::btnModiClick() {
    changeWorking();
}

void CompositionPicker::deleteWorkingRow(int row) {
    if (!ui::askYesNo("您确定要删除当前选中的商品吗！")) return;
    db::Transaction tx(schema::database());
    // Matching a_name as well as the id confines the delete to rows under the current work key.
    schema::database().exec(db::Statement(
        "delete from jxc_tempspxf where id=? and a_name=?",
        {Q_Staged.data().valueAt(row, Q_Staged.data().columnIndex("id")), business::workRowsKey()}));
    tx.commit();
    openStaged();
}

void CompositionPicker::btnDelClick() {
    deleteWorking();
}

void CompositionPicker::clearStaged() {
    db::Transaction tx(schema::database());
    business::clearOperatorTemp();
    tx.commit();
    openStaged();
}

void CompositionPicker::acceptPicks() {
    btnOKClick();
}

// On the entry tab the target is fetched again first, so the empty-number test below checks the
// number that will really be written. On the pending tab the target taken at activation stays in
// force.
void CompositionPicker::btnOKClick() {
    TF_Cfkb* form = compositionForm();
    // A number that another operator took meanwhile is replaced before any line is written.
    if (form && target_.entry) target_ = form->target(business::session().goodsCaller, true);
    if (target_.number.isEmpty()) {
        ui::showRefusal("没有可以写入商品的单据！");
        return;
    }
    // A refusal shows its message and leaves the picker open with confirmed_ still false, so the
    // operator can correct the rows and try again.
    try {
        writeStagedLines(kind_, target_.number);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    // Must be set before closeForm, as FormCloseQuery reads it to let the form go without asking
    // about the staged rows.
    confirmed_ = true;
    closeForm(QDialog::Accepted);
}

// Returns true when the form may close: after a confirm, or when nothing is staged. Otherwise the
// operator is asked. The saving callback reports confirmed_, so a refused save counts as not
// saved, and the other callback discards the staged rows.
bool CompositionPicker::FormCloseQuery() {
    if (confirmed_ || stagedCount() == 0) return true;
    return ui::mayCloseUnsaved(
        "当前单据还未保存，是否保存？",
        [this] {
            btnOKClick();
            return confirmed_;
        },
        [this] { clearStaged(); });
}

} // namespace inventory
