/*
 * Checks the grid control from outside: rows go in as a result set or a query, and the tests read
 * back what the grid shows, sums, sorts, selects, saves and exports. Rows are addressed in two
 * ways, by the position shown and by the row of the result, and shownRow() leads from the first to
 * the second. Exported workbooks are read back through the sheet reader and, where formats matter,
 * straight from the zip package. The width tests show real widgets, so Qt has to handle its
 * pending events before anything is measured.
 */
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/gridfit.h"
#include "support/scriptedmessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <zip.h>

namespace {

// The expected numbers of the fixture's tests rest on these rows: 9.5 + 10.25 - 2.0 gives the
// footer's 17.75, and the g_sl values all differ, so sorting by them has one answer. B2 has
// neither name nor amount, which brings NULL into sorting, editing and export. A change here moves
// expectations in many tests.
db::ResultSet sampleRows() {
    QVector<db::ResultSet::Column> columns = {{"g_sn", "varchar(16)"},
                                              {"g_name", "nvarchar(64)"},
                                              {"g_je", "real"},
                                              {"g_sl", "integer"},
                                              {"g_on", "bit"}};
    QVector<QVector<QVariant>> rows = {
        {"A1", "苹果", 9.5, 3, 1},
        {"A2", "香蕉", 10.25, 1, 0},
        {"B1", "苹果干", -2.0, 7, 1},
        {"B2", QVariant(), QVariant(), 2, 0},
    };
    return db::ResultSet(columns, rows);
}

// GoogleTest makes a new fixture object for each test, so a filter, a sorting or an edited cell of
// one test does not reach the next. The temporary folder is removed with the object, and the files
// written into it go too.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The fifth field of the result, g_on, gets no column here, so layouts and exports of this
        // grid deal with at most these four.
        grid.addColumn("g_sn", "编号");
        grid.addColumn("g_name", "名称");
        // The part after the semicolon is the form for negative numbers. With two fixed decimals,
        // 9.5 shows as 9.50.
        grid.addColumn("g_je", "金额")->setDisplayFormat("#,0.00;-#,0.00");
        grid.addColumn("g_sl", "数量");
        grid.column("g_je")->setSummary(ui::Summary::Sum, "#,0.00;-#,0.00");
        // In the format of a count the 0 is the place of the number and the text around it stays:
        // four shown rows give 数量：4.
        grid.column("g_sn")->setSummary(ui::Summary::Count, "数量：0");
        grid.setResultSet(sampleRows());
    }
    // Lists the codes from top to bottom as shown. text() wants a row of the result, so each
    // position first goes through shownRow(); passing the position itself would hide the effect of
    // sorting and filtering.
    QStringList shownCodes() const {
        QStringList codes;
        for (int i = 0; i < grid.shownRowCount(); ++i)
            codes << grid.text(grid.shownRow(i), "g_sn");
        return codes;
    }
    QTemporaryDir dir;
    ui::Grid grid;
};

TEST_F(GridTest, FooterSumsAndCountsFollowTheFilter) {
    EXPECT_EQ(grid.footerText("g_je"), "17.75");
    EXPECT_EQ(grid.footerText("g_sn"), "数量：4");
    EXPECT_EQ(grid.text(0, "g_je"), "9.50");
    EXPECT_EQ(grid.text(3, "g_je"), ""); // null stays empty, not 0.00
    // Without a field the filter looks for the text inside the cells, so 苹果 finds 苹果干 as well.
    // That leaves A1 and B1, and the sum becomes 9.5 - 2.0 = 7.5.
    grid.setFilterText("苹果");
    EXPECT_EQ(shownCodes(), QStringList({"A1", "B1"}));
    EXPECT_DOUBLE_EQ(grid.summaryValue("g_je"), 7.5);
    EXPECT_EQ(grid.footerText("g_sn"), "数量：2");
    // With a field named, only its cells are searched. A2 tells the difference: it has 1 as its
    // g_sl and a 1 in 10.25, but none in its code, so it must stay out.
    grid.setFilterText("1", "g_sn");
    EXPECT_EQ(shownCodes(), QStringList({"A1", "B1"}));
    // An empty text lifts the filter, and all four rows are shown again.
    grid.setFilterText(QString());
    EXPECT_EQ(grid.shownRowCount(), 4);
}

