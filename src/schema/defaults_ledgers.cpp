/*
 * Builds the opening rows of the cash journal, one per account of a short fixed list, and offers
 * them through ledgerTableDefaults as a table name paired with the function that makes its rows.
 */
#include "schema/creator.h"

#include <QDate>

namespace schema {

namespace {

// One opening row per built-in account, dated the day the journal is created.
DefaultRows cashJournalRows() {
    // Read once before the loop, so the three rows carry the same date even when midnight passes
    // while they are built.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString empty("");
    DefaultRows rows;
    for (const auto& [account, note] :
         {std::pair{"现金", "现金期初数"}, {"工行帐号", "工行期初数"}, {"建行帐号", "建行期初数"}})
        rows.push_back({{"xj_rq", today},
                        {"xj_dlx", "期初金额"},
                        {"gl_djh", empty},
                        {"u_name", empty},
                        {"ghs_sn", empty},
                        {"ghs_name", empty},
                        {"ck_name", empty},
                        {"xj_je", 0},
                        {"a_name", "admin"},
                        {"xj_ljje", 0},
                        {"xj_chk", "1"},
                        {"xj_kmmc", account},
                        {"xj_note", note}});
    return rows;
}

} // namespace

const std::vector<TableDefaults>& ledgerTableDefaults() {
    // Holds the function itself, not its result: the date is taken when the rows are asked for.
    static const std::vector<TableDefaults> all = {
        {"jxc_xjyh", cashJournalRows},
    };
    return all;
}

} // namespace schema
