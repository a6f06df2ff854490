/*
 * Edits the bill of materials of one product, with candidate goods in one list and the rows
 * already on the bill in another. product_ steers both: setProduct stores it, setListSource then
 * builds the candidate query from it and openBill the bill query. Changes are written to the
 * database as they are made, either by the TF_Cppl_Sele dialog, which takes its input from session
 * fields, or directly through addBillRowDirectly and deleteBillRow. After a change both lists are
 * read again. FormActivate has to run before the form is used, since it takes billKind_ and the
 * product from the session.
 */
#include "production/cppl_add2.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/columns.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "production/billofmaterials.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

namespace production {

TF_Cppl_Add2::TF_Cppl_Add2(QWidget* parent) : ui::Picker(parent, "TF_Cppl_Add2", "配料内容") {
    // The member is built with nothing but a name, so it needs its database here, before openBill
    // opens it for the first time.
    Q_Bill.setConnection(&schema::database());
    setSearchLabel("查找配料：");
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name"});
    addClassTree("tvClass", "g.gc_sn");
    auto* chooserRow = new QHBoxLayout;
    chooserRow->addWidget(new QLabel("产品编号：", this));
    tProduct = ui::makeCodeEdit(this, "tProduct", 32);
    chooserRow->addWidget(tProduct);
    lblProduct = new QLabel(this);
    lblProduct->setObjectName("lblProduct");
    chooserRow->addWidget(lblProduct, 1);
    topLayout()->addLayout(chooserRow);
    gridChooser = new ui::Grid(this);
    gridChooser->setObjectName("gridChooser");
    btnChooserOK = ui::makeButton(this, "确定(F5)", "btnChooserOK");
    topLayout()->addWidget(gridChooser);
    topLayout()->addWidget(btnChooserOK);
    // Every candidate by code, or those of the class chosen in the tree, latest codes first.
    tabCandidates = new QTabBar(this);
    tabCandidates->setObjectName("tabCandidates");
    tabCandidates->addTab("选择配料");
    tabCandidates->addTab("配料分类");
    topLayout()->addWidget(tabCandidates);
    ui::Grid* bill = addWorkingRows("gridBill", "已有配料");
    // The grid works on Q_Bill through a pointer, which is why openBill refreshes it after
    // reopening the query.
    bill->setQuery(&Q_Bill);
    setRowDragAndDrop(true);
    btnAdd = ui::makeButton(this, "加入所选商品(F8)", "btnAdd");
    btnModi = ui::makeButton(this, "修改(F9)", "btnModi");
    btnDel = ui::makeButton(this, "删除(Del)", "btnDel");
    btnImportExport = ui::makeMenuButton(this, "配料导入、导出", "btnImportExport");
    actImport = btnImportExport->menu()->addAction("从Excel导入配料(&E)", this, [this] { btnImportClick(); });
    actExport = btnImportExport->menu()->addAction("导出到Excel(&X)", this, [this] { btnExportClick(); });
    btnOK = ui::makeButton(this, "确定退出(F5)", "btnOK");
    for (QWidget* b : std::initializer_list<QWidget*>{btnAdd, btnModi, btnDel, btnImportExport, btnOK})
        bottomLayout()->addWidget(b);
    connect(btnAdd, &QPushButton::clicked, this, &TF_Cppl_Add2::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Cppl_Add2::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Cppl_Add2::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { closeForm(QDialog::Accepted); });
    connect(btnChooserOK, &QPushButton::clicked, this, &TF_Cppl_Add2::btnChooserOKClick);
    connect(gridChooser, &ui::Grid::rowActivated, this, [this] { btnChooserOKClick(); });
    // textEdited reacts to typing but not to setText, so setProduct can write the code into this
    // box without bringing the chooser back.
    connect(tProduct, &QLineEdit::textEdited, this, [this] { tProductChange(); });
    connect(tabCandidates, &QTabBar::currentChanged, this, [this] { showCandidateTab(); });
}

// Index 1 is the second addTab call of the constructor; a tab inserted before it would turn this
// test round.
bool TF_Cppl_Add2::byClass() const {
    return tabCandidates->currentIndex() == 1;
}

// The tree and the class filter are switched first, because setListSource ends in a requery that
// should already meet the state of the new tab.
void TF_Cppl_Add2::showCandidateTab() {
    classTree()->setVisible(byClass());
    setClassApplied(byClass());
    setListSource();
}

void TF_Cppl_Add2::FormActivate() {
    // Anything but "2", an empty value included, counts as kind "1". The kind decides which
    // candidates are listed and which products the chooser offers.
    billKind_ = business::session().dialogExtra == "2" ? "2" : "1";
    gridChooser->hide();
    btnChooserOK->hide();
    classTree()->clear();
    QTreeWidgetItem* all = addClass(nullptr, "全部商品", QString());
    // A null parent counts as 0, so top-level classes are left out. The rest are hung directly
    // under the root, however deep they lie in the table.
    const db::ResultSet classes = schema::database().select(
        db::Statement("select gc_name, gc_sn from jxc_goodsclass where coalesce(gc_pid, 0)<>0 order by id"));
    for (int i = 0; i < classes.recordCount(); ++i)
        addClass(all, classes.textAt(i, 0), classes.textAt(i, 1));
    all->setExpanded(true);
    {
        // The first tab is shown whatever was left open; its list does not follow the tree.
        const QSignalBlocker quiet(tabCandidates);
        tabCandidates->setCurrentIndex(0);
    }
    classTree()->hide();
    setClassApplied(false);
    // With no classes at all the root itself becomes the current item, so the tree has a selection
    // when the class tab is opened.
    classTree()->setCurrentItem(all->childCount() > 0 ? all->child(0) : all);
    // This comes last because it runs both queries, and the candidate query depends on the kind
    // and the tab set above.
    setProduct(business::session().dialogKey);
}

// Switches the whole form to another product. The code is kept even if jxc_goods does not know it:
// just the texts fall back, and both lists are still queried with it. An empty code is allowed and
// makes adding and importing do nothing.
void TF_Cppl_Add2::setProduct(const QString& product) {
    product_ = product;
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_sn, g_name, dw_name, gg_name, g_bz from jxc_goods where g_sn=? order by id limit 1",
        {product}));
    tProduct->setText(product);
    lblProduct->setText(goods.isEmpty()
                            ? QString()
                            : "(" + goods.textAt(0, 1) + ")的详细配料信息  " + goods.textAt(0, 2) + " " +
                                  goods.textAt(0, 3) + " " + goods.textAt(0, 4));
    workingCaption()->setText(goods.isEmpty() ? QString("已有配料")
                                              : "(" + goods.textAt(0, 1) + ")的已有配料");
    setListSource();
    openBill();
}

