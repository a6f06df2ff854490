#pragma once

#include "sales/bjgl_sele.h"

namespace sales {

// The price edit of one staged line ("bjgl_add"), customer quotation ("bjgl") or supplier
// quotation ("bjgl2"), named by dialogMode, the record's id in dialogExtra; only the price
// changes.
class TF_Bjgl_Modi : public QuotedPriceDialog {
    Q_OBJECT
public:
    explicit TF_Bjgl_Modi(QWidget* parent = nullptr);

protected:
    void FormActivate() override;
    double startingPrice() const override { return price_; }
    bool acceptRecord() override;

private:
    QString tag_;
    qint64 id_ = 0;
    double price_ = 0;
};

} // namespace sales
