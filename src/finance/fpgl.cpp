/*
 * Shows the invoice lists of one trading side, purchase or sales, and runs the dialogs that enter,
 * register and recompute them. An InvoiceScreen supplies what differs between the sides, so the
 * same list form and three dialog classes serve both. The list form finds a dialog by name in the
 * form registry, passes it a key through the session inside a DialogScope and searches again
 * afterwards. The dialogs read the session in FormActivate, so its values must be set before they
 * are shown. Writes go through functions that take the side, and refusals reach the user as
 * messages.
 */
#include "finance/fpgl.h"

#include "forms/futuredate.h"

#include "business/ledgers.h"
#include "business/numbering.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "finance/fyjsr.h"
#include "finance/listlayout.h"
#include "forms/combofill.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace finance {

using business::Session;
using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;

// Built on the first call and shared from then on, so the returned reference stays valid while the
// program runs. The initialiser is positional: a text moved up or down lands in another field
// without a compile error wherever the types agree. The closing note spells the prefix of the
// editable rows as plain text, while the handlers test side.freePrefix, so the two have to be
// changed together.
const InvoiceScreen& purchaseInvoiceScreen() {
    static const InvoiceScreen screen{purchaseInvoices(),
                                      "TF_Fpcg",
                                      "进货发票管理",
                                      {"进货发票管理", "进货发票统计"},
                                      "供货商名称：",
                                      forms::QueryForm::Partner::Supplier,
                                      14,
                                      "请选择供货商！",
                                      "供货商编号",
                                      "供货商名称",
                                      "fpcgmxb",
                                      "待审核进货发票明细表",
                                      {{"CJ", "cgjh", "CJ"}, {"CT", "cgth", "CT"}},
                                      "单据审核(&W)",
                                      "排除单据(&Z)",
                                      "注：修改、删除功能只对单据号以“CP”开头的单据起作用。"};
    return screen;
}

// The sales counterpart, with the fields in the same order. The dialogs recognise the purchase
// side by side.type being "ghs" and treat anything else as sales, so a third side would get the
// sales texts until those tests are extended.
const InvoiceScreen& salesInvoiceScreen() {
    static const InvoiceScreen screen{salesInvoices(),
                                      "TF_Fpxs",
                                      "销售发票管理",
                                      {"销售发票管理", "销售发票统计"},
                                      "客户名称：",
                                      forms::QueryForm::Partner::Customer,
                                      15,
                                      "请选择客户！",
                                      "客户编号",
                                      "客户名称",
                                      "fpxsmxb",
                                      "待审核销售发票明细表",
                                      {{"XS", "spxs", "XS"}, {"XT", "xsth", "XT"}},
                                      "审核单据(&W)",
                                      "单据排除(&Z)",
                                      "注：修改、删除功能只对单据号以“XP”开头的单据起作用。"};
    return screen;
}

