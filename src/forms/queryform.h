#pragma once

#include "forms/columns.h"
#include "forms/conditions.h"
#include "platform/db/query.h"
#include "platform/ui/formbase.h"
#include "platform/ui/grid.h"
#include "platform/ui/panes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QHBoxLayout;

namespace business {
struct DocumentKind;
}

namespace forms {

// The frame of every query and statistics form: a bar of commands, an option strip with the
// period and the filters, one or more views (tabs) each with its period, grid and optional lower
// grid of details, the date shortcut menu, the class and partner panels, export, print through
// the view's template, the document view and the check cancel of a row's document.
//
// A screen derives from it, adds its views and filter boxes in its constructor, and gives each
// view a statement built with the conditions of the boxes (conditions()); nothing typed is ever
// put into SQL text.
class QueryForm : public ui::FormBase {
    Q_OBJECT
public:
    // A partner box with the partner confirmed in it: the form's box in the option strip, or a
    // view's own box when the view names its partner apart from the others.
    struct PartnerChoice {
        QLineEdit* box = nullptr;
        QString code{};
        QString name{}; // as confirmed
    };

    struct View {
        QString caption{};
        QWidget* page = nullptr;
        QDateEdit* begin = nullptr; // null on a view without a period
        QDateEdit* end = nullptr;
        // A monthly view has year and month fields instead ("yyyy-MM" from and to).
        QSpinBox* beginYear = nullptr;
        QComboBox* beginMonth = nullptr;
        QSpinBox* endYear = nullptr;
        QComboBox* endMonth = nullptr;
        QToolButton* dateMenu = nullptr;
        QLabel* periodCaption = nullptr; // before the dates
        QLabel* monthCaption = nullptr;  // before the months of a monthly view
        QPushButton* search = nullptr;   // "查询(F2)" or "统计(F2)"
        ui::Grid* grid = nullptr;
        std::unique_ptr<db::Query> query;
        QLabel* lowerCaption = nullptr;
        ui::Grid* lower = nullptr;
        std::unique_ptr<db::Query> lowerQuery;
        QList<ColumnSpec> columns;
        QList<ColumnSpec> lowerColumns;
        std::function<db::Statement()> statement;
        // The statement fills the work rows (workRowsKey) before it reads them: both run in one
        // write transaction, one action, so that a run that fails on the way leaves the rows as
        // they were and no other writer comes between the fill and the read.
        bool fillsWorkRows = false;
        std::function<db::Statement(int row)> detail; // the lower grid's statement for a row
        QString templateName{};                       // "jxctjmxb": report/jxctjmxb.fr3
        QString datasetName{};                        // the rows' name in it; the template's name if empty
        QString numberColumn{};                       // the document number of a row
        // "打印" and "导出" of a view that lists even nothing (a statistic printed empty).
        bool printsEmpty = false;
        bool exportsEmpty = false;
        // "导出" of a view whose lower grid is exported too: a menu with the captions of the
        // upper and the lower grid ("采购单据表(&Y)", "单据的详细信息(&Z)"); without them the
        // upper grid is exported at once.
        QString exportCaption{};
        QString lowerExportCaption{};
        QVBoxLayout* strip = nullptr;       // the view's own option rows
        QTabWidget* displayPages = nullptr; // "表格显示" and "图形显示", when it has a chart
        // The grid's context menu, "导出为Excel(&E)"; a screen may put its own items before it.
        QMenu* gridMenu = nullptr;
        PartnerChoice partner;          // its own partner box, or none (the form's)
        QComboBox* warehouse = nullptr; // its own warehouse box, or none (the form's)
    };

    explicit QueryForm(const QString& caption, QWidget* parent = nullptr);
    ~QueryForm() override;

