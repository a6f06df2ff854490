/*
 * Builds query screens out of views, each a page with filter fields, a grid on its own query and
 * sometimes a lower grid for the focused row. A search asks the view's statement callback for SQL,
 * opens the query, refreshes the grid and reloads the lower one; conditions() turns the filter
 * boxes into conditions. tabViews_ runs parallel to the tabs of cxTab and has to change with them,
 * since the commands find their view through it. FormActivate resets the filters with activating_
 * set, which holds back the searches that filling the boxes would start, and then searches view 0.
 */
#include "forms/queryform.h"

#include "business/combos.h"
#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/billprint.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/daterange.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace forms {

namespace {

// Shared by the date boxes and the date1 and date2 report variables, so a print shows the period
// in the same form as the screen.
const char* const dateFormat = "yyyy-MM-dd";
// Class tree items carry their gc_sn under this role; the class panel hands that code to
// confirmClass, not the shown name.
const int codeRole = Qt::UserRole;

QDateEdit* makeDateEdit(QWidget* parent, const QString& objectName) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(dateFormat);
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

QueryForm::QueryForm(const QString& caption, QWidget* parent)
    : ui::FormBase(parent, Kind::List), caption_(caption) {
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar_ = bar;
    btnView = ui::makeButton(this, "查看单据", "btnView");
    btnUncheck = ui::makeButton(this, "取消审核", "btnUncheck");
    btn_Prin = ui::makeButton(this, "打印", "btn_Prin");
    btn_Export = ui::makeButton(this, "导出", "btn_Export");
    btn_Exit = ui::makeButton(this, "退出", "btn_Exit");
    for (QPushButton* b : {btnView, btnUncheck, btn_Prin, btn_Export, btn_Exit})
        bar->addWidget(b);
    bar->addStretch();
    // Both stay hidden until something shows them. The visibility of btnView also decides whether
    // activating a grid row opens its document.
    btnView->hide();
    btnUncheck->hide();
    outer->addLayout(bar);
    strip_ = new QHBoxLayout;
    outer->addLayout(strip_);
    cxTab = new QTabWidget(this);
    cxTab->setObjectName("cxTab");
    outer->addWidget(cxTab, 1);

    connect(btnView, &QPushButton::clicked, this, &QueryForm::btnViewClick);
    connect(btnUncheck, &QPushButton::clicked, this, &QueryForm::btnUncheckClick);
    connect(btn_Prin, &QPushButton::clicked, this, &QueryForm::btn_PrinClick);
    connect(btn_Export, &QPushButton::clicked, this, &QueryForm::btn_ExportClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QueryForm::btn_ExitClick);

    // Esc and F5 belong to the partner panel while it is shown.
    bindKey(Qt::Key_Escape, [this] {
        if (partnerPanelVisible())
            hidePartnerPanel();
        else
            closeForm();
    });
    // F5 does nothing here while the panel is hidden; it is not a general search key.
    bindKey(Qt::Key_F5, [this] {
        if (partnerPanelVisible()) confirmPartner();
    });
    bindKey(Qt::Key_F2, [this] { searchCurrent(); });
    // With sharedPeriod_ set, changing tabs carries the dates of the view being left over to the
    // new one and searches it. shownView_ remembers the view being left, because the tab widget
    // reports only the new page. During activation the change is ignored, and so is a tab that
    // maps to no view.
    connect(cxTab, &QTabWidget::currentChanged, this, [this] {
        const int shown = currentView();
        if (!sharedPeriod_ || activating_ || shown < 0) return;
        if (shown != shownView_ && shownView_ >= 0 && shownView_ < viewCount())
            setPeriod(shown, periodBegin(shownView_), periodEnd(shownView_));
        shownView_ = shown;
        search(shown);
    });
}

QueryForm::~QueryForm() = default;

// A valid today_ replaces the system date, and with it the opening periods and the date shortcuts.
QDate QueryForm::today() const {
    return today_.isValid() ? today_ : QDate::currentDate();
}

// Creates a page with its widgets, query and grid, and returns the index used for the view from
// then on. Object names count from 1, so view 0 owns cxTab1, btnSearch1 and cxGrid1. The index
// stays fixed when tabs are moved or grouped, while the tab position may change.
int QueryForm::addView(const QString& caption, const ViewOptions& options) {
    auto view = std::make_unique<View>();
    const int index = int(views_.size());
    view->caption = caption;
    view->page = new QWidget;
    view->page->setObjectName(QString("cxTab%1").arg(index + 1));
    auto* page = new QVBoxLayout(view->page);
    view->strip = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    // Without this option begin and end remain null, which periodBegin, setPeriod and conditions()
    // test before they touch the dates.
    if (options.period) {
        view->begin = makeDateEdit(view->page, QString("tdate%1").arg(index + 1));
        view->end = makeDateEdit(view->page, QString("tdate%1_2").arg(index + 1));
        view->dateMenu = new QToolButton(view->page);
        view->dateMenu->setObjectName(QString("btnMenu%1").arg(index + 1));
        view->dateMenu->setText("▼");
        view->dateMenu->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(view->dateMenu);
        menu->setObjectName("PopupMenu_Date");
        const QList<ui::DateShortcut>& shortcuts = ui::dateShortcuts();
        for (int i = 0; i < shortcuts.size(); ++i) {
            // The action captures only the position in the shortcut list; applyDateShortcut works
            // out the view from the current tab when it is clicked.
            menu->addAction(ui::captionOf(shortcuts[i]), this, [this, i] { applyDateShortcut(i); });
            if (shortcuts[i] == ui::DateShortcut::DayBeforeYesterday ||
                shortcuts[i] == ui::DateShortcut::LastMonth)
                menu->addSeparator();
        }
        view->dateMenu->setMenu(menu);
        view->periodCaption = new QLabel(options.periodCaption, view->page);
        row->addWidget(view->periodCaption);
        row->addWidget(view->begin);
        row->addWidget(new QLabel("至"));
        row->addWidget(view->end);
        row->addWidget(view->dateMenu);
    }
    if (options.monthly) {
        // Takes the View's pointers by reference so that one lambda can create both the begin and
        // the end pair; the suffix keeps their object names apart.
        auto monthFields = [&](QSpinBox*& year, QComboBox*& month, const QString& suffix) {
            year = new QSpinBox(view->page);
            year->setObjectName(QString("year%1%2").arg(index + 1).arg(suffix));
            year->setRange(1900, 2100);
            month = new QComboBox(view->page);
            month->setObjectName(QString("month%1%2").arg(index + 1).arg(suffix));
            // Two digits, so March is "03" and monthText joins it to the year as "2024-03". Item
            // position is month minus one, which setMonths relies on.
            for (int m = 1; m <= 12; ++m)
                month->addItem(QString("%1").arg(m, 2, 10, QChar('0')));
            row->addWidget(year);
            row->addWidget(new QLabel("年"));
            row->addWidget(month);
            row->addWidget(new QLabel("月"));
        };
        view->monthCaption = new QLabel(options.monthCaption, view->page);
        row->addWidget(view->monthCaption);
        monthFields(view->beginYear, view->beginMonth, QString());
        row->addWidget(new QLabel("至"));
        monthFields(view->endYear, view->endMonth, "_2");
    }
    view->search = ui::makeButton(view->page, options.searchCaption,
                                  QString("btnSearch%1").arg(index + 1).toLatin1().constData());
    row->addWidget(view->search);
    row->addStretch();
    view->strip->addLayout(row);
    page->addLayout(view->strip);
    // The View owns the query while the grid only gets a pointer to it, so the View has to live as
    // long as its grid is in use.
    view->query = std::make_unique<db::Query>(QString("Q_View%1").arg(index + 1), &schema::database());
    view->grid = new ui::Grid(view->page);
    view->grid->setObjectName(QString("cxGrid%1").arg(index + 1));
    view->grid->setQuery(view->query.get());
    page->addWidget(view->grid, 1);
    // A chart takes the place of the grid on screen, but the grid is still created and filled,
    // because search, print and export all work through it.
    if (options.chart) {
        view->grid->hide();
        options.chart->setParent(view->page);
        page->addWidget(options.chart, 1);
    }
    auto* exportMenu = new QMenu(view->grid);
    exportMenu->addAction("导出为Excel(&E)", this, [this] { btn_ExportClick(); });
    view->gridMenu = exportMenu;
    // The menu pops up at the position reported by the grid and runs the same export as the
    // button, which acts on the current view.
    connect(view->grid, &ui::Grid::rightClicked, this,
            [exportMenu](const QPoint& at) { exportMenu->popup(at); });
    if (options.lowerGrid) {
        view->lowerCaption = new QLabel(view->page);
        page->addWidget(view->lowerCaption);
        view->lowerQuery =
            std::make_unique<db::Query>(QString("Q_Detail%1").arg(index + 1), &schema::database());
        view->lower = new ui::Grid(view->page);
        view->lower->setObjectName(QString("cxGrid%1_2").arg(index + 1));
        view->lower->setQuery(view->lowerQuery.get());
        page->addWidget(view->lower, 1);
        // Moving the focus in the upper grid reads the details again. The row argument is dropped
        // because reloadDetail asks the grid for its focused row itself.
        connect(view->grid, &ui::Grid::focusedRowChanged, this, [this, index](int) { reloadDetail(index); });
    }
    connect(view->search, &QPushButton::clicked, this, [this, index] { search(index); });
    connect(view->grid, &ui::Grid::rowActivated, this, [this] {
        if (btnView->isVisible()) btnViewClick();
    });
    // Adding the first page makes it current and emits currentChanged before tabViews_ has its
    // entry; currentView() then gives -1 and the handler returns. The entry has to follow
    // directly, so that both lists match again.
    cxTab->addTab(view->page, caption);
    tabViews_.push_back(index);
    views_.push_back(std::move(view));
    cxTab->tabBar()->setVisible(views_.size() > 1);
    return index;
}

// Moves the grid of a view into an inner tab widget beside a chart, at the place the grid had in
// the page. It expects the grid to sit directly in the page layout, as addView leaves it.
QTabWidget* QueryForm::addChartPage(int index, QWidget* chart) {
    View& v = view(index);
    auto* layout = static_cast<QVBoxLayout*>(v.page->layout());
    const int at = layout->indexOf(v.grid);
    auto* pages = new QTabWidget(v.page);
    pages->setObjectName(QString("cxPages%1").arg(index + 1));
    layout->removeWidget(v.grid);
    pages->addTab(v.grid, "表格显示");
    pages->addTab(chart, "图形显示");
    layout->insertWidget(at, pages, 1);
    v.displayPages = pages;
    return pages;
}

// Translates the current tab into a view index. The result is -1 when there is no tab, when
// tabViews_ has no entry for it yet, or when the page was registered with -1, so callers have to
// test for a negative value.
int QueryForm::currentView() const {
    const int tab = cxTab->currentIndex();
    return tab < 0 || tab >= int(tabViews_.size()) ? -1 : tabViews_[tab];
}

// Looks first for a tab that maps to the view now, then for a group containing it. An index found
// in neither place changes nothing.
void QueryForm::setCurrentView(int index) {
    for (int tab = 0; tab < int(tabViews_.size()); ++tab)
        if (tabViews_[tab] == index) {
            cxTab->setCurrentIndex(tab);
            return;
        }
    // A view of a group that another view of it shows now.
    for (const auto& group : groups_)
        if (group->views.contains(index)) {
            // Switched quietly, so that bringing a grouped view to the front does not search by
            // itself; the caller decides about that.
            chooseView(index, true);
            cxTab->setCurrentWidget(group->page);
            return;
        }
}

// Adds a page that was not made by addView. The given view index is what the commands will act on
// while the page is current; a negative one makes print and export do nothing there.
int QueryForm::addPage(const QString& caption, QWidget* page, int viewIndex) {
    const int tab = cxTab->addTab(page, caption);
    tabViews_.push_back(viewIndex);
    return tab;
}

// Gathers existing views under one tab and shows one at a time, through inner tabs or radio
// buttons. Their pages are moved, not rebuilt, so the view indexes stay valid. The group's single
// entry in tabViews_ names the view it shows now, and chooseView keeps that up to date.
int QueryForm::groupViews(const QString& caption, const QList<int>& views, GroupStyle style) {
    auto group = std::make_unique<ViewGroup>();
    const int index = int(groups_.size());
    group->views = views;
    group->page = new QWidget;
    group->page->setObjectName(QString("cxGroup%1").arg(index + 1));
    auto* page = new QVBoxLayout(group->page);
    group->strip = new QHBoxLayout;
    page->addLayout(group->strip);
    QHBoxLayout* choices = nullptr;
    if (style == GroupStyle::Pages) {
        group->pages = new QTabWidget(group->page);
        group->pages->setObjectName(QString("cxGroupPages%1").arg(index + 1));
        page->addWidget(group->pages, 1);
    } else {
        choices = new QHBoxLayout;
        page->addLayout(choices);
        group->stack = new QStackedWidget(group->page);
        page->addWidget(group->stack, 1);
    }
    int at = -1;
    for (int v : views) {
        const int tab = cxTab->indexOf(view(v).page);
        if (tab >= 0) {
            // Remembers the leftmost tab taken, where the group will go. With views 0, 1, 2 and a
            // group of 1 and 2, view 1 is found at tab 1 and removed, view 2 then moves to tab 1
            // as well, and the group is inserted at 1, leaving tabViews_ as 0, 1.
            if (at < 0 || tab < at) at = tab;
            cxTab->removeTab(tab);
            tabViews_.erase(tabViews_.begin() + tab);
        }
        if (group->pages) {
            group->pages->addTab(view(v).page, view(v).caption);
            continue;
        }
        group->stack->addWidget(view(v).page);
        auto* choice = new QRadioButton(view(v).caption, group->page);
        choice->setObjectName(QString("rView%1").arg(v + 1));
        choices->addWidget(choice);
        group->choices << choice;
        // Connected to clicked, which setChecked does not emit, so checking a button from code
        // starts no search.
        connect(choice, &QRadioButton::clicked, this, [this, v] { chooseView(v); });
    }
    if (group->pages) {
        // Connected only after the pages were added, so the page change caused by adding the first
        // one does not search.
        connect(group->pages, &QTabWidget::currentChanged, this, [this, views](int page) {
            if (page >= 0 && page < views.size()) chooseView(views[page]);
        });
    } else {
        choices->addStretch();
    }
    if (at < 0) at = cxTab->count();
    cxTab->insertTab(at, group->page, caption);
    // The group starts on its first view, in step with the first radio button checked below or the
    // first inner tab. An empty group maps to -1.
    tabViews_.insert(tabViews_.begin() + at, views.isEmpty() ? -1 : views.first());
    if (!group->choices.isEmpty()) group->choices.first()->setChecked(true);
    groups_.push_back(std::move(group));
    cxTab->tabBar()->setVisible(cxTab->count() > 1);
    return index;
}

// Compares the page widgets, because tab positions shift as groups are formed. The result is -1
// for a tab that is not a group.
int QueryForm::groupOfTab(int tab) const {
    QWidget* page = cxTab->widget(tab);
    for (int g = 0; g < int(groups_.size()); ++g)
        if (groups_[g]->page == page) return g;
    return -1;
}

// Makes a view the visible one of its group, tells viewChosen and then searches unless quiet. A
// view that belongs to no group is ignored. The tabViews_ entry is updated before the hook and the
// search, so code asking for currentView() there gets the new view when the group's tab is in
// front.
void QueryForm::chooseView(int index, bool quiet) {
    for (int g = 0; g < int(groups_.size()); ++g) {
        ViewGroup& group = *groups_[g];
        const int position = int(group.views.indexOf(index));
        if (position < 0) continue;
        const int tab = cxTab->indexOf(group.page);
        const int before = tab >= 0 ? tabViews_[tab] : -1;
        if (tab >= 0) tabViews_[tab] = index;
        if (group.pages) {
            // Blocked, because the page change would otherwise come back into chooseView and
            // search even when quiet was asked for.
            const QSignalBlocker quietPage(group.pages);
            group.pages->setCurrentIndex(position);
        } else {
            // With radio buttons the period moves along to the newly chosen view when both views
            // have one. Choosing the view already shown keeps its dates and only searches again.
            if (before >= 0 && before != index && view(before).begin && view(index).begin)
                setPeriod(index, periodBegin(before), periodEnd(before));
            group.stack->setCurrentWidget(view(index).page);
            const QSignalBlocker quietChoice(group.choices[position]);
            group.choices[position]->setChecked(true);
        }
        viewChosen(index);
        if (!quiet) search(index);
        return;
    }
}

// An invalid QDate stands for a view without a period.
QDate QueryForm::periodBegin(int index) const {
    const View& v = view(index);
    return v.begin ? v.begin->date() : QDate();
}

QDate QueryForm::periodEnd(int index) const {
    const View& v = view(index);
    return v.end ? v.end->date() : QDate();
}

// Does nothing for a view without a period, so callers can loop over all views without asking
// first. The two boxes are created together, so testing begin covers end.
void QueryForm::setPeriod(int index, const QDate& begin, const QDate& end) {
    View& v = view(index);
    if (!v.begin) return;
    v.begin->setDate(begin);
    v.end->setDate(end);
}

// Sets both kinds of period, since each setter skips a view that lacks its fields. Month fields
// open on January to December of the current year.
void QueryForm::resetPeriod(int index) {
    const ui::DateRange range = ui::openingRange(today());
    setPeriod(index, range.begin, range.end);
    setMonths(index, today().year(), 1, today().year(), 12);
}

namespace {
// Gives "2024-03" for year 2024 and the item "03", or an empty string for a view without month
// fields. The year box is limited to 1900 to 2100, so the year has four digits.
QString monthText(const QSpinBox* year, const QComboBox* month) {
    return year ? QString("%1-%2").arg(year->value()).arg(month->currentText()) : QString();
}
} // namespace

QString QueryForm::monthBegin(int index) const {
    return monthText(view(index).beginYear, view(index).beginMonth);
}

QString QueryForm::monthEnd(int index) const {
    return monthText(view(index).endYear, view(index).endMonth);
}

// Months are counted from 1 here and from 0 in the combo box, so December goes in as index 11.
void QueryForm::setMonths(int index, int beginYear, int beginMonth, int endYear, int endMonth) {
    View& v = view(index);
    if (!v.beginYear) return;
    v.beginYear->setValue(beginYear);
    v.beginMonth->setCurrentIndex(beginMonth - 1);
    v.endYear->setValue(endYear);
    v.endMonth->setCurrentIndex(endMonth - 1);
}

// Applies a date shortcut to the current view and searches it. A position outside the list, or a
// view without date boxes, leaves everything as it was.
void QueryForm::applyDateShortcut(int shortcut) {
    const int index = currentView();
    const QList<ui::DateShortcut>& shortcuts = ui::dateShortcuts();
    if (index < 0 || !view(index).begin || shortcut < 0 || shortcut >= shortcuts.size()) return;
    ui::DateRange range = ui::rangeOf(shortcuts[shortcut], today());
    // Extends the range to the last day of the month: from 1 February 2024, one month on is 1
    // March, and one day back is 29 February.
    if (monthShortcutToEnd_ && shortcuts[shortcut] == ui::DateShortcut::ThisMonth)
        range.end = range.begin.addMonths(1).addDays(-1);
    setPeriod(index, range.begin, range.end);
    search(index);
}

// Runs the view's statement and brings both grids up to date. A view without a statement callback
// is left alone, as is an index out of range, so the -1 from currentView() may be passed in.
void QueryForm::search(int index) {
    if (index < 0 || index >= viewCount()) return;
    View& v = view(index);
    if (!v.statement) return;
    // The callback may write work rows while it builds the statement. Calling it inside the
    // transaction keeps those writes and the read that depends on them together, with the commit
    // only after the query has been opened.
    if (v.fillsWorkRows) {
        db::Transaction transaction(schema::database());
        v.query->setStatement(v.statement());
        v.query->open();
        transaction.commit();
    } else {
        v.query->setStatement(v.statement());
        v.query->open();
    }
    v.grid->refresh();
    // Column settings are applied again after each refresh, once the grid has the columns of the
    // new result.
    applyColumns(v.grid, v.columns);
    // Called whether or not the refresh moved the focus, as the same row number may now hold
    // another document. The searched hook comes last and finds both grids loaded.
    reloadDetail(index);
    searched(index);
}

// Loads the lower grid for the focused row of the upper one; views without a lower grid return at
// once.
void QueryForm::reloadDetail(int index) {
    View& v = view(index);
    if (!v.lower) return;
    const int row = v.grid->focusedRow();
    // With no focused row the old details have to go too, or they would stay on screen under an
    // empty list.
    if (row < 0 || !v.detail || !v.query->isOpen()) {
        v.lowerQuery->close();
        v.lower->refresh();
        return;
    }
    v.lowerQuery->setStatement(v.detail(row));
    v.lowerQuery->open();
    v.lower->refresh();
    applyColumns(v.lower, v.lowerColumns);
}

// ---- filter boxes ----

QLineEdit* QueryForm::addKeywordBox(const QString& label, const char* objectName, const QStringList& columns,
                                    Match match) {
    QLineEdit* box = ui::makeCodeEdit(this, objectName, 64);
    // The first box added, shared or per view, becomes the default that keyword() reads when it is
    // given no box.
    if (!keywordBox) keywordBox = box;
    // Entries made here name no view, and conditions() applies those with a negative view index to
    // all views. The per-view variant stores its index instead.
    keywords_.append({box, columns, match});
    strip_->addWidget(new QLabel(label));
    strip_->addWidget(box);
    connect(box, &QLineEdit::returnPressed, this, [this] { searchCurrent(); });
    return box;
}

// While ticked, this overrides the match mode of the keyword boxes that conditions() reads; the
// mode stored with each box is kept for when it is unticked.
QCheckBox* QueryForm::addExactBox() {
    exactBox = new QCheckBox("精确查询", this);
    exactBox->setObjectName("chkExact");
    strip_->addWidget(exactBox);
    return exactBox;
}

// Adds a keyword box in front of one view's search button. It filters that view only, and Enter
// searches that view rather than the current one.
QLineEdit* QueryForm::addViewKeywordBox(int index, const QString& label, const char* objectName,
                                        const QStringList& columns, Match match, Keys keys) {
    View& v = view(index);
    QLineEdit* box = nullptr;
    // Keys::Every uses a plain line edit instead of the code edit, and keyword() accordingly
    // returns its text without cleanInput. The length limit is 64 either way.
    if (keys == Keys::Every) {
        box = new QLineEdit(v.page);
        box->setObjectName(objectName);
        box->setMaxLength(64);
    } else {
        box = ui::makeCodeEdit(v.page, objectName, 64);
    }
    if (!keywordBox) keywordBox = box;
    keywords_.append({box, columns, match, index, keys});
    insertBeforeSearch(v, label, {box});
    connect(box, &QLineEdit::returnPressed, this, [this, index] { search(index); });
    return box;
}

// Finds the settings registered for a box, or null for one that was never added as a keyword box.
const QueryForm::KeywordBox* QueryForm::keywordOf(const QLineEdit* box) const {
    for (const KeywordBox& k : keywords_)
        if (k.box == box) return &k;
    return nullptr;
}

// Returns the trimmed text of the given box, or of the default box for null. The text also passes
// cleanInput unless the box was registered with Keys::Every; a form without keyword boxes yields
// an empty string.
QString QueryForm::keyword(const QLineEdit* box) const {
    if (!box) box = keywordBox;
    if (!box) return QString();
    const KeywordBox* k = keywordOf(box);
    const QString text = box->text().trimmed();
    return k && k->keys == Keys::Every ? text : business::cleanInput(text);
}

void QueryForm::insertBeforeSearch(View& v, const QString& label, const QList<QWidget*>& widgets) {
    // Relies on the first item of the strip being the row that addView built with the search
    // button in it.
    auto* row = static_cast<QHBoxLayout*>(v.strip->itemAt(0)->layout());
    // The position moves on after each insertion, so the order is kept. In a view with only a
    // period the button is at 5: the label goes to 5, a box to 6, an open button to 7, and the
    // search button ends at 8.
    int at = row->indexOf(v.search);
    row->insertWidget(at++, new QLabel(label, v.page));
    for (QWidget* widget : widgets)
        row->insertWidget(at++, widget);
}

// Makes a warehouse combo that searches as soon as its choice changes. A negative index means the
// box is shared and searches whichever view is current.
QComboBox* QueryForm::makeWarehouseBox(QWidget* parent, const char* objectName, int index) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    connect(box, &QComboBox::currentIndexChanged, this, [this, index] {
        // Filling the combo during FormActivate changes its index too; without this test that
        // would search before the other filters are reset.
        if (activating_) return;
        if (index < 0)
            searchCurrent();
        else
            search(index);
    });
    return box;
}

