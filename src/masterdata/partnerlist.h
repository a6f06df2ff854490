#pragma once

#include "masterdata/partners.h"

#include "platform/ui/listform.h"
#include "platform/ui/recorddialog.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Query;
}
namespace ui {
class Grid;
}

namespace masterdata {

// What the search dialog hands to its list.
struct PartnerSearchTexts {
    QString name;
    QString contact;
    QString telephone;
    QString address;
    QString type;
    QString region;
    bool isEmpty() const;
};

// The customer and supplier lists: one form, told apart by its side. Every partner of the
// side's shared query is listed, disabled ones too; the keyword and the search dialog filter the
// rows read, they do not read again.
class PartnerList : public ui::ListForm {
    Q_OBJECT
public:
    PartnerList(PartnerSide side, QWidget* parent, const char* objectName, const QString& caption);

    PartnerSide side() const { return side_; }
    db::Query& partnerQuery() const;

    ui::Grid* cxGridView;
    QLineEdit* tkey;
    QPushButton* btnSearch2;
    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_Search;
    QPushButton* btn_Prin;
    QPushButton* btn_Export;
    QPushButton* btn_Import;
    QPushButton* btn_Exit;
    QAction* N_Forbid;

    void search() override { searchKeys(); }
    // The search dialog's texts, kept between searches.
    PartnerSearchTexts searchTexts;

public slots:
    void searchKeys();
    void filterData();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_SearchClick();
    void btnRForbidClick();
    void btnRJmClick();
    void btn_PrinClick();
    void btn_ExportClick();
    void btn_ImportClick();
    void allClick();

protected:
    void FormActivate() override;
    void FormClose() override;
    // Opens the record dialog by name, with the caller tag when there is one, and stands on the
    // partner it worked on.
    void openRecord(const QString& dialog, const QString& callerTag);

private:
    QString focusedCode() const;

    PartnerSide side_;
};

// "客户信息".
class TF_Khgl : public PartnerList {
    Q_OBJECT
public:
    explicit TF_Khgl(QWidget* parent = nullptr);
    QString& strname = searchTexts.name;
    QString& strlxr = searchTexts.contact;
    QString& strtele = searchTexts.telephone;
    QString& straddress = searchTexts.address;
    QString& khtype = searchTexts.type;
    QString& khzone = searchTexts.region;
};

// "供货商信息", with the copy of a customer.
class TF_Ghsgl : public PartnerList {
    Q_OBJECT
public:
    explicit TF_Ghsgl(QWidget* parent = nullptr);
    QPushButton* btn_Copy;
    QString& ghsname = searchTexts.name;
    QString& ghslxr = searchTexts.contact;
    QString& ghstele = searchTexts.telephone;
    QString& ghsaddress = searchTexts.address;
    QString& ghstype = searchTexts.type;
    QString& ghszone = searchTexts.region;

public slots:
    void btn_CopyClick();
};

// The search dialogs of the two lists: four texts, the type and the region.
class PartnerSearch : public ui::RecordDialog {
    Q_OBJECT
public:
    PartnerSearch(PartnerSide side, QWidget* parent, const char* objectName, const QString& caption);

    QComboBox* comType;
    QComboBox* comZone;

public slots:
    void searchData();

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    PartnerSide side_;
    QList<QLineEdit*> texts_;
};

class TF_Khgl_Search : public PartnerSearch {
    Q_OBJECT
public:
    explicit TF_Khgl_Search(QWidget* parent = nullptr);
};

class TF_Ghsgl_Search : public PartnerSearch {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Search(QWidget* parent = nullptr);
};

// "修改简码": shows the partner's name and quick code; saving only tells the opener, through
// dialogKey "1", which writes.
class TF_Ghsgl_Jm : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Jm(QWidget* parent = nullptr);
    QLabel* lName;
    QLineEdit* tjm;

public slots:
    void btnSaveClick() { btnOKClick(); }

protected:
    bool acceptRecord() override;
};

} // namespace masterdata
