#pragma once

#include "forms/documentframe.h"
#include "platform/db/query.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QDateEdit;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace forms {

class DocumentQueryPage;

// What a kind may say of its query tab; each hook has the page's behaviour by default.
class DocumentQueryHooks {
public:
    virtual ~DocumentQueryHooks() = default;

protected:
    // The statements of the chosen view and of its lower grid; the defaults read the checked
    // documents of the period under the binding and the advanced-query filters.
    virtual db::Statement queryStatement(QueryView view) const;
    virtual db::Statement queryLinesStatement(QueryView view) const;
    // The advanced-query filter dialog; true when confirmed with the filters it chose.
    virtual bool runFilterDialog(QHash<QString, QString>& filters);
    // Report variables of the list prints beyond the period.
    virtual QList<QPair<QString, QString>> queryReportVariables() const { return {}; }
    // When the tab is entered, before its first query runs (a kind resets its own filters).
    virtual void queryTabEntered() {}

private:
    friend class DocumentQueryPage;
    DocumentQueryPage* queryPage_ = nullptr;
};

// The query tab of a document form: the checked documents of a period in three views (单据表,
// 汇总表, 明细表), each with its grid and, for the first two, a lower grid of the chosen row;
// the advanced-query filters, the list prints and the cancel of a check.
class DocumentQueryPage : public QObject {
public:
    DocumentQueryPage(DocumentFrame& frame, DocumentQueryHooks& hooks);

    // Controls, named as the forms name them; the frame puts the tab in its tab widget.
    QWidget* cxTab3 = nullptr;
    QDateEdit* date1 = nullptr;
    QDateEdit* date2 = nullptr;
    QToolButton* btnMenu3 = nullptr;
    QLabel* lblPeriod = nullptr; // "查询日期：" unless the kind names its period otherwise
    QPushButton* btnSearch3 = nullptr;
    QRadioButton* rbBills = nullptr;   // "单据表"
    QRadioButton* rbSummary = nullptr; // "汇总表"
    QRadioButton* rbDetails = nullptr; // "明细表"
    // One grid per view, and one lower grid each for 单据表 and 汇总表; gridQuery and
    // gridQueryLines are those of the chosen view.
    ui::Grid* gridBills = nullptr;
    ui::Grid* gridSummary = nullptr;
    ui::Grid* gridDetails = nullptr;
    ui::Grid* gridBillLines = nullptr;
    ui::Grid* gridSummaryLines = nullptr;
    ui::Grid* gridQuery = nullptr;
    QLabel* lblQueryLines = nullptr;
    ui::Grid* gridQueryLines = nullptr;
    QPushButton* btnView3 = nullptr;
    QPushButton* btnAdvanced = nullptr;
    QPushButton* btnExit3 = nullptr;
    QPushButton* btnExport3 = nullptr;
    QPushButton* btnPrint3 = nullptr;
    QPushButton* btnUncheck = nullptr;
    QPushButton* btnUncheckAll = nullptr; // shown where the kind offers it
    // The document list's right-click menu, where the kind offers one: "查看单据" and "取消审核"
    // under the kind's captions, each doing what its button does (and enabled as it is).
    QMenu* queryMenu = nullptr;
    // The caption of the summary's lower grid, before the focused goods' name.
    QString summaryLinesCaption = "单据详细信息：";
    void arrangeMenu(const QString& viewCaption, const QString& uncheckCaption);

    db::Query Q_Query{"Q_Query"};
    db::Query Q_QueryLines{"Q_QueryLines"};

    // Entering the tab: the opening period, 单据表, and its query.
    void shown();
    void btnSearch3Click();
    void applyDateShortcut(int shortcut); // ui::DateShortcut
    void setQueryView(QueryView view);
    QueryView queryView() const { return view_; }
    void setQueryLines();
    QString queryNumber() const; // the document of the selected row (in 汇总表 of the lower row)
    void btnView3Click();
    void btnAdvancedClick();
    void btnExport3Click();
    void btnPrint3Click();
    void btnUncheckClick();
    // "全部取消": every listed document of 单据表 cancelled in list order without a question each;
    // reports how many were listed and how many cancelled.
    void btnUncheckAllClick();
    // The advanced-query filters: header column → code; "-1" or empty means none.
    void setQueryFilters(const QHash<QString, QString>& filters) { filters_ = filters; }
    const QHash<QString, QString>& queryFilters() const { return filters_; }

    // What the kind declares of the tab.
    void setQueryViews(const QList<QueryView>& views);
    void setUncheckAllOffered(bool offered);
    QHBoxLayout* searchRow() const { return searchRow_; }
    // The declared columns on every grid of the tab.
    void applyDeclaredColumns();
    void setLowerHeight(int height);
    void closeQueries();

    // The hooks' defaults.
    db::Statement checkedStatement(QueryView view) const;
    db::Statement checkedLinesStatement(QueryView view) const;
    bool missingFilterDialog() const;

private:
    void build();
    void chooseGrids();
    // The declared columns of the view shown now.
    const QList<ColumnSpec>& viewColumns() const;

    DocumentFrame& frame_;
    DocumentQueryHooks& hooks_;
    QueryView view_ = QueryView::Bills;
    QList<QueryView> views_{QueryView::Bills, QueryView::Summary, QueryView::Details};
    QHash<QString, QString> filters_;
    QStackedWidget* stack_ = nullptr;
    QStackedWidget* linesStack_ = nullptr;
    QHBoxLayout* searchRow_ = nullptr;
};

} // namespace forms
