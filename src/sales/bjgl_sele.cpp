/*
 * Shows a goods item with its preset prices and takes a quoted price for it. A derived dialog
 * calls showGoods() first and the shared FormActivate() after it, because the latter puts
 * startingPrice() into the price box, and that value may come from what was just loaded. Accepting
 * in TF_Bjgl_Sele stages a line under the goods code that showGoods() remembered.
 */
#include "sales/bjgl_sele.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "forms/formats.h"
#include "platform/ui/currencyedit.h"
#include "sales/quotations.h"
#include "schema/datamodule.h"

#include <QLabel>
#include <QLineEdit>

namespace sales {

QuotedPriceDialog::QuotedPriceDialog(QWidget* parent, const char* objectName)
    : ui::RecordDialog(parent, objectName, "报价商品信息") {
    using ui::RecordField;
    addField(RecordField::text("商品编号：", "tsn", "g_sn"));
    addField(RecordField::text("商品名称：", "tname", "g_name"));
    addField(RecordField::number("预设进价：", "tjj", "g_jj", 6));
    addField(RecordField::number("预设售价：", "tsj", "g_sj", 6));
    tbj = add<ui::CurrencyEdit>(RecordField::number("我方报价：", "tbj", "bj", 6, QString(), 9));
    for (const char* name : {"tsn", "tname"})
        textField(name)->setReadOnly(true);
    for (const char* name : {"tjj", "tsj"})
        numberField(name)->setReadOnly(true);
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
}

bool QuotedPriceDialog::showGoods(const QString& goodsCode) {
    // Remembered before the lookup, so it holds the requested code whether or not a goods record
    // is found.
    goodsCode_ = goodsCode;
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_sn, g_name, g_jj, g_sj from jxc_goods where g_sn=? order by id limit 1", {goodsCode}));
    clearFields();
    if (goods.isEmpty()) return false;
    loadValues({{"g_sn", goods.textAt(0, 0)},
                {"g_name", goods.textAt(0, 1)},
                {"g_jj", goods.valueAt(0, 2).toDouble()},
                {"g_sj", goods.valueAt(0, 3).toDouble()}});
    // Kept apart from the read-only field because TF_Bjgl_Sele starts its price box at this value.
    presetSalePrice_ = goods.valueAt(0, 3).toDouble();
    return true;
}

void QuotedPriceDialog::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    const QString label = business::session().dialogRef;
    // An empty dialogRef falls back on the dialog's own label, so an opener needs to set it only
    // for another wording.
    if (QLabel* caption = labelOf("tbj")) caption->setText(label.isEmpty() ? QString("我方报价：") : label);
    for (const char* name : {"tjj", "tsj"}) {
        // The six decimals given in the constructor give way here to the system setting, read anew
        // at each activation.
        numberField(name)->setDecimalPlaces(params.cs_xsws);
        forms::setMoneyEditFormat(numberField(name));
    }
    tbj->setDecimalPlaces(params.cs_xsws);
    tbj->setValue(startingPrice());
    tbj->setFocus();
}

TF_Bjgl_Sele::TF_Bjgl_Sele(QWidget* parent) : QuotedPriceDialog(parent, "TF_Bjgl_Sele") {}

void TF_Bjgl_Sele::FormActivate() {
    showGoods(business::session().dialogKey);
    QuotedPriceDialog::FormActivate();
}

bool TF_Bjgl_Sele::acceptRecord() {
    stageQuotationLine(goodsCode_, tbj->value());
    return true;
}

} // namespace sales
