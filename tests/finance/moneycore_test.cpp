/*
 * Follows money from its entry to the ledgers: bills of customers, the cash journal, transfers and
 * account changes. An entry is saved as pending, and checking it writes the partner ledger, the
 * cash journal or both and moves the running balances of later rows; cancelling gives that back.
 * Some steps go through lists and dialogs, others call the core functions directly. The helpers
 * read the ledgers as "number balance" lines, so one comparison covers both order and amounts.
 */
#include "business/ledgers.h"
#include "business/refusal.h"
#include "finance/accounts.h"
#include "finance/cashjournal.h"
#include "finance/moneybills.h"
#include "finance/moneylist.h"
#include "finance/voucher.h"
#include "finance/wxcx.h"
#include "finance/xjyh.h"
#include "finance/yhzh.h"
#include "forms/futuredate.h"
#include "forms/partnerpanel.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/daterange.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "support/servicestesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using namespace finance;

// Keeps the tests inside the one month that openList() shows.
const QDate march(int day) {
    return QDate(2024, 3, day);
}

// Two decimals, checking on save off; 现金 opened with 1,000.00 on 03-01, 银行 with 500.00;
// customer K and supplier S without ledger rows.
class MoneyCoreTest : public testing_support::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        exec("update jxc_xtcs set cs_shdj = 0, cs_xsws = 2, cs_jews = 2");
        business::loadSystemParams();
        registerFinanceForms();
        // The journal starts empty, so the opening rows below are the only source of the first
        // balances.
        exec("delete from jxc_xjyh");
        // The account's opening amount and its opening journal row are written separately here and
        // have to agree on 1000.
        exec("update jxc_yhzh set yh_zje = 1000 where yh_name = '现金'");
        exec("insert into jxc_xjyh (gl_djh, xj_rq, xj_chk, xj_dlx, xj_je, xj_ljje, xj_kmmc) "
             "values ('', '2024-03-01', '1', '期初金额', 1000, 1000, '现金')");
        // The second account goes through addAccount(), which writes its opening amount of 500
        // into the journal itself.
        addAccount({"银行账户", "银行", 500, "", "2024-03-01"});
        // Customer and supplier share the code 200001; in the partner ledger only k_type tells
        // them apart. Both start at 0, in line with their empty ledgers.
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kh_lwje) "
             "values ('200001', 'K', 'K', 0, '-1', 0)");
        exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn, ghs_lwje) "
             "values ('200001', 'S', 'S', 0, '-1', 0)");
    }
    void TearDown() override {
        // The forms go before the services and the database they work on.
        ui::FormRegistry::instance().forgetForms();
        ServicesTest::TearDown();
    }
    template <class Form> Form* form(const char* name) {
        return ui::FormRegistry::instance().formAs<Form>(name);
    }

    // A list opened over March with the partner picked.
    MoneyBillList* openList(const char* name, const QString& partner = "200001") {
        auto* list = form<MoneyBillList>(name);
        // Activation comes first, then the period and partner are set, so they are not left to
        // whatever the form starts with.
        list->runActivation();
        list->dateBar()->setRange({march(1), march(31)});
        if (!partner.isEmpty())
            emit list->partnerPanel->chosen(partner, value("select kh_name from jxc_khxx"));
        return list;
    }
    // Adds through the list's dialog; returns the new number.
    QString addBill(MoneyBillList* list, const QString& dialog, int day, double amount,
                    const QString& account = QString()) {
        // The highest id before the dialog marks the border: a bill with a larger id is the new
        // one. If the dialog saved nothing, the final query finds no row and the returned number
        // is empty. An empty table gives an empty text, which is turned into 0.
        const QString before = value("select max(id) from jxc_ysyfk_dj");
        // The handler has to be registered before btnAddClick(), which returns only when the
        // dialog has closed.
        modals_.onShow(dialog, [=](QDialog& shown) {
            auto& entry = static_cast<MoneyBillDialog&>(shown);
            entry.dateCg->setDate(march(day));
            entry.tgsj->setValue(amount);
            // Entries of what is owed move no cash, and their dialog may have no account box,
            // hence the null test.
            if (entry.comYhzh && !account.isEmpty())
                entry.comYhzh->setCurrentIndex(entry.comYhzh->findText(account));
            entry.btnOKClick();
        });
        list->btnAddClick();
        return value("select gl_djh from jxc_ysyfk_dj where id > ? order by id desc limit 1",
                     {before.isEmpty() ? 0 : before.toLongLong()});
    }
    // Checks the listed row of the number through the pop-up item, answering its question.
    void checkRow(MoneyBillList* list, const QString& number) {
        // The list is searched again first, so that a bill saved a moment ago is among its rows.
        // The click works in both directions: it checks a pending bill and cancels the check of a
        // checked one. A failed assertion leaves this helper only, not the test.
        list->search();
        ASSERT_TRUE(list->refocus("gl_djh", number));
        messages_.answer(true);
        list->N_CheckClick();
    }

    // Ordered by date and then id, the order in which the running balance is built up.
    QStringList ledger(const QString& partner = "200001", const QString& type = "kh") {
        const db::ResultSet rows = connection().select(db::Statement(
            "select gl_djh, k_ljje from jxc_ysyfk where k_ghskh = ? and k_type = ? order by k_rq, id",
            {partner, type}));
        QStringList lines;
        for (int row = 0; row < rows.recordCount(); ++row)
            lines << rows.textAt(row, 0) + " " + QString::number(rows.valueAt(row, 1).toDouble(), 'f', 2);
        return lines;
    }
    // Unlike ledger(), this reads checked rows only, because pending journal rows do not count
    // towards an account.
    QStringList cash(const QString& account = "现金") {
        const db::ResultSet rows = connection().select(db::Statement(
            "select gl_djh, xj_ljje from jxc_xjyh where xj_kmmc = ? and xj_chk = '1' order by xj_rq, id",
            {account}));
        QStringList lines;
        for (int row = 0; row < rows.recordCount(); ++row)
            lines << rows.textAt(row, 0) + " " + QString::number(rows.valueAt(row, 1).toDouble(), 'f', 2);
        return lines;
    }
    QString balance(const QString& account) {
        return QString::number(business::getAccountBalance(account).toDouble(), 'f', 2);
    }
};

