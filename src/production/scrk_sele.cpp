#include "production/scrk_sele.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/formats.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "production/productionreceipt.h"
#include "production/scrk.h"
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

ui::CurrencyEdit* number(QWidget* parent, const char* objectName) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(objectName);
    edit->setMaxLength(9);
    return edit;
}

} // namespace

TF_Scrk_Sele::TF_Scrk_Sele() {
    setObjectName("TF_Scrk_Sele");
    setWindowTitle("生产入库商品设置");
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
    outer->addWidget(goods);
    auto* inputs = new QFormLayout;
    tcbj = number(this, "tcbj");
    tsl = number(this, "tsl");
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(60);
    lblCost = new QLabel("成本价：", this);
    inputs->addRow(lblCost, tcbj);
    inputs->addRow("数量：", tsl);
    inputs->addRow("备注：", tnote);
    outer->addLayout(inputs);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Scrk_Sele::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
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
        const db::ResultSet row = schema::database().select(
            mode_ == "scrk_modi"
                ? db::Statement(
                      "select g_sn, ts_dj, ts_sl, ts_note from jxc_tempspxf where id=? and a_name=?",
                      {id_, session.a_name})
                : db::Statement("select g_sn, sc_dj, sc_sl, sc_bz from jxc_scrksp where id=?", {id_}));
        if (!row.isEmpty()) {
            fromRow = true;
            goods_ = row.textAt(0, 0);
            cost = row.valueAt(0, 1).toDouble();
            quantity = row.valueAt(0, 2).toDouble();
            note = row.textAt(0, 3);
        }
    }
    const db::ResultSet found = schema::database().select(db::Statement(
        "select g_sn, g_name, gg_name, dw_name, color_name, g_sccs, g_bz, g_pjjj from jxc_goods "
        "where g_sn=? order by id limit 1",
        {goods_}));
    const QList<QLabel*> shown{gsn, gname, ggname, dwname, colorname, gsccs, gbz};
    for (int i = 0; i < shown.size(); ++i)
        shown[i]->setText(found.isEmpty() ? QString() : found.textAt(0, i));
    if (!fromRow) cost = found.isEmpty() ? 0.0 : found.valueAt(0, 7).toDouble();
    QString warehouse;
    if (auto* form = ui::FormRegistry::instance().formAs<TF_Scrk>(
            twin.side == ProductionSide::Return ? "TF_Sctk" : "TF_Scrk"))
        warehouse = form->target(tag).warehouse;
    gkc->setText(business::getStockQty(warehouse, goods_));
    const business::SystemParams& params = business::systemParams();
    tcbj->setDecimalPlaces(params.cs_xsws);
    forms::setMoneyEditFormat(tcbj);
    tsl->setDecimalPlaces(params.cs_cbjs);
    forms::setQtyEditFormat(tsl);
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
    line.typedCost = tcbj->value();
    line.note = tnote->text();
    line.flag = productionTwinOfTag(business::session().goodsCaller).flag;
    try {
        writeReceiptLine(line);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        tsl->setFocus();
        return;
    }
    closeForm(QDialog::Accepted);
}

} // namespace production
