/*
 * Drives the window in which the session operator's hung sales are searched, inspected, recalled,
 * deleted or printed. A search fills the upper grid through Q_Gd; the row focused there yields a
 * document number, and that number decides the heading label, the lines in the lower grid, and
 * what a recall or a deletion acts on. Recall and deletion go to functions that may throw a
 * Refusal, which is shown as a message before the list is read again. A successful recall passes
 * the customer data to the sales screen and closes the window.
 */
#include "till/posxs_jg.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/texthelpers.h"
#include "forms/columns.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/daterange.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"
#include "till/hungsales.h"
#include "till/posmainform.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace till {

namespace {

// The same pattern as the pickers use, so a printed period reads like the one on screen.
QString dateText(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

QDateEdit* makeDate(QWidget* parent, const char* name) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat("yyyy-MM-dd");
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

TF_Posxs_Jg::TF_Posxs_Jg(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Posxs_Jg");
    setWindowTitle("解挂");
    // The connection has to be set before the first open, and FormActivate already runs a search.
    for (db::Query* query : {&Q_Gd, &Q_GdSp})
        query->setConnection(&schema::database());
    auto* outer = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel("按客户编号或名称查询：", this));
    tKey = ui::makeCodeEdit(this, "tKey", 64);
    searchRow->addWidget(tKey, 1);
    date1 = makeDate(this, "date1");
    date2 = makeDate(this, "date2");
    searchRow->addWidget(date1);
    searchRow->addWidget(new QLabel("至", this));
    searchRow->addWidget(date2);
    btnDate = new QToolButton(this);
    btnDate->setObjectName("btnDate");
    btnDate->setText("▼");
    btnDate->setPopupMode(QToolButton::InstantPopup);
    auto* dates = new QMenu(btnDate);
    const QList<ui::DateShortcut>& shortcuts = ui::dateShortcuts();
    // The action keeps only the index, by value; applyDateShortcut looks the shortcut up again
    // when the entry is chosen.
    for (int i = 0; i < shortcuts.size(); ++i)
        dates->addAction(ui::captionOf(shortcuts[i]), this, [this, i] { applyDateShortcut(i); });
    btnDate->setMenu(dates);
    searchRow->addWidget(btnDate);
    btnSearch2 = ui::makeButton(this, "查询(F2)", "btnSearch2");
    searchRow->addWidget(btnSearch2);
    outer->addLayout(searchRow);
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName("cxGrid");
    // The grid is tied to its query once. Later searches change the statement of the same query,
    // which is why each open is followed by refresh().
    cxGrid->setQuery(&Q_Gd);
    outer->addWidget(cxGrid, 1);
    lblDetails = new QLabel(this);
    lblDetails->setObjectName("lblDetails");
    outer->addWidget(lblDetails);
    cxGridSp = new ui::Grid(this);
    cxGridSp->setObjectName("cxGridSp");
    cxGridSp->setQuery(&Q_GdSp);
    outer->addWidget(cxGridSp, 1);
    auto* buttons = new QHBoxLayout;
    btnSave = ui::makeButton(this, "解挂F5", "btnSave");
    btnDel = ui::makeButton(this, "删除F3", "btnDel");
    btnPrin = new QToolButton(this);
    btnPrin->setObjectName("btnPrin");
    btnPrin->setText("打印");
    btnPrin->setPopupMode(QToolButton::InstantPopup);
    auto* prints = new QMenu(btnPrin);
    prints->addAction("汇总表(&Y)", this, [this] { btnPrinHzClick(); });
    prints->addAction("明细表(&Z)", this, [this] { btnPrinMxClick(); });
    btnPrin->setMenu(prints);
    btnExit = ui::makeButton(this, "退出Esc", "btnExit");
    buttons->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{btnSave, btnDel, btnPrin, btnExit})
        buttons->addWidget(w);
    outer->addLayout(buttons);

