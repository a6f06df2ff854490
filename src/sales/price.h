#pragma once

#include "platform/ui/formbase.h"

#include <QList>

class QLabel;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace sales {

// "商品售价选择": the six sale prices of the goods a line editor shows; the one chosen goes into
// that editor's price box. dialogExtra "spxs" serves the sales line editor, any other value the
// customer-return line editor.
class TF_Price : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Price(QWidget* parent = nullptr);

    // The price of a level (0 preset, 1 to 5 the wholesale levels) taken over.
    void choose(int level);

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QList<ui::CurrencyEdit*> prices; // tspsj, tspsj1 … tspsj5
    QPushButton* btnCancel = nullptr;

protected:
    void FormActivate() override;

private:
    QDialog* opener() const;
};

} // namespace sales