QComboBox* QueryForm::addWarehouseBox(const QString& label) {
    warehouseBox = makeWarehouseBox(this, "comCk", -1);
    strip_->addWidget(new QLabel(label));
    strip_->addWidget(warehouseBox);
    return warehouseBox;
}

QComboBox* QueryForm::addViewWarehouseBox(int index, const QString& label, const char* objectName) {
    View& v = view(index);
    v.warehouse = makeWarehouseBox(v.page, objectName, index);
    insertBeforeSearch(v, label, {v.warehouse});
    return v.warehouse;
}

QString QueryForm::warehouseCode() const {
    return warehouseBox ? ui::comboCode(warehouseBox) : QString();
}

// A view's own warehouse box takes precedence over the shared one. The result is null when the
// form has neither.
QComboBox* QueryForm::warehouseBoxOf(int index) const {
    if (index >= 0 && index < viewCount() && view(index).warehouse) return view(index).warehouse;
    return warehouseBox;
}

QString QueryForm::warehouseCode(int index) const {
    const QComboBox* box = warehouseBoxOf(index);
    return box ? ui::comboCode(box) : QString();
}

// Adds the class filter: a read-only box that opens a panel with the class tree when pressed. The
// filter value lives in classCode_, and the box only displays a name. showsAllClasses decides
// whether "no class" appears as text or as an empty box.
QLineEdit* QueryForm::addClassBox(const QString& label, bool showsAllClasses) {
    showsAllClasses_ = showsAllClasses;
    classBox = new QLineEdit(this);
    classBox->setObjectName("tClass");
    classBox->setReadOnly(true);
    // A line edit has no clicked signal, so the mouse press is caught in eventFilter.
    classBox->installEventFilter(this);
    strip_->addWidget(new QLabel(label));
    strip_->addWidget(classBox);
    classPanel_ = new QFrame(this);
    classPanel_->setObjectName("classPanel");
    classPanel_->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(classPanel_);
    classTree_ = new QTreeWidget(classPanel_);
    classTree_->setObjectName("classTree");
    classTree_->setHeaderHidden(true);
    panel->addWidget(classTree_);
    auto* ok = ui::makeButton(classPanel_, "确定", "btnClassOK");
    auto* exit = ui::makeButton(classPanel_, "退出", "btnClassExit");
    panel->addLayout(ui::buttonRow({ok, exit}));
    classPanel_->hide();
    connect(ok, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* item = classTree_->currentItem())
            confirmClass(item->data(0, codeRole).toString());
    });
    connect(exit, &QPushButton::clicked, this, &QueryForm::hideClassPanel);
    connect(classTree_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { confirmClass(item->data(0, codeRole).toString()); });
    // Marks the current class bold and red and puts the one left behind back to normal. Either
    // pointer may be null, for the first selection or when the tree is emptied.
    connect(classTree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                if (before) {
                    QFont plain = before->font(0);
                    plain.setBold(false);
                    before->setFont(0, plain);
                    before->setForeground(0, palette().text());
                }
                if (now) {
                    QFont bold = now->font(0);
                    bold.setBold(true);
                    now->setFont(0, bold);
                    now->setForeground(0, QColor(Qt::red));
                }
            });
    layout()->addWidget(classPanel_);
    return classBox;
}

