#pragma once

#include "platform/ui/formbase.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace shell {

// "数据导出": writes the branch's goods, stock and the sales and returns of a period into a
// workbook for the head office.
class TF_FdExport : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_FdExport(QWidget* parent = nullptr);

    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QLabel* Ldcrq;
    QLineEdit* tpath;
    QPushButton* btnBrowse;
    QProgressBar* progressBar;
    QPushButton* btnOK;
    QPushButton* btnExit;

public slots:
    void btnBrowseClick();
    void btnOKClick();
    void btnExitClick();

protected:
    void FormActivate() override;
};

} // namespace shell
