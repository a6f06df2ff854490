/*
 * Lets the user edit a report template on a scene measured in millimetres, with a property panel
 * beside it. The dialog works on a copy of the template, and only saving puts that copy back into
 * the report. Mouse edits on scene items call the dialog, which updates the copy and reloads the
 * panel; panel edits update the copy and rebuild the scene. Items know their band and element by
 * index only, so an insertion or removal must be followed by a rebuild. The loading flag keeps
 * changes made by the code from being taken for the user's edits.
 */
#include "platform/report/designer.h"

#include "platform/report/paint.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyleOptionGraphicsItem>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

constexpr double captionHeight = 5; // the strip above each band that names it
constexpr double grip = 1.5;        // how near an edge the mouse must be to size instead of move

// Rounds to the nearest half millimetre: 10.3 is doubled to 20.6, rounded to 21 and halved to
// 10.5.
double snapped(double millimetres) {
    return qRound(millimetres * 2) / 2.0;
}

// The width between the side margins: paper 210 wide with margins of 10 left and right leaves 190.
double contentWidth(const Template& layout) {
    return layout.paperSize.width() - layout.margins.left() - layout.margins.right();
}

// What the designer draws for an element: its own texts with the fields unfilled; a barcode
// shows a sample code, since a field is no code.
Element shownElement(const Element& element) {
    Element shown = element;
    // The scene item already stands at the element's place, so the copy starts at the origin;
    // otherwise the offset would count twice.
    shown.rect = QRectF(QPointF(0, 0), element.rect.size());
    // Twelve digits make a full EAN-13 once the check digit is added, and "auto" picks EAN-13 for
    // them too. The other symbologies get eight digits.
    if (shown.kind == ElementKind::Barcode && (shown.text.contains('[') || shown.text.isEmpty()))
        shown.text = shown.symbology == "ean13" || shown.symbology == "auto" ? "690123456789" : "12345678";
    return shown;
}

} // namespace

// One element on the scene, painted from its own copy. The dialog hears of a new place or size
// only when the mouse is released, so a drag changes the template once and not at every step.
class ElementItem : public QGraphicsItem {
public:
    ElementItem(DesignerDialog* designer, int band, int index, const Element& element, QGraphicsItem* parent)
        : QGraphicsItem(parent), designer_(designer), band_(band), index_(index), element_(element) {
        // The position is relative to the parent band, as the element's rect is, so neither needs
        // converting into the other.
        setPos(element.rect.topLeft());
        size_ = element.rect.size();
        setFlags(ItemIsMovable | ItemIsSelectable);
    }

    int band() const { return band_; }
    int index() const { return index_; }

    QRectF boundingRect() const override {
        // The half millimetre around the frame holds the outline and gives a line of height 0 an
        // area that can be painted and clicked.
        return QRectF(QPointF(0, 0), size_).adjusted(-0.5, -0.5, 0.5, 0.5);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        Element shown = shownElement(element_);
        // While the element is being sized, size_ runs ahead of the copy in element_, and the
        // drawing has to follow the mouse.
        shown.rect.setSize(size_);
        paintElement(*painter, shown, 1.0);
        // A cosmetic pen of width 0 stays one pixel wide at any scale; a width of 1 without it
        // would be a whole millimetre here.
        QPen outline(isSelected() ? QColor(0, 90, 200) : QColor(170, 170, 170), 0, Qt::DashLine);
        outline.setCosmetic(true);
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(QPointF(0, 0), size_));
        if (isSelected())
            painter->fillRect(QRectF(size_.width() - 1.2, size_.height() - 1.2, 1.2, 1.2),
                              QColor(0, 90, 200));
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
        const QPointF at = event->pos();
        // Only the bottom right corner sizes: for an element of 30 by 5 that is x above 28.5 and y
        // above 3.5. On a line of height 0 the y test holds everywhere, so its right end is the
        // grip.
        resizing_ = at.x() > size_.width() - grip && at.y() > size_.height() - grip;
        QGraphicsItem::mousePressEvent(event);
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override {
        if (!resizing_) {
            QGraphicsItem::mouseMoveEvent(event);
            return;
        }
        // Must come before size_ changes, because the scene still files the item under its old
        // bounding rectangle.
        prepareGeometryChange();
        // The width stays at least 1 so that the element can still be grasped; the height may
        // shrink to 0, which is what a line has.
        size_ = QSizeF(qMax(1.0, snapped(event->pos().x())), qMax(0.0, snapped(event->pos().y())));
        update();
    }

