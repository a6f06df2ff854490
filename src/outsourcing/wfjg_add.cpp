#include "outsourcing/wfjg_add.h"

#include "business/datareset.h"
#include "business/rights.h"
#include "business/session.h"
#include "forms/columns.h"
#include "outsourcing/outsourcing.h"
#include "outsourcing/wfjg.h"
#include "platform/db/transaction.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "production/billofmaterials.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace outsourcing {

namespace {

TF_Wfjg* orderForm() {
    return ui::FormRegistry::instance().formAs<TF_Wfjg>("TF_Wfjg");
}

} // namespace

TF_Wfjg_Add::TF_Wfjg_Add(QWidget* parent) : ui::Picker(parent, "TF_Wfjg_Add", "添加加工产品") {
    Q_Staged.setConnection(&schema::database());
    Q_Bill.setConnection(&schema::database());
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name"});
    setSearchLabel("可以输入商品编号、商品名称、名称简码进行查询");
    addClassTree("DBTreeView", "g.gc_sn");
    auto* types = new QHBoxLayout;
    rAll = new QRadioButton("成品和半成品", this);
    rCp = new QRadioButton("成品", this);
    rBcp = new QRadioButton("半成品", this);
    for (QRadioButton* b : {rAll, rCp, rBcp}) {
        types->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this] { rAllClick(); });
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
    connect(grid(), &ui::Grid::focusedRowChanged, this, [this] { setCppl(); });
    addCommandRow({btnSele, btnModi, btnDel, btnOK, btnCancel}, {.add = [this] { btnSeleClick(); }});
}

QString TF_Wfjg_Add::chosenType() const {
    if (rCp->isChecked()) return "成品";
    if (rBcp->isChecked()) return "半成品";
    return QString();
}

void TF_Wfjg_Add::setListSource() {
    ui::PagedFetch::Source source;
    source.columns = "g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_kc";
    source.from = "jxc_goods g";
    source.where = pickerProductsCondition(number_, chosenType());
    source.key = "g.id";
    source.order = "g.g_jgpl desc, g.g_sn";
    source.sortable = {{"g_sn", "g.g_sn"}, {"g_name", "g.g_name"}, {"g_kc", "g.g_kc"}};
    setSource(schema::database(), source);
    requery();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        grid(), {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "商品数：0"},
                 {"g_name", "商品名称"},
                 {"dw_name", "单位"},
                 {"gg_name", "规格型号"},
                 {"color_name", "颜色"},
                 {"g_kc", "库存数", ColumnFormat::Quantity}});
    if (ui::GridColumn* key = grid()->column("id")) key->setVisible(false);
    setCppl();
}

void TF_Wfjg_Add::FormActivate() {
    confirmed_ = false;
    TF_Wfjg* form = orderForm();
    number_ = form ? form->billNo() : QString();
    date_ = form ? form->billDate().toString("yyyy-MM-dd") : QString();
    rAll->setChecked(true);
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

void TF_Wfjg_Add::rAllClick() {
    setListSource();
}

void TF_Wfjg_Add::setCppl() {
    const int row = grid()->focusedRow();
    if (row < 0) {
        Q_Bill.close();
        gridBill->refresh();
        return;
    }
    Q_Bill.setStatement(production::billRowsStatement(grid()->value(row, "g_sn").toString()));
    Q_Bill.open();
    gridBill->refresh();
    forms::applyColumns(gridBill, {{"pl_gsn", "配料编号"},
                                   {"g_name", "配料名称"},
                                   {"ck_name", "仓库"},
                                   {"dw_name", "单位"},
                                   {"gg_name", "规格型号"},
                                   {"color_name", "颜色"},
                                   {"pl_sl", "配料数量", forms::ColumnFormat::Quantity, forms::PriceTag::None,
                                    ui::Summary::Sum, "数量：0"}});
}

void TF_Wfjg_Add::openStaged() {
    Q_Staged.setStatement(stagedProductsStatement());
    Q_Staged.open();
    workingGrid()->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(workingGrid(), {{"g_sn", "产品编号", ColumnFormat::Plain, PriceTag::None,
                                         ui::Summary::Count, "产品数：0"},
                                        {"g_name", "产品名称"},
                                        {"dw_name", "单位"},
                                        {"gg_name", "规格型号"},
                                        {"ts_dj", "加工单价", ColumnFormat::Money, PriceTag::CostPrice},
                                        {"ts_sl", "数量", ColumnFormat::Quantity},
                                        {"ts_zje", "加工费", ColumnFormat::Money, PriceTag::CostPrice},
                                        {"ts_dzl", "单位成本", ColumnFormat::Money, PriceTag::CostPrice},
                                        {"ts_zhdj", "总成本", ColumnFormat::Money, PriceTag::CostPrice}});
}

int TF_Wfjg_Add::stagedCount() const {
    return Q_Staged.isOpen() ? Q_Staged.recordCount() : 0;
}

void TF_Wfjg_Add::openEditor(const QString& mode, const QString& product) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, product}};
        ui::openForm("TF_Wfjg_Sele");
    }
    openStaged();
    requery();
}

void TF_Wfjg_Add::pickRows(const QList<int>& rows) {
    if (rows.isEmpty()) return;
    btnSeleClick();
}

void TF_Wfjg_Add::btnSeleClick() {
    const int row = grid()->focusedRow();
    if (row < 0) return;
    openEditor("cpjg_add", grid()->value(row, "g_sn").toString());
}

void TF_Wfjg_Add::changeWorkingRow(int row) {
    openEditor("cpjg_modi", Q_Staged.data().textAt(row, Q_Staged.data().columnIndex("g_sn")));
}

void TF_Wfjg_Add::btnModiClick() {
    changeWorking();
}

void TF_Wfjg_Add::deleteWorkingRow(int row) {
    if (!ui::askYesNo("您确定要删除当前选中的商品吗！")) return;
    deleteStagedProduct(Q_Staged.data().valueAt(row, Q_Staged.data().columnIndex("id")).toLongLong());
    openStaged();
    requery();
}

void TF_Wfjg_Add::btnDelClick() {
    deleteWorking();
}

void TF_Wfjg_Add::acceptPicks() {
    btnOKClick();
}

void TF_Wfjg_Add::btnOKClick() {
    TF_Wfjg* form = orderForm();
    if (number_.isEmpty()) return;
    const QString used = confirmStaging(number_, date_);
    confirmed_ = true;
    if (form) form->pickerConfirmed(used);
    openStaged();
    closeForm(QDialog::Accepted);
}

bool TF_Wfjg_Add::FormCloseQuery() {
    if (confirmed_ || stagedCount() == 0) return true;
    switch (ui::askYesNoCancel("所选商品还未保存，是否保存？")) {
    case ui::Answer::Yes:
        btnOKClick();
        return confirmed_;
    case ui::Answer::No: {
        db::Transaction tx(schema::database());
        business::clearOperatorTemp();
        tx.commit();
        openStaged();
        return true;
    }
    case ui::Answer::Cancel:
        return false;
    }
    return false;
}

} // namespace outsourcing
