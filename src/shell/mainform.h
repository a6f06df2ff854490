#pragma once

#include <QHash>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class QUrl;

namespace shell {

struct MainButton;

bool openInWebBrowser(const QUrl& address);

// The back-office main window: the top bar, the nine panels of function buttons, the status
// bar, the start timer and the backup timer.
class TF_MainForm : public QWidget {
    Q_OBJECT
public:
    explicit TF_MainForm(QWidget* parent = nullptr);

    QFrame* RzPanel_Top;
    QFrame* RzPanel_Left;
    QFrame* RzPanel_Foot;
    QLabel* homeUrl;
    QLabel* homeUrl_Left;
    QLabel* RzStatusPane_Rj;
    QLabel* RzStatusPane_Admin;
    QLabel* RzClockStatus1;
    QLabel* RzStatusPane_Help;
    QLabel* RzStatusPane_Btns;
    QMenu* PopupMenu_Pos;
    QTimer* Timer1;
    QTimer* TimerBackUp;

    // Opens an address in the system's web browser; false when there is none (tests replace it).
    std::function<bool(const QUrl&)> openInBrowser = &openInWebBrowser;

    QFrame* panel(int number) const { return panels_.value(number); }
    // The visible panel, 0 before the first activation.
    int visiblePanel() const;
    QAbstractButton* button(const QString& name) const;
    // Any named control of the panels: buttons and flow pictures.
    QWidget* control(const QString& name) const;

    // The showing sequence: skin, login, status texts, start timer; then the first activation.
    void FormShow();
    void FormActivate();
    void showPanel(int number); // menu1_btnClick ... menu9_btnClick
    // Runs the function of a button of the top bar or the panels (or an entry of the till menu).
    void buttonClick(const QString& name);
    void Timer1Timer();
    void TimerBackUpTimer();
    void RzStatusPane_HelpClick();
    void dispMsg(const QString& action);
    // The exit question; true when the program ends.
    bool FormClose();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activationSteps();
    void buildTopBar();
    void buildLeftColumn();
    QWidget* buildPanels();
    void buildFoot();
    QAbstractButton* makeButton(QWidget* parent, const QString& name, const QString& text, bool picture);
    void openFunction(const MainButton& function, const QString& caption);
    void changeOperator();
    void openHelpFile();
    void lockScreen();
    void followPalette();

    QPixmap background_;
    QList<QLabel*> flowPictures_;
    QHash<int, QFrame*> panels_;
    QHash<QString, QAbstractButton*> buttons_;
    QHash<QString, QWidget*> controls_;
    QHash<int, QAbstractButton*> menuButtons_;
    bool activateOnReturn_ = false;
    bool exitConfirmed_ = false;
};

} // namespace shell
