/*
 * Runs one document form for two kinds of stock adjustment, loss (BS) and overflow (BY). The
 * entry's kind lives in the frame and is read back through entryPrefix(); the query tab keeps its
 * own in comType2, so the two tabs can show different kinds at once. The pending tab mixes both
 * and takes the kind from the selected document's number. Statements come from the adjustments
 * functions, and checks go to business::checkBill with the matching kind. The goods dialogs learn
 * where to write by passing the session's caller tag to target().
 */
#include "inventory/bsby.h"

#include "business/documentkind.h"
#include "business/session.h"
#include "forms/columns.h"
#include "inventory/bsby_add.h"
#include "inventory/bsby_cx.h"
#include "platform/ui/combo.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace inventory {

namespace {

// Only an exact upper-case "BY" gives the overflow kind and everything else gives the loss, so
// callers that start from a document number upper-case its first two letters before asking. The
// result is dereferenced at once, so documentKind must know both prefixes.
const business::DocumentKind& kindOf(const QString& prefix) {
    return *business::documentKind(prefix == "BY" ? "BY" : "BS");
}

// The wording names both kinds together, so the prefix changes nothing here; texts that do differ
// by kind come from titleOf, dateLabelOf and declareColumns.
forms::DocumentTexts textsOf(const QString& prefix) {
    Q_UNUSED(prefix)
    return {.caption = "商品报损/报溢",
            .entryTab = "报损/报溢",
            .pendingTab = "报损/报溢审核",
            .queryTab = "报损/报溢查询",
            .noLines = "请选择商品！",
            .directCheckQuestion =
                "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以取消审核！",
            .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                               "处于“未审核”状态的报损报溢单，可以在“待审核报损\r\n\r\n"
                               "报溢单”面板中，进行修改及审核操作！",
            .pendingListTemplate = "bsbydsh.fr3",
            .billsTemplate = "bsbydjb.fr3",
            .summaryTemplate = "bsbyhzb.fr3",
            .detailsTemplate = "bsbymxb.fr3"};
}

// Of these names only the note column depends on the kind: with the column prefix "bs" it becomes
// "bs_note". The line columns are the plain names that adjustmentLines returns for either kind,
// not the prefixed names of the tables.
forms::DocumentColumns columnsOf(const QString& prefix) {
    const QString c = adjustmentTables(prefix).column;
    return {.note = c + "_note",
            .handler = "u_sn",
            .warehouses = {"ck_sn"},
            .lineQuantity = "sl",
            .linePrice = "dj",
            .lineAmount = "zje",
            .handlerRole = "u_kc"};
}

QString titleOf(const QString& prefix) {
    return adjustmentTables(prefix).kindName;
}

QString dateLabelOf(const QString& prefix) {
    return prefix == "BY" ? "报溢日期：" : "报损日期：";
}

} // namespace

