/*
 * Imports bill-of-materials rows for one product from a workbook, as steps plugged into
 * forms::ImportWizard. FormActivate fixes the product, sheetRead collects the materials its bill
 * already has, and checkRow and importRow judge a row by the same testImportRow call, so the
 * preview and the import follow the same rules.
 */
#include "production/cppl_import.h"

#include "business/session.h"
#include "platform/ui/grid.h"
#include "production/billofmaterials.h"
#include "schema/datamodule.h"

namespace production {

namespace {

// A sheet with fewer columns than expected reads as empty text here, so a missing note column, for
// example, does no harm.
QString cell(const db::ResultSet& rows, int row, int column) {
    return column < rows.columnCount() ? rows.textAt(row, column).trimmed() : QString();
}

// The order is the column order of the sheet, counted from 0: Code is 0 and Note is 4. Moving an
// entry changes which cell is read.
enum { Code, Name, Quantity, Warehouse, Note };

} // namespace

TF_Cppl_Import::TF_Cppl_Import(QWidget* parent)
    : forms::ImportWizard("产品配料导入", "模板文件/配料信息模板.xlsx", parent) {
    setObjectName("TF_Cppl_Import");
    setPreviewColumns({{"pl_gsn", "配料编号"},
                       {"g_name", "配料名称"},
                       {"dw_name", "单位"},
                       {"pl_sl", "配料数量"},
                       {"ck_name", "配料仓库"}},
                      "提示信息", "选择要导入的配料");
    // Every correct row is imported: the listing has no tick to choose rows by.
    previewGrid->column("tick")->setVisible(false);
}

void TF_Cppl_Import::FormActivate() {
    // The product is set before the base activation, so it is known to whatever that starts.
    product_ = business::session().dialogKey;
    forms::ImportWizard::FormActivate();
}

void TF_Cppl_Import::sheetRead(const db::ResultSet& rows) {
    Q_UNUSED(rows)
    existing_ = billMaterials(product_);
}

QString TF_Cppl_Import::shownText(const db::ResultSet& rows, int row) const {
    return cell(rows, row, Code) + "  " + cell(rows, row, Name) + "  " + cell(rows, row, Quantity) + "  " +
           cell(rows, row, Warehouse);
}

// The name and unit are the goods' own (an unknown code leaves them empty); the warehouse as the
// sheet names it.
QStringList TF_Cppl_Import::shownValues(const db::ResultSet& rows, int row) const {
    // The code is shown as the sheet has it even when no goods match, so the operator can see
    // which entry is wrong.
    const QString code = cell(rows, row, Code);
    const db::ResultSet goods = schema::database().select(
        db::Statement("select g_name, dw_name from jxc_goods where g_sn=? order by id limit 1", {code}));
    return {code, goods.isEmpty() ? QString() : goods.textAt(0, 0),
            goods.isEmpty() ? QString() : goods.textAt(0, 1), cell(rows, row, Quantity),
            cell(rows, row, Warehouse)};
}

forms::ImportWizard::RowCheck TF_Cppl_Import::checkRow(const db::ResultSet& rows, int row) const {
    const ImportTest test = testImportRow(existing_, cell(rows, row, Code), cell(rows, row, Quantity),
                                          cell(rows, row, Warehouse));
    if (test.importable) return {Mark::Ready, test.message};
    return {Mark::Refused, test.message};
}

// Tests the row again, because the converted warehouse and quantity come from the test result and
// not from the cells. A refused row writes nothing and gives the reason in status.
bool TF_Cppl_Import::importRow(const db::ResultSet& rows, int row, QString& status) {
    const ImportTest test = testImportRow(existing_, cell(rows, row, Code), cell(rows, row, Quantity),
                                          cell(rows, row, Warehouse));
    if (!test.importable) {
        status = test.message;
        return false;
    }
    addBillRow({product_, cell(rows, row, Code), test.warehouse, test.quantity, cell(rows, row, Note)});
    status = "导入成功";
    return true;
}

// Failures are what is left over: with 10 rows walked and 7 inserted the text reports 3 failed.
QString TF_Cppl_Import::countsText(const Counts& counts) const {
    return "导入完毕\r\n\r\n共" + QString::number(counts.walked) + "条记录" + "\r\n\r\n" + "成功导入" +
           QString::number(counts.inserted) + "条" + "\r\n\r\n" + "失败" +
           QString::number(counts.walked - counts.inserted) + "条";
}

} // namespace production
