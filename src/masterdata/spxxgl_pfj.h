#pragma once

#include "platform/ui/recorddialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class CurrencyEdit;
}

namespace masterdata {

// "批量定义批发价": one price column of many goods set to another times a factor.
class TF_Spxxgl_Pfj : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pfj(QWidget* parent = nullptr);
    // Shows the dialog for the class of the focused goods; true when it saved.
    bool editPrices(const QString& classCode, const QString& className);

    QLabel* lbName;
    QComboBox* comJb;
    QComboBox* comJs;
    ui::CurrencyEdit* tjgbl;
    QComboBox* comFw;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    QString classCode_;
    QString className_;
};

// "简码修改": the quick code of one goods.
class TF_Spxxgl_JmModi : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_JmModi(QWidget* parent = nullptr);
    bool editQuickCode(qlonglong goodsId);

    QLabel* lName;
    QLineEdit* tjm;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    qlonglong goodsId_ = 0;
};

} // namespace masterdata
