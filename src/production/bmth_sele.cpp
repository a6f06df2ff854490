/*
 * Edits one return or scrap line against the requisition line it comes from. Activation reads two
 * ids from the session, the requisition line and the return's own row, shows the drawn and
 * returned figures of the first and fills the inputs from the second if it exists. Confirming
 * passes the typed values and both ids to writeReturnLine, so it depends on the mode and ids kept
 * at activation.
 */
#include "production/bmth_sele.h"

#include "business/datareset.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "production/bmly.h"
#include "production/requisition.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace production {

namespace {

// Fifteen significant digits hide binary rounding and add no trailing zeros: 0.1 + 0.2 shows as
// 0.3, and 2.50 as 2.5.
QString plain(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace

TF_Bmth_Sele::TF_Bmth_Sele() : LineEditorForm("TF_Bmth_Sele", "退回商品设置") {
    auto* outer = new QVBoxLayout(this);
    QFormLayout* goodsForm = addGoodsBox(outer);
    addGoodsRows(goodsForm, {GoodsRow::Code, GoodsRow::Name, GoodsRow::SizeModel, GoodsRow::Unit,
                             GoodsRow::Maker, GoodsRow::Colour, GoodsRow::Note});
    lydh = addInfo(goodsForm, "领用单号：", "lydh");
    lysl = addInfo(goodsForm, "领用数量：", "lysl");
    hhsl = addInfo(goodsForm, "已退回数：", "hhsl");
    addGoodsRows(goodsForm, {GoodsRow::Stock});
    auto* inputs = new QFormLayout;
    tsl = numberEdit("tsl", 9);
    tcbj = numberEdit("tcbj", 9);
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(60);
    inputs->addRow("退回数量：", tsl);
    inputs->addRow("成本价：", tcbj);
    inputs->addRow("备注：", tnote);
    outer->addLayout(inputs);
    btnExit = addButtons(outer);
}

void TF_Bmth_Sele::FormActivate() {
    const business::Session& session = business::session();
    mode_ = session.dialogMode;
    // dialogKey names the requisition line in every mode, while dialogExtra names the staging row
    // or document line being changed. Swapping them would edit a different record.
    source_ = session.dialogKey.toLongLong();
    id_ = session.dialogExtra.toLongLong();
    RequisitionTarget target;
    if (auto* form = ui::FormRegistry::instance().formAs<TF_Bmly>("TF_Bmth"))
        target = form->target(session.goodsCaller);
    // The scrap title needs both an LF number and a pending document; the document under entry is
    // always titled as a return.
    setWindowTitle(target.number.startsWith("LF") && !target.entry ? "报废商品设置" : "退回商品设置");
    const RequisitionLineInfo line = requisitionLineInfo(source_);
    // Nothing is shown of a requisition line not found.
    showGoods(line.id == 0 ? QString() : line.goods);
    lydh->setText(line.requisition);
    lysl->setText(plain(line.drawn));
    hhsl->setText(plain(line.returned));
    gkc->setText(business::getStockQty(target.warehouse, line.goods));
    // These defaults propose returning everything still out at the requisition's cost. They also
    // stand when the row queried below is not found.
    double quantity = line.outstanding;
    double cost = line.cost;
    QString note;
    if (mode_ != "bmly_add") {
        // Both queries give quantity, cost and note in the same order. The staging row is also
        // matched on the operator's working key.
        const db::ResultSet row = schema::database().select(
            mode_ == "bmly_modi"
                ? db::Statement("select ts_sl, ts_dj, t_ph from jxc_tempspxf where id=? and a_name=?",
                                {id_, business::workRowsKey()})
                : db::Statement("select ly_sl, ly_dj, t_ph from jxc_bmlysp where id=?", {id_}));
        if (!row.isEmpty()) {
            quantity = row.valueAt(0, 0).toDouble();
            cost = row.valueAt(0, 1).toDouble();
            note = row.textAt(0, 2);
        }
    }
    setMoneyPlaces({tcbj});
    setQuantityPlaces(tsl, 2);
    tsl->setValue(quantity);
    tcbj->setValue(cost);
    tnote->setText(note);
    tsl->setFocus();
    tsl->selectAll();
}

// Makes no test of its own on the quantity; it goes to writeReturnLine as typed. The goods is not
// passed either, only the requisition line's id in sourceLine.
void TF_Bmth_Sele::btnOKClick() {
    RequisitionLineWrite line;
    // A mode outside the three named ones means a line of the return under entry.
    line.target = mode_ == "bmly_add"    ? RequisitionLineTarget::NewStagingRow
                  : mode_ == "bmly_modi" ? RequisitionLineTarget::StagingRow
                  : mode_ == "modish"    ? RequisitionLineTarget::PendingLine
                                         : RequisitionLineTarget::EntryLine;
    line.id = id_;
    line.sourceLine = source_;
    line.quantity = tsl->value();
    line.typedCost = tcbj->value();
    line.note = tnote->text();
    // The lambda holds the local record by reference, so it must run before this method returns.
    acceptAfter([&line] { writeReturnLine(line); }, tsl);
}

} // namespace production
