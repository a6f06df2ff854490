#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace finance {

// The receivable and payable statements over the running-balance ledger jxc_ysyfk: per customer
// (or supplier) an opening row and the rows of the period, or one summary line per partner.
// Each view is one statement; the opening balance is the partner's latest row before the start
// (latest date, then highest id), found inside it.
struct StatementSide {
    bool customer = true;
    QString type() const { return customer ? "kh" : "ghs"; }
    QString table() const { return customer ? "jxc_khxx" : "jxc_ghsxx"; }
    QString code() const { return customer ? "kh_sn" : "ghs_sn"; }
    QString name() const { return customer ? "kh_name" : "ghs_name"; }
    QString forbidden() const { return customer ? "kh_forbid" : "ghs_forbid"; }
    QString openingText() const { return customer ? "期初应收" : "期初应付"; }
};

struct StatementFilter {
    QDate begin;
    QDate end;
    QString handler; // employee code; empty or "-1" for all
    QString partner; // partner code; empty for all
    QString keyword; // on the number and the note
    bool hideZero = false;
    bool allPartners = false; // the summary also lists partners with rows before the period only
};

// Columns k_ghskh, the partner's name (and for customers kh_tele, kh_address), gl_djh, k_rq,
// k_fkfs, k_djlx, k_djtxt, k_qcje, k_yfje, k_sfje, k_yhje, k_ljje, u_name, k_note, gl_djh2, sortkey,
// id; ordered by partner, date, opening before the period's rows, id.
db::Statement statementDetail(const StatementSide& side, const StatementFilter& filter);
// Columns k_ghskh, the partner's name, qcje, yfje, sfje, wfje; ordered by partner.
db::Statement statementSummary(const StatementSide& side, const StatementFilter& filter);

// The refusal that stops booking money against the row's document, or empty: only sales and
// customer returns (purchases and purchase returns), and only while the document still owes.
// Returns are stored negated: one owes while what stands open is below 0.
QString documentMoneyRefusal(const StatementSide& side, const QString& number, double due, double paid);

// Repairs the partner's ledger (every partner of the side when empty): every row from the date
// gets its balance again, in one transaction.
void recalcStatement(const StatementSide& side, const QString& partner, const QString& date);

} // namespace finance
