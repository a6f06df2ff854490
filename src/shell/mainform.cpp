/*
 * Builds the main window and steers the program from login to exit. The constructor lays out bar,
 * menu column, panels and foot, and files buttons and pictures by name in maps that the later
 * steps use. FormShow then needs the database: it applies the first skin, runs the login and goes
 * on to FormActivate, which loads the parameters and brings up panel 1. A click travels by name
 * through buttonClick, which tests the rights and opens the form or does the special action.
 * Closing passes through FormClose, which asks, writes the log row, makes a backup if set and ends
 * the program.
 */
#include "shell/mainform.h"

#include "business/oplog.h"
#include "shell/artwork.h"
#include "shell/backup.h"
#include "shell/login.h"
#include "shell/mainbuttons.h"
#include "shell/panels.h"
#include "shell/skin.h"
#include "shell/termination.h"
#include "shell/xtsd.h"

#include "business/rights.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/os/programfolder.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/panes.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

namespace {

// Turns a null from the registry into an exception that names the form, so the callers can
// dereference the result without a test.
template <class Form> Form* keptForm(const char* className) {
    Form* form = ui::FormRegistry::instance().formAs<Form>(className);
    if (!form) throw std::runtime_error(ui::missingFormMessage(className).toStdString());
    return form;
}

// The forms that the start timer offers by themselves; while one is not built the start goes
// on without it rather than greeting every start with a notice.
void openStartForm(const char* className) {
    if (!ui::FormRegistry::instance().has(className)) {
        qInfo("%s is not available yet", className);
        return;
    }
    ui::openForm(className);
}

// The stock pictures all read 当前库存, shorter than the 当前库存查询 of their rows. A name without a row
// gives an empty text.
QString label(const QString& name) {
    if (name.startsWith("img_Menu") && name.endsWith("_Cangku")) return "当前库存";
    const MainButton* function = mainButton(name);
    return function ? function->label : QString();
}

} // namespace

TF_MainForm::TF_MainForm(QWidget* parent) : QWidget(parent) {
    // The window is made before the data module: nothing here touches the database.
    setObjectName("TF_MainForm");
    setAttribute(Qt::WA_DeleteOnClose, false);

    buildTopBar();
    buildLeftColumn();
    QWidget* centre = buildPanels();
    buildFoot();

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(RzPanel_Left);
    middle->addWidget(centre, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(RzPanel_Top);
    layout->addLayout(middle, 1);
    layout->addWidget(RzPanel_Foot);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TF_MainForm::Timer1Timer);
    TimerBackUp = new QTimer(this);
    TimerBackUp->setObjectName("TimerBackUp");
    connect(TimerBackUp, &QTimer::timeout, this, &TF_MainForm::TimerBackUpTimer);

    // The keys work whichever control of the window has the focus.
    const QList<QPair<int, std::function<void()>>> keys = {
        {Qt::Key_F1, [this] { openHelpFile(); }},
        {Qt::Key_F2, [this] { lockScreen(); }},
        {Qt::Key_Escape, [this] { close(); }},
    };
    for (const auto& [key, action] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // The connection keeps its own copy of the action, so the list may end with the
        // constructor. Escape goes through closeEvent and therefore asks before leaving.
        connect(shortcut, &QShortcut::activated, this, action);
    }
    followPalette();
    hide();
}

void TF_MainForm::followPalette() {
    // The background, the flow pictures and the captions drawn on them take the skin's window
    // colours, so that text stays readable under light and dark skins alike.
    const QPalette colours = palette();
    const QColor window = colours.color(QPalette::Window);
    background_ = backgroundTile(window);
    const bool dark = window.lightness() < 128;
    for (int index = 0; index < flowPictures_.size(); ++index) {
        QLabel* picture = flowPictures_.at(index);
        // The gradient starts a little off the window colour and ends in it: lighter on a dark
        // skin, where 125 means 25% brighter, and darker on a light one, where 106 means about 6%
        // darker. Even and odd count over the pictures of all panels together.
        const QColor start =
            dark ? window.lighter(index % 2 == 0 ? 125 : 115) : window.darker(index % 2 == 0 ? 106 : 103);
        picture->setStyleSheet(
            QString("QLabel#%1 { color: %2; font-weight: bold; border: 1px solid %3; border-radius: 10px;"
                    " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %4, stop:1 %5); }")
                .arg(picture->objectName(), colours.color(QPalette::WindowText).name(),
                     colours.color(QPalette::Mid).name(), start.name(), window.name()));
    }
    update();
}

