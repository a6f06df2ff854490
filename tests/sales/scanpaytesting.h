#pragma once

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/net/https.h"
#include "platform/os/installsettings.h"
#include "sales/scanpay/scanpay.h"
#include "support/fixture.h"
#include "support/paygatewaydouble.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace scanpay_testing {

// A database, a merchant whose key the gateway double signs with, and the double as gateway.
class ScanPayTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        gateway().reset();
        sales::setGatewayTransport(gateway().trustingOptions());
        os::InstallSettings::setPaymentGateway(gateway().address());
        business::SystemParams& params = business::systemParams();
        params.cs_mchid = "755437000006";
        params.cs_key = testing_support::PayGatewayDouble::merchantKey;
        params.c_jc = "城南五金";
        business::session().a_name = "收银员";
        business::session().localIp = "192.168.1.20";
        business::session().payOrigin = "spxs";
    }
    void TearDown() override {
        sales::setGatewayTransport(net::HttpsOptions());
        business::resetSession();
        business::systemParams() = business::SystemParams();
        DatabaseTest::TearDown();
    }

    static testing_support::PayGatewayDouble& gateway() {
        return testing_support::PayGatewayDouble::shared();
    }

    // The rows of jxc_wxfk in id order.
    db::ResultSet rows() { return connection().select(db::Statement("select * from jxc_wxfk order by id")); }

    // The requests the double received, each checked by it; any problem fails the test.
    QJsonArray checkedRequests() {
        const QJsonArray requests = gateway().requests();
        for (const auto& request : requests)
            EXPECT_TRUE(request.toObject()["problems"].toArray().isEmpty())
                << QJsonDocument(request.toObject()).toJson().toStdString();
        return requests;
    }

    // A field of a recorded request.
    static QString fieldOf(const QJsonValue& request, const QString& name) {
        for (const auto& field : request.toObject()["fields"].toArray())
            if (field.toArray()[0].toString() == name) return field.toArray()[1].toString();
        return QString();
    }
};

} // namespace scanpay_testing
