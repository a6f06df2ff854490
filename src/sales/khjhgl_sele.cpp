/*
 * Edits quantity, daily rent, deposit and account for one loan line or pick, with the mode
 * deciding where values come from and where they go. Activation takes warehouse, date and loan
 * number from the open TF_Khjhgl form, loads or defaults the fields, and keeps mode and key in
 * members. Confirmation uses those members again to choose between stageLoanPick, changeLoanPick
 * and changeLoanLine, so the mode tests in both methods have to stay in step.
 */
#include "sales/khjhgl_sele.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/texthelpers.h"
#include "forms/combofill.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "sales/khjhgl.h"
#include "sales/loanlines.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

TF_Khjhgl_Sele::TF_Khjhgl_Sele(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Khjhgl_Sele");
    setWindowTitle("商品信息(商品借货)");
    auto* layout = new QVBoxLayout(this);
    lblGoods = new QLabel(this);
    lblGoods->setObjectName("lblGoods");
    lblStock = new QLabel(this);
    lblStock->setObjectName("lblStock");
    layout->addWidget(lblGoods);
    layout->addWidget(lblStock);
    auto* fields = new QFormLayout;
    tsl = new ui::CurrencyEdit(this);
    tsl->setObjectName("tsl");
    tzj = new ui::CurrencyEdit(this);
    tzj->setObjectName("tzj");
    tyj = new ui::CurrencyEdit(this);
    tyj->setObjectName("tyj");
    comZh = new QComboBox(this);
    comZh->setObjectName("comZh");
    fields->addRow("数量：", tsl);
    fields->addRow("每天租金：", tzj);
    fields->addRow("押金：", tyj);
    fields->addRow("收款账户：", comZh);
    layout->addLayout(fields);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Khjhgl_Sele::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

// Resolves the goods code first, from the key or from the stored row, because the goods label and
// the stock figure both depend on it.
void TF_Khjhgl_Sele::FormActivate() {
    const business::Session& s = business::session();
    mode_ = s.dialogMode;
    key_ = s.dialogKey;
    TF_Khjhgl* form = ui::FormRegistry::instance().formAs<TF_Khjhgl>("TF_Khjhgl");
    // goodsCaller tells the loan form which target is meant. If that form isn't open, a default
    // LoanTarget is used.
    const LoanTarget target = form ? form->target(s.goodsCaller) : LoanTarget{};
    warehouse_ = target.warehouse;
    date_ = target.date;
    number_ = target.number;
    forms::fillComboOrdered(comZh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    tsl->setDisplayFormat(business::qtyDisplayFormat());
    // These starting values hold for a new pick and for an id that finds no row: one piece, no
    // rent, no deposit, first account.
    double quantity = 1, rent = 0, deposit = 0;
    QString account;
    // For a new pick the key is the goods code itself; in the other modes it is a row id and the
    // goods code is read from that row.
    if (mode_ == "khjh_add") {
        goods_ = key_;
    } else {
        const bool pick = mode_ == "khjh_modi";
        // Both selects return goods, quantity, rent, deposit and account in the same order, so one
        // block reads either. In jxc_tempspxf the rent sits in ts_tax, the deposit in ts_taxdj and
        // the account name in t_zp; keep the two column lists aligned.
        const db::ResultSet row = schema::database().select(
            db::Statement(pick ? "select g_sn, ts_sl, ts_tax, ts_taxdj, t_zp from jxc_tempspxf where id=?"
                               : "select g_sn, jh_sl, jh_zj, jh_yj, jh_kmmc from jxc_khjhsp where id=?",
                          // No line chosen matches no id: NULL, never '' against the integer column.
                          {key_.isEmpty() ? QVariant() : QVariant(key_)}));
        if (!row.isEmpty()) {
            goods_ = row.textAt(0, 0);
            quantity = row.valueAt(0, 1).toDouble();
            rent = row.valueAt(0, 2).toDouble();
            deposit = row.valueAt(0, 3).toDouble();
            account = row.textAt(0, 4);
        }
    }
    const db::ResultSet goods =
        schema::database().select(db::Statement("select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, "
                                                "g_bz from jxc_goods where g_sn=? order by id "
                                                "limit 1",
                                                {goods_}));
    if (!goods.isEmpty())
        lblGoods->setText("商品编号：" + goods.textAt(0, 0) + "  商品名称：" + goods.textAt(0, 1) +
                          "  规格型号：" + goods.textAt(0, 2) + "  单位：" + goods.textAt(0, 3) +
                          "  生产厂商：" + goods.textAt(0, 4) + "  颜色：" + goods.textAt(0, 5) + "  备注：" +
                          goods.textAt(0, 6));
    lblStock->setText("当前库存：" + business::getStockQty(warehouse_, goods_));
    tsl->setValue(quantity);
    tzj->setValue(rent);
    tyj->setValue(deposit);
    // No stored account means the first entry; a stored name missing from the list gives -1 and
    // ends at the first entry too.
    const int found = account.isEmpty() ? 0 : comZh->findText(account);
    comZh->setCurrentIndex(found >= 0 ? found : 0);
    tsl->setFocus();
}

// Sends the same entry to one of three calls. A new pick is identified by goods code, an existing
// pick by its id, and a loan line by loan number and id, with a flag that is true for
// "khjh_modish" and false for "khjh".
void TF_Khjhgl_Sele::btnOKClick() {
    const LoanLineEntry entry{tsl->value(), tzj->value(), tyj->value(), comZh->currentText()};
    try {
        if (mode_ == "khjh_add")
            stageLoanPick(goods_, warehouse_, date_, entry);
        else if (mode_ == "khjh_modi")
            changeLoanPick(key_.toLongLong(), warehouse_, date_, entry);
        else
            changeLoanLine(number_, mode_ == "khjh_modish", key_.toLongLong(), warehouse_, date_, entry);
    } catch (const business::Refusal& refused) {
        // A refused entry keeps the dialog open for correction, with the cursor back on the
        // quantity.
        ui::showRefusal(refused.message());
        tsl->setFocus();
        return;
    }
    closeForm(QDialog::Accepted);
}

} // namespace sales