// Makes a button and files it under its name for button() and control(). The picture is chosen by
// the text, at 56 for panel buttons and 28 for the others. The click passes on just the name; the
// table row is looked up when it happens.
QAbstractButton* TF_MainForm::makeButton(QWidget* parent, const QString& name, const QString& text,
                                         bool picture) {
    auto* button = new ui::PictureButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setPicture(functionPicture(text, picture ? 56 : 28));
    button->setMinimumWidth(picture ? 120 : 96);
    connect(button, &QAbstractButton::clicked, this, [this, name] { buttonClick(name); });
    buttons_.insert(name, button);
    controls_.insert(name, button);
    return button;
}

void TF_MainForm::buildTopBar() {
    RzPanel_Top = new QFrame(this);
    RzPanel_Top->setObjectName("RzPanel_Top");
    RzPanel_Top->setFrameShape(QFrame::StyledPanel);
    RzPanel_Top->setFixedHeight(56);
    auto* bar = new QHBoxLayout(RzPanel_Top);
    bar->setContentsMargins(8, 4, 8, 4);
    for (const char* name :
         {"btn_Bqjl", "btn_Hbgl", "btn_Djcx", "btn_Xsfx", "btn_Kccx", "btn_Rjbz", "btn_Tcxt"})
        bar->addWidget(makeButton(RzPanel_Top, name, label(name), false));
    bar->addStretch();
    homeUrl = new QLabel(RzPanel_Top);
    homeUrl->setObjectName("homeUrl");
    homeUrl->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; eventFilter catches the mouse release and opens the web
    // page.
    homeUrl->installEventFilter(this);
    bar->addWidget(homeUrl);
}

void TF_MainForm::buildLeftColumn() {
    RzPanel_Left = new QFrame(this);
    RzPanel_Left->setObjectName("RzPanel_Left");
    RzPanel_Left->setFrameShape(QFrame::StyledPanel);
    RzPanel_Left->setFixedWidth(150);
    auto* column = new QVBoxLayout(RzPanel_Left);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    for (int number : leftColumnOrder()) {
        const QString name = QString("menu%1_btn").arg(number);
        auto* button = new QToolButton(RzPanel_Left);
        button->setObjectName(name);
        button->setText(panelLayout(number).menuCaption);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(130, 40);
        connect(button, &QToolButton::clicked, this, [this, number] { showPanel(number); });
        menuButtons_.insert(number, button);
        buttons_.insert(name, button);
        controls_.insert(name, button);
        column->addWidget(button);
    }
    column->addStretch();
    homeUrl_Left = new QLabel(RzPanel_Left);
    homeUrl_Left->setObjectName("homeUrl_Left");
    homeUrl_Left->setWordWrap(true);
    homeUrl_Left->setCursor(Qt::PointingHandCursor);
    homeUrl_Left->installEventFilter(this);
    column->addWidget(homeUrl_Left);
}

