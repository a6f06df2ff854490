/*
 * Closes a business year in one transaction: it sums the documents up to the year's end into
 * jxc_nj, turns the last running balances of four ledgers into opening rows of the next year, then
 * deletes what is dated in or before the closed year. A Selection, built by documents(), carries
 * the date condition and its bound values through the counts, the sums and the deletions, so that
 * they agree on which rows belong to the close. deletedGroups() is the one list behind both the
 * deletion and the table names given out. Sums and balances must be read before the deletion
 * removes their rows.
 */
#include "shell/yearendclose.h"

#include "business/numbering.h"
#include "business/openingrows.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <vector>

namespace shell {

namespace {

// The documents of one kind that a close takes in: a header table with its number column and
// a condition on its own date (and status or number prefix), with bound values.
struct Selection {
    // Table and column names are joined into the SQL text, so they have to be fixed identifiers;
    // what varies is bound through values.
    QString header;
    QString key;
    QString condition;
    // One entry per question mark in condition, in the same order.
    QVariantList values;
};

// Compares texts, so the year is padded to four digits to match the start of a date. For 2023 the
// bound text is "2023": rows dated 2023-12-31 or 2019-05-02 are taken, one dated 2024-01-01 is
// not. An empty date sorts before the year and is taken, a null date is not. Without a status
// column, documents of any status are taken.
Selection documents(const char* header, const char* key, const char* dateColumn, int year,
                    const char* statusColumn = nullptr, const char* prefix = nullptr) {
    Selection selection{header,
                        key,
                        QString("substr(%1, 1, 4) <= ?").arg(dateColumn),
                        {QString::number(year).rightJustified(4, '0')}};
    // The status test adds no bound value, so the year stays first in values and the prefix
    // second.
    if (statusColumn) selection.condition += QString(" and %1 = 1").arg(statusColumn);
    if (prefix) {
        // The comparison takes two characters of the number, so a longer prefix would match
        // nothing.
        selection.condition += QString(" and substr(%1, 1, 2) = ?").arg(key);
        selection.values << QString::fromUtf8(prefix);
    }
    return selection;
}

double number(const db::Statement& select) {
    return schema::getValue(select).toDouble();
}

int countOf(const Selection& selection) {
    return schema::getValue(
               db::Statement(
                   QString("select count(*) from %1 where %2").arg(selection.header, selection.condition),
                   selection.values))
        .toInt();
}

double sumOfHeaders(const Selection& selection, const QString& expression) {
    return number(db::Statement(
        QString("select sum(%1) from %2 where %3").arg(expression, selection.header, selection.condition),
        selection.values));
}

// Adds up lines through their headers: the inner select lists the numbers of the selected headers,
// so a line counts by its header's date and status. For purchases it reads "from jxc_jhsp where
// j_sn in (select j_sn from jxc_jhd where ...)". The headers must still exist when it runs. A null
// lineKey means that the lines' number column has the same name as the header's.
double sumOfLines(const Selection& selection, const char* lineTable, const QString& expression,
                  const char* lineKey = nullptr) {
    return number(db::Statement(QString("select sum(%1) from %2 where %3 in (select %4 from %5 where %6)")
                                    .arg(expression, lineTable, lineKey ? lineKey : selection.key,
                                         selection.key, selection.header, selection.condition),
                                selection.values));
}

// Holds the year and the day that the summary rows of one close share. The year is padded as in
// documents(), and yearIsClosed looks for that same text.
class SummaryWriter {
public:
    SummaryWriter(int year, const QDate& today)
        : year_(QString::number(year).rightJustified(4, '0')), today_(today.toString("yyyy-MM-dd")) {}