// What the customer owes grows by the entry and falls by receipts: 500, then 500 - 300 = 200. The
// receipt also raises the cash account from 1000 to 1300.
TEST_F(MoneyCoreTest, AnEntryAndAReceiptPostIntoBothLedgersInAnyDateOrder) {
    MoneyBillList* entries = openList("TF_Yskdj");
    const QString ys = addBill(entries, "TF_Yskdj_Sele", 10, 500);
    ASSERT_TRUE(ys.startsWith("YS240310")) << ys.toStdString();
    // Before the check the entry stands at 0 for pending, and the customer's ledger has no row for
    // it.
    EXPECT_EQ(value("select k_check || k_fkfs || k_flag from jxc_ysyfk_dj where gl_djh = ?", {ys}),
              "0应收款1");
    checkRow(entries, ys);
    EXPECT_EQ(ledger(), QStringList{ys + " 500.00"});
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn = '200001'"), "500");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              "审核应收款，客户：K，金额：500");

    MoneyBillList* receipts = openList("TF_Ysksk");
    const QString sk = addBill(receipts, "TF_Ysksk_Sele", 12, 300, "现金");
    checkRow(receipts, sk);
    EXPECT_EQ(ledger(), (QStringList{ys + " 500.00", sk + " 200.00"}));
    EXPECT_EQ(
        value("select xj_dlx || ' ' || ghs_name || ' ' || xj_kmmc from jxc_xjyh where gl_djh = ?", {sk}),
        "收款单 K 现金");
    EXPECT_EQ(value("select xj_je from jxc_xjyh where gl_djh = ?", {sk}), "300");
    EXPECT_EQ(balance("现金"), "1300.00");

    // Back-dated between the two: every later row moves, and the cancel gives both back.
    const QStringList ledgerBefore = ledger();
    // Snapshots of both ledgers, which the cancel has to restore exactly.
    const QStringList cashBefore = cash();
    // Dated the 11th, the receipt slips in before the one of the 12th. The debt becomes 500, 400,
    // 100 and the cash 1000, 1100, 1400, so the later row is recalculated in both ledgers.
    const QString early = addBill(receipts, "TF_Ysksk_Sele", 11, 100, "现金");
    checkRow(receipts, early);
    EXPECT_EQ(ledger(), (QStringList{ys + " 500.00", early + " 400.00", sk + " 100.00"}));
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn = '200001'"), "100");
    EXPECT_EQ(cash(), (QStringList{" 1000.00", early + " 1100.00", sk + " 1400.00"}));
    // The row is already checked, so this second call asks about cancelling, and the answer queued
    // in checkRow() confirms it.
    checkRow(receipts, early);
    EXPECT_TRUE(messages_.texts().contains("您确定要取消审核该收款信息吗！"));
    EXPECT_EQ(ledger(), ledgerBefore);
    EXPECT_EQ(cash(), cashBefore);
    EXPECT_EQ(value("select count(*) from jxc_xjyh where gl_djh = ?", {early}), "0");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              "取消审核收款，单据号：" + early + "，客户：K，金额：100");
}

