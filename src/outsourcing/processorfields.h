#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace forms {
class PartnerPanel;
}

namespace outsourcing {

// The processor and the department of an outsourcing document's header: the processor field
// with its supplier panel (filtered as the field is typed into; only a supplier taken from the
// panel becomes the processor) and the department list.
class ProcessorFields : public QObject {
    Q_OBJECT
public:
    // Lays the fields out in a new row of the header grid and the panel in the panel's parent.
    // A department list with newDepartmentItem offers that item to add a department.
    ProcessorFields(QWidget* headerArea, QGridLayout* grid, QWidget* panelParent,
                    const QString& newDepartmentItem = QString());

    void fillDepartments();
    // A new document: the default supplier, the panel hidden.
    void reset();
    void showPanel();
    void chosen(const QString& code, const QString& name);
    bool handleKey(int key);
    // Processor and department stay those of the lines already taken.
    void setLocked(bool locked);
    const QString& code() const { return code_; }
    QString departmentCode() const;
    // The processor's and the company's fields of a document print: ghsName, ghsLxr, ghsTele,
    // ghsAddress, comName, comTele, comAddress.
    QList<QPair<QString, QString>> reportVariables() const;

    QLineEdit* tghs = nullptr;
    QPushButton* btnSeleGhs = nullptr;
    QComboBox* comDept = nullptr;
    forms::PartnerPanel* RzPanelGhs = nullptr;

signals:
    // The department list's item that adds a department was chosen.
    void newDepartmentWanted();

private:
    QString code_;
    QString newDepartmentItem_;
};

} // namespace outsourcing
