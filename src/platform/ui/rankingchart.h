#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QRadioButton;

namespace ui {

// Puts a new, empty chart titled so into the view and deletes the chart it showed. A chart is
// drawn anew this way rather than emptied in place: Qt Charts goes on painting the axes, grid
// and captions of an emptied chart.
QChart* renewChart(QChartView* view, const QString& title);

// A ranking drawn as bars or as a pie: "显示内容：" chooses which of the contents is drawn,
// "柱状显示" and "饼状显示" how. The screen hands over the labels and, per content, the values;
// the chart is drawn again whenever one of them changes and there are rows.
class RankingChart : public QWidget {
    Q_OBJECT
public:
    explicit RankingChart(const QString& title, const QStringList& contents, QWidget* parent = nullptr);

    QComboBox* comContent;
    QRadioButton* rbBar;
    QRadioButton* rbPie;
    QRadioButton* rbLine; // shown only when offered
    QChartView* chartView;

    // The ways of drawing the operator may choose, with their captions; the first is chosen.
    // A single way shows no choice; a single content shows no content box.
    enum class Shape { Bar, Pie, Line };
    void offerShapes(const QList<Shape>& shapes, const QStringList& captions = {});
    void setTitle(const QString& title);
    // The caption before the content box ("显示内容：" unless a screen names it otherwise).
    void setContentCaption(const QString& caption);
    // What a pie shows beside its slices: a legend, and each slice's share in per cent after its
    // label (else its value). A legend and the values unless set.
    void setPieMarks(bool legend, bool percentages);

    // The rows: a label each and one list of values per content, in the order of the contents.
    void setRows(const QStringList& labels, const QList<QList<double>>& values);
    // Back to the first content and bars.
    void reset();
    // Draws the chosen content on a new chart; without rows the chart shows its title alone.
    void build();

    // What is drawn, for tests: the series' kind and its points.
    bool showsPie() const;
    bool showsLine() const;
    int pointCount() const;
    // The drawn values in label order.
    QList<double> pointValues() const;
    QStringList pointLabels() const { return labels_; }
    QString axisTitle() const { return axisTitle_; }
    bool showsLegend() const;
    int axisCount() const;
    QStringList pieLabels() const;

private:
    QStringList labels_;
    QList<QList<double>> values_;
    QString axisTitle_;
    QString title_;
    bool quiet_ = false;
    bool pieLegend_ = true;
    bool piePercentages_ = false;
    QList<Shape> shapes_{Shape::Bar, Shape::Pie};
    QLabel* contentLabel_ = nullptr;
};

} // namespace ui
