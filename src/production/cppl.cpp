/*
 * Keeps the bills of materials: a product list filtered by type and keyword, and a second grid
 * with the bill of the focused product. Moving the focus in the list calls showBill, which reloads
 * Q_Bill and the grid that displays it. Adding, changing and importing happen in separate dialogs
 * that receive a product code or a bill row id through the session while a DialogScope lives. Each
 * of these paths, and deletion too, ends in showBill, so the grid shows the stored state again.
 */
#include "production/cppl.h"

#include "business/session.h"
#include "forms/billprint.h"
#include "forms/columns.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

namespace production {

TF_Cppl::TF_Cppl(QWidget* parent) : ui::ListForm(parent, "TF_Cppl", "产品配料") {
    addCommand({"添加配料", "btnAdd", "添加配料(&W)", 0, [this] { btnAddClick(); }});
    addCommand({"修改配料", "btnModi", "", 0, [this] { btnModiClick(); }});
    addCommand({"删除配料", "btnDel", "", 0, [this] { btnDelClick(); }});
    addDropDown("导入、导出", "btnImportExport",
                {{"", "actImport", "从Excel导入配料(&E)", 0, [this] { btnImportClick(); }},
                 {"", "actExportBill", "导出到Excel(&X)", 0, [this] { btnExportBillClick(); }}});
    addCommand({"导出", "btnExport", "", 0, [this] { exportList(); }});
    addCommand({"导出全部", "btnExportAll", "", 0, [this] { btnExportAllClick(); }});
    addCommand({"打印", "btnPrint", "", 0, [this] { btnPrintClick(); }});
    addCommand({"退出", "btnExit", "", Qt::Key_Escape, [this] { closeForm(); }});
    addMenuSeparator();
    // Checking a button from code does not emit clicked, so these three menu actions must call
    // search themselves after switching the type.
    addCommand({"", "actShowAll", "显示全部产品(&X)", 0, [this] {
                    rbAll->setChecked(true);
                    search();
                }});
    addCommand({"", "actShowCp", "显示成品(&Y)", 0, [this] {
                    rbCp->setChecked(true);
                    search();
                }});
    addCommand({"", "actShowBcp", "显示半成品(&Z)", 0, [this] {
                    rbBcp->setChecked(true);
                    search();
                }});
    addKeywordBox("查找：");
    rbAll = new QRadioButton("成品和半成品", this);
    rbCp = new QRadioButton("成品", this);
    rbBcp = new QRadioButton("半成品", this);
    rbYlfj = new QRadioButton("原料分解", this);
    // A click on a button searches at once; the selection itself is read later through
    // chosenTypes, so no separate filter state has to be kept in step.
    for (QRadioButton* b : {rbAll, rbCp, rbBcp, rbYlfj}) {
        searchRow()->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this] { search(); });
    }
    setGridName("gridProducts");
    setCountFooter("g_sn", "商品合计:0");
    // A double click means different things in the two grids: on a product it adds materials, on a
    // bill row, connected below, it changes that row.
    setDoubleClickCommand("btnAdd");
    lblBill = new QLabel(this);
    lblBill->setObjectName("lblBill");
    gridBill = new ui::Grid(this);
    gridBill->setObjectName("gridBill");
    bodyLayout()->addWidget(lblBill);
    bodyLayout()->addWidget(gridBill);
    // This connection keeps the lower grid in step with the list; without it the bill of the
    // product focused before would stay on screen.
    connect(grid(), &ui::Grid::focusedRowChanged, this, [this] { showBill(); });
    connect(gridBill, &ui::Grid::rowActivated, this, [this] { btnModiClick(); });
    billMenu = new QMenu(this);
    billMenu->setObjectName("PopupMenu2");
    billMenu->addAction("修改(&Z)", this, [this] { btnModiClick(); });
    connect(gridBill, &ui::Grid::rightClicked, this, [this](const QPoint& at) { billMenu->popup(at); });
}

// The default type is set before the base class activates, so that a search started from there
// already finds it instead of the choice left from the last visit.
void TF_Cppl::FormActivate() {
    rbAll->setChecked(true);
    ui::ListForm::FormActivate();
}

// With no button checked the result is the same as for rbAll, finished and semi-finished goods.
ProductTypes TF_Cppl::chosenTypes() const {
    if (rbCp->isChecked()) return ProductTypes::Finished;
    if (rbBcp->isChecked()) return ProductTypes::Semi;
    if (rbYlfj->isChecked()) return ProductTypes::Raw;
    return ProductTypes::FinishedAndSemi;
}

// Replaces the whole product list for the current type and keyword. The bill is reloaded
// explicitly, so that it also fits when the new list is empty or has another product in focus.
void TF_Cppl::search() {
    Q_Products = schema::database().select(productListStatement(chosenTypes(), keyword()));
    grid()->setResultSet(Q_Products);
    forms::applyColumns(grid(), {{"g_sn", "商品编号", forms::ColumnFormat::Plain, forms::PriceTag::None,
                                  ui::Summary::Count, "商品合计:0"},
                                 {"g_name", "商品名称"},
                                 {"g_lx", "商品类型"},
                                 {"dw_name", "单位"},
                                 {"gg_name", "规格型号"}});
    showBill();
    grid()->setFocus();
}

// An empty string stands for no focused product; the commands that need a product test for it and
// do nothing.
QString TF_Cppl::focusedProduct() const {
    return focusedValue("g_sn").toString();
}

