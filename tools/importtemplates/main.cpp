// Build-time tool: writes the empty import workbooks of 模板文件/ into the folder given.
#include "masterdata/importtemplates.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: importtemplates <folder>\n");
        return 2;
    }
    // Command-line bytes are in the local encoding, so a folder name with Chinese characters needs
    // this conversion.
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too and accepts an existing folder. The result is not checked
    // here; writing reports its own failures as SheetError.
    QDir().mkpath(folder);
    try {
        for (const masterdata::ImportTemplate& each : masterdata::importTemplates())
            sheet::writeWorkbook(QDir(folder).filePath(each.file), {each.sheet});
    } catch (const sheet::SheetError& error) {
        std::fprintf(stderr, "%s\n", error.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
