/*
 * Builds the dialog in which one article is entered or changed: basic data, prices, picture, and
 * grids of auxiliary units and extra barcodes. What stands in the boxes is gathered by entered()
 * into one GoodsRecord, whereas unit and barcode rows are handled by dialogs of their own, after
 * which the grids are read again. workingRows() decides whether those rows come from the temporary
 * tables or from the stored ones under the goods code. The class is taken from the tree in
 * panelClass, and pick lists hand their choice back through the dialog's picker tag.
 */
#include "masterdata/goodsdialog.h"

#include "masterdata/goodsclasses.h"
#include "masterdata/goodsclasstree.h"
#include "masterdata/goodspicture.h"
#include "masterdata/goodsunits.h"
#include "masterdata/picklistforms.h"
#include "masterdata/spxxgl_dw.h"

#include "business/datareset.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/formats.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

using Field = ui::RecordField;

namespace {

const char* const levelCaptions[5] = {"一级批发价：", "二级批发价：", "三级批发价：", "四级批发价：",
                                      "五级批发价："};
// Used for the price boxes and for the unit grid's columns alike, so index 0 stands for level one
// in both, as it does in the g_sjLevels array.
const char* const levelNames[5] = {"g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"};

QPushButton* smallButton(QWidget* parent, const QString& caption, const char* name) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QWidget* withButton(QWidget* parent, QWidget* box, QPushButton* button) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    // The box takes the free width. A button showing the ellipsis is narrowed to two ellipses plus
    // 12 pixels, while others such as 操作 keep their own width.
    if (button->text() == "…") button->setFixedWidth(button->fontMetrics().horizontalAdvance("……") + 12);
    layout->addWidget(button);
    return row;
}

} // namespace

