/*
 * Tests how a user adjusts and keeps a grid's column layout. Confirming the tip turns on a layout
 * mode held in the session, a right click in that mode writes the widths to a file and ends the
 * mode, and a later load applies the file to another grid. The remaining tests cover a cancelled
 * tip, a missing file, an unreadable file and a bad layout name.
 */
#include "forms/gridmsg.h"
#include "platform/ui/grid.h"
#include "support/servicestesting.h"

#include <QFile>
#include <QPushButton>

using business::session;

namespace {

class GridLayoutTest : public testing_support::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        grid.addColumn("id", "序号");
        grid.addColumn("bb_name", "报表名称");
        grid.setQuery(&query);
        query.setConnection(&connection());
        query.setStatement("select * from jxc_bbgl order by id");
        query.open();
        grid.refresh();
    }
    // Declared before the grid, so it is destroyed after it and the grid's pointer to the query
    // stays valid.
    db::Query query{"Q_Bbgl"};
    ui::Grid grid;
};

TEST_F(GridLayoutTest, OkOnTheTipStartsTheLayoutModeAndARightClickSavesTheLayout) {
    grid.setAutoColumnWidth(true);
    session().layoutEditMode = "stale";
    // The handler has to be registered before the tip is shown, as it plays the user and closes
    // the dialog.
    modals_.onShow("TF_GridMsg", [](QDialog& dialog) {
        // Activation cleared the mode before the user chose.
        EXPECT_TRUE(session().layoutEditMode.isEmpty());
        static_cast<forms::TF_GridMsg&>(dialog).pressKey(Qt::Key_F5);
    });
    forms::showLayoutTip(grid);
    EXPECT_EQ(session().layoutEditMode, "1");
    EXPECT_FALSE(grid.autoColumnWidth());

    // This only arms the right click. The width set afterwards is the one saved, so the layout is
    // read when the signal arrives.
    forms::saveLayoutOnRightClick("Bbgl", grid);
    grid.column("bb_name")->setWidth(211);
    emit grid.rightClicked(QPoint());
    EXPECT_TRUE(QFile::exists(path("Layout/Bbgl.ini")));
    EXPECT_EQ(messages_.texts(), QStringList({"布局调整成功！"}));
    EXPECT_EQ(messages_.shown().at(0).title, "系统提示");
    EXPECT_TRUE(session().layoutEditMode.isEmpty());

    // The next activation of the list restores it; a second right click saves nothing.
    emit grid.rightClicked(QPoint());
    EXPECT_EQ(messages_.texts().size(), 1);
    ui::Grid other;
    other.addColumn("id", "序号");
    other.addColumn("bb_name", "报表名称");
    // Starts with the opposite of the expected state, as does the mode below, so that both changes
    // can only come from loading.
    other.setAutoColumnWidth(true);
    session().layoutEditMode = "1";
    forms::loadGridLayout("Bbgl", other);
    EXPECT_TRUE(session().layoutEditMode.isEmpty());
    EXPECT_FALSE(other.autoColumnWidth());
    EXPECT_EQ(other.column("bb_name")->width(), 211);
}

TEST_F(GridLayoutTest, CancellingTheTipLeavesTheModeOffSoARightClickSavesNothing) {
    modals_.onShow("TF_GridMsg", [](QDialog& dialog) {
        auto& tip = static_cast<forms::TF_GridMsg&>(dialog);
        EXPECT_EQ(tip.windowTitle(), "列表信息界面布局调整操作提示");
        EXPECT_EQ(tip.btnOK->text(), "确定(F5)");
        EXPECT_EQ(tip.btnCancel->text(), "退出(Esc)");
        tip.pressKey(Qt::Key_Escape);
    });
    forms::showLayoutTip(grid);
    EXPECT_TRUE(session().layoutEditMode.isEmpty());
    // Arming the click works without the mode; the mode is checked when the click arrives, and
    // being empty it stops the save.
    forms::saveLayoutOnRightClick("Bbgl", grid);
    emit grid.rightClicked(QPoint());
    EXPECT_FALSE(QFile::exists(path("Layout/Bbgl.ini")));
    EXPECT_TRUE(messages_.texts().isEmpty());
    // The tip is made once and kept.
    forms::showLayoutTip(grid);
    EXPECT_EQ(modals_.shown(), QStringList({"TF_GridMsg", "TF_GridMsg"}));
}

TEST_F(GridLayoutTest, WithoutAFileTheGridStaysAsDesignedAndAnUnreadableFileRaises) {
    grid.setAutoColumnWidth(true);
    forms::loadGridLayout("Nothing", grid);
    EXPECT_TRUE(grid.autoColumnWidth());
    QDir().mkpath(path("Layout"));
    QFile broken(path("Layout/Broken.ini"));
    // An assertion that ends the test, because without the file the load would take the quiet path
    // checked above and not raise.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a layout");
    broken.close();
    EXPECT_THROW(forms::loadGridLayout("Broken", grid), ui::GridLayoutError);
    // A name that climbs out of the layout directory is refused while the path is built, before a
    // file is opened.
    EXPECT_THROW(forms::gridLayoutPath("../data/jxc"), ui::GridLayoutError);
}

} // namespace
