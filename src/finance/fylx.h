#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/listform.h"
#include "platform/ui/recorddialog.h"

class QLineEdit;
class QPushButton;

namespace finance {

// "类型": the expense types, or the income types when opened with the caller tag "add1".
class TF_Fylx : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_Fylx(QWidget* parent = nullptr);

    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDele;

    void search() override;

public slots:
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();

protected:
    void FormActivate() override;

private:
    void showType(const QString& mode, const QString& id);
    bool income_ = false;
    db::ResultSet rows_;
};

// "类型设置": adds a type of the list's direction (dialogMode "add", the direction in
// dialogExtra: "1" income) or changes one ("modi", its id in dialogKey).
class TF_Fylx_Sele : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Fylx_Sele(QWidget* parent = nullptr);

    QLineEdit* tname;
    QLineEdit* tnote;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    qint64 id_ = 0;
    bool income_ = false;
};

} // namespace finance
