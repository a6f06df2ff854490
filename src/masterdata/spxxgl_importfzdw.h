#pragma once

#include "forms/importwizard.h"
#include "masterdata/auxunitimport.h"

#include <QHash>

namespace masterdata {

// "商品辅助单位数据导入": further units of existing goods from a workbook (goods code, name, unit,
// factor and barcode by position). Reading a workbook stages its rows with their marks among
// the operator's working rows and adds the units the unit list lacks; 导入 inserts the rows
// that may be imported, their prices the goods' times the factor.
class TF_Spxxgl_ImportFzdw : public forms::ImportWizard {
    Q_OBJECT
public:
    explicit TF_Spxxgl_ImportFzdw(QWidget* parent = nullptr);

protected:
    void FormActivate() override;
    QString shownText(const db::ResultSet& rows, int row) const override;
    QStringList shownValues(const db::ResultSet& rows, int row) const override;
    RowCheck checkRow(const db::ResultSet& rows, int row) const override;
    bool importRow(const db::ResultSet& rows, int row, QString& status) override;
    void listingStarting() override;
    void previewBuilt() override;
    QString countsText(const Counts& counts) const override;
    void afterImport() override;

private:
    static AuxUnitRow rowOf(const db::ResultSet& rows, int row);

    // The rows before a sheet row that are to be imported, filled as the listing is built.
    mutable QVector<AuxUnitRow> taken_;
    mutable QVector<int> takenRows_;
    mutable QHash<int, AuxUnitCheck> checks_;
    QHash<int, qlonglong> staged_; // sheet row → working row id
};

} // namespace masterdata
