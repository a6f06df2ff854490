/*
 * Loads the company, settings and backup rows into one parameter object and derives template names
 * and switch tests from it. readStoredParams does the load; chooseTemplates queries nothing and
 * works on fields already set, so it has to run after the load and after canSeeCostPrice and
 * canSeeSalePrice are known. isOnFor takes those two rights from the shared object that
 * systemParams returns, not from one passed in.
 */
#include "business/systemparams.h"

#include "business/secrets.h"
#include "schema/datamodule.h"

#include <exception>

namespace business {

SystemParams& systemParams() {
    // Built on the first call and kept until the program ends. Callers get a reference, so what
    // one of them changes is seen by the others.
    static SystemParams params;
    return params;
}

namespace {

struct TextField {
    const char* column;
    // Null marks a column whose target is an int; readSettings then picks the target by column
    // name.
    QString SystemParams::*field;
};

// The settings row is read in this order; an older database that lacks a column stops here.
const TextField settingsFields[] = {
    {"cs_cgdj", &SystemParams::cs_cgdj},
    {"cs_xsdj", &SystemParams::cs_xsdj},
    {"cs_xgdj", &SystemParams::cs_xgdj},
    {"cs_kc", &SystemParams::cs_kc},
    {"cs_ysdh", &SystemParams::cs_ysdh},
    {"cs_spbh", &SystemParams::cs_spbh},
    {"cs_hcj", &SystemParams::cs_hcj},
    {"cs_ct", &SystemParams::cs_ct},
    {"cs_xt", &SystemParams::cs_xt},
    {"cs_shdj", &SystemParams::cs_shdj},
    {"cs_xjyh", &SystemParams::cs_xjyh},
    {"cs_posdj", &SystemParams::cs_posdj},
    {"cs_djrq", &SystemParams::cs_djrq},
    {"cs_dysx", &SystemParams::cs_dysx},
    {"cs_cs001", &SystemParams::cs_cs001},
    {"cs_cs002", &SystemParams::cs_cs002},
    {"cs_cs003", &SystemParams::cs_cs003},
    {"cs_bcqdy", &SystemParams::cs_bcqdy},
    {"cs_djzddy", &SystemParams::cs_djzddy},
    {"cs_tmzdsc", &SystemParams::cs_tmzdsc},
    {"cs_posfkws", &SystemParams::cs_posfkws},
    {"cs_poshooktoday", &SystemParams::cs_poshooktoday},
    {"cs_barunique", &SystemParams::cs_barunique},
    {"cs_zerocost", &SystemParams::cs_zerocost},
    {"cs_zjews", &SystemParams::cs_zjews},
    {"cs_jews", &SystemParams::cs_jews},
    {"cs_xsws", nullptr},
    {"cs_cbjs", nullptr},
    {"cs_kp", &SystemParams::cs_kp},
    {"cs_hs", &SystemParams::cs_hs},
    {"cs_spck", &SystemParams::cs_spck},
    {"cs_sprk", &SystemParams::cs_sprk},
    {"cs_lsj", &SystemParams::cs_lsj},
    {"cs_scjh", &SystemParams::cs_scjh},
    {"cs_scrk", &SystemParams::cs_scrk},
    {"cs_tax", &SystemParams::cs_tax},
    {"cs_dbdj", &SystemParams::cs_dbdj},
    {"cs_jhzk", &SystemParams::cs_jhzk},
    {"cs_zdzk", &SystemParams::cs_zdzk},
    {"cs_possk", &SystemParams::cs_possk},
    {"cs_ht", &SystemParams::cs_ht},
    {"cs_kddy", &SystemParams::cs_kddy},
    {"cs_fzdw", &SystemParams::cs_fzdw},
    {"cs_cgje", &SystemParams::cs_cgje},
    {"cs_xsje", &SystemParams::cs_xsje},
    {"cs_djsh", &SystemParams::cs_djsh},
    {"cs_shtc", &SystemParams::cs_shtc},
    {"cs_cgyh", &SystemParams::cs_cgyh},
    {"cs_xsyh", &SystemParams::cs_xsyh},
    {"cs_xsjgts", &SystemParams::cs_xsjgts},
    {"cs_activatets", &SystemParams::cs_activatets},
    {"cs_activate", &SystemParams::cs_activate},
    {"cs_employ", &SystemParams::cs_employ},
    {"cs_wxzf", &SystemParams::cs_wxzf},
    {"cs_mchid", &SystemParams::cs_mchid},
    {"cs_key", &SystemParams::cs_key},
    {"cs_posblur", &SystemParams::cs_posblur},
    {"cs_rgf", &SystemParams::cs_rgf},
};

void readCompany(SystemParams& p) {
    const db::ResultSet row = schema::database().select(
        "select c_name, c_tele, c_address, c_jc from jxc_company order by id limit 1");
    // Without a company row the four fields are cleared, whereas readSettings keeps the earlier
    // values when its row is missing.
    const bool found = !row.isEmpty();
    p.c_name = found ? row.text("c_name") : QString();
    p.c_tele = found ? row.text("c_tele") : QString();
    p.c_address = found ? row.text("c_address") : QString();
    p.c_jc = found ? row.text("c_jc") : QString();
}

// The settings row of an older database may lack the newer columns until the schema upgrade
// has run; what can be read is taken and the rest keeps the last load's values.
void readSettings(SystemParams& p) {
    try {
        const db::ResultSet row = schema::database().select("select * from jxc_xtcs order by id limit 1");
        if (row.isEmpty()) return;
        for (const TextField& field : settingsFields) {
            // The order of settingsFields matters here: if cs_kp is missing, the fields up to
            // cs_cbjs are new, while cs_kp and everything after it keep their earlier values, even
            // where the later columns exist.
            if (!row.hasColumn(field.column)) return;
            const QString text = row.text(field.column);
            // Only cs_xsws is tested by name below, so a further null entry in the table would be
            // written to cs_cbjs.
            if (field.field)
                p.*field.field = text;
            else if (qstrcmp(field.column, "cs_xsws") == 0)
                p.cs_xsws = text.toInt();
            else
                p.cs_cbjs = text.toInt();
        }
    } catch (const std::exception&) {
    }
}

void readBackup(SystemParams& p) {
    const db::ResultSet row =
        schema::database().select("select back_sj, back_auto, back_exit from jxc_backup order by id limit 1");
    // Brings the text True to 1 and passes other text through unchanged; False needs no mapping
    // because isOn already takes it as off.
    const auto flag = [](const QString& text) { return text == "True" ? QString("1") : text; };
    p.back_sj = row.isEmpty() ? 0 : row.text("back_sj").toInt();
    p.back_auto = row.isEmpty() ? QString() : flag(row.text("back_auto"));
    p.back_exit = row.isEmpty() ? QString() : flag(row.text("back_exit"));
}

// The merchant key is stored sealed; the scan-to-pay client signs with the key itself. A sealed
// value that no longer opens (its key file lost) leaves no key, so scan-to-pay stays off rather
// than signing with the sealed text. The key is never written to a log.
QString merchantKey(const QString& stored) {
    try {
        // Only a runtime_error becomes an empty key; another kind of exception would leave
        // readStoredParams before the backup row is read.
        return revealSecret(stored);
    } catch (const std::runtime_error&) {
        return QString();
    }
}

} // namespace

void chooseTemplates(SystemParams& p) {
    p.salesTemplate = "spxs.fr3";
    p.salesReturnTemplate = "xsth.fr3";
    if (isOn(p.cs_lsj)) {
        p.salesTemplate = "spxs2.fr3";
        p.salesReturnTemplate = "xsth2.fr3";
    }
    // Compared with 1 exactly, not through isOn, so a stored True still gives kcdbd.fr3.
    p.transferTemplate = p.cs_dbdj == "1" ? "kcdbd2.fr3" : "kcdbd.fr3";
    p.purchaseTemplate = p.canSeeCostPrice ? "cgjh.fr3" : "cgjh2.fr3";
    p.purchaseReturnTemplate = p.canSeeCostPrice ? "cgth.fr3" : "cgth2.fr3";
    // Must stay after the cs_lsj choice, which it overrides: with cs_lsj on and sale prices
    // hidden, spxs2.fr3 gives way to spxs4.fr3.
    if (!p.canSeeSalePrice) {
        p.salesTemplate = "spxs4.fr3";
        p.salesReturnTemplate = "xsth4.fr3";
    }
}

void readStoredParams(SystemParams& p) {
    p.editionTitle = "Brenmoor";
    readCompany(p);
    readSettings(p);
    // Defaults go in after readSettings, which would otherwise overwrite them with empty text. The
    // 2 for cs_jews matches what valuePlaces assumes for an empty column.
    if (p.cs_zdzk.isEmpty()) p.cs_zdzk = "0";
    if (p.cs_jews.isEmpty()) p.cs_jews = "2";
    if (p.cs_djrq.isEmpty()) p.cs_djrq = "0";
    // Has to follow readSettings, which puts the stored, sealed text into this same field.
    p.cs_key = merchantKey(p.cs_key);
    readBackup(p);
}

bool isOn(const QString& value) {
    // The comparison is exact and case-sensitive: 1, 2 and True are all on.
    return !(value.isEmpty() || value == "0" || value == "False");
}

bool isOnFor(const QString& value, const QString& scope) {
    if (!isOn(value)) return false;
    const SystemParams& p = systemParams();
    if (scope == "all") return p.canSeeCostPrice && p.canSeeSalePrice;
    if (scope == "cj") return p.canSeeCostPrice;
    if (scope == "xs") return p.canSeeSalePrice;
    // A scope other than the three above adds no condition, so the switch alone decides.
    return true;
}

} // namespace business