    // Views.
    struct ViewOptions {
        bool period = true;
        bool lowerGrid = false;
        QString searchCaption = "查询(F2)";
        QString periodCaption = "查询日期：";
        bool monthly = false; // year and month fields in place of the dates
        QString monthCaption = "统计月份：";
        // A view that shows its rows only as this chart, in the grid's place (the grid stays
        // hidden and holds the rows the chart is drawn from).
        QWidget* chart = nullptr;
    };
    int addView(const QString& caption, const ViewOptions& options);
    int addView(const QString& caption) { return addView(caption, ViewOptions{}); }
    View& view(int index) { return *views_.at(index); }
    const View& view(int index) const { return *views_.at(index); }
    int viewCount() const { return int(views_.size()); }
    // Puts the view's grid on a page "表格显示" beside a page "图形显示" that holds the chart.
    QTabWidget* addChartPage(int index, QWidget* chart);
    int currentView() const;
    void setCurrentView(int index);
    // A further tab that shows a view another way (a chart of its rows): the commands of the
    // bar and F2 act on that view while the tab is shown. Gives the tab's index.
    int addPage(const QString& caption, QWidget* page, int viewIndex);
    // Puts a panel (a class tree) at the left of the view's grid, the grid keeping the width left.
    void placeBesideGrid(int index, QWidget* panel);
    // The views share one period: a change of view takes the period along and searches the view.
    void setSharedPeriod(bool shared) { sharedPeriod_ = shared; }

    // Several views on one tab, with a strip of the tab's own filters above them: chosen by radio
    // buttons captioned as the views, which carries the period of the view shown before over to
    // the one chosen, or shown as pages of their own (a page control inside the tab), each
    // keeping its own period. Choosing a view runs its query; the first is shown first. The
    // views were added with addView; the tab takes the place of the first one's. Gives the
    // group's index.
    enum class GroupStyle { Choices, Pages };
    struct ViewGroup {
        QWidget* page = nullptr;
        QHBoxLayout* strip = nullptr; // the tab's own filters
        QList<int> views;
        QList<QRadioButton*> choices; // Choices
        QStackedWidget* stack = nullptr;
        QTabWidget* pages = nullptr; // Pages
    };
    int groupViews(const QString& caption, const QList<int>& views, GroupStyle style = GroupStyle::Choices);
    ViewGroup& group(int index) { return *groups_.at(index); }
    int groupCount() const { return int(groups_.size()); }
    // The group the tab shows, -1 for a tab of one view.
    int groupOfTab(int tab) const;
    // Shows the view of its group (without running its query when quiet).
    void chooseView(int index, bool quiet = false);

    // Runs the query of a view (btnSearch<N>Click) and reopens its lower grid.
    void search(int index);
    void searchCurrent() {
        if (currentView() >= 0) search(currentView());
    }
    // The lower grid of the view for its focused row.
    void reloadDetail(int index);
    // The date shortcut (ui::DateShortcut by position) on the active view.
    void applyDateShortcut(int shortcut);
    // "本月(&Y)" runs to the last day of the month rather than to today (a plan or a queue looks
    // ahead to what is due this month).
    void setMonthShortcutToMonthEnd(bool toEnd) { monthShortcutToEnd_ = toEnd; }

    // The period of a view as the queries compare it.
    QDate periodBegin(int index) const;
    QDate periodEnd(int index) const;
    void setPeriod(int index, const QDate& begin, const QDate& end);
    // The months of a monthly view, "yyyy-MM".
    QString monthBegin(int index) const;
    QString monthEnd(int index) const;
    void setMonths(int index, int beginYear, int beginMonth, int endYear, int endMonth);

    // Filter boxes of the option strip, shared by the views.
    QLineEdit* addKeywordBox(const QString& label, const char* objectName, const QStringList& columns,
                             Match match = Match::Contains);
    // A keyword box of the view's own, in the view's filter row before its search button: only
    // the view's conditions take it. A box that takes every key keeps the text as typed (it is
    // bound, never part of the statement), where the others refuse and replace a few.
    enum class Keys { Filtered, Every };
    QLineEdit* addViewKeywordBox(int index, const QString& label, const char* objectName,
                                 const QStringList& columns, Match match = Match::Contains,
                                 Keys keys = Keys::Filtered);
    // A form may have several keyword boxes (a document number and a goods box); each adds its
    // own condition. keywordBox is the first. A "精确查询" box makes every box compare whole.
    QCheckBox* addExactBox();
    QComboBox* addWarehouseBox(const QString& label = "仓库：");
    // A warehouse box of the view's own, in the view's filter row before its search button: a
    // change runs that view's query, and only that view's conditions take it.
    QComboBox* addViewWarehouseBox(int index, const QString& label, const char* objectName);
    QLineEdit* addClassBox(const QString& label = "商品类别：", bool showsAllClasses = false);
    enum class Partner { Supplier, Customer };
    QLineEdit* addPartnerBox(Partner partner, const QString& label);
    // A partner box of the view's own, in the view's filter row: the view's queries, prints and
    // panel confirmations then take its partner, whatever the other views show.
    QLineEdit* addViewPartnerBox(int index, Partner partner, const QString& label, const char* objectName);
    // A check box on the partner panel that puts the text (a name meaning every partner) into the
    // shown view's box and runs its query ("查询全部客户").
    QCheckBox* addAllPartnersChoice(const QString& caption, const QString& text);

