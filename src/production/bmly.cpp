/*
 * Drives the form for department requisitions and, when returns_ is set, for department returns.
 * Both kinds share the tables jxc_bmlyd for headers and jxc_bmlysp for lines, and are told apart
 * by ly_flag, 1 or -1. The document form frame supplies the tabs, while the overrides here hand it
 * texts, columns, SQL statements, header values and refusals. Pickers and line editors are opened
 * with a caller tag in the session; a picker passes that tag to target() to learn the document,
 * warehouse, department and date. When such a dialog closes, the entry tab rereads its lines,
 * while the pending tab reruns its search and selects the same document again.
 */
#include "production/bmly.h"

#include "business/documentkind.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/combofill.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "production/productionreceipt.h"
#include "production/requisition.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace production {

namespace {

// fillDefaults puts this text into the department box and comDeptChange recognises the entry by
// comparing with it, so both have to use this one constant.
const char* const newDepartmentItem = "添加新部门...";

// The pending question breaks the panel name across two lines after its first character: for
// "领用单", left(1) gives "领" and mid(1) gives "用单". A return has no bills template, which fits the
// query tab's print button being hidden for it.
forms::DocumentTexts requisitionTexts(bool returns) {
    const QString document = returns ? "退回单" : "领用单";
    return {.caption = returns ? "部门退回" : "部门领用",
            .entryTab = returns ? "部门退回单" : "部门领用单",
            .pendingTab = returns ? "待审核退回单" : "待审核领用单",
            .queryTab = returns ? "待退回单据查询" : "综合查询",
            .noLines = "单据中没有业务发生，不能保存！",
            .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                   "保存后如果有问题可以在“生产查询”功能中取消审核！",
            .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的" +
                               document + "，可以在“待审核" + document.left(1) + "\r\n\r\n" +
                               document.mid(1) + "”面板中，进行修改及审核操作！",
            .deleteLineQuestion = "您确定要删除当前选中的产品吗！",
            .deletePendingLineQuestion = "您确定要删除当前选中的商品吗！",
            .deleteLog = returns ? "删除部门退回单：" : "删除部门领用单：",
            .pendingListTemplate = returns ? "bmthdsh.fr3" : "bmlydsh.fr3",
            .billsTemplate = returns ? QString() : QString("bmlycx.fr3")};
}

// Both kinds use the same column names. Several of them also stand literally in the SQL further
// down, so a renamed column has to be changed in both places.
forms::DocumentColumns requisitionColumns() {
    return {.note = "ly_note",
            .handler = "u_sn",
            .warehouses = {"ck_sn"},
            .lineQuantity = "ly_sl",
            .linePrice = "ly_dj",
            .lineAmount = "ly_zje",
            .handlerRole = "u_cg"};
}

// Costs and pickers receive dates as text in this form, for example "2024-03-05". An invalid date
// gives an empty text.
QString dateText(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

} // namespace

TF_Bmly::TF_Bmly(QWidget* parent) : TF_Bmly(false, parent) {}

// Both kind codes must be known to documentKind, because its result is dereferenced at once. The
// base arguments read the parameter and not returns_, since members are set only after the base
// has been built.
TF_Bmly::TF_Bmly(bool returns, QWidget* parent)
    : forms::DocumentForm(*business::documentKind(returns ? "LT" : "LY"), requisitionTexts(returns),
                          requisitionColumns(), parent),
      returns_(returns) {
    setObjectName(returns ? "TF_Bmth" : "TF_Bmly");
    setHeaderCaptions({.date = "开单日期：", .warehouse = returns ? "退回仓库：" : "领用仓库："});
    comDept = new QComboBox(headerArea());
    comDept->setObjectName("comDept");
    tZje = new ui::CurrencyEdit(headerArea());
    tZje->setObjectName("tZje");
    tZje->setMaxLength(10);
    // rowCount() is the first row below those the frame has already laid out, so the department
    // and the total go under the existing header fields.
    if (auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(returns ? "退回部门：" : "领用部门：", headerArea()), row, 0);
        grid->addWidget(comDept, row, 1);
        grid->addWidget(new QLabel("总金额：", headerArea()), row, 2);
        grid->addWidget(tZje, row, 3);
    }
    // activated is sent only when the user picks an entry. Filling the box or setting its index in
    // code therefore cannot open the department dialog.
    connect(comDept, qOverload<int>(&QComboBox::activated), this, [this] { comDeptChange(); });
    // The tag is the same one that comDeptChange stores as pickerCaller before it opens TF_Dept.
    ui::registerCallerBox(entryTag(), ui::CallerBox::Department, comDept);
    // The handler picker's button is offered while the handler box has the focus.
    comUser->installEventFilter(this);
    btnUser->hide();

