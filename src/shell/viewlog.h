#pragma once

#include "platform/db/statement.h"
#include "platform/ui/listform.h"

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
class TF_ViewLog : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_ViewLog(QWidget* parent = nullptr);

    QDateEdit* tdate11;
    QDateEdit* tdate12;
    QPushButton* btnSearch1;
    QLineEdit* tname;
    QPushButton* btn_Dele;
    QPushButton* btn_Exit;
    ui::Grid* cxGrid;

    // What "today" is for the opening range and the shortcuts; the clock's date unless set.
    void setToday(const QDate& today);
    void applyShortcut(ui::DateShortcut shortcut);
    void search() override { btnSearch1Click(); }

public slots:
    void btnSearch1Click();
    void btn_DeleClick();
    void btn_ExitClick();

protected:
    void FormActivate() override;
    void FormClose() override;
};

} // namespace shell
