/*
 * Gathers goods for an exchange in temporary working rows and hands them over as lines of the
 * document. On activation it copies the target (document number, warehouse, customer) from the
 * exchange form; the goods query and the duplicate check rely on that copy. A chosen goods passes
 * through the line editor dialog, which gets its mode and goods code through the session and
 * writes the working row itself, so the working grid is reopened afterwards. copyPicks then moves
 * the rows into jxc_xshhsp and clears them in one transaction.
 */
#include "sales/xshh_add.h"

#include "business/combos.h"
#include "business/datareset.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "sales/salesrules.h"
#include "sales/xshh.h"
#include "schema/datamodule.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace sales {

TF_Xshh_Add* exchangePicker() {
    return ui::FormRegistry::instance().isMade("TF_Xshh_Add")
               ? ui::FormRegistry::instance().formAs<TF_Xshh_Add>("TF_Xshh_Add")
               : nullptr;
}

TF_Xshh_Add::TF_Xshh_Add()
    : forms::WorkingRowsPicker(nullptr, "TF_Xshh_Add", "增加商品(商品销售)", "jxc_tempspxf") {
    setCloseQuestion("所选商品还未保存，是否保存？");
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.g_sptm", "g.gg_name", "g.color_name"});
    searchBox()->setObjectName("tkey");
    searchBox()->setToolTip("可以输入商品编号、商品名称、名称简码进行查询");
    addClassTree("DBTreeView", "g.gc_sn");
    auto* options = new QHBoxLayout;
    chkKh = new QCheckBox("只显示当前客户的商品信息", this);
    chkKh->setObjectName("chkKh");
    btnSele = ui::makeButton(this, "加入所选商品", "btnSele");
    options->addWidget(chkKh);
    options->addWidget(btnSele);
    options->addStretch();
    topLayout()->addLayout(options);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnModi = ui::makeButton(this, "修改(F9)", "btnModi");
    btnDel = ui::makeButton(this, "删除(Del)", "btnDel");
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");
    for (QPushButton* b : {btnOK, btnModi, btnDel, btnCancel})
        bottomLayout()->addWidget(b);

    ui::Grid* goods = grid();
    goods->addColumn("g_sn", "商品编号");
    goods->addColumn("g_name", "商品名称");
    goods->addColumn("dw_name", "单位");
    goods->addColumn("gg_name", "规格型号");
    goods->addColumn("color_name", "颜色");
    goods->addColumn("g_sj", "预设售价");
    goods->addColumn("kc_sl", "库存数");
    goods->column("g_sn")->setSummary(ui::Summary::Count, "商品数：0");
    ui::Grid* chosen = workingGrid();
    chosen->addColumn("g_name", "商品名称")->setSummary(ui::Summary::Count, "记录数：0");
    chosen->addColumn("dw_name", "单位");
    chosen->addColumn("gg_name", "规格型号");
    chosen->addColumn("ts_dj", "换出单价");
    chosen->addColumn("ts_sl", "换出数量")->setSummary(ui::Summary::Sum);
    // In this table ts_taxdj carries the price of the goods taken back and ts_lsj its quantity,
    // whatever the names suggest; the line editor writes them that way and copyPicks reads them
    // so.
    chosen->addColumn("ts_taxdj", "退回单价");
    chosen->addColumn("ts_lsj", "退回数量")->setSummary(ui::Summary::Sum);
    chosen->addColumn("ts_zje", "总金额")->setSummary(ui::Summary::Sum);

    addListMenus([this] { btnSeleClick(); });
    // clicked, unlike toggled, is not emitted by setChecked, so unchecking the box in FormActivate
    // runs no query of its own and cxPageChange is called there explicitly.
    connect(chkKh, &QCheckBox::clicked, this, &TF_Xshh_Add::cxPageChange);
    connect(btnSele, &QPushButton::clicked, this, &TF_Xshh_Add::btnSeleClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { acceptPicks(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { changeWorking(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { deleteWorking(); });
}

void TF_Xshh_Add::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    searchBox()->clear();
    searchBox()->setFocus();
    const bool onEnter = business::isOn(params.cs_hcj);
    setSearchOnEnter(onEnter);
    setSearchLabel(onEnter ? "输入商品编号或名称,回车查询：" : "输入商品编号或名称查询商品：");
    // Reset first, so that a missing exchange form leaves an empty target and not the number and
    // customer of the previous activation.
    target_ = SalesTarget{};
    if (TF_Xshh* form = exchangeForm()) target_ = form->target(business::session().goodsCaller);
    fillGoodsClassTree();
    chkKh->setChecked(false);
    cxPageChange();
    clearWorkingRows();
    openWorkingRows();
    const bool prices = params.canSeeSalePrice;
    grid()->column("g_sj")->setVisible(prices);
    for (const char* column : {"ts_dj", "ts_taxdj", "ts_zje"})
        workingGrid()->column(column)->setVisible(prices);
}

db::Statement TF_Xshh_Add::workingRowsStatement() const {
    return db::Statement("select t.*, g.g_name, g.dw_name, g.gg_name, g.color_name from jxc_tempspxf t "
                         "left join jxc_goods g on g.g_sn=t.g_sn where t.a_name=? and t.ts_dzl > 0 "
                         "order by t.id desc",
                         {workingKey()});
}

void TF_Xshh_Add::cxPageChange() {
    // With negative stock allowed every goods is offered, most purchased first; otherwise those
    // in stock in the warehouse, most sold first.
    const bool negativeAllowed = business::isOn(business::systemParams().cs_kc);
    ui::PagedFetch::Source source;
    source.key = "g.id";
    source.order = negativeAllowed ? "g.g_cgpl desc" : "g.g_xspl desc";
    source.where = db::Statement("coalesce(g.g_jy, 0)=0 and g.g_sn<>?", {business::reservedGoodsCode});
    if (negativeAllowed) {
        // The warehouse test stands in the join condition: in the where clause it would drop goods
        // without a stock row, which have to stay listed here with a quantity of 0.
        source.from = "jxc_goods g left join jxc_kcsp k on k.g_sn=g.g_sn and k.ck_sn=?";
        // Values are bound by position, so their order must follow the question marks in the final
        // SQL, where the from part precedes the where part. With warehouse W, reserved code R and
        // customer C and the customer box checked, the list is W, R, C here and R, W, C, W in the
        // other case.
        source.where.values.prepend(target_.warehouse);
    } else {
        source.from = "jxc_goods g join jxc_kcsp k on k.g_sn=g.g_sn";
        source.where.sql += " and k.ck_sn=? and k.kc_sl>0";
        source.where.bind(target_.warehouse);
    }
    if (chkKh->isChecked()) {
        source.where.sql += " and g.g_sn in (select l.g_sn from jxc_lsxssp l join jxc_lsxsd h on "
                            "h.gl_djh=l.gl_djh where h.ls_status=1 and h.kh_sn=?";
        source.where.bind(target_.customer);
        if (!negativeAllowed) {
            source.where.sql += " and h.ck_sn=?";
            source.where.bind(target_.warehouse);
        }
        source.where.sql += ")";
    }
    source.columns =
        "g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sj, coalesce(k.kc_sl, 0) "
        "as kc_sl, g.g_jm, g.g_sptm, g.gc_sn, g.g_xspl, g.g_cgpl";
    for (const char* field : {"g_sn", "g_name", "dw_name", "gg_name", "color_name", "g_sj"})
        source.sortable.insert(field, QString("g.") + field);
    source.sortable.insert("kc_sl", "coalesce(k.kc_sl, 0)");
    setSource(schema::database(), source);
    requery();
}

// Looks in the working rows first and then in the lines stored under the target number. An empty
// number means there are no stored lines to compare with. A hit merely leads to a question, so the
// same goods can be added twice on purpose.
bool TF_Xshh_Add::isDuplicate(const QString& goods) const {
    if (workingRowsHold(goods)) return true;
    if (target_.number.isEmpty()) return false;
    return schema::database()
               .select(db::Statement("select count(*) from jxc_xshhsp where gl_djh=? and g_sn=?",
                                     {target_.number, goods}))
               .valueAt(0, 0)
               .toInt() > 0;
}

// Takes the first row and ignores further ones, since the line editor handles a single goods code.
void TF_Xshh_Add::pickRows(const QList<int>& rows) {
    if (rows.isEmpty()) return;
    const QString goods = grid()->value(rows.first(), "g_sn").toString();
    if (isDuplicate(goods) && !ui::askYesNo("该商品已添加，需要重复添加吗？")) return;
    openLineEditorFor("spxs_add", goods);
    searchBox()->setFocus();
}

void TF_Xshh_Add::btnSeleClick() {
    pickRows(pickedRows());
}

void TF_Xshh_Add::openLineEditorFor(const QString& mode, const QString& goods) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, goods}};
        ui::openForm("TF_Xshh_Sele");
    }
    openWorkingRows();
}

