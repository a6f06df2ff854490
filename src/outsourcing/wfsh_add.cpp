/*
 * Lets the operator stage products of outsourced orders for a receipt and edit the quantity, price
 * and paid amount of one line. The picker takes number, processor and department from the open
 * receipt form, lists the order rows that match, and on confirmation turns the staged rows into
 * receipt lines before telling the form which number was used. The line editor serves staged rows
 * and lines under entry alike: the session's dialog values select the mode and the row, and
 * writeReceiptLine stores the result.
 */
#include "outsourcing/wfsh_add.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/columns.h"
#include "outsourcing/receipts.h"
#include "outsourcing/wfjg_add.h"
#include "outsourcing/wfsh.h"
#include "platform/db/valuetext.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace outsourcing {

namespace {

// Gives null when no receipt form is registered, so callers have to test the result.
TF_Wfsh* receiptForm() {
    return ui::FormRegistry::instance().formAs<TF_Wfsh>("TF_Wfsh");
}

} // namespace

// ---- the picker ----

// The line editor is keyed by the product and its order number, both on an add and a change.
TF_Wfsh_Add::TF_Wfsh_Add(QWidget* parent)
    : StagedProductsPicker(parent, "TF_Wfsh_Add", "添加收货产品",
                           {.form = "TF_Wfsh_Sele",
                            .addMode = "cpjg_add",
                            .changeMode = "cpjg_modi",
                            .stagedKey = "g_sn",
                            .staged = &stagedReceiptLinesStatement,
                            .remove = &deleteStagedReceiptLine,
                            .listRef = "gl_djh",
                            .stagedRef = "t_ph"}) {
    // The prefixes g and w are the table aliases of receivableRowsFrom; the class tree, the key
    // and the sort columns rely on them too.
    setSearchColumns({"g.g_name", "g.g_jm", "w.g_sn", "g.gg_name"});
    setSearchLabel("可以输入商品编号、商品名称、名称简码进行查询");
    addClassTree("DBTreeView", "g.gc_sn");
    using forms::ColumnFormat;
    using forms::PriceTag;
    addBillGrid(billColumns());
    setStagedColumns(
        {{"g_sn", "产品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "产品数：0"},
         {"g_name", "产品名称"},
         {"dw_name", "单位"},
         {"gg_name", "规格型号"},
         {"ts_sl", "数量", ColumnFormat::Quantity},
         {"t_ph", "加工单号"}},
        {"id", "ts_dj", "ts_zje"});
    addCommandRow({btnSele, btnModi, btnDel, btnOK, btnCancel}, {.add = [this] { btnSeleClick(); }});
}

// The condition is built from number_, processor_ and department_, so FormActivate has to fill
// them before the source is set.
void TF_Wfsh_Add::setListSource() {
    ui::PagedFetch::Source source;
    source.columns = receivableRowsColumns;
    source.from = receivableRowsFrom;
    source.where = receivableRowsCondition(number_, processor_, department_);
    source.key = "w.id";
    source.order = "w.id desc";
    source.sortable = {{"gl_djh", "w.gl_djh"}, {"g_sn", "w.g_sn"}, {"g_name", "g.g_name"}};
    setSource(schema::database(), source);
    requery();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        grid(), {{"gl_djh", "外发单号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
                 {"g_sn", "商品编号"},
                 {"g_name", "商品名称"},
                 {"dw_name", "单位"},
                 {"gg_name", "规格型号"},
                 {"color_name", "颜色"},
                 {"wf_sl", "外发数量", ColumnFormat::Quantity},
                 {"wf_shsl", "收货数量", ColumnFormat::Quantity}});
    // These columns are fetched but not shown. The null test skips a name the grid does not have.
    for (const char* hidden : {"id", "g_jm"})
        if (ui::GridColumn* column = grid()->column(hidden)) column->setVisible(false);
    showBill();
}

void TF_Wfsh_Add::FormActivate() {
    TF_Wfsh* form = receiptForm();
    // Taken afresh on each activation, because the receipt may have changed its number or
    // processor since the picker was last used. Without a receipt form all three are empty.
    number_ = form ? form->billNo() : QString();
    processor_ = form ? form->supplierCode() : QString();
    department_ = form ? form->departmentCode() : QString();
    // The keyword stays from the picker's last use.
    beginStaging(15);
}

void TF_Wfsh_Add::btnSeleClick() {
    addFocused();
}

void TF_Wfsh_Add::btnOKClick() {
    TF_Wfsh* form = receiptForm();
    // Without a receipt form or a number there is nothing to write to, and the picker stays open.
    if (!form || number_.isEmpty()) return;
    if (stagedCount() > 0) {
        // The form decides the number, which need not equal number_ from activation. The staged
        // rows must be confirmed under it before pickerConfirmed, since that call rereads the
        // lines. With nothing staged, the picker just closes.
        const QString number = form->numberForNewLines();
        confirmReceiptStaging(number);
        form->pickerConfirmed(number);
    }
    closeConfirmed();
}

// ---- the line editor ----

TF_Wfsh_Sele::TF_Wfsh_Sele(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Wfsh_Sele");
    setWindowTitle("添加产品");
    auto* column = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    // Names, captions and the label assignments below are matched by position. A new field needs
    // the same place in all of them and in the select and label list of FormActivate.
    static const char* const names[] = {"lblCode",  "lblName",   "lblSize",  "lblUnit",
                                        "lblMaker", "lblColour", "lblStock", "lblRemark"};
    const QStringList captions{"商品编号：", "商品名称：", "规格型号：", "单位：",
                               "生产厂商：", "颜色：",     "当前库存：", "备注："};
    QList<QLabel*> labels;
    for (int i = 0; i < captions.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(names[i]);
        fields->addRow(captions[i], label);
        labels << label;
    }
    lblCode = labels[0];
    lblName = labels[1];
    lblSize = labels[2];
    lblUnit = labels[3];
    lblMaker = labels[4];
    lblColour = labels[5];
    lblStock = labels[6];
    lblRemark = labels[7];
    tdj = ui::makeCodeEdit(this, "tdj", 9);
    twfsl = ui::makeCodeEdit(this, "twfsl", 9);
    twfsl->setReadOnly(true);
    tyssl = ui::makeCodeEdit(this, "tyssl", 9);
    tyssl->setReadOnly(true);
    tsl = ui::makeCodeEdit(this, "tsl", 9);
    tsfje = ui::makeCodeEdit(this, "tsfje", 9);
    fields->addRow("加工单价：", tdj);
    fields->addRow("外发数量：", twfsl);
    fields->addRow("已收数量：", tyssl);
    fields->addRow("收货数量：", tsl);
    fields->addRow("实付金额：", tsfje);
    column->addLayout(fields);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "退出(Esc)", "btnCancel");
    column->addLayout(ui::buttonRow({btnOK, btnCancel}));
    bindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_Wfsh_Sele::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    // textEdited fires for typing only, not for setText. FormActivate can thus load a stored paid
    // amount without having it recalculated, and an amount typed into tsfje stays until quantity
    // or price is edited.
    connect(tsl, &QLineEdit::textEdited, this, [this] { setYfje(); });
    connect(tdj, &QLineEdit::textEdited, this, [this] { setYfje(); });
}

