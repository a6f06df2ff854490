/*
 * Adapts the shared document frame to outsourced processing orders, from entry through the pending
 * list to the check. Product rows in jxc_wfjgd and material rows in jxc_wfjgdpl are joined by
 * order number and product code, so whatever renames, moves or deletes one side must carry the
 * other along. Rows with a null wf_status are under entry and those with 0 are pending; the
 * statements here separate the two tabs by that. Edits go through dialogs that get their input
 * from session fields, and the form reads its grids again afterwards.
 */
#include "outsourcing/wfjg.h"

#include "business/combos.h"
#include "business/documentkind.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "forms/conditions.h"
#include "forms/partnerpanel.h"
#include "outsourcing/outsourcing.h"
#include "outsourcing/processorfields.h"
#include "outsourcing/wfjg_add.h"
#include "platform/db/transaction.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace outsourcing {

namespace {

const char* const newDepartmentItem = "添加新部门...";

forms::DocumentTexts orderTexts() {
    return {.caption = "外发加工",
            .entryTab = "外发加工单",
            .pendingTab = "待审核外发加工单",
            .noLines = "单据中没有业务发生，不能保存！",
            .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                   "保存后如果有问题可以在“外发查询”功能中取消审核！",
            .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                               "处于“未审核”状态的外发加工单，可以在“待审核外发\r\n\r\n"
                               "加工单”面板中，进行审核操作！",
            .deleteLineQuestion = "您确定要删除当前选中的产品吗！",
            .deleteLog = "删除外发加工单：",
            .savedLogUnit = "种材料",
            .pendingListTemplate = "wfjgdsh.fr3"};
}

// Tells the frame which jxc_wfjgd columns play the general roles of note, handler, quantity, price
// and amount. With the warehouse box off, headerValues has no warehouse to offer and sends ck_sn
// empty.
forms::DocumentColumns orderColumns() {
    return {.note = "wf_note",
            .handler = "u_sn",
            .lineQuantity = "wf_sl",
            .linePrice = "wf_dj",
            .lineAmount = "wf_yfje",
            .handlerRole = "u_cg",
            .warehouseBox = false};
}

} // namespace

// The kind is dereferenced before the body runs, so "WF" must already be a known document kind
// when the form is built. The body then reshapes what the base constructor made, which is why
// captions, buttons and the pending menu can be changed here.
TF_Wfjg::TF_Wfjg(QWidget* parent)
    : forms::DocumentForm(*business::documentKind("WF"), orderTexts(), orderColumns(), parent) {
    setObjectName("TF_Wfjg");
    setPendingSearchCaption("请输入单据相关信息进行查询：");
    setHeaderCaptions({.date = "开单日期："});
    // The cast gives null if the header area does not have a grid layout, so the frame's header
    // has to keep one.
    processor_ = new ProcessorFields(headerArea(), qobject_cast<QGridLayout*>(headerArea()->layout()), cxTab1,
                                     newDepartmentItem);
    // These four are second pointers to widgets that ProcessorFields made. They let other code
    // reach the fields on the form; the form neither creates nor deletes them through these
    // members.
    tghs = processor_->tghs;
    btnSeleGhs = processor_->btnSeleGhs;
    comDept = processor_->comDept;
    RzPanelGhs = processor_->RzPanelGhs;
    connect(processor_, &ProcessorFields::newDepartmentWanted, this, [this] { comDeptPropertiesChange(); });
    // The tag is the same one that comDeptPropertiesChange puts into pickerCaller. Change the two
    // together.
    ui::registerCallerBox("wfjg", ui::CallerBox::Department, comDept);

    btnAdd->setText("加工产品添加(F2)");
    btnImportExport->hide();
    setBarcodePanelOffered(false);
    // Products are added only to the order under entry; the pending tab edits materials.
    btnAdd2->hide();
    btnModi2->setText("修改配料");
    btnDel2->setText("删除配料");
    // A disconnect with three nulls drops every connection made from the button so far. Without it
    // a handler attached by the frame would run beside btnDeleClick on the same click, and the
    // button's meaning here is a material, not a product row.
    disconnect(btnDel2, nullptr, nullptr, nullptr);
    connect(btnDel2, &QPushButton::clicked, this, &TF_Wfjg::btnDeleClick);
    disconnect(btnDelete2, nullptr, nullptr, nullptr);
    connect(btnDelete2, &QPushButton::clicked, this, &TF_Wfjg::btn_Dele2Click);
    // The menu entry is found by its exact caption, including the accelerator. If that text
    // changes in the frame, the loop matches nothing and the entry keeps its former handler.
    for (QAction* action : pendingMenu->actions())
        if (action->text() == "删除单据(&Z)") {
            disconnect(action, nullptr, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &TF_Wfjg::btn_Dele2Click);
        }
    auto* explanation = new QLabel("说明：\n“待审核”的外发加工单只有变成“已审核”状态后，\n"
                                   "才能使库存量、账务等信息发生变化。“已审核”状态\n"
                                   "的单据不允许再修改，“待审核”的允许修改。",
                                   cxTab2);
    cxTab2->layout()->addWidget(explanation);
    declareColumns();
}

