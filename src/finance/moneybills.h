#pragma once

#include "business/checksequence.h"
#include "platform/db/statement.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace finance {

// The money documents of jxc_ysyfk_dj entered by hand: receivable entries (YS) and receipts (SK)
// of customers, payable entries (YF) and payments (FK) of suppliers. One description per kind
// holds everything the four differ in; the rules and the one list frame read it.
struct MoneyBillKind {
    QString prefix{};       // "YS"
    bool customer = false;  // customers (kh) or suppliers (ghs)
    bool paid = false;      // the amount is k_sfje (receipts, payments) or k_yfje (entries)
    QString billText{};     // k_djtxt of a new row
    QString fixedAccount{}; // k_fkfs of an entry; receipts and payments store the chosen account
    QString partnerTable{};
    QString partnerCode{};
    QString partnerName{};
    QString partnerMnemonic{};
    QString partnerForbidden{};
    // Texts of the list and its dialog.
    QString listCaption{};
    QString addCaption{};
    QString modifyCaption{};
    QString partnerLabel{};   // "客户名称："
    QString partnerGroup{};   // "客户信息"
    QString balanceLabel{};   // "应收金额："
    QString amountLabel{};    // "应收金额：", "收款金额："
    QString amountCaption{};  // the grid's amount column
    QString accountLabel{};   // "收款账户：" (receipts and payments only)
    QString accountCaption{}; // the grid's account column
    QString noPartner{};      // "请选择客户！"
    QString zeroAmount{};     // "应收款不能为0！"
    QString checkQuestion{};
    QString uncheckQuestion{};
    QString deleteQuestion{};
    QString logAdd{}; // + partner name + "，金额：" + amount
    QString logModify{};
    QString logDelete{}; // "%1" the number; empty: deleting writes no log row
    int checkRight = 0;  // of wlzk
    QString listTemplate{};
    QString voucherTemplate{};
    // The pending entry counts in the balance its voucher shows.
    bool voucherAddsPending = false;
    // The documents a receipt or payment against a document gave money back to: a number with
    // the return prefix is a return of returnTable, any other a document of documentTable.
    QString returnPrefix{};
    QString returnTable{};
    QString returnPaid{};
    QString returnNumber{};
    QString documentTable{};
    QString documentPaid{};
    QString documentNumber{};

    QString partnerType() const { return customer ? "kh" : "ghs"; }
    QString amountColumn() const { return paid ? "k_sfje" : "k_yfje"; }
    bool choosesAccount() const { return fixedAccount.isEmpty(); }
};

// "YS", "YF", "SK" or "FK".
const MoneyBillKind& moneyBillKind(const QString& prefix);

// What an entry dialog saves.
struct MoneyBillEntry {
    QString date; // "yyyy-MM-dd"
    QString partnerCode;
    double amount = 0;
    QString handlerCode;
    QString account; // receipts and payments
    QString note;
};

// The first refusal of an entry as the dialog tests it, or empty.
QString moneyBillRefusal(const MoneyBillKind& kind, const MoneyBillEntry& entry);
// Appends a pending row under the next number of its date, logs it and returns the number.
QString addMoneyBill(const MoneyBillKind& kind, const MoneyBillEntry& entry);
// Changes the pending row of the number (not its partner or number); refused once it is checked.
// A receipt or payment against a document moves that document's amount paid later by the
// change of its amount.
void modifyMoneyBill(const MoneyBillKind& kind, const QString& number, const MoneyBillEntry& entry);
// Deletes the pending row and gives a receipt's or payment's amount back to its document;
// refused once it is checked.
void deleteMoneyBill(const MoneyBillKind& kind, const QString& number);

// Checks the number in one transaction (see business::checkMoneyBill); a refusal is shown.
business::CheckOutcome checkMoneyBill(const MoneyBillKind& kind, const QString& number, bool atSave = false);
// Cancels the check in one transaction; false when it was pending already.
bool uncheckMoneyBill(const MoneyBillKind& kind, const QString& number);
// Whether the row of the number is checked; false when there is none.
bool moneyBillChecked(const QString& number);

// The list: rows of the kind in the period (to the end of its last day), of the partner when a
// code is given, whose number or note contains the keyword; newest first. The handler's name is
// joined where it exists; with the warehouse binding only the operator's partners are listed.
struct MoneyBillFilter {
    QDate begin;
    QDate end;
    bool byPartner = false;
    QString partnerCode;
    QString keyword;
};
db::Statement moneyBillList(const MoneyBillKind& kind, const MoneyBillFilter& filter);

// The voucher's variables (comName, ysyfje, yf as plain texts; the print quotes them) and the
// select of its row for the dataset "ysyfkd". Empty when the number is gone.
QList<QPair<QString, QString>> moneyBillVoucher(const MoneyBillKind& kind, const QString& number);
db::Statement moneyBillVoucherRow(const MoneyBillKind& kind, const QString& number);

} // namespace finance
