#pragma once

#include "forms/overviewform.h"

namespace forms {
class PartnerPanel;
}

namespace sales {

// "客户管理": one customer at a glance: its contact data, its checked sales and returns with their
// goods, what was due, paid and is still owed, its note and the log of contacts with it.
class TF_Khzhgl : public forms::OverviewForm {
    Q_OBJECT
public:
    explicit TF_Khzhgl(QWidget* parent = nullptr);

    enum Label { Name, Contact, Telephone, Address, Due, Paid, Owed };

    void btnKhOKClick(); // the focused customer of the panel
    void searchKh();     // the documents and amounts of the shown customer
    void btnKhglClick(); // "客户管理"
    void btnKhzwClick(); // "客户账务"

    forms::PartnerPanel* pnlKh = nullptr;

protected:
    void showPanel(const QString& key) override;
    void hidePanel() override;
    bool panelShown() const override;
    void takeFocusedFromPanel() override { btnKhOKClick(); }
    QString firstCode() override;
    QStringList recordLabels(const QString& code) override;
    void showAmounts() override;
    db::Statement documents(const QString& code) const override;
    QList<forms::ColumnSpec> lineColumns() const override;
    db::Statement documentLines(const QString& number) const override;
    QString readNote(const QString& code) const override;
    void writeNote(const QString& code, const QString& note) override;
    db::Statement logStatement(const QString& code) const override;
    QList<forms::ColumnSpec> logColumns() const override;
    void deleteLogEntry(qint64 id) override;
};

} // namespace sales