// Puts all panel frames into the same grid cell, hidden; showPanel then makes one visible. Each
// frame has an area with flow pictures and buttons on the left and a right column of fixed width.
// The till menu is made here as well.
QWidget* TF_MainForm::buildPanels() {
    auto* centre = new QWidget(this);
    auto* stack = new QGridLayout(centre);
    stack->setContentsMargins(12, 12, 12, 12);
    for (const PanelLayout& layout : panelLayouts()) {
        auto* frame = new QFrame(centre);
        frame->setObjectName(QString("RzPanel_Menu%1").arg(layout.number));
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 0, 0);

        // The flow pictures lie under the buttons: both sit in the same cell of the area.
        auto* area = new QWidget(frame);
        auto* areaLayout = new QGridLayout(area);
        areaLayout->setContentsMargins(0, 0, 0, 0);
        for (int index = 0; index < layout.pictures.size(); ++index) {
            auto* picture = new QLabel(area);
            picture->setObjectName(layout.pictures.at(index));
            picture->setText(layout.menuCaption + (index == 0 ? "业务流程" : "业务流程（简）"));
            picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            picture->setMargin(12);
            controls_.insert(picture->objectName(), picture);
            flowPictures_ << picture;
            areaLayout->addWidget(picture, 0, 0);
        }
        // Has to be made after the pictures: siblings created later lie on top, and a picture
        // above the holder would cover the buttons.
        auto* holder = new QWidget(area);
        holder->setAttribute(Qt::WA_TranslucentBackground);
        auto* cells = new QGridLayout(holder);
        cells->setContentsMargins(28, 48, 28, 28);
        cells->setHorizontalSpacing(36);
        cells->setVerticalSpacing(28);
        // Up to nine cells stand in three columns, more in four. With twelve cells, index 5 falls
        // in row 5 / 4 = 1 and column 5 % 4 = 1.
        const int columns = layout.centreCells.size() > 9 ? 4 : 3;
        for (int index = 0; index < layout.centreCells.size(); ++index) {
            // A cell may name several buttons. They are laid in the same row and column, one over
            // the other, and the visibility that showPanel sets by name can decide between them.
            for (const QString& name : layout.centreCells.at(index))
                cells->addWidget(makeButton(holder, name, label(name), true), index / columns,
                                 index % columns);
        }
        if (!layout.stockPicture.isEmpty()) {
            // Rounds up to the first free row: ten cells in four columns fill rows 0 to 2, and (10
            // + 3) / 4 = 3. The stock picture goes there, in the last column.
            const int nextRow = (int(layout.centreCells.size()) + columns - 1) / columns;
            cells->addWidget(makeButton(holder, layout.stockPicture, label(layout.stockPicture), true),
                             nextRow, columns - 1);
        }
        // rowCount() is one past the last row, so an empty row takes the spare height and the
        // buttons stay at the top.
        cells->setRowStretch(cells->rowCount(), 1);
        areaLayout->addWidget(holder, 0, 0);
        row->addWidget(area, 1);

        auto* right = new QFrame(frame);
        right->setObjectName(QString("RzPanel_Menu%1_Right").arg(layout.number));
        right->setFixedWidth(150);
        auto* rightColumn = new QVBoxLayout(right);
        for (const QString& name : layout.rightColumn) {
            const MainButton* function = mainButton(name);
            QAbstractButton* button = makeButton(right, name, label(name), false);
            button->setVisible(!function || function->shown);
            rightColumn->addWidget(button);
        }
        rightColumn->addStretch();
        row->addWidget(right);

        frame->setVisible(false);
        panels_.insert(layout.number, frame);
        stack->addWidget(frame, 0, 0);
    }

    PopupMenu_Pos = new QMenu(this);
    PopupMenu_Pos->setObjectName("PopupMenu_Pos");
    for (const TillMenuEntry& entry : tillMenuEntries()) {
        QAction* action = PopupMenu_Pos->addAction(entry.caption);
        action->setObjectName(entry.name);
        action->setVisible(entry.shown);
        const QString name = entry.name;
        connect(action, &QAction::triggered, this, [this, name] { buttonClick(name); });
    }
    return centre;
}