    btnAdd->setText(returns ? "商品添加(F2)" : "领用商品添加(F2)");
    btnModiDate->setText("更改");
    // Both forms open the header change under the requisition's tag; the number tells the kind.
    setPendingHeaderDialog("TF_ModiDateLy", "bmly", true);
    setLinesMenuCaptions({.add = "添加商品(&W)",
                          .modify = "修改商品(&X)",
                          .remove = "删除商品(&Y)",
                          .hideBarcode = "隐藏条码输入面板(&Z)",
                          .showBarcode = "显示条码输入面板(&Z)"});
    actPrintLines->setVisible(false);
    // A return's lines come from the return picker only.
    setBarcodePanelOffered(!returns);
    setNoteTextsOffered(true);
    // Passing no slot removes every connection from this signal to the form, so a right click on a
    // return's lines no longer reaches it.
    if (returns) disconnect(gridLines, &ui::Grid::rightClicked, this, nullptr);
    // Query lines are switched on for returns alone, since queryLinesStatement has a statement
    // only for them.
    setBehaviour({.renumberOnDateChange = true, .queryLines = returns});

    // The query tab: one list, with a department and a key beside the period.
    setQueryViews({forms::QueryView::Bills});
    rbBills->hide();
    btnAdvanced->hide();
    btnUncheck->hide();
    if (returns) {
        btnView3->hide();
        btnPrint3->hide();
    }
    comDept3 = new QComboBox(cxTab3);
    comDept3->setObjectName("comDept3");
    tKey3 = ui::makeCodeEdit(cxTab3, "tKey3", 64);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(returns ? "退回部门：" : "领用部门：", cxTab3));
    filters->addWidget(comDept3);
    filters->addWidget(new QLabel(returns ? "单据号/单据备注查询：" : "关键字：", cxTab3));
    filters->addWidget(tKey3, 1);
    // Index 0 places the department and key filters above everything else on the query tab.
    if (auto* layout = qobject_cast<QVBoxLayout*>(cxTab3->layout())) layout->insertLayout(0, filters);
    connect(tKey3, &QLineEdit::returnPressed, this, [this] { btnSearch3Click(); });
    declareColumns();
}