GoodsDialog::GoodsDialog(QWidget* parent, const char* objectName, const QString& caption,
                         const QString& pickerTag)
    : ui::RecordDialog(parent, objectName, caption, "商品基本信息"), pickerTag_(pickerTag) {
    gc_name = new QLineEdit(this);
    gc_name->setObjectName("gc_name");
    // The shown name has to stay in step with classId_ and classCode_, which setGoodsSN() sets
    // together with it. Typed text would have neither id nor code.
    gc_name->setReadOnly(true);
    gc_name->setPlaceholderText("请点击红色按钮,选择商品分类!");
    btnClass = smallButton(this, "…", "btnClass");
    btnClass->setStyleSheet("color: red; font-weight: bold;");
    fieldLayout()->addRow("所属类别：", withButton(this, gc_name, btnClass));
    g_sn = add<QLineEdit>(Field::text("商品编号：", "g_sn", "g_sn", 20));
    g_name = add<QLineEdit>(Field::text("商品名称：", "g_name", "g_name", 50));
    // Measured with sixteen full-width characters, so the minimum follows the font.
    g_name->setMinimumWidth(g_name->fontMetrics().horizontalAdvance(QString(16, QChar(0x4e00))));
    comLx = add<QComboBox>(Field::choice("商品类型：", "comLx", "g_lx"));
    comLx->addItems({"原材料", "半成品", "成品", "其他"});
    g_sptm = add<QLineEdit>(Field::text("商品条码：", "g_sptm", "g_sptm", 32));
    // Not editable, so a unit can only come from the list, whereas size, colour and location below
    // also take typed text.
    ComDw = new QComboBox(this);
    ComDw->setObjectName("ComDw");
    fieldLayout()->addRow("单位：", ComDw);
    comGgxh = new QComboBox(this);
    comGgxh->setObjectName("comGgxh");
    comGgxh->setEditable(true);
    btnGgxh = smallButton(this, "…", "btnGgxh");
    fieldLayout()->addRow("规格型号：", withButton(this, comGgxh, btnGgxh));
    comColor = new QComboBox(this);
    comColor->setObjectName("comColor");
    comColor->setEditable(true);
    btnColor = smallButton(this, "…", "btnColor");
    fieldLayout()->addRow("颜色：", withButton(this, comColor, btnColor));
    comHjxx = new QComboBox(this);
    comHjxx->setObjectName("comHjxx");
    comHjxx->setEditable(true);
    btnHjxx = smallButton(this, "…", "btnHjxx");
    fieldLayout()->addRow("所在库位：", withButton(this, comHjxx, btnHjxx));
    g_zdkc = add<ui::CurrencyEdit>(Field::number("库存下限：", "g_zdkc", "g_zdkc", 0));
    g_sccs = add<QLineEdit>(Field::text("生产厂商：", "g_sccs", "g_sccs", 60));
    g_bz = add<QLineEdit>(Field::text("备注：", "g_bz", "g_bz", 100));
    chkZp = add<QCheckBox>(Field::check("该商品可作为赠品", "chkZp", "g_iszp"));
    // An option of the dialog and not of the goods: entered() does not carry it.
    chkCm = new QCheckBox("重名提醒", this);
    chkCm->setObjectName("chkCm");
    fieldLayout()->addRow(chkCm);
    // Kept before addFieldColumn() makes fieldLayout() stand for the next column.
    basicColumn_ = fieldLayout();

    // The prices, beside the goods' names and codes.
    addFieldColumn();
    g_jj = add<ui::CurrencyEdit>(Field::number("预设进价：", "g_jj", "g_jj", 2));
    g_sj = add<ui::CurrencyEdit>(Field::number("预设售价：", "g_sj", "g_sj", 2));
    for (int level = 0; level < 5; ++level)
        g_sjLevel[level] = add<ui::CurrencyEdit>(
            Field::number(levelCaptions[level], levelNames[level], levelNames[level], 2));
    fieldLayout()->addRow(new QLabel("不同级别的客户对应不同的批发价格。\n零级别的客户使用预设售价。", this));
    g_lsj = add<ui::CurrencyEdit>(Field::number("零售价：", "g_lsj", "g_lsj", 2));
    fieldLayout()->addRow(new QLabel("零售价不参与任何业务，可以打印。", this));
    g_rgf = add<ui::CurrencyEdit>(Field::number("人工费：", "g_rgf", "g_rgf", 2));
    comTcbl = new QComboBox(this);
    comTcbl->setObjectName("comTcbl");
    // The position of an entry is what entered() puts in g_tclb, and setCommissionKind() tests the
    // same numbers, so the order must not change: 0 none, 1 per piece, 2 by ratio, 3 by profit.
    comTcbl->addItems({"不提成", "按件数提成", "按比例提成", "按利润提成"});
    lTctxt = new QLabel("提成金额：", this);
    lTctxt->setObjectName("lTctxt");
    tTcbl = new ui::CurrencyEdit(this);
    tTcbl->setObjectName("tTcbl");
    tTcbl->setDecimalPlaces(2);
    // Room for a commission of five figures and its decimals.
    tTcbl->setMinimumWidth(tTcbl->fontMetrics().horizontalAdvance("00000.00") + 16);
    lTcbl = new QLabel(this);
    lTcbl->setObjectName("lTcbl");
    auto* commission = new QWidget(this);
    auto* commissionRow = new QHBoxLayout(commission);
    commissionRow->setContentsMargins(0, 0, 0, 0);
    commissionRow->addWidget(comTcbl);
    commissionRow->addWidget(lTctxt);
    commissionRow->addWidget(tTcbl, 1);
    commissionRow->addWidget(lTcbl);
    fieldLayout()->addRow("提成方式：", commission);

    // The picture, and the class panel over the picture's column when it is called.
    addFieldColumn();

    tpic = new QLineEdit(this);
    tpic->setObjectName("tpic");
    tpic->setReadOnly(true);
    btnPic = smallButton(this, "操作", "btnPic");
    PopupMenuPic = new QMenu(this);
    N_Pz = PopupMenuPic->addAction("拍照(&X)", this, [this] { takePhotoClick(); });
    N_Ll = PopupMenuPic->addAction("浏览(&Y)", this, &GoodsDialog::btnBrowseClick);
    N_Qc = PopupMenuPic->addAction("清除(&Z)", this, [this] { clearPictureClick(); });
    // A push button with an attached menu opens it on a click, but here the click belongs to
    // pictureButtonClick(). The menu is therefore opened through the context menu signal.
    btnPic->setMenu(nullptr);
    btnPic->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnPic, &QPushButton::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenuPic->popup(btnPic->mapToGlobal(at)); });
    fieldLayout()->addRow("商品图片：", withButton(this, tpic, btnPic));
    Image_Pic = new QLabel(this);
    Image_Pic->setObjectName("Image_Pic");
    Image_Pic->setFixedSize(160, 120);
    Image_Pic->setFrameShape(QFrame::StyledPanel);
    Image_Pic->setAlignment(Qt::AlignCenter);
    fieldLayout()->addRow(Image_Pic);

    // The class panel: the class tree with its menu, 确认 and 退出.
    panelClass = new QGroupBox("商品类别", this);
    panelClass->setObjectName("panelClass");
    TreeView1 = new GoodsClassTree(panelClass);
    btnClassMenu = smallButton(panelClass, "操作", "btnClassMenu");
    btnClassOK = smallButton(panelClass, "确认", "btnClassOK");
    btnClassExit = smallButton(panelClass, "退出", "btnClassExit");
    auto* panelLayout = new QVBoxLayout(panelClass);
    panelLayout->addWidget(TreeView1, 1);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addWidget(btnClassMenu);
    panelButtons->addWidget(btnClassOK);
    panelButtons->addWidget(btnClassExit);
    panelLayout->addLayout(panelButtons);
    panelClass->hide();
    fieldLayout()->addRow(panelClass);

    // Auxiliary units and extra barcodes.
    tabFzdw = addGroup("辅助单位/一品多码", Place::Beside);
    tabFzdw->setObjectName("tabFzdw");
    auto* unitsLayout = new QVBoxLayout;
    fieldLayout()->addRow(unitsLayout);
    unitsLayout->addWidget(new QLabel("辅助单位设置  单位和条码不能重复，否则保存时将自动删除。", tabFzdw));
    btnDwAdd = smallButton(tabFzdw, "增加", "btnDwAdd");
    btnDwModi = smallButton(tabFzdw, "修改", "btnDwModi");
    btnDwDele = smallButton(tabFzdw, "删除", "btnDwDele");
    auto* unitButtons = new QHBoxLayout;
    unitButtons->addWidget(btnDwAdd);
    unitButtons->addWidget(btnDwModi);
    unitButtons->addWidget(btnDwDele);
    unitButtons->addStretch();
    unitsLayout->addLayout(unitButtons);
    // The row id has no column here, but the edit and delete methods read it from the grid's rows,
    // so the queries behind the grid have to deliver it.
    cxGridDw = new ui::Grid(tabFzdw);
    cxGridDw->setObjectName("cxGridDw");
    cxGridDw->addColumn("dw_name", "单位名称")->setSummary(ui::Summary::Count, "记录数:0");
    cxGridDw->addColumn("g_zhxs", "转换系数");
    cxGridDw->addColumn("g_sptm", "商品条码");
    cxGridDw->addColumn("g_jj", "预设进价");
    cxGridDw->addColumn("g_sj", "预设售价");
    cxGridDw->addColumn("g_lsj", "零售价");
    const char* const levelColumns[5] = {"一级价格", "二级价格", "三级价格", "四级价格", "五级价格"};
    for (int level = 0; level < 5; ++level)
        cxGridDw->addColumn(levelNames[level], levelColumns[level]);
    unitsLayout->addWidget(cxGridDw);
    unitsLayout->addWidget(new QLabel("一品多码设置  条码不能重复，否则保存时将自动删除。", tabFzdw));
    btnTmAdd = smallButton(tabFzdw, "增加", "btnTmAdd");
    btnTmModi = smallButton(tabFzdw, "修改", "btnTmModi");
    btnTmDele = smallButton(tabFzdw, "删除", "btnTmDele");
    auto* barcodeButtons = new QHBoxLayout;
    barcodeButtons->addWidget(btnTmAdd);
    barcodeButtons->addWidget(btnTmModi);
    barcodeButtons->addWidget(btnTmDele);
    barcodeButtons->addStretch();
    unitsLayout->addLayout(barcodeButtons);
    cxGridTm = new ui::Grid(tabFzdw);
    cxGridTm->setObjectName("cxGridTm");
    cxGridTm->addColumn("g_sptm", "商品条码")->setSummary(ui::Summary::Count, "记录数:0");
    unitsLayout->addWidget(cxGridTm);

    setButtons("保存(F5)", "btnSave", "退出(Esc)", "btnExit");

    connect(btnClass, &QPushButton::clicked, this, &GoodsDialog::btnClassClick);
    connect(btnClassOK, &QPushButton::clicked, this, &GoodsDialog::setGoodsSN);
    // A double click confirms like 确认. On the root, setGoodsSN() does nothing and the panel stays
    // open.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &GoodsDialog::setGoodsSN);
    connect(btnClassExit, &QPushButton::clicked, panelClass, &QWidget::hide);
    connect(btnClassMenu, &QPushButton::clicked, this, [this] {
        TreeView1->menu()->popup(btnClassMenu->mapToGlobal(QPoint(0, btnClassMenu->height())));
    });
    connect(btnPic, &QPushButton::clicked, this, [this] { pictureButtonClick(); });
    connect(btnGgxh, &QPushButton::clicked, this, [this] { openPickList(PickList::SizeModel); });
    connect(btnColor, &QPushButton::clicked, this, [this] { openPickList(PickList::Colour); });
    connect(btnHjxx, &QPushButton::clicked, this, [this] { openPickList(PickList::Location); });
    // activated comes only from a choice by the user and not from setCurrentIndex(), so refilling
    // the box cannot open the pick list.
    connect(ComDw, &QComboBox::activated, this, [this](int index) {
        if (ComDw->itemText(index) == newUnitEntry) openPickList(PickList::Unit);
    });
    // When the user changes the kind, the old value is dropped, since 5 yuan per piece and 5
    // percent are different things.
    connect(comTcbl, &QComboBox::activated, this, [this](int kind) { setCommissionKind(kind, true); });
    connect(btnDwAdd, &QPushButton::clicked, this, [this] { openUnitDialog(true); });
    connect(btnDwModi, &QPushButton::clicked, this, [this] { openUnitDialog(false); });
    connect(cxGridDw, &ui::Grid::rowActivated, this, [this] { openUnitDialog(false); });
    connect(btnDwDele, &QPushButton::clicked, this, &GoodsDialog::deleteUnit);
    connect(btnTmAdd, &QPushButton::clicked, this, [this] { openBarcodeDialog(true); });
    connect(btnTmModi, &QPushButton::clicked, this, [this] { openBarcodeDialog(false); });
    connect(cxGridTm, &ui::Grid::rowActivated, this, [this] { openBarcodeDialog(false); });
    connect(btnTmDele, &QPushButton::clicked, this, &GoodsDialog::deleteBarcode);

    // A name chosen in a pick list comes back through this callback, under the same tag that
    // openPickList() sets, and the box is refilled with that name selected.
    setPickTarget(pickerTag, [this](PickList list, const QString& name) { refillBox(list, name); });
}

