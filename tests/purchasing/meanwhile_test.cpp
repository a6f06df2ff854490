#include "purchasingtesting.h"

#include "business/posting_common.h"
#include "platform/db/transaction.h"
#include "purchasing/purchaserules.h"
#include "support/secondprogram.h"

#include <QTabWidget>

// Another operator works on the same pending purchase in a second program while this program's
// question is open; this program then answers Yes.

SECOND_PROGRAM_ACTIONS({})

namespace {

using purchasing::TF_Cgjh;
using purchasing_testing::PurchaseTest;

struct Meanwhile {
    const char* name;
    // What this program does on the pending tab: "document" deletes the document, "line" its
    // first line.
    const char* deletes;
    // What the other program does meanwhile: checks or deletes the document.
    const char* other;
};

void PrintTo(const Meanwhile& c, std::ostream* out) {
    *out << c.name;
}

class PendingChangeWhileAnotherProgramActs : public PurchaseTest,
                                             public testing::WithParamInterface<Meanwhile> {
protected:
    // Every row of every table, in id order.
    QStringList everything() {
        QStringList rows;
        for (const QString& table : connection().tableNames())
            if (!table.startsWith("sqlite_"))
                rows << table << rowsOf(QString("select * from %1 order by id").arg(table));
        return rows;
    }
    QString savedPending(TF_Cgjh& form) {
        scan(form, "690A");
        scan(form, "690B");
        const QString number = form.billNo();
        save(form, 0);
        return number;
    }
};

// The deletion finds inside its transaction that the document is no longer pending, refuses and
// changes nothing: every table holds what the other program left.
TEST_P(PendingChangeWhileAnotherProgramActs, RefusesAndChangesNothing) {
    const Meanwhile& c = GetParam();
    TF_Cgjh& form = openForm();
    const QString number = savedPending(form);
    form.cxTab->setCurrentIndex(1);
    ASSERT_EQ(form.pendingNumber(), number);

    QStringList afterTheOther;
    testing_support::SecondProgramRun other;
    messages_.clear();
    messages_.whenAsked([&](const QString&) {
        if (QString(c.other) == "check")
            other = testing_support::runInSecondProgram("check", {number});
        else
            other = testing_support::runInSecondProgram(
                "write", {"delete from jxc_jhsp where j_sn='" + number + "'",
                          "delete from jxc_jhd where j_sn='" + number + "' and j_status=0"});
        afterTheOther = everything();
    });
    messages_.answer(true);
    if (QString(c.deletes) == "document")
        form.btnDelete2Click();
    else
        form.btnDel2Click();

    EXPECT_TRUE(other.answer == "posted" || other.answer == "ok") << other.answer.toStdString();
    ASSERT_FALSE(afterTheOther.isEmpty());
    EXPECT_EQ(everything(), afterTheOther);
    EXPECT_TRUE(messages_.texts().contains(business::pendingGoneText(number)))
        << messages_.texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PendingChangeWhileAnotherProgramActs,
    testing::Values(Meanwhile{"TheDocumentDeletedWhileAnotherChecksIt", "document", "check"},
                    Meanwhile{"ALineDeletedWhileAnotherChecksIt", "line", "check"},
                    Meanwhile{"ALineDeletedWhileAnotherDeletesIt", "line", "delete"}),
    [](const testing::TestParamInfo<Meanwhile>& info) { return std::string(info.param.name); });

// Lines picked or edited for a pending document that another program checked meanwhile: the
// change is refused whole, and the checked document keeps the lines it was posted with.
TEST_F(PurchaseTest, ALineChangeOfADocumentCheckedMeanwhileIsRefusedWhole) {
    TF_Cgjh& form = openForm();
    scan(form, "690A");
    const QString number = form.billNo();
    save(form, 0);
    EXPECT_EQ(testing_support::runInSecondProgram("check", {number}).answer, "posted");
    const QStringList checkedLines = rowsOf("select * from jxc_jhsp order by id");
    EXPECT_THROW(
        {
            db::Transaction tx(connection());
            exec("update jxc_jhsp set jh_sl=7, jh_zje=35 where j_sn=?", {number});
            purchasing::updatePendingAmounts(number);
            tx.commit();
        },
        business::Refusal);
    EXPECT_EQ(rowsOf("select * from jxc_jhsp order by id"), checkedLines);
}

} // namespace
