/*
 * Plays one till's side of the race by calling the return and cash functions directly, without a
 * window. The sale, the operator and the hold key are fetched once and shared by the steps. Within
 * a step the order matters: clear, load, trim the lines, fit the rounding, total, then commit.
 */
#include "returnrace.h"

#include "business/numbering.h"
#include "business/session.h"
#include "platform/db/resultset.h"
#include "schema/datamodule.h"
#include "support/secondprogram.h"
#include "till/cashrecords.h"
#include "till/tillreturn.h"

#include <QDateTime>

namespace till_testing {

QStringList returnInStep(const QString& folder, const QString& self, const QString& other,
                         const QString& sale, int steps) {
    const till::ReturnSource source = till::findReturnSource(sale);
    const QString operatorName = business::session().a_name;
    const QString holdKey = business::newHoldKey();
    QStringList booked;
    for (int step = 0; step < steps; ++step) {
        testing_support::meetAtStep(folder, self, other, step);
        const QString proposed = till::nextReturnNumber();
        till::clearReturnLines(proposed, operatorName, holdKey);
        // The number that comes back can differ from the proposed one; the line edits, the total
        // and the commit all use the returned number.
        const QString number = till::loadReturnLines(proposed, source, operatorName, holdKey).number;
        const db::ResultSet lines = schema::database().select(db::Statement(
            "select id from jxc_xsthsp where gl_djh = ? and a_name = ? order by id", {number, operatorName}));
        if (lines.isEmpty()) throw std::runtime_error("no lines loaded under " + number.toStdString());
        // Row 0 stays, because its quantity is set next.
        for (int row = 1; row < lines.recordCount(); ++row)
            till::deleteReturnLine(lines.valueAt(row, 0).toLongLong());
        till::setReturnQuantity(lines.valueAt(0, 0).toLongLong(), 0.02);
        till::fitReturnRoundOff(number, sale);
        // Read after the quantity and the round-off are settled, so that the refund matches the
        // lines being booked.
        const double total = till::refundTotal(till::returnLinesTotal(number), "2");
        till::Refund refund;
        refund.cash = total;
        booked << proposed + " " +
                      till::commitTillReturn(number, source, refund, total, operatorName, "boss", holdKey);
        for (const till::CashMovement movement : {till::CashMovement::In, till::CashMovement::Out}) {
            const QString offered = till::nextCashNumber(movement);
            booked << offered + " " +
                          till::recordCash(movement, offered, 1, operatorName, "boss",
                                           QDateTime::currentDateTime());
        }
    }
    return booked;
}

} // namespace till_testing
