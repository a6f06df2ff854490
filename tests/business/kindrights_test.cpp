#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/posting_receipts.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "postingtesting.h"

#include <QStringList>

namespace {

using business::CheckOutcome;
using business::DocumentKind;
using business::noRightNeeded;
using posting_testing::PostingTest;

// Every kind of the catalogue that the check sequence checks, checked and cancelled by operators
// of a role that lacks the kind's right and of a role that holds it alone.
class KindRights : public PostingTest {
protected:
    static constexpr const char* withoutRight = "100002";
    static constexpr const char* withRight = "100003";
    static constexpr const char* date = "2024-03-05";

    void SetUp() override {
        PostingTest::SetUp();
        addStock("G1", "100001", 100, 100, 2);
        exec("delete from jxc_role where r_sn in (?, ?)", {withoutRight, withRight});
        exec("insert into jxc_role (r_sn, r_name) values (?, '缺'), (?, '有')", {withoutRight, withRight});
    }

    // The kinds whose check runs the shared sequence: the goods documents (checkBill) and the
    // receivable, payable, receipt and payment rows (checkMoneyBill).
    static bool isMoney(const DocumentKind& kind) { return kind.header == "jxc_ysyfk_dj"; }
    static QList<const DocumentKind*> checkedKinds() {
        QList<const DocumentKind*> kinds;
        for (const DocumentKind& kind : business::documentKinds())
            if (!kind.till && (kind.post || kind.checkMarksOnly)) kinds << &kind;
        return kinds;
    }