GoodsRecord GoodsDialog::entered() const {
    GoodsRecord r;
    r.gc_cid = classId_;
    r.gc_sn = classCode_;
    r.gc_name = gc_name->text();
    r.g_sn = g_sn->text();
    r.g_name = g_name->text();
    // A list box with nothing selected has index -1 and gives an empty string here. The editable
    // boxes further down give whatever text they show, listed or not.
    r.g_lx = comLx->currentIndex() >= 0 ? comLx->currentText() : QString();
    r.g_sptm = g_sptm->text();
    r.dw_name = ComDw->currentIndex() >= 0 ? ComDw->currentText() : QString();
    r.gg_name = comGgxh->currentText();
    r.color_name = comColor->currentText();
    r.hj_name = comHjxx->currentText();
    // The conversion cuts decimals and does not round: 12.7 would become 12.
    r.g_zdkc = int(g_zdkc->value());
    r.g_jj = g_jj->value();
    r.g_sj = g_sj->value();
    for (int level = 0; level < 5; ++level)
        r.g_sjLevels[level] = g_sjLevel[level]->value();
    r.g_lsj = g_lsj->value();
    r.g_rgf = g_rgf->value();
    r.g_sccs = g_sccs->text();
    r.g_bz = g_bz->text();
    r.g_iszp = chkZp->isChecked();
    // No selection counts as kind 0, no commission.
    r.g_tclb = comTcbl->currentIndex() < 0 ? 0 : comTcbl->currentIndex();
    // An amount per piece for kind 1, a percentage for kinds 2 and 3.
    r.g_tc = tTcbl->value();
    return r;
}

