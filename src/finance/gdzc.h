#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/listform.h"
#include "platform/ui/recorddialog.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace finance {

// "固定资产台帐": the increases and decreases of the fixed assets by period, kind and keyword.
class TF_Gdzc : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_Gdzc(QWidget* parent = nullptr);

    QComboBox* comType;

    void search() override;

public slots:
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnPrinClick();

protected:
    void FormActivate() override;

private:
    void showAsset(const QString& mode, const QString& id);
    db::ResultSet Q_Gdzc;
};

// "资产信息": one movement, added (dialogMode "add") or changed ("modi", its id in dialogKey).
// Leaving the number of a known asset fills its description from the asset's first row.
class TF_Gdzc_Zj : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Gdzc_Zj(QWidget* parent = nullptr);

    QLineEdit* tbh;
    QComboBox* comUser;
    ui::CurrencyEdit* tje;

public slots:
    void tbhExit();

protected:
    void FormActivate() override;
    bool acceptRecord() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 id_ = 0;
};

} // namespace finance