// The form is built as a loss, which matches index 0 of both kind boxes, so the title and date
// label set at the end agree with them without a switch.
TF_Bsby::TF_Bsby(QWidget* parent)
    : forms::DocumentForm(kindOf("BS"), textsOf("BS"), columnsOf("BS"), parent) {
    setObjectName("TF_Bsby");
    setBarcodePanelOffered(false);
    btnImportExport->hide();

    // The title and the kind above the frame's header fields; the date label follows the kind.
    lblDate = entryPage().dateCaption;
    lblDate->setObjectName("lblDate");
    lblTitle = new QLabel(headerArea());
    lblTitle->setObjectName("lblTitle");
    lblTitle->setStyleSheet("font-weight: bold; font-size: 14pt;");
    comType = new QComboBox(headerArea());
    comType->setObjectName("comType");
    comType->addItems({"商品报损", "商品报溢"});
    auto* top = new QHBoxLayout;
    top->addWidget(lblTitle);
    top->addStretch();
    top->addWidget(new QLabel("单据类型：", headerArea()));
    top->addWidget(comType);
    if (auto* entry = qobject_cast<QVBoxLayout*>(cxTab1->layout())) entry->insertLayout(0, top);
    // Connected after the items are added, because filling an empty combo box already moves its
    // index from -1 to 0 and would run the handler on a half-built form.
    connect(comType, &QComboBox::currentIndexChanged, this, [this] {
        if (!switching_) comTypeChange();
    });

    // The query tab's kind beside its period.
    comType2 = new QComboBox(cxTab3);
    comType2->setObjectName("comType2");
    comType2->addItems({"商品报损", "商品报溢"});
    if (auto* row = qobject_cast<QHBoxLayout*>(cxTab3->layout()->itemAt(0)->layout())) {
        // The box and then its caption go in at the same index, so the caption pushes the box one
        // place right and the row reads caption, box, search button.
        const int at = row->indexOf(btnSearch3);
        row->insertWidget(at, comType2);
        row->insertWidget(at, new QLabel("单据类型：", cxTab3));
    }
    // The captions are declared again before the search, so the new kind's rows never appear under
    // the other kind's headings.
    connect(comType2, &QComboBox::currentIndexChanged, this, [this] {
        declareColumns();
        btnSearch3Click();
    });
    queryPage().summaryLinesCaption = "商品明细：";
    lblTitle->setText(titleOf("BS"));
    lblDate->setText(dateLabelOf("BS"));
    // Has to follow the creation of comType2, since declareColumns asks queryPrefix(), which reads
    // that box.
    declareColumns();
}

QString TF_Bsby::entryPrefix() const {
    return kind().prefix;
}

// Index 1 is the overflow, following the order in which the constructor adds the items; reordering
// them would swap the kinds here and in comTypeChange.
QString TF_Bsby::queryPrefix() const {
    return comType2->currentIndex() == 1 ? "BY" : "BS";
}

// Rebuilds the columns of all grids from the query tab's kind, not the entry's. It must run
// whenever comType2 changes, including changes made with its signals blocked, as in
// queryTabEntered.
void TF_Bsby::declareColumns() {
    using forms::ColumnFormat;
    using forms::ColumnSpec;
    using forms::PriceTag;
    const bool overflow = queryPrefix() == "BY";
    const QString numberCaption = overflow ? "报溢单号" : "报损单号";
    const QString dateCaption = overflow ? "报溢日期" : "报损日期";
    const QString quantityCaption = overflow ? "报溢数量" : "报损数量";
    // Price and amount carry the cost price tag in each grid that shows them, because adjustments
    // are valued at the warehouse's cost. A new grid column for money should keep that tag.
    const ColumnSpec goods{"g_sn", "商品编号"}, name{"g_name", "商品名称"}, goodsClass{"gc_name", "商品类别"},
        price{"dj", "单价", ColumnFormat::Money, PriceTag::CostPrice},
        quantity{"sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        amount{"zje", "总金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        unit{"dw_name", "单位"}, size{"gg_name", "规格型号"}, colour{"color_name", "颜色"},
        lineNote{"line_note", "备注"}, warehouse{"ck_name", "仓库"}, handler{"u_name", "经办人"},
        clerk{"a_name", "操作员"}, note{"note", "备注"}, checker{"checker", "审核人"},
        checkDate{"chkrq", "审核日期"},
        queried{"sl", quantityCaption, ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum};
    // The pending list holds both kinds, so its number column has a neutral caption and a kind
    // column stands beside it; the query grids use the kind's own caption instead.
    const ColumnSpec count{"gl_djh",       "单据号",           ColumnFormat::Plain,
                           PriceTag::None, ui::Summary::Count, "记录数：0"};
    const ColumnSpec numbered{"gl_djh",       numberCaption,      ColumnFormat::Plain,
                              PriceTag::None, ui::Summary::Count, "记录数：0"};
    const ColumnSpec date{"rq", dateCaption};
    setGridColumns(
        {.lines = {goods, name, goodsClass, price, quantity, amount, unit, size, colour, lineNote},
         .pending = {count, {"rq", "开单日期"}, {"lx", "单据类型"}, warehouse, handler, clerk, note},
         .bills = {numbered, date, warehouse, checker, checkDate, handler, clerk, note},
         .billLines = {goods, name, goodsClass, price, queried, amount, unit, size, colour, lineNote},
         .summary = {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count,
                      "记录数：0"},
                     name,
                     queried,
                     unit,
                     size,
                     colour,
                     {"g_bz", "备注"}},
         .summaryLines = {numbered, date, goods, price, queried, amount, warehouse, checker, checkDate,
                          handler, clerk, lineNote},
         .details = {numbered, date, goods, name, price, queried, amount, warehouse, checker, checkDate,
                     handler, clerk, lineNote}});
}

