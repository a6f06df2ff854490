/*
 * Runs the till's sales screen: a scanned or typed code becomes a working line, and keys, menu and
 * panels change, hang, recall or pay for the sale. sale_ holds the current number, warehouse,
 * customer and operator; the shared lines query is reopened from it after a change, and grid,
 * total and status follow. An event filter on the application sends each key first to FormKeyDown,
 * which serves the open panels and then looks the key up in keyMap_. FormActivate has to run
 * first, since it loads the parameters, combos and keys the rest relies on. Leaving goes through
 * FormCloseQuery, which clears the working lines and gives up the number.
 */
#include "till/posmainform.h"

#include "business/combos.h"
#include "business/negativestock.h"
#include "business/numbering.h"
#include "business/oplog.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "forms/formats.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "platform/os/programfolder.h"
#include "platform/ui/application.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/skins.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "till/functionkeys.h"
#include "till/handover.h"
#include "till/hungsales.h"
#include "till/posxs_fk.h"
#include "till/receipt.h"
#include "till/tilldevices.h"
#include "till/tillmoney.h"
#include "till/tillparams.h"
#include "till/weighcode.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace till {

namespace {

constexpr const char* noWarehouseMessage = "请添加仓库信息！";
constexpr const char* noPriceChangeMessage = "您不能修改商品单价！";

// The characters the entry box drops as they are typed.
const QString droppedCharacters = QStringLiteral("!\"%&',=?@[\\]^");

// Drops the listed characters and raises only the letters a to z, leaving other scripts alone:
// ab-1=2 becomes AB-12.
QString cleanEntry(const QString& text) {
    QString cleaned;
    for (const QChar c : text) {
        if (droppedCharacters.contains(c)) continue;
        cleaned += (c >= 'a' && c <= 'z') ? c.toUpper() : c;
    }
    return cleaned;
}

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// One query object serves the grid, lineValue and the total, so reopening it changes what all
// three see.
db::Query& linesQuery() {
    return schema::F_DataModule->query("Q_Posxs");
}

// An unknown column or a row out of range gives an invalid QVariant, which converts to 0 or to an
// empty string. currentLineId depends on that to report no line.
QVariant resultValue(const db::ResultSet& rows, int row, const QString& field) {
    const int column = rows.columnIndex(field);
    if (column < 0 || row < 0 || row >= rows.recordCount()) return QVariant();
    return rows.valueAt(row, column);
}

QVariant lineValue(int row, const QString& field) {
    db::Query& lines = linesQuery();
    return lines.isOpen() ? resultValue(lines.data(), row, field) : QVariant();
}

// The functions of the key map, in the order the dispatch compares them.
const QStringList& dispatchOrder() {
    static const QStringList order = {function::deleteCurrent, function::deleteAll, function::hang,
                                      function::recall,        function::quantity,  function::discount,
                                      function::member,        function::checkout,  function::lock,
                                      function::drawer,        function::picture,   function::gift};
    return order;
}

// The functions whose key names the bottom panel shows.
const QStringList& panelFunctions() {
    static const QStringList functions = {function::checkout,      function::discount,  function::quantity,
                                          function::deleteCurrent, function::deleteAll, function::drawer,
                                          function::hang,          function::recall,    function::picture,
                                          function::lock,          function::gift};
    return functions;
}

} // namespace

// isHidden asks for the panel's own state. isVisible would also be false whenever the form itself
// isn't on screen.
bool LinePanel::isShown() const {
    return frame && !frame->isHidden();
}

