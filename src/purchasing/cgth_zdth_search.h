#pragma once

#include "platform/ui/formbase.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace forms {
class PartnerPanel;
}

namespace purchasing {

// The advanced query of the purchase and return query ("高级查询"): a supplier (the query's
// keyword), a period, a warehouse, an operator and a goods class. "查询(F5)" hands them back:
// dialogExtra "1", the class code in dialogKey; the query reads the boxes.
class TF_Cgth_Zdth_Search : public ui::FormBase {
    Q_OBJECT
public:
    TF_Cgth_Zdth_Search();

    void btnOKClick();
    void btnGhsClick();
    void showClassPanel();
    void confirmClass();

    QLineEdit* tghs = nullptr;
    QPushButton* btnGhs = nullptr;
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comAdmin = nullptr;
    QLineEdit* tsplb = nullptr;
    QFrame* RzPanel_GClass = nullptr;
    QTreeWidget* DBTreeView = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The supplier picker of the advanced query: the shared supplier list filtered as typed; the
// chosen supplier's name goes into the query dialog's supplier box.
class TF_Cgth_Zdth_Search_GhsSele : public ui::FormBase {
    Q_OBJECT
public:
    TF_Cgth_Zdth_Search_GhsSele();

    forms::PartnerPanel* panel = nullptr;

protected:
    void FormActivate() override;
    void FormClose() override;
};

} // namespace purchasing