// The condition is worked out from product_ and billKind_ when this runs, so it has to be called
// again after either changes, and after a tab change for the sort order.
void TF_Cppl_Add2::setListSource() {
    ui::PagedFetch::Source source;
    source.columns = "g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_lx, g.color_name, g.g_kc";
    source.from = "jxc_goods g";
    source.where = candidateCondition(product_, billKind_);
    source.key = "g.id";
    source.order = byClass() ? "g.g_sn desc" : "g.g_sn";
    // Maps the grid's field names to the qualified names the SQL needs; a column missing here has
    // no sort expression.
    source.sortable = {{"g_sn", "g.g_sn"}, {"g_name", "g.g_name"}};
    setSource(schema::database(), source);
    requery();
    forms::applyColumns(grid(), {{"g_sn", "商品编号"},
                                 {"g_name", "商品名称"},
                                 {"dw_name", "单位"},
                                 {"gg_name", "规格型号"},
                                 {"g_lx", "商品类型"},
                                 {"g_kc", "库存量", forms::ColumnFormat::Quantity}});
    // The id is selected as the paging key and is of no use to the operator, so it is hidden, not
    // dropped from the query.
    if (ui::GridColumn* key = grid()->column("id")) key->setVisible(false);
}

// The inner join leaves out bill rows whose material is not in jxc_goods, while the left join
// keeps rows without a matching warehouse and shows no name for it. A null g_jy is read as 0, so
// such goods stay visible.
void TF_Cppl_Add2::openBill() {
    // Rows of forbidden or reserved goods are not shown.
    Q_Bill.setStatement(db::Statement("select p.id, p.pl_gsn, g.g_name, g.dw_name, g.g_lx, c.ck_name, "
                                      "p.pl_sl from jxc_plxx p inner join jxc_goods "
                                      "g on g.g_sn=p.pl_gsn left join jxc_ckxx c on c.ck_sn=p.ck_sn where "
                                      "p.g_sn=? and coalesce(g.g_jy, 0)=0 and "
                                      "p.pl_gsn<>? order by p.id",
                                      {product_, business::reservedGoodsCode}));
    Q_Bill.open();
    workingGrid()->refresh();
    forms::applyColumns(workingGrid(), {{"pl_gsn", "配料编号", forms::ColumnFormat::Plain,
                                         forms::PriceTag::None, ui::Summary::Count, "记录数：0"},
                                        {"g_name", "配料名称"},
                                        {"dw_name", "单位"},
                                        {"g_lx", "配料类型"},
                                        {"ck_name", "仓库名称"},
                                        {"pl_sl", "数量", forms::ColumnFormat::Quantity}});
    // Hidden but needed: changeWorkingRow and deleteWorkingRow find the row to write by this id.
    if (ui::GridColumn* key = workingGrid()->column("id")) key->setVisible(false);
}