void TF_MainForm::buildFoot() {
    RzPanel_Foot = new QFrame(this);
    RzPanel_Foot->setObjectName("RzPanel_Foot");
    RzPanel_Foot->setFrameShape(QFrame::StyledPanel);
    auto* bar = new QHBoxLayout(RzPanel_Foot);
    bar->setContentsMargins(6, 2, 6, 2);
    auto pane = [bar](ui::StatusPane* label, const char* name, int stretch) {
        label->setObjectName(name);
        bar->addWidget(label, stretch);
        return label;
    };
    RzStatusPane_Rj = pane(new ui::StatusPane(RzPanel_Foot), "RzStatusPane_Rj", 0);
    RzStatusPane_Admin = pane(new ui::StatusPane(RzPanel_Foot), "RzStatusPane_Admin", 0);
    RzClockStatus1 = pane(new ui::ClockPane(RzPanel_Foot), "RzClockStatus1", 0);
    auto* help = new ui::StatusPane(RzPanel_Foot);
    RzStatusPane_Help = pane(help, "RzStatusPane_Help", 1);
    RzStatusPane_Help->setCursor(Qt::PointingHandCursor);
    connect(help, &ui::StatusPane::clicked, this, &TF_MainForm::RzStatusPane_HelpClick);
    RzStatusPane_Btns = pane(new ui::StatusPane("按F2键锁定屏幕", RzPanel_Foot), "RzStatusPane_Btns", 0);
}

// isHidden() is asked instead of isVisible(), which is false for every panel as long as the main
// window itself is not shown. Returns 0 before the first showPanel.
int TF_MainForm::visiblePanel() const {
    for (auto it = panels_.begin(); it != panels_.end(); ++it)
        if (!it.value()->isHidden()) return it.key();
    return 0;
}

QAbstractButton* TF_MainForm::button(const QString& name) const {
    return buttons_.value(name);
}

QWidget* TF_MainForm::control(const QString& name) const {
    return controls_.value(name);
}

void TF_MainForm::FormShow() {
    const schema::ProductInfo& info = schema::productInfo();
    setWindowTitle(info.brand + "Brenmoor管理系统 " + info.version);
    RzStatusPane_Rj->setText(info.brand + "软件");
    homeUrl->setText("管理软件  " + info.brand + "是专家");
    homeUrl_Left->setText("管理软件  " + info.brand + "是专家");

    // The start-up skin is the first stored one; the login then applies the operator's own.
    try {
        const QString skin = schema::getValue("select skin_name from jxc_skin order by id limit 1");
        // Called for its check alone: a missing skin form throws here, before the static
        // ChangeSkin is reached, and ends in the handler below.
        keptForm<TF_Skin>("TF_Skin");
        TF_Skin::ChangeSkin(skin);
    } catch (const std::exception& error) {
        ui::handleError(error);
    }

    ui::showModal(*keptForm<TF_Login>("TF_Login"));
    if (terminationRequested()) return;

    RzStatusPane_Admin->setText("操作员：" + business::session().a_name);
    RzStatusPane_Rj->setText("当前帐套:" + business::systemParams().editionTitle);
    // Only arms the start forms: Timer1Timer comes later through the event loop, so FormActivate
    // does not wait for them.
    Timer1->start(200);
    FormActivate();
}

// Refreshes what depends on the stored parameters, so the load has to come first. The first
// exception ends the method and FormActivate reports it; the steps after a failing one are not
// carried out.
void TF_MainForm::activationSteps() {
    // The user's date format and the 120-dots-per-inch positions are not needed here: dates
    // are written "yyyy-MM-dd" by our own code and the layouts scale with the screen.
    business::loadSystemParams();
    const business::SystemParams& params = business::systemParams();
    const schema::ProductInfo& info = schema::productInfo();
    homeUrl->setToolTip(info.webAddress);
    homeUrl_Left->setToolTip(info.webAddress);
    RzStatusPane_Help->setText("按F1键查看帮助文档  " + info.webAddress + "        专注完美 近乎苛求");

    business::Session& session = business::session();
    session.handOverValue.clear();
    session.returnSourceBillNo.clear();

    business::ensureStockRows(QDate::currentDate().toString("yyyy-MM"));

    setWindowTitle(info.brand + "Brenmoor管理系统 [" + params.c_jc + "] " + info.version);

    if (params.back_auto == "1") {
        // start() on a running timer begins the countdown again. As this runs on each activation,
        // a 30 minute backup would never come up for an operator who returns every 20 minutes; so
        // a running timer is restarted only when the interval has changed. Interval 0 stops it.
        const int interval = backupIntervalMs(params);
        if (interval == 0)
            TimerBackUp->stop();
        else if (!TimerBackUp->isActive() || TimerBackUp->interval() != interval)
            TimerBackUp->start(interval);
    }

    menuButtons_.value(9)->setVisible(business::isOn(params.cs_scjh));
}

