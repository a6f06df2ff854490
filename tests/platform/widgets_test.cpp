/*
 * Drives the shared widgets through their public calls and checks what a user would see: where a
 * form opens and whether it scrolls, the look of the whole application, check states in a tree,
 * and the path of a sliding message. The cases need a running QApplication and share its palette,
 * style sheet and active window. Showing, activation and animation take effect through the event
 * loop, so the window and toast cases process events before they measure.
 */
#include "platform/ui/checktree.h"
#include "platform/ui/fitting.h"
#include "platform/ui/formbase.h"
#include "platform/ui/skins.h"
#include "platform/ui/toast.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(FormFitTest, AFormLargerThanTheScreenAtItsSmallestStaysInsideTheAreaAndScrolls) {
    const QRect screen(0, 0, 1366, 768);
    ui::FormBase tall;
    auto* layout = new QVBoxLayout(&tall);
    auto* block = new QWidget(&tall);
    block->setMinimumSize(600, 1300);
    layout->addWidget(block);
    auto* button = new QPushButton("OK", &tall);
    layout->addWidget(button);
    tall.fitInto(screen);
    // The block alone needs 1300 pixels of the screen's 768, so the form can only fit by
    // scrolling; its height may be at most 768 - 32 = 736.
    EXPECT_LE(tall.height(), screen.height() - 32);
    EXPECT_TRUE(screen.contains(tall.frameGeometry()));
    EXPECT_TRUE(ui::scrollsWhole(tall));
    // Holds for indirect children too, so the button may sit deeper inside the form once it
    // scrolls, but must still belong to it.
    EXPECT_TRUE(tall.isAncestorOf(button));

    // One that fits keeps the size it asks for and does not scroll.
    ui::FormBase small;
    auto* smallLayout = new QVBoxLayout(&small);
    smallLayout->addWidget(new QPushButton("OK", &small));
    small.resize(400, 300);
    small.fitInto(screen);
    EXPECT_EQ(small.size(), QSize(400, 300));
    EXPECT_FALSE(ui::scrollsWhole(small));
}

// Each showing opens the form in the middle of the window it opens over, at the size its layout
// asks: the first showing as the next, also after the form was moved or asked for more room.
TEST(FormFitTest, EveryShowingOpensInTheMiddleOfTheWindowItOpensOver) {
    QWidget opener;
    opener.setGeometry(120, 90, 900, 560);
    opener.show();
    QApplication::setActiveWindow(&opener);
    QApplication::processEvents();
    // The form is to centre on the active window, so without this the distances measured below
    // would mean nothing.
    ASSERT_EQ(QApplication::activeWindow(), &opener);
    ui::FormBase form;
    auto* layout = new QVBoxLayout(&form);
    auto* block = new QWidget(&form);
    block->setMinimumSize(300, 200);
    layout->addWidget(block);
    for (int showing = 0; showing < 3; ++showing) {
        SCOPED_TRACE(showing);
        if (showing == 1) form.move(0, 0);
        // The layout now asks for more than at the earlier showings, so a size kept from them
        // would fail the width check below.
        if (showing == 2) block->setMinimumSize(420, 260);
        QApplication::setActiveWindow(&opener);
        form.show();
        QApplication::processEvents();
        // Two pixels in all, across and down together, leave room for the rounding of centres to
        // whole pixels.
        EXPECT_LE((form.frameGeometry().center() - opener.frameGeometry().center()).manhattanLength(), 2)
            << form.frameGeometry().x() << "," << form.frameGeometry().y();
        EXPECT_GE(form.width(), block->minimumWidth());
        form.hide();
    }
    opener.hide();
    // With no window under it, the middle of the screen's free area.
    form.show();
    QApplication::processEvents();
    const QRect area = form.screen()->availableGeometry();
    EXPECT_LE((form.frameGeometry().center() - area.center()).manhattanLength(), 2);
    form.hide();
}

TEST(SkinsTest, EachOfTheFiftyNamesHasItsOwnLookAndAnUnknownNameGivesTheDefault) {
    const QStringList& names = ui::skinNames();
    ASSERT_EQ(names.size(), 50);
    EXPECT_EQ(names.first(), "Black");
    EXPECT_EQ(names.at(12), "iMaginary");
    EXPECT_EQ(names.last(), "Xmas2008Blue");
    for (const QString& name : names) {
        ASSERT_TRUE(ui::applySkin(name)) << name.toStdString();
        EXPECT_EQ(ui::currentSkin(), name);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), ui::skinColors(name).window)
            << name.toStdString();
        EXPECT_FALSE(qApp->styleSheet().isEmpty());
    }
    // The last of the fifty skins is still applied here, so the first refusal must also clear it,
    // not just return false.
    for (const QString& unknown : {QString("NoSuchSkin"), QString()}) {
        EXPECT_FALSE(ui::applySkin(unknown));
        EXPECT_TRUE(ui::currentSkin().isEmpty());
        EXPECT_TRUE(qApp->styleSheet().isEmpty());
        EXPECT_EQ(QApplication::palette().color(QPalette::Window),
                  QApplication::style()->standardPalette().color(QPalette::Window));
    }
}

TEST(CheckTreeTest, AParentCheckReachesItsChildrenAndAPartialParentIsNotChecked) {
    ui::CheckTree tree;
    QTreeWidgetItem* purchasing = tree.addItem(nullptr, "采购管理", "cggl");
    tree.addItem(purchasing, "采购进货", "cggl1");
    tree.addItem(purchasing, "采购退货", "cggl2");
    tree.addItem(nullptr, "销售管理", "xsgl");
    tree.setCodeChecked("cggl", true);
    EXPECT_EQ(tree.checkedCodes(), QStringList({"cggl", "cggl1", "cggl2"}));
    // One of two children stays checked, so the parent turns partial and its own code drops out of
    // the list, leaving only cggl1.
    tree.setCodeChecked("cggl2", false);
    EXPECT_EQ(purchasing->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(tree.checkedCodes(), QStringList({"cggl1"}));
    tree.setAllChecked(true);
    EXPECT_TRUE(tree.isCodeChecked("xsgl"));
    EXPECT_TRUE(tree.isCodeChecked("cggl2"));
    EXPECT_EQ(ui::CheckTree::codeOf(tree.itemOfCode("cggl1")), "cggl1");
}

TEST(ToastTest, RisesOneHundredPixelsAtTheBottomRightRestsAndSinksOutOfSight) {
    ui::Toast toast;
    const QRect area(0, 0, 1000, 700);
    toast.setWorkArea(area);
    toast.setRestMilliseconds(100);
    bool finished = false;
    QObject::connect(&toast, &ui::Toast::finished, [&] { finished = true; });
    toast.showMessage("保存成功");
    EXPECT_EQ(toast.y(), 700);
    int highest = toast.y();
    QElapsedTimer timer;
    timer.start();
    // The signal arrives while events are processed; the ten-second limit ends the loop if it
    // never comes.
    while (!finished && timer.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Screen y grows downwards, so the smallest value seen is the top of the rise.
        highest = std::min(highest, toast.y());
        EXPECT_EQ(toast.geometry().right(), area.right() - 1); // one pixel inside
    }
    EXPECT_TRUE(finished);
    // QRect::bottom() is top + height - 1, here 699, so the sum starts from 700 and the toast must
    // have reached y = 600.
    EXPECT_EQ(area.bottom() + 1 - highest, 100);
    EXPECT_EQ(toast.phase(), ui::Toast::Phase::Hidden);
    EXPECT_FALSE(toast.isVisible());
}

} // namespace
