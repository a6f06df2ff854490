/*
 * Holds two editing dialogs: one for a product line of an order, one for the needed quantity of a
 * single material in a pending order. Both are told what to edit through the session's dialog
 * fields, which FormActivate reads, and both write straight to the database, so the caller has to
 * read its rows again afterwards. The product dialog works on a new staged row, an existing staged
 * row or a row of the order under entry, depending on the mode. It recalculates the material list
 * while the quantity is typed, and tests the line before writing it.
 */
#include "outsourcing/wfjg_sele.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/columns.h"
#include "forms/formats.h"
#include "outsourcing/outsourcing.h"
#include "outsourcing/wfjg.h"
#include "platform/db/valuetext.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace outsourcing {

namespace {

// Used for display, for reading stored dates and for writing them. The three must agree, or a
// saved date would not be recognised when the line is opened again.
const char* const dateFormat = "yyyy-MM-dd";

// The goods record a dialog shows: code, name, size, unit, maker, colour, stock, remark.
void showGoods(const QString& goods, const QList<QLabel*>& shown) {
    // The select returns its columns in the order of the labels, so position i fills label i; a
    // column added in the middle shifts all that follow. Taking the lowest id picks the same goods
    // record as the order lists do.
    const db::ResultSet row = schema::database().select(db::Statement(
        "select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_kc, g_bz from jxc_goods where g_sn=? "
        "order by id limit 1",
        {goods}));
    // With no goods record the labels are blanked, so the data of the goods shown before does not
    // remain.
    for (int i = 0; i < shown.size(); ++i)
        shown[i]->setText(row.isEmpty() ? QString() : row.textAt(0, i));
}

// Captions and object names are paired by position, and there are eight names, so no more than
// eight captions may be passed. The constructors then take the labels by index in the same
// sequence.
QList<QLabel*> goodsLabels(QWidget* owner, QFormLayout* fields, const QStringList& captions) {
    static const char* const names[] = {"lblCode",  "lblName",   "lblSize",  "lblUnit",
                                        "lblMaker", "lblColour", "lblStock", "lblRemark"};
    QList<QLabel*> labels;
    for (int i = 0; i < captions.size(); ++i) {
        auto* label = new QLabel(owner);
        label->setObjectName(names[i]);
        fields->addRow(captions[i], label);
        labels << label;
    }
    return labels;
}

TF_Wfjg* orderForm() {
    return ui::FormRegistry::instance().formAs<TF_Wfjg>("TF_Wfjg");
}

} // namespace

// ---- the product line ----

TF_Wfjg_Sele::TF_Wfjg_Sele(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Wfjg_Sele");
    setWindowTitle("添加产品");
    Q_Plxx.setConnection(&schema::database());
    auto* column = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    const QList<QLabel*> labels = goodsLabels(
        this, fields,
        {"商品编号：", "商品名称：", "规格型号：", "单位：", "生产厂商：", "颜色：", "当前库存：", "备注："});
    lblCode = labels[0];
    lblName = labels[1];
    lblSize = labels[2];
    lblUnit = labels[3];
    lblMaker = labels[4];
    lblColour = labels[5];
    lblStock = labels[6];
    lblRemark = labels[7];
    tsl = ui::makeCodeEdit(this, "tsl", 9);
    fields->addRow("生产数量：", tsl);
    // The caption is a label of its own, not a plain text for addRow, so that FormActivate can
    // hide it along with the field. The order number below is built the same way.
    lblPrice = new QLabel("加工单价：", this);
    tdj = ui::makeCodeEdit(this, "tdj", 9);
    fields->addRow(lblPrice, tdj);
    dateWc = new QDateEdit(this);
    dateWc->setObjectName("dateWc");
    dateWc->setDisplayFormat(dateFormat);
    dateWc->setCalendarPopup(true);
    fields->addRow("完工日期：", dateWc);
    lblOrder = new QLabel("制造单号：", this);
    tzzdh = ui::makeCodeEdit(this, "tzzdh", 32);
    fields->addRow(lblOrder, tzzdh);
    column->addLayout(fields);
    column->addWidget(new QLabel("该产品包含的配料信息(双击修改配料数量)", this));
    lblNotice = new QLabel(this);
    lblNotice->setObjectName("lblNotice");
    lblNotice->setStyleSheet("color: red;");
    column->addWidget(lblNotice);
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName("cxGrid");
    cxGrid->setQuery(&Q_Plxx);
    column->addWidget(cxGrid);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "退出(Esc)", "btnCancel");
    column->addLayout(ui::buttonRow({btnOK, btnCancel}));
    bindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_Wfjg_Sele::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    // The textEdited signal reports typing but not setText, so filling the field in FormActivate
    // does not start the query; that method calls setPlxx itself when everything is in place.
    connect(tsl, &QLineEdit::textEdited, this, [this] { setPlxx(); });
    connect(cxGrid, &ui::Grid::rowActivated, this, [this] { cxGridViewCellDblClick(); });
}

