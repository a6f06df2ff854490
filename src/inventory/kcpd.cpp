/*
 * Runs stocktaking documents through entry, pending and checked states on top of
 * forms::DocumentForm, whose hooks it fills with SQL, captions, refusals and the posting step.
 * Headers sit in jxc_kcpd and lines in jxc_kcpdsp, tied by gl_djh; pd_status is 0 while a count is
 * pending and 1 once checked. A header stores the sums of its lines' pd_sl and kc_sl, so a change
 * to pending lines must be followed by writeHeaderSums before the list is reread. Dialogs are told
 * which tab they serve by a caller tag in the session, and target() turns that tag into a number
 * and warehouse.
 */
#include "inventory/kcpd.h"

#include "business/documentkind.h"
#include "business/posting_stock.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "inventory/kcpd_add.h"
#include "inventory/stocktaking.h"
#include "platform/db/transaction.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace inventory {

namespace {

// The kind "PD" has to be registered before this form is built: the pointer is dereferenced at
// once, and the constructor passes the result to the base class.
const business::DocumentKind& countKind() {
    return *business::documentKind("PD");
}

forms::DocumentTexts countTexts() {
    return {.caption = "库存盘点",
            .entryTab = "库存盘点单",
            .pendingTab = "待审核盘点单",
            .queryTab = "库存盘点查询",
            .noLines = "单据中没有业务发生，不能保存！",
            .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                   "保存后如果有问题可以在“库存盘点查询”功能中取消审核！",
            .pendingQuestion =
                "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                "处于“未审核”状态的单据，可以在“待审核\r\n\r\n单据”面板中，进行修改及审核操作！",
            .checkAllQuestion =
                "您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）",
            .deleteLog = "删除库存盘点单：",
            .pendingListTemplate = "kcpddsh.fr3",
            .billsTemplate = "kcpddjb.fr3",
            .detailsTemplate = "kcpdmxb.fr3"};
}

// Ties the frame's general roles to the count's own columns. The line amount, pd_zje, is a gain or
// loss on the count, not the value of the goods counted.
forms::DocumentColumns countColumns() {
    return {.note = "pd_note",
            .handler = "u_sn",
            .warehouses = {"ck_sn"},
            .lineQuantity = "pd_sl",
            .linePrice = "pd_dj",
            .lineAmount = "pd_zje",
            .handlerRole = "u_kc"};
}

// The row of a tab's layout that holds the widget.
QBoxLayout* rowHolding(QWidget* tab, QWidget* widget) {
    QLayout* outer = tab->layout();
    // Looks at the tab's direct child layouts and no deeper. A null result, also given for a tab
    // without a layout, makes the constructor skip the insertion, so the new control exists but is
    // not placed in a row.
    for (int i = 0; outer && i < outer->count(); ++i)
        if (auto* row = qobject_cast<QBoxLayout*>(outer->itemAt(i)->layout()))
            if (row->indexOf(widget) >= 0) return row;
    return nullptr;
}

// Fixed notation with cs_cbjs decimals: with 2, the value 3.5 reads "3.50".
QString quantityText(double value) {
    return QString::number(value, 'f', business::systemParams().cs_cbjs);
}

} // namespace

