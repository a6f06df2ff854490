/*
 * Shows the header of a pending sale for confirmation, asks about a prepayment where the settings
 * call for it, and writes the confirmed settlement back. fillFromHeader loads the stored values
 * into the controls, confirmQuestions can stop the confirmation by returning false, and
 * writeConfirmedValues updates the header and adjusts the lines to the amount received. The last
 * two look for a header with ls_status 0 under the document number and prefer the row whose id the
 * dialog holds.
 */
#include "sales/spxs_check.h"

#include "business/discountspread.h"
#include "business/documentkind.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/messages.h"
#include "sales/salesrules.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace sales {

TF_Spxs_Check::TF_Spxs_Check(QWidget* parent) : forms::CheckConfirm(*business::documentKind("XS"), parent) {
    setObjectName("TF_Spxs_Check");
    kh_name = addInfo("客户名称：", "kh_name");
    ls_xsrq = addInfo("开单日期：", "ls_xsrq");
    ck_name = addInfo("仓库名称：", "ck_name");
    u_name = addInfo("经  办  人：", "u_name");
    a_name = addInfo("操  作  员：", "a_name");
    ls_yfje = addInfo("应收金额：", "ls_yfje");
    gl_djh2 = addInfo("原始单号：", "gl_djh2");
    fields()->addRow("实收金额：", tsfje);
    fields()->addRow("结算方式：", comJsfs);
    fields()->addRow("收款账户：", comYhzh);
    fields()->addRow("单据备注：", tnote);
    // Both names point to the same box, so a value set through tssje is the one the base form
    // holds as tsfje.
    tssje = tsfje;
    tssje->setObjectName("tssje");
}

// The combos are filled before the header is read, because the stored settlement and account can
// only be selected among entries already present.
void TF_Spxs_Check::fillFromHeader(qlonglong headerId) {
    const business::SystemParams& params = business::systemParams();
    tnote->clear();
    forms::fillSettleModeCombo(comJsfs, "xs");
    forms::fillComboOrdered(comYhzh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    // A header id other than 0 selects by id alone: 17 finds row 17 whatever the number. With id 0
    // the number decides, and the lowest id wins. The left joins keep the document visible when
    // its customer, warehouse or user has no row.
    const db::ResultSet header = schema::database().select(
        db::Statement("select k.kh_name, h.ls_xsrq, c.ck_name, u.u_name, h.a_name, h.ls_yfje, h.gl_djh2, "
                      "h.ls_sfje, h.ls_jsfs, "
                      "h.ls_kmmc, h.ls_note from jxc_lsxsd h left join jxc_user u on u.u_sn=h.u_sn "
                      "left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                      "where (h.id=? or (? = 0 and h.gl_djh=?)) order by h.id limit 1",
                      {headerId, headerId, number()}));
    if (header.isEmpty()) return;
    kh_name->setText(header.textAt(0, 0));
    ls_xsrq->setText(header.textAt(0, 1));
    ck_name->setText(header.textAt(0, 2));
    u_name->setText(header.textAt(0, 3));
    a_name->setText(header.textAt(0, 4));
    ls_yfje->setText(QString::number(header.valueAt(0, 5).toDouble(), 'f', params.cs_xsws));
    gl_djh2->setText(header.textAt(0, 6));
    tssje->setValue(header.valueAt(0, 7).toDouble());
    // The settlement is stored as the position in the combo, so the order of its entries must stay
    // in step with the stored numbers.
    comJsfs->setCurrentIndex(header.valueAt(0, 8).toInt());
    // An account name no longer in the list gives index -1, which leaves the combo unselected.
    // writeConfirmedValues would then store an empty name.
    comYhzh->setCurrentIndex(comYhzh->findText(header.textAt(0, 9)));
    tnote->setText(header.textAt(0, 10));
    const bool accounts = business::isOn(params.cs_xjyh);
    comYhzh->setVisible(accounts);
    // The form layout keeps the caption as a separate widget, so it has to be hidden along with
    // its field.
    if (QWidget* label = fields()->labelForField(comYhzh)) label->setVisible(accounts);
    for (QWidget* w : std::initializer_list<QWidget*>{ls_yfje, tssje}) {
        w->setVisible(params.canSeeSalePrice);
        if (QWidget* label = fields()->labelForField(w)) label->setVisible(params.canSeeSalePrice);
    }
}

bool TF_Spxs_Check::confirmQuestions() {
    if (!business::isOn(business::systemParams().cs_cs001)) return true;
    // The reminder follows the settlement stored with the document, not the one chosen here.
    const db::ResultSet header =
        schema::database().select(db::Statement("select ls_jsfs, kh_sn, ls_yfje from jxc_lsxsd where "
                                                "gl_djh=? and ls_status=0 order by case when id=? "
                                                "then 0 else 1 end, id limit 1",
                                                {number(), headerId()}));
    // Only a stored settlement of 1 leads to the prepayment question. A missing pending header
    // also lets the confirmation go on.
    if (header.isEmpty() || header.valueAt(0, 0).toInt() != 1) return true;
    const QString question =
        prepaymentQuestion(header.textAt(0, 1), header.valueAt(0, 2).toDouble(), confirmedPaid());
    // An empty question means there is nothing to ask and counts as consent.
    return question.isEmpty() || ui::askYesNo(question);
}

void TF_Spxs_Check::writeConfirmedValues(const QString& number) {
    db::Connection& db = schema::database();
    const db::ResultSet stored =
        db.select(db::Statement("select id, ls_yfje from jxc_lsxsd where gl_djh=? and ls_status=0 order by "
                                "case when id=? then 0 else 1 "
                                "end, id limit 1",
                                {number, headerId()}));
    if (stored.isEmpty()) return;
    const qlonglong id = stored.valueAt(0, 0).toLongLong();
    // Read before the updates, because the amount due may be overwritten below while the discount
    // still has to be worked out from the original figure.
    const double due = stored.valueAt(0, 1).toDouble();
    const double received = confirmedPaid();
    const int mode = comJsfs->currentIndex();
    const bool spread = business::systemParams().cs_xsjgts == "0";
    db.exec(
        db::Statement("update jxc_lsxsd set ls_yhje=0, ls_jsfs=?, ls_sfje=?, ls_note=?, ls_kmmc=? where id=?",
                      {mode, received, confirmedNote(),
                       comYhzh->currentIndex() < 0 ? QString() : comYhzh->currentText(), id}));
    // In mode 0 with cs_xsjgts at "0", the amount received becomes the amount due, so nothing
    // stays open on the header.
    if (mode == 0 && spread)
        db.exec(db::Statement("update jxc_lsxsd set ls_yfje=? where id=?", {received, id}));
    // With 100 due and 95 received in mode 0, the lines are adjusted from 100 to 95. Equal amounts
    // leave them untouched, and other modes keep the difference as an open amount.
    if (mode == 0 && received != due) business::spreadSalesDiscount(number, received, due);
    // The remainder goes to the receivable after all: a balancing line made at the save would
    // leave the lines short of the amount due.
    if (mode != 0) removeSalesBalancingLine(number);
}

} // namespace sales