// Each field name has to match a column of the statement that fills its grid; ly_zsl, for
// instance, exists only as the alias of the sum in pendingStatement. The method runs in the
// constructor and again in fillDefaults, so it must stay repeatable.
void TF_Bmly::declareColumns() {
    using forms::ColumnFormat;
    using forms::ColumnSpec;
    using forms::PriceTag;
    const ColumnSpec goods{"g_sn",         "商品编号",         ColumnFormat::Plain,
                           PriceTag::None, ui::Summary::Count, "记录数：0"},
        name{"g_name", "商品名称"}, unit{"dw_name", "单位"}, size{"gg_name", "规格型号"},
        colour{"color_name", "颜色"}, price{"ly_dj", "单价", ColumnFormat::Money, PriceTag::CostPrice},
        note{"t_ph", "备注"},
        number{"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"};
    auto quantity = [](const char* field, const char* caption) {
        return ColumnSpec{field, caption, ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum};
    };
    // Totals carry the cost price tag just as the unit price column does. A total without it would
    // be treated differently from the price it is made of.
    auto money = [](const char* field, const char* caption) {
        return ColumnSpec{field, caption, ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum};
    };
    forms::DocumentGrids grids{.lines = {goods, name, unit, size, price,
                                         quantity("ly_sl", returns_ ? "数量" : "领用数量"),
                                         money("ly_zje", "总成本"), note},
                               .pendingLines = {goods, name, price, quantity("ly_sl", "数量"),
                                                money("ly_zje", "总金额"), unit, size, colour, note},
                               .pending = {number,
                                           {"ly_rq", "开单日期"},
                                           quantity("ly_zsl", "数量"),
                                           money("ly_zje", "总成本"),
                                           {"ck_name", "仓库"},
                                           {"de_name", "部门名称"},
                                           {"u_name", "经办人"},
                                           {"a_name", "操作员"},
                                           {"ly_note", "备注"}}};
    // A return is made against earlier requisitions, so its query shows documents with
    // requisitioned, returned and remaining quantities, and the lines of the focused document in a
    // second grid. The requisition query needs one grid only and leaves billLines unset.
    if (returns_) {
        grids.bills = {number,
                       {"ly_rq", "领用日期"},
                       quantity("ly_sl", "领用数量"),
                       quantity("ly_hhsl", "已退回数量"),
                       quantity("ly_sysl", "剩余数量"),
                       {"ck_name", "仓库名称"},
                       {"de_name", "部门名称"},
                       {"u_name", "经办人"},
                       {"a_name", "操作员"},
                       {"ly_checker", "审核人"},
                       {"ly_chkrq", "审核日期"},
                       {"ly_note", "备注"}};
        grids.billLines = {number,
                           {"g_sn", "商品编号"},
                           name,
                           unit,
                           size,
                           colour,
                           quantity("ly_sl", "领用数量"),
                           quantity("ly_hhsl", "退回数量"),
                           price,
                           money("ly_zje", "总金额"),
                           note};
    } else {
        // One row stands for one line, so header fields repeat on each line of a document. That is
        // why the header's ly_note and the line's own t_ph appear as separate columns.
        grids.bills = {number,
                       {"ly_rq", "领用日期"},
                       {"g_sn", "商品编号"},
                       name,
                       unit,
                       size,
                       quantity("ly_sl", "领用数量"),
                       quantity("ly_hhsl", "退回数量"),
                       quantity("ly_qxsl", "消耗数量"),
                       {"u_name", "经办人"},
                       {"de_name", "领用部门"},
                       {"ck_name", "仓库名称"},
                       colour,
                       {"t_ph", "说明"},
                       {"gl_djh2", "领用单号"},
                       {"a_name", "操作员"},
                       {"ly_checker", "审核人"},
                       {"ly_chkrq", "审核日期"},
                       {"ly_note", "单据备注"}};
    }
    setGridColumns(grids);
}

void TF_Bmly::FormActivate() {
    // The handler chosen last stays chosen while it is still in the list.
    const QString handler = comUser->currentText();
    forms::DocumentForm::FormActivate();
    // The choice is found again by its text, because after a refill the old index could point to
    // another person. If the name is gone, the base class's choice stands.
    if (!handler.isEmpty() && comUser->findText(handler) >= 0)
        comUser->setCurrentIndex(comUser->findText(handler));
}

void TF_Bmly::fillDefaults() {
    forms::fillCxComboWhere(comDept, "jxc_dept", "de_name", newDepartmentItem, db::Statement("where 1=1"),
                            "id", "de_sn");
    // A single entry can be the add-department item alone, so a department is preselected only
    // from two entries up. Otherwise the index is -1 and nothing is chosen.
    comDept->setCurrentIndex(comDept->count() > 1 ? 0 : -1);
    forms::fillCxComboAll(comDept3, "jxc_dept", "de_name", "所有部门", "id", "de_sn");
    comDept3->setCurrentIndex(0);
    tKey3->clear();
    tZje->setDecimalPlaces(business::systemParams().cs_xsws);
    declareColumns();
}

bool TF_Bmly::eventFilter(QObject* watched, QEvent* event) {
    if (watched == comUser && event->type() == QEvent::FocusIn) btnUser->show();
    // When the focus moves to the picker button itself, hasFocus() is already true here and the
    // button stays. Hiding it at that moment would take it away before the click could finish.
    if (watched == comUser && event->type() == QEvent::FocusOut && !btnUser->hasFocus()) btnUser->hide();
    // The event is passed on in every case; this filter only watches and never swallows one.
    return forms::DocumentForm::eventFilter(watched, event);
}

