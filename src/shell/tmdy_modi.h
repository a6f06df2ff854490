#pragma once

#include "platform/ui/formbase.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace shell {

// "条码数量": the number of labels of one goods on the label list.
class TF_Tmdy_Modi : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Tmdy_Modi(QWidget* parent = nullptr);

    // The list row being changed, set by the label form before it shows this one.
    void setRow(const QString& rowId, const QString& goodsCode, int count);

    QLabel* gsn;
    QSpinBox* tsl;
    QPushButton* btnSave;
    QPushButton* btnExit;

public slots:
    void btnSaveClick();
    void btnExitClick();

private:
    QString rowId_;
};

} // namespace shell