namespace {

// These are page indexes as well as indexes into rMxb, rHzb and screen.pages. The constructor adds
// the pages in this order and reads view(index) straight after, so the values must follow the
// order of the addView calls.
constexpr int management = 0;
constexpr int statistics = 1;

// An amount column whose footer adds up the rows.
ColumnSpec money(const QString& field, const QString& caption) {
    return {field, caption, ColumnFormat::Money, PriceTag::None, ui::Summary::Sum};
}
// A text column whose footer counts rows instead of adding them. columnsOf gives each of its four
// lists one such column, in first place.
ColumnSpec counted(const QString& field, const QString& caption) {
    return {field, caption, ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"};
}

// Picks the columns from the page and the detail or summary choice. The field names have to be
// those of the statement the view runs for the same choice: the summaries deliver sums under short
// names such as yfje, the detail lists use the table's own fp_yfje. Constructor and showSummary
// both come here, so a new column is added once.
QList<ColumnSpec> columnsOf(const InvoiceScreen& s, int index, bool summary) {
    const QString name = s.side.partnerName;
    // The detail list of pending invoices. It carries gl_djh, which the handlers read to decide
    // whether a row may be modified, deleted or checked.
    if (index == management && !summary)
        return {counted("gl_djh", "单据号"),    {"fp_rq", "开单日期"},
                {"fp_no", "发票号码"},          money("fp_yfje", "应开票金额"),
                money("fp_kpje", "已开票金额"), {"fp_djtxt", "单据类型"},
                {name, s.partnerNameCaption},   {"u_name", "经办人"},
                {"a_name", "操作员"},           {"fp_note", "备注"}};
    // One row per partner with the amount still to be invoiced; there is no document number here,
    // which is why the row actions insist on the detail list.
    if (index == management)
        return {counted("fp_ghskh", s.partnerCodeCaption),
                {name, s.partnerNameCaption},
                money("yfje", "未开票金额")};
    // The statement in detail: opening amount, due, invoiced and closing amount beside the
    // document they belong to.
    if (!summary)
        return {counted("fp_ghskh", s.partnerCodeCaption),
                {name, s.partnerNameCaption},
                {"fp_rq", "开单日期"},
                {"gl_djh", "单据号"},
                {"fp_no", "发票号码"},
                money("fp_qcje", "期初应开"),
                money("fp_yfje", "本期应开"),
                money("fp_kpje", "本期已开"),
                money("fp_ljje", "期末应开金额"),
                {"fp_djtxt", "单据类型"},
                {"fp_kprq", "开票日期"},
                {"u_name", "经办人"},
                {"a_name", "操作员"},
                {"fp_note", "备注"}};
    // What remains is the statistics summary, the same four amounts per partner.
    return {counted("fp_ghskh", s.partnerCodeCaption),
            {name, s.partnerNameCaption},
            money("qcje", "期初应开"),
            money("yfje", "本期应开"),
            money("kpje", "本期已开"),
            money("wfje", "期末应开票金额")};
}

// The handlers for the dialogs' combos: every employee in id order.
void fillHandlers(QComboBox* box) {
    // u_name is the text shown and u_sn the code kept with it. The free-row editor selects by the
    // name, the registration by the code, and both save the code.
    forms::fillCxComboWhere(box, "jxc_user", "u_name", QString(), db::Statement(), "id", "u_sn");
}

} // namespace

// Builds both pages from the screen description, then replaces several connections of the base
// form with its own. The order matters: a page must exist before view(index) is used, and the old
// connections must be dropped before the new ones are made.
TF_Fpcg::TF_Fpcg(const InvoiceScreen& screen, QWidget* parent)
    : forms::QueryForm(screen.caption, parent), screen_(screen) {
    setObjectName(screen.formName);
    resize(1100, 640);
    addKeywordBox("单据号/备注：", "tkey", {});
    optionStrip()->addStretch();
    for (int index : {management, statistics}) {
        addView(screen.pages[index]);
        // Each page has its partner: the statistics page's is the one its recompute takes.
        addViewPartnerBox(index, screen.partner, screen.partnerLabel,
                          index == management ? "tPartner1" : "tPartner2");
        View& v = view(index);
        auto* radios = new QHBoxLayout;
        rMxb[index] = new QRadioButton("明细表", this);
        rMxb[index]->setObjectName(QString("rMxb%1").arg(index + 1));
        rHzb[index] = new QRadioButton("汇总表", this);
        rHzb[index]->setObjectName(QString("rHzb%1").arg(index + 1));
        // Set before the toggled signal below is connected, so building the form starts no search.
        rMxb[index]->setChecked(true);
        radios->addWidget(rMxb[index]);
        radios->addWidget(rHzb[index]);
        radios->addStretch();
        v.strip->addLayout(radios);
        // The columns match the detail radio just checked; showSummary swaps them when the user
        // changes over.
        v.columns = columnsOf(screen, index, false);
        v.numberColumn = "gl_djh";
        // Watching the summary radio alone is enough: it toggles on when the summary is chosen and
        // off when the detail list comes back, so each change calls showSummary once.
        connect(rHzb[index], &QRadioButton::toggled, this,
                [this, index](bool on) { showSummary(index, on); });
        // Drops whatever receivers these two grid signals have, so that a click does not also run
        // the inherited reaction. It has to stay ahead of the menu and double-click connections
        // made at the end of the constructor, which it would otherwise remove too.
        disconnect(v.grid, &ui::Grid::rightClicked, nullptr, nullptr);
        disconnect(v.grid, &ui::Grid::rowActivated, nullptr, nullptr);
    }
    // The statement is built anew at each call from the radio and the filter boxes as they stand
    // then, so a search needs no further preparation after a change of either.
    view(management).statement = [this] {
        const InvoiceFilter f = filter(management);
        if (rHzb[management]->isChecked()) return pendingInvoiceSummary(screen_.side, f);
        return pendingInvoices(screen_.side, f);
    };
    view(statistics).statement = [this] {
        const InvoiceFilter f = filter(statistics);
        return rHzb[statistics]->isChecked() ? invoiceStatementSummary(screen_.side, f)
                                             : invoiceStatement(screen_.side, f);
    };

    auto* managementRow = new QHBoxLayout;
    btnAdd = ui::makeButton(this, "增加", "btnAdd");
    btnModi = ui::makeButton(this, "修改", "btnModi");
    btnDele = ui::makeButton(this, "删除", "btnDele");
    btnCheckAll = ui::makeButton(this, "审核全部", "btnCheckAll");
    for (QPushButton* b : {btnAdd, btnModi, btnDele, btnCheckAll})
        managementRow->addWidget(b);
    managementRow->addWidget(new QLabel(screen.note, this));
    managementRow->addStretch();
    view(management).strip->addLayout(managementRow);
    auto* statisticsRow = new QHBoxLayout;
    btnRegister = ui::makeButton(this, "发票登记", "btnRegister");
    btnExclude = ui::makeButton(this, "排除单据", "btnExclude");
    btnRecompute = ui::makeButton(this, "重新计算", "btnRecompute");
    for (QPushButton* b : {btnRegister, btnExclude, btnRecompute})
        statisticsRow->addWidget(b);
    statisticsRow->addStretch();
    view(statistics).strip->addLayout(statisticsRow);
    btnView->show();
    // Removes the connections from these two buttons to this form before connecting its own
    // handlers; left in place, one click would run the inherited handler and the new one.
    disconnect(btnView, nullptr, this, nullptr);
    disconnect(btn_Prin, nullptr, this, nullptr);
    connect(btnView, &QPushButton::clicked, this, &TF_Fpcg::btnDocumentClick);
    connect(btn_Prin, &QPushButton::clicked, this, &TF_Fpcg::printView);
    connect(btnAdd, &QPushButton::clicked, this, &TF_Fpcg::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Fpcg::btnModiClick);
    connect(btnDele, &QPushButton::clicked, this, &TF_Fpcg::btnDeleClick);
    connect(btnCheckAll, &QPushButton::clicked, this, &TF_Fpcg::btnCheckAllClick);
    connect(btnRegister, &QPushButton::clicked, this, &TF_Fpcg::btnRegisterClick);
    connect(btnExclude, &QPushButton::clicked, this, &TF_Fpcg::btnExcludeClick);
    connect(btnRecompute, &QPushButton::clicked, this, &TF_Fpcg::btnRecomputeClick);
    // Changing the page loads it, except while the form is being activated.
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int index) {
        if (!activating()) search(index);
    });

    auto* managementMenu = new QMenu(this);
    QAction* check = managementMenu->addAction(screen.checkCaption, this, &TF_Fpcg::btnCheckClick);
    managementMenu->addAction("增加(&X)", this, &TF_Fpcg::btnAddClick);
    QAction* modify = managementMenu->addAction("修改(&Y)", this, &TF_Fpcg::btnModiClick);
    QAction* remove = managementMenu->addAction("删除(&Z)", this, &TF_Fpcg::btnDeleClick);
    // The menu entries are adjusted at each right click, before the popup. Checking follows the
    // state of the check-all button; modifying and deleting need a focused number with the free
    // prefix. With no row focused the number is empty and both stay disabled.
    connect(view(management).grid, &ui::Grid::rightClicked, this,
            [this, managementMenu, check, modify, remove](const QPoint& at) {
                const bool free =
                    focused(management, "gl_djh").toString().startsWith(screen_.side.freePrefix);
                check->setEnabled(btnCheckAll->isEnabled());
                modify->setEnabled(free);
                remove->setEnabled(free);
                managementMenu->popup(at);
            });
    auto* statisticsMenu = new QMenu(this);
    statisticsMenu->addAction(screen.excludeCaption, this, &TF_Fpcg::btnExcludeClick);
    connect(view(statistics).grid, &ui::Grid::rightClicked, this,
            [statisticsMenu](const QPoint& at) { statisticsMenu->popup(at); });
    // The purchase side modifies on a double click of its pending rows, the sales side shows the
    // document of a statistics row.
    if (screen.side.type == QString("ghs"))
        connect(view(management).grid, &ui::Grid::rowActivated, this, [this] { btnModiClick(); });
    else
        connect(view(statistics).grid, &ui::Grid::rowActivated, this, [this] { btnDocumentClick(); });
}

