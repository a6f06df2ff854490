/*
 * Runs an import wizard on workbooks written to disk and a test database, with a small region
 * importer plugged in. Opening a workbook fills a preview, where checkRow gives a row its mark;
 * the import then walks the preview, checks ticked rows again and passes the accepted ones to
 * importRow. The tests follow that order and read the outcome from the preview, the counts, the
 * messages and jxc_zone. They also cover stepping back, a failing insert and files that are
 * refused.
 */
#include "business/numbering.h"
#include "business/texthelpers.h"
#include "forms/importwizard.h"
#include "formstesting.h"
#include "platform/ui/grid.h"

#include "platform/db/error.h"
#include "platform/sheet/workbook.h"
#include "schema/datamodule.h"
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

#include <QFile>

namespace {

using forms::ImportWizard;
using Mark = forms::ImportWizard::Mark;

// Regions from a workbook: a name that exists is marked, an empty one refused.
class RegionImport : public ImportWizard {
public:
    RegionImport() : ImportWizard("导入地区", "模板文件/地区模板.xlsx") {}

protected:
    QString shownText(const db::ResultSet& rows, int row) const override { return name(rows, row); }
    QStringList requiredColumns() const override { return {"地区名称"}; }
    // The empty name is refused first, so the database is asked only about real names. The query
    // sees what jxc_zone holds at that moment and not the workbook's other rows, so a name
    // repeated in one file passes twice in the preview.
    RowCheck checkRow(const db::ResultSet& rows, int row) const override {
        const QString region = name(rows, row);
        if (region.isEmpty()) return {Mark::Refused, "导入失败,地区名称不能为空!"};
        const db::ResultSet found = schema::F_DataModule->ADOConn.select(
            db::Statement("select count(*) from jxc_zone where z_name=?", {region}));
        // count(*) gives one row even when nothing matches, so the cell can be read without an
        // isEmpty() check.
        if (found.valueAt(0, 0).toInt() > 0) return {Mark::Exists, "导入失败,地区已经存在!"};
        return {};
    }
    bool importRow(const db::ResultSet& rows, int row, QString& status) override {
        db::Connection& connection = schema::F_DataModule->ADOConn;
        const QString region = name(rows, row);
        // The code is asked for anew for each row, after the inserts of the rows before it.
        connection.exec(db::Statement(
            "insert into jxc_zone (z_sn, z_name, z_jm, z_default) values (?, ?, ?, 0)",
            {business::getNextCode("jxc_zone", "z_sn"), region, business::getPyInitials(region)}));
        status = "导入成功";
        return connection.changes() == 1;
    }

private:
    // The preview, the check and the insert all read the name here, so they agree on the trimmed
    // text: a cell holding one space becomes an empty name and is refused.
    static QString name(const db::ResultSet& rows, int row) {
        return rows.textAt(row, rows.columnIndex("地区名称")).trimmed();
    }
};

class ImportWizardTest : public forms_testing::FormsTest {
protected:
    QString workbook(const QVector<QVector<QVariant>>& rows) {
        const QString file = path("regions.xlsx");
        sheet::writeWorkbook(file, {{"Sheet1", {"地区名称", "备注"}, rows, {}}});
        return file;
    }
};

TEST_F(ImportWizardTest, ThePreviewMarksEveryRowAndTheImportCountsRealInserts) {
    RegionImport wizard;
    ASSERT_TRUE(wizard.openWorkbook(
        workbook({{"华东", "a"}, {"省会地区", "b"}, {" ", "c"}, {"华南", "d"}, {"华东", "e"}})));
    QStringList marks;
    for (const ImportWizard::PreviewRow& row : wizard.preview())
        marks << row.shown + ":" + ImportWizard::markText(row.check.mark) + ":" + (row.ticked ? "1" : "0");
    // Both 华东 rows are importable because neither is in the table yet; the rows marked otherwise
    // start unticked.
    EXPECT_EQ(marks, QStringList({"华东:可导入:1", "省会地区:已存在:0", ":不能导入:0", "华南:可导入:1",
                                  "华东:可导入:1"}));
    EXPECT_EQ(wizard.preview()[2].check.reason, "导入失败,地区名称不能为空!");

    // Unticking in the preview grid is what the import reads.
    QAbstractItemModel* shown = wizard.previewGrid->view()->model();
    ASSERT_TRUE(shown->setData(shown->index(3, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(wizard.preview()[3].ticked);
    wizard.setTicked(1, true); // ticked against its mark: refused again at the import
    wizard.btnImportClick();

    // The second 华东 meets the first, written a moment before in the same import.
    EXPECT_EQ(rowsOf("select z_name from jxc_zone where z_name in ('华东', '华南')"), QStringList{"华东"});
    const ImportWizard::Counts& c = wizard.counts();
    // Row 0 is inserted, row 1 exists and row 4 now repeats row 0, and rows 2 and 3 are unticked:
    // 1 + 2 + 2 = 5.
    EXPECT_EQ(c.walked, 5);
    EXPECT_EQ(c.inserted, 1);
    EXPECT_EQ(c.refused, 2);
    EXPECT_EQ(c.cancelled, 2);
    EXPECT_EQ(messages_.texts().last(),
              "导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入1条\r\n\r\n失败2条\r\n\r\n取消导入2条");
    EXPECT_EQ(wizard.preview()[0].status, "导入成功");
    EXPECT_EQ(wizard.preview()[4].status, "导入失败,地区已经存在!");
}

TEST_F(ImportWizardTest, AKindReadByPositionShowsItsRowsOnTheSecondStepAndReadsAgainOnTheWayBack) {
    RegionImport wizard;
    wizard.show();
    ASSERT_EQ(wizard.steps->currentWidget(), wizard.RzPanel3);
    EXPECT_FALSE(wizard.btnNext3->isEnabled()) << "no workbook yet";
    ASSERT_TRUE(wizard.openWorkbook(workbook({{"华东", "a"}, {"华南", "b"}})));
    EXPECT_TRUE(wizard.btnNext3->isEnabled());
    wizard.btnNext3->click();
    ASSERT_EQ(wizard.steps->currentWidget(), wizard.RzPanel4);
    EXPECT_EQ(wizard.preview().size(), 2);
    EXPECT_TRUE(wizard.btnImport->isEnabled());
    // Going back drops the preview and disables the next button, so a workbook has to be opened
    // again before going on.
    wizard.btnPrev4->click();
    EXPECT_EQ(wizard.steps->currentWidget(), wizard.RzPanel3);
    EXPECT_TRUE(wizard.preview().isEmpty());
    EXPECT_FALSE(wizard.btnNext3->isEnabled());
    wizard.hide();
}

TEST_F(ImportWizardTest, TheImportIsOneTransaction) {
    RegionImport wizard;
    ASSERT_TRUE(wizard.openWorkbook(workbook({{"华东", ""}, {"华南", ""}, {"华北", ""}})));
    const QString before = snapshot();
    // The failure waits for the third region, so the import has rows to undo.
    failChanges("insert", "jxc_zone", QString("华北"));

    EXPECT_THROW(wizard.btnImportClick(), db::DbError);

    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(messages_.texts().isEmpty()); // no counts for an import that did not happen
    // importRow had reported 导入成功 for this row, but its insert was undone, so the preview must not
    // show it.
    EXPECT_EQ(wizard.preview()[0].status, QString());
}

// A refused workbook leaves none read, even after a good one: 导入 does not take the earlier
// file's rows.
TEST_F(ImportWizardTest, AFileThatIsNotAWorkbookOrLacksItsColumnIsRefusedAndLeavesNoRows) {
    QFile junk(path("junk.xlsx"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    const QString other = path("other.xlsx");
    sheet::writeWorkbook(other, {{"Sheet1", {"名称"}, {{"华东"}}, {}}});
    const QList<std::pair<QString, QString>> refused{
        // The fixed refusal, then the reader's own reason naming the file.
        {path("junk.xlsx"), "您没有安装Excel或导入文件不是Excel，不能进行导入操作！\r\n\r\n"
                            "无法读取文件“junk.xlsx”：文件已损坏或不是Excel工作簿。"},
        {other, "导入文件缺少“地区名称”列，不能进行导入操作！"}};
    for (const auto& [file, refusal] : refused) {
        SCOPED_TRACE(refusal.toStdString());
        RegionImport wizard;
        // A good workbook comes first, so the empty state checked below is the work of the refusal
        // and not just the wizard's starting state.
        ASSERT_TRUE(wizard.openWorkbook(workbook({{"华东", ""}})));
        ASSERT_EQ(wizard.preview().size(), 1);
        messages_.clear();
        EXPECT_FALSE(wizard.openWorkbook(file));
        EXPECT_EQ(messages_.texts(), QStringList{refusal});
        EXPECT_TRUE(wizard.preview().isEmpty());
        EXPECT_EQ(wizard.sheet().recordCount(), 0);
        EXPECT_TRUE(wizard.fileLabel->text().isEmpty());
        EXPECT_FALSE(wizard.btnNext3->isEnabled());
        EXPECT_FALSE(wizard.btnImport->isEnabled());
        // Called directly because the button is disabled; the handler has to refuse an empty
        // preview by itself.
        wizard.btnImportClick();
        EXPECT_EQ(messages_.texts().last(), "模板中没有数据，不能进行导入操作！");
        EXPECT_EQ(text("select count(*) from jxc_zone where z_name='华东'"), "0");
    }
}

} // namespace
