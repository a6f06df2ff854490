#pragma once

#include "forms/contactlog.h"
#include "forms/overviewform.h"

namespace forms {
class PartnerPanel;
}

namespace masterdata {

// "供货商管理": one supplier at a glance: its contact data, its checked purchases and purchase
// returns with their goods, what was due, paid and is still owed, its note and the log of
// contacts with it.
class TF_GhsZhgl : public forms::OverviewForm {
    Q_OBJECT
public:
    explicit TF_GhsZhgl(QWidget* parent = nullptr);

    enum Label { Name, Contact, Telephone, Address, Due, Paid, Owed };

    void btnGhs1OKClick(); // the focused supplier of the chooser
    void searchGhs();      // the documents and amounts of the shown supplier
    void setGhsDetail();   // the lines of the focused document
    void btnGhsglClick();  // "供货商管理"
    void btnGhszwClick();  // "供货商账务"

    forms::PartnerPanel* RzPanel_Ghs1 = nullptr;

protected:
    void showPanel(const QString& key) override;
    void hidePanel() override;
    bool panelShown() const override;
    void takeFocusedFromPanel() override { btnGhs1OKClick(); }
    QString firstCode() override;
    QStringList recordLabels(const QString& code) override;
    void showAmounts() override;
    void searched(int index) override;
    db::Statement documents(const QString& code) const override;
    QList<forms::ColumnSpec> lineColumns() const override;
    db::Statement documentLines(const QString& number) const override;
    QString readNote(const QString& code) const override;
    void writeNote(const QString& code, const QString& note) override;
    db::Statement logStatement(const QString& code) const override;
    QList<forms::ColumnSpec> logColumns() const override;
    void deleteLogEntry(qint64 id) override;
};

// "供货商联系记录": a contact with the supplier shown in the overview.
class TF_Ghslx_Add : public forms::ContactDialog {
    Q_OBJECT
public:
    explicit TF_Ghslx_Add(QWidget* parent = nullptr)
        : forms::ContactDialog(parent, "TF_Ghslx_Add", forms::supplierContacts(), false) {}
};

class TF_Ghslx_Modi : public forms::ContactDialog {
    Q_OBJECT
public:
    explicit TF_Ghslx_Modi(QWidget* parent = nullptr)
        : forms::ContactDialog(parent, "TF_Ghslx_Modi", forms::supplierContacts(), true) {}
};

} // namespace masterdata
