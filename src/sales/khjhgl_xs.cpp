/*
 * Turns the open remainder of one loan line into a sale. Activation reads the line and works out
 * quantity and days, which the user can't edit; the price then drives the amounts due and paid,
 * and the rent checkbox drives the deposit deduction. Confirming gathers the members and fields
 * into one LoanSaleEntry for saveLoanSale. While filling_ is set, the date and price handlers are
 * held back, so the values written during loading cause no questions and no new numbers.
 */
#include "sales/khjhgl_xs.h"

#include "business/numbering.h"
#include "business/posting_loan.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

namespace {

// The fixed-width form lets dateXsChange compare dates as texts: "2024-09-30" sorts before
// "2024-10-01".
QString dateText(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

} // namespace

// Builds the fields and connects them; values arrive in FormActivate. Deposit, rent rate, retail
// price and amount due are read-only, while deduction, unit price and amount paid can be typed.
TF_Khjhgl_Xs::TF_Khjhgl_Xs(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Khjhgl_Xs");
    setWindowTitle("借货转销售");
    auto* layout = new QVBoxLayout(this);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName("lblInfo");
    layout->addWidget(lblInfo);
    layout->addWidget(new QLabel("借货商品必须全部销售，销售数量为未还货的数量。", this));
    auto* fields = new QFormLayout;
    auto edit = [this](const char* name, bool readOnly = false) {
        auto* e = new ui::CurrencyEdit(this);
        e->setObjectName(name);
        e->setReadOnly(readOnly);
        return e;
    };
    gldjh = new QLabel(this);
    gldjh->setObjectName("gldjh");
    dateXs = new QDateEdit(this);
    dateXs->setObjectName("dateXs");
    dateXs->setDisplayFormat("yyyy-MM-dd");
    dateXs->setCalendarPopup(true);
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(100);
    lblQty = new QLabel(this);
    lblQty->setObjectName("lblQty");
    lblDays = new QLabel(this);
    lblDays->setObjectName("lblDays");
    tkyyj = edit("tkyyj", true);
    tzj = edit("tzj", true);
    chkFree = new QCheckBox("免收租金", this);
    chkFree->setObjectName("chkFree");
    tkcyj = edit("tkcyj");
    tdj = edit("tdj");
    tlsj = edit("tlsj", true);
    tyfje = edit("tyfje", true);
    tsfje = edit("tsfje");
    comJsfs = new QComboBox(this);
    comJsfs->setObjectName("comJsfs");
    comZh = new QComboBox(this);
    comZh->setObjectName("comZh");
    fields->addRow("销售单号：", gldjh);
    fields->addRow("还货日期：", dateXs);
    fields->addRow("经办人：", comUser);
    fields->addRow("销售数量：", lblQty);
    fields->addRow("借用天数：", lblDays);
    fields->addRow("可用押金：", tkyyj);
    fields->addRow("单位租金：", tzj);
    fields->addRow(QString(), chkFree);
    fields->addRow("扣除押金：", tkcyj);
    fields->addRow("销售单价：", tdj);
    fields->addRow("零售价：", tlsj);
    fields->addRow("应付金额：", tyfje);
    fields->addRow("实付金额：", tsfje);
    fields->addRow("结算方式：", comJsfs);
    fields->addRow("收款账户：", comZh);
    fields->addRow("备注：", tnote);
    layout->addLayout(fields);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Khjhgl_Xs::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    // clicked fires for the user's action but not for setChecked, so activation has to set the
    // deduction itself.
    connect(chkFree, &QCheckBox::clicked, this, &TF_Khjhgl_Xs::chkFreeClick);
    connect(tdj, &ui::CurrencyEdit::valueChanged, this, [this] {
        if (!filling_) priceChanged();
    });
    connect(dateXs, &QDateEdit::dateChanged, this, [this] {
        if (!filling_) dateXsChange();
    });
    bindKey(Qt::Key_F5, btnOK);
}

// Resets the header fields under filling_, then loads the loan line. The price is set last, once
// quantity_ is known, because the amount due is their product.
void TF_Khjhgl_Xs::FormActivate() {
    line_ = business::session().dialogKey.toLongLong();
    filling_ = true;
    dateXs->setDate(today());
    forms::fillUserCombo(comUser, "u_xs", QString());
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
    tnote->clear();
    // The form opens with rent waived, and the deduction of 0 matches that state.
    chkFree->setChecked(true);
    tkcyj->setValue(0);
    gldjh->setText(business::getNextBillNo("jxc_lsxsd", "gl_djh", "XS"));
    forms::fillSettleModeCombo(comJsfs, "xs");
    const int mode = business::systemParams().cs_activatets.toInt();
    // A configured settlement index outside the list, negative or too large, selects the first
    // entry.
    comJsfs->setCurrentIndex(mode >= 0 && mode < comJsfs->count() ? mode : 0);
    forms::fillComboOrdered(comZh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    // The open quantity is lent minus returned minus already sold, with nulls counted as zero: 10
    // lent, 3 returned and 2 sold leave 5. The deposit works the same way: 500 in jh_yj less 200
    // in jh_yj2 shows 300. The line is found only while its loan header has status 1; missing
    // goods, customer or warehouse records only blank their columns.
    const db::ResultSet row = schema::database().select(db::Statement(
        "select l.gl_djh, l.g_sn, g.g_name, h.jh_rq, l.jh_sl, coalesce(l.jh_sl,0)-coalesce(l.jh_hhsl,0)-"
        "coalesce(l.jh_xssl,0), coalesce(l.jh_yj,0)-coalesce(l.jh_yj2,0), l.jh_zj, g.g_sj, g.g_lsj, "
        "l.jh_kmmc, "
        "k.kh_name, c.ck_name from jxc_khjhsp l inner join jxc_khjh h on h.gl_djh=l.gl_djh and h.jh_status=1 "
        "left join jxc_goods g on g.g_sn=l.g_sn left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_ckxx c "
        "on "
        "c.ck_sn=h.ck_sn where l.id=?",
        {line_}));
    // Cleared before the early return, or a line that isn't found would leave the date and price
    // handlers switched off.
    filling_ = false;
    if (row.isEmpty()) return;
    quantity_ = business::roundQuantity(row.valueAt(0, 5).toDouble());
    // Only the first ten characters are parsed, so a time part doesn't spoil the date: "2024-03-01
    // 08:30:00" is read as 2024-03-01. The days run up to today().
    days_ = business::loanDays(QDate::fromString(row.textAt(0, 3).left(10), "yyyy-MM-dd"), today());
    lblInfo->setText("客户：" + row.textAt(0, 11) + "  收货仓库：" + row.textAt(0, 12) + "  商品：" +
                     row.textAt(0, 1) + " " + row.textAt(0, 2) + "  借货日期：" + row.textAt(0, 3) +
                     "  借货数量：" + row.textAt(0, 4) + "  借货单号：" + row.textAt(0, 0));
    lblQty->setText(QString::number(quantity_));
    lblDays->setText(QString::number(days_));
    tkyyj->setValue(row.valueAt(0, 6).toDouble());
    tzj->setValue(row.valueAt(0, 7).toDouble());
    tlsj->setValue(row.valueAt(0, 9).toDouble());
    // Hiding the field doesn't empty it: btnOKClick passes the retail price on either way.
    tlsj->setVisible(business::isOn(business::systemParams().cs_lsj));
    // The loan line's own account is proposed.
    const int account = comZh->findText(row.textAt(0, 10));
    comZh->setCurrentIndex(account >= 0 ? account : 0);
    tdj->setValue(row.valueAt(0, 8).toDouble());
    // Called directly so that the amounts are filled even if setting the price raised no change
    // signal, for instance when it equals the value already shown.
    priceChanged();
}

// Ticked, the deduction is 0; unticked, it is quantity times unit rent times days. 5 pieces at 2 a
// day for 10 days give 100. Each click replaces an amount typed by hand.
void TF_Khjhgl_Xs::chkFreeClick() {
    tkcyj->setValue(chkFree->isChecked() ? 0 : business::roundTotal(quantity_ * tzj->value() * days_));
}

// The amount paid follows the amount due, so 5 pieces at 12 set both to 60. A lower payment
// therefore has to be typed after the price, as another price change overwrites it.
void TF_Khjhgl_Xs::priceChanged() {
    const double due = business::roundTotal(quantity_ * tdj->value());
    tyfje->setValue(due);
    tsfje->setValue(due);
}

// A date after today needs a confirmation; if turned down, the field returns to today. The sales
// number is then drawn for the date left in the field.
void TF_Khjhgl_Xs::dateXsChange() {
    const QString chosen = dateText(dateXs->date());
    const QString now = dateText(today());
    if (chosen > now && !ui::askYesNo("您选择的日期：" + chosen + "，" + "\r\n\r\n" +
                                      "大于计算机的当前日期：" + now + "，" + "\r\n\r\n" + "确认继续吗？")) {
        // The flag keeps this correction from running the handler a second time.
        filling_ = true;
        dateXs->setDate(today());
        filling_ = false;
    }
    gldjh->setText(business::getNextBillNoByDate("jxc_lsxsd", "gl_djh", "XS", dateText(dateXs->date())));
}

// Asks first, then saves what the form shows. A refusal leaves the form open with all entries
// kept; success closes it as accepted.
void TF_Khjhgl_Xs::btnOKClick() {
    if (!ui::askYesNo("数据保存后不能再修改，是否确认保存！")) return;
    // Settlement is 1 for the second list entry and 0 for the others. The checkbox outranks the
    // deduction field: with rent waived, a typed 30 is still saved as rent 0.
    business::LoanSaleEntry entry{.loanLineId = line_,
                                  .quantity = quantity_,
                                  .days = days_,
                                  .date = dateText(dateXs->date()),
                                  .handler = ui::comboCode(comUser),
                                  .note = tnote->text(),
                                  .price = tdj->value(),
                                  .retailPrice = tlsj->value(),
                                  .due = tyfje->value(),
                                  .paid = tsfje->value(),
                                  .settlement = comJsfs->currentIndex() == 1 ? 1 : 0,
                                  .account = comZh->currentText(),
                                  .rent = chkFree->isChecked() ? 0 : tkcyj->value()};
    try {
        const business::LoanSaleNumbers numbers = business::saveLoanSale(entry);
        // The label showed only a proposed number until now; this is the one returned by the save.
        gldjh->setText(numbers.salesNumber);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    closeForm(QDialog::Accepted);
}

} // namespace sales
