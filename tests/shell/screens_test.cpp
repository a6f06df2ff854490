#include "shellfixture.h"

#include "business/systemparams.h"
#include "forms/documentform.h"
#include "masterdata/goodsclasstree.h"
#include "masterdata/goodsdialog.h"
#include "platform/ui/fitting.h"
#include "platform/ui/formbase.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/panes.h"
#include "platform/ui/recorddialog.h"
#include "platform/ui/skins.h"
#include "shell/mainform.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QThread>
#include <cmath>

namespace {

using shell_testing::registerEveryForm;
using shell_testing::ShellTest;

// The relative luminance and contrast ratio of two colours, as the web's accessibility rules
// define them: 1 for equal colours, 21 for black on white.
double luminance(const QColor& colour) {
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}
double contrast(const QColor& a, const QColor& b) {
    const double first = luminance(a), second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The contrast of text drawn in an area of a picture: the most frequent colour is the
// background, the pixel that differs most from it the ink.
double inkContrast(const QImage& picture, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        best = std::max(best, contrast(QColor(it.key()), QColor(background)));
    return best;
}

class ScreensTest : public ShellTest {
protected:
    void TearDown() override {
        ui::applySkin(QString());
        ShellTest::TearDown();
    }
};

// Every button a form shows lies inside the screen and inside each of its parents, on every
// page of its tabs; buttons in scrolling areas are reached by scrolling.
void expectButtonsInside(QWidget* form, const QRect& screen) {
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(form)) continue;
        bool scrolls = false;
        for (QWidget* up = button->parentWidget(); up && up != form; up = up->parentWidget())
            scrolls = scrolls || qobject_cast<QAbstractScrollArea*>(up);
        if (scrolls) continue;
        const QString name = button->objectName().isEmpty() ? button->text() : button->objectName();
        EXPECT_FALSE(button->size().isEmpty()) << name.toStdString();
        QRect rect(QPoint(0, 0), button->size());
        for (QWidget* child = button; child != form; child = child->parentWidget()) {
            rect.translate(child->pos());
            QWidget* parent = child->parentWidget();
            EXPECT_TRUE(parent->rect().contains(rect))
                << name.toStdString() << " outside " << parent->metaObject()->className() << " "
                << parent->objectName().toStdString();
        }
        EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
            << name.toStdString() << " off the screen";
    }
}

// Run under Xvfb at 1366 x 768 (shell_xvfb_every_form_fits) the forms fit themselves into the
// real screen as they are shown; on a screen of another size (the offscreen platform's) they
// are fitted into a 1366 x 768 area as showing fits them.
TEST_F(ScreensTest, EveryRegisteredFormFitsA1366By768Screen) {
    registerEveryForm();
    logInAs("admin");
    QScreen* real = QGuiApplication::primaryScreen();
    const bool onScreen = real && real->geometry().size() == QSize(1366, 768);
    const QRect screen = onScreen ? real->availableGeometry() : QRect(0, 0, 1366, 768);
    for (const QString& name : ui::FormRegistry::instance().names()) {
        SCOPED_TRACE(name.toStdString());
        QDialog* form = ui::FormRegistry::instance().form(name);
        ASSERT_NE(form, nullptr);
        form->show();
        QCoreApplication::processEvents();
        if (!form->isVisible()) continue; // it closed itself on opening
        auto* base = qobject_cast<ui::FormBase*>(form);
        if (base && !onScreen) base->fitInto(screen);
        QCoreApplication::processEvents();
        EXPECT_LE(form->width(), screen.width());
        if (form->frameGeometry().size() == form->size()) {
            EXPECT_LE(form->height(), screen.height() - 32) << "a title bar stays free";
        }
        EXPECT_TRUE(screen.contains(form->frameGeometry()));
        const QList<QTabWidget*> tabs = form->findChildren<QTabWidget*>();
        if (tabs.isEmpty()) expectButtonsInside(form, screen);
        for (QTabWidget* tab : tabs)
            for (int index = 0; index < tab->count(); ++index) {
                if (!tab->isTabVisible(index)) continue;
                tab->setCurrentIndex(index);
                QCoreApplication::processEvents();
                expectButtonsInside(form, screen);
            }
        form->hide();
    }
    messages_.clear();
    errors_.clear();
}