void TF_Xshh_Add::changeWorkingRow(int row) {
    if (workingRowCount() == 0 || row < 0) return;
    // Must stay set until the editor has closed, because its OK reads the id again for the update.
    rowUnderEdit_ = workingRowId(row);
    openLineEditorFor("spxs_modi", workingRowGoods(row));
    rowUnderEdit_ = 0;
    searchBox()->setFocus();
}

void TF_Xshh_Add::copyPicks() {
    TF_Xshh* form = exchangeForm();
    const QString caller = business::session().goodsCaller;
    // Pairs of a jxc_xshhsp column and the working-row expression that fills it. With tax fixed at
    // 0 the taxed price equals the price given out and ls_je equals the total, so ts_dj and ts_zje
    // are used repeatedly.
    const QList<LineColumn> columns{{"g_sn", "g_sn"},     {"ls_dj", "ts_dj"},    {"ls_dj2", "ts_taxdj"},
                                    {"ls_sl", "ts_sl"},   {"ls_sl2", "ts_lsj"},  {"ls_zje", "ts_zje"},
                                    {"ls_je", "ts_zje"},  {"ls_zhje", "ts_zje"}, {"ls_dzl", "ts_dzl"},
                                    {"ls_tax", "0"},      {"ls_taxdj", "ts_dj"}, {"ls_taxje", "0"},
                                    {"ls_cbj", "ts_cbj"}, {"ls_zcb", "ts_zcb"},  {"ls_bz", "ts_note"}};
    QString number;
    if (form && caller == "spxs") number = form->numberForNewLines();
    if (form && caller == "spxssh") number = form->pendingNumber();
    // Copy, header amounts and clearing commit together; rows that were copied but not cleared
    // could be copied a second time. The recalculation follows the copy because it has to count
    // the new lines.
    db::Transaction tx(schema::database());
    if (!number.isEmpty()) {
        copyWorkingRows("jxc_xshhsp", "gl_djh", number, columns);
        if (caller == "spxssh") updatePendingExchangeAmounts(number);
    }
    business::clearOperatorTemp();
    tx.commit();
    // Reported after the commit, so that the entry form hears of lines that are already stored.
    if (form && caller == "spxs") form->linesWritten(true);
}

} // namespace sales
