#pragma once

#include "platform/ui/formbase.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QFormLayout;
class QFrame;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace forms {

class PartnerPanel;

// The advanced search of a document query ("高级查询"): a partner (the query's keyword), a
// period, a warehouse, an operator and a goods class. "查询(F5)" hands them back: dialogExtra
// "1", the class code in dialogKey; the query reads the boxes. A side's dialog names its partner
// box and the picker that fills it; a dialog without a partner label has no partner row (its
// class box takes the focus), and a dialog may add rows of its own below the operator's.
class AdvancedSearchDialog : public ui::FormBase {
    Q_OBJECT
public:
    AdvancedSearchDialog(const QString& partnerLabel, const char* partnerObjectName,
                         const QString& pickerForm);

    void btnOKClick();
    void btnPartnerClick();
    void showClassPanel();
    void confirmClass();

    QLineEdit* partnerBox = nullptr;
    QPushButton* btnPartner = nullptr;
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comAdmin = nullptr;
    QLineEdit* tsplb = nullptr;
    QFrame* RzPanel_GClass = nullptr;
    QTreeWidget* DBTreeView = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // What "today" is for the opening period (tests set it).
    void setToday(const QDate& today) { today_ = today; }
    QDate today() const;

protected:
    // A row of the dialog's own, placed before the class box.
    void addRow(const QString& label, QWidget* field);
    void FormActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString pickerForm_;
    QDate today_;
    QFormLayout* fields_ = nullptr;
};

// The partner picker of an advanced search: the shared partner list filtered as typed; the
// chosen partner's name goes into the search dialog's partner box.
class AdvancedSearchPartnerPicker : public ui::FormBase {
    Q_OBJECT
public:
    AdvancedSearchPartnerPicker(bool customers, const QString& searchForm, const char* panelName);

    PartnerPanel* panel = nullptr;

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    bool customers_;
    QString searchForm_;
};

} // namespace forms
