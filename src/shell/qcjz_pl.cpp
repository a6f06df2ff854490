/*
 * Gives many goods the same opening quantity in one warehouse, either those of one class or all.
 * The class is not passed in: it is looked up from goodsCode, the goods focused in the list form.
 * The number of entries made is left in entered, which the caller reads after the dialog has
 * closed.
 */
#include "shell/qcjz_pl.h"

#include "shell/openingstock.h"

#include "business/texthelpers.h"
#include "forms/formats.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TF_Qcjz_Pl::TF_Qcjz_Pl(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Qcjz_Pl");
    setWindowTitle("批量建账");
    lclass = new QLabel(this);
    lclass->setObjectName("lclass");
    ckname = new QLabel(this);
    ckname->setObjectName("ckname");
    tsl = new ui::CurrencyEdit(this);
    tsl->setObjectName("tsl");
    comFw = new QComboBox(this);
    comFw->setObjectName("comFw");
    // The order is relied on in btnOKClick, where index 1 means all goods.
    comFw->addItems({"当前类别", "全部商品"});
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "取消(Esc)", "btnExit");

    auto* fields = new QFormLayout;
    fields->addRow("当前类别：", lclass);
    fields->addRow("存入仓库：", ckname);
    fields->addRow("期初数量：", tsl);
    fields->addRow("建账范围：", comFw);
    fields->addRow(new QLabel("成本价=预设进价", this));
    auto* buttons = ui::buttonRow({btnOK, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(new QLabel("批量建账时间较长，请耐心等待！", this));
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TF_Qcjz_Pl::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Qcjz_Pl::btnExitClick);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, btnExit);
}

void TF_Qcjz_Pl::FormActivate() {
    forms::setQtyEditFormat(tsl);
    tsl->setValue(1);
    comFw->setCurrentIndex(0);
    // Reset at each showing, so that leaving by cancel does not report the count of an earlier
    // batch.
    entered = 0;
    // If the goods has no matching class the join finds no row, so there is no class name to show.
    const QString className = schema::getValue(
        db::Statement("select c.gc_name from jxc_goods g join jxc_goodsclass c on c.gc_sn=g.gc_sn "
                      "where g.g_sn=? order by g.id limit 1",
                      {goodsCode}));
    lclass->setText(className);
    ckname->setText(schema::getValue(
        db::Statement("select ck_name from jxc_ckxx where ck_sn=? order by id limit 1", {warehouseCode})));
}

void TF_Qcjz_Pl::FormClose() {
    // The goods must be set again before the next showing. The count in entered is left alone
    // because the caller still needs it.
    goodsCode.clear();
}

void TF_Qcjz_Pl::btnOKClick() {
    // This has to run before the form closes, since closing clears goodsCode.
    const QString classCode = schema::getValue(
        db::Statement("select gc_sn from jxc_goods where g_sn=? order by id limit 1", {goodsCode}));
    // The class code is passed even for all goods; the third argument tells batchOpeningStock
    // which range applies. A result of 0 closes the dialog as rejected.
    entered = batchOpeningStock(warehouseCode, classCode, comFw->currentIndex() == 1, tsl->value());
    closeForm(entered > 0 ? QDialog::Accepted : QDialog::Rejected);
}

void TF_Qcjz_Pl::btnExitClick() {
    closeForm();
}

} // namespace shell