// ---- the entry's kind ----

void TF_Bsby::switchTo(const QString& prefix) {
    // The flag stays up for the whole switch, so that entryPrepared, if setKind leads to it, does
    // not turn the form back into a loss halfway through.
    switching_ = true;
    {
        const QSignalBlocker blocker(comType);
        comType->setCurrentIndex(prefix == "BY" ? 1 : 0);
    }
    // This is the step that changes what entryPrefix() returns, so code that runs before it still
    // sees the old kind.
    setKind(kindOf(prefix), textsOf(prefix), columnsOf(prefix));
    lblTitle->setText(titleOf(prefix));
    lblDate->setText(dateLabelOf(prefix));
    switching_ = false;
}

// Choosing the current kind again does nothing. With lines present the box is put back to the
// entry's kind with its signals blocked, otherwise the correction would call this handler again.
void TF_Bsby::comTypeChange() {
    const QString prefix = comType->currentIndex() == 1 ? "BY" : "BS";
    if (prefix == entryPrefix()) return;
    // The box is locked while the entry has lines; a change that slips through keeps the kind.
    if (lineCount() > 0) {
        const QSignalBlocker blocker(comType);
        comType->setCurrentIndex(entryPrefix() == "BY" ? 1 : 0);
        return;
    }
    switchTo(prefix);
}

void TF_Bsby::entryPrepared() {
    // A new document starts as a loss, on the tab the reset chose.
    if (!switching_ && entryPrefix() != "BS") {
        // The tab is remembered and restored around the switch, so changing the kind cannot leave
        // the operator on a different page.
        const int tab = cxTab->currentIndex();
        switchTo("BS");
        cxTab->setCurrentIndex(tab);
    }
    comType->setEnabled(true);
}

// Kind and warehouse are fixed as soon as there is a line: the line sits in the kind's own table
// and its price was taken from that warehouse's stock. Removing the last line frees both boxes
// again.
void TF_Bsby::linesReread() {
    const bool has = lineCount() > 0;
    comType->setEnabled(!has);
    comCk->setEnabled(!has);
}

// ---- the save and the check ----

QString TF_Bsby::entryRefusal() {
    // An empty result lets the save go on; otherwise the text is shown as the reason and the focus
    // is already on the box to fill. The handler is tested first, so with both missing only the
    // handler is reported.
    if (ui::comboCode(comUser).isEmpty()) {
        comUser->setFocus();
        return "请选择经办人！";
    }
    if (ui::comboCode(comCk).isEmpty()) {
        comCk->setFocus();
        return "请选择仓库！";
    }
    return QString();
}

QString TF_Bsby::negativeStockText(const QString& number) {
    // A loss may take the stock below zero.
    Q_UNUSED(number)
    return QString();
}

// The kind is named explicitly instead of taken from kind(), because a pending document may be of
// the other kind than the one being entered.
business::CheckResult TF_Bsby::checkDJ(const QString& number, qlonglong headerId) {
    return business::checkBill(kindOf("BS"), number, checkSteps(number, headerId));
}

