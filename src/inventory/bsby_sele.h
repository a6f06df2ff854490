#pragma once

#include "platform/ui/formbase.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace inventory {

// "商品信息(商品报损)" / "商品信息(商品报溢)": the quantity and note of one loss or overflow line.
// The mode (dialogMode) says what it edits: "bsby" a line of the entry, "bsby_sh" a line of the
// selected pending document (both by id in dialogKey), "bsby_add" a new staged row of the goods in
// dialogKey, "bsby_modi" a staged row by id.
class TF_Bsby_Sele : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Bsby_Sele(QWidget* parent = nullptr);

    void btnOKClick();

    QLabel* lblGoods = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblUnit = nullptr;
    QLabel* lblColour = nullptr;
    QLabel* lblRemark = nullptr;
    QLabel* lblMaker = nullptr;
    QLabel* lblStock = nullptr;
    QLineEdit* tQty = nullptr;
    QLineEdit* tNote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;

private:
    QString mode_;
    qlonglong id_ = 0;
    QString goods_;
    QString lines_;  // the line table of the document edited
    QString column_; // its column prefix, "bs"
    QString number_; // the document of a line edited
    bool entry_ = true;
};

} // namespace inventory
