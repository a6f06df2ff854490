/*
 * Provides the query for the stored wallet payments and the deletion of a single one. The list is
 * only built here, by appending conditions and binding their values in step, and is run by the
 * caller; the deletion runs at once.
 */
#include "finance/mobilepayments.h"

#include "business/refusal.h"
#include "business/rights.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace finance {

const QStringList& walletKindCaptions() {
    static const QStringList captions{"全部", "微信支付", "支付宝支付"};
    return captions;
}

db::Statement mobilePaymentList(const QDate& begin, const QDate& end, const QString& key, WalletKind kind) {
    // The fees are divided by 100.0 and not 100, which keeps the fraction: 1234 becomes 12.34.
    db::Statement select(
        "select id, gl_djh, auth_code, out_trade_no, total_fee / 100.0 as xsje, "
        "refund_fee / 100.0 as thje, mch_create_ip, service, out_refund_no, refund_id, err_code, "
        "err_msg, trade_type, transaction_id, out_transaction_id, mch_id, time_end, wx_flag, "
        "wx_time, a_name from jxc_wxfk where wx_time >= ? and wx_time <= ?");
    select.bind(begin.toString("yyyy-MM-dd")).bind(end.toString("yyyy-MM-dd") + " 23:59:59");
    if (!key.isEmpty()) {
        // The parentheses keep the or from bypassing the period. Each like has its own
        // placeholder, so the key is bound twice.
        select.sql += " and (lower(gl_djh) like ? escape '\\' or lower(a_name) like ? escape '\\')";
        select.bind(db::likeContains(db::lowerAscii(key))).bind(db::likeContains(db::lowerAscii(key)));
    }
    if (kind == WalletKind::Weixin) {
        // Rows without a trade type need their own tests, since like is not true for null.
        select.sql += " and (lower(trade_type) like ? escape '\\' or trade_type is null or trade_type = '')";
        select.bind(db::likeContains("weixin"));
    } else if (kind == WalletKind::Alipay) {
        select.sql += " and lower(trade_type) like ? escape '\\'";
        select.bind(db::likeContains("alipay"));
    }
    select.sql += " order by id desc";
    return select;
}

bool deleteMobilePayment(qint64 id) {
    if (!business::hasRight("tjgl", 19)) throw business::Refusal("您没有权限进行微信支付宝查询！");
    db::Connection& connection = schema::database();
    db::Transaction tx(connection);
    // Looked up first so that a missing row can be reported as false.
    if (connection.select(db::Statement("select id from jxc_wxfk where id = ?", {id})).isEmpty())
        return false;
    schema::execSQL(db::Statement("delete from jxc_wxfk where id = ?", {id}));
    tx.commit();
    return true;
}

} // namespace finance
