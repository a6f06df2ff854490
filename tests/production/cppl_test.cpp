/*
 * These tests drive the bill-of-materials browser, editor, line dialog and import wizard through
 * their handlers, then compare the screen and the bill table with expected text. The fixture seeds
 * one set of goods and a single bill row, P taking 2 of M1, so most expected bills begin with M1.
 * Forms receive their product through the session, and modal dialogs are scripted before the click
 * that opens them. Answers to questions are set beforehand, and the texts shown are collected
 * until cleared. The closing test needs no fixture and loads the shipped listings and the import
 * spreadsheet.
 */
#include "forms/formstesting.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/grid.h"
#include "production/cppl.h"
#include "production/cppl_add2.h"
#include "production/cppl_import.h"
#include "production/cppl_sele.h"
#include "production/productionforms.h"
#include "support/menutexts.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using production::TF_Cppl;
using production::TF_Cppl_Add2;
using production::TF_Cppl_Sele;

// Goods of every type: P (成品) takes M1; R (原材料) decomposes; X is forbidden.
class BillOfMaterials : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        production::registerProductionForms();
        // Only the first element spells out std::tuple. The range type is deduced from it and the
        // other braces are converted to that type, so a changed field type has to be changed
        // there.
        for (const auto& [code, type, forbidden] : {std::tuple{"P", "成品", 0},
                                                    {"S", "半成品", 0},
                                                    {"F", "成品", 0},
                                                    {"R", "原材料", 0},
                                                    {"M1", "原材料", 0},
                                                    {"M2", "原材料", 0},
                                                    {"X", "原材料", 1}})
            exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, g_lx, g_jy) values (?, ?, ?, "
                 "'个', '', ?, ?)",
                 {code, QString("名") + code, code, type, forbidden});
        // Flag '1' marks a material that goes into P. The import test adds a row with flag '2' for
        // goods that R is decomposed into.
        exec("insert into jxc_plxx (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) values ('P', 'M1', "
             "'100002', 2, '', '1')");
    }

    // The editor opened on the product's bill of the kind, laid out as it is shown.
    TF_Cppl_Add2& editor(const QString& product, const QString& kind) {
        // The form takes no arguments: product and kind travel through the session, so both must
        // be set before the form is fetched and activated.
        business::session().dialogKey = product;
        business::session().dialogExtra = kind;
        auto* form = ui::FormRegistry::instance().formAs<TF_Cppl_Add2>("TF_Cppl_Add2");
        form->resize(1000, 600);
        form->runActivation();
        // Forces the layout to place the grids now. Without it the child widgets could still have
        // their unplaced geometry, and centreOf would give meaningless drop points.
        form->layout()->activate();
        return *form;
    }
    // Sorted by code, so callers compare which goods are offered and not their order on screen.
    static QStringList candidates(TF_Cppl_Add2& form) {
        QStringList codes;
        for (int r = 0; r < form.grid()->shownRowCount(); ++r)
            codes << form.grid()->value(form.grid()->shownRow(r), "g_sn").toString();
        codes.sort();
        return codes;
    }
    // Returns the data row, not the position on screen, because shownRow translates one into the
    // other. A value that is not shown gives -1.
    static int rowOf(ui::Grid* grid, const QString& field, const QString& value) {
        for (int r = 0; r < grid->shownRowCount(); ++r)
            if (grid->value(grid->shownRow(r), field).toString() == value) return grid->shownRow(r);
        return -1;
    }
    // The point is mapped from the grid to the form, since both grids' centres must be in one
    // coordinate system to tell the two sides apart.
    static QPoint centreOf(TF_Cppl_Add2& form, ui::Grid* grid) {
        return grid->mapTo(&form, grid->rect().center());
    }
    // Each row becomes one text joined with bars, such as M1|2|100002|1. Ordering by id puts the
    // newest row last, which lets a test read an addition with last().
    QStringList bill(const QString& product) {
        return rowsOf("select pl_gsn, pl_sl, ck_sn, pl_flag from jxc_plxx where g_sn=? order by id",
                      {product});
    }
};

