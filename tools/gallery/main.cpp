// The gallery: a list form with the date bar and a grid over the print-template registry of the
// shipped database, a dialog with the keys, a question and a toast. With --demo it shows each
// in turn and closes itself; --screenshot FILE grabs the screen while all of them are open.

#include "forms/gridmsg.h"
#include "platform/os/installsettings.h"
#include "platform/ui/application.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/checktree.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/daterange.h"
#include "platform/ui/formbase.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/numberformat.h"
#include "platform/ui/panes.h"
#include "platform/ui/skins.h"
#include "platform/ui/toast.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPixmap badge(const QColor& color, const QString& text) {
    QPixmap picture(72, 52);
    // A new pixmap has undefined content, so it is cleared first; otherwise the corners outside
    // the rounded shape would show garbage.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(color.darker(130));
    // Pulled in by one pixel on each side so that the antialiased outline is not cut off at the
    // edge of the picture.
    painter.drawRoundedRect(picture.rect().adjusted(1, 1, -1, -1), 8, 8);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

// Sample entry form. GalleryList holds one instance and shows it again for each opening, and since
// the fields are filled only in the constructor, nothing here resets them between openings.
class GalleryDialog : public ui::FormBase {
public:
    GalleryDialog() {
        setObjectName("TF_GalleryDialog");
        setWindowTitle("商品信息");
        auto* layout = new QVBoxLayout(this);
        auto* group = new QGroupBox("商品资料", this);
        auto* form = new QFormLayout(group);
        tcode = new QLineEdit("00000012", group);
        tname = new QLineEdit("红富士苹果", group);
        ui::installCharacterFilter(tcode);
        ui::installCharacterFilter(tname);
        tprice = new ui::CurrencyEdit(group);
        tprice->setDisplayFormat("￥,0.00;-￥,0.00");
        tprice->setValue(1288.5);
        tdate = new QDateEdit(QDate::currentDate(), group);
        tdate->setDisplayFormat("yyyy-MM-dd");
        form->addRow("商品编号：", tcode);
        form->addRow("商品名称：", tname);
        form->addRow("进    价：", tprice);
        form->addRow("进货日期：", tdate);
        layout->addWidget(group);
        // The characters named in this text are typed by hand, so it has to be changed together
        // with what installCharacterFilter refuses.
        auto* hint = new QLabel(
            "回车移到下一项，F5 确定，Esc 取消；编号和名称不接受 ! \" % & ' , = ? [ \\ ] ^ @", this);
        hint->setWordWrap(true);
        layout->addWidget(hint);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        btnOK = new QPushButton("确定(F5)", this);
        btnCancel = new QPushButton("取消(Esc)", this);
        buttons->addWidget(btnOK);
        buttons->addWidget(btnCancel);
        layout->addLayout(buttons);
        // Takes the number from the edit's value and formats it with the same pattern as the
        // field, so message and field agree. Nothing is stored; the form closes as accepted once
        // the message has been shown.
        connect(btnOK, &QPushButton::clicked, this, [this] {
            ui::showInfo(QString("保存成功！%1 %2")
                             .arg(tname->text(), ui::formatNumber(tprice->value(), "￥,0.00;-￥,0.00")));
            closeForm(QDialog::Accepted);
        });
        connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
        // The keys are bound to the buttons rather than to code of their own, so a key press and a
        // click share one handler.
        bindKey(Qt::Key_F5, btnOK);
        bindKey(Qt::Key_Escape, btnCancel);
        resize(380, 260);
    }
    // These widgets are created with a parent, so Qt deletes them with the dialog and the class
    // needs no destructor.
    QLineEdit* tcode;
    QLineEdit* tname;
    ui::CurrencyEdit* tprice;
    QDateEdit* tdate;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void FormActivate() override { tcode->setFocus(); }
};