TEST_F(GridTest, SortsNumbersAsNumbersWithEmptyFirstAndKeepsResultRowNumbers) {
    grid.sortBy("g_je");
    // The amounts in this order are NULL, -2.0, 9.5 and 10.25. Compared as texts, "10.25" would
    // come before "9.5" and A2 before A1.
    EXPECT_EQ(shownCodes(), QStringList({"B2", "B1", "A1", "A2"}));
    grid.sortBy("g_je", Qt::DescendingOrder);
    EXPECT_EQ(shownCodes(), QStringList({"A2", "A1", "B1", "B2"}));
    // Sorting changes positions, not the numbers of the result's rows: A2 is now shown first but
    // is still row 1, and value() is asked with that row.
    EXPECT_EQ(grid.shownRow(0), 1);
    EXPECT_EQ(grid.value(grid.shownRow(0), "g_name").toString(), "香蕉");
}

// Sorting compares typed values: numbers by value, texts by their characters, NULL before
// everything, equal values in result order both ways; a column of mixed types compares numbers
// with numbers and anything else by its text. The same for rows of the grid's own and rows of
// a query.
TEST(GridSortTest, NumbersTextsAndEmptiesInOrder) {
    db::Connection connection;
    connection.open(":memory:", QString(), db::Connection::OpenMode::CreateIfMissing);
    // t_mix is declared without a type, so SQLite keeps each value as it was bound and one column
    // can hold integers, a real, texts and NULL.
    connection.exec("create table jxc_t (t_sn text, t_je real, t_sl integer, t_name text, t_mix)");
    // Each column has its own trap: 10.0 twice in t_je and 2 twice in t_sl for equal values, 1 <<
    // 40 for a number that does not fit 32 bits, and in t_name both an empty text and a NULL,
    // which must not be taken for the same.
    const QList<QVariantList> rows = {
        {"r0", 10.0, 3, "b", 10},
        {"r1", -2.5, qlonglong(1) << 40, "B", "y"},
        {"r2", QVariant(), 2, "", QVariant()},
        {"r3", 9.75, -1, QVariant(), 2.5},
        {"r4", 10.0, 2, "a", "x"},
        {"r5", 0.0, QVariant(), "苹果", 9},
    };
    for (const QVariantList& row : rows)
        connection.exec(db::Statement("insert into jxc_t values (?, ?, ?, ?, ?)", row));
    // Ordering by t_sn fixes the result order as r0 to r5, which the expected order of equal
    // values depends on.
    const char* const sql = "select * from jxc_t order by t_sn";
    db::Query query("Q_T", &connection, sql);
    query.open();

    struct Case {
        const char* field;
        QStringList ascending, descending;
    };
    // Descending is not simply ascending reversed: r0 and r4 both have 10.0 in t_je, and r0 stands
    // before r4 in both lists. In t_name "B" comes before "a" because its character code is lower,
    // 66 against 97, and the Chinese text comes last for the same reason.
    const Case cases[] = {
        {"t_je", {"r2", "r1", "r5", "r3", "r0", "r4"}, {"r0", "r4", "r3", "r5", "r1", "r2"}},
        {"t_sl", {"r5", "r3", "r2", "r4", "r0", "r1"}, {"r1", "r0", "r2", "r4", "r3", "r5"}},
        {"t_name", {"r3", "r2", "r1", "r4", "r0", "r5"}, {"r5", "r0", "r4", "r1", "r2", "r3"}},
        // 9 before 10 as numbers, though "10" comes before "9" as a text; the texts after them.
        {"t_mix", {"r2", "r3", "r5", "r0", "r4", "r1"}, {"r1", "r4", "r0", "r5", "r3", "r2"}},
    };
    for (const bool ofQuery : {false, true})
        for (const Case& test : cases) {
            // A fresh grid each time: equal values keep the order shown before the sort.
            ui::Grid grid;
            // The same cases run over both sources of rows, so that a query's rows and the grid's
            // own cannot come to sort differently unnoticed.
            if (ofQuery)
                grid.setQuery(&query);
            else
                grid.setResultSet(connection.select(sql));
            // Reads the codes in the order shown at the time of the call, so one lambda serves
            // both sorts.
            const auto order = [&] {
                QStringList codes;
                for (int i = 0; i < grid.shownRowCount(); ++i)
                    codes << grid.text(grid.shownRow(i), "t_sn");
                return codes;
            };
            grid.sortBy(test.field);
            EXPECT_EQ(order(), test.ascending) << test.field << (ofQuery ? " query" : " own");
            // The rows are loaded anew between the two sorts. In the query's turn the grid passes
            // through rows of its own before it is given the query again.
            grid.setResultSet(connection.select(sql));
            if (ofQuery) grid.setQuery(&query);
            grid.sortBy(test.field, Qt::DescendingOrder);
            EXPECT_EQ(order(), test.descending) << test.field << (ofQuery ? " query" : " own");
        }
}

