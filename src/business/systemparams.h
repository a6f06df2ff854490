#pragma once

#include <QString>

namespace business {

// The company data, the system parameters and the backup settings as the last load read them.
// Each field carries its column's name; values are the stored text (a bit column "True" or
// "False", an integer its digits, NULL empty) unless the field is a number.
struct SystemParams {
    // The edition title in window titles and backup file names.
    QString editionTitle;

    // jxc_company
    QString c_name;
    QString c_tele;
    QString c_address;
    QString c_jc;

    // jxc_xtcs
    QString cs_cgdj;
    QString cs_xsdj;
    QString cs_xgdj;
    QString cs_kc;
    QString cs_ysdh;
    QString cs_spbh;
    QString cs_hcj;
    QString cs_ct;
    QString cs_xt;
    QString cs_shdj;
    QString cs_xjyh;
    QString cs_posdj;
    QString cs_djrq;
    QString cs_dysx;
    QString cs_cs001;
    QString cs_cs002;
    QString cs_cs003;
    QString cs_bcqdy;
    QString cs_djzddy;
    QString cs_tmzdsc;
    QString cs_posfkws;
    QString cs_poshooktoday;
    QString cs_barunique;
    QString cs_zerocost;
    QString cs_zjews;
    QString cs_jews;
    int cs_xsws = 0; // decimal places of amounts
    int cs_cbjs = 0; // decimal places of quantities and unit prices
    QString cs_kp;
    QString cs_hs;
    QString cs_spck;
    QString cs_sprk;
    QString cs_lsj;
    QString cs_scjh;
    QString cs_scrk;
    QString cs_tax;
    QString cs_dbdj;
    QString cs_jhzk;
    QString cs_zdzk;
    QString cs_possk;
    QString cs_ht;
    QString cs_kddy;
    QString cs_fzdw;
    QString cs_cgje;
    QString cs_xsje;
    QString cs_djsh;
    QString cs_shtc;
    QString cs_cgyh;
    QString cs_xsyh;
    QString cs_xsjgts;
    QString cs_activatets;
    QString cs_activate;
    QString cs_employ;
    QString cs_wxzf;
    QString cs_mchid;
    QString cs_key;
    QString cs_posblur;
    QString cs_rgf;

    // jxc_backup
    int back_sj = 0;
    QString back_auto;
    QString back_exit;

    // The current operator's price and date rights at the time of the load.
    bool canSeeCostPrice = false;
    bool canChangeBillDate = false;
    bool canSeeSalePrice = false;
    bool canEditSalesCost = false;

    // Report templates of the purchase, sales and transfer documents.
    QString salesTemplate;
    QString salesReturnTemplate;
    QString transferTemplate;
    QString purchaseTemplate;
    QString purchaseReturnTemplate;
};

// The parameters of the last load; every form reads them from here.
SystemParams& systemParams();

// Reads the company data, the settings row and the backup settings into systemParams() and
// derives the operator's price rights and the document templates. A settings column that an
// older database lacks ends the reading of the settings row there, silently.
// The operator's rights come from the rights rules, which read these parameters in turn; so the
// loading that joins the two lives in a file of its own, and the reading here knows
// nothing of rights.
void loadSystemParams();
// The stored values alone: company, settings row with its defaults, backup settings.
void readStoredParams(SystemParams& params);
// The document templates that the settings and the operator's price rights choose.
void chooseTemplates(SystemParams& params);

// A stored switch is on unless its text is empty, "0" or "False".
bool isOn(const QString& value);
// isOn, and for the price-dependent scopes also the operator's price rights: "all" both,
// "cj" the cost price, "xs" the sale price.
bool isOnFor(const QString& value, const QString& scope);

} // namespace business
