/*
 * Shows the rows of a query, a result set, a column store or a paged fetch in a table, with
 * sorting, filters, editing, summaries, saved layouts and export to a workbook. The rows sit in
 * model_, proxy_ sorts and filters them, and view_ shows the proxy. A "row" in the methods is the
 * model's number, a "position" the proxy's; shownRow turns one into the other. A new source goes
 * through refresh, which brings columns, order, sums, focus and widths up to date in that
 * sequence. The proxy sorts, except in paged mode, where the database does, and where the caller
 * has taken sorting over.
 */
#include "platform/ui/grid.h"

#include "platform/db/query.h"
#include "platform/db/valuetext.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/gridfit.h"
#include "platform/ui/messages.h"
#include "platform/ui/numberformat.h"
#include "platform/ui/pagedfetch.h"
#include "platform/ui/resultsetmodel.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

// The footer row: each summary under its column, in the red footer style.
class GridFooter : public QWidget {
public:
    explicit GridFooter(Grid* grid) : QWidget(grid), grid_(grid) {
        QFont font("Tahoma");
        font.setPixelSize(11);
        setFont(font);
        setFixedHeight(fontMetrics().height() + 8);
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::AlternateBase));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
        painter.setPen(QColor(Qt::red));
        QHeaderView* header = grid_->view_->horizontalHeader();
        // Section positions count from the left edge of the viewport, so the viewport's own offset
        // inside the view is added to bring each text under its column.
        const int offset = grid_->view_->viewport()->geometry().x();
        for (const auto& column : grid_->columns_) {
            if (column->summary() == Summary::None || !column->isVisible()) continue;
            const int logical = column->index();
            // Three pixels stay free on either side: a section 100 wide at position 40, with no
            // offset, gives a cell at 43 that is 94 wide.
            const QRect cell(offset + header->sectionViewportPosition(logical) + 3, 0,
                             header->sectionSize(logical) - 6, height());
            painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, grid_->footerText(column->fieldName()));
        }
    }

public:
    // The footer lies under the columns and follows their widths; it also keeps what fitting them
    // needs (the grid's layout stays as it is): the columns sized by hand or by a layout, which
    // keep their widths, and whether a fit is under way or asked for.
    QSet<int> sized;
    // Set while fitColumns resizes sections, so that the sectionResized handler does not take
    // those widths for ones the user chose.
    bool fitting = false;
    // A fit is posted and has not run yet.
    bool fitPending = false;
    // True between press and release of a mouse button on the header; a resize outside that time
    // does not count as the user's.
    bool headerPressed = false;

    // Joins the requests made in one turn of the event loop into one fit: the first posts it,
    // later ones return at once. Setting ten captions in a row thus posts a single fit. The flag
    // is cleared before fitting, so a request made during the fit posts a new one.
    void scheduleFit() {
        if (fitPending) return;
        fitPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                fitPending = false;
                fitColumns(*grid_, sized, fitting);
            },
            Qt::QueuedConnection);
    }
    void fitNow() { fitColumns(*grid_, sized, fitting); }

private:
    static void fitColumns(Grid& grid, const QSet<int>& sized, bool& fitting);
    Grid* grid_;
};

QString GridColumn::caption() const {
    return grid_->model_->caption(index_);
}

// The caption sets a lower limit to the column's natural width, hence the new fit.
void GridColumn::setCaption(const QString& caption) {
    grid_->model_->setCaption(index_, caption);
    grid_->footer_->scheduleFit();
}

QString GridColumn::displayFormat() const {
    return grid_->model_->displayFormat(index_);
}

void GridColumn::setTextColour(std::function<QColor(int row)> colour) {
    grid_->model_->setTextColour(index_, std::move(colour));
}

void GridColumn::setDisplayFormat(const QString& format) {
    grid_->model_->setDisplayFormat(index_, format);
    grid_->footer_->update();
    grid_->footer_->scheduleFit();
}

void GridColumn::setSummary(Summary summary, const QString& format) {
    summary_ = summary;
    summaryFormat_ = format;
    // The kind of summary decides what is added up, so the values are worked out anew;
    // setSummaryFormat changes the text alone and only repaints.
    grid_->recomputeSummaries();
}

void GridColumn::setSummaryFormat(const QString& format) {
    summaryFormat_ = format;
    grid_->footer_->update();
}

bool GridColumn::isVisible() const {
    return !grid_->view_->isColumnHidden(index_);
}

// A withheld column stays hidden whatever is asked here.
void GridColumn::setVisible(bool visible) {
    grid_->view_->setColumnHidden(index_, !visible || withheld_);
    grid_->footer_->update();
    grid_->footer_->scheduleFit();
}

// Withholding hides the column at once. Ending it does not bring the column back: that takes a
// setVisible(true) afterwards.
void GridColumn::setWithheld(bool withheld) {
    withheld_ = withheld;
    if (withheld) setVisible(false);
}

int GridColumn::width() const {
    return grid_->view_->horizontalHeader()->sectionSize(index_);
}

// Marks the column as sized, so later fits leave its width alone as long as automatic width is
// off.
void GridColumn::setWidth(int width) {
    grid_->footer_->sized.insert(index_);
    grid_->view_->horizontalHeader()->resizeSection(index_, width);
}

