/*
 * Changes the label count of one row of jxc_tm. The caller hands the row over with setRow and then
 * shows the dialog modally; a successful save closes it as accepted, which tells the caller to
 * reload its list.
 */
#include "shell/tmdy_modi.h"

#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace shell {

TF_Tmdy_Modi::TF_Tmdy_Modi(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Tmdy_Modi");
    setWindowTitle("条码数量");
    gsn = new QLabel(this);
    gsn->setObjectName("gsn");
    tsl = new QSpinBox(this);
    tsl->setObjectName("tsl");
    tsl->setRange(-999, 9999); // four digits; the save refuses what is not above 0
    btnSave = new QPushButton("保存(F5)", this);
    btnSave->setObjectName("btnSave");
    btnExit = new QPushButton("退出(Esc)", this);
    btnExit->setObjectName("btnExit");
    // In a dialog an auto-default button is pressed by the Enter key, so without this Enter in the
    // count box could save or leave.
    for (QPushButton* button : {btnSave, btnExit})
        button->setAutoDefault(false);
    auto* fields = new QFormLayout;
    fields->addRow("商品编号：", gsn);
    fields->addRow("条码数量：", tsl);
    auto* buttons = ui::buttonRow({btnSave, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("请输入所选商品要打印条码的数量", this));
    layout->addLayout(fields);
    layout->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TF_Tmdy_Modi::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Tmdy_Modi::btnExitClick);
    bindKey(Qt::Key_F5, btnSave);
    bindKey(Qt::Key_Escape, btnExit);
}

void TF_Tmdy_Modi::setRow(const QString& rowId, const QString& goodsCode, int count) {
    rowId_ = rowId;
    gsn->setText(goodsCode);
    // QSpinBox clamps to its range, so a stored count above 9999 appears as 9999.
    tsl->setValue(count);
}

void TF_Tmdy_Modi::btnSaveClick() {
    // A refusal returns before the update and leaves the dialog open for another entry.
    if (tsl->value() <= 0) {
        ui::showRefusal("数量必须大于0！");
        return;
    }
    schema::execSQL(
        db::Statement("update jxc_tm set tm_sl=? where id=?", {tsl->value(), rowId_.toLongLong()}));
    closeForm(QDialog::Accepted);
}

void TF_Tmdy_Modi::btnExitClick() {
    closeForm();
}

} // namespace shell
