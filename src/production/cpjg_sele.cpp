/*
 * Edits one product line of a processing order and previews the materials that its quantity needs.
 * The session's dialogMode and dialogKey decide on activation whether the line starts from a
 * product code, a staged row or a stored order line. The same mode, kept in mode_, later selects
 * the LineMode under which btnOKClick hands the line to writeProcessingLine. The preview, its grid
 * and the double click on a material share the query Q_CpplKc, which setPlxx reruns whenever the
 * quantity is edited or a bill row may have changed.
 */
#include "production/cpjg_sele.h"

#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/columns.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "production/cpjg.h"
#include "production/processing.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace production {

// The grid is bound to Q_CpplKc once, here; afterwards setPlxx has to refresh the grid each time
// it opens or closes the query.
TF_Cpjg_Sele::TF_Cpjg_Sele(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Cpjg_Sele");
    setWindowTitle("添加产品");
    Q_CpplKc.setConnection(&schema::database());
    auto* column = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    auto label = [&](const char* caption, const char* name) {
        auto* shown = new QLabel(this);
        shown->setObjectName(name);
        fields->addRow(caption, shown);
        return shown;
    };
    lblCode = label("商品编号：", "lblCode");
    lblName = label("商品名称：", "lblName");
    lblSize = label("规格型号：", "lblSize");
    lblUnit = label("单位：", "lblUnit");
    lblMaker = label("生产厂商：", "lblMaker");
    lblColour = label("颜色：", "lblColour");
    lblStock = label("库存量：", "lblStock");
    lblRemark = label("备注：", "lblRemark");
    tQty = ui::makeCodeEdit(this, "tQty", 9);
    fields->addRow("生产数量：", tQty);
    lblOrder = new QLabel("制造单号：", this);
    tOrder = ui::makeCodeEdit(this, "tOrder", 32);
    fields->addRow(lblOrder, tOrder);
    column->addLayout(fields);
    gridMaterials = new ui::Grid(this);
    gridMaterials->setObjectName("gridMaterials");
    gridMaterials->setQuery(&Q_CpplKc);
    column->addWidget(gridMaterials);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    column->addLayout(ui::buttonRow({btnOK, btnExit}));
    bindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_Cpjg_Sele::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    // The textEdited signal reports typing but not setText, so FormActivate has to call setPlxx
    // itself after filling in the quantity.
    connect(tQty, &QLineEdit::textEdited, this, [this] { setPlxx(); });
    connect(gridMaterials, &ui::Grid::rowActivated, this, [this] { gridMaterialsDblClick(); });
}

// Mode "cpjg_modi2" means the pending tab whatever the caller tag says; other modes follow the
// tag, and an empty tag means the entry tab. An empty result, as when the processing window is not
// there, makes btnOKClick refuse the write.
QString TF_Cpjg_Sele::number() const {
    TF_Cpjg* form = ui::FormRegistry::instance().formAs<TF_Cpjg>("TF_Cpjg");
    if (!form) return QString();
    const QString tag = mode_ == "cpjg_modi2" ? QString("cpjg_wsh") : business::session().goodsCaller;
    return form->target(tag.isEmpty() ? QString("cpjg") : tag).number;
}

void TF_Cpjg_Sele::FormActivate() {
    const business::Session& session = business::session();
    mode_ = session.dialogMode;
    const QString key = session.dialogKey;
    // The previous line is cleared first: if the row behind the key is gone, the dialog shows an
    // empty product with quantity 1 instead of the values of the last line edited.
    product_.clear();
    id_ = 0;
    QString quantity = "1";
    QString order;
    // The meaning of the key depends on the mode: a product code when adding, a row id otherwise.
    // In add mode id_ therefore stays 0.
    if (mode_ == "cpjg_add") {
        product_ = key;
    } else if (mode_ == "cpjg_modi") {
        id_ = key.toLongLong();
        const db::ResultSet row = schema::database().select(
            db::Statement("select g_sn, ts_sl, t_ddh from jxc_tempspxf where id=?", {id_}));
        if (!row.isEmpty()) {
            product_ = row.textAt(0, 0);
            quantity = row.textAt(0, 1);
            order = row.textAt(0, 2);
        }
    } else {
        // This branch takes "cpjg_modi2" and any mode not named above; both read the stored line
        // from jxc_scjgdlb and differ in how btnOKClick writes it back.
        id_ = key.toLongLong();
        const db::ResultSet row = schema::database().select(
            db::Statement("select g_sn, jg_sl, jg_zzdh from jxc_scjgdlb where id=?", {id_}));
        if (!row.isEmpty()) {
            product_ = row.textAt(0, 0);
            quantity = row.textAt(0, 1);
            order = row.textAt(0, 2);
        }
    }
    // Should several goods rows carry the same code, the one with the lowest id is shown.
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_kc, g_bz from jxc_goods where "
        "g_sn=? order by id limit 1",
        {product_}));
    // Labels and selected columns are paired by position: lblCode takes column 0, g_sn, and
    // lblStock column 6, g_kc. Changing one order without the other puts values under the wrong
    // captions.
    QList<QLabel*> shown{lblCode, lblName, lblSize, lblUnit, lblMaker, lblColour, lblStock, lblRemark};
    for (int i = 0; i < shown.size(); ++i)
        shown[i]->setText(goods.isEmpty() ? QString() : goods.textAt(0, i));
    tQty->setText(quantity);
    tOrder->setText(order);
    // The manufacturing order is shown when cs_scjh is on. A hidden tOrder still holds the text
    // loaded from the line, and btnOKClick passes it on.
    const bool planning = business::isOn(business::systemParams().cs_scjh);
    lblOrder->setVisible(planning);
    tOrder->setVisible(planning);
    gridMaterials->setVisible(business::hasRight("qtcz", 16));
    // The preview depends on product_ and on the text of tQty, so it runs after both are set.
    setPlxx();
    tQty->setFocus();
    tQty->selectAll();
}