Grid::Grid(QWidget* parent)
    : QWidget(parent), model_(new ResultSetModel(this)), proxy_(new GridProxyModel(this)),
      view_(new QTableView(this)), footer_(nullptr) {
    proxy_->setSourceModel(model_);
    // An edited row keeps its place and stays in view even when its new value would sort or filter
    // differently; order and filter are applied again by refresh, a sort or a new filter.
    proxy_->setDynamicSortFilter(false);
    view_->setObjectName("gridView");
    view_->setModel(proxy_);
    view_->setSortingEnabled(true);
    // setSortingEnabled sorts at once by the header's current section. Column -1 takes that back
    // and leaves the rows in the order of their source.
    view_->sortByColumn(-1, Qt::AscendingOrder);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setAlternatingRowColors(true);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    // Fixed row heights keep a large result quick: no row is measured.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
    view_->horizontalHeader()->setSectionsMovable(true);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Made before the event filters below, because a resize of the viewport already calls the
    // footer.
    footer_ = new GridFooter(this);
    // A scroll area gets its mouse and resize events at the viewport, so the filters sit on the
    // viewports and not on the view and its header.
    view_->viewport()->installEventFilter(this);
    view_->horizontalHeader()->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);

    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { syncCursor(); });
    connect(view_, &QTableView::activated, this,
            [this](const QModelIndex& index) { emit rowActivated(proxy_->mapToSource(index).row()); });
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { emit rightClicked(view_->viewport()->mapToGlobal(pos)); });
    QHeaderView* header = view_->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int before, int after) {
        // Hiding or showing a section also reports a resize, with 0 as the width after or before;
        // that is no width the user chose. Together with the two flags this leaves real drags and
        // double-clicks on the header.
        if (footer_->headerPressed && !footer_->fitting && before > 0 && after > 0 && logical >= 0 &&
            logical < int(columns_.size()))
            footer_->sized.insert(logical);
    });
    connect(header, &QHeaderView::sectionMoved, footer_, qOverload<>(&QWidget::update));
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(proxy_, &QAbstractItemModel::layoutChanged, footer_, qOverload<>(&QWidget::update));
    // Editable cells and the confirmation of edited rows.
    // The sum follows an edit: the cell's new value in, its old value out, no walk of the rows.
    connect(model_, &ResultSetModel::cellEdited, this, [this](int row, int column, const QVariant& before) {
        // A row the filter hides is not part of the sum, so its edit must not change it. The size
        // of summaryValues_ is checked as well, because it grows only in recomputeSummaries.
        if (column < 0 || column >= int(columns_.size()) || column >= summaryValues_.size() ||
            columns_.at(column)->summary() != Summary::Sum ||
            !proxy_->mapFromSource(model_->index(row, column)).isValid())
            return;
        // With a sum of 100, a cell edited from 20 to 25 gives 100 + 25 - 20 = 105. An old value
        // that does not convert to a number takes nothing off.
        double after = 0;
        if (model_->summand(row, column, &after)) summaryValues_[column] += after;
        bool ok = false;
        const double old = before.toDouble(&ok);
        if (ok) summaryValues_[column] -= old;
        footer_->update();
    });
    // Connected after the sum's handler, so whoever listens to the grid's cellEdited already reads
    // the new total.
    connect(model_, &ResultSetModel::cellEdited, this, &Grid::editedCell);
    // Runs after syncCursor, which was connected to the same signal earlier. When rowConfirmed
    // goes out for the row that was left, an open query therefore already stands on the new row; a
    // listener must go by the row number it is given.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (editedRow_ >= 0 && focusedRow() != editedRow_) confirmEdits();
    });
    // rowActivated has gone out by now, from the connection made above, so its listeners run
    // before the edit is confirmed.
    connect(view_, &QTableView::activated, this, [this] { confirmEdits(); });
    // A paged list sorts in the database; the view's own sorting is off meanwhile.
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
        if (paged_) sortInDatabase(section, order);
        if (sortedByCaller_) {
            // Section -1, a cleared sort, goes out as an empty field name.
            const bool shown = section >= 0 && section < int(columns_.size());
            emit sortRequested(shown ? columns_.at(section)->fieldName() : QString(), order);
        }
    });
}

Grid::~Grid() = default;

namespace {
constexpr const char* draggedRowType = "application/x-grid-row";
}

// Reads back the decimal row number that eventFilter put into the drag. It is a model row of the
// grid the drag began in; the data does not say which grid that was. Drags of another type and
// bytes that are no number give -1.
int Grid::draggedRow(const QMimeData* data) {
    if (!data || !data->hasFormat(draggedRowType)) return -1;
    bool ok = false;
    const int row = data->data(draggedRowType).toInt(&ok);
    return ok ? row : -1;
}

