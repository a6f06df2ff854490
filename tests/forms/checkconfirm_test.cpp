/*
 * Checks the confirmation dialog that lets an operator change a few values of a pending document
 * and posts it in the same step. A small dialog for the loss kind supplies the two hooks: one
 * loads the stored note when a document is presented, the other writes the edited note back when
 * it is checked. The tests hold that note and posting succeed together or leave the document as it
 * was.
 */
#include "forms/checkconfirm.h"
#include "formstesting.h"
#include "samplekind.h"
#include "schema/datamodule.h"

#include <QLineEdit>

namespace {

// The loss kind's confirmation: only the note can still change.
class LossConfirm : public forms::CheckConfirm {
public:
    LossConfirm() : CheckConfirm(sample::lossKind()) {}

protected:
    // An id that finds no row empties the box, so no note of an earlier document lingers.
    void fillFromHeader(qlonglong headerId) override {
        const db::ResultSet row = schema::F_DataModule->ADOConn.select(
            db::Statement("select bs_note from jxc_bsd where id=?", {headerId}));
        tnote->setText(row.isEmpty() ? QString() : row.textAt(0, 0));
    }
    // The status condition limits the write to a document still pending, so it takes effect only
    // before the check sets the status to 1.
    void writeConfirmedValues(const QString& number) override {
        schema::F_DataModule->ADOConn.exec(db::Statement(
            "update jxc_bsd set bs_note=? where gl_djh=? and bs_status=0", {confirmedNote(), number}));
    }
};

class CheckConfirmTest : public forms_testing::FormsTest {
protected:
    qlonglong pending(const QString& number, double quantity) {
        exec("insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, u_sn, bs_note, a_name) "
             "values (?, '100001', ?, 0, '100001', '旧', 'admin')",
             {number, today()});
        // Read before the line is inserted, since that insert would replace the header's id.
        const qlonglong id = connection().lastInsertId();
        exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, a_name) values (?, 'G1', ?, 'admin')",
             {number, quantity});
        return id;
    }
};

TEST_F(CheckConfirmTest, TheConfirmedValuesAreWrittenWithTheCheckOrNotAtAll) {
    const QString number = numberOn(QDate::currentDate(), 1);
    LossConfirm dialog;
    dialog.present(number, pending(number, 2));
    EXPECT_EQ(dialog.tnote->text(), "旧");
    // Surrounding blanks are dropped and the rest is cut to 100 characters, so of 120 characters
    // plus "(a)" just 100 are stored.
    dialog.tnote->setText("  " + QString(120, QChar(u'损')) + "(a)");
    dialog.pressKey(Qt::Key_F5);
    EXPECT_EQ(dialog.result().outcome, business::CheckOutcome::Posted);
    EXPECT_EQ(rowsOf("select bs_status, bs_note from jxc_bsd"),
              QStringList({"1|" + QString(100, QChar(u'损'))}));
    EXPECT_EQ(text("select kc_zsl from jxc_kcsp where g_sn='G1' and ck_sn='100001'"), "8");

    // A posting that refuses leaves the note as it was.
    const QString second = numberOn(QDate::currentDate(), 2);
    dialog.present(second, pending(second, 50));
    dialog.tnote->setText("新");
    dialog.saveCheckedValue();
    EXPECT_EQ(dialog.result().outcome, business::CheckOutcome::Refused);
    EXPECT_EQ(messages_.texts(), QStringList{"商品“G1”库存不足，不能报损！"});
    EXPECT_EQ(rowsOf("select bs_status, bs_note from jxc_bsd where gl_djh=?", {second}), QStringList{"0|旧"});
}

} // namespace