// Only checked money can be transferred: 1000 opening plus 300 deposited. The pending 50 stays
// out, so 1300.01 is refused and exactly 1300 passes.
TEST_F(MoneyCoreTest, ATransferUpToTheCheckedBalancePostsBothAccounts) {
    const QString deposit = addCashEntry({true, "2024-03-12", 300, "默认员工", "现金", ""});
    ASSERT_TRUE(checkCashBill(deposit));
    addCashEntry({true, "2024-03-13", 50, "默认员工", "现金", "not counted"});
    auto* dialog = form<TF_Xjyh_Zz>("TF_Xjyh_Zz");
    dialog->runActivation();
    dialog->comFrom->setCurrentIndex(dialog->comFrom->findText("现金"));
    dialog->comTo->setCurrentIndex(dialog->comTo->findText("银行"));
    ui::selectComboCode(dialog->comUser, "100001");
    dialog->dateCg->setDate(march(15));
    dialog->tje->setValue(1300.01);
    dialog->btnOKClick();
    EXPECT_EQ(messages_.texts().value(0), "转出的金额不能大于出款账户中的金额！");
    // The refusal comes before anything is written, so neither side of the transfer exists.
    EXPECT_EQ(value("select count(*) from jxc_xjyh where gl_djh like 'XZ%'"), "0");
    dialog->tje->setValue(1300);
    dialog->btnOKClick();
    const QString number = value("select gl_djh from jxc_xjyh where gl_djh like 'XZ%'");
    // A transfer is two journal rows under one number with opposite amounts, -1300 and 1300.
    EXPECT_EQ(
        value("select group_concat(xj_kmmc || cast(xj_je as integer), ',') from jxc_xjyh where gl_djh = ?",
              {number}),
        "现金-1300,银行1300");

    auto* journal = form<TF_Xjyh>("TF_Xjyh");
    journal->runActivation();
    journal->setPeriod(0, march(1), march(31));
    journal->search(0);
    journal->setCurrentView(0);
    // View 0 holds what is still pending: the deposit of 50 and the two rows of the transfer.
    ASSERT_EQ(journal->view(0).grid->shownRowCount(), 3);
    journal->view(0).grid->setFocusedRow(journal->view(0).query->data().columnIndex("gl_djh") >= 0 ? 0 : 0);
    // Checking by number posts both rows together: 1300 - 1300 = 0 and 500 + 1300 = 1800.
    journal->checkDj(number);
    EXPECT_EQ(balance("现金"), "0.00");
    EXPECT_EQ(balance("银行"), "1800.00");

    journal->setCurrentView(1);
    journal->setPeriod(1, march(1), march(31));
    journal->search(1);
    ui::Grid* detail = journal->view(1).grid;
    // The number occurs twice in the detail list, once per account, and the loop ends on the later
    // one. Either side will do, because unchecking takes back both. shownRow() turns a position in
    // the grid into the data row that value() and setFocusedRow() expect.
    for (int row = 0; row < detail->shownRowCount(); ++row)
        if (detail->value(detail->shownRow(row), "gl_djh").toString() == number)
            detail->setFocusedRow(detail->shownRow(row));
    messages_.answer(true);
    journal->btnUncheckClick();
    EXPECT_EQ(balance("现金"), "1300.00");
    EXPECT_EQ(balance("银行"), "500.00");

    // The summary per account: the period's sum and the closing balance.
    journal->rHzb->setChecked(true);
    // One row per account.
    ASSERT_EQ(journal->view(1).grid->shownRowCount(), 2);
    // The cancelled transfer is kept as two pending rows; with the deposit of 50 that makes three.
    EXPECT_EQ(value("select count(*) from jxc_xjyh where xj_chk = '0'"), "3");
}