void TF_Bmly::comDeptChange() {
    if (comDept->currentText() != newDepartmentItem) return;
    // The selection is cleared before the dialog opens, so the add-department item cannot remain
    // as the chosen department if the user cancels.
    comDept->setCurrentIndex(-1);
    business::DialogScope scope{{&business::Session::pickerCaller, entryTag()}};
    ui::openForm("TF_Dept");
}

// An empty text means the document may be saved. The checks run in the order handler, warehouse,
// department; the first one missing gets the focus and its message is returned, so the user sees
// one refusal at a time.
QString TF_Bmly::entryRefusal() {
    if (ui::comboCode(comUser).isEmpty()) {
        comUser->setFocus();
        return "请选择经办人！";
    }
    if (ui::comboCode(comCk).isEmpty()) {
        comCk->setFocus();
        return "请选择仓库！";
    }
    const QString department = ui::comboCode(comDept);
    // A code of "-1" counts as no department, just as an empty one does.
    if (department.isEmpty() || department == "-1") {
        comDept->setFocus();
        return "请选择领用部门！";
    }
    return QString();
}

// Sums the stored lines and not the grid, limited to the current operator's own lines under the
// entry number. Without lines sum() would be null, and coalesce turns that into 0.
double TF_Bmly::linesTotal() const {
    return schema::database()
        .select(db::Statement("select coalesce(sum(ly_zje), 0) from jxc_bmlysp where gl_djh=? and a_name=?",
                              {billNo(), business::session().a_name}))
        .valueAt(0, 0)
        .toDouble();
}

// The box shows the amount without the return's sign, which is applied here: 120.50 in tZje is
// stored as 120.50 with ly_flag 1 for a requisition, and as -120.50 with ly_flag -1 for a return.
QList<QPair<QString, QVariant>> TF_Bmly::headerValues() {
    const double sign = returns_ ? -1.0 : 1.0;
    return {
        {"de_sn", ui::comboCode(comDept)}, {"ly_flag", returns_ ? -1 : 1}, {"ly_zje", sign * tZje->value()}};
}

QString TF_Bmly::negativeStockText(const QString& number) {
    // A return only adds stock.
    return returns_ ? QString() : forms::DocumentForm::negativeStockText(number);
}

business::CheckResult TF_Bmly::checkDj(const QString& number, qlonglong headerId) {
    // The return form lists the scraps that share its tables: each is checked as its own kind.
    const business::DocumentKind* own = business::documentKind(number);
    // If the number belongs to no known kind, or to one whose header lies in another table, the
    // form's own kind is used. A foreign kind can thus never direct the check to other tables.
    const business::DocumentKind& k = own && own->header == kind().header ? *own : kind();
    return business::checkBill(k, number, checkSteps(number, headerId));
}

business::CheckResult TF_Bmly::checkDocument(const QString& number, qlonglong headerId) {
    return checkDj(number, headerId);
}

// A pending document already has a stored header, whose total must follow its lines. The document
// under entry shows its total in tZje instead, set by linesReread.
void TF_Bmly::pendingLinesChanged(const QString& number) {
    updateRequisitionTotal(number);
}

void TF_Bmly::linesReread() {
    const bool has = lineCount() > 0;
    tZje->setValue(has ? linesTotal() : 0.0);
    const QList<QAction*> items = linesMenu->actions();
    // The menu entries are taken by position, so inserting or reordering entries changes which
    // ones are switched here. With fewer than three entries none is touched.
    if (items.size() >= 3) {
        items[1]->setEnabled(has);
        items[2]->setEnabled(has);
    }
    // Line costs are taken for the chosen warehouse, so it may not change once lines exist; they
    // would otherwise keep the costs of another warehouse.
    if (has) comCk->setEnabled(false);
}

void TF_Bmly::entryPrepared() {
    linesReread();
}

