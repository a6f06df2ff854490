#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Query;
}

namespace ui {
class Grid;
}

namespace forms {

// The partner search panel of the document forms: the suppliers (or customers) whose name,
// quick code, code, telephone or address contains the key, over the data module's shared list
// (Q_Ghsxx, Q_Khxx), which the partner dialogs work on. "确定(F5)" or a double click hands the
// chosen partner to the form; the add and modify dialogs are reached by name.
class PartnerPanel : public QFrame {
    Q_OBJECT
public:
    enum class Partners { Suppliers, Customers };

    PartnerPanel(Partners partners, QWidget* parent, const char* objectName);

    // Shows the panel filtered by the key (an empty key lists all).
    void showFiltered(const QString& key);
    // Refilters the list (ghsFilter).
    void filter(const QString& key);
    // "确定(F5)": hands over the focused partner and hides; nothing without rows.
    void choose();
    // "添加(F8)" and "修改(F9)" open the partner dialogs; the list is read again afterwards.
    void addPartner();
    void modifyPartner();
    // The panel's keys while it is shown: F5 chooses, F8 adds, F9 modifies, F2 focuses the search
    // box, Esc hides. False when the panel is hidden or the key is not its own.
    bool handleKey(int key);
    // The add and modify buttons follow the partner right.
    void setEditingAllowed(bool allowed);
    // The add dialog is opened with the tag in dialogExtra; when it reports the tag followed by
    // "9" (a partner was added), the partner just added is chosen.
    void setAddTag(const QString& tag) { addTag_ = tag; }

    db::Query& list() const;
    int rowCount() const;

    QLabel* caption = nullptr;
    QLineEdit* tkey = nullptr;
    ui::Grid* grid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnExit = nullptr;

signals:
    void chosen(const QString& code, const QString& name);

private:
    struct Source {
        const char* query;
        const char* table;
        const char* code;
        const char* name;
        const char* quickCode;
        const char* telephone;
        const char* address;
        const char* contact;
        const char* type;
        const char* forbidden;
        const char* addForm;
        const char* modifyForm;
    };
    static Source sourceOf(Partners partners);

    Source source_;
    QString key_;
    QString addTag_;
};

} // namespace forms