    // Ends a drag and reports the result. The dialog's methods called from here must not rebuild
    // the scene directly, since that would delete this item while its handler is still running.
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override {
        QGraphicsItem::mouseReleaseEvent(event);
        if (resizing_) {
            resizing_ = false;
            designer_->resizeElement(band_, index_, size_);
        } else {
            // A move runs freely and snaps only here: an element dropped at (-2, 3.3) lands at (0,
            // 3.5).
            setPos(QPointF(qMax(0.0, snapped(pos().x())), qMax(0.0, snapped(pos().y()))));
            designer_->moveElement(band_, index_, pos());
        }
    }

private:
    DesignerDialog* designer_;
    int band_;
    int index_;
    Element element_;
    QSizeF size_;
    bool resizing_ = false;
};

// The white area of one band and the parent of its element items, so that their coordinates count
// from its top left corner. It can be selected but not moved; dragging its lower edge changes the
// height.
class BandItem : public QGraphicsRectItem {
public:
    BandItem(DesignerDialog* designer, int index, double width, double height)
        : QGraphicsRectItem(0, 0, width, height), designer_(designer), index_(index) {
        setFlags(ItemIsSelectable);
        QPen pen(QColor(120, 120, 120), 0);
        pen.setCosmetic(true);
        setPen(pen);
        setBrush(Qt::white);
    }