void GoodsDialog::refillBox(PickList list, const QString& select) {
    QComboBox* box = list == PickList::Colour      ? comColor
                     : list == PickList::Unit      ? ComDw
                     : list == PickList::SizeModel ? comGgxh
                                                   : comHjxx;
    const QString shown = box->currentText();
    box->clear();
    // The first entry is not a unit: choosing it opens the pick list of units.
    if (list == PickList::Unit) box->addItem(newUnitEntry);
    box->addItems(pickListNames(list));
    // A null name keeps what the box showed before clear(), while an empty one that is not null is
    // looked up like any other.
    const QString wanted = select.isNull() ? shown : select;
    // A name missing from the list stays as typed text in an editable box. The unit box must be
    // set to -1 instead, because Qt makes the first entry current when an empty box is filled, and
    // that would be newUnitEntry.
    const int index = box->findText(wanted);
    if (index >= 0)
        box->setCurrentIndex(index);
    else if (box->isEditable())
        box->setEditText(wanted);
    else
        box->setCurrentIndex(-1);
}

void GoodsDialog::refillBoxes() {
    refillBox(PickList::SizeModel);
    refillBox(PickList::Colour);
    refillBox(PickList::Unit);
    refillBox(PickList::Location);
}

void GoodsDialog::setCommissionKind(int kind, bool resetValue) {
    comTcbl->setCurrentIndex(kind);
    // Kind 0 sets zero whatever resetValue says, so no old number is left in the disabled box.
    // With the other kinds the value stays unless resetValue asks for zero.
    if (kind == 0 || resetValue) tTcbl->setValue(0);
    tTcbl->setEnabled(kind != 0);
    // Kind 1 shows 每件提成 with 元, kinds 2 and 3 show 提成比例 with %, and kind 0 has its unit label
    // hidden.
    lTctxt->setText(kind == 0 ? "提成金额：" : kind == 1 ? "每件提成：" : "提成比例：");
    lTcbl->setText(kind == 1 ? "元" : "%");
    lTcbl->setVisible(kind != 0);
}