void TF_Wfsh_Sele::FormActivate() {
    const business::Session& session = business::session();
    mode_ = session.dialogMode;
    product_ = session.dialogKey;
    orderNumber_ = session.dialogRef;
    // Clears the row id of an earlier activation; btnOKClick relies on 0 meaning that no stored
    // row was found.
    id_ = 0;
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_kc, g_bz from jxc_goods where g_sn=? "
        "order by id limit 1",
        {product_}));
    // Label i shows column i of the select above, from g_sn in lblCode to g_bz in lblRemark. An
    // unknown product clears them all.
    const QList<QLabel*> shown{lblCode, lblName, lblSize, lblUnit, lblMaker, lblColour, lblStock, lblRemark};
    for (int i = 0; i < shown.size(); ++i)
        shown[i]->setText(goods.isEmpty() ? QString() : goods.textAt(0, i));
    const OrderRow order = orderRow(orderNumber_, product_);
    twfsl->setText(db::plainNumber(order.quantity));
    tyssl->setText(db::plainNumber(order.received));
    // The defaults offer what is still outstanding: 100 ordered, 30 received and a price of 2.5
    // give a quantity of 70 and a paid amount of 175.
    double price = order.price;
    double quantity = order.quantity - order.received;
    double paid = quantity * price;
    db::ResultSet row;
    // A staged row belongs to workRowsKey(), a line under entry to the operator's a_name with a
    // null ws_status. If several match, the highest id wins. In mode "cpjg_add" no row is read and
    // the defaults stand.
    if (mode_ == "cpjg_modi")
        row = schema::database().select(
            db::Statement("select id, ts_dj, ts_sl, ts_zje from jxc_tempspxf where g_sn=? and t_ph=? and "
                          "a_name=? order by id desc limit 1",
                          {product_, orderNumber_, business::workRowsKey()}));
    else if (mode_ == "cpjg")
        row = schema::database().select(
            db::Statement("select id, ws_dj, ws_sl, ws_sfje from jxc_wfshd where g_sn=? and gl_djh2=? and "
                          "a_name=? and ws_status is null order by id desc limit 1",
                          {product_, orderNumber_, session.a_name}));
    // Both selects return id, price, quantity and paid amount in this order, so one block can read
    // either. Stored values replace the defaults.
    if (!row.isEmpty()) {
        id_ = row.valueAt(0, 0).toLongLong();
        price = row.valueAt(0, 1).toDouble();
        quantity = row.valueAt(0, 2).toDouble();
        paid = row.valueAt(0, 3).toDouble();
    }
    tdj->setText(db::plainNumber(price));
    tsl->setText(db::plainNumber(quantity));
    tsfje->setText(db::plainNumber(paid));
    // Hidden fields keep their values, and btnOKClick still reads them. An operator who may not
    // see prices therefore saves the loaded price and an amount that follows the quantity.
    const bool prices = business::systemParams().canSeeCostPrice;
    tdj->setVisible(prices);
    tsfje->setVisible(prices);
    tsl->setFocus();
    tsl->selectAll();
}

