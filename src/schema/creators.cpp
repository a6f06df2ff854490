/*
 * Gives tables of the account database creators without parameters, so that a caller can rebuild
 * one without spelling its name. Control goes straight to createTable, which finds the layout by
 * the name passed, drops the table with its rows, creates it again and inserts its default rows.
 * Nothing is returned: a failure comes out as an exception. The functions share the data module's
 * account connection and scratch query, so F_DataModule must exist and be connected first. The
 * creation statements declare no foreign keys, so they set no order between tables.
 */
#include "schema/creators.h"

#include "schema/creator.h"

namespace schema {

// The name is resolved at run time: a misspelt one still compiles and raises a Usage error, "no
// creator for table ...", when the function is called.
void createJxcSkin() {
    createTable("jxc_skin");
}
void createJxcImport() {
    createTable("jxc_import");
}
void createJxcImportchk() {
    createTable("jxc_importchk");
}
void createJxcImportdata() {
    createTable("jxc_importdata");
}
void createJxcGoodsremind() {
    createTable("jxc_goodsremind");
}
// This table is in accountTables(), so connectDatabase refuses a database that lacks it. The same
// holds for jxc_company, jxc_log, jxc_role, jxc_xtcs, jxc_goods and jxc_ckxx.
void createJxcAdmin() {
    createTable("jxc_admin");
}
void createJxcCompany() {
    createTable("jxc_company");
}
// DataModuleCreate inserts log_time, a_name and log_note here, so the layout must keep those three
// columns. Recreating the table discards the lines logged so far.
void createJxcLog() {
    createTable("jxc_log");
}
void createJxcTxm() {
    createTable("jxc_txm");
}
void createJxcBbgl() {
    createTable("jxc_bbgl");
}
void createJxcTx() {
    createTable("jxc_tx");
}
void createJxcBackup() {
    createTable("jxc_backup");
}
void createJxcFd() {
    createTable("jxc_fd");
}
void createJxcLsfdxx() {
    createTable("jxc_lsfdxx");
}
void createJxcNj() {
    createTable("jxc_nj");
}
// jxc_tm, jxc_txm and jxc_tx are separate tables with names a letter apart; passing the wrong one
// empties another table without an error.
void createJxcTm() {
    createTable("jxc_tm");
}
void createJxcTmdy() {
    createTable("jxc_tmdy");
}
void createJxcRole() {
    createTable("jxc_role");
}
void createJxcMryt() {
    createTable("jxc_mryt");
}
// The one table whose default rows createTable appends through QuerySelect, which is closed after
// each row. A caller still reading from that shared query would lose its result.
void createJxcXtcs() {
    createTable("jxc_xtcs");
}
void createJxcTxdisp() {
    createTable("jxc_txdisp");
}
void createJxcBqjl() {
    createTable("jxc_bqjl");
}
// ADOQueryGoodsClass and ADOQueryGoodsClass2 read this table in id order, the second with
// gc_pid<>0. The layout must keep gc_pid, and a row that leaves it NULL does not show in the
// second query.
void createJxcGoodsclass() {
    createTable("jxc_goodsclass");
}
// QueryGoodsFilter selects g_name from this table, so that column has to stay in the layout.
void createJxcGoods() {
    createTable("jxc_goods");
}
void createJxcGoodsprice() {
    createTable("jxc_goodsprice");
}
void createJxcColor() {
    createTable("jxc_color");
}
void createJxcDw() {
    createTable("jxc_dw");
}
void createJxcGgxh() {
    createTable("jxc_ggxh");
}
void createJxcCkxx() {
    createTable("jxc_ckxx");
}
void createJxcGhsxx() {
    createTable("jxc_ghsxx");
}
void createJxcGhstype() {
    createTable("jxc_ghstype");
}
void createJxcZone() {
    createTable("jxc_zone");
}
void createJxcKhxx() {
    createTable("jxc_khxx");
}
void createJxcKhtype() {
    createTable("jxc_khtype");
}
void createJxcUser() {
    createTable("jxc_user");
}
void createJxcDjbz() {
    createTable("jxc_djbz");
}
void createJxcFkfs() {
    createTable("jxc_fkfs");
}
void createJxcYhzh() {
    createTable("jxc_yhzh");
}
void createJxcFylx() {
    createTable("jxc_fylx");
}
void createJxcGhsjsfs() {
    createTable("jxc_ghsjsfs");
}
void createJxcDept() {
    createTable("jxc_dept");
}
void createJxcKdgs() {
    createTable("jxc_kdgs");
}
// One letter short of jxc_goodstmp, which has its own creator further down.
void createJxcGoodstm() {
    createTable("jxc_goodstm");
}
void createJxcGoodsdw() {
    createTable("jxc_goodsdw");
}
void createJxcHjxx() {
    createTable("jxc_hjxx");
}
void createJxcGhsfk() {
    createTable("jxc_ghsfk");
}
void createJxcKhfk() {
    createTable("jxc_khfk");
}
void createJxcJhsp() {
    createTable("jxc_jhsp");
}
void createJxcJhd() {
    createTable("jxc_jhd");
}
void createJxcShdj() {
    createTable("jxc_shdj");
}
void createJxcShsp() {
    createTable("jxc_shsp");
}
void createJxcThd() {
    createTable("jxc_thd");
}
void createJxcThsp() {
    createTable("jxc_thsp");
}
void createJxcFkmx() {
    createTable("jxc_fkmx");
}
void createJxcLsxssp() {
    createTable("jxc_lsxssp");
}
void createJxcLsxsd() {
    createTable("jxc_lsxsd");
}
void createJxcXsthsp() {
    createTable("jxc_xsthsp");
}
void createJxcXsthd() {
    createTable("jxc_xsthd");
}
void createJxcGhsbj() {
    createTable("jxc_ghsbj");
}
void createJxcKhbj() {
    createTable("jxc_khbj");
}
// Despite the suffix, creationStatement writes a plain "create table", so the table and its rows
// outlast the connection, unlike an SQL temporary table.
void createJxcLsxssptemp() {
    createTable("jxc_lsxssptemp");
}
void createJxcCkjth() {
    createTable("jxc_ckjth");
}
// Not the same table as jxc_ghstype, just as jxc_khlx is not jxc_khtype; each pair has two layouts
// and two creators.
void createJxcGhslx() {
    createTable("jxc_ghslx");
}
void createJxcKhlx() {
    createTable("jxc_khlx");
}
void createJxcYwyrz() {
    createTable("jxc_ywyrz");
}
void createJxcJhgl() {
    createTable("jxc_jhgl");
}
void createJxcWxsp() {
    createTable("jxc_wxsp");
}
void createJxcWxd() {
    createTable("jxc_wxd");
}
void createJxcFcwxd() {
    createTable("jxc_fcwxd");
}
void createJxcKhjh() {
    createTable("jxc_khjh");
}
void createJxcKhjhsp() {
    createTable("jxc_khjhsp");
}
void createJxcRksp() {
    createTable("jxc_rksp");
}
void createJxcRkd() {
    createTable("jxc_rkd");
}
void createJxcCksp() {
    createTable("jxc_cksp");
}
void createJxcCkd() {
    createTable("jxc_ckd");
}
void createJxcKdd() {
    createTable("jxc_kdd");
}
void createJxcXshhsp() {
    createTable("jxc_xshhsp");
}
void createJxcXshhd() {
    createTable("jxc_xshhd");
}
// jxc_kcsp and jxc_cksp differ only in the order of two letters, and both are valid names, so a
// slip here raises nothing.
void createJxcKcsp() {
    createTable("jxc_kcsp");
}
void createJxcGoodslist() {
    createTable("jxc_goodslist");
}
void createJxcDbsp() {
    createTable("jxc_dbsp");
}
void createJxcKcdbd() {
    createTable("jxc_kcdbd");
}
void createJxcCfd() {
    createTable("jxc_cfd");
}
void createJxcCfsp() {
    createTable("jxc_cfsp");
}
void createJxcKbd() {
    createTable("jxc_kbd");
}
void createJxcKbsp() {
    createTable("jxc_kbsp");
}
void createJxcBsd() {
    createTable("jxc_bsd");
}
void createJxcBssp() {
    createTable("jxc_bssp");
}
void createJxcByd() {
    createTable("jxc_byd");
}
void createJxcBysp() {
    createTable("jxc_bysp");
}
void createJxcKcpd() {
    createTable("jxc_kcpd");
}
void createJxcKcpdsp() {
    createTable("jxc_kcpdsp");
}
void createJxcKcjs() {
    createTable("jxc_kcjs");
}
void createJxcTkc() {
    createTable("jxc_tkc");
}
void createJxcXjyh() {
    createTable("jxc_xjyh");
}
void createJxcYyfy() {
    createTable("jxc_yyfy");
}
void createJxcHtgl() {
    createTable("jxc_htgl");
}
void createJxcFtpcs() {
    createTable("jxc_ftpcs");
}
void createJxcKhhtgl() {
    createTable("jxc_khhtgl");
}
void createJxcGdzc() {
    createTable("jxc_gdzc");
}
void createJxcZcmx() {
    createTable("jxc_zcmx");
}
void createJxcYsyfk() {
    createTable("jxc_ysyfk");
}
// The table name has a second underscore that the function name lacks. The string must keep it,
// because findTableLayout evens out only the case of letters.
void createJxcYsyfkDj() {
    createTable("jxc_ysyfk_dj");
}
void createJxcFpdjb() {
    createTable("jxc_fpdjb");
}
void createJxcPlxx() {
    createTable("jxc_plxx");
}
// Each call opens and commits a transaction of its own. Calling this and the jxc_scjgdlb and
// jxc_scjgdpl creators in turn does not by itself make them one unit: a failure in the last does
// not undo the first.
void createJxcScjgd() {
    createTable("jxc_scjgd");
}
void createJxcScjgdlb() {
    createTable("jxc_scjgdlb");
}
void createJxcScjgdpl() {
    createTable("jxc_scjgdpl");
}
void createJxcScjgdwsh() {
    createTable("jxc_scjgdwsh");
}
void createJxcScjgdwshlb() {
    createTable("jxc_scjgdwshlb");
}
void createJxcScjgdwshpl() {
    createTable("jxc_scjgdwshpl");
}
void createJxcWfjgd() {
    createTable("jxc_wfjgd");
}
void createJxcWfjgdpl() {
    createTable("jxc_wfjgdpl");
}
void createJxcWfshd() {
    createTable("jxc_wfshd");
}
void createJxcWftzd() {
    createTable("jxc_wftzd");
}
void createJxcWftzdpl() {
    createTable("jxc_wftzdpl");
}
void createJxcScrkd() {
    createTable("jxc_scrkd");
}
void createJxcScrksp() {
    createTable("jxc_scrksp");
}
void createJxcScrkdwsh() {
    createTable("jxc_scrkdwsh");
}
void createJxcScrkspwsh() {
    createTable("jxc_scrkspwsh");
}
void createJxcBmlyd() {
    createTable("jxc_bmlyd");
}
void createJxcBmlysp() {
    createTable("jxc_bmlysp");
}
// The call acts on ADOConn, so the account set that connectDatabase opened last is the one whose
// table is replaced.
void createJxcPlan() {
    createTable("jxc_plan");
}
void createJxcPlanlb() {
    createTable("jxc_planlb");
}
void createJxcPlanpl() {
    createTable("jxc_planpl");
}
void createJxcPlanpd() {
    createTable("jxc_planpd");
}
void createJxcJgrkd() {
    createTable("jxc_jgrkd");
}
void createJxcJgrksp() {
    createTable("jxc_jgrksp");
}
void createJxcCrk() {
    createTable("jxc_crk");
}
void createJxcDxdz() {
    createTable("jxc_dxdz");
}
void createJxcHyfl() {
    createTable("jxc_hyfl");
}
void createJxcHyyh() {
    createTable("jxc_hyyh");
}
void createJxcHyczzs() {
    createTable("jxc_hyczzs");
}
void createJxcHyzdy() {
    createTable("jxc_hyzdy");
}
// Whether a new table starts empty is not decided here: defaultRowsOf returns no rows for a table
// without an entry in the default lists, and the insert loop then does nothing.
void createJxcHyxx() {
    createTable("jxc_hyxx");
}
void createJxcHycs() {
    createTable("jxc_hycs");
}
void createJxcHycsjl() {
    createTable("jxc_hycsjl");
}
void createJxcHyxf() {
    createTable("jxc_hyxf");
}
void createJxcHyjbxx() {
    createTable("jxc_hyjbxx");
}
void createJxcHyxsd() {
    createTable("jxc_hyxsd");
}
void createJxcHyxssp() {
    createTable("jxc_hyxssp");
}
void createJxcDhd() {
    createTable("jxc_dhd");
}
void createJxcDhzp() {
    createTable("jxc_dhzp");
}
void createJxcPosxsd() {
    createTable("jxc_posxsd");
}
void createJxcPosxssp() {
    createTable("jxc_posxssp");
}
void createJxcPosthd() {
    createTable("jxc_posthd");
}
void createJxcPosthsp() {
    createTable("jxc_posthsp");
}
void createJxcPostable() {
    createTable("jxc_postable");
}
void createJxcJfsz() {
    createTable("jxc_jfsz");
}
void createJxcJfdh() {
    createTable("jxc_jfdh");
}
void createJxcPosprint() {
    createTable("jxc_posprint");
}
void createJxcGnb() {
    createTable("jxc_gnb");
}
void createJxcPosfont() {
    createTable("jxc_posfont");
}
void createJxcPoskx() {
    createTable("jxc_poskx");
}
void createJxcJbgl() {
    createTable("jxc_jbgl");
}
void createJxcPoshb() {
    createTable("jxc_poshb");
}
// The trailing 2 is part of the name: jxc_jbgl and jxc_jbgl2 have separate layouts, and recreating
// one leaves the rows of the other.
void createJxcJbgl2() {
    createTable("jxc_jbgl2");
}
void createJxcCzxf() {
    createTable("jxc_czxf");
}
void createJxcRjd() {
    createTable("jxc_rjd");
}
void createJxcRjsp() {
    createTable("jxc_rjsp");
}
void createJxcSptjb() {
    createTable("jxc_sptjb");
}
void createJxcZpxx() {
    createTable("jxc_zpxx");
}
void createJxcZpjh() {
    createTable("jxc_zpjh");
}
void createJxcZsd() {
    createTable("jxc_zsd");
}
void createJxcZszp() {
    createTable("jxc_zszp");
}
void createJxcHyzp() {
    createTable("jxc_hyzp");
}
void createJxcSmshy() {
    createTable("jxc_smshy");
}
void createJxcSms() {
    createTable("jxc_sms");
}
void createJxcSmscs() {
    createTable("jxc_smscs");
}
void createJxcWxfk() {
    createTable("jxc_wxfk");
}
void createJxcPoscs() {
    createTable("jxc_poscs");
}
// Calling this on an existing table also empties it, since the drop removes the old rows and only
// default rows, if there are some, come back.
void createJxcGoodstmp() {
    createTable("jxc_goodstmp");
}
void createJxcTempspbd() {
    createTable("jxc_tempspbd");
}
void createJxcTempspxf() {
    createTable("jxc_tempspxf");
}
void createJxcTempyyfx() {
    createTable("jxc_tempyyfx");
}
void createJxcHycstmp() {
    createTable("jxc_hycstmp");
}
void createJxcCfsptmp() {
    createTable("jxc_cfsptmp");
}
// The statements run through QueryTmp, so a caller must not count on that scratch query keeping
// its own statement across the call.
void createJxcKcpdtemp() {
    createTable("jxc_kcpdtemp");
}
void createJxcSptjtmp() {
    createTable("jxc_sptjtmp");
}
void createJxcPlxxtmp() {
    createTable("jxc_plxxtmp");
}
void createJxcScjgdpltmp() {
    createTable("jxc_scjgdpltmp");
}
void createJxcKhjhsptmp() {
    createTable("jxc_khjhsptmp");
}
void createJxcJxchz() {
    createTable("jxc_jxchz");
}
void createJxcGoodsdwtmp() {
    createTable("jxc_goodsdwtmp");
}
// A further table needs its layout in tableLayouts() before a creator like this can work; default
// rows are optional.
void createJxcTempspxf2() {
    createTable("jxc_tempspxf2");
}

} // namespace schema
