#pragma once

#include "platform/ui/formbase.h"

#include <QHash>
#include <QString>

class QComboBox;
class QPushButton;

namespace inventory {

// "库存调拨高级查询": the out-warehouse, in-warehouse and handler filters of the transfer query.
class TF_Kcdb_Cx : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Kcdb_Cx(QWidget* parent = nullptr);

    // The chosen codes by header column ("-1": no filter).
    QHash<QString, QString> filters() const;
    void btnOKClick();

    QComboBox* comOut = nullptr;
    QComboBox* comIn = nullptr;
    QComboBox* comUser = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;
};

} // namespace inventory
