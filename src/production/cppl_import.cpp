#include "production/cppl_import.h"

#include "business/session.h"
#include "production/billofmaterials.h"

namespace production {

namespace {

QString cell(const db::ResultSet& rows, int row, int column) {
    return column < rows.columnCount() ? rows.textAt(row, column).trimmed() : QString();
}

enum { Code, Name, Quantity, Warehouse, Note };

} // namespace

TF_Cppl_Import::TF_Cppl_Import(QWidget* parent)
    : forms::ImportWizard("产品配料导入", "模板文件/配料信息模板.xlsx", parent) {
    setObjectName("TF_Cppl_Import");
}

void TF_Cppl_Import::FormActivate() {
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

forms::ImportWizard::RowCheck TF_Cppl_Import::checkRow(const db::ResultSet& rows, int row) const {
    const ImportTest test = testImportRow(existing_, cell(rows, row, Code), cell(rows, row, Quantity),
                                          cell(rows, row, Warehouse));
    if (test.importable) return {Mark::Ready, QString()};
    return {Mark::Refused, test.message};
}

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

QString TF_Cppl_Import::countsText(const Counts& counts) const {
    return "导入完毕\r\n\r\n共" + QString::number(counts.walked) + "条记录" + "\r\n\r\n" + "成功导入" +
           QString::number(counts.inserted) + "条" + "\r\n\r\n" + "失败" +
           QString::number(counts.walked - counts.inserted) + "条";
}

} // namespace production
