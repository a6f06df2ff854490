#pragma once

#include "support/servicestesting.h"
#include "masterdata/goodsrecord.h"

namespace testing_support {

// A fresh database with an operator logged in, and a short way to make goods rows.
class MasterDataTest : public ServicesTest {
protected:
    // A goods row of the default class with the code, name and prices given.
    masterdata::GoodsRecord goods(const QString& code, const QString& name = QString(), double purchase = 0,
                                  double sale = 0) {
        masterdata::GoodsRecord record;
        record.gc_cid = 2;
        record.gc_sn = "1000";
        record.gc_name = "默认类别";
        record.g_sn = code;
        record.g_name = name.isEmpty() ? "商品" + code : name;
        record.g_lx = "原材料";
        record.dw_name = "套";
        record.g_jj = purchase;
        record.g_sj = sale;
        return record;
    }
    void save(const masterdata::GoodsRecord& record, double opening = 0,
              const QString& warehouse = "100001") {
        const QString refusal = masterdata::saveNewGoods(record, {opening, warehouse}, {});
        ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    }
    int count(const QString& table, const QString& where = "1 = 1", const QVariantList& values = {}) {
        return value(QString("select count(*) from %1 where %2").arg(table, where), values).toInt();
    }
};

} // namespace testing_support