// Reruns the materials query for the current product and quantity. The quantity is part of the
// statement, so a new statement is set each time.
void TF_Cpjg_Sele::setPlxx() {
    const double quantity = business::toNumber(tQty->text().trimmed());
    // The negated test rejects zero and negative numbers, and NaN as well, which a plain "quantity
    // <= 0" would let through. Closing the query removes the needs worked out for the previous
    // quantity.
    if (!(quantity > 0)) {
        Q_CpplKc.close();
        gridMaterials->refresh();
        return;
    }
    Q_CpplKc.setStatement(materialPreviewStatement(product_, quantity));
    Q_CpplKc.open();
    gridMaterials->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(gridMaterials, {{"pl_gsn", "配料编号"},
                                        {"g_name", "配料名称"},
                                        {"dw_name", "单位"},
                                        {"gg_name", "规格型号"},
                                        {"color_name", "颜色"},
                                        {"ck_name", "仓库名称"},
                                        {"g_pjjj", "成本", ColumnFormat::Money, PriceTag::CostPrice},
                                        {"need", "需求量", ColumnFormat::Quantity},
                                        {"need_cost", "需求成本", ColumnFormat::Money, PriceTag::CostPrice},
                                        {"stock", "库存量", ColumnFormat::Quantity}});
    // The id column is hidden but must stay in the query, because gridMaterialsDblClick reads it
    // to tell the material dialog which bill row to open.
    for (const char* hidden : {"id", "ck_sn", "pl_sl", "pl_flag"})
        if (ui::GridColumn* c = gridMaterials->column(hidden)) c->setVisible(false);
}

void TF_Cpjg_Sele::gridMaterialsDblClick() {
    const int row = gridMaterials->focusedRow();
    if (row < 0 || !Q_CpplKc.isOpen()) return;
    // The bill itself changes here, so only those who keep the bills may do it.
    if (!business::hasRight("scjg", 1)) return;
    {
        // The inner block ends the scope before the preview is rerun, so the mode and key meant
        // for TF_Cppl_Sele are set just around that dialog.
        business::DialogScope scope{
            {&business::Session::dialogMode, "cpjg_sele"},
            {&business::Session::dialogKey, Q_CpplKc.data().textAt(row, Q_CpplKc.data().columnIndex("id"))}};
        ui::openForm("TF_Cppl_Sele");
    }
    // The bill row may have been changed in the dialog, so needs and costs are fetched again.
    setPlxx();
}

// The line is tested, then the questions are asked, then the order number is checked, and the
// write comes last. Each early return leaves the dialog open with the user's input.
void TF_Cpjg_Sele::btnOKClick() {
    const double quantity = business::toNumber(tQty->text().trimmed());
    const LineTest test = testProcessingLine(product_, quantity, tOrder->text());
    if (!test.refusal.isEmpty()) {
        ui::showRefusal(test.refusal);
        tQty->setFocus();
        return;
    }
    // The first question not answered with yes ends the attempt before anything is written.
    for (const QString& question : test.questions)
        if (!ui::askYesNo(question)) return;
    LineWrite line;
    // The modes mirror the branches of FormActivate, with one further split: stored lines become
    // PendingLine for "cpjg_modi2" and DraftLine for any remaining mode. A new mode must be added
    // in both places, or it is treated as a draft line.
    line.mode = mode_ == "cpjg_add"     ? LineMode::StagedAdd
                : mode_ == "cpjg_modi"  ? LineMode::StagedChange
                : mode_ == "cpjg_modi2" ? LineMode::PendingLine
                                        : LineMode::DraftLine;
    line.number = number();
    line.product = product_;
    line.quantity = quantity;
    line.orderNumber = tOrder->text();
    line.id = id_;
    // The staged modes need an order number too, although their products reach the order later,
    // when the picker is confirmed.
    if (line.number.isEmpty()) {
        ui::showRefusal("没有可以写入产品的生产加工单！");
        return;
    }
    try {
        writeProcessingLine(line);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    // Accepted is reported after a successful write and on no other path, so it tells the opener
    // that the line was stored.
    closeForm(QDialog::Accepted);
}

} // namespace production