// Main window of the gallery. Activation opens the template query and hands it to the grid; after
// that the search button, F2 and the date bar all lead to search(), while the other buttons each
// show one component. Its members are public because main's demo steps drive them directly.
class GalleryList : public ui::FormBase {
public:
    GalleryList() : ui::FormBase(nullptr, Kind::List) {
        setObjectName("TF_GalleryList");
        setWindowTitle("报表模板管理 —— 界面示例");
        auto* layout = new QVBoxLayout(this);

        dates = new ui::DateRangeBar(this);
        layout->addWidget(dates);

        auto* searchRow = new QHBoxLayout;
        searchRow->addWidget(new QLabel("请输入报表的相关信息进行查询：", this));
        tkey = new QLineEdit(this);
        ui::installCharacterFilter(tkey);
        searchRow->addWidget(tkey, 1);
        btnSearch = new QPushButton("查询(F2)", this);
        btnDialog = new QPushButton("打开对话框", this);
        btnQuestion = new QPushButton("提问", this);
        btnToast = new QPushButton("提示窗口", this);
        btnLayout = new QPushButton("布局调整", this);
        btnExport = new QPushButton("导出", this);
        for (QPushButton* button : {btnSearch, btnDialog, btnQuestion, btnToast, btnLayout, btnExport}) {
            // In a QDialog, Enter presses an auto-default button; with this off, Enter in the
            // search field does not set off one of these.
            button->setAutoDefault(false);
            searchRow->addWidget(button);
        }
        searchRow->addWidget(new QLabel("皮肤：", this));
        comSkin = new QComboBox(this);
        // The skin name serves as both code and label. The list is filled before the change signal
        // is connected further down, because the first item added to an empty combo becomes
        // current and would otherwise apply that skin at once.
        for (const QString& name : ui::skinNames())
            ui::addComboItem(comSkin, name, name);
        searchRow->addWidget(comSkin);
        layout->addLayout(searchRow);

        auto* middle = new QHBoxLayout;
        grid = new ui::Grid(this);
        // The demo's final check looks for the start of this footer text, so a new wording here
        // must be repeated in main.
        grid->addColumn("b_sn", "编号")->setSummary(ui::Summary::Count, "记录数：0");
        grid->addColumn("b_lxmc", "报表分类");
        grid->addColumn("b_name", "报表名称");
        grid->addColumn("b_file", "报表文件名称");
        grid->addColumn("b_lx", "分类号")->setSummary(ui::Summary::Sum, "合计：#,0");
        grid->setMultiSelect(true);
        middle->addWidget(grid, 1);
        chkTree = new ui::CheckTree(this);
        // A null parent makes a top-level entry. The last argument is the code by which
        // setCodeChecked finds an entry below: once for a whole group, once for a single leaf.
        QTreeWidgetItem* purchasing = chkTree->addItem(nullptr, "采购管理", "cggl");
        chkTree->addItem(purchasing, "采购进货", "cggl1");
        chkTree->addItem(purchasing, "采购退货", "cggl2");
        QTreeWidgetItem* sales = chkTree->addItem(nullptr, "销售管理", "xsgl");
        chkTree->addItem(sales, "商品销售", "xsgl1");
        chkTree->addItem(sales, "顾客退货", "xsgl2");
        chkTree->expandAll();
        chkTree->setCodeChecked("cggl", true);
        chkTree->setCodeChecked("xsgl1", true);
        chkTree->setFixedWidth(170);
        middle->addWidget(chkTree);
        layout->addLayout(middle, 1);

        auto* pictures = new QHBoxLayout;
        const std::pair<QColor, QString> badges[] = {{QColor("#3d78c4"), "采购"},
                                                     {QColor("#5b8f45"), "销售"},
                                                     {QColor("#c8812b"), "库存"},
                                                     {QColor("#a35bb0"), "统计"}};
        for (const auto& [color, text] : badges) {
            auto* button = new ui::PictureButton(this);
            button->setPicture(badge(color, text));
            button->setText(text + "管理");
            pictures->addWidget(button);
        }
        pictures->addStretch(1);
        layout->addLayout(pictures);

        auto* status = new QHBoxLayout;
        status->setSpacing(2);
        status->addWidget(new ui::StatusPane("操作员：admin", this));
        status->addWidget(new ui::ClockPane(this));
        rangePane = new ui::StatusPane(this);
        status->addWidget(rangePane, 1);
        status->addWidget(new ui::StatusPane("按F2键查询", this));
        layout->addLayout(status);

        // Created without a parent, so Qt does not delete it; the destructor does.
        toast = new ui::Toast;
        connect(btnSearch, &QPushButton::clicked, this, [this] { search(); });
        connect(dates, &ui::DateRangeBar::searchRequested, this, [this] { search(); });
        connect(btnDialog, &QPushButton::clicked, this, [this] { ui::showModal(dialog); });
        connect(btnQuestion, &QPushButton::clicked, this, [this] { askQuestion(); });
        connect(btnToast, &QPushButton::clicked, this, [this] { toast->showMessage("单据已保存"); });
        connect(btnLayout, &QPushButton::clicked, this, [this] { forms::showLayoutTip(*grid); });
        connect(btnExport, &QPushButton::clicked, this, [this] { grid->exportWithDialog("报表模板"); });
        // The signal also fires when code changes the selection, so main's selectComboCode call
        // can run this handler too.
        connect(comSkin, &QComboBox::currentIndexChanged, this,
                [this] { ui::applySkin(ui::comboCode(comSkin)); });
        connect(grid, &ui::Grid::rowActivated, this, [this] { ui::showModal(dialog); });
        // The layout name has to match the one given to loadGridLayout in FormActivate, or a saved
        // layout would not be found again.
        forms::saveLayoutOnRightClick("GalleryBbgl", *grid);
        bindKey(Qt::Key_F2, btnSearch);
        resize(1000, 640);
    }
    ~GalleryList() override { delete toast; }

