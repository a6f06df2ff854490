/*
 * Supplies the starting rows of the master tables, from goods, partners and warehouses to
 * accounts, departments and express companies. The row functions take no input and touch no
 * database; they return lists of column and value pairs. masterDataTableDefaults ties them to
 * their table names in one list. The rows refer to one another by codes and names written out as
 * plain text, so a code changed in one function has to be changed by hand wherever another
 * function repeats it.
 */
#include "schema/creator.h"

namespace schema {

namespace {

// Shared by the row functions of this file. It is constructed during static initialisation, so
// those functions must not be run from another file's static initialiser, which may come first.
// The unnamed namespace keeps it apart from the constant of the same name beside the till's
// defaults.
const QString empty("");

// The second class hangs under the first: its gc_pid 1 is the first row's gc_cid, while the top
// class has gc_pid 0. goodsRows files its goods under gc_cid 2, so that number must stay the
// default class.
DefaultRows goodsClassRows() {
    return {{{"gc_name", "所有类别"}, {"gc_pid", 0}, {"gc_cid", 1}, {"gc_sn", empty}, {"gc_jm", "SYLB"}},
            {{"gc_name", "默认类别"}, {"gc_pid", 1}, {"gc_cid", 2}, {"gc_sn", "1000"}, {"gc_jm", "MRLB"}}};
}

// The reserved goods: the single line that carries a document's difference between amount due
// and amount paid. Disabled so that the pickers leave it out.
DefaultRows goodsRows() {
    // The columns with a value of their own are set here and the two loops below append the rest.
    // A column belongs in one of the three places only, otherwise the row would name it twice. The
    // supplier "100001" is the one from supplierRows, and gc_cid 2 the second class from
    // goodsClassRows.
    DefaultRow row = {{"g_sn", "00000000"}, {"g_name", "优惠商品"},
                      {"g_jm", "YHSP"},     {"g_bz", "在销售或进货有优惠时,平衡商品总额!"},
                      {"g_jy", 1},          {"g_dzll", 1},
                      {"ghs_sn", "100001"}, {"gc_cid", 2}};
    // Text columns, filled with empty text; the numeric ones follow in a loop of their own because
    // they need the number 0.
    for (const char* column :
         {"g_sccs", "g_sptm", "gc_sn", "dw_name", "gg_name", "color_name", "g_lx", "hj_name"})
        row.push_back({column, empty});
    for (const char* column :
         {"g_jj",  "g_sj",  "g_zdkc", "g_tjsp", "g_kc",   "g_scjj", "g_cbj",  "g_cgpl", "g_xspl", "g_pjjj",
          "g_hyj", "g_tj",  "g_tjqx", "g_dxdz", "g_iszp", "g_zpjf", "g_jgpl", "g_plpl", "g_sj1",  "g_sj2",
          "g_sj3", "g_sj4", "g_sj5",  "g_lsj",  "g_tclb", "g_tc",   "g_sy",   "g_rgf"})
        row.push_back({column, 0});
    return {row};
}

// The dates are fixed text, so these rows come out the same on whatever day they are built, unlike
// the opening rows of the cash journal.
DefaultRows colorRows() {
    return {{{"color_sn", "100001"},
             {"color_name", "红色"},
             {"color_jm", "FXG"},
             {"color_date", "2012-01-01"},
             {"color_click", 0}},
            {{"color_sn", "100002"},
             {"color_name", "蓝色"},
             {"color_jm", "MKE B"},
             {"color_date", "2012-01-01"},
             {"color_click", 0}}};
}

DefaultRows unitRows() {
    return {{{"dw_sn", "100001"}, {"dw_name", "套"}}, {{"dw_sn", "100002"}, {"dw_name", "盒"}}};
}

DefaultRows sizeModelRows() {
    return {{{"gg_sn", "100001"}, {"gg_name", "30-55"}}, {{"gg_sn", "100002"}, {"gg_name", "40*8cm"}}};
}

DefaultRows warehouseRows() {
    // Takes what differs between the warehouses and fills in what they share. The return type has
    // to be spelled out, because a lambda cannot deduce one from a braced list. Just one call
    // passes 1 for isDefault.
    auto warehouse = [](const char* code, const char* name, const char* shortCode, int isDefault,
                        const char* note) -> DefaultRow {
        // "admin" and "100001" are the name and code of the administrator that adminRows creates.
        // Both texts end with a comma, the same form customerRows uses for its employee.
        return {{"ck_sn", code},           {"ck_name", name},      {"ck_jm", shortCode},
                {"ck_fzr", "zu"},          {"ck_aname", "admin,"}, {"ck_asn", "100001,"},
                {"ck_default", isDefault}, {"ck_note", note},      {"ck_pos", 0}};
    };
    return {warehouse("100001", "主仓库", "ZCK", 1, "各种商品(主要为成品)"),
            warehouse("100002", "配料仓库", "PLCK", 0, "各种配料")};
}

// The goods row of goodsRows names this supplier by its code "100001". The ck_sn "-1" belongs to
// no row of warehouseRows; together with the name 所有仓库 it stands for all warehouses, and
// customerRows and employeeRows use the same pair.
DefaultRows supplierRows() {
    return {{{"ghs_sn", "100001"},
             {"ghs_name", "普通供货商"},
             {"ghs_jm", "PTGHS"},
             {"ghs_lxr", empty},
             {"ghs_tele", empty},
             {"ghs_address", empty},
             {"gt_name", empty},
             {"z_name", empty},
             {"gj_name", empty},
             {"ghs_note", "普通供货商为一些零碎的,不固定的商品供货商"},
             {"ghs_lwje", 0},
             {"ghs_default", 1},
             {"ghs_pl", 0},
             {"ghs_forbid", 0},
             {"ck_sn", "-1"},
             {"ck_name", "所有仓库"}}};
}

DefaultRows supplierTypeRows() {
    DefaultRows rows;
    // Only the first entry is written as std::pair: it fixes the element type of the list, and the
    // bare braces after it are converted to that type. Whoever reorders the entries has to keep
    // the type name on the first one.
    for (const auto& [code, name] :
         {std::pair{"100001", "A级供货商"}, {"100002", "B级供货商"}, {"100003", "C级供货商"}})
        rows.push_back({{"gt_sn", code}, {"gt_name", name}, {"gt_default", 0}});
    return rows;
}

DefaultRows regionRows() {
    DefaultRows rows;
    for (const auto& [code, name, shortCode] : {std::tuple{"100001", "省会地区", "SHDQ"},
                                                {"100002", "地市区域", "DSDQ"},
                                                {"100003", "其他区域", "QTDQ"}})
        rows.push_back({{"z_sn", code}, {"z_name", name}, {"z_jm", shortCode}, {"z_default", 0}});
    return rows;
}

// Repeats values of two other functions: kt_sn and kt_name are the first row of customerTypeRows,
// and kh_uname and kh_usn are the name and code from employeeRows, each with a comma after it. A
// rename there must be carried over here.
DefaultRows customerRows() {
    return {{{"kh_sn", "100001"},
             {"kh_name", "普通客户"},
             {"kh_jm", "PTKH"},
             {"kh_lxr", empty},
             {"kh_tele", empty},
             {"kh_address", empty},
             {"kh_note", empty},
             {"z_name", empty},
             {"kh_lwje", 0},
             {"kh_default", 1},
             {"kh_pl", 0},
             {"kh_forbid", 0},
             {"kt_name", "零售客户"},
             {"kh_uname", "默认员工,"},
             {"kh_usn", "100001,"},
             {"kt_sn", "1000"},
             {"ck_sn", "-1"},
             {"ck_name", "所有仓库"}}};
}

// The customer types are the wholesale price levels, "1000" being the preset sale price.
DefaultRows customerTypeRows() {
    DefaultRows rows;
    for (const auto& [code, name] : {std::pair{"1000", "零售客户"},
                                     {"1001", "一级"},
                                     {"1002", "二级"},
                                     {"1003", "三级"},
                                     {"1004", "四级"},
                                     {"1005", "五级"}})
        rows.push_back({{"kt_sn", code}, {"kt_name", name}, {"kt_default", 0}});
    return rows;
}

// The default employee, whom customerRows refers to by both name and code.
DefaultRows employeeRows() {
    return {{{"u_sn", "100001"},
             {"u_name", "默认员工"},
             {"u_jm", "MRYG"},
             {"u_duty", empty},
             {"u_tele", empty},
             {"u_address", empty},
             {"u_tc", 0},
             {"u_cgpl", 0},
             {"u_xspl", 0},
             {"u_cg", 1},
             {"u_xs", 1},
             {"u_kc", 1},
             {"ck_sn", "-1"},
             {"ck_name", "所有仓库"},
             {"u_jy", 0},
             {"u_tcfs", 0},
             {"u_zdlr", 0},
             {"u_tctxt", "按销售额提成"}}};
}

DefaultRows paymentMethodRows() {
    return {{{"fk_sn", "100001"}, {"fk_name", "现金"}}, {{"fk_sn", "100002"}, {"fk_name", "银行转帐"}}};
}

// The account kinds end with one blank, as the finance forms show them.
DefaultRows accountRows() {
    // The account names 现金, 工行帐号 and 建行帐号 are the very texts that cashJournalRows writes into
    // xj_kmmc. The opening rows carry no account code, so the name is what joins them to these
    // accounts, and a name changed in one place must be changed in the other.
    DefaultRows rows;
    for (const auto& [code, kind, name] : {std::tuple{"100001", "现金 ", "现金"},
                                           {"100002", "工行合计 ", "工行帐号"},
                                           {"100003", "建行合计 ", "建行帐号"}})
        rows.push_back(
            {{"yh_sn", code}, {"yh_type", kind}, {"yh_name", name}, {"yh_zje", 0}, {"yh_note", empty}});
    return rows;
}

DefaultRows expenseTypeRows() {
    DefaultRows rows;
    // The number goes to fy_fx and tells the two directions apart: 0 on the three kinds of
    // expense, 1 on income.
    for (const auto& [name, direction, note] : {std::tuple{"费用", 0, "费用支出"},
                                                {"运费", 0, "运费支出"},
                                                {"包装费", 0, "包装费支出"},
                                                {"收入", 1, "收入类型"}})
        rows.push_back({{"fy_lx", name}, {"fy_fx", direction}, {"fy_note", note}});
    return rows;
}

DefaultRows settlementMethodRows() {
    DefaultRows rows;
    for (const auto& [code, name] :
         {std::pair{"100001", "月结"}, {"100002", "日结"}, {"100003", "现金"}, {"100004", "其他"}})
        rows.push_back({{"gj_sn", code}, {"gj_name", name}});
    return rows;
}

DefaultRows departmentRows() {
    DefaultRows rows;
    for (const auto& [code, name] : {std::pair{"100001", "默认部门"},
                                     {"100002", "生产部"},
                                     {"100003", "设备部"},
                                     {"100004", "工程部"},
                                     {"100005", "其他部门"}})
        rows.push_back({{"de_sn", code}, {"de_name", name}});
    return rows;
}

// Numbered from "1001"; each company has its waybill template report/kd<code>.fr3.
DefaultRows expressCompanyRows() {
    // The position in this list decides a company's code. Add new names at the end: one put in the
    // middle would move all later names to the next code and so to another company's waybill
    // template.
    static const char* const names[] = {
        "EMS",      "顺丰快递", "中通快递", "申通快递", "天天快递",       "星晨急便", "圆通速递", "韵达快运",
        "宅急送",   "中铁快运", "汇通快运", "信丰物流", "快捷快递",       "德邦快递", "百世快运", "优速快递",
        "速腾快递", "远成快运", "韵达速递", "百世快递", "全速通国际快递", "汇升快递", "联合快递"};
    DefaultRows rows;
    // The first name gets "1001" and the last of the 23 gets "1023", since code++ hands out the
    // number before counting on.
    int code = 1001;
    for (const char* name : names)
        rows.push_back({{"kg_sn", QString::number(code++)}, {"kg_name", name}});
    return rows;
}

DefaultRows shelfLocationRows() {
    return {{{"hj_sn", "100001"}, {"hj_name", "默认库位"}, {"hj_wz", "默认位置"}, {"hj_flag", "1"}}};
}

} // namespace

const std::vector<TableDefaults>& masterDataTableDefaults() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The functions are listed, not called; a new row function has no effect until it is
    // entered here with its table.
    static const std::vector<TableDefaults> all = {
        {"jxc_goodsclass", goodsClassRows}, {"jxc_goods", goodsRows},
        {"jxc_color", colorRows},           {"jxc_dw", unitRows},
        {"jxc_ggxh", sizeModelRows},    {"jxc_ckxx", warehouseRows},
        {"jxc_ghsxx", supplierRows},        {"jxc_ghstype", supplierTypeRows},
        {"jxc_zone", regionRows},           {"jxc_khxx", customerRows},
        {"jxc_khtype", customerTypeRows},   {"jxc_user", employeeRows},
        {"jxc_fkfs", paymentMethodRows},    {"jxc_yhzh", accountRows},
        {"jxc_fylx", expenseTypeRows},      {"jxc_ghsjsfs", settlementMethodRows},
        {"jxc_dept", departmentRows},       {"jxc_kdgs", expressCompanyRows},
        {"jxc_hjxx", shelfLocationRows},
    };
    return all;
}

} // namespace schema
