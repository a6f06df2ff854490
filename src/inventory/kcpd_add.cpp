/*
 * Collects goods for a count in the work table jxc_tempspxf2 and copies them to jxc_kcpdsp when
 * the operator accepts. Activation fixes the target document, lists the stock of its warehouse and
 * empties the work rows, in that order, since the list depends on the target. Goods are then
 * staged directly by quickAdd or through the TF_Kcpd_Sele dialog. The work columns carry count
 * values: ts_sl the counted quantity, ts_dj the stock, ts_dzl the cost and ts_je kc_zsl.
 */
#include "inventory/kcpd_add.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/columns.h"
#include "inventory/stocktaking.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace inventory {

namespace {

// Can be null; FormActivate then uses an empty target and copyPicks keeps the one it has.
TF_Kcpd* countForm() {
    return ui::FormRegistry::instance().formAs<TF_Kcpd>("TF_Kcpd");
}

} // namespace

TF_Kcpd_Add::TF_Kcpd_Add(QWidget* parent) : forms::WorkingRowsPicker(parent, "TF_Kcpd_Add", "盘点商品添加") {
    setMultiSelect(true);
    // The prefix g. is the alias given to jxc_goods in the source set by FormActivate, so the two
    // must change together.
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.g_sptm", "g.gg_name"});
    addClassTree("tvClass", "g.gc_sn");
    btnAddSelected = ui::makeButton(this, "加入所选商品", "btnAddSelected");
    btnModi = ui::makeButton(this, "修改(F9)", "btnModi");
    btnDel = ui::makeButton(this, "删除(Del)", "btnDel");
    btnDelAll = ui::makeButton(this, "删除全部(&Z)", "btnDelAll");
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "退出(Esc)", "btnCancel");
    for (QPushButton* b : {btnAddSelected, btnModi, btnDel, btnDelAll, btnOK, btnCancel})
        bottomLayout()->addWidget(b);
    connect(btnAddSelected, &QPushButton::clicked, this, &TF_Kcpd_Add::btnAddSelectedClick);
    connect(btnModi, &QPushButton::clicked, this, [this] { changeWorking(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { deleteWorking(); });
    connect(btnDelAll, &QPushButton::clicked, this, &TF_Kcpd_Add::btnDelAllClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { acceptPicks(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    auto* goodsMenu = new QMenu(this);
    goodsMenu->addAction("加入选中商品(&Z)", this, [this] { btnAddSelectedClick(); });
    connect(grid(), &ui::Grid::rightClicked, this, [goodsMenu](const QPoint& at) { goodsMenu->popup(at); });
    auto* stagedMenu = new QMenu(this);
    stagedMenu->addAction("删除全部(&Z)", this, [this] { btnDelAllClick(); });
    connect(workingGrid(), &ui::Grid::rightClicked, this,
            [stagedMenu](const QPoint& at) { stagedMenu->popup(at); });
    // Records that a pick came from a double click; pickRows reads the flag and resets it.
    connect(grid()->view(), &QTableView::doubleClicked, this, [this] { doubleClicked_ = true; });
    bindKey(Qt::Key_F8, btnAddSelected);
}

void TF_Kcpd_Add::FormActivate() {
    TF_Kcpd* form = countForm();
    // The caller tag was put in the session by openGoodsPicker and decides between the entry
    // document and the selected pending count.
    target_ = form ? form->target(business::session().goodsCaller) : CountTarget{};
    const business::SystemParams& p = business::systemParams();
    setSearchOnEnter(business::isOn(p.cs_hcj));
    setSearchLabel(business::isOn(p.cs_hcj) ? "输入商品编号或名称,回车查询："
                                            : "输入商品编号或名称查询商品：");
    searchBox()->clear();
    searchBox()->setFocus();

    ui::PagedFetch::Source source;
    source.columns =
        "k.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, k.kc_sl, k.kc_zsl, k.kc_cbj";
    // Starting from jxc_kcsp means that goods without a stock row in this warehouse are not
    // offered, while a row with quantity 0 is. A null g_jy counts as 0 and stays in the list.
    source.from = "jxc_kcsp k inner join jxc_goods g on g.g_sn=k.g_sn";
    source.where = db::Statement("k.ck_sn=? and coalesce(g.g_jy, 0)=0 and g.g_sn<>?",
                                 {target_.warehouse, business::reservedGoodsCode});
    source.key = "k.id";
    source.order = "g.g_sn";
    source.sortable = {{"g_sn", "g.g_sn"},       {"g_name", "g.g_name"},         {"dw_name", "g.dw_name"},
                       {"gg_name", "g.gg_name"}, {"color_name", "g.color_name"}, {"kc_sl", "k.kc_sl"}};
    setSource(schema::database(), source);

    fillGoodsClassTree();
    requery();
    forms::applyColumns(grid(), {{"g_sn", "商品编号", forms::ColumnFormat::Plain, forms::PriceTag::None,
                                  ui::Summary::Count, "商品数 0"},
                                 {"g_name", "商品名称"},
                                 {"dw_name", "单位"},
                                 {"gg_name", "规格型号"},
                                 {"color_name", "颜色"},
                                 {"kc_sl", "库存数", forms::ColumnFormat::Quantity}});
    // These columns are hidden, not dropped from the select, because quickAdd reads kc_zsl and
    // kc_cbj from the grid.
    for (const char* hidden : {"id", "kc_zsl", "kc_cbj"})
        if (ui::GridColumn* column = grid()->column(hidden)) column->setVisible(false);

    // Rows left from an earlier use of the picker would otherwise be copied into this document.
    clearWorkingRows();
    openWorkingRows();
    forms::applyColumns(workingGrid(), {{"g_sn", "商品编号"},
                                        {"g_name", "商品名称"},
                                        {"dw_name", "单位"},
                                        {"gg_name", "规格型号"},
                                        {"color_name", "颜色"},
                                        {"ts_dj", "库存数量", forms::ColumnFormat::Quantity},
                                        {"ts_sl", "盘点数量", forms::ColumnFormat::Quantity}});
}

// Filters by workRowsKey(), the same key copyPicks uses. If the two differed, the operator would
// see rows that are not copied. The left join keeps a row whose goods record is missing.
db::Statement TF_Kcpd_Add::workingRowsStatement() const {
    return db::Statement(
        "select t.id, t.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, t.ts_dj, t.ts_sl, "
        "t.ts_dzl, t.ts_zje, t.ts_je from jxc_tempspxf2 t left join jxc_goods g on g.g_sn=t.g_sn "
        "where t.a_name=? order by t.id desc",
        {business::workRowsKey()});
}

// Looks in the work rows first, then among lines already stored under the number, whoever entered
// them. The told flag limits the message to one per batch: of five goods with three already
// present, two are staged and one message appears.
bool TF_Kcpd_Add::alreadyAdded(const QString& goods, bool& told) {
    const bool found =
        workingRowsHold(goods) ||
        !schema::getValue(db::Statement("select id from jxc_kcpdsp where gl_djh=? and g_sn=? limit 1",
                                        {target_.number, goods}))
             .isEmpty();
    if (found && !told) {
        ui::showRefusal("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
        told = true;
    }
    return found;
}

// Stages goods with the counted quantity equal to the stock, so the line starts without a
// difference: stock 8 gives ts_dj 8, ts_sl 8 and amount 0. The operator then changes the rows that
// differ.
void TF_Kcpd_Add::quickAdd(const QList<int>& rows) {
    bool told = false;
    for (int row : rows) {
        const QString goods = grid()->value(row, "g_sn").toString();
        if (alreadyAdded(goods, told)) continue;
        const double stock = grid()->value(row, "kc_sl").toDouble();
        appendWorkingRow({{"g_sn", goods},
                          {"ts_dj", stock},
                          {"ts_sl", stock},
                          {"ts_dzl", grid()->value(row, "kc_cbj").toDouble()},
                          {"ts_zje", 0},
                          {"ts_je", grid()->value(row, "kc_zsl").toDouble()}});
    }
    openWorkingRows();
}

// The key's meaning depends on the mode: a goods code for "kcpd_add", the id of a work row for
// "kcpd_modi". Work rows are reread after the dialog however it was closed.
void TF_Kcpd_Add::openEditor(const QString& mode, const QString& key) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, key}};
        ui::openForm("TF_Kcpd_Sele");
    }
    openWorkingRows();
}

void TF_Kcpd_Add::pickRows(const QList<int>& rows) {
    const bool doubleClick = doubleClicked_;
    // Reset before the first return, so that an empty pick cannot leave the flag set for the next
    // one.
    doubleClicked_ = false;
    if (rows.isEmpty()) return;
    // With cs_tmzdsc on, a double click stages one row without the dialog, even if several are
    // selected. Otherwise the pick is handled like the button.
    if (doubleClick && business::isOn(business::systemParams().cs_tmzdsc)) {
        quickAdd(rows.mid(0, 1));
        return;
    }
    btnAddSelectedClick();
}

void TF_Kcpd_Add::btnAddSelectedClick() {
    const QList<int> rows = pickedRows();
    if (rows.isEmpty() || target_.number.isEmpty()) return;
    // Two or more goods skip the dialog and take their stock as the count; a single one opens it,
    // after the duplicate test, so the operator can enter a quantity.
    if (rows.size() >= 2) {
        quickAdd(rows);
        return;
    }
    const QString goods = grid()->value(rows.first(), "g_sn").toString();
    bool told = false;
    if (alreadyAdded(goods, told)) return;
    openEditor("kcpd_add", goods);
}

void TF_Kcpd_Add::changeWorkingRow(int row) {
    // A row of -1 or one past the end does nothing.
    if (row < 0 || row >= workingRowCount()) return;
    openEditor("kcpd_modi", QString::number(workingRowId(row)));
}

// Rereads first so the row count is current. With nothing staged the base step is not reached.
void TF_Kcpd_Add::acceptPicks() {
    openWorkingRows();
    if (workingRowCount() == 0) return;
    forms::WorkingRowsPicker::acceptPicks();
}

void TF_Kcpd_Add::copyPicks() {
    TF_Kcpd* form = countForm();
    // Entry numbers are resolved again because another operator may have taken the number since
    // activation. An empty target has entry set by default, so it passes here too and is caught by
    // the number test below.
    if (form && target_.entry) target_ = form->target(business::session().goodsCaller, true);
    if (target_.number.isEmpty()) return;
    // Two identities are in play: new lines are stored under the operator's name, while work rows
    // are found by workRowsKey(). The insert follows the work rows' ids, which suits the entry
    // grid's sorting by line id.
    const QString& name = business::session().a_name;
    db::Transaction tx(schema::database());
    // A pending count another program checked or deleted meanwhile takes no lines.
    business::requirePendingIfSaved(*business::documentKind("PD"), target_.number);
    // A goods counted once already by this operator under the number keeps its line.
    schema::database().exec(db::Statement(
        "insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name) select ?, "
        "t.g_sn, "
        "t.ts_sl, t.ts_dj, t.ts_dzl, t.ts_zje, t.ts_je, ? from jxc_tempspxf2 t where t.a_name=? and "
        "coalesce(t.g_sn, '')<>'' and not exists (select 1 from jxc_kcpdsp l where l.gl_djh=? and l.a_name=? "
        "and "
        "l.g_sn=t.g_sn) order by t.id",
        {target_.number, name, business::workRowsKey(), target_.number, name}));
    // Cleared in the same transaction as the insert, so lines are not stored while their work rows
    // remain, or the reverse.
    business::clearOperatorTemp();
    tx.commit();
}

} // namespace inventory
