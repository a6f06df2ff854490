#pragma once

#include "forms/queryform.h"
#include "platform/db/statement.h"

#include <QDate>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace ui {
class Grid;
enum class DateShortcut;
} // namespace ui

namespace shell {

// The rows of jxc_log from the start date to the end of the end date whose note or operator
// contains the keyword (any row for an empty keyword), newest first.
db::Statement logSearchStatement(const QDate& begin, const QDate& end, const QString& keyword);

// "查看日志": the operation log by a date range and a keyword; "清空" clears it.
class TF_ViewLog : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_ViewLog(QWidget* parent = nullptr);

    QDateEdit* tdate11;
    QDateEdit* tdate12;
    QPushButton* btnSearch1;
    QLineEdit* tname;
    QPushButton* btn_Dele;
    ui::Grid* cxGrid;

    void applyShortcut(ui::DateShortcut shortcut);

public slots:
    void btnSearch1Click() { search(0); }
    void btn_DeleClick();

protected:
    void FormActivate() override;
};

} // namespace shell
