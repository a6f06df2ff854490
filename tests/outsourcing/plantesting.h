/*
 * Gives the planning and queue tests their documents: a sale or purchase is inserted straight into
 * the tables and then checked through the business functions, which do the posting and planning.
 * Tests call sell() or buy() first, adjust columns where needed, and read the outcome as text with
 * listed(). The order of these calls matters, because it settles the order of the documents in the
 * queue.
 */
#pragma once

#include "business/posting_purchase.h"
#include "business/posting_sales.h"
#include "outsourcingtesting.h"

namespace outsourcing_testing {

// The workshop with production planning on: a checked sale of P is planned into its needs of M1
// (2 a unit) and M2 (1 a unit) from W1, and queued with its purchase orders.
class PlanningTest : public OutsourcingTest {
protected:
    void SetUp() override {
        OutsourcingTest::SetUp();
        // Set after the base set-up, so nothing done there can overwrite it, and before a test
        // checks its first sale.
        business::systemParams().cs_scjh = "1";
    }
    // A checked sale of P (and of the further goods, one line each) for the manufacturing order.
    QString sell(const QString& number, double quantity, const QString& manufacturingOrder = "MO-1",
                 const QStringList& further = {}) {
        // The manufacturing order is stored in ls_fdmc of the sale's header, which is where the
        // tests read it back after a rename.
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
             "gl_djh2, ls_yhje, ls_hkje, ls_fdmc, ls_ckrq, ls_status, ls_jsfs, ls_kmmc, ls_fpje, ls_yf, "
             "ls_bzf, "
             "ls_yffs) values (?, '100001', ?, ?, 0, 0, '100001', '', ?, '', 0, 0, ?, ?, 1, 0, '现金', 0, 0, "
             "0, "
             "'')",
             {number, W1, today(), business::session().a_name, manufacturingOrder, today()});
        // P is line one and the further goods follow in the given order. Each line takes the same
        // quantity at price 1, so its amounts equal the quantity.
        QStringList goods{"P"};
        goods << further;
        for (const QString& code : goods)
            exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_cbj, "
                 "ls_zcb, ls_lsj, ls_tax, ls_taxdj, ls_taxje, ls_dzl, ls_bz, ls_cksl, ls_qxsl, t_zp, t_ddh, "
                 "a_name) values (?, ?, ?, ?, 1, 1, ?, ?, 0, 0, 1, 0, 1, 0, 1, '', 0, 0, '', '', ?)",
                 {number, code, quantity, quantity, quantity, quantity, business::session().a_name});
        // Checking comes last because the header and all the lines have to be stored by then.
        business::checkSalesBill(number);
        return number;
    }
    // A checked purchase of M1.
    QString buy(const QString& number, double quantity) {
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_sn2, "
             "j_yhje, j_hkje, j_th, j_fpno, j_fpje, j_yf, j_bzf, j_yffs, j_dhdid, j_status, j_jsfs, j_kmmc) "
             "values (?, 'S', ?, ?, 0, 0, '100001', '', ?, '', 0, 0, 0, '', 0, 0, 0, '', ?, 1, 0, '现金')",
             {number, W1, today(), business::session().a_name, today()});
        // Received and cancelled quantities start at 0, so the whole quantity is outstanding until
        // a test changes them.
        exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_tax, jh_taxdj, "
             "jh_taxje, "
             "jh_dzl, jh_bz, jh_rksl, jh_qxsl, a_name, g_xlh, t_ph) values (?, 'M1', ?, ?, 1, ?, ?, 0, 1, 0, "
             "1, "
             "'', 0, 0, ?, '', '')",
             {number, quantity, quantity, quantity, quantity, business::session().a_name});
        business::checkPurchaseBill(number);
        return number;
    }
    // The pair identifies one line as long as the sale does not repeat a goods code.
    QString lineOf(const QString& number, const QString& goods = "P") {
        return text("select id from jxc_lsxssp where gl_djh=? and g_sn=?", {number, goods});
    }
    // Turns each record into one string of the named columns, in the statement's own row order, so
    // a comparison checks sorting as well. For example, "g_sn, jgsl" may give "P|10". Blanks after
    // the commas are trimmed.
    QStringList listed(const db::Statement& statement, const QString& columns) {
        QStringList out;
        const db::ResultSet set = schema::database().select(statement);
        const QStringList names = columns.split(',');
        for (int r = 0; r < set.recordCount(); ++r) {
            QStringList values;
            for (const QString& name : names)
                values << set.textAt(r, set.columnIndex(name.trimmed()));
            out << values.join('|');
        }
        return out;
    }
    // The highest id is taken as the newest entry, so call this before another action writes to
    // the log.
    QString lastLog() { return text("select log_note from jxc_log order by id desc limit 1"); }
};

} // namespace outsourcing_testing
