#include "shellfixture.h"

#include "business/session.h"
#include "platform/ui/captions.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/fitting.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "purchasing/cgjh.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QThread>

// Run by shell_xvfb_every_form_fits: a real X screen of 1366 x 768 with a window manager whose
// work area is 1366 x 728 (a task bar's room kept free). Elsewhere the sweep is skipped.

namespace {

using shell_testing::registerEveryForm;
using shell_testing::ShellTest;

QString nameOf(const QWidget* widget) {
    if (!widget->objectName().isEmpty()) return widget->objectName();
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
    return QString("%1 \"%2\"").arg(widget->metaObject()->className(), text);
}

// Waits until the window manager has framed the window (its title bar is known) and the
// events of showing are done.
void settle(QWidget* window) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 400) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (window->frameGeometry() != window->geometry()) break;
        QThread::msleep(2);
    }
    // Then until the window stays where it is (the window manager answers each move and resize).
    QRect last = window->frameGeometry();
    int still = 0;
    while (still < 4 && waited.elapsed() < 800) {
        QThread::msleep(8);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        still = window->frameGeometry() == last ? still + 1 : 0;
        last = window->frameGeometry();
    }
}

bool inScrollArea(const QWidget* widget, const QWidget* window) {
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(up)) return true;
    return false;
}

// The width a line edit shows its text in: inside its frame and margins.
int textRoom(const QLineEdit* edit) {
    const int frame =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    const QMargins margins = edit->textMargins();
    return edit->width() - 2 * frame - 4 - margins.left() - margins.right();
}

// Whether the text would show whole in the box.
bool showsWhole(const QLineEdit* edit, const QString& text) {
    return edit->fontMetrics().horizontalAdvance(text) <= textRoom(edit);
}

// A box that is a part of another control (a combo's, a date's or a grid's own editor).
bool partOfAnother(const QWidget* widget, const QWidget* window) {
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
            qobject_cast<const QAbstractItemView*>(up))
            return true;
    return false;
}

// Every widget of a layout item, in nested layouts too.
void widgetsOf(QLayoutItem* item, QList<QWidget*>& widgets) {
    if (!item) return;
    if (QWidget* widget = item->widget()) {
        widgets << widget;
    } else if (QLayout* inner = item->layout()) {
        for (int i = 0; i < inner->count(); ++i)
            widgetsOf(inner->itemAt(i), widgets);
    }
}

