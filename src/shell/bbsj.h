#pragma once

#include "platform/report/report.h"
#include "platform/ui/formbase.h"

class QComboBox;
class QPushButton;

namespace ui {
class Grid;
}

namespace shell {

// "报表设计": the templates of the registry, by category, and the designer on the chosen file.
class TF_Bbsj : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Bbsj(QWidget* parent = nullptr);

    QComboBox* comLx;
    ui::Grid* cxGridView;
    QPushButton* btnDesign;
    QPushButton* btnDefault;
    QPushButton* btnExit;
    report::Report frxReport1;

public slots:
    void comLxChange();
    void btnDesignClick();
    void btnDefaultClick();
    void btnExitClick();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    void loadList();
};

} // namespace shell
