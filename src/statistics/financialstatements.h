#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace statistics {

// The partners with a balance: customers (what we are owed) and suppliers (what we owe) whose
// code, name or mnemonic begins with the keyword, by type and code. Columns dwsn, dwname, dwlx,
// ysje, yfje.
db::Statement partnerBalances(const QString& keyword);

// Which of a partner's ledger rows to list.
enum class OwedFilter { All, Owing, Settled };
// A partner's receivable or payable rows of a period, newest first: rq, djh, zflx, yfje, sfje,
// wfje, a_name, u_name, dnote.
db::Statement partnerLines(bool supplier, const QString& partner, const QDate& begin, const QDate& end,
                           OwedFilter filter);

// The statements' work rows in jxc_tempspxf are keyed workKey: this program's key of the
// operator (business::workRowsKey).
//
// The operating statement of a period into the work rows (one transaction): per row its code (g_sn), label
// (ts_note), period amount (ts_dj) and amount over all dates (ts_zje). Income and expense categories are
// numbered 102101…, 202101….
void buildOperatingStatement(const QDate& begin, const QDate& end, const QString& workKey);
// The lines behind a statement row (its trimmed label and its code), in the period: rq, lx, je,
// gl_djh, u_name, dnote. A group row has no lines (an empty statement).
db::Statement statementLines(const QString& label, const QString& code, const QDate& begin, const QDate& end);

// The balance sheet at the end of a day into the operator's work rows (ts_zje): stock at today's
// quantities and costs, fixed assets, cash, each bank account with checked journal rows
// (1041001…, in name order), receivables, payables.
void buildBalanceSheet(const QDate& date, const QString& workKey);

// The pies over all dates into the work rows: sales income and the income categories, or the
// cost of sales and the expense categories.
void buildIncomePie(const QString& workKey);
void buildExpensePie(const QString& workKey);
// Per month "yyyy-MM" between the two months: the profit of sales and returns (yf), or the
// expenses (yf). Columns yf, je.
db::Statement monthlyProfit(const QString& beginMonth, const QString& endMonth);
db::Statement monthlyExpenses(const QString& beginMonth, const QString& endMonth);

// The work rows by code: g_sn, ts_note, ts_dj, ts_zje.
db::Statement workRows(const QString& workKey);
// Deletes the statement rows (as the form closes).
void clearStatementRows(const QString& workKey);

} // namespace statistics