// The footer follows edited cells without walking the rows again: the same as a fresh walk
// after each edit, also for an emptied cell and a row the filter keeps.
TEST_F(GridTest, FooterFollowsEditedCells) {
    // The g_je column gets a number editor before the cells are written through the view's model,
    // the way an editor in the view would hand over its value.
    grid.column("g_je")->setEditor(ui::CellEditor::Number);
    QAbstractItemModel* shown = grid.view()->model();
    // The position is that of the row as shown, while the column index is the logical one. A
    // failed ASSERT_TRUE leaves only this lambda; the test itself goes on to its next expectation.
    const auto edit = [&](int position, const QVariant& value) {
        ASSERT_TRUE(
            shown->setData(shown->index(position, grid.column("g_je")->index()), value, Qt::EditRole));
    };
    const auto walked = [&] {
        double total = 0;
        for (int i = 0; i < grid.shownRowCount(); ++i)
            total += grid.value(grid.shownRow(i), "g_je").toDouble();
        return total;
    };
    // The total moves by the difference of new and old value: 17.75 - 9.5 + 100 = 108.25.
    edit(0, 100.0); // 9.5 becomes 100
    EXPECT_DOUBLE_EQ(grid.summaryValue("g_je"), 108.25);
    // B2 had no amount, so nothing is taken off: 108.25 + 0.75 = 109.
    edit(3, 0.75); // an empty cell filled
    EXPECT_DOUBLE_EQ(grid.summaryValue("g_je"), 109.0);
    // Emptying A2 only takes its old amount off: 109 - 10.25 = 98.75.
    edit(1, QVariant()); // a cell emptied
    EXPECT_DOUBLE_EQ(grid.summaryValue("g_je"), 98.75);
    EXPECT_EQ(grid.footerText("g_je"), "98.75");
    grid.setFilterText("苹果");
    EXPECT_DOUBLE_EQ(grid.summaryValue("g_je"), walked());
    // Under the filter position 1 is B1, row 2 of the result; without it the same position was A2.
    // The total goes from 100 - 2 = 98 to 100 + 1.25 = 101.25.
    edit(1, 1.25); // B1, the second row the filter keeps
    EXPECT_DOUBLE_EQ(grid.summaryValue("g_je"), 101.25);
    EXPECT_DOUBLE_EQ(grid.summaryValue("g_je"), walked());
    EXPECT_EQ(grid.footerText("g_sn"), "数量：2");
}

TEST_F(GridTest, MultiSelectListsTheChosenRowsInTheOrderShown) {
    grid.setMultiSelect(true);
    grid.sortBy("g_sl");
    grid.selectAll();
    // Rows of the result in the order shown: the g_sl values 1, 2, 3, 7 belong to rows 1, 3, 0, 2.
    // A list in result order would be 0, 1, 2, 3.
    EXPECT_EQ(grid.selectedRows(), QList<int>({1, 3, 0, 2}));
}

