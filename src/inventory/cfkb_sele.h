#pragma once

#include "inventory/composition.h"
#include "platform/ui/formbase.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace inventory {

// The line editor of a split result or a bundle component: its unit cost (proposed as the
// goods' cost in the line's warehouse at the document's date) and quantity. The mode
// (dialogMode) says which row it writes: "cfkb" a line of the entry tab and "cfkb_sh" a line of
// the selected pending document (both by id in dialogKey), "cfkb_add" a new working row of the
// goods in dialogKey, "cfkb_modi" a working row by id.
class CompositionLineEditor : public ui::FormBase {
    Q_OBJECT
public:
    CompositionLineEditor(QWidget* parent, Composition kind, const char* objectName, const QString& caption);

    void comCkChange();
    void btnOKClick();

    QLabel* lblGoods = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblUnit = nullptr;
    QLabel* lblMaker = nullptr;
    QLabel* lblColour = nullptr;
    QLabel* lblStock = nullptr; // the goods' stock over all warehouses
    QLabel* lblNote = nullptr;
    QLabel* lblPreset = nullptr; // split: "预设进价："
    QLabel* lblPresetCaption = nullptr;
    QLabel* lblCostCaption = nullptr;
    QLineEdit* tCost = nullptr;
    QLineEdit* tQty = nullptr;
    QComboBox* comCk = nullptr; // split: "入库仓库："
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // The warehouse of the line.
    QString warehouse() const;

protected:
    void FormActivate() override;

private:
    Composition kind_;
    QString mode_;
    QString key_;
    QString goods_;
    QString warehouse_;
    QString date_;
    QString number_; // the document of a line edited
    bool filling_ = false;
};

// "商品信息(商品拆分)".
class TF_Cfkb_Sele : public CompositionLineEditor {
    Q_OBJECT
public:
    explicit TF_Cfkb_Sele(QWidget* parent = nullptr);
};

// "商品信息(商品捆绑)".
class TF_Cfkb_Sele2 : public CompositionLineEditor {
    Q_OBJECT
public:
    explicit TF_Cfkb_Sele2(QWidget* parent = nullptr);
};

} // namespace inventory