// Builds widgets and connections only; the data comes with FormActivate. The line panels, the
// customer panel and the picture are in no layout: they float above the form and are placed by
// code.
TF_PosMainForm::TF_PosMainForm(QWidget* parent) : ui::FormBase(parent, Kind::List) {
    setObjectName("TF_PosMainForm");
    setWindowTitle("POS终端");
    setWindowFlags(Qt::Window);
    resize(1024, 700);

    // The header: number, customer, warehouse, salesperson, account, note.
    gldjh = namedLabel(this, "gldjh");
    hjje = namedLabel(this, "hjje", "0");
    QFont big = hjje->font();
    big.setPointSize(28);
    big.setBold(true);
    hjje->setFont(big);
    tkh = new QLineEdit(this);
    tkh->setObjectName("tkh");
    // Read-only because the name must match the code in sale_.customer; the two are set together,
    // from the default, the customer list or a resumed sale.
    tkh->setReadOnly(true);
    tkh->setMaxLength(32);
    btnKh = ui::makeButton(this, "...", "btnKh");
    comCk = new QComboBox(this);
    comCk->setObjectName("comCk");
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    comYhzh = new QComboBox(this);
    comYhzh->setObjectName("comYhzh");
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(32);
    tbh = new QLineEdit(this);
    tbh->setObjectName("tbh");
    QFont entryFont = tbh->font();
    entryFont.setPointSize(16);
    tbh->setFont(entryFont);

    auto* header = new QGridLayout;
    header->addWidget(new QLabel("单据编号：", this), 0, 0);
    header->addWidget(gldjh, 0, 1);
    header->addWidget(new QLabel("客户：", this), 0, 2);
    auto* customerRow = new QHBoxLayout;
    customerRow->addWidget(tkh);
    customerRow->addWidget(btnKh);
    header->addLayout(customerRow, 0, 3);
    auto* warehouseLabel = new QLabel("仓库：", this);
    warehouseLabel->setObjectName("lCk");
    header->addWidget(warehouseLabel, 1, 0);
    header->addWidget(comCk, 1, 1);
    auto* salespersonLabel = new QLabel("业务员：", this);
    salespersonLabel->setObjectName("lUser");
    header->addWidget(salespersonLabel, 1, 2);
    header->addWidget(comUser, 1, 3);
    header->addWidget(new QLabel("账户：", this), 2, 0);
    header->addWidget(comYhzh, 2, 1);
    header->addWidget(new QLabel("备注：", this), 2, 2);
    header->addWidget(tnote, 2, 3);
    header->addWidget(new QLabel("商品条码：", this), 3, 0);
    header->addWidget(tbh, 3, 1, 1, 3);
    auto* totalBox = new QVBoxLayout;
    totalBox->addWidget(new QLabel("合计金额：", this));
    totalBox->addWidget(hjje);
    auto* top = new QHBoxLayout;
    top->addLayout(header, 3);
    top->addLayout(totalBox, 1);

    // The working lines.
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName("cxGrid");
    cxGrid->addColumn("g_sn", "商品编号")->setSummary(ui::Summary::Count, "记录数：0");
    cxGrid->addColumn("g_name", "商品名称");
    cxGrid->addColumn("dw_name", "单位");
    cxGrid->addColumn("gg_name", "规格型号");
    cxGrid->addColumn("color_name", "颜色");
    cxGrid->addColumn("ls_dj", "单价");
    cxGrid->addColumn("ls_sl", "数量")->setSummary(ui::Summary::Sum);
    cxGrid->addColumn("ls_dzl", "折扣");
    cxGrid->addColumn("ls_zje", "金额")->setSummary(ui::Summary::Sum);
    cxGrid->addColumn("kc_sl", "当前库存");
    cxGrid->setQuery(&linesQuery());

    // The goods list of a look-up.
    pnlGoods = new QFrame(this);
    pnlGoods->setObjectName("pnlGoods");
    pnlGoods->setFrameShape(QFrame::Box);
    cxGridGoods = new ui::Grid(pnlGoods);
    cxGridGoods->setObjectName("cxGridGoods");
    cxGridGoods->addColumn("g_sn", "商品编号");
    cxGridGoods->addColumn("g_name", "商品名称");
    cxGridGoods->addColumn("dw_name", "单位");
    cxGridGoods->addColumn("gg_name", "商品规格");
    cxGridGoods->addColumn("color_name", "颜色");
    cxGridGoods->addColumn("g_sccs", "生产厂商");
    cxGridGoods->addColumn("g_sj", "售价");
    cxGridGoods->addColumn("kc_sl", "库存");
    auto* goodsLayout = new QVBoxLayout(pnlGoods);
    goodsLayout->addWidget(cxGridGoods);
    // The goods list and the sale's lines take turns in the same place: setFilterGoods hides the
    // one when it shows the other, and hideGoodsList swaps them back.
    pnlGoods->hide();

    // The two line panels.
    for (LinePanel* panel : {&pnlYxsp, &pnlXgdj}) {
        const bool quantity = panel == &pnlYxsp;
        panel->frame = new QFrame(this);
        panel->frame->setObjectName(quantity ? "pnlYxsp" : "pnlXgdj");
        panel->frame->setFrameShape(QFrame::Box);
        panel->frame->setAutoFillBackground(true);
        panel->lName = namedLabel(panel->frame, "lName");
        panel->tDj = new ui::CurrencyEdit(panel->frame);
        panel->tDj->setObjectName("tDj");
        panel->lSl = namedLabel(panel->frame, "lSl");
        panel->tZk = new ui::CurrencyEdit(panel->frame);
        panel->tZk->setObjectName("tZk");
        panel->tZk->setDecimalPlaces(4);
        panel->tSl = new ui::CurrencyEdit(panel->frame);
        panel->tSl->setObjectName("tSl");
        panel->btnOK = ui::makeButton(panel->frame, "确定(F5)", "btnOK");
        panel->btnExit = ui::makeButton(panel->frame, "退出(Esc)", "btnExit");
        auto* fields = new QGridLayout(panel->frame);
        fields->addWidget(new QLabel("商品名称：", panel->frame), 0, 0);
        fields->addWidget(panel->lName, 0, 1);
        fields->addWidget(new QLabel("商品原价：", panel->frame), 1, 0);
        fields->addWidget(panel->tDj, 1, 1);
        fields->addWidget(new QLabel("原数量：", panel->frame), 2, 0);
        fields->addWidget(panel->lSl, 2, 1);
        fields->addWidget(new QLabel("折扣率：", panel->frame), 3, 0);
        fields->addWidget(panel->tZk, 3, 1);
        fields->addWidget(new QLabel("新数量：", panel->frame), 4, 0);
        fields->addWidget(panel->tSl, 4, 1);
        fields->addLayout(ui::buttonRow({panel->btnOK, panel->btnExit}), 5, 0, 1, 2);
        connect(panel->tZk, &ui::CurrencyEdit::valueChanged, this, [edit = panel->tZk](double value) {
            // A value the bound would change is replaced by 1, not by the nearest limit. The
            // quantity field below follows the same rule.
            if (value != boundedDiscount(value)) edit->setValue(1);
        });
        connect(panel->tSl, &ui::CurrencyEdit::valueChanged, this, [edit = panel->tSl](double value) {
            if (value != boundedQuantity(value)) edit->setValue(1);
        });
        // The loop's pointer is captured by value. It points at a member of the form, so it stays
        // valid after the loop ends.
        connect(panel->btnOK, &QPushButton::clicked, this, [this, panel] { applyLinePanel(*panel); });
        connect(panel->btnExit, &QPushButton::clicked, this, [this, panel] {
            panel->frame->hide();
            focusEntry();
        });
        panel->frame->hide();
    }

    // The customers.
    pnlKh = new QFrame(this);
    pnlKh->setObjectName("pnlKh");
    pnlKh->setFrameShape(QFrame::Box);
    pnlKh->setAutoFillBackground(true);
    tKhSearch = new QLineEdit(pnlKh);
    tKhSearch->setObjectName("tKhSearch");
    tKhSearch->setPlaceholderText("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    cxGridKh = new ui::Grid(pnlKh);
    cxGridKh->setObjectName("cxGridKh");
    cxGridKh->addColumn("kh_name", "客户名称")->setSummary(ui::Summary::Count, "记录数：0");
    cxGridKh->addColumn("kh_lxr", "联系人");
    cxGridKh->addColumn("kh_tele", "联系电话");
    cxGridKh->addColumn("kh_address", "联系地址");
    cxGridKh->addColumn("ktname", "客户类型");
    cxGridKh->addColumn("z_name", "所属地区");
    btnKhOK = ui::makeButton(pnlKh, "确定(F5)", "btnKhOK");
    btnKhExit = ui::makeButton(pnlKh, "退出(Esc)", "btnKhExit");
    auto* customerLayout = new QVBoxLayout(pnlKh);
    customerLayout->addWidget(tKhSearch);
    customerLayout->addWidget(cxGridKh);
    customerLayout->addLayout(ui::buttonRow({btnKhOK, btnKhExit}));
    pnlKh->hide();

    // The bottom key panel.
    pnlKey = new QFrame(this);
    pnlKey->setObjectName("pnlKey");
    auto* keys = new QGridLayout(pnlKey);
    int position = 0;
    for (const QString& name : panelFunctions()) {
        auto* caption = new QLabel(name + "：", pnlKey);
        auto* key = new QLabel(pnlKey);
        key->setObjectName("key_" + name);
        keyLabels_.insert(name, key);
        // Six functions per row, caption and key side by side: position 7 goes to row 1, columns 2
        // and 3. The eleven names fill one row of six and one of five.
        keys->addWidget(caption, position / 6, (position % 6) * 2);
        keys->addWidget(key, position / 6, (position % 6) * 2 + 1);
        ++position;
    }

    btnXtgn = ui::makeButton(this, "系统功能", "btnXtgn");
    btnHb = ui::makeButton(this, "换班", "btnHb");
    menuXtgn = new QMenu(this);
    menuXtgn->setObjectName("menuXtgn");
    buildMenu();

    goodsPicture = new QLabel(this);
    goodsPicture->setObjectName("goodsPicture");
    goodsPicture->setFixedSize(240, 240);
    goodsPicture->setScaledContents(true);
    goodsPicture->setFrameShape(QFrame::Box);
    goodsPicture->hide();

    pos_Brand = namedLabel(this, "pos_Brand");
    pos_Status = namedLabel(this, "pos_Status");
    pos_Name = namedLabel(this, "pos_Name");
    auto* status = new QHBoxLayout;
    status->addWidget(pos_Brand);
    status->addStretch();
    status->addWidget(pos_Status);
    status->addSpacing(24);
    status->addWidget(pos_Name);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pnlKey, 1);
    buttons->addWidget(btnXtgn);
    buttons->addWidget(btnHb);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cxGrid, 1);
    layout->addWidget(pnlGoods, 1);
    layout->addLayout(buttons);
    layout->addLayout(status);

    connect(tbh, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString cleaned = cleanEntry(text);
        if (cleaned != text) {
            // The cursor moves back by the number of dropped characters. Typing = after 12 in 123
            // gives 12=3 with the cursor at 3; one character goes, so it lands at 2, where it was.
            // A mere change of case leaves it in place. setText doesn't emit textEdited, so the
            // handler isn't entered again.
            const int cursor = tbh->cursorPosition() - int(text.size() - cleaned.size());
            tbh->setText(cleaned);
            tbh->setCursorPosition(qMax(0, cursor));
        }
    });
    connect(cxGridGoods, &ui::Grid::rowActivated, this, [this](int) { selectGoods(); });
    // A line panel applies its values to whichever row has the focus. Closing it when the focus
    // moves keeps one line's values from being written to another.
    connect(cxGrid, &ui::Grid::focusedRowChanged, this, [this](int) {
        if (pnlYxsp.isShown() || pnlXgdj.isShown()) hideLinePanels();
    });
    connect(btnKh, &QPushButton::clicked, this, [this] {
        // The panel covers the middle two thirds of the form: at 1200 by 900 it starts at 200, 150
        // and measures 800 by 600.
        pnlKh->setGeometry(width() / 6, height() / 6, width() * 2 / 3, height() * 2 / 3);
        pnlKh->show();
        pnlKh->raise();
        tKhSearch->clear();
        cxGridKh->view()->setFocus();
    });
    connect(tKhSearch, &QLineEdit::textChanged, this, &TF_PosMainForm::filterCustomers);
    connect(cxGridKh, &ui::Grid::rowActivated, this, [this](int) { takeCustomer(); });
    connect(btnKhOK, &QPushButton::clicked, this, &TF_PosMainForm::takeCustomer);
    connect(btnKhExit, &QPushButton::clicked, pnlKh, &QWidget::hide);
    connect(btnXtgn, &QPushButton::clicked, this,
            [this] { menuXtgn->popup(btnXtgn->mapToGlobal(QPoint(0, btnXtgn->height()))); });
    connect(btnHb, &QPushButton::clicked, this, &TF_PosMainForm::btnHbClick);

    // Esc and every other key go through the key dispatch.
    bindKey(Qt::Key_Escape, std::function<void()>());
    // Installed on the application, the filter sees events of other windows too, which is why
    // eventFilter checks the window before it acts. The destructor takes it out again.
    qApp->installEventFilter(this);
}

