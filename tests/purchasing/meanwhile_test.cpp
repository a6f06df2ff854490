#include "purchasingtesting.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/posting_common.h"
#include "forms/documentform.h"
#include "inventory/inventoryforms.h"
#include "outsourcing/outsourcingforms.h"
#include "platform/db/transaction.h"
#include "production/productionforms.h"
#include "purchasing/purchaserules.h"
#include "sales/modidate.h"
#include "support/secondprogram.h"

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>

// Another operator works on the same pending document in a second program while this program's
// question is open, or while its dialog is open just before the save; this program then answers
// Yes or saves.

SECOND_PROGRAM_ACTIONS({})

namespace {

using purchasing::TF_Cgjh;
using purchasing_testing::PurchaseTest;
using Values = QList<QPair<QString, QVariant>>;

class PendingChangeWhileAnotherProgramActs;

// What this program does on the pending tab of the kind's form.
enum class Action {
    DeleteDocument, // "删除单据"
    DeleteLine,     // "删除商品"
    ChangeLine,     // "修改商品": the kind's line editor, saved with its quantity as shown
    ChangeHeader,   // "更改日期": the kind's header dialog, saved as shown
    PickLines,      // "增加商品": the kind's picker, confirmed with the rows staged in it
};

// When the other program acts: while this program's question is open, or in the dialog just
// before its save.
enum class When { AtTheQuestion, BeforeTheSave };

struct Meanwhile {
    const char* name;
    const char* form;
    // The pending document of this program, made as the kind's form would leave it.
    QString (PendingChangeWhileAnotherProgramActs::*make)();
    Action action;
    When when;
    // What the other program does meanwhile: "check" the document, "delete" it, or "sell" the
    // stock of goods A in the main warehouse but one.
    const char* other;
    // The dialog and its save button, for the changes.
    const char* dialog = "";
    const char* save = "btnOK";
    // What the operator staged in a picker before confirming it.
    void (PendingChangeWhileAnotherProgramActs::*stage)() = nullptr;
};

void PrintTo(const Meanwhile& c, std::ostream* out) {
    *out << c.name;
}

class PendingChangeWhileAnotherProgramActs : public PurchaseTest,
                                             public testing::WithParamInterface<Meanwhile> {
protected:
    void SetUp() override {
        PurchaseTest::SetUp();
        inventory::registerInventoryForms();
        production::registerProductionForms();
        outsourcing::registerOutsourcingForms();
        sales::registerSalesForms();
    }

    // Every row of every table, in id order.
    QStringList everything() {
        QStringList rows;
        for (const QString& table : connection().tableNames())
            if (!table.startsWith("sqlite_"))
                rows << table << rowsOf(QString("select * from %1 order by id").arg(table));
        return rows;
    }

public:
    // The documents of the cases.

    // A pending purchase of A and B, saved through its form.
    QString purchase() {
        TF_Cgjh& form = openForm();
        scan(form, "690A");
        scan(form, "690B");
        const QString number = form.billNo();
        save(form, 0);
        return number;
    }

    // A pending document of the kind dated today, one line of goods A, both of this operator, in
    // the main warehouse with the default employee as handler.
    QString pending(const QString& prefix, const Values& header, const Values& line) {
        const business::DocumentKind& kind = *business::documentKind(prefix);
        const QString number = prefix + QDate::currentDate().toString("yyMMdd") + "10001";
        Values h{{kind.number, number}, {kind.status, 0}, {kind.date, today()}, {"a_name", "admin"}};
        Values l{{kind.lineNumber, number}, {"a_name", "admin"}};
        put(kind.header, h + header);
        put(kind.lines, l + line);
        return number;
    }
    void put(const QString& table, const Values& values) {
        QStringList columns;
        QVariantList bound;
        for (const auto& [column, value] : values) {
            columns << column;
            bound << value;
        }
        exec(QString("insert into %1 (%2) values (%3)")
                 .arg(table, columns.join(", "), QStringList(columns.size(), "?").join(", ")),
             bound);
    }

    QString loss() {
        return pending("BS", {{"ck_sn", "100001"}, {"u_sn", "100001"}},
                       {{"g_sn", "A"}, {"bs_sl", 2}, {"bs_dj", 5}, {"bs_zje", 10}});
    }
    QString overflow() {
        return pending("BY", {{"ck_sn", "100001"}, {"u_sn", "100001"}},
                       {{"g_sn", "A"}, {"by_sl", 2}, {"by_dj", 5}, {"by_zje", 10}});
    }
    QString transfer() {
        return pending(
            "DB", {{"ck_out", "100001"}, {"ck_in", "100002"}, {"u_sn", "100001"}},
            {{"g_sn", "A"}, {"db_sl", 2}, {"db_zsl", 2}, {"db_dj", 5}, {"db_zje", 10}, {"dw_name", "个"}});
    }
    QString split() {
        return pending("CF", {{"ck_sn", "100001"}, {"g_sn", "B"}, {"cf_sl", 1}, {"u_sn", "100001"}},
                       {{"g_sn", "A"}, {"cf_sl", 2}, {"cf_dj", 5}, {"cf_zje", 10}, {"ck_sn", "100001"}});
    }
    QString count() {
        return pending("PD", {{"ck_sn", "100001"}, {"u_sn", "100001"}},
                       {{"g_sn", "A"}, {"pd_sl", 8}, {"kc_sl", 10}, {"pd_dj", 5}, {"pd_zje", -10}});
    }
    QString requisition() {
        return pending("LY", {{"ck_sn", "100001"}, {"de_sn", "100002"}, {"u_sn", "100001"}, {"ly_flag", 1}},
                       {{"g_sn", "A"}, {"ly_sl", 2}, {"ly_dj", 5}, {"ly_zje", 10}, {"ly_flag", 1}});
    }
    // A requisition of A, which the main warehouse covers, and of more B than it holds, negative
    // stock allowed: its header change asks whether to go on because of B.
    QString requisitionShortOfB() {
        business::systemParams().cs_kc = "1";
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('B', '100001', 1, 1, 8)");
        const QString number = requisition();
        put("jxc_bmlysp", {{"gl_djh", number},
                           {"a_name", "admin"},
                           {"g_sn", "B"},
                           {"ly_sl", 2},
                           {"ly_dj", 8},
                           {"ly_zje", 16},
                           {"ly_flag", 1}});
        return number;
    }
    QString productionReceipt() {
        return pending("SC", {{"ck_sn", "100001"}, {"de_sn", "100002"}, {"u_sn", "100001"}, {"sc_flag", 1}},
                       {{"g_sn", "A"}, {"sc_sl", 2}, {"sc_dj", 5}, {"sc_zje", 10}});
    }
    QString outsourceAdjustment() {
        return pending("WT", {{"ck_sn", "100001"}, {"u_sn", "100001"}},
                       {{"g_sn", "B"},
                        {"pl_gsn", "A"},
                        {"pl_zsl", 2},
                        {"pl_cb", 5},
                        {"pl_zcb", 10},
                        {"ck_sn", "100001"}});
    }
    QString loan() {
        return pending(
            "JH", {{"kh_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "100001"}, {"jh_flag", "jh"}},
            {{"g_sn", "A"}, {"jh_sl", 2}, {"jh_sl2", 2}, {"jh_dj", 5}, {"jh_zje", 10}, {"jh_flag", "借货"}});
    }
    // Two A staged in the transfer picker.
    void stagedTransfer() {
        exec("insert into jxc_tempspxf2 (g_sn, ts_sl, ts_dj, ts_zje, ts_dzl, ts_zsl, dw_name, a_name) values "
             "('A', 2, 5, 10, 0, 2, '个', ?)",
             {business::workRowsKey()});
    }
    // A receipt of 1 A made by a checked processing order of 3.
    QString processedReceipt() {
        const QString order = "JG" + QDate::currentDate().toString("yyMMdd") + "10009";
        put("jxc_scjgd", {{"gl_djh", order},
                          {"jg_status", 1},
                          {"ck_sn", "100001"},
                          {"de_sn", "100002"},
                          {"u_sn", "100001"},
                          {"jg_scrq", today()},
                          {"a_name", "admin"}});
        put("jxc_scjgdlb", {{"gl_djh", order},
                            {"g_sn", "A"},
                            {"jg_sl", 3},
                            {"jg_rksl", 0},
                            {"pl_flag", "1"},
                            {"a_name", "admin"}});
        const QString line = text("select id from jxc_scjgdlb where gl_djh=?", {order});
        exec("update jxc_scjgdlb set id2=id where gl_djh=?", {order});
        return pending("JR", {{"ck_sn", "100001"}, {"u_sn", "100001"}},
                       {{"g_sn", "A"}, {"sc_sl", 1}, {"gl_djh2", order}, {"id2", line}, {"sc_flag", 1}});
    }
    // A receipt note of 2 A from a checked purchase of 5.
    QString receiptNote() {
        const QString purchaseNumber = "CJ" + QDate::currentDate().toString("yyMMdd") + "10009";
        put("jxc_jhd", {{"j_sn", purchaseNumber},
                        {"j_status", 1},
                        {"ck_sn", "100001"},
                        {"u_sn", "100001"},
                        {"j_jhrq", today()},
                        {"a_name", "admin"}});
        put("jxc_jhsp", {{"j_sn", purchaseNumber},
                         {"g_sn", "A"},
                         {"jh_sl", 5},
                         {"jh_dj", 5},
                         {"jh_zje", 25},
                         {"jh_rksl", 0},
                         {"dw_name", "个"},
                         {"a_name", "admin"}});
        exec("update jxc_jhsp set id2=id where j_sn=?", {purchaseNumber});
        return pending("RK", {{"ck_sn", "100001"}, {"u_sn", "100001"}},
                       {{"g_sn", "A"},
                        {"rk_sl", 2},
                        {"rk_zsl", 2},
                        {"j_sn", purchaseNumber},
                        {"id2", text("select id from jxc_jhsp where j_sn=?", {purchaseNumber})},
                        {"dw_name", "个"}});
    }
    // A sale of more A than the main warehouse holds, negative stock allowed: its header change
    // asks whether to go on.
    QString shortSale() {
        business::systemParams().cs_kc = "1";
        return pending("XS", {{"kh_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "100001"}},
                       {{"g_sn", "A"}, {"ls_sl", 12}, {"ls_zsl", 12}, {"ls_dj", 6}, {"ls_zje", 72}});
    }
    // A sale of A, which the main warehouse covers, and of more B than it holds, negative stock
    // allowed: its header change asks whether to go on because of B.
    QString saleShortOfB() {
        business::systemParams().cs_kc = "1";
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('B', '100001', 1, 1, 8)");
        const QString number =
            pending("XS", {{"kh_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "100001"}},
                    {{"g_sn", "A"}, {"ls_sl", 4}, {"ls_zsl", 4}, {"ls_dj", 6}, {"ls_zje", 24}});
        put("jxc_lsxssp", {{"gl_djh", number},
                           {"a_name", "admin"},
                           {"g_sn", "B"},
                           {"ls_sl", 2},
                           {"ls_zsl", 2},
                           {"ls_dj", 9},
                           {"ls_zje", 18}});
        return number;
    }

protected:
    testing_support::SecondProgramRun actMeanwhile(const QString& other, const QString& number) {
        if (other == "check") return testing_support::runInSecondProgram("check", {number});
        if (other == "sell")
            return testing_support::runInSecondProgram(
                "write", {"update jxc_kcsp set kc_sl=1, kc_zsl=1 where g_sn='A' and ck_sn='100001'"});
        const business::DocumentKind& kind = *business::documentKind(number);
        return testing_support::runInSecondProgram(
            "write", {QString("delete from %1 where %2='%3'").arg(kind.lines, kind.lineNumber, number),
                      QString("delete from %1 where %2='%3' and %4=0")
                          .arg(kind.header, kind.number, number, kind.status)});
    }
    // What this program shows when it finds, inside its transaction, what the other did.
    static QString refusalOf(const QString& other, const QString& number) {
        if (other != "sell") return business::pendingGoneText(number);
        const business::DocumentKind& kind = *business::documentKind(number);
        return "该单据中至少一种商品库存不足，\r\n\r\n“A" + kind.shortageRefusal;
    }
};

// The change finds inside its transaction that the document is no longer pending (or the stock
// no longer what its question asked about), refuses and changes nothing: every table holds what
// the other program left.
TEST_P(PendingChangeWhileAnotherProgramActs, RefusesAndChangesNothing) {
    const Meanwhile& c = GetParam();
    const QString number = (this->*c.make)();
    auto* form = ui::FormRegistry::instance().formAs<forms::DocumentForm>(c.form);
    ASSERT_NE(form, nullptr);
    form->runActivation();
    form->cxTab->setCurrentIndex(1);
    form->btnSearch2Click();
    ASSERT_EQ(form->pendingNumber(), number);

    QStringList afterTheOther;
    testing_support::SecondProgramRun other;
    const auto meanwhile = [&] {
        other = actMeanwhile(c.other, number);
        afterTheOther = everything();
    };
    messages_.clear();
    if (c.when == When::AtTheQuestion) {
        messages_.whenAsked([&](const QString&) { meanwhile(); });
        messages_.answer(true);
    }
    if (*c.dialog)
        modals_.onShow(c.dialog, [&](QDialog& dialog) {
            if (c.stage) (this->*c.stage)();
            if (c.when == When::BeforeTheSave) meanwhile();
            auto* save = dialog.findChild<QPushButton*>(c.save);
            ASSERT_NE(save, nullptr) << c.save;
            save->click();
        });
    switch (c.action) {
    case Action::DeleteDocument:
        form->btnDelete2Click();
        break;
    case Action::DeleteLine:
        form->btnDel2Click();
        break;
    case Action::ChangeLine:
        form->btnModi2Click();
        break;
    case Action::ChangeHeader:
        form->btnModiDateClick();
        break;
    case Action::PickLines:
        form->btnAdd2Click();
        break;
    }

    if (*c.dialog) {
        EXPECT_TRUE(modals_.shown().contains(c.dialog))
            << modals_.shown().join(" ").toStdString() << messages_.texts().join(" | ").toStdString();
    }
    EXPECT_TRUE(other.answer == "posted" || other.answer == "ok") << other.answer.toStdString();
    ASSERT_FALSE(afterTheOther.isEmpty());
    EXPECT_EQ(everything(), afterTheOther);
    EXPECT_TRUE(messages_.texts().contains(refusalOf(c.other, number)))
        << messages_.texts().join(" | ").toStdString();
}

using T = PendingChangeWhileAnotherProgramActs;
INSTANTIATE_TEST_SUITE_P(
    Cases, PendingChangeWhileAnotherProgramActs,
    testing::Values(
        Meanwhile{"TheDocumentDeletedWhileAnotherChecksIt", "TF_Cgjh", &T::purchase, Action::DeleteDocument,
                  When::AtTheQuestion, "check"},
        Meanwhile{"ALineDeletedWhileAnotherChecksIt", "TF_Cgjh", &T::purchase, Action::DeleteLine,
                  When::AtTheQuestion, "check"},
        Meanwhile{"ALineDeletedWhileAnotherDeletesIt", "TF_Cgjh", &T::purchase, Action::DeleteLine,
                  When::AtTheQuestion, "delete"},
        Meanwhile{"ALossLineChangedWhileAnotherDeletesIt", "TF_Bsby", &T::loss, Action::ChangeLine,
                  When::BeforeTheSave, "delete", "TF_Bsby_Sele"},
        Meanwhile{"AnOverflowLineChangedWhileAnotherChecksIt", "TF_Bsby", &T::overflow, Action::ChangeLine,
                  When::BeforeTheSave, "check", "TF_Bsby_Sele"},
        Meanwhile{"ATransferLineChangedWhileAnotherDeletesIt", "TF_Kcdb", &T::transfer, Action::ChangeLine,
                  When::BeforeTheSave, "delete", "TF_Kcdb_Sele"},
        Meanwhile{"TransferLinesPickedWhileAnotherChecksIt", "TF_Kcdb", &T::transfer, Action::PickLines,
                  When::BeforeTheSave, "check", "TF_Kcdb_Add", "btnOK", &T::stagedTransfer},
        Meanwhile{"ASplitLineChangedWhileAnotherDeletesIt", "TF_Cfkb", &T::split, Action::ChangeLine,
                  When::BeforeTheSave, "delete", "TF_Cfkb_Sele"},
        Meanwhile{"ACountLineChangedWhileAnotherDeletesIt", "TF_Kcpd", &T::count, Action::ChangeLine,
                  When::BeforeTheSave, "delete", "TF_Kcpd_Sele"},
        Meanwhile{"ARequisitionLineChangedWhileAnotherChecksIt", "TF_Bmly", &T::requisition,
                  Action::ChangeLine, When::BeforeTheSave, "check", "TF_Bmly_Sele"},
        Meanwhile{"ARequisitionHeaderChangedWhileAnotherDeletesIt", "TF_Bmly", &T::requisition,
                  Action::ChangeHeader, When::BeforeTheSave, "delete", "TF_ModiDateLy"},
        Meanwhile{"ARequisitionHeaderChangedWhileAnotherSellsTheStockOfGoodsNotAskedAbout", "TF_Bmly",
                  &T::requisitionShortOfB, Action::ChangeHeader, When::AtTheQuestion, "sell",
                  "TF_ModiDateLy"},
        Meanwhile{"AProductionReceiptLineChangedWhileAnotherChecksIt", "TF_Scrk", &T::productionReceipt,
                  Action::ChangeLine, When::BeforeTheSave, "check", "TF_Scrk_Sele"},
        Meanwhile{"AnOutsourceAdjustmentLineChangedWhileAnotherDeletesIt", "TF_Wftz", &T::outsourceAdjustment,
                  Action::ChangeLine, When::BeforeTheSave, "delete", "TF_Wftz_Sele"},
        Meanwhile{"ALoanLineChangedWhileAnotherDeletesIt", "TF_Khjhgl", &T::loan, Action::ChangeLine,
                  When::BeforeTheSave, "delete", "TF_Khjhgl_Sele"},
        Meanwhile{"AProcessedReceiptLineChangedWhileAnotherDeletesIt", "TF_Cprk", &T::processedReceipt,
                  Action::ChangeLine, When::BeforeTheSave, "delete", "TF_Cprk_Sele"},
        Meanwhile{"AReceiptNoteLineChangedWhileAnotherDeletesIt", "TF_Cgrk", &T::receiptNote,
                  Action::ChangeLine, When::BeforeTheSave, "delete", "TF_Cgrk_Sele"},
        Meanwhile{"ASaleHeaderChangedWhileAnotherDeletesItAtTheStockQuestion", "TF_Spxs", &T::shortSale,
                  Action::ChangeHeader, When::AtTheQuestion, "delete", "TF_ModiDateXs", "btnSave"},
        Meanwhile{"ASaleHeaderChangedWhileAnotherSellsTheStockOfGoodsNotAskedAbout", "TF_Spxs",
                  &T::saleShortOfB, Action::ChangeHeader, When::AtTheQuestion, "sell", "TF_ModiDateXs",
                  "btnSave"}),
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
