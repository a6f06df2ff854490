/*
 * Shows the help window: a row of buttons above two text browser tabs. Each activation returns to
 * the first tab and loads the local help page, while the second tab stays hidden until
 * btnRjbzClick fills and reveals it. Several buttons open other forms by their registered names,
 * and the support button passes the product's web address to the system.
 */
#include "shell/rjbz.h"

#include "platform/os/programfolder.h"
#include "platform/ui/formregistry.h"
#include "schema/productinfo.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

TF_Rjbz::TF_Rjbz(QWidget* parent) : ui::FormBase(parent, Kind::List) {
    setObjectName("TF_Rjbz");
    setWindowTitle("软件帮助");
    resize(900, 640);
    // Auto default is switched off so that Enter in the dialog does not press whichever button Qt
    // would pick.
    auto button = [this](const QString& text, const char* name, bool shown) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setVisible(shown);
        return b;
    };
    btnJszc = button("技术支持", "btnJszc", true);
    btnMryt = button("每日一贴", "btnMryt", true);
    btnAbout = button("关于软件", "btnAbout", true);
    btnSjtx = button("事件提醒", "btnSjtx", true);
    btnKhfk = button("客户反馈", "btnKhfk", false);
    btnRjbz = button("软件帮助", "btnRjbz", false);
    btnGuide = button("使用向导", "btnGuide", false);
    btnExit = button("退出", "btnExit", true);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName("cxPage");
    cxTab1 = new QWidget;
    cxTab1->setObjectName("cxTab1");
    cxTab2 = new QWidget;
    cxTab2->setObjectName("cxTab2");
    Web1 = new QTextBrowser(cxTab1);
    Web1->setObjectName("Web1");
    // Links to outside addresses go to the system browser instead of being loaded into this
    // widget.
    Web1->setOpenExternalLinks(true);
    Web2 = new QTextBrowser(cxTab2);
    Web2->setObjectName("Web2");
    Web2->setOpenExternalLinks(true);
    (new QVBoxLayout(cxTab1))->addWidget(Web1);
    (new QVBoxLayout(cxTab2))->addWidget(Web2);
    // The pages were made without a parent; addTab hands them to the tab widget, which then owns
    // them.
    cxPage->addTab(cxTab1, "在线帮助");
    cxPage->addTab(cxTab2, "软件帮助");

    auto* tools = new QHBoxLayout;
    // Hidden buttons may sit in the layout too, as Qt gives them no room until they are shown.
    for (QPushButton* b : {btnJszc, btnMryt, btnAbout, btnSjtx, btnKhfk, btnRjbz, btnGuide, btnExit})
        tools->addWidget(b);
    tools->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(cxPage, 1);

    connect(btnJszc, &QPushButton::clicked, this, &TF_Rjbz::btnJszcClick);
    connect(btnMryt, &QPushButton::clicked, this, &TF_Rjbz::btnMrytClick);
    connect(btnAbout, &QPushButton::clicked, this, &TF_Rjbz::btnAboutClick);
    connect(btnSjtx, &QPushButton::clicked, this, &TF_Rjbz::btnSjtxClick);
    connect(btnRjbz, &QPushButton::clicked, this, &TF_Rjbz::btnRjbzClick);
    connect(btnGuide, &QPushButton::clicked, this, &TF_Rjbz::btnGuideClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Rjbz::btnExitClick);
    bindKey(Qt::Key_Escape, btnExit);
}

// Tab 0 is made visible and current each time, so a second tab opened during an earlier activation
// does not linger.
void TF_Rjbz::FormActivate() {
    cxPage->setTabVisible(0, true);
    cxPage->setTabVisible(1, false);
    cxPage->setCurrentIndex(0);
    Web1->setSource(QUrl::fromLocalFile(os::programPath("readme.htm")));
}

void TF_Rjbz::btnJszcClick() {
    QDesktopServices::openUrl(QUrl(schema::productInfo().webAddress));
}

void TF_Rjbz::btnMrytClick() {
    ui::openForm("TF_Mryt");
}

void TF_Rjbz::btnAboutClick() {
    ui::openForm("TF_About");
}

void TF_Rjbz::btnSjtxClick() {
    ui::openForm("TF_Sjtx");
}

void TF_Rjbz::btnRjbzClick() {
    // The tab has to be visible before it is made current.
    cxPage->setTabVisible(1, true);
    cxPage->setCurrentIndex(1);
    // The text browser shows local pages only; the maker's site opens in the system browser.
    const QString address = schema::productInfo().webAddress.toHtmlEscaped();
    // The single arg call replaces both %1 marks, so the address serves as link target and as link
    // text. It is escaped beforehand because quotes or angle brackets would break the markup.
    Web2->setHtml(QString("<p><a href=\"%1\">%1</a></p>").arg(address));
}

void TF_Rjbz::btnGuideClick() {
    ui::openForm("TF_Guide");
}

void TF_Rjbz::btnExitClick() {
    closeForm();
}

} // namespace shell