// The key depends on the mode: a material code for "cppl_add", the id of a bill row for
// "cppl_modi". The product goes along in dialogRef, which the dialog reads when adding.
void TF_Cppl_Add2::openEditor(const QString& mode, const QString& key) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, key},
                                    {&business::Session::dialogRef, product_}};
        ui::openForm("TF_Cppl_Sele");
    }
    // The result of the dialog is not looked at, so both lists are read again after a cancel too.
    requery();
    openBill();
}

void TF_Cppl_Add2::btnAddClick() {
    const int row = grid()->focusedRow();
    if (row < 0 || product_.isEmpty()) return;
    openEditor("cppl_add", grid()->value(row, "g_sn").toString());
}

void TF_Cppl_Add2::candidateDoubleClick() {
    const int row = grid()->focusedRow();
    if (row < 0 || product_.isEmpty()) return;
    // With the setting off, a double click takes the same way as F8 and asks for warehouse,
    // quantity and note.
    if (!business::isOn(business::systemParams().cs_tmzdsc)) {
        btnAddClick();
        return;
    }
    selectAutomatically(row);
}

// Does not look at cs_tmzdsc: a drop skips the dialog whatever the setting. The row is the one
// handed in, not the focused one.
void TF_Cppl_Add2::candidateDropped(int row) {
    if (!product_.isEmpty()) selectAutomatically(row);
}

void TF_Cppl_Add2::selectAutomatically(int row) {
    addBillRowDirectly(product_, grid()->value(row, "g_sn").toString());
    requery();
    openBill();
}

// The row numbers serve just to tell that something was picked; candidateDoubleClick then works on
// the focused row.
void TF_Cppl_Add2::pickRows(const QList<int>& rows) {
    if (!rows.isEmpty()) candidateDoubleClick();
}

// The row is an index into the current Q_Bill result. Its id travels as text and is turned back
// into a number by the dialog.
void TF_Cppl_Add2::changeWorkingRow(int row) {
    openEditor("cppl_modi", Q_Bill.data().textAt(row, Q_Bill.data().columnIndex("id")));
}

void TF_Cppl_Add2::btnModiClick() {
    changeWorking();
}

void TF_Cppl_Add2::deleteWorkingRow(int row) {
    if (!ui::askYesNo("您确定要删除当前选中的配料吗！")) return;
    // The id is taken from the result before openBill replaces it; afterwards the same row index
    // may belong to another material.
    deleteBillRow(Q_Bill.data().valueAt(row, Q_Bill.data().columnIndex("id")).toLongLong());
    requery();
    openBill();
}

void TF_Cppl_Add2::btnDelClick() {
    if (Q_Bill.isOpen() && !Q_Bill.isEmpty()) deleteWorking();
}

// There is nothing left to save, as the bill rows were written when they were added.
void TF_Cppl_Add2::acceptPicks() {
    closeForm(QDialog::Accepted);
}

void TF_Cppl_Add2::btnImportClick() {
    if (product_.isEmpty()) return;
    {
        business::DialogScope scope{{&business::Session::dialogKey, product_}};
        ui::openForm("TF_Cppl_Import");
    }
    requery();
    openBill();
}

void TF_Cppl_Add2::btnExportClick() {
    workingGrid()->exportWithDialog("产品配料");
}

// Runs at every keystroke and searches anew with the trimmed text. Kind "2" offers raw materials
// as products, the other kind finished and semi-finished goods.
void TF_Cppl_Add2::tProductChange() {
    Q_Chooser = schema::database().select(productListStatement(
        billKind_ == "2" ? ProductTypes::Raw : ProductTypes::FinishedAndSemi, tProduct->text().trimmed()));
    gridChooser->setResultSet(Q_Chooser);
    gridChooser->show();
    btnChooserOK->show();
}

void TF_Cppl_Add2::btnChooserOKClick() {
    const int row = gridChooser->focusedRow();
    gridChooser->hide();
    btnChooserOK->hide();
    // Without a focused row, or with an empty search result, the product becomes empty: the
    // captions are reset and adding stays blocked until a product is chosen.
    setProduct(row < 0 || Q_Chooser.isEmpty() ? QString() : gridChooser->value(row, "g_sn").toString());
}

} // namespace production
