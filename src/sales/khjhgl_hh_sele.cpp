/*
 * Edits one staged return line and writes it back through changeStagedReturnLine. Activation loads
 * the stored values, a new quantity has the rent total and refund worked out by loanRent, and
 * confirming sends the fields as they then stand, including totals typed by hand. The form passes
 * nothing back to its caller, which has to read the staged rows again.
 */
#include "sales/khjhgl_hh_sele.h"

#include "business/posting_loan.h"
#include "business/refusal.h"
#include "business/session.h"
#include "forms/combofill.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/messages.h"
#include "sales/loanlines.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

// The first two deposit fields are read-only because they only inform; the available deposit stays
// editable, since it feeds the refund calculation and is saved with the line.
TF_Khjhgl_Hh_Sele::TF_Khjhgl_Hh_Sele(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Khjhgl_Hh_Sele");
    setWindowTitle("商品信息(商品借货)");
    auto* layout = new QVBoxLayout(this);
    lblGoods = new QLabel(this);
    lblGoods->setObjectName("lblGoods");
    lblLoaned = new QLabel(this);
    lblLoaned->setObjectName("lblLoaned");
    layout->addWidget(lblGoods);
    layout->addWidget(lblLoaned);
    auto* fields = new QFormLayout;
    auto edit = [this](const char* name) {
        auto* e = new ui::CurrencyEdit(this);
        e->setObjectName(name);
        return e;
    };
    tqcyj = edit("tqcyj");
    tqcyj->setReadOnly(true);
    tyyyj = edit("tyyyj");
    tyyyj->setReadOnly(true);
    tkyyj = edit("tkyyj");
    tsl = edit("tsl");
    tzj = edit("tzj");
    tzj->setToolTip("单位数量的租金");
    tts = edit("tts");
    tzzj = edit("tzzj");
    tthyj = edit("tthyj");
    comZh = new QComboBox(this);
    comZh->setObjectName("comZh");
    fields->addRow("期初押金：", tqcyj);
    fields->addRow("已用押金：", tyyyj);
    fields->addRow("可用押金：", tkyyj);
    fields->addRow("数量：", tsl);
    fields->addRow("每天租金：", tzj);
    fields->addRow("租借天数：", tts);
    fields->addRow("租金合计：", tzzj);
    fields->addRow("退回押金：", tthyj);
    fields->addRow("收款账户：", comZh);
    layout->addLayout(fields);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Khjhgl_Hh_Sele::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    // Only the quantity triggers the calculation. New days, rate or deposit enter the totals at
    // the next quantity change, and until then the totals can be set by hand.
    connect(tsl, &ui::CurrencyEdit::valueChanged, this, [this] { quantityChanged(); });
    bindKey(Qt::Key_F5, btnOK);
}

// The account list is filled first, because the stored account is looked up in it by name. Row
// values are read by position in the select, so a column added in the middle shifts the indexes
// below.
void TF_Khjhgl_Hh_Sele::FormActivate() {
    id_ = business::session().dialogKey.toLongLong();
    forms::fillComboOrdered(comZh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    const db::ResultSet row = schema::database().select(db::Statement(
        "select t.g_sn, g.g_name, g.gg_name, g.dw_name, g.g_sccs, g.color_name, g.g_bz, t.jh_sl, t.jh_hhsl, "
        "t.jh_zj, t.jh_ts, t.jh_zzj, t.jh_thyj, t.jh_kmmc, t.jh_yj from jxc_khjhsptmp t left join jxc_goods "
        "g on "
        "g.g_sn=t.g_sn where t.id=?",
        {id_}));
    // A staged id that finds no row leaves the labels and amounts untouched.
    if (row.isEmpty()) return;
    lblGoods->setText("商品编号：" + row.textAt(0, 0) + "  商品名称：" + row.textAt(0, 1) + "  规格型号：" +
                      row.textAt(0, 2) + "  单位：" + row.textAt(0, 3) + "  生产厂商：" + row.textAt(0, 4) +
                      "  颜色：" + row.textAt(0, 5) + "  备注：" + row.textAt(0, 6));
    lblLoaned->setText("借货数量：" + row.textAt(0, 7));
    // Original and used deposit come from loanLineState, while the available deposit is the staged
    // row's own jh_yj, column 14.
    const LoanLineState state = loanLineState(id_);
    tqcyj->setValue(state.deposit);
    tyyyj->setValue(state.used);
    tkyyj->setValue(row.valueAt(0, 14).toDouble());
    tzj->setValue(row.valueAt(0, 9).toDouble());
    tts->setValue(row.valueAt(0, 10).toDouble());
    // Blocked so that loading doesn't count as a user's change and run quantityChanged on
    // half-filled fields. The rent total and refund then get their stored values, which may differ
    // from the calculated ones.
    tsl->blockSignals(true);
    tsl->setValue(row.valueAt(0, 8).toDouble());
    tsl->blockSignals(false);
    tzzj->setValue(row.valueAt(0, 11).toDouble());
    tthyj->setValue(row.valueAt(0, 12).toDouble());
    const int found = comZh->findText(row.textAt(0, 13));
    // An account name that is no longer listed falls back to the first entry.
    comZh->setCurrentIndex(found >= 0 ? found : 0);
    tsl->setFocus();
}

// Overwrites both results, including amounts typed by hand. It can't trigger itself, as neither
// field it sets is connected to it.
void TF_Khjhgl_Hh_Sele::quantityChanged() {
    const business::LoanRent rent =
        business::loanRent(tsl->value(), tts->value(), tzj->value(), tkyyj->value());
    tzzj->setValue(rent.rentTotal);
    tthyj->setValue(rent.refund);
}

// On a refusal the dialog stays open with its values and the cursor returns to the quantity; it
// closes as accepted only after the change went through.
void TF_Khjhgl_Hh_Sele::btnOKClick() {
    try {
        changeStagedReturnLine(id_, {tsl->value(), tts->value(), tzj->value(), tkyyj->value(), tzzj->value(),
                                     tthyj->value(), comZh->currentText()});
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        tsl->setFocus();
        return;
    }
    closeForm(QDialog::Accepted);
}

} // namespace sales