TEST_F(GridTest, LayoutSavedAndLoadedRestoresOrderWidthsHiddenColumnsAndSorting) {
    QHeaderView* header = grid.view()->horizontalHeader();
    // moveSection() takes visual positions for both arguments, while a column's index() is
    // logical, hence the step through visualIndex(). The amount goes to the far left.
    header->moveSection(header->visualIndex(grid.column("g_je")->index()), 0);
    grid.column("g_name")->setWidth(177);
    grid.column("g_sl")->setVisible(false);
    grid.sortBy("g_je", Qt::DescendingOrder);
    const QString file = dir.path() + "/grid.ini";
    grid.saveLayout(file);

    // A second grid with the same fields but default order, widths and sorting, so whatever
    // differs from that afterwards came out of the file.
    ui::Grid other;
    other.addColumn("g_sn", "编号");
    other.addColumn("g_name", "名称");
    other.addColumn("g_je", "金额");
    other.addColumn("g_sl", "数量");
    other.setResultSet(sampleRows());
    other.loadLayout(file);
    QStringList order;
    // shownColumns() gives the columns in visual order and leaves the hidden ones out: the moved
    // g_je is first and g_sl is missing.
    for (const ui::GridColumn* column : other.shownColumns())
        order << column->fieldName();
    EXPECT_EQ(order, QStringList({"g_je", "g_sn", "g_name"}));
    EXPECT_EQ(other.column("g_name")->width(), 177);
    EXPECT_FALSE(other.column("g_sl")->isVisible());
    // A2 has the highest amount, 10.25, so seeing it on top shows that both the sort field and its
    // direction were restored.
    EXPECT_EQ(other.text(other.shownRow(0), "g_sn"), "A2");
}

TEST_F(GridTest, ALayoutFileTheGridCannotReadIsRefusedAndChangesNothing) {
    // A width of its own, so that the check after each failed load can tell an untouched column
    // from one that was reset.
    grid.column("g_name")->setWidth(150);
    const QString file = dir.path() + "/broken.ini";
    // Three ways to be unreadable: bytes that are no layout, a well-formed file without the grid's
    // section, and a proper layout whose width is a word. The first needs its length given,
    // because as a C string it would end at its leading zero byte.
    for (const QByteArray& content :
         {QByteArray("\x00\x01garbage\xff", 11), QByteArray("[other]\nkey=1\n"),
          QByteArray("[grid]\nversion=1\n[columns]\nsize=1\n1\\field=g_name\n1\\width=wide\n")}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        out.close();
        EXPECT_THROW(grid.loadLayout(file), ui::GridLayoutError);
        EXPECT_EQ(grid.column("g_name")->width(), 150);
    }
    // A file that does not exist is reported with the same exception, so a caller has one type to
    // catch.
    EXPECT_THROW(grid.loadLayout(dir.path() + "/missing.ini"), ui::GridLayoutError);
}

TEST_F(GridTest, ExportWritesTheCaptionsAndTheShownRowsOnly) {
    // Hiding, sorting and filtering are all set before the export, so the sheet shows whether it
    // follows the view or the data.
    grid.column("g_sl")->setVisible(false);
    grid.sortBy("g_sn", Qt::DescendingOrder);
    grid.setFilterText("B", "g_sn");
    const QString file = dir.path() + "/export.xlsx";
    grid.exportToWorkbook(file, "商品");
    EXPECT_EQ(sheet::sheetNames(file), QStringList({"商品"}));
    const sheet::SheetCells cells = sheet::readSheetCells(file, 0);
    // One row of captions and the two rows with a B in the code, B2 first because of the
    // descending sort. The grid has a count and a sum in its footer, which must not end up as a
    // fourth row.
    ASSERT_EQ(cells.rowCount(), 3) << "no footer row";
    EXPECT_EQ(cells.row(0), QVector<QVariant>({"编号", "名称", "金额"}));
    EXPECT_EQ(cells.row(1), QVector<QVariant>({"B2", QVariant(), QVariant()}));
    EXPECT_EQ(cells.row(2), QVector<QVariant>({"B1", "苹果干", -2.0}));
}

