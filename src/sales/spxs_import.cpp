/*
 * Turns the rows of a spreadsheet into lines of the sales document being entered. Preview, check
 * and import all pass a row through lineOf, so they apply the same rules to the same cells.
 * importRow then computes the amounts and the cost and hands the line to the sales form, and
 * afterImport refreshes that form and closes the wizard. Without a sales form, nothing is
 * inserted.
 */
#include "sales/spxs_import.h"

#include "business/rounding.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "sales/salesrules.h"
#include "sales/spxs_add.h"

namespace sales {

namespace {

// The cell of a sheet row by position, trimmed; empty past the last column.
QString cell(const db::ResultSet& rows, int row, int column) {
    // A sheet may have fewer columns than the template, so a missing column reads as an empty cell
    // and is not fetched.
    return column < rows.columnCount() ? rows.textAt(row, column).trimmed() : QString();
}

QString targetWarehouse() {
    TF_Spxs* form = salesForm();
    return form ? form->warehouseCode() : QString();
}

// Columns are taken by position, not by heading: 0 is the goods code, 2 the price and 4 the
// quantity. Reordering the sheet would change what each value means.
ImportedSaleLine lineOf(const db::ResultSet& rows, int row) {
    return checkImportedSaleLine(targetWarehouse(), cell(rows, row, 0), cell(rows, row, 1),
                                 cell(rows, row, 2), cell(rows, row, 3), cell(rows, row, 4));
}

} // namespace

TF_Spxs_Import::TF_Spxs_Import() : forms::ImportWizard("销售单数据导入", "模板文件/商品销售单模板.xlsx") {
    setObjectName("TF_Spxs_Import");
    setPreviewColumns({{"g_sn", "商品编号"},
                       {"g_name", "商品名称"},
                       {"dw_name", "单位"},
                       {"gg_name", "规格型号"},
                       {"ts_dj", "单价"},
                       {"ts_sl", "数量"},
                       {"ts_dzl", "折扣", false}},
                      "提示信息", "选择要导入的商品");
}

QString TF_Spxs_Import::shownText(const db::ResultSet& rows, int row) const {
    return cell(rows, row, 0) + "  " + cell(rows, row, 1) + "  " + cell(rows, row, 2) + " × " +
           cell(rows, row, 4);
}

// An empty price or quantity is listed as the 0 it stands for, the discount as it is taken.
QStringList TF_Spxs_Import::shownValues(const db::ResultSet& rows, int row) const {
    // Name, unit and model come from the checked line, not from the sheet, so the preview shows
    // the goods that the code was matched to.
    const ImportedSaleLine line = lineOf(rows, row);
    const QString price = cell(rows, row, 2);
    const QString quantity = cell(rows, row, 4);
    return {cell(rows, row, 0),
            line.name,
            line.unit,
            line.model,
            price.isEmpty() ? "0" : price,
            quantity.isEmpty() ? "0" : quantity,
            QString::number(line.discount)};
}

forms::ImportWizard::RowCheck TF_Spxs_Import::checkRow(const db::ResultSet& rows, int row) const {
    const ImportedSaleLine line = lineOf(rows, row);
    // Status 0 is the only one that marks a row as ready. The text from the check is shown in
    // either case.
    if (line.status == 0) return {Mark::Ready, line.text};
    return {Mark::Refused, line.text};
}

bool TF_Spxs_Import::importRow(const db::ResultSet& rows, int row, QString& status) {
    TF_Spxs* form = salesForm();
    // The row is checked again at the moment of insertion and not trusted from the preview, since
    // earlier rows or other work may have changed the data in between.
    const ImportedSaleLine line = lineOf(rows, row);
    status = line.text;
    // The status text is set before this return, so a refused row still reports its reason.
    if (!form || line.status != 0) return false;
    const business::SystemParams& params = business::systemParams();
    const bool roundTotals = business::isOn(params.cs_zjews);
    // The discount is a factor: 10 pieces at 20 with 0.9 give 180. Rounding comes last, on the
    // product, so that it is applied only once.
    double total = line.quantity * line.price * line.discount;
    if (roundTotals) total = business::roundTo(total, params.cs_jews.toInt());
    // The cost is looked up for the document's own warehouse and bill date, not for today.
    const double cost =
        business::getCostAtDate(line.goods, form->warehouseCode(), form->billDate().toString("yyyy-MM-dd"));
    double totalCost = cost * line.quantity;
    // Two places whatever the total places say, as the import always wrote them.
    if (roundTotals) totalCost = business::roundTo(totalCost, 2);
    // The three amount fields receive the same total because the line carries no tax, and the
    // taxed price repeats the plain one for the same reason. The note comes from column 5 and
    // stays empty when the sheet has no such column.
    form->insertLine({{"ls_dj", line.price},
                      {"ls_sl", line.quantity},
                      {"ls_zje", total},
                      {"ls_zhje", total},
                      {"ls_je", total},
                      {"ls_dzl", line.discount},
                      {"g_sn", line.goods},
                      {"dw_name", line.unit},
                      {"g_sptm", line.barcode},
                      {"ls_tax", 0.0},
                      {"ls_taxdj", line.price},
                      {"ls_taxje", 0.0},
                      {"ls_lsj", line.retail},
                      {"ls_cksl", linesWrittenShipped() ? line.quantity : 0.0},
                      {"ls_zsl", line.quantity},
                      {"ls_cbj", cost},
                      {"ls_zcb", totalCost},
                      {"g_zhxs", 1.0},
                      {"ls_bz", cell(rows, row, 5)},
                      {"t_ph", QString()},
                      {"gl_djh2", QString()},
                      {"t_zp", QString()}});
    return true;
}

// Failures are worked out as rows walked minus rows inserted: 12 walked and 9 inserted report 3
// failed.
QString TF_Spxs_Import::countsText(const Counts& counts) const {
    return QString("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条")
        .arg(counts.walked)
        .arg(counts.inserted)
        .arg(counts.walked - counts.inserted);
}

// The form's grid is reloaded once after the whole run, before the wizard closes as accepted.
void TF_Spxs_Import::afterImport() {
    if (TF_Spxs* form = salesForm()) form->openGridViewData();
    closeForm(QDialog::Accepted);
}

} // namespace sales
