/*
 * Declares a tabbed settings form whose inputs fall into company texts, system parameters and till
 * parameters. The controls are public, so code outside the class can read or set them directly,
 * while the filling step and its flags stay private. A caller of saveValue has to look at the
 * returned bool before treating the input as stored.
 */
#pragma once

#include "platform/ui/formbase.h"

// Forward declarations are enough because the members are pointers; a source file that calls into
// a control must include its Qt header.
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace shell {

// "系统设置": the company data, the settings row and the till parameters, and the restore of
// the default settings. Every write keeps the schema stamp cs_employdate.
class TF_Xtcs : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Xtcs(QWidget* parent = nullptr);

    // No control pointer here has an initializer, so each must be assigned before anything reads
    // it.
    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    QWidget* cxTab3;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnDefault;

    // Company
    QLineEdit* tname;
    QLineEdit* tjc;
    QLineEdit* ttele;
    QLineEdit* taddress;

    // System parameters
    QComboBox* comCgdj;
    QComboBox* comXsdj;
    QCheckBox* chkXgdj;
    QCheckBox* chkSpbh;
    QCheckBox* chkXjyh;
    QCheckBox* chkYsdh;
    QCheckBox* chkKc;
    QCheckBox* chkCgyh;
    QCheckBox* chkCt;
    QCheckBox* chkXt;
    QCheckBox* chkXsyh;
    QCheckBox* chkEmploy;
    QCheckBox* chkActivate;
    QCheckBox* chkShdj;
    QCheckBox* chkKp;
    QCheckBox* chkSprk;
    QCheckBox* chkSpck;
    QCheckBox* chkHs;
    QCheckBox* chkLsj;
    QCheckBox* chkScjh;
    QCheckBox* chkScrk;
    QCheckBox* chkFzdw;
    QCheckBox* chkJhzk;
    QCheckBox* chkKddy;
    QCheckBox* chkSpcz;
    QCheckBox* chkTmzdsc;
    QCheckBox* chkBarunique;
    QCheckBox* chkZerocost;
    QCheckBox* chkPosBlur;
    QCheckBox* chkHt;
    QCheckBox* chkRgf;
    QCheckBox* chkDjzddy;
    QCheckBox* chkHcj;
    QCheckBox* chkShtc;
    QCheckBox* chkBcqdy;
    QCheckBox* chkKhyfk;
    QCheckBox* chkXscbj;
    QCheckBox* chkXshbfh;
    QComboBox* comDjsh;
    QComboBox* comXsjgts;
    QComboBox* comActivatets;
    QComboBox* comCgje;
    QComboBox* comXsje;
    // A QDoubleSpinBox rounds to its decimals, two by default: 0.126 becomes 0.13 unless that
    // property is raised.
    QDoubleSpinBox* tTax;
    // A QSpinBox accepts 0 to 99 by default and clamps the rest, so 120 turns into 99 unless the
    // range is widened.
    QSpinBox* tXsws;
    QSpinBox* tCbjs;
    QComboBox* comDbdj;
    QDoubleSpinBox* tzdzk;
    QComboBox* comDjrq;
    QCheckBox* chkZjews;
    QSpinBox* tzjews;
    QComboBox* comDysx;

    // Till parameters
    QSpinBox* tPosfkws;
    QCheckBox* chkPoshooktoday;
    QCheckBox* chkPosdj;
    QCheckBox* chkPossk;
    QComboBox* comTmlx;
    QLineEdit* tjzqz;
    QLineEdit* tjsqz;
    QSpinBox* tjews;
    QSpinBox* tdjws;
    QSpinBox* tzlws;
    QComboBox* comQxjk;
    QComboBox* comQxzl;
    QComboBox* comKxjk;
    QCheckBox* chkDkqx;
    QGroupBox* RzGroupBox_Wx;
    QCheckBox* chkWxzf;
    QLineEdit* tmchid;
    QLineEdit* tkey;
    QLabel* lSqb;

    // Validates and writes; false when a test refused (nothing is written then).
    bool saveValue();

public slots:
    void btnOKClick();
    void btnCancelClick();
    void btnDefaultClick();
    void chkCgyhClick();
    void chkShtcClick();
    void lSqbClick();

protected:
    void FormActivate() override;

private:
    void fillForm();
    // These flags start false, so a handler that runs before anything sets them sees a form that
    // is not loading.
    bool loading_ = false;
    bool sprkAtFilling_ = false;
    bool spckAtFilling_ = false;
    bool scrkAtFilling_ = false;
};

} // namespace shell
