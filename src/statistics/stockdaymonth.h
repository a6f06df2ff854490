#pragma once

#include "forms/queryform.h"

class QLineEdit;

namespace statistics {

// The stock ledger per partner, goods and day ("日报") or month ("月报"), with the ledger rows
// behind the focused total below: the stock-in side per supplier or the stock-out side per
// customer, with cost and profit.
class StockDayMonthReport : public forms::QueryForm {
    Q_OBJECT
public:
    enum class Side { In, Out };
    StockDayMonthReport(Side side, QWidget* parent);

    QLineEdit* tKey1 = nullptr;             // goods of the daily tab
    QLineEdit* tKey2 = nullptr;             // goods of the monthly tab
    QLineEdit* dailyPartnerBox = nullptr;   // tGhsName / tKhName
    QLineEdit* monthlyPartnerBox = nullptr; // tghsname1 / tKhName1

protected:
    void resetPeriod(int index) override;
    void activated() override;
    QList<QPair<QString, QString>> reportVariables(int index) override;

private:
    db::Statement totals(int index) const;
    db::Statement rows(int index, int row) const;

    Side side_;
};

// "入库日报月报": purchases and purchase returns per supplier.
class TF_Rkrbyb : public StockDayMonthReport {
    Q_OBJECT
public:
    explicit TF_Rkrbyb(QWidget* parent = nullptr) : StockDayMonthReport(Side::In, parent) {}
};

// "出库日报月报": sales and customer returns per customer.
class TF_Ckrbyb : public StockDayMonthReport {
    Q_OBJECT
public:
    explicit TF_Ckrbyb(QWidget* parent = nullptr) : StockDayMonthReport(Side::Out, parent) {}
};

} // namespace statistics