// An account's opening amount and its name are held in more than one place, so a change must reach
// the journal rows and the bills that refer to the account.
TEST_F(MoneyCoreTest, OpeningAmountsAndRenamesReachEveryLaterRow) {
    const QString deposit = addCashEntry({true, "2024-03-12", 300, "默认员工", "现金", ""});
    checkCashBill(deposit);
    auto* accounts = form<TF_Yhzh>("TF_Yhzh");
    accounts->runActivation();
    ASSERT_TRUE(accounts->refocus("yh_name", "现金"));
    modals_.onShow("TF_Yhzh_Qcjz", [](QDialog& shown) {
        auto& dialog = static_cast<TF_Yhzh_Qcjz&>(shown);
        dialog.tje->setValue(1500);
        dialog.btnOKClick();
    });
    messages_.answer(true); // the account has business
    accounts->btnQcjzClick();
    // The new opening amount moves the deposit's balance as well: 1500 + 300 = 1800.
    EXPECT_EQ(cash(), (QStringList{" 1500.00", deposit + " 1800.00"}));
    accounts->btnModiClick();
    EXPECT_EQ(messages_.texts().last(), "“现金”不能修改！");

    // A pending receipt on 银行 checks into the renamed account.
    MoneyBillList* receipts = openList("TF_Ysksk");
    // The receipt is left pending on purpose: it stores the account's name, so the rename has to
    // update it too, or the later check would post to a name that no longer exists.
    const QString sk = addBill(receipts, "TF_Ysksk_Sele", 12, 80, "银行");
    accounts->search();
    ASSERT_TRUE(accounts->refocus("yh_name", "银行"));
    modals_.onShow("TF_Yhzh_Modi", [](QDialog& shown) {
        auto& dialog = static_cast<TF_Yhzh_Modi&>(shown);
        // isVisibleTo() tells whether the field shows within the dialog, whatever the state of the
        // dialog on the screen.
        EXPECT_TRUE(dialog.tje->isVisibleTo(&dialog));
        dialog.tName->setText("工行");
        dialog.btnOKClick();
    });
    accounts->btnModiClick();
    EXPECT_EQ(value("select k_fkfs from jxc_ysyfk_dj where gl_djh = ?", {sk}), "工行");
    checkRow(receipts, sk);
    // The old opening row and the new receipt stand under the new name: 500 + 80 = 580.
    EXPECT_EQ(cash("工行"), (QStringList{" 500.00", sk + " 580.00"}));

    // An account with business cannot go; an unused one goes with its opening row.
    ASSERT_TRUE(accounts->refocus("yh_name", "工行"));
    accounts->btnDeleClick();
    EXPECT_EQ(messages_.texts().last(), "该账户已发生过业务，不能删除！");
    ASSERT_TRUE(accounts->refocus("yh_name", "建行帐号"));
    messages_.answer(true);
    accounts->btnDeleClick();
    EXPECT_EQ(value("select count(*) from jxc_yhzh where yh_name = '建行帐号'"), "0");
    // Adding a type that exists is refused.
    EXPECT_THROW(addAccount({"银行账户", "新账户", 0, "", "2024-03-01"}), business::Refusal);
}

