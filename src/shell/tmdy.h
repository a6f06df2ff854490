#pragma once

#include "platform/report/report.h"
#include "platform/ui/formbase.h"

class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace ui {
class Grid;
}

namespace shell {

class TF_Tmdy_Modi;

// "条码打印": the goods whose barcode labels are to be printed, with the number of each, the
// label printing and the designer on the label template.
class TF_Tmdy : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Tmdy(QWidget* parent = nullptr);

    QLineEdit* tgsn;
    QPushButton* btnSele;
    QSpinBox* tsl;
    QPushButton* btnAdd;
    ui::Grid* cxGrid1View;
    QWidget* RzPanel_Goods;
    ui::Grid* cxGridGoodsView;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_Prin;
    QPushButton* btn_Set;
    QPushButton* btn_Exit;
    report::Report frxReport1;

    TF_Tmdy_Modi* modiForm();

public slots:
    void tgsnKeyUp();
    void btnSeleClick();
    void cxGridGoodsViewDblClick();
    void btnAddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_PrinClick();
    void btn_SetClick();
    void btn_ExitClick();

protected:
    void FormActivate() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadList();
    void filterPicker(const QString& text);
    void resetCode();
    bool listHasRows() const;

    TF_Tmdy_Modi* modi_ = nullptr;
};

} // namespace shell