    // Blocks until the question is answered. The answer only changes the status pane; no template
    // is deleted. That pane is shared with search(), so whichever ran last is what it shows.
    void askQuestion() {
        const bool yes = ui::askYesNo("您确定要删除当前选中的报表模板吗？");
        rangePane->setText(yes ? "回答：是" : "回答：否");
    }

    // Only the trimmed key text filters the grid. The two dates are written to the status pane and
    // do not narrow the rows.
    void search() {
        rangePane->setText(
            QString("查询范围：%1 至 %2")
                .arg(dates->beginDate().toString("yyyy-MM-dd"), dates->endDate().toString("yyyy-MM-dd")));
        grid->setFilterText(tkey->text().trimmed());
    }

    ui::DateRangeBar* dates;
    QLineEdit* tkey;
    QPushButton *btnSearch, *btnDialog, *btnQuestion, *btnToast, *btnLayout, *btnExport;
    QComboBox* comSkin;
    ui::Grid* grid;
    ui::CheckTree* chkTree;
    ui::StatusPane* rangePane;
    ui::Toast* toast;
    // Held by value and without a parent, so it lives exactly as long as the list and can be
    // opened any number of times.
    GalleryDialog dialog;

protected:
    // The query is opened before the grid receives it, and search() runs last so that text already
    // in the key field applies to the fresh rows and the pane shows the date range from the start.
    void FormActivate() override {
        schema::openQuery(query(), "select * from jxc_bbgl order by id");
        grid->setQuery(&query());
        forms::loadGridLayout("GalleryBbgl", *grid);
        search();
    }
    // The query belongs to the global data module and the grid is given its address, so the data
    // module has to exist before the list is activated and has to outlive it. In main it is
    // declared earlier and therefore destroyed later.
    db::Query& query() { return schema::F_DataModule->QueryTmp2; }
};

// Returns the argument following the name, whatever it is, or an empty string when the name is
// absent or comes last. For "--screenshot a.png" it gives "a.png".
QString argumentAfter(const QStringList& arguments, const QString& name) {
    const int at = int(arguments.indexOf(name));
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

} // namespace

