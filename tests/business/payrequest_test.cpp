/*
 * Checks the text that payment requests are made of and the files written under the program
 * folder's tmp folder. The request tests compare whole strings, so order, spacing and wrapping all
 * count. The file tests use the folder that ProgramFolderTest provides and read the raw bytes back
 * from disk.
 */
#include "business/payrequest.h"
#include "business/tempfiles.h"
#include "support/fixture.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using business::NameValueList;

namespace {

TEST(PayRequestTest, QueryStringsJoinThePairsInOrderWithoutEscaping) {
    EXPECT_EQ(business::joinQueryString({{"a", "1"}, {"b", "2"}}), "a=1&b=2");
    EXPECT_EQ(business::joinQueryString({{"body", "商品 & 服务"}}), "body=商品 & 服务");
    EXPECT_EQ(business::joinQueryString({}), "");
}

TEST(PayRequestTest, XmlRequestsWrapEachValueInCData) {
    EXPECT_EQ(business::buildXmlRequest({{"a", "1"}}), "<xml> <a><![CDATA[1]]></a></xml>");
    EXPECT_EQ(business::buildXmlRequest({}), "<xml> </xml>");
    // Markup in a value stays as it is inside its CDATA section, and the elements keep the order
    // of the pairs.
    EXPECT_EQ(business::buildXmlRequest({{"mch_id", "7551"}, {"body", "<苹果>&"}}),
              "<xml> <mch_id><![CDATA[7551]]></mch_id><body><![CDATA[<苹果>&]]></body></xml>");
    // A value cannot close its section early.
    EXPECT_EQ(business::buildXmlRequest({{"a", "x]]>y"}}),
              "<xml> <a><![CDATA[x]]]]><![CDATA[>y]]></a></xml>");
    // A name stands outside the CDATA sections, so one with markup in it is refused, not escaped.
    EXPECT_THROW(business::buildXmlRequest({{"a><b", "1"}}), std::invalid_argument);
}

TEST(PayRequestTest, NoncesAreThirtyTwoCharactersOfTheAlphabetAndDiffer) {
    const QString alphabet = business::nonceAlphabet;
    ASSERT_EQ(alphabet.size(), 62);
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString nonce = business::makeNonce();
        ASSERT_EQ(nonce.size(), 32);
        for (const QChar c : nonce)
            ASSERT_TRUE(alphabet.contains(c)) << nonce.toStdString();
        seen.insert(nonce);
    }
    // The set drops repeats, so a size of 50 means that no nonce came twice.
    EXPECT_EQ(seen.size(), 50);
}

class TempFileTest : public testing_support::ProgramFolderTest {
protected:
    // Gives the word missing when the file cannot be opened, so an absent file does not pass for
    // an empty one.
    QByteArray read(const QString& name) {
        QFile file(path("tmp/" + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }
};

TEST_F(TempFileTest, WritesAByteOrderMarkThenUtf8AndReplacesAnEarlierFile) {
    EXPECT_TRUE(business::writeUtf8File("empty.txt", QString()));
    EXPECT_EQ(read("empty.txt"), QByteArray("\xEF\xBB\xBF"));
    EXPECT_TRUE(business::writeUtf8File("pay.txt", "一段很长的文字 that is long"));
    // Shorter than the text before it, so bytes left over from the earlier file would show below.
    EXPECT_TRUE(business::writeUtf8File("pay.txt", "付款"));
    EXPECT_EQ(read("pay.txt"), QByteArray("\xEF\xBB\xBF") + QString("付款").toUtf8());
}

TEST_F(TempFileTest, ANameThatLeavesTheFolderOrAFolderInTheWayIsRefused) {
    EXPECT_FALSE(business::writeUtf8File("../outside.txt", "x"));
    EXPECT_FALSE(QFile::exists(path("outside.txt")));
    EXPECT_FALSE(business::writeUtf8File("", "x"));
    QDir().mkpath(path("tmp/taken"));
    EXPECT_FALSE(business::writeUtf8File("taken", "x"));
}

} // namespace
