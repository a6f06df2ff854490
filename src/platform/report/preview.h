#pragma once

#include "platform/report/report.h"

#include <QDialog>

class QLabel;
class QScrollArea;

namespace report {

class PageView;

// The preview window: the prepared pages, with print, PDF export, zoom and page steps.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(const Report& report, QWidget* parent = nullptr);

    const PreparedReport& prepared() const { return prepared_; }
    // The report shown, with the template file it was loaded from.
    const Report& report() const { return report_; }
    int currentPage() const { return currentPage_; }

public slots:
    void printClick();
    void exportClick();
    void zoomIn();
    void zoomOut();
    void nextPage();
    void priorPage();

private:
    void showPage(int page);
    void updateStatus();

    const Report& report_;
    PreparedReport prepared_;
    PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* status_ = nullptr;
    int currentPage_ = 0;
};

} // namespace report
