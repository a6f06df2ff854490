/*
 * Checks the catalogue of document kinds against the real database schema and against its own
 * rules. One test walks through every kind and confirms that the tables and columns it names exist
 * and that fields which depend on each other are filled together. The other covers the lookup by
 * prefix or full number, where the back office and the till have separate sets of kinds. The
 * catalogue holds names as plain strings, so a misspelt column shows up here.
 */
#include "business/documentkind.h"
#include "support/fixture.h"

#include <QSet>

namespace {

using business::DocumentKind;
using business::documentKinds;

class DocumentKindTest : public testing_support::DatabaseTest {
protected:
    // Every named column of the kind is a column of the table it belongs to.
    void expectColumns(const DocumentKind& kind, const QString& table, const QStringList& columns) {
        // A missing table ends only this helper, which gives one failure instead of one for each
        // column. The calling test goes on with its other checks.
        ASSERT_TRUE(connection().tableExists(table))
            << kind.prefix.toStdString() << " " << table.toStdString();
        for (const QString& column : columns) {
            // An empty name means that the kind has no such column, so callers can pass optional
            // fields unfiltered.
            if (column.isEmpty()) continue;
            EXPECT_TRUE(connection().columnExists(table, column))
                << kind.prefix.toStdString() << " " << table.toStdString() << "." << column.toStdString();
        }
    }
};

TEST_F(DocumentKindTest, EveryKindNamesTablesAndColumnsOfTheSchema) {
    for (const DocumentKind& kind : documentKinds()) {
        SCOPED_TRACE(kind.prefix.toStdString());
        // The checks below need a header table, so an empty name ends the whole test, later kinds
        // included.
        ASSERT_FALSE(kind.header.isEmpty());
        EXPECT_FALSE(kind.number.isEmpty());
        EXPECT_FALSE(kind.date.isEmpty());
        EXPECT_FALSE(kind.title.isEmpty());
        expectColumns(kind, kind.header,
                      {kind.number, kind.status, kind.date, kind.checker, kind.checkDate, kind.operatorName,
                       kind.party, kind.warehouse, kind.settlement, kind.due, kind.paid, kind.discount});
        if (!kind.lines.isEmpty()) {
            EXPECT_FALSE(kind.lineNumber.isEmpty());
            expectColumns(kind, kind.lines, {kind.lineNumber, "g_sn"});
        }
        if (!kind.materials.isEmpty()) expectColumns(kind, kind.materials, {"gl_djh", "pl_gsn", "ck_sn"});
        if (kind.headerGoods) expectColumns(kind, kind.header, {"g_sn"});
        // The quantity column belongs to the materials table when shortages are judged by
        // materials or the kind has no lines, and otherwise to the lines table.
        if (!kind.quantity.isEmpty()) {
            const QString measured =
                kind.shortageByMaterials || kind.lines.isEmpty() ? kind.materials : kind.lines;
            expectColumns(kind, measured, {kind.quantity});
        }
        // A kind that compares with a stock column needs a quantity to compare, and texts for both
        // asking about a shortage and refusing it.
        if (!kind.comparedStock.isEmpty()) {
            expectColumns(kind, "jxc_kcsp", {kind.comparedStock});
            EXPECT_FALSE(kind.quantity.isEmpty());
            EXPECT_FALSE(kind.shortageQuestion.isEmpty());
            EXPECT_FALSE(kind.shortageRefusal.isEmpty());
        }
        if (!kind.partyTable.isEmpty())
            expectColumns(kind, kind.partyTable, {kind.partyCode, kind.partyName});
        if (!kind.settlement.isEmpty()) {
            EXPECT_FALSE(kind.discount.isEmpty());
        }
        if (!kind.rightModule.isEmpty()) {
            expectColumns(kind, "jxc_role", {kind.rightModule});
            // The cancel right must be a positive position or the explicit noRightNeeded, so that
            // a forgotten value is noticed.
            EXPECT_TRUE(kind.cancelRight > 0 || kind.cancelRight == business::noRightNeeded);
        }
        // A check that takes stock must name the stock column it is compared with.
        if (kind.checkTakesStock) {
            EXPECT_FALSE(kind.comparedStock.isEmpty());
        }
        // Till kinds are exempt from naming a stock flag.
        if (kind.movesStock && !kind.till) {
            EXPECT_FALSE(kind.stockFlag.isEmpty());
        }
        if (!kind.printType.isEmpty()) {
            EXPECT_FALSE(kind.printLines.isEmpty());
        }
    }
}

TEST_F(DocumentKindTest, PrefixesAreFoundOncePerProgramAndByNumber) {
    QSet<QString> backOffice, till;
    for (const DocumentKind& kind : documentKinds()) {
        // Prefixes need to be unique only within one program: XT, RK and CK occur in both sets.
        QSet<QString>& seen = kind.till ? till : backOffice;
        EXPECT_FALSE(seen.contains(kind.prefix)) << kind.prefix.toStdString();
        seen.insert(kind.prefix);
    }
    // Every kind of the back office and the till's own.
    for (const char* prefix : {"CJ", "CT", "RK", "XS", "XT", "XH", "CK", "DB", "CF", "KB", "BS", "BY",
                               "PD", "JH", "HH", "JG", "JR", "SC", "ST", "LY", "LT", "LF", "WF", "WS",
                               "WT", "YS", "YF", "SK", "FK", "FY", "SR", "XJ", "XC", "XZ", "CP", "XP"})
        EXPECT_TRUE(backOffice.contains(prefix)) << prefix;
    for (const char* prefix : {"XT", "RK", "CK", "DH"})
        EXPECT_TRUE(till.contains(prefix)) << prefix;

    // Lower case is accepted, and the digits after the prefix do not matter. The pointer is tested
    // here before the next line follows it.
    ASSERT_NE(business::documentKind("cj26121610001"), nullptr);
    EXPECT_EQ(business::documentKind("CJ26121610001")->header, "jxc_jhd");
    EXPECT_EQ(business::documentKind("XT")->header, "jxc_xsthd");
    EXPECT_EQ(business::tillDocumentKind("XT24051810001")->header, "jxc_posthd");
    // DH exists only at the till, so the back office lookup returns null for it, as it does for an
    // unknown or empty number. Callers must be ready for null.
    EXPECT_EQ(business::documentKind("DH"), nullptr);
    EXPECT_EQ(business::documentKind("QQ1"), nullptr);
    EXPECT_EQ(business::documentKind(""), nullptr);
}

} // namespace
