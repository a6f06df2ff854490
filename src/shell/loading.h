#pragma once

#include "platform/ui/formbase.h"

class QLabel;
class QTimer;

namespace shell {

// The splash of both programs: three status texts a second apart, then it closes itself.
class TF_Loading : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Loading(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* lMsg;
    QTimer* Timer1;
    int loadStep = 0;

public slots:
    void Timer1Timer();

protected:
    void FormActivate() override;
};

} // namespace shell