// The screen a form is shown on: the real one under Xvfb at 1366 x 768, else an area of that
// size that the form is fitted into.
QRect shownOnClerksScreen(QDialog* form) {
    QScreen* real = QGuiApplication::primaryScreen();
    const bool onScreen = real && real->geometry().size() == QSize(1366, 768);
    const QRect screen = onScreen ? real->availableGeometry() : QRect(0, 0, 1366, 768);
    form->show();
    QCoreApplication::processEvents();
    if (auto* base = qobject_cast<ui::FormBase*>(form); base && !onScreen) base->fitInto(screen);
    // On a real screen the window manager frames the window and the form keeps its frame in the
    // free area; that takes a few round trips, and longer on a busy machine.
    QElapsedTimer waited;
    waited.start();
    QRect last = form->frameGeometry();
    for (int still = 0; onScreen && still < 4 && waited.elapsed() < 3000;) {
        QThread::msleep(8);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        still = form->frameGeometry() == last && form->frameGeometry() != form->geometry() ? still + 1 : 0;
        last = form->frameGeometry();
    }
    QCoreApplication::processEvents();
    return screen;
}

// The long record dialogs lay their fields out in columns: on the clerk's screen their fields do
// not scroll, and the commands lie below the fields, never on a scrolling page.
TEST_F(ScreensTest, TheGoodsAndWaybillDialogsShowEveryFieldAndTheirCommandsWithoutScrolling) {
    registerEveryForm();
    logInAs("admin");
    for (const char* units : {"0", "1"})
        for (const char* name : {"TF_Spxxgl_Add", "TF_Spxxgl_Modi", "TF_Kdddy_Sele"}) {
            SCOPED_TRACE(std::string(name) + " cs_fzdw " + units);
            business::systemParams().cs_fzdw = units;
            auto* dialog = ui::FormRegistry::instance().formAs<ui::RecordDialog>(name);
            ASSERT_NE(dialog, nullptr);
            const QRect screen = shownOnClerksScreen(dialog);
            ASSERT_TRUE(dialog->isVisible());
            EXPECT_FALSE(ui::scrollsWhole(*dialog));
            auto* fields = dialog->findChild<QScrollArea*>("fieldsArea");
            ASSERT_NE(fields, nullptr);
            // The fields are laid out again once the form has its frame and its place: a form that
            // fits stops scrolling within a moment, one that does not fit keeps scrolling.
            QElapsedTimer settling;
            settling.start();
            while ((fields->verticalScrollBar()->maximum() > 0 ||
                    fields->horizontalScrollBar()->maximum() > 0) &&
                   settling.elapsed() < 2000) {
                QThread::msleep(10);
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            EXPECT_EQ(fields->verticalScrollBar()->maximum(), 0) << "the fields scroll";
            EXPECT_EQ(fields->horizontalScrollBar()->maximum(), 0) << "the fields scroll sideways";
            for (QPushButton* command : {dialog->okButton(), dialog->exitButton()}) {
                for (QWidget* up = command->parentWidget(); up; up = up->parentWidget())
                    EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(up), nullptr) << "on a scrolling page";
                EXPECT_TRUE(screen.contains(QRect(command->mapToGlobal(QPoint(0, 0)), command->size())));
            }
            dialog->hide();
        }
    messages_.clear();
    errors_.clear();
}

// Choosing a class in the goods dialog shows the class tree and then the opening stock's
// warehouse: the dialog grows for them, its fields never scroll, "重名提醒" stays whole.
TEST_F(ScreensTest, TheGoodsAndWaybillDialogsGrowForTheClassTreeAndTheOpeningStockRatherThanScroll) {
    QScreen* real = QGuiApplication::primaryScreen();
    if (!real || real->geometry().size() != QSize(1366, 768))
        GTEST_SKIP() << "needs the clerk's 1366 x 768 screen (shell_xvfb_every_form_fits)";
    registerEveryForm();
    logInAs("admin");
    auto* dialog = ui::FormRegistry::instance().formAs<masterdata::TF_Spxxgl_Add>("TF_Spxxgl_Add");
    ASSERT_NE(dialog, nullptr);
    shownOnClerksScreen(dialog);
    ASSERT_TRUE(dialog->isVisible());
    auto* fields = dialog->findChild<QScrollArea*>("fieldsArea");
    ASSERT_NE(fields, nullptr);
    const auto settle = [] {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
    };
    dialog->btnClassClick();
    settle();
    ASSERT_TRUE(dialog->TreeView1->selectClass(2));
    dialog->setGoodsSN();
    dialog->panelCk->show(); // as the opening stock's box takes the focus
    settle();
    EXPECT_EQ(fields->verticalScrollBar()->maximum(), 0) << "the fields scroll";
    EXPECT_EQ(fields->horizontalScrollBar()->maximum(), 0) << "the fields scroll sideways";
    EXPECT_EQ(dialog->chkCm->visibleRegion().boundingRect(), dialog->chkCm->rect()) << "重名提醒 is cut";
    EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
    dialog->hide();
    messages_.clear();
    errors_.clear();
}

