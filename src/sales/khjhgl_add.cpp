/*
 * Lets the operator pick goods from the stock of a loan's warehouse and gathers them as working
 * rows in jxc_tempspxf before they become loan lines. Opening the form resolves the target loan
 * through the session's caller tag and starts with no working rows. TF_Khjhgl_Sele is then opened
 * for each goods to add or change, and the working rows are read again after it. Confirming hands
 * them to writeLoanPicks() and clears them, and confirmed_ lets the form close without a question
 * afterwards.
 */
#include "sales/khjhgl_add.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "forms/columns.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "sales/loanlines.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace sales {

namespace {

// Null when no loan form is registered; both callers test for it, and the picker then works with
// an empty target.
TF_Khjhgl* loanForm() {
    return ui::FormRegistry::instance().formAs<TF_Khjhgl>("TF_Khjhgl");
}

} // namespace

TF_Khjhgl_Add::TF_Khjhgl_Add(QWidget* parent) : ui::Picker(parent, "TF_Khjhgl_Add", "增加借货商品") {
    Q_Staged.setConnection(&schema::database());
    setSearchLabel("请输入商品编号或名称查询商品：");
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name"});
    addClassTree("tvClass", "g.gc_sn");
    addWorkingRows("gridStaged")->setQuery(&Q_Staged);
    btnAddSelected = ui::makeButton(this, "加入所选商品", "btnAddSelected");
    btnModi = ui::makeButton(this, "修改(F9)", "btnModi");
    btnDel = ui::makeButton(this, "删除(Del)", "btnDel");
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "退出(Esc)", "btnCancel");
    for (QPushButton* b : {btnAddSelected, btnModi, btnDel, btnOK, btnCancel})
        bottomLayout()->addWidget(b);
    connect(btnAddSelected, &QPushButton::clicked, this, &TF_Khjhgl_Add::btnAddSelectedClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Khjhgl_Add::changeWorking);
    connect(btnDel, &QPushButton::clicked, this, &TF_Khjhgl_Add::deleteWorking);
    connect(btnOK, &QPushButton::clicked, this, &TF_Khjhgl_Add::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
}

void TF_Khjhgl_Add::FormActivate() {
    // Reset at each activation, since a form shown again would otherwise keep the mark of its last
    // confirmation and close without asking about new picks.
    confirmed_ = false;
    TF_Khjhgl* form = loanForm();
    target_ = form ? form->target(business::session().goodsCaller) : LoanTarget{};
    searchBox()->clear();
    ui::PagedFetch::Source source;
    source.columns = "k.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, k.kc_sl";
    source.from = "jxc_kcsp k inner join jxc_goods g on g.g_sn=k.g_sn";
    // Lists the goods that have a stock row in the loan's warehouse, whatever its quantity, so
    // goods at zero appear too. A null g_jy counts as 0, and the reserved goods code is kept out.
    source.where = db::Statement("k.ck_sn=? and coalesce(g.g_jy, 0)=0 and g.g_sn<>?",
                                 {target_.warehouse, business::reservedGoodsCode});
    source.key = "k.id";
    source.order = "g.g_sn";
    source.sortable = {{"g_sn", "g.g_sn"},       {"g_name", "g.g_name"},         {"dw_name", "g.dw_name"},
                       {"gg_name", "g.gg_name"}, {"color_name", "g.color_name"}, {"kc_sl", "k.kc_sl"}};
    setSource(schema::database(), source);
    classTree()->clear();
    QTreeWidgetItem* all = addClass(nullptr, "商品清单", QString());
    // Classes whose gc_pid is null or 0 are left out. The others are hung directly below "商品清单",
    // whatever their depth.
    const db::ResultSet classes = schema::database().select(
        db::Statement("select gc_name, gc_sn from jxc_goodsclass where coalesce(gc_pid, 0)<>0 order by id"));
    for (int i = 0; i < classes.recordCount(); ++i)
        addClass(all, classes.textAt(i, 0), classes.textAt(i, 1));
    all->setExpanded(true);
    classTree()->setCurrentItem(all);
    requery();
    forms::applyColumns(grid(), {{"g_sn", "商品编号", forms::ColumnFormat::Plain, forms::PriceTag::None,
                                  ui::Summary::Count, "商品数：0"},
                                 {"g_name", "商品名称"},
                                 {"dw_name", "单位"},
                                 {"gg_name", "规格型号"},
                                 {"color_name", "颜色"},
                                 {"kc_sl", "库存", forms::ColumnFormat::Quantity}});
    // Rows left from an earlier use are dropped before the list is opened; otherwise they would be
    // shown and written along with the new picks.
    business::clearOperatorTemp();
    openStaged();
}