// Returns both pages to the detail list and applies the user's right. The enabled state of
// btnCheckAll then stands for that right elsewhere: the context menu and btnCheckClick read it
// rather than asking again.
void TF_Fpcg::activated() {
    for (int index : {management, statistics})
        rMxb[index]->setChecked(true);
    btnCheckAll->setEnabled(business::hasRight("wlzk", screen_.checkAllRight));
}

// Whether the partner box holds text is passed separately from the partner code, so a name typed
// without a code can be told from an empty box. Blanks alone count as empty.
InvoiceFilter TF_Fpcg::filter(int index) const {
    return InvoiceFilter{periodBegin(index), periodEnd(index),
                         !partnerBoxOf(index)->text().trimmed().isEmpty(), partnerCode(index), keyword()};
}

bool TF_Fpcg::detailShown(int index) const {
    return rMxb[index]->isChecked();
}

// Reads a field of the focused row from the query's data, using the grid's row number as the
// record number. No focus, an empty grid, a closed query or an unknown field gives an invalid
// QVariant, which callers see as an empty string or 0.
QVariant TF_Fpcg::focused(int index, const QString& field) const {
    const View& v = view(index);
    const int row = v.grid->focusedRow();
    if (row < 0 || v.grid->shownRowCount() == 0 || !v.query->isOpen()) return QVariant();
    const int column = v.query->data().columnIndex(field);
    return column < 0 ? QVariant() : v.query->data().valueAt(row, column);
}

