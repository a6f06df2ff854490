/*
 * Two small dialogs change goods directly: one sets a price column of many goods from another
 * column times a factor, the other sets the quick code of one goods. The edit methods keep the
 * target in members and then show the form modally. FormActivate fills the controls from that
 * state, and acceptRecord hands the entries to the function that stores them.
 */
#include "masterdata/spxxgl_pfj.h"

#include "masterdata/pricelevels.h"

#include "platform/ui/currencyedit.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace masterdata {

using Field = ui::RecordField;

TF_Spxxgl_Pfj::TF_Spxxgl_Pfj(QWidget* parent) : ui::RecordDialog(parent, "TF_Spxxgl_Pfj", "批量定义批发价") {
    lbName = new QLabel(this);
    lbName->setObjectName("lbName");
    fieldLayout()->addRow("当前类别：", lbName);
    comJb = add<QComboBox>(Field::choice("批发价级别：", "comJb", "target"));
    comJs = add<QComboBox>(Field::choice("批发价=", "comJs", "base"));
    tjgbl = add<ui::CurrencyEdit>(Field::number("X ", "tjgbl", "factor", 4));
    comFw = add<QComboBox>(Field::choice("批发价定义范围：", "comFw", "scope"));
    fieldLayout()->addRow(new QLabel("批发价=预设售价 X 0.xxxx 的格式", this));
    // acceptRecord passes on positions and not texts, so the order of the items in all three boxes
    // carries meaning. In the scope box, index 1 stands for all goods.
    comJb->addItems(priceTargetItems());
    comJs->addItems(priceBaseItems());
    comFw->addItems({"当前类别", "全部商品"});
    setButtons("保存(F5)", "btnSave", "退出(Esc)", "btnExit");
}

bool TF_Spxxgl_Pfj::editPrices(const QString& classCode, const QString& className) {
    // Both members must be set before showModal, since FormActivate reads the name for the label
    // while the form is opening.
    classCode_ = classCode;
    className_ = className;
    return ui::showModal(*this) == QDialog::Accepted;
}

void TF_Spxxgl_Pfj::FormActivate() {
    comJb->setCurrentIndex(0);
    comJs->setCurrentIndex(0);
    comFw->setCurrentIndex(0);
    // A factor of 1 is the neutral start; it replaces whatever was entered the last time the form
    // was shown.
    tjgbl->setValue(1);
    lbName->setText(className_);
}

bool TF_Spxxgl_Pfj::acceptRecord() {
    // The class code is passed even when all goods are chosen; the flag before it tells which
    // scope applies.
    setBatchPrices(comJb->currentIndex(), comJs->currentIndex(), tjgbl->value(), comFw->currentIndex() == 1,
                   classCode_);
    return true;
}

TF_Spxxgl_JmModi::TF_Spxxgl_JmModi(QWidget* parent)
    : ui::RecordDialog(parent, "TF_Spxxgl_JmModi", "简码修改") {
    lName = new QLabel(this);
    lName->setObjectName("lName");
    fieldLayout()->addRow("商品名称：", lName);
    tjm = add<QLineEdit>(Field::text("简        码：", "tjm", "g_jm", 20).withFilter());
    setButtons("保存(F5)", "btnSave", "退出(Esc)", "btnExit");
}

bool TF_Spxxgl_JmModi::editQuickCode(qlonglong goodsId) {
    goodsId_ = goodsId;
    return ui::showModal(*this) == QDialog::Accepted;
}

void TF_Spxxgl_JmModi::FormActivate() {
    // Read again at each opening, so the form shows the stored quick code. An id without a row
    // leaves both texts empty.
    const db::ResultSet rows = schema::database().select(
        db::Statement("select g_name, g_jm from jxc_goods where id = ?", {goodsId_}));
    lName->setText(rows.isEmpty() ? QString() : rows.textAt(0, 0));
    tjm->setText(rows.isEmpty() ? QString() : rows.textAt(0, 1));
    tjm->setFocus();
}

bool TF_Spxxgl_JmModi::acceptRecord() {
    setQuickCode(goodsId_, tjm->text());
    return true;
}

} // namespace masterdata