// Rebuilds the tree from jxc_goodsclass in two passes: the first creates the items, the second
// hangs them under their parents. A parent may therefore come later in the table than its child.
void QueryForm::fillClassTree() {
    classTree_->clear();
    // The root "所有类别" is a row of the table with the empty code.
    const db::ResultSet rows =
        schema::database().select("select gc_cid, gc_pid, gc_name, gc_sn from jxc_goodsclass order by id");
    QHash<QString, QTreeWidgetItem*> byId;
    for (int i = 0; i < rows.recordCount(); ++i) {
        auto* item = new QTreeWidgetItem({rows.textAt(i, 2)});
        item->setData(0, codeRole, rows.textAt(i, 3));
        byId.insert(rows.textAt(i, 0), item);
    }
    QTreeWidgetItem* root = nullptr;
    for (int i = 0; i < rows.recordCount(); ++i) {
        QTreeWidgetItem* item = byId.value(rows.textAt(i, 0));
        QTreeWidgetItem* parent = byId.value(rows.textAt(i, 1), nullptr);
        // A class whose parent id is unknown or its own goes to the top level. With ids 1 and 2,
        // where 2 names parent 1 and 1 names a missing 0, item 1 becomes the root and 2 its child.
        if (parent && parent != item) {
            parent->addChild(item);
        } else {
            classTree_->addTopLevelItem(item);
            if (!root) root = item;
        }
    }
    if (!root) return;
    // The path to the first class without children is open; the root is selected.
    for (QTreeWidgetItem* walk = root; walk->childCount() > 0; walk = walk->child(0))
        walk->setExpanded(true);
    classTree_->setCurrentItem(root);
}

