/*
 * Runs the outsourced-material adjustment as a variant of the common document form: it supplies
 * texts, column names, SQL and checks, and adds a supplier field with a search panel to the
 * header. The supplier's code is kept apart from the name shown and goes into the saved header,
 * the report and the picker's target. Materials come in through TF_Wftz_Add and are changed
 * through TF_Wftz_Sele; both learn what to work on from session values set just before they open.
 * A material already taken locks warehouse and supplier. The same methods serve the entry tab and
 * the pending tab, told apart by Target or by the caller tag.
 */
#include "outsourcing/wftz.h"

#include "business/combos.h"
#include "business/documentkind.h"
#include "business/session.h"
#include "forms/conditions.h"
#include "forms/partnerpanel.h"
#include "forms/warehouses.h"
#include "outsourcing/wftz_add.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace outsourcing {

namespace {

forms::DocumentTexts adjustmentTexts() {
    return {.caption = "外发加工物料调整",
            .entryTab = "物料调整单",
            .pendingTab = "待审核调整单",
            .noLines = "单据中没有收货信息，不能保存！",
            .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                   "保存后如果有问题可以在“外发查询”功能中取消审核！",
            .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                               "处于“未审核”状态的外发调整单，可以在“待审核调\r\n\r\n"
                               "整单”面板中，进行审核操作！",
            .deleteLineQuestion = "您确定要删除当前选中的材料吗！",
            .deletePendingLineQuestion = "您确定要删除当前选中的配料吗！",
            .deleteLog = "删除外发调整单：",
            .savedLogUnit = "种材料",
            .pendingListTemplate = "wftzdsh.fr3"};
}

// Tells the frame which database columns to use for this document. Quantity and amount are the
// line totals pl_zsl and pl_zcb, the same two that declareColumns sums in the line grid, not the
// per-unit pl_sl and pl_cb.
forms::DocumentColumns adjustmentColumns() {
    return {.note = "wt_note",
            .handler = "u_sn",
            .warehouses = {"ck_sn"},
            .lineQuantity = "pl_zsl",
            .lineAmount = "pl_zcb",
            .handlerRole = "u_cg"};
}

} // namespace

TF_Wftz::TF_Wftz(QWidget* parent)
    : forms::DocumentForm(*business::documentKind("WT"), adjustmentTexts(), adjustmentColumns(), parent) {
    setObjectName("TF_Wftz");
    setPendingSearchCaption("请输入单据相关信息进行查询：");
    setHeaderCaptions({.date = "调整日期：", .warehouse = "调整仓库："});
    auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout());
    tghs = ui::makeCodeEdit(headerArea(), "tghs", 32);
    tghs->setPlaceholderText("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    btnSeleGhs = ui::makeButton(headerArea(), "...", "btnSeleGhs");
    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(tghs, 1);
    supplierRow->addWidget(btnSeleGhs);
    // Taken once, before anything is added: the label and the field must land in the same new row,
    // and rowCount() would have grown after the first addWidget.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel("外发厂商：", headerArea()), row, 0);
    grid->addLayout(supplierRow, row, 1);
    RzPanelGhs = new forms::PartnerPanel(forms::PartnerPanel::Partners::Suppliers, cxTab1, "RzPanelGhs");
    cxTab1->layout()->addWidget(RzPanelGhs);
    RzPanelGhs->hide();
    // textEdited fires for typing only, not for setText. So when supplierChosen or entryPrepared
    // fills in a name, the panel does not pop up again.
    connect(tghs, &QLineEdit::textEdited, this, [this] { tghsKeyUp(); });
    connect(btnSeleGhs, &QPushButton::clicked, this, &TF_Wftz::btnSeleGhsClick);
    connect(RzPanelGhs, &forms::PartnerPanel::chosen, this, &TF_Wftz::supplierChosen);

    btnAdd->setText("调整商品添加(F2)");
    btnImportExport->hide();
    setBarcodePanelOffered(false);
    btnAdd2->setText("新增材料");
    btnModi2->setText("修改材料");
    btnDel2->setText("删除材料");
    declareColumns();
}

