#include "production/cpjg_add.h"

#include "business/datareset.h"
#include "business/rights.h"
#include "business/session.h"
#include "forms/columns.h"
#include "platform/db/transaction.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "production/processing.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace production {

namespace {

TF_Cpjg* processingForm() {
    return ui::FormRegistry::instance().formAs<TF_Cpjg>("TF_Cpjg");
}

} // namespace

TF_Cpjg_Add::TF_Cpjg_Add(QWidget* parent) : ui::Picker(parent, "TF_Cpjg_Add", "添加加工产品") {
    Q_Staged.setConnection(&schema::database());
    Q_Bill.setConnection(&schema::database());
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name"});
    addClassTree("tvClass", "g.gc_sn");
    auto* types = new QHBoxLayout;
    rbAll = new QRadioButton("成品和半成品", this);
    rbCp = new QRadioButton("成品", this);
    rbBcp = new QRadioButton("半成品", this);
    rbYlfj = new QRadioButton("原料分解", this);
    for (QRadioButton* b : {rbAll, rbCp, rbBcp, rbYlfj}) {
        types->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this] { typesChanged(); });
    }
    types->addStretch();
    topLayout()->addLayout(types);
    ui::Grid* staged = addWorkingRows("gridStaged");
    staged->setQuery(&Q_Staged);
    gridBill = new ui::Grid(this);
    gridBill->setObjectName("gridBill");
    gridBill->setQuery(&Q_Bill);
    topLayout()->addWidget(new QLabel("配料明细：", this));
    topLayout()->addWidget(gridBill);
    connect(grid(), &ui::Grid::focusedRowChanged, this, [this] { showBill(); });
    addCommandRow({btnAddSelected, btnModi, btnDel, btnOK, btnCancel},
                  {.add = [this] { btnAddSelectedClick(); },
                   .addName = "btnAddSelected",
                   .cancelCaption = "退出(Esc)"});
}

ProductTypes TF_Cpjg_Add::chosenTypes() const {
    if (rbCp->isChecked()) return ProductTypes::Finished;
    if (rbBcp->isChecked()) return ProductTypes::Semi;
    if (rbYlfj->isChecked()) return ProductTypes::Raw;
    return ProductTypes::FinishedAndSemi;
}

void TF_Cpjg_Add::setListSource() {
    ui::PagedFetch::Source source;
    source.columns = "g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_lx, g.g_pjjj, g.g_kc";
    source.from = "jxc_goods g";
    source.where = pickerProductsCondition(target_.number, chosenTypes());
    source.key = "g.id";
    source.order = "g.g_jgpl desc, g.g_sn";
    source.sortable = {{"g_sn", "g.g_sn"}, {"g_name", "g.g_name"}, {"g_kc", "g.g_kc"}};
    setSource(schema::database(), source);
    requery();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        grid(), {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "产品数：0"},
                 {"g_name", "商品名称"},
                 {"dw_name", "单位"},
                 {"gg_name", "规格型号"},
                 {"color_name", "颜色"},
                 {"g_lx", "商品类型"},
                 {"g_pjjj", "成本价", ColumnFormat::Money, PriceTag::CostPrice},
                 {"g_kc", "库存量", ColumnFormat::Quantity}});
    if (ui::GridColumn* key = grid()->column("id")) key->setVisible(false);
    showBill();
}

void TF_Cpjg_Add::FormActivate() {
    confirmed_ = false;
    TF_Cpjg* form = processingForm();
    target_ = form ? form->target(business::session().goodsCaller) : ProcessingTarget{};
    rbAll->setChecked(true);
    gridBill->setVisible(business::hasRight("qtcz", 16));
    searchBox()->clear();
    searchBox()->setFocus();
    classTree()->clear();
    QTreeWidgetItem* all = addClass(nullptr, "全部商品", QString());
    const db::ResultSet classes = schema::database().select(
        db::Statement("select gc_name, gc_sn from jxc_goodsclass where coalesce(gc_pid, 0)<>0 order by id"));
    for (int i = 0; i < classes.recordCount(); ++i)
        addClass(all, classes.textAt(i, 0), classes.textAt(i, 1));
    all->setExpanded(true);
    classTree()->setCurrentItem(all);
    {
        db::Transaction tx(schema::database());
        business::clearOperatorTemp();
        tx.commit();
    }
    setListSource();
    openStaged();
}

