#pragma once

#include "masterdata/partnerlists.h"

#include "platform/ui/listform.h"
#include "platform/ui/recorddialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace db {
class Query;
}
namespace ui {
class Grid;
}

namespace masterdata {

// "基本资料设置": the supplier types, regions and settlement methods share this list with its edit
// panel; each is described by its row of partnerListDescription().
class PartnerListForm : public ui::ListForm {
    Q_OBJECT
public:
    PartnerListForm(PartnerListKind kind, QWidget* parent, const char* objectName);

    PartnerListKind kind() const { return kind_; }
    db::Query& listQuery() const;
    // "Add" or "Modi" while the panel is shown for that, empty otherwise.
    const QString& editMode() const { return mode_; }
    QString focusedName() const;

    ui::Grid* cxGridView;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDele;
    QPushButton* btnExit;
    QLabel* tabCaption;
    QLineEdit* tKey = nullptr; // regions only
    QWidget* RzPanel_Operate;
    QLineEdit* tname;
    QCheckBox* chkDefault = nullptr;
    QPushButton* btnOK;
    QPushButton* btnExit2;

public slots:
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnOKClick();
    void btnExitClick();
    void btnExit2Click();
    void tKeyChange();
    void setBtnStatus();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    void reopen(const QString& focusCode = QString());
    // Puts the focused entry into the box of the dialog that opened the list, then closes.
    void pickAndLeave();

    PartnerListKind kind_;
    QString mode_;
};

class TF_Ghsgl_Type : public PartnerListForm {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Type(QWidget* parent = nullptr)
        : PartnerListForm(PartnerListKind::SupplierType, parent, "TF_Ghsgl_Type") {}
};
class TF_Zone : public PartnerListForm {
    Q_OBJECT
public:
    explicit TF_Zone(QWidget* parent = nullptr)
        : PartnerListForm(PartnerListKind::Region, parent, "TF_Zone") {}
};
class TF_Ghsgl_Jsfs : public PartnerListForm {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Jsfs(QWidget* parent = nullptr)
        : PartnerListForm(PartnerListKind::Settlement, parent, "TF_Ghsgl_Jsfs") {}
};

// "客户类型": the fixed price levels; they can be renamed and picked, not added or deleted.
class TF_Khgl_Type : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_Khgl_Type(QWidget* parent = nullptr);

    ui::Grid* cxGridView;
    QPushButton* btnModi;
    QPushButton* btnOK;
    QPushButton* btnExit;

    void search() override;

public slots:
    void btnModiClick();
    void btnOKClick();
};

// "客户类型修改": renames the type focused in the type list.
class TF_Khgl_Type_Sele : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Type_Sele(QWidget* parent = nullptr);
    QLineEdit* tname;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    QString code_;
};

} // namespace masterdata