// Replaces any amount typed before: quantity 12 at price 2.5 sets 30.
void TF_Wfsh_Sele::setYfje() {
    tsfje->setText(db::plainNumber(business::toNumber(tsl->text().trimmed()) *
                                   business::toNumber(tdj->text().trimmed())));
}

void TF_Wfsh_Sele::btnOKClick() {
    const double quantity = business::toNumber(tsl->text().trimmed());
    // The order row is read again here, so the test uses the received quantity as it stands at
    // confirmation, not the one shown since activation.
    const ReceiptLineTest test = testReceiptLine(quantity, orderRow(orderNumber_, product_));
    if (!test.refusal.isEmpty()) {
        ui::showRefusal(test.refusal);
        tsl->setFocus();
        return;
    }
    // A refusal ends the attempt, whereas a question lets the operator go on by answering yes.
    if (!test.question.isEmpty() && !ui::askYesNo(test.question)) return;
    ReceiptLineWrite line;
    // Any mode other than the two staging ones is treated as a line under entry.
    line.mode = mode_ == "cpjg_add"    ? ReceiptLineMode::StagedAdd
                : mode_ == "cpjg_modi" ? ReceiptLineMode::StagedChange
                                       : ReceiptLineMode::EntryLine;
    line.product = product_;
    line.orderNumber = orderNumber_;
    line.quantity = quantity;
    line.price = business::toNumber(tdj->text().trimmed());
    line.paid = business::toNumber(tsfje->text().trimmed());
    line.id = id_;
    // A change needs the row found on activation; without it nothing is written and the dialog
    // stays open.
    if (line.mode != ReceiptLineMode::StagedAdd && id_ == 0) return;
    // The write can still be refused. The message is then shown and the dialog stays open with the
    // typed values; only a completed write closes it as accepted.
    try {
        writeReceiptLine(line);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    closeForm(QDialog::Accepted);
}

} // namespace outsourcing
