/*
 * Shows the product focused in the production query and scraps a quantity of it. On activation the
 * row is copied from the query into the labels, and its number and flag are kept. Confirming
 * passes these with the typed quantity to business::scrapProduct and then makes the query search
 * again, so the query has to be open with a row in focus beforehand.
 */
#include "outsourcing/cpjg_bf.h"

#include "business/posting_production.h"
#include "business/refusal.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "outsourcing/cpjgcx.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace outsourcing {

namespace {

// Looked up at each use and possibly null, so both callers test it.
TF_Cpjgcx* productionQuery() {
    return ui::FormRegistry::instance().formAs<TF_Cpjgcx>("TF_Cpjgcx");
}

} // namespace

TF_Cpjg_Bf::TF_Cpjg_Bf(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Cpjg_Bf");
    setWindowTitle("产品报废");
    auto* column = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    // Labels and captions are paired by position, eight of each. The list holds the members'
    // addresses so that the loop can fill them.
    QList<QLabel**> labels{&lblCode, &lblName,   &lblSize,     &lblUnit,
                           &lblDept, &lblColour, &lblQuantity, &lblNote};
    const QStringList captions{"商品编号：", "商品名称：", "规格型号：", "单        位：",
                               "生产部门：", "颜　　色：", "生产数量：", "备        注："};
    for (int i = 0; i < labels.size(); ++i) {
        *labels[i] = new QLabel(this);
        fields->addRow(captions[i], *labels[i]);
    }
    lblQuantity->setStyleSheet("color: red;");
    tsl = ui::makeCodeEdit(this, "tsl", 19);
    // The box shows 1 when the dialog is first made and keeps the last quantity after that.
    tsl->setText("1");
    fields->addRow("报废数量：", tsl);
    column->addLayout(fields);
    column->addWidget(new QLabel("注：产品报废将使该产品的配料同步报废。", this));
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "退出(Esc)", "btnCancel");
    column->addLayout(ui::buttonRow({btnOK, btnCancel}));
    bindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_Cpjg_Bf::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Cpjg_Bf::btnCancelClick);
}

// Without the query or a focused row the labels, number and flag come out empty.
void TF_Cpjg_Bf::FormActivate() {
    TF_Cpjgcx* query = productionQuery();
    const auto value = [query](const char* column) {
        return query ? query->focusedValue(TF_Cpjgcx::ProducedBills, column) : QString();
    };
    number_ = value("gl_djh");
    flag_ = value("pl_flag");
    lblCode->setText(value("g_sn"));
    lblName->setText(value("g_name"));
    lblSize->setText(value("gg_name"));
    lblUnit->setText(value("dw_name"));
    lblDept->setText(value("de_name"));
    lblColour->setText(value("color_name"));
    lblQuantity->setText(value("jg_sl"));
    lblNote->setText(value("jg_note"));
    // The permitted length depends on a system parameter, so it is set at each activation.
    tsl->setMaxLength(business::editorMaxLength(business::systemParams().cs_cbjs));
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Cpjg_Bf::btnOKClick() {
    // An empty box (or one that holds no number) counts as 0.
    const double quantity = tsl->text().trimmed().toDouble();
    // A refusal keeps the dialog open with the quantity still in the box; the new search and the
    // close are reached only on success.
    try {
        business::scrapProduct(number_, lblCode->text(), quantity, flag_);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        tsl->setFocus();
        return;
    }
    if (TF_Cpjgcx* query = productionQuery()) query->search(TF_Cpjgcx::ProducedBills);
    closeForm(QDialog::Accepted);
}

} // namespace outsourcing
