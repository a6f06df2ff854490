#include "platform/ui/application.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"

#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    ui::Application app(argc, argv);
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    ui::setErrorHandler([&](const std::exception& error) { dataModule.ApplicationEvents1Exception(error); });
    try {
        dataModule.DataModuleCreate();
    } catch (const std::exception& error) {
        ui::handleError(error);
    }
    if (dataModule.fatalErrorShown() || !dataModule.ADOConn.isOpen()) return 1;

    // Until the main window exists, the program shows which database it opened.
    QMainWindow window;
    window.setWindowTitle(schema::productInfo().productName + " " + schema::productInfo().version);
    auto* label = new QLabel(QString("数据库已打开：%1").arg(dataModule.ADOConn.path()), &window);
    label->setMargin(24);
    window.setCentralWidget(label);
    window.show();
    return app.exec();
}
