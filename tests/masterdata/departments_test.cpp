/*
 * Checks the rules for keeping departments and preset note texts, calling the masterdata functions
 * directly and reading the tables back. The save functions return an empty string on success and
 * otherwise the message to show, and an empty code means a new entry. Deleting a department takes
 * two steps, in which the refusal is asked for first and the delete follows only if it is empty.
 * Note texts must be unique, while department names may repeat.
 */
#include "masterdata/departments.h"
#include "masterdata/notetexts.h"

#include "masterdatatesting.h"

namespace {

using namespace masterdata;
using testing_support::MasterDataTest;

class DepartmentsTest : public MasterDataTest {
protected:
    QString nameOf(const QString& code) {
        return value("select de_name from jxc_dept where de_sn = ?", {code});
    }
};

TEST_F(DepartmentsTest, SaveAddsWithTheNextCodeRenamesByCodeAndRefusesABlankName) {
    // The name is trimmed before it is tested, so blanks count as empty and no row is added to the
    // five of the fixture.
    EXPECT_EQ(saveDepartment("", "   "), "部门名称必须填写！");
    EXPECT_EQ(count("jxc_dept"), 5);
    ASSERT_TRUE(saveDepartment("", " 质检部 ").isEmpty());
    ASSERT_TRUE(saveDepartment("", "质检部").isEmpty()); // names may repeat
    EXPECT_EQ(nameOf("100006"), "质检部");
    EXPECT_EQ(nameOf("100007"), "质检部");
    // Saving trims the name and turns the ASCII comma into the full-width one.
    ASSERT_TRUE(saveDepartment("100002", " 生产,一部 ").isEmpty());
    EXPECT_EQ(nameOf("100002"), "生产，一部");
    EXPECT_EQ(saveDepartment("100002", ""), "部门名称必须填写！");
    EXPECT_EQ(nameOf("100002"), "生产，一部");
}

TEST_F(DepartmentsTest, DeleteRefusesTheBuiltInDepartmentAndOneNamedOnADocument) {
    EXPECT_EQ(deleteDepartmentRefusal("100001"), "该部门是系统内置部门，不能删除！");
    // A row is put into one document table at a time and removed again, so each of the three has
    // to block the deletion by itself.
    for (const QString table : {"jxc_wfjgd", "jxc_scjgd", "jxc_bmlyd"}) {
        SCOPED_TRACE(table.toStdString());
        connection().exec(db::Statement(QString("insert into %1 (de_sn) values ('100003')").arg(table), {}));
        EXPECT_EQ(deleteDepartmentRefusal("100003"), "该部门已经在使用，不能删除！");
        connection().exec(db::Statement(QString("delete from %1").arg(table), {}));
    }
    EXPECT_TRUE(deleteDepartmentRefusal("100003").isEmpty());
    deleteDepartment("100003");
    EXPECT_EQ(count("jxc_dept", "de_sn = '100003'"), 0);
    EXPECT_EQ(count("jxc_dept"), 4);
}

class NoteTextsTest : public MasterDataTest {};

TEST_F(NoteTextsTest, PresetsAreUniqueWhetherAddedOrModified) {
    EXPECT_EQ(saveNoteText("", "  "), "备注信息必须填写！");
    ASSERT_TRUE(saveNoteText("", " 货到付款 ").isEmpty());
    ASSERT_TRUE(saveNoteText("", "送货上门,请提前联系").isEmpty());
    EXPECT_EQ(value("select dj_name from jxc_djbz where dj_sn = '100002'"), "送货上门，请提前联系");
    EXPECT_EQ(saveNoteText("", "货到付款"), "备注信息不能重复！");
    // The text is compared in its stored form: the ASCII comma typed here still matches the
    // full-width one saved above.
    EXPECT_EQ(saveNoteText("", "送货上门,请提前联系"), "备注信息不能重复！");
    // Changing a preset to the text of another is refused, whereas saving it with its own text
    // unchanged is not a duplicate.
    EXPECT_EQ(saveNoteText("100002", "货到付款"), "备注信息不能重复！");
    EXPECT_TRUE(saveNoteText("100001", "货到付款").isEmpty()); // its own text
    ASSERT_TRUE(saveNoteText("100001", "款到发货").isEmpty());
    EXPECT_EQ(value("select dj_name from jxc_djbz where dj_sn = '100001'"), "款到发货");
    deleteNoteText("100001");
    EXPECT_EQ(count("jxc_djbz"), 1);
}

TEST_F(NoteTextsTest, TheHistoryHoldsTheNotesOfTheTenOldestPurchaseDocumentsWithOne) {
    // Document 2 has no note and is passed over, so the ten oldest notes are 1 and 3 to 11, and 12
    // and 13 fall outside. The number is padded to three digits so that the codes sort as text in
    // the order of i.
    for (int i = 1; i <= 13; ++i)
        connection().exec(db::Statement("insert into jxc_jhd (j_sn, j_note) values (?, ?)",
                                        {QString("CJ26121610%1").arg(i, 3, 10, QChar('0')),
                                         i == 2 ? QString() : QString("备注%1").arg(i)}));
    const QStringList history = noteHistory();
    ASSERT_EQ(history.size(), 10);
    EXPECT_EQ(history.first(), "备注1");
    EXPECT_EQ(history[1], "备注3");
    EXPECT_EQ(history.last(), "备注11");
}

} // namespace
