/*
 * Supplies the starting rows for members and the till: levels, promotion, extra member fields, the
 * card-less member, points, receipt text, function keys and till parameters. The member row points
 * to a level and a promotion by code, so memberRows depends on the codes in memberLevelRows and
 * memberPromotionRows. tillTableDefaults gathers the functions with their table names, and the
 * rows are made when a function is called.
 */
#include "schema/creator.h"
#include "schema/productinfo.h"

namespace schema {

namespace {

const QString empty("");

// The ranges of hl_jfxx to hl_jfsx do not meet: the card-less level has 0 to 0, the first real
// level 1 to 999999. A further level would need a part of that second range.
DefaultRows memberLevelRows() {
    return {{{"hl_sn", "100001"},
             {"hl_name", "无卡客户"},
             {"hl_zk", 1},
             {"hl_jfxx", 0},
             {"hl_jfsx", 0},
             {"hl_pfsp", 1}},
            {{"hl_sn", "100002"},
             {"hl_name", "初级会员"},
             {"hl_zk", 1},
             {"hl_jfxx", 1},
             {"hl_jfsx", 999999},
             {"hl_pfsp", 0}}};
}

// hh_note describes the calculation in words, with the factor 1: a deposit of 100 counts as 100.
// It is fixed text and does not follow when the numbers of the row are changed.
DefaultRows memberPromotionRows() {
    return {{{"hh_sn", "100001"},
             {"hh_name", "不优惠"},
             {"hh_zl", 0},
             {"hh_yh1", 1},
             {"hh_yh2", 0},
             {"hh_yh3", 0},
             {"hh_zlname", "存款优惠"},
             {"hh_note", "实际款=所付存款*1"}}};
}

// The names end with one blank, as the member form shows them.
DefaultRows memberFieldRows() {
    DefaultRows rows;
    for (const auto& [code, name] : {std::pair{"100001", "电子邮件 "},
                                     {"100002", "证件类型 "},
                                     {"100003", "证件号码 "},
                                     {"100004", "单位职业 "},
                                     {"100005", "联系地址 "},
                                     {"100006", "其他信息 "}})
        rows.push_back({{"hz_sn", code}, {"hz_name", name}});
    return rows;
}

// The walk-in customer without a card.
DefaultRows memberRows() {
    // hl_sn and hh_sn are the card-less level of memberLevelRows and the 不优惠 entry of
    // memberPromotionRows. The name 无卡客户 is also that level's name, kept as a second copy.
    DefaultRow row = {{"hy_sn", "100001"}, {"hy_bh", "0000"},   {"hy_name", "无卡客户"},
                      {"hl_sn", "100001"}, {"hh_sn", "100001"}, {"hy_jrrq", "2010-01-01"}};
    // The twelve numeric columns all start at 0; they are appended to the row begun above, so none
    // of them may be set there as well.
    for (const char* column : {"hy_jf", "hy_zhje", "hy_ye", "hy_zje", "hy_sj", "hy_qx", "hy_cs", "hy_syje",
                               "hy_xjsyje", "hy_glnl", "hy_cg", "hy_zjf"})
        row.push_back({column, 0});
    return {row};
}

DefaultRows pointsSettingsRows() {
    return {{{"jf_jfgz", 1},
             {"jf_mfje", 2},
             {"jf_djjf", 1},
             {"jf_jsrjf", 10},
             {"jf_jsrjl", 5},
             {"jf_dbjf", 0},
             {"jf_dbrq1", empty},
             {"jf_dbrq2", empty},
             {"jf_yelj", 1},
             {"jf_hysk", 1},
             {"jf_qchy", 1},
             {"jf_xgxf", 1},
             {"jf_ick", 1},
             {"jf_icktype", 1}}};
}

// The title and footer lines carry the product brand; the paper width stays unset.
DefaultRows receiptSettingsRows() {
    // With a brand of "X" the closing lines read 欢迎使用X进销存 and 管理软件 X是专家. The brand must stay a
    // QString, since two plain literals cannot be joined with +.
    const QString brand = productInfo().brand;
    return {{{"pp_zjdy", 0},
             {"pp_dkqx", 0},
             {"pp_zdqz", 0},
             {"pp_dyfs", 0},
             {"pp_dyj", 0},
             {"pp_bt1", brand + "旗舰店"},
             {"pp_bt2", "欢迎惠顾"},
             {"pp_jz1", "欢迎使用" + brand + "进销存"},
             {"pp_jz2", "管理软件 " + brand + "是专家"},
             {"pp_khs", "2"},
             {"pp_fs", "1"},
             {"pp_xfjf", 0},
             {"pp_fkfs", 0},
             {"pp_jedx", 0},
             {"pp_bzxx", 1}}};
}

// The till's function keys with the virtual-key codes that trigger them.
DefaultRows functionKeyRows() {
    DefaultRows rows;
    // In the Windows table F1 is 112, so 115 is F4 and 123 is F12; 46 is Delete and 34 Page Down.
    // Each code occurs once here, and a new entry should keep it so, or two functions would share
    // a key.
    for (const auto& [name, key] : {std::pair{"付款结账", 187},
                                    {"修改折扣", 118},
                                    {"修改数量", 115},
                                    {"删除当前", 46},
                                    {"删除全部", 34},
                                    {"打开钱箱", 117},
                                    {"挂单", 119},
                                    {"解挂", 120},
                                    {"锁定屏幕", 121},
                                    {"浏览图片", 122},
                                    {"设为赠品", 123}})
        rows.push_back({{"gn_name", name}, {"gn_jz", key}});
    return rows;
}

DefaultRows gridFontRows() {
    return {{{"font_size", "14"}}};
}

// pos_jzqz and pos_jsqz are quoted and so stored as text, while the other parameters are given as
// integers.
DefaultRows tillParameterRows() {
    return {{{"pos_qxjk", 0},
             {"pos_jkzl", 0},
             {"pos_dkqx", 1},
             {"pos_tmlx", 0},
             {"pos_jzqz", "24"},
             {"pos_jsqz", "25"},
             {"pos_jews", 2},
             {"pos_djws", 2},
             {"pos_zlws", 2},
             {"pos_kxjk", 0}}};
}

} // namespace

const std::vector<TableDefaults>& tillTableDefaults() {
    // The list is made once, at the first call, and later calls return the same one.
    static const std::vector<TableDefaults> all = {
        {"jxc_hyfl", memberLevelRows},    {"jxc_hyyh", memberPromotionRows},
        {"jxc_hyzdy", memberFieldRows},   {"jxc_hyxx", memberRows},
        {"jxc_jfsz", pointsSettingsRows}, {"jxc_posprint", receiptSettingsRows},
        {"jxc_gnb", functionKeyRows},     {"jxc_posfont", gridFontRows},
        {"jxc_poscs", tillParameterRows},
    };
    return all;
}

} // namespace schema