TEST_F(BillOfMaterials, TheEditorOffersGoodsNotInTheBillAndTheFlagFollowsTheProduct) {
    struct Case {
        const char* product;
        const char* kind;
        QStringList offered;
        const char* added;
        const char* flag;
    };
    // For P the finished F, the forbidden X and the already used M1 are missing from the offer,
    // leaving M2, R and S. For R, opened with kind 2, the offer turns round: finished and
    // semi-finished goods appear and raw materials do not. Each case writes to a different
    // product's bill, so no case disturbs the next.
    for (const Case& c :
         {Case{"P", "1", {"M2", "R", "S"}, "S", "1"}, Case{"S", "1", {"M1", "M2", "R"}, "R", "1"},
          Case{"R", "2", {"F", "P", "S"}, "P", "2"}}) {
        SCOPED_TRACE(c.product);
        TF_Cppl_Add2& form = editor(c.product, c.kind);
        QStringList offered = candidates(form);
        // The product's own code is dropped before comparing, so the expected lists say nothing
        // about whether it is offered for itself.
        offered.removeAll(c.product);
        EXPECT_EQ(offered, c.offered);
        // With this setting on, the double-click is expected to add the line at once with quantity
        // 1; no line dialog is scripted here.
        business::systemParams().cs_tmzdsc = "1";
        form.grid()->setFocusedRow(rowOf(form.grid(), "g_sn", c.added));
        form.candidateDoubleClick();
        EXPECT_EQ(bill(c.product).last(), QString(c.added) + "|1|100002|" + c.flag);
        // The added material must leave the candidates without the test asking for a requery.
        EXPECT_FALSE(candidates(form).contains(c.added));
        // systemParams() gives a reference to shared settings, so the value would otherwise carry
        // over into whatever runs next.
        business::systemParams().cs_tmzdsc = "0";
    }
}

TEST_F(BillOfMaterials, DraggedRowsAreAddedOnTheBillSideAndDeletedOnTheCandidateSide) {
    TF_Cppl_Add2& form = editor("P", "1");
    ui::Grid* list = form.grid();
    ui::Grid* rows = form.workingGrid();
    // Guards the drop points: the candidates must lie to the left of the bill, otherwise the two
    // centres would not stand for two different sides.
    ASSERT_LT(centreOf(form, list).x(), centreOf(form, rows).x());
    const QPoint onList = centreOf(form, list);
    const QPoint onBill = centreOf(form, rows);

    // The focused candidate is not the dragged one: only the dragged row is added.
    list->setFocusedRow(rowOf(list, "g_sn", "S"));
    // Dropping a candidate on its own side returns false and adds nothing, which the bill
    // comparison below confirms by showing R once.
    EXPECT_FALSE(form.dropRow(list, rowOf(list, "g_sn", "R"), onList));
    EXPECT_TRUE(form.dropRow(list, rowOf(list, "g_sn", "R"), onBill));
    EXPECT_EQ(bill("P"), (QStringList{"M1|2|100002|1", "R|1|100002|1"}));
    EXPECT_TRUE(messages_.texts().isEmpty());

    // A bill row dropped on its own side stays; on the candidate side it goes after the question.
    const int r = rowOf(rows, "pl_gsn", "R");
    EXPECT_FALSE(form.dropRow(rows, r, onBill));
    // A refused question still counts as a handled drop: dropRow returns true while the bill keeps
    // its two rows.
    messages_.answer(false);
    EXPECT_TRUE(form.dropRow(rows, r, onList));
    EXPECT_EQ(bill("P").size(), 2);
    messages_.answer(true);
    // The row is looked up again instead of reusing the earlier index, which need not hold after
    // the previous drop.
    EXPECT_TRUE(form.dropRow(rows, rowOf(rows, "pl_gsn", "R"), onList));
    // Two questions for three drops: one for the refusal and one for the consent. The drop on the
    // bill's own side asked nothing.
    EXPECT_EQ(messages_.texts(), (QStringList(2, "您确定要删除当前选中的配料吗！")));
    EXPECT_EQ(bill("P"), QStringList{"M1|2|100002|1"});
    EXPECT_TRUE(candidates(form).contains("R"));
}

