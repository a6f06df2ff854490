/*
 * Shows and saves one line of a production receipt or return. FormActivate takes the mode, key and
 * goods caller from the session, loads the goods and, for an existing line, its stored cost,
 * quantity and note. btnOKClick turns the same mode into a write target and passes the fields to
 * writeReceiptLine. Both rely on mode_, goods_ and id_, so activation has to come before OK, and a
 * new mode needs a branch in each.
 */
#include "production/scrk_sele.h"

#include "business/datareset.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "production/productionreceipt.h"
#include "production/scrk.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace production {

TF_Scrk_Sele::TF_Scrk_Sele() : LineEditorForm("TF_Scrk_Sele", "生产入库商品设置") {
    auto* outer = new QVBoxLayout(this);
    addGoodsRows(addGoodsBox(outer), {GoodsRow::Code, GoodsRow::Name, GoodsRow::SizeModel, GoodsRow::Unit,
                                      GoodsRow::Colour, GoodsRow::Maker, GoodsRow::Note, GoodsRow::Stock});
    auto* inputs = new QFormLayout;
    tcbj = numberEdit("tcbj", 9);
    tsl = numberEdit("tsl", 9);
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(60);
    lblCost = new QLabel("成本价：", this);
    inputs->addRow(lblCost, tcbj);
    inputs->addRow("数量：", tsl);
    inputs->addRow("备注：", tnote);
    outer->addLayout(inputs);
    btnExit = addButtons(outer);
    // Qt raises textEdited for typing but not for setText, so the correction does not call itself;
    // a pasted "-5" becomes "5".
    connect(tsl, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.contains('-')) tsl->setText(QString(text).remove('-')); // no negative quantity
    });
}

void TF_Scrk_Sele::FormActivate() {
    const business::Session& session = business::session();
    const QString tag = session.goodsCaller;
    const ProductionTwin& twin = productionTwinOfTag(tag);
    setWindowTitle(twin.editorCaption);
    mode_ = session.dialogMode;
    goods_.clear();
    id_ = 0;
    double quantity = 1;
    QString note;
    bool fromRow = false;
    double cost = 0;
    if (mode_ == "scrk_add") {
        goods_ = session.dialogKey;
    } else {
        id_ = session.dialogKey.toLongLong();
        // Only scrk_modi reads the staging table, and only the operator's own rows; the other two
        // modes read the stored line by its id alone.
        const db::ResultSet row = schema::database().select(
            mode_ == "scrk_modi"
                ? db::Statement(
                      "select g_sn, ts_dj, ts_sl, ts_note from jxc_tempspxf where id=? and a_name=?",
                      {id_, business::workRowsKey()})
                : db::Statement("select g_sn, sc_dj, sc_sl, sc_bz from jxc_scrksp where id=?", {id_}));
        if (!row.isEmpty()) {
            fromRow = true;
            goods_ = row.textAt(0, 0);
            cost = row.valueAt(0, 1).toDouble();
            quantity = row.valueAt(0, 2).toDouble();
            note = row.textAt(0, 3);
        }
    }
    const db::ResultSet found = showGoods(goods_, {"g_pjjj"});
    // An existing line keeps its own cost, even 0; the average cost g_pjjj serves only when no row
    // was read.
    if (!fromRow) cost = found.isEmpty() ? 0.0 : found.valueAt(0, found.columnIndex("g_pjjj")).toDouble();
    QString warehouse;
    // The stock shown is that of the warehouse set on the open document form; without such a form
    // the code stays empty.
    if (auto* form = ui::FormRegistry::instance().formAs<TF_Scrk>(
            twin.side == ProductionSide::Return ? "TF_Sctk" : "TF_Scrk"))
        warehouse = form->target(tag).warehouse;
    gkc->setText(business::getStockQty(warehouse, goods_));
    const business::SystemParams& params = business::systemParams();
    setMoneyPlaces({tcbj});
    setQuantityPlaces(tsl, params.cs_cbjs);
    tcbj->setValue(cost);
    tsl->setValue(quantity);
    tnote->setText(note);
    // Without the cost right the cost is kept but not shown.
    tcbj->setVisible(params.canSeeCostPrice);
    lblCost->setVisible(params.canSeeCostPrice);
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Scrk_Sele::btnOKClick() {
    ReceiptLineWrite line;
    line.target = mode_ == "scrk_add"     ? ReceiptLineTarget::NewStagingRow
                  : mode_ == "scrk_modi"  ? ReceiptLineTarget::StagingRow
                  : mode_ == "scrk_modi2" ? ReceiptLineTarget::PendingLine
                                          : ReceiptLineTarget::EntryLine;
    line.id = id_;
    line.goods = goods_;
    line.quantity = tsl->value();
    // When the cost field is hidden it still holds the cost loaded on activation, so that cost is
    // written back.
    line.typedCost = tcbj->value();
    line.note = tnote->text();
    line.flag = productionTwinOfTag(business::session().goodsCaller).flag;
    // The lambda holds line by reference, so it must run before this method returns.
    acceptAfter([&line] { writeReceiptLine(line); }, tsl);
}

} // namespace production
