#include "forms/importwizard.h"

#include "platform/db/transaction.h"
#include "platform/os/programfolder.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/controls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace forms {

ImportWizard::ImportWizard(const QString& caption, const QString& templateFile, QWidget* parent)
    : ui::FormBase(parent), caption_(caption), templateFile_(templateFile) {
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    auto* link = new QLabel("<a href=\"template\">软件提供的Excel模板</a>", this);
    link->setObjectName("urlExcel");
    connect(link, &QLabel::linkActivated, this, [this] { urlExcelClick(); });
    outer->addWidget(link);
    fileLabel = new QLabel(this);
    fileLabel->setObjectName("fileLabel");
    outer->addWidget(fileLabel);
    previewGrid = new ui::Grid(this);
    previewGrid->setObjectName("previewGrid");
    previewGrid->addColumn("tick", "选择")->setEditor(ui::CellEditor::Check);
    previewGrid->addColumn("shown", "数据");
    previewGrid->addColumn("status", "导入状态");
    outer->addWidget(previewGrid, 1);
    btnOpen = ui::makeButton(this, "打开文件", "btnOpen");
    btnImport = ui::makeButton(this, "导入", "btnImport");
    btnExit = ui::makeButton(this, "取消", "btnExit");
    outer->addLayout(ui::buttonRow({btnOpen, btnImport, btnExit}));
    btnImport->setEnabled(false);
    connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
    connect(btnImport, &QPushButton::clicked, this, &ImportWizard::btnImportClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(previewGrid, &ui::Grid::cellEdited, this, [this](int row, const QString& field) {
        if (field == "tick" && row >= 0 && row < preview_.size())
            preview_[row].ticked = previewGrid->value(row, "tick").toInt() != 0;
    });
}

QString ImportWizard::markText(Mark mark) {
    switch (mark) {
    case Mark::Ready:
        return "可导入";
    case Mark::Exists:
        return "已存在";
    case Mark::Refused:
        return "不能导入";
    case Mark::Imported:
        return "已导入";
    }
    return QString();
}

void ImportWizard::urlExcelClick() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(os::programPath(templateFile_)));
}

bool ImportWizard::btnOpenClick() {
    const QString path = ui::chooseOpenFile(caption_, "Excel 工作簿 (*.xlsx *.xls)");
    if (path.isEmpty()) return false;
    return openWorkbook(path);
}

bool ImportWizard::openWorkbook(const QString& path) {
    try {
        sheet_ = sheet::rowsUnderHeader(sheet::readSheetCells(path, 0));
    } catch (const sheet::SheetError&) {
        ui::showRefusal("您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
        return false;
    }
    for (const QString& column : requiredColumns()) {
        if (!sheet_.hasColumn(column)) {
            ui::showRefusal("导入文件缺少“" + column + "”列，不能进行导入操作！");
            sheet_ = db::ResultSet();
            return false;
        }
    }
    path_ = path;
    fileLabel->setText(QFileInfo(path).fileName());
    sheetRead(sheet_);
    buildPreview();
    return true;
}

void ImportWizard::buildPreview() {
    preview_.clear();
    for (int row = 0; row < sheet_.recordCount(); ++row) {
        if (!listed(sheet_, row)) continue;
        PreviewRow entry;
        entry.sheetRow = row;
        entry.shown = shownText(sheet_, row);
        entry.check = checkRow(sheet_, row);
        entry.ticked = entry.check.mark == Mark::Ready;
        preview_.append(entry);
    }
    counts_ = {};
    showPreview();
}

void ImportWizard::showPreview() {
    QVector<QVector<QVariant>> rows;
    rows.reserve(preview_.size());
    for (const PreviewRow& row : preview_) {
        QString status = row.status;
        if (status.isEmpty())
            status = row.check.reason.isEmpty() ? markText(row.check.mark)
                                                : markText(row.check.mark) + "：" + row.check.reason;
        rows.append({row.ticked ? 1 : 0, row.shown, status});
    }
    previewGrid->setResultSet(db::ResultSet({{"tick", "bit"}, {"shown", "text"}, {"status", "text"}}, rows));
    btnImport->setEnabled(!preview_.isEmpty());
}

void ImportWizard::setAllTicked(bool ticked) {
    for (PreviewRow& row : preview_)
        row.ticked = ticked;
    showPreview();
    btnImport->setEnabled(ticked && !preview_.isEmpty());
}

void ImportWizard::setTicked(int previewRow, bool ticked) {
    if (previewRow < 0 || previewRow >= preview_.size()) return;
    preview_[previewRow].ticked = ticked;
    showPreview();
}

QString ImportWizard::countsText(const Counts& c) const {
    return QString("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条\r\n\r\n取消导入%4条")
        .arg(c.walked)
        .arg(c.inserted)
        .arg(c.refused)
        .arg(c.cancelled);
}

void ImportWizard::btnImportClick() {
    if (preview_.isEmpty()) {
        ui::showRefusal("模板中没有数据，不能进行导入操作！");
        return;
    }
    // Statuses and counts are taken over only when the whole import commits.
    QVector<PreviewRow> done = preview_;
    Counts counts;
    {
        db::Connection& connection = schema::database();
        db::Transaction tx(connection);
        for (PreviewRow& row : done) {
            ++counts.walked;
            if (!row.ticked) {
                ++counts.cancelled;
                continue;
            }
            row.check = checkRow(sheet_, row.sheetRow);
            if (row.check.mark != Mark::Ready) {
                row.status = row.check.reason.isEmpty() ? markText(row.check.mark) : row.check.reason;
                ++counts.refused;
                continue;
            }
            QString status;
            if (importRow(sheet_, row.sheetRow, status)) {
                row.check.mark = Mark::Imported;
                row.status = status.isEmpty() ? QString("导入成功") : status;
                row.ticked = false;
                ++counts.inserted;
            } else {
                row.check = {Mark::Refused, status};
                row.status = status;
                ++counts.refused;
            }
        }
        tx.commit();
    }
    preview_ = done;
    counts_ = counts;
    showPreview();
    ui::showInfo(countsText(counts_));
    afterImport();
}

} // namespace forms
