#include "production/bmth_sele.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/formats.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "production/bmly.h"
#include "production/requisition.h"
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

ui::CurrencyEdit* numberEdit(QWidget* parent, const char* objectName) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(objectName);
    edit->setMaxLength(9);
    return edit;
}

QString plain(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace

TF_Bmth_Sele::TF_Bmth_Sele() {
    setObjectName("TF_Bmth_Sele");
    setWindowTitle("退回商品设置");
    auto* outer = new QVBoxLayout(this);
    auto* goods = new QGroupBox("商品信息", this);
    auto* goodsForm = new QFormLayout(goods);
    gsn = info(goodsForm, "商品编号：", "gsn");
    gname = info(goodsForm, "商品名称：", "gname");
    ggname = info(goodsForm, "规格型号：", "ggname");
    dwname = info(goodsForm, "单        位：", "dwname");
    gsccs = info(goodsForm, "生产厂商：", "gsccs");
    colorname = info(goodsForm, "颜        色：", "colorname");
    gbz = info(goodsForm, "备        注：", "gbz");
    lydh = info(goodsForm, "领用单号：", "lydh");
    lysl = info(goodsForm, "领用数量：", "lysl");
    hhsl = info(goodsForm, "已退回数：", "hhsl");
    gkc = info(goodsForm, "当前库存：", "gkc");
    outer->addWidget(goods);
    auto* inputs = new QFormLayout;
    tsl = numberEdit(this, "tsl");
    tcbj = numberEdit(this, "tcbj");
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(60);
    inputs->addRow("退回数量：", tsl);
    inputs->addRow("成本价：", tcbj);
    inputs->addRow("备注：", tnote);
    outer->addLayout(inputs);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Bmth_Sele::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

void TF_Bmth_Sele::FormActivate() {
    const business::Session& session = business::session();
    mode_ = session.dialogMode;
    source_ = session.dialogKey.toLongLong();
    id_ = session.dialogExtra.toLongLong();
    RequisitionTarget target;
    if (auto* form = ui::FormRegistry::instance().formAs<TF_Bmly>("TF_Bmth"))
        target = form->target(session.goodsCaller);
    setWindowTitle(target.number.startsWith("LF") && !target.entry ? "报废商品设置" : "退回商品设置");
    const RequisitionLineInfo line = requisitionLineInfo(source_);
    const db::ResultSet found = schema::database().select(
        db::Statement("select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_bz from jxc_goods where "
                      "g_sn=? order by id limit 1",
                      {line.goods}));
    const QList<QLabel*> shown{gsn, gname, ggname, dwname, gsccs, colorname, gbz};
    for (int i = 0; i < shown.size(); ++i)
        shown[i]->setText(found.isEmpty() || line.id == 0 ? QString() : found.textAt(0, i));
    lydh->setText(line.requisition);
    lysl->setText(plain(line.drawn));
    hhsl->setText(plain(line.returned));
    gkc->setText(business::getStockQty(target.warehouse, line.goods));
    double quantity = line.outstanding;
    double cost = line.cost;
    QString note;
    if (mode_ != "bmly_add") {
        const db::ResultSet row = schema::database().select(
            mode_ == "bmly_modi"
                ? db::Statement("select ts_sl, ts_dj, t_ph from jxc_tempspxf where id=? and a_name=?",
                                {id_, session.a_name})
                : db::Statement("select ly_sl, ly_dj, t_ph from jxc_bmlysp where id=?", {id_}));
        if (!row.isEmpty()) {
            quantity = row.valueAt(0, 0).toDouble();
            cost = row.valueAt(0, 1).toDouble();
            note = row.textAt(0, 2);
        }
    }
    const business::SystemParams& params = business::systemParams();
    tcbj->setDecimalPlaces(params.cs_xsws);
    forms::setMoneyEditFormat(tcbj);
    tsl->setDecimalPlaces(2);
    forms::setQtyEditFormat(tsl);
    tsl->setValue(quantity);
    tcbj->setValue(cost);
    tnote->setText(note);
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Bmth_Sele::btnOKClick() {
    RequisitionLineWrite line;
    line.target = mode_ == "bmly_add"    ? RequisitionLineTarget::NewStagingRow
                  : mode_ == "bmly_modi" ? RequisitionLineTarget::StagingRow
                  : mode_ == "modish"    ? RequisitionLineTarget::PendingLine
                                         : RequisitionLineTarget::EntryLine;
    line.id = id_;
    line.sourceLine = source_;
    line.quantity = tsl->value();
    line.typedCost = tcbj->value();
    line.note = tnote->text();
    try {
        writeReturnLine(line);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        tsl->setFocus();
        return;
    }
    closeForm(QDialog::Accepted);
}

} // namespace production
