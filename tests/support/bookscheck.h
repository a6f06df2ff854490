#pragma once

#include <QStringList>
#include <string>

namespace db {
class Connection;
}

namespace testing_support {

// What every posting, cancel and soak must leave: the books that balance. Gives one line per
// fault found (empty when the books balance):
// - every stock row's book stock (kc_zsl) equals its ledger's movements, and the ledger's running
//   stock and value chain from row to row;
// - every month row (jxc_kcjs) of every month holds the warehouse's stock at the month's end: the
//   latest the re-sum of its stock rows, an earlier one its ledger's balances at that month's
//   end; one row a warehouse and month;
// - every partner, invoice, cash and bank running balance equals the movements up to its row, and
//   the partner's stored balance its last row;
// - one header per document number in each goods document's header table, the till's included;
// - nothing half-posted: no checked header of a kind that writes stock-ledger rows without them,
//   no ledger rows without a checked header;
// - no number hold and no working row whose program is gone;
// - no stock below zero unless negative stock is allowed;
// - every till sale's takings are in the cash records.
// A database whose stock was put in by hand, outside the ledger (the soaks' seeded and delivered
// stock), is checked with stockByHand: the stock rows and month rows are then not compared with
// the ledger; everything else is.
QStringList booksFaults(db::Connection& connection, bool stockByHand = false);
// The same as one text, a fault a line, for a test to compare with "".
std::string booksReport(db::Connection& connection, bool stockByHand = false);

} // namespace testing_support
