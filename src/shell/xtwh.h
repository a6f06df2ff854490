#pragma once

#include "platform/ui/formbase.h"

#include <QHash>
#include <QVector>

class QPushButton;

namespace shell {

// One function of the maintenance hub.
struct HubFunction {
    enum class Guard { None, Right, Administrator, Nothing };
    QString button;  // objectName of its button
    QString caption; // text of its button
    bool shown;
    Guard guard;
    QString module; // for Guard::Right
    int position;
    QString refusal; // the action of the refusal
    QString form;    // the form it opens; empty for nothing
};
// The functions of the hub, buttons first in their fixed order, then the two branch
// functions that have no button.
const QVector<HubFunction>& hubFunctions();

// "系统维护": one button per maintenance function, each under its own guard.
class TF_Xtwh : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Xtwh(QWidget* parent = nullptr);

    QPushButton* button(const QString& name) const { return buttons_.value(name); }
    // Runs the function of a button (or of a function without a button: "fdsz", "fdexport").
    void run(const QString& name);
    void dispMsg(const QString& action);
    void dispMsg2();

private:
    QHash<QString, QPushButton*> buttons_;
};

} // namespace shell
