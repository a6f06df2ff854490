#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/formbase.h"
#include "platform/ui/recorddialog.h"

class QPushButton;
class QTabWidget;

namespace ui {
class Grid;
}

namespace masterdata {

// "单据备注信息设置": the preset note texts and the notes typed on earlier purchase documents;
// 确定 writes the chosen text into the note field the calling form handed over under its tag.
class TF_Djbz : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Djbz(QWidget* parent = nullptr);

    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    ui::Grid* cxGridView1; // the presets
    ui::Grid* cxGridView2; // the history
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDele;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void openPresets();

public slots:
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnOKClick();

protected:
    void FormActivate() override;

private:
    QString focusedPreset(const char* column) const;
    void showPresetDialog(const QString& flag);

    db::ResultSet Q_Djbz;
    db::ResultSet Q_DjbzLs;
};

// "增加常用备注信息" / "修改常用备注信息": btnFlag "1" adds a preset, "2" modifies the one
// whose code the list hands over.
class TF_Djbz_Add : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Djbz_Add(QWidget* parent = nullptr);

    QLineEdit* tname;
    QString btnFlag;
    QString presetCode;

protected:
    void FormActivate() override;
    bool acceptRecord() override;
};

} // namespace masterdata
