#pragma once

#include "forms/importwizard.h"

namespace purchasing {

// The spreadsheet import of purchase lines ("采购单据导入"): the first sheet's rows (goods code,
// name, unit price, quantity, note by position) checked and shown, and the correct ones added
// as lines of the document under entry.
class TF_Cgjh_Import : public forms::ImportWizard {
    Q_OBJECT
public:
    TF_Cgjh_Import();

protected:
    QString shownText(const db::ResultSet& rows, int row) const override;
    QStringList shownValues(const db::ResultSet& rows, int row) const override;
    RowCheck checkRow(const db::ResultSet& rows, int row) const override;
    bool importRow(const db::ResultSet& rows, int row, QString& status) override;
    QString countsText(const Counts& counts) const override;
    void afterImport() override;
};

} // namespace purchasing