TF_PosMainForm::~TF_PosMainForm() {
    qApp->removeEventFilter(this);
}

void TF_PosMainForm::buildMenu() {
    // A Refusal thrown by a menu action is shown here, so it doesn't leave the slot; other
    // exceptions pass through. The action is copied into the connection because the parameter ends
    // when this helper returns.
    auto item = [this](const QString& caption, const char* name, std::function<void()> action) {
        QAction* entry = menuXtgn->addAction(caption);
        entry->setObjectName(name);
        connect(entry, &QAction::triggered, this, [action] {
            try {
                action();
            } catch (const business::Refusal& refusal) {
                ui::showRefusal(refusal.message());
            }
        });
    };
    item("商品列表字体设置(&N)", "miFont", [this] {
        QFontDialog dialog(cxGrid->font(), this);
        if (ui::showModal(dialog) != QDialog::Accepted) return;
        const int size = dialog.selectedFont().pointSize();
        // The table is meant to hold one row. Deleting and inserting in one transaction means a
        // failed insert keeps the old size, which setInitValue reads for the next sale.
        db::Transaction tx(schema::database());
        schema::execSQL("delete from jxc_posfont");
        schema::execSQL(
            db::Statement("insert into jxc_posfont (font_size) values (?)", {QString::number(size)}));
        tx.commit();
        QFont font = cxGrid->font();
        font.setPointSize(size);
        cxGrid->setFont(font);
    });
    item("打印当前收银员明细(&P)", "miSyymx", [] { ui::openForm("TF_Posxs_Syymx", "打印当前收银员明细"); });
    item("快捷键设置(&Q)", "miKey", [this] {
        ui::openForm("TF_PosKey", "快捷键设置");
        // Read again after the dialog, because keyMap_ is a copy and would go on answering to the
        // old keys.
        loadKey();
    });
    item("打印设置(&R)", "miPrintSet", [] {
        business::DialogScope scope{{&business::Session::pickerCaller, "posxs"}};
        ui::openForm("TF_PosPrinSet", "打印设置");
    });
    item("修改密码(&S)", "miPwd", [] { ui::openForm("TF_PwdModi", "修改密码"); });
    item("补打小票(&T)", "miDyxp", [] { ui::openForm("TF_Posxs_Dyxp", "补打小票"); });
    item("挂账查询(&U)", "miJg", [this] { posJG(); });
    item("入款(&W)", "miRk", [this] { openAuthorised("入款-柜长授权", "TF_Posxs_Rk", "入款"); });
    item("出款(&X)", "miCk", [this] { openAuthorised("出款-柜长授权", "TF_Posxs_Ck", "出款"); });
    item("顾客退货(&Y)", "miTh", [this] { openAuthorised("退货-柜长授权", "TF_Posxs_Th", "顾客退货"); });
    item("换班(&H)", "miHb", [this] { btnHbClick(); });
    item("兑换赠品(&D)", "miDhzp", [] { ui::openForm("TF_Dhzp", "兑换赠品"); });
    item("退出(&Z)", "miExit", [this] { close(); });
}