void TF_MainForm::FormActivate() {
    // A failing step is reported, and the window still comes up on panel 1.
    try {
        activationSteps();
    } catch (const std::exception& error) {
        ui::handleError(error);
    }
    if (QScreen* current = screen()) setGeometry(current->availableGeometry());
    // Dropping the state first makes the maximizing a real change even if the window was maximized
    // before.
    setWindowState(Qt::WindowNoState);
    setWindowState(Qt::WindowMaximized);
    showPanel(1);
    show();
    activateWindow();
}

// The settings decide first which controls of the panel are seen, then the one frame is shown and
// the others hidden. A number without a panel would hide them all, and visiblePanel would give 0.
void TF_MainForm::showPanel(int number) {
    for (const auto& [name, visible] : settingDependentVisibility(number, business::systemParams()))
        if (QWidget* widget = controls_.value(name)) widget->setVisible(visible);
    for (auto it = panels_.begin(); it != panels_.end(); ++it)
        it.value()->setVisible(it.key() == number);
    if (QAbstractButton* menu = menuButtons_.value(number)) menu->setChecked(true);
}

// Serves buttons and till menu entries alike. Rights are tested on each click and not when the
// buttons are made, so a button stays visible to an operator who will be refused.
void TF_MainForm::buttonClick(const QString& name) {
    const MainButton* function = mainButton(name);
    if (!function) return;
    switch (function->action) {
    case ButtonAction::OpenForm:
        if (!rightsPass(*function, &business::hasRight)) {
            dispMsg(function->refusalAction);
            return;
        }
        // A till menu entry has no button and takes the label of its row; a stock picture passes
        // the 当前库存 it shows.
        openFunction(*function, button(name) ? button(name)->text() : function->label);
        return;
    case ButtonAction::ChangeOperator:
        changeOperator();
        return;
    case ButtonAction::Exit:
        close();
        return;
    case ButtonAction::TillMenu:
        // The point is relative to the button: 35 pixels left of its left edge and 78 below its
        // top. popup() returns at once; the chosen entry comes back through buttonClick.
        if (QAbstractButton* anchor = button(name))
            PopupMenu_Pos->popup(anchor->mapToGlobal(QPoint(-35, 78)));
        return;
    case ButtonAction::SkinChooser:
        ui::showModal(*keptForm<TF_Skin>("TF_Skin"));
        return;
    case ButtonAction::None:
        return;
    }
}

// The preparation comes before openForm, so the title and the handed-over "0" are in place when
// the form opens. The registry may give null; then there is no title to set.
void TF_MainForm::openFunction(const MainButton& function, const QString& caption) {
    // Made on the first permitted click and kept; a form that is not built yet is reported by
    // openForm and the main window goes on.
    if (QDialog* form = ui::FormRegistry::instance().form(function.form)) {
        if (function.preparation == Preparation::SetCaption) form->setWindowTitle(function.caption);
    }
    if (function.preparation == Preparation::HandOverZero) business::session().handOverValue = "0";
    ui::openForm(function.form, caption);
}

void TF_MainForm::changeOperator() {
    {
        // The block ends the scope object as soon as the modal login returns, before the labels
        // are written.
        business::DialogScope scope{{&business::Session::pickerCaller, "hb"}};
        ui::showModal(*keptForm<TF_Login>("TF_Login"));
    }
    const business::Session& session = business::session();
    RzStatusPane_Admin->setText("操作员：" + session.a_name);
    RzStatusPane_Rj->setText("当前帐套:" + business::systemParams().editionTitle);
    business::loadSystemParams();
}

void TF_MainForm::lockScreen() {
    ui::showModal(*keptForm<TF_Xtsd>("TF_Xtsd"));
}

