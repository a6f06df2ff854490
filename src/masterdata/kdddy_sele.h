#pragma once

#include "platform/db/query.h"
#include "platform/ui/recorddialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;

namespace forms {
class PartnerPanel;
}

namespace ui {
class CurrencyEdit;
class Grid;
} // namespace ui

namespace masterdata {

struct Waybill;

// "快递信息设置": one waybill, added (dialogMode "kdddy_add") or changed ("kdddy_modi", dialogKey
// its id). Opened for a sales document (dialogRef its number) it proposes the document's freight
// and customer, and a document keeps one waybill: opened again it changes the one saved before.
class TF_Kdddy_Sele : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Kdddy_Sele(QWidget* parent = nullptr);

    // Refills the company box (every company, then "增加新公司.....") and selects the code's.
    void fillCompanies(const QString& selectCode = QString());
    // The waybill worked on: 0 until a new one is saved.
    qlonglong waybillId() const { return id_; }
    bool modifying() const { return modifying_; }

    QComboBox* comKdgs;
    QDateEdit* kd_rq;
    QLineEdit* kd_dh;
    ui::CurrencyEdit* kd_zl;
    ui::CurrencyEdit* kd_je;
    QLineEdit *kd_dwmc, *kd_address, *kd_zip, *kd_mobile, *kd_tele, *kd_jjr, *kd_src;
    QLineEdit *kd_dwmc2, *kd_address2, *kd_zip2, *kd_mobile2, *kd_tele2, *kd_sjr, *kd_dest, *kd_note;
    QPushButton* btnSele;
    QPushButton* btnSeleKh;
    QCheckBox* chkSet;
    QPushButton* btnPrin;

    QFrame* RzPanelGhs;
    ui::Grid* cxGridKdView;
    QPushButton* btnGhsOK;
    QPushButton* btnGhsExit;
    forms::PartnerPanel* RzPanelKh;

public slots:
    void btnSaveClick();
    void btnPrinClick();
    void btnSeleClick();
    void btnGhsOKClick();
    void btnSeleKhClick();
    void comKdgsChange();

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    Waybill entered() const;
    void load(const Waybill& waybill);
    void filterHistory(const QString& text);
    void takeCustomer(const QString& code);
    bool save();

    db::Query history_{"Q_Kdls"};
    qlonglong id_ = 0;
    bool modifying_ = false;
    bool filling_ = false;
    QString salesNumber_;
};

} // namespace masterdata