// Puts a panel to the left of the grid by replacing the grid with a row that holds both. The row
// takes the grid's old position and stretch, so the widgets below keep their order. The grid has
// to be directly in the page layout.
void QueryForm::placeBesideGrid(int index, QWidget* panel) {
    View& v = view(index);
    auto* page = qobject_cast<QVBoxLayout*>(v.page->layout());
    if (!page) return;
    const int at = page->indexOf(v.grid);
    page->removeWidget(v.grid);
    auto* row = new QHBoxLayout;
    panel->setParent(v.page);
    row->addWidget(panel);
    row->addWidget(v.grid, 1);
    page->insertLayout(at, row, 1);
}

void QueryForm::showClassPanel() {
    if (classPanel_) classPanel_->show();
}

// Takes over a class code, looks up its name for the box and searches. The empty code belongs to
// the root and switches the class filter off, as conditions() skips an empty classCode_.
void QueryForm::confirmClass(const QString& code) {
    classCode_ = code;
    QString name = "所有类别";
    if (!code.isEmpty()) {
        const db::ResultSet row = schema::database().select(
            db::Statement("select gc_name from jxc_goodsclass where gc_sn=?", {code}));
        if (!row.isEmpty()) name = row.textAt(0, 0);
    }
    // For the empty code the box shows "所有类别" or nothing, depending on the choice made in
    // addClassBox.
    classBox->setText(code.isEmpty() && !showsAllClasses_ ? QString() : name);
    hideClassPanel();
    searchCurrent();
}

