#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/session.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"
#include "support/secondprogram.h"

// What a second program does in the tests of this folder, while the first program's question is
// open: the actions of another operator, each run to its end.

namespace {

const testing_support::SecondProgramActions& actions() {
    static const testing_support::SecondProgramActions table{
        // Cancels the check of the document, as its query page does.
        {"cancel",
         [](const QStringList& arguments) {
             const QString& number = arguments.at(0);
             business::session().uncheckResult.clear();
             business::documentKind(number)->cancel(number);
             return business::session().uncheckResult;
         }},
        // Checks the pending document through the check sequence.
        {"check",
         [](const QStringList& arguments) {
             const QString& number = arguments.at(0);
             const business::CheckResult result =
                 business::checkBill(*business::documentKind(number), number);
             return result.outcome == business::CheckOutcome::Posted ? QString("posted")
                                                                     : QString::number(int(result.outcome));
         }},
        // Writes the rows given (statements without values, the test's own) in one transaction, as
        // the save of another program's document does.
        {"write",
         [](const QStringList& statements) {
             db::Transaction tx(schema::database());
             for (const QString& sql : statements)
                 schema::database().exec(db::Statement(sql));
             tx.commit();
             return QString("ok");
         }},
    };
    return table;
}

SECOND_PROGRAM_ACTIONS(actions())

} // namespace
