#pragma once

#include "forms/overviewform.h"
#include "platform/db/query.h"

#include <QFrame>

class QMenu;
class QPushButton;

namespace sales {

// The employees a salesman overview chooses from: those with a name, in id order, filtered by
// name, quick code or code.
class EmployeePanel : public QFrame {
    Q_OBJECT
public:
    explicit EmployeePanel(QWidget* parent);

    void showFiltered(const QString& key);
    void choose();
    // The first employee of the whole list; empty when there is none.
    QString firstCode();

    ui::Grid* grid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

signals:
    void chosen(const QString& code);

private:
    db::Query list_{"Q_Ywy"};
};

// "业务员管理": one employee as a salesman: contact data, purchase and sales totals, the checked
// documents the employee handled with their goods, the note on the record and the diary.
class TF_Ywygl : public forms::OverviewForm {
    Q_OBJECT
public:
    explicit TF_Ywygl(QWidget* parent = nullptr);

    enum Label { Name, Duty, Telephone, Address, Purchases, Sales };

    void btnGhs1OKClick(); // the focused employee of the panel
    void searchYwy();      // the documents and amounts of the shown salesman
    void btnYwyglClick();  // "业务员管理"
    // "业务员业绩": the purchase or sales statistics of the shown salesman.
    void openStatistics(const QString& form);

    EmployeePanel* pnlYwy = nullptr;
    QMenu* menuResults = nullptr;

protected:
    void showPanel(const QString& key) override;
    void hidePanel() override;
    bool panelShown() const override;
    void takeFocusedFromPanel() override { btnGhs1OKClick(); }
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