    int index() const { return index_; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
        // Any point along the lower edge will do: a band 6 high is sized from y above 4.5.
        resizing_ = event->pos().y() > rect().height() - grip;
        QGraphicsRectItem::mousePressEvent(event);
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override {
        // setRect() announces the change of geometry itself. The bands below keep their places
        // until resizeBand() has the scene rebuilt.
        if (resizing_) setRect(0, 0, rect().width(), qMax(1.0, snapped(event->pos().y())));
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override {
        QGraphicsRectItem::mouseReleaseEvent(event);
        if (!resizing_) return;
        resizing_ = false;
        designer_->resizeBand(index_, rect().height());
    }

private:
    DesignerDialog* designer_;
    int index_;
    bool resizing_ = false;
};

DesignerDialog::DesignerDialog(Report& report, QWidget* parent)
    : QDialog(parent), report_(report), working_(report.layout()) {
    setWindowTitle("报表设计 - " + (report.fileName().isEmpty() ? QString("新报表") : report.fileName()));
    setObjectName("DesignerDialog");
    resize(1100, 760);

    auto* tools = new QHBoxLayout;
    const auto addTool = [&](const QString& caption, const char* name) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        tools->addWidget(button);
        return button;
    };
    connect(addTool("文本", "btnAddText"), &QPushButton::clicked, this, &DesignerDialog::addText);
    connect(addTool("条码", "btnAddBarcode"), &QPushButton::clicked, this, &DesignerDialog::addBarcode);
    connect(addTool("图片", "btnAddPicture"), &QPushButton::clicked, this, &DesignerDialog::addPicture);
    connect(addTool("线条", "btnAddLine"), &QPushButton::clicked, this, &DesignerDialog::addLine);
    auto* bandButton = new QToolButton(this);
    bandButton->setObjectName("btnAddBand");
    bandButton->setText("添加区域");
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    // The lambda takes kind by value, because the menu entry is used long after the loop variable
    // is gone.
    for (BandKind kind : {BandKind::Title, BandKind::PageHeader, BandKind::MasterData, BandKind::Footer,
                          BandKind::PageFooter})
        bandMenu->addAction(bandCaption(kind), this, [this, kind] { addBand(kind); });
    bandButton->setMenu(bandMenu);
    tools->addWidget(bandButton);
    connect(addTool("删除", "btnDelete"), &QPushButton::clicked, this, &DesignerDialog::deleteSelected);
    tools->addStretch();
    connect(addTool("保存(&S)", "btnSave"), &QPushButton::clicked, this, &DesignerDialog::saveClick);
    connect(addTool("关闭", "btnClose"), &QPushButton::clicked, this, &DesignerDialog::closeClick);

    scene_ = new QGraphicsScene(this);
    view_ = new QGraphicsView(scene_, this);
    view_->setBackgroundBrush(QColor(200, 200, 200));
    view_->setRenderHint(QPainter::TextAntialiasing);
    // One scene unit is a millimetre: 96 dpi gives 96 / 25.4 = 3.78 pixels for it, and the factor
    // 1.2 enlarges that to about 4.54.
    const double pixelsPerMm = logicalDpiX() / 25.4;
    view_->scale(pixelsPerMm * 1.2, pixelsPerMm * 1.2);
    connect(scene_, &QGraphicsScene::selectionChanged, this, [this] {
        // buildScene() drops and restores the selection itself; without this test its signals
        // would change band_ and element_ while the scene is half built.
        if (loading_) return;
        const QList<QGraphicsItem*> items = scene_->selectedItems();
        // An empty selection leaves the last band and element current, so the panel goes on
        // showing them.
        if (items.isEmpty()) return;
        if (auto* element = dynamic_cast<ElementItem*>(items.first()))
            select(element->band(), element->index());
        else if (auto* band = dynamic_cast<BandItem*>(items.first()))
            select(band->index(), -1);
    });

    auto* form = new QFormLayout;
    // The signal is connected last. setRange() can move the value (a lower limit of 4 lifts the
    // initial 0 to 4), and applyProperties() would then read widgets that do not exist yet.
    const auto spin = [this](double low, double high, double step, int decimals) {
        auto* box = new QDoubleSpinBox(this);
        box->setRange(low, high);
        box->setSingleStep(step);
        box->setDecimals(decimals);
        connect(box, &QDoubleSpinBox::valueChanged, this, &DesignerDialog::applyProperties);
        return box;
    };
    const auto check = [this](const QString& caption) {
        auto* box = new QCheckBox(caption, this);
        connect(box, &QCheckBox::toggled, this, &DesignerDialog::applyProperties);
        return box;
    };
    const auto combo = [this](const QStringList& items) {
        auto* box = new QComboBox(this);
        // The first item moves the index from -1 to 0, so the entries must be added before the
        // signal is connected.
        box->addItems(items);
        connect(box, &QComboBox::currentIndexChanged, this, &DesignerDialog::applyProperties);
        return box;
    };
    editText_ = new QPlainTextEdit(this);
    editText_->setMaximumHeight(80);
    connect(editText_, &QPlainTextEdit::textChanged, this, &DesignerDialog::applyProperties);
    editX_ = spin(0, 2000, 0.5, 1);
    editY_ = spin(0, 2000, 0.5, 1);
    editWidth_ = spin(0, 2000, 0.5, 1);
    editHeight_ = spin(0, 2000, 0.5, 1);
    editFontSize_ = spin(4, 72, 0.5, 1);
    editBold_ = check("粗体");
    editAlign_ = combo({"左对齐", "居中", "右对齐"});
    editVerticalAlign_ = combo({"顶端", "居中", "底端"});
    editWrap_ = check("自动换行");
    editFrame_ = check("边框");
    editDecimals_ = new QSpinBox(this);
    // The special text stands for the lowest value, so "no formatting" is kept in the element as
    // -1 decimals.
    editDecimals_->setRange(-1, 6);
    editDecimals_->setSpecialValueText("不格式化");
    connect(editDecimals_, &QSpinBox::valueChanged, this, &DesignerDialog::applyProperties);
    editSymbology_ = combo({"code128", "ean13", "auto", "qrcode"});
    editShowText_ = check("显示条码文字");
    editBandHeight_ = spin(1, 2000, 0.5, 1);
    editDataset_ = new QLineEdit(this);
    // textEdited is raised by the user's typing only, not by the setText() in loadProperties().
    connect(editDataset_, &QLineEdit::textEdited, this, &DesignerDialog::applyProperties);
    editColumns_ = new QSpinBox(this);
    editColumns_->setRange(1, 20);
    connect(editColumns_, &QSpinBox::valueChanged, this, &DesignerDialog::applyProperties);
    editPaperWidth_ = spin(20, 2000, 1, 1);
    editPaperHeight_ = spin(20, 5000, 1, 1);
    for (auto& margin : editMargin_)
        margin = spin(0, 200, 0.5, 1);

    form->addRow("内容：", editText_);
    form->addRow("左(mm)：", editX_);
    form->addRow("上(mm)：", editY_);
    form->addRow("宽(mm)：", editWidth_);
    form->addRow("高(mm)：", editHeight_);
    form->addRow("字号：", editFontSize_);
    form->addRow("", editBold_);
    form->addRow("水平对齐：", editAlign_);
    form->addRow("垂直对齐：", editVerticalAlign_);
    form->addRow("", editWrap_);
    form->addRow("", editFrame_);
    form->addRow("小数位：", editDecimals_);
    form->addRow("条码类型：", editSymbology_);
    form->addRow("", editShowText_);
    form->addRow("区域高度(mm)：", editBandHeight_);
    form->addRow("数据集：", editDataset_);
    form->addRow("列数：", editColumns_);
    form->addRow("纸张宽(mm)：", editPaperWidth_);
    form->addRow("纸张高(mm)：", editPaperHeight_);
    form->addRow("左边距：", editMargin_[0]);
    form->addRow("上边距：", editMargin_[1]);
    form->addRow("右边距：", editMargin_[2]);
    form->addRow("下边距：", editMargin_[3]);

    editVariables_ = new QTableWidget(0, 2, this);
    editVariables_->setHorizontalHeaderLabels({"变量", "表达式"});
    editVariables_->horizontalHeader()->setStretchLastSection(true);
    connect(editVariables_, &QTableWidget::itemChanged, this, &DesignerDialog::applyVariables);
    auto* addVariable = new QPushButton("添加变量", this);
    connect(addVariable, &QPushButton::clicked, this, [this] {
        // The new row has no cells yet, and applyVariables() leaves it out until it gets a name.
        loading_ = true;
        editVariables_->insertRow(editVariables_->rowCount());
        loading_ = false;
    });

    auto* panel = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addLayout(form);
    panelLayout->addWidget(editVariables_, 1);
    panelLayout->addWidget(addVariable);
    auto* panelScroll = new QScrollArea(this);
    panelScroll->setWidget(panel);
    panelScroll->setWidgetResizable(true);
    panelScroll->setMinimumWidth(320);

    auto* body = new QHBoxLayout;
    body->addWidget(view_, 1);
    body->addWidget(panelScroll);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(body, 1);

    // setItem() raises itemChanged. Without the flag applyVariables() would replace
    // working_.variables with the rows filled so far while this loop is still walking the list.
    loading_ = true;
    for (const Variable& variable : working_.variables) {
        const int row = editVariables_->rowCount();
        editVariables_->insertRow(row);
        editVariables_->setItem(row, 0, new QTableWidgetItem(variable.name));
        editVariables_->setItem(row, 1, new QTableWidgetItem(variable.expression));
    }
    loading_ = false;
    buildScene();
    // Needed for a template without bands too: it fills in the paper size and margins, which the
    // first panel edit would otherwise overwrite with the spin boxes' starting values.
    select(working_.bands.isEmpty() ? -1 : 0);
}

// Null when no band is current. The pointer leads into working_.bands and is good only until a
// band is inserted or removed.
Band* DesignerDialog::currentBand() {
    return band_ >= 0 && band_ < working_.bands.size() ? &working_.bands[band_] : nullptr;
}

// Null also when the band itself is selected, which is the case of element_ = -1.
Element* DesignerDialog::currentElement() {
    Band* band = currentBand();
    return band && element_ >= 0 && element_ < band->elements.size() ? &band->elements[element_] : nullptr;
}

// Draws the whole template anew from working_ and selects the current band or element again. Every
// earlier item is deleted, so no pointer to an item may be kept across a call, and an item's mouse
// handler must not call it directly.
void DesignerDialog::buildScene() {
    loading_ = true;
    scene_->clear();
    const double width = contentWidth(working_);
    double y = 0;
    for (int b = 0; b < working_.bands.size(); ++b) {
        const Band& band = working_.bands.at(b);
        QString caption = bandCaption(band.kind);
        if (!band.dataset.isEmpty()) caption += "：" + band.dataset;
        auto* label = scene_->addSimpleText(caption);
        // Font sizes count in scene units, here millimetres, so the caption is scaled down to fit
        // the strip above the band.
        label->setScale(0.35);
        label->setPos(0, y + 0.5);
        y += captionHeight;
        auto* bandItem = new BandItem(this, b, width, band.height);
        bandItem->setPos(0, y);
        scene_->addItem(bandItem);
        // With a width of 190 and 3 columns each is 63.3 wide, and the dotted lines stand at 63.3
        // and 126.7. qMax keeps a column count of 0 from dividing by zero.
        const double columnWidth = width / qMax(1, band.columns);
        if (band.columns > 1) {
            for (int c = 1; c < band.columns; ++c) {
                QPen pen(QColor(200, 120, 120), 0, Qt::DotLine);
                pen.setCosmetic(true);
                scene_->addLine(c * columnWidth, y, c * columnWidth, y + band.height, pen);
            }
        }
        for (int e = 0; e < band.elements.size(); ++e) {
            // The parent brings the item into the scene, places it relative to the band and
            // deletes it with the band.
            auto* item = new ElementItem(this, b, e, band.elements.at(e), bandItem);
            if (b == band_ && e == element_) item->setSelected(true);
        }
        // The band is selected only when none of its elements is current, so the scene shows the
        // same choice as the panel.
        if (b == band_ && element_ < 0) bandItem->setSelected(true);
        // Each band takes its caption strip, its height and a gap of 2: with heights of 12 and 6
        // the white areas start at y = 5 and y = 24.
        y += band.height + 2;
    }
    // Left alone, a scene's rectangle grows but never shrinks, so it is set on each rebuild, with
    // 5 mm to spare on every side.
    scene_->setSceneRect(-5, -5, width + 10, y + 10);
    loading_ = false;
}

// Keeps band_ and element_ either valid for working_ or -1; an element out of range leaves the
// band itself current. The selection shown in the scene is not touched.
void DesignerDialog::select(int band, int element) {
    band_ = band >= 0 && band < working_.bands.size() ? band : -1;
    element_ =
        band_ >= 0 && element >= 0 && element < working_.bands.at(band_).elements.size() ? element : -1;
    loadProperties();
}

// Shows the current band and element in the panel. The setters raise the same signals as the
// user's edits, so loading_ must be set throughout: applyProperties() would otherwise write values
// left from the previous element into this one.
void DesignerDialog::loadProperties() {
    loading_ = true;
    const Element* element = currentElement();
    const Band* band = currentBand();
    const bool isElement = element != nullptr;
    const bool isText = isElement && element->kind == ElementKind::Text;
    const bool isBarcode = isElement && element->kind == ElementKind::Barcode;
    editText_->setEnabled(isText || isBarcode);
    for (QWidget* w : {static_cast<QWidget*>(editX_), static_cast<QWidget*>(editY_),
                       static_cast<QWidget*>(editWidth_), static_cast<QWidget*>(editHeight_)})
        w->setEnabled(isElement);
    for (QWidget* w : {static_cast<QWidget*>(editFontSize_), static_cast<QWidget*>(editBold_),
                       static_cast<QWidget*>(editAlign_), static_cast<QWidget*>(editVerticalAlign_),
                       static_cast<QWidget*>(editWrap_), static_cast<QWidget*>(editFrame_),
                       static_cast<QWidget*>(editDecimals_)})
        w->setEnabled(isText);
    editSymbology_->setEnabled(isBarcode);
    editShowText_->setEnabled(isBarcode);
    editBandHeight_->setEnabled(band != nullptr);
    editDataset_->setEnabled(band && band->kind == BandKind::MasterData);
    editColumns_->setEnabled(band && band->kind == BandKind::MasterData);
    if (element) {
        // setPlainText() resets the cursor and the undo history, so a text that is already shown
        // is left alone.
        if (editText_->toPlainText() != element->text) editText_->setPlainText(element->text);
        editX_->setValue(element->rect.x());
        editY_->setValue(element->rect.y());
        editWidth_->setValue(element->rect.width());
        editHeight_->setValue(element->rect.height());
        editFontSize_->setValue(element->fontSize);
        editBold_->setChecked(element->bold);
        // Index and enum value are cast into each other here and in applyProperties(), so the
        // entries of both alignment boxes must keep the order of their enums.
        editAlign_->setCurrentIndex(int(element->align));
        editVerticalAlign_->setCurrentIndex(int(element->verticalAlign));
        editWrap_->setChecked(element->wordWrap);
        editFrame_->setChecked(element->frame.any());
        editDecimals_->setValue(element->decimals);
        // findText() gives -1 for a name that is not in the list; qMax turns that into the first
        // entry, code128.
        editSymbology_->setCurrentIndex(qMax(0, editSymbology_->findText(element->symbology)));
        editShowText_->setChecked(element->showText);
    } else {
        editText_->clear();
    }
    if (band) {
        editBandHeight_->setValue(band->height);
        editDataset_->setText(band->dataset);
        editColumns_->setValue(band->columns);
    }
    editPaperWidth_->setValue(working_.paperSize.width());
    editPaperHeight_->setValue(working_.paperSize.height());
    // The order left, top, right, bottom is shared with the form's labels and with the QMarginsF
    // built in applyProperties().
    editMargin_[0]->setValue(working_.margins.left());
    editMargin_[1]->setValue(working_.margins.top());
    editMargin_[2]->setValue(working_.margins.right());
    editMargin_[3]->setValue(working_.margins.bottom());
    loading_ = false;
}

// Writes the whole panel back, whichever field was changed. This relies on loadProperties() having
// filled the fields from the same band and element, so each change of band_ or element_ must be
// followed by it.
void DesignerDialog::applyProperties() {
    if (loading_) return;
    if (Element* element = currentElement()) {
        if (element->kind == ElementKind::Text || element->kind == ElementKind::Barcode)
            element->text = editText_->toPlainText();
        element->rect = QRectF(editX_->value(), editY_->value(), editWidth_->value(), editHeight_->value());
        if (element->kind == ElementKind::Text) {
            element->fontSize = editFontSize_->value();
            element->bold = editBold_->isChecked();
            element->align = HorizontalAlign(editAlign_->currentIndex());
            element->verticalAlign = VerticalAlign(editVerticalAlign_->currentIndex());
            element->wordWrap = editWrap_->isChecked();
            // The check box sets or clears all four sides; a frame of some sides only stays as it is.
            if (editFrame_->isChecked() != element->frame.any()) {
                const bool on = editFrame_->isChecked();
                element->frame = Frame{on, on, on, on};
            }
            element->decimals = editDecimals_->value();
        }
        if (element->kind == ElementKind::Barcode) {
            element->symbology = editSymbology_->currentText();
            element->showText = editShowText_->isChecked();
        }
    }
    if (Band* band = currentBand()) {
        band->height = editBandHeight_->value();
        // The same condition as in loadProperties(), which enables these two fields for this kind
        // of band only.
        if (band->kind == BandKind::MasterData) {
            band->dataset = editDataset_->text().trimmed();
            band->columns = editColumns_->value();
        }
    }
    working_.paperSize = QSizeF(editPaperWidth_->value(), editPaperHeight_->value());
    working_.margins = QMarginsF(editMargin_[0]->value(), editMargin_[1]->value(), editMargin_[2]->value(),
                                 editMargin_[3]->value());
    changed();
    // The call comes from a panel widget and not from a scene item, so the rebuild need not wait.
    buildScene();
}

// Builds the list again from the table in row order. A row without a name is left out of the
// template but stays in the table, and a missing expression becomes an empty one. The scene shows
// fields unfilled, so it needs no rebuild.
void DesignerDialog::applyVariables() {
    if (loading_) return;
    QVector<Variable> variables;
    for (int row = 0; row < editVariables_->rowCount(); ++row) {
        // item() gives null for a cell that was never filled, as in a row just added.
        const QTableWidgetItem* name = editVariables_->item(row, 0);
        const QTableWidgetItem* expression = editVariables_->item(row, 1);
        if (!name || name->text().trimmed().isEmpty()) continue;
        variables.append({name->text().trimmed(), expression ? expression->text() : QString()});
    }
    working_.variables = variables;
    changed();
}

// To be called after each edit of working_: the mark decides whether reject() offers to save.
void DesignerDialog::changed() {
    modified_ = true;
}

// Takes over the place at which an item was dropped. The item already stands there, so only the
// panel is reloaded. The indexes come from the item and are checked against the template before
// use.
void DesignerDialog::moveElement(int band, int element, const QPointF& topLeft) {
    if (band < 0 || band >= working_.bands.size() || element < 0 ||
        element >= working_.bands[band].elements.size())
        return;
    QRectF& rect = working_.bands[band].elements[element].rect;
    rect.moveTopLeft(QPointF(qMax(0.0, topLeft.x()), qMax(0.0, topLeft.y())));
    changed();
    band_ = band;
    element_ = element;
    loadProperties();
}

void DesignerDialog::resizeElement(int band, int element, const QSizeF& size) {
    if (band < 0 || band >= working_.bands.size() || element < 0 ||
        element >= working_.bands[band].elements.size())
        return;
    // The same limits as during the drag: the width is at least 1, and the height may be 0.
    working_.bands[band].elements[element].rect.setSize(
        QSizeF(qMax(1.0, size.width()), qMax(0.0, size.height())));
    changed();
    band_ = band;
    element_ = element;
    loadProperties();
}

void DesignerDialog::resizeBand(int band, double height) {
    if (band < 0 || band >= working_.bands.size()) return;
    working_.bands[band].height = qMax(1.0, height);
    changed();
    band_ = band;
    // Makes the band itself current, so the rebuild below selects it and not an element.
    element_ = -1;
    loadProperties();
    // The bands below move; the scene is rebuilt once the mouse event that got here is over.
    QMetaObject::invokeMethod(
        this, [this] { buildScene(); }, Qt::QueuedConnection);
}

// Appends the element to the current band and makes it current. Without a current band the first
// one is taken, and an empty template gets a data band first. Being last in its band, the new
// element is drawn above the others where they overlap.
void DesignerDialog::addElement(Element element) {
    if (!currentBand()) {
        if (working_.bands.isEmpty()) addBand(BandKind::MasterData);
        band_ = 0;
    }
    // Taken only after addBand(), whose insertion may move the bands in memory.
    Band& band = *currentBand();
    band.elements.append(element);
    element_ = int(band.elements.size()) - 1;
    changed();
    buildScene();
    loadProperties();
}

void DesignerDialog::addText() {
    Element element;
    element.kind = ElementKind::Text;
    element.rect = QRectF(1, 0.5, 30, 5);
    element.text = "文本";
    addElement(element);
}

void DesignerDialog::addBarcode() {
    Element element;
    element.kind = ElementKind::Barcode;
    element.rect = QRectF(1, 0.5, 40, 15);
    element.symbology = "code128";
    // The bracket makes shownElement() draw the sample code 12345678 in the designer.
    element.text = "[frxDBDataset1.\"tm_code\"]";
    addElement(element);
}

void DesignerDialog::addPicture() {
    const QString file = ui::chooseOpenFile("选择图片", "图片 (*.jpg *.jpeg *.png *.bmp)");
    if (file.isEmpty()) return;
    const QImage image(file);
    // An image is null when the file cannot be read or its format is not known.
    if (image.isNull()) {
        ui::showRefusal("无法读取所选图片！");
        return;
    }
    // Pictures are kept as JPEG inside the template, whatever file they came from.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    Element element;
    element.kind = ElementKind::Picture;
    // The height follows the picture's proportions in whole millimetres: 800 by 600 pixels give 30
    // * 600 / 800 = 22. qMax guards the division.
    element.rect = QRectF(1, 0.5, 30, 30 * image.height() / qMax(1, image.width()));
    element.picture = bytes;
    addElement(element);
}

void DesignerDialog::addLine() {
    Element element;
    element.kind = ElementKind::Line;
    // A line is an element of height 0, here as wide as the space between the margins.
    element.rect = QRectF(0, 0.5, contentWidth(working_), 0);
    addElement(element);
}

void DesignerDialog::addBand(BandKind kind) {
    Band band;
    band.kind = kind;
    band.height = kind == BandKind::MasterData ? 6 : 12;
    if (kind == BandKind::MasterData) band.dataset = "frxDBDataset1";
    // Bands keep the order in which they print.
    qsizetype at = working_.bands.size();
    // The new band goes before the first one of a higher kind and so after those of its own: among
    // kinds valued 0, 2, 2 and 4 a new 2 lands at index 3. With no higher kind it goes to the end.
    for (qsizetype i = 0; i < working_.bands.size(); ++i) {
        if (int(working_.bands.at(i).kind) > int(kind)) {
            at = i;
            break;
        }
    }
    working_.bands.insert(at, band);
    band_ = int(at);
    element_ = -1;
    changed();
    // The bands after the new one have moved up by one index, and the rebuild gives their items
    // the new numbers.
    buildScene();
    loadProperties();
}

// Deletes the current element, or the band with all its elements when no element is current. After
// an element is deleted its band is current, so calling this again removes the band. After a band
// is deleted the first remaining one is current.
void DesignerDialog::deleteSelected() {
    Band* band = currentBand();
    if (!band) return;
    if (element_ >= 0) {
        band->elements.removeAt(element_);
        element_ = -1;
    } else {
        working_.bands.removeAt(band_);
        band_ = working_.bands.isEmpty() ? -1 : 0;
    }
    changed();
    buildScene();
    loadProperties();
}

// The copy goes into the report before save(), which writes the report's own layout. The mark is
// cleared last, so it stays set if save() throws. The dialog stays open and goes on with its copy.
void DesignerDialog::saveClick() {
    report_.layout() = working_;
    report_.save();
    modified_ = false;
}

// Goes through reject(), as Esc and the window's close button do, so each way out asks the same
// question.
void DesignerDialog::closeClick() {
    reject();
}

void DesignerDialog::reject() {
    // Answering no leaves the report as it was last saved here, since later edits are only in
    // working_.
    if (modified_ && ui::askYesNo("报表已修改，是否保存？")) saveClick();
    QDialog::reject();
}

// Opens the designer on this report. The dialog holds a reference to the report, so it must not
// outlive it; as a local object it ends with this call.
void Report::design() {
    DesignerDialog dialog(*this);
    ui::showModal(dialog);
}

} // namespace report
