#pragma once

#include "platform/db/query.h"
#include "platform/ui/formbase.h"

class QLabel;
class QPushButton;

namespace ui {
class Grid;
}

namespace till {

// "补打当天小票": today's till sales of every operator, one of which prints its receipt again.
class TF_Posxs_Dyxp : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Dyxp(QWidget* parent = nullptr);

    void setDjList();
    void btnPrintClick();
    QString selectedNumber() const;

    ui::Grid* cxGrid = nullptr;
    QLabel* lblDetails = nullptr;
    ui::Grid* cxGridSp = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExit = nullptr;

    db::Query Q_Xp{"Q_Xp"};
    db::Query Q_XpSp{"Q_XpSp"};

protected:
    void FormActivate() override;
    void FormClose() override;
};

} // namespace till