// True when a browser was found and the address was handed over. The tests run from the BROWSER
// variable to the two commands and stop at the first hit; without one openUrl is not called.
bool openInWebBrowser(const QUrl& address) {
    // xdg-open hands an .htm file to a browser when one is installed; without one it may still
    // start and fail later, so a browser must be found first.
    const bool browser = !qEnvironmentVariableIsEmpty("BROWSER") ||
                         !QStandardPaths::findExecutable("x-www-browser").isEmpty() ||
                         !QStandardPaths::findExecutable("sensible-browser").isEmpty();
    return browser && QDesktopServices::openUrl(address);
}

void TF_MainForm::openHelpFile() {
    // Without a web browser the help page is shown inside the program.
    if (!openInBrowser || !openInBrowser(QUrl::fromLocalFile(os::programPath("readme.htm"))))
        ui::openForm("TF_Rjbz");
}

void TF_MainForm::RzStatusPane_HelpClick() {
    QDesktopServices::openUrl(QUrl(schema::productInfo().webAddress));
}

void TF_MainForm::Timer1Timer() {
    Timer1->stop();
    // The two tests are independent and look for opposite marks: a row with t_mryt "1" opens
    // TF_Mryt, a row with t_sjtx "0" opens TF_Sjtx. Both may open, TF_Mryt first.
    if (schema::getValue({"select count(*) from jxc_txdisp where t_mryt = ?", {"1"}}).toInt() > 0)
        openStartForm("TF_Mryt");
    if (schema::getValue({"select count(*) from jxc_txdisp where t_sjtx = ?", {"0"}}).toInt() > 0)
        openStartForm("TF_Sjtx");
}

void TF_MainForm::TimerBackUpTimer() {
    // A failed backup is the backup's news, whatever file its reason names: the program goes on.
    try {
        backupDatabase();
    } catch (const BackupError& error) {
        ui::showRefusal(error.message());
    }
}

void TF_MainForm::dispMsg(const QString& action) {
    ui::showInfo(refusalText(action));
}

// Tells closeEvent whether the window may close. After a yes, a std::exception from the log row or
// the backup goes to the warning log and the exit carries on.
bool TF_MainForm::FormClose() {
    // Once the end is requested the question is not put again, and neither log row nor backup is
    // repeated.
    if (terminationRequested()) return true;
    if (!ui::askYesNo("是否要退出系统？")) return false;
    try {
        // A transaction of its own, committed before the backup, so the exit row is already stored
        // when the backup runs.
        db::Transaction tx(schema::database());
        business::writeLog("退出系统");
        tx.commit();
    } catch (const std::exception& error) {
        qWarning("exit log row not written: %s", error.what());
    }
    if (business::systemParams().back_exit == "1") {
        try {
            backupDatabase();
        } catch (const std::exception& error) {
            qWarning("backup on exit failed: %s", error.what());
        }
    }
    terminateApplication();
    return true;
}

void TF_MainForm::closeEvent(QCloseEvent* event) {
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

void TF_MainForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        followPalette();
        return;
    }
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        // Back from another window of the program that was not modal: the activation steps
        // run again. Returning from a modal form is no activation.
        const bool activate = activateOnReturn_;
        // Cleared before FormActivate, whose show() and activateWindow() can bring further
        // activation events; with the mark still set they would run the steps again.
        activateOnReturn_ = false;
        if (activate) FormActivate();
        return;
    }
    QWidget* now = QApplication::activeWindow();
    // Decided while the window loses activity, when the window taking over is known. Going to a
    // non-modal form gives true; a modal form gives false, and so does another program, for which
    // activeWindow() is null.
    activateOnReturn_ = now && now != this && !QApplication::activeModalWidget() && !now->isModal();
}

bool TF_MainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == homeUrl || watched == homeUrl_Left) {
            RzStatusPane_HelpClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TF_MainForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // followPalette has set background_ in the constructor, so there is a tile for the first
    // paint.
    painter.drawTiledPixmap(rect(), background_);
}

} // namespace shell