void QueryForm::hideClassPanel() {
    if (classPanel_) classPanel_->hide();
}

bool QueryForm::classPanelVisible() const {
    // Asks isHidden rather than isVisible, so the answer does not depend on whether the form
    // itself is on screen.
    return classPanel_ && !classPanel_->isHidden();
}

void QueryForm::makePartnerPanel(Partner partner) {
    // The form has one panel for all its partner boxes, and the first call fixes whether it lists
    // suppliers or customers. Boxes added later have to be of the same kind.
    if (partnerPanel_) return;
    partner_ = partner;
    partnerPanel_ = new QFrame(this);
    partnerPanel_->setObjectName(partner == Partner::Supplier ? "RzPanel_Ghs1" : "RzPanelKh");
    partnerPanel_->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(partnerPanel_);
    partnerGrid_ = new ui::Grid(partnerPanel_);
    partnerGrid_->setObjectName(partner == Partner::Supplier ? "cxGrid2GhsView" : "cxGridKh1View");
    partnerGrid_->setFooterVisible(false);
    panel->addWidget(partnerGrid_);
    auto* ok = ui::makeButton(partnerPanel_, "确定(F5)", "btnPartnerOK");
    auto* exit = ui::makeButton(partnerPanel_, "退出(Esc)", "btnPartnerExit");
    panel->addLayout(ui::buttonRow({ok, exit}));
    partnerPanel_->hide();
    layout()->addWidget(partnerPanel_);
    connect(ok, &QPushButton::clicked, this, &QueryForm::confirmPartner);
    connect(exit, &QPushButton::clicked, this, &QueryForm::hidePartnerPanel);
    connect(partnerGrid_, &ui::Grid::rowActivated, this, [this] { confirmPartner(); });
}

// Typing opens the panel and narrows it with each change. textEdited reports only the user's
// typing, so a name written by setChoice does not open the panel again.
void QueryForm::watchPartnerBox(QLineEdit* box) {
    connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
        showPartnerPanel();
        filterPartners(text);
    });
}

