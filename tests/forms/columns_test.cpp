/*
 * Checks how the operator's price rights decide which columns appear in a grid, in its exported
 * workbook and in printed rows. Grid and workbook lose a withheld column altogether, while printed
 * rows keep the field and empty its value, so a template still finds it by name. The rights sit in
 * the shared system parameters and are read at each call, so the tests switch them in mid-run and
 * apply the columns again.
 */
#include "forms/columns.h"
#include "formstesting.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/grid.h"

#include <QDir>

namespace {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;

class ColumnsTest : public forms_testing::FormsTest {
protected:
    const QList<ColumnSpec> columns{{"g_sn", "商品编号"},
                                    forms::costColumn("g_pjjj", "成本价", false),
                                    {"g_sj", "售价", ColumnFormat::Money, PriceTag::SalesPrice}};
    db::ResultSet goods() {
        return connection().select(
            db::Statement("select g_sn, g_pjjj, g_sj from jxc_goods where g_sn in ('G1', 'G2')"));
    }
    QStringList shownFields(const ui::Grid& grid) {
        QStringList fields;
        for (const ui::GridColumn* column : grid.shownColumns())
            fields << column->fieldName();
        return fields;
    }
};

TEST_F(ColumnsTest, TheDiscountOfASalesPricedGridNeedsTheSwitchAndTheSalesPriceRight) {
    // A reference to the shared parameters, so the assignments in the loop are what mayShow reads.
    // The loops cover all eight combinations of the discount switch and the two rights.
    business::SystemParams& p = business::systemParams();
    for (const char* discount : {"1", "0"})
        for (const bool sales : {true, false})
            for (const bool costs : {true, false}) {
                p.cs_jhzk = discount;
                p.canSeeSalePrice = sales;
                p.canSeeCostPrice = costs;
                const bool on = QString(discount) == "1";
                EXPECT_EQ(forms::mayShow(PriceTag::SalesDiscount), on && sales) << discount << sales << costs;
                EXPECT_EQ(forms::mayShow(PriceTag::CostDiscount), on && costs) << discount << sales << costs;
                EXPECT_EQ(forms::mayShow(PriceTag::Discount), on) << discount << sales << costs;
            }
}

TEST_F(ColumnsTest, AColumnTheRightsKeepOutStaysOutOfTheLayoutTheExportAndThePrintedRows) {
    ui::Grid grid;
    forms::applyColumns(&grid, columns);
    grid.setResultSet(goods());
    // An operator with the cost right saves the layout with every column shown.
    const QString layout = path("Layout/goods.ini");
    QDir().mkpath(path("Layout"));
    grid.saveLayout(layout);

    business::systemParams().canSeeCostPrice = false;
    forms::applyColumns(&grid, columns);
    EXPECT_EQ(shownFields(grid), QStringList({"g_sn", "g_sj"}));
    // The saved layout and the explicit call both try to bring the cost column back. showOnly has
    // to run after them, or either one would undo the restriction.
    grid.loadLayout(layout);
    grid.column("g_pjjj")->setVisible(true);
    forms::showOnly(&grid, columns);
    EXPECT_EQ(shownFields(grid), QStringList({"g_sn", "g_sj"}));
    const QString book = path("goods.xlsx");
    grid.exportToWorkbook(book);
    // The sheet is searched by caption, and a negative index means that the caption is absent.
    const db::ResultSet exported = sheet::rowsUnderHeader(sheet::readSheetCells(book, 0));
    EXPECT_LT(exported.columnIndex("成本价"), 0);
    EXPECT_GE(exported.columnIndex("售价"), 0);

    // The printed rows keep every field, with the withheld one empty.
    const db::ResultSet printed = forms::visibleRows(goods(), columns);
    ASSERT_EQ(printed.recordCount(), 2);
    for (int row = 0; row < printed.recordCount(); ++row) {
        EXPECT_TRUE(printed.textAt(row, printed.columnIndex("g_pjjj")).isEmpty());
        EXPECT_FALSE(printed.textAt(row, printed.columnIndex("g_sn")).isEmpty());
    }
    // Read afresh from the table, the cost at index 1 still has a value, so it was visibleRows
    // that emptied the printed one.
    EXPECT_FALSE(goods().textAt(0, 1).isEmpty());

    // Given the right again, the column comes back.
    business::systemParams().canSeeCostPrice = true;
    forms::applyColumns(&grid, columns);
    EXPECT_EQ(shownFields(grid), QStringList({"g_sn", "g_pjjj", "g_sj"}));
    EXPECT_TRUE(forms::withheldFields(columns).isEmpty());
}

// A statement may select more than its grid declares (l.*); a cost or profit among those fields
// is known by its name and stays out of the print for an operator without the right.
TEST_F(ColumnsTest, UndeclaredCostAndProfitFieldsAreEmptiedByTheirNames) {
    // Constants under the real field names are enough here, because the names alone decide the
    // outcome for undeclared fields.
    const db::ResultSet rows = connection().select(db::Statement(
        "select 'XS1' as gl_djh, 5 as ls_cbj, 10 as ls_zcb, 3 as gl_lr, 7 as xslr, 2 as u_zdlr, "
        "9 as ls_dj"));
    const QList<ColumnSpec> declared{{"gl_djh", "单据号"},
                                     {"ls_dj", "单价", ColumnFormat::Money, PriceTag::SalesPrice}};
    // Returns the fields that still hold a value. The rights are consulted when the lambda is
    // called, so the same lambda gives a different answer after each switch.
    auto fields = [&rows, &declared] {
        const db::ResultSet printed = forms::visibleRows(rows, declared);
        QStringList kept;
        for (int column = 0; column < printed.columnCount(); ++column)
            if (!printed.textAt(0, column).isEmpty()) kept << printed.columns().at(column).name;
        return kept;
    };
    EXPECT_EQ(fields(), QStringList({"gl_djh", "ls_cbj", "ls_zcb", "gl_lr", "xslr", "u_zdlr", "ls_dj"}));
    business::systemParams().canSeeCostPrice = false;
    // u_zdlr ends in the same letters as gl_lr and xslr but survives, so profit fields cannot be
    // recognised by that ending alone.
    EXPECT_EQ(fields(), QStringList({"gl_djh", "u_zdlr", "ls_dj"}));
    business::systemParams().canSeeCostPrice = true;
    business::systemParams().canSeeSalePrice = false;
    // A profit needs both rights; a sale price by name is not guessed, only by its declared tag.
    EXPECT_EQ(fields(), QStringList({"gl_djh", "ls_cbj", "ls_zcb", "u_zdlr"}));
}

} // namespace