// Prepares the dialog for each use: first defaults, then the stored row if the mode has one, then
// what the user may see, and last the material list, which depends on the quantity already being
// in its field.
void TF_Wfjg_Sele::FormActivate() {
    const business::Session& session = business::session();
    // Mode and product are copied because a nested dialog uses the same session fields:
    // cxGridViewCellDblClick puts another mode and a material id there while this form is still
    // open.
    mode_ = session.dialogMode;
    product_ = session.dialogKey;
    TF_Wfjg* form = orderForm();
    number_ = form ? form->billNo() : QString();
    // Zero means that no stored row was found. It must be reset here, or the id from an earlier
    // use could be taken for the current line in btnOKClick.
    id_ = 0;
    showGoods(product_, {lblCode, lblName, lblSize, lblUnit, lblMaker, lblColour, lblStock, lblRemark});
    // These are the values of a new line: quantity 1, the product's starting price, and completion
    // in 30 days, so a line opened on 1 March proposes 31 March. A stored row replaces them below.
    double quantity = 1;
    double price = startingPrice(product_);
    QDate completion = QDate::currentDate().addDays(30);
    QString order;
    db::ResultSet row;
    // Both selects return id, quantity, price, date and order number in that sequence, so one
    // block can read either. The staged variant takes the latest row of the product; the entry
    // variant takes the operator's own row that is not yet saved. In "cpjg_add" mode nothing is
    // read.
    if (mode_ == "cpjg_modi")
        row =
            schema::database().select(db::Statement("select id, ts_sl, ts_dj, t_ph, t_ddh from jxc_tempspxf "
                                                    "where g_sn=? and a_name=? order by id desc "
                                                    "limit 1",
                                                    {product_, business::workRowsKey()}));
    else if (mode_ == "cpjg")
        row = schema::database().select(db::Statement(
            "select id, wf_sl, wf_dj, wf_wcrq, wf_zzdh from jxc_wfjgd where gl_djh=? and g_sn=? and "
            "a_name=? and wf_status is null order by id limit 1",
            {number_, product_, session.a_name}));
    if (!row.isEmpty()) {
        id_ = row.valueAt(0, 0).toLongLong();
        quantity = row.valueAt(0, 1).toDouble();
        price = row.valueAt(0, 2).toDouble();
        // Ten characters cover the date and cut off a time: "2024-05-01 00:00:00" becomes
        // "2024-05-01". Empty or unreadable text gives an invalid date, and the default stays.
        const QDate stored = QDate::fromString(row.textAt(0, 3).left(10), dateFormat);
        if (stored.isValid()) completion = stored;
        order = row.textAt(0, 4);
    }
    tsl->setText(db::plainNumber(quantity));
    tdj->setText(db::plainNumber(price));
    dateWc->setDate(completion);
    tzzdh->setText(order);
    const business::SystemParams& params = business::systemParams();
    const bool planning = business::isOn(params.cs_scjh);
    // Hiding does not clear a field. Order number and price keep the loaded values, and btnOKClick
    // writes them back unchanged even for a user who cannot see them.
    lblOrder->setVisible(planning);
    tzzdh->setVisible(planning);
    lblPrice->setVisible(params.canSeeCostPrice);
    tdj->setVisible(params.canSeeCostPrice);
    cxGrid->setVisible(business::hasRight("qtcz", 16));
    setPlxx();
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Wfjg_Sele::setPlxx() {
    const double quantity = business::toNumber(tsl->text().trimmed());
    // Written as a negation so that a value that is not a number is refused as well; "quantity <=
    // 0" would let it pass. Closing the query empties the grid, so the needs of the previous
    // quantity do not stay on screen under the notice.
    if (!(quantity > 0)) {
        lblNotice->setText("数量必须大于0，重新输入！");
        Q_Plxx.close();
        cxGrid->refresh();
        return;
    }
    lblNotice->clear();
    // The quantity is part of the statement, so needs, costs and shortages are calculated by the
    // database for the amount typed in, before anything is saved.
    Q_Plxx.setStatement(orderMaterialsStatement(product_, quantity));
    Q_Plxx.open();
    cxGrid->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    const QList<forms::ColumnSpec> columns{
        {"pl_gsn", "配料编号"},
        {"g_name", "配料名称"},
        {"g_pjjj", "成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"pl_sl", "配料数量", ColumnFormat::Quantity},
        {"need", "需求量", ColumnFormat::Quantity},
        {"need_cost", "需求成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"stock", "库存量", ColumnFormat::Quantity},
        {"ck_name", "仓库"}};
    // The result holds more than is shown: id is used by the double click and short_stock by the
    // colouring, and neither is in the list of columns.
    forms::showOnly(cxGrid, columns);
    forms::applyColumns(cxGrid, columns);
    // A material its warehouse cannot cover is drawn in red.
    for (ui::GridColumn* column : cxGrid->columns())
        column->setTextColour([this](int row) {
            // The grid asks for the colour later, when it draws, and the query may have been
            // closed or reopened with fewer rows by then. A default QColor is invalid and stands
            // for no special colour.
            if (!Q_Plxx.isOpen() || row >= Q_Plxx.recordCount()) return QColor();
            const db::ResultSet& rows = Q_Plxx.data();
            return rows.valueAt(row, rows.columnIndex("short_stock")).toInt() == 1 ? QColor(Qt::red) : QColor();
        });
}

void TF_Wfjg_Sele::cxGridViewCellDblClick() {
    const int row = cxGrid->focusedRow();
    if (row < 0 || !Q_Plxx.isOpen()) return;
    {
        // The key is the id of the material row, not its goods code. The block ends the scope
        // before the list is read again.
        business::DialogScope scope{
            {&business::Session::dialogMode, "cpjg_sele"},
            {&business::Session::dialogKey, Q_Plxx.data().textAt(row, Q_Plxx.data().columnIndex("id"))}};
        ui::openForm("TF_Cppl_Sele");
    }
    // Runs whether or not the dialog was confirmed, so a changed material quantity shows at once
    // in needs and costs.
    setPlxx();
}

// Goes from test to questions to writing, and the line is written after all of these are passed.
// Every early return leaves the dialog open with the input intact.
void TF_Wfjg_Sele::btnOKClick() {
    const double quantity = business::toNumber(tsl->text().trimmed());
    const LineTest test = testOrderLine(product_, quantity, tzzdh->text());
    if (!test.refusal.isEmpty()) {
        ui::showRefusal(test.refusal);
        tsl->setFocus();
        return;
    }
    // Each question needs a yes; the first no stops without writing.
    for (const QString& question : test.questions)
        if (!ui::askYesNo(question)) return;
    LineWrite line;
    // Any mode other than the two staging ones ends as EntryRow, which includes the "cpjg" set by
    // the order form.
    line.mode = mode_ == "cpjg_add"    ? LineMode::StagedAdd
                : mode_ == "cpjg_modi" ? LineMode::StagedChange
                                       : LineMode::EntryRow;
    line.number = number_;
    line.product = product_;
    line.quantity = quantity;
    line.price = business::toNumber(tdj->text().trimmed());
    line.completionDate = dateWc->date().toString(dateFormat);
    line.orderNumber = tzzdh->text();
    line.id = id_;
    // A new staged line is the one case that may come without a row id. If the row to change was
    // not found when the dialog opened, id_ is still 0 and nothing is written.
    if (line.number.isEmpty() || (line.mode != LineMode::StagedAdd && id_ == 0)) return;
    try {
        writeOrderLine(line);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    closeForm(QDialog::Accepted);
}

// ---- the material of a pending order ----

TF_Wfjg_Modi::TF_Wfjg_Modi(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Wfjg_Modi");
    setWindowTitle("材料信息");
    auto* column = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    const QList<QLabel*> labels = goodsLabels(
        this, fields,
        {"商品编号：", "商品名称：", "规格型号：", "单位：", "生产厂商：", "颜色：", "当前库存：", "备注："});
    lblCode = labels[0];
    lblName = labels[1];
    lblSize = labels[2];
    lblUnit = labels[3];
    lblMaker = labels[4];
    lblColour = labels[5];
    lblStock = labels[6];
    lblRemark = labels[7];
    tsl = ui::makeCodeEdit(this, "tsl", 9);
    fields->addRow("需要数量：", tsl);
    column->addLayout(fields);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "退出(Esc)", "btnCancel");
    column->addLayout(ui::buttonRow({btnOK, btnCancel}));
    bindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_Wfjg_Modi::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
}

// The reference is the id of the material row and the key its goods code, both set by
// TF_Wfjg::openLineEditor. The code serves the labels; the quantity is read from the row itself.
void TF_Wfjg_Modi::FormActivate() {
    const business::Session& session = business::session();
    id_ = session.dialogRef.toLongLong();
    showGoods(session.dialogKey,
              {lblCode, lblName, lblSize, lblUnit, lblMaker, lblColour, lblStock, lblRemark});
    tsl->setText(schema::getValue(db::Statement("select pl_zsl from jxc_wfjgdpl where id=?", {id_})));
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Wfjg_Modi::btnOKClick() {
    try {
        // Changes the needed quantity alone. The cost of the product row is brought up to date by
        // the caller, which runs updateJgcb once this dialog has closed.
        setMaterialNeed(id_, business::toNumber(tsl->text().trimmed()));
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    closeForm(QDialog::Accepted);
}

} // namespace outsourcing
