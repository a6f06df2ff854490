/*
 * Edits one requisition line in a dialog: the quantity, cost and note of a goods drawn from a
 * warehouse. Activation takes the mode and key from the session, fills the inputs from a stored
 * row or from defaults, and keeps mode, goods, row id and stock in members. Confirming relies on
 * those members, tests the quantity against the kept stock and passes one write record to
 * writeRequisitionLine.
 */
#include "production/bmly_sele.h"

#include "business/datareset.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "production/bmly.h"
#include "production/requisition.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace production {

TF_Bmly_Sele::TF_Bmly_Sele() : LineEditorForm("TF_Bmly_Sele", "领用商品设置") {
    auto* outer = new QVBoxLayout(this);
    addGoodsRows(addGoodsBox(outer), {GoodsRow::Code, GoodsRow::Name, GoodsRow::SizeModel, GoodsRow::Unit,
                                      GoodsRow::Maker, GoodsRow::Colour, GoodsRow::Note, GoodsRow::Stock});
    auto* inputs = new QFormLayout;
    tsl = numberEdit("tsl", 9);
    tcbj = numberEdit("tcbj", 9);
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(32);
    lblCost = new QLabel("成本价：", this);
    inputs->addRow("数量：", tsl);
    inputs->addRow(lblCost, tcbj);
    inputs->addRow("备　注：", tnote);
    outer->addLayout(inputs);
    btnExit = addButtons(outer);
}

void TF_Bmly_Sele::FormActivate() {
    const business::Session& session = business::session();
    mode_ = session.dialogMode;
    goods_.clear();
    id_ = 0;
    RequisitionTarget target;
    // If the requisition form is not registered the target stays default-built, and the stock and
    // cost below are asked with that.
    if (auto* form = ui::FormRegistry::instance().formAs<TF_Bmly>("TF_Bmly"))
        target = form->target(session.goodsCaller);
    double quantity = 1;
    QString note;
    bool fromRow = false;
    double cost = 0;
    if (mode_ == "bmly_add") {
        goods_ = session.dialogKey;
    } else {
        id_ = session.dialogKey.toLongLong();
        // Both queries return goods, cost, quantity and note in this order, so the reading below
        // serves either table. A staging row must also belong to the operator's own working key.
        const db::ResultSet row = schema::database().select(
            mode_ == "bmly_modi"
                ? db::Statement("select g_sn, ts_dj, ts_sl, t_ph from jxc_tempspxf where id=? and a_name=?",
                                {id_, business::workRowsKey()})
                : db::Statement("select g_sn, ly_dj, ly_sl, t_ph from jxc_bmlysp where id=?", {id_}));
        if (!row.isEmpty()) {
            fromRow = true;
            goods_ = row.textAt(0, 0);
            cost = row.valueAt(0, 1).toDouble();
            quantity = row.valueAt(0, 2).toDouble();
            note = row.textAt(0, 3);
        }
    }
    showGoods(goods_);
    // A stored row keeps its own cost, even 0; the cost at the document's date is fetched only
    // when no row was read.
    if (!fromRow) cost = business::getCostAtDate(goods_, target.warehouse, target.date);
    const QString stock = business::getStockQty(target.warehouse, goods_);
    stock_ = business::toNumber(stock);
    gkc->setText(stock);
    const business::SystemParams& params = business::systemParams();
    setMoneyPlaces({tcbj});
    setQuantityPlaces(tsl, 2);
    tsl->setValue(quantity);
    tcbj->setValue(cost);
    tnote->setText(note);
    // Hiding affects the display only: the field is already filled, and btnOKClick still sends its
    // value as the typed cost.
    tcbj->setVisible(params.canSeeCostPrice);
    lblCost->setVisible(params.canSeeCostPrice);
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Bmly_Sele::btnOKClick() {
    const double quantity = tsl->value();
    if (quantity == 0) {
        ui::showRefusal("数量不能为0，重新输入！");
        tsl->setFocus();
        return;
    }
    // The quantity entered alone against the stock; asked before anything is written.
    const QString& allowed = business::systemParams().cs_kc;
    // Any cs_kc other than "0" or "False" passes true here. The stock compared is the figure read
    // at activation, not a fresh one.
    if (!stockAllows(quantity, stock_, allowed != "0" && allowed != "False", overStockRefusal,
                     overStockQuestion, tsl))
        return;
    RequisitionLineWrite line;
    // A mode that matches none of the three names is taken as a line of the document under entry.
    line.target = mode_ == "bmly_add"    ? RequisitionLineTarget::NewStagingRow
                  : mode_ == "bmly_modi" ? RequisitionLineTarget::StagingRow
                  : mode_ == "modish"    ? RequisitionLineTarget::PendingLine
                                         : RequisitionLineTarget::EntryLine;
    line.id = id_;
    line.goods = goods_;
    line.quantity = quantity;
    line.typedCost = tcbj->value();
    line.note = tnote->text();
    acceptAfter([&line] { writeRequisitionLine(line); }, tsl);
}

} // namespace production
