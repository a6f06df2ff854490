#pragma once

#include "platform/report/report.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace report {

// The template designer: the page's bands one below the other, their elements moved and sized
// with the mouse or in the property panel, and saved to the report's file.
class DesignerDialog : public QDialog {
    Q_OBJECT
public:
    explicit DesignerDialog(Report& report, QWidget* parent = nullptr);

    const Template& working() const { return working_; }
    bool isModified() const { return modified_; }

    // The selection: an element of a band, a band alone (element -1), or the page (band -1).
    void select(int band, int element = -1);
    int selectedBand() const { return band_; }
    int selectedElement() const { return element_; }

    // What the mouse does on the canvas, in millimetres within the band.
    void moveElement(int band, int element, const QPointF& topLeft);
    void resizeElement(int band, int element, const QSizeF& size);
    void resizeBand(int band, double height);

public slots:
    void addText();
    void addBarcode();
    void addPicture();
    void addLine();
    void addBand(BandKind kind);
    void deleteSelected();
    void saveClick();
    void closeClick();

protected:
    void reject() override;

private:
    void buildScene();
    void loadProperties();
    void applyProperties();
    void applyVariables();
    void addElement(Element element);
    void changed();
    Band* currentBand();
    Element* currentElement();

    Report& report_;
    Template working_;
    bool modified_ = false;
    bool loading_ = false;
    int band_ = -1;
    int element_ = -1;

    QGraphicsScene* scene_ = nullptr;
    QGraphicsView* view_ = nullptr;
    QPlainTextEdit* editText_ = nullptr;
    QDoubleSpinBox* editX_ = nullptr;
    QDoubleSpinBox* editY_ = nullptr;
    QDoubleSpinBox* editWidth_ = nullptr;
    QDoubleSpinBox* editHeight_ = nullptr;
    QDoubleSpinBox* editFontSize_ = nullptr;
    QCheckBox* editBold_ = nullptr;
    QComboBox* editAlign_ = nullptr;
    QComboBox* editVerticalAlign_ = nullptr;
    QCheckBox* editWrap_ = nullptr;
    QCheckBox* editFrame_ = nullptr;
    QSpinBox* editDecimals_ = nullptr;
    QComboBox* editSymbology_ = nullptr;
    QCheckBox* editShowText_ = nullptr;
    QDoubleSpinBox* editBandHeight_ = nullptr;
    QLineEdit* editDataset_ = nullptr;
    QSpinBox* editColumns_ = nullptr;
    QDoubleSpinBox* editPaperWidth_ = nullptr;
    QDoubleSpinBox* editPaperHeight_ = nullptr;
    QDoubleSpinBox* editMargin_[4] = {};
    QTableWidget* editVariables_ = nullptr;
};

} // namespace report
