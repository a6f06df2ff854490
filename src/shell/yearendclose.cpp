#include "shell/yearendclose.h"

#include "business/numbering.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <vector>

namespace shell {

namespace {

// The documents of one kind that a close takes in: a header table with its number column and
// a condition on its own date (and status or number prefix), with bound values.
struct Selection {
    QString header;
    QString key;
    QString condition;
    QVariantList values;
};

Selection documents(const char* header, const char* key, const char* dateColumn, int year,
                    const char* statusColumn = nullptr, const char* prefix = nullptr) {
    Selection selection{header,
                        key,
                        QString("substr(%1, 1, 4) <= ?").arg(dateColumn),
                        {QString::number(year).rightJustified(4, '0')}};
    if (statusColumn) selection.condition += QString(" and %1 = 1").arg(statusColumn);
    if (prefix) {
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

double sumOfLines(const Selection& selection, const char* lineTable, const QString& expression,
                  const char* lineKey = nullptr) {
    return number(db::Statement(QString("select sum(%1) from %2 where %3 in (select %4 from %5 where %6)")
                                    .arg(expression, lineTable, lineKey ? lineKey : selection.key,
                                         selection.key, selection.header, selection.condition),
                                selection.values));
}

class SummaryWriter {
public:
    SummaryWriter(int year, const QDate& today)
        : year_(QString::number(year).rightJustified(4, '0')), today_(today.toString("yyyy-MM-dd")) {}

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

struct DeletedGroup {
    std::vector<LinesOf> lines;
    const char* header;
    const char* key;
    const char* dateColumn;
};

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

void writeSummaries(int year, const QDate& today) {
    SummaryWriter nj(year, today);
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

    const Selection splits = documents("jxc_cfd", "gl_djh", "cf_cfrq", year, "cf_status");
    const int splitCount = countOf(splits);
    nj.updateNj("被拆分商品", splitCount, sumOfHeaders(splits, "cf_sl * cf_cbj"),
                sumOfHeaders(splits, "cf_sl"));
    nj.updateNj("拆分成的商品", splitCount, sumOfLines(splits, "jxc_cfsp", "cf_zje"),
                sumOfLines(splits, "jxc_cfsp", "cf_sl"));

    const Selection bundles = documents("jxc_kbd", "gl_djh", "kb_kbrq", year, "kb_status");
    const int bundleCount = countOf(bundles);
    nj.updateNj("捆绑成的商品", bundleCount, sumOfHeaders(bundles, "kb_sl * kb_cbj"),
                sumOfHeaders(bundles, "kb_sl"));
    nj.updateNj("被捆绑的商品", bundleCount, sumOfLines(bundles, "jxc_kbsp", "kb_zje"),
                sumOfLines(bundles, "jxc_kbsp", "kb_sl"));

    const Selection stocktakes = documents("jxc_kcpd", "gl_djh", "pd_rq", year, "pd_status");
    nj.updateNj("库存盘点单", countOf(stocktakes), sumOfHeaders(stocktakes, "kc_sl"),
                sumOfHeaders(stocktakes, "pd_sl"));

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

    const Selection exchanges = documents("jxc_dhd", "gl_djh", "dh_dhrq", year);
    nj.updateNj("赠品兑换单", countOf(exchanges), 0, sumOfHeaders(exchanges, "dh_sl"));
}

void deleteClosedRows(int year) {
    for (const DeletedGroup& group : deletedGroups()) {
        // Pending documents go as well: only the date decides.
        const Selection selection = documents(group.header, group.key, group.dateColumn, year);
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

bool yearIsClosed(int year) {
    return !schema::getValue(db::Statement("select nj_year from jxc_nj where nj_year = ? limit 1",
                                           {QString::number(year).rightJustified(4, '0')}))
                .isEmpty();
}

void closeYear(int year, const QDate& today) {
    db::Transaction transaction(schema::database());
    // Documents under entry elsewhere would be deleted under their programs.
    business::refuseWhileOtherProgramsWork(QString::fromUtf8("年终结算"));
    writeSummaries(year, today);
    deleteClosedRows(year);
    transaction.commit();
}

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