void GoodsDialog::btnClassClick() {
    // The tree has to be loaded before this, since a tree without nodes is taken to mean that
    // there are no classes.
    if (TreeView1->nodeCount() == 0) {
        ui::showInfo("请添加商品类别！");
        return;
    }
    panelClass->show();
}

void GoodsDialog::setGoodsSN() {
    // Goods are not filed under the root itself, and without a selection there is nothing to take.
    // The panel stays open for another choice.
    if (TreeView1->rootSelected() || TreeView1->selectedClassId() == 0) return;
    gc_name->setText(TreeView1->selectedClassName());
    classId_ = TreeView1->selectedClassId();
    classCode_ = TreeView1->selectedClassCode();
    // Called once id and code are set, so that it finds the new class in them and not the previous
    // one.
    classChosen();
    panelClass->hide();
}

void GoodsDialog::openPickList(PickList list) {
    // Names this dialog as the caller while the list is opened. The constructor registered the
    // same tag with setPickTarget(), which is how a choice reaches refillBox().
    business::DialogScope scope{{&business::Session::pickerCaller, pickerTag_}};
    ui::openForm(QString::fromLatin1(pickListKind(list).listForm));
}

void GoodsDialog::btnBrowseClick() {
    const QString path = ui::chooseOpenFile("浏览", "图片 (*.bmp *.jpg *.png)");
    if (path.isEmpty()) return;
    // Only the path is taken over; the file itself is not copied here. A cancelled choice gave an
    // empty path above and leaves the old picture in place.
    tpic->setText(path);
    showPicture(path);
}