bool Grid::eventFilter(QObject* watched, QEvent* event) {
    // The columns share the viewport's width, which also changes when a vertical scroll bar comes
    // or goes, not just when the grid is resized.
    if (watched == view_->viewport() && event->type() == QEvent::Resize) footer_->fitNow();
    // A section the user drags (or double-clicks to its content) keeps the width it was given.
    if (watched == view_->horizontalHeader()->viewport()) {
        // The second press of a double-click arrives as MouseButtonDblClick instead of a press, so
        // both set the flag.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            footer_->headerPressed = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            footer_->headerPressed = false;
        // Header events end here and never reach the row drag below.
        return QWidget::eventFilter(watched, event);
    }
    if (!rowDrag_ || watched != view_->viewport()) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = view_->indexAt(mouse->position().toPoint());
        // Kept as a model row, so it still names the same row under any sort. Another button, or a
        // press below the last row, leaves -1 and no drag can begin.
        pressedRow_ =
            mouse->button() == Qt::LeftButton && index.isValid() ? proxy_->mapToSource(index).row() : -1;
        pressedAt_ = mouse->position().toPoint();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        pressedRow_ = -1;
    } else if (event->type() == QEvent::MouseMove && pressedRow_ >= 0) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A move without the left button means that its release went elsewhere; the old press must
        // not turn into a drag.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            pressedRow_ = -1;
        } else if ((mouse->position().toPoint() - pressedAt_).manhattanLength() >=
                   QApplication::startDragDistance()) {
            auto* data = new QMimeData;
            data->setData(draggedRowType, QByteArray::number(pressedRow_));
            // Cleared before exec, which runs an event loop until the drop: a move handled in that
            // loop must not begin a second drag.
            pressedRow_ = -1;
            auto* drag = new QDrag(this);
            // The drag takes ownership of the data, and Qt deletes the drag object itself when it
            // is over.
            drag->setMimeData(data);
            drag->exec(Qt::MoveAction);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Grid::setQuery(db::Query* query) {
    // Comes before the new rows, so that they are shown with the view's own sorting switched on
    // again.
    leavePagedMode();
    model_->setQuery(query);
    refresh();
}

void Grid::setResultSet(const db::ResultSet& rows) {
    setColumnStore(db::ColumnStore::fromResultSet(rows));
}

void Grid::setResultSet(db::ResultSet&& rows) {
    setColumnStore(db::ColumnStore::fromResultSet(std::move(rows)));
}

void Grid::setColumnStore(db::ColumnStore&& rows) {
    leavePagedMode();
    model_->setColumnStore(std::move(rows));
    refresh();
}

db::Query* Grid::query() const {
    return model_->query();
}

// Until addColumn is called, the columns follow the fields of the rows. The same field list again
// keeps the GridColumn objects with their summaries and pointers to them; a different list
// destroys them, so a pointer from column() must not be held across a change of source.
void Grid::ensureDefaultColumns() {
    if (explicitColumns_) return;
    const QStringList fields = model_->sourceFields();
    if (fields == model_->fields()) return;
    columns_.clear();
    model_->setFields(fields);
    for (int i = 0; i < fields.size(); ++i)
        columns_.push_back(std::unique_ptr<GridColumn>(new GridColumn(this, i, fields.at(i))));
}

void Grid::refresh() {
    ensureDefaultColumns();
    model_->refresh();
    proxy_->invalidate();
    if (proxy_->sortColumn() >= 0) proxy_->sort(proxy_->sortColumn(), proxy_->sortOrder());
    // Counts and sums cover the rows the proxy lets through, so this has to follow the proxy's
    // update.
    recomputeSummaries();
    // Focusing the first row reaches syncCursor through currentRowChanged. An empty grid has no
    // row to focus, so syncCursor is called directly and listeners hear of row -1.
    if (proxy_->rowCount() > 0)
        view_->setCurrentIndex(proxy_->index(0, 0));
    else
        syncCursor();
    applyAutoWidth();
}

// The first call throws the automatic columns away, and from then on ensureDefaultColumns does
// nothing: the grid shows what was added, in that order. The returned column belongs to the grid.
GridColumn* Grid::addColumn(const QString& fieldName, const QString& caption) {
    if (!explicitColumns_) {
        explicitColumns_ = true;
        columns_.clear();
        model_->setFields({});
    }
    QStringList fields = model_->fields();
    fields << fieldName;
    const int index = int(columns_.size());
    // The captions and formats of the earlier columns are read before setFields and written back
    // after it, so they stand whatever setFields does to them.
    QStringList captions;
    for (int i = 0; i < index; ++i)
        captions << model_->caption(i);
    QStringList formats;
    for (int i = 0; i < index; ++i)
        formats << model_->displayFormat(i);
    model_->setFields(fields);
    for (int i = 0; i < index; ++i) {
        model_->setCaption(i, captions.at(i));
        model_->setDisplayFormat(i, formats.at(i));
    }
    model_->setCaption(index, caption);
    columns_.push_back(std::unique_ptr<GridColumn>(new GridColumn(this, index, fieldName)));
    return columns_.back().get();
}

// Ignores upper and lower case. When a field is shown by two columns, the first one added is
// found; an unknown field gives nullptr.
GridColumn* Grid::column(const QString& fieldName) const {
    for (const auto& column : columns_)
        if (column->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return column.get();
    return nullptr;
}

QList<GridColumn*> Grid::columns() const {
    QList<GridColumn*> all;
    for (const auto& column : columns_)
        all << column.get();
    return all;
}

// Walks the header from left to right as it stands on the screen. Columns A, B, C with C dragged
// to the front come back as C, A, B; export and fitting take their order from here.
QList<GridColumn*> Grid::shownColumns() const {
    QList<GridColumn*> shown;
    QHeaderView* header = view_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && logical < int(columns_.size()) && !header->isSectionHidden(logical))
            shown << columns_.at(logical).get();
    }
    return shown;
}

int Grid::modelColumn(const QString& fieldName) const {
    const GridColumn* found = column(fieldName);
    return found ? found->index() : -1;
}

int Grid::shownRowCount() const {
    return proxy_->rowCount();
}

// With three rows sorted back to front, position 0 gives model row 2. A position outside the shown
// rows gives -1.
int Grid::shownRow(int position) const {
    if (position < 0 || position >= proxy_->rowCount()) return -1;
    return proxy_->mapToSource(proxy_->index(position, 0)).row();
}

int Grid::focusedRow() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

void Grid::setFocusedRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex shown = proxy_->mapFromSource(model_->index(row, 0));
    // A row the filter hides cannot take the focus; the focus stays where it is.
    if (!shown.isValid()) return;
    view_->setCurrentIndex(shown);
    view_->scrollTo(shown);
}