class WorkAreaSweep : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        QScreen* screen = QGuiApplication::primaryScreen();
        if (qgetenv("FORMS_WORK_AREA").isEmpty() || !screen || screen->geometry().size() != QSize(1366, 768))
            GTEST_SKIP()
                << "needs the 1366 x 768 screen with its window manager (shell_xvfb_every_form_fits)";
        area_ = screen->availableGeometry();
    }

    void note(const QString& form, const QString& what) { findings_ << form + ": " + what; }

    // What the clerk would see wrong on the form as it is shown now.
    void inspect(const QString& form, QDialog* window) {
        if (!area_.contains(window->frameGeometry())) {
            const QRect f = window->frameGeometry();
            note(form, QString("the window's frame %1,%2 %3x%4 leaves the work area %5x%6")
                           .arg(f.x())
                           .arg(f.y())
                           .arg(f.width())
                           .arg(f.height())
                           .arg(area_.width())
                           .arg(area_.height()));
        }
        // A line editor fits the area as it is: it does not scroll as a whole, which would take
        // its commands out of sight.
        if (form.section(' ', 0, 0).endsWith("_Sele") && ui::scrollsWhole(*window))
            note(form, "scrolls as a whole to fit the work area");
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || inScrollArea(button, window)) continue;
            const QRect placed(button->mapTo(window, QPoint(0, 0)), button->size());
            if (!window->rect().contains(placed)) {
                note(form, nameOf(button) + " lies outside its window");
                continue;
            }
            // A button outside a panel of the window is cut off by it as well.
            QRect rect(QPoint(0, 0), button->size());
            for (QWidget* child = button; child != window; child = child->parentWidget()) {
                rect.translate(child->pos());
                if (!child->parentWidget()->rect().contains(rect)) {
                    note(form, nameOf(button) + " lies outside " + nameOf(child->parentWidget()));
                    break;
                }
            }
        }
        for (QLabel* caption : window->findChildren<QLabel*>()) {
            if (!caption->isVisible()) continue;
            const QList<QWidget*> fields = ui::captionFields(caption);
            if (fields.isEmpty()) continue;
            bool shown = false;
            for (QWidget* field : fields)
                shown = shown || field->isVisible();
            if (!shown)
                note(form, QString("the caption %1 shows without its field %2")
                               .arg(nameOf(caption), nameOf(fields.first())));
        }
        // The form rows on their own: a shown row caption with no shown widget beside it.
        for (QFormLayout* rows : window->findChildren<QFormLayout*>()) {
            for (int row = 0; row < rows->rowCount(); ++row) {
                QLayoutItem* labelItem = rows->itemAt(row, QFormLayout::LabelRole);
                auto* caption = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
                if (!caption || !caption->isVisible()) continue;
                QList<QWidget*> fields;
                widgetsOf(rows->itemAt(row, QFormLayout::FieldRole), fields);
                bool shown = fields.isEmpty();
                for (QWidget* field : fields)
                    shown = shown || field->isVisible();
                if (!shown)
                    note(form, QString("the row caption %1 shows without its field").arg(nameOf(caption)));
            }
        }
        // A header grid's caption ("应付金额：") and the cell on its right; a row's caption and the
        // widget after it.
        const auto shown = [](QLayoutItem* item) {
            QList<QWidget*> widgets;
            widgetsOf(item, widgets);
            for (QWidget* widget : widgets)
                if (widget->isVisible()) return true;
            return widgets.isEmpty();
        };
        const auto caption = [](QLayoutItem* item) {
            auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
            return label && label->isVisible() && label->text().trimmed().endsWith(QChar(0xFF1A)) ? label
                                                                                                  : nullptr;
        };
        for (QGridLayout* cells : window->findChildren<QGridLayout*>())
            for (int i = 0; i < cells->count(); ++i) {
                QLabel* label = caption(cells->itemAt(i));
                if (!label) continue;
                int row = 0, column = 0, rows = 0, columns = 0;
                cells->getItemPosition(i, &row, &column, &rows, &columns);
                if (QLayoutItem* field = cells->itemAtPosition(row, column + columns); field && !shown(field))
                    note(form, QString("the caption %1 shows without its field").arg(nameOf(label)));
            }
        for (QHBoxLayout* line : window->findChildren<QHBoxLayout*>())
            for (int i = 0; i + 1 < line->count(); ++i) {
                QLabel* label = caption(line->itemAt(i));
                QLayoutItem* next = line->itemAt(i + 1);
                if (label && (next->widget() || next->layout()) && !caption(next) && !shown(next))
                    note(form, QString("the caption %1 shows without its field").arg(nameOf(label)));
            }
        // The figures a clerk types show whole: a six-figure amount in every amount or quantity box,
        // a 13-digit code in every box that takes one; a box's hint and a button's caption whole.
        for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
            if (!edit->isVisible() || partOfAnother(edit, window)) continue;
            if (auto* number = qobject_cast<ui::CurrencyEdit*>(edit)) {
                const QSignalBlocker quiet(number);
                const double was = number->value();
                number->setValue(number->decimalPlaces() > 0 ? 123456.78 : 123456);
                if (!number->hasFocus() && !showsWhole(number, number->text()))
                    note(form, QString("%1 shows %2 in %3 px")
                                   .arg(nameOf(number), number->text())
                                   .arg(textRoom(number)));
                number->setValue(was);
                continue;
            }
            if (edit->isReadOnly() || !edit->isEnabled()) continue;
            if (edit->maxLength() >= 13 && edit->echoMode() == QLineEdit::Normal) {
                const QSignalBlocker quiet(edit);
                const QString was = edit->text();
                edit->setText("6901234567892");
                if (!showsWhole(edit, edit->text()))
                    note(form,
                         QString("%1 shows a 13-digit code in %2 px").arg(nameOf(edit)).arg(textRoom(edit)));
                edit->setText(was);
            }
            if (edit->text().isEmpty() && !edit->placeholderText().isEmpty() &&
                !showsWhole(edit, edit->placeholderText()))
                note(form, QString("%1 cuts its hint \"%2\"").arg(nameOf(edit), edit->placeholderText()));
        }
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            // A button of a fixed width (a small one beside a box) keeps its caption whole; the
            // others are as wide as their layouts give them.
            if (!button->isVisible() || button->text().isEmpty() || !button->icon().isNull() ||
                button->minimumWidth() != button->maximumWidth())
                continue;
            // The caption with the style's margin and frame on both sides.
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            const int wanted = button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')) +
                               2 * (margin + frame);
            if (wanted > button->width())
                note(form, QString("%1 is %2 px, its caption %3 px")
                               .arg(nameOf(button))
                               .arg(button->width())
                               .arg(wanted));
        }
        for (ui::Grid* grid : window->findChildren<ui::Grid*>()) {
            if (!grid->isVisible()) continue;
            QHeaderView* header = grid->view()->horizontalHeader();
            for (const ui::GridColumn* column : grid->shownColumns()) {
                if (column->caption() == column->fieldName())
                    note(form, QString("%1 shows the raw column name \"%2\"")
                                   .arg(nameOf(grid), column->fieldName()));
                int captionWidth = 0;
                for (const QString& line : column->caption().split('\n'))
                    captionWidth = std::max(captionWidth, header->fontMetrics().horizontalAdvance(line));
                if (column->width() < captionWidth)
                    note(form, QString("%1 column %2 \"%3\" is %4 px, its caption %5 px")
                                   .arg(nameOf(grid), column->fieldName(), column->caption())
                                   .arg(column->width())
                                   .arg(captionWidth));
            }
        }
    }

    QRect area_;
    QStringList findings_;
};

