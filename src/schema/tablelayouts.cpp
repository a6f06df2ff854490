// The layout of every table: its columns after the key "id", in order, with their declared types.
// Kept as data so that one creator builds them all.

#include "schema/tablelayouts.h"

namespace schema {

namespace {

// An entry gives a name and a type and nothing on nulls, defaults or uniqueness, so two rows for
// one a_name fit this layout.
const ColumnDef jxc_skin[] = {
    {"skin_name", "varchar(64)"},
    {"a_name", "nvarchar(32)"},
};
// The three columns stand in the order of ImportField's members fieldId, fieldName and table,
// whose rows importFields() supplies per target table.
const ColumnDef jxc_import[] = {
    {"i_fieldid", "varchar(32)"},
    {"i_fieldname", "varchar(32)"},
    {"i_tablename", "varchar(32)"},
};
// i_fieldid is as wide as in jxc_import, so an id from there fits here; i_excelfield has twice
// that room (64 against 32).
const ColumnDef jxc_importchk[] = {
    {"i_fieldid", "varchar(32)"}, {"i_excelfield", "varchar(64)"}, {"i_sele", "bit"},
    {"i_image", "int"},           {"a_name", "nvarchar(32)"},
};
// The columns that begin with id_ are ordinary ones and not the key: the key "id" stands before
// them and is not listed.
const ColumnDef jxc_importdata[] = {
    {"id_exceldata", "varchar(128)"}, {"id_status", "varchar(64)"}, {"id_sele", "bit"}, {"id_image", "int"},
    {"a_name", "nvarchar(32)"},
};
// gr_date and gr_time are character columns, so they compare as text. Text dates sort in time
// order when written year first with leading zeros: 2024-02-01 comes before 2024-10-01, but
// 2024-2-1 would come after it.
const ColumnDef jxc_goodsremind[] = {
    {"gr_mode", "varchar(1)"},  {"gr_date", "varchar(64)"}, {"gr_note", "text"},
    {"gr_time", "varchar(32)"}, {"gr_obj", "varchar(8)"},   {"a_name", "nvarchar(32)"},
    {"g_sn", "varchar(32)"},
};
// r_sn has the type of jxc_role.r_sn, and a_name the type it has in the other layouts too;
// widening either one here alone would let in values that the other tables have no room for.
const ColumnDef jxc_admin[] = {
    {"a_sn", "varchar(8)"},        {"a_name", "nvarchar(32)"}, {"r_sn", "varchar(8)"},
    {"a_zreoje", "numeric(28,6)"}, {"a_pwd", "varchar(128)"},  {"a_fdmc", "varchar(64)"},
};
// nvarchar declares Unicode text and varchar plain text: c_name, c_jc and c_address use the first,
// c_sn and c_tele the second.
const ColumnDef jxc_company[] = {
    {"c_sn", "varchar(8)"},    {"c_name", "nvarchar(32)"},     {"c_jc", "nvarchar(32)"},
    {"c_tele", "varchar(32)"}, {"c_address", "nvarchar(128)"},
};
// log_note is bounded at 200 characters, unlike the text columns of other layouts; an engine that
// enforces declared lengths refuses or cuts a longer note.
const ColumnDef jxc_log[] = {
    {"log_time", "varchar(32)"},
    {"a_name", "nvarchar(32)"},
    {"log_note", "nvarchar(200)"},
};
// A single column besides the key. tm_code has the same type in jxc_tmdy, and g_sptm of jxc_goods
// is equally wide.
const ColumnDef jxc_txm[] = {
    {"tm_code", "varchar(64)"},
};
// The columns line up with TemplateEntry's members number, category, categoryName, name and file,
// so b_lx takes the category 0 to 8. b_lxmc leaves eight characters for the category's name, and a
// new category has to keep within that.
const ColumnDef jxc_bbgl[] = {
    {"b_sn", "varchar(8)"},     {"b_lx", "int"},           {"b_lxmc", "nvarchar(8)"},
    {"b_name", "nvarchar(32)"}, {"b_file", "varchar(32)"},
};
// g_sn has the type of jxc_goods.g_sn, so a row can point at one goods. tx_note is text and has no
// declared length.
const ColumnDef jxc_tx[] = {
    {"tx_dx", "varchar(8)"},    {"tx_fs", "int"},           {"tx_sj", "varchar(64)"}, {"tx_note", "text"},
    {"tx_tjsj", "varchar(32)"}, {"a_name", "nvarchar(32)"}, {"tx_lb", "int"},         {"g_sn", "varchar(32)"},
};
// A bit column that allows null has three states. A condition such as back_auto=0 does not find a
// row where back_auto is null, so code that reads these switches has to settle what null means.
const ColumnDef jxc_backup[] = {
    {"back_auto", "bit"},           {"back_sj", "int"},   {"back_days", "int"},
    {"back_path", "nvarchar(200)"}, {"back_exit", "bit"},
};
// fd_sn and fd_name open jxc_lsfdxx as well, with the same types; fd_dcrq is the one column that
// this layout adds to them.
const ColumnDef jxc_fd[] = {
    {"fd_sn", "varchar(8)"},
    {"fd_name", "varchar(64)"},
    {"fd_dcrq", "varchar(32)"},
};
// Starts with the two columns of jxc_fd and goes on with columns of its own, so fd_sn and fd_name
// need the table's name in a query over both.
const ColumnDef jxc_lsfdxx[] = {
    {"fd_sn", "varchar(8)"},    {"fd_name", "varchar(64)"},     {"fd_lxr", "varchar(32)"},
    {"fd_tele", "varchar(32)"}, {"fd_address", "varchar(128)"}, {"fd_note", "nvarchar(200)"},
};
// nj_year is text of four characters, so 2018 is stored as '2018', and a comparison with a number
// leaves the conversion to the engine. nj_jsrq has room for 2018-12-31 (10 characters) but not for
// 2018-12-31 23:59:59 (19).
const ColumnDef jxc_nj[] = {
    {"nj_jsrq", "varchar(16)"}, {"nj_year", "varchar(4)"},  {"nj_xm", "nvarchar(32)"},
    {"nj_ds", "int"},           {"nj_sl", "numeric(28,6)"}, {"nj_je", "numeric(28,6)"},
};
// numeric(28,6) declares 28 digits in all, six of them after the point, which leaves 22 before it.
// Nothing in the layout holds a g_sn to one row, so a reader has to allow for several.
const ColumnDef jxc_tm[] = {
    {"g_sn", "varchar(32)"},
    {"tm_sl", "numeric(28,6)"},
};
// The columns fall into four groups: the whole (tm_width to tm_padding), the title, the code and
// the foot. Title and foot have the same six settings; the code has a height and a type where
// those two have a padding and an alignment.
const ColumnDef jxc_tmdy[] = {
    {"tm_width", "int"},      {"tm_height", "int"},       {"tm_num", "int"},
    {"tm_padding", "int"},    {"tm_titledisp", "bit"},    {"tm_title", "varchar(64)"},
    {"tm_titleleft", "int"},  {"tm_titletop", "int"},     {"tm_titlepadding", "int"},
    {"tm_titlealign", "int"}, {"tm_code", "varchar(64)"}, {"tm_codeleft", "int"},
    {"tm_codetop", "int"},    {"tm_codeheight", "int"},   {"tm_codetype", "int"},
    {"tm_codedisp", "bit"},   {"tm_footdisp", "bit"},     {"tm_foot", "varchar(64)"},
    {"tm_footleft", "int"},   {"tm_foottop", "int"},      {"tm_footpadding", "int"},
    {"tm_footalign", "int"},
};
// jxc_admin carries r_sn, which leads to a row here. The nine columns after r_name are strings of
// up to 64 characters each and have no prefix, so their names say nothing of the table they belong
// to.
const ColumnDef jxc_role[] = {
    {"r_sn", "varchar(8)"},  {"r_name", "nvarchar(32)"}, {"cggl", "varchar(64)"}, {"xsgl", "varchar(64)"},
    {"scjg", "varchar(64)"}, {"scjh", "varchar(64)"},    {"kcgl", "varchar(64)"}, {"wlzk", "varchar(64)"},
    {"tjgl", "varchar(64)"}, {"rcgl", "varchar(64)"},    {"qtcz", "varchar(64)"},
};
// mr_state is a string of one character and not a number or a bit, so conditions on it compare
// with quoted text.
const ColumnDef jxc_mryt[] = {
    {"mr_ts", "nvarchar(200)"},
    {"mr_state", "varchar(1)"},
    {"mr_rq", "varchar(32)"},
};
// Each setting is a column, so a new setting means a new column here and not a new row. Among the
// bit and int columns cs_tax and cs_zdzk are numeric, and cs_ts, cs_employdate, cs_mchid and
// cs_key are varchar. The layout does not itself hold the table to one row; code that reads
// settings has to pick the row.
const ColumnDef jxc_xtcs[] = {
    {"cs_cgdj", "int"},
    {"cs_xsdj", "int"},
    {"cs_xgdj", "bit"},
    {"cs_kc", "bit"},
    {"cs_ysdh", "bit"},
    {"cs_spbh", "bit"},
    {"cs_ct", "bit"},
    {"cs_xt", "bit"},
    {"cs_cgyh", "int"},
    {"cs_xsyh", "int"},
    {"cs_shdj", "bit"},
    {"cs_shtc", "bit"},
    {"cs_xjyh", "bit"},
    {"cs_cbjs", "int"},
    {"cs_xsws", "int"},
    {"cs_zjews", "bit"},
    {"cs_jews", "int"},
    {"cs_ts", "varchar(64)"},
    {"cs_posdj", "bit"},
    {"cs_tjcyjf", "bit"},
    {"cs_posfkws", "int"},
    {"cs_posblur", "bit"},
    {"cs_poshooktoday", "bit"},
    {"cs_barcode", "bit"},
    {"cs_barunique", "bit"},
    {"cs_zerocost", "bit"},
    {"cs_possk", "bit"},
    {"cs_xsjgts", "int"},
    {"cs_djsh", "int"},
    {"cs_employ", "bit"},
    {"cs_employts", "int"},
    {"cs_employdate", "varchar(20)"},
    {"cs_wxzf", "bit"},
    {"cs_mchid", "varchar(64)"},
    {"cs_key", "varchar(64)"},
    {"cs_kp", "bit"},
    {"cs_hs", "bit"},
    {"cs_tax", "numeric(28,6)"},
    {"cs_sms", "bit"},
    {"cs_hcj", "bit"},
    {"cs_sprk", "bit"},
    {"cs_spck", "bit"},
    {"cs_lsj", "bit"},
    {"cs_scjh", "bit"},
    {"cs_scrk", "bit"},
    {"cs_spcz", "bit"},
    {"cs_dbdj", "int"},
    {"cs_jhzk", "bit"},
    {"cs_zdzk", "numeric(28,6)"},
    {"cs_ht", "bit"},
    {"cs_kddy", "bit"},
    {"cs_fzdw", "bit"},
    {"cs_cgje", "int"},
    {"cs_xsje", "int"},
    {"cs_activate", "bit"},
    {"cs_activatets", "int"},
    {"cs_djrq", "int"},
    {"cs_dysx", "int"},
    {"cs_cs001", "bit"},
    {"cs_cs002", "bit"},
    {"cs_cs003", "bit"},
    {"cs_cs004", "int"},
    {"cs_cs005", "int"},
    {"cs_cs006", "int"},
    {"cs_bcqdy", "bit"},
    {"cs_djzddy", "bit"},
    {"cs_djzddysl", "int"},
    {"cs_tmzdsc", "bit"},
    {"cs_tmscff", "int"},
    {"cs_rgf", "bit"},
    {"cs_posrq", "bit"},
};
// Both flags are strings of one character where other settings tables use bit, so they are
// compared with text.
const ColumnDef jxc_txdisp[] = {
    {"t_mryt", "varchar(1)"},
    {"t_sjtx", "varchar(1)"},
};
// Some engines neither compare nor sort a text column, so bq_flag, and not bq_txt, is the column
// fit for conditions.
const ColumnDef jxc_bqjl[] = {
    {"bq_txt", "text"},
    {"bq_flag", "varchar(8)"},
};
// jxc_goods repeats gc_sn and gc_cid with the types they have here, which lets goods be matched to
// a class by either. gc_pid has the type of gc_cid, so the two can be compared without conversion.
const ColumnDef jxc_goodsclass[] = {
    {"gc_sn", "varchar(16)"}, {"gc_name", "nvarchar(64)"}, {"gc_jm", "varchar(32)"},
    {"gc_pid", "int"},        {"gc_cid", "int"},
};
// dw_name, gg_name, color_name and hj_name are stored as text, with the widths they have in
// jxc_dw, jxc_ggxh, jxc_color and jxc_hjxx, so a name changed in one of those does not reach the
// goods by itself. ghs_sn and gc_sn are codes instead. goodsTextIndex() covers the goods' names
// and pinyin codes, so a change to the columns that hold them touches the till's search as well.
const ColumnDef jxc_goods[] = {
    {"g_sn", "varchar(32)"},
    {"g_name", "nvarchar(64)"},
    {"g_jm", "varchar(32)"},
    {"g_jj", "numeric(28,6)"},
    {"g_sj", "numeric(28,6)"},
    {"g_sj1", "numeric(28,6)"},
    {"g_sj2", "numeric(28,6)"},
    {"g_sj3", "numeric(28,6)"},
    {"g_sj4", "numeric(28,6)"},
    {"g_sj5", "numeric(28,6)"},
    {"g_lsj", "numeric(28,6)"},
    {"g_zdkc", "int"},
    {"g_tjsp", "bit"},
    {"g_sccs", "nvarchar(200)"},
    {"g_bz", "nvarchar(200)"},
    {"g_kc", "numeric(28,6)"},
    {"g_scjj", "numeric(28,6)"},
    {"g_cbj", "numeric(28,6)"},
    {"g_cgpl", "int"},
    {"g_xspl", "int"},
    {"g_jgpl", "int"},
    {"g_plpl", "int"},
    {"g_lx", "varchar(16)"},
    {"g_jy", "bit"},
    {"bl", "int"},
    {"g_sptm", "varchar(64)"},
    {"g_pjjj", "numeric(28,6)"},
    {"g_zbq", "varchar(64)"},
    {"g_dzll", "numeric(28,6)"},
    {"g_hyj", "numeric(28,6)"},
    {"g_tj", "numeric(28,6)"},
    {"g_tjqx", "bit"},
    {"g_ks", "varchar(32)"},
    {"g_js", "varchar(32)"},
    {"g_dxdz", "bit"},
    {"g_updatepos", "varchar(64)"},
    {"g_iszp", "bit"},
    {"g_zpjf", "numeric(28,6)"},
    {"g_zpck", "varchar(8)"},
    {"g_clxs", "numeric(28,6)"},
    {"g_yjlx", "nvarchar(64)"},
    {"g_tym", "nvarchar(64)"},
    {"g_sy", "bit"},
    {"g_tcje", "numeric(28,6)"},
    {"g_bzq", "numeric(28,6)"},
    {"g_tclb", "int"},
    {"g_tc", "numeric(28,6)"},
    {"g_tssp", "bit"},
    {"g_tsjf", "numeric(28,6)"},
    {"g_rgf", "numeric(28,6)"},
    {"gc_cid", "int"},
    {"gc_sn", "varchar(16)"},
    {"dw_name", "nvarchar(64)"},
    {"gg_name", "nvarchar(64)"},
    {"color_name", "nvarchar(64)"},
    {"hj_name", "nvarchar(64)"},
    {"gg_jm", "varchar(64)"},
    {"color_jm", "varchar(64)"},
    {"ghs_sn", "varchar(8)"},
};
// Prices are rows here: a goods has as many as there are rows with its g_sn, told apart by
// gp_name, and a further price needs no new column.
const ColumnDef jxc_goodsprice[] = {
    {"gp_name", "varchar(32)"},
    {"gp_price", "numeric(28,6)"},
    {"g_sn", "varchar(32)"},
};
// color_name and color_jm recur in jxc_goods with the same types; color_sn does not, so goods are
// tied to a colour by name.
const ColumnDef jxc_color[] = {
    {"color_sn", "varchar(8)"},    {"color_name", "nvarchar(64)"}, {"color_jm", "varchar(64)"},
    {"color_date", "varchar(32)"}, {"color_click", "int"},
};
// jxc_goods, jxc_goodsdw and jxc_goodslist carry dw_name and not dw_sn. A dw_name changed here
// therefore stops matching their rows until those are changed too.
const ColumnDef jxc_dw[] = {
    {"dw_sn", "varchar(8)"},
    {"dw_name", "nvarchar(64)"},
};
// gg_name is carried by jxc_goods and jxc_goodslist as text of the same width, without gg_sn, so
// they match a row here by name.
const ColumnDef jxc_ggxh[] = {
    {"gg_sn", "varchar(8)"},
    {"gg_name", "nvarchar(64)"},
};
// ck_sn and ck_name recur together in jxc_ghsxx, jxc_khxx, jxc_user and jxc_goodslist. ck_asn is
// 200 wide where a_sn of jxc_admin is 8, which gives room for 22 full codes with one-character
// separators: 22 x 8 + 21 = 197.
const ColumnDef jxc_ckxx[] = {
    {"ck_sn", "varchar(8)"},
    {"ck_name", "nvarchar(64)"},
    {"ck_jm", "varchar(32)"},
    {"ck_fzr", "varchar(32)"},
    {"ck_aname", "nvarchar(200)"},
    {"ck_asn", "varchar(200)"},
    {"ck_tele", "varchar(32)"},
    {"ck_address", "nvarchar(64)"},
    {"ck_note", "nvarchar(200)"},
    {"ck_default", "bit"},
    {"ck_pos", "bit"},
};
// gt_name, z_name and gj_name are names stored as text, as wide as in jxc_ghstype, jxc_zone and
// jxc_ghsjsfs. ck_sn stands beside ck_name, so after a renaming in jxc_ckxx the code still matches
// while the stored name does not.
const ColumnDef jxc_ghsxx[] = {
    {"ghs_sn", "varchar(8)"},      {"ghs_name", "nvarchar(128)"},
    {"ghs_jm", "varchar(128)"},    {"ghs_lxr", "nvarchar(32)"},
    {"ghs_tele", "varchar(64)"},   {"ghs_address", "nvarchar(128)"},
    {"ghs_note", "nvarchar(200)"}, {"ghs_lwje", "numeric(28,6)"},
    {"ghs_default", "bit"},        {"ghs_pl", "int"},
    {"ck_sn", "varchar(8)"},       {"ck_name", "nvarchar(64)"},
    {"ghs_forbid", "bit"},         {"gt_name", "nvarchar(32)"},
    {"z_name", "nvarchar(32)"},    {"gj_name", "nvarchar(16)"},
};
// The layout does not hold gt_default to one row: code that sets it has to clear the others, and
// code that reads it has to allow for none or several.
const ColumnDef jxc_ghstype[] = {
    {"gt_sn", "varchar(8)"},
    {"gt_name", "nvarchar(32)"},
    {"gt_default", "bit"},
};
// z_name is carried as text by both jxc_ghsxx and jxc_khxx, so renaming a row here concerns the
// rows of two tables.
const ColumnDef jxc_zone[] = {
    {"z_sn", "varchar(8)"},
    {"z_name", "nvarchar(32)"},
    {"z_jm", "varchar(32)"},
    {"z_default", "bit"},
};
// Follows jxc_ghsxx column for column, with kh_ for ghs_, as far as kh_forbid. After that it has
// both kt_sn and kt_name, where jxc_ghsxx has gt_name alone, and adds kh_uname and kh_usn, which
// are 200 wide and so have room for several values.
const ColumnDef jxc_khxx[] = {
    {"kh_sn", "varchar(8)"},      {"kh_name", "nvarchar(128)"},
    {"kh_jm", "varchar(128)"},    {"kh_lxr", "nvarchar(32)"},
    {"kh_tele", "varchar(64)"},   {"kh_address", "nvarchar(128)"},
    {"kh_note", "nvarchar(200)"}, {"kh_lwje", "numeric(28,6)"},
    {"kh_default", "bit"},        {"kh_pl", "int"},
    {"ck_sn", "varchar(8)"},      {"ck_name", "nvarchar(64)"},
    {"kh_forbid", "bit"},         {"kh_uname", "nvarchar(200)"},
    {"kh_usn", "varchar(200)"},   {"kt_sn", "varchar(8)"},
    {"kt_name", "nvarchar(32)"},  {"z_name", "nvarchar(32)"},
};
// The counterpart of jxc_ghstype with the prefix kt_. jxc_khxx stores the code as well as the
// name, so its rows can still be matched after kt_name has changed.
const ColumnDef jxc_khtype[] = {
    {"kt_sn", "varchar(8)"},
    {"kt_name", "nvarchar(32)"},
    {"kt_default", "bit"},
};
// Many layouts refer to a row by u_sn; jxc_goodslist, jxc_xjyh, jxc_gdzc and jxc_zcmx carry u_name
// without it. A changed u_name is therefore seen through the first kind and not in the rows of the
// second.
const ColumnDef jxc_user[] = {
    {"u_sn", "varchar(8)"},
    {"u_name", "nvarchar(32)"},
    {"u_jm", "varchar(32)"},
    {"u_duty", "nvarchar(32)"},
    {"u_tele", "varchar(32)"},
    {"u_address", "nvarchar(128)"},
    {"u_note", "nvarchar(200)"},
    {"u_tc", "numeric(28,6)"},
    {"u_cgpl", "int"},
    {"u_xspl", "int"},
    {"u_cg", "bit"},
    {"u_xs", "bit"},
    {"u_kc", "bit"},
    {"u_jy", "bit"},
    {"u_tcfs", "int"},
    {"u_zdlr", "numeric(28,6)"},
    {"u_tctxt", "nvarchar(8)"},
    {"ck_sn", "varchar(8)"},
    {"ck_name", "nvarchar(64)"},
    {"u_fdmc", "varchar(64)"},
};
// dj_pl is declared integer where other layouts say int; both words name the same SQL type.
const ColumnDef jxc_djbz[] = {
    {"dj_sn", "varchar(8)"},
    {"dj_name", "nvarchar(32)"},
    {"dj_pl", "integer"},
};
// fk_sn is 8 wide here. jxc_fkmx has an fk_sn of its own that is 16 wide, the width of a document
// number, so the shared name does not make the two match.
const ColumnDef jxc_fkfs[] = {
    {"fk_sn", "varchar(8)"},
    {"fk_name", "nvarchar(32)"},
};
// yh_zje is stored in the row and not derived by the layout, so whatever changes the amounts
// behind it has to write it too.
const ColumnDef jxc_yhzh[] = {
    {"yh_sn", "varchar(8)"},     {"yh_type", "varchar(32)"},   {"yh_name", "nvarchar(32)"},
    {"yh_zje", "numeric(28,6)"}, {"yh_note", "nvarchar(200)"},
};
// There is no code column: fy_lx itself identifies the row, and jxc_yyfy repeats it with the same
// type. Changing an fy_lx here parts it from the rows already written there.
const ColumnDef jxc_fylx[] = {
    {"fy_lx", "nvarchar(64)"},
    {"fy_fx", "int"},
    {"fy_note", "nvarchar(200)"},
};
// jxc_ghsxx carries gj_name and not gj_sn, so a row is matched from there by its name of up to 16
// characters.
const ColumnDef jxc_ghsjsfs[] = {
    {"gj_sn", "varchar(8)"},
    {"gj_name", "nvarchar(16)"},
};
// de_sn is the column others carry, among them jxc_yyfy, jxc_scjgd, jxc_bmlyd and jxc_plan, so a
// changed de_name shows on their older rows too when it is read through the code.
const ColumnDef jxc_dept[] = {
    {"de_sn", "varchar(8)"},
    {"de_name", "nvarchar(16)"},
};
// jxc_kdd carries kg_sn and no name, so kg_name can be changed here without touching the rows
// there.
const ColumnDef jxc_kdgs[] = {
    {"kg_sn", "varchar(8)"},
    {"kg_name", "nvarchar(64)"},
};
// Lets one g_sn have several g_sptm, a row for each, where a row of jxc_goods has room for one. A
// search by g_sptm that reads jxc_goods alone would miss the values kept here.
const ColumnDef jxc_goodstm[] = {
    {"g_sn", "varchar(32)"},
    {"g_sptm", "varchar(64)"},
};
// The eleven numeric columns after g_zhxs have the names and types of columns in jxc_goods, but
// here they belong to one dw_name of the goods. A query over both tables has to qualify them, or
// the figure of one unit is taken for that of another.
const ColumnDef jxc_goodsdw[] = {
    {"g_sn", "varchar(32)"},     {"dw_name", "nvarchar(64)"}, {"g_sptm", "varchar(64)"},
    {"g_zhxs", "numeric(28,6)"}, {"g_jj", "numeric(28,6)"},   {"g_sj", "numeric(28,6)"},
    {"g_sj1", "numeric(28,6)"},  {"g_sj2", "numeric(28,6)"},  {"g_sj3", "numeric(28,6)"},
    {"g_sj4", "numeric(28,6)"},  {"g_sj5", "numeric(28,6)"},  {"g_lsj", "numeric(28,6)"},
    {"g_scjj", "numeric(28,6)"}, {"g_cbj", "numeric(28,6)"},  {"g_pjjj", "numeric(28,6)"},
};
// The prefix hj_ also serves jxc_hyjbxx, a table of the Till group with an hj_sn of the same type.
// The two hj_sn are separate series, so equal values there and here do not belong together.
const ColumnDef jxc_hjxx[] = {
    {"hj_sn", "varchar(8)"},
    {"hj_name", "nvarchar(64)"},
    {"hj_wz", "nvarchar(32)"},
    {"hj_flag", "varchar(1)"},
};
// gf_sn and gl_djh are both 16 wide, the width of a document number, so a row can hold two
// numbers. gf_fkje and gf_je are separate amounts, and the layout ties neither to the other.
const ColumnDef jxc_ghsfk[] = {
    {"gf_sn", "varchar(16)"},     {"gf_fkrq", "varchar(32)"},   {"gf_fkfs", "varchar(32)"},
    {"gf_fkje", "numeric(28,6)"}, {"gf_note", "nvarchar(200)"}, {"gl_djh", "varchar(16)"},
    {"gf_je", "numeric(28,6)"},   {"u_sn", "varchar(8)"},       {"a_name", "nvarchar(32)"},
    {"ghs_sn", "varchar(8)"},
};
// The counterpart of jxc_ghsfk with the prefix kf_ and kh_sn in place of ghs_sn. kf_fdmc is extra
// and stands before u_sn, so the two do not match by position from there on.
const ColumnDef jxc_khfk[] = {
    {"kf_sn", "varchar(16)"},     {"kf_fkrq", "varchar(32)"},   {"kf_fkfs", "varchar(32)"},
    {"kf_fkje", "numeric(28,6)"}, {"kf_note", "nvarchar(200)"}, {"gl_djh", "varchar(16)"},
    {"kf_je", "numeric(28,6)"},   {"kf_fdmc", "varchar(32)"},   {"u_sn", "varchar(8)"},
    {"a_name", "nvarchar(32)"},   {"kh_sn", "varchar(8)"},
};
// The number shared with the header jxc_jhd is called j_sn here, not gl_djh, though it has the
// same width. id2 is a plain int besides the key "id". The prefix jh_ is also used by jxc_jhgl,
// jxc_khjh and jxc_khjhsp, where jh_dj and jh_sl occur again.
const ColumnDef jxc_jhsp[] = {
    {"j_sn", "varchar(16)"},
    {"jh_dj", "numeric(28,6)"},
    {"jh_sl", "numeric(28,6)"},
    {"jh_je", "numeric(28,6)"},
    {"jh_tax", "numeric(28,6)"},
    {"jh_taxdj", "numeric(28,6)"},
    {"jh_taxje", "numeric(28,6)"},
    {"jh_zje", "numeric(28,6)"},
    {"jh_rksl", "numeric(28,6)"},
    {"jh_qxsl", "numeric(28,6)"},
    {"jh_zsl", "numeric(28,6)"},
    {"jh_dzl", "numeric(28,6)"},
    {"jh_bz", "nvarchar(64)"},
    {"id2", "int"},
    {"dw_name", "nvarchar(64)"},
    {"g_sptm", "varchar(64)"},
    {"g_sn", "varchar(32)"},
    {"a_name", "nvarchar(32)"},
    {"t_ph", "varchar(64)"},
    {"t_scrq", "varchar(16)"},
    {"g_xlh", "text"},
};
// j_sn is this header's number and j_sn2 has room for a second one of the same width. ht_sn has
// the type it has in jxc_htgl. j_status, j_checker and j_chkrq are three separate columns, so a
// change of status that leaves the other two alone is possible as far as the table goes.
const ColumnDef jxc_jhd[] = {
    {"j_sn", "varchar(16)"},
    {"ghs_sn", "varchar(8)"},
    {"ck_sn", "varchar(8)"},
    {"j_jhrq", "varchar(32)"},
    {"j_yfje", "numeric(28,6)"},
    {"j_sfje", "numeric(28,6)"},
    {"u_sn", "varchar(8)"},
    {"j_note", "nvarchar(200)"},
    {"a_name", "nvarchar(32)"},
    {"j_sn2", "varchar(16)"},
    {"j_yhje", "numeric(28,6)"},
    {"j_hkje", "numeric(28,6)"},
    {"j_th", "int"},
    {"j_qk", "bit"},
    {"j_fpno", "varchar(32)"},
    {"j_fpje", "numeric(28,6)"},
    {"j_yf", "numeric(28,6)"},
    {"j_bzf", "numeric(28,6)"},
    {"j_yffs", "varchar(16)"},
    {"j_dhdid", "varchar(16)"},
    {"j_status", "int"},
    {"j_checker", "nvarchar(32)"},
    {"j_chkrq", "varchar(16)"},
    {"j_jsfs", "int"},
    {"j_kmmc", "nvarchar(32)"},
    {"ht_sn", "varchar(8)"},
    {"j_dhbz", "int"},
};
// gl_djh2 is as wide as gl_djh and so can name another document; sh_th and sh_djzt are int, while
// sh_flag is text of up to eight characters.
const ColumnDef jxc_shdj[] = {
    {"gl_djh", "varchar(16)"},    {"ghs_sn", "varchar(8)"},     {"ck_sn", "varchar(8)"},
    {"sh_rq", "varchar(32)"},     {"sh_yfje", "numeric(28,6)"}, {"sh_sfje", "numeric(28,6)"},
    {"sh_yhje", "numeric(28,6)"}, {"u_sn", "varchar(8)"},       {"sh_note", "nvarchar(200)"},
    {"a_name", "nvarchar(32)"},   {"gl_djh2", "varchar(16)"},   {"sh_th", "int"},
    {"sh_flag", "varchar(8)"},    {"sh_djzt", "int"},           {"sh_kmmc", "nvarchar(32)"},
};
// Shares gl_djh with jxc_shdj and repeats gl_djh2 on each line, so a line can name another
// document without a look at its header.
const ColumnDef jxc_shsp[] = {
    {"gl_djh", "varchar(16)"},    {"g_sn", "varchar(32)"},     {"sh_dj", "numeric(28,6)"},
    {"sh_sl", "numeric(28,6)"},   {"sh_zje", "numeric(28,6)"}, {"sh_dzl", "numeric(28,6)"},
    {"sh_zhje", "numeric(28,6)"}, {"a_name", "nvarchar(32)"},  {"t_ph", "varchar(64)"},
    {"t_scrq", "varchar(16)"},    {"gl_djh2", "varchar(16)"},  {"g_xlh", "text"},
};
// The prefix th_ is shared with jxc_xsthd, whose columns bear the same names to a large part. This
// header has ghs_sn where that one has kh_sn, so a query over both has to qualify the names.
const ColumnDef jxc_thd[] = {
    {"gl_djh", "varchar(16)"},    {"ghs_sn", "varchar(8)"},       {"ck_sn", "varchar(8)"},
    {"th_thrq", "varchar(32)"},   {"th_yfje", "numeric(28,6)"},   {"th_sfje", "numeric(28,6)"},
    {"th_hkje", "numeric(28,6)"}, {"u_sn", "varchar(8)"},         {"th_note", "nvarchar(200)"},
    {"th_status", "int"},         {"th_checker", "nvarchar(32)"}, {"th_chkrq", "varchar(16)"},
    {"th_jsfs", "int"},           {"th_kmmc", "nvarchar(32)"},    {"th_fpno", "varchar(32)"},
    {"th_fpje", "numeric(28,6)"}, {"a_name", "nvarchar(32)"},     {"th_qk", "bit"},
};
// Each of these columns is found in jxc_xsthsp too, which adds th_cbj, th_zcb, th_lsj, th_zhje,
// g_zhxs and gl_djh2. The order differs, so rows moved between the two need their columns named.
const ColumnDef jxc_thsp[] = {
    {"gl_djh", "varchar(16)"},
    {"g_sn", "varchar(32)"},
    {"th_dj", "numeric(28,6)"},
    {"th_sl", "numeric(28,6)"},
    {"th_dzl", "numeric(28,6)"},
    {"th_bz", "nvarchar(64)"},
    {"id2", "int"},
    {"th_je", "numeric(28,6)"},
    {"th_tax", "numeric(28,6)"},
    {"th_taxdj", "numeric(28,6)"},
    {"th_taxje", "numeric(28,6)"},
    {"th_zje", "numeric(28,6)"},
    {"th_zsl", "numeric(28,6)"},
    {"dw_name", "nvarchar(64)"},
    {"g_sptm", "varchar(64)"},
    {"a_name", "nvarchar(32)"},
    {"t_ph", "varchar(64)"},
    {"t_scrq", "varchar(16)"},
    {"g_xlh", "text"},
};
// fk_sn and gl_djh are both 16 wide. Since neither is unique by the layout, one fk_sn can be
// divided over several documents: 100 as a row of 60 for one gl_djh and a row of 40 for another.
const ColumnDef jxc_fkmx[] = {
    {"fk_sn", "varchar(16)"},
    {"gl_djh", "varchar(16)"},
    {"fk_je", "numeric(28,6)"},
    {"fk_lx", "bit"},
};
// Lines of a document share its gl_djh with the header jxc_lsxsd. ls_cbj and ls_zcb are stored
// with the line, so a later change of g_cbj in jxc_goods leaves them as written. gl_djh2 and
// ghs_sn stand on the line and can thus differ between the lines of one document. g_xlh is text,
// which has no declared length.
const ColumnDef jxc_lsxssp[] = {
    {"gl_djh", "varchar(16)"},
    {"g_sn", "varchar(32)"},
    {"ls_dj", "numeric(28,6)"},
    {"ls_sl", "numeric(28,6)"},
    {"ls_je", "numeric(28,6)"},
    {"ls_cbj", "numeric(28,6)"},
    {"ls_zcb", "numeric(28,6)"},
    {"ls_tax", "numeric(28,6)"},
    {"ls_taxdj", "numeric(28,6)"},
    {"ls_taxje", "numeric(28,6)"},
    {"ls_lsj", "numeric(28,6)"},
    {"ls_zje", "numeric(28,6)"},
    {"ls_cksl", "numeric(28,6)"},
    {"ls_qxsl", "numeric(28,6)"},
    {"a_name", "nvarchar(32)"},
    {"ls_dzl", "numeric(28,6)"},
    {"ls_bz", "nvarchar(64)"},
    {"id2", "int"},
    {"ls_zhje", "numeric(28,6)"},
    {"ls_dhdj", "numeric(28,6)"},
    {"ls_zsl", "numeric(28,6)"},
    {"dw_name", "nvarchar(64)"},
    {"g_sptm", "varchar(64)"},
    {"g_zhxs", "numeric(28,6)"},
    {"ls_dhbz", "int"},
    {"t_zp", "nvarchar(16)"},
    {"ghs_sn", "varchar(8)"},
    {"gl_djh2", "varchar(16)"},
    {"t_ddh", "varchar(32)"},
    {"t_yjrq", "varchar(16)"},
    {"t_jhrq", "varchar(16)"},
    {"t_ph", "varchar(64)"},
    {"t_scrq", "varchar(16)"},
    {"ls_ygmc", "nvarchar(64)"},
    {"g_xlh", "text"},
};
// Besides its ls_ columns the header has pos_zffs, pos_xj, pos_czk, pos_yhk and pos_djq, which
// jxc_posxsd has as well with the same types, so a query over both has to say which table it
// means. kh_sn and hy_sn are separate codes, and a row can hold both. ht_sn has the type it has in
// jxc_khhtgl.
const ColumnDef jxc_lsxsd[] = {
    {"gl_djh", "varchar(16)"},
    {"kh_sn", "varchar(8)"},
    {"ck_sn", "varchar(8)"},
    {"ls_xsrq", "varchar(32)"},
    {"ls_yfje", "numeric(28,6)"},
    {"ls_sfje", "numeric(28,6)"},
    {"u_sn", "varchar(8)"},
    {"ls_note", "nvarchar(200)"},
    {"a_name", "nvarchar(32)"},
    {"gl_djh2", "varchar(16)"},
    {"ls_yhje", "numeric(28,6)"},
    {"ls_hkje", "numeric(28,6)"},
    {"ls_th", "int"},
    {"ls_qk", "bit"},
    {"ls_fdmc", "varchar(32)"},
    {"ls_hy", "varchar(32)"},
    {"ls_ckrq", "varchar(16)"},
    {"ls_dhbz", "int"},
    {"ls_status", "int"},
    {"ls_checker", "nvarchar(32)"},
    {"ls_chkrq", "varchar(16)"},
    {"ls_zftype", "varchar(32)"},
    {"ls_transactionid", "varchar(64)"},
    {"ls_jsfs", "int"},
    {"ls_kmmc", "nvarchar(32)"},
    {"ht_sn", "varchar(8)"},
    {"ls_fpno", "varchar(32)"},
    {"ls_fpje", "numeric(28,6)"},
    {"ls_yf", "numeric(28,6)"},
    {"ls_bzf", "numeric(28,6)"},
    {"ls_yffs", "varchar(16)"},
    {"ls_lr", "numeric(28,6)"},
    {"ls_zt", "varchar(8)"},
    {"hy_sn", "varchar(8)"},
    {"pos_xfcs", "int"},
    {"pos_sdjf", "int"},
    {"pos_zffs", "int"},
    {"pos_xj", "numeric(28,6)"},
    {"pos_czk", "numeric(28,6)"},
    {"pos_yhk", "numeric(28,6)"},
    {"pos_djq", "numeric(28,6)"},
    {"pos_rjid", "varchar(32)"},
    {"hy_fdzt", "varchar(32)"},
    {"hy_fd", "varchar(32)"},
};
// The wider of the two th_ line tables: it has each column of jxc_thsp and six more. th_cbj and
// th_zcb are written with the line, so they keep their values when the goods' own figures change.
const ColumnDef jxc_xsthsp[] = {
    {"gl_djh", "varchar(16)"},
    {"g_sn", "varchar(32)"},
    {"th_dj", "numeric(28,6)"},
    {"th_cbj", "numeric(28,6)"},
    {"th_zcb", "numeric(28,6)"},
    {"th_sl", "numeric(28,6)"},
    {"id2", "int"},
    {"th_je", "numeric(28,6)"},
    {"th_tax", "numeric(28,6)"},
    {"th_taxdj", "numeric(28,6)"},
    {"th_taxje", "numeric(28,6)"},
    {"th_zje", "numeric(28,6)"},
    {"th_lsj", "numeric(28,6)"},
    {"a_name", "nvarchar(32)"},
    {"th_dzl", "numeric(28,6)"},
    {"th_bz", "nvarchar(64)"},
    {"th_zhje", "numeric(28,6)"},
    {"th_zsl", "numeric(28,6)"},
    {"dw_name", "nvarchar(64)"},
    {"g_sptm", "varchar(64)"},
    {"g_zhxs", "numeric(28,6)"},
    {"t_ph", "varchar(64)"},
    {"t_scrq", "varchar(16)"},
    {"gl_djh2", "varchar(16)"},
    {"g_xlh", "text"},
};
// Through th_qk it follows jxc_thd column for column, with kh_sn for ghs_sn and th_xsrq for
// th_thrq. From th_zt on the columns have no match there, and the pos_ ones recur in jxc_posthd.
const ColumnDef jxc_xsthd[] = {
    {"gl_djh", "varchar(16)"},
    {"kh_sn", "varchar(8)"},
    {"ck_sn", "varchar(8)"},
    {"th_xsrq", "varchar(32)"},
    {"th_yfje", "numeric(28,6)"},
    {"th_sfje", "numeric(28,6)"},
    {"th_hkje", "numeric(28,6)"},
    {"u_sn", "varchar(8)"},
    {"th_note", "nvarchar(200)"},
    {"th_status", "int"},
    {"th_checker", "nvarchar(32)"},
    {"th_chkrq", "varchar(16)"},
    {"th_jsfs", "int"},
    {"th_kmmc", "nvarchar(32)"},
    {"th_fpno", "varchar(32)"},
    {"th_fpje", "numeric(28,6)"},
    {"a_name", "nvarchar(32)"},
    {"th_qk", "bit"},
    {"th_zt", "varchar(32)"},
    {"th_fdmc", "varchar(50)"},
    {"th_lr", "numeric(28,6)"},
    {"hy_sn", "varchar(8)"},
    {"pos_zffs", "int"},
    {"pos_xj", "numeric(28,6)"},
    {"pos_czk", "numeric(28,6)"},
    {"pos_yhk", "numeric(28,6)"},
    {"pos_djq", "numeric(28,6)"},
    {"pos_yhje", "numeric(28,6)"},
    {"pos_sdjf", "int"},
    {"pos_rjid", "varchar(50)"},
};
// One pair of g_sn and ghs_sn can occur on several rows, told apart by gb_bjrq; a reader that
// wants the latest has to order by that and not count on a single row.
const ColumnDef jxc_ghsbj[] = {
    {"g_sn", "varchar(32)"},      {"gb_bj", "numeric(28,6)"}, {"ghs_sn", "varchar(8)"},
    {"gb_bjrq", "varchar(32)"},   {"u_sn", "varchar(8)"},     {"a_name", "nvarchar(32)"},
    {"gb_note", "nvarchar(200)"},
};
// The counterpart of jxc_ghsbj for kh_sn. Its prefix kb_ is also used by jxc_kbd and jxc_kbsp, and
// kb_note occurs in jxc_kbd too.
const ColumnDef jxc_khbj[] = {
    {"g_sn", "varchar(32)"},      {"kb_bj", "numeric(28,6)"}, {"kh_sn", "varchar(8)"},
    {"kb_bjrq", "varchar(32)"},   {"u_sn", "varchar(8)"},     {"a_name", "nvarchar(32)"},
    {"kb_note", "nvarchar(200)"},
};
// Listed in the Documents group and not in Working, in spite of its name, so what treats the
// groups differently handles it like a document table. It has ls_flag and ls_xsrq, which
// jxc_lsxssp lacks, and so carries its own date without a header.
const ColumnDef jxc_lsxssptemp[] = {
    {"gl_djh", "varchar(16)"},
    {"g_sn", "varchar(32)"},
    {"ls_dj", "numeric(28,6)"},
    {"ls_sl", "numeric(28,6)"},
    {"ls_zje", "numeric(28,6)"},
    {"a_name", "nvarchar(32)"},
    {"ls_dzl", "numeric(28,6)"},
    {"ls_bz", "nvarchar(64)"},
    {"id2", "int"},
    {"ls_zhje", "numeric(28,6)"},
    {"ls_dhdj", "numeric(28,6)"},
    {"ls_dhbz", "int"},
    {"ls_flag", "varchar(8)"},
    {"ghs_sn", "varchar(8)"},
    {"gl_djh2", "varchar(16)"},
    {"ls_xsrq", "varchar(32)"},
    {"t_ph", "varchar(64)"},
    {"t_scrq", "varchar(16)"},
    {"g_xlh", "text"},
};
// ghs_name is held without ghs_sn, so a row can be matched to jxc_ghsxx by name alone.
const ColumnDef jxc_ckjth[] = {
    {"g_sn", "varchar(32)"},   {"jt_sl", "numeric(28,6)"}, {"ghs_name", "nvarchar(128)"},
    {"jt_flag", "varchar(1)"}, {"jt_rq", "varchar(32)"},
};
// u_sn and ghs_sn are codes and lx_note is text without a declared length. No name is stored, so a
// listing with names has to join for them.
const ColumnDef jxc_ghslx[] = {
    {"lx_rq", "varchar(32)"},
    {"lx_note", "text"},
    {"u_sn", "varchar(8)"},
    {"ghs_sn", "varchar(8)"},
};
// jxc_ghslx with kh_sn in place of ghs_sn; the lx_ columns bear the same names in both and need
// qualifying in a query over the two.
const ColumnDef jxc_khlx[] = {
    {"lx_rq", "varchar(32)"},
    {"lx_note", "text"},
    {"u_sn", "varchar(8)"},
    {"kh_sn", "varchar(8)"},
};
// Has the shape of jxc_ghslx and jxc_khlx without the code of a partner, so its rows are selected
// by u_sn and rz_rq.
const ColumnDef jxc_ywyrz[] = {
    {"rz_rq", "varchar(32)"},
    {"rz_note", "text"},
    {"u_sn", "varchar(8)"},
};
// Header and goods share a row: kh_sn, ck_sn and jh_rq stand beside g_sn, jh_dj and jh_sl.
// jxc_khjh and jxc_khjhsp split the same matter into two tables. When a gl_djh has several rows
// here, its header columns are repeated on each and have to be changed on each.
const ColumnDef jxc_jhgl[] = {
    {"kh_sn", "varchar(8)"},      {"jh_rq", "varchar(32)"},   {"gl_djh", "varchar(16)"},
    {"g_sn", "varchar(32)"},      {"jh_dj", "numeric(28,6)"}, {"jh_sl", "numeric(28,6)"},
    {"ck_sn", "varchar(8)"},      {"u_sn", "varchar(8)"},     {"a_name", "nvarchar(32)"},
    {"jh_note", "nvarchar(200)"}, {"jh_flag", "varchar(2)"},  {"t_ph", "varchar(64)"},
    {"t_scrq", "varchar(16)"},    {"g_xlh", "text"},
};
// Lines under the gl_djh of jxc_wxd. wx_zje and wx_zhje are both stored beside wx_dj, wx_sl and
// wx_dzl, so code that changes one of these has to write the amounts again.
const ColumnDef jxc_wxsp[] = {
    {"gl_djh", "varchar(16)"},    {"g_sn", "varchar(32)"},     {"wx_dj", "numeric(28,6)"},
    {"wx_sl", "numeric(28,6)"},   {"wx_zje", "numeric(28,6)"}, {"wx_dzl", "numeric(28,6)"},
    {"wx_zhje", "numeric(28,6)"}, {"g_xlh", "text"},           {"a_name", "nvarchar(32)"},
};
// Three amounts stand side by side, wx_pjfy, wx_wxfy and wx_hjfy. The table derives none of them
// from the others, so their agreement rests on the code that writes them.
const ColumnDef jxc_wxd[] = {
    {"gl_djh", "varchar(16)"},    {"kh_sn", "varchar(8)"},      {"ck_sn", "varchar(8)"},
    {"wx_xsrq", "varchar(32)"},   {"wx_pjfy", "numeric(28,6)"}, {"wx_wxfy", "numeric(28,6)"},
    {"wx_hjfy", "numeric(28,6)"}, {"wx_note", "nvarchar(200)"}, {"u_sn", "varchar(8)"},
    {"a_name", "nvarchar(32)"},
};
// There is no gl_djh: a row stands for itself, with the goods and the customer code in it.
// wx_backrq is a second date column besides wx_rq, of the same width.
const ColumnDef jxc_fcwxd[] = {
    {"wx_rq", "varchar(32)"},     {"kh_sn", "varchar(8)"},    {"g_sn", "varchar(32)"},
    {"wx_sl", "numeric(28,6)"},   {"wx_zt", "int"},           {"wx_backrq", "varchar(32)"},
    {"wx_note", "nvarchar(200)"}, {"a_name", "nvarchar(32)"},
};
// Header for the lines of jxc_khjhsp, tied by gl_djh. jh_flag is two characters wide here and four
// there, so the lines' values do not in general fit the header.
const ColumnDef jxc_khjh[] = {
    {"kh_sn", "varchar(8)"},    {"jh_rq", "varchar(16)"},       {"gl_djh", "varchar(16)"},
    {"ck_sn", "varchar(8)"},    {"u_sn", "varchar(8)"},         {"jh_status", "int"},
    {"jh_flag", "varchar(2)"},  {"jh_checker", "nvarchar(32)"}, {"jh_chkrq", "varchar(16)"},
    {"a_name", "nvarchar(32)"}, {"jh_note", "nvarchar(200)"},
};
// Has the same columns in the same order as jxc_khjhsptmp in the Working group. A column added to
// one of them alone ends that match, and a copy that relies on it would then fail or shift values.
const ColumnDef jxc_khjhsp[] = {
    {"gl_djh", "varchar(16)"},
    {"g_sn", "varchar(32)"},
    {"jh_dj", "numeric(28,6)"},
    {"jh_zje", "numeric(28,6)"},
    {"jh_sl", "numeric(28,6)"},
    {"jh_hhsl", "numeric(28,6)"},
    {"jh_xssl", "numeric(28,6)"},
    {"jh_sl2", "numeric(28,6)"},
    {"jh_yj", "numeric(28,6)"},
    {"jh_yj2", "numeric(28,6)"},
    {"jh_zj", "numeric(28,6)"},
    {"jh_ts", "numeric(28,6)"},
    {"jh_zzj", "numeric(28,6)"},
    {"jh_thyj", "numeric(28,6)"},
    {"gl_djh2", "varchar(16)"},
    {"jh_flag", "varchar(4)"},
    {"jh_kmmc", "nvarchar(32)"},
    {"t_ph", "varchar(64)"},
    {"t_mjph", "varchar(64)"},
    {"t_scrq", "varchar(16)"},
    {"t_yxq", "varchar(16)"},
    {"g_xlh", "text"},
    {"id2", "int"},
    {"a_name", "nvarchar(32)"},
};
// j_sn on the line has the type of jxc_jhsp.j_sn, so each line can name the order it belongs to,
// and the lines of one gl_djh can name different ones.
const ColumnDef jxc_rksp[] = {
    {"gl_djh", "varchar(16)"},  {"rk_sl", "numeric(28,6)"},  {"g_sn", "varchar(32)"},
    {"a_name", "nvarchar(32)"}, {"j_sn", "varchar(16)"},     {"id2", "int"},
    {"t_jhrq", "varchar(16)"},  {"rk_zsl", "numeric(28,6)"}, {"dw_name", "nvarchar(64)"},
    {"g_sptm", "varchar(64)"},  {"t_ph", "varchar(64)"},     {"t_scrq", "varchar(16)"},
    {"g_xlh", "text"},
};
// rk_zsl is held here and on the lines of jxc_rksp under the same name. In a join by gl_djh the
// header's value comes once per line, so summing it would count it several times: 10 with three
// lines gives 30.
const ColumnDef jxc_rkd[] = {
    {"gl_djh", "varchar(16)"},      {"rk_rq", "varchar(32)"},    {"rk_zsl", "numeric(28,6)"},
    {"ck_sn", "varchar(8)"},        {"ghs_sn", "varchar(8)"},    {"u_sn", "varchar(8)"},
    {"rk_note", "nvarchar(200)"},   {"a_name", "nvarchar(32)"},  {"rk_status", "int"},
    {"rk_checker", "nvarchar(32)"}, {"rk_chkrq", "varchar(16)"},
};
// Built like jxc_rksp, with gl_djh2 where that has j_sn. Here ck_ is the prefix of this document's
// columns, while ck_sn, the code from jxc_ckxx, is on the header jxc_ckd.
const ColumnDef jxc_cksp[] = {
    {"gl_djh", "varchar(16)"},  {"ck_sl", "numeric(28,6)"},  {"g_sn", "varchar(32)"},
    {"a_name", "nvarchar(32)"}, {"gl_djh2", "varchar(16)"},  {"id2", "int"},
    {"t_jhrq", "varchar(16)"},  {"ck_zsl", "numeric(28,6)"}, {"dw_name", "nvarchar(64)"},
    {"g_sptm", "varchar(64)"},  {"t_ph", "varchar(64)"},     {"t_scrq", "varchar(16)"},
    {"g_xlh", "text"},
};
// ck_sn is the code from jxc_ckxx, the other ck_ columns belong to this document. jxc_ckxx has a
// ck_note as well, so a join of the two has to qualify that name.
const ColumnDef jxc_ckd[] = {
    {"gl_djh", "varchar(16)"},      {"ck_rq", "varchar(32)"},    {"ck_zsl", "numeric(28,6)"},
    {"ck_sn", "varchar(8)"},        {"kh_sn", "varchar(8)"},     {"u_sn", "varchar(8)"},
    {"ck_note", "nvarchar(200)"},   {"a_name", "nvarchar(32)"},  {"ck_status", "int"},
    {"ck_checker", "nvarchar(32)"}, {"ck_chkrq", "varchar(16)"},
};
// The two ends of a consignment have seven columns each, in the same order: kd_jjr to kd_zip, then
// kd_sjr to kd_zip2. The second set takes the suffix 2 where the name would repeat. kd_dh, 32
// wide, is a number apart from the document number gl_djh.
const ColumnDef jxc_kdd[] = {
    {"kd_dh", "varchar(32)"},         {"kg_sn", "varchar(8)"},      {"kd_rq", "varchar(32)"},
    {"kd_zl", "numeric(28,6)"},       {"kd_je", "numeric(28,6)"},   {"kd_jjr", "nvarchar(32)"},
    {"kd_src", "nvarchar(32)"},       {"kd_dwmc", "nvarchar(64)"},  {"kd_address", "nvarchar(200)"},
    {"kd_tele", "varchar(32)"},       {"kd_mobile", "varchar(32)"}, {"kd_zip", "varchar(8)"},
    {"kd_sjr", "nvarchar(32)"},       {"kd_dest", "nvarchar(32)"},  {"kd_dwmc2", "nvarchar(64)"},
    {"kd_address2", "nvarchar(200)"}, {"kd_tele2", "varchar(32)"},  {"kd_mobile2", "varchar(32)"},
    {"kd_zip2", "varchar(8)"},        {"kd_note", "nvarchar(200)"}, {"gl_djh", "varchar(16)"},
    {"a_name", "nvarchar(32)"},
};
// ls_dj2 and ls_sl2 are its own; the other 22 columns occur in jxc_lsxssp with the same names and
// types. They let a line hold a second price and a second quantity beside ls_dj and ls_sl.
const ColumnDef jxc_xshhsp[] = {
    {"gl_djh", "varchar(16)"},    {"g_sn", "varchar(32)"},       {"ls_dj", "numeric(28,6)"},
    {"ls_dj2", "numeric(28,6)"},  {"ls_sl", "numeric(28,6)"},    {"ls_sl2", "numeric(28,6)"},
    {"ls_je", "numeric(28,6)"},   {"ls_cbj", "numeric(28,6)"},   {"ls_zcb", "numeric(28,6)"},
    {"ls_tax", "numeric(28,6)"},  {"ls_taxdj", "numeric(28,6)"}, {"ls_taxje", "numeric(28,6)"},
    {"ls_lsj", "numeric(28,6)"},  {"ls_zje", "numeric(28,6)"},   {"a_name", "nvarchar(32)"},
    {"ls_dzl", "numeric(28,6)"},  {"ls_bz", "nvarchar(64)"},     {"id2", "int"},
    {"ls_zhje", "numeric(28,6)"}, {"ls_dhdj", "numeric(28,6)"},  {"ls_dhbz", "int"},
    {"t_zp", "nvarchar(16)"},     {"ghs_sn", "varchar(8)"},      {"gl_djh2", "varchar(16)"},
};
// Each column name here is also found in jxc_lsxsd, which has more, so code that handles both
// headers must name the table and cannot tell them apart by a column.
const ColumnDef jxc_xshhd[] = {
    {"gl_djh", "varchar(16)"},   {"kh_sn", "varchar(8)"},      {"ck_sn", "varchar(8)"},
    {"ls_xsrq", "varchar(32)"},  {"ls_yfje", "numeric(28,6)"}, {"ls_sfje", "numeric(28,6)"},
    {"u_sn", "varchar(8)"},      {"ls_note", "nvarchar(200)"}, {"a_name", "nvarchar(32)"},
    {"gl_djh2", "varchar(16)"},  {"ls_yhje", "numeric(28,6)"}, {"ls_yf", "numeric(28,6)"},
    {"ls_bzf", "numeric(28,6)"}, {"ls_yffs", "varchar(16)"},   {"ls_fdmc", "varchar(50)"},
    {"ls_ckrq", "varchar(16)"},  {"ls_status", "int"},         {"ls_checker", "nvarchar(32)"},
    {"ls_chkrq", "varchar(16)"}, {"ls_zftype", "varchar(32)"}, {"ls_transactionid", "varchar(64)"},
    {"ls_jsfs", "int"},          {"ls_kmmc", "nvarchar(32)"},  {"ls_dhbz", "int"},
};
// A row has both g_sn and ck_sn, so the stock of a goods over several places is a sum: 5 in one
// and 3 in another give 8. The layout does not make the pair unique; code that adds a row has to
// look for an existing one first.
const ColumnDef jxc_kcsp[] = {
    {"kc_sl", "numeric(28,6)"},   {"kc_cbj", "numeric(28,6)"},  {"kc_zsl", "numeric(28,6)"},
    {"kc_xssl", "numeric(28,6)"}, {"kc_jgsl", "numeric(28,6)"}, {"kc_scsl", "numeric(28,6)"},
    {"kc_sccb", "numeric(28,6)"}, {"g_sn", "varchar(32)"},      {"ck_sn", "varchar(8)"},
};
// The stock ledger for which indexes.h keeps lastCostRows and lastPurchaseRows: both are
// conditions on gl_flag, so a change to that column or its values concerns them too. g_name,
// dw_name, ck_name, ghs_name and u_name are stored in the row, so a later renaming leaves earlier
// rows as they were. ck_sn and ghs_sn stand beside their names and still match; for u_name there
// is no u_sn.
const ColumnDef jxc_goodslist[] = {
    {"gl_flag", "varchar(8)"},
    {"gl_djh", "varchar(16)"},
    {"gl_kdrq", "varchar(32)"},
    {"g_sn", "varchar(32)"},
    {"g_name", "nvarchar(64)"},
    {"g_jm", "varchar(32)"},
    {"dw_name", "nvarchar(64)"},
    {"gl_dj", "numeric(28,6)"},
    {"gl_cbj", "numeric(28,6)"},
    {"gl_zcb", "numeric(28,6)"},
    {"gl_sl", "numeric(28,6)"},
    {"gl_dzl", "numeric(28,6)"},
    {"gl_zje", "numeric(28,6)"},
    {"gl_je", "numeric(28,6)"},
    {"gl_tax", "numeric(28,6)"},
    {"gl_taxdj", "numeric(28,6)"},
    {"gl_taxje", "numeric(28,6)"},
    {"gl_lsj", "numeric(28,6)"},
    {"gl_lr", "numeric(28,6)"},
    {"gl_qxsl", "numeric(28,6)"},
    {"gl_checker", "nvarchar(32)"},
    {"gl_chkrq", "varchar(16)"},
    {"gl_sqsl", "numeric(28,6)"},
    {"gl_sqje", "numeric(28,6)"},
    {"gl_pjjj", "numeric(28,6)"},
    {"gl_kc", "numeric(28,6)"},
    {"gl_kczje", "numeric(28,6)"},
    {"gl_note", "nvarchar(200)"},
    {"gl_bz", "nvarchar(64)"},
    {"u_name", "nvarchar(32)"},
    {"a_name", "nvarchar(32)"},
    {"ck_sn", "varchar(8)"},
    {"ck_name", "nvarchar(64)"},
    {"ghs_sn", "varchar(8)"},
    {"ghs_name", "nvarchar(128)"},
    {"gg_name", "nvarchar(64)"},
    {"color_name", "nvarchar(64)"},
    {"gl_sysl", "numeric(28,6)"},
    {"id2", "int"},
    {"gl_djh2", "varchar(16)"},
    {"gl_fdmc", "varchar(64)"},
    {"gl_dqkc", "numeric(28,6)"},
    {"t_ddh", "varchar(32)"},
    {"t_ph", "varchar(64)"},
    {"t_scrq", "varchar(16)"},
    {"g_xlh", "text"},
};
// The line does not say from where to where the goods go: ck_out and ck_in are on the header
// jxc_kcdbd, so a sum per place needs a join by gl_djh.
const ColumnDef jxc_dbsp[] = {
    {"gl_djh", "varchar(16)"},   {"g_sn", "varchar(32)"},     {"db_sl", "numeric(28,6)"},
    {"db_dj", "numeric(28,6)"},  {"db_sj", "numeric(28,6)"},  {"db_zje", "numeric(28,6)"},
    {"db_zsl", "numeric(28,6)"}, {"dw_name", "nvarchar(64)"}, {"g_sptm", "varchar(64)"},
    {"a_name", "nvarchar(32)"},  {"t_ph", "varchar(64)"},     {"t_scrq", "varchar(16)"},
    {"g_xlh", "text"},
};
// ck_out and ck_in take the place of ck_sn and have its type, so each can be joined to jxc_ckxx. A
// query that shows both names has to join that table twice, under two aliases.
const ColumnDef jxc_kcdbd[] = {
    {"gl_djh", "varchar(16)"},   {"ck_out", "varchar(8)"}, {"ck_in", "varchar(8)"},
    {"db_dbrq", "varchar(32)"},  {"db_status", "int"},     {"db_checker", "nvarchar(32)"},
    {"db_chkrq", "varchar(16)"}, {"u_sn", "varchar(8)"},   {"db_note", "nvarchar(200)"},
    {"a_name", "nvarchar(32)"},
};
// The header names a goods of its own, with cf_sl and cf_cbj, and the rows of jxc_cfsp with the
// same gl_djh name the others. A reader of the document's goods therefore has to take both tables.
const ColumnDef jxc_cfd[] = {
    {"gl_djh", "varchar(16)"}, {"ck_sn", "varchar(8)"},        {"cf_cfrq", "varchar(32)"},
    {"g_sn", "varchar(32)"},   {"cf_cbj", "numeric(28,6)"},    {"cf_sl", "numeric(28,6)"},
    {"cf_status", "int"},      {"cf_checker", "nvarchar(32)"}, {"cf_chkrq", "varchar(16)"},
    {"u_sn", "varchar(8)"},    {"a_name", "nvarchar(32)"},     {"cf_note", "nvarchar(200)"},
    {"t_ph", "varchar(64)"},   {"t_scrq", "varchar(16)"},
};
// ck_sn stands on the line as well as on the header jxc_cfd, so a line can name another place than
// its document does.
const ColumnDef jxc_cfsp[] = {
    {"gl_djh", "varchar(16)"},  {"g_sn", "varchar(32)"},     {"cf_dj", "numeric(28,6)"},
    {"cf_sl", "numeric(28,6)"}, {"cf_zje", "numeric(28,6)"}, {"ck_sn", "varchar(8)"},
    {"a_name", "nvarchar(32)"}, {"t_ph", "varchar(64)"},     {"t_scrq", "varchar(16)"},
    {"g_xlh", "text"},
};
// The layout of jxc_cfd with kb_ for cf_, in the same order. It too keeps one goods in the header
// and the others in its line table, jxc_kbsp.
const ColumnDef jxc_kbd[] = {
    {"gl_djh", "varchar(16)"}, {"ck_sn", "varchar(8)"},        {"kb_kbrq", "varchar(32)"},
    {"g_sn", "varchar(32)"},   {"kb_cbj", "numeric(28,6)"},    {"kb_sl", "numeric(28,6)"},
    {"kb_status", "int"},      {"kb_checker", "nvarchar(32)"}, {"kb_chkrq", "varchar(16)"},
    {"u_sn", "varchar(8)"},    {"a_name", "nvarchar(32)"},     {"kb_note", "nvarchar(200)"},
    {"t_ph", "varchar(64)"},   {"t_scrq", "varchar(16)"},
};
// Mirrors jxc_cfsp column for column with the prefix kb_, including a ck_sn for each line.
const ColumnDef jxc_kbsp[] = {
    {"gl_djh", "varchar(16)"},  {"g_sn", "varchar(32)"},     {"kb_dj", "numeric(28,6)"},
    {"kb_sl", "numeric(28,6)"}, {"kb_zje", "numeric(28,6)"}, {"ck_sn", "varchar(8)"},
    {"a_name", "nvarchar(32)"}, {"t_ph", "varchar(64)"},     {"t_scrq", "varchar(16)"},
    {"g_xlh", "text"},
};
// Has no quantity and no goods; those are on the lines of jxc_bssp, so a header without lines says
// nothing about stock.
const ColumnDef jxc_bsd[] = {
    {"gl_djh", "varchar(16)"}, {"ck_sn", "varchar(8)"},        {"bs_bsrq", "varchar(32)"},
    {"bs_status", "int"},      {"bs_checker", "nvarchar(32)"}, {"bs_chkrq", "varchar(16)"},
    {"u_sn", "varchar(8)"},    {"bs_note", "nvarchar(200)"},   {"a_name", "nvarchar(32)"},
};
// bs_note is also a column of the header jxc_bsd, so line and document each have a note, and a
// join has to qualify the name.
const ColumnDef jxc_bssp[] = {
    {"gl_djh", "varchar(16)"},  {"g_sn", "varchar(32)"},     {"bs_sl", "numeric(28,6)"},
    {"bs_dj", "numeric(28,6)"}, {"bs_zje", "numeric(28,6)"}, {"bs_note", "nvarchar(200)"},
    {"a_name", "nvarchar(32)"}, {"t_ph", "varchar(64)"},     {"t_scrq", "varchar(16)"},
    {"g_xlh", "text"},
};
// The layout of jxc_bsd with by_ for bs_. The kinds are told apart by table, not by a flag, so a
// listing of both has to read the two tables.
const ColumnDef jxc_byd[] = {
    {"gl_djh", "varchar(16)"}, {"ck_sn", "varchar(8)"},        {"by_byrq", "varchar(32)"},
    {"by_status", "int"},      {"by_checker", "nvarchar(32)"}, {"by_chkrq", "varchar(16)"},
    {"u_sn", "varchar(8)"},    {"by_note", "nvarchar(200)"},   {"a_name", "nvarchar(32)"},
};
// Equal to jxc_bssp in order and types with the prefix by_. by_sl carries no hint of a direction;
// that follows from the table the row is in.
const ColumnDef jxc_bysp[] = {
    {"gl_djh", "varchar(16)"},  {"g_sn", "varchar(32)"},     {"by_sl", "numeric(28,6)"},
    {"by_dj", "numeric(28,6)"}, {"by_zje", "numeric(28,6)"}, {"by_note", "nvarchar(200)"},
    {"a_name", "nvarchar(32)"}, {"t_ph", "varchar(64)"},     {"t_scrq", "varchar(16)"},
    {"g_xlh", "text"},
};
// kc_sl is written next to pd_sl, so the difference found at the time can still be read after
// jxc_kcsp.kc_sl has moved on: pd_sl 8 against kc_sl 10 is -2. Both names occur on the lines of
// jxc_kcpdsp too.
const ColumnDef jxc_kcpd[] = {
    {"gl_djh", "varchar(16)"},      {"pd_sl", "numeric(28,6)"},   {"kc_sl", "numeric(28,6)"},
    {"pd_rq", "varchar(16)"},       {"pd_note", "nvarchar(200)"}, {"pd_status", "int"},
    {"pd_checker", "nvarchar(32)"}, {"pd_chkrq", "varchar(16)"},  {"ck_sn", "varchar(8)"},
    {"u_sn", "varchar(8)"},         {"a_name", "nvarchar(32)"},
};
// Repeats the pair pd_sl and kc_sl for one goods and adds kc_zsl. The place is not on the line:
// ck_sn is in jxc_kcpd under the same gl_djh.
const ColumnDef jxc_kcpdsp[] = {
    {"gl_djh", "varchar(16)"},  {"g_sn", "varchar(32)"},     {"pd_sl", "numeric(28,6)"},
    {"pd_dj", "numeric(28,6)"}, {"pd_zje", "numeric(28,6)"}, {"id2", "int"},
    {"kc_sl", "numeric(28,6)"}, {"kc_zsl", "numeric(28,6)"}, {"a_name", "nvarchar(32)"},
};
// Figures stand by js_rq and ck_sn and there is no g_sn, so they cannot be broken down by goods
// from here. They are stored values: a document changed afterwards does not alter them by itself.
const ColumnDef jxc_kcjs[] = {
    {"js_rq", "varchar(16)"},     {"js_sl", "numeric(28,6)"},   {"js_zje", "numeric(28,6)"},
    {"js_xssl", "numeric(28,6)"}, {"js_xsje", "numeric(28,6)"}, {"js_cgsl", "numeric(28,6)"},
    {"js_cgje", "numeric(28,6)"}, {"js_xslr", "numeric(28,6)"}, {"js_xscb", "numeric(28,6)"},
    {"js_jgsl", "numeric(28,6)"}, {"js_jgcb", "numeric(28,6)"}, {"js_wfsl", "numeric(28,6)"},
    {"js_wfcb", "numeric(28,6)"}, {"ck_sn", "varchar(8)"},
};
// Divides stock further than jxc_kcsp: t_jhrq, t_ph and t_scrq come on top of g_sn and ck_sn. A
// goods in one place can thus have several rows, and t_sl has to be summed before it is compared
// with a figure of jxc_kcsp.
const ColumnDef jxc_tkc[] = {
    {"g_sn", "varchar(32)"},   {"t_jhrq", "varchar(32)"}, {"t_ph", "varchar(64)"},
    {"t_scrq", "varchar(16)"}, {"t_sl", "numeric(28,6)"}, {"ck_sn", "varchar(8)"},
};
// ghs_sn stands beside ghs_name, but the place has ck_name alone, so a renaming in jxc_ckxx parts
// it from these rows. xj_chk is one character and not a bit.
const ColumnDef jxc_xjyh[] = {
    {"xj_rq", "varchar(32)"},    {"gl_djh", "varchar(16)"},     {"xj_dlx", "nvarchar(32)"},
    {"xj_je", "numeric(28,6)"},  {"xj_ljje", "numeric(28,6)"},  {"xj_chk", "varchar(1)"},
    {"u_name", "nvarchar(32)"},  {"ghs_name", "nvarchar(128)"}, {"ghs_sn", "varchar(8)"},
    {"ck_name", "nvarchar(64)"}, {"xj_kmmc", "nvarchar(32)"},   {"xj_note", "nvarchar(200)"},
    {"a_name", "nvarchar(32)"},
};
// fy_lx is the text from jxc_fylx, not a code. de_sn and u_sn are codes, so the names behind them
// come from jxc_dept and jxc_user as they are now.
const ColumnDef jxc_yyfy[] = {
    {"fy_rq", "varchar(32)"},     {"gl_djh", "varchar(16)"},   {"fy_lx", "nvarchar(64)"},
    {"fy_je", "numeric(28,6)"},   {"fy_flag", "varchar(1)"},   {"u_sn", "varchar(8)"},
    {"de_sn", "varchar(8)"},      {"fy_kmmc", "nvarchar(32)"}, {"fy_chk", "varchar(1)"},
    {"fy_note", "nvarchar(200)"}, {"a_name", "nvarchar(32)"},  {"fy_sc", "nvarchar(16)"},
};
// Has both a gl_djh of 16 and an ht_sn of 8 characters. jxc_jhd and jxc_lsxsd carry ht_sn, so that
// is the column which leads here from a document.
const ColumnDef jxc_htgl[] = {
    {"gl_djh", "varchar(16)"},    {"ht_sn", "varchar(8)"},      {"ht_rq", "varchar(16)"},
    {"ht_name", "nvarchar(64)"},  {"ht_jm", "varchar(32)"},     {"ht_note", "text"},
    {"ht_path", "nvarchar(128)"}, {"ht_fujian", "varchar(32)"}, {"ht_fjname", "nvarchar(64)"},
    {"ht_type", "varchar(4)"},    {"u_sn", "varchar(8)"},       {"ghs_sn", "varchar(8)"},
};
// ftp_port is text, so it has to be turned into a number before use, and the table itself does not
// stop a value that is none.
const ColumnDef jxc_ftpcs[] = {
    {"ftp_ip", "varchar(32)"},  {"ftp_user", "varchar(32)"},    {"ftp_pwd", "varchar(128)"},
    {"ftp_port", "varchar(8)"}, {"ftp_folder", "nvarchar(32)"},
};
// Shares most ht_ names with jxc_htgl but has kh_sn in place of ghs_sn and no gl_djh. An ht_sn
// alone does not tell which of the two tables it came from; the header that carries it does, by
// its ghs_sn or kh_sn.
const ColumnDef jxc_khhtgl[] = {
    {"ht_sn", "varchar(8)"},      {"ht_rq", "varchar(32)"}, {"ht_name", "nvarchar(64)"},
    {"ht_path", "nvarchar(128)"}, {"ht_jm", "varchar(32)"}, {"u_sn", "varchar(8)"},
    {"kh_sn", "varchar(8)"},
};
// No column here holds a code of another table. u_name is a name, so a match with jxc_user goes by
// text and ends when the name there changes.
const ColumnDef jxc_gdzc[] = {
    {"zc_bh", "varchar(16)"},    {"zc_mc", "nvarchar(32)"},   {"zc_rq", "varchar(16)"},
    {"zc_lx", "nvarchar(32)"},   {"zc_dw", "nvarchar(32)"},   {"zc_je", "numeric(28,6)"},
    {"zc_bm", "nvarchar(32)"},   {"zc_zjys", "varchar(4)"},   {"zc_ghs", "nvarchar(32)"},
    {"zc_nbfl", "nvarchar(32)"}, {"zc_ggxh", "nvarchar(32)"}, {"zc_note", "nvarchar(200)"},
    {"u_name", "nvarchar(32)"},  {"a_name", "nvarchar(32)"},
};
// Carries zc_rq, zc_je, zc_lx and zc_note like jxc_gdzc but no zc_bh, so its rows are read by date
// and kind and not per row of that table.
const ColumnDef jxc_zcmx[] = {
    {"zc_rq", "varchar(32)"},     {"zc_je", "numeric(28,6)"}, {"zc_lx", "nvarchar(32)"},
    {"zc_note", "nvarchar(200)"}, {"u_name", "nvarchar(32)"}, {"a_name", "nvarchar(32)"},
};
// k_ghskh is 8 wide, as ghs_sn and kh_sn both are, so one column can take either code. A join on
// it to jxc_ghsxx or jxc_khxx needs a condition that picks the right rows, since both tables may
// have the same code.
const ColumnDef jxc_ysyfk[] = {
    {"gl_djh", "varchar(16)"},   {"k_rq", "varchar(32)"},     {"k_fkfs", "varchar(32)"},
    {"k_yfje", "numeric(28,6)"}, {"k_sfje", "numeric(28,6)"}, {"k_qcje", "numeric(28,6)"},
    {"k_yhje", "numeric(28,6)"}, {"k_ljje", "numeric(28,6)"}, {"k_flag", "int"},
    {"k_type", "varchar(4)"},    {"k_djlx", "varchar(4)"},    {"k_djtxt", "nvarchar(16)"},
    {"gl_djh2", "varchar(16)"},  {"k_note", "nvarchar(200)"}, {"u_sn", "varchar(8)"},
    {"a_name", "nvarchar(32)"},  {"k_ghskh", "varchar(8)"},
};
// Has the 17 columns of jxc_ysyfk and three more, k_check, k_checker and k_chkrq. These stand
// before u_sn and not at the end, so a copy of rows from one table to the other has to list its
// columns; by position u_sn would meet k_check.
const ColumnDef jxc_ysyfk_dj[] = {
    {"gl_djh", "varchar(16)"},     {"k_rq", "varchar(32)"},     {"k_fkfs", "varchar(32)"},
    {"k_yfje", "numeric(28,6)"},   {"k_sfje", "numeric(28,6)"}, {"k_qcje", "numeric(28,6)"},
    {"k_yhje", "numeric(28,6)"},   {"k_ljje", "numeric(28,6)"}, {"k_flag", "int"},
    {"k_type", "varchar(4)"},      {"k_djlx", "varchar(4)"},    {"k_djtxt", "nvarchar(16)"},
    {"gl_djh2", "varchar(16)"},    {"k_note", "nvarchar(200)"}, {"k_check", "bit"},
    {"k_checker", "nvarchar(32)"}, {"k_chkrq", "varchar(16)"},  {"u_sn", "varchar(8)"},
    {"a_name", "nvarchar(32)"},    {"k_ghskh", "varchar(8)"},
};
// Built on the same plan as jxc_ysyfk_dj with the prefix fp_: fp_ghskh again takes a code of eight
// characters from either side, and fp_check comes with fp_checker and fp_chkrq. fp_no has the
// width of the fpno columns in jxc_jhd, jxc_thd, jxc_lsxsd and jxc_xsthd.
const ColumnDef jxc_fpdjb[] = {
    {"gl_djh", "varchar(16)"},      {"fp_rq", "varchar(32)"},     {"fp_no", "varchar(32)"},
    {"fp_yfje", "numeric(28,6)"},   {"fp_sfje", "numeric(28,6)"}, {"fp_kpje", "numeric(28,6)"},
    {"fp_qcje", "numeric(28,6)"},   {"fp_ljje", "numeric(28,6)"}, {"fp_flag", "int"},
    {"fp_type", "varchar(4)"},      {"fp_djlx", "varchar(4)"},    {"fp_djtxt", "nvarchar(16)"},
    {"fp_note", "nvarchar(200)"},   {"fp_ghskh", "varchar(8)"},   {"fp_check", "bit"},
    {"fp_checker", "nvarchar(32)"}, {"fp_chkrq", "varchar(16)"},  {"fp_kprq", "varchar(32)"},
    {"u_sn", "varchar(8)"},         {"a_name", "nvarchar(32)"},
};
// g_sn and pl_gsn have the same type, so a row ties one goods to another with a quantity pl_sl.
// Several rows with one g_sn make up its list. The layout does not rule out a goods that leads
// back to itself, so code that follows pl_gsn from row to row needs an end condition.
const ColumnDef jxc_plxx[] = {
    {"g_sn", "varchar(32)"},    {"pl_gsn", "varchar(32)"},    {"ck_sn", "varchar(8)"},
    {"pl_sl", "numeric(28,6)"}, {"pl_note", "nvarchar(200)"}, {"pl_flag", "varchar(1)"},
};
// Head of three tables under one gl_djh: jxc_scjgdlb has a row per g_sn, jxc_scjgdpl a row per
// g_sn and pl_gsn. Removing a document means removing from the three of them.
const ColumnDef jxc_scjgd[] = {
    {"gl_djh", "varchar(16)"},      {"ck_sn", "varchar(8)"},      {"de_sn", "varchar(8)"},
    {"jg_scrq", "varchar(32)"},     {"jg_note", "nvarchar(200)"}, {"jg_status", "int"},
    {"jg_checker", "nvarchar(32)"}, {"jg_chkrq", "varchar(16)"},  {"u_sn", "varchar(8)"},
    {"a_name", "nvarchar(32)"},
};
// The middle level: g_sn with gl_djh leads on to the rows of jxc_scjgdpl. jg_rksl occurs there as
// well, so it has to be qualified in a join.
const ColumnDef jxc_scjgdlb[] = {
    {"gl_djh", "varchar(16)"},    {"g_sn", "varchar(32)"},
    {"jg_sl", "numeric(28,6)"},   {"jg_rksl", "numeric(28,6)"},
    {"jg_bfsl", "numeric(28,6)"}, {"jg_cb", "numeric(28,6)"},
    {"jg_zcb", "numeric(28,6)"},  {"id2", "int"},
    {"jg_zzdh", "varchar(32)"},   {"jg_bz", "nvarchar(64)"},
    {"pl_flag", "varchar(1)"},    {"a_name", "nvarchar(32)"},
};
// gl_djh alone is not enough to reach the goods above: g_sn names that goods and pl_gsn the one of
// this row. A join to jxc_scjgdlb on gl_djh only would pair each row with each goods of the
// document: two goods with three rows each give 12 and not 6.
const ColumnDef jxc_scjgdpl[] = {
    {"gl_djh", "varchar(16)"},
    {"g_sn", "varchar(32)"},
    {"pl_gsn", "varchar(32)"},
    {"pl_sl", "numeric(28,6)"},
    {"pl_dj", "numeric(28,6)"},
    {"pl_cb", "numeric(28,6)"},
    {"pl_zsl", "numeric(28,6)"},
    {"pl_zcb", "numeric(28,6)"},
    {"jg_rksl", "numeric(28,6)"},
    {"pl_note", "nvarchar(200)"},
    {"id2", "int"},
    {"pl_flag", "varchar(1)"},
    {"ck_sn", "varchar(8)"},
    {"a_name", "nvarchar(32)"},
};
// The header jxc_scjgd without jg_status, jg_checker and jg_chkrq, and with jg_zt in their place.
// A query on jg_status thus cannot simply be turned to this table.
const ColumnDef jxc_scjgdwsh[] = {
    {"gl_djh", "varchar(16)"},    {"ck_sn", "varchar(8)"},
    {"de_sn", "varchar(8)"},      {"jg_scrq", "varchar(32)"},
    {"jg_note", "nvarchar(200)"}, {"u_sn", "varchar(8)"},
    {"a_name", "nvarchar(32)"},   {"jg_zt", "int"},
};
// Leaves out jg_rksl, id2, jg_zzdh and jg_bz of jxc_scjgdlb; the other columns agree in name and
// type, so a row can be carried over when the columns are named.
const ColumnDef jxc_scjgdwshlb[] = {
    {"gl_djh", "varchar(16)"},    {"g_sn", "varchar(32)"},    {"jg_sl", "numeric(28,6)"},
    {"jg_bfsl", "numeric(28,6)"}, {"jg_cb", "numeric(28,6)"}, {"jg_zcb", "numeric(28,6)"},
    {"pl_flag", "varchar(1)"},    {"a_name", "nvarchar(32)"},
};
// jxc_scjgdpl without jg_rksl, id2 and a_name. With a_name put at the end it is the layout of
// jxc_scjgdpltmp.
const ColumnDef jxc_scjgdwshpl[] = {
    {"gl_djh", "varchar(16)"},   {"g_sn", "varchar(32)"},     {"pl_gsn", "varchar(32)"},
    {"pl_sl", "numeric(28,6)"},  {"pl_dj", "numeric(28,6)"},  {"pl_cb", "numeric(28,6)"},
    {"pl_zsl", "numeric(28,6)"}, {"pl_zcb", "numeric(28,6)"}, {"pl_note", "nvarchar(200)"},
    {"pl_flag", "varchar(1)"},   {"ck_sn", "varchar(8)"},
};
// One goods per document: g_sn, wf_sl and the amounts are in the header, and there is no table of
// lines for them. The rows of jxc_wfjgdpl with the same gl_djh list the goods that go into it. A
// second goods needs a second gl_djh.
const ColumnDef jxc_wfjgd[] = {
    {"gl_djh", "varchar(16)"},      {"g_sn", "varchar(32)"},      {"ghs_sn", "varchar(8)"},
    {"de_sn", "varchar(8)"},        {"ck_sn", "varchar(8)"},      {"wf_fdrq", "varchar(32)"},
    {"wf_wcrq", "varchar(16)"},     {"wf_sl", "numeric(28,6)"},   {"wf_cb", "numeric(28,6)"},
    {"wf_zcb", "numeric(28,6)"},    {"wf_dj", "numeric(28,6)"},   {"wf_yfje", "numeric(28,6)"},
    {"wf_sfje", "numeric(28,6)"},   {"wf_shsl", "numeric(28,6)"}, {"wf_status", "int"},
    {"wf_checker", "nvarchar(32)"}, {"wf_chkrq", "varchar(16)"},  {"wf_flag", "varchar(1)"},
    {"wf_note", "nvarchar(200)"},   {"wf_zzdh", "varchar(32)"},   {"u_sn", "varchar(8)"},
    {"a_name", "nvarchar(32)"},
};
// Equal to jxc_planpl in names, types and order. It has a_name but, unlike jxc_scjgdpl, no
// pl_flag, so conditions on that flag do not carry over.
const ColumnDef jxc_wfjgdpl[] = {
    {"gl_djh", "varchar(16)"},   {"g_sn", "varchar(32)"},     {"pl_gsn", "varchar(32)"},
    {"pl_sl", "numeric(28,6)"},  {"pl_dj", "numeric(28,6)"},  {"pl_cb", "numeric(28,6)"},
    {"pl_zsl", "numeric(28,6)"}, {"pl_zcb", "numeric(28,6)"}, {"pl_note", "nvarchar(200)"},
    {"ck_sn", "varchar(8)"},     {"a_name", "nvarchar(32)"},
};
// Header and goods in one row again, as in jxc_wfjgd. gl_djh2 has room for the number of another
// document, and several rows with the same gl_djh2 can share one: 100 can come in as 60 and 40.
const ColumnDef jxc_wfshd[] = {
    {"gl_djh", "varchar(16)"},    {"g_sn", "varchar(32)"},      {"ck_sn", "varchar(8)"},
    {"ws_shrq", "varchar(32)"},   {"ws_sl", "numeric(28,6)"},   {"ws_dj", "numeric(28,6)"},
    {"ws_bfsl", "numeric(28,6)"}, {"ws_yfje", "numeric(28,6)"}, {"ws_sfje", "numeric(28,6)"},
    {"ws_note", "nvarchar(200)"}, {"ws_status", "int"},         {"ws_checker", "nvarchar(32)"},
    {"ws_chkrq", "varchar(16)"},  {"ws_kmmc", "nvarchar(32)"},  {"u_sn", "varchar(8)"},
    {"a_name", "nvarchar(32)"},   {"gl_djh2", "varchar(16)"},
};
// Names no goods, unlike jxc_wfjgd: what it covers is found in jxc_wftzdpl under the same gl_djh.
const ColumnDef jxc_wftzd[] = {
    {"gl_djh", "varchar(16)"},      {"ck_sn", "varchar(8)"},      {"ghs_sn", "varchar(8)"},
    {"wt_rq", "varchar(32)"},       {"wt_note", "nvarchar(200)"}, {"wt_status", "int"},
    {"wt_checker", "nvarchar(32)"}, {"wt_chkrq", "varchar(16)"},  {"u_sn", "varchar(8)"},
    {"a_name", "nvarchar(32)"},
};
// The layout of jxc_wfjgdpl with gl_djh2 added at the end. The second number is on the row and not
// on the header, so one gl_djh can gather rows that belong to different documents.
const ColumnDef jxc_wftzdpl[] = {
    {"gl_djh", "varchar(16)"},   {"g_sn", "varchar(32)"},     {"pl_gsn", "varchar(32)"},
    {"pl_sl", "numeric(28,6)"},  {"pl_dj", "numeric(28,6)"},  {"pl_cb", "numeric(28,6)"},
    {"pl_zsl", "numeric(28,6)"}, {"pl_zcb", "numeric(28,6)"}, {"pl_note", "nvarchar(200)"},
    {"ck_sn", "varchar(8)"},     {"a_name", "nvarchar(32)"},  {"gl_djh2", "varchar(16)"},
};
// Has ghs_sn and de_sn side by side, and nothing in the layout says that just one may be filled;
// sc_flag is an int of the header and again of the lines. sc_sn2 is a second document number under
// a name other than gl_djh2.
const ColumnDef jxc_scrkd[] = {
    {"gl_djh", "varchar(16)"},      {"ghs_sn", "varchar(8)"},     {"de_sn", "varchar(8)"},
    {"ck_sn", "varchar(8)"},        {"sc_rq", "varchar(16)"},     {"sc_flag", "int"},
    {"sc_yfje", "numeric(28,6)"},   {"sc_sfje", "numeric(28,6)"}, {"sc_status", "int"},
    {"sc_checker", "nvarchar(32)"}, {"sc_chkrq", "varchar(16)"},  {"u_sn", "varchar(8)"},
    {"sc_note", "nvarchar(200)"},   {"a_name", "nvarchar(32)"},   {"sc_sn2", "varchar(16)"},
    {"sc_yhje", "numeric(28,6)"},
};
// sc_flag repeats the header's column on the line, so code that changes it in jxc_scrkd has to
// change it here too, or the two disagree.
const ColumnDef jxc_scrksp[] = {
    {"gl_djh", "varchar(16)"},   {"sc_dj", "numeric(28,6)"}, {"sc_sl", "numeric(28,6)"},
    {"sc_zje", "numeric(28,6)"}, {"sc_flag", "int"},         {"sc_bz", "nvarchar(64)"},
    {"g_sn", "varchar(32)"},     {"a_name", "nvarchar(32)"}, {"t_ph", "varchar(64)"},
    {"t_scrq", "varchar(16)"},   {"g_xlh", "text"},
};
// jxc_scrkd with sc_zt in place of sc_status, sc_checker and sc_chkrq, the same exchange that
// jxc_scjgdwsh makes against jxc_scjgd. The other columns keep their names and types.
const ColumnDef jxc_scrkdwsh[] = {
    {"gl_djh", "varchar(16)"},    {"ghs_sn", "varchar(8)"},
    {"de_sn", "varchar(8)"},      {"ck_sn", "varchar(8)"},
    {"sc_rq", "varchar(16)"},     {"sc_flag", "int"},
    {"sc_yfje", "numeric(28,6)"}, {"sc_sfje", "numeric(28,6)"},
    {"u_sn", "varchar(8)"},       {"sc_note", "nvarchar(200)"},
    {"a_name", "nvarchar(32)"},   {"sc_sn2", "varchar(16)"},
    {"sc_yhje", "numeric(28,6)"}, {"sc_zt", "int"},
};
// The line table of jxc_scrkdwsh: jxc_scrksp without sc_bz. As that column stands in the middle
// there, a copy between the two has to name its columns.
const ColumnDef jxc_scrkspwsh[] = {
    {"gl_djh", "varchar(16)"},   {"sc_dj", "numeric(28,6)"}, {"sc_sl", "numeric(28,6)"},
    {"sc_zje", "numeric(28,6)"}, {"sc_flag", "int"},         {"g_sn", "varchar(32)"},
    {"a_name", "nvarchar(32)"},  {"t_ph", "varchar(64)"},    {"t_scrq", "varchar(16)"},
    {"g_xlh", "text"},
};
// ly_zje and ly_flag are on this header and also on the lines of jxc_bmlysp, so a join by gl_djh
// has to qualify them, and the header's amount may not be summed over lines.
const ColumnDef jxc_bmlyd[] = {
    {"gl_djh", "varchar(16)"},      {"ck_sn", "varchar(8)"},     {"de_sn", "varchar(8)"},
    {"ly_rq", "varchar(32)"},       {"ly_zje", "numeric(28,6)"}, {"ly_status", "int"},
    {"ly_checker", "nvarchar(32)"}, {"ly_chkrq", "varchar(16)"}, {"u_sn", "varchar(8)"},
    {"ly_note", "nvarchar(200)"},   {"ly_flag", "int"},          {"a_name", "nvarchar(32)"},
};
// gl_djh2 is on the line, so each line can point to a document of its own. ly_sl, ly_hhsl and
// ly_qxsl are three separate quantities, and the table keeps no relation between them.
const ColumnDef jxc_bmlysp[] = {
    {"gl_djh", "varchar(16)"},
    {"g_sn", "varchar(32)"},
    {"ly_sl", "numeric(28,6)"},
    {"ly_hhsl", "numeric(28,6)"},
    {"ly_qxsl", "numeric(28,6)"},
    {"ly_dj", "numeric(28,6)"},
    {"ly_zje", "numeric(28,6)"},
    {"ly_flag", "int"},
    {"id2", "int"},
    {"gl_djh2", "varchar(16)"},
    {"a_name", "nvarchar(32)"},
    {"t_ph", "varchar(64)"},
    {"t_scrq", "varchar(16)"},
    {"g_xlh", "text"},
};
// Uses the prefix jg_ like jxc_scjgd, and jg_note, jg_status, jg_checker and jg_chkrq bear the
// same names in both. Lines, parts and schedule are in jxc_planlb, jxc_planpl and jxc_planpd under
// the same gl_djh.
const ColumnDef jxc_plan[] = {
    {"gl_djh", "varchar(16)"},      {"jg_ddh", "varchar(32)"},   {"jg_ddbh", "varchar(32)"},
    {"jg_khbh", "varchar(32)"},     {"jg_jhrq", "varchar(16)"},  {"jg_rq", "varchar(16)"},
    {"jg_note", "nvarchar(200)"},   {"jg_jsyq", "text"},         {"jg_status", "int"},
    {"jg_checker", "nvarchar(32)"}, {"jg_chkrq", "varchar(16)"}, {"kh_sn", "varchar(8)"},
    {"de_sn", "varchar(8)"},        {"u_sn", "varchar(8)"},      {"a_name", "nvarchar(32)"},
};
// The columns are a part of those of jxc_scjgdlb, with the same names and types, so a plan's line
// has what a line there needs for g_sn, jg_sl, jg_cb and jg_zcb.
const ColumnDef jxc_planlb[] = {
    {"gl_djh", "varchar(16)"},  {"g_sn", "varchar(32)"},     {"jg_sl", "numeric(28,6)"},
    {"jg_cb", "numeric(28,6)"}, {"jg_zcb", "numeric(28,6)"}, {"a_name", "nvarchar(32)"},
};
// Tied to jxc_planlb by gl_djh and g_sn together; pl_gsn is the goods of this row. Names, types
// and order are those of jxc_wfjgdpl.
const ColumnDef jxc_planpl[] = {
    {"gl_djh", "varchar(16)"},   {"g_sn", "varchar(32)"},     {"pl_gsn", "varchar(32)"},
    {"pl_sl", "numeric(28,6)"},  {"pl_dj", "numeric(28,6)"},  {"pl_cb", "numeric(28,6)"},
    {"pl_zsl", "numeric(28,6)"}, {"pl_zcb", "numeric(28,6)"}, {"pl_note", "nvarchar(200)"},
    {"ck_sn", "varchar(8)"},     {"a_name", "nvarchar(32)"},
};
// plan_sort is an int, so 2 comes before 10; plan_up and plan_down are text, in which '10' comes
// before '2'. jg_ddbh repeats the column of jxc_plan with the same type, so it needs qualifying in
// a join.
const ColumnDef jxc_planpd[] = {
    {"gl_djh", "varchar(16)"},
    {"g_sn", "varchar(32)"},
    {"jg_ddbh", "varchar(32)"},
    {"plan_yqrq", "varchar(16)"},
    {"plan_jhrq", "varchar(16)"},
    {"plan_sort", "int"},
    {"plan_note", "nvarchar(200)"},
    {"plan_up", "varchar(4)"},
    {"plan_down", "varchar(4)"},
    {"plan_flag", "int"},
    {"id2", "int"},
    {"a_name", "nvarchar(32)"},
};
// jxc_scrkd with one column more: sc_zsl, placed before sc_flag. Because of that place the two
// match by name and not by position.
const ColumnDef jxc_jgrkd[] = {
    {"gl_djh", "varchar(16)"}, {"ghs_sn", "varchar(8)"},       {"de_sn", "varchar(8)"},
    {"ck_sn", "varchar(8)"},   {"sc_rq", "varchar(16)"},       {"sc_zsl", "numeric(28,6)"},
    {"sc_flag", "int"},        {"sc_yfje", "numeric(28,6)"},   {"sc_sfje", "numeric(28,6)"},
    {"sc_status", "int"},      {"sc_checker", "nvarchar(32)"}, {"sc_chkrq", "varchar(16)"},
    {"u_sn", "varchar(8)"},    {"sc_note", "nvarchar(200)"},   {"a_name", "nvarchar(32)"},
    {"sc_sn2", "varchar(16)"}, {"sc_yhje", "numeric(28,6)"},
};
// Against jxc_scrksp it drops sc_bz and gains gl_djh2 and id2, so a line can name the document it
// comes from.
const ColumnDef jxc_jgrksp[] = {
    {"gl_djh", "varchar(16)"},   {"sc_dj", "numeric(28,6)"}, {"sc_sl", "numeric(28,6)"},
    {"sc_zje", "numeric(28,6)"}, {"sc_flag", "int"},         {"g_sn", "varchar(32)"},
    {"a_name", "nvarchar(32)"},  {"gl_djh2", "varchar(16)"}, {"id2", "int"},
    {"t_ph", "varchar(64)"},     {"t_scrq", "varchar(16)"},  {"g_xlh", "text"},
};
// jb_id: the hand-over (jxc_poshb) that counted a record dated without a time; such a record
// cannot tell by its date alone whether it came before or after a hand-over of its day.
const ColumnDef jxc_crk[] = {
    {"gl_djh", "varchar(16)"},     {"crk_rq", "varchar(32)"},
    {"crk_flag", "varchar(1)"},    {"crk_je", "numeric(28,6)"},
    {"crk_note", "nvarchar(200)"}, {"a_name", "nvarchar(32)"},
    {"a_name2", "nvarchar(32)"},   {"jb_id", "int"},
};
// A row belongs to a pair of g_sn and hl_sn and gives hl_dxzk for it, while jxc_hyfl has one hl_zk
// per hl_sn. When a goods has no row for an hl_sn, the reader has to fall back on something else.
const ColumnDef jxc_dxdz[] = {
    {"g_sn", "varchar(32)"},
    {"hl_sn", "varchar(8)"},
    {"hl_dxzk", "numeric(28,6)"},
};
// hl_sn is carried by jxc_hyxx and jxc_dxdz, so removing a row here concerns both. hl_jfxx and
// hl_jfsx are two numeric columns of one type, and the table does not check that the first is the
// smaller.
const ColumnDef jxc_hyfl[] = {
    {"hl_sn", "varchar(8)"},      {"hl_name", "nvarchar(32)"},  {"hl_zk", "numeric(28,6)"},
    {"hl_jfxx", "numeric(28,6)"}, {"hl_jfsx", "numeric(28,6)"}, {"hl_pfsp", "bit"},
};
// hh_zlname is text stored beside the int hh_zl, so the two have to be written together. jxc_hyxx
// carries hh_sn, which leads to a row here.
const ColumnDef jxc_hyyh[] = {
    {"hh_sn", "varchar(8)"},       {"hh_name", "nvarchar(32)"},  {"hh_zl", "int"},
    {"hh_yh1", "numeric(28,6)"},   {"hh_yh2", "numeric(28,6)"},  {"hh_yh3", "numeric(28,6)"},
    {"hh_zlname", "nvarchar(32)"}, {"hh_note", "nvarchar(200)"},
};
// Each row pairs an hs_czje with an hs_zsje, so a further step is a further row. Nothing prevents
// two rows with the same hs_czje, and a look-up has to decide between them.
const ColumnDef jxc_hyczzs[] = {
    {"hs_sn", "varchar(8)"},
    {"hs_czje", "numeric(28,6)"},
    {"hs_zsje", "numeric(28,6)"},
    {"hs_note", "nvarchar(200)"},
};
// The prefix hz_ is used by jxc_hyzp and jxc_jxchz too, for columns of another kind; hz_sn and
// hz_name belong to this table alone.
const ColumnDef jxc_hyzdy[] = {
    {"hz_sn", "varchar(8)"},
    {"hz_name", "nvarchar(16)"},
};
// Other layouts refer to a row by hy_sn and not by hy_bh, so hy_bh can change without parting a
// member from its documents. hy_fsn has the type of hy_sn and can hold another row's code. hl_sn
// and hh_sn lead to jxc_hyfl and jxc_hyyh. The balances such as hy_jf and hy_ye are stored here,
// so a posting has to change them along with its own rows.
const ColumnDef jxc_hyxx[] = {
    {"hy_sn", "varchar(8)"},
    {"hy_fsn", "varchar(8)"},
    {"hy_bh", "varchar(32)"},
    {"hy_name", "nvarchar(32)"},
    {"hy_jm", "varchar(32)"},
    {"hy_status", "bit"},
    {"hl_sn", "varchar(8)"},
    {"hh_sn", "varchar(8)"},
    {"hy_mm", "varchar(16)"},
    {"hy_jf", "numeric(28,6)"},
    {"hy_zjf", "numeric(28,6)"},
    {"hy_zhje", "numeric(28,6)"},
    {"hy_ye", "numeric(28,6)"},
    {"hy_zje", "numeric(28,6)"},
    {"hy_jrrq", "varchar(16)"},
    {"hy_dqrq", "varchar(16)"},
    {"hy_sj", "bit"},
    {"hy_qx", "bit"},
    {"hy_cs", "int"},
    {"hy_syje", "numeric(28,6)"},
    {"hy_xjsyje", "numeric(28,6)"},
    {"hy_note", "nvarchar(200)"},
    {"hy_fd", "varchar(32)"},
    {"hy_fdzt", "varchar(32)"},
    {"hy_hyidkh", "varchar(32)"},
    {"hy_glnl", "int"},
    {"hy_sex", "nvarchar(2)"},
    {"hy_sr", "varchar(16)"},
    {"hy_tele", "varchar(32)"},
    {"hy_mobile", "varchar(16)"},
    {"hy_email", "varchar(64)"},
    {"hy_zjlx", "nvarchar(64)"},
    {"hy_zjhm", "nvarchar(64)"},
    {"hy_dwzy", "nvarchar(64)"},
    {"hy_address", "nvarchar(64)"},
    {"hy_qtxx", "nvarchar(64)"},
    {"hy_cg", "bit"},
    {"hy_chk", "bit"},
};
// Has two counts, hc_cs and hc_sycs, in the same row, for a pair of hy_sn and g_sn. The pair can
// recur with another hc_rq, so a reader that wants the whole for a goods has to sum.
const ColumnDef jxc_hycs[] = {
    {"hy_sn", "varchar(8)"},    {"g_sn", "varchar(32)"},      {"hc_rq", "varchar(32)"},
    {"hc_cs", "int"},           {"hc_sycs", "int"},           {"hc_sele", "bit"},
    {"hc_je", "numeric(28,6)"}, {"hc_note", "nvarchar(200)"}, {"a_name", "nvarchar(32)"},
};
// Adds gl_djh and hc_zt to the hc_ columns of jxc_hycs but has no link to a single row there: the
// two meet through hy_sn and g_sn.
const ColumnDef jxc_hycsjl[] = {
    {"hy_sn", "varchar(8)"},    {"g_sn", "varchar(32)"}, {"hc_rq", "varchar(32)"},  {"hc_cs", "int"},
    {"hc_je", "numeric(28,6)"}, {"hc_zt", "int"},        {"gl_djh", "varchar(16)"},
};
// The amount is spread over columns by means of payment, xf_xj to xf_zfbje, next to xf_je. A
// further means needs a further column and a change in each sum over them. xf_je is also a column
// of jxc_czxf.
const ColumnDef jxc_hyxf[] = {
    {"gl_djh", "varchar(16)"},    {"hy_sn", "varchar(8)"},       {"xf_rq", "varchar(32)"},
    {"xf_je", "numeric(28,6)"},   {"xf_yhje", "numeric(28,6)"},  {"xf_xj", "numeric(28,6)"},
    {"xf_czk", "numeric(28,6)"},  {"xf_xyk", "numeric(28,6)"},   {"xf_djq", "numeric(28,6)"},
    {"xf_wxje", "numeric(28,6)"}, {"xf_zfbje", "numeric(28,6)"}, {"xf_zlje", "numeric(28,6)"},
    {"xf_note", "nvarchar(200)"}, {"xf_zt", "varchar(32)"},      {"xf_fdzt", "varchar(32)"},
    {"xf_fd", "varchar(32)"},     {"xf_id", "varchar(32)"},      {"a_name", "nvarchar(32)"},
};
// hj_jfxx and hj_jfsx answer to hl_jfxx and hl_jfsx of jxc_hyfl, and hj_jbid is a separate
// identifier beside hj_sn, twice as wide.
const ColumnDef jxc_hyjbxx[] = {
    {"hj_sn", "varchar(8)"},     {"hj_jbid", "varchar(16)"},   {"hj_jbmc", "nvarchar(32)"},
    {"hj_zkl", "numeric(28,6)"}, {"hj_jfxx", "numeric(28,6)"}, {"hj_jfsx", "numeric(28,6)"},
};
// Uses the prefix hy_ of jxc_hyxx for its own columns, and hy_note, hy_zhje and hy_zjf occur in
// both. In a join by hy_sn these have to be qualified, or the document's figure is confused with
// the member's.
const ColumnDef jxc_hyxsd[] = {
    {"gl_djh", "varchar(16)"},    {"hy_sn", "varchar(8)"},      {"hy_xsrq", "varchar(32)"},
    {"hy_je", "numeric(28,6)"},   {"a_name", "nvarchar(32)"},   {"u_sn", "varchar(8)"},
    {"hy_note", "nvarchar(200)"}, {"hy_zffs", "int"},           {"hy_xj", "numeric(28,6)"},
    {"hy_czk", "numeric(28,6)"},  {"hy_yhk", "numeric(28,6)"},  {"hy_djq", "numeric(28,6)"},
    {"hy_zfje", "numeric(28,6)"}, {"hy_bcjf", "numeric(28,6)"}, {"hy_jfye", "numeric(28,6)"},
    {"hy_zhje", "numeric(28,6)"}, {"hy_zjf", "numeric(28,6)"},
};
// hy_zhje is also a column of the header jxc_hyxsd, which shares gl_djh; here it belongs to one
// line. There is no hy_sn, so the member is found through the header.
const ColumnDef jxc_hyxssp[] = {
    {"gl_djh", "varchar(16)"},   {"g_sn", "varchar(32)"},      {"hy_dj", "numeric(28,6)"},
    {"hy_sl", "numeric(28,6)"},  {"hy_zje", "numeric(28,6)"},  {"a_name", "nvarchar(32)"},
    {"hy_dzl", "numeric(28,6)"}, {"hy_zhje", "numeric(28,6)"}, {"g_xlh", "text"},
};
// dh_sl and dh_jf occur on the lines of jxc_dhzp as well. Here they are stored once per document,
// so code that changes lines has to bring them up to date.
const ColumnDef jxc_dhd[] = {
    {"gl_djh", "varchar(16)"},  {"hy_sn", "varchar(8)"},    {"dh_dhrq", "varchar(32)"},
    {"dh_sl", "numeric(28,6)"}, {"dh_jf", "numeric(28,6)"}, {"dh_note", "nvarchar(200)"},
    {"a_name", "nvarchar(32)"}, {"ck_sn", "varchar(8)"},
};
// dh_zpjf is stored with the line beside dh_jf, so a later change of g_zpjf in jxc_goods leaves
// past lines as they were.
const ColumnDef jxc_dhzp[] = {
    {"gl_djh", "varchar(16)"},  {"g_sn", "varchar(32)"},    {"dh_zpjf", "numeric(28,6)"},
    {"dh_sl", "numeric(28,6)"}, {"dh_jf", "numeric(28,6)"}, {"a_name", "nvarchar(32)"},
};
// Same columns in the same order as jxc_posthd, which keeps its rows in a table of their own; a
// total over both has to give the two sides their signs itself. The means of payment have a column
// each, so a sum of payments has to name every one of them. hy_sn and kh_sn are independent, and a
// row can hold both.
const ColumnDef jxc_posxsd[] = {
    {"gl_djh", "varchar(16)"},     {"hy_sn", "varchar(8)"},
    {"pos_xsrq", "varchar(32)"},   {"kh_sn", "varchar(8)"},
    {"ck_sn", "varchar(8)"},       {"pos_yfje", "numeric(28,6)"},
    {"pos_sfje", "numeric(28,6)"}, {"pos_mlje", "numeric(28,6)"},
    {"a_name", "nvarchar(32)"},    {"u_sn", "varchar(8)"},
    {"pos_note", "nvarchar(200)"}, {"pos_zffs", "int"},
    {"pos_xj", "numeric(28,6)"},   {"pos_czk", "numeric(28,6)"},
    {"pos_yhk", "numeric(28,6)"},  {"pos_djq", "numeric(28,6)"},
    {"pos_yhje", "numeric(28,6)"}, {"pos_yhzkje", "numeric(28,6)"},
    {"pos_wxje", "numeric(28,6)"}, {"pos_zfbje", "numeric(28,6)"},
    {"pos_zftype", "varchar(32)"}, {"pos_transactionid", "varchar(64)"},
    {"pos_rjid", "varchar(50)"},   {"pos_bcjf", "numeric(28,6)"},
    {"pos_jfye", "numeric(28,6)"}, {"pos_zlje", "numeric(28,6)"},
    {"pos_zjf", "numeric(28,6)"},
};
// pos_cbj, pos_zcb and g_zhxs are written with the line and so do not follow later changes of the
// goods. The day and the member are not here but in jxc_posxsd, reached by gl_djh.
const ColumnDef jxc_posxssp[] = {
    {"gl_djh", "varchar(16)"},     {"g_sn", "varchar(32)"},
    {"pos_dj", "numeric(28,6)"},   {"pos_sl", "numeric(28,6)"},
    {"pos_zje", "numeric(28,6)"},  {"t_zp", "nvarchar(16)"},
    {"a_name", "nvarchar(32)"},    {"pos_dzl", "numeric(28,6)"},
    {"pos_zhje", "numeric(28,6)"}, {"pos_cbj", "numeric(28,6)"},
    {"pos_zcb", "numeric(28,6)"},  {"pos_lsj", "numeric(28,6)"},
    {"pos_zsl", "numeric(28,6)"},  {"dw_name", "nvarchar(64)"},
    {"g_sptm", "varchar(64)"},     {"g_zhxs", "numeric(28,6)"},
    {"t_scrq", "varchar(16)"},     {"t_ph", "varchar(64)"},
    {"t_yxq", "varchar(16)"},      {"g_xlh", "text"},
};
// Column for column the layout of jxc_posxsd, down to the name pos_xsrq. The names alone do not
// tell the two apart, so in a union a query has to add a mark of its own.
const ColumnDef jxc_posthd[] = {
    {"gl_djh", "varchar(16)"},     {"hy_sn", "varchar(8)"},
    {"pos_xsrq", "varchar(32)"},   {"kh_sn", "varchar(8)"},
    {"ck_sn", "varchar(8)"},       {"pos_yfje", "numeric(28,6)"},
    {"pos_sfje", "numeric(28,6)"}, {"pos_mlje", "numeric(28,6)"},
    {"a_name", "nvarchar(32)"},    {"u_sn", "varchar(8)"},
    {"pos_note", "nvarchar(200)"}, {"pos_zffs", "int"},
    {"pos_xj", "numeric(28,6)"},   {"pos_czk", "numeric(28,6)"},
    {"pos_yhk", "numeric(28,6)"},  {"pos_djq", "numeric(28,6)"},
    {"pos_yhje", "numeric(28,6)"}, {"pos_yhzkje", "numeric(28,6)"},
    {"pos_wxje", "numeric(28,6)"}, {"pos_zfbje", "numeric(28,6)"},
    {"pos_zftype", "varchar(32)"}, {"pos_transactionid", "varchar(64)"},
    {"pos_rjid", "varchar(50)"},   {"pos_bcjf", "numeric(28,6)"},
    {"pos_jfye", "numeric(28,6)"}, {"pos_zlje", "numeric(28,6)"},
    {"pos_zjf", "numeric(28,6)"},
};
// Has pos_xssl next to pos_sl, two quantities on one line. Unlike jxc_posxssp it holds no pos_cbj
// or pos_zcb, so cost figures cannot be read from it.
const ColumnDef jxc_posthsp[] = {
    {"gl_djh", "varchar(16)"},     {"g_sn", "varchar(32)"},
    {"pos_dj", "numeric(28,6)"},   {"pos_xssl", "numeric(28,6)"},
    {"pos_sl", "numeric(28,6)"},   {"pos_zje", "numeric(28,6)"},
    {"a_name", "nvarchar(32)"},    {"pos_dzl", "numeric(28,6)"},
    {"pos_zhje", "numeric(28,6)"}, {"g_xlh", "text"},
};
// The names have no underscore, so a search for the prefix pos_ does not find them. posunique has
// 32 characters, twice the room of posnumber.
const ColumnDef jxc_postable[] = {
    {"posnumber", "varchar(16)"},
    {"posname", "nvarchar(32)"},
    {"posunique", "varchar(32)"},
};
// One column per setting, as in jxc_xtcs. jf_dbrq1 and jf_dbrq2 are text, so a test whether a date
// lies between them works when the three are written in the same form.
const ColumnDef jxc_jfsz[] = {
    {"jf_jfgz", "int"},
    {"jf_mfje", "numeric(28,6)"},
    {"jf_djjf", "bit"},
    {"jf_jsrjf", "numeric(28,6)"},
    {"jf_jsrjl", "numeric(28,6)"},
    {"jf_dbjf", "numeric(28,6)"},
    {"jf_dbrq1", "varchar(32)"},
    {"jf_dbrq2", "varchar(32)"},
    {"jf_yelj", "bit"},
    {"jf_hysk", "bit"},
    {"jf_qchy", "bit"},
    {"jf_xgxf", "bit"},
    {"jf_ick", "bit"},
    {"jf_icktype", "int"},
};
// Uses the prefix jf_ of the settings table jxc_jfsz, but its rows belong to a member by hy_sn.
// There is no gl_djh, so a row is not tied to a document.
const ColumnDef jxc_jfdh[] = {
    {"hy_sn", "varchar(8)"},    {"jf_xfjf", "numeric(28,6)"}, {"jf_rq", "varchar(32)"},
    {"a_name", "nvarchar(32)"}, {"jf_note", "nvarchar(200)"},
};
// The four texts pp_bt1, pp_bt2, pp_jz1 and pp_jz2 are columns with 64 characters each, so a third
// of a kind needs a new column. pp_khs and pp_fs are short text and not int, so they need
// converting before any reckoning.
const ColumnDef jxc_posprint[] = {
    {"pp_zjdy", "bit"},         {"pp_dkqx", "bit"},         {"pp_zdqz", "bit"},
    {"pp_dyfs", "int"},         {"pp_dyj", "int"},          {"pp_kd", "int"},
    {"pp_bt1", "nvarchar(64)"}, {"pp_bt2", "nvarchar(64)"}, {"pp_jz1", "nvarchar(64)"},
    {"pp_jz2", "nvarchar(64)"}, {"pp_khs", "varchar(2)"},   {"pp_fs", "varchar(4)"},
    {"pp_xfjf", "bit"},         {"pp_fkfs", "bit"},         {"pp_jedx", "bit"},
    {"pp_bzxx", "bit"},
};
// Pairs a name with an int, a row for each, so a new entry is a row and needs no change here.
const ColumnDef jxc_gnb[] = {
    {"gn_name", "nvarchar(32)"},
    {"gn_jz", "int"},
};
// The size is text of up to 32 characters, so code that uses it as a number has to convert it and
// settle what an unreadable value gives.
const ColumnDef jxc_posfont[] = {
    {"font_size", "varchar(32)"},
};
// Stands apart from jxc_poscs, though both use the prefix pos_; reading the till's settings takes
// more than one table.
const ColumnDef jxc_poskx[] = {
    {"pos_com", "varchar(8)"},
};
// Has one time, jb_time, and two users, where jxc_poshb has a begin, an end and one a_name. A row
// here marks a moment and not a span.
const ColumnDef jxc_jbgl[] = {
    {"jb_time", "varchar(32)"},    {"jb_curruser", "nvarchar(32)"}, {"jb_nextuser", "nvarchar(32)"},
    {"jb_jjzje", "numeric(28,6)"}, {"jb_bbskzje", "numeric(28,6)"}, {"jb_sjyyk", "numeric(28,6)"},
    {"jb_xfyyk", "numeric(28,6)"}, {"jb_note", "nvarchar(200)"},
};
// jxc_crk.jb_id names a row of this table, so removing a hand-over leaves records there that point
// to nothing. Five amounts have a second column with the suffix 2 (jb_xjje2, jb_yhkje2, jb_wxje2,
// jb_zfbje2 and jb_zlje2), so a total has to say which set it takes. The begin and end are text
// and compare in time order when both are written in one form.
const ColumnDef jxc_poshb[] = {
    {"jb_begintime", "varchar(32)"}, {"jb_endtime", "varchar(32)"},  {"a_name", "nvarchar(32)"},
    {"jb_xjje", "numeric(28,6)"},    {"jb_czkje", "numeric(28,6)"},  {"jb_yhkje", "numeric(28,6)"},
    {"jb_djqje", "numeric(28,6)"},   {"jb_wxje", "numeric(28,6)"},   {"jb_zfbje", "numeric(28,6)"},
    {"jb_zlje", "numeric(28,6)"},    {"jb_mlje", "numeric(28,6)"},   {"jb_thje", "numeric(28,6)"},
    {"jb_rkje", "numeric(28,6)"},    {"jb_ckje", "numeric(28,6)"},   {"jb_xsje", "numeric(28,6)"},
    {"jb_xjje2", "numeric(28,6)"},   {"jb_yhkje2", "numeric(28,6)"}, {"jb_wxje2", "numeric(28,6)"},
    {"jb_zfbje2", "numeric(28,6)"},  {"jb_zlje2", "numeric(28,6)"},  {"jb_xfje", "numeric(28,6)"},
    {"jb_yjje", "numeric(28,6)"},    {"jb_sjje", "numeric(28,6)"},   {"jb_note", "nvarchar(64)"},
};
// Its first eight columns are also in jxc_poshb with the same names and types; jb_xjxf, jb_yhkxf
// and jb_djqxf are its own. It has no columns for jb_wxje or jb_zfbje, so those payments cannot be
// read from here.
const ColumnDef jxc_jbgl2[] = {
    {"jb_begintime", "varchar(32)"}, {"jb_endtime", "varchar(32)"}, {"a_name", "nvarchar(32)"},
    {"jb_xjje", "numeric(28,6)"},    {"jb_czkje", "numeric(28,6)"}, {"jb_yhkje", "numeric(28,6)"},
    {"jb_djqje", "numeric(28,6)"},   {"jb_xfje", "numeric(28,6)"},  {"jb_xjxf", "numeric(28,6)"},
    {"jb_yhkxf", "numeric(28,6)"},   {"jb_djqxf", "numeric(28,6)"},
};
// The name column is a_admin here and not a_name, so a condition on a_name written for other
// tables does not work on this one.
const ColumnDef jxc_czxf[] = {
    {"hy_sn", "varchar(8)"},     {"xf_je", "numeric(28,6)"}, {"hy_rq", "varchar(32)"},
    {"a_admin", "nvarchar(32)"}, {"hy_bz", "nvarchar(64)"},
};
// rj_sl and rj_je are held for the whole gl_djh, and jxc_rjsp has both names again for each line;
// in a join the header's values repeat per line.
const ColumnDef jxc_rjd[] = {
    {"gl_djh", "varchar(16)"},  {"rj_rq", "varchar(32)"},   {"rj_sl", "numeric(28,6)"},
    {"rj_je", "numeric(28,6)"}, {"a_name", "nvarchar(32)"},
};
// rj_xsrq is on the line, so the lines of one gl_djh can have different dates, apart from rj_rq of
// the header.
const ColumnDef jxc_rjsp[] = {
    {"gl_djh", "varchar(16)"},  {"rj_xsrq", "varchar(32)"}, {"g_sn", "varchar(32)"},
    {"rj_sl", "numeric(28,6)"}, {"rj_je", "numeric(28,6)"}, {"a_name", "nvarchar(32)"},
};
// tj_nr has a fixed limit of 255 characters. A g_sn can have several rows, told apart by tj_rq.
const ColumnDef jxc_sptjb[] = {
    {"g_sn", "varchar(32)"},
    {"tj_rq", "varchar(32)"},
    {"tj_nr", "varchar(255)"},
    {"a_name", "nvarchar(32)"},
};
// zp_sl is stored here and is also the name of the quantity in jxc_zpjh, jxc_zsd and jxc_zszp.
// Postings in those tables do not change this one by themselves.
const ColumnDef jxc_zpxx[] = {
    {"zp_sn", "varchar(8)"},    {"zp_name", "nvarchar(32)"}, {"zp_jm", "varchar(32)"},
    {"zp_sl", "numeric(28,6)"}, {"zp_jf", "numeric(28,6)"},
};
// Each row adds a dated zp_sl to a zp_sn. The name and the other particulars are in jxc_zpxx, so a
// row whose zp_sn is gone there has no name.
const ColumnDef jxc_zpjh[] = {
    {"zp_sn", "varchar(8)"},      {"zp_jhrq", "varchar(32)"}, {"zp_sl", "numeric(28,6)"},
    {"zp_note", "nvarchar(200)"}, {"a_name", "nvarchar(32)"},
};
// Carries two document numbers: gl_djh is its own, shared with the lines in jxc_zszp, and gl_xsdjh
// has the same type and so can name another document.
const ColumnDef jxc_zsd[] = {
    {"gl_djh", "varchar(16)"},  {"gl_xsdjh", "varchar(16)"}, {"zp_zsrq", "varchar(32)"},
    {"zp_sl", "numeric(28,6)"}, {"zp_zl", "numeric(28,6)"},  {"zp_note", "nvarchar(200)"},
    {"a_name", "nvarchar(32)"},
};
// zp_sl here is for one zp_sn, that of jxc_zsd for the document. A document with 2 of one and 3 of
// another has two rows here, which sum to 5.
const ColumnDef jxc_zszp[] = {
    {"gl_djh", "varchar(16)"},
    {"zp_sn", "varchar(8)"},
    {"zp_sl", "numeric(28,6)"},
    {"a_name", "nvarchar(32)"},
};
// There is no gl_djh, so a row is found by hy_sn and hz_rq and not through a document. hz_dhjf and
// hz_dhje are separate amounts, and a row can hold both.
const ColumnDef jxc_hyzp[] = {
    {"hy_sn", "varchar(8)"},    {"g_sn", "varchar(8)"},       {"hz_sl", "numeric(28,6)"},
    {"hz_rq", "varchar(32)"},   {"hz_dhjf", "numeric(28,6)"}, {"hz_dhje", "numeric(28,6)"},
    {"a_name", "nvarchar(32)"},
};
// hy_mobile is copied into the row with the type it has in jxc_hyxx, so a number changed there
// later leaves this record as it was. Several rows can share one gl_djh, one for each member.
const ColumnDef jxc_smshy[] = {
    {"gl_djh", "varchar(16)"}, {"hy_sn", "varchar(8)"},       {"hy_mobile", "varchar(16)"},
    {"sms_rq", "varchar(32)"}, {"sms_note", "nvarchar(250)"}, {"a_name", "nvarchar(32)"},
};
// gl_djh and sms_note recur in jxc_smshy with the same types, where they stand beside a member.
// This table has no hy_sn, so the recipients are to be looked for there.
const ColumnDef jxc_sms[] = {
    {"gl_djh", "varchar(16)"},
    {"sms_rq", "varchar(16)"},
    {"sms_note", "nvarchar(250)"},
    {"a_name", "nvarchar(32)"},
};
// sms_cznote and sms_xfnote are as wide as sms_note in the two message tables. A text that grows
// when values are put into it can still pass 250 characters, so the finished text is what has to
// be measured.
const ColumnDef jxc_smscs[] = {
    {"sms_sign", "varchar(32)"},     {"sms_user", "varchar(32)"},     {"sms_pwd", "varchar(32)"},
    {"sms_cznote", "nvarchar(250)"}, {"sms_xfnote", "nvarchar(250)"},
};
// Most columns bear the English names usual in payment interfaces and have no table prefix. There
// out_trade_no and out_refund_no are the merchant's own numbers for a payment and a refund, while
// transaction_id and refund_id come from the provider. A refund thus needs a number of its own
// besides that of the payment it belongs to.
const ColumnDef jxc_wxfk[] = {
    {"gl_djh", "varchar(16)"},         {"auth_code", "varchar(32)"},
    {"out_trade_no", "varchar(32)"},   {"total_fee", "numeric(28,6)"},
    {"refund_fee", "numeric(28,6)"},   {"mch_create_ip", "varchar(16)"},
    {"service", "varchar(64)"},        {"out_refund_no", "varchar(32)"},
    {"err_code", "varchar(32)"},       {"err_msg", "nvarchar(32)"},
    {"refund_id", "varchar(64)"},      {"trade_type", "varchar(32)"},
    {"transaction_id", "varchar(64)"}, {"out_transaction_id", "varchar(64)"},
    {"mch_id", "varchar(32)"},         {"time_end", "varchar(32)"},
    {"wx_flag", "varchar(4)"},         {"wx_time", "varchar(32)"},
    {"a_name", "nvarchar(32)"},
};
// pos_jzqz and pos_jsqz are short text of four characters among int and bit columns, so leading
// zeros in them are kept: '02' stays '02', while an int would give 2.
const ColumnDef jxc_poscs[] = {
    {"pos_qxjk", "int"}, {"pos_jkzl", "int"},        {"pos_kxjk", "int"},        {"pos_dkqx", "bit"},
    {"pos_tmlx", "int"}, {"pos_jzqz", "varchar(4)"}, {"pos_jsqz", "varchar(4)"}, {"pos_jews", "int"},
    {"pos_djws", "int"}, {"pos_zlws", "int"},
};
// An ordinary table as far as its layout goes, listed in the Working group. a_name is the column
// that tells one user's rows from another's; clearing the table without a condition on it would
// remove the rows of others too.
const ColumnDef jxc_goodstmp[] = {
    {"g_sn", "varchar(32)"},
    {"g_sptm", "varchar(64)"},
    {"a_name", "nvarchar(32)"},
};
// g_name is copied beside g_sn, so the rows can be shown without a join. The six numeric columns
// have no say in which rows belong together; that is left to t_rq, g_sn and a_name.
const ColumnDef jxc_tempspbd[] = {
    {"t_rq", "varchar(32)"},    {"g_sn", "varchar(32)"},   {"g_name", "nvarchar(64)"},
    {"t_cg", "numeric(28,6)"},  {"t_ct", "numeric(28,6)"}, {"t_cj", "numeric(28,6)"},
    {"t_xs", "numeric(28,6)"},  {"t_xt", "numeric(28,6)"}, {"t_xj", "numeric(28,6)"},
    {"a_name", "nvarchar(32)"},
};
// Has no gl_djh, just gl_djh2, so its rows do not belong to a document by the usual column.
// jxc_tempspxf2 has all of its columns and four more.
const ColumnDef jxc_tempspxf[] = {
    {"g_sn", "varchar(32)"},      {"ts_dj", "numeric(28,6)"},    {"ts_cbj", "numeric(28,6)"},
    {"ts_zcb", "numeric(28,6)"},  {"ts_sl", "numeric(28,6)"},    {"ts_je", "numeric(28,6)"},
    {"ts_tax", "numeric(28,6)"},  {"ts_taxdj", "numeric(28,6)"}, {"ts_taxje", "numeric(28,6)"},
    {"ts_lsj", "numeric(28,6)"},  {"ts_zje", "numeric(28,6)"},   {"a_name", "nvarchar(32)"},
    {"ts_dzl", "numeric(28,6)"},  {"t_jhrq", "varchar(16)"},     {"ts_zhdj", "numeric(28,6)"},
    {"ts_note", "nvarchar(200)"}, {"t_zp", "nvarchar(16)"},      {"ghs_sn", "varchar(8)"},
    {"t_ddh", "varchar(32)"},     {"t_ph", "varchar(64)"},       {"t_scrq", "varchar(16)"},
    {"gl_djh2", "varchar(16)"},   {"hy_sn", "varchar(8)"},       {"g_xlh", "text"},
};
// A row is a day's or period's figure by yy_rq, without goods or place. The sums are stored values
// and have to be filled again to follow later documents.
const ColumnDef jxc_tempyyfx[] = {
    {"yy_rq", "varchar(32)"},     {"yy_cgsl", "numeric(28,6)"}, {"yy_cgje", "numeric(28,6)"},
    {"yy_xssl", "numeric(28,6)"}, {"yy_xsje", "numeric(28,6)"}, {"yy_xscb", "numeric(28,6)"},
    {"yy_xslr", "numeric(28,6)"}, {"a_name", "nvarchar(32)"},
};
// jxc_hycs without hc_sycs and hc_sele. A row carried over to that table therefore leaves the two
// without a value unless the code gives one.
const ColumnDef jxc_hycstmp[] = {
    {"hy_sn", "varchar(8)"},    {"g_sn", "varchar(32)"},      {"hc_rq", "varchar(32)"},   {"hc_cs", "int"},
    {"hc_je", "numeric(28,6)"}, {"hc_note", "nvarchar(200)"}, {"a_name", "nvarchar(32)"},
};
// Quantity and amount come in pairs for each direction, tmp_cksl with tmp_ckje and tmp_rksl with
// tmp_rkje. tmp_currkc and tmp_kc are two stock figures side by side, so a reader has to take care
// which one it means.
const ColumnDef jxc_cfsptmp[] = {
    {"g_sn", "varchar(32)"},         {"g_name", "nvarchar(64)"},    {"tmp_cksl", "numeric(28,6)"},
    {"tmp_ckje", "numeric(28,6)"},   {"tmp_rksl", "numeric(28,6)"}, {"tmp_rkje", "numeric(28,6)"},
    {"tmp_currkc", "numeric(28,6)"}, {"tmp_kc", "numeric(28,6)"},   {"a_name", "nvarchar(32)"},
    {"t_ph", "varchar(64)"},         {"t_scrq", "varchar(16)"},     {"g_xlh", "text"},
};
// pd_status is a bit here and an int in jxc_kcpd, so a status other than 0 or 1 does not survive a
// copy into this table. The place is held as ck_name and not as ck_sn.
const ColumnDef jxc_kcpdtemp[] = {
    {"gl_djh", "varchar(16)"},  {"pd_sl", "numeric(28,6)"}, {"sp_sl", "numeric(28,6)"},
    {"ck_name", "varchar(32)"}, {"pd_rq", "varchar(32)"},   {"pd_status", "bit"},
    {"a_name", "nvarchar(32)"},
};
// sp_dxdz and sp_tjsp are text of up to eight characters, while g_dxdz and g_tjsp of jxc_goods are
// bits, so a value from there has to be turned into text and a condition such as =1 does not carry
// over.
const ColumnDef jxc_sptjtmp[] = {
    {"hl_sn", "varchar(8)"},    {"hl_name", "nvarchar(32)"},  {"g_name", "varchar(32)"},
    {"sp_sj", "numeric(28,6)"}, {"sp_dzll", "numeric(28,6)"}, {"sp_zk", "numeric(28,6)"},
    {"sp_dxdz", "varchar(8)"},  {"sp_zzzk", "numeric(28,6)"}, {"sp_tjsp", "varchar(8)"},
    {"sp_tj", "numeric(28,6)"}, {"sp_zzdj", "numeric(28,6)"}, {"a_name", "nvarchar(32)"},
};
// jxc_plxx with a_name added at the end. The first six columns agree in order and type, so rows go
// over and back when a_name is added on the way in and left out on the way back.
const ColumnDef jxc_plxxtmp[] = {
    {"g_sn", "varchar(32)"},    {"pl_gsn", "varchar(32)"},    {"ck_sn", "varchar(8)"},
    {"pl_sl", "numeric(28,6)"}, {"pl_note", "nvarchar(200)"}, {"pl_flag", "varchar(1)"},
    {"a_name", "nvarchar(32)"},
};
// Follows jxc_scjgdwshpl in order and adds a_name. Against jxc_scjgdpl it lacks jg_rksl and id2,
// which a copy into that table has to supply or leave null.
const ColumnDef jxc_scjgdpltmp[] = {
    {"gl_djh", "varchar(16)"},   {"g_sn", "varchar(32)"},     {"pl_gsn", "varchar(32)"},
    {"pl_sl", "numeric(28,6)"},  {"pl_dj", "numeric(28,6)"},  {"pl_cb", "numeric(28,6)"},
    {"pl_zsl", "numeric(28,6)"}, {"pl_zcb", "numeric(28,6)"}, {"pl_note", "nvarchar(200)"},
    {"pl_flag", "varchar(1)"},   {"ck_sn", "varchar(8)"},     {"a_name", "nvarchar(32)"},
};
// Numbers that a window has taken for the document it is assembling (see numbering).
const ColumnDef jxc_numberhold[] = {
    {"gl_djh", "varchar(16)"},
    {"hold_key", "varchar(40)"},
    {"a_name", "nvarchar(32)"},
    {"hold_time", "varchar(19)"},
    {"hold_owner", "varchar(40)"},
};
// The running programs, with the operator logged in at each: a hold whose program is gone is
// released, and the clean-up and year-end close wait for the others to end (see numbering).
const ColumnDef jxc_numberowner[] = {
    {"ow_key", "varchar(40)"},      {"ow_host", "nvarchar(200)"}, {"ow_pid", "int"},
    {"ow_pidstart", "varchar(32)"}, {"ow_start", "varchar(19)"},  {"ow_beat", "varchar(19)"},
    {"ow_aname", "nvarchar(32)"},
};
// Has the same 24 columns in the same order as jxc_khjhsp, a_name included. No column marks a row
// as being in work; the table it is in does that, so a condition cannot tell the two sets apart
// after they are merged.
const ColumnDef jxc_khjhsptmp[] = {
    {"gl_djh", "varchar(16)"},
    {"g_sn", "varchar(32)"},
    {"jh_dj", "numeric(28,6)"},
    {"jh_zje", "numeric(28,6)"},
    {"jh_sl", "numeric(28,6)"},
    {"jh_hhsl", "numeric(28,6)"},
    {"jh_xssl", "numeric(28,6)"},
    {"jh_sl2", "numeric(28,6)"},
    {"jh_yj", "numeric(28,6)"},
    {"jh_yj2", "numeric(28,6)"},
    {"jh_zj", "numeric(28,6)"},
    {"jh_ts", "numeric(28,6)"},
    {"jh_zzj", "numeric(28,6)"},
    {"jh_thyj", "numeric(28,6)"},
    {"gl_djh2", "varchar(16)"},
    {"jh_flag", "varchar(4)"},
    {"jh_kmmc", "nvarchar(32)"},
    {"t_ph", "varchar(64)"},
    {"t_mjph", "varchar(64)"},
    {"t_scrq", "varchar(16)"},
    {"t_yxq", "varchar(16)"},
    {"g_xlh", "text"},
    {"id2", "int"},
    {"a_name", "nvarchar(32)"},
};
// Quantity and amount come in four pairs: hz_kc with hz_kczje, hz_rksl with hz_rkzje, hz_cksl with
// hz_ckzje and hz_glkc with hz_glkczje. hz_flag and the two free texts say what kind of row it is,
// so a sum over the table has to choose by hz_flag first, or unlike rows are added up.
const ColumnDef jxc_jxchz[] = {
    {"g_sn", "varchar(32)"},       {"hz_txt1", "nvarchar(32)"},   {"hz_txt2", "nvarchar(32)"},
    {"hz_flag", "varchar(4)"},     {"hz_kc", "numeric(28,6)"},    {"hz_kczje", "numeric(28,6)"},
    {"hz_rksl", "numeric(28,6)"},  {"hz_rkzje", "numeric(28,6)"}, {"hz_cksl", "numeric(28,6)"},
    {"hz_ckzje", "numeric(28,6)"}, {"hz_glkc", "numeric(28,6)"},  {"hz_glkczje", "numeric(28,6)"},
    {"a_name", "nvarchar(32)"},
};
// jxc_goodsdw with a_name at the end; a price column added there has to be added here too if rows
// are to pass between them whole.
const ColumnDef jxc_goodsdwtmp[] = {
    {"g_sn", "varchar(32)"},     {"dw_name", "nvarchar(64)"}, {"g_sptm", "varchar(64)"},
    {"g_zhxs", "numeric(28,6)"}, {"g_jj", "numeric(28,6)"},   {"g_sj", "numeric(28,6)"},
    {"g_sj1", "numeric(28,6)"},  {"g_sj2", "numeric(28,6)"},  {"g_sj3", "numeric(28,6)"},
    {"g_sj4", "numeric(28,6)"},  {"g_sj5", "numeric(28,6)"},  {"g_lsj", "numeric(28,6)"},
    {"g_scjj", "numeric(28,6)"}, {"g_cbj", "numeric(28,6)"},  {"g_pjjj", "numeric(28,6)"},
    {"a_name", "nvarchar(32)"},
};
// The columns agree with jxc_tempspxf as far as t_zp, the seventeenth. Then ts_zsl, dw_name and
// g_sptm come in, and t_yxq after t_scrq, which makes 28 columns against 24. Inserts that serve
// both tables therefore have to name their columns.
const ColumnDef jxc_tempspxf2[] = {
    {"g_sn", "varchar(32)"},       {"ts_dj", "numeric(28,6)"},
    {"ts_cbj", "numeric(28,6)"},   {"ts_zcb", "numeric(28,6)"},
    {"ts_sl", "numeric(28,6)"},    {"ts_je", "numeric(28,6)"},
    {"ts_tax", "numeric(28,6)"},   {"ts_taxdj", "numeric(28,6)"},
    {"ts_taxje", "numeric(28,6)"}, {"ts_lsj", "numeric(28,6)"},
    {"ts_zje", "numeric(28,6)"},   {"a_name", "nvarchar(32)"},
    {"ts_dzl", "numeric(28,6)"},   {"t_jhrq", "varchar(16)"},
    {"ts_zhdj", "numeric(28,6)"},  {"ts_note", "nvarchar(200)"},
    {"t_zp", "nvarchar(16)"},      {"ts_zsl", "numeric(28,6)"},
    {"dw_name", "nvarchar(64)"},   {"g_sptm", "varchar(64)"},
    {"ghs_sn", "varchar(8)"},      {"t_ddh", "varchar(32)"},
    {"t_ph", "varchar(64)"},       {"t_scrq", "varchar(16)"},
    {"t_yxq", "varchar(16)"},      {"gl_djh2", "varchar(16)"},
    {"hy_sn", "varchar(8)"},       {"g_xlh", "text"},
};

} // namespace

// Gives the layouts in the order of the list, group by group from System to Working. The list is
// built at the first call, and C++ makes that first build run once even when several threads
// arrive together. A caller that wants one table or one group has to search the vector, as there
// is no index by name.
const std::vector<TableLayout>& tableLayouts() {
    // An entry joins a table's name, its group and its column array. The compiler does not compare
    // the name with the array, so an entry that pairs the name of one table with the columns of
    // another would still build. An array that is not entered here yields no layout, so a new
    // table needs both. The arrays have static storage and outlive the list.
    static const std::vector<TableLayout> all = {
        {"jxc_skin", TableGroup::System, jxc_skin},
        {"jxc_import", TableGroup::System, jxc_import},
        {"jxc_importchk", TableGroup::System, jxc_importchk},
        {"jxc_importdata", TableGroup::System, jxc_importdata},
        {"jxc_goodsremind", TableGroup::System, jxc_goodsremind},
        {"jxc_admin", TableGroup::System, jxc_admin},
        {"jxc_company", TableGroup::System, jxc_company},
        {"jxc_log", TableGroup::System, jxc_log},
        {"jxc_txm", TableGroup::System, jxc_txm},
        {"jxc_bbgl", TableGroup::System, jxc_bbgl},
        {"jxc_tx", TableGroup::System, jxc_tx},
        {"jxc_backup", TableGroup::System, jxc_backup},
        {"jxc_fd", TableGroup::System, jxc_fd},
        {"jxc_lsfdxx", TableGroup::System, jxc_lsfdxx},
        {"jxc_nj", TableGroup::System, jxc_nj},
        {"jxc_tm", TableGroup::System, jxc_tm},
        {"jxc_tmdy", TableGroup::System, jxc_tmdy},
        {"jxc_role", TableGroup::System, jxc_role},
        {"jxc_mryt", TableGroup::System, jxc_mryt},
        {"jxc_xtcs", TableGroup::System, jxc_xtcs},
        {"jxc_txdisp", TableGroup::System, jxc_txdisp},
        {"jxc_bqjl", TableGroup::System, jxc_bqjl},
        {"jxc_goodsclass", TableGroup::MasterData, jxc_goodsclass},
        {"jxc_goods", TableGroup::MasterData, jxc_goods},
        {"jxc_goodsprice", TableGroup::MasterData, jxc_goodsprice},
        {"jxc_color", TableGroup::MasterData, jxc_color},
        {"jxc_dw", TableGroup::MasterData, jxc_dw},
        {"jxc_ggxh", TableGroup::MasterData, jxc_ggxh},
        {"jxc_ckxx", TableGroup::MasterData, jxc_ckxx},
        {"jxc_ghsxx", TableGroup::MasterData, jxc_ghsxx},
        {"jxc_ghstype", TableGroup::MasterData, jxc_ghstype},
        {"jxc_zone", TableGroup::MasterData, jxc_zone},
        {"jxc_khxx", TableGroup::MasterData, jxc_khxx},
        {"jxc_khtype", TableGroup::MasterData, jxc_khtype},
        {"jxc_user", TableGroup::MasterData, jxc_user},
        {"jxc_djbz", TableGroup::MasterData, jxc_djbz},
        {"jxc_fkfs", TableGroup::MasterData, jxc_fkfs},
        {"jxc_yhzh", TableGroup::MasterData, jxc_yhzh},
        {"jxc_fylx", TableGroup::MasterData, jxc_fylx},
        {"jxc_ghsjsfs", TableGroup::MasterData, jxc_ghsjsfs},
        {"jxc_dept", TableGroup::MasterData, jxc_dept},
        {"jxc_kdgs", TableGroup::MasterData, jxc_kdgs},
        {"jxc_goodstm", TableGroup::MasterData, jxc_goodstm},
        {"jxc_goodsdw", TableGroup::MasterData, jxc_goodsdw},
        {"jxc_hjxx", TableGroup::MasterData, jxc_hjxx},
        {"jxc_ghsfk", TableGroup::Documents, jxc_ghsfk},
        {"jxc_khfk", TableGroup::Documents, jxc_khfk},
        {"jxc_jhsp", TableGroup::Documents, jxc_jhsp},
        {"jxc_jhd", TableGroup::Documents, jxc_jhd},
        {"jxc_shdj", TableGroup::Documents, jxc_shdj},
        {"jxc_shsp", TableGroup::Documents, jxc_shsp},
        {"jxc_thd", TableGroup::Documents, jxc_thd},
        {"jxc_thsp", TableGroup::Documents, jxc_thsp},
        {"jxc_fkmx", TableGroup::Documents, jxc_fkmx},
        {"jxc_lsxssp", TableGroup::Documents, jxc_lsxssp},
        {"jxc_lsxsd", TableGroup::Documents, jxc_lsxsd},
        {"jxc_xsthsp", TableGroup::Documents, jxc_xsthsp},
        {"jxc_xsthd", TableGroup::Documents, jxc_xsthd},
        {"jxc_ghsbj", TableGroup::Documents, jxc_ghsbj},
        {"jxc_khbj", TableGroup::Documents, jxc_khbj},
        {"jxc_lsxssptemp", TableGroup::Documents, jxc_lsxssptemp},
        {"jxc_ckjth", TableGroup::Documents, jxc_ckjth},
        {"jxc_ghslx", TableGroup::Documents, jxc_ghslx},
        {"jxc_khlx", TableGroup::Documents, jxc_khlx},
        {"jxc_ywyrz", TableGroup::Documents, jxc_ywyrz},
        {"jxc_jhgl", TableGroup::Documents, jxc_jhgl},
        {"jxc_wxsp", TableGroup::Documents, jxc_wxsp},
        {"jxc_wxd", TableGroup::Documents, jxc_wxd},
        {"jxc_fcwxd", TableGroup::Documents, jxc_fcwxd},
        {"jxc_khjh", TableGroup::Documents, jxc_khjh},
        {"jxc_khjhsp", TableGroup::Documents, jxc_khjhsp},
        {"jxc_rksp", TableGroup::Documents, jxc_rksp},
        {"jxc_rkd", TableGroup::Documents, jxc_rkd},
        {"jxc_cksp", TableGroup::Documents, jxc_cksp},
        {"jxc_ckd", TableGroup::Documents, jxc_ckd},
        {"jxc_kdd", TableGroup::Documents, jxc_kdd},
        {"jxc_xshhsp", TableGroup::Documents, jxc_xshhsp},
        {"jxc_xshhd", TableGroup::Documents, jxc_xshhd},
        {"jxc_kcsp", TableGroup::Stock, jxc_kcsp},
        {"jxc_goodslist", TableGroup::Stock, jxc_goodslist},
        {"jxc_dbsp", TableGroup::Stock, jxc_dbsp},
        {"jxc_kcdbd", TableGroup::Stock, jxc_kcdbd},
        {"jxc_cfd", TableGroup::Stock, jxc_cfd},
        {"jxc_cfsp", TableGroup::Stock, jxc_cfsp},
        {"jxc_kbd", TableGroup::Stock, jxc_kbd},
        {"jxc_kbsp", TableGroup::Stock, jxc_kbsp},
        {"jxc_bsd", TableGroup::Stock, jxc_bsd},
        {"jxc_bssp", TableGroup::Stock, jxc_bssp},
        {"jxc_byd", TableGroup::Stock, jxc_byd},
        {"jxc_bysp", TableGroup::Stock, jxc_bysp},
        {"jxc_kcpd", TableGroup::Stock, jxc_kcpd},
        {"jxc_kcpdsp", TableGroup::Stock, jxc_kcpdsp},
        {"jxc_kcjs", TableGroup::Stock, jxc_kcjs},
        {"jxc_tkc", TableGroup::Stock, jxc_tkc},
        {"jxc_xjyh", TableGroup::Ledgers, jxc_xjyh},
        {"jxc_yyfy", TableGroup::Ledgers, jxc_yyfy},
        {"jxc_htgl", TableGroup::Ledgers, jxc_htgl},
        {"jxc_ftpcs", TableGroup::Ledgers, jxc_ftpcs},
        {"jxc_khhtgl", TableGroup::Ledgers, jxc_khhtgl},
        {"jxc_gdzc", TableGroup::Ledgers, jxc_gdzc},
        {"jxc_zcmx", TableGroup::Ledgers, jxc_zcmx},
        {"jxc_ysyfk", TableGroup::Ledgers, jxc_ysyfk},
        {"jxc_ysyfk_dj", TableGroup::Ledgers, jxc_ysyfk_dj},
        {"jxc_fpdjb", TableGroup::Ledgers, jxc_fpdjb},
        {"jxc_plxx", TableGroup::Production, jxc_plxx},
        {"jxc_scjgd", TableGroup::Production, jxc_scjgd},
        {"jxc_scjgdlb", TableGroup::Production, jxc_scjgdlb},
        {"jxc_scjgdpl", TableGroup::Production, jxc_scjgdpl},
        {"jxc_scjgdwsh", TableGroup::Production, jxc_scjgdwsh},
        {"jxc_scjgdwshlb", TableGroup::Production, jxc_scjgdwshlb},
        {"jxc_scjgdwshpl", TableGroup::Production, jxc_scjgdwshpl},
        {"jxc_wfjgd", TableGroup::Production, jxc_wfjgd},
        {"jxc_wfjgdpl", TableGroup::Production, jxc_wfjgdpl},
        {"jxc_wfshd", TableGroup::Production, jxc_wfshd},
        {"jxc_wftzd", TableGroup::Production, jxc_wftzd},
        {"jxc_wftzdpl", TableGroup::Production, jxc_wftzdpl},
        {"jxc_scrkd", TableGroup::Production, jxc_scrkd},
        {"jxc_scrksp", TableGroup::Production, jxc_scrksp},
        {"jxc_scrkdwsh", TableGroup::Production, jxc_scrkdwsh},
        {"jxc_scrkspwsh", TableGroup::Production, jxc_scrkspwsh},
        {"jxc_bmlyd", TableGroup::Production, jxc_bmlyd},
        {"jxc_bmlysp", TableGroup::Production, jxc_bmlysp},
        {"jxc_plan", TableGroup::Production, jxc_plan},
        {"jxc_planlb", TableGroup::Production, jxc_planlb},
        {"jxc_planpl", TableGroup::Production, jxc_planpl},
        {"jxc_planpd", TableGroup::Production, jxc_planpd},
        {"jxc_jgrkd", TableGroup::Production, jxc_jgrkd},
        {"jxc_jgrksp", TableGroup::Production, jxc_jgrksp},
        {"jxc_crk", TableGroup::Till, jxc_crk},
        {"jxc_dxdz", TableGroup::Till, jxc_dxdz},
        {"jxc_hyfl", TableGroup::Till, jxc_hyfl},
        {"jxc_hyyh", TableGroup::Till, jxc_hyyh},
        {"jxc_hyczzs", TableGroup::Till, jxc_hyczzs},
        {"jxc_hyzdy", TableGroup::Till, jxc_hyzdy},
        {"jxc_hyxx", TableGroup::Till, jxc_hyxx},
        {"jxc_hycs", TableGroup::Till, jxc_hycs},
        {"jxc_hycsjl", TableGroup::Till, jxc_hycsjl},
        {"jxc_hyxf", TableGroup::Till, jxc_hyxf},
        {"jxc_hyjbxx", TableGroup::Till, jxc_hyjbxx},
        {"jxc_hyxsd", TableGroup::Till, jxc_hyxsd},
        {"jxc_hyxssp", TableGroup::Till, jxc_hyxssp},
        {"jxc_dhd", TableGroup::Till, jxc_dhd},
        {"jxc_dhzp", TableGroup::Till, jxc_dhzp},
        {"jxc_posxsd", TableGroup::Till, jxc_posxsd},
        {"jxc_posxssp", TableGroup::Till, jxc_posxssp},
        {"jxc_posthd", TableGroup::Till, jxc_posthd},
        {"jxc_posthsp", TableGroup::Till, jxc_posthsp},
        {"jxc_postable", TableGroup::Till, jxc_postable},
        {"jxc_jfsz", TableGroup::Till, jxc_jfsz},
        {"jxc_jfdh", TableGroup::Till, jxc_jfdh},
        {"jxc_posprint", TableGroup::Till, jxc_posprint},
        {"jxc_gnb", TableGroup::Till, jxc_gnb},
        {"jxc_posfont", TableGroup::Till, jxc_posfont},
        {"jxc_poskx", TableGroup::Till, jxc_poskx},
        {"jxc_jbgl", TableGroup::Till, jxc_jbgl},
        {"jxc_poshb", TableGroup::Till, jxc_poshb},
        {"jxc_jbgl2", TableGroup::Till, jxc_jbgl2},
        {"jxc_czxf", TableGroup::Till, jxc_czxf},
        {"jxc_rjd", TableGroup::Till, jxc_rjd},
        {"jxc_rjsp", TableGroup::Till, jxc_rjsp},
        {"jxc_sptjb", TableGroup::Till, jxc_sptjb},
        {"jxc_zpxx", TableGroup::Till, jxc_zpxx},
        {"jxc_zpjh", TableGroup::Till, jxc_zpjh},
        {"jxc_zsd", TableGroup::Till, jxc_zsd},
        {"jxc_zszp", TableGroup::Till, jxc_zszp},
        {"jxc_hyzp", TableGroup::Till, jxc_hyzp},
        {"jxc_smshy", TableGroup::Till, jxc_smshy},
        {"jxc_sms", TableGroup::Till, jxc_sms},
        {"jxc_smscs", TableGroup::Till, jxc_smscs},
        {"jxc_wxfk", TableGroup::Till, jxc_wxfk},
        {"jxc_poscs", TableGroup::Till, jxc_poscs},
        {"jxc_goodstmp", TableGroup::Working, jxc_goodstmp},
        {"jxc_tempspbd", TableGroup::Working, jxc_tempspbd},
        {"jxc_tempspxf", TableGroup::Working, jxc_tempspxf},
        {"jxc_tempyyfx", TableGroup::Working, jxc_tempyyfx},
        {"jxc_hycstmp", TableGroup::Working, jxc_hycstmp},
        {"jxc_cfsptmp", TableGroup::Working, jxc_cfsptmp},
        {"jxc_kcpdtemp", TableGroup::Working, jxc_kcpdtemp},
        {"jxc_sptjtmp", TableGroup::Working, jxc_sptjtmp},
        {"jxc_plxxtmp", TableGroup::Working, jxc_plxxtmp},
        {"jxc_scjgdpltmp", TableGroup::Working, jxc_scjgdpltmp},
        {"jxc_khjhsptmp", TableGroup::Working, jxc_khjhsptmp},
        {"jxc_jxchz", TableGroup::Working, jxc_jxchz},
        {"jxc_goodsdwtmp", TableGroup::Working, jxc_goodsdwtmp},
        {"jxc_tempspxf2", TableGroup::Working, jxc_tempspxf2},
        {"jxc_numberhold", TableGroup::Working, jxc_numberhold},
        {"jxc_numberowner", TableGroup::Working, jxc_numberowner},
    };
    // The reference stays valid until the program ends, and the vector is const, so callers can
    // hold on to it and read it without a copy or a lock.
    return all;
}

} // namespace schema
