#include "shell/zpgl2_add.h"

#include "shell/gifts.h"

#include "platform/ui/characterfilter.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TF_Zpgl2_Add::TF_Zpgl2_Add(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Zpgl2_Add");
    setWindowTitle("增加赠品信息");
    tsn = ui::makeCodeEdit(this, "tsn", 8);
    tname = ui::makeCodeEdit(this, "tname", 32);
    tsl = new ui::CurrencyEdit(this);
    tsl->setObjectName("tsl");
    tsl->setDisplayFormat(",0.00;-,0.00");
    tsl->setDecimalPlaces(2);
    tsl->setMaxLength(7);
    tjf = new ui::CurrencyEdit(this);
    tjf->setObjectName("tjf");
    tjf->setDisplayFormat("0");
    tjf->setDecimalPlaces(0);
    tjf->setMaxLength(6);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "取消(Esc)", "btnExit");

    auto* group = new QGroupBox("赠品信息", this);
    auto* fields = new QFormLayout(group);
    fields->addRow("赠品编号：", tsn);
    fields->addRow("赠品名称：", tname);
    fields->addRow("库存数量：", tsl);
    quantityLabel_ = qobject_cast<QLabel*>(fields->labelForField(tsl));
    fields->addRow("兑换积分：", tjf);
    auto* buttons = ui::buttonRow({btnOK, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TF_Zpgl2_Add::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Zpgl2_Add::btnExitClick);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, btnExit);
}

void TF_Zpgl2_Add::FormActivate() {
    static const char* const captions[] = {"增加赠品信息", "修改赠品信息", "赠品进货"};
    setWindowTitle(captions[int(mode)]);
    if (quantityLabel_) quantityLabel_->setText(mode == Mode::Receive ? "进货数量：" : "库存数量：");
    tsn->clear();
    tname->clear();
    tsl->setValue(0);
    tjf->setValue(0);
    if (mode != Mode::Add) {
        const db::ResultSet gift = schema::F_DataModule->ADOConn.select(db::Statement(
            "select zp_sn, zp_name, zp_sl, zp_jf from jxc_zpxx where zp_sn=? order by id limit 1",
            {giftNumber}));
        if (!gift.isEmpty()) {
            tsn->setText(gift.textAt(0, 0));
            tname->setText(gift.textAt(0, 1));
            tsl->setValue(mode == Mode::Receive ? 0.0 : gift.valueAt(0, 2).toDouble());
            tjf->setValue(gift.valueAt(0, 3).toDouble());
        }
    }
    // The number identifies the gift's movements; stock changes only by movements.
    tsn->setReadOnly(mode != Mode::Add);
    tname->setReadOnly(mode == Mode::Receive);
    tjf->setReadOnly(mode == Mode::Receive);
    tsl->setReadOnly(mode == Mode::Change);
    (mode == Mode::Receive ? static_cast<QWidget*>(tsl) : tsn)->setFocus();
}

void TF_Zpgl2_Add::btnOKClick() {
    const GiftInput gift{tsn->text(), tname->text(), tsl->value(), tjf->value()};
    QString refusal;
    switch (mode) {
    case Mode::Add:
        refusal = checkNewGift(gift);
        break;
    case Mode::Change:
        refusal = checkChangedGift(gift);
        break;
    case Mode::Receive:
        if (gift.quantity <= 0) refusal = "进货数量必须大于0！";
        break;
    }
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (mode == Mode::Add)
        addGift(gift);
    else if (mode == Mode::Change)
        changeGift({giftNumber, gift.name, gift.quantity, gift.points});
    else
        receiveGift(giftNumber, gift.quantity);
    closeForm(QDialog::Accepted);
}

void TF_Zpgl2_Add::btnExitClick() {
    closeForm();
}

} // namespace shell