// Moves the query's current record along with the focus, so code that reads the query gets the
// focused row. The signal goes out in any case, with -1 when nothing is focused. The row is
// compared with the query's own record count before the query is moved to it.
void Grid::syncCursor() {
    const int row = focusedRow();
    db::Query* query = model_->query();
    if (query && query->isOpen() && row >= 0 && row < query->recordCount()) query->data().setRecNo(row);
    emit focusedRowChanged(row);
}

void Grid::setMultiSelect(bool on) {
    multiSelect_ = on;
    view_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> Grid::selectedRows() const {
    QList<int> positions;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        positions << index.row();
    // The selection model gives the rows in no promised order. They are sorted as positions and
    // only then turned into model rows, so the result runs from top to bottom of the screen and
    // not by row number.
    std::sort(positions.begin(), positions.end());
    QList<int> rows;
    for (int position : positions)
        rows << shownRow(position);
    return rows;
}

void Grid::selectAll() {
    // In single selection this does nothing.
    if (multiSelect_) view_->selectAll();
}

QVariant Grid::value(int row, const QString& fieldName) const {
    const int column = modelColumn(fieldName);
    if (column >= 0) return model_->rawValue(row, column);
    // A field the grid does not show (a row's id) is read from its rows.
    return model_->sourceValue(row, fieldName);
}

// The text as the cell shows it. Unlike value(), it does not look into the source for a field
// without a column: that gives empty text.
QString Grid::text(int row, const QString& fieldName) const {
    const int column = modelColumn(fieldName);
    return column < 0 ? QString() : model_->shownText(row, column);
}

void Grid::sortBy(const QString& fieldName, Qt::SortOrder order) {
    const int column = modelColumn(fieldName);
    if (column >= 0 && paged_) {
        sortInDatabase(column, order);
        return;
    }
    if (column >= 0 && sortedByCaller_) {
        // Nothing is sorted here: the indicator's change signal leads to sortRequested, and the
        // caller supplies the rows in the new order.
        view_->horizontalHeader()->setSortIndicator(column, order);
        return;
    }
    if (column >= 0) view_->sortByColumn(column, order);
}

void Grid::setSortedByCaller(bool on) {
    QHeaderView* header = view_->horizontalHeader();
    sortedByCaller_ = on;
    {
        // Taking the indicator away is part of switching modes and no wish of the user, so it must
        // not go out as sortRequested.
        const QSignalBlocker quiet(header);
        header->setSortIndicator(-1, Qt::AscendingOrder);
    }
    // Back to the order of the source, which in this mode is the order the caller made.
    proxy_->sort(-1);
    view_->setSortingEnabled(!on);
    if (on) {
        // Switching the view's sorting off also hides the sort indicator. It is shown again and
        // the header stays clickable, because a click is how the user asks the caller for a sort.
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(true);
        // Lets a further click on the sorted column remove the sort, which the caller hears of as
        // an empty field name.
        header->setSortIndicatorClearable(true);
    }
}

void Grid::clearSort() {
    if (sortedByCaller_) {
        // The caller hears of the change as a sort by an empty field and restores the order
        // itself.
        view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    proxy_->sort(-1);
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

QString Grid::sortField() const {
    // Read from the header and not from the proxy, which does not sort in paged mode or when the
    // caller does.
    const int section = view_->horizontalHeader()->sortIndicatorSection();
    return section >= 0 && section < int(columns_.size()) ? columns_.at(section)->fieldName() : QString();
}

void Grid::setFilterText(const QString& text, const QString& fieldName) {
    setFilterText(text, fieldName.isEmpty() ? QStringList() : QStringList{fieldName});
}

void Grid::setFilterText(const QString& text, const QStringList& fieldNames) {
    QList<int> columns;
    // A name without a column goes on to the proxy as -1.
    for (const QString& name : fieldNames)
        columns << modelColumn(name);
    proxy_->setContainsFilter(text, columns);
    recomputeSummaries();
    // When the filter has left no focused row, the first row still shown takes the focus.
    // syncCursor then runs even if the focus stayed, so the query and the listeners are up to date
    // after every change of filter.
    if (!view_->currentIndex().isValid() && proxy_->rowCount() > 0)
        view_->setCurrentIndex(proxy_->index(0, 0));
    syncCursor();
}

void Grid::setFilterConditions(const QList<FilterCondition>& conditions, Join join) {
    QList<QPair<int, QString>> columns;
    for (const FilterCondition& condition : conditions)
        columns.append({modelColumn(condition.fieldName), condition.text});
    proxy_->setConditionFilter(columns, join == Join::All);
    recomputeSummaries();
    if (!view_->currentIndex().isValid() && proxy_->rowCount() > 0)
        view_->setCurrentIndex(proxy_->index(0, 0));
    syncCursor();
}

void Grid::setRowFilter(std::function<bool(int row)> keep) {
    proxy_->setRowFilter(std::move(keep));
    recomputeSummaries();
    if (!view_->currentIndex().isValid() && proxy_->rowCount() > 0)
        view_->setCurrentIndex(proxy_->index(0, 0));
    syncCursor();
}

void Grid::recomputeSummaries() {
    // The values lie by column index; columns added since the last run get their place here.
    summaryValues_.resize(int(columns_.size()));
    const int shown = proxy_->rowCount();
    // Every sum in one walk over the shown rows, in result order, so a sort changes no digit.
    QList<int> sums;
    for (const auto& column : columns_) {
        if (column->summary() == Summary::Count) summaryValues_[column->index()] = shown;
        if (column->summary() == Summary::None) summaryValues_[column->index()] = 0;
        if (column->summary() == Summary::Sum) sums << column->index();
    }
    if (!sums.isEmpty()) {
        std::vector<double> totals(sums.size(), 0.0);
        const auto add = [&](int row) {
            for (int i = 0; i < sums.size(); ++i) {
                double number = 0;
                // A cell that summand turns down adds nothing.
                if (model_->summand(row, sums.at(i), &number)) totals[i] += number;
            }
        };
        // With nothing filtered away, the model's rows are walked directly, with no mapping and no
        // sorting.
        if (shown == model_->rowCount()) {
            for (int row = 0; row < shown; ++row)
                add(row);
        } else {
            // Positions are mapped to model rows and sorted back into result order: rows shown as
            // 7, 2, 5 are added as 2, 5, 7. Floating-point sums depend on the order of adding, so
            // adding in shown order could change the last digits with each sort.
            std::vector<int> rows(shown);
            for (int position = 0; position < shown; ++position)
                rows[position] = shownRow(position);
            std::sort(rows.begin(), rows.end());
            for (int row : rows)
                add(row);
        }
        for (int i = 0; i < sums.size(); ++i)
            summaryValues_[sums.at(i)] = totals[i];
    }
    footer_->update();
}

double Grid::summaryValue(const QString& fieldName) const {
    const int column = modelColumn(fieldName);
    return column < 0 ? 0.0 : summaryValues_.value(column);
}

QString Grid::footerText(const QString& fieldName) const {
    const GridColumn* found = column(fieldName);
    if (!found || found->summary() == Summary::None) return QString();
    const double total = summaryValues_.value(found->index());
    QString format = found->summaryFormat();
    // A sum takes over its column's number format, a count does not: three rows under a price
    // column should read 3 and not 3.00.
    if (format.isEmpty() && found->summary() == Summary::Sum) format = found->displayFormat();
    if (format.isEmpty()) return db::plainNumber(total);
    return formatNumber(total, format);
}

void Grid::setFooterVisible(bool visible) {
    footer_->setVisible(visible);
}

// While on, every shown column is fitted, including those sized by hand. Switching it off does not
// bring earlier widths back: the sized columns stay as wide as they are at that moment.
void Grid::setAutoColumnWidth(bool on) {
    autoWidth_ = on;
    applyAutoWidth();
}

void Grid::applyAutoWidth() {
    // Fits in both modes; fitColumns reads autoWidth_ itself.
    footer_->fitNow();
}

namespace {

// What a column typically holds, read from its format, field and caption.
enum class Typical { Plain, Code, Name, Note, Date, DateTime, Number, Check };

// The first test that matches decides, so their order matters: a tick column is a Check whatever
// else it has, and a column with a display format is a Number whatever its caption says.
Typical typicalOf(const QString& field, const QString& caption, const QString& format, CellEditor editor) {
    if (editor == CellEditor::Check) return Typical::Check;
    if (!format.isEmpty()) return Typical::Number;
    const QString f = field.toLower();
    const auto any = [](const QString& text, std::initializer_list<const char*> parts) {
        for (const char* part : parts)
            if (text.contains(QString::fromUtf8(part))) return true;
        return false;
    };
    if (any(caption, {"时间"}) || f.endsWith("time")) return Typical::DateTime;
    if (any(caption, {"日期"}) || f.endsWith("rq") || f.endsWith("date")) return Typical::Date;
    if (any(caption, {"备注", "说明", "地址", "摘要", "内容", "原因"}) || f.endsWith("bz") ||
        f.contains("note") || f.contains("memo") || f.contains("addr"))
        return Typical::Note;
    // A unit or a colour is a word, however its field is named.
    if (caption == QString::fromUtf8("单位") || caption == QString::fromUtf8("颜色") || f == "dw_name" ||
        f == "color_name")
        return Typical::Plain;
    // Names are asked before codes: the caption "客户编号" contains "客户" and counts as a Name,
    // although "编号" stands in the list below. Only the exact caption "单位" was taken out above, so
    // a longer one such as "单位名称" can still be a Name.
    if (any(caption, {"名称", "姓名", "规格", "型号", "厂商", "客户", "供货商", "供应商", "单位名"}) ||
        f.endsWith("name") || f.endsWith("_mc") || f.endsWith("sccs"))
        return Typical::Name;
    if (any(caption, {"编号", "单号", "条码", "代码", "电话", "手机", "账号", "卡号"}) || f.endsWith("sn") ||
        f.endsWith("djh") || f.endsWith("code") || f.endsWith("_tm"))
        return Typical::Code;
    return Typical::Plain;
}

// The text a column of its kind typically shows; empty where the caption alone decides.
QString typicalText(Typical typical, const QString& format) {
    switch (typical) {
    case Typical::Number: {
        // A format with two decimals gives "-99,999.99", one without decimals "-99,999".
        const int decimals = decimalsOfFormat(format);
        return "-99,999" + (decimals > 0 ? "." + QString(decimals, '9') : QString());
    }
    case Typical::Code:
        return "CG2026121700001";
    case Typical::Name:
        return QString(10, QChar(0x5546)); // ten ideographs: "不锈钢保温杯500ml"
    case Typical::Note:
        return QString(12, QChar(0x5546));
    case Typical::Date:
        return "2026-12-17";
    case Typical::DateTime:
        return "2026-12-17 12:00:00";
    case Typical::Check:
    case Typical::Plain:
        break;
    }
    return QString();
}

// The widest a sampled cell makes its column; longer texts are cut with "…".
constexpr int widestCell = 360;
// The rows whose texts are measured.
constexpr int sampledRows = 40;

} // namespace

// The width that shows the caption and the usual content of a column: the larger of the two needs,
// but at least 24 pixels. It does not look at the present width or at the room there is;
// fitColumns deals with those. A field without a column gives 0.
int naturalColumnWidth(const Grid& grid, const QString& fieldName) {
    const GridColumn* column = grid.column(fieldName);
    if (!column) return 0;
    QHeaderView* header = grid.view()->horizontalHeader();
    QStyle* style = header->style();
    const int headerMargin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int captionWidth = 0;
    // A caption can have several lines; the widest one counts.
    const QFontMetrics headerText(header->font());
    for (const QString& line : column->caption().split('\n'))
        captionWidth = std::max(captionWidth, headerText.horizontalAdvance(line));
    // Room for the sort indicator beside the caption.
    const int mark = style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + headerMargin;
    // A caption 48 wide with a header margin of 4 and a mark of 12 needs 48 + 8 + 16 + 4 = 76
    // pixels.
    const int captionNeed = captionWidth + 2 * headerMargin + mark + 4;

    const QString format = column->displayFormat();
    const Typical typical = typicalOf(column->fieldName(), column->caption(), format, column->editor());
    const QFontMetrics cellText(grid.view()->font());
    int contentWidth = cellText.horizontalAdvance(typicalText(typical, format));
    // The sample is the top of the list as it is shown, after sorting and filtering, so a large
    // result takes no longer to fit than one of forty rows.
    const int rows = std::min(grid.shownRowCount(), sampledRows);
    for (int position = 0; position < rows; ++position)
        contentWidth =
            std::max(contentWidth, cellText.horizontalAdvance(grid.text(grid.shownRow(position), fieldName)));
    const int cellMargin =
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid.view()) + 1) + 8;
    // With a focus margin of 2 the cell margin is 2 * (2 + 1) + 8 = 14, so a text 500 wide is cut
    // to 360 and its column asks for 374.
    const int contentNeed = std::min(contentWidth, widestCell) + cellMargin;
    return std::max({captionNeed, contentNeed, 24});
}

// Gives the shown columns their natural widths and then shares out what is left of the viewport.
// When the natural widths already fill it, nothing is shrunk and the view scrolls sideways.
void GridFooter::fitColumns(Grid& grid, const QSet<int>& sized, bool& fitting) {
    QHeaderView* header = grid.view()->horizontalHeader();
    // All widths are set below, so neither a stretching mode nor a stretched last section may
    // change them again.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    const bool automatic = grid.autoColumnWidth();
    int taken = 0;
    QList<const GridColumn*> fitted;
    QHash<int, int> widths;
    for (const GridColumn* column : grid.shownColumns()) {
        const int logical = column->index();
        // A column sized by hand or by a layout only takes its part of the room. Automatic width
        // overrides it.
        if (sized.contains(logical) && !automatic) {
            taken += header->sectionSize(logical);
            continue;
        }
        widths[logical] = naturalColumnWidth(grid, column->fieldName());
        taken += widths[logical];
        fitted << column;
    }
    if (fitted.isEmpty()) return;
    const int free = grid.view()->viewport()->width() - taken;
    if (free > 0) {
        // Automatic: every column grows with its natural width; else the wide-text columns (or
        // the last column) take what is free.
        QList<const GridColumn*> growing;
        if (automatic) {
            growing = fitted;
        } else {
            for (const GridColumn* column : fitted) {
                const Typical typical = typicalOf(column->fieldName(), column->caption(),
                                                  column->displayFormat(), column->editor());
                if (typical == Typical::Name || typical == Typical::Note) growing << column;
            }
            if (growing.isEmpty()) growing << fitted.last();
        }
        // The divisor for the shares: the sum of the natural widths in automatic mode, else the
        // number of growing columns, which then grow equally.
        qint64 base = 0;
        for (const GridColumn* column : growing)
            base += automatic ? widths[column->index()] : 1;
        int left = free;
        for (int i = 0; i < growing.size(); ++i) {
            const int logical = growing.at(i)->index();
            // Shares are rounded down and the last column takes the rest, so no pixel is lost: 100
            // free pixels over three equal columns give 33, 33 and 34. In automatic mode, natural
            // widths of 50 and 150 get 25 and 75. The product is formed in 64 bits so that it
            // cannot overflow an int.
            const int share =
                i + 1 == growing.size()
                    ? left
                    : int(qint64(free) * (automatic ? widths[logical] : 1) / std::max<qint64>(base, 1));
            widths[logical] += share;
            left -= share;
        }
    }
    fitting = true;
    for (const GridColumn* column : fitted) {
        const int logical = column->index();
        // A section that already has its width is left alone, so a fit that changes nothing sends
        // no resize signals.
        if (header->sectionSize(logical) != widths[logical]) header->resizeSection(logical, widths[logical]);
    }
    fitting = false;
}

namespace {
// saveLayout writes it and loadLayout accepts no other, so raising it turns every layout saved
// before into an unreadable one.
constexpr int layoutVersion = 1;
}

void Grid::saveLayout(const QString& path) const {
    QSettings settings(path, QSettings::IniFormat);
    // Empties an existing file first; otherwise entries of a longer layout saved there before
    // would remain.
    settings.clear();
    settings.setValue("grid/version", layoutVersion);
    QHeaderView* header = view_->horizontalHeader();
    settings.beginWriteArray("columns");
    int position = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= int(columns_.size())) continue;
        // The order of the entries is the order of the columns on the screen. position counts only
        // the entries written, so a skipped section leaves no gap in the array.
        settings.setArrayIndex(position++);
        settings.setValue("field", columns_.at(logical)->fieldName());
        settings.setValue("width", header->sectionSize(logical));
        settings.setValue("visible", !header->isSectionHidden(logical));
    }
    settings.endArray();
    const int sorted = proxy_->sortColumn();
    settings.setValue("grid/sortField", sorted >= 0 && sorted < int(columns_.size())
                                            ? columns_.at(sorted)->fieldName()
                                            : QString());
    settings.setValue("grid/sortDescending", proxy_->sortOrder() == Qt::DescendingOrder);
    // Writes now, so that the status below covers the writing. Left to the destructor, a failure
    // would go unnoticed.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw GridLayoutError(QString("无法保存列表布局文件“%1”。").arg(QFileInfo(path).fileName()));
}