void GoodsDialog::showPicture(const QString& path) {
    const QImage image(path);
    // An empty path and a file that cannot be read as an image both clear the preview, so the
    // picture shown before does not remain beside a new path.
    if (path.isEmpty() || image.isNull()) {
        Image_Pic->clear();
        return;
    }
    // Fitted into the 160 by 120 preview with its proportions kept: 800 by 400 becomes 160 by 80,
    // and a smaller picture is enlarged.
    Image_Pic->setPixmap(QPixmap::fromImage(image).scaled(Image_Pic->size(), Qt::KeepAspectRatio));
}

void GoodsDialog::reloadUnitGrids() {
    db::Connection& db = schema::database();
    // Working rows are found by the work rows key together with the fixed code '-1', so they do
    // not depend on the number typed in g_sn. Stored rows are found by the goods code of
    // unitOwner(). Sorting by id keeps the lines in the same order after each reload.
    if (workingRows()) {
        const QString who = business::workRowsKey();
        cxGridDw->setResultSet(db.select(db::Statement(
            "select * from jxc_goodsdwtmp where a_name = ? and g_sn = '-1' order by id", {who})));
        cxGridTm->setResultSet(db.select(
            db::Statement("select * from jxc_goodstmp where a_name = ? and g_sn = '-1' order by id", {who})));
    } else {
        const QString code = unitOwner().goodsCode;
        cxGridDw->setResultSet(
            db.select(db::Statement("select * from jxc_goodsdw where g_sn = ? order by id", {code})));
        cxGridTm->setResultSet(
            db.select(db::Statement("select * from jxc_goodstm where g_sn = ? order by id", {code})));
    }
}

void GoodsDialog::applyVisibility() {
    const business::SystemParams& params = business::systemParams();
    tabFzdw->setVisible(business::isOn(params.cs_fzdw));
    // The box, its label and the column of the unit grid are switched together. A hidden box keeps
    // its value, and entered() still reads it.
    const bool retail = business::isOn(params.cs_lsj);
    g_lsj->setVisible(retail);
    if (QWidget* label = labelOf("g_lsj")) label->setVisible(retail);
    cxGridDw->column("g_lsj")->setVisible(retail);
    const bool labour = business::isOn(params.cs_rgf);
    g_rgf->setVisible(labour);
    if (QWidget* label = labelOf("g_rgf")) label->setVisible(labour);
    for (ui::CurrencyEdit* price : {g_jj, g_sj, g_lsj, g_rgf})
        forms::setMoneyEditFormat(price);
    for (ui::CurrencyEdit* price : g_sjLevel)
        forms::setMoneyEditFormat(price);
    for (const char* column : {"g_jj", "g_sj", "g_lsj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"})
        forms::setMoneyColumnFormat(cxGridDw->column(column));
}