// Adds the partner box shared by views without one of their own. Its "..." button opens the panel
// unfiltered, whatever the box contains.
QLineEdit* QueryForm::addPartnerBox(Partner partner, const QString& label) {
    makePartnerPanel(partner);
    partnerBox = ui::makeCodeEdit(this, partner == Partner::Supplier ? "tGhs" : "tKh", 64);
    sharedPartner_.box = partnerBox;
    strip_->addWidget(new QLabel(label));
    strip_->addWidget(partnerBox);
    auto* open = ui::makeButton(this, "...", "btnPartner");
    strip_->addWidget(open);
    connect(open, &QPushButton::clicked, this, [this] {
        showPartnerPanel();
        filterPartners(QString());
    });
    watchPartnerBox(partnerBox);
    return partnerBox;
}

// Gives one view its own partner box and choice, while the panel is still shared. The panel writes
// to the choice of the current view, so the box is served while its view is in front.
QLineEdit* QueryForm::addViewPartnerBox(int index, Partner partner, const QString& label,
                                        const char* objectName) {
    makePartnerPanel(partner);
    View& v = view(index);
    QLineEdit* box = ui::makeCodeEdit(v.page, objectName, 64);
    v.partner.box = box;
    auto* open = ui::makeButton(v.page, "...", QString("btnPartner%1").arg(index + 1).toLatin1().constData());
    insertBeforeSearch(v, label, {box, open});
    connect(open, &QPushButton::clicked, this, [this] {
        showPartnerPanel();
        filterPartners(QString());
    });
    watchPartnerBox(box);
    return box;
}

QCheckBox* QueryForm::addAllPartnersChoice(const QString& caption, const QString& text) {
    // Needs a partner box first, because the check box is placed in the panel; without a panel the
    // result is null. A second call returns the existing check box and ignores its arguments.
    if (!partnerPanel_ || allPartners_) return allPartners_;
    allPartnersText_ = text;
    allPartners_ = new QCheckBox(caption, partnerPanel_);
    allPartners_->setObjectName("chkAllPartners");
    partnerPanel_->layout()->addWidget(allPartners_);
    connect(allPartners_, &QCheckBox::toggled, this, [this](bool all) {
        // Ticking stores an empty code with the given text as its name. Since the text equals the
        // stored name, conditions() does not take it for a typed name to search by.
        if (!all) return;
        setChoice(choiceOf(currentView()), QString(), allPartnersText_);
        hidePartnerPanel();
        searchCurrent();
    });
    return allPartners_;
}

// Picks the view's own choice if it has a partner box, otherwise the shared one. An index of -1
// also ends at the shared choice, whose box is null on a form that never added one.
QueryForm::PartnerChoice& QueryForm::choiceOf(int index) {
    if (index >= 0 && index < viewCount() && view(index).partner.box) return view(index).partner;
    return sharedPartner_;
}

const QueryForm::PartnerChoice& QueryForm::choiceOf(int index) const {
    if (index >= 0 && index < viewCount() && view(index).partner.box) return view(index).partner;
    return sharedPartner_;
}

QLineEdit* QueryForm::partnerBoxOf(int index) const {
    return choiceOf(index).box;
}

// Stores code and name together and shows the name. The name is kept trimmed because partnerCode's
// callers and conditions() compare it with the trimmed text of the box. A choice without a box is
// left unchanged.
void QueryForm::setChoice(PartnerChoice& choice, const QString& code, const QString& name) {
    if (!choice.box) return;
    choice.code = code;
    choice.name = name.trimmed();
    const QSignalBlocker quiet(choice.box);
    choice.box->setText(name);
}

// Opens the partner list through the data module and keeps its rows in partners_, which the filter
// and confirmPartner read by row number. The grid gets the same rows, so its row numbers apply to
// partners_ too.
void QueryForm::loadPartners() {
    if (partner_ == Partner::Supplier) {
        business::openSupplierList();
        partners_ = schema::F_DataModule->query("Q_Ghsxx").data();
    } else {
        business::openCustomerList();
        partners_ = schema::F_DataModule->query("Q_Khxx").data();
    }
    const QString prefix = partner_ == Partner::Supplier ? "ghs_" : "kh_";
    partnerGrid_->setResultSet(partners_);
    const QList<ColumnSpec> columns{
        {prefix + "sn", "编号"},
        {prefix + "name", partner_ == Partner::Supplier ? "供货商名称" : "客户名称"},
        {prefix + "lxr", "联系人"},
        {prefix + "tele", "联系电话"},
        {prefix + "address", "联系地址"}};
    applyColumns(partnerGrid_, columns);
    showOnly(partnerGrid_, columns);
}

void QueryForm::showPartnerPanel() {
    if (!partnerPanel_) return;
    // Loaded on first use after an activation; a result without columns means that nothing has
    // been read yet.
    if (partners_.columnCount() == 0) loadPartners();
    if (allPartners_) {
        // Unticked silently each time the panel opens, so that ticking it again is a change and
        // fires toggled.
        const QSignalBlocker quiet(allPartners_);
        allPartners_->setChecked(false);
    }
    partnerPanel_->show();
}

// Shows the partners whose name, quick code or code contains the text, ignoring case; blank text
// shows the whole list.
void QueryForm::filterPartners(const QString& text) {
    if (!partnerGrid_) return;
    if (partners_.columnCount() == 0) loadPartners();
    const QString prefix = partner_ == Partner::Supplier ? "ghs_" : "kh_";
    const int code = partners_.columnIndex(prefix + "sn");
    const int name = partners_.columnIndex(prefix + "name");
    // This column may be absent, in which case the index is negative and the filter below leaves
    // it out.
    const int mnemonic = partners_.columnIndex(prefix + "jm");
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) {
        partnerGrid_->setRowFilter(nullptr);
    } else {
        partnerGrid_->setRowFilter([this, wanted, code, name, mnemonic](int row) {
            return partners_.textAt(row, name).contains(wanted, Qt::CaseInsensitive) ||
                   (mnemonic >= 0 && partners_.textAt(row, mnemonic).contains(wanted, Qt::CaseInsensitive)) ||
                   partners_.textAt(row, code).contains(wanted, Qt::CaseInsensitive);
        });
    }
    // Focuses the first match, so F5 right after typing takes it. If only rows 4 and 7 match,
    // shownRow(0) is 4, and confirmPartner reads row 4 of partners_.
    if (partnerGrid_->shownRowCount() > 0) partnerGrid_->setFocusedRow(partnerGrid_->shownRow(0));
}

void QueryForm::confirmPartner() {
    // A filter without matches leaves nothing to confirm. The panel stays open and the previous
    // choice is kept.
    if (!partnerGrid_ || partnerGrid_->shownRowCount() == 0) return;
    const int row = partnerGrid_->focusedRow();
    if (row < 0) return;
    const QString prefix = partner_ == Partner::Supplier ? "ghs_" : "kh_";
    // Set before the search, because conditions() reads the choice while the statement is being
    // built.
    setChoice(choiceOf(currentView()), partners_.textAt(row, partners_.columnIndex(prefix + "sn")),
              partners_.textAt(row, partners_.columnIndex(prefix + "name")));
    hidePartnerPanel();
    searchCurrent();
}