TEST_F(BillOfMaterials, TheLineDialogRefusesAQuantityNotAboveZero) {
    TF_Cppl_Add2& form = editor("P", "1");
    // The script must be in place before btnAddClick, because the dialog is modal and runs inside
    // that call. The first OK with 0 has to leave the dialog open so that the second, with 2.5,
    // can complete the line.
    modals_.onShow("TF_Cppl_Sele", [](QDialog& dialog) {
        auto& line = static_cast<TF_Cppl_Sele&>(dialog);
        line.tQty->setValue(0);
        line.btnOKClick();
        line.tQty->setValue(2.5);
        line.btnOKClick();
    });
    form.grid()->setFocusedRow(rowOf(form.grid(), "g_sn", "M2"));
    form.btnAddClick();
    EXPECT_EQ(messages_.texts(), QStringList{"配料数量必须大于0，重新输入！"});
    EXPECT_EQ(bill("P"), (QStringList{"M1|2|100002|1", "M2|2.5|100002|1"}));
}

TEST_F(BillOfMaterials, TheImportSkipsMaterialsOfTheBillKeepsRepeatsAndRefusesAnEmptySheet) {
    // R already yields M1, so the first sheet row below collides with the bill, while the two M2
    // rows collide only with each other.
    exec(
        "insert into jxc_plxx (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) values ('R', 'M1', '100002', 1, "
        "'', '2')");
    auto* wizard = ui::FormRegistry::instance().formAs<production::TF_Cppl_Import>("TF_Cppl_Import");
    const QStringList headings{"配料编号", "配料名称", "配料数量", "配料仓库", "备注"};
    const QString file = path("outputs.xlsx");
    // The warehouse column holds a name, which the import turns into code 100002 in the stored
    // rows.
    sheet::writeWorkbook(
        file,
        {{"Sheet1",
          headings,
          {{"M1", "", 1, "配料仓库", ""}, {"M2", "", 2, "配料仓库", "a"}, {"M2", "", 3, "配料仓库", "b"}},
          {}}});
    // The product comes before the workbook because opening it already checks each row against
    // that product's bill, as the preview's reason shows.
    wizard->setProduct("R");
    ASSERT_TRUE(wizard->openWorkbook(file));
    EXPECT_EQ(wizard->preview()[0].check.reason, "配料信息已存在");
    wizard->btnImportClick();
    // Of 3 records M1 fails as already present and both M2 rows are taken, giving 2 successes and
    // 1 failure. A repeat inside the sheet is not a duplicate.
    EXPECT_EQ(messages_.texts(), QStringList{"导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入2条\r\n\r\n失败1条"});
    EXPECT_EQ(bill("R"), (QStringList{"M1|1|100002|2", "M2|2|100002|2", "M2|3|100002|2"}));

    const QString empty = path("empty.xlsx");
    // The headings are there but no rows follow, so the refusal comes from missing data and not
    // from missing columns.
    sheet::writeWorkbook(empty, {{"Sheet1", headings, {}, {}}});
    // The texts pile up from one action to the next; clearing them lets the comparison below hold
    // just the new message.
    messages_.clear();
    wizard->setProduct("P");
    wizard->openWorkbook(empty);
    wizard->btnImportClick();
    EXPECT_EQ(messages_.texts(), QStringList{"模板中没有数据，不能进行导入操作！"});
    EXPECT_EQ(bill("P"), QStringList{"M1|2|100002|1"});
}