// Without a focused product the caption and the rows are both emptied and no query is run, so no
// bill remains under a list that has nothing selected.
void TF_Cppl::showBill() {
    const QString product = focusedProduct();
    lblBill->setText(product.isEmpty() ? QString() : focusedValue("g_name").toString() + " 的配料信息");
    Q_Bill = product.isEmpty() ? db::ResultSet() : schema::database().select(billRowsStatement(product));
    gridBill->setResultSet(Q_Bill);
    forms::applyColumns(gridBill, {{"pl_gsn", "配料编号", forms::ColumnFormat::Plain, forms::PriceTag::None,
                                    ui::Summary::Count, "品种合计:0"},
                                   {"g_name", "配料名称"},
                                   {"g_lx", "配料类型"},
                                   {"dw_name", "单位"},
                                   {"gg_name", "规格型号"},
                                   {"pl_sl", "数量", forms::ColumnFormat::Quantity},
                                   {"ck_name", "仓库名称"},
                                   {"hj_name", "库位"},
                                   {"g_sccs", "生产厂商"},
                                   {"pl_note", "备注"}});
    // These columns are kept out of sight but id is still needed: btnModiClick and btnDelClick
    // read it from the grid to address the row.
    for (const char* hidden : {"id", "color_name", "ck_sn", "pl_flag"})
        if (ui::GridColumn* c = gridBill->column(hidden)) c->setVisible(false);
}

// The dialog learns the kind of bill from dialogExtra: "2" when the raw material decomposition
// list is chosen, "1" for the other types. For example, with rbYlfj checked it gets "2" along with
// the focused product's code.
void TF_Cppl::btnAddClick() {
    const QString product = focusedProduct();
    if (product.isEmpty()) return;
    {
        business::DialogScope scope{{&business::Session::dialogExtra, rbYlfj->isChecked() ? "2" : "1"},
                                    {&business::Session::dialogKey, product}};
        ui::openForm("TF_Cppl_Add2");
    }
    showBill();
}

// Serves the command, the double click on a bill row and the right-click menu. The key is the id
// of the bill row, not a product code, and the mode "cppl" sets this call apart from the one made
// by the processing line dialog, which opens the same form with "cpjg_sele".
void TF_Cppl::btnModiClick() {
    const int row = gridBill->focusedRow();
    if (row < 0 || Q_Bill.isEmpty()) return;
    {
        business::DialogScope scope{{&business::Session::dialogMode, "cppl"},
                                    {&business::Session::dialogKey, gridBill->value(row, "id").toString()}};
        ui::openForm("TF_Cppl_Sele");
    }
    showBill();
}

// The row is checked before the question, so the user is not asked to confirm when there is
// nothing to delete. After a yes the row is deleted directly by its id, with no staging step in
// between.
void TF_Cppl::btnDelClick() {
    const int row = gridBill->focusedRow();
    if (row < 0 || Q_Bill.isEmpty()) return;
    if (!ui::askYesNo("您确定要删除当前选中的配料吗！")) return;
    deleteBillRow(gridBill->value(row, "id").toLongLong());
    showBill();
}

// Here the key is the product code, as with adding: the import is opened for the focused product
// and not for a single bill row.
void TF_Cppl::btnImportClick() {
    const QString product = focusedProduct();
    if (product.isEmpty()) return;
    {
        business::DialogScope scope{{&business::Session::dialogKey, product}};
        ui::openForm("TF_Cppl_Import");
    }
    showBill();
}

void TF_Cppl::btnExportBillClick() {
    gridBill->exportWithDialog("产品配料");
}

// Exports the bills of all products, regardless of the type and keyword chosen on screen. The
// query joins jxc_goods twice, as a for the product and as g for the material. Left joins keep a
// bill row whose product, material or warehouse record cannot be found; its name cells are then
// empty.
void TF_Cppl::btnExportAllClick() {
    if (!ui::askYesNo("您的操作将导出全部产品的配料，确认吗？")) return;
    const db::ResultSet all = schema::database().select(db::Statement(
        "select p.g_sn, a.g_name as product_name, p.pl_gsn, g.g_name, g.g_lx, g.dw_name, g.gg_name, p.pl_sl, "
        "c.ck_name, g.hj_name, p.pl_note from jxc_plxx p left join jxc_goods a on a.g_sn=p.g_sn left join "
        "jxc_goods g on g.g_sn=p.pl_gsn left join jxc_ckxx c on c.ck_sn=p.ck_sn order by p.id"));
    // This grid is a local object used just to carry the rows and captions into the export. It is
    // not placed in the window and is destroyed when the function returns.
    ui::Grid sheet;
    sheet.setResultSet(all);
    forms::applyColumns(&sheet, {{"g_sn", "产品编号"},
                                 {"product_name", "产品名称"},
                                 {"pl_gsn", "配料编号"},
                                 {"g_name", "配料名称"},
                                 {"g_lx", "配料类型"},
                                 {"dw_name", "单位"},
                                 {"gg_name", "规格型号"},
                                 {"pl_sl", "单位产品配料数量", forms::ColumnFormat::Quantity},
                                 {"ck_name", "仓库名称"},
                                 {"hj_name", "库位"},
                                 {"pl_note", "备注"}});
    sheet.exportWithDialog("全部产品配料");
}

// Prints the rows already in Q_Bill without querying again, so the preview matches the bill on
// screen. A product whose bill is empty is still previewed, with its code, name and size passed
// beside the rows.
void TF_Cppl::btnPrintClick() {
    const QString product = focusedProduct();
    if (product.isEmpty()) return;
    forms::previewList("cppl.fr3", "cppl", Q_Bill,
                       {{"spbh", product},
                        {"spmc", focusedValue("g_name").toString()},
                        {"ggxh", focusedValue("gg_name").toString()}});
}

} // namespace production
