#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

class QPushButton;

namespace ui {
class Grid;
}

namespace sales {

// The customer list that a form shows beside its customer box: the shared customer list (the
// customers not forbidden, under the warehouse binding), filtered as the operator types in the
// box; "确定(F5)" or a double click takes the focused customer, "退出(Esc)" hides the list.
class CustomerPanel : public QFrame {
    Q_OBJECT
public:
    // The fields the typed text is looked for in (contains).
    CustomerPanel(QWidget* parent, QStringList searchedFields);

    // Opens the shared list again and shows every customer, or those matching the text.
    void showAll();
    void showMatching(const QString& text);
    void takeFocused();

    ui::Grid* gridKh = nullptr;
    QPushButton* btnKhOK = nullptr;
    QPushButton* btnKhExit = nullptr;

signals:
    void chosen(const QString& code, const QString& name);

private:
    void reopen();
    QStringList fields_;
};

} // namespace sales
