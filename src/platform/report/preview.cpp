/*
 * Shows a prepared report in a window, with its pages stacked on a scrolling desk and buttons for
 * print, export, zoom and page steps. PreviewDialog prepares the pages once when it is built, and
 * PageView paints them from a reference at the current zoom. Zoom and page buttons end in
 * showPage, which bounds the page number, scrolls to it and refreshes the status text. Print and
 * export go back to the report itself, which lays its pages out afresh.
 */
#include "platform/report/preview.h"

#include "platform/report/paint.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace report {

// The pages one below the other on a grey desk.
class PageView : public QWidget {
public:
    // The pages are held by reference, so the prepared report must outlive every paint of this
    // view.
    explicit PageView(const PreparedReport& prepared, QWidget* parent)
        : QWidget(parent), prepared_(prepared) {
        setZoom(1.0);
    }

    static constexpr int gap = 12;

    // The widget takes its full size from the zoom, and the scroll area scrolls over it. Three
    // pages 1000 pixels high need 3 * 1012 + 12 = 3048; an empty report still gets room for one
    // page.
    void setZoom(double zoom) {
        zoom_ = qBound(0.25, zoom, 4.0);
        const QSizeF page = pageSize();
        const int count = int(prepared_.pages.size());
        setFixedSize(int(page.width()) + 2 * gap, qMax(1, count) * (int(page.height()) + gap) + gap);
        update();
    }
    double zoom() const { return zoom_; }
    // At 96 dots per inch and zoom 1 this is about 3.78, which makes a 210 mm page some 794 pixels
    // wide.
    double pixelsPerMm() const { return zoom_ * logicalDpiX() / 25.4; }
    QSizeF pageSize() const { return prepared_.paperSize * pixelsPerMm(); }
    // Pages count from 0: with a height of 1000, page 2 starts at 12 + 2 * 1012 = 2036. Painting
    // and scrolling both rely on this.
    int pageTop(int page) const { return gap + page * (int(pageSize().height()) + gap); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        const QSizeF size = pageSize();
        for (int i = 0; i < prepared_.pages.size(); ++i) {
            const QRect area(gap, pageTop(i), int(size.width()), int(size.height()));
            // Pages outside the visible part are skipped, so the cost of a repaint does not grow
            // with the length of the report.
            if (!area.intersects(visibleRegion().boundingRect())) continue;
            painter.fillRect(area, Qt::white);
            painter.save();
            painter.translate(area.topLeft());
            paintPage(painter, prepared_.pages.at(i), pixelsPerMm());
            painter.restore();
        }
    }

private:
    const PreparedReport& prepared_;
    double zoom_ = 1.0;
};

// The report is kept by reference and must outlive the dialog, while the prepared pages are the
// dialog's own copy.
PreviewDialog::PreviewDialog(const Report& report, QWidget* parent)
    : QDialog(parent), report_(report), prepared_(report.prepare()) {
    setWindowTitle("打印预览");
    setObjectName("PreviewDialog");
    resize(900, 700);
    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](const QString& caption, const char* name, void (PreviewDialog::*slot)()) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    addButton("打印(&P)", "btnPrint", &PreviewDialog::printClick);
    addButton("导出PDF(&E)", "btnExport", &PreviewDialog::exportClick);
    addButton("放大", "btnZoomIn", &PreviewDialog::zoomIn);
    addButton("缩小", "btnZoomOut", &PreviewDialog::zoomOut);
    addButton("上一页", "btnPrior", &PreviewDialog::priorPage);
    addButton("下一页", "btnNext", &PreviewDialog::nextPage);
    status_ = new QLabel(this);
    buttons->addWidget(status_);
    buttons->addStretch();
    auto* close = new QPushButton("关闭(&C)", this);
    close->setObjectName("btnClose");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);

    view_ = new PageView(prepared_, this);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(scroll_, 1);
    updateStatus();
}

void PreviewDialog::printClick() {
    // Prints from the report, not from prepared_, so changes made to its variables or data since
    // the window opened show on paper.
    report_.print(PrintMode::WithDialog);
}

void PreviewDialog::exportClick() {
    QString file = ui::chooseSaveFile("导出PDF", "report.pdf", "PDF 文件 (*.pdf)");
    if (file.isEmpty()) return;
    // A name typed as "a" becomes "a.pdf", while "a.PDF" stays as it is.
    if (!file.endsWith(".pdf", Qt::CaseInsensitive)) file += ".pdf";
    report_.exportPdf(file);
}

void PreviewDialog::zoomIn() {
    // setZoom bounds the result, so repeated clicks stop at 4.0. The page tops move with the zoom,
    // hence the scroll back to the current page.
    view_->setZoom(view_->zoom() * 1.25);
    showPage(currentPage_);
}

void PreviewDialog::zoomOut() {
    view_->setZoom(view_->zoom() / 1.25);
    showPage(currentPage_);
}

void PreviewDialog::nextPage() {
    showPage(currentPage_ + 1);
}

void PreviewDialog::priorPage() {
    showPage(currentPage_ - 1);
}

void PreviewDialog::showPage(int page) {
    const int count = int(prepared_.pages.size());
    // Stepping past either end stays on the last or first page, so the step buttons need no checks
    // of their own.
    currentPage_ = count == 0 ? 0 : qBound(0, page, count - 1);
    // Leaves the grey gap visible above the page; page 0 scrolls to 0.
    scroll_->verticalScrollBar()->setValue(view_->pageTop(currentPage_) - PageView::gap);
    updateStatus();
}

void PreviewDialog::updateStatus() {
    const int count = int(prepared_.pages.size());
    status_->setText(count == 0 ? QString("空报表")
                                : QString("第 %1 页 / 共 %2 页").arg(currentPage_ + 1).arg(count));
}

// The dialog refers to this report and lives only for the length of this call.
void Report::showPreview() const {
    PreviewDialog dialog(*this);
    ui::showModal(dialog);
}

} // namespace report