void Grid::loadLayout(const QString& path) {
    const QString shown = QFileInfo(path).fileName();
    const GridLayoutError unreadable(QString("列表布局文件“%1”无法读取。").arg(shown));
    // QSettings takes a missing file for an empty one and reports no error, so its presence is
    // checked separately.
    if (!QFileInfo(path).isFile()) throw unreadable;
    QSettings settings(path, QSettings::IniFormat);
    // A file without the version entry reads as 0 and is refused too.
    if (settings.status() != QSettings::NoError || settings.value("grid/version").toInt() != layoutVersion)
        throw unreadable;
    struct Saved {
        int logical;
        int width;
        bool visible;
    };
    // Every entry is read and checked before the grid is touched, so a damaged file throws and
    // leaves the grid as it was.
    QList<Saved> saved;
    const int count = settings.beginReadArray("columns");
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        bool ok = false;
        const int width = settings.value("width").toInt(&ok);
        if (!ok || width < 0) {
            settings.endArray();
            throw unreadable;
        }
        const int logical = modelColumn(settings.value("field").toString());
        // A saved field that the grid does not have is passed over.
        if (logical >= 0) saved.append({logical, width, settings.value("visible", true).toBool()});
    }
    settings.endArray();

    // The saved widths win over the grid's own fitting.
    autoWidth_ = false;
    QHeaderView* header = view_->horizontalHeader();
    for (int target = 0; target < saved.size(); ++target) {
        const Saved& column = saved.at(target);
        // Each saved column moves to the next place from the left, and its present place is looked
        // up anew because earlier moves shift it. Columns A, B, C with a layout of C, A become C,
        // A, B: a column the layout does not know ends up behind the saved ones.
        header->moveSection(header->visualIndex(column.logical), target);
        footer_->sized.insert(column.logical);
        header->resizeSection(column.logical, column.width);
        // A layout cannot bring a withheld column back, even if it was visible when saved.
        header->setSectionHidden(column.logical, !column.visible || columns_.at(column.logical)->withheld_);
    }
    const int sorted = modelColumn(settings.value("grid/sortField").toString());
    const Qt::SortOrder order =
        settings.value("grid/sortDescending").toBool() ? Qt::DescendingOrder : Qt::AscendingOrder;
    // A layout without a sort field leaves the present sort as it is.
    if (sorted >= 0 && paged_)
        sortInDatabase(sorted, order);
    else if (sorted >= 0)
        view_->sortByColumn(sorted, order);
    footer_->update();
}

