/*
 * Supplies the starting rows of the system tables: administrator and role, company and branch,
 * report templates, import fields, tips, label layout and settings. Some rows are written out in
 * full, some take names from productInfo, and others turn the lists of importFields,
 * defaultTemplates and defaultTips into one row per entry. systemTableDefaults names the table for
 * each function. The administrator is joined to the role by code, so adminRows and roleRows must
 * be changed together.
 */
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/systemreference.h"

namespace schema {

namespace {

DefaultRows skinRows() {
    return {{{"skin_name", "iMaginary"}, {"a_name", "admin"}}};
}

// One row per import field in the order of importFields, so a field added to that list appears
// here without further work.
DefaultRows importRows() {
    DefaultRows rows;
    for (const ImportField& field : importFields())
        rows.push_back(
            {{"i_fieldid", field.fieldId}, {"i_fieldname", field.fieldName}, {"i_tablename", field.table}});
    return rows;
}

// The r_sn "100001" is the role that roleRows creates. The name "admin" is repeated in skinRows,
// in the warehouses' user list and on the opening rows of the cash journal.
DefaultRows adminRows() {
    return {{{"a_sn", "100001"},
             {"a_name", "admin"},
             {"r_sn", "100001"},
             {"a_pwd", QString("")},
             {"a_zreoje", 0.0}}};
}

// The two names come from different fields: c_name takes the company's name, c_jc the product's.
DefaultRows companyRows() {
    const ProductInfo& info = productInfo();
    return {{{"c_sn", "100001"},
             {"c_name", info.companyName},
             {"c_jc", info.productName},
             {"c_tele", info.telephone}}};
}

DefaultRows templateRows() {
    DefaultRows rows;
    for (const TemplateEntry& entry : defaultTemplates())
        rows.push_back({{"b_sn", entry.number},
                        {"b_lx", entry.category},
                        {"b_lxmc", entry.categoryName},
                        {"b_name", entry.name},
                        {"b_file", entry.file}});
    return rows;
}

// receiptSettingsRows builds the same text, brand plus 旗舰店, for the receipt's first title line;
// the two are separate copies.
DefaultRows branchRows() {
    return {{{"fd_sn", "100001"}, {"fd_name", productInfo().brand + "旗舰店"}, {"fd_dcrq", QString("")}}};
}

DefaultRows labelLayoutRows() {
    // Title and footer are the brand followed by a fixed text. With a brand of "X" they read X软件标题
    // and X软件脚注.
    const QString brand = productInfo().brand;
    return {{{"tm_width", 100},    {"tm_height", 30},         {"tm_num", 1},
             {"tm_padding", 150},  {"tm_titledisp", 1},       {"tm_title", brand + "软件标题"},
             {"tm_titleleft", 2},  {"tm_titletop", 2},        {"tm_titlepadding", 2},
             {"tm_titlealign", 0}, {"tm_code", "1234567890"}, {"tm_codeleft", 2},
             {"tm_codetop", 50},   {"tm_codeheight", 50},     {"tm_codetype", 14},
             {"tm_codedisp", 1},   {"tm_footdisp", 1},        {"tm_foot", brand + "软件脚注"},
             {"tm_footleft", 2},   {"tm_foottop", 100},       {"tm_footpadding", 2},
             {"tm_footalign", 0}}};
}

DefaultRows roleRows() {
    // QString(60, '1') repeats the character: a text of sixty ones, not the number 60 or 1. The
    // same text goes into all nine columns after the role's name, so a change of its length
    // changes them together.
    const QString all(60, '1');
    return {{{"r_sn", "100001"},
             {"r_name", "系统管理员"},
             {"cggl", all},
             {"xsgl", all},
             {"scjg", all},
             {"scjh", all},
             {"kcgl", all},
             {"wlzk", all},
             {"tjgl", all},
             {"rcgl", all},
             {"qtcz", all}}};
}

// The tips differ in their text alone; state and date are the same fixed values on each row.
DefaultRows tipRows() {
    DefaultRows rows;
    for (const char* tip : defaultTips())
        rows.push_back({{"mr_ts", tip}, {"mr_state", "0"}, {"mr_rq", "2011-1-1"}});
    return rows;
}

DefaultRows settingsRows() {
    // The settings are columns of one single row, not a row each: the outer braces form the list
    // of rows, the next ones the row, and the inner ones a column with its value. cs_zdzk and
    // cs_tax are written 0.0 and so are floating-point values, while the other numbers here are
    // integers.
    return {{
        {"cs_cgdj", 0},
        {"cs_xsdj", 0},
        {"cs_xgdj", 1},
        {"cs_kc", 1},
        {"cs_ysdh", 0},
        {"cs_spbh", 1},
        {"cs_ct", 1},
        {"cs_xt", 1},
        {"cs_cgyh", 0},
        {"cs_xsyh", 0},
        {"cs_shdj", 0},
        {"cs_shtc", 0},
        {"cs_xjyh", 0},
        {"cs_cbjs", 2},
        {"cs_xsws", 2},
        {"cs_zjews", 0},
        {"cs_jews", 0},
        {"cs_ts", QString("")},
        {"cs_posdj", 0},
        {"cs_tjcyjf", 0},
        {"cs_posfkws", 2},
        {"cs_posblur", 0},
        {"cs_poshooktoday", 1},
        {"cs_barcode", 0},
        {"cs_barunique", 0},
        {"cs_zerocost", 0},
        {"cs_possk", 0},
        {"cs_xsjgts", 1},
        {"cs_djsh", 0},
        {"cs_employ", 1},
        {"cs_employts", 0},
        {"cs_employdate", QString("")},
        {"cs_wxzf", 0},
        {"cs_mchid", QString("")},
        {"cs_key", QString("")},
        {"cs_kp", 0},
        {"cs_hs", 0},
        {"cs_tax", 0.0},
        {"cs_sms", 0},
        {"cs_hcj", 0},
        {"cs_sprk", 0},
        {"cs_spck", 0},
        {"cs_lsj", 0},
        {"cs_scjh", 0},
        {"cs_scrk", 0},
        {"cs_spcz", 0},
        {"cs_dbdj", 0},
        {"cs_jhzk", 0},
        {"cs_zdzk", 0.0},
        {"cs_ht", 0},
        {"cs_kddy", 0},
        {"cs_fzdw", 0},
        {"cs_cgje", 0},
        {"cs_xsje", 0},
        {"cs_activate", 1},
        {"cs_activatets", 1},
        {"cs_djrq", 0},
        {"cs_dysx", 0},
        {"cs_cs001", 0},
        {"cs_cs002", 0},
        {"cs_cs003", 0},
        {"cs_cs004", 0},
        {"cs_cs005", 0},
        {"cs_cs006", 0},
        {"cs_bcqdy", 0},
        {"cs_djzddy", 0},
        {"cs_djzddysl", 0},
        {"cs_tmzdsc", 0},
        {"cs_tmscff", 0},
        {"cs_rgf", 0},
        {"cs_posrq", 0},
    }};
}

DefaultRows startDisplayRows() {
    return {{{"t_mryt", "1"}, {"t_sjtx", "0"}}};
}

} // namespace

const std::vector<TableDefaults>& systemTableDefaults() {
    // Ties the functions to their tables without running them, so productInfo and the lists of
    // templates, tips and import fields are not consulted until rows are requested.
    static const std::vector<TableDefaults> all = {
        {"jxc_skin", skinRows},        {"jxc_import", importRows},       {"jxc_admin", adminRows},
        {"jxc_company", companyRows},  {"jxc_bbgl", templateRows},       {"jxc_fd", branchRows},
        {"jxc_tmdy", labelLayoutRows}, {"jxc_role", roleRows},           {"jxc_mryt", tipRows},
        {"jxc_xtcs", settingsRows},    {"jxc_txdisp", startDisplayRows},
    };
    return all;
}

} // namespace schema
