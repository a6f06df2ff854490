/*
 * Edits the quantity of a single receipt source and writes it wherever the dialog mode says.
 * Activation turns the session's dialog fields into mode, source and target receipt, then offers
 * either the quantity already held or the remainder. Confirmation passes these stored values with
 * the entered quantity to writeReceiptLineChange inside one transaction. The form therefore has to
 * be activated, with the session fields set, before it can be confirmed.
 */
#include "production/cprk_sele.h"

#include "business/datareset.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "production/cprk.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace production {

namespace {

// With two decimal places set, 3.5 shows as 3.50; the quantity field uses the same setting.
QString quantityText(double value) {
    return QString::number(value, 'f', business::systemParams().cs_cbjs);
}

} // namespace

TF_Cprk_Sele::TF_Cprk_Sele() : LineEditorForm("TF_Cprk_Sele", "加工产品入库设置") {
    auto* outer = new QVBoxLayout(this);
    QFormLayout* goodsForm = addGoodsBox(outer);
    addGoodsRows(goodsForm, {GoodsRow::Code, GoodsRow::Name, GoodsRow::SizeModel, GoodsRow::Unit,
                             GoodsRow::Colour, GoodsRow::Maker, GoodsRow::Note, GoodsRow::Stock});
    jgdh = addInfo(goodsForm, "加工单号：", "jgdh");
    jgsl = addInfo(goodsForm, "加工数量：", "jgsl");
    yrksl = addInfo(goodsForm, "已入库数：", "yrksl");
    auto* inputs = new QFormLayout;
    tsl = numberEdit("tsl", 9);
    inputs->addRow("数量：", tsl);
    outer->addLayout(inputs);
    btnExit = addButtons(outer);
    // textEdited fires for typing and not for setText, so the correction does not call itself.
    connect(tsl, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.contains('-')) tsl->setText(QString(text).remove('-')); // no negative quantity
    });
}

void TF_Cprk_Sele::FormActivate() {
    const business::Session& session = business::session();
    mode_ = session.dialogMode;
    // Anything but "2" counts as a product line, matching the queries below that read a missing
    // kind as 1.
    const SourceKind kind = session.dialogExtra == "2" ? SourceKind::Output : SourceKind::Product;
    source_ = receiptSource(session.dialogKey.toLongLong(), kind);
    ReceiptTarget target;
    if (auto* form = ui::FormRegistry::instance().formAs<TF_Cprk>("TF_Cprk"))
        target = form->target(session.goodsCaller);
    number_ = target.number;

    showGoods(source_.goods);
    gkc->setText(business::getStockQty(target.warehouse, source_.goods));
    jgdh->setText(source_.order);
    jgsl->setText(quantityText(source_.made));
    yrksl->setText(quantityText(source_.received));

    // What the source has left, or what the line or staging row holds already.
    double quantity = source_.made - source_.received;
    // id2 is compared as a number, while the staging column ghs_sn holds the same id as text.
    const QVariant id = source_.id;
    const int kindValue = static_cast<int>(kind);
    db::ResultSet held;
    // No branch reads anything for "scrk_add", so the remainder stands: 10 made less 4 received
    // offers 6. Under "scrk" only the operator's own line is read.
    if (mode_ == "scrk")
        held = schema::database().select(db::Statement(
            "select sc_sl from jxc_jgrksp where gl_djh=? and a_name=? and id2=? and coalesce(sc_flag, 1)=?",
            {number_, session.a_name, id, kindValue}));
    else if (mode_ == "scrk_modi")
        held = schema::database().select(db::Statement(
            "select ts_sl from jxc_tempspxf where a_name=? and ghs_sn=? and coalesce(ts_dzl, 1)=?",
            {business::workRowsKey(), QString::number(source_.id), kindValue}));
    else if (mode_ == "scrk_modi2")
        held = schema::database().select(
            db::Statement("select sc_sl from jxc_jgrksp where gl_djh=? and id2=? and coalesce(sc_flag, 1)=?",
                          {number_, id, kindValue}));
    if (!held.isEmpty()) quantity = held.valueAt(0, 0).toDouble();
    setQuantityPlaces(tsl, business::systemParams().cs_cbjs);
    tsl->setValue(quantity);
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Cprk_Sele::btnOKClick() {
    acceptAfter(
        [this] {
            // The line and, for a pending receipt, its amounts are committed together.
            db::Transaction tx(schema::database());
            writeReceiptLineChange({mode_, number_, source_, tsl->value()});
            tx.commit();
        },
        tsl);
}

} // namespace production
