#include "production/cprk_sele.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/formats.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "production/cprk.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace production {

namespace {

QLabel* info(QFormLayout* form, const QString& caption, const char* objectName) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    form->addRow(caption, label);
    return label;
}

QString quantityText(double value) {
    return QString::number(value, 'f', business::systemParams().cs_cbjs);
}

} // namespace

TF_Cprk_Sele::TF_Cprk_Sele() {
    setObjectName("TF_Cprk_Sele");
    setWindowTitle("加工产品入库设置");
    auto* outer = new QVBoxLayout(this);
    auto* goods = new QGroupBox("商品信息", this);
    auto* goodsForm = new QFormLayout(goods);
    gsn = info(goodsForm, "商品编号：", "gsn");
    gname = info(goodsForm, "商品名称：", "gname");
    ggname = info(goodsForm, "规格型号：", "ggname");
    dwname = info(goodsForm, "单        位：", "dwname");
    colorname = info(goodsForm, "颜        色：", "colorname");
    gsccs = info(goodsForm, "生产厂商：", "gsccs");
    gbz = info(goodsForm, "备        注：", "gbz");
    gkc = info(goodsForm, "当前库存：", "gkc");
    jgdh = info(goodsForm, "加工单号：", "jgdh");
    jgsl = info(goodsForm, "加工数量：", "jgsl");
    yrksl = info(goodsForm, "已入库数：", "yrksl");
    outer->addWidget(goods);
    auto* inputs = new QFormLayout;
    tsl = new ui::CurrencyEdit(this);
    tsl->setObjectName("tsl");
    tsl->setMaxLength(9);
    inputs->addRow("数量：", tsl);
    outer->addLayout(inputs);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Cprk_Sele::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
    connect(tsl, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.contains('-')) tsl->setText(QString(text).remove('-')); // no negative quantity
    });
}

void TF_Cprk_Sele::FormActivate() {
    const business::Session& session = business::session();
    mode_ = session.dialogMode;
    const SourceKind kind = session.dialogExtra == "2" ? SourceKind::Output : SourceKind::Product;
    source_ = receiptSource(session.dialogKey.toLongLong(), kind);
    ReceiptTarget target;
    if (auto* form = ui::FormRegistry::instance().formAs<TF_Cprk>("TF_Cprk"))
        target = form->target(session.goodsCaller);
    number_ = target.number;

    const db::ResultSet goods = schema::database().select(
        db::Statement("select g_sn, g_name, gg_name, dw_name, color_name, g_sccs, g_bz from jxc_goods where "
                      "g_sn=? order by id limit 1",
                      {source_.goods}));
    const QList<QLabel*> shown{gsn, gname, ggname, dwname, colorname, gsccs, gbz};
    for (int i = 0; i < shown.size(); ++i)
        shown[i]->setText(goods.isEmpty() ? QString() : goods.textAt(0, i));
    gkc->setText(business::getStockQty(target.warehouse, source_.goods));
    jgdh->setText(source_.order);
    jgsl->setText(quantityText(source_.made));
    yrksl->setText(quantityText(source_.received));

    // What the source has left, or what the line or staging row holds already.
    double quantity = source_.made - source_.received;
    const QVariant id = source_.id;
    const int kindValue = static_cast<int>(kind);
    db::ResultSet held;
    if (mode_ == "scrk")
        held = schema::database().select(db::Statement(
            "select sc_sl from jxc_jgrksp where gl_djh=? and a_name=? and id2=? and coalesce(sc_flag, 1)=?",
            {number_, session.a_name, id, kindValue}));
    else if (mode_ == "scrk_modi")
        held = schema::database().select(db::Statement(
            "select ts_sl from jxc_tempspxf where a_name=? and ghs_sn=? and coalesce(ts_dzl, 1)=?",
            {session.a_name, QString::number(source_.id), kindValue}));
    else if (mode_ == "scrk_modi2")
        held = schema::database().select(
            db::Statement("select sc_sl from jxc_jgrksp where gl_djh=? and id2=? and coalesce(sc_flag, 1)=?",
                          {number_, id, kindValue}));
    if (!held.isEmpty()) quantity = held.valueAt(0, 0).toDouble();
    tsl->setDecimalPlaces(business::systemParams().cs_cbjs);
    forms::setQtyEditFormat(tsl);
    tsl->setValue(quantity);
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Cprk_Sele::btnOKClick() {
    try {
        db::Transaction tx(schema::database());
        writeReceiptLineChange({mode_, number_, source_, tsl->value()});
        tx.commit();
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        tsl->setFocus();
        return;
    }
    closeForm(QDialog::Accepted);
}

} // namespace production