TEST_F(GridTest, ExportStartsInTheDocumentsThenWhereTheFormsLastFileWentAndSaysWhere) {
    testing_support::ScriptedMessages messages;
    testing_support::ScriptedFiles files;
    grid.setObjectName("grid");
    // The grid has no parent, so window() is the grid itself, and TF_Sample plays the form whose
    // last folder is remembered.
    grid.window()->setObjectName("TF_Sample");
    // Taken before the first export, because that export changes the start folder of TF_Sample.
    // The value is needed again at the end, for a form that has exported nothing.
    const QString documents = ui::startFolder("TF_Sample");
    EXPECT_TRUE(QDir(documents).exists());
    const QString first = dir.path() + "/商品";
    files.answer(first); // the suffix is added
    EXPECT_TRUE(grid.exportWithDialog("商品清单"));
    // What the dialog was offered, not what was answered: the start folder, the title as file
    // name, and the suffix.
    EXPECT_EQ(files.suggestions().last(), QDir(documents).filePath("商品清单.xlsx"));
    EXPECT_TRUE(QFile::exists(first + ".xlsx"));
    EXPECT_EQ(messages.texts(), QStringList{"已导出到文件：\n" + QDir::toNativeSeparators(first + ".xlsx")});

    files.answer(QString()); // cancelled: nothing written, nothing said
    EXPECT_FALSE(grid.exportWithDialog("商品清单"));
    // The first export went into the temporary folder, so the dialog now starts there instead of
    // in the documents.
    EXPECT_EQ(files.suggestions().last(), QDir(dir.path()).filePath("商品清单.xlsx"));
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(ui::startFolder("TF_Other"), documents) << "remembered per form";
}

// What the workbook could not hold as it stood is said with the export, not dropped silently.
TEST_F(GridTest, AnExportSaysWhatTheWorkbookCouldNotHoldAsItStood) {
    // The values are changed in a copy of the result, which then replaces the fixture's rows.
    // U+FFFE is not a character XML 1.0 allows, and a number cell has no way to write NaN.
    db::ResultSet rows = sampleRows();
    rows.setValueAt(0, 1, QString("苹") + QChar(0xFFFE) + "果");
    rows.setValueAt(0, 2, std::numeric_limits<double>::quiet_NaN());
    grid.setResultSet(rows);
    testing_support::ScriptedMessages messages;
    testing_support::ScriptedFiles files;
    const QString file = dir.path() + "/odd.xlsx";
    files.answer(file);
    ASSERT_TRUE(grid.exportWithDialog("商品清单"));
    ASSERT_EQ(messages.texts().size(), 1);
    const QString said = messages.texts().first();
    EXPECT_TRUE(said.startsWith("已导出到文件：\n" + QDir::toNativeSeparators(file) + "\n\n注意："))
        << said.toStdString();
    // The note names cells as the sheet does. Row 0 lies under the captions, in sheet row 2, and
    // g_name and g_je are the second and third column, which gives B2 and C2.
    EXPECT_TRUE(said.contains("U+FFFE") && said.contains("B2")) << said.toStdString();
    EXPECT_TRUE(said.contains("NaN") && said.contains("C2")) << said.toStdString();
    const sheet::SheetCells cells = sheet::readSheetCells(file, 0);
    // The text keeps its other characters and loses just the one that could not be written, while
    // the NaN becomes an empty cell.
    EXPECT_EQ(cells.value(1, 1), QVariant("苹果"));
    EXPECT_TRUE(cells.value(1, 2).isNull());
}

