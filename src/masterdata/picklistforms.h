#pragma once

#include "masterdata/picklists.h"

#include "platform/ui/listform.h"
#include "platform/ui/recorddialog.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace masterdata {

// Where a pick list writes the chosen entry back: the goods dialogs register, under their
// caller tag ("spxxgl_add", "spxxgl_modi"), what refills the box of a list and selects a name.
using PickTarget = std::function<void(PickList list, const QString& chosenName)>;
void setPickTarget(const QString& callerTag, PickTarget target);
// Writes back for the tag in pickerCaller; nothing for a tag without a target.
void setComValue(PickList list, const QString& chosenName);

// The four pick lists share this form; each is described by its row of pickListKinds().
class PickListForm : public ui::ListForm {
    Q_OBJECT
public:
    PickListForm(PickList list, QWidget* parent);

    PickList list() const { return list_; }
    void loadList();
    // The focused entry's name; empty for an empty list.
    QString focusedName() const;

    QPushButton* btnAdd;
    QPushButton* btnDele;
    QPushButton* btnOK;
    QPushButton* btnExit;

public slots:
    void btnAddClick();
    void btnDeleClick();
    void btnOKClick();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    PickList list_;
};

class TF_Color : public PickListForm {
    Q_OBJECT
public:
    explicit TF_Color(QWidget* parent = nullptr) : PickListForm(PickList::Colour, parent) {}
};
class TF_Dwgl : public PickListForm {
    Q_OBJECT
public:
    explicit TF_Dwgl(QWidget* parent = nullptr) : PickListForm(PickList::Unit, parent) {}
};
class TF_Ggxh : public PickListForm {
    Q_OBJECT
public:
    explicit TF_Ggxh(QWidget* parent = nullptr) : PickListForm(PickList::SizeModel, parent) {}
};
class TF_HJxx : public PickListForm {
    Q_OBJECT
public:
    explicit TF_HJxx(QWidget* parent = nullptr) : PickListForm(PickList::Location, parent) {}
};

// The add form of a pick list: its name box, "保存(F5)" and "退出(Esc)".
class PickListAddForm : public ui::RecordDialog {
    Q_OBJECT
public:
    PickListAddForm(PickList list, QWidget* parent);
    QLineEdit* tname;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    PickList list_;
};

class TF_Color_Add : public PickListAddForm {
    Q_OBJECT
public:
    explicit TF_Color_Add(QWidget* parent = nullptr) : PickListAddForm(PickList::Colour, parent) {}
};
class TF_Dwgl_Add : public PickListAddForm {
    Q_OBJECT
public:
    explicit TF_Dwgl_Add(QWidget* parent = nullptr) : PickListAddForm(PickList::Unit, parent) {}
};
class TF_Ggxh_Add : public PickListAddForm {
    Q_OBJECT
public:
    explicit TF_Ggxh_Add(QWidget* parent = nullptr) : PickListAddForm(PickList::SizeModel, parent) {}
};
class TF_Hjxx_Add : public PickListAddForm {
    Q_OBJECT
public:
    explicit TF_Hjxx_Add(QWidget* parent = nullptr) : PickListAddForm(PickList::Location, parent) {}
};

} // namespace masterdata
