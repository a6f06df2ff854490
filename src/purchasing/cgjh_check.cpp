/*
 * Shows the header of a purchase document in a confirmation dialog and writes back what the user
 * settles there. fillFromHeader loads the jxc_jhd row into labels and inputs, and
 * writeConfirmedValues later reads those inputs and stores them in the row while it is still
 * pending. The two share the inputs created by the base dialog, so the combos must be filled
 * before their contents are read. Settlement mode 0 is the case in which a difference between paid
 * and due is spread as a discount.
 */
#include "purchasing/cgjh_check.h"

#include "business/discountspread.h"
#include "business/documentkind.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "platform/ui/currencyedit.h"
#include "purchasing/purchaserules.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace purchasing {

TF_Cgjh_Check::TF_Cgjh_Check(QWidget* parent) : forms::CheckConfirm(*business::documentKind("CJ"), parent) {
    setObjectName("TF_Cgjh_Check");
    sh_rq = addInfo("开单日期：", "sh_rq");
    u_name = addInfo("经  办  人：", "u_name");
    sh_yfje = addInfo("应付金额：", "sh_yfje");
    ghs_name = addInfo("供  货  商：", "ghs_name");
    ck_name = addInfo("仓库名称：", "ck_name");
    a_name = addInfo("操  作  员：", "a_name");
    gl_djh2 = addInfo("原始单号：", "gl_djh2");
    fields()->addRow("实付金额：", tsfje);
    fields()->addRow("结算方式：", comJsfs);
    fields()->addRow("付款账户：", comYhzh);
    fields()->addRow("单据备注：", tnote);
}

// A header id of 0 makes the query fall back to the document number, taking the lowest id that
// carries it. The left joins keep the header even when its user, supplier or warehouse row is
// gone; those labels then stay blank. With no header found, the dialog keeps what it shows.
void TF_Cgjh_Check::fillFromHeader(qlonglong headerId) {
    const business::SystemParams& params = business::systemParams();
    const db::ResultSet header = schema::database().select(db::Statement(
        "select h.j_jhrq, u.u_name, h.j_yfje, s.ghs_name, c.ck_name, h.a_name, h.j_sn2, h.j_sfje, h.j_jsfs, "
        "h.j_kmmc, h.j_note from jxc_jhd h left join jxc_user u on u.u_sn=h.u_sn "
        "left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
        "where (h.id=? or (? = 0 and h.j_sn=?)) order by h.id limit 1",
        {headerId, headerId, number()}));
    if (header.isEmpty()) return;
    sh_rq->setText(header.textAt(0, 0));
    u_name->setText(header.textAt(0, 1));
    sh_yfje->setText(QString::number(header.valueAt(0, 2).toDouble(), 'f', params.cs_xsws));
    ghs_name->setText(header.textAt(0, 3));
    ck_name->setText(header.textAt(0, 4));
    a_name->setText(header.textAt(0, 5));
    gl_djh2->setText(header.textAt(0, 6));
    tsfje->setValue(header.valueAt(0, 7).toDouble());
    forms::fillSettleModeCombo(comJsfs, "cg");
    comJsfs->setCurrentIndex(header.valueAt(0, 8).toInt());
    forms::fillComboOrdered(comYhzh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    // An account that is not in the list gives index -1, so nothing is selected and
    // writeConfirmedValues stores an empty j_kmmc.
    comYhzh->setCurrentIndex(comYhzh->findText(header.textAt(0, 9)));
    tnote->setText(header.textAt(0, 10));
    const bool accounts = business::isOn(params.cs_xjyh);
    comYhzh->setVisible(accounts);
    if (QWidget* label = fields()->labelForField(comYhzh)) label->setVisible(accounts);
    for (QWidget* w : std::initializer_list<QWidget*>{sh_yfje, tsfje}) {
        w->setVisible(params.canSeeCostPrice);
        if (QWidget* label = fields()->labelForField(w)) label->setVisible(params.canSeeCostPrice);
    }
}

// Only a row with j_status=0 is touched. When several pending rows share the number, the one
// opened in the dialog sorts first.
void TF_Cgjh_Check::writeConfirmedValues(const QString& number) {
    db::Connection& db = schema::database();
    const db::ResultSet stored =
        db.select(db::Statement("select id, j_yfje from jxc_jhd where j_sn=? and j_status=0 order by case "
                                "when id=? then 0 else 1 end, id "
                                "limit 1",
                                {number, headerId()}));
    if (stored.isEmpty()) return;
    const qlonglong id = stored.valueAt(0, 0).toLongLong();
    const double due = stored.valueAt(0, 1).toDouble();
    const double paid = confirmedPaid();
    const int mode = comJsfs->currentIndex();
    const bool spread = business::systemParams().cs_xsjgts == "0";
    db.exec(db::Statement(
        "update jxc_jhd set j_yhje=0, j_jsfs=?, j_sfje=?, j_note=?, j_kmmc=? where id=?",
        {mode, paid, confirmedNote(), comYhzh->currentIndex() < 0 ? QString() : comYhzh->currentText(), id}));
    // The amount due is lowered or raised to the amount paid. With 100 due and 95 paid, j_yfje
    // becomes 95, while the local due keeps the 100 that the spreading below needs.
    if (mode == 0 && spread) db.exec(db::Statement("update jxc_jhd set j_yfje=? where id=?", {paid, id}));
    if (mode == 0 && paid != due) business::spreadPurchaseDiscount(number, paid, due);
    // The remainder goes to the payable after all: a balancing line made at the save would
    // leave the lines short of the amount due.
    if (mode != 0) removeBalancingLine(number);
}

} // namespace purchasing
