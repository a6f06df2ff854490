#pragma once

#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/ui/formbase.h"

#include <QDate>

class QDateEdit;
class QPushButton;

namespace ui {
class Grid;
}

namespace till {

// What the cashier rang up between the dates, per goods item: the lines of the operator's till
// sales and returns (returns net against the sales; hung sales are no takings), by goods code
// descending.
db::Statement cashierDetailStatement(const QString& operatorName, const QDate& from, const QDate& to);

// "打印当前收银员明细": the cashier's own sales per goods, and their print.
class TF_Posxs_Syymx : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Syymx(QWidget* parent = nullptr);

    void btnSearchClick();
    void btnPrinmxClick();

    QDateEdit* date1 = nullptr;
    QDateEdit* date2 = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnPrinmx = nullptr;
    QPushButton* btnExit = nullptr;
    ui::Grid* cxGrid = nullptr;
    // The data module's query of the rows.
    static db::Query& Q_PosxsSyy();

protected:
    void FormActivate() override;
    void FormClose() override;
};

} // namespace till
