/*
 * Keeps the four kinds of money documents, receivables (YS), payables (YF), receipts (SK) and
 * payments (FK), in jxc_ysyfk_dj. One table of descriptors holds what differs between them, and
 * the functions take a descriptor instead of branching on the kind. A bill is added as pending and
 * can be modified or deleted only while it is; both go through pendingBill, which locks the row
 * before reading it. When a bill is linked to a document, changing or deleting it also moves the
 * paid amount of that document in the same transaction. Checking is passed on to the business
 * functions.
 */
#include "finance/moneybills.h"

#include "business/combos.h"
#include "business/documentkind.h"
#include "business/ledgers.h"
#include "business/numbering.h"
#include "business/oplog.h"
#include "business/posting_receipts.h"
#include "business/prompts.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "finance/voucher.h"
#include "forms/conditions.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"

namespace finance {

namespace {

// Fields a kind leaves out keep their defaults, and the code relies on that: YS and YF name no
// document or return table, so moveLinkedPaid does nothing for them, and only SK has a logDelete
// text, so only its deletions are logged.
const MoneyBillKind kinds[] = {
    {.prefix = "YS",
     .customer = true,
     .paid = false,
     .billText = "增加应收款",
     .fixedAccount = "应收款",
     .partnerTable = "jxc_khxx",
     .partnerCode = "kh_sn",
     .partnerName = "kh_name",
     .partnerMnemonic = "kh_jm",
     .partnerForbidden = "kh_forbid",
     .listCaption = "应收款登记",
     .addCaption = "增加应收款",
     .modifyCaption = "修改应收款",
     .partnerLabel = "客户名称：",
     .partnerGroup = "客户信息",
     .balanceLabel = "应收金额：",
     .amountLabel = "应收金额：",
     .amountCaption = "应收金额",
     .noPartner = "请选择客户！",
     .zeroAmount = "应收款不能为0！",
     .checkQuestion = "您确定要审核该应收款信息吗！",
     .uncheckQuestion = "您确定要取消审核该应收款信息吗！",
     .deleteQuestion = "您确定要删除该应收款信息吗！",
     .logAdd = "增加应收款，客户：",
     .logModify = "修改应收款，客户：",
     .checkRight = 7,
     .listTemplate = "yskdj",
     .voucherTemplate = "ysyfysk",
     .voucherAddsPending = true},
    {.prefix = "YF",
     .customer = false,
     .paid = false,
     .billText = "增加应付款",
     .fixedAccount = "应付款",
     .partnerTable = "jxc_ghsxx",
     .partnerCode = "ghs_sn",
     .partnerName = "ghs_name",
     .partnerMnemonic = "ghs_jm",
     .partnerForbidden = "ghs_forbid",
     .listCaption = "应付款登记",
     .addCaption = "增加应付款",
     .modifyCaption = "修改应付款",
     .partnerLabel = "供货商名称：",
     .partnerGroup = "供货商信息",
     .balanceLabel = "应付金额：",
     .amountLabel = "应付金额：",
     .amountCaption = "应付金额",
     .noPartner = "请选择供货商！",
     .zeroAmount = "应付款不能为0！",
     .checkQuestion = "您确定要审核该应付款信息吗！",
     .uncheckQuestion = "您确定要取消审核该应付款信息吗！",
     .deleteQuestion = "您确定要删除该应付款信息吗！",
     .logAdd = "增加未审核应付款，供货商：",
     .logModify = "修改未审核应付款，供货商：",
     .checkRight = 9,
     .listTemplate = "yfkdj",
     .voucherTemplate = "ysyfyfk",
     .voucherAddsPending = true},
    {.prefix = "SK",
     .customer = true,
     .paid = true,
     .billText = "收款",
     .partnerTable = "jxc_khxx",
     .partnerCode = "kh_sn",
     .partnerName = "kh_name",
     .partnerMnemonic = "kh_jm",
     .partnerForbidden = "kh_forbid",
     .listCaption = "收款登记",
     .addCaption = "增加收款",
     .modifyCaption = "修改收款",
     .partnerLabel = "客户名称：",
     .partnerGroup = "客户信息",
     .balanceLabel = "应收金额：",
     .amountLabel = "收款金额：",
     .amountCaption = "收款金额",
     .accountLabel = "收款账户：",
     .accountCaption = "收款方式",
     .noPartner = "请选择客户！",
     .zeroAmount = "收款不能为0！",
     .checkQuestion = "您确定要审核该收款信息吗！",
     .uncheckQuestion = "您确定要取消审核该收款信息吗！",
     .deleteQuestion = "您确定要删除该收款信息吗！",
     .logAdd = "增加收款，客户：",
     .logModify = "修改收款，客户：",
     .logDelete = "删除收款，单据号：%1，客户：",
     .checkRight = 8,
     .listTemplate = "ysksk",
     .voucherTemplate = "ysyfskd",
     .voucherAddsPending = false,
     .returnPrefix = "XT",
     .returnTable = "jxc_xsthd",
     .returnPaid = "th_hkje",
     .returnNumber = "gl_djh",
     .documentTable = "jxc_lsxsd",
     .documentPaid = "ls_hkje",
     .documentNumber = "gl_djh"},
    {.prefix = "FK",
     .customer = false,
     .paid = true,
     .billText = "付款",
     .partnerTable = "jxc_ghsxx",
     .partnerCode = "ghs_sn",
     .partnerName = "ghs_name",
     .partnerMnemonic = "ghs_jm",
     .partnerForbidden = "ghs_forbid",
     .listCaption = "付款登记",
     .addCaption = "增加付款",
     .modifyCaption = "修改付款",
     .partnerLabel = "供货商名称：",
     .partnerGroup = "供货商信息",
     .balanceLabel = "应付金额：",
     .amountLabel = "付款金额：",
     .amountCaption = "付款金额",
     .accountLabel = "付款账户：",
     .accountCaption = "付款方式",
     .noPartner = "请选择供货商！",
     .zeroAmount = "付款不能为0！",
     .checkQuestion = "您确定要审核该付款信息吗！",
     .uncheckQuestion = "您确定要取消审核该付款信息吗！",
     .deleteQuestion = "您确定要删除该付款信息吗！",
     .logAdd = "增加付款，供货商：",
     .logModify = "修改付款，供货商：",
     .checkRight = 10,
     .listTemplate = "yfkfk",
     .voucherTemplate = "ysyffkd",
     .voucherAddsPending = false,
     .returnPrefix = "CT",
     .returnTable = "jxc_thd",
     .returnPaid = "th_hkje",
     .returnNumber = "gl_djh",
     .documentTable = "jxc_jhd",
     .documentPaid = "j_hkje",
     .documentNumber = "j_sn"},
};

// A snapshot taken before a change. The old amount and the link are what the linked document's
// paid amount is corrected with.
struct StoredBill {
    bool found = false;
    bool checked = false;
    QString partnerCode;
    QString partnerName;
    double amount = 0;
    QString link; // gl_djh2
};

StoredBill readBill(const MoneyBillKind& kind, const QString& number) {
    // The left join keeps a bill whose partner record is gone; its name then comes back empty.
    // Both number and kind must match, so a number of another kind counts as not found, and of
    // several rows the lowest id is used.
    const db::ResultSet rows = schema::database().select(db::Statement(
        QString("select d.k_check, d.k_ghskh, p.%1, d.%2, d.gl_djh2 from jxc_ysyfk_dj d left join %3 p on "
                "p.%4 = d.k_ghskh where d.gl_djh = ? and d.k_djlx = ? order by d.id limit 1")
            .arg(kind.partnerName, kind.amountColumn(), kind.partnerTable, kind.partnerCode),
        {number, kind.prefix}));
    StoredBill bill;
    if (rows.isEmpty()) return bill;
    bill.found = true;
    bill.checked = rows.valueAt(0, 0).toInt() != 0;
    bill.partnerCode = rows.textAt(0, 1);
    bill.partnerName = rows.textAt(0, 2);
    bill.amount = rows.valueAt(0, 3).toDouble();
    bill.link = rows.textAt(0, 4);
    return bill;
}

QString partnerNameOf(const MoneyBillKind& kind, const QString& code) {
    return schema::getValue(db::Statement(
        QString("select %1 from %2 where %3 = ?").arg(kind.partnerName, kind.partnerTable, kind.partnerCode),
        {code}));
}

// A pending row only: a number checked (or deleted) meanwhile is refused.
StoredBill pendingBill(const MoneyBillKind& kind, const QString& number, const QString& checkedRefusal) {
    // Locks the pending row before it is read, so a check of another program either comes first
    // (and this refuses) or waits for this change.
    schema::database().exec(db::Statement(
        "update jxc_ysyfk_dj set k_check = k_check where gl_djh = ? and coalesce(k_check, 0) = 0", {number}));
    // Must come after the update above, which changes no value and only takes the lock; reading
    // first could return a state that another program changes before the lock is held.
    const StoredBill bill = readBill(kind, number);
    if (!bill.found) throw business::Refusal("单据" + number + "已不存在！");
    if (bill.checked) throw business::Refusal(checkedRefusal);
    return bill;
}

// Moves the amount paid later of the document a receipt or payment was booked against.
void moveLinkedPaid(const MoneyBillKind& kind, const QString& link, double change) {
    // Nothing to move for a bill without a link, for a kind without documents, or when the amount
    // stayed the same.
    if (link.isEmpty() || kind.documentTable.isEmpty() || change == 0) return;
    // The link's prefix chooses the target. For a receipt, a link starting with XT, in either
    // case, leads to th_hkje in jxc_xsthd, and any other link to ls_hkje in jxc_lsxsd.
    const bool isReturn = link.startsWith(kind.returnPrefix, Qt::CaseInsensitive);
    const QString& table = isReturn ? kind.returnTable : kind.documentTable;
    const QString& column = isReturn ? kind.returnPaid : kind.documentPaid;
    const QString& key = isReturn ? kind.returnNumber : kind.documentNumber;
    // Adds the difference inside the database instead of writing a total computed here, and counts
    // a null paid amount as 0.
    schema::database().exec(
        db::Statement(QString("update %1 set %2 = coalesce(%2, 0) + ? where %3 = ?").arg(table, column, key),
                      {business::roundTo(change, 6), link}));
}

QString amountText(double amount) {
    return db::plainNumber(amount);
}

} // namespace

const MoneyBillKind& moneyBillKind(const QString& prefix) {
    // Compares the whole prefix with its case, so a full document number does not match. The
    // returned reference points into the static table and stays valid; an unknown prefix is a
    // usage error and throws.
    for (const MoneyBillKind& kind : kinds)
        if (kind.prefix == prefix) return kind;
    throw db::DbError(db::DbError::Kind::Usage, "no money document kind " + prefix);
}

QString moneyBillRefusal(const MoneyBillKind& kind, const MoneyBillEntry& entry) {
    // Tested at 2 places although 6 are stored: 0.004 is refused as zero, while negative amounts
    // pass.
    if (business::roundTo(entry.amount, 2) == 0) return kind.zeroAmount;
    // A handler code of "-1" is treated like an empty one.
    if (entry.handlerCode.isEmpty() || entry.handlerCode == "-1") return "经办人不能为空！";
    return QString();
}

QString addMoneyBill(const MoneyBillKind& kind, const MoneyBillEntry& entry) {
    const QString refusal = moneyBillRefusal(kind, entry);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    // Checked only when adding; a modification keeps the partner of the stored bill.
    if (entry.partnerCode.isEmpty()) throw business::Refusal(kind.noPartner);
    db::Transaction tx(schema::database());
    const QString number = business::takeNumber({kind.prefix, QString(), QString(), "jxc_ysyfk", "gl_djh"},
                                                QString(), entry.date, {});
    const double amount = business::roundTo(entry.amount, 6);
    // The amount goes into one of two columns: a receipt of 200 is stored with k_yfje 0, k_sfje
    // 200 and k_flag -1, a receivable of 200 with k_yfje 200, k_sfje 0 and k_flag 1. The bill
    // starts pending and with an empty gl_djh2, so later changes to it move no document. The
    // balance columns are written as 0.
    schema::database().exec(db::Statement(
        "insert into jxc_ysyfk_dj (gl_djh, k_rq, k_ghskh, k_type, k_djlx, k_djtxt, k_fkfs, k_yfje, k_sfje, "
        "k_yhje, k_qcje, k_ljje, k_flag, k_note, u_sn, a_name, k_check, k_checker, k_chkrq, gl_djh2) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, 0, '', '', '')",
        {number, entry.date, entry.partnerCode, kind.partnerType(), kind.prefix, kind.billText,
         kind.choosesAccount() ? entry.account : kind.fixedAccount, kind.paid ? 0.0 : amount,
         kind.paid ? amount : 0.0, kind.paid ? -1 : 1, entry.note.trimmed(), entry.handlerCode,
         business::session().a_name}));
    business::writeLog(kind.logAdd + partnerNameOf(kind, entry.partnerCode) + "，金额：" +
                       amountText(amount));
    tx.commit();
    return number;
}

void modifyMoneyBill(const MoneyBillKind& kind, const QString& number, const MoneyBillEntry& entry) {
    const QString refusal = moneyBillRefusal(kind, entry);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    db::Transaction tx(schema::database());
    // Has to precede the update: it takes the lock, refuses a checked bill, and returns the old
    // amount needed for the difference below.
    const StoredBill bill = pendingBill(kind, number, "该单据已审核，不能修改！");
    // The linked document is moved by new minus old: changing 300 to 250 takes 50 off its paid
    // amount.
    const double amount = business::roundTo(entry.amount, 6);
    db::Statement update(
        QString("update jxc_ysyfk_dj set a_name = ?, u_sn = ?, %1 = ?, k_note = ?, k_rq = ?")
            .arg(kind.amountColumn()),
        {business::session().a_name, entry.handlerCode, amount, entry.note.trimmed(), entry.date});
    // The account is set only for kinds that let the user choose one; the others keep the fixed
    // account written when the bill was added. Text and value are appended together, ahead of the
    // number, to keep the placeholders in order.
    if (kind.choosesAccount()) {
        update.sql += ", k_fkfs = ?";
        update.bind(entry.account);
    }
    update.sql += " where gl_djh = ? and k_check = 0";
    update.bind(number);
    schema::database().exec(update);
    // What the document was given when the row was saved follows the row's amount, so a later
    // delete gives back exactly what stands.
    moveLinkedPaid(kind, bill.link, amount - bill.amount);
    business::writeLog(kind.logModify + bill.partnerName + "，金额：" + amountText(amount));
    tx.commit();
}

void deleteMoneyBill(const MoneyBillKind& kind, const QString& number) {
    db::Transaction tx(schema::database());
    // The link and amount must be read now, because the row is gone when the document is
    // corrected.
    const StoredBill bill = pendingBill(kind, number, "该单据已审核，不能删除！");
    schema::database().exec(
        db::Statement("delete from jxc_ysyfk_dj where gl_djh = ? and k_check = 0", {number}));
    // The whole amount is given back: deleting a linked bill of 300 lowers the document's paid
    // amount by 300.
    moveLinkedPaid(kind, bill.link, -bill.amount);
    if (!kind.logDelete.isEmpty())
        business::writeLog(QString(kind.logDelete).replace("%1", number) + bill.partnerName + "，金额：" +
                           amountText(bill.amount));
    tx.commit();
}

business::CheckOutcome checkMoneyBill(const MoneyBillKind& kind, const QString& number, bool atSave) {
    // Only the prefix of the descriptor is handed on, and no transaction is opened at this level,
    // in contrast to uncheckMoneyBill.
    return business::checkMoneyBill(kind.prefix, number, atSave);
}

bool uncheckMoneyBill(const MoneyBillKind& kind, const QString& number) {
    // A number of another kind is turned down without a message. The comparison respects case.
    if (!number.startsWith(kind.prefix)) return false;
    if (const business::DocumentKind* catalogue = business::documentKind(kind.prefix)) {
        const QString refused = business::cancelRightRefusal(*catalogue);
        if (!refused.isEmpty()) {
            // A missing right is shown to the user here and reported as false, not thrown as a
            // Refusal. This happens before the transaction starts, so none is held open while the
            // message is showing.
            business::prompts().refuse(refused);
            return false;
        }
    }
    db::Transaction tx(schema::database());
    // Returning here skips the commit.
    if (!business::uncheckMoneyBill(number)) return false;
    tx.commit();
    return true;
}

bool moneyBillChecked(const QString& number) {
    const db::ResultSet rows = schema::database().select(
        db::Statement("select k_check from jxc_ysyfk_dj where gl_djh = ? order by id limit 1", {number}));
    // An unknown number gives false, just like a pending bill, so this cannot be used to test
    // whether a bill exists.
    return !rows.isEmpty() && rows.valueAt(0, 0).toInt() != 0;
}

db::Statement moneyBillList(const MoneyBillKind& kind, const MoneyBillFilter& filter) {
    // The inner join leaves out bills whose partner record is missing, while moneyBillVoucherRow
    // still finds them through its left join.
    db::Statement select(QString("select d.*, u.u_name, p.%1 from jxc_ysyfk_dj d inner join %2 p on p.%3 = "
                                 "d.k_ghskh left join jxc_user u on u.u_sn = d.u_sn where d.k_djlx = ?")
                             .arg(kind.partnerName, kind.partnerTable, kind.partnerCode),
                         {kind.prefix});
    // The conditions are collected apart from the statement, which already has the kind bound.
    // Their text is appended and their values bound in the same order, after it.
    forms::Conditions conditions;
    conditions.add("d.k_rq >= ?", {forms::periodStart(filter.begin)});
    conditions.add("d.k_rq <= ?", {forms::periodEnd(filter.end)});
    if (filter.byPartner) conditions.add("d.k_ghskh = ?", {filter.partnerCode});
    conditions.keyword({"d.gl_djh", "d.k_note"}, business::cleanInput(filter.keyword.trimmed()));
    select.sql += conditions.andText();
    for (const QVariant& value : conditions.values())
        select.bind(value);
    // Partners marked as forbidden are hidden only when the warehouse binding applies; otherwise
    // their bills are listed too. Both conditions have to be added before the order by.
    if (business::warehouseBindingApplies()) {
        select.sql += QString(" and p.%1 = 0").arg(kind.partnerForbidden);
        business::addWarehouseBinding(select, "p.ck_sn");
    }
    select.sql += " order by d.id desc";
    return select;
}

db::Statement moneyBillVoucherRow(const MoneyBillKind& kind, const QString& number) {
    // Looks the bill up by number alone; the kind only says which partner table supplies the name.
    // At most one row comes back.
    return db::Statement(QString("select d.*, u.u_name, p.%1 from jxc_ysyfk_dj d left join %2 p on p.%3 = "
                                 "d.k_ghskh left join jxc_user u on u.u_sn = d.u_sn where d.gl_djh = ? "
                                 "order by d.id limit 1")
                             .arg(kind.partnerName, kind.partnerTable, kind.partnerCode),
                         {number});
}

QList<QPair<QString, QString>> moneyBillVoucher(const MoneyBillKind& kind, const QString& number) {
    const StoredBill bill = readBill(kind, number);
    // The caller gets an empty list for an unknown number, not a set of blank values.
    if (!bill.found) return {};
    double balance = business::getLedgerBalance(bill.partnerCode, kind.partnerType()).toDouble();
    // For receivables and payables a pending bill is added to the ledger balance, so the voucher
    // shows the amount with it included: a ledger of 1000 and a pending bill of 200 print 1200. A
    // checked bill is not added again, and receipts and payments print the ledger balance as it
    // stands.
    if (kind.voucherAddsPending && !bill.checked) balance += bill.amount;
    // The names are the keys under which the voucher's values are handed over: the balance as a
    // number rounded to 2 places, the bill's own amount in Chinese words.
    return {{"comName", business::systemParams().c_name},
            {"ysyfje", db::plainNumber(business::roundTo(balance, 2))},
            {"yf", business::moneyToChinese(voucherAmountText(bill.amount))}};
}

} // namespace finance