// The browser's and the editor's drop-downs, captions and tabs, and what their items open.
TEST_F(BillOfMaterials, TheMenusCaptionsAndTabsOfTheBrowserAndEditorOpenWhatTheySay) {
    using testing_support::menuTexts;
    auto* browser = ui::FormRegistry::instance().formAs<TF_Cppl>("TF_Cppl");
    browser->runActivation();
    browser->grid()->setFocusedRow(rowOf(browser->grid(), "g_sn", "P"));
    TF_Cppl_Add2& form = editor("P", "1");
    const auto* dropDown = browser->findChild<QToolButton*>("btnImportExport");
    ASSERT_NE(dropDown, nullptr);
    struct Shown {
        QString caption;
        QStringList items;
    };
    // Five places are squeezed into one shape to share the two comparisons. Where there is no
    // menu, the items hold a second text instead: the other tab's title, or the product label up
    // to its first double space.
    for (const auto& [seen, expected] :
         {std::pair{Shown{dropDown->text(), menuTexts(dropDown->menu())},
                    Shown{"导入、导出", {"从Excel导入配料(&E)", "导出到Excel(&X)"}}},
          std::pair{Shown{"", menuTexts(browser->billMenu)}, Shown{"", {"修改(&Z)"}}},
          std::pair{Shown{form.btnImportExport->text(), menuTexts(form.btnImportExport->menu())},
                    Shown{"配料导入、导出", {"从Excel导入配料(&E)", "导出到Excel(&X)"}}},
          std::pair{Shown{form.tabCandidates->tabText(0), {form.tabCandidates->tabText(1)}},
                    Shown{"选择配料", {"配料分类"}}},
          std::pair{Shown{form.workingCaption()->text(), {form.lblProduct->text().section("  ", 0, 0)}},
                    Shown{"(名P)的已有配料", {"(名P)的详细配料信息"}}}}) {
        EXPECT_EQ(seen.caption, expected.caption);
        EXPECT_EQ(seen.items, expected.items);
    }
    EXPECT_EQ(browser->commandAction("actImport")->text(), "从Excel导入配料(&E)");

    // The imports open on the product, the browser's "修改(&Z)" on the bill row.
    QStringList opened;
    // One script is registered for each expected showing, two imports and one line dialog, and
    // each notes what the session held when its dialog opened.
    for (const char* name : {"TF_Cppl_Import", "TF_Cppl_Import", "TF_Cppl_Sele"})
        modals_.onShow(name, [&opened](QDialog& dialog) {
            opened << testing_support::ScriptedModals::nameOf(dialog) + ":" + business::session().dialogMode +
                          ":" + business::session().dialogKey;
        });
    browser->commandAction("actImport")->trigger();
    form.actImport->trigger();
    browser->gridBill->setFocusedRow(0);
    browser->billMenu->actions().first()->trigger();
    // The id is assigned by the database, so it is read back instead of written out. An import
    // carries the product as key and an empty mode, hence the double colon; the line dialog
    // carries mode cppl and the row id.
    const QString rowId = rowsOf("select id from jxc_plxx where g_sn='P'", {}).first();
    EXPECT_EQ(opened, (QStringList{"TF_Cppl_Import::P", "TF_Cppl_Import::P", "TF_Cppl_Sele:cppl:" + rowId}));

    // "配料分类" lists the chosen class's candidates, latest codes first; "选择配料" every class.
    exec("update jxc_goods set gc_sn='1000' where g_sn in ('M2', 'S')");
    // The classes were changed directly in the table, so the form has to load its candidates
    // again.
    form.requery();
    // Unlike candidates(), this keeps the order on screen, because the order is part of what the
    // tabs change.
    auto shown = [&form] {
        QStringList codes;
        for (int r = 0; r < form.grid()->shownRowCount(); ++r)
            codes << form.grid()->value(form.grid()->shownRow(r), "g_sn").toString();
        return codes;
    };
    EXPECT_EQ(shown(), (QStringList{"M2", "R", "S"}));
    // isVisibleTo asks whether the tree would show along with the form, so the answer does not
    // depend on the form being on screen.
    EXPECT_FALSE(form.classTree()->isVisibleTo(&form));
    form.tabCandidates->setCurrentIndex(1);
    EXPECT_TRUE(form.classTree()->isVisibleTo(&form));
    // Class 1000 is chosen by switching the tab alone. R was not put in that class, so it drops
    // out, and S comes before M2.
    EXPECT_EQ(form.chosenClass(), "1000");
    EXPECT_EQ(shown(), (QStringList{"S", "M2"}));
    form.tabCandidates->setCurrentIndex(0);
    EXPECT_EQ(shown(), (QStringList{"M2", "R", "S"}));

    // The import lists each row under the bill's own columns.
    auto* wizard = ui::FormRegistry::instance().formAs<production::TF_Cppl_Import>("TF_Cppl_Import");
    const QString file = path("bill.xlsx");
    // Q is no known goods and gives a warehouse code where a name is expected. Its name and unit
    // therefore stay blank, and the status reports the warehouse.
    sheet::writeWorkbook(file, {{"Sheet1",
                                 {"配料编号", "配料名称", "配料数量", "配料仓库", "备注"},
                                 {{"M2", "", 2, "配料仓库", ""}, {"Q", "", 1, "100002", ""}},
                                 {}}});
    wizard->setProduct("P");
    ASSERT_TRUE(wizard->openWorkbook(file));
    wizard->btnNext3Click();
    QStringList captions;
    for (const ui::GridColumn* column : wizard->previewGrid->shownColumns())
        captions << column->caption();
    EXPECT_EQ(captions,
              (QStringList{"", "配料编号", "配料名称", "单位", "配料数量", "配料仓库", "提示信息"}));
    QStringList rows;
    for (int row = 0; row < wizard->previewGrid->shownRowCount(); ++row) {
        QStringList cells;
        for (const char* field : {"pl_gsn", "g_name", "dw_name", "pl_sl", "ck_name", "status"})
            cells << wizard->previewGrid->text(row, field);
        rows << cells.join('|');
    }
    EXPECT_EQ(rows, (QStringList{"M2|名M2|个|2|配料仓库|可顺利导入", "Q|||1|100002|配料仓库不存在"}));
    EXPECT_EQ(wizard->rowsCaption->text(), "选择要导入的配料");
}