    connect(btnSearch2, &QPushButton::clicked, this, &TF_Posxs_Jg::btnSearch2Click);
    connect(btnSave, &QPushButton::clicked, this, &TF_Posxs_Jg::btnSaveClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Posxs_Jg::btnDelClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    // The row passed by the signal is ignored because setDjList reads the focused row itself,
    // which lets other callers use it without a row.
    connect(cxGrid, &ui::Grid::focusedRowChanged, this, [this](int) { setDjList(); });
    bindKey(Qt::Key_F2, btnSearch2);
    bindKey(Qt::Key_F5, btnSave);
    bindKey(Qt::Key_F3, btnDel);
}

// Each activation puts the period back to today and searches at once. Text still in tKey is not
// cleared, so it goes on narrowing the result.
void TF_Posxs_Jg::FormActivate() {
    date1->setDate(QDate::currentDate());
    date2->setDate(QDate::currentDate());
    btnSearch2Click();
}

// An index outside the list is ignored. Both pickers are set before the search, so it runs once
// and with the complete period rather than with one new and one old end.
void TF_Posxs_Jg::applyDateShortcut(int shortcut) {
    const QList<ui::DateShortcut>& shortcuts = ui::dateShortcuts();
    if (shortcut < 0 || shortcut >= shortcuts.size()) return;
    const ui::DateRange range = ui::rangeOf(shortcuts[shortcut], QDate::currentDate());
    date1->setDate(range.begin);
    date2->setDate(range.end);
    btnSearch2Click();
}

void TF_Posxs_Jg::btnSearch2Click() {
    // The operator comes from the session, not from a field, and the key is trimmed before it is
    // cleaned. The dates are handed over as QDate values.
    Q_Gd.setStatement(hungSalesStatement(business::session().a_name,
                                         business::cleanInput(tKey->text().trimmed()), date1->date(),
                                         date2->date()));
    Q_Gd.open();
    cxGrid->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        cxGrid, {{"gl_djh", "单据编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
                 {"pos_xsrq", "挂单日期"},
                 {"kh_sn", "客户编号"},
                 {"kh_name", "客户名称"},
                 {"pos_yfje", "应付金额", ColumnFormat::Money},
                 {"a_name", "操作员"}});
    if (ui::GridColumn* id = cxGrid->column("id")) id->setVisible(false);
    // The lower grid must follow the new result even when the focused row index stays the same, so
    // it is loaded here and not left to the focus signal.
    setDjList();
}

// Gives an empty string when no row is focused, the query is closed or the grid shows no rows. The
// last test matters when a row index is still set although a search found nothing. Callers take
// the empty string as "nothing to do".
QString TF_Posxs_Jg::selectedNumber() const {
    const int row = cxGrid->focusedRow();
    if (row < 0 || !Q_Gd.isOpen() || cxGrid->shownRowCount() == 0) return QString();
    return cxGrid->value(row, "gl_djh").toString();
}

void TF_Posxs_Jg::setDjList() {
    const QString number = selectedNumber();
    // Without a selection the label, the query and the grid are all emptied, or the lines of the
    // document selected before would stay in sight.
    if (number.isEmpty()) {
        lblDetails->clear();
        Q_GdSp.close();
        cxGridSp->refresh();
        return;
    }
    lblDetails->setText("单据 " + number + " 的详细信息");
    Q_GdSp.setStatement(hungLinesStatement(number));
    Q_GdSp.open();
    cxGridSp->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        cxGridSp, {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
                   {"g_name", "商品名称"},
                   {"pos_dj", "单价", ColumnFormat::Money},
                   {"pos_dzl", "折扣"},
                   {"zhdj", "折后单价", ColumnFormat::Money},
                   {"pos_sl", "数量", ColumnFormat::Quantity},
                   {"pos_zje", "金额", ColumnFormat::Money}});
    if (ui::GridColumn* id = cxGridSp->column("id")) id->setVisible(false);
}

// The recall comes first and the sales screen is touched only after it succeeded. A refusal shows
// its message, reads the list again and leaves the window open so that another document can be
// chosen.
void TF_Posxs_Jg::btnSaveClick() {
    const QString number = selectedNumber();
    if (number.isEmpty()) return;
    auto* screen = ui::FormRegistry::instance().formAs<TF_PosMainForm>("TF_PosMainForm");
    HungCustomer customer;
    try {
        customer = recallHungSale(number, business::session().a_name);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        btnSearch2Click();
        return;
    }
    if (screen) screen->resumeSale(number, customer.code, customer.name, customer.warehouse);
    closeForm(QDialog::Accepted);
}

void TF_Posxs_Jg::btnDelClick() {
    // The number is read before the question, so the deletion concerns the document that was
    // selected when the cashier was asked.
    const QString number = selectedNumber();
    if (number.isEmpty()) return;
    if (!ui::askYesNo("您确定要删除单据信息吗！")) return;
    try {
        deleteHungSale(number);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
    }
    // Runs after a deletion and after a refusal alike, since in both cases the list on screen may
    // no longer match the stored documents.
    btnSearch2Click();
}

// Prints the rows Q_Gd already holds, without a new search. The dates are only text variables for
// the template and do not filter anything.
void TF_Posxs_Jg::btnPrinHzClick() {
    report::Report report;
    report.loadTemplate("posjghzb.fr3");
    report.setVariable("date1", report::quoted(dateText(date1->date())));
    report.setVariable("date2", report::quoted(dateText(date2->date())));
    report.bindDataset("posjghzb", Q_Gd);
    report.showPreview();
}

// Q_GdSp holds the lines of the selected document, so this detail print covers that one document
// and not the whole list.
void TF_Posxs_Jg::btnPrinMxClick() {
    report::Report report;
    report.loadTemplate("posjgmxb.fr3");
    report.setVariable("date1", report::quoted(dateText(date1->date())));
    report.setVariable("date2", report::quoted(dateText(date2->date())));
    report.bindDataset("posjgmxb", Q_GdSp);
    report.showPreview();
}

// Nothing has to be reopened by hand afterwards: the search in FormActivate opens Q_Gd again, and
// Q_GdSp follows when a row is selected.
void TF_Posxs_Jg::FormClose() {
    Q_Gd.close();
    Q_GdSp.close();
}

} // namespace till