// Every registered form of both programs, each page of its tabs shown in turn: its frame stays
// in the work area, its buttons in its window, no caption stands without its field and no grid
// column is narrower than its caption. Every finding is named by form and widget.
TEST_F(WorkAreaSweep, EveryFormOfBothProgramsFitsTheWorkAreaWithItsCaptionsAndColumns) {
    registerEveryForm();
    logInAs("admin");
    int swept = 0;
    for (const QString& name : ui::FormRegistry::instance().names()) {
        QDialog* form = ui::FormRegistry::instance().form(name);
        ASSERT_NE(form, nullptr) << name.toStdString();
        form->show();
        settle(form);
        if (!form->isVisible()) continue; // it closed itself on opening
        ++swept;
        inspect(name, form);
        for (QTabWidget* tabs : form->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible()) continue;
            const int was = tabs->currentIndex();
            for (int index = 0; index < tabs->count(); ++index) {
                if (!tabs->isTabVisible(index) || index == was) continue;
                tabs->setCurrentIndex(index);
                settle(form);
                inspect(name + " [" + tabs->tabText(index) + "]", form);
            }
            tabs->setCurrentIndex(was);
        }
        form->hide();
        QCoreApplication::processEvents();
    }
    EXPECT_GT(swept, 100);
    EXPECT_TRUE(findings_.isEmpty()) << findings_.size() << " findings:\n"
                                     << findings_.join('\n').toStdString();
    messages_.clear();
    errors_.clear();
}

// The clerk's usual screens as pictures (SCREENSHOT_DIR): the goods list, the purchase form
// with two lines, its line editor and the till.
TEST_F(WorkAreaSweep, PicturesOfTheClerksScreens) {
    const QString folder = QString::fromLocal8Bit(qgetenv("SCREENSHOT_DIR"));
    if (folder.isEmpty()) GTEST_SKIP() << "SCREENSHOT_DIR names where the pictures go";
    QDir().mkpath(folder);
    registerEveryForm();
    logInAs("admin");
    auto& database = schema::database();
    database.exec(
        "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sptm, g_pjjj, g_scjj, "
        "g_jj, g_sj, g_lsj, g_kc, g_sccs, g_bz) values ('1001', '不锈钢保温杯500ml', 'bxgbwb', '个', "
        "'BW-500', '银色', '6901234567892', 25, 25, 25, 39.9, 39.9, 0, '浙江永康保温器具厂', '夏季主推')");
    database.exec(
        "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sptm, g_pjjj, g_scjj, "
        "g_jj, g_sj, g_lsj, g_kc, g_sccs, g_bz) values ('1002', '陶瓷马克杯（带盖）', 'tcmkb', '只', "
        "'MK-350', '白色', '6901234567908', 12.5, 12.5, 12.5, 19.9, 19.9, 0, '景德镇陶瓷厂', '')");
    const auto filling = [](QWidget* window) {
        settle(window);
        window->showMaximized();
    };
    const auto picture = [&folder](QWidget* window, const QString& file) {
        settle(window);
        QCoreApplication::processEvents();
        QThread::msleep(50);
        QCoreApplication::processEvents();
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(screen.save(QDir(folder).filePath(file))) << file.toStdString();
    };
    QDialog* goods = ui::FormRegistry::instance().form("TF_Spxxgl");
    goods->show();
    filling(goods);
    picture(goods, "goods-list.png");
    goods->hide();

    auto* purchase = ui::FormRegistry::instance().formAs<purchasing::TF_Cgjh>("TF_Cgjh");
    purchase->show();
    for (const char* code : {"6901234567892", "6901234567908"}) {
        purchase->tBarcode->setText(code);
        purchase->tBarcodeEnter();
    }
    filling(purchase);
    picture(purchase, "purchase-two-lines.png");

    QDialog* editor = ui::FormRegistry::instance().form("TF_Cgjh_Sele");
    business::session().dialogMode = "cgjh_add";
    business::session().dialogKey = "1001";
    editor->show();
    picture(editor, "line-editor.png");
    editor->hide();
    purchase->hide();

    QDialog* tillScreen = ui::FormRegistry::instance().form("TF_PosMainForm");
    tillScreen->show();
    filling(tillScreen);
    picture(tillScreen, "till.png");
    tillScreen->hide();
    messages_.clear();
    errors_.clear();
}

} // namespace