void GoodsDialog::resetFields() {
    // The boxes filled from pick lists are not touched here, nor is chkCm; refillBoxes() renews
    // the entries of the former.
    for (QLineEdit* text : {g_sn, g_name, gc_name, g_sptm, g_sccs, g_bz, tpic})
        text->clear();
    for (ui::CurrencyEdit* number : {g_zdkc, g_jj, g_sj, g_lsj, g_rgf})
        number->setValue(0);
    for (ui::CurrencyEdit* number : g_sjLevel)
        number->setValue(0);
    comLx->setCurrentIndex(0);
    chkZp->setChecked(false);
    // Goes through the method because it also sets the labels and disables the value box, which a
    // change of index alone would not do.
    setCommissionKind(0, true);
    Image_Pic->clear();
}

void GoodsDialog::openUnitDialog(bool add) {
    const bool working = workingRows();
    const int row = cxGridDw->focusedRow();
    // Adding needs no focused row, changing does.
    if (!add && row < 0) return;
    UnitContext context;
    context.rowId = add ? 0 : cxGridDw->value(row, "id").toLongLong();
    context.owner = unitOwner();
    // Taken from the boxes as they stand, so the unit dialog gets prices that may not have been
    // saved yet.
    context.goodsPrices.g_jj = g_jj->value();
    context.goodsPrices.g_sj = g_sj->value();
    for (int level = 0; level < 5; ++level)
        context.goodsPrices.g_sjLevels[level] = g_sjLevel[level]->value();
    context.goodsPrices.g_lsj = g_lsj->value();
    // Four modes result: spxxgl_add and spxxgl_modi for working rows, spxxgl_add2 and spxxgl_modi2
    // for stored ones.
    const QString mode = QString(add ? "spxxgl_add" : "spxxgl_modi") + (working ? "" : "2");
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode}};
        auto* dialog = ui::FormRegistry::instance().formAs<TF_Spxxgl_Dw>("TF_Spxxgl_Dw");
        if (dialog) dialog->editUnit(context);
    }
    // Set again after the unit dialog, so that the session names this dialog as the caller
    // whatever tag was left there.
    business::session().pickerCaller = pickerTag_;
    reloadUnitGrids();
}

void GoodsDialog::openBarcodeDialog(bool add) {
    const bool working = workingRows();
    const int row = cxGridTm->focusedRow();
    if (!add && row < 0) return;
    UnitContext context;
    context.rowId = add ? 0 : cxGridTm->value(row, "id").toLongLong();
    // Unlike openUnitDialog(), no prices are filled in, so those in the context keep their initial
    // values.
    context.owner = unitOwner();
    const QString mode = QString(add ? "spxxgl_add" : "spxxgl_modi") + (working ? "" : "2");
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode}};
        auto* dialog = ui::FormRegistry::instance().formAs<TF_Spxxgl_Tm>("TF_Spxxgl_Tm");
        if (dialog) dialog->editBarcode(context);
    }
    reloadUnitGrids();
}

void GoodsDialog::deleteUnit() {
    const int row = cxGridDw->focusedRow();
    if (row < 0 || !ui::askYesNo("您确定要删除该辅助单位吗！")) return;
    // An id identifies a row only within its own table, so workingRows() goes along to tell which
    // of the two filled the grid.
    deleteGoodsUnit(workingRows(), cxGridDw->value(row, "id").toLongLong());
    reloadUnitGrids();
}

void GoodsDialog::deleteBarcode() {
    const int row = cxGridTm->focusedRow();
    if (row < 0 || !ui::askYesNo("您确定要删除该条码吗！")) return;
    // As with units, the id has to go with the table choice that filled cxGridTm. The reload
    // afterwards takes the deleted line out of view.
    deleteGoodsBarcode(workingRows(), cxGridTm->value(row, "id").toLongLong());
    reloadUnitGrids();
}

} // namespace masterdata
