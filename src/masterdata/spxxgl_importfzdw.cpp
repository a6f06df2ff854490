/*
 * Imports further units of existing goods from a sheet read by column position, staging the rows
 * before any unit is inserted. checkRow judges a row against the accepted rows above it and
 * remembers the first verdict. previewBuilt writes the listed rows with those verdicts to the
 * operator's working rows and keeps their ids in staged_. importRow works from such an id alone,
 * so the listing must be built before a row is imported.
 */
#include "masterdata/spxxgl_importfzdw.h"

#include "business/datareset.h"
#include "business/session.h"
#include "masterdata/picklists.h"
#include "platform/db/resultset.h"
#include "platform/db/transaction.h"
#include "platform/ui/grid.h"
#include "schema/datamodule.h"

namespace masterdata {

TF_Spxxgl_ImportFzdw::TF_Spxxgl_ImportFzdw(QWidget* parent)
    : forms::ImportWizard("商品辅助单位数据导入", "模板文件/商品辅助单位模板.xlsx", parent) {
    setObjectName("TF_Spxxgl_ImportFzdw");
    addWorkbookNote("必须是已经存在的商品才可以导入辅助单位。");
    setPreviewColumns(
        {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"}, {"g_zhxs", "转换系数"}},
        "提示信息", "选择要导入的商品");
    // Every row that passed is imported: the listing has no tick to choose rows by.
    previewGrid->column("tick")->setVisible(false);
}

void TF_Spxxgl_ImportFzdw::FormActivate() {
    forms::ImportWizard::FormActivate();
}

// A sheet with fewer than five columns yields empty text for the absent ones: with three columns,
// factor and barcode are empty.
AuxUnitRow TF_Spxxgl_ImportFzdw::rowOf(const db::ResultSet& rows, int row) {
    const auto cell = [&](int column) {
        return column < rows.columnCount() ? rows.textAt(row, column).trimmed() : QString();
    };
    return {cell(0), cell(1), cell(2), cell(3), cell(4)};
}

void TF_Spxxgl_ImportFzdw::listingStarting() {
    // taken_ and takenRows_ run in parallel and must be emptied together. A verdict left in
    // checks_ would keep the same row number of a new sheet from being recorded.
    taken_.clear();
    takenRows_.clear();
    checks_.clear();
    staged_.clear();
}

QString TF_Spxxgl_ImportFzdw::shownText(const db::ResultSet& rows, int row) const {
    const QStringList values = shownValues(rows, row);
    return values[0] + "  " + values[1] + "  " + values[2] + " × " + values[3];
}

// The goods name shown is the stored one, as the check compares it with the sheet's.
QStringList TF_Spxxgl_ImportFzdw::shownValues(const db::ResultSet& rows, int row) const {
    const AuxUnitRow r = rowOf(rows, row);
    // Should several goods share a code, the one with the lowest id supplies the name.
    const QString stored = schema::getValue(
        db::Statement("select g_name from jxc_goods where g_sn = ? order by id limit 1", {r.goods}));
    return {r.goods, stored, r.unit, r.factor};
}

forms::ImportWizard::RowCheck TF_Spxxgl_ImportFzdw::checkRow(const db::ResultSet& rows, int row) const {
    const AuxUnitRow r = rowOf(rows, row);
    // Rows read before this one that may be imported take their units and barcodes.
    QVector<AuxUnitRow> before;
    int index = 0;
    for (const AuxUnitRow& earlier : taken_) {
        // Relies on rows being first checked from top to bottom, which keeps takenRows_ ascending.
        // With 0, 2, 5 taken, a repeated check of row 5 sees rows 0 and 2 and is not compared with
        // itself.
        if (index >= int(takenRows_.size()) || takenRows_[index] >= row) break;
        before.append(earlier);
        ++index;
    }
    const AuxUnitCheck check = checkAuxUnitRow(r, before);
    // Listing a row again must not take its unit twice. Mark 2 is a refusal, so such a row does
    // not stand in the way of later ones.
    if (!checks_.contains(row)) {
        checks_.insert(row, check);
        if (check.mark != "2") {
            taken_.append(r);
            takenRows_.append(row);
        }
    }
    if (check.mark == "0") return {Mark::Ready, QString()};
    return {check.mark == "1" ? Mark::Warned : Mark::Refused, check.note};
}

void TF_Spxxgl_ImportFzdw::previewBuilt() {
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    business::clearOperatorTemp();
    for (const PreviewRow& entry : preview()) {
        const AuxUnitRow r = rowOf(sheet(), entry.sheetRow);
        const AuxUnitCheck check = checks_.value(entry.sheetRow);
        // ts_sl holds the factor, ghs_sn the mark and a_name the key of the working rows. A factor
        // that is not a number is stored as 0.
        db.exec(
            db::Statement("insert into jxc_tempspxf2 (g_sn, ts_sl, ts_note, ghs_sn, a_name, dw_name, g_sptm) "
                          "values (?, ?, ?, ?, ?, ?, ?)",
                          {r.goods, r.factor.toDouble(), check.note, check.mark, business::workRowsKey(),
                           r.unit, r.barcode}));
        // The id is read before the unit list is touched, since an insert there would change the
        // last id.
        staged_.insert(entry.sheetRow, db.lastInsertId());
        // The unit list learns the unit whatever the row's mark.
        ensurePickListEntry(PickList::Unit, r.unit);
    }
    tx.commit();
}

bool TF_Spxxgl_ImportFzdw::importRow(const db::ResultSet& rows, int row, QString& status) {
    Q_UNUSED(rows)
    status = "导入成功";
    // A row that was not staged gives id 0.
    return insertStagedAuxUnit(staged_.value(row));
}

QString TF_Spxxgl_ImportFzdw::countsText(const Counts& counts) const {
    // Every walked row that was not inserted counts as failed: 10 walked and 7 inserted report 3.
    return QString("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条")
        .arg(counts.walked)
        .arg(counts.inserted)
        .arg(counts.walked - counts.inserted);
}

void TF_Spxxgl_ImportFzdw::afterImport() {
    {
        // The inner block ends the transaction object before the form closes.
        db::Transaction tx(schema::database());
        business::clearOperatorTemp();
        tx.commit();
    }
    closeForm(QDialog::Accepted);
}

} // namespace masterdata