// The columns change before the search, so the new result meets a grid already laid out for it.
// During activation the layout changes but no search starts.
void TF_Fpcg::showSummary(int index, bool summary) {
    view(index).columns = columnsOf(screen_, index, summary);
    forms::showOnly(view(index).grid, view(index).columns);
    if (!activating()) search(index);
}

// Joins the form name and a suffix, for example "TF_Fpcg" and "_Sele" to "TF_Fpcg_Sele". The
// result must equal the name under which the dialog is registered, or the caller gets no dialog
// and does nothing.
QString TF_Fpcg::dialogName(const char* suffix) const {
    return QString(screen_.formName) + suffix;
}

// The single check and the check of the whole list both come through here, after their question
// has been answered with yes.
void TF_Fpcg::checkDj(const QString& number) {
    takeInInvoice(screen_.side, number);
}

// A free invoice belongs to a partner, so one must be chosen on the management page first; the
// dialog shows the partner but offers no field to change it.
void TF_Fpcg::btnAddClick() {
    const QString partner = partnerCode(management);
    if (partner.isEmpty()) {
        ui::showInfo(screen_.noPartner);
        return;
    }
    QDialog* dialog = ui::FormRegistry::instance().form(dialogName("_Sele"));
    if (!dialog) return;
    {
        // In mode "add" dialogKey is a partner code, in mode "modi" a record id, so mode and key
        // must be set together. The inner block ends the scope as soon as the dialog returns,
        // before the list is searched.
        business::DialogScope scope{{&Session::dialogMode, "add"}, {&Session::dialogKey, partner}};
        ui::showModal(*dialog);
    }
    search(management);
}

// Works on the focused detail row. A summary row stands for a partner and has no id to open.
void TF_Fpcg::btnModiClick() {
    if (!detailShown(management)) {
        ui::showInfo("修改操作只能在“明细表”进行。");
        return;
    }
    // Repeats the test of the menu, because the button and, on the purchase side, a double click
    // arrive here without passing through it.
    if (!focused(management, "gl_djh").toString().startsWith(screen_.side.freePrefix)) return;
    QDialog* dialog = ui::FormRegistry::instance().form(dialogName("_Sele"));
    if (!dialog) return;
    {
        business::DialogScope scope{{&Session::dialogMode, "modi"},
                                    {&Session::dialogKey, focused(management, "id").toString()}};
        ui::showModal(*dialog);
    }
    search(management);
}

// Has the same two conditions as modifying: the detail list and a number with the free prefix.
void TF_Fpcg::btnDeleClick() {
    if (!detailShown(management)) {
        ui::showInfo("删除操作只能在“明细表”进行。");
        return;
    }
    if (!focused(management, "gl_djh").toString().startsWith(screen_.side.freePrefix)) return;
    if (!ui::askYesNo("您确定要删除该发票信息吗！")) return;
    try {
        deleteFreeInvoice(screen_.side, focused(management, "id").toLongLong());
    } catch (const business::Refusal& refusal) {
        // A refusal is shown and the search below still runs, so the list reflects the present
        // state of the record whether or not it was deleted.
        ui::showRefusal(refusal.message());
    }
    search(management);
}

void TF_Fpcg::btnCheckClick() {
    if (!detailShown(management)) {
        ui::showInfo("审核操作只能在“明细表”进行。");
        return;
    }
    const QString number = focused(management, "gl_djh").toString();
    // The button state stands for the right set in activated(). The empty number covers a list
    // without a focused row.
    if (number.isEmpty() || !btnCheckAll->isEnabled()) return;
    if (!ui::askYesNo("您确定要审核当前选中的单据吗！")) return;
    checkDj(number);
    search(management);
}

// Collects the numbers first and asks afterwards, so an empty list raises no question and what is
// confirmed is a fixed set.
void TF_Fpcg::btnCheckAllClick() {
    // The rows of the detail list, also while the summary is shown.
    QStringList numbers;
    // The detail list already holds the rows, so they are taken as loaded. The summary holds
    // partners instead of documents, so the pending rows are selected afresh with the current
    // filter.
    if (detailShown(management)) {
        const db::ResultSet& rows = view(management).query->data();
        for (int row = 0; row < rows.recordCount(); ++row)
            numbers << rows.textAt(row, rows.columnIndex("gl_djh"));
    } else {
        const db::ResultSet rows =
            schema::database().select(pendingInvoices(screen_.side, filter(management)));
        for (int row = 0; row < rows.recordCount(); ++row)
            numbers << rows.textAt(row, rows.columnIndex("gl_djh"));
    }
    if (numbers.isEmpty()) return;
    if (!ui::askYesNo(
            "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）"))
        return;
    // Each number is taken in by its own call, in list order. The list is searched once at the
    // end; the numbers were copied out beforehand, so nothing here depends on the query's rows any
    // more.
    for (const QString& number : numbers)
        checkDj(number);
    search(management);
}

