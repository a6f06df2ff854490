/*
 * Stages goods of one warehouse for a transfer and turns them into transfer lines on confirmation.
 * FormActivate takes the target from the transfer form, lists the stocked goods and empties the
 * operator's working rows in jxc_tempspxf2. Picks reach those rows either by a direct insert with
 * the default quantity or through the line editor, and openStaged reloads them after each change.
 * btnOKClick copies them to jxc_dbsp and clears them in one transaction. The flag confirmed_ is
 * set only after that commit and tells FormCloseQuery that nothing is left to save.
 */
#include "inventory/kcdb_add.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/columns.h"
#include "inventory/transferlines.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace inventory {

namespace {

// The form is looked up at each use rather than kept, and the result may be null, so callers test
// it first.
TF_Kcdb* transferForm() {
    return ui::FormRegistry::instance().formAs<TF_Kcdb>("TF_Kcdb");
}

} // namespace

TF_Kcdb_Add::TF_Kcdb_Add(QWidget* parent) : ui::Picker(parent, "TF_Kcdb_Add", "增加商品(库存调拨)") {
    Q_Staged.setConnection(&schema::database());
    setMultiSelect(true);
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.g_sptm", "g.gg_name"});
    addClassTree("tvClass", "g.gc_sn");
    ui::Grid* staged = addWorkingRows("gridStaged");
    staged->setQuery(&Q_Staged);
    bottomLayout()->insertWidget(0, new QLabel("默认添加数量：", this));
    tDefaultQty = ui::makeCodeEdit(this, "tDefaultQty", 12);
    bottomLayout()->insertWidget(1, tDefaultQty);
    btnAddSelected = ui::makeButton(this, "加入所选商品", "btnAddSelected");
    btnModi = ui::makeButton(this, "修改(F9)", "btnModi");
    btnDel = ui::makeButton(this, "删除(Del)", "btnDel");
    btnDelAll = ui::makeButton(this, "删除全部(&Z)", "btnDelAll");
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");
    for (QPushButton* b : {btnAddSelected, btnModi, btnDel, btnDelAll, btnOK, btnCancel})
        bottomLayout()->addWidget(b);
    connect(btnAddSelected, &QPushButton::clicked, this, &TF_Kcdb_Add::btnAddSelectedClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Kcdb_Add::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Kcdb_Add::btnDelClick);
    connect(btnDelAll, &QPushButton::clicked, this, &TF_Kcdb_Add::btnDelAllClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_Kcdb_Add::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
}

// Builds everything anew for the current caller, in a fixed order: the target comes first because
// its warehouse filters the list. Resetting confirmed_ matters as well, since a true value from an
// earlier confirmation would let FormCloseQuery drop newly staged rows without asking.
void TF_Kcdb_Add::FormActivate() {
    confirmed_ = false;
    TF_Kcdb* form = transferForm();
    // Without a transfer form the target stays empty, and btnOKClick then refuses for want of a
    // number.
    target_ = form ? form->target(business::session().goodsCaller) : TransferTarget{};
    const business::SystemParams& p = business::systemParams();
    setSearchOnEnter(business::isOn(p.cs_hcj));
    setSearchLabel(business::isOn(p.cs_hcj) ? "输入商品编号或名称,回车查询："
                                            : "输入商品编号或名称查询商品：");
    searchBox()->clear();
    searchBox()->setFocus();

    // The goods stocked in the warehouse, in stock-row order, priced by the transfer setting.
    const QString price = transferAtPurchasePrice() ? "g.g_jj" : "k.kc_cbj";
    ui::PagedFetch::Source source;
    source.columns =
        "k.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, " + price + " as dj, g.g_sj, k.kc_sl";
    source.from = "jxc_kcsp k inner join jxc_goods g on g.g_sn=k.g_sn";
    // Goods with a nonzero g_jy and the reserved goods code stay out of the list; a null g_jy
    // counts as 0, so those goods are listed.
    source.where = db::Statement("k.ck_sn=? and coalesce(g.g_jy, 0)=0 and g.g_sn<>?",
                                 {target_.warehouse, business::reservedGoodsCode});
    source.key = "k.id";
    source.order = "k.id";
    // The entry for dj repeats the price expression used in the column list, so sorting follows
    // the price shown, be it g_jj or kc_cbj.
    source.sortable = {{"g_sn", "g.g_sn"},
                       {"g_name", "g.g_name"},
                       {"dw_name", "g.dw_name"},
                       {"gg_name", "g.gg_name"},
                       {"color_name", "g.color_name"},
                       {"dj", price},
                       {"g_sj", "g.g_sj"},
                       {"kc_sl", "k.kc_sl"}};
    setSource(schema::database(), source);

    // The classes with a parent, under one item that stands for every goods.
    classTree()->clear();
    QTreeWidgetItem* all = addClass(nullptr, "全部商品", QString());
    const db::ResultSet classes = schema::database().select(
        db::Statement("select gc_name, gc_sn from jxc_goodsclass where coalesce(gc_pid, 0)<>0 order by id"));
    for (int i = 0; i < classes.recordCount(); ++i)
        addClass(all, classes.textAt(i, 0), classes.textAt(i, 1));
    all->setExpanded(true);
    classTree()->setCurrentItem(all);
    requery();

    using forms::ColumnFormat;
    using forms::PriceTag;
    // One price column is shown at most. A transfer at sale price shows g_sj and hides dj;
    // otherwise g_sj is hidden and dj appears only for an operator who may see cost prices, so
    // without that right neither is visible.
    const bool atSale = transferAtSalePrice();
    const QList<forms::ColumnSpec> listColumns{
        {"g_sn", "商品编号"},
        {"g_name", "商品名称"},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
        {"color_name", "颜色"},
        {"dj", "单价", ColumnFormat::Money, atSale ? PriceTag::None : PriceTag::CostPrice},
        {"g_sj", "售价", ColumnFormat::Money, PriceTag::None},
        {"kc_sl", "库存量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::None}};
    forms::applyColumns(grid(), listColumns);
    if (ui::GridColumn* dj = grid()->column("dj"))
        dj->setVisible(!atSale && forms::mayShow(PriceTag::CostPrice));
    if (ui::GridColumn* sj = grid()->column("g_sj")) sj->setVisible(atSale);
    if (ui::GridColumn* code = grid()->column("g_sn")) code->setSummary(ui::Summary::Count, "商品数 0");
    // The stock row id is selected as the source's key, not for the operator to read.
    if (ui::GridColumn* key = grid()->column("id")) key->setVisible(false);

    // Working rows left from an earlier round go before openStaged reads the table; otherwise they
    // would be confirmed into this transfer along with the new picks.
    business::clearOperatorTemp();
    openStaged();
    tDefaultQty->setText("1");
}

// Runs the working rows query again and sets up its columns. The grid, stagedCount and the row
// lookups all read the loaded result, so each method that changes jxc_tempspxf2 here has to call
// this afterwards. The left join keeps a staged row listed even when its goods record is not
// found.
void TF_Kcdb_Add::openStaged() {
    Q_Staged.setStatement(db::Statement(
        "select t.id, t.g_sn, g.g_name, g.gg_name, g.color_name, t.dw_name, t.ts_sl, t.ts_dj, t.ts_dzl, "
        "t.ts_zje "
        "from jxc_tempspxf2 t left join jxc_goods g on g.g_sn=t.g_sn where t.a_name=? order by t.id",
        {business::workRowsKey()}));
    Q_Staged.open();
    workingGrid()->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    // Staged rows hold both prices, ts_dj for the transfer price and ts_dzl for the sale price;
    // the setting only picks which one is displayed.
    const bool atSale = transferAtSalePrice();
    forms::applyColumns(
        workingGrid(),
        {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "商品数:0"},
         {"g_name", "商品名称"},
         {"dw_name", "单位"},
         {"ts_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
         {atSale ? "ts_dzl" : "ts_dj", atSale ? "售价" : "单价", ColumnFormat::Money,
          atSale ? PriceTag::None : PriceTag::CostPrice}});
}

// Counts the rows loaded last, not the table's present content, and gives 0 while the query has
// not been opened.
int TF_Kcdb_Add::stagedCount() const {
    return Q_Staged.isOpen() ? Q_Staged.recordCount() : 0;
}

// Empty or non-numeric text converts to 0 and is refused like a zero or negative entry; a fraction
// such as 0.5 passes.
bool TF_Kcdb_Add::defaultQuantityValid() {
    if (tDefaultQty->text().trimmed().toDouble() > 0) return true;
    ui::showRefusal("默认添加数量必须大于0！");
    return false;
}

// Stages the rows with the default quantity in the goods' base unit, without opening the editor.
// Callers check defaultQuantityValid first, as the text is converted here without a test. For
// stocks of 5, 0 and 0.5 with negative stock allowed, the first row is staged at once, the second
// asks, and the third follows that answer: No leaves one row staged, Yes three.
void TF_Kcdb_Add::stageDirectly(const QList<int>& rows) {
    const double quantity = tDefaultQty->text().trimmed().toDouble();
    const bool negativeAllowed = business::isOn(business::systemParams().cs_kc);
    // One answer for the goods below one piece of this click: the first asks (or is refused),
    // the rest follow it without a message.
    enum class LowStock { NotAsked, Stage, Skip } lowStock = LowStock::NotAsked;
    for (int row : rows) {
        const QString goods = grid()->value(row, "g_sn").toString();
        const double stock = grid()->value(row, "kc_sl").toDouble();
        if (stock < 1) {
            if (lowStock == LowStock::NotAsked) {
                if (!negativeAllowed) {
                    ui::showRefusal("调拨数量不能大于库存数量，重新输入！");
                    lowStock = LowStock::Skip;
                } else {
                    lowStock = ui::askYesNo("调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?")
                                   ? LowStock::Stage
                                   : LowStock::Skip;
                }
            }
            if (lowStock == LowStock::Skip) continue;
        }
        // Unit and barcode come from the goods record with the lowest id, which keeps the choice
        // stable if a code occurs more than once.
        const QString unit = schema::getValue(
            db::Statement("select dw_name from jxc_goods where g_sn=? order by id limit 1", {goods}));
        const QString barcode = schema::getValue(
            db::Statement("select g_sptm from jxc_goods where g_sn=? order by id limit 1", {goods}));
        // Factor 1 and an empty unit name mean the base unit. The price is taken for the target's
        // warehouse and date, so a change of either on the transfer form does not reprice rows
        // already staged.
        const TransferLine line =
            transferLine(quantity, 1, transferPrice(goods, QString(), 1, target_.warehouse, target_.date),
                         transferSalePrice(goods, QString()));
        // The transaction opens after the low stock question, so none is held while the operator
        // decides, and each row commits by itself.
        db::Transaction tx(schema::database());
        schema::database().exec(db::Statement(
            "insert into jxc_tempspxf2 (g_sn, ts_sl, ts_dj, ts_zje, ts_dzl, ts_zsl, dw_name, g_sptm, a_name) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {goods, line.quantity, line.price, line.amount, line.salePrice, line.baseQuantity, unit, barcode,
             business::workRowsKey()}));
        tx.commit();
    }
    openStaged();
}

// Hands the mode and key to the editor through the session, where its FormActivate reads them. The
// key is a goods code for "kcdb_add" and a working row id for "kcdb_modi". The reload follows
// whether or not the editor was accepted.
void TF_Kcdb_Add::openEditor(const QString& mode, const QString& key) {
    business::DialogScope scope{{&business::Session::dialogMode, mode}, {&business::Session::dialogKey, key}};
    ui::openForm("TF_Kcdb_Sele");
    openStaged();
}

// With cs_tmzdsc on, a pick skips the editor and stages just the first row with the default
// quantity. Otherwise it acts like the add button, which reads the picked rows itself.
void TF_Kcdb_Add::pickRows(const QList<int>& rows) {
    if (rows.isEmpty()) return;
    if (business::isOn(business::systemParams().cs_tmzdsc)) {
        if (!defaultQuantityValid()) return;
        stageDirectly(rows.mid(0, 1));
        return;
    }
    btnAddSelectedClick();
}

void TF_Kcdb_Add::listDoubleClick() {
    pick();
}

// Several rows share the default quantity, so it has to be valid for them. A single row gets its
// quantity, unit and price in the editor, where the default quantity is neither checked nor used.
void TF_Kcdb_Add::btnAddSelectedClick() {
    const QList<int> rows = pickedRows();
    if (rows.isEmpty()) return;
    if (rows.size() >= 2) {
        if (!defaultQuantityValid()) return;
        stageDirectly(rows);
        return;
    }
    openEditor("kcdb_add", grid()->value(rows.first(), "g_sn").toString());
}

// Takes the grid row as an index into the loaded result, so the two must stay in step; the id is
// found by column name, not by position.
void TF_Kcdb_Add::changeWorkingRow(int row) {
    openEditor("kcdb_modi", Q_Staged.data().textAt(row, Q_Staged.data().columnIndex("id")));
}

void TF_Kcdb_Add::btnModiClick() {
    changeWorking();
}

void TF_Kcdb_Add::deleteWorkingRow(int row) {
    if (!ui::askYesNo("您确定要删除当前选中的商品吗！")) return;
    db::Transaction tx(schema::database());
    // The a_name condition confines the deletion to this operator's working rows, even if the id
    // were to belong to another's.
    schema::database().exec(db::Statement(
        "delete from jxc_tempspxf2 where id=? and a_name=?",
        {Q_Staged.data().valueAt(row, Q_Staged.data().columnIndex("id")), business::workRowsKey()}));
    tx.commit();
    openStaged();
}

void TF_Kcdb_Add::btnDelClick() {
    deleteWorking();
}

// Empties the working rows without a question; both callers have had the operator's answer by
// then.
void TF_Kcdb_Add::clearStaged() {
    db::Transaction tx(schema::database());
    business::clearOperatorTemp();
    tx.commit();
    openStaged();
}

void TF_Kcdb_Add::btnDelAllClick() {
    if (stagedCount() == 0) return;
    if (!ui::askYesNo("您确定要删除当前全部商品吗！")) return;
    clearStaged();
}

void TF_Kcdb_Add::acceptPicks() {
    btnOKClick();
}

// Writes the staged rows as transfer lines. Each refusal returns before confirmed_ is set and
// leaves the staged rows in place, so the operator can try again. Confirming with nothing staged
// adds no lines but still closes the form as accepted.
void TF_Kcdb_Add::btnOKClick() {
    TF_Kcdb* form = transferForm();
    // The number shown at activation may have been taken by another operator since, so the entry
    // tab is asked again, this time for new lines. A pending transfer keeps the number it was
    // opened with.
    if (form && target_.entry) target_ = form->target(business::session().goodsCaller, true);
    if (target_.number.isEmpty()) {
        ui::showRefusal("没有可以写入商品的调拨单！");
        return;
    }
    try {
        // The pending check, the copy and the clearing share one transaction. The check comes
        // first, so a refusal is thrown before any line is inserted.
        db::Transaction tx(schema::database());
        // A pending transfer another program checked or deleted meanwhile takes no lines.
        business::requirePendingIfSaved(*business::documentKind("DB"), target_.number);
        // Copies in staging order, with ts_dzl becoming the sale price db_sj. Rows are selected by
        // the working rows key, but the lines carry the session's a_name, so the two must not be
        // swapped.
        schema::database().exec(
            db::Statement("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_zje, "
                          "db_sj, db_zsl, dw_name, g_sptm, a_name) "
                          "select ?, g_sn, ts_sl, ts_dj, ts_zje, ts_dzl, ts_zsl, "
                          "dw_name, g_sptm, ? from jxc_tempspxf2 "
                          "where a_name=? order by id",
                          {target_.number, business::session().a_name, business::workRowsKey()}));
        // Cleared together with the insert, so that a second confirmation cannot write the same
        // goods twice.
        business::clearOperatorTemp();
        tx.commit();
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    // Has to precede closeForm: Q_Staged is not reloaded after the clearing, so stagedCount still
    // gives the old number and only this flag marks the rows as saved.
    confirmed_ = true;
    // Only the entry tab has lines, buttons and a warehouse lock to bring up to date.
    if (form && target_.entry) form->pickerConfirmed();
    closeForm(QDialog::Accepted);
}

// Asks only when unconfirmed rows are staged. The save choice runs the normal confirmation and
// reports confirmed_, which is false after a refusal; the discard choice empties the working rows.
bool TF_Kcdb_Add::FormCloseQuery() {
    if (confirmed_ || stagedCount() == 0) return true;
    return ui::mayCloseUnsaved(
        "所选商品还未保存，是否保存？",
        [this] {
            btnOKClick();
            return confirmed_;
        },
        [this] { clearStaged(); });
}

} // namespace inventory