// The purchase and sales forms give the lines grid, the clerk's work area, most of their height.
TEST_F(ScreensTest, ThePurchaseAndSalesFormsGiveTheirLinesMostOfTheirHeight) {
    registerEveryForm();
    logInAs("admin");
    for (const char* name : {"TF_Cgjh", "TF_Spxs"}) {
        SCOPED_TRACE(name);
        auto* form = ui::FormRegistry::instance().formAs<forms::DocumentForm>(name);
        ASSERT_NE(form, nullptr);
        shownOnClerksScreen(form);
        ASSERT_TRUE(form->isVisible());
        // Shown first on a smaller screen (the offscreen platform's) the form scrolls as a whole.
        if (QGuiApplication::primaryScreen()->geometry().size() == QSize(1366, 768)) {
            EXPECT_FALSE(ui::scrollsWhole(*form));
        }
        EXPECT_GT(form->gridLines->height(), form->height() / 2);
        form->hide();
    }
    messages_.clear();
    errors_.clear();
}

TEST_F(ScreensTest, TheMainWindowsCaptionsAndStatusBarStayReadableUnderEverySkin) {
    logInAs("admin");
    shell::TF_MainForm main;
    main.resize(1366, 768);
    main.showPanel(1);
    main.show();
    for (const QString& skin : ui::skinNames()) {
        SCOPED_TRACE(skin.toStdString());
        ui::applySkin(skin);
        QCoreApplication::processEvents();
        const QPalette colours = main.palette();
        EXPECT_GE(contrast(colours.color(QPalette::WindowText), colours.color(QPalette::Window)), 4.5);
        const QImage picture = main.grab().toImage();
        int checked = 0;
        for (ui::PictureButton* button : main.findChildren<ui::PictureButton*>()) {
            if (!button->isVisibleTo(&main) || button->text().isEmpty()) continue;
            const int textHeight = button->fontMetrics().height() + 4;
            const QRect caption(button->mapTo(&main, QPoint(0, button->height() - textHeight)),
                                QSize(button->width(), textHeight));
            EXPECT_GE(inkContrast(picture, caption), 3.0) << button->text().toStdString();
            ++checked;
        }
        for (ui::StatusPane* pane : main.findChildren<ui::StatusPane*>()) {
            if (pane->text().isEmpty()) continue;
            const QRect text(pane->mapTo(&main, pane->contentsRect().topLeft()), pane->contentsRect().size());
            EXPECT_GE(inkContrast(picture, text), 3.0) << pane->objectName().toStdString();
            ++checked;
        }
        EXPECT_GT(checked, 10);
    }
}

TEST_F(ScreensTest, DisabledControlsLookDisabledUnderEverySkin) {
    QWidget holder;
    auto* enabledBox = new QComboBox(&holder);
    auto* disabledBox = new QComboBox(&holder);
    auto* enabledButton = new QPushButton("确定(F5)", &holder);
    auto* disabledButton = new QPushButton("确定(F5)", &holder);
    for (QComboBox* box : {enabledBox, disabledBox})
        box->addItem("系统管理员");
    disabledBox->setEnabled(false);
    disabledButton->setEnabled(false);
    int y = 0;
    for (QWidget* each :
         std::initializer_list<QWidget*>{enabledBox, disabledBox, enabledButton, disabledButton}) {
        each->setGeometry(0, y, 160, 28);
        y += 32;
    }
    holder.resize(170, y);
    holder.show();
    for (const QString& skin : ui::skinNames()) {
        SCOPED_TRACE(skin.toStdString());
        ui::applySkin(skin);
        QCoreApplication::processEvents();
        const QPalette colours = QApplication::palette();
        for (auto [text, background] :
             {std::pair{QPalette::Text, QPalette::Base}, std::pair{QPalette::ButtonText, QPalette::Button},
              std::pair{QPalette::WindowText, QPalette::Window}}) {
            const double enabled =
                contrast(colours.color(QPalette::Active, text), colours.color(QPalette::Active, background));
            const double disabled = contrast(colours.color(QPalette::Disabled, text),
                                             colours.color(QPalette::Disabled, background));
            EXPECT_LT(disabled, enabled * 0.7) << "role " << int(text);
            EXPECT_GT(disabled, 1.3) << "role " << int(text) << " still legible";
        }
        auto ink = [&](QWidget* widget) {
            const QImage picture = widget->grab().toImage();
            return inkContrast(picture, picture.rect().adjusted(4, 4, -4, -4));
        };
        EXPECT_LT(ink(disabledBox), ink(enabledBox) * 0.8);
        EXPECT_LT(ink(disabledButton), ink(enabledButton) * 0.8);
    }
}

} // namespace