// The skin and the brand are set before the login runs, and the login's answer is passed on as the
// result.
bool TF_PosMainForm::FormShow(const std::function<bool()>& login) {
    const QString brand = schema::productInfo().brand;
    pos_Brand->setText(brand + "软件");
    // The till's skin is the first one stored.
    ui::applySkin(schema::getValue("select skin_name from jxc_skin order by id limit 1"));
    return login();
}

void TF_PosMainForm::FormActivate() {
    // Closing one of the till's modal dialogs returns here without starting again.
    if (activated_) return;
    activated_ = true;
    // The parameters come first: the steps below choose the salesperson list, the warehouse list
    // and the columns by them.
    business::loadSystemParams();
    business::ensureStockRows(QDate::currentDate().toString("yyyy-MM"));
    refreshKeyCaptions();
    const QString brand = schema::productInfo().brand;
    pos_Brand->setText(brand + "软件");
    setWindowTitle(brand + "BrenmoorPOS管理系统 " + "2018V2");
    clearExpiredSpecials();
    deleteOldHungSales();
    compactGoodsIndex();
    setPoscs();
    ComKxInit();
    business::openCustomerList();
    // The customer search filters these rows in memory and doesn't query again for each typed
    // letter.
    customerRows_ = schema::F_DataModule->query("Q_Khxx").data();
    filterCustomers(QString());
    setInitValue(QString());
    // A sale this till's operator left when the program ended comes back, and the cashier is told.
    if (!noWarehouse_) {
        // This has to follow setInitValue, which gives sale_ its operator and warehouse and would
        // otherwise overwrite the recovered number with a new one. Without a warehouse it is
        // skipped, as the lines are read by warehouse.
        const QString recovered = takeOverLeftoverSale(sale_);
        if (!recovered.isEmpty()) {
            gldjh->setText(recovered);
            openGridViewData(recovered);
            updateBottomHjje();
            ui::showInfo("已恢复上次未保存的单据 " + recovered);
        }
    }

    goodsPicture->hide();
    if (QScreen* shown = screen()) {
        const QRect area = shown->geometry();
        // Puts the picture 240 left of the right edge and 350 above the bottom. On a 1920 by 1080
        // screen at the origin, right is 1919 and bottom 1079, which gives 1679, 729 before the
        // mapping to the form.
        goodsPicture->move(mapFromGlobal(QPoint(area.right() - 240, area.bottom() - 350)));
    }
    forms::setQtyEditFormat(pnlYxsp.tSl);
    forms::setQtyEditFormat(pnlXgdj.tSl);
    forms::setMoneyEditFormat(pnlYxsp.tDj);
    forms::setMoneyEditFormat(pnlXgdj.tDj);
    forms::setMoneyColumnFormat(cxGrid->column("ls_dj"));
    forms::setMoneyColumnFormat(cxGrid->column("ls_zje"));
    forms::setMoneyColumnFormat(cxGridGoods->column("g_sj"));
    forms::setMoneySummaryFormat(cxGrid->column("ls_zje"));
    forms::setQtyColumnFormat(cxGrid->column("ls_sl"));
    forms::setQtySummaryFormat(cxGrid->column("ls_sl"));
    forms::setQtyColumnFormat(cxGrid->column("kc_sl"));
    cxGrid->column("ls_dzl")->setVisible(business::isOn(business::systemParams().cs_jhzk));
}

// Fills the labels only. What a key does comes from keyMap_, which loadKey rebuilds, so both are
// needed after a change of keys.
void TF_PosMainForm::refreshKeyCaptions() {
    for (const QString& name : panelFunctions())
        keyLabels_.value(name)->setText(getFunctionKey(name));
}

QString TF_PosMainForm::keyCaption(const QString& functionName) const {
    QLabel* label = keyLabels_.value(functionName);
    return label ? label->text() : QString();
}

