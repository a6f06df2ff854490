/*
 * Edits one bill-of-materials row, new or existing. FormActivate reads the session fields once,
 * keeps mode, row id, product and material in members and fills the controls; acceptRecord later
 * writes from those members and the controls. The mode has to be in the session before the dialog
 * opens, as it decides whether a row is added or updated.
 */
#include "production/cppl_sele.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/warehouses.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "production/billofmaterials.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace production {

TF_Cppl_Sele::TF_Cppl_Sele(QWidget* parent) : ui::RecordDialog(parent, "TF_Cppl_Sele", "修改配料") {
    lblMaterial = new QLabel(this);
    lblMaterial->setObjectName("lblMaterial");
    fieldLayout()->addRow(lblMaterial);
    comCk = add<QComboBox>(ui::RecordField::choice("配料所在仓库：", "comCk", "ck_sn"));
    tQty = add<ui::CurrencyEdit>(ui::RecordField::number("配料数量：", "tQty", "pl_sl", 2, QString(), 9));
    tNote = add<QLineEdit>(ui::RecordField::text("备注：", "tNote", "pl_note", 100));
    lblHint = new QLabel(this);
    lblHint->setObjectName("lblHint");
    fieldLayout()->addRow(lblHint);
}

void TF_Cppl_Sele::FormActivate() {
    const business::Session& session = business::session();
    mode_ = session.dialogMode;
    rowId_ = 0;
    product_.clear();
    material_.clear();
    // These starting values serve a new row, and also stay in place when the row to be modified is
    // not found.
    QString warehouse = defaultMaterialsWarehouse;
    double quantity = 1;
    QString note;
    QString flag;
    if (mode_ == "cppl_add") {
        product_ = session.dialogRef;
        material_ = session.dialogKey;
        // A new row has no flag of its own yet, so it is taken from the product's bill.
        flag = billFlagOf(product_);
    } else {
        rowId_ = session.dialogKey.toLongLong();
        const db::ResultSet row = schema::database().select(db::Statement(
            "select g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag from jxc_plxx where id=?", {rowId_}));
        if (!row.isEmpty()) {
            product_ = row.textAt(0, 0);
            material_ = row.textAt(0, 1);
            warehouse = row.textAt(0, 2);
            quantity = row.valueAt(0, 3).toDouble();
            note = row.textAt(0, 4);
            flag = row.textAt(0, 5);
        }
    }
    setWindowTitle(mode_ == "cppl_add" ? "添加配料" : "修改配料");
    setMode(mode_ == "cppl_add" ? Mode::Add : Mode::Modify);
    // Flag "2" marks a row whose quantity is added to the warehouse in production instead of taken
    // from it; the captions and the hint change to match.
    const bool output = flag == "2";
    if (QLabel* label = labelOf("comCk")) label->setText(output ? "产品所在仓库：" : "配料所在仓库：");
    if (QLabel* label = labelOf("tQty")) label->setText(output ? "产品数量：" : "配料数量：");
    lblHint->setText(output ? "注：产品所在仓库选择后，生产产品时产品数量将在选择的仓库中增加"
                            : "注：配料所在仓库选择后，生产产品时配料数量将从选择的仓库中减去");
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_kc, g_bz from jxc_goods where "
        "g_sn=? order by id limit 1",
        {material_}));
    QStringList shown;
    const QStringList captions{"编号：", "名称：", "规格：", "单位：",
                               "厂商：", "颜色：", "库存：", "备注："};
    // Captions and selected columns are paired by position, so both lists must change together.
    // For an unknown material the loop does not run and the label stays empty.
    for (int i = 0; !goods.isEmpty() && i < captions.size(); ++i)
        shown << captions[i] + goods.textAt(0, i);
    lblMaterial->setText(shown.join("  "));
    forms::fillWarehouseCombo(comCk, false);
    // A warehouse missing from the list falls back to the first entry, and an empty list to no
    // choice.
    if (!ui::selectComboCode(comCk, warehouse)) comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    tQty->setValue(quantity);
    tNote->setText(note);
    // In this mode the note is locked here and acceptRecord passes false as the last argument of
    // updateBillRow.
    tNote->setEnabled(mode_ != "cpjg_sele");
    tQty->setFocus();
}

// Turns a Refusal thrown by the write into a message at the quantity field and returns false;
// other exceptions pass through to the caller.
bool TF_Cppl_Sele::acceptRecord() {
    const double quantity = tQty->value();
    const QString warehouse = ui::comboCode(comCk);
    try {
        if (mode_ == "cppl_add")
            addBillRow({product_, material_, warehouse, quantity, tNote->text()});
        else
            updateBillRow(rowId_, quantity, warehouse, tNote->text(), mode_ != "cpjg_sele");
    } catch (const business::Refusal& refused) {
        refuse(refused.message(), "tQty");
        return false;
    }
    return true;
}

} // namespace production