    // The conditions of the boxes for a view: the period on the date column (when the view has
    // one), the keyword on its columns, the warehouse code and the operator's warehouses, the
    // class (the class alone or with its sub-classes), the partner. An empty column name leaves
    // that box out.
    struct FilterColumns {
        QString date{};
        QString warehouse{};
        QString goodsClass{};
        bool classWithChildren = true;
        QString partner{};
        // The partner's name column: a name typed but not confirmed in the panel is looked for
        // in it (contains) rather than the partner confirmed before.
        QString partnerName{};
    };
    Conditions conditions(int index, const FilterColumns& columns) const;

    // Filter state.
    // The text of a keyword box, trimmed and normalised (the first box by default).
    QString keyword(const QLineEdit* box = nullptr) const;
    QString warehouseCode() const;
    // The warehouse of a view: its own box's, else the form's.
    QString warehouseCode(int index) const;
    // The warehouse box of a view: its own, else the form's (null when there is neither).
    QComboBox* warehouseBoxOf(int index) const;
    QString classCode() const { return classCode_; }
    // The partner of the shown view, or of a view: its code while its box shows a name.
    QString partnerCode() const;
    QString partnerCode(int index) const;
    // The partner confirmed in the view's box while the box still shows its name; empty for a
    // name typed and never confirmed (or typed over the one confirmed).
    QString confirmedPartnerCode(int index) const;
    // The partner box of a view: its own, else the form's (null when there is neither).
    QLineEdit* partnerBoxOf(int index) const;
    // The class panel: shows it, confirms a node (by code), or hides it keeping the old class.
    void showClassPanel();
    void confirmClass(const QString& code);
    void hideClassPanel();
    bool classPanelVisible() const;
    // The partner panel, one for the form: it serves the box of the shown view.
    void showPartnerPanel();
    void filterPartners(const QString& text);
    void confirmPartner(); // the focused entry
    // Forgets the shown view's partner and empties its box.
    void clearPartner();
    void hidePartnerPanel();
    bool partnerPanelVisible() const;
    // Puts a partner into the shown view's box (or a view's) as if it had been confirmed in the
    // panel (an opener's preset, a default partner); runs no query.
    void setPartner(const QString& code, const QString& name);
    void setPartner(int index, const QString& code, const QString& name);
    // The panel's list: code, name, contact, telephone and address of each partner.
    ui::Grid* partnerGrid() const { return partnerGrid_; }
    QCheckBox* allPartnersBox() const { return allPartners_; }
    QTreeWidget* classTree() const { return classTree_; }

    // Operator work rows: deletes this program's rows of the operator in the work table
    // (jxc_jxchz or jxc_tempspxf) before a run; the screen then inserts its rows with
    // a_name = workRowsKey() in the same transaction and reads back only those. The key keeps
    // them apart from the same operator's rows at another workstation.
    static void clearWorkRows(const QString& table);
    static QString workRowsKey();
    // The logged-in operator's name, as documents and printouts show it.
    static QString operatorName();

    // Commands of the bar, for the current view. "导出" does nothing on an empty grid unless the
    // screen says its save dialog opens all the same (setExportsEmptyGrids).
    virtual void btn_ExportClick();
    // Exports the view's grid, or its lower grid, through the save dialog; an empty grid exports
    // nothing unless the view or the screen says so.
    void exportGrid(int index, bool lowerGrid);
    // The menu "导出" shows for a view with two export captions; null until first shown.
    QMenu* exportMenu() const { return exportMenu_; }
    // "打印": the view's template over its rows (a screen may print otherwise).
    virtual void btn_PrinClick();
    void btnViewClick(); // "查看单据": the document of the focused row, chosen by its prefix
    // "取消审核": the kind's cancel routine for the focused row's document (a screen may refuse it
    // on a view of totals).
    virtual void btnUncheckClick();
    // "全部取消": asks once, then cancels every document the view's grid shows, from the first,
    // by the kind of its number with the batch flag set; reads the view again and reports how
    // many were listed and how many cancelled.
    void uncheckAllListed(int index);
    void btn_ExitClick() { closeForm(); }