// The field names must match what the two SELECTs return. In the lines, g_name, gg_name, dw_name
// and product_name come from the joins of linesStatement; in the pending list, ck_name, ghs_name
// and u_name come from those of pendingStatement. A field renamed there has to be renamed here as
// well.
void TF_Wftz::declareColumns() {
    using forms::ColumnFormat;
    using forms::PriceTag;
    setGridColumns(
        {.lines = {{"pl_gsn", "材料编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count,
                    "记录数：0"},
                   {"g_name", "材料名称"},
                   {"gg_name", "规格型号"},
                   {"dw_name", "单位"},
                   {"pl_sl", "单位数量", ColumnFormat::Quantity},
                   {"pl_cb", "单位成本", ColumnFormat::Money, PriceTag::CostPrice},
                   {"pl_zsl", "调整数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                   {"pl_zcb", "调整总成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
                   {"product_name", "产品名称"},
                   {"gl_djh2", "外发单号"}},
         .pending = {
             {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
             {"wt_rq", "调整日期"},
             {"ck_name", "调整仓库"},
             {"ghs_name", "外发厂商"},
             {"u_name", "经办人"},
             {"a_name", "操作员"},
             {"wt_note", "备注"}}});
}

void TF_Wftz::fillDefaults() {
    declareColumns();
}

// Starts a fresh entry with the default supplier. Code and name are set together, since the field
// shows only the name while everything stored uses the code. linesReread then sets the header
// locks from the current line count.
void TF_Wftz::entryPrepared() {
    RzPanelGhs->hide();
    supplierCode_ = business::getDefaultSupplierCode();
    tghs->setText(business::getDefaultSupplierName());
    linesReread();
}

// The warehouse and the processor are fixed by the first material taken.
void TF_Wftz::linesReread() {
    // Works in both directions: with one line the three controls are locked, and once a reread
    // finds no lines they are free again. A change of supplier in between would leave lines taken
    // from another supplier's orders.
    const bool free = lineCount() == 0;
    comCk->setEnabled(free);
    tghs->setEnabled(free);
    btnSeleGhs->setEnabled(free);
}

void TF_Wftz::tghsKeyUp() {
    RzPanelGhs->showFiltered(tghs->text().trimmed());
}

void TF_Wftz::btnSeleGhsClick() {
    RzPanelGhs->showFiltered(tghs->text().trimmed());
}

// The one place where a choice in the panel reaches the form; code and name must change together
// here too.
void TF_Wftz::supplierChosen(const QString& code, const QString& name) {
    supplierCode_ = code;
    tghs->setText(name);
}

bool TF_Wftz::keyTaken(int key) {
    return RzPanelGhs->handleKey(key);
}

// The first missing choice wins, warehouse before handler, and gets the focus; an empty string
// means there is nothing to refuse. The supplier is not tested here: openGoodsPicker turns away a
// blank supplier field before the picker opens.
QString TF_Wftz::entryRefusal() {
    if (ui::comboCode(comCk).isEmpty()) {
        comCk->setFocus();
        return "请选择仓库！";
    }
    if (ui::comboCode(comUser).isEmpty()) {
        comUser->setFocus();
        return "请选择经办人！";
    }
    return QString();
}

QList<QPair<QString, QVariant>> TF_Wftz::headerValues() {
    return {{"ghs_sn", supplierCode_}};
}

// Public form of the check. checkDocument, which the frame calls, forwards to it, so both ways in
// run the same steps.
business::CheckResult TF_Wftz::checkDj(const QString& number, qlonglong headerId) {
    return business::checkBill(kind(), number, checkSteps(number, headerId));
}

business::CheckResult TF_Wftz::checkDocument(const QString& number, qlonglong headerId) {
    return checkDj(number, headerId);
}

AdjustmentTarget TF_Wftz::target(const QString& tag) {
    if (tag == "wftz")
        return {numberForNewLines(), ui::comboCode(comCk), supplierCode_, tghs->text().trimmed(), true};
    const QString number = pendingNumber();
    if (number.isEmpty()) return {};
    // The pending tab's target comes from the stored header, not from the entry controls, which
    // may show another warehouse or supplier. The condition wt_status=0 is the one the pending
    // list uses. The left join still gives the header when its supplier has no row in jxc_ghsxx.
    const db::ResultSet header =
        schema::database().select(db::Statement("select h.ck_sn, h.ghs_sn, s.ghs_name from jxc_wftzd h left "
                                                "join jxc_ghsxx s on s.ghs_sn=h.ghs_sn where "
                                                "h.gl_djh=? and h.wt_status=0 order by h.id limit 1",
                                                {number}));
    if (header.isEmpty()) return {};
    return {number, header.textAt(0, 0), header.textAt(0, 1), header.textAt(0, 2), false};
}

void TF_Wftz::openGoodsPicker(Target target) {
    // Only the entry tab needs this test; a pending document brings its supplier from its own
    // header.
    if (target == Target::Entry && tghs->text().trimmed().isEmpty()) {
        ui::showRefusal("请选择外发厂商！");
        return;
    }
    auto* picker = ui::FormRegistry::instance().formAs<TF_Wftz_Add>("TF_Wftz_Add");
    if (!picker) {
        ui::openForm("TF_Wftz_Add");
        return;
    }
    {
        // The caller tag must be in the session while the picker runs, because its FormActivate
        // passes it to target(). The inner block ends the scope as soon as the dialog closes,
        // before linesWritten.
        business::DialogScope scope{{&business::Session::goodsCaller, callerTag(target)}};
        ui::showModal(*picker);
    }
    if (target == Target::Entry) linesWritten(true);
}

void TF_Wftz::openLineEditor(Target target, qlonglong lineId) {
    // The line is looked up again by id; if it has gone or has no material code, no editor opens.
    const QString material =
        schema::getValue(db::Statement("select pl_gsn from jxc_wftzdpl where id=?", {lineId}));
    if (material.isEmpty()) return;
    {
        business::DialogScope scope{
            {&business::Session::dialogMode, target == Target::Entry ? "entry" : "pending"},
            {&business::Session::dialogKey, material},
            {&business::Session::dialogRef, QString::number(lineId)}};
        ui::openForm("TF_Wftz_Sele");
    }
    if (target == Target::Entry) openGridViewData();
}

// Goods are joined through min(id) so that a code occurring twice in jxc_goods cannot double a
// line: with goods rows 4 and 9 under one code, the line meets row 4 only. The join is made twice,
// for the material (pl_gsn) and for the product it belongs to (g_sn). Left joins keep lines whose
// goods row is missing.
db::Statement TF_Wftz::linesStatement(const QString& number, bool ownLinesOnly) const {
    db::Statement select(
        "select l.*, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, p.g_name as product_name from "
        "jxc_wftzdpl l left join jxc_goods g on g.id=(select min(id) from jxc_goods where g_sn=l.pl_gsn) "
        "left "
        "join jxc_goods p on p.id=(select min(id) from jxc_goods where g_sn=l.g_sn) where l.gl_djh=?",
        {number});
    if (ownLinesOnly) {
        select.sql += " and l.a_name=?";
        // Placeholders are filled in order, so this value must be bound after the document number
        // already given to the constructor.
        select.bind(business::session().a_name);
    }
    select.sql += " order by l.id";
    return select;
}

db::Statement TF_Wftz::pendingStatement(const QString& keyword) const {
    // The search box's text is not a condition of this list.
    Q_UNUSED(keyword)
    forms::Conditions where;
    where.add("h.wt_status=0");
    // Has to come before where.statement, which turns the collected conditions into the SQL.
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    return where.statement("select h.*, c.ck_name, u.u_name, s.ghs_name from jxc_wftzd h left join jxc_ckxx "
                           "c on c.ck_sn=h.ck_sn "
                           "left join jxc_user u on u.u_sn=h.u_sn left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn",
                           " order by h.gl_djh");
}

QList<QPair<QString, QString>> TF_Wftz::entryReportVariables() {
    db::Connection& db = schema::database();
    const db::ResultSet company =
        db.select(db::Statement("select c_name, c_tele, c_address from jxc_company order by id limit 1"));
    // The supplier is read again by code, since the form holds only its name while the report also
    // prints contact, telephone and address.
    const db::ResultSet supplier = db.select(db::Statement(
        "select ghs_name, ghs_lxr, ghs_tele, ghs_address from jxc_ghsxx where ghs_sn=? order by id limit 1",
        {supplierCode_}));
    // A missing company or supplier row prints as empty text instead of reading row 0 of an empty
    // result.
    const auto field = [](const db::ResultSet& rows, int column) {
        return rows.isEmpty() ? QString() : rows.textAt(0, column);
    };
    return {{"gldjh", billNo()},
            {"uName", comUser->currentText()},
            {"jhDate", billDate().toString("yyyy-MM-dd")},
            {"ckName", comCk->currentText()},
            {"Note", tnote->text().trimmed()},
            {"ghsName", field(supplier, 0)},
            {"ghsLxr", field(supplier, 1)},
            {"ghsTele", field(supplier, 2)},
            {"ghsAddress", field(supplier, 3)},
            {"comName", field(company, 0)},
            {"comTele", field(company, 1)},
            {"comAddress", field(company, 2)}};
}

} // namespace outsourcing
