#pragma once

#include "forms/importwizard.h"

#include <QSet>
#include <QString>

namespace production {

// "产品配料导入": bill-of-materials rows of one product (dialogKey) from the first sheet of a
// workbook: material code, name, quantity per product, warehouse name and note, by position.
class TF_Cppl_Import : public forms::ImportWizard {
    Q_OBJECT
public:
    explicit TF_Cppl_Import(QWidget* parent = nullptr);

    const QString& product() const { return product_; }
    void setProduct(const QString& product) { product_ = product; }

protected:
    void FormActivate() override;
    void sheetRead(const db::ResultSet& rows) override;
    QString shownText(const db::ResultSet& rows, int row) const override;
    QStringList shownValues(const db::ResultSet& rows, int row) const override;
    RowCheck checkRow(const db::ResultSet& rows, int row) const override;
    bool importRow(const db::ResultSet& rows, int row, QString& status) override;
    QString countsText(const Counts& counts) const override;

private:
    QString product_;
    // The materials the bill had when the workbook was read.
    QSet<QString> existing_;
};

} // namespace production