// A part of a written package, as another program reads it.
QByteArray packagePart(const QString& file, const char* part) {
    // Returns an empty array when the archive does not open or has no such part. A caller's
    // contains() then fails and prints an empty text.
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    if (!archive) return QByteArray();
    QByteArray bytes;
    if (zip_file_t* entry = zip_fopen(archive, part, 0)) {
        char buffer[4096];
        zip_int64_t got;
        // zip_fread() returns the number of bytes read, 0 at the end and a negative number on an
        // error, so the loop stops on either.
        while ((got = zip_fread(entry, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, qsizetype(got));
        zip_fclose(entry);
    }
    // The archive was only read, so it is discarded instead of closed; nothing is written back to
    // the file under test.
    zip_discard(archive);
    return bytes;
}

// Money goes out in the grid's own format, the ￥ sign a part of the number format (so another
// program shows it and still sums the cells), at the grid's decimals; a date kept as text goes out
// as a date cell; the largest double still makes a workbook that reads back.
TEST_F(GridTest, AnExportHoldsMoneyInTheGridsFormatAtItsDecimalsAndDatesAsDates) {
    QVector<db::ResultSet::Column> columns = {
        {"g_sn", "varchar(16)"}, {"g_je", "real"}, {"g_rq", "varchar(19)"}};
    // The amounts of A3 and A4 are the two ends of what a double can hold. 2024-13-01 looks like a
    // date but has no such month, so it has to remain a text.
    const double largest = std::numeric_limits<double>::max();
    ui::Grid grid;
    grid.setResultSet(db::ResultSet(columns, {{"A1", 13 * 39.9, "2024-01-05"},
                                              {"A2", -1234.5, "2025-12-31 08:30:01"},
                                              {"A3", largest, "2024-13-01"},
                                              {"A4", -largest, QVariant()}}));
    grid.addColumn("g_sn", "编号");
    grid.addColumn("g_je", "金额")->setDisplayFormat("￥,0.00;-￥,0.00");
    grid.addColumn("g_rq", "日期");
    const QString file = dir.path() + "/money.xlsx";
    const QStringList notes = grid.exportToWorkbook(file, "商品");
    // A single note covers both out-of-range cells and starts with their number, 2. The dates, the
    // impossible one included, cause no note.
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().startsWith("2个单元格的数值超出了工作簿能保存的范围"))
        << notes.first().toStdString();

    // The program's own reader takes it back.
    const sheet::SheetCells cells = sheet::readSheetCells(file, 0);
    // 13 * 39.9 is calculated in binary and may differ from 518.7 in its last digits. Rounded to
    // the format's two decimals it is stored as exactly that number.
    EXPECT_EQ(cells.value(1, 1), QVariant(518.7));
    EXPECT_EQ(cells.value(2, 1), QVariant(-1234.5));
    // The two extreme amounts come back as texts with all their digits, so the value is kept
    // although the cell is no number.
    EXPECT_EQ(cells.value(3, 1), QVariant("1.7976931348623157e+308"));
    EXPECT_EQ(cells.value(4, 1), QVariant("-1.7976931348623157e+308"));
    EXPECT_EQ(cells.value(1, 2), QVariant("2024-01-05"));
    EXPECT_EQ(cells.value(2, 2), QVariant("2025-12-31 08:30:01"));
    EXPECT_EQ(cells.value(3, 2), QVariant("2024-13-01"));

    // What another program reads: the number with its format, dates as serial days.
    const QByteArray styles = packagePart(file, "xl/styles.xml");
    // The currency sign, with its minus in the negative half, stands in quotes as literal text,
    // which XML writes as &quot;. The single comma of the grid's format becomes the #,##0 grouping
    // that spreadsheets use.
    EXPECT_TRUE(styles.contains("formatCode=\"&quot;￥&quot;#,##0.00;&quot;-￥&quot;#,##0.00\""))
        << styles.toStdString();
    EXPECT_TRUE(styles.contains("formatCode=\"yyyy-mm-dd\"")) << styles.toStdString();
    const QByteArray sheet = packagePart(file, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<v>518.7</v>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<v>45296</v>")) << sheet.toStdString(); // 2024-01-05
}

TEST(GridQueryTest, TheFocusedRowMovesTheQueryCursorAndRefreshFollowsAReopenedQuery) {
    db::Connection connection;
    connection.open(":memory:", QString(), db::Connection::OpenMode::CreateIfMissing);
    connection.exec("create table jxc_t (id integer primary key, t_name text, t_on bit)");
    // The ids are 1 to 3 in the order of insertion, and i % 2 sets t_on for the first and the
    // third row.
    for (int i = 1; i <= 3; ++i)
        connection.exec(
            db::Statement("insert into jxc_t (t_name, t_on) values (?, ?)", {QString("行%1").arg(i), i % 2}));
    db::Query query("Q_T", &connection, "select * from jxc_t order by id");
    query.open();
    ui::Grid grid;
    // The grid is given a pointer, so the query has to outlive it. Declared last, the grid is
    // destroyed first.
    grid.setQuery(&query);
    EXPECT_EQ(grid.columns().size(), 3); // every field of the result when none were added
    EXPECT_EQ(grid.focusedRow(), 0);
    // Moving the focus also moves the query's cursor, so code that reads fields from the query
    // gets the row the user stands on.
    grid.setFocusedRow(2);
    EXPECT_EQ(query.text("t_name"), "行3");
    // Column 2 is t_on, declared as bit. Such a field answers with a check state, and the first
    // row has 1.
    EXPECT_EQ(grid.view()->model()->index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // The focus was on the third row, and after the reopening only two are left. The refresh takes
    // over the new rows, and the query stands on 行2, the first of them.
    connection.exec("delete from jxc_t where id=1");
    query.open();
    grid.refresh();
    EXPECT_EQ(grid.shownRowCount(), 2);
    EXPECT_EQ(query.text("t_name"), "行2");
}

TEST(GridSizeTest, AHundredThousandRowsStayQuick) {
    QVector<db::ResultSet::Column> columns = {{"id", "integer"}, {"t_name", "text"}, {"t_je", "real"}};
    QVector<QVector<QVariant>> rows;
    constexpr int count = 100000;
    rows.reserve(count);
    // 7919 shares no factor with 100000, so the names run through all numbers once, out of order.
    // The amounts repeat from 0.0 to 99.9; row 129 gets 129 * 31 = 3999, and so 99.9.
    for (int i = 0; i < count; ++i)
        rows.append({i, QString("商品%1").arg((i * 7919) % count), double((i * 31) % 1000) / 10.0});
    // Started after the rows are built, so that only the grid's own work is measured.
    QElapsedTimer timer;
    timer.start();
    ui::Grid grid;
    grid.resize(800, 600);
    grid.addColumn("id", "编号");
    grid.addColumn("t_name", "名称");
    grid.addColumn("t_je", "金额")->setSummary(ui::Summary::Sum, "0.0");
    grid.setResultSet(db::ResultSet(columns, rows));
    grid.show();
    grid.sortBy("t_je", Qt::DescendingOrder);
    // Keeps the 11111 names whose number begins with 9, then brings all rows back. The sorting has
    // to survive this, as the check of the first row's 99.9 shows.
    grid.setFilterText("商品9");
    grid.setFilterText(QString());
    // Painting the view into a picture brings the cost of drawing into the measured time.
    grid.view()->grab();
    EXPECT_EQ(grid.shownRowCount(), count);
    EXPECT_DOUBLE_EQ(grid.value(grid.shownRow(0), "t_je").toDouble(), 99.9);
    // Generous: a model that built a widget or measured a row per record would take minutes.
    EXPECT_LT(timer.elapsed(), 20000);
}

} // namespace

// A grid of many columns, as the goods list has, shown at a width.
struct WideGrid {
    // Fills one row, with captions and cell texts long enough to need real room. The width is
    // given to the grid as a whole; the columns have the viewport inside it to share.
    explicit WideGrid(int columns, int width) {
        QVector<db::ResultSet::Column> fields;
        QVector<QVariant> row;
        for (int i = 0; i < columns; ++i) {
            const QString field = QString("f%1_name").arg(i);
            fields.append({field, "nvarchar(64)"});
            row << QString("不锈钢保温杯500ml");
            grid.addColumn(field, QString("供货商名称%1").arg(i));
        }
        grid.setAutoColumnWidth(true);
        grid.setResultSet(db::ResultSet(fields, {row}));
        grid.resize(width, 300);
        grid.show();
        // Showing and resizing leave events behind that affect the layout, so these are handled
        // before a test reads a width.
        QCoreApplication::processEvents();
    }
    // The bare width of the text in the header's font, without margins. A column that shows its
    // caption in full has to be wider than this, not just equal.
    int captionWidth(const ui::GridColumn* column) const {
        return grid.view()->horizontalHeader()->fontMetrics().horizontalAdvance(column->caption());
    }
    ui::Grid grid;
};

TEST(GridWidthTest, AutomaticWidthNeverSqueezesAColumnAndScrollsSidewaysWhenTheColumnsDoNotFit) {
    // 25 columns in 800 pixels would get 32 each if they were squeezed, far too little for their
    // captions.
    WideGrid wide(25, 800);
    for (const ui::GridColumn* column : wide.grid.shownColumns()) {
        EXPECT_GE(column->width(), ui::naturalColumnWidth(wide.grid, column->fieldName()))
            << column->fieldName().toStdString();
        EXPECT_GT(column->width(), wide.captionWidth(column)) << column->fieldName().toStdString();
        // The whole cell text shows, not "…".
        EXPECT_GE(column->width(), wide.grid.view()->fontMetrics().horizontalAdvance("不锈钢保温杯500ml"));
    }
    // A maximum above 0 means there is something to scroll to; the columns reach beyond the
    // viewport.
    EXPECT_GT(wide.grid.view()->horizontalScrollBar()->maximum(), 0);
}

TEST(GridWidthTest, AutomaticWidthFitsColumnsThatFitToTheViewAndFollowsAResize) {
    WideGrid wide(3, 900);
    const auto total = [&wide] {
        int sum = 0;
        for (const ui::GridColumn* column : wide.grid.shownColumns())
            sum += column->width();
        return sum;
    };
    // The sum must match to the pixel. One too few leaves a gap at the right edge, and one too
    // many brings up a scroll bar.
    EXPECT_EQ(total(), wide.grid.view()->viewport()->width());
    EXPECT_EQ(wide.grid.view()->horizontalScrollBar()->maximum(), 0);
    wide.grid.resize(1200, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(total(), wide.grid.view()->viewport()->width());
    for (const ui::GridColumn* column : wide.grid.shownColumns())
        EXPECT_GE(column->width(), ui::naturalColumnWidth(wide.grid, column->fieldName()));
}

// Without automatic width (a document's lines) a column takes the width of its kind: names and
// notes wide, quantities and amounts narrow, and the names share what is free. A width set by
// hand or by a layout stays.
TEST_F(GridTest, ColumnsTakeTheirFormatsWidthAndTheNamesTheFreeWidth) {
    // The result has no g_bz field, so this column stays without data, and its width can come only
    // from its kind and the free room.
    grid.addColumn("g_bz", "备注");
    grid.setResultSet(sampleRows());
    grid.resize(900, 300);
    grid.show();
    QCoreApplication::processEvents();
    const int name = grid.column("g_name")->width();
    const int quantity = grid.column("g_sl")->width();
    EXPECT_GT(name, 2 * quantity);
    // Room for a code of 15 characters, far longer than the two-character codes in the sample
    // rows, so the width cannot come from the contents.
    EXPECT_GE(grid.column("g_sn")->width(), grid.fontMetrics().horizontalAdvance("CG2026121700001"));
    // A quantity gets its natural width and no share of the free room, while the name and the note
    // grow beyond theirs.
    EXPECT_EQ(grid.column("g_sl")->width(), ui::naturalColumnWidth(grid, "g_sl"));
    EXPECT_GT(grid.column("g_bz")->width(), ui::naturalColumnWidth(grid, "g_bz")) << "a note shares the room";
    int sum = 0;
    for (const ui::GridColumn* column : grid.shownColumns())
        sum += column->width();
    EXPECT_EQ(sum, grid.view()->viewport()->width());

    grid.column("g_sl")->setWidth(150);
    // Both a refresh and a resize lay the columns out again, and neither may touch the width set
    // by hand.
    grid.refresh();
    grid.resize(1000, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.column("g_sl")->width(), 150);

    const QString file = dir.path() + "/grid.ini";
    grid.column("g_name")->setWidth(61);
    grid.saveLayout(file);
    ui::Grid other;
    other.addColumn("g_sn", "编号");
    other.addColumn("g_name", "名称");
    other.addColumn("g_je", "金额");
    other.addColumn("g_sl", "数量");
    other.addColumn("g_bz", "备注");
    // Automatic width is on in this grid, so the width from the file competes with the one the
    // grid would work out.
    other.setAutoColumnWidth(true);
    other.setResultSet(sampleRows());
    other.resize(900, 300);
    other.show();
    other.loadLayout(file);
    other.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(other.column("g_name")->width(), 61) << "the saved layout wins";
}