// A receipt that belongs to a sale also keeps the sale's ls_hkje in step. It starts at 50;
// changing the receipt from 50 to 30 gives 30, and deleting it gives 0.
TEST_F(MoneyCoreTest, AReceiptAgainstASaleMovesWhatTheSaleWasGiven) {
    // Sale and receipt are inserted as they would stand before a check: k_check is 0 and gl_djh2
    // names the sale.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ls_xsrq, ls_yfje, ls_sfje, ls_hkje, ls_status) "
         "values ('XS2403050001', '200001', '2024-03-05', 100, 0, 50, 1)");
    exec("insert into jxc_ysyfk_dj (gl_djh, k_rq, k_ghskh, k_type, k_djlx, k_djtxt, k_fkfs, k_yfje, k_sfje, "
         "k_flag, k_note, u_sn, a_name, k_check, gl_djh2) values ('SK24030610001', '2024-03-06', '200001', "
         "'kh', "
         "'SK', '单据收款', '现金', 0, 50, -1, '单据【XS2403050001】收款 ', '100001', 'admin', 0, "
         "'XS2403050001')");
    MoneyBillList* receipts = openList("TF_Ysksk");
    ASSERT_TRUE(receipts->refocus("gl_djh", "SK24030610001"));
    modals_.onShow("TF_Ysksk_Sele", [](QDialog& shown) {
        auto& entry = static_cast<MoneyBillDialog&>(shown);
        EXPECT_EQ(entry.tgsj->value(), 50);
        entry.tgsj->setValue(30);
        entry.btnOKClick();
    });
    receipts->btnModiClick();
    EXPECT_EQ(value("select ls_hkje from jxc_lsxsd"), "30");
    // The text and the note survive the change of amount, and the note is expected without the
    // trailing blank it was inserted with.
    EXPECT_EQ(value("select k_djtxt || k_note from jxc_ysyfk_dj"), "单据收款单据【XS2403050001】收款");
    ASSERT_TRUE(receipts->refocus("gl_djh", "SK24030610001"));
    messages_.answer(true);
    receipts->btnDeleClick();
    EXPECT_EQ(value("select ls_hkje from jxc_lsxsd"), "0");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              "删除收款，单据号：SK24030610001，客户：K，金额：30");
}

// Collects the boundary cases: zero and negative amounts, checking everything at once, a new bill
// the list does not show, a failure in the middle of a check, and the digit cells of a voucher.
TEST_F(MoneyCoreTest, Edges) {
    MoneyBillList* entries = openList("TF_Yskdj");
    // 0 is refused in the dialog, a negative amount lowers the balance.
    modals_.onShow("TF_Yskdj_Sele", [](QDialog& shown) {
        auto& entry = static_cast<MoneyBillDialog&>(shown);
        entry.btnOKClick();
        // The refused OK keeps the dialog open, so it has to be closed here for the click to
        // return.
        entry.btnExitClick();
    });
    entries->btnAddClick();
    EXPECT_EQ(messages_.texts().value(0), "应收款不能为0！");
    const QString negative = addBill(entries, "TF_Yskdj_Sele", 2, -50);
    ASSERT_FALSE(negative.isEmpty());
    // Checked through the core function, which asks no question; the customer's balance goes from
    // 0 to -50.
    EXPECT_EQ(checkMoneyBill(moneyBillKind("YS"), negative), business::CheckOutcome::Posted);
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn = '200001'"), "-50");

    // Check all over 3 pending and 2 checked rows.
    QStringList pending;
    for (int day : {3, 4, 5})
        pending << addBill(entries, "TF_Yskdj_Sele", day, 10);
    // With the -50 entry this makes two checked rows beside the three pending ones.
    checkMoneyBill(moneyBillKind("YS"), addBill(entries, "TF_Yskdj_Sele", 6, 10));
    entries->search();
    messages_.clear();
    messages_.answer(true);
    entries->btnCheckAllClick();
    // The first figure counts all five listed bills, the second only the three that were pending;
    // the checked ones are passed over and not posted again.
    EXPECT_EQ(messages_.texts().last(), "审核完成，共 5 个单据，\r\n\r\n审核成功 3 个单据。");
    EXPECT_EQ(value("select count(*) from jxc_ysyfk_dj where k_check = 0"), "0");

    // With check-on-save on, a new entry hidden by the list's keyword is checked all the same.
    exec("update jxc_xtcs set cs_shdj = 1");
    business::loadSystemParams();
    // No row matches this keyword, so check on save cannot rely on finding the new bill in the
    // list.
    entries->keywordBox()->setText("nothing matches");
    const QString hidden = addBill(entries, "TF_Yskdj_Sele", 7, 20);
    EXPECT_TRUE(moneyBillChecked(hidden)) << messages_.texts().join("|").toStdString();

    // A failure after the ledger row was written leaves the receipt pending and both ledgers
    // as they were.
    exec("update jxc_xtcs set cs_shdj = 0");
    business::loadSystemParams();
    MoneyBillList* receipts = openList("TF_Ysksk");
    const QString sk = addBill(receipts, "TF_Ysksk_Sele", 8, 40, "现金");
    const QStringList ledgerBefore = ledger();
    const QStringList cashBefore = cash();
    // Inserts into the cash journal now fail, while the partner ledger can still be written. The
    // comparison shows that the check undoes its earlier writes together with the failed one.
    failChanges("insert", "jxc_xjyh");
    EXPECT_ANY_THROW(checkMoneyBill(moneyBillKind("SK"), sk));
    stopFailing();
    EXPECT_FALSE(moneyBillChecked(sk));
    EXPECT_EQ(ledger(), ledgerBefore);
    EXPECT_EQ(cash(), cashBefore);

    // Vouchers: the digits of 12345.60 and 0.50.
    const auto big = voucherDigits(12345.60);
    // The cells run from the lowest digit upwards. 12345.60 fills fen to wan with 0, 6, 5, 4, 3,
    // 2, 1, the currency sign takes the next cell, shiwan, and the cells above stay empty.
    QStringList cells;
    for (const auto& [name, text] : big)
        cells << name + "=" + text;
    EXPECT_EQ(cells.join(","),
              "fen=0,jiao=6,yuan=5,shi=4,bai=3,qian=2,wan=1,shiwan=￥,baiwan=,qianwan=,yi=,shiyi=");
    cells.clear();
    // Below 1 there is no leading zero: yuan is empty, and so is the currency sign.
    for (const auto& [name, text] : voucherDigits(0.50))
        cells << name + "=" + text;
    EXPECT_EQ(cells.join(","), "fen=0,jiao=5,yuan=,shi=,bai=,qian=,wan=,shiwan=,baiwan=,qianwan=,yi=,shiyi=");
}