// Records the invoice received or issued for a document of the statement. The number is kept from
// the start because the search at the end replaces the rows and the focus.
void TF_Fpcg::btnRegisterClick() {
    if (!detailShown(statistics)) {
        ui::showInfo("发票登记只能在“明细表”进行！");
        return;
    }
    const QString number = focused(statistics, "gl_djh").toString();
    // Refuses numbers without the side's registrable prefix, including the empty one that
    // focused() gives when no row is focused.
    if (!number.startsWith(screen_.side.registrable)) {
        ui::showInfo(screen_.side.type == QString("ghs") ? "只能登记采购单的发票信息！"
                                                         : "只能登记销售单的发票信息！");
        return;
    }
    // An amount already invoiced does not block the registration, it just has to be confirmed. A
    // row at 0 goes straight on.
    if (focused(statistics, "fp_kpje").toDouble() != 0 && !ui::askYesNo("该单据发票已开，需要继续开票吗？"))
        return;
    QDialog* dialog = ui::FormRegistry::instance().form(dialogName("_Sele2"));
    if (!dialog) return;
    int result = QDialog::Rejected;
    {
        business::DialogScope scope{{&Session::dialogKey, focused(statistics, "id").toString()}};
        result = ui::showModal(*dialog);
    }
    // A cancelled dialog leaves the list and its focus as they are.
    if (result != QDialog::Accepted) return;
    search(statistics);
    const db::ResultSet& rows = view(statistics).query->data();
    // Brings the focus back to the registered document by its number. If the row no longer fits
    // the filter, the focus stays where the search left it; if several rows carry the number, the
    // last one gets it.
    for (int row = 0; row < rows.recordCount(); ++row)
        if (rows.textAt(row, rows.columnIndex("gl_djh")) == number) view(statistics).grid->setFocusedRow(row);
}

// Takes a document out of the statement so that it waits among the pending invoices again. Rows
// without a number are turned away first, as there is no document to send back.
void TF_Fpcg::btnExcludeClick() {
    if (!detailShown(statistics)) {
        ui::showInfo("排除发票只能在明细表进行！");
        return;
    }
    if (view(statistics).grid->shownRowCount() == 0) return;
    if (focused(statistics, "gl_djh").toString().isEmpty()) {
        ui::showInfo("单据号为空不能排除！");
        return;
    }
    if (!ui::askYesNo("该单据不开发票或发票不正确，从列表中排除，\r\n\r\n转到发票管理中等待处理，继续吗？"))
        return;
    // The row is named by its id, read after the question; the modal question leaves the grid's
    // focus unchanged.
    excludeInvoice(screen_.side, focused(statistics, "id").toLongLong());
    search(statistics);
}

// Hands the dialog a partner code, the name to display and the first day to compute from. With no
// confirmed partner and a period from 2024-03-01 the three values are "", "" and "2024-03-01", and
// the dialog announces all partners.
void TF_Fpcg::btnRecomputeClick() {
    QDialog* dialog = ui::FormRegistry::instance().form(dialogName("_Js"));
    if (!dialog) return;
    // Only a partner confirmed in the picker is recomputed alone; a name merely typed stands for
    // nobody, so the dialog says that all are recomputed.
    const QString code = confirmedPartnerCode(statistics);
    const QString shown = code.isEmpty() ? QString() : partnerBoxOf(statistics)->text().trimmed();
    QString done;
    {
        business::DialogScope scope{{&Session::dialogKey, code},
                                    {&Session::dialogRef, shown},
                                    {&Session::dialogExtra, periodBegin(statistics).toString("yyyy-MM-dd")}};
        // dialogResult is not among the values given to the scope, so it is cleared by hand:
        // before, so that an earlier dialog's answer is not mistaken for this one, and after, so
        // that this answer is not left behind.
        business::session().dialogResult.clear();
        ui::showModal(*dialog);
        done = business::session().dialogResult;
        business::session().dialogResult.clear();
    }
    // The dialog writes "1" after a completed recompute. Any other value means the figures are
    // unchanged and the list need not be loaded again.
    if (done == "1") search(statistics);
}

// Serves the view button on both pages, so it first makes sure that a statistics detail row is
// meant. The first text of a document kind is its number prefix; the two prefixes of a side
// differ, so at most one matches and the document opens once.
void TF_Fpcg::btnDocumentClick() {
    if (currentView() != statistics || !detailShown(statistics)) return;
    const QString number = focused(statistics, "gl_djh").toString();
    // Free rows and the opening line have no document to show.
    for (const auto& kind : screen_.documentKinds)
        if (number.startsWith(kind[0])) QueryForm::btnViewClick();
}

