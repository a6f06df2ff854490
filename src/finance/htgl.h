#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/listform.h"
#include "platform/ui/recorddialog.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace finance {

// "合同管理": supplier or customer contracts by period and keyword; add, change, delete, view,
// export and the FTP settings.
class TF_Htgl : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_Htgl(QWidget* parent = nullptr);

    QComboBox* comType;

    void search() override;

public slots:
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnViewClick();
    void btnFtpClick();

protected:
    void FormActivate() override;

private:
    void openEditor(const QString& mode, const QString& number);
    db::ResultSet rows_;
};

// "合同设置": the contract editor. dialogMode "add" or "modi" (the contract in dialogRef), or
// "cgddadd"/"spddadd" from a document form (its partner in dialogSupplierCode or
// dialogCustomerCode, its handler in dialogKey); the kind "0"/"1" in dialogExtra. An add hands
// the new number back in dialogRef.
class TF_Htgl_Sele : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Htgl_Sele(QWidget* parent = nullptr);

    QLineEdit* tdw;
    QPushButton* btnDw;
    QLineEdit* tname;
    QComboBox* comUser;
    QDateEdit* tdate;
    QLineEdit* tfile;
    QPushButton* btnFile;
    QLabel* lblFile;
    QPlainTextEdit* tnote;
    // The partner panel.
    QWidget* partnerPanel;
    QLineEdit* tfind;
    QListWidget* partnerList;

    // Takes the chosen file (the open-file button asks for one).
    void setAttachment(const QString& path);
    void choosePartner(const QString& code);

public slots:
    void btnDwClick();
    void btnFileClick();

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    void loadPartners();
    void filterPartners(const QString& text);
    void confirmPartner();
    QString kind_;
    QString number_;
    QString partnerCode_;
    db::ResultSet partners_;
};

// "合同查看": one contract, read-only; the attachment's name opens the file (dialogExtra holds
// the contract number).
class TF_Htgl_Chakan : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Htgl_Chakan(QWidget* parent = nullptr);

    QLabel* lname;
    QLabel* luser;
    QLabel* ldate;
    QLabel* ldw;
    QPushButton* lfile;
    QPlainTextEdit* tnote;

public slots:
    void lfileClick();

protected:
    void FormActivate() override;

private:
    QString number_;
};

// "FTP参数": the FTP server of the attachments. The password is never shown: an empty field
// keeps the stored one.
class TF_Htgl_Ftp : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Htgl_Ftp(QWidget* parent = nullptr);

    QLineEdit* tip;
    QLineEdit* tuser;
    QLineEdit* tpwd;
    QLineEdit* tport;
    QLineEdit* tfolder;

protected:
    void FormActivate() override;
    bool acceptRecord() override;
};

} // namespace finance