// Reads the working rows stored under workRowsKey(), in the order they were added. The table's
// ts_tax and ts_taxdj columns carry the rent and the deposit here, and t_zp the account, as the
// captions below show.
void TF_Khjhgl_Add::openStaged() {
    Q_Staged.setStatement(db::Statement(
        "select t.id, t.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, t.ts_sl, t.ts_tax, t.ts_taxdj, "
        "t.t_zp "
        "from jxc_tempspxf t left join jxc_goods g on g.g_sn=t.g_sn where t.a_name=? order by t.id",
        {business::workRowsKey()}));
    Q_Staged.open();
    workingGrid()->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        workingGrid(),
        {{"g_name", "商品名称", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
         {"dw_name", "单位"},
         {"gg_name", "规格型号"},
         {"color_name", "颜色"},
         {"ts_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
         {"ts_tax", "租金", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
         {"ts_taxdj", "押金", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
         {"t_zp", "账户"}});
}

// The meaning of key depends on mode: a goods code for "khjh_add", the id of a working row for
// "khjh_modi". The rows are read again afterwards, whether or not the dialog changed them.
void TF_Khjhgl_Add::openEditor(const QString& mode, const QString& key) {
    business::DialogScope scope{{&business::Session::dialogMode, mode}, {&business::Session::dialogKey, key}};
    ui::openForm("TF_Khjhgl_Sele");
    openStaged();
}

void TF_Khjhgl_Add::btnAddSelectedClick() {
    pickRows(pickedRows());
}

void TF_Khjhgl_Add::pickRows(const QList<int>& rows) {
    if (rows.isEmpty()) return;
    // The dialog handles one goods at a time, so of several picked rows the first is opened.
    openEditor("khjh_add", grid()->value(rows.first(), "g_sn").toString());
}

void TF_Khjhgl_Add::changeWorkingRow(int row) {
    if (row < 0) return;
    openEditor("khjh_modi", Q_Staged.data().textAt(row, Q_Staged.data().columnIndex("id")));
}

void TF_Khjhgl_Add::deleteWorkingRow(int row) {
    // A negative row means none is focused; it is tested first so that no question appears then.
    if (row < 0 || !ui::askYesNo("您确定要删除当前选中的商品吗！")) return;
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("delete from jxc_tempspxf where id=?",
                                          {Q_Staged.data().valueAt(row, Q_Staged.data().columnIndex("id"))}));
    tx.commit();
    openStaged();
}

// A refusal keeps the form open with confirmed_ still false, so the picks can be changed and
// confirmed again. closeForm() runs after writePicks() has set confirmed_, which lets
// FormCloseQuery() pass at once.
void TF_Khjhgl_Add::btnOKClick() {
    try {
        writePicks();
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    closeForm(QDialog::Accepted);
}

// Writes first and clears afterwards: when writeLoanPicks() throws, the working rows are still
// there and confirmed_ stays false.
void TF_Khjhgl_Add::writePicks() {
    TF_Khjhgl* form = loanForm();
    // The entry tab's number is taken again in case another operator wrote lines under it.
    if (form && target_.entry) target_.number = form->target("khjh").number;
    if (!target_.number.isEmpty() && loanPickCount() > 0) writeLoanPicks(target_.number);
    business::clearOperatorTemp();
    openStaged();
    confirmed_ = true;
    // A pending loan's lines are refreshed here; for the entry tab openGoodsPicker() does it once
    // the form has closed.
    if (form && !target_.entry) form->setShspList();
}

// Closing needs no question after a confirmation or when nothing was picked. Otherwise the first
// callback writes the picks as the OK button does, and the second discards them.
bool TF_Khjhgl_Add::FormCloseQuery() {
    if (confirmed_ || loanPickCount() == 0) return true;
    return ui::mayCloseUnsaved(
        "所选商品还未保存，是否保存？",
        [this] {
            writePicks();
            return true;
        },
        [] { business::clearOperatorTemp(); });
}

} // namespace sales
