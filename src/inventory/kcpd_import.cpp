/*
 * Turns the rows of a counting workbook into lines of a stock count, applying one and the same
 * status check when a row is previewed and again when it is written. Activation takes the
 * warehouse from the count form, and importRow then finds the count's number and inserts the line.
 * number_ is the state rows share: empty until a row is written, reused by later rows, and emptied
 * again by activation, a newly read sheet and the end of a run.
 */
#include "inventory/kcpd_import.h"

#include "business/rounding.h"
#include "business/session.h"
#include "inventory/kcpd.h"
#include "inventory/stocktaking.h"
#include "platform/db/resultset.h"
#include "platform/ui/formregistry.h"
#include "schema/datamodule.h"

#include <QLabel>
#include <QLayout>

namespace inventory {

namespace {

TF_Kcpd* countForm() {
    return ui::FormRegistry::instance().formAs<TF_Kcpd>("TF_Kcpd");
}

// A column the sheet lacks reads as empty text, so a one-column workbook reaches the check with an
// empty goods code.
QString cell(const db::ResultSet& rows, int row, int column) {
    return column < rows.columnCount() ? rows.textAt(row, column).trimmed() : QString();
}

} // namespace

TF_Kcpd_Import::TF_Kcpd_Import(QWidget* parent)
    : forms::ImportWizard("盘点数据导入", "模板文件/库存盘点模板.xlsx", parent) {
    setObjectName("TF_Kcpd_Import");
    lblWarehouse = new QLabel(this);
    lblWarehouse->setObjectName("lblWarehouse");
    layout()->addWidget(lblWarehouse);
}

void TF_Kcpd_Import::FormActivate() {
    // Only the warehouse is taken here; importRow asks for the number itself, once a row has
    // passed its check.
    TF_Kcpd* form = countForm();
    const CountTarget target = form ? form->target("kcpd") : CountTarget{};
    warehouse_ = target.warehouse;
    number_.clear();
    lblWarehouse->setText("盘点仓库是：" + target.warehouseName);
    forms::ImportWizard::FormActivate();
}

void TF_Kcpd_Import::sheetRead(const db::ResultSet& rows) {
    Q_UNUSED(rows)
    number_.clear();
}

QString TF_Kcpd_Import::shownText(const db::ResultSet& rows, int row) const {
    const QString goods = cell(rows, row, 1);
    const QString name =
        schema::getValue(db::Statement("select g_name from jxc_goods where g_sn=? limit 1", {goods}));
    return goods + " " + name + " 数量：" + cell(rows, row, 0);
}

forms::ImportWizard::RowCheck TF_Kcpd_Import::checkRow(const db::ResultSet& rows, int row) const {
    const ImportStatus status = countImportStatus(cell(rows, row, 0), cell(rows, row, 1), warehouse_);
    if (status.code == "0") return {};
    return {Mark::Refused, status.text};
}

bool TF_Kcpd_Import::importRow(const db::ResultSet& rows, int row, QString& status) {
    // Checked again at the write, as the database may have changed since checkRow marked the row.
    const ImportStatus checked = countImportStatus(cell(rows, row, 0), cell(rows, row, 1), warehouse_);
    if (checked.code != "0") {
        status = checked.text;
        return false;
    }
    // The count the run writes into is kept once a row is written into it: a row refused half way
    // takes back a count it made.
    QString number = number_;
    if (number.isEmpty()) {
        TF_Kcpd* form = countForm();
        number = form ? form->target("kcpd", true).number : QString();
        if (number.isEmpty()) {
            status = "没有可以写入商品的盘点单";
            return false;
        }
    }
    const QString goods = cell(rows, row, 1);
    const CountedStock stock = countedStock(goods, warehouse_);
    const double counted = checked.quantity.toDouble();
    // The amount is the signed difference at cost: counted 8 against a physical stock of 10 at
    // cost 2.5 gives -5.00, a shortage. Physical stock goes to kc_sl, book stock to kc_zsl.
    schema::database().exec(db::Statement("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, "
                                          "pd_zje, kc_zsl, a_name) values (?, ?, ?, ?, ?, ?, "
                                          "?, ?)",
                                          {number, goods, counted, stock.physical, stock.cost,
                                           business::roundTo((counted - stock.physical) * stock.cost, 2),
                                           stock.book, business::session().a_name}));
    number_ = number;
    return true;
}

// Failed is what is left over: 10 walked and 7 inserted show 3.
QString TF_Kcpd_Import::countsText(const Counts& counts) const {
    return "导入完毕\r\n\r\n共" + QString::number(counts.walked) + "条记录\r\n\r\n成功导入" +
           QString::number(counts.inserted) + "条\r\n\r\n失败" +
           QString::number(counts.walked - counts.inserted) + "条";
}

void TF_Kcpd_Import::afterImport() {
    number_.clear();
    closeForm(QDialog::Accepted);
}

} // namespace inventory
