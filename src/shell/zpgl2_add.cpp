/*
 * One dialog for three tasks: entering a new gift, changing one and taking in a purchase. The
 * caller sets use and giftNumber before showing it; activation then fills and locks the fields to
 * suit, and acceptRecord checks the input and hands it to the matching gift function.
 */
#include "shell/zpgl2_add.h"

#include "shell/gifts.h"

#include "platform/ui/currencyedit.h"
#include "schema/datamodule.h"

#include <QLabel>
#include <QLineEdit>

namespace shell {

using Field = ui::RecordField;

TF_Zpgl2_Add::TF_Zpgl2_Add(QWidget* parent)
    : ui::RecordDialog(parent, "TF_Zpgl2_Add", "增加赠品信息", "赠品信息") {
    // The rule refuses in its own order, so no field is declared required.
    tsn = add<QLineEdit>(Field::text("赠品编号：", "tsn", "zp_sn", 8).withFilter());
    tname = add<QLineEdit>(Field::text("赠品名称：", "tname", "zp_name", 32).withFilter());
    tsl = add<ui::CurrencyEdit>(Field::number("库存数量：", "tsl", "zp_sl", 2, ",0.00;-,0.00", 7));
    tjf = add<ui::CurrencyEdit>(Field::number("兑换积分：", "tjf", "zp_jf", 0, "0", 6));
    btnOK = okButton();
    btnExit = exitButton();
}

void TF_Zpgl2_Add::FormActivate() {
    // Indexed by use, so the order must be that of the enum: Add 0, Change 1, Receive 2.
    static const char* const captions[] = {"增加赠品信息", "修改赠品信息", "赠品进货"};
    setWindowTitle(captions[int(use)]);
    setMode(use == Use::Add ? Mode::Add : Mode::Modify);
    labelOf("tsl")->setText(use == Use::Receive ? "进货数量：" : "库存数量：");
    // Cleared first, so that nothing of an earlier showing remains when adding or when the gift is
    // not found.
    clearFields();
    if (use != Use::Add) {
        const db::ResultSet gift = schema::database().select(db::Statement(
            "select zp_sn, zp_name, zp_sl, zp_jf from jxc_zpxx where zp_sn=? order by id limit 1",
            {giftNumber}));
        // A purchase starts at 0 instead of the current stock, as the field then holds the
        // quantity coming in: with 10 in stock and 5 entered, receiveGift gets 5, not 15.
        if (!gift.isEmpty())
            loadValues({{"zp_sn", gift.textAt(0, 0)},
                        {"zp_name", gift.textAt(0, 1)},
                        {"zp_sl", use == Use::Receive ? 0.0 : gift.valueAt(0, 2).toDouble()},
                        {"zp_jf", gift.valueAt(0, 3).toDouble()}});
    }
    // The number identifies the gift's movements; stock changes only by movements.
    tsn->setReadOnly(use != Use::Add);
    tname->setReadOnly(use == Use::Receive);
    tjf->setReadOnly(use == Use::Receive);
    tsl->setReadOnly(use == Use::Change);
    (use == Use::Receive ? static_cast<QWidget*>(tsl) : tsn)->setFocus();
}

// Returns false after a refusal, before anything is stored.
bool TF_Zpgl2_Add::acceptRecord() {
    const GiftInput gift{tsn->text(), tname->text(), tsl->value(), tjf->value()};
    QString refusal;
    switch (use) {
    case Use::Add:
        refusal = checkNewGift(gift);
        break;
    case Use::Change:
        refusal = checkChangedGift(gift);
        break;
    case Use::Receive:
        if (gift.quantity <= 0) refusal = "进货数量必须大于0！";
        break;
    }
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    // A change or purchase names the gift by giftNumber, not by the text of the number box.
    if (use == Use::Add)
        addGift(gift);
    else if (use == Use::Change)
        changeGift({giftNumber, gift.name, gift.quantity, gift.points});
    else
        receiveGift(giftNumber, gift.quantity);
    return true;
}

} // namespace shell
