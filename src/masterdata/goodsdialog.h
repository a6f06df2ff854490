#pragma once

#include "masterdata/goodsrecord.h"
#include "masterdata/goodsunits.h"
#include "masterdata/picklists.h"

#include "platform/ui/recorddialog.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace ui {
class CurrencyEdit;
class Grid;
} // namespace ui

namespace masterdata {

class GoodsClassTree;

// The layout the new-goods and the modify dialog share: the goods fields, the class panel, the
// picture, and the group of auxiliary units and extra barcodes shown while cs_fzdw is on. What
// differs is each dialog's own: the opening stock of the new goods, working rows against real
// rows, the code that a class choice proposes.
class GoodsDialog : public ui::RecordDialog {
    Q_OBJECT
public:
    GoodsDialog(QWidget* parent, const char* objectName, const QString& caption, const QString& pickerTag);

    // The fields as a record (texts as the boxes show them).
    GoodsRecord entered() const;
    // Refills a pick box as on opening, keeping or selecting the name given.
    void refillBox(PickList list, const QString& select = QString());
    void refillBoxes();
    void setCommissionKind(int kind, bool resetValue);

    QLineEdit* gc_name;
    QPushButton* btnClass;
    QLineEdit* g_sn;
    QLineEdit* g_name;
    QComboBox* comLx;
    QLineEdit* g_sptm;
    QComboBox* ComDw;
    QComboBox* comGgxh;
    QPushButton* btnGgxh;
    QComboBox* comColor;
    QPushButton* btnColor;
    QComboBox* comHjxx;
    QPushButton* btnHjxx;
    ui::CurrencyEdit* g_zdkc;
    ui::CurrencyEdit* g_jj;
    ui::CurrencyEdit* g_sj;
    ui::CurrencyEdit* g_sjLevel[5];
    ui::CurrencyEdit* g_lsj;
    ui::CurrencyEdit* g_rgf;
    QComboBox* comTcbl;
    QLabel* lTctxt;
    ui::CurrencyEdit* tTcbl;
    QLabel* lTcbl;
    QLineEdit* g_sccs;
    QLineEdit* g_bz;
    QCheckBox* chkZp;
    QCheckBox* chkCm;
    QLineEdit* tpic;
    QLabel* Image_Pic;
    QPushButton* btnPic;
    QMenu* PopupMenuPic;
    QAction* N_Pz;
    QAction* N_Ll;
    QAction* N_Qc;
    // The class panel.
    QGroupBox* panelClass;
    GoodsClassTree* TreeView1;
    QPushButton* btnClassMenu;
    QPushButton* btnClassOK;
    QPushButton* btnClassExit;
    // Auxiliary units and extra barcodes.
    QGroupBox* tabFzdw;
    ui::Grid* cxGridDw;
    ui::Grid* cxGridTm;
    QPushButton* btnDwAdd;
    QPushButton* btnDwModi;
    QPushButton* btnDwDele;
    QPushButton* btnTmAdd;
    QPushButton* btnTmModi;
    QPushButton* btnTmDele;

public slots:
    void btnClassClick();
    // Choosing the class: 确认 or a double click.
    void setGoodsSN();
    void btnBrowseClick();

protected:
    // What the dialog is working on.
    virtual bool workingRows() const = 0;
    virtual UnitOwner unitOwner() const = 0;
    virtual void classChosen() {}
    virtual void pictureButtonClick() = 0;
    virtual void takePhotoClick() = 0;
    virtual void clearPictureClick() = 0;

    void openPickList(PickList list);
    void showPicture(const QString& path);
    void reloadUnitGrids();
    void applyVisibility();
    void resetFields();
    void openUnitDialog(bool add);
    void openBarcodeDialog(bool add);
    void deleteUnit();
    void deleteBarcode();

    // The column of the goods' names and codes, where the new goods' opening stock goes too.
    QFormLayout* basicColumn_ = nullptr;
    QString pickerTag_;
    int classId_ = 0;
    QString classCode_;
};

// "增加商品": makes goods, with their opening stock.
class TF_Spxxgl_Add : public GoodsDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Add(QWidget* parent = nullptr);

    ui::CurrencyEdit* g_kc;
    QWidget* panelCk;
    QComboBox* comCk;
    QPushButton* btnCkClose;

public slots:
    void btnSaveClick();

protected:
    void FormActivate() override;
    void FormClose() override;
    bool acceptRecord() override;
    bool workingRows() const override { return true; }
    UnitOwner unitOwner() const override { return {}; }
    void classChosen() override;
    void pictureButtonClick() override;
    void takePhotoClick() override;
    void clearPictureClick() override;

private:
    void fillWarehouses();
    void prefillFromCopy(qlonglong id);
    bool photoTaken_ = false;
};

// "修改商品": changes one goods row.
class TF_Spxxgl_Modi : public GoodsDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Modi(QWidget* parent = nullptr);

public slots:
    void btnSaveClick();

protected:
    void FormActivate() override;
    void FormClose() override;
    bool acceptRecord() override;
    bool workingRows() const override { return false; }
    UnitOwner unitOwner() const override;
    void pictureButtonClick() override;
    void takePhotoClick() override;
    void clearPictureClick() override;

private:
    qlonglong goodsId_ = 0;
    QString oldCode_;
};

} // namespace masterdata
