#pragma once

#include "forms/importwizard.h"

namespace inventory {

// "盘点数据导入": counted quantities (first column) and goods codes (second column) of a
// workbook become lines of the count under entry, each against the warehouse's stock and cost.
class TF_Kcpd_Import : public forms::ImportWizard {
    Q_OBJECT
public:
    explicit TF_Kcpd_Import(QWidget* parent = nullptr);

    QLabel* lblWarehouse = nullptr; // "盘点仓库是："

protected:
    void FormActivate() override;
    QString shownText(const db::ResultSet& rows, int row) const override;
    RowCheck checkRow(const db::ResultSet& rows, int row) const override;
    bool importRow(const db::ResultSet& rows, int row, QString& status) override;
    void sheetRead(const db::ResultSet& rows) override;
    QString countsText(const Counts& counts) const override;
    void afterImport() override;

private:
    QString number_;
    QString warehouse_;
};

} // namespace inventory
