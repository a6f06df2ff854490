#pragma once

#include "masterdata/partners.h"

#include "platform/ui/picker.h"
#include "platform/ui/recorddialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {
class CheckTree;
class CurrencyEdit;
class Grid;
} // namespace ui

namespace masterdata {

// The warehouse box of the partner and employee dialogs: under the operator-warehouse binding
// (a role other than the administrator's) the operator's warehouses, then "所有仓库"; otherwise
// "所有仓库" first, then every warehouse.
void fillPartnerWarehouseBox(QComboBox* box);

// The add and modify dialogs of customers and suppliers: one form, told apart by side and mode.
// It works on the side's shared query: a modify on its current row, and after a save the query
// is reopened standing on the partner saved.
class PartnerDialog : public ui::RecordDialog {
    Q_OBJECT
public:
    PartnerDialog(PartnerSide side, Mode mode, QWidget* parent, const char* objectName,
                  const QString& caption);

    PartnerSide side() const { return side_; }
    // The caller tag of the lists it opens ("khgl_add", "ghsgl_modi").
    QString callerTag() const;

    QLineEdit* nameBox;
    QComboBox* comType;
    QPushButton* btnType;
    QLineEdit* tZone;
    QPushButton* btnZone;
    QLineEdit* teleBox;
    QLineEdit* contactBox;
    QLineEdit* addressBox;
    QLineEdit* noteBox;
    ui::CurrencyEdit* balanceBox;
    QCheckBox* chkDefault;
    QCheckBox* chkForbid;
    QLabel* Lck;
    QComboBox* comCk;
    // Customers: the salesmen; suppliers: the settlement method.
    ui::CheckTree* chkTree = nullptr;
    QComboBox* comJsfs = nullptr;
    QPushButton* btnJsfs = nullptr;
    // The region panel.
    QWidget* cxPanelZone;
    ui::Grid* zoneGrid;
    QPushButton* btnZAdd;
    QPushButton* btnZOK;
    QPushButton* btnZExit;

    // The ticked salesmen: their names and codes, each followed by ",".
    void getTreeValue(QString& names, QString& codes) const;
    // What the dialog holds, as the save takes it.
    PartnerRecord record() const;

public slots:
    void saveValue() { btnOKClick(); }
    void btnTypeClick();
    void btnJsfsClick();
    void btnZoneClick();
    void btnZAddClick();
    void btnZOKClick();
    void btnZExitClick();
    void tZoneChange();

protected:
    void FormActivate() override;
    void FormClose() override;
    bool acceptRecord() override;

private:
    void fillBoxes();
    void buildSalesmanTree(const QString& tickedNames);
    void openList(const QString& listName);

    PartnerSide side_;
    QString code_;
    QString storedWarehouseCode_;
    QString storedWarehouseName_;
};

class TF_Khgl_Add : public PartnerDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Add(QWidget* parent = nullptr);
};
class TF_Khgl_Modi : public PartnerDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Modi(QWidget* parent = nullptr);
};
class TF_Ghsgl_Add : public PartnerDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Add(QWidget* parent = nullptr);
};
class TF_Ghsgl_Modi : public PartnerDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Modi(QWidget* parent = nullptr);
};

// "复制客户资料到供货商信息": the customers a page at a time; the focused one becomes a supplier.
class TF_Ghsgl_Copy : public ui::Picker {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Copy(QWidget* parent = nullptr);

    QPushButton* btnOK;
    QPushButton* btnExit;

public slots:
    void saveValue();

protected:
    void FormActivate() override;
    void pickRows(const QList<int>& rows) override;
    void acceptPicks() override { saveValue(); }
};

} // namespace masterdata