void QueryForm::setPartner(const QString& code, const QString& name) {
    setPartner(currentView(), code, name);
}

void QueryForm::setPartner(int index, const QString& code, const QString& name) {
    setChoice(choiceOf(index), code, name);
}

void QueryForm::clearPartner() {
    setChoice(choiceOf(currentView()), QString(), QString());
}

void QueryForm::hidePartnerPanel() {
    if (partnerPanel_) partnerPanel_->hide();
}

bool QueryForm::partnerPanelVisible() const {
    return partnerPanel_ && !partnerPanel_->isHidden();
}

QString QueryForm::partnerCode() const {
    return partnerCode(currentView());
}

// Only an emptied box drops the code. Text that was edited after the choice still returns it;
// confirmedPartnerCode is the stricter test.
QString QueryForm::partnerCode(int index) const {
    // The partner holds only while its name is shown.
    const PartnerChoice& choice = choiceOf(index);
    return choice.box && !choice.box->text().trimmed().isEmpty() ? choice.code : QString();
}

// Returns the code only while the box still shows exactly the chosen name. After choosing "ABC"
// with code 012 and cutting the text to "AB", this gives an empty string where partnerCode still
// gives 012.
QString QueryForm::confirmedPartnerCode(int index) const {
    const PartnerChoice& choice = choiceOf(index);
    if (!choice.box || choice.code.isEmpty()) return QString();
    return choice.box->text().trimmed() == choice.name ? choice.code : QString();
}

bool QueryForm::eventFilter(QObject* watched, QEvent* event) {
    // The press is passed on to the base class as well, so the box keeps its normal mouse
    // behaviour.
    if (watched == classBox && event->type() == QEvent::MouseButtonPress) showClassPanel();
    return ui::FormBase::eventFilter(watched, event);
}

// Builds the conditions of one view from the filter boxes. FilterColumns names the column for each
// filter, and an empty name leaves that filter out, except for keyword boxes, which bring their
// own columns.
Conditions QueryForm::conditions(int index, const FilterColumns& columns) const {
    Conditions where;
    const View& v = view(index);
    if (!columns.date.isEmpty() && v.begin) where.period(columns.date, v.begin->date(), v.end->date());
    if (!columns.date.isEmpty() && v.beginYear)
        where.months(columns.date, monthBegin(index), monthEnd(index));
    const bool exact = exactBox && exactBox->isChecked();
    // Takes the shared boxes and those of this view; boxes of other views keep their text without
    // affecting the result.
    for (const KeywordBox& k : keywords_)
        if (k.view < 0 || k.view == index)
            where.keyword(k.columns, keyword(k.box), exact ? Match::Exact : k.match);
    if (!columns.warehouse.isEmpty()) {
        where.code(columns.warehouse, warehouseCode(index));
        // Applied even when no single warehouse is chosen, so an open choice is still limited by
        // the operator's warehouses.
        restrictToOperatorWarehouses(where, columns.warehouse);
    }
    if (!columns.goodsClass.isEmpty() && !classCode_.isEmpty()) {
        // Prefix matching includes the subclasses whose codes begin with the chosen one: "01" also
        // finds "0102". Otherwise only the class itself is matched.
        if (columns.classWithChildren)
            where.keyword({columns.goodsClass}, classCode_, Match::Prefix);
        else
            where.code(columns.goodsClass, classCode_);
    }
    if (!columns.partner.isEmpty()) {
        const PartnerChoice& partner = choiceOf(index);
        // Text that differs from the chosen name is searched for as part of a name, if the view
        // has a name column. After choosing "ABC", typing "AB" searches names, while the untouched
        // "ABC" filters by its code.
        const QString typed = partner.box ? partner.box->text().trimmed() : QString();
        if (!columns.partnerName.isEmpty() && !typed.isEmpty() && typed != partner.name)
            where.keyword({columns.partnerName}, typed);
        else
            where.code(columns.partner, partnerCode(index));
    }
    return where;
}

// ---- work rows ----

QString QueryForm::operatorName() {
    return business::session().a_name;
}

QString QueryForm::workRowsKey() {
    return business::workRowsKey();
}

// Deletes the rows stored under workRowsKey() from a work table and leaves those under other keys
// alone.
void QueryForm::clearWorkRows(const QString& table) {
    static const QStringList workTables{"jxc_jxchz", "jxc_tempspxf"};
    // The table name becomes part of the SQL text and cannot be a bound value, so only the listed
    // names get through; others throw before the database is touched.
    if (!workTables.contains(table)) throw std::invalid_argument("not a work table: " + table.toStdString());
    schema::database().exec(
        db::Statement(QString("delete from %1 where a_name=?").arg(table), {workRowsKey()}));
}

// ---- activation and the commands ----

void QueryForm::FormActivate() {
    activating_ = true;
    for (const KeywordBox& k : keywords_)
        k.box->clear();
    if (exactBox) exactBox->setChecked(false);
    setChoice(sharedPartner_, QString(), QString());
    for (int i = 0; i < viewCount(); ++i)
        setChoice(view(i).partner, QString(), QString());
    // Dropping the rows makes the next opening of the panel read the partners afresh, including
    // those added since.
    partners_ = db::ResultSet();
    if (partnerGrid_) partnerGrid_->setResultSet(db::ResultSet());
    hidePartnerPanel();
    if (warehouseBox) fillWarehouseCombo(warehouseBox, true);
    for (int i = 0; i < viewCount(); ++i)
        if (view(i).warehouse) fillWarehouseCombo(view(i).warehouse, true);
    if (classBox) {
        fillClassTree();
        classCode_.clear();
        classBox->setText(showsAllClasses_ ? QString("所有类别") : QString());
        hideClassPanel();
    }
    for (int i = 0; i < viewCount(); ++i) {
        resetPeriod(i);
        // Declared columns go in before the first rows, so that the grids show those only.
        applyColumns(view(i).grid, view(i).columns);
        if (view(i).lower) applyColumns(view(i).lower, view(i).lowerColumns);
    }
    // The tab change this may cause is ignored because activating_ is still set; shownView_ is
    // therefore set by hand.
    setCurrentView(0);
    shownView_ = 0;
    activated();
    // Cleared only after the hook, so boxes changed there do not search on their own. The search
    // that follows picks up their values.
    activating_ = false;
    search(0);
}

// Closes the queries but keeps the views, so the next FormActivate can fill the same grids again.
void QueryForm::FormClose() {
    for (const auto& v : views_) {
        v->query->close();
        if (v->lowerQuery) v->lowerQuery->close();
    }
}