void TF_Cpjg_Add::typesChanged() {
    setListSource();
}

void TF_Cpjg_Add::showBill() {
    const int row = grid()->focusedRow();
    if (row < 0) {
        Q_Bill.close();
        gridBill->refresh();
        return;
    }
    Q_Bill.setStatement(billRowsStatement(grid()->value(row, "g_sn").toString()));
    Q_Bill.open();
    gridBill->refresh();
    forms::applyColumns(gridBill, {{"pl_gsn", "配料编号"},
                                   {"g_name", "配料名称"},
                                   {"dw_name", "单位"},
                                   {"gg_name", "规格型号"},
                                   {"color_name", "颜色"},
                                   {"pl_sl", "数量", forms::ColumnFormat::Quantity},
                                   {"ck_name", "仓库名称"}});
}

void TF_Cpjg_Add::openStaged() {
    Q_Staged.setStatement(stagedProductsStatement());
    Q_Staged.open();
    workingGrid()->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        workingGrid(),
        {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "商品数：0"},
         {"g_name", "商品名称"},
         {"ts_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum, "数量：0"},
         {"ts_dj", "成本", ColumnFormat::Money, PriceTag::CostPrice},
         {"ts_zje", "总成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum}});
}

int TF_Cpjg_Add::stagedCount() const {
    return Q_Staged.isOpen() ? Q_Staged.recordCount() : 0;
}

void TF_Cpjg_Add::openEditor(const QString& mode, const QString& key) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, key}};
        ui::openForm("TF_Cpjg_Sele");
    }
    openStaged();
    requery();
}

void TF_Cpjg_Add::pickRows(const QList<int>& rows) {
    if (rows.isEmpty()) return;
    btnAddSelectedClick();
}

void TF_Cpjg_Add::btnAddSelectedClick() {
    const int row = grid()->focusedRow();
    if (row < 0) return;
    openEditor("cpjg_add", grid()->value(row, "g_sn").toString());
}

void TF_Cpjg_Add::changeWorkingRow(int row) {
    openEditor("cpjg_modi", Q_Staged.data().textAt(row, Q_Staged.data().columnIndex("id")));
}

void TF_Cpjg_Add::btnModiClick() {
    changeWorking();
}

void TF_Cpjg_Add::deleteWorkingRow(int row) {
    if (!ui::askYesNo("您确定要删除当前选中的商品吗！")) return;
    deleteStagedProduct(Q_Staged.data().valueAt(row, Q_Staged.data().columnIndex("id")).toLongLong());
    openStaged();
    requery();
}

void TF_Cpjg_Add::btnDelClick() {
    deleteWorking();
}

void TF_Cpjg_Add::clearStaged() {
    db::Transaction tx(schema::database());
    business::clearOperatorTemp();
    tx.commit();
    openStaged();
}

void TF_Cpjg_Add::acceptPicks() {
    btnOKClick();
}

void TF_Cpjg_Add::btnOKClick() {
    TF_Cpjg* form = processingForm();
    if (form && target_.entry) target_ = form->target(business::session().goodsCaller);
    if (target_.number.isEmpty()) {
        ui::showRefusal("没有可以写入产品的生产加工单！");
        return;
    }
    const QString used = confirmStaging(target_.number, target_.date, target_.entry);
    confirmed_ = true;
    if (form && target_.entry) form->pickerConfirmed(used);
    openStaged();
    closeForm(QDialog::Accepted);
}

bool TF_Cpjg_Add::FormCloseQuery() {
    if (confirmed_ || stagedCount() == 0) return true;
    switch (ui::askYesNoCancel("所选商品还未保存，是否保存？")) {
    case ui::Answer::Yes:
        btnOKClick();
        return confirmed_;
    case ui::Answer::No:
        clearStaged();
        return true;
    case ui::Answer::Cancel:
        return false;
    }
    return false;
}

} // namespace production