// Starts a sale from scratch, under the given number or under the next one if it is empty. The
// combos, customer, note and keys are reset and the lines opened last, when number and warehouse
// are both known. Without a warehouse it stops early and noWarehouse_ stays set, which makes
// setFilterGoods refuse every code.
void TF_PosMainForm::setInitValue(const QString& number) {
    setMoneyValue("0.00");
    refundFlag = false;
    sale_.operatorName = business::session().a_name;
    sale_.number = number.isEmpty() ? nextSaleNumber() : number;
    gldjh->setText(sale_.number);
    hjje->setText(moneyText(0.0));
    pnlKey->show();
    const QString fontSize = schema::getValue("select font_size from jxc_posfont order by id limit 1");
    QFont font = cxGrid->font();
    // Missing or unreadable text converts to 0 and so falls back to 14.
    font.setPointSize(fontSize.toInt() > 0 ? fontSize.toInt() : 14);
    cxGrid->setFont(font);
    pos_Status->setText("待销售状态");
    pos_Name->setText(sale_.operatorName);
    focusEntry();
    hideGoodsList();

    fillSalespeople();
    noWarehouse_ = !fillWarehouses();
    if (noWarehouse_) {
        ui::showRefusal(noWarehouseMessage);
        return;
    }
    forms::fillComboOrdered(comYhzh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    if (comYhzh->count() > 0) comYhzh->setCurrentIndex(0);
    tnote->clear();
    sale_.customer = business::getDefaultCustomerCode();
    tkh->setText(business::getDefaultCustomerName());
    loadKey();
    openGridViewData(sale_.number);
}

// Two ways to fill the list. Normally it holds users, and the earlier choice is kept if its name
// is still there, so one sale after another stays with the same salesperson. With cs_xsyh at 1 the
// list depends on the customer, who is passed through the session for the length of the call, and
// the first entry is chosen.
void TF_PosMainForm::fillSalespeople() {
    if (business::systemParams().cs_xsyh != "1") {
        const QString remembered = comUser->currentText();
        forms::fillUserCombo(comUser, "u_xs", QString());
        const int found = remembered.isEmpty() ? -1 : comUser->findText(remembered);
        comUser->setCurrentIndex(found >= 0 ? found : (comUser->count() > 0 ? 0 : -1));
        return;
    }
    business::DialogScope scope{{&business::Session::dialogCustomerCode, sale_.customer}};
    forms::fillSalesmanCombo(comUser, "u_name", "u_sn", QString());
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
}

// Returns false when the operator has no warehouse to choose from; the caller then blocks selling.
// Otherwise a warehouse is selected and sale_.warehouse is in step with the combo.
bool TF_PosMainForm::fillWarehouses() {
    const business::Session& session = business::session();
    if (business::systemParams().cs_cgyh != "1" || session.r_sn == "100001") {
        forms::fillComboOrdered(comCk, "jxc_ckxx", "ck_name", "id", "ck_sn");
    } else {
        // The operator's number stands in the comma-separated list of the warehouse.
        forms::fillCxComboWhere(comCk, "jxc_ckxx", "ck_name", QString(),
                                db::Statement("where ',' || coalesce(ck_asn, '') like ? escape '\\'",
                                              {"%," + db::escapeLike(session.a_sn) + ",%"}),
                                "id", "ck_sn");
    }
    if (comCk->count() == 0) return false;
    const QString tillWarehouse =
        schema::getValue("select ck_name from jxc_ckxx where coalesce(ck_pos, 0) <> 0 order by id limit 1");
    // The warehouse marked for the till is preferred. If none is marked, or this operator's list
    // doesn't contain it, the first entry is taken.
    const int found = tillWarehouse.isEmpty() ? -1 : comCk->findText(tillWarehouse);
    comCk->setCurrentIndex(found >= 0 ? found : 0);
    comCk->setEnabled(true);
    sale_.warehouse = ui::comboCode(comCk);
    return true;
}

void TF_PosMainForm::loadKey() {
    keyMap_.clear();
    // Checkout is entered twice, under its fixed code and under the assigned key, so the fixed key
    // keeps working after a reassignment. A function without a key is stored with 0, which the
    // dispatch skips.
    keyMap_.append({function::checkout, checkoutKeyCode});
    for (const char* name : {function::member, function::discount, function::checkout, function::quantity,
                             function::drawer, function::hang, function::recall, function::deleteCurrent,
                             function::deleteAll, function::picture, function::lock, function::gift})
        keyMap_.append({name, getKeyValue(name)});
}

// Makes the number the current one and reads its lines for the selected warehouse. sale_ has to be
// filled before the statement is built from it. The number label isn't touched, so a caller that
// changes the number sets gldjh itself.
void TF_PosMainForm::openGridViewData(const QString& number) {
    sale_.number = number;
    sale_.warehouse = ui::comboCode(comCk);
    schema::openQuery(linesQuery(), saleLinesStatement(sale_));
    cxGrid->refresh();
}

void TF_PosMainForm::reopenLines(int row) {
    openGridViewData(sale_.number);
    focusLine(row);
}

// A row outside the list means the last one. With three lines, -1 and 3 both focus row 2, while 1
// focuses row 1. After a deletion or a scan the focus thus lands on the last line.
void TF_PosMainForm::focusLine(int row) {
    const int count = cxGrid->shownRowCount();
    if (count == 0) return;
    cxGrid->setFocusedRow(cxGrid->shownRow(row < 0 || row >= count ? count - 1 : row));
}

bool TF_PosMainForm::hasLines() const {
    return cxGrid->shownRowCount() > 0;
}

// Returns 0 when no line has the focus; the callers that change a line test for it before they
// write.
qlonglong TF_PosMainForm::currentLineId() const {
    const int row = cxGrid->focusedRow();
    return row < 0 ? 0 : lineValue(row, "id").toLongLong();
}

QString TF_PosMainForm::totalText() const {
    return hjje->text();
}

QString TF_PosMainForm::warehouseCode() const {
    return ui::comboCode(comCk);
}

QString TF_PosMainForm::salespersonCode() const {
    return ui::comboCode(comUser);
}

QString TF_PosMainForm::accountName() const {
    return comYhzh->currentText();
}

QString TF_PosMainForm::noteText() const {
    return tnote->text().trimmed();
}

void TF_PosMainForm::updateBottomHjje() {
    showSaleTotal(updateSaleTotal(sale_));
}

// Whether a sale is running is read from the grid, so the lines have to be reopened first for the
// status to be right. The warehouse is locked while there are lines, because the lines are read by
// warehouse and a switch would hide those already entered.
void TF_PosMainForm::showSaleTotal(const QString& total) {
    hjje->setText(moneyText(total));
    if (hasLines()) {
        pos_Status->setText("销售状态");
        comCk->setEnabled(false);
    } else {
        pos_Status->setText("待销售状态");
        comCk->setEnabled(true);
    }
    setMoneyValue(total);
}

void TF_PosMainForm::updateBottomJe() {
    // Changes the label alone and doesn't call setMoneyValue, unlike showSaleTotal.
    hjje->setText(moneyText(panelTotal(sale_)));
}

void TF_PosMainForm::focusEntry() {
    tbh->setFocus();
}

void TF_PosMainForm::hideGoodsList() {
    pnlGoods->hide();
    cxGrid->show();
}

void TF_PosMainForm::hideLinePanels() {
    pnlYxsp.frame->hide();
    pnlXgdj.frame->hide();
}

void TF_PosMainForm::tbhKeyUp(int qtKey) {
    if (qtKey != Qt::Key_Return && qtKey != Qt::Key_Enter) return;
    const QString code = tbh->text().trimmed();
    // The test for an empty box also matters for the line panels: Enter is applied there on the
    // press and moves the focus here, so the release of the same key arrives in this box, often
    // with nothing in it.
    if (!code.isEmpty()) setFilterGoods(code);
}

void TF_PosMainForm::setFilterGoods(const QString& code) {
    // Cleared before anything can be refused, so the next scan starts in an empty box whatever
    // happens to this one.
    tbh->clear();
    tbh->repaint();
    if (noWarehouse_ || comCk->count() == 0) {
        ui::showRefusal(noWarehouseMessage);
        return;
    }
    sale_.warehouse = ui::comboCode(comCk);
    const TillParams& params = tillParams();
    // A code that looks like one from the scale is tried as such first. If addScaleLine accepts
    // it, the sale is shown and the ordinary search is skipped.
    if (scaleCodeOf(code, params.pos_tmlx, params.pos_jzqz, params.pos_jsqz)) {
        if (addScaleLine(sale_, code)) {
            showScannedLine();
            return;
        }
        // An unknown scale code is looked up whole as an ordinary code, which says so once.
    }
    goodsRows_ = findGoods(sale_.warehouse, code);
    cxGridGoods->setResultSet(goodsRows_);
    if (goodsRows_.isEmpty()) {
        ui::showRefusal("仓库里没有所查询的商品信息，请重新输入！");
        return;
    }
    // A single hit is sold without asking, the usual case when a bar code is scanned. Several hits
    // open the list, and the choice comes from a row activation or from Enter.
    if (goodsRows_.recordCount() == 1) {
        cxGridGoods->setFocusedRow(0);
        selectGoods();
        return;
    }
    cxGrid->hide();
    pnlGoods->show();
    cxGridGoods->setFocusedRow(cxGridGoods->shownRow(0));
    cxGridGoods->view()->setFocus();
}

void TF_PosMainForm::selectGoods() {
    const int row = cxGridGoods->focusedRow();
    // The grid's row is used as an index into goodsRows_, so the two must hold the same result;
    // setFilterGoods sets them together.
    if (row < 0 || row >= goodsRows_.recordCount()) return;
    addGoodsLine(sale_, goodsRows_, row);
    showScannedLine();
}

// The common end of adding a line, by scale code or by choice. It reopens the lines, returns from
// the goods list, shows the total and puts the cursor back into the entry box for the next code.
void TF_PosMainForm::showScannedLine() {
    gldjh->setText(sale_.number);
    // The lines and the total in one read; amounts rounded to the total's places are written
    // first.
    std::optional<QString> total;
    // With cs_zjews on, updateSaleTotal runs before the lines are opened, so the grid shows the
    // amounts it wrote. Otherwise the total is taken from the lines just read, and updateSaleTotal
    // is called only if those give no total.
    if (business::isOn(business::systemParams().cs_zjews)) total = updateSaleTotal(sale_);
    openGridViewData(sale_.number);
    if (!total) total = shownSaleTotal(linesQuery().data());
    hideGoodsList();
    comCk->setEnabled(false);
    showSaleTotal(total ? *total : updateSaleTotal(sale_));
    focusLine(-1);
    focusEntry();
}

// Leaves the total alone; runFunction calls updateBottomHjje afterwards. delAllRec works the same
// way.
void TF_PosMainForm::delCurrRec() {
    const qlonglong id = currentLineId();
    if (id == 0) return;
    deleteLine(id);
    reopenLines(-1);
    focusEntry();
}

void TF_PosMainForm::delAllRec() {
    if (!ui::askYesNo("您确定要删除所有信息吗！")) return;
    deleteAllLines(sale_);
    openGridViewData(sale_.number);
    focusEntry();
}

// Copies the focused line into the panel and sets it just below the given widget. Without a
// focused line nothing is shown. Price and discount are locked together, while the quantity stays
// editable in both cases.
void TF_PosMainForm::showLinePanel(LinePanel& panel, bool priceEditable, QWidget* near) {
    const int row = cxGrid->focusedRow();
    if (row < 0) return;
    panel.lName->setText(cxGrid->value(row, "g_name").toString());
    panel.tDj->setValue(cxGrid->value(row, "ls_dj").toDouble());
    panel.lSl->setText(cxGrid->text(row, "ls_sl"));
    panel.tZk->setValue(cxGrid->value(row, "ls_dzl").toDouble());
    panel.tSl->setValue(cxGrid->value(row, "ls_sl").toDouble());
    panel.tDj->setReadOnly(!priceEditable);
    panel.tZk->setReadOnly(!priceEditable);
    panel.frame->adjustSize();
    panel.frame->move(near->mapTo(this, QPoint(0, near->height())));
    panel.frame->show();
    panel.frame->raise();
    updateBottomJe();
}

void TF_PosMainForm::posYxsp() {
    // The two panels exclude each other, since both edit the focused line. Here the price may be
    // changed only if cs_posdj is on; posXgdj passes true because runFunction has tested that
    // switch before calling it.
    if (pnlXgdj.isShown()) return;
    showLinePanel(pnlYxsp, isTillSwitchOn(business::systemParams().cs_posdj), comCk);
    pnlYxsp.tSl->setFocus();
    pnlYxsp.tSl->selectAll();
}

void TF_PosMainForm::posXgdj() {
    if (pnlYxsp.isShown()) return;
    showLinePanel(pnlXgdj, true, comUser);
    pnlXgdj.tZk->setFocus();
    pnlXgdj.tZk->selectAll();
}

// Writes the panel's values to the focused line. A refusal leaves the panel open with what was
// typed, so the cashier can correct it. The row is noted before the lines are reopened, so the
// same line gets the focus again.
void TF_PosMainForm::applyLinePanel(LinePanel& panel) {
    const qlonglong id = currentLineId();
    const int row = cxGrid->focusedRow();
    if (id == 0) return;
    try {
        applyLineValues(id, {panel.tDj->value(), panel.tZk->value(), panel.tSl->value()});
    } catch (const business::Refusal& refusal) {
        ui::showRefusal(refusal.message());
        return;
    }
    reopenLines(row);
    updateBottomHjje();
    panel.frame->hide();
    focusEntry();
}

void TF_PosMainForm::setZp() {
    const qlonglong id = currentLineId();
    const int row = cxGrid->focusedRow();
    if (id == 0) return;
    setGift(id);
    updateBottomHjje();
    reopenLines(row);
    focusEntry();
}

void TF_PosMainForm::dispPic() {
    // The function works as a switch: a second press hides the picture.
    if (!goodsPicture->isHidden()) {
        goodsPicture->hide();
        return;
    }
    const int row = cxGrid->focusedRow();
    const QString goods = row < 0 ? QString() : lineValue(row, "g_sn").toString();
    const QString file = os::programPath("picture/" + goods + ".jpg");
    // Without a line or a file for the goods, an empty pixmap is set, so the picture of an earlier
    // item doesn't stay on show.
    goodsPicture->setPixmap(!goods.isEmpty() && QFile::exists(file) ? QPixmap(file) : QPixmap());
    goodsPicture->show();
    goodsPicture->raise();
}

// Keeps a customer if any of the six fields contains the text, whatever its case; blank text
// brings back the whole list. A field the query doesn't deliver is passed over.
void TF_PosMainForm::filterCustomers(const QString& text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) {
        shownCustomers_ = customerRows_;
        cxGridKh->setResultSet(shownCustomers_);
        return;
    }
    static const QStringList fields = {"kh_name", "kh_jm", "kh_sn", "kh_tele", "kh_lxr", "kh_address"};
    QVector<QVector<QVariant>> rows;
    for (int row = 0; row < customerRows_.recordCount(); ++row) {
        for (const QString& field : fields) {
            const int column = customerRows_.columnIndex(field);
            if (column >= 0 && customerRows_.textAt(row, column).contains(wanted, Qt::CaseInsensitive)) {
                rows.append(customerRows_.rows().at(row));
                // One matching field is enough; going on would list a customer twice when both
                // name and address match.
                break;
            }
        }
    }
    // takeCustomer uses the grid's row as an index into this result, so it must be replaced
    // together with what the grid shows.
    shownCustomers_ = db::ResultSet(customerRows_.columns(), rows);
    cxGridKh->setResultSet(shownCustomers_);
}