    // Adds a row on each call and replaces none. The amount comes before the quantity in the
    // parameters, but nj_sl before nj_je in the statement; a swap would still compile, as both are
    // doubles.
    void updateNj(const QString& item, int count, double amount, double quantity) {
        schema::execSQL(db::Statement("insert into jxc_nj (nj_jsrq, nj_year, nj_xm, nj_ds, nj_sl, nj_je) "
                                      "values (?, ?, ?, ?, ?, ?)",
                                      {today_, year_, item, count, quantity, amount}));
    }

private:
    QString year_;
    QString today_;
};

struct LinesOf {
    const char* table;
    const char* key; // the lines' column that holds the header's number
};

// An empty key goes with a header without lines: the deletion needs the key just for the lines'
// inner select.
struct DeletedGroup {
    std::vector<LinesOf> lines;
    const char* header;
    const char* key;
    const char* dateColumn;
};

// The order is that of the deletion. The ledgers that get opening rows (jxc_goodslist, jxc_ysyfk,
// jxc_fpdjb, jxc_xjyh) are listed too and lose their other closed rows; jxc_nj is not, so the
// summaries stay. A new kind of document needs an entry here to be deleted and a call in
// writeSummaries to be summed.
const std::vector<DeletedGroup>& deletedGroups() {
    static const std::vector<DeletedGroup> groups = {
        {{}, "jxc_log", "", "log_time"},
        {{{"jxc_jhsp", "j_sn"}}, "jxc_jhd", "j_sn", "j_jhrq"},
        {{{"jxc_thsp", "gl_djh"}}, "jxc_thd", "gl_djh", "th_thrq"},
        {{{"jxc_lsxssp", "gl_djh"}, {"jxc_planpd", "gl_djh"}}, "jxc_lsxsd", "gl_djh", "ls_xsrq"},
        {{{"jxc_xsthsp", "gl_djh"}}, "jxc_xsthd", "gl_djh", "th_xsrq"},
        {{{"jxc_rksp", "gl_djh"}}, "jxc_rkd", "gl_djh", "rk_rq"},
        {{{"jxc_cksp", "gl_djh"}}, "jxc_ckd", "gl_djh", "ck_rq"},
        {{{"jxc_dbsp", "gl_djh"}}, "jxc_kcdbd", "gl_djh", "db_dbrq"},
        {{{"jxc_bssp", "gl_djh"}}, "jxc_bsd", "gl_djh", "bs_bsrq"},
        {{{"jxc_bysp", "gl_djh"}}, "jxc_byd", "gl_djh", "by_byrq"},
        {{{"jxc_cfsp", "gl_djh"}}, "jxc_cfd", "gl_djh", "cf_cfrq"},
        {{{"jxc_kbsp", "gl_djh"}}, "jxc_kbd", "gl_djh", "kb_kbrq"},
        {{}, "jxc_jhgl", "", "jh_rq"},
        {{{"jxc_kcpdsp", "gl_djh"}}, "jxc_kcpd", "gl_djh", "pd_rq"},
        {{}, "jxc_kcjs", "", "js_rq"},
        {{{"jxc_posxssp", "gl_djh"}}, "jxc_posxsd", "gl_djh", "pos_xsrq"},
        {{{"jxc_posthsp", "gl_djh"}}, "jxc_posthd", "gl_djh", "pos_xsrq"},
        {{}, "jxc_tempspbd", "", "t_rq"},
        {{}, "jxc_xjyh", "", "xj_rq"},
        {{}, "jxc_yyfy", "", "fy_rq"},
        {{{"jxc_wxsp", "gl_djh"}}, "jxc_wxd", "gl_djh", "wx_xsrq"},
        {{{"jxc_bmlysp", "gl_djh"}}, "jxc_bmlyd", "gl_djh", "ly_rq"},
        {{}, "jxc_fcwxd", "", "wx_rq"},
        {{{"jxc_scjgdlb", "gl_djh"}, {"jxc_scjgdpl", "gl_djh"}}, "jxc_scjgd", "gl_djh", "jg_scrq"},
        {{{"jxc_scrksp", "gl_djh"}}, "jxc_scrkd", "gl_djh", "sc_rq"},
        {{{"jxc_wfjgdpl", "gl_djh"}}, "jxc_wfjgd", "gl_djh", "wf_fdrq"},
        {{{"jxc_wftzdpl", "gl_djh"}}, "jxc_wftzd", "gl_djh", "wt_rq"},
        {{}, "jxc_wfshd", "", "ws_shrq"},
        {{{"jxc_planlb", "gl_djh"}, {"jxc_planpl", "gl_djh"}}, "jxc_plan", "gl_djh", "jg_rq"},
        {{}, "jxc_goodslist", "", "gl_kdrq"},
        {{}, "jxc_ysyfk", "", "k_rq"},
        {{}, "jxc_ysyfk_dj", "", "k_rq"},
        {{{"jxc_dhzp", "gl_djh"}}, "jxc_dhd", "gl_djh", "dh_dhrq"},
        {{}, "jxc_crk", "", "crk_rq"},
        {{}, "jxc_fpdjb", "", "fp_rq"},
        {{}, "jxc_kdd", "", "kd_rq"},
    };
    return groups;
}

// Writes its rows even when no document matches, with a count of 0. The selections have no lower
// bound, so documents left from earlier years are summed into this year's rows.
void writeSummaries(int year, const QDate& today) {
    SummaryWriter nj(year, today);
    // Serves the kinds whose quantity is on the lines. The amount comes from the lines or the
    // headers, as amountOnLines says, or is 0 when its expression is empty. The sign turns the
    // amount alone: two returns with 5 pieces for 200 in all give count 2, amount -200 and
    // quantity 5.
    const auto plain = [&](const char* item, const Selection& selection, const char* lineTable,
                           const char* quantity, const QString& amount, bool amountOnLines, int sign = 1) {
        const double amountValue = amount.isEmpty()
                                       ? 0.0
                                       : (amountOnLines ? sumOfLines(selection, lineTable, amount)
                                                        : sumOfHeaders(selection, amount));
        nj.updateNj(QString::fromUtf8(item), countOf(selection), sign * amountValue,
                    sumOfLines(selection, lineTable, quantity));
    };

    plain("采购进货单", documents("jxc_jhd", "j_sn", "j_jhrq", year, "j_status"), "jxc_jhsp", "jh_sl",
          "j_yfje", false);
    plain("采购退货单", documents("jxc_thd", "gl_djh", "th_thrq", year, "th_status"), "jxc_thsp", "th_sl",
          "th_yfje", false, -1);
    plain("商品销售单", documents("jxc_lsxsd", "gl_djh", "ls_xsrq", year, "ls_status"), "jxc_lsxssp", "ls_sl",
          "ls_yfje", false);
    plain("顾客退货单", documents("jxc_xsthd", "gl_djh", "th_xsrq", year, "th_status"), "jxc_xsthsp", "th_sl",
          "th_yfje", false, -1);
    // Receipts, issues and transfers of stock pass no amount expression, so their nj_je is 0.
    plain("商品入库单", documents("jxc_rkd", "gl_djh", "rk_rq", year, "rk_status"), "jxc_rksp", "rk_sl", "",
          false);
    plain("商品出库单", documents("jxc_ckd", "gl_djh", "ck_rq", year, "ck_status"), "jxc_cksp", "ck_sl", "",
          false);
    plain("库存调拨单", documents("jxc_kcdbd", "gl_djh", "db_dbrq", year, "db_status"), "jxc_dbsp", "db_sl",
          "", false);
    plain("商品报损单", documents("jxc_bsd", "gl_djh", "bs_bsrq", year, "bs_status"), "jxc_bssp", "bs_sl",
          "bs_zje", true);
    plain("商品报溢单", documents("jxc_byd", "gl_djh", "by_byrq", year, "by_status"), "jxc_bysp", "by_sl",
          "by_zje", true);

    // A split has the goods taken apart on its header and the resulting goods on its lines, so it
    // gives two rows with the same count. A header with cf_sl 2 and cf_cbj 30 adds 60 to the first
    // row's amount and 2 to its quantity.
    const Selection splits = documents("jxc_cfd", "gl_djh", "cf_cfrq", year, "cf_status");
    const int splitCount = countOf(splits);
    nj.updateNj("被拆分商品", splitCount, sumOfHeaders(splits, "cf_sl * cf_cbj"),
                sumOfHeaders(splits, "cf_sl"));
    nj.updateNj("拆分成的商品", splitCount, sumOfLines(splits, "jxc_cfsp", "cf_zje"),
                sumOfLines(splits, "jxc_cfsp", "cf_sl"));

    // The mirror of a split: the header holds the bundle made, the lines hold what went into it.
    const Selection bundles = documents("jxc_kbd", "gl_djh", "kb_kbrq", year, "kb_status");
    const int bundleCount = countOf(bundles);
    nj.updateNj("捆绑成的商品", bundleCount, sumOfHeaders(bundles, "kb_sl * kb_cbj"),
                sumOfHeaders(bundles, "kb_sl"));
    nj.updateNj("被捆绑的商品", bundleCount, sumOfLines(bundles, "jxc_kbsp", "kb_zje"),
                sumOfLines(bundles, "jxc_kbsp", "kb_sl"));

    // Both figures are header sums. The amount column takes the sum of kc_sl here, with no price
    // in it.
    const Selection stocktakes = documents("jxc_kcpd", "gl_djh", "pd_rq", year, "pd_status");
    nj.updateNj("库存盘点单", countOf(stocktakes), sumOfHeaders(stocktakes, "kc_sl"),
                sumOfHeaders(stocktakes, "pd_sl"));

    // Two kinds share jxc_bmlyd, as two others share jxc_scrkd below, and the start of the number
    // parts them. A document with another prefix is in neither row, yet it is deleted with the
    // rest, as the deletion goes by date.
    plain("部门领用单", documents("jxc_bmlyd", "gl_djh", "ly_rq", year, "ly_status", "LY"), "jxc_bmlysp",
          "ly_sl", "ly_zje", false);
    plain("部门退回单", documents("jxc_bmlyd", "gl_djh", "ly_rq", year, "ly_status", "LT"), "jxc_bmlysp",
          "ly_sl", "ly_zje", false, -1);
    plain("生产入库单", documents("jxc_scrkd", "gl_djh", "sc_rq", year, "sc_status", "SC"), "jxc_scrksp",
          "sc_sl", "sc_yfje", false);
    plain("生产退库单", documents("jxc_scrkd", "gl_djh", "sc_rq", year, "sc_status", "ST"), "jxc_scrksp",
          "sc_sl", "sc_yfje", false, -1);
    plain("生产加工单", documents("jxc_scjgd", "gl_djh", "jg_scrq", year, "jg_status"), "jxc_scjgdlb",
          "jg_sl", "jg_zcb", true);

    // The order's own figures are on its header and its materials on the lines, hence two rows
    // from one selection.
    const Selection outsourced = documents("jxc_wfjgd", "gl_djh", "wf_fdrq", year, "wf_status");
    const int outsourcedCount = countOf(outsourced);
    nj.updateNj("外发加工单", outsourcedCount, sumOfHeaders(outsourced, "wf_yfje"),
                sumOfHeaders(outsourced, "wf_sl"));
    nj.updateNj("外发加工单配料", outsourcedCount, sumOfLines(outsourced, "jxc_wfjgdpl", "pl_zcb"),
                sumOfLines(outsourced, "jxc_wfjgdpl", "pl_zsl"));
    const Selection adjustments = documents("jxc_wftzd", "gl_djh", "wt_rq", year, "wt_status");
    nj.updateNj("外发加工单配料调整", outsourcedCount, sumOfLines(adjustments, "jxc_wftzdpl", "pl_zcb"),
                sumOfLines(adjustments, "jxc_wftzdpl", "pl_zsl"));

    plain("生产计划单", documents("jxc_plan", "gl_djh", "jg_rq", year, "jg_status"), "jxc_planlb", "jg_sl",
          "jg_zcb", true);

    // No status column is given, so exchange documents of any status count.
    const Selection exchanges = documents("jxc_dhd", "gl_djh", "dh_dhrq", year);
    nj.updateNj("赠品兑换单", countOf(exchanges), 0, sumOfHeaders(exchanges, "dh_sl"));
}

// The first value read, 0 for none.
double balanceOf(const db::ResultSet& found, int column = 0) {
    return found.isEmpty() ? 0.0 : found.valueAt(0, column).toDouble();
}

// What each running balance of the closed year stood at, kept as one opening row per key dated
// the first day after it, so that the balances go on and a later recompute starts from them.
// Each opening row is the key's closed row of the lowest id, rewritten: it then comes first among
// the rows of its day, as ids order rows of one date, and it stays where the rows it stands for
// were. The deletion that follows leaves it, as it is dated after the closed year. A row that
// names no goods, warehouse, partner or account is no key's balance.
void keepOpeningRows(int year, const QDate& today) {
    db::Connection& db = schema::database();
    const QString yearText = QString::number(year).rightJustified(4, '0');
    // Example for 2023: a key has row 5 of 2023-03-01 with stock 10 and row 9 of 2023-11-20 with
    // stock 7. Row 5 becomes the opening row dated 2024-01-01 with stock 7, and row 9 is deleted
    // later. A row 12 dated 2024-01-01 still sorts after row 5.
    const QString opening = QString::number(year + 1).rightJustified(4, '0') + "-01-01";
    const QString mark = QString::fromUtf8(business::openingRowMark);
    const QString todayText = today.toString("yyyy-MM-dd");

    // Stock: the stock, cost and value after each goods item's last row in each warehouse.
    const db::ResultSet pairs = db.select(
        db::Statement("select g_sn, ck_sn, min(id) from jxc_goodslist where substr(gl_kdrq, 1, 4) <= ? and "
                      "coalesce(g_sn, '')<>'' and coalesce(ck_sn, '')<>'' group by g_sn, ck_sn order by 3",
                      {yearText}));
    // Each update moves a row of its own key out of the closed year, so the balances read for
    // later keys are not affected.
    for (int r = 0; r < pairs.recordCount(); ++r) {
        // The date sorts before the id, as a row entered later may carry an earlier date: row 20
        // of 2023-02-01 does not win over row 9 of 2023-11-20. This must run before the update,
        // which rewrites this very row when the key has a single closed row.
        const db::ResultSet last = db.select(db::Statement(
            "select coalesce(gl_kc, 0), coalesce(gl_pjjj, 0), coalesce(gl_kczje, 0) from jxc_goodslist where "
            "g_sn=? and ck_sn=? and substr(gl_kdrq, 1, 4) <= ? order by gl_kdrq desc, id desc limit 1",
            {pairs.valueAt(r, 0), pairs.valueAt(r, 1), yearText}));
        const double stock = balanceOf(last, 0);
        const double cost = balanceOf(last, 1);
        // Goes back into gl_kczje as it was stored and may differ from cost times stock: 3 pieces
        // at 3.3333 with a stored value of 10.00 get an amount of 9.9999.
        const double value = balanceOf(last, 2);
        // The row's amount is the stock at its cost unrounded, so that a recompute from it gives the
        // cost again.
        db.exec(db::Statement(
            "update jxc_goodslist set gl_flag='qc', gl_djh='', gl_kdrq=?, gl_dj=?, gl_cbj=?, gl_zcb=0, "
            "gl_sl=?, "
            "gl_dzl=1, gl_zje=?, gl_je=?, gl_tax=0, gl_taxdj=?, gl_taxje=0, gl_lsj=0, gl_lr=0, gl_qxsl=0, "
            "gl_sqsl=0, gl_sqje=0, gl_pjjj=?, gl_kc=?, gl_kczje=?, gl_note=?, gl_chkrq=?, gl_fdmc='', "
            "ghs_sn='', ghs_name=?, u_name='', gl_sysl=?, gl_dqkc=0, id2=0, gl_djh2='' where id=?",
            {opening, cost, cost, stock, cost * stock, cost * stock, cost, cost, stock, value, mark,
             todayText, mark, stock, pairs.valueAt(r, 2)}));
    }

    // Receivables and payables: the balance after each partner's last row.
    const db::ResultSet partners = db.select(
        db::Statement("select k_type, k_ghskh, min(id) from jxc_ysyfk where substr(k_rq, 1, 4) <= ? and "
                      "coalesce(k_ghskh, '')<>'' group by k_type, k_ghskh order by 3",
                      {yearText}));
    // k_type is part of the key, so a partner with rows of two types gets two opening rows, each
    // with its own balance.
    for (int r = 0; r < partners.recordCount(); ++r) {
        const double balance =
            balanceOf(db.select(db::Statement("select coalesce(k_ljje, 0) from jxc_ysyfk where k_type=? and "
                                              "k_ghskh=? and substr(k_rq, 1, 4) <= ? "
                                              "order by k_rq desc, id desc limit 1",
                                              {partners.valueAt(r, 0), partners.valueAt(r, 1), yearText})));
        // The balance goes into both k_qcje and k_ljje while the row's own amounts are set to 0.
        // The document numbers are blanked, as the row no longer stands for a document.
        db.exec(db::Statement("update jxc_ysyfk set gl_djh='', gl_djh2='', k_rq=?, k_fkfs='', k_yfje=0, "
                              "k_sfje=0, k_qcje=?, k_yhje=0, "
                              "k_ljje=?, k_flag=1, k_djlx=?, k_djtxt=?, k_note=?, u_sn='' where id=?",
                              {opening, balance, balance, QString(business::openingRowKind), mark, mark,
                               partners.valueAt(r, 2)}));
    }

    // Invoices: the balance after each partner's last taken row.
    const db::ResultSet invoiced = db.select(
        db::Statement("select fp_type, fp_ghskh, min(id) from jxc_fpdjb where substr(fp_rq, 1, 4) <= ? and "
                      "coalesce(fp_ghskh, '')<>'' group by fp_type, fp_ghskh order by 3",
                      {yearText}));
    // The keys above include rows with fp_check 0, but the balance does not read them: a partner
    // with no other rows opens at 0. The rewritten row gets fp_check=1 whatever it had before,
    // otherwise the next close would pass over it.
    for (int r = 0; r < invoiced.recordCount(); ++r) {
        const double balance = balanceOf(db.select(
            db::Statement("select coalesce(fp_ljje, 0) from jxc_fpdjb where fp_type=? and fp_ghskh=? and "
                          "fp_check<>0 and substr(fp_rq, 1, 4) <= ? order by fp_rq desc, id desc limit 1",
                          {invoiced.valueAt(r, 0), invoiced.valueAt(r, 1), yearText})));
        db.exec(db::Statement(
            "update jxc_fpdjb set gl_djh='', fp_rq=?, fp_no='', fp_yfje=0, fp_sfje=0, fp_kpje=0, fp_qcje=?, "
            "fp_ljje=?, fp_flag=1, fp_djlx=?, fp_djtxt=?, fp_note=?, fp_check=1, fp_chkrq=?, fp_kprq='', "
            "u_sn='' where id=?",
            {opening, balance, balance, QString(business::openingRowKind), mark, mark, todayText,
             invoiced.valueAt(r, 2)}));
    }

    // Cash and bank: the balance after each account's last taken row.
    const db::ResultSet accounts =
        db.select(db::Statement("select xj_kmmc, min(id) from jxc_xjyh where substr(xj_rq, 1, 4) <= ? and "
                                "coalesce(xj_kmmc, '')<>'' group by xj_kmmc order by 2",
                                {yearText}));
    // An account none of whose closed rows has xj_chk '1' opens at 0, as balanceOf gives 0 for an
    // empty result.
    for (int r = 0; r < accounts.recordCount(); ++r) {
        const double balance = balanceOf(db.select(
            db::Statement("select coalesce(xj_ljje, 0) from jxc_xjyh where xj_kmmc=? and xj_chk='1' and "
                          "substr(xj_rq, 1, 4) <= ? order by xj_rq desc, id desc limit 1",
                          {accounts.valueAt(r, 0), yearText})));
        // Unlike the partner rows, this one carries the balance as its own amount, xj_je, as well
        // as in xj_ljje.
        db.exec(
            db::Statement("update jxc_xjyh set xj_rq=?, gl_djh='', xj_dlx=?, xj_je=?, xj_ljje=?, xj_chk='1', "
                          "u_name='', ghs_name='', ghs_sn='', ck_name='', xj_note=? where id=?",
                          {opening, mark, balance, balance, mark, accounts.valueAt(r, 1)}));
    }
}

void deleteClosedRows(int year) {
    for (const DeletedGroup& group : deletedGroups()) {
        // Pending documents go as well: only the date decides.
        const Selection selection = documents(group.header, group.key, group.dateColumn, year);
        // Lines go before their header because the inner select finds them through it; with the
        // header gone they would stay behind.
        for (const LinesOf& lines : group.lines)
            schema::execSQL(db::Statement(
                QString("delete from %1 where %2 in (select %3 from %4 where %5)")
                    .arg(lines.table, lines.key, selection.key, selection.header, selection.condition),
                selection.values));
        schema::execSQL(db::Statement(
            QString("delete from %1 where %2").arg(selection.header, selection.condition), selection.values));
    }
}

} // namespace

// One summary row is proof enough, as writeSummaries writes rows even for a year without
// documents. The year must match exactly: closing 2023 also takes in documents of 2022, but
// yearIsClosed(2022) stays false unless 2022 was closed itself.
bool yearIsClosed(int year) {
    return !schema::getValue(db::Statement("select nj_year from jxc_nj where nj_year = ? limit 1",
                                           {QString::number(year).rightJustified(4, '0')}))
                .isEmpty();
}

// The deletion comes last because both steps before it read rows that it removes, and because the
// opening rows must have their new date by then or they would be deleted too. The check for other
// programs stands before the first write.
void closeYear(int year, const QDate& today) {
    db::Transaction transaction(schema::database());
    // Documents under entry elsewhere would be deleted under their programs.
    business::refuseWhileOtherProgramsWork(QString::fromUtf8("年终结算"));
    writeSummaries(year, today);
    keepOpeningRows(year, today);
    deleteClosedRows(year);
    transaction.commit();
}

// Built once, on the first call, with lines before their header as in the deletion: jxc_log,
// jxc_jhsp, jxc_jhd and so on.
const QStringList& yearEndDeletedTables() {
    static const QStringList tables = [] {
        QStringList all;
        for (const DeletedGroup& group : deletedGroups()) {
            for (const LinesOf& lines : group.lines)
                all << lines.table;
            all << group.header;
        }
        return all;
    }();
    return tables;
}

} // namespace shell
