#include "tillfixture.h"

#include "business/systemparams.h"
#include "till/tillparams.h"

namespace testing_support {

void TillTest::SetUp() {
    ServicesTest::SetUp();
    exec("update jxc_ckxx set ck_pos = 1 where ck_sn = ?", {warehouse});
    reloadParameters();
}

void TillTest::TearDown() {
    till::tillParams() = till::TillParams{};
    ServicesTest::TearDown();
}

void TillTest::addGoods(const QString& code, const QString& name, const QString& barcode, double price,
                        double cost, double stock, const QString& unit) {
    exec(
        "insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, g_sj, g_lsj, g_cbj, g_pjjj, g_jy, dw_name, g_kc, "
        "g_tjsp, g_tjqx) values (?, ?, '', ?, ?, ?, ?, ?, 0, ?, ?, 0, 0)",
        {code, name, barcode, price, price, cost, cost, unit, stock});
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, ?, ?, ?)",
         {code, warehouse, stock, stock, cost});
}

void TillTest::addUnit(const QString& goods, const QString& unit, const QString& barcode, double factor,
                       double price) {
    exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) values (?, ?, ?, ?, ?, ?)",
         {goods, unit, barcode, factor, price, price});
}

void TillTest::addExtraBarcode(const QString& goods, const QString& barcode) {
    exec("insert into jxc_goodstm (g_sn, g_sptm) values (?, ?)", {goods, barcode});
}

void TillTest::setSetting(const QString& column, const QString& value) {
    // Column names are the tests' own constants.
    exec(QString("update jxc_xtcs set %1 = ?").arg(column), {value});
    reloadParameters();
}

void TillTest::setTillParameter(const QString& column, const QVariant& value) {
    exec(QString("update jxc_poscs set %1 = ?").arg(column), {value});
    reloadParameters();
}

void TillTest::reloadParameters() {
    business::loadSystemParams();
    till::setPoscs();
}

} // namespace testing_support
