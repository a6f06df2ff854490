#include "shell/loading.h"

#include "shell/artwork.h"

#include "schema/productinfo.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

TF_Loading::TF_Loading(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Loading");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(480, 300);
    // The splash closes by its timer only.
    bindKey(Qt::Key_Escape, std::function<void()>());

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    Image1->setGeometry(rect());
    Image1->setPixmap(splashPicture(size()));

    lMsg = new QLabel(this);
    lMsg->setObjectName("lMsg");
    lMsg->setGeometry(24, height() - 44, width() - 48, 24);
    lMsg->setStyleSheet("color: white; background: transparent;");

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    connect(Timer1, &QTimer::timeout, this, &TF_Loading::Timer1Timer);
}

void TF_Loading::FormActivate() {
    // The locale's date format and the database engine's files are no concern here: dates are
    // always written "yyyy-MM-dd" by our own code, and the engine is linked into the program.
    schema::setProductInfo();
    setWindowTitle(schema::productInfo().brand + "Brenmoor管理系统");
    Timer1->start(1000);
    lMsg->setText("正在装载系统......");
    loadStep = 1;
}

void TF_Loading::Timer1Timer() {
    // One step per tick: the three texts each stay about a second, the third tick closes.
    if (loadStep == 3) {
        Timer1->stop();
        closeForm(QDialog::Accepted);
    } else if (loadStep == 2) {
        lMsg->setText("系统即将启动......");
        loadStep = 3;
    } else if (loadStep == 1) {
        lMsg->setText("正在设置环境参数......");
        loadStep = 2;
    }
}

} // namespace shell