    // Role withoutRight holds every right but the position; withRight holds only it.
    void giveRoles(const QString& module, int position) {
        QString all(60, '1');
        QString none(60, '0');
        all[position - 1] = '0';
        none[position - 1] = '1';
        for (const char* column : {"cggl", "xsgl", "scjg", "scjh", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"}) {
            exec(QString("update jxc_role set %1=? where r_sn=?").arg(column),
                 {column == module ? all : QString(60, '1'), withoutRight});
            exec(QString("update jxc_role set %1=? where r_sn=?").arg(column),
                 {column == module ? none : QString(60, '0'), withRight});
        }
    }
    void actAs(const char* role) {
        business::session().a_sn = "100001";
        business::session().r_sn = role;
    }

    // A pending document of the kind with one goods line (in its own rows where it has no lines).
    QString pendingDocument(const DocumentKind& kind) {
        const QString number = kind.prefix + "24030510001";
        if (isMoney(kind)) {
            exec("insert into jxc_ysyfk_dj (gl_djh, k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_fkfs, k_check, "
                 "a_name) values (?, ?, '100001', ?, 10, 10, '现金', 0, ?)",
                 {number, kind.partyType, date, operatorName});
            return number;
        }
        QStringList columns{kind.number, kind.status, kind.date, kind.operatorName};
        QVariantList values{number, 0, date, operatorName};
        // The built-in handler, partners, department and warehouses; a transfer goes into the second.
        for (const QString& column : {kind.warehouse, kind.party, QString("u_sn"), QString("ck_in"),
                                      QString("de_sn"), QString("ghs_sn"), QString("kh_sn")}) {
            if (column.isEmpty() || columns.contains(column) || !connectionHas(kind.header, column)) continue;
            columns << column;
            values << (column == "ck_in" ? "100002" : "100001");
        }
        const bool rowsAreLines = kind.lines.isEmpty() || kind.lines == kind.header;
        if (rowsAreLines || kind.headerGoods) {
            columns << "g_sn";
            values << "G1";
        }
        if (!rowsAreLines) {
            exec(QString("insert into %1 (%2, g_sn, a_name) values (?, 'G1', ?)")
                     .arg(kind.lines, kind.lineNumber),
                 {number, operatorName});
            if (connectionHas(kind.lines, "ck_sn"))
                exec(QString("update %1 set ck_sn='100001' where %2=?").arg(kind.lines, kind.lineNumber),
                     {number});
            if (!kind.quantity.isEmpty() && connectionHas(kind.lines, kind.quantity))
                exec(QString("update %1 set %2=1 where %3=?").arg(kind.lines, kind.quantity, kind.lineNumber),
                     {number});
        }
        exec(QString("insert into %1 (%2) values (%3)")
                 .arg(kind.header, columns.join(", "), QStringList(columns.size(), "?").join(", ")),
             values);
        return number;
    }
    bool connectionHas(const QString& table, const QString& column) {
        return connection().columnExists(table, column);
    }
    QString status(const DocumentKind& kind, const QString& number) {
        return text(QString("select coalesce(%1, 0) + 0 from %2 where %3=? order by id limit 1")
                        .arg(kind.status, kind.header, kind.number),
                    {number});
    }
    // What a check writes beyond the header: stock, ledgers, journal and log.
    QString writes() {
        return text(
            "select (select count(*) from jxc_goodslist) || '|' || (select count(*) from jxc_ysyfk) || '|' "
            "|| (select count(*) from jxc_xjyh) || '|' || (select count(*) from jxc_log) || '|' || "
            "(select coalesce(sum(kc_sl), 0) || ',' || coalesce(sum(kc_zsl), 0) from jxc_kcsp)");
    }
    // Puts the document away so that the next kind starts from the same tables (a stocktaking
    // left pending stops every other check).
    void drop(const DocumentKind& kind, const QString& number) {
        exec(QString("delete from %1 where %2=?").arg(kind.header, kind.number), {number});
        if (!kind.lines.isEmpty() && kind.lines != kind.header)
            exec(QString("delete from %1 where %2=?").arg(kind.lines, kind.lineNumber), {number});
    }
    // The kinds whose posting needs more than one plain line (a source document to receive or
    // return against): with the right their check gets past the right and stops at that.
    static bool needsSource(const DocumentKind& kind) { return kind.prefix == "JR" || kind.prefix == "LT"; }
    CheckOutcome check(const DocumentKind& kind, const QString& number, bool atSave = false) {
        if (isMoney(kind)) return business::checkMoneyBill(kind.prefix, number, atSave);
        return business::checkBill(kind, number, {.atSave = atSave}).outcome;
    }
};

TEST_F(KindRights, EveryCheckedKindNamesItsRightsExplicitly) {
    for (const DocumentKind* kind : checkedKinds()) {
        SCOPED_TRACE(kind->prefix.toStdString());
        EXPECT_FALSE(kind->rightModule.isEmpty());
        for (int position :
             {kind->entryRight, kind->checkRight, kind->cancelRight, kind->deleteRight, kind->printRight}) {
            EXPECT_TRUE(position > 0 || position == noRightNeeded) << position;
        }
        // A kind with a cancelling routine names the right that routine asks.
        if (kind->cancel) {
            EXPECT_GT(kind->cancelRight, 0);
        }
        EXPECT_GT(kind->checkRight, 0);
    }
}

TEST_F(KindRights, TheCheckAsksTheKindsCheckRightAndNothingElse) {
    for (const DocumentKind* kind : checkedKinds()) {
        SCOPED_TRACE(kind->prefix.toStdString());
        const QString number = pendingDocument(*kind);
        giveRoles(kind->rightModule, kind->checkRight);

        actAs(withoutRight);
        const QString before = writes();
        prompts_.clear();
        EXPECT_EQ(check(*kind, number), CheckOutcome::Refused);
        EXPECT_EQ(prompts_.texts(), QStringList{"您没有审核" + kind->title + "的权限！"});
        EXPECT_EQ(status(*kind, number), "0");
        EXPECT_EQ(writes(), before);

        actAs(withRight);
        prompts_.clear();
        prompts_.answer(true); // a shortage question, where the kind asks one
        const CheckOutcome outcome = check(*kind, number);
        if (needsSource(*kind)) {
            EXPECT_FALSE(prompts_.texts().join("").contains("权限"));
        } else {
            EXPECT_EQ(outcome, CheckOutcome::Posted) << prompts_.texts().join("\n").toStdString();
            EXPECT_EQ(status(*kind, number), "1");
        }
        drop(*kind, number);
    }
}

TEST_F(KindRights, TheSaveThatChecksAtOnceSetsTheCheckRightAsideOnlyWithTheSetting) {
    const DocumentKind& purchase = *business::documentKind("CJ");
    giveRoles("cggl", purchase.checkRight);
    actAs(withoutRight);
    for (const int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        setSetting("cs_shdj", setting);
        exec("delete from jxc_jhd");
        exec("delete from jxc_jhsp");
        const QString number = pendingDocument(purchase);
        prompts_.clear();
        EXPECT_EQ(check(purchase, number, true), setting ? CheckOutcome::Posted : CheckOutcome::Refused);
        // A check of the pending list is no save: the right is asked whatever the setting.
        if (setting) {
            exec("delete from jxc_jhd");
            exec("delete from jxc_jhsp");
            EXPECT_EQ(check(purchase, pendingDocument(purchase)), CheckOutcome::Refused);
        }
    }
}

TEST_F(KindRights, TheCancelAsksTheKindsCancelRight) {
    for (const DocumentKind* kind : checkedKinds()) {
        if (!kind->cancel && !isMoney(*kind)) continue;
        SCOPED_TRACE(kind->prefix.toStdString());
        const QString number = pendingDocument(*kind);
        actAs("100001");
        prompts_.answer(true);
        // Without its source the kind is marked checked as its check would leave it.
        if (needsSource(*kind))
            exec(QString("update %1 set %2=1 where %3=?").arg(kind->header, kind->status, kind->number),
                 {number});
        else
            ASSERT_EQ(check(*kind, number), CheckOutcome::Posted)
                << prompts_.texts().join("\n").toStdString();
        giveRoles(kind->rightModule, kind->cancelRight);
        const auto cancel = [&] {
            business::UncheckBatchScope batch;
            business::session().uncheckResult.clear();
            if (isMoney(*kind)) {
                try {
                    return business::uncheckMoneyBill(number);
                } catch (const business::Refusal& refused) {
                    prompts_.refuse(refused.message());
                    return false;
                }
            }
            kind->cancel(number);
            return business::session().uncheckResult == "ok";
        };

        actAs(withoutRight);
        const QString before = writes();
        prompts_.clear();
        EXPECT_FALSE(cancel());
        ASSERT_EQ(prompts_.texts().size(), 1);
        EXPECT_TRUE(prompts_.texts().first().startsWith("您没有取消审核"))
            << prompts_.texts().first().toStdString();
        EXPECT_TRUE(prompts_.texts().first().endsWith("的权限！"));
        EXPECT_EQ(status(*kind, number), "1");
        EXPECT_EQ(writes(), before);

        actAs(withRight);
        prompts_.clear();
        EXPECT_TRUE(cancel()) << prompts_.texts().join("\n").toStdString();
        EXPECT_EQ(status(*kind, number), "0");
        drop(*kind, number);
    }
}

TEST_F(KindRights, TheHeaderChangeAsksTheDateRight) {
    giveRoles("qtcz", 8);
    actAs(withoutRight);
    business::loadSystemParams();
    EXPECT_EQ(business::billDateChangeRefusal(), "您没有权限进行更改单据日期！");
    actAs(withRight);
    business::loadSystemParams();
    EXPECT_EQ(business::billDateChangeRefusal(), QString());
}

} // namespace