// The entry target is read from the boxes on the form, a pending one from its stored header. Any
// tag other than the entry tag is taken to mean the selected pending document.
RequisitionTarget TF_Bmly::target(const QString& tag) {
    if (tag == entryTag())
        return {billNo(), ui::comboCode(comCk), ui::comboCode(comDept), dateText(billDate()), true};
    const QString number = pendingNumber();
    if (number.isEmpty()) return {};
    // The status is asked from the database and not from the list, which may be stale. A document
    // checked since the last search yields no row and so an empty number; if several headers share
    // a number, the newest one counts.
    const db::ResultSet header = schema::database().select(db::Statement(
        "select ck_sn, de_sn, ly_rq from jxc_bmlyd where gl_djh=? and ly_status=0 order by id desc limit 1",
        {number}));
    if (header.isEmpty()) return {};
    // Ten characters keep just the date, so a text such as "2024-03-05 14:20:00" becomes
    // "2024-03-05", the form dateText gives for the entry tab.
    return {number, header.textAt(0, 0), header.textAt(0, 1), header.textAt(0, 2).left(10), false};
}

void TF_Bmly::pickerConfirmed() {
    linesWritten(true);
}

void TF_Bmly::updateBottomJe() {
    // The number is remembered before the search, because rerunning it can move the focus to
    // another row.
    const QString number = pendingNumber();
    btnSearch2Click();
    if (number.isEmpty() || !Q_Shdj.isOpen()) return;
    const int column = Q_Shdj.data().columnIndex("gl_djh");
    // If the document is no longer listed, the loop ends without a match and the focus stays where
    // the search left it. The lines read afterwards are then those of that row.
    for (int row = 0; row < Q_Shdj.recordCount(); ++row)
        if (Q_Shdj.data().textAt(row, column) == number) {
            gridPending->setFocusedRow(row);
            break;
        }
    setShspList();
}

void TF_Bmly::openGoodsPicker(Target target) {
    {
        // The caller tag is set only within this inner block, which ends before the lists are
        // reread. The code after it counts on openForm returning once the dialog has closed.
        business::DialogScope scope{{&business::Session::goodsCaller, callerTag(target)}};
        ui::openForm(returns_ ? "TF_Bmth_Add" : "TF_Bmly_Add");
    }
    // On the pending tab the document list shows quantity and total too, so it has to be reread
    // along with the lines.
    if (target == Target::Entry)
        openGridViewData();
    else
        updateBottomJe();
}

void TF_Bmly::openLineEditor(Target target, qlonglong lineId) {
    // The requisition editor works on the line; the return editor on the requisition line the
    // return line names, with the line itself beside it.
    const QString source =
        returns_ ? schema::getValue(db::Statement("select id2 from jxc_bmlysp where id=?", {lineId}))
                 : QString::number(lineId);
    {
        business::DialogScope scope{
            {&business::Session::goodsCaller, callerTag(target)},
            {&business::Session::dialogMode, target == Target::Entry ? "bmly" : "modish"},
            {&business::Session::dialogKey, source},
            {&business::Session::dialogExtra, QString::number(lineId)}};
        ui::openForm(returns_ ? "TF_Bmth_Sele" : "TF_Bmly_Sele");
    }
    if (target == Target::Entry)
        openGridViewData();
    else
        updateBottomJe();
}

// Returns 0 when the barcode matches no goods, after telling the user. The line is written with
// quantity 1 and ly_flag 1 because the barcode panel is offered on the requisition form only.
qlonglong TF_Bmly::addBarcodeLine(const QString& code) {
    const QString goods = goodsOfBarcode(code);
    if (goods.isEmpty()) {
        ui::showRefusal("没有找到与该条码匹配的商品，请检查！");
        return 0;
    }
    // The cost is the one valid at the bill date in the chosen warehouse, not today's, so date and
    // warehouse should be set before scanning.
    const CostedRequisitionLine line =
        requisitionLine(business::getCostAtDate(goods, ui::comboCode(comCk), dateText(billDate())), 1);
    return insertLine(
        {{"g_sn", goods}, {"ly_sl", 1}, {"ly_dj", line.cost}, {"ly_zje", line.total}, {"ly_flag", 1}});
}

QList<QPair<QString, QString>> TF_Bmly::entryReportVariables() {
    return {{"ckName", comCk->currentText().trimmed()}, {"uName", comUser->currentText().trimmed()},
            {"jhDate", dateText(billDate())},           {"deName", comDept->currentText().trimmed()},
            {"Note", tnote->text().trimmed()},          {"chker", QString()}};
}