void TF_PosMainForm::takeCustomer() {
    const int row = cxGridKh->focusedRow();
    if (row < 0) return;
    sale_.customer = resultValue(shownCustomers_, row, "kh_sn").toString();
    tkh->setText(resultValue(shownCustomers_, row, "kh_name").toString());
    pnlKh->hide();
    // With cs_xsyh at 1 the salespeople depend on the customer, so the list is built again for the
    // new one.
    if (business::systemParams().cs_xsyh == "1") fillSalespeople();
}

// Returns true only when the payment was committed. FormCloseQuery relies on this to decide
// whether the till may close, so each other way out has to give false.
bool TF_PosMainForm::posFk() {
    const QString shortage = business::checkNegativeStock(sale_.number, warehouseCode(), "XS");
    if (!shortage.isEmpty()) {
        // A shortage of stock is a plain refusal unless cs_kc is on; then the cashier may go ahead
        // after a question.
        if (!business::isOn(business::systemParams().cs_kc)) {
            ui::showRefusal(shortage);
            return false;
        }
        if (!ui::askYesNo(shortage)) return false;
    }
    // The drawer opens as checkout starts, also when the payment is then cancelled.
    if (business::isOn(tillParams().pos_dkqx)) openQX();
    auto* payment = ui::FormRegistry::instance().formAs<TF_Posxs_Fk>("TF_Posxs_Fk");
    if (!payment) {
        ui::openForm("TF_Posxs_Fk", function::checkout);
        return false;
    }
    // The flag tells the payment form that it was opened from here. It is set for the length of
    // the modal run and taken back before the result is read.
    payment->openedByCheckout = true;
    ui::showModal(*payment);
    payment->openedByCheckout = false;
    return payment->committed();
}

