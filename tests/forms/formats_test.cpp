/*
 * Checks the display formats that the money and quantity helpers put on grid columns, their
 * summaries and a currency editor, first with two decimal places and then with seven. The helpers
 * read the shared system parameters, so these are set before each round of calls.
 */
#include "business/systemparams.h"
#include "forms/formats.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/grid.h"

#include <gtest/gtest.h>

using business::SystemParams;
using business::systemParams;
using namespace forms;

namespace {

TEST(DisplayFormats, SetOnEditorsColumnsAndFooters) {
    SystemParams& p = systemParams();
    // A copy, while p refers to the shared object itself, so that the last line can put every
    // parameter back for later tests.
    const SystemParams saved = p;
    p.cs_xsws = 2;
    p.cs_cbjs = 0;
    p.cs_cs003 = "";
    ui::Grid grid;
    ui::GridColumn* amount = grid.addColumn("je", "金额");
    ui::GridColumn* quantity = grid.addColumn("sl", "数量");
    ui::CurrencyEdit editor;
    setMoneyColumnFormat(amount);
    setMoneySummaryFormat(amount);
    setQtyColumnFormat(quantity);
    setQtySummaryFormat(quantity);
    setMoneyEditFormat(&editor);
    EXPECT_EQ(amount->displayFormat(), QString::fromUtf8("￥,0.00;-￥,0.00"));
    EXPECT_EQ(amount->summaryFormat(), "#,0.00;-#,0.00");
    EXPECT_EQ(quantity->displayFormat(), "#;-#");
    EXPECT_EQ(quantity->summaryFormat(), "#;-#");
    EXPECT_EQ(editor.displayFormat(), QString::fromUtf8("￥,0.00;-￥,0.00"));
    EXPECT_EQ(editor.decimalPlaces(), 2);
    EXPECT_EQ(editor.maxLength(), 15);

    // Seven places keep the formats the column and the editor had; the editor's length follows.
    p.cs_xsws = 7;
    setMoneyColumnFormat(amount);
    setMoneyEditFormat(&editor);
    EXPECT_EQ(amount->displayFormat(), QString::fromUtf8("￥,0.00;-￥,0.00"));
    EXPECT_EQ(editor.displayFormat(), QString::fromUtf8("￥,0.00;-￥,0.00"));
    // The length grew from 15 to 20 as the places went from 2 to 7, one character for each place.
    EXPECT_EQ(editor.maxLength(), 20);
    p = saved;
}

} // namespace