business::CheckResult TF_Bsby::checkDJBy(const QString& number, qlonglong headerId) {
    return business::checkBill(kindOf("BY"), number, checkSteps(number, headerId));
}

// The number's first two letters choose the check, whatever their case: "by" and "BY" both go to
// checkDJBy, and everything else is checked as a loss.
business::CheckResult TF_Bsby::checkDocument(const QString& number, qlonglong headerId) {
    return number.left(2).toUpper() == "BY" ? checkDJBy(number, headerId) : checkDJ(number, headerId);
}

// A number that belongs to neither kind falls back to the kind currently entered.
const business::DocumentKind& TF_Bsby::kindOfNumber(const QString& number) const {
    return isAdjustmentNumber(number) ? kindOf(number.left(2).toUpper()) : kind();
}

// ---- lines and dialogs ----

QString TF_Bsby::callerTag(Target target) const {
    return target == Target::Entry ? "bsby" : "bsby_sh";
}

// For the entry tag the values come from the form's own fields, so no saved header is needed. Any
// other tag means the selected pending document, and without a selection the number stays empty,
// which callers must test.
AdjustmentTarget TF_Bsby::target(const QString& tag, bool forNewLines) {
    if (tag == callerTag(Target::Entry))
        return {forNewLines ? numberForNewLines() : billNo(), entryPrefix(), ui::comboCode(comCk), true};
    const QString number = pendingNumber();
    if (number.isEmpty()) return {};
    const AdjustmentTables& t = adjustmentTables(number);
    // The pending document's warehouse is read from its header, not from the entry tab's box. Only
    // an unchecked header (status 0) counts, and the highest id wins if several share the number.
    const QString warehouse = schema::getValue(
        db::Statement(QString("select ck_sn from %1 where gl_djh=? and %2_status=0 order by id desc limit 1")
                          .arg(t.header, t.column),
                      {number}));
    return {number, t.prefix, warehouse, false};
}

// Called by the picker once its transaction is committed, so the new lines can already be read.
void TF_Bsby::pickerConfirmed() {
    linesWritten(true);
}

void TF_Bsby::openGoodsPicker(Target target) {
    auto* picker = ui::FormRegistry::instance().formAs<TF_Bsby_Add>("TF_Bsby_Add");
    if (!picker) {
        ui::openForm("TF_Bsby_Add");
        return;
    }
    const QString prefix = target == Target::Entry ? entryPrefix() : pendingNumber().left(2).toUpper();
    picker->setWindowTitle(prefix == "BY" ? "增加商品(商品报溢)" : "增加商品(商品报损)");
    {
        // The caller tag must be in place while the picker is open, since the picker asks for its
        // target on activation and again when the picks are copied.
        business::DialogScope scope{{&business::Session::goodsCaller, callerTag(target)}};
        ui::showModal(*picker);
    }
    if (target == Target::Entry) openGridViewData();
}

void TF_Bsby::openLineEditor(Target target, qlonglong lineId) {
    {
        // The editor gets its job through the session: the tag as both caller and mode, and the
        // line's id as text for the key.
        business::DialogScope scope{{&business::Session::goodsCaller, callerTag(target)},
                                    {&business::Session::dialogMode, callerTag(target)},
                                    {&business::Session::dialogKey, QString::number(lineId)}};
        ui::openForm("TF_Bsby_Sele");
    }
    if (target == Target::Entry) openGridViewData();
}

db::Statement TF_Bsby::linesStatement(const QString& number, bool ownLinesOnly) const {
    return adjustmentLines(number, ownLinesOnly, business::session().a_name);
}

QList<QPair<QString, QString>> TF_Bsby::entryReportVariables() {
    return {{"title", adjustmentTables(entryPrefix()).billTitle},
            {"jhDate", forms::documentDateText(billDate())},
            {"aName", business::session().a_name},
            {"ckName", comCk->currentText()},
            {"uName", comUser->currentText()},
            {"dNote", tnote->text().trimmed()}};
}

