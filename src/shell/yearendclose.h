#pragma once

#include <QDate>
#include <QStringList>

namespace shell {

// The year-end close: one summary row per document kind in jxc_nj for the documents up to
// the end of a year, then the documents, ledgers, journal, log and monthly totals of that year
// and before are deleted. A row belongs to the close when the first four characters of its
// date are a year text not after the closed year.

// The close keeps, per goods and warehouse in the stock ledger, per partner in the receivable and
// payable ledger and the invoice ledger, and per cash or bank account, one opening row dated the
// first day after the closed year that holds the balance at the year's end, so the running
// balances go on and a later recompute starts from it. Opening rows are marked: the stock
// ledger's by gl_flag "qc" and ghs_name openingRowMark, the partner and invoice ledgers' by
// k_djlx / fp_djlx openingRowKind, the cash journal's by xj_dlx openingRowMark (business/ledgers.h).
// They carry no purchase, sale or payment: the statistics leave them out.

// True when jxc_nj holds rows of the year.
bool yearIsClosed(int year);

// Writes the summary rows (dated today) and deletes the closed rows, all in one transaction:
// a failure part-way leaves the database as it was. Asks nothing; refuses (business::Refusal,
// naming them) while other programs work on the database.
void closeYear(int year, const QDate& today = QDate::currentDate());

// The tables the close deletes from, in order.
const QStringList& yearEndDeletedTables();

} // namespace shell