// Writes what the grid shows: its visible columns from left to right and its rows in their present
// order and filter. The result is the list returned by the workbook writer, which exportWithDialog
// shows to the user as notes.
QStringList Grid::exportToWorkbook(const QString& path, const QString& sheetName) const {
    const QList<GridColumn*> shown = shownColumns();
    sheet::SheetToWrite sheet;
    sheet.name = sheetName.isEmpty() ? QString("Sheet1") : sheetName;
    for (const GridColumn* column : shown) {
        // A two-line caption (a group heading over the column's own) is one cell of the sheet.
        sheet.header << column->caption().remove('\n');
        sheet.numberFormats << spreadsheetNumberFormat(column->displayFormat());
    }
    QStringList formats;
    for (const GridColumn* column : shown)
        formats << column->displayFormat();
    // A date or a moment kept as text goes out as a date, which a spreadsheet sorts and filters.
    const auto dated = [](const QString& text) -> QVariant {
        // The length tells the two forms apart: 10 characters as in "2026-12-17", 19 as in
        // "2026-12-17 12:00:00". Text of that length which is no real date, such as "2026-02-30",
        // stays text.
        if (text.size() == 10) {
            const QDate date = QDate::fromString(text, "yyyy-MM-dd");
            if (date.isValid()) return date;
        } else if (text.size() == 19) {
            const QDateTime moment = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
            if (moment.isValid()) return moment;
        }
        return text;
    };
    const int rows = shownRowCount();
    sheet.rows.reserve(rows + 1);
    for (int position = 0; position < rows; ++position) {
        const int row = shownRow(position);
        QVector<QVariant> values;
        for (int c = 0; c < shown.size(); ++c) {
            const GridColumn* column = shown.at(c);
            const QVariant value = model_->rawValue(row, column->index());
            const int type = value.typeId();
            // Only these three types go out as numbers; a value of any other type goes out as its
            // shown text, or as a date where that text is one.
            const bool number =
                type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong;
            // A number goes out as the grid shows it: at the column's decimals.
            values << (value.isNull() ? QVariant()
                       : number       ? (formats.at(c).isEmpty()
                                             ? value
                                             : QVariant(roundedByFormat(value.toDouble(), formats.at(c))))
                                      : dated(model_->shownText(row, column->index())));
        }
        sheet.rows << values;
    }
    // The footer's sums and counts are no data: a workbook sums its own rows.
    return sheet::writeWorkbook(path, {sheet});
}