// ---- the pending tab ----

db::Statement TF_Bsby::pendingStatement(const QString& keyword) const {
    return pendingAdjustments(keyword);
}

// The number alone is enough, as its prefix selects the tables. No operator is given because a
// pending document shows the lines of everyone who worked on it.
db::Statement TF_Bsby::pendingLinesStatement(const QString& number, int pendingRow) const {
    Q_UNUSED(pendingRow)
    return adjustmentLines(number, false, QString());
}

QString TF_Bsby::pendingDate(int row) const {
    if (!Q_Shdj.isOpen() || row < 0) return QString();
    return Q_Shdj.data().textAt(row, Q_Shdj.data().columnIndex("rq"));
}

// ---- the query tab ----

void TF_Bsby::queryTabEntered() {
    // Each entry to the tab starts with no filter and the loss kind. The signals are blocked so
    // that resetting the box starts no search, which is why the columns are declared by hand
    // afterwards.
    filter_ = AdjustmentFilter{};
    {
        const QSignalBlocker blocker(comType2);
        comType2->setCurrentIndex(0);
    }
    declareColumns();
}

AdjustmentView TF_Bsby::adjustmentView(forms::QueryView view) const {
    switch (view) {
    case forms::QueryView::Bills:
        return AdjustmentView::Bills;
    case forms::QueryView::Summary:
        return AdjustmentView::Summary;
    case forms::QueryView::Details:
        break;
    }
    // Details leaves the switch by its break, so this return serves it and would also catch a view
    // added later without a case of its own.
    return AdjustmentView::Details;
}

db::Statement TF_Bsby::queryStatement(forms::QueryView view) const {
    return checkedAdjustments(queryPrefix(), adjustmentView(view), date1->date(), date2->date(), filter_);
}

// Fills the lower grid from the focused row: a bill gives its document's lines, a summary row
// gives its goods' lines under the same period and filter. An empty statement comes back without a
// focused row or open result, and for the details view, whose rows are lines already.
db::Statement TF_Bsby::queryLinesStatement(forms::QueryView view) const {
    const int row = gridQuery->focusedRow();
    if (row < 0 || !Q_Query.isOpen()) return {};
    const db::ResultSet& rows = Q_Query.data();
    if (view == forms::QueryView::Bills)
        return adjustmentLines(rows.textAt(row, rows.columnIndex("gl_djh")), false, QString());
    if (view == forms::QueryView::Summary)
        return checkedAdjustmentsOfGoods(queryPrefix(), rows.textAt(row, rows.columnIndex("g_sn")),
                                         date1->date(), date2->date(), filter_);
    return {};
}

bool TF_Bsby::runFilterDialog(QHash<QString, QString>& filters) {
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Bsby_Cx>("TF_Bsby_Cx");
    if (!dialog) {
        ui::openForm("TF_Bsby_Cx");
        return false;
    }
    const bool overflow = queryPrefix() == "BY";
    dialog->setKindCaptions(overflow);
    // Cancelling returns before filter_ is touched, so the previous conditions stay in force.
    if (ui::showModal(*dialog) != QDialog::Accepted) return false;
    // The filter is the form's own: it outlives a change of view or kind.
    filter_ = dialog->filter();
    // The frame's own filter map is left empty because queryStatement and queryLinesStatement take
    // their conditions from filter_.
    filters.clear();
    return true;
}

// The report title joins kind and view: an overflow in the summary view prints as "商品报溢汇总表".
QList<QPair<QString, QString>> TF_Bsby::queryReportVariables() const {
    const bool overflow = queryPrefix() == "BY";
    const QString kind = overflow ? "商品报溢" : "商品报损";
    const QString view = queryView() == forms::QueryView::Bills     ? "单据表"
                         : queryView() == forms::QueryView::Summary ? "汇总表"
                                                                    : "明细表";
    return {{"bTitle", kind + view}};
}

} // namespace inventory
