#include "production/bmly_sele.h"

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

} // namespace

TF_Bmly_Sele::TF_Bmly_Sele() {
    setObjectName("TF_Bmly_Sele");
    setWindowTitle("领用商品设置");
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
    gkc = info(goodsForm, "当前库存：", "gkc");
    outer->addWidget(goods);
    auto* inputs = new QFormLayout;
    tsl = numberEdit(this, "tsl");
    tcbj = numberEdit(this, "tcbj");
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(32);
    lblCost = new QLabel("成本价：", this);
    inputs->addRow("数量：", tsl);
    inputs->addRow(lblCost, tcbj);
    inputs->addRow("备　注：", tnote);
    outer->addLayout(inputs);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Bmly_Sele::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

void TF_Bmly_Sele::FormActivate() {
    const business::Session& session = business::session();
    mode_ = session.dialogMode;
    goods_.clear();
    id_ = 0;
    RequisitionTarget target;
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
        const db::ResultSet row = schema::database().select(
            mode_ == "bmly_modi"
                ? db::Statement("select g_sn, ts_dj, ts_sl, t_ph from jxc_tempspxf where id=? and a_name=?",
                                {id_, session.a_name})
                : db::Statement("select g_sn, ly_dj, ly_sl, t_ph from jxc_bmlysp where id=?", {id_}));
        if (!row.isEmpty()) {
            fromRow = true;
            goods_ = row.textAt(0, 0);
            cost = row.valueAt(0, 1).toDouble();
            quantity = row.valueAt(0, 2).toDouble();
            note = row.textAt(0, 3);
        }
    }
    const db::ResultSet found = schema::database().select(
        db::Statement("select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_bz from jxc_goods where "
                      "g_sn=? order by id limit 1",
                      {goods_}));
    const QList<QLabel*> shown{gsn, gname, ggname, dwname, gsccs, colorname, gbz};
    for (int i = 0; i < shown.size(); ++i)
        shown[i]->setText(found.isEmpty() ? QString() : found.textAt(0, i));
    if (!fromRow) cost = business::getCostAtDate(goods_, target.warehouse, target.date);
    const QString stock = business::getStockQty(target.warehouse, goods_);
    stock_ = business::toNumber(stock);
    gkc->setText(stock);
    const business::SystemParams& params = business::systemParams();
    tcbj->setDecimalPlaces(params.cs_xsws);
    forms::setMoneyEditFormat(tcbj);
    tsl->setDecimalPlaces(2);
    forms::setQtyEditFormat(tsl);
    tsl->setValue(quantity);
    tcbj->setValue(cost);
    tnote->setText(note);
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
    if (quantity > stock_) {
        const QString& allowed = business::systemParams().cs_kc;
        if (allowed == "0" || allowed == "False") {
            ui::showRefusal(overStockRefusal);
            tsl->setFocus();
            return;
        }
        if (!ui::askYesNo(overStockQuestion)) return;
    }
    RequisitionLineWrite line;
    line.target = mode_ == "bmly_add"    ? RequisitionLineTarget::NewStagingRow
                  : mode_ == "bmly_modi" ? RequisitionLineTarget::StagingRow
                  : mode_ == "modish"    ? RequisitionLineTarget::PendingLine
                                         : RequisitionLineTarget::EntryLine;
    line.id = id_;
    line.goods = goods_;
    line.quantity = quantity;
    line.typedCost = tcbj->value();
    line.note = tnote->text();
    try {
        writeRequisitionLine(line);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        tsl->setFocus();
        return;
    }
    closeForm(QDialog::Accepted);
}

} // namespace production
