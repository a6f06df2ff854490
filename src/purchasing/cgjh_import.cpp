/*
 * Imports spreadsheet rows as lines of the purchase document under entry. Each row is read by
 * column position and judged by checkImportedLine, and the same judgement feeds the preview, the
 * ready or refused mark and the insert itself. Lines go through the open purchase form, whose grid
 * is reopened once at the end.
 */
#include "purchasing/cgjh_import.h"

#include "business/rounding.h"
#include "business/systemparams.h"
#include "platform/ui/formregistry.h"
#include "purchasing/cgjh.h"
#include "purchasing/purchaserules.h"

namespace purchasing {

namespace {

// The cell of a sheet row by position, trimmed; empty past the last column.
QString cell(const db::ResultSet& rows, int row, int column) {
    return column < rows.columnCount() ? rows.textAt(row, column).trimmed() : QString();
}

// Columns 0 to 3 decide whether a row is accepted. Column 4, the note, is not checked and is read
// only when the line is inserted.
ImportedLine lineOf(const db::ResultSet& rows, int row) {
    return checkImportedLine(cell(rows, row, 0), cell(rows, row, 1), cell(rows, row, 2), cell(rows, row, 3));
}

TF_Cgjh* purchaseForm() {
    return ui::FormRegistry::instance().formAs<TF_Cgjh>("TF_Cgjh");
}

} // namespace

TF_Cgjh_Import::TF_Cgjh_Import() : forms::ImportWizard("采购单据导入", "模板文件/采购进货单模板.xlsx") {
    setObjectName("TF_Cgjh_Import");
    setPreviewColumns({{"g_sn", "商品编号"},
                       {"g_name", "商品名称"},
                       {"dw_name", "单位"},
                       {"gg_name", "规格型号"},
                       {"ts_dj", "单价"},
                       {"ts_sl", "数量"}},
                      "提示信息", "选择要导入的 商品");
}

QString TF_Cgjh_Import::shownText(const db::ResultSet& rows, int row) const {
    return cell(rows, row, 0) + "  " + cell(rows, row, 1) + "  " + cell(rows, row, 2) + " × " +
           cell(rows, row, 3);
}

// An empty price or quantity is listed as the 0 it stands for.
QStringList TF_Cgjh_Import::shownValues(const db::ResultSet& rows, int row) const {
    const ImportedLine line = lineOf(rows, row);
    const QString price = cell(rows, row, 2);
    const QString quantity = cell(rows, row, 3);
    return {cell(rows, row, 0),
            line.name,
            line.unit,
            line.model,
            price.isEmpty() ? "0" : price,
            quantity.isEmpty() ? "0" : quantity};
}

// Status 0 is the single accepted result; any other value refuses the row with the text of the
// check.
forms::ImportWizard::RowCheck TF_Cgjh_Import::checkRow(const db::ResultSet& rows, int row) const {
    const ImportedLine line = lineOf(rows, row);
    if (line.status == 0) return {Mark::Ready, line.text};
    return {Mark::Refused, line.text};
}

// The row is checked again here rather than relying on the mark from the preview. A refused row,
// or a missing purchase form, returns false with the check's text as status and inserts nothing.
bool TF_Cgjh_Import::importRow(const db::ResultSet& rows, int row, QString& status) {
    TF_Cgjh* form = purchaseForm();
    const ImportedLine line = lineOf(rows, row);
    if (!form || line.status != 0) {
        status = line.text;
        return false;
    }
    const business::SystemParams& params = business::systemParams();
    double total = line.price * line.quantity;
    // Rounding applies only with cs_zjews on, to the number of places in cs_jews.
    if (business::isOn(params.cs_zjews)) total = business::roundTo(total, params.cs_jews.toInt());
    // Imported lines carry no tax and no discount: rate and tax amount are 0, the tax-included
    // price equals the price, the discount rate is 1, and both amounts hold the same total. A
    // price of 2.5 and a quantity of 4 give 10 in jh_zje and jh_je.
    form->insertLine({{"jh_dj", line.price},
                      {"jh_sl", line.quantity},
                      {"jh_zje", total},
                      {"jh_je", total},
                      {"g_sn", line.goods},
                      {"jh_tax", 0.0},
                      {"jh_taxdj", line.price},
                      {"jh_taxje", 0.0},
                      {"jh_rksl", linesWrittenReceived() ? line.quantity : 0.0},
                      {"jh_zsl", line.quantity},
                      {"dw_name", line.unit},
                      {"g_sptm", line.barcode},
                      {"jh_dzl", 1.0},
                      {"jh_bz", cell(rows, row, 4)}});
    status = line.text;
    return true;
}

// Failures are the rows walked but not inserted: 10 walked and 8 inserted report 2 failed.
QString TF_Cgjh_Import::countsText(const Counts& counts) const {
    return QString("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条")
        .arg(counts.walked)
        .arg(counts.inserted)
        .arg(counts.walked - counts.inserted);
}

void TF_Cgjh_Import::afterImport() {
    if (TF_Cgjh* form = purchaseForm()) form->openGridViewData();
    closeForm(QDialog::Accepted);
}

} // namespace purchasing