    QPushButton* btnView = nullptr;
    QPushButton* btnUncheck = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Exit = nullptr;
    QTabWidget* cxTab = nullptr;
    QLineEdit* keywordBox = nullptr;
    QCheckBox* exactBox = nullptr;
    QComboBox* warehouseBox = nullptr;
    QLineEdit* classBox = nullptr;
    QLineEdit* partnerBox = nullptr;

    // What "today" is for the period defaults and the shortcuts (tests set it).
    void setToday(const QDate& today) { today_ = today; }
    QDate today() const;
    bool activating() const { return activating_; }

protected:
    // The report variables of a print beyond date1, date2 and ckName.
    virtual QList<QPair<QString, QString>> reportVariables(int index) {
        Q_UNUSED(index)
        return {};
    }
    // The opening period of a view (the first of this month to today unless a screen says).
    virtual void resetPeriod(int index);
    // After a view's query ran and its grid shows the rows (a chart of them, a column the
    // settings hide).
    virtual void searched(int index) { Q_UNUSED(index) }
    // A view of a group was chosen, before its query runs (the filters it shows or hides).
    virtual void viewChosen(int index) { Q_UNUSED(index) }
    // Extra steps of the activation, after the boxes are filled and before the first query.
    virtual void activated() {}
    // The kind of a document number (its first two letters); the catalogue's unless a screen
    // knows better.
    virtual const business::DocumentKind* kindOf(const QString& number) const;
    // "查看单据" of a row's document: its kind's print preview unless a screen shows it otherwise.
    virtual void viewDocument(const QString& number);

    void FormActivate() override;
    void FormClose() override;
    void resizeEvent(QResizeEvent* event) override;
    // The heights of the lower detail panels; each screen may give its own numbers.
    void setLowerPanelRule(ui::LowerPanelRule rule) { lowerRule_ = rule; }
    void setExportsEmptyGrids(bool exports) { exportsEmpty_ = exports; }
    bool eventFilter(QObject* watched, QEvent* event) override;

    QHBoxLayout* optionStrip() const { return strip_; }
    // The bar of commands, where a screen adds its own buttons.
    QHBoxLayout* commandBar() const { return bar_; }
    // The document of the focused row of the current view (a screen with a lower grid of
    // documents may say otherwise).
    virtual QString focusedNumber() const;

private:
    void fillClassTree();
    QComboBox* makeWarehouseBox(QWidget* parent, const char* objectName, int index);
    void loadPartners();
    void makePartnerPanel(Partner partner);
    void watchPartnerBox(QLineEdit* box);
    PartnerChoice& choiceOf(int index);
    const PartnerChoice& choiceOf(int index) const;
    void setChoice(PartnerChoice& choice, const QString& code, const QString& name);

    QString caption_{};
    QHBoxLayout* strip_ = nullptr;
    QHBoxLayout* bar_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    std::vector<std::unique_ptr<View>> views_;
    std::vector<int> tabViews_; // the view each tab shows
    std::vector<std::unique_ptr<ViewGroup>> groups_;
    struct KeywordBox {
        QLineEdit* box;
        QStringList columns;
        Match match;
        int view = -1; // the view it belongs to; -1 for a box of the option strip
        Keys keys = Keys::Filtered;
    };
    const KeywordBox* keywordOf(const QLineEdit* box) const;
    // Puts a view's own filter (a label and its widgets) before the view's search button.
    void insertBeforeSearch(View& view, const QString& label, const QList<QWidget*>& widgets);
    QList<KeywordBox> keywords_{};
    QFrame* classPanel_ = nullptr;
    QTreeWidget* classTree_ = nullptr;
    QString classCode_{};
    bool showsAllClasses_ = false;
    QFrame* partnerPanel_ = nullptr;
    ui::Grid* partnerGrid_ = nullptr;
    QCheckBox* allPartners_ = nullptr;
    QString allPartnersText_{};
    Partner partner_ = Partner::Supplier;
    PartnerChoice sharedPartner_; // the box of the option strip
    db::ResultSet partners_;
    bool activating_ = false;
    bool sharedPeriod_ = false;
    bool monthShortcutToEnd_ = false;
    int shownView_ = 0;
    QDate today_;
    ui::LowerPanelRule lowerRule_;
    bool exportsEmpty_ = false;
    QMenu* exportMenu_ = nullptr;
};

} // namespace forms
