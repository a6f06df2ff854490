#pragma once

#include "platform/ui/listform.h"

class QPushButton;

namespace ui {
class Grid;
}

namespace masterdata {

// "选择经办人": the employees a document form may name as its handler. 确定 refills the handler
// box the calling form handed over under its caller tag with the employees of that document's
// business area and selects the picked one.
class TF_User2 : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_User2(QWidget* parent = nullptr);

    QLineEdit* tkey;
    ui::Grid* cxGridView;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnAdd;
    QPushButton* btnModi;

    void search() override;

public slots:
    void btnOKClick();
    void btnAddClick();
    void btnModiClick();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    void showEmployee(const QString& formName);
    void applyKeyword();
};

} // namespace masterdata