TF_Kcpd::TF_Kcpd(QWidget* parent) : forms::DocumentForm(countKind(), countTexts(), countColumns(), parent) {
    setObjectName("TF_Kcpd");
    setHeaderCaptions({.date = "盘点日期：", .warehouse = "盘点仓库："});
    setBarcodePanelOffered(false);
    setQueryViews({forms::QueryView::Bills, forms::QueryView::Details});
    btnAdvanced->hide();
    arrangePendingMenu({{PendingCommand::View, "查看单据(&X)"},
                        {PendingCommand::Delete, "删除单据(&Y)"},
                        {PendingCommand::Check, "审核单据(&Z)"}});
    arrangeQueryMenu("查看单据(&Y)", "取消审核(&Z)");
    // The entry grid has no menu, and its print previews the count at once.
    disconnect(gridLines, &ui::Grid::rightClicked, nullptr, nullptr);
    btnPrint->setMenu(nullptr);
    connect(btnPrint, &QToolButton::clicked, this, [this] { btnPreviewClick(); });

    btnImport = ui::makeButton(cxTab1, "盘点数据导入", "btnImport");
    // The position is taken from btnPrint. Were that button outside this row, indexOf would give
    // -1 and the import button would land at index 0, the front.
    if (QBoxLayout* commands = rowHolding(cxTab1, btnAdd))
        commands->insertWidget(commands->indexOf(btnPrint) + 1, btnImport);
    connect(btnImport, &QPushButton::clicked, this, &TF_Kcpd::btnImportClick);
    tKcsl = new QLineEdit(cxTab1);
    tKcsl->setObjectName("tKcsl");
    tPdsl = new QLineEdit(cxTab1);
    tPdsl->setObjectName("tPdsl");
    auto* footer = new QHBoxLayout;
    footer->addStretch();
    for (auto [caption, edit] : {std::pair{"库存数量：", tKcsl}, std::pair{"盘点数量：", tPdsl}}) {
        // These boxes show sums that updateBottomJe reads from the database, so typed text would
        // have no effect on the document.
        edit->setReadOnly(true);
        footer->addWidget(new QLabel(caption, cxTab1));
        footer->addWidget(edit);
    }
    if (auto* entry = qobject_cast<QBoxLayout*>(cxTab1->layout())) entry->addLayout(footer);

    lblKey = new QLabel("单据编号信息：", cxTab3);
    tKey = ui::makeCodeEdit(cxTab3, "tKey", 64);
    btnUnChkAll = ui::makeButton(cxTab3, "取消盘点之后的全部单据", "btnUnChkAll");
    if (QBoxLayout* period = rowHolding(cxTab3, btnSearch3)) {
        // The index is looked up afresh for the second insertion because the first one shifts the
        // search button. If it stood at 4, the label takes 4 and the button moves to 5, then the
        // key box takes 5 and the button ends at 6.
        period->insertWidget(period->indexOf(btnSearch3), lblKey);
        period->insertWidget(period->indexOf(btnSearch3), tKey);
        period->addWidget(btnUnChkAll);
    }
    connect(tKey, &QLineEdit::returnPressed, this, &TF_Kcpd::btnSearch3Click);
    connect(btnUnChkAll, &QPushButton::clicked, this, &TF_Kcpd::btnUnChkAllClick);
    for (QRadioButton* view : {rbBills, rbDetails})
        connect(view, &QRadioButton::clicked, this, [this] {
            // The caption follows what queryStatement matches the key against: the document number
            // in the Bills view, the goods code, g_jm or name in the Details view.
            lblKey->setText(queryView() == forms::QueryView::Bills ? "单据编号信息：" : "商品名称编号：");
        });
    // Opening the query tab starts from the document view with no key.
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int index) {
        // Index 2 is the query tab. The box has to be cleared before the search, since
        // queryStatement reads it; when it is already empty, this handler leaves the list alone.
        if (index != 2 || tKey->text().isEmpty()) return;
        tKey->clear();
        btnSearch3Click();
    });
    declareColumns();
}