// The time is taken when the variables are asked for, and the view index makes no difference.
QList<QPair<QString, QString>> TF_Fpcg::reportVariables(int) {
    return {{"printDate", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")}};
}

// The statement in detail prints through the base form's template; the other three lists get a
// layout built here. Both ways use the view's query, and an empty grid prints nothing.
void TF_Fpcg::printView() {
    const int index = currentView();
    View& v = view(index);
    if (v.grid->shownRowCount() == 0) return;
    const bool summary = rHzb[index]->isChecked();
    if (index == statistics && !summary) {
        v.templateName = screen_.statementTemplate;
        btn_PrinClick();
        return;
    }
    const QString name = screen_.side.partnerName;
    // This name ties three places together: the layout, the SUM expressions in the footers, which
    // spell it out as fplist, and bindDataset. Renaming it here alone would leave the totals
    // without their source.
    const QString dataset = "fplist";
    report::Template layout;
    if (index == statistics)
        layout =
            listLayout("应开发票汇总表", dataset,
                       {{"fp_ghskh", screen_.partnerCodeCaption, 30},
                        {name, screen_.partnerNameCaption, 60},
                        {"qcje", "期初应开", 30, true},
                        {"yfje", "本期应开", 30, true},
                        {"kpje", "本期已开", 30, true},
                        {"wfje", "期末应开", 30, true}},
                       {"金额合计：[SUM(fplist.\"qcje\")]  [SUM(fplist.\"yfje\")]  [SUM(fplist.\"kpje\")]  "
                        "[SUM(fplist.\"wfje\")]"});
    else if (!summary)
        layout = listLayout(
            screen_.pendingTitle, dataset,
            {{"fp_rq", "发生日期", 25},
             {"gl_djh", "单据号", 35},
             {name, screen_.partnerNameCaption, 50},
             {"fp_djtxt", "单据类型", 25},
             {"fp_yfje", "应开发票", 28, true},
             {"fp_kpje", "已开发票", 28, true},
             {"fp_note", "备注", 60}},
            {"本期应开合计：[SUM(fplist.\"fp_yfje\")]", "本期已开合计：[SUM(fplist.\"fp_kpje\")]"});
    else
        layout = listLayout("未开发票汇总表", dataset,
                            {{"fp_ghskh", screen_.partnerCodeCaption, 40},
                             {name, screen_.partnerNameCaption, 90},
                             {"yfje", "未开票金额", 40, true}},
                            {"金额合计：[SUM(fplist.\"yfje\")]"});
    report::Report report;
    report.layout() = layout;
    // The period and the print time are set through report::quoted, so that the report takes them
    // as text and not as an expression to evaluate.
    report.setVariable("date1", report::quoted(periodBegin(index).toString("yyyy-MM-dd")));
    report.setVariable("date2", report::quoted(periodEnd(index).toString("yyyy-MM-dd")));
    report.setVariable("printDate",
                       report::quoted(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")));
    report.bindDataset(dataset, *v.query);
    report.showPreview();
}

// ---- the free-row editor ----

TF_Fpcg_Sele::TF_Fpcg_Sele(const InvoiceScreen& screen, QWidget* parent)
    : ui::RecordDialog(parent, screen.side.type == QString("ghs") ? "TF_Fpcg_Sele" : "TF_Fpxs_Sele",
                       screen.side.type == QString("ghs") ? "进货发票设置 " : "销售发票设置"),
      screen_(screen) {
    // Partner, balance and number are labels because the user cannot change them; the fields added
    // below are the ones clearFields empties and acceptRecord reads.
    lname = new QLabel(this);
    lbalance = new QLabel(this);
    lnumber = new QLabel(this);
    fieldLayout()->addRow(screen.partnerLabel, lname);
    fieldLayout()->addRow("应开金额：", lbalance);
    fieldLayout()->addRow("单据编号：", lnumber);
    tje = add<ui::CurrencyEdit>(ui::RecordField::number("开票金额：", "tje", "fp_kpje", 2, QString(), 9));
    comUser = add<QComboBox>(ui::RecordField::choice("经办人：", "comUser", "u_sn"));
    tnote = add<QLineEdit>(ui::RecordField::text("备注：", "tnote", "fp_note", 64));
    tfpno = add<QLineEdit>(ui::RecordField::text("发票号码：", "tfpno", "fp_no", 32));
    tdate = add<QDateEdit>(ui::RecordField::date("开票日期：", "tdate", "fp_rq"));
    // The guard accompanies the date field: FormActivate calls accept() once the date is loaded,
    // and acceptRecord asks check() before saving.
    dateGuard = new forms::FutureDateGuard(tdate);
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
    connect(tdate, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        // A new invoice is numbered by its date, so another date shows another number. An existing
        // record keeps its number, hence the test of id_. The label is a preview: the entry handed
        // to addFreeInvoice contains no number.
        if (id_ == 0)
            lnumber->setText(business::getNextBillNoByDate("jxc_fpdjb", "gl_djh", screen_.side.freePrefix,
                                                           date.toString("yyyy-MM-dd")));
    });
}

// Prepares the dialog for each showing from the session. id_ must be set before the fields are
// touched, since setting the date fires the handler that reads it and would otherwise put a new
// number on an existing record.
void TF_Fpcg_Sele::FormActivate() {
    const Session& session = business::session();
    // With mode "modi" and key "57" id_ becomes 57; in any other mode it is 0, which means adding
    // throughout this class.
    id_ = session.dialogMode == "modi" ? session.dialogKey.toLongLong() : 0;
    setMode(id_ == 0 ? Mode::Add : Mode::Modify);
    const bool purchase = screen_.side.type == QString("ghs");
    setWindowTitle(id_ == 0 ? (purchase ? "增加进货发票" : "增加销售发票")
                            : (purchase ? "修改进货发票" : "修改销售发票"));
    fillHandlers(comUser);
    clearFields();
    comUser->setCurrentIndex(-1);
    // For a new record the key is the partner code. For an existing one the partner comes from the
    // row below and stays empty if that row is gone.
    partner_ = id_ == 0 ? session.dialogKey : QString();
    if (id_ == 0) {
        lnumber->setText(business::getNextBillNo("jxc_fpdjb", "gl_djh", screen_.side.freePrefix));
    } else {
        // The left join keeps the invoice loadable when its handler no longer exists; the name is
        // then empty.
        const db::ResultSet rows = schema::database().select(db::Statement(
            "select f.fp_ghskh, f.gl_djh, f.fp_rq, u.u_name, f.fp_note, f.fp_no, f.fp_kpje from jxc_fpdjb f "
            "left join jxc_user u on u.u_sn = f.u_sn where f.id = ?",
            {id_}));
        if (!rows.isEmpty()) {
            partner_ = rows.textAt(0, 0);
            lnumber->setText(rows.textAt(0, 1));
            // The first ten characters are the date, so "2024-03-05 00:00:00" is read as
            // 2024-03-05 and a time part does not spoil the parsing.
            tdate->setDate(QDate::fromString(rows.textAt(0, 2).left(10), "yyyy-MM-dd"));
            comUser->setCurrentIndex(comUser->findText(rows.textAt(0, 3)));
            tnote->setText(rows.textAt(0, 4));
            tfpno->setText(rows.textAt(0, 5));
            tje->setValue(rows.valueAt(0, 6).toDouble());
        }
    }
    // Table and column names differ by side and cannot be bound, so they are put into the text;
    // the partner code is a value and is bound.
    lname->setText(schema::getValue(
        db::Statement(QString("select %1 from %2 where %3 = ?")
                          .arg(screen_.side.partnerName, screen_.side.partnerTable, screen_.side.partnerCode),
                      {partner_})));
    lbalance->setText(business::getInvoiceBalanceAt(partner_, screen_.side.type, "0", "9999-12-31"));
    dateGuard->accept();
    tje->setFocus();
}

// Saves in two stages: freeInvoiceRefusal tests the entry as typed, then the write may still
// refuse by throwing business::Refusal. Either way the message is shown and false reports that the
// record was not saved.
bool TF_Fpcg_Sele::acceptRecord() {
    if (!dateGuard->check()) return false;
    // The initialiser is positional. Without a selected handler an empty code is passed, leaving
    // it to the refusal test to judge.
    FreeInvoice entry{partner_,      tdate->date().toString("yyyy-MM-dd"),
                      tje->value(),  comUser->currentIndex() >= 0 ? ui::comboCode(comUser) : QString(),
                      tfpno->text(), tnote->text()};
    const QString refusal = freeInvoiceRefusal(entry);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    try {
        if (id_ == 0)
            addFreeInvoice(screen_.side, entry);
        else
            modifyFreeInvoice(screen_.side, id_, entry);
    } catch (const business::Refusal& refused) {
        refuse(refused.message());
        return false;
    }
    return true;
}

// ---- the registration ----

TF_Fpcg_Sele2::TF_Fpcg_Sele2(const InvoiceScreen& screen, QWidget* parent)
    : ui::RecordDialog(parent, screen.side.type == QString("ghs") ? "TF_Fpcg_Sele2" : "TF_Fpxs_Sele2",
                       screen.side.type == QString("ghs") ? "采购发票设置" : "销售发票设置"),
      screen_(screen) {
    // The labels show the document being registered. It exists already, so its partner, number,
    // date and amount due are not open to change.
    lname = new QLabel(this);
    lnumber = new QLabel(this);
    ldate = new QLabel(this);
    lamount = new QLabel(this);
    fieldLayout()->addRow(screen.partnerLabel, lname);
    fieldLayout()->addRow("单据编号：", lnumber);
    fieldLayout()->addRow(screen.side.type == QString("ghs") ? "采购日期：" : "销售日期：", ldate);
    fieldLayout()->addRow("应开金额：", lamount);
    tje = add<ui::CurrencyEdit>(ui::RecordField::number("开票金额：", "tje", "fp_kpje", 2, QString(), 9));
    comUser = add<QComboBox>(ui::RecordField::choice("经办人：", "comUser", "u_sn"));
    tnote = add<QLineEdit>(ui::RecordField::text("备注：", "tnote", "fp_note", 64));
    tfpno = add<QLineEdit>(ui::RecordField::text("发票号码：", "tfpno", "fp_no", 32));
    tdate = add<QDateEdit>(ui::RecordField::date("开票日期：", "tdate", "fp_kprq"));
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
}

// Loads the document whose id the statistics page put into dialogKey. There is no add mode here,
// so the id is needed in every case.
void TF_Fpcg_Sele2::FormActivate() {
    id_ = business::session().dialogKey.toLongLong();
    fillHandlers(comUser);
    clearFields();
    const db::ResultSet rows = schema::database().select(db::Statement(
        QString("select p.%1, f.gl_djh, f.fp_rq, f.fp_yfje, f.u_sn from jxc_fpdjb f left join %2 p on p.%3 = "
                "f.fp_ghskh where f.id = ?")
            .arg(screen_.side.partnerName, screen_.side.partnerTable, screen_.side.partnerCode),
        {id_}));
    if (rows.isEmpty()) return;
    lname->setText(rows.textAt(0, 0));
    lnumber->setText(rows.textAt(0, 1));
    ldate->setText(rows.textAt(0, 2));
    lamount->setText(rows.textAt(0, 3));
    // Proposes the amount due, the same column as the label above: for 1200.00 due the field
    // starts at 1200.00 and a partial invoice is typed over it.
    tje->setValue(rows.valueAt(0, 3).toDouble());
    // The document's own date serves as the proposed invoice date, again cut to its first ten
    // characters.
    tdate->setDate(QDate::fromString(rows.textAt(0, 2).left(10), "yyyy-MM-dd"));
    ui::selectComboCode(comUser, rows.textAt(0, 4));
    tje->setFocus();
}

// Follows the same two stages as the free-row editor. The entry names neither partner nor
// document, because id_ already identifies the row to update.
bool TF_Fpcg_Sele2::acceptRecord() {
    const InvoiceRegistration entry{tje->value(),
                                    comUser->currentIndex() >= 0 ? ui::comboCode(comUser) : QString(),
                                    tfpno->text(), tnote->text(), tdate->date().toString("yyyy-MM-dd")};
    const QString refusal = registrationRefusal(entry);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    try {
        registerInvoice(screen_.side, id_, entry);
    } catch (const business::Refusal& refused) {
        refuse(refused.message());
        return false;
    }
    return true;
}

// ---- the recompute ----

TF_Fpcg_Js::TF_Fpcg_Js(const InvoiceScreen& screen, QWidget* parent) : ui::FormBase(parent), screen_(screen) {
    setObjectName(screen.side.type == QString("ghs") ? "TF_Fpcg_Js" : "TF_Fpxs_Js");
    setWindowTitle("重新计算发票数据");
    auto* form = new QFormLayout;
    ldate = new QLabel(this);
    lname = new QLabel(this);
    form->addRow("开始计算日期：", ldate);
    form->addRow(screen.partnerLabel, lname);
    form->addRow(new QLabel("只有当期末应开发票金额与应开、已开金额不一致时，才需要重新计算。", this));
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    auto* exit = ui::makeButton(this, "退出(Esc)", "btnExit");
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(ui::buttonRow({btnOK, exit}));
    // This dialog derives from the plain form base, so it connects its buttons and binds F5
    // itself.
    bindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_Fpcg_Js::btnOKClick);
    connect(exit, &QPushButton::clicked, this, [this] { closeForm(); });
}

// An empty name means that no partner was confirmed, and the label then says that all of them are
// recomputed. It must agree with dialogKey, which btnOKClick uses; the caller sets both from the
// same code.
void TF_Fpcg_Js::FormActivate() {
    ldate->setText(business::session().dialogExtra);
    const QString name = business::session().dialogRef;
    lname->setText(!name.isEmpty() ? name : screen_.side.type == QString("ghs") ? "所有供货商" : "所有客户");
}

// Runs the recompute with the partner code and start date still held in the session, so the
// caller's scope has to last until the dialog is closed.
void TF_Fpcg_Js::btnOKClick() {
    if (ui::askYesNo("重新计算可能会修改期末应开发票金额，\r\n\r\n并且不可恢复。现在是否重新计算？")) {
        recomputeInvoices(screen_.side, business::session().dialogKey, business::session().dialogExtra);
        // Set after the recompute has returned, so an exception from it leaves no sign of success.
        business::session().dialogResult = "1";
        ui::showInfo("重新计算完成！");
    }
    // The form closes as Accepted after a no as well, so the caller goes by dialogResult and not
    // by the closing code.
    closeForm(QDialog::Accepted);
}

} // namespace finance
