#pragma once

#include "platform/ui/formbase.h"

#include <QHash>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {
class CheckTree;
}

namespace shell {

// "增加角色" (both modes): the role's name and the check tree of its rights. The mode comes
// from dialogMode: "add" or "modi" (the current row of the role list).
class TF_Role_Add : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Role_Add(QWidget* parent = nullptr);

    QLineEdit* tname;
    ui::CheckTree* chkTree;
    QCheckBox* chkSele;
    QPushButton* btnOK;
    QPushButton* btnExit;

    // The texts of the groups shown, walking the tree from top to bottom.
    QHash<QString, QString> rightsTexts() const;

public slots:
    void btnOKClick();
    void btnExitClick();
    void chkSeleClick();

protected:
    void FormActivate() override;

private:
    QString mode_;
    qint64 roleId_ = 0;
};

} // namespace shell