int main(int argc, char** argv) {
    ui::Application app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool demo = arguments.contains("--demo");
    const QString screenshot = argumentAfter(arguments, "--screenshot");
    QString database = argumentAfter(arguments, "--database");
    if (database.isEmpty()) database = QCoreApplication::applicationDirPath() + "/../bin/data/jxc.mdb";

    // A copy in a program folder of its own: the gallery never touches the shipped files.
    QTemporaryDir home;
    // QFile::copy does not create folders, so the target folder has to be there first. The
    // temporary folder is declared before the data module, so it is removed only after the module
    // has been destroyed.
    QDir(home.path()).mkpath("data");
    if (!QFile::copy(database, home.path() + "/data/jxc.mdb")) {
        qCritical("cannot copy the database %s", qPrintable(database));
        return 2;
    }
    // Set before the data module is built, so that whatever looks up the program folder from then
    // on finds the copy.
    qputenv("BRENMOOR_HOME", home.path().toUtf8());
    os::InstallSettings::setDatabasePassword(os::InstallSettings::defaultDatabasePassword);
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    // Installed before DataModuleCreate so that a failure while opening the database already goes
    // through it. It holds a reference to dataModule, which is why the module is constructed
    // first.
    ui::setErrorHandler([&](const std::exception& error) { dataModule.ApplicationEvents1Exception(error); });
    try {
        dataModule.DataModuleCreate();
    } catch (const std::exception& error) {
        ui::handleError(error);
        return 1;
    }
    // The default applies only when --skin is absent; a --skin without a name passes on an empty
    // one.
    ui::applySkin(arguments.contains("--skin") ? argumentAfter(arguments, "--skin") : "iMaginary");

    GalleryList list;
    // Brings the combo in line with the skin already applied. If this moves the selection, the
    // connected handler applies the same skin once more.
    ui::selectComboCode(list.comSkin, ui::currentSkin());
    // An ordinary run counts as completed from the start. A demo run has to earn it in its last
    // step, so closing the list early ends with exit code 3.
    bool completed = !demo;
    // The steps are queued before showModal(list) because that call blocks. Toast at 300 ms,
    // dialog at 500, question at 900; all are still open at 1500 for the picture, then they are
    // closed from the innermost outwards: question, dialog at 1700, list at 1900.
    if (demo) {
        // Each step fires inside whichever modal loop is running at the time.
        QTimer::singleShot(300, &list, [&] { list.toast->showMessage("欢迎使用：这是滑入滑出的提示窗口"); });
        // This call does not return until the step at 1700 ms closes the dialog; the later timers
        // fire inside its event loop.
        QTimer::singleShot(500, &list, [&] { ui::showModal(list.dialog); });
        QTimer::singleShot(900, &list, [&] { list.askQuestion(); });
        QTimer::singleShot(1500, &list, [&] {
            if (!screenshot.isEmpty()) {
                QScreen* screen = QGuiApplication::primaryScreen();
                // Window 0 stands for the whole screen, so the separate top-level windows are all
                // in the picture. A failure only warns and leaves the exit code alone.
                if (!screen || !screen->grabWindow(0).save(screenshot)) qWarning("no screenshot taken");
            }
            // Normally the active modal window is the question, and closing it lets askQuestion
            // return. The comparison keeps the dialog open for its own step if no question is up.
            if (QWidget* box = QApplication::activeModalWidget(); box && box != &list.dialog) box->close();
        });
        QTimer::singleShot(1700, &list, [&] { list.dialog.closeForm(); });
        QTimer::singleShot(1900, &list, [&] {
            // Passes only if the query delivered rows that the filter still shows and the grid
            // built its count footer.
            completed =
                list.grid->shownRowCount() > 0 && list.grid->footerText("b_sn").startsWith("记录数：");
            list.closeForm();
        });
    }
    ui::showModal(list);
    return completed ? 0 : 3;
}