void TF_PosMainForm::printXp(const QString& number, int copies) {
    // The sale is booked already: a missing template or printer is reported and nothing more.
    try {
        printReceipt(number, copies);
    } catch (const std::exception& error) {
        ui::handleError(error);
    }
}

// Salesperson and total are read from the screen before setInitValue resets them, and the
// warehouse is taken from the combo so that the sale hangs with the one selected now. A fresh
// number follows.
void TF_PosMainForm::posGD() {
    sale_.warehouse = warehouseCode();
    hangSale(sale_, salespersonCode(), totalText());
    openGridViewData(sale_.number);
    ui::showInfo("挂单成功！");
    setInitValue(QString());
}

void TF_PosMainForm::posJG() {
    // A recalled sale takes the place of the current one, so the screen has to be empty first.
    if (hasLines()) {
        ui::showRefusal("系统处于销售状态，不能解挂！");
        return;
    }
    refundFlag = false;
    ui::openForm("TF_Posxs_Jg", function::recall);
    // Whatever number sale_ holds after the dialog is shown, so this also covers a dialog closed
    // without a choice.
    openGridViewData(sale_.number);
    updateBottomHjje();
    pnlKey->show();
}

void TF_PosMainForm::resumeSale(const QString& number, const QString& customer, const QString& customerName,
                                const QString& warehouse) {
    // Has to come first: it puts the default customer into sale_ and the name box, and the next
    // two lines replace it with the hung sale's own.
    setInitValue(number);
    sale_.customer = customer;
    tkh->setText(customerName);
    // The lines list only the goods of the selected warehouse: the sale shows all it charges
    // only from the warehouse it was hung from.
    if (!warehouse.isEmpty() && ui::selectComboCode(comCk, warehouse)) openGridViewData(sale_.number);
}

// Opens the login form and, if it answers with 1, the work form. The caption goes to the login
// through the session.
void TF_PosMainForm::openAuthorised(const QString& caption, const QString& workForm,
                                    const QString& workCaption) {
    business::Session& session = business::session();
    // The supervisor's name (dialogRef) is held for the one form it was given for.
    session.dialogResult.clear();
    session.dialogRef.clear();
    {
        business::DialogScope scope{{&business::Session::dialogExtra, caption}};
        ui::openForm("TF_Posxs_Login", caption);
    }
    const bool authorised = session.dialogResult == "1";
    // Cleared before the work form opens, so it doesn't start with the login's answer. dialogRef
    // stays until that form has closed.
    session.dialogResult.clear();
    if (authorised) ui::openForm(workForm, workCaption);
    session.dialogResult.clear();
    session.dialogRef.clear();
}

