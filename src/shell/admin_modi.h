#pragma once

#include "shell/admin_add.h"

namespace shell {

// "修改操作员": the operator of the current row of the operator list.
class TF_Admin_Modi : public OperatorDialog {
    Q_OBJECT
public:
    explicit TF_Admin_Modi(QWidget* parent = nullptr);

    qint64 operatorId() const { return id_; }

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    qint64 id_ = 0;
};

} // namespace shell
