/*
 * Runs one table-driven test over four pick lists: colour, unit, size model and location. For each
 * it reads the seeded names, has a blank entry refused, adds one name twice and deletes one of the
 * pair. The PickListKind supplies table, code column and ordering, so the same steps serve every
 * case.
 */
#include "masterdata/picklists.h"

#include "masterdatatesting.h"

namespace {

using namespace masterdata;
using testing_support::MasterDataTest;

class PickListsTest : public MasterDataTest {};

TEST_F(PickListsTest, EachListAddsListsAndDeletesByItsTable) {
    struct Case {
        PickList list;
        QStringList defaults; // in box order
        QString empty;
    };
    const std::vector<Case> cases = {
        {PickList::Colour, {"蓝色", "红色"}, "颜色名称必须填写！"},
        {PickList::Unit, {"盒", "套"}, "单位名称必须填写！"},
        {PickList::SizeModel, {"40*8cm", "30-55"}, "规格型号名称必须填写！"},
        {PickList::Location, {"默认库位"}, "库位名称必须填写！"},
    };
    for (const Case& c : cases) {
        const PickListKind& kind = pickListKind(c.list);
        SCOPED_TRACE(kind.listForm);
        EXPECT_EQ(pickListNames(c.list), c.defaults);
        EXPECT_EQ(addPickListEntry(c.list, "  "), c.empty);
        ASSERT_TRUE(addPickListEntry(c.list, " 新,名 ").isEmpty());
        ASSERT_TRUE(addPickListEntry(c.list, " 新,名 ").isEmpty()); // names may repeat
        const QStringList names = pickListNames(c.list);
        const QString added = kind.newestFirst ? names.first() : names.last();
        EXPECT_EQ(added, "新，名"); // normalised
        const QString table = kind.table;
        // Codes count on from the seeded ones: two defaults plus two additions end at 100004,
        // while Location, with one default, ends at 100003.
        EXPECT_EQ(value(QString("select max(%1) from %2").arg(kind.codeColumn, table)),
                  c.list == PickList::Location ? "100003" : "100004");
        const qlonglong last = value(QString("select max(id) from %1").arg(table)).toLongLong();
        EXPECT_TRUE(deletePickListEntryRefusal(c.list, "100002").isEmpty());
        // Deletion takes the row id, while the refusal check takes the code, so just one of the
        // two equal names goes.
        deletePickListEntry(c.list, last);
        EXPECT_EQ(pickListNames(c.list).size(), c.defaults.size() + 1);
    }
    // The same code is refused in Location and free in Colour.
    EXPECT_EQ(deletePickListEntryRefusal(PickList::Location, "100001"), "默认库位不能删除！");
    EXPECT_TRUE(deletePickListEntryRefusal(PickList::Colour, "100001").isEmpty());
}

} // namespace