bool Grid::exportWithDialog(const QString& suggestedName) {
    // Each form starts where its last export went, the first time in the user's documents.
    const QString form = window()->objectName();
    const QString name = suggestedName.isEmpty() ? window()->windowTitle() : suggestedName;
    QString path = chooseSaveFile("导出到Excel", QDir(startFolder(form)).filePath(name + ".xlsx"),
                                  "Excel 工作簿 (*.xlsx)");
    if (path.isEmpty()) return false;
    // A name typed without the ending gets it: "report.v2" becomes "report.v2.xlsx", while
    // "REPORT.XLSX" stays as it is.
    if (QFileInfo(path).suffix().toLower() != "xlsx") path += ".xlsx";
    // If the writing throws, neither the folder is remembered nor the success message shown. The
    // result false means only that the user cancelled.
    const QStringList changes = exportToWorkbook(path);
    rememberFolder(form, QFileInfo(path).absolutePath());
    QString message = "已导出到文件：\n" + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // What the workbook could not hold as it stood is said, not dropped silently.
    if (!changes.isEmpty()) message += "\n\n注意：\n" + changes.join("；\n") + "。";
    showInfo(message);
    return true;
}

void GridColumn::setEditor(CellEditor editor, const QStringList& items, int decimals) {
    grid_->model_->setCellEditor(index_, editor);
    // The view does not own its delegates. The old one is deleted here, and only after the view
    // has been given its replacement; for a column that had none this is nullptr, and the delete
    // does nothing.
    QAbstractItemDelegate* previous = grid_->view_->itemDelegateForColumn(index_);
    grid_->view_->setItemDelegateForColumn(index_, editor == CellEditor::Combo || editor == CellEditor::Number
                                                       ? new GridCellDelegate(editor, items, decimals, grid_)
                                                       : nullptr);
    delete previous;
    // The triggers belong to the whole view, not to a column. The first editable column switches
    // them on, and they stay on when a column later goes back to None.
    if (editor != CellEditor::None)
        grid_->view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

CellEditor GridColumn::editor() const {
    return grid_->model_->cellEditor(index_);
}

void Grid::editedCell(int row, int column) {
    // An edit in another row closes the one before: after edits in row 3 and then row 5,
    // rowConfirmed(3) goes out before cellEdited for row 5.
    if (editedRow_ >= 0 && editedRow_ != row) confirmEdits();
    editedRow_ = row;
    if (column >= 0 && column < int(columns_.size())) emit cellEdited(row, columns_.at(column)->fieldName());
    // A tick is a whole edit of its row.
    if (model_->cellEditor(column) == CellEditor::Check) confirmEdits();
}

void Grid::confirmEdits() {
    if (editedRow_ < 0) return;
    const int row = editedRow_;
    // Cleared before the signal, so a listener that moves the focus or calls confirmEdits again
    // does not confirm the same row twice.
    editedRow_ = -1;
    emit rowConfirmed(row);
}

void Grid::setPagedFetch(PagedFetch* fetch) {
    QHeaderView* header = view_->horizontalHeader();
    // The header is prepared only on entering paged mode; another fetch given while paged keeps
    // the indicator. The proxy stops sorting because the pages arrive in the database's order.
    if (!paged_ && fetch) {
        proxy_->sort(-1);
        view_->setSortingEnabled(false);
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(true);
        const QSignalBlocker quiet(header);
        header->setSortIndicator(-1, Qt::AscendingOrder);
    }
    // The grid calls the fetch again at later sorts and reloads, so it has to live until the grid
    // is given another source.
    paged_ = fetch;
    model_->setPagedFetch(fetch);
    refresh();
}

void Grid::leavePagedMode() {
    if (!paged_) return;
    paged_ = nullptr;
    QHeaderView* header = view_->horizontalHeader();
    const QSignalBlocker quiet(header);
    // Cleared before sorting is switched on, because that sorts at once by the section the
    // indicator names: the new rows would start in the order of the paged list's last sort.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    view_->setSortingEnabled(true);
}

void Grid::reloadPages() {
    if (!paged_) return;
    model_->setPagedFetch(paged_);
    refresh();
}

int Grid::pagesRead() const {
    return model_->pagesRead();
}

// Needs paged_ to be set; its callers check that.
void Grid::sortInDatabase(int column, Qt::SortOrder order) {
    QHeaderView* header = view_->horizontalHeader();
    // Section -1, a cleared sort, never reaches the fetch and is treated like a column that cannot
    // be sorted by.
    const bool sortable = column >= 0 && column < int(columns_.size()) &&
                          paged_->sortBy(columns_.at(column)->fieldName(), order == Qt::DescendingOrder);
    // A change of the indicator leads back into this method through sortIndicatorChanged, so the
    // signal is held back while it is set here.
    const QSignalBlocker quiet(header);
    if (!sortable) {
        // A column the list cannot sort by keeps the order there was.
        const int shown = paged_->sortField().isEmpty() ? -1 : modelColumn(paged_->sortField());
        header->setSortIndicator(shown, paged_->sortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
        return;
    }
    // After a click the header already shows this; sortBy and loadLayout come here without one.
    header->setSortIndicator(column, order);
    reloadPages();
}

} // namespace ui
