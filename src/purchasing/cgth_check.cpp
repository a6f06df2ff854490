/*
 * Shows the header of a pending purchase return for confirmation and writes back the refund, note
 * and receiving account. The constructor arranges widgets of the base dialog together with its own
 * labels, fillFromHeader loads them from jxc_thd and writeConfirmedValues stores the three values
 * that can be changed. Amounts change sign on the way in and again on the way out, so both methods
 * must keep to the same convention.
 */
#include "purchasing/cgth_check.h"

#include "business/documentkind.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "platform/ui/currencyedit.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace purchasing {

// documentKind("CT") is dereferenced at once, so that kind has to exist before the dialog is made.
TF_Cgth_Check::TF_Cgth_Check(QWidget* parent) : forms::CheckConfirm(*business::documentKind("CT"), parent) {
    setObjectName("TF_Cgth_Check");
    sh_rq = addInfo("开单日期：", "sh_rq");
    u_name = addInfo("经  办  人：", "u_name");
    sh_yfje = addInfo("应收金额：", "sh_yfje");
    ghs_name = addInfo("供  货  商：", "ghs_name");
    ck_name = addInfo("仓库名称：", "ck_name");
    a_name = addInfo("操  作  员：", "a_name");
    auto* refund = new QHBoxLayout;
    refund->addWidget(tsfje, 1);
    refund->addWidget(new QLabel("元"));
    fields()->addRow("实收金额：", refund);
    lblSettlement = new QLabel("余款记入应付帐款", this);
    fields()->addRow("结算方式：", lblSettlement);
    // The settlement choice of the base dialog is hidden, as the row above shows a fixed text for
    // it.
    comJsfs->hide();
    fields()->addRow("收款账户：", comYhzh);
    fields()->addRow("单据备注：", tnote);
}

void TF_Cgth_Check::fillFromHeader(qlonglong headerId) {
    const business::SystemParams& params = business::systemParams();
    tnote->clear();
    // The accounts must be in the combo before findText looks for the stored name further down.
    forms::fillComboOrdered(comYhzh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    // A header id other than 0 selects that row; with 0 the document number is used and the lowest
    // id wins. The left joins keep the header even if its user, supplier or warehouse is not
    // found.
    const db::ResultSet header = schema::database().select(db::Statement(
        "select h.th_thrq, u.u_name, h.th_yfje, s.ghs_name, c.ck_name, h.a_name, h.th_sfje, h.th_kmmc, "
        "h.th_note from jxc_thd h left join jxc_user u on u.u_sn=h.u_sn "
        "left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
        "where (h.id=? or (? = 0 and h.gl_djh=?)) order by h.id limit 1",
        {headerId, headerId, number()}));
    if (header.isEmpty()) return;
    sh_rq->setText(header.textAt(0, 0));
    u_name->setText(header.textAt(0, 1));
    // Stored negated, shown positive: -250 appears as 250, with as many decimals as cs_xsws says.
    sh_yfje->setText(QString::number(-header.valueAt(0, 2).toDouble(), 'f', params.cs_xsws));
    ghs_name->setText(header.textAt(0, 3));
    ck_name->setText(header.textAt(0, 4));
    a_name->setText(header.textAt(0, 5));
    tsfje->setValue(-header.valueAt(0, 6).toDouble());
    // An account name that is not in the list gives index -1, which leaves nothing selected;
    // writeConfirmedValues then stores an empty name.
    comYhzh->setCurrentIndex(comYhzh->findText(header.textAt(0, 7)));
    tnote->setText(header.textAt(0, 8));
    const bool accounts = business::isOn(params.cs_xjyh);
    // The account row is shown only with cs_xjyh on. Its label is a separate widget and has to be
    // hidden along with the combo.
    comYhzh->setVisible(accounts);
    if (QWidget* label = fields()->labelForField(comYhzh)) label->setVisible(accounts);
    sh_yfje->setVisible(params.canSeeCostPrice);
    if (QWidget* label = fields()->labelForField(sh_yfje)) label->setVisible(params.canSeeCostPrice);
    tsfje->setVisible(params.canSeeCostPrice);
}

// Updates one row at most, and only while it is pending (th_status=0). Rows sharing the number are
// ordered with the confirmed header first: of ids 7 and 9 with header id 9, row 9 is taken, and
// with header id 0, row 7. If none is pending, the subquery gives null and nothing changes. The
// refund is negated again, so 250 is stored as -250.
void TF_Cgth_Check::writeConfirmedValues(const QString& number) {
    schema::database().exec(db::Statement(
        "update jxc_thd set th_sfje=?, th_note=?, th_kmmc=? where id=(select id from jxc_thd where gl_djh=? "
        "and th_status=0 order by case when id=? then 0 else 1 end, id limit 1)",
        {-confirmedPaid(), confirmedNote(), comYhzh->currentIndex() < 0 ? QString() : comYhzh->currentText(),
         number, headerId()}));
}

} // namespace purchasing