TEST_F(BillOfMaterials, TheBrowserPrintsTheBillThroughTheShippedTemplate) {
    // QFile::copy does not create folders, so the target folder has to exist first.
    QDir().mkpath(path("report"));
    ASSERT_TRUE(QFile::copy(SHIPPED_TEMPLATES "/cppl.fr3", path("report/cppl.fr3")));
    auto* browser = ui::FormRegistry::instance().formAs<TF_Cppl>("TF_Cppl");
    browser->runActivation();
    browser->grid()->setFocusedRow(rowOf(browser->grid(), "g_sn", "P"));
    ASSERT_EQ(browser->focusedProduct(), "P");
    QStringList printed;
    // Gathers the text of every element on every prepared page while the preview is open, so the
    // checks below do not depend on where the template places it.
    modals_.onShow("PreviewDialog", [&](QDialog& dialog) {
        for (const report::PreparedPage& page : static_cast<report::PreviewDialog&>(dialog).prepared().pages)
            for (const report::Element& item : page.items)
                printed << item.text;
    });
    browser->btnPrintClick();
    EXPECT_TRUE(printed.contains("产品编号：P　产品名称：名P　规格型号："))
        << printed.join("|").toStdString();
    EXPECT_TRUE(printed.contains("名M1"));
    EXPECT_TRUE(printed.contains("2.00"));
    // The bill has one material, M1 with quantity 2, so the count of kinds is 1 and the quantity
    // prints as 2.00.
    EXPECT_TRUE(printed.contains("品种合计：1"));
}

TEST(ProductionResources, TheListingsLoadAndTheImportTemplateHasTheImportsColumns) {
    for (const char* name : {"cppl", "cpjgdsh", "cpjgd", "cpjgd2"}) {
        // Names the template in a failure message, since the same two checks run for all four.
        SCOPED_TRACE(name);
        report::Report listing;
        EXPECT_NO_THROW(listing.loadFromFile(QString(SHIPPED_TEMPLATES) + "/" + name + ".fr3"));
        EXPECT_FALSE(listing.isEmpty());
    }
    const sheet::SheetCells cells = sheet::readSheetCells(SHIPPED_SPREADSHEETS "/配料信息模板.xlsx", 0);
    const db::ResultSet sheet = sheet::rowsUnderHeader(cells);
    QStringList headings;
    for (const db::ResultSet::Column& column : sheet.columns())
        headings << column.name;
    // These are the headings the import tests write into their own workbooks, in the same order; a
    // change to the shipped template has to be matched there.
    EXPECT_EQ(headings, (QStringList{"配料编号", "配料名称", "配料数量", "配料仓库", "备注"}));
}

} // namespace