// The field names must equal the column names and aliases in the statements below. cysl is no
// stored column: the selects compute it as pd_sl minus kc_sl, so 12 counted against 10 in stock
// shows 2, and a shortage shows as negative.
void TF_Kcpd::declareColumns() {
    using forms::ColumnFormat;
    using forms::ColumnSpec;
    using forms::PriceTag;
    // The count's cost and its difference are shown whatever the price rights.
    const ColumnSpec goods{"g_sn", "商品编号"}, name{"g_name", "商品名称"}, unit{"dw_name", "单位"},
        size{"gg_name", "规格型号"}, colour{"color_name", "颜色"},
        counted{"pd_sl", "盘点数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        stock{"kc_sl", "库存数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        difference{"cysl", "差异数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        cost{"pd_dj", "核算单价", ColumnFormat::Money, PriceTag::None},
        amount{"pd_zje", "盈亏金额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
        number{"gl_djh", "单据编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        warehouse{"ck_name", "盘点仓库"}, date{"pd_rq", "盘点日期"}, handler{"u_name", "经办人"},
        clerk{"a_name", "操作员"}, note{"pd_note", "备注"}, checker{"pd_checker", "审核人"},
        checkDate{"pd_chkrq", "审核日期"};
    setGridColumns({.lines = {goods, name, unit, size, colour, stock, counted, difference, cost, amount},
                    .pending = {number, warehouse, date, stock, counted, difference, handler, clerk, note},
                    .bills = {number, warehouse, date, stock, counted, difference, handler, checker,
                              checkDate, clerk, note},
                    .billLines = {goods, name, unit, size, colour, stock, counted, difference, cost, amount},
                    .details = {number, date, warehouse, goods, name, unit, size, colour, stock, counted,
                                difference, cost, amount, checker, checkDate}});
}

void TF_Kcpd::FormActivate() {
    forms::DocumentForm::FormActivate();
    // Tested on activation instead of in the constructor, so the button follows the rights in
    // force when the form is shown again.
    btnUnChkAll->setVisible(business::hasRight("kcgl", countKind().cancelRight));
    tKey->clear();
    lblKey->setText("单据编号信息：");
}

bool TF_Kcpd::keyTaken(int key) {
    // Saving and closing belong to the entry tab.
    return (key == Qt::Key_F5 || key == Qt::Key_Escape) && cxTab->currentIndex() != 0;
}

// Any tag other than the entry tab's is treated as the pending tab. There the header is read again
// from the database, so a count that was checked or deleted after the list was loaded gives an
// empty target. Callers have to test the number before they write.
CountTarget TF_Kcpd::target(const QString& tag, bool forNewLines) {
    if (tag == callerTag(Target::Entry))
        return {forNewLines ? numberForNewLines() : billNo(), ui::comboCode(comCk), comCk->currentText(),
                true};
    const QString number = pendingNumber();
    if (number.isEmpty()) return {};
    // The left join keeps a count whose warehouse record is missing, with an empty name. Should a
    // number have several pending headers, the lowest id is used.
    const db::ResultSet header = schema::database().select(db::Statement(
        "select h.ck_sn, c.ck_name from jxc_kcpd h left join jxc_ckxx c on c.ck_sn=h.ck_sn where "
        "h.gl_djh=? and h.pd_status=0 order by h.id limit 1",
        {number}));
    if (header.isEmpty()) return {};
    return {number, header.textAt(0, 0), header.textAt(0, 1), false};
}

QString TF_Kcpd::entryRefusal() {
    return stocktakingSaveRefusal(billNo(), forms::documentDateText(billDate()));
}

// Sums the stored lines, not the grid, and takes in the lines of every operator under the number.
// A document without lines gives 0 and 0 through coalesce. The counted sum comes first here, while
// updateBottomJe selects the stock sum first, so the column positions are not interchangeable.
QList<QPair<QString, QVariant>> TF_Kcpd::headerValues() {
    const db::ResultSet sums = schema::database().select(db::Statement(
        "select coalesce(sum(pd_sl), 0), coalesce(sum(kc_sl), 0) from jxc_kcpdsp where gl_djh=?",
        {billNo()}));
    return {{"pd_sl", sums.valueAt(0, 0).toDouble()}, {"kc_sl", sums.valueAt(0, 1).toDouble()}};
}

// Called from linesReread, which keeps the footer in step with the entry lines after a reread.
void TF_Kcpd::updateBottomJe() {
    const db::ResultSet sums = schema::database().select(db::Statement(
        "select coalesce(sum(kc_sl), 0), coalesce(sum(pd_sl), 0) from jxc_kcpdsp where gl_djh=?",
        {billNo()}));
    tKcsl->setText(quantityText(sums.valueAt(0, 0).toDouble()));
    tPdsl->setText(quantityText(sums.valueAt(0, 1).toDouble()));
}

// The pd_status test keeps a checked header unchanged even if its number is passed in. Differences
// can cancel out in the header: lines counted 5 and 7 against stock 6 and 6 give 12 and 12, so the
// list shows a difference of 0 although the lines show -1 and 1. It opens no transaction; that is
// left to the caller.
void TF_Kcpd::writeHeaderSums(const QString& number) {
    schema::database().exec(db::Statement(
        "update jxc_kcpd set pd_sl=(select coalesce(sum(l.pd_sl), 0) from jxc_kcpdsp l where "
        "l.gl_djh=jxc_kcpd.gl_djh), kc_sl=(select coalesce(sum(l.kc_sl), 0) from jxc_kcpdsp l where "
        "l.gl_djh=jxc_kcpd.gl_djh) where gl_djh=? and pd_status=0",
        {number}));
}

// Refreshes the stored sums without a transaction or a list reread of its own, unlike updatePdsl.
void TF_Kcpd::pendingLinesChanged(const QString& number) {
    writeHeaderSums(number);
}

void TF_Kcpd::updatePdsl() {
    // The number is taken before the reread below, which can change the focused row.
    const QString number = pendingNumber();
    if (number.isEmpty()) return;
    {
        // The inner block ends the transaction before the list is reread, so the reread sees the
        // committed sums.
        db::Transaction tx(schema::database());
        writeHeaderSums(number);
        tx.commit();
    }
    btnSearch2Click();
    const int column = Q_Shdj.data().columnIndex("gl_djh");
    // Focus is restored by document number because row positions may differ after the reread. If
    // the number is gone, focus stays where the reread left it. setShspList has to wait until this
    // is settled.
    for (int row = 0; row < Q_Shdj.recordCount(); ++row)
        if (Q_Shdj.data().textAt(row, column) == number) {
            gridPending->setFocusedRow(row);
            break;
        }
    setShspList();
}

business::CheckResult TF_Kcpd::checkDj(const QString& number) {
    return business::checkBill(kind(), number, checkSteps(number));
}

// The document is found by number, so the header id is not needed. getPdMsg is not asked on this
// path; the commands of the pending tab ask it themselves before they call checkDj.
business::CheckResult TF_Kcpd::checkDocument(const QString& number, qlonglong headerId) {
    Q_UNUSED(headerId)
    return checkDj(number);
}

void TF_Kcpd::checkPendingDocument(const QString& number, qlonglong headerId) {
    Q_UNUSED(headerId)
    if (!ui::askYesNo(texts().checkOneQuestion)) return;
    // The date comes from the stored header, not from the list, so getPdMsg judges the date now in
    // the database. An empty answer means the count may be checked.
    const QString date = schema::getValue(
        db::Statement("select pd_rq from jxc_kcpd where gl_djh=? order by id limit 1", {number}));
    const QString refusal = getPdMsg(number, date);
    if (!refusal.isEmpty()) {
        ui::showInfo(refusal);
        return;
    }
    checkDj(number);
}

void TF_Kcpd::btnCheckAllClick() {
    if (!Q_Shdj.isOpen() || Q_Shdj.isEmpty() || !checkRightAllows(kind())) return;
    if (!ui::askYesNo(texts().checkAllQuestion)) return;
    // The loop works on the rows as listed at the start. The list is reread once after the loop,
    // so row numbers stay valid while documents are being checked.
    const db::ResultSet listed = Q_Shdj.data();
    const int numberColumn = listed.columnIndex("gl_djh");
    const int dateColumn = listed.columnIndex("pd_rq");
    QString refusals;
    for (int position = 0; position < gridPending->shownRowCount(); ++position) {
        // A position in the grid is not a row of the result set once the grid is sorted, so
        // shownRow translates it, and documents are checked in the order displayed.
        const int row = gridPending->shownRow(position);
        const QString number = listed.textAt(row, numberColumn);
        // Asked inside the loop, when the earlier documents have already been handled, not for the
        // whole list up front. A refusal does not stop the run: if the second of three counts is
        // refused, the first and third are still checked and the refusal is shown at the end.
        const QString refusal = getPdMsg(number, listed.textAt(row, dateColumn));
        if (refusal.isEmpty())
            checkDj(number);
        else
            refusals += refusal;
    }
    btnSearch2Click();
    if (!refusals.isEmpty()) ui::showInfo(refusals);
}

void TF_Kcpd::btnUnChkAllClick() {
    // The command works from the Bills view with a filled list and needs btnUncheck enabled,
    // besides the right that FormActivate tests for showing the button.
    if (!btnUncheck->isEnabled() || queryView() != forms::QueryView::Bills || !Q_Query.isOpen() ||
        Q_Query.isEmpty())
        return;
    // The starting point is the last checked stocktaking in the database, not the row under the
    // cursor, which is why the question spells out its number and date. With no checked count the
    // command ends silently.
    const CountDocument last = lastCheckedStocktaking();
    if (last.number.isEmpty()) return;
    if (!ui::askYesNo("您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：" + last.number + "，开单日期：" +
                      last.date + "，\r\n\r\n之后的所有其他业务单据，确认吗？"))
        return;
    const CancelAllOutcome outcome = cancelDocumentsAfter(last);
    btnSearch3Click();
    ui::showInfo(cancelAllSummary(outcome));
}

void TF_Kcpd::openGoodsPicker(Target target) {
    auto* picker = ui::FormRegistry::instance().formAs<TF_Kcpd_Add>("TF_Kcpd_Add");
    if (!picker) {
        ui::openForm("TF_Kcpd_Add");
        return;
    }
    {
        // The picker reads goodsCaller when it is activated and again when it copies its rows, so
        // the scope has to last for the whole modal run.
        business::DialogScope scope{{&business::Session::goodsCaller, callerTag(target)}};
        ui::showModal(*picker);
    }
    // Runs however the picker was closed, since its outcome is not examined. Pending counts need
    // updatePdsl because their header stores sums that the new lines change.
    if (target == Target::Entry)
        linesWritten(true);
    else
        updatePdsl();
}

void TF_Kcpd::openLineEditor(Target target, qlonglong lineId) {
    {
        // The mode tells the dialog which kind of line it edits, and the key carries the line's id
        // as text.
        business::DialogScope scope{
            {&business::Session::goodsCaller, callerTag(target)},
            {&business::Session::dialogMode, target == Target::Entry ? "kcpd" : "kcpd_modi2"},
            {&business::Session::dialogKey, QString::number(lineId)}};
        ui::openForm("TF_Kcpd_Sele");
    }
    if (target == Target::Entry)
        openGridViewData();
    else
        updatePdsl();
}

void TF_Kcpd::btnImportClick() {
    // The entry target takes its warehouse from this combo, so an import without any entry in it
    // would have no warehouse to write for.
    if (comCk->count() == 0) {
        ui::showRefusal("请添加仓库信息！");
        return;
    }
    {
        business::DialogScope scope{{&business::Session::goodsCaller, callerTag(Target::Entry)}};
        ui::openForm("TF_Kcpd_Import");
    }
    linesWritten(true);
}

QList<QPair<QString, QString>> TF_Kcpd::entryReportVariables() {
    return {{"jhDate", forms::documentDateText(billDate())}, {"Note", tnote->text().trimmed()}};
}

db::Statement TF_Kcpd::linesStatement(const QString& number, bool ownLinesOnly) const {
    // The entry grid in the order the lines came; the lists of a document newest first.
    db::Statement select("select l.*, l.pd_sl-l.kc_sl as cysl, g.g_name, g.g_jm, g.dw_name, g.gg_name, "
                         "g.color_name from jxc_kcpdsp l "
                         "left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=?" +
                             QString(ownLinesOnly ? " and l.a_name=? order by l.id" : " order by l.id desc"),
                         {number});
    // The second placeholder exists just in the ownLinesOnly text, so the operator is bound under
    // the same condition; the number must stay the first value.
    if (ownLinesOnly) select.bind(business::session().a_name);
    return select;
}

db::Statement TF_Kcpd::pendingStatement(const QString& keyword) const {
    forms::Conditions where;
    where.add("h.pd_status=0");
    where.keyword({"h.gl_djh"}, keyword);
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    // Relies on headerSelect() containing the exact text "select h.*". If that wording changes,
    // replace finds nothing and cysl disappears from the result without an error. queryStatement
    // depends on it in the same way.
    return where.statement(
        QString(headerSelect()).replace("select h.*", "select h.*, h.pd_sl-h.kc_sl as cysl"),
        " order by h.gl_djh");
}

db::Statement TF_Kcpd::queryStatement(forms::QueryView view) const {
    forms::Conditions where;
    where.add("h.pd_status=1");
    where.period("h.pd_rq", date1->date(), date2->date());
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    const QString key = business::cleanInput(tKey->text().trimmed());
    if (view == forms::QueryView::Details) {
        where.keyword({"l.g_sn", "g.g_jm", "g.g_name"}, key);
        // One row per line. The inner join to the header leaves out lines whose document has not
        // been saved, while the left joins keep lines whose warehouse or goods record is missing.
        return where.statement("select l.*, l.pd_sl-l.kc_sl as cysl, h.pd_rq, h.pd_checker, h.pd_chkrq, "
                               "c.ck_name, g.g_name, g.g_jm, "
                               "g.dw_name, g.gg_name, g.color_name from jxc_kcpdsp l join jxc_kcpd h on "
                               "h.gl_djh=l.gl_djh left join "
                               "jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_goods g on g.g_sn=l.g_sn",
                               " order by l.gl_djh desc, l.id");
    }
    where.keyword({"h.gl_djh"}, key);
    return where.statement(
        QString(headerSelect()).replace("select h.*", "select h.*, h.pd_sl-h.kc_sl as cysl"),
        " order by h.gl_djh desc");
}

// An empty statement stands for no lines to list: in the Details view, where the rows already are
// lines, or when no row is focused or the query is closed. Lines of other operators are included.
db::Statement TF_Kcpd::queryLinesStatement(forms::QueryView view) const {
    if (view != forms::QueryView::Bills) return {};
    const int row = gridQuery->focusedRow();
    if (row < 0 || !Q_Query.isOpen()) return {};
    return linesStatement(Q_Query.data().textAt(row, Q_Query.data().columnIndex("gl_djh")), false);
}

} // namespace inventory