// Runs in the constructor and again from fillDefaults, so both column lists are rebuilt from the
// planning switch as it stands at that time. The lists are local and replace the earlier ones as a
// whole through setGridColumns.
void TF_Wfjg::declareColumns() {
    using forms::ColumnFormat;
    using forms::ColumnSpec;
    using forms::PriceTag;
    const bool planning = business::isOn(business::systemParams().cs_scjh);
    QList<ColumnSpec> lines{
        {"g_sn", "产品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "0"},
        {"g_name", "产品名称"},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
        {"wf_sl", "加工数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        {"wf_cb", "单位成本", ColumnFormat::Money, PriceTag::CostPrice},
        {"wf_zcb", "总成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"wf_dj", "加工单价", ColumnFormat::Money, PriceTag::CostPrice},
        {"wf_yfje", "加工费", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"wf_wcrq", "完成日期"}};
    if (planning) lines << ColumnSpec{"wf_zzdh", "制造单号"};
    QList<ColumnSpec> pending{
        {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"wf_fdrq", "发单日期"},
        {"g_sn", "产品编号"},
        {"g_name", "商品名称"},
        {"gg_name", "规格型号"},
        {"dw_name", "单位"},
        {"color_name", "颜色"},
        {"wf_dj", "加工单价", ColumnFormat::Money, PriceTag::CostPrice},
        {"wf_sl", "加工数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        {"wf_yfje", "应付金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"wf_sfje", "实付金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"de_name", "外发部门"},
        {"wf_wcrq", "预计完工"},
        {"ghs_name", "加工厂商"}};
    // The list is extended in two steps so that the manufacturing order number, when planning is
    // on, stands before handler, operator and remark instead of at the end.
    if (planning) pending << ColumnSpec{"wf_zzdh", "制造单号"};
    pending << ColumnSpec{"u_name", "经办人"} << ColumnSpec{"a_name", "操作员"}
            << ColumnSpec{"wf_note", "备注"};
    setGridColumns({.lines = lines, .pending = pending});
}

void TF_Wfjg::fillDefaults() {
    processor_->fillDepartments();
    declareColumns();
}

// Clears the processor fields of the previous order before the new one is typed in, then tidies
// the material rows kept under the new number.
void TF_Wfjg::entryPrepared() {
    processor_->reset();
    // Materials left without their products under the new number are not the new order's.
    db::Transaction tx(schema::database());
    // Removes this operator's materials whose product is not among the rows of the number. If P1
    // and P2 have materials but the order has a row for P1 alone, the materials of P2 go. The
    // inner select does not ask for the operator, so a product row entered by somebody else also
    // keeps the materials.
    schema::database().exec(
        db::Statement("delete from jxc_wfjgdpl where gl_djh=? and a_name=? and not exists "
                      "(select 1 from jxc_wfjgd w where w.gl_djh=jxc_wfjgdpl.gl_djh and "
                      "w.g_sn=jxc_wfjgdpl.g_sn)",
                      {billNo(), business::session().a_name}));
    tx.commit();
}

// ---- processor and department ----

void TF_Wfjg::tghsKeyUp() {
    processor_->showPanel();
}

void TF_Wfjg::btnSeleGhsClick() {
    processor_->showPanel();
}

void TF_Wfjg::supplierChosen(const QString& code, const QString& name) {
    processor_->chosen(code, name);
}

const QString& TF_Wfjg::supplierCode() const {
    return processor_->code();
}

bool TF_Wfjg::keyTaken(int key) {
    return processor_->handleKey(key);
}

void TF_Wfjg::comDeptPropertiesChange() {
    // The scope must be a named local: it then lives until the function returns and covers the
    // whole openForm call. An unnamed temporary would be destroyed before the form opens.
    business::DialogScope scope{{&business::Session::pickerCaller, "wfjg"}};
    ui::openForm("TF_Dept");
}

// ---- save and check ----

QString TF_Wfjg::entryRefusal() {
    // Both an empty code and "-1" count as no department chosen. The focus is set before the text
    // is returned, so the user lands on the box to fill in; an empty result at the end means there
    // is no objection.
    if (ui::comboCode(comDept).isEmpty() || ui::comboCode(comDept) == "-1") {
        comDept->setFocus();
        return "请选择外发部门！";
    }
    if (ui::comboCode(comUser).isEmpty()) {
        comUser->setFocus();
        return "请选择经办人！";
    }
    return QString();
}

QList<QPair<QString, QVariant>> TF_Wfjg::headerValues() {
    return {{"ghs_sn", supplierCode()},
            {"de_sn", ui::comboCode(comDept)},
            {"ck_sn", QString()},
            {"wf_flag", "0"}};
}

QString TF_Wfjg::negativeStockText(const QString& number) {
    // The line editor tested the materials; the check tests them again.
    Q_UNUSED(number)
    return QString();
}

// The frame's hook checkDocument ends here too, so a check started from the form and one started
// from elsewhere with just a number (headerId 0) go through the same steps.
business::CheckResult TF_Wfjg::checkDj(const QString& number, qlonglong headerId) {
    return business::checkBill(kind(), number, checkSteps(number, headerId));
}

business::CheckResult TF_Wfjg::checkDocument(const QString& number, qlonglong headerId) {
    return checkDj(number, headerId);
}

// ---- rows under entry ----

db::Statement TF_Wfjg::linesStatement(const QString& number, bool ownLinesOnly) const {
    // The subselect picks one goods record per code. If code A exists with ids 7 and 12, a plain
    // join on g_sn would show the order line twice and double its sums; this one takes id 7 and
    // gives one row. The left join keeps a line whose goods record is missing.
    QString sql =
        "select l.*, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name from jxc_wfjgd l left join "
        "jxc_goods g on g.id=(select min(id) from jxc_goods where g_sn=l.g_sn) where l.gl_djh=?";
    db::Statement select(sql, {number});
    if (ownLinesOnly) {
        // The rows under entry: not yet saved.
        select.sql += " and l.a_name=? and l.wf_status is null";
        // Values are bound in the order of the question marks: number first, operator second. The
        // "order by" is added after this condition, since SQL does not allow a condition behind
        // it.
        select.bind(business::session().a_name);
    }
    select.sql += " order by l.id";
    return select;
}

// Keeps the materials with their product rows when the order gets another number; an empty target
// deletes them instead. It opens no transaction of its own.
void TF_Wfjg::moveFollowingRows(const QString& from, const QString& to, bool operatorOnly) {
    QString sql = to.isEmpty() ? "delete from jxc_wfjgdpl where gl_djh=?"
                               : "update jxc_wfjgdpl set gl_djh=? where gl_djh=?";
    // The values have to follow the placeholders of whichever statement was chosen. Moving A to B
    // for one operator binds B, A, operator; deleting A for one operator binds A, operator.
    QVariantList values;
    if (!to.isEmpty()) values << to;
    values << from;
    if (operatorOnly) {
        sql += " and a_name=?";
        values << business::session().a_name;
    }
    schema::database().exec(db::Statement(sql, values));
}

// Looks up number and product through the product row, so it must run while that row still exists.
// Once the row is deleted the inner select finds nothing and the materials would stay behind.
void TF_Wfjg::deleteFollowingRowsOfLine(qlonglong lineId) {
    schema::database().exec(db::Statement(
        "delete from jxc_wfjgdpl where a_name=? and exists (select 1 from jxc_wfjgd l where l.id=? and "
        "l.gl_djh=jxc_wfjgdpl.gl_djh and l.g_sn=jxc_wfjgdpl.g_sn)",
        {business::session().a_name, lineId}));
}

// Called by the picker after it has written its rows. The form changes to the picker's number if
// that differs, and reads the lines again in either case, because rows may be new under an
// unchanged number.
void TF_Wfjg::pickerConfirmed(const QString& number) {
    if (!number.isEmpty() && number != billNo()) showNumber(number);
    openGridViewData();
}

void TF_Wfjg::openGoodsPicker(Target target) {
    if (target != Target::Entry) return;
    auto* picker = ui::FormRegistry::instance().formAs<TF_Wfjg_Add>("TF_Wfjg_Add");
    if (!picker) {
        ui::openForm("TF_Wfjg_Add");
        return;
    }
    business::DialogScope scope{{&business::Session::goodsCaller, "wfjg"}};
    ui::showModal(*picker);
    openGridViewData();
}

// The meaning of lineId depends on the target: under entry it is the id of a product row in
// jxc_wfjgd, on the pending tab the id of a material row in jxc_wfjgdpl. Mixing them would address
// an unrelated row.
void TF_Wfjg::openLineEditor(Target target, qlonglong lineId) {
    if (target == Target::Entry) {
        const QString product =
            schema::getValue(db::Statement("select g_sn from jxc_wfjgd where id=?", {lineId}));
        if (product.isEmpty()) return;
        // The editor treats "cpjg" as a change to a row already in the order and finds it by order
        // number and product code, so the product is passed and not the row id.
        business::DialogScope scope{{&business::Session::goodsCaller, "wfjg"},
                                    {&business::Session::dialogMode, "cpjg"},
                                    {&business::Session::dialogKey, product}};
        ui::openForm("TF_Wfjg_Sele");
        openGridViewData();
        return;
    }
    // The pending tab's lower grid holds materials: their editor.
    const int row = gridPendingLines->focusedRow();
    if (row < 0 || !Q_Shsp.isOpen()) return;
    // Number and product are read before the dialog opens, so that the costs are later worked out
    // for the row that was focused at that moment.
    const QString number = pendingNumber();
    const QString product = pendingProduct(gridPending->focusedRow());
    {
        // The inner block ends the scope before updateJgcb runs. The key is the goods code of the
        // material, for display; the reference is the id of the row to change.
        business::DialogScope scope{
            {&business::Session::goodsCaller, "wfjgsh"},
            {&business::Session::dialogKey, Q_Shsp.data().textAt(row, Q_Shsp.data().columnIndex("pl_gsn"))},
            {&business::Session::dialogRef, QString::number(lineId)}};
        ui::openForm("TF_Wfjg_Modi");
    }
    // Confirmed or not, the product row's costs follow its materials.
    updateJgcb(number, product);
}

// ---- pending tab ----

db::Statement TF_Wfjg::pendingStatement(const QString& keyword) const {
    forms::Conditions where;
    where.add("h.wf_status=0");
    where.keyword({"g.g_name", "g.g_jm", "h.g_sn", "g.gg_name"}, keyword);
    // The conditions are placed between the two strings. Sorting by number and then id keeps the
    // products of one order together in the sequence they were entered.
    return where.statement(
        "select h.*, g.g_name, g.gg_name, g.dw_name, g.color_name, s.ghs_name, d.de_name, u.u_name from "
        "jxc_wfjgd h left join jxc_goods g on g.id=(select min(id) from jxc_goods where g_sn=h.g_sn) left "
        "join "
        "jxc_ghsxx s on s.ghs_sn=h.ghs_sn left join jxc_dept d on d.de_sn=h.de_sn left join jxc_user u on "
        "u.u_sn=h.u_sn",
        " order by h.gl_djh, h.id");
}

// Returns an empty code when the list is closed or the row lies outside it, which covers a grid
// without a focused row. Callers can therefore pass focusedRow() unchecked.
QString TF_Wfjg::pendingProduct(int row) const {
    if (!Q_Shdj.isOpen() || row < 0 || row >= Q_Shdj.recordCount()) return QString();
    return Q_Shdj.data().textAt(row, Q_Shdj.data().columnIndex("g_sn"));
}

// Lists the materials of the focused product, not of the whole order: with P1 and P2 in one order
// and the focus on P2, the rows with g_sn P2 appear. The goods data is joined through pl_gsn, the
// material's own code.
db::Statement TF_Wfjg::pendingLinesStatement(const QString& number, int pendingRow) const {
    return db::Statement("select m.*, g.g_name, g.dw_name, g.gg_name, g.color_name from jxc_wfjgdpl m left "
                         "join jxc_goods g on "
                         "g.id=(select min(id) from jxc_goods where g_sn=m.pl_gsn) where m.gl_djh=? and "
                         "m.g_sn=? order by m.id",
                         {number, pendingProduct(pendingRow)});
}

QString TF_Wfjg::pendingLinesCaption(const QString& number, int pendingRow) const {
    const QString name = Q_Shdj.isOpen() && pendingRow >= 0
                             ? Q_Shdj.data().textAt(pendingRow, Q_Shdj.data().columnIndex("g_name"))
                             : QString();
    return "单据的配料信息：" + number + " " + name;
}

// An order that already has a receipt keeps its date; the refusal names the receipt. An empty
// result lets the change go on.
QString TF_Wfjg::redateRefusal(const QString& number) const {
    const QString receipt = receiptOf(number);
    return receipt.isEmpty() ? QString()
                             : "外发加工单" + number + "已有外发收货单" + receipt + "，不能更改日期！";
}

// Gives 0 when no material is focused or the list is closed; btnDeleClick takes that as nothing to
// do.
qlonglong TF_Wfjg::selectedMaterialId() const {
    const int row = gridPendingLines->focusedRow();
    if (row < 0 || !Q_Shsp.isOpen() || row >= Q_Shsp.recordCount()) return 0;
    return Q_Shsp.data().valueAt(row, Q_Shsp.data().columnIndex("id")).toLongLong();
}

void TF_Wfjg::updateJgcb(const QString& number, const QString& product) {
    if (number.isEmpty()) return;
    db::Transaction tx(schema::database());
    // The namespace must be written out. Inside the class the bare name finds this method first,
    // and the call would recurse without end.
    outsourcing::updateJgcb(number, product);
    tx.commit();
}

void TF_Wfjg::btnTab2ModiClick() {
    btnModi2Click();
}

void TF_Wfjg::btnDeleClick() {
    const qlonglong id = selectedMaterialId();
    if (id <= 0) return;
    if (!ui::askYesNo("您确定要删除当前选中的配料吗！")) return;
    try {
        // A true result calls for a new search of the whole pending list; otherwise it is enough
        // to reload the materials in the lower grid. A refusal is shown and leaves both grids as
        // they are.
        if (deleteMaterial(id)) {
            btnSearch2Click();
            return;
        }
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    setShspList();
}

// Serves the delete button and the menu entry rewired in the constructor. What goes to
// deletePendingRow is the id of the focused product row, not the order number.
void TF_Wfjg::btn_Dele2Click() {
    const int row = gridPending->focusedRow();
    if (pendingNumber().isEmpty() || row < 0) return;
    if (!ui::askYesNo(texts().deleteBillQuestion)) return;
    try {
        deletePendingRow(Q_Shdj.data().valueAt(row, Q_Shdj.data().columnIndex("id")).toLongLong());
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    btnSearch2Click();
}

// ---- printing ----

QList<QPair<QString, QString>> TF_Wfjg::entryReportVariables() {
    // The totals come from the database, not the grid. An aggregate without grouping returns one
    // row even for an order with no lines, and coalesce turns its nulls into 0, so reading row 0
    // below is valid.
    const db::ResultSet sums = schema::database().select(db::Statement(
        "select coalesce(sum(wf_sl), 0), coalesce(sum(wf_yfje), 0) from jxc_wfjgd where gl_djh=?",
        {billNo()}));
    return QList<QPair<QString, QString>>{{"gldjh", billNo()},
                                          {"uName", comUser->currentText()},
                                          {"jhDate", forms::documentDateText(billDate())},
                                          {"de_name", comDept->currentText()},
                                          {"Note", tnote->text().trimmed()},
                                          {"zsl", sums.textAt(0, 0)},
                                          {"zfy", sums.textAt(0, 1)}} +
           processor_->reportVariables();
}

} // namespace outsourcing