// The journal changes only its own plain entries, and only while they are pending. Checked
// entries, transfers and numbers of other bills are refused where the operation does not fit them.
TEST_F(MoneyCoreTest, TheJournalRefusesWhatIsNotItsOwnOrNotPendingAnyMore) {
    // The amount is given as positive 150; the false in front makes it a withdrawal, stored as
    // -150.
    const QString withdrawal = addCashEntry({false, "2024-03-05", 150, "默认员工", "现金", ""});
    EXPECT_EQ(value("select xj_je from jxc_xjyh where gl_djh = ?", {withdrawal}), "-150");
    auto* dialog = form<TF_Xjyh_Ck>("TF_Xjyh_Ck");
    {
        // The dialog takes the entry to edit from dialogKey, and shows the amount without its
        // sign.
        business::DialogScope scope{{&business::Session::dialogMode, "modi"},
                                    {&business::Session::dialogKey, withdrawal}};
        dialog->runActivation();
        EXPECT_EQ(dialog->tje->value(), 150);
    }
    checkCashBill(withdrawal);
    EXPECT_THROW(modifyCashEntry(withdrawal, {false, "2024-03-05", 10, "默认员工", "现金", ""}),
                 business::Refusal);
    EXPECT_THROW(deleteCashBill(withdrawal), business::Refusal);
    // The number has the SK prefix of a receipt, so its check is not for the journal to cancel.
    EXPECT_THROW(uncheckCashBill("SK24031210001"), business::Refusal);
    const QString transfer = addTransfer({"现金", "银行", 100, "默认员工", "", "2024-03-06"});
    // Changing a transfer as if it were a single deposit would touch one side only, so it is
    // refused; deleting it removes both rows.
    EXPECT_THROW(modifyCashEntry(transfer, {true, "2024-03-06", 10, "默认员工", "现金", ""}),
                 business::Refusal);
    deleteCashBill(transfer);
    EXPECT_EQ(value("select count(*) from jxc_xjyh where gl_djh = ?", {transfer}), "0");
    // Only the checked withdrawal counts: 1000 - 150 = 850. The transfer was deleted while still
    // pending.
    EXPECT_EQ(balance("现金"), "850.00");

    // A date after today asks first; No puts the date back.
    auto* deposit = form<TF_Xjyh_Jk>("TF_Xjyh_Jk");
    {
        business::DialogScope scope{{&business::Session::dialogMode, "add"}};
        deposit->runActivation();
        deposit->dateCg->setDate(QDate::currentDate().addDays(3));
        messages_.answer(false);
        // The guard asks when it is called, not when the date is set; false tells the caller not
        // to go on.
        EXPECT_FALSE(deposit->dateGuard->check());
        EXPECT_EQ(deposit->dateCg->date(), QDate::currentDate());
        EXPECT_TRUE(messages_.texts().last().startsWith("您选择的日期："));
    }
}

} // namespace