db::Statement TF_Bmly::linesStatement(const QString& number, bool ownLinesOnly) const {
    // The left join keeps a line whose goods record is missing; it then shows without a name.
    db::Statement select("select l.*, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name from jxc_bmlysp l "
                         "left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=?" +
                             QString(ownLinesOnly ? " and l.a_name=?" : "") + " order by l.id",
                         {number});
    // The operator is bound after the number because the values fill the placeholders in order. A
    // new placeholder has to keep to that order as well.
    if (ownLinesOnly) select.bind(business::session().a_name);
    return select;
}

// The sign is looked up on the lines, so a document without any line is listed neither among
// requisitions nor among returns.
db::Statement TF_Bmly::pendingStatement(const QString& keyword) const {
    // Returns and the scraps that share their tables are listed together.
    forms::Conditions where;
    where.add("h.ly_status=0 and exists (select 1 from jxc_bmlysp s where s.gl_djh=h.gl_djh and s.ly_flag=?)",
              {returns_ ? -1 : 1});
    where.keyword({"h.gl_djh", "h.ly_note"}, keyword);
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    // The quantity is summed in a subquery and not through a join, which keeps one row per
    // document however many lines it has.
    return where.statement(
        "select h.*, (select sum(s.ly_sl) from jxc_bmlysp s where s.gl_djh=h.gl_djh) as ly_zsl, c.ck_name, "
        "u.u_name, d.de_name from jxc_bmlyd h left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u "
        "on "
        "u.u_sn=h.u_sn left join jxc_dept d on d.de_sn=h.de_sn",
        " order by h.gl_djh");
}

// Requisitions are searched by line and only in checked documents (ly_status=1). The keyword
// therefore also matches goods code, name and g_jm, not just the document's number and note.
db::Statement TF_Bmly::queryStatement(forms::QueryView view) const {
    Q_UNUSED(view)
    const QString keyword = business::cleanInput(tKey3->text().trimmed());
    const QString department = ui::comboCode(comDept3);
    if (returns_) return awaitingReturnStatement({date1->date(), date2->date(), keyword, department});
    forms::Conditions where;
    where.add("l.ly_flag=1 and h.ly_status=1");
    where.period("h.ly_rq", date1->date(), date2->date());
    where.keyword({"h.gl_djh", "h.ly_note", "l.g_sn", "g.g_jm", "g.g_name"}, keyword);
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    where.code("h.de_sn", department);
    // The header is joined strictly, since status, date and department come from it. The other
    // tables only add names, so a missing goods, department, warehouse or user record does not
    // drop the line.
    return where.statement(
        "select l.id, l.gl_djh, l.g_sn, l.ly_sl, l.ly_hhsl, l.ly_qxsl, l.ly_dj, l.ly_zje, l.t_ph, l.gl_djh2, "
        "h.ly_rq, h.a_name, h.ly_checker, h.ly_chkrq, h.ly_note, g.g_name, g.dw_name, g.gg_name, "
        "g.color_name, "
        "d.de_name, c.ck_name, u.u_name from jxc_bmlysp l inner join jxc_bmlyd h on h.gl_djh=l.gl_djh left "
        "join "
        "jxc_goods g on g.g_sn=l.g_sn left join jxc_dept d on d.de_sn=h.de_sn left join jxc_ckxx c on "
        "c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn",
        " order by h.ly_rq desc, h.gl_djh desc, l.id");
}

// An empty statement means there are no lines to show: for a requisition, without a focused row,
// or before the query has been opened.
db::Statement TF_Bmly::queryLinesStatement(forms::QueryView view) const {
    Q_UNUSED(view)
    const int row = gridQuery->focusedRow();
    if (!returns_ || row < 0 || !Q_Query.isOpen()) return {};
    // The grid's row number is used directly as the row of the result set, so both must keep the
    // same order; updateBottomJe relies on the same for the pending list.
    return awaitingReturnLinesStatement(Q_Query.data().textAt(row, Q_Query.data().columnIndex("gl_djh")));
}

} // namespace production