// Gives the lower grids a fixed height derived from the new form height, also on pages not shown
// now, so they fit when their tab is opened.
void QueryForm::resizeEvent(QResizeEvent* event) {
    ui::FormBase::resizeEvent(event);
    const int lower = lowerRule_.gridHeight(event->size().height());
    for (const auto& v : views_)
        if (v->lower) v->lower->setFixedHeight(lower);
}

// Exports the current view. If it has a lower grid with an export caption, a menu under the button
// asks which grid is meant; otherwise the upper grid is exported directly.
void QueryForm::btn_ExportClick() {
    const int index = currentView();
    if (index < 0) return;
    const View& v = view(index);
    if (v.lower && !v.lowerExportCaption.isEmpty()) {
        // One menu is kept and refilled on each click, as captions and index depend on the current
        // view. The actions capture the index by value because popup returns before a choice is
        // made.
        if (!exportMenu_) exportMenu_ = new QMenu(this);
        exportMenu_->clear();
        exportMenu_->addAction(v.exportCaption, this, [this, index] { exportGrid(index, false); });
        exportMenu_->addAction(v.lowerExportCaption, this, [this, index] { exportGrid(index, true); });
        exportMenu_->popup(btn_Export->mapToGlobal(QPoint(0, btn_Export->height())));
        return;
    }
    exportGrid(index, false);
}

void QueryForm::exportGrid(int index, bool lowerGrid) {
    const View& v = view(index);
    ui::Grid* grid = lowerGrid ? v.lower : v.grid;
    if (!grid) return;
    // An empty grid opens no dialog unless the form or the view allows empty exports.
    if (grid->shownRowCount() == 0 && !exportsEmpty_ && !v.exportsEmpty) return;
    grid->exportWithDialog(QString());
}

// Prints the current view through its template. An empty list is refused unless the view sets
// printsEmpty; then a query that is not open is passed as an empty result.
void QueryForm::btn_PrinClick() {
    const int index = currentView();
    if (index < 0) return;
    View& v = view(index);
    if (v.grid->shownRowCount() == 0 && !v.printsEmpty) return;
    report::Report report;
    report.loadTemplate(v.templateName + ".fr3");
    if (v.begin) {
        report.setVariable("date1", report::quoted(v.begin->date().toString(dateFormat)));
        report.setVariable("date2", report::quoted(v.end->date().toString(dateFormat)));
    }
    if (warehouseBox) report.setVariable("ckName", report::quoted(warehouseBox->currentText()));
    // Set after the period and the warehouse name, so reportVariables is applied last.
    for (const auto& [name, value] : reportVariables(index))
        report.setVariable(name, report::quoted(value));
    // The print holds no column that the operator's rights keep out of the grid.
    const db::ResultSet rows = v.query->isOpen() ? visibleRows(v.query->data(), v.columns) : db::ResultSet();
    // The template name doubles as the dataset name when the view declares none.
    report.bindDataset(v.datasetName.isEmpty() ? v.templateName : v.datasetName, rows);
    report.showPreview();
}

// Returns the document number in the focused row. The result is empty without a view, a focused
// row, an open query or a number column, and the callers take that as nothing to do.
QString QueryForm::focusedNumber() const {
    const int index = currentView();
    if (index < 0) return QString();
    const View& v = view(index);
    const int row = v.grid->focusedRow();
    if (row < 0 || !v.query->isOpen() || v.numberColumn.isEmpty()) return QString();
    return v.query->data().textAt(row, v.query->data().columnIndex(v.numberColumn));
}

// Both ways of cancelling an approval look the document up here, and both cope with a null result.
const business::DocumentKind* QueryForm::kindOf(const QString& number) const {
    return business::documentKind(number);
}

void QueryForm::btnViewClick() {
    const QString number = focusedNumber();
    if (!number.isEmpty()) viewDocument(number);
}

void QueryForm::viewDocument(const QString& number) {
    report::Report report;
    // The first two letters of the number select the kind of bill, in upper case: "xs0001" is
    // printed as "XS".
    forms::printStoredBill(report, number, number.left(2).toUpper(), forms::BillOutput::Preview);
}

// Cancels the approval of all documents listed in a view after one confirmation, then searches
// again and reports the count. Documents that could not be cancelled do not stop the walk.
void QueryForm::uncheckAllListed(int index) {
    View& v = view(index);
    if (!v.query->isOpen() || v.grid->shownRowCount() == 0 || v.numberColumn.isEmpty()) return;
    if (!ui::askYesNo(
            "您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），"
            "\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！"))
        return;
    // The list as shown when the walk starts; the routines ask nothing per document.
    const db::ResultSet listed = v.query->data();
    const int column = listed.columnIndex(v.numberColumn);
    QStringList numbers;
    // Goes by shown position and maps it to the row in the result, so rows hidden by a filter are
    // not touched.
    for (int position = 0; position < v.grid->shownRowCount(); ++position)
        numbers << listed.textAt(v.grid->shownRow(position), column);
    int cancelled = 0;
    {
        // The inner block ends the batch before the search and the closing message.
        business::UncheckBatchScope batch;
        for (const QString& number : numbers) {
            const business::DocumentKind* kind = kindOf(number);
            // A number without a known kind, or of a kind without a cancel routine, is skipped but
            // still counts in the total: of 5 documents with one skipped and one refused, the
            // message says 5 and 3.
            if (!kind || !kind->cancel) continue;
            // The cancel routine reports through the session. Clearing the field first keeps an
            // "ok" from the previous document from being counted again.
            business::session().uncheckResult.clear();
            kind->cancel(number);
            if (business::session().uncheckResult == "ok") ++cancelled;
        }
    }
    search(index);
    ui::showInfo("取消审核完成，共 " + QString::number(numbers.size()) + " 个单据，" + "\r\n\r\n" +
                 "取消审核 " + QString::number(cancelled) + " 个单据，" + "\r\n\r\n" +
                 "如果有未取消审核的单据，" + "\r\n\r\n" + "请单独取消审核！");
}

// Cancels the approval of the focused document. A kind that has no cancel routine is refused with
// a message, unlike in the batch walk, where it is passed over silently.
void QueryForm::btnUncheckClick() {
    const QString number = focusedNumber();
    if (number.isEmpty()) return;
    const business::DocumentKind* kind = kindOf(number);
    if (!kind || !kind->cancel) {
        ui::showRefusal("单据" + number + "不能取消审核！");
        return;
    }
    business::session().uncheckResult.clear();
    kind->cancel(number);
    // The list is read again only after success; otherwise nothing changed and the focus stays
    // where it was.
    if (business::session().uncheckResult == "ok") searchCurrent();
}

} // namespace forms
