#pragma once

#include "platform/ui/recorddialog.h"
#include "production/headerchange.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace production {

// "修改开单日期": the header change of a pending production document. The opener names the
// document in dialogKey and itself in dateDialogCaller ("bmly" for requisitions and department
// returns, "scrk" for production receipts and returns, "cpjg" for processing orders); the kind
// is the number's. The opener lists its pending documents again when the dialog returns.
class TF_ModiDateLy : public ui::RecordDialog {
    Q_OBJECT
public:
    TF_ModiDateLy();

    // The date picker's change: the number of the new date, or the old one for the old date.
    void dateCgChange();

    const StoredHeader& stored() const { return stored_; }

    QLabel* gldjh = nullptr; // "单号："
    QDateEdit* dateCg = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comUser = nullptr;
    QComboBox* comDept = nullptr;
    QLineEdit* tnote = nullptr;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    StoredHeader stored_;
    bool filling_ = false;
};

} // namespace production
