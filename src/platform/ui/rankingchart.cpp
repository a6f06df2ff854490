/*
 * Draws one list of labelled values as bars, a pie or a line. setRows() and setPieMarks() only
 * store what they are given; build() reads the content box, the shape buttons and the stored rows
 * and puts a new chart into the view. Choosing another content or clicking a shape runs build() by
 * itself, while a caller that hands over rows, offers shapes or resets has to call it afterwards.
 * The query methods here read the chart in the view, so they tell what was last drawn rather than
 * what is stored.
 */
#include "platform/ui/rankingchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

namespace ui {

// setChart() gives the earlier chart back to its caller, so it is fetched first and deleted once
// the view has let go of it. Pointers to its series and axes are dead afterwards. The legend
// starts hidden; only the pie branch of build() may show it.
QChart* renewChart(QChartView* view, const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    QChart* shown = view->chart();
    view->setChart(chart);
    delete shown;
    return chart;
}

RankingChart::RankingChart(const QString& title, const QStringList& contents, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    contentLabel_ = new QLabel("显示内容：", this);
    row->addWidget(contentLabel_);
    comContent = new QComboBox(this);
    comContent->setObjectName("comContent");
    comContent->addItems(contents);
    row->addWidget(comContent);
    rbBar = new QRadioButton("柱状显示", this);
    rbBar->setObjectName("rbBar");
    rbPie = new QRadioButton("饼状显示", this);
    rbPie->setObjectName("rbPie");
    rbLine = new QRadioButton("曲线显示", this);
    rbLine->setObjectName("rbLine");
    rbLine->hide();
    rbBar->setChecked(true);
    row->addWidget(rbBar);
    row->addWidget(rbPie);
    row->addWidget(rbLine);
    row->addStretch();
    outer->addLayout(row);
    chartView = new QChartView(new QChart, this);
    chartView->setObjectName("chartView");
    setTitle(title);
    chartView->setRenderHint(QPainter::Antialiasing);
    outer->addWidget(chartView, 1);
    // Connected after addItems(), which selects the first entry by itself and would otherwise draw
    // at once.
    connect(comContent, &QComboBox::currentIndexChanged, this, [this] {
        if (!quiet_) build();
    });
    // clicked is not sent by setChecked(), so reset() and offerShapes() can move the choice
    // without drawing.
    connect(rbBar, &QRadioButton::clicked, this, &RankingChart::build);
    connect(rbPie, &QRadioButton::clicked, this, &RankingChart::build);
    connect(rbLine, &QRadioButton::clicked, this, &RankingChart::build);
    const bool oneContent = contents.size() <= 1;
    contentLabel_->setVisible(!oneContent);
    comContent->setVisible(!oneContent);
}

// The value of a Shape is its index into buttons, so this array and the one in reset() must keep
// the order Bar, Pie, Line. Captions go by position in shapes: with {Line, Bar} and one caption,
// the line button gets it and the bar button keeps its text. An empty list hides the three buttons
// and leaves the checked one as it was.
void RankingChart::offerShapes(const QList<Shape>& shapes, const QStringList& captions) {
    shapes_ = shapes;
    QRadioButton* buttons[] = {rbBar, rbPie, rbLine};
    for (QRadioButton* button : buttons)
        button->hide();
    for (int i = 0; i < shapes.size(); ++i) {
        QRadioButton* button = buttons[int(shapes.at(i))];
        if (i < captions.size()) button->setText(captions.at(i));
        button->setVisible(shapes.size() > 1);
    }
    if (!shapes.isEmpty()) buttons[int(shapes.first())]->setChecked(true);
}

void RankingChart::setPieMarks(bool legend, bool percentages) {
    pieLegend_ = legend;
    piePercentages_ = percentages;
}

bool RankingChart::showsLegend() const {
    return chartView->chart()->legend()->isVisible();
}

int RankingChart::axisCount() const {
    return int(chartView->chart()->axes().size());
}

QStringList RankingChart::pieLabels() const {
    QStringList texts;
    const QList<QAbstractSeries*> series = chartView->chart()->series();
    if (auto* pie = series.isEmpty() ? nullptr : qobject_cast<QPieSeries*>(series.first()))
        for (QPieSlice* slice : pie->slices())
            texts << slice->label();
    return texts;
}

// Changes the chart on view at once and keeps the title for the charts build() makes later.
void RankingChart::setTitle(const QString& title) {
    title_ = title;
    chartView->chart()->setTitle(title);
}

void RankingChart::setContentCaption(const QString& caption) {
    contentLabel_->setText(caption);
}

void RankingChart::setRows(const QStringList& labels, const QList<QList<double>>& values) {
    labels_ = labels;
    values_ = values;
}

// Moving the content box to its first entry would run build(); quiet_ holds that back, so the
// chart on view stays until the caller builds.
void RankingChart::reset() {
    quiet_ = true;
    comContent->setCurrentIndex(0);
    QRadioButton* buttons[] = {rbBar, rbPie, rbLine};
    buttons[int(shapes_.isEmpty() ? Shape::Bar : shapes_.first())]->setChecked(true);
    quiet_ = false;
}

void RankingChart::build() {
    // Only what is asked now: a pie after the bars has none of their axes, a period without rows
    // none of the period before.
    QChart* chart = renewChart(chartView, title_);
    axisTitle_.clear();
    if (labels_.isEmpty()) return;
    // An empty content box has index -1 and falls back to the first list. A content without a list
    // gives no values; the loops below stop at the shorter of labels and values and then draw no
    // points.
    const int content = std::max(0, comContent->currentIndex());
    const QList<double> values = content < values_.size() ? values_.at(content) : QList<double>();
    axisTitle_ = comContent->currentText();
    if (rbPie->isChecked()) {
        auto* pie = new QPieSeries;
        double total = 0;
        for (int i = 0; i < labels_.size() && i < values.size(); ++i)
            total += values.at(i);
        for (int i = 0; i < labels_.size() && i < values.size(); ++i) {
            // Values 3 and 1 total 4 and read 75.00% and 25.00%; a total of 0 gives 0.00% instead
            // of a division by zero.
            const QString mark =
                piePercentages_ ? QString::number(total != 0 ? values.at(i) * 100 / total : 0.0, 'f', 2) + "%"
                                : QString::number(values.at(i), 'f', 2);
            pie->append(labels_.at(i) + " " + mark, values.at(i));
        }
        pie->setLabelsVisible(true);
        chart->addSeries(pie);
        chart->legend()->setVisible(pieLegend_);
        return;
    }
    if (rbLine->isChecked()) {
        auto* line = new QLineSeries;
        auto* categories = new QBarCategoryAxis;
        // Starting at 0 keeps zero on the axis: 5 and 8 give the range 0 to 8, -3 and -1 give -3
        // to 0. With zeros alone both stay 0 and the upper end becomes 1, so that the range has a
        // height.
        double low = 0, high = 0;
        for (int i = 0; i < labels_.size() && i < values.size(); ++i) {
            line->append(i, values.at(i));
            categories->append(labels_.at(i));
            low = std::min(low, values.at(i));
            high = std::max(high, values.at(i));
        }
        line->setPointLabelsVisible(true);
        line->setPointsVisible(true);
        chart->addSeries(line);
        chart->addAxis(categories, Qt::AlignBottom);
        line->attachAxis(categories);
        auto* axis = new QValueAxis;
        axis->setRange(low, high > low ? high : low + 1);
        chart->addAxis(axis, Qt::AlignLeft);
        line->attachAxis(axis);
        return;
    }
    // One set per row, so that each bar has its own colour, each in its own category, so that
    // the axis names it: the set's value stands in its own category only.
    auto* bars = new QStackedBarSeries;
    double low = 0, high = 0;
    const int count = int(std::min(labels_.size(), values.size()));
    for (int i = 0; i < count; ++i) {
        // Values 5, 7 and 2 become the sets (5, 0, 0), (0, 7, 0) and (0, 0, 2). Stacked, the zeros
        // take no room, so each bar stands at full width over its label.
        auto* set = new QBarSet(labels_.at(i));
        for (int category = 0; category < count; ++category)
            *set << (category == i ? values.at(i) : 0.0);
        bars->append(set);
        low = std::min(low, values.at(i));
        high = std::max(high, values.at(i));
    }
    bars->setLabelsVisible(true);
    chart->addSeries(bars);
    auto* categories = new QBarCategoryAxis;
    categories->append(labels_.mid(0, count));
    chart->addAxis(categories, Qt::AlignBottom);
    bars->attachAxis(categories);
    auto* axis = new QValueAxis;
    axis->setTitleText(axisTitle_);
    axis->setRange(low, high > low ? high : low + 1);
    chart->addAxis(axis, Qt::AlignLeft);
    bars->attachAxis(axis);
}

bool RankingChart::showsPie() const {
    const QList<QAbstractSeries*> series = chartView->chart()->series();
    return !series.isEmpty() && qobject_cast<QPieSeries*>(series.first());
}

bool RankingChart::showsLine() const {
    const QList<QAbstractSeries*> series = chartView->chart()->series();
    return !series.isEmpty() && qobject_cast<QLineSeries*>(series.first());
}

int RankingChart::pointCount() const {
    const QList<QAbstractSeries*> series = chartView->chart()->series();
    if (series.isEmpty()) return 0;
    if (auto* pie = qobject_cast<QPieSeries*>(series.first())) return pie->count();
    // This counts the sets, which equals the rows drawn because build() makes one set per row.
    if (auto* bars = qobject_cast<QAbstractBarSeries*>(series.first())) return bars->count();
    if (auto* line = qobject_cast<QLineSeries*>(series.first())) return line->count();
    return 0;
}

QList<double> RankingChart::pointValues() const {
    QList<double> values;
    const QList<QAbstractSeries*> series = chartView->chart()->series();
    if (series.isEmpty()) return values;
    if (auto* pie = qobject_cast<QPieSeries*>(series.first()))
        for (QPieSlice* slice : pie->slices())
            values << slice->value();
    if (auto* bars = qobject_cast<QAbstractBarSeries*>(series.first())) {
        const QList<QBarSet*> sets = bars->barSets();
        // Set i has its value at category i and zeros elsewhere, so reading the diagonal gives the
        // rows back in order.
        for (int i = 0; i < sets.size(); ++i)
            values << (i < sets.at(i)->count() ? sets.at(i)->at(i) : 0.0);
    }
    if (auto* line = qobject_cast<QLineSeries*>(series.first()))
        for (const QPointF& point : line->points())
            values << point.y();
    return values;
}

} // namespace ui
