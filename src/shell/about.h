#pragma once

#include "platform/ui/formbase.h"

class QLabel;

namespace shell {

// The about box: a borderless picture with the maker's web address; Esc or a click on the
// picture closes it.
class TF_About : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_About(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* homeUrl;

protected:
    void FormActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace shell