void TF_PosMainForm::btnHbClick() {
    if (hasLines()) {
        ui::showRefusal("系统处于销售状态，不能换班！");
        return;
    }
    business::Session& session = business::session();
    session.dialogResult.clear();
    // The shift goes on from the cashier's last hand-over, across restarts of the till.
    handOverStart_ = shiftStart(session.a_name, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"));
    {
        // The start of the shift reaches the hand-over form through the session for the length of
        // this scope. Only an answer of 1 closes the till; otherwise the cashier carries on.
        business::DialogScope scope{{&business::Session::dialogKey, handOverStart_}};
        ui::openForm("TF_Posxs_Hb", "换班");
    }
    if (session.dialogResult != "1") return;
    session.dialogResult.clear();
    close();
}

// Runs one function by its name, for the key dispatch. Whether there are lines is asked once at
// the start; functions that need a line do nothing without one. The entry box is cleared along the
// way, so a half-typed code doesn't end up in the next scan.
void TF_PosMainForm::runFunction(const QString& name) {
    const bool lines = hasLines();
    if (name == function::discount) {
        // The switch is tested before the lines, so the refusal appears even when the sale is
        // empty.
        if (!isTillSwitchOn(business::systemParams().cs_posdj)) {
            ui::showRefusal(noPriceChangeMessage);
            return;
        }
        tbh->clear();
        if (lines) posXgdj();
        return;
    }
    if (name == function::member) {
        // Doesn't change the sale: it shows the key panel and reads the lines and the total again.
        pnlKey->show();
        openGridViewData(sale_.number);
        updateBottomHjje();
        tbh->clear();
        return;
    }
    if (name == function::checkout) {
        if (lines) posFk();
        tbh->clear();
        return;
    }
    tbh->clear();
    if (name == function::deleteCurrent) {
        if (!lines) return;
        delCurrRec();
        updateBottomHjje();
    } else if (name == function::deleteAll) {
        if (!lines) return;
        delAllRec();
        updateBottomHjje();
    } else if (name == function::hang) {
        if (lines) posGD();
    } else if (name == function::recall) {
        posJG();
    } else if (name == function::quantity) {
        if (lines) posYxsp();
    } else if (name == function::lock) {
        ui::openForm("TF_Xtsd", function::lock);
    } else if (name == function::drawer) {
        if (const QString why = openQXOnKey(); !why.isEmpty()) ui::showInfo(why);
    } else if (name == function::picture) {
        if (lines) dispPic();
    } else if (name == function::gift) {
        // A gift is offered whatever the price switch says.
        if (lines) setZp();
    }
}

// Decides what a pressed key means, from the topmost panel down: customer list, quantity panel,
// F1, discount panel, Esc to leave, then the assigned functions. True means the key is used up;
// false lets it go on to the focused widget.
bool TF_PosMainForm::FormKeyDown(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool enter = qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
    if (!pnlKh->isHidden()) {
        if (qtKey == Qt::Key_F5) {
            takeCustomer();
            return true;
        }
        if (qtKey == Qt::Key_Escape) {
            pnlKh->hide();
            return true;
        }
        if (qtKey == Qt::Key_F2) {
            tKhSearch->setFocus();
            return true;
        }
        // While the customer list is open, other keys go to its search box or grid and don't reach
        // the till functions.
        return false;
    }
    if (pnlYxsp.isShown()) {
        if (qtKey == Qt::Key_Escape) {
            pnlYxsp.frame->hide();
            focusEntry();
            return true;
        }
        if (qtKey == Qt::Key_F5 || enter) {
            applyLinePanel(pnlYxsp);
            return true;
        }
    }
    if (qtKey == Qt::Key_F1) {
        pnlKey->setVisible(pnlKey->isHidden());
        return true;
    }
    if (pnlXgdj.isShown()) {
        if (qtKey == Qt::Key_Escape) {
            pnlXgdj.frame->hide();
            focusEntry();
            return true;
        }
        if (qtKey == Qt::Key_F5 || enter) {
            applyLinePanel(pnlXgdj);
            return true;
        }
    }
    // Reached only when no panel has taken the key, so Esc first closes an open panel and leaves
    // the till on the next press.
    if (qtKey == Qt::Key_Escape) {
        close();
        return true;
    }
    const int code = keyCodeOfQtKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
    if (code == 0) return false;
    bool matched = false;
    // Each matching entry runs, in the order of the dispatch table; the checkout's two keys run
    // it once.
    for (const QString& name : dispatchOrder()) {
        for (const auto& [function, key] : std::as_const(keyMap_)) {
            // Entries with 0 have no key and can't match. The break ends the search for this
            // function after its first match: if checkout's assigned key equals its fixed one,
            // both entries fit but checkout runs once. Different functions with the same code each
            // get their turn.
            if (function != name || key == 0 || key != code) continue;
            matched = true;
            runFunction(name);
            break;
        }
    }
    return matched;
}

// Sees events for the whole application and returns true for those it has used up. Entry box focus
// and picture clicks are handled first; the keys then count only for widgets of this visible
// window and only while no modal dialog is open.
bool TF_PosMainForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Back in the entry box the cashier goes on scanning: the goods list and the line panels go.
    if (watched == tbh && type == QEvent::FocusIn) {
        hideGoodsList();
        hideLinePanels();
        return ui::FormBase::eventFilter(watched, event);
    }
    if (watched == goodsPicture && type == QEvent::MouseButtonPress) {
        goodsPicture->hide();
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return ui::FormBase::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || !isVisible() || QApplication::activeModalWidget())
        return ui::FormBase::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys reach the focused widget, then its parents: the dispatch takes each once, from
    // the widget that has the focus.
    if (widget != QApplication::focusWidget() && widget != this) return false;
    if (type == QEvent::ShortcutOverride) {
        // The dispatch sees the keys before any shortcut of the form.
        key->accept();
        return false;
    }
    if (type == QEvent::KeyRelease) {
        // Enter works on the release in both places. The Enter that ends a scan and opens the
        // goods list is therefore over before the list gets its first one, and can't pick a row by
        // itself. Repeats of a held key are left out, so one keystroke adds one line.
        if (!key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (widget == tbh) {
                tbhKeyUp(key->key());
                return true;
            }
            if (widget == cxGridGoods->view()) {
                selectGoods();
                return true;
            }
        }
        return false;
    }
    try {
        if (FormKeyDown(key->key(), key->modifiers())) return true;
    } catch (const business::Refusal& refusal) {
        ui::showRefusal(refusal.message());
        return true;
    }
    return false;
}

// Lines on the screen are settled first: Cancel stays, Yes requires a completed checkout, No
// deletes them. The question about leaving follows in each remaining case, so declining it keeps
// the till open even after the lines were paid or deleted.
bool TF_PosMainForm::FormCloseQuery() {
    if (hasLines()) {
        switch (ui::askYesNoCancel("所选商品还未保存，是否保存？")) {
        case ui::Answer::Cancel:
            return false;
        case ui::Answer::Yes:
            try {
                // A checkout that fails or is cancelled keeps the lines and the screen.
                if (!posFk()) return false;
            } catch (const std::exception&) {
                return false;
            }
            break;
        case ui::Answer::No:
            try {
                deleteAllLines(sale_);
                openGridViewData(sale_.number);
            } catch (const std::exception&) {
            }
            break;
        }
    }
    if (!ui::askYesNo("是否要退出POS系统？")) return false;
    exitClean();
    return true;
}

// Runs after the cashier has agreed to leave. The lines go before the hold on the number is
// released, so a window that takes the number next doesn't meet old lines. If one step throws, the
// later ones are skipped, the log entry included.
void TF_PosMainForm::exitClean() {
    try {
        deleteAllLines(sale_);
        {
            // Nothing is left under the sale's number: another window may take it.
            db::Transaction tx(schema::database());
            business::releaseHolds(sale_.holdKey);
            tx.commit();
        }
        refundFlag = false;
        linesQuery().close();
        schema::F_DataModule->query("Q_Khxx").close();
        // The log entry has a transaction of its own, after the release is committed, so a failure
        // here doesn't bring the hold back.
        db::Transaction tx(schema::database());
        business::writeLog("退出POS系统");
        tx.commit();
    } catch (const std::exception&) {
        // The exit follows the answer whatever the clean-up met.
    }
}

} // namespace till
