#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/session.h"
#include "numbersrace.h"
#include "platform/db/writelocks.h"
#include "support/secondprogram.h"

namespace {

// The second program of the payment race (folder, purchase, steps) and of the loan sales race
// (folder, then the loan lines it sells).
const testing_support::SecondProgramActions businessActions{
    {"loansales",
     [](const QStringList& arguments) {
         return posting_testing::sellLoanLinesInStep(arguments.at(0), "second", "first", arguments.mid(1))
             .join(",");
     }},
    {"pay",
     [](const QStringList& arguments) {
         return posting_testing::payInStep(arguments.at(0), "second", "first", arguments.at(1),
                                           arguments.at(2).toInt())
             .join(",");
     }},
    // A loss document of the date saved under a number its window takes (the numbering race).
    {"saveloss", [](const QStringList& arguments) {
         db::Connection& db = schema::database();
         const QString key = business::newHoldKey();
         QString number;
         db::retryWrites(db, [&] {
             db::Transaction tx(db);
             number = business::takeNumber(business::numberTablesOf(*business::documentKind("BS")), QString(),
                                           arguments.at(0), business::windowHolder(key));
             db.exec(db::Statement("insert into jxc_bsd (gl_djh, bs_bsrq) values (?, ?)",
                                   {number, arguments.at(0)}));
             business::releaseHolds(key);
             tx.commit();
         });
         return number;
     }}};

} // namespace

// This test program as the second program of its tests: the shared actions and its own.
SECOND_PROGRAM_ACTIONS(businessActions)
