#pragma once

#include "platform/ui/formbase.h"

#include <QHash>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace till {

// "快捷键设置": assigns a key to each till function of the sales screen.
class TF_PosKey : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_PosKey(QWidget* parent = nullptr);

    // The key box of each function, by its caption ("付款结账").
    QHash<QString, QLineEdit*> keyBoxes;
    QLabel* lHint;
    QPushButton* btnStart;
    QPushButton* btnSave;
    QPushButton* btnExit;

    QLineEdit* keyBox(const QString& functionName) const { return keyBoxes.value(functionName); }
    // A key released in a function's box.
    void saveValue(const QString& functionName, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

public slots:
    void btnStartClick();
    void btnSaveClick();
    void btnExitClick();

protected:
    void FormActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace till
