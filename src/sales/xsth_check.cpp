/*
 * Shows a pending return's header for confirmation and writes the confirmed refund, note and
 * paying account back to it. The header stores its amounts negated, so the sign is turned once
 * when filling the dialog and once again when writing.
 */
#include "sales/xsth_check.h"

#include "business/documentkind.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "platform/db/valuetext.h"
#include "platform/ui/currencyedit.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace sales {

TF_Xsth_Check::TF_Xsth_Check(QWidget* parent) : forms::CheckConfirm(*business::documentKind("XT"), parent) {
    setObjectName("TF_Xsth_Check");
    sh_rq = addInfo("开单日期：", "sh_rq");
    u_name = addInfo("经  办  人：", "u_name");
    sh_yfje = addInfo("应付金额：", "sh_yfje");
    ghs_name = addInfo("客户名称：", "ghs_name");
    ck_name = addInfo("仓库名称：", "ck_name");
    a_name = addInfo("操  作  员：", "a_name");
    // The same widget as the base's tsfje under a second name, so a value set through either one
    // is seen by both.
    tssje = tsfje;
    tssje->setObjectName("tssje");
    fields()->addRow("实付金额：", tssje);
    // The settlement is a fixed text here, which is why the base's comJsfs is hidden below.
    fields()->addRow("结算方式：", new QLabel("余款记入应收帐款"));
    fields()->addRow("付款账户：", comYhzh);
    fields()->addRow("单据备注：", tnote);
    comJsfs->hide();
}

void TF_Xsth_Check::fillFromHeader(qlonglong headerId) {
    const business::SystemParams& params = business::systemParams();
    tnote->clear();
    forms::fillComboOrdered(comYhzh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    // A nonzero id selects the header by id alone; with 0 the document number decides, lowest id
    // first. The left joins keep the header even when its user, customer or warehouse record is
    // gone.
    const db::ResultSet header = schema::database().select(db::Statement(
        "select h.th_xsrq, u.u_name, h.th_yfje, k.kh_name, c.ck_name, h.a_name, h.th_sfje, h.th_kmmc, "
        "h.th_note "
        "from jxc_xsthd h left join jxc_user u on u.u_sn=h.u_sn left join jxc_khxx k on k.kh_sn=h.kh_sn "
        "left join jxc_ckxx c on c.ck_sn=h.ck_sn where (h.id=? or (? = 0 and h.gl_djh=?)) order by h.id "
        "limit 1",
        {headerId, headerId, number()}));
    if (header.isEmpty()) return;
    sh_rq->setText(header.textAt(0, 0));
    u_name->setText(header.textAt(0, 1));
    // A stored -120 is shown as 120.
    sh_yfje->setText(db::plainNumber(-header.valueAt(0, 2).toDouble()));
    ghs_name->setText(header.textAt(0, 3));
    ck_name->setText(header.textAt(0, 4));
    a_name->setText(header.textAt(0, 5));
    tssje->setValue(-header.valueAt(0, 6).toDouble());
    // An account name no longer in the list gives index -1, which leaves nothing selected.
    comYhzh->setCurrentIndex(comYhzh->findText(header.textAt(0, 7)));
    tnote->setText(header.textAt(0, 8));
    const bool accounts = business::isOn(params.cs_xjyh);
    comYhzh->setVisible(accounts);
    if (QWidget* label = fields()->labelForField(comYhzh)) label->setVisible(accounts);
    for (QWidget* w : std::initializer_list<QWidget*>{sh_yfje, tssje}) {
        w->setVisible(params.canSeeSalePrice);
        if (QWidget* label = fields()->labelForField(w)) label->setVisible(params.canSeeSalePrice);
    }
}

// A confirmed refund of 50 is stored as -50. Only a header still at status 0 is changed, and a
// nonzero header id must match as well as the number. With no account selected an empty name is
// written.
void TF_Xsth_Check::writeConfirmedValues(const QString& number) {
    schema::database().exec(db::Statement("update jxc_xsthd set th_sfje=?, th_note=?, th_kmmc=? where "
                                          "gl_djh=? and th_status=0 and (id=? or ?=0)",
                                          {-confirmedPaid(), confirmedNote(),
                                           comYhzh->currentIndex() < 0 ? QString() : comYhzh->currentText(),
                                           number, headerId(), headerId()}));
}

} // namespace sales
