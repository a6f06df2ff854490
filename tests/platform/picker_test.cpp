// The picker over a paged fetch, and the editable cells of the grid.

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/ui/grid.h"
#include "platform/ui/pagedfetch.h"
#include "platform/ui/picker.h"
#include "schema/indexes.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// 250 goods: G001 … G250, every tenth of class "B", the rest "A"; one named "杯_1".
class GoodsDatabase {
public:
    // An in-memory database starts empty, so the table is built here, with one transaction around
    // the 250 inserts. The values derive from n: n = 7 gives G007, class A, g_cgpl 2 and g_kc
    // 10.5. The tests count on them, for example on the 25 goods of class B.
    GoodsDatabase() {
        connection.open(":memory:", QString(), db::Connection::OpenMode::CreateIfMissing);
        connection.execScript("create table goods (id integer primary key autoincrement, g_sn varchar(8), "
                              "g_name nvarchar(64), gc_sn varchar(8), g_cgpl int, g_kc numeric(28,6))");
        db::Transaction tx(connection);
        for (int n = 1; n <= 250; ++n)
            connection.exec(
                db::Statement("insert into goods (g_sn, g_name, gc_sn, g_cgpl, g_kc) values (?, ?, ?, ?, ?)",
                              {QString("G%1").arg(n, 3, 10, QChar('0')),
                               n == 7 ? QString("杯_1") : QString("商品%1").arg(n), n % 10 == 0 ? "B" : "A",
                               n % 5, n * 1.5}));
        tx.commit();
    }
    // The list sorts by g_cgpl desc until another sort is chosen, with id to settle ties. The last
    // map holds the sortable fields; g_name is absent from it, which the header click test relies
    // on.
    static ui::PagedFetch::Source source() {
        return {"id, g_sn, g_name, gc_sn, g_cgpl, g_kc", "goods", {}, "id", "g_cgpl desc",
                {{"g_sn", "g_sn"}, {"g_kc", "g_kc"}}};
    }
    // The database lives as long as this connection, so a test declares its GoodsDatabase before
    // the picker that reads through it.
    db::Connection connection;
};

// A picker whose hooks record their calls in public members instead of changing data, so tests can
// compare what a key, click or signal led to.
class SamplePicker : public ui::Picker {
public:
    explicit SamplePicker(db::Connection& connection) : ui::Picker(nullptr, "TF_SamplePicker", "选择商品") {
        setSource(connection, GoodsDatabase::source());
        setSearchColumns({"g_sn", "g_name"});
        setMultiSelect(true);
        grid()->addColumn("g_sn", "商品编号")->setSummary(ui::Summary::Count, "合计：0");
        grid()->addColumn("g_name", "商品名称");
        grid()->addColumn("g_kc", "库存数");
        addClassTree("cxTree", "gc_sn");
        fillClasses();
        addWorkingRows("cxChosen");
        workingGrid()->setResultSet(db::ResultSet({{"g_sn", "varchar(8)"}}, {{"G001"}, {"G002"}}));
    }
    // Kept apart from the constructor's other steps so that a test can clear the tree and fill it
    // again. The top node carries an empty class value, which chooseClass("") uses to lift the
    // class filter.
    void fillClasses() {
        QTreeWidgetItem* all = addClass(nullptr, "全部", "");
        addClass(all, "成品", "A");
        addClass(all, "配件", "B");
    }
    QStringList picked;
    QList<int> changed, deleted;
    int accepted = 0;

protected:
    void pickRows(const QList<int>& rows) override {
        for (int row : rows)
            picked << grid()->value(row, "g_sn").toString();
    }
    void changeWorkingRow(int row) override { changed << row; }
    void deleteWorkingRow(int row) override { deleted << row; }
    void acceptPicks() override { ++accepted; }
};

// With 100 rows to a page, the 250 goods take pages 0 to 2. Asking for a value reads the row's
// page if it is not held yet, so pagesRead() shows which lookups went to the database.
TEST(PickerTest, TheFirstPageOpensAloneAndAJumpReadsOnlyThePageShown) {
    GoodsDatabase goods;
    SamplePicker picker(goods.connection);
    picker.requery();
    ui::Grid* grid = picker.grid();
    EXPECT_EQ(grid->shownRowCount(), 250) << "the count is the database's";
    EXPECT_EQ(grid->footerText("g_sn"), "合计：250");
    EXPECT_EQ(grid->pagesRead(), 1);
    // g_cgpl is n % 5, so the goods with remainder 4 come first, and G004 has the lowest id among
    // them.
    EXPECT_EQ(grid->value(0, "g_sn").toString(), "G004") << "the list's own order: g_cgpl desc, then id";

    EXPECT_EQ(grid->value(249, "g_sn").toString(), "G250");
    EXPECT_EQ(grid->pagesRead(), 2) << "the last page, not the ones between";
    // Each g_cgpl value covers 50 rows: 4 at rows 0 to 49, 3 from 50, 2 from 100 and 1 from 150,
    // where G001 is first. This is the first lookup on page 1.
    EXPECT_EQ(grid->value(150, "g_sn").toString(), "G001");
    EXPECT_EQ(grid->pagesRead(), 3);

    // Every row read once, none twice, none missing.
    QSet<QString> seen;
    for (int row = 0; row < grid->shownRowCount(); ++row)
        seen.insert(grid->value(row, "g_sn").toString());
    EXPECT_EQ(seen.size(), 250);
    EXPECT_EQ(grid->pagesRead(), 3);
}

TEST(PickerTest, AHeaderClickSortsInTheDatabaseAndOnlySortableColumnsSort) {
    GoodsDatabase goods;
    SamplePicker picker(goods.connection);
    picker.requery();
    ui::Grid* grid = picker.grid();
    QHeaderView* header = grid->view()->horizontalHeader();
    // Setting the indicator emits the header's signal and so stands in for a mouse click. g_kc is
    // n * 1.5, so descending order runs from G250 with 375 down to G001 with 1.5.
    header->setSortIndicator(grid->column("g_kc")->index(), Qt::DescendingOrder);
    EXPECT_EQ(grid->value(0, "g_sn").toString(), "G250");
    EXPECT_EQ(grid->value(249, "g_sn").toString(), "G001");
    // The id tie-breaker turns with the sort direction. Limit and offset are bound values: page 2
    // of 100 rows starts at offset 200.
    EXPECT_EQ(picker.fetch()->pageStatement(2).sql, "select id, g_sn, g_name, gc_sn, g_cgpl, g_kc from goods "
                                                    "order by g_kc desc, id desc limit ? offset ?");
    EXPECT_EQ(picker.fetch()->pageStatement(2).values, (QVariantList{100, 200}));

    // Both the fetch and the arrow in the header must stay with g_kc; otherwise the arrow would
    // show an order the rows do not have.
    header->setSortIndicator(grid->column("g_name")->index(), Qt::AscendingOrder);
    EXPECT_EQ(picker.fetch()->sortField(), "g_kc") << "a column without a sort expression keeps the order";
    EXPECT_EQ(header->sortIndicatorSection(), grid->column("g_kc")->index());

    grid->sortBy("g_sn", Qt::AscendingOrder);
    EXPECT_EQ(grid->value(0, "g_sn").toString(), "G001");
    EXPECT_EQ(grid->footerText("g_sn"), "合计：250");
}

TEST(PickerTest, TheSearchAndTheClassTreeNarrowTheFetchWithBoundEscapedValues) {
    GoodsDatabase goods;
    SamplePicker picker(goods.connection);
    picker.requery();
    // setText() does not emit textEdited, so the test emits it by hand to act as typing.
    picker.searchBox()->setText("_");
    emit picker.searchBox()->textEdited("_");
    // Unescaped, _ in a LIKE pattern matches any one character and would find all 250 goods.
    EXPECT_EQ(picker.grid()->shownRowCount(), 1) << "a typed _ is a character";
    EXPECT_EQ(picker.grid()->value(0, "g_name").toString(), "杯_1");

    picker.searchBox()->setText(" g00 ");
    emit picker.searchBox()->returnPressed();
    EXPECT_EQ(picker.grid()->shownRowCount(), 9) << "upper-cased, contains: G001 … G009";

    picker.searchBox()->clear();
    picker.chooseClass("B");
    EXPECT_EQ(picker.grid()->shownRowCount(), 25);
    // Search and class apply together: of the 100 codes G100 to G199, the ten ending in 0 are of
    // class B.
    picker.searchBox()->setText("G1");
    picker.requery();
    EXPECT_EQ(picker.grid()->shownRowCount(), 10) << "G100, G110 … G190";
    picker.chooseClass("");
    EXPECT_EQ(picker.grid()->shownRowCount(), 100) << "G100 … G199";
}

// Counts the lists read: each read counts the rows first.
class CountLog {
public:
    explicit CountLog(db::Connection& connection) : connection_(connection) {
        connection_.observeStatements([this](const db::Statement& statement) {
            if (statement.sql.startsWith("select count(*) from goods")) ++reads;
        });
    }
    // The observer holds this, so it is taken off here: the connection outlives the log and would
    // otherwise call into a destroyed object.
    ~CountLog() { connection_.observeStatements({}); }
    int reads = 0;

private:
    db::Connection& connection_;
};

// A goods picker over the account database's goods, searching names, pinyin codes and codes;
// with the index, the names and pinyin codes through the goods' substring index.
class GoodsTextPicker : public ui::Picker {
public:
    GoodsTextPicker(db::Connection& connection, bool indexed)
        : ui::Picker(nullptr, "TF_GoodsText", "选择商品") {
        setSource(connection, {"g.id, g.g_sn, g.g_name", "jxc_goods g", {}, "g.id", "g.g_sn", {}});
        setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn"});
        if (indexed) setSearchIndex(schema::goodsTextIndex(), "g.id");
        grid()->addColumn("g_sn", "商品编号");
    }
    // Walks the whole list, whatever its length. The codes come in g.g_sn order with or without
    // the index, so two results can be compared directly.
    QStringList found(const QString& key) {
        searchBox()->setText(key);
        requery();
        QStringList codes;
        for (int row = 0; row < grid()->shownRowCount(); ++row)
            codes << grid()->value(row, "g_sn").toString();
        return codes;
    }
};

class IndexedPickerTest : public testing_support::DatabaseTest {};

// Whatever the text typed, the indexed search finds the goods of the plain one, and reads the
// names only through the index once the text is long enough for it.
TEST_F(IndexedPickerTest, TheIndexedSearchFindsTheGoodsOfThePlainSearch) {
    // G01 and MX-1 both contain MX-1, one in the name and one in the code. G04 and G05 carry the
    // LIKE wildcards _ and % as text, G06 has a lower-case g_jm, and G09 has full-width characters
    // in its name.
    const QStringList goods[] = {
        {"G01", "康师傅红烧牛肉面 MX-1234", "KSFHSNRM"},
        {"G02", "统一矿泉水 550ml×24", "TYKQS"},
        {"G03", "海尔电饭煲 Pro12 1200W", "HEDFB"},
        {"G04", "得力中性笔 0.5mm_黑", "DLZXB"},
        {"G05", "酒精95%消毒液", "JJXDY"},
        {"G06", "小米充电宝 20000mAh", "xmcdb"},
        {"G07", "Sony耳机 WH-1000XM5", "SONYEJ"},
        {"G08", "飞利浦剃须刀 S5588/10", "FLPTXD"},
        {"G09", "全角型号ＡＢ１２３", "QJXH"},
        {"G10", "配件 12345678901", "PJ"},
        {"MX-1", "以编号查找", "YBHCZ"},
    };
    for (const QStringList& g : goods)
        connection().exec(
            db::Statement("insert into jxc_goods (g_sn, g_name, g_jm) values (?, ?, ?)", {g[0], g[1], g[2]}));
    GoodsTextPicker plain(connection(), false), indexed(connection(), true);
    int throughIndex = 0;
    // Counts the statements that narrow the goods by a set of ids, the mark of a search through
    // the index. Without this count the test would pass even if the indexed picker always fell
    // back to the plain search.
    connection().observeStatements([&throughIndex](const db::Statement& statement) {
        throughIndex += statement.sql.contains("g.id in (") ? 1 : 0;
    });
    // The keys run from one character to nine and include lone wildcards, mixed case and a text
    // that no goods have. The short ones check that a text too short for the index still finds the
    // right goods.
    for (const QString key : {"mx-1",      "MX",       "1234", "ksf",      "Ksfh",    "牛肉面", "550ml",
                              "0.5mm_",    "_黑",      "95%",  "20000mah", "wh-1000", "s5588/", "ＡＢ１",
                              "123456789", "不存在的", "%",    "_",        "x",       "xm5",    "h-1"}) {
        SCOPED_TRACE(key.toStdString());
        const QStringList expected = plain.found(key);
        EXPECT_EQ(indexed.found(key), expected);
    }
    // The observer refers to the local throughIndex, so it is removed before that goes out of
    // scope.
    connection().observeStatements({});
    EXPECT_GT(throughIndex, 0) << "the index was never asked";
    // Fixed answers for two keys, since equal lists would also come from two searches that both
    // find nothing.
    EXPECT_EQ(plain.found("xm5"), QStringList{"G07"});
    EXPECT_EQ(plain.found("mx-1"), (QStringList{"G01", "MX-1"}));
}

TEST(PickerTest, RefillingTheClassTreeReadsTheListOnlyWhenTheClassChanges) {
    GoodsDatabase goods;
    SamplePicker picker(goods.connection);
    CountLog log(goods.connection);
    picker.requery();
    EXPECT_EQ(log.reads, 1);

    // A screen fills its tree again as it opens: the list stays as it was read.
    picker.classTree()->clear();
    picker.fillClasses();
    // The empty class is already in force, so choosing it again after the refill must not read the
    // list.
    picker.chooseClass("");
    EXPECT_EQ(log.reads, 1);
    EXPECT_EQ(picker.grid()->shownRowCount(), 250);

    picker.chooseClass("B");
    EXPECT_EQ(log.reads, 2);
    EXPECT_EQ(picker.grid()->shownRowCount(), 25);
    picker.chooseClass("B");
    EXPECT_EQ(log.reads, 2);
}

// A screen's handler of the list's cursor reads the screen's own members; when the picker goes,
// the screen's part goes first and its handlers must no longer run.
TEST(PickerTest, ClosingAPickerRunsNoHandlerOfTheScreenThatWentBefore) {
    GoodsDatabase goods;
    // Static, because a member function of a local class cannot use the enclosing function's
    // automatic variables.
    static bool screenGone = false;
    static int lateCalls = 0;
    // Statics keep their values when the test is repeated in one process, so they are reset.
    screenGone = false;
    lateCalls = 0;
    class WatchingPicker : public SamplePicker {
    public:
        using SamplePicker::SamplePicker;
        // Runs before the destructors of SamplePicker and ui::Picker, so from here on a call of
        // the handler is a late one.
        ~WatchingPicker() override { screenGone = true; }
    };
    auto* picker = new WatchingPicker(goods.connection);
    // Qt itself drops a connection with picker as context in ~QObject, near the end of the
    // destruction. A focus signal sent while the base classes are taken apart could therefore
    // still reach this handler, unless the picker prevents it.
    QObject::connect(picker->grid(), &ui::Grid::focusedRowChanged, picker, [] {
        if (screenGone) ++lateCalls;
    });
    picker->requery();
    ASSERT_GT(picker->grid()->shownRowCount(), 0);
    delete picker;
    EXPECT_TRUE(screenGone);
    EXPECT_EQ(lateCalls, 0);
}

TEST(PickerTest, EnterF8AndDoubleClickPickAndTheWorkingRowsHaveTheirKeys) {
    GoodsDatabase goods;
    SamplePicker picker(goods.connection);
    picker.requery();
    ui::Grid* grid = picker.grid();
    // In g_sn order row 0 is G001, so row 2 is G003.
    grid->sortBy("g_sn");
    grid->setFocusedRow(2);
    emit grid->rowActivated(2);
    EXPECT_EQ(picker.picked, QStringList{"G003"}) << "the focused row without a selection";

    picker.picked.clear();
    grid->view()->selectRow(0);
    // Adds row 4 to the selection and keeps row 0, where a second selectRow() could replace it.
    grid->view()->selectionModel()->select(grid->view()->model()->index(4, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    picker.pressKey(Qt::Key_F8);
    EXPECT_EQ(picker.picked, (QStringList{"G001", "G005"})) << "the selected rows in the order shown";

    // F9 and activating the row both change it, so row 1 appears twice in changed; Del and F5 lead
    // to one call each.
    picker.workingGrid()->setFocusedRow(1);
    picker.pressKey(Qt::Key_F9);
    picker.pressKey(Qt::Key_Delete);
    emit picker.workingGrid()->rowActivated(1);
    picker.pressKey(Qt::Key_F5);
    EXPECT_EQ(picker.changed, (QList<int>{1, 1}));
    EXPECT_EQ(picker.deleted, QList<int>{1});
    EXPECT_EQ(picker.accepted, 1);
}

// The command row with a button of the screen's own between, and the menus where asked.
class CommandPicker : public SamplePicker {
public:
    CommandPicker(db::Connection& connection, bool menus) : SamplePicker(connection) {
        whole = new QPushButton("整单", this);
        whole->setObjectName("btnWhole");
        CommandRow declared;
        // The add button and the add menu item both run this, so adds counts both ways in. It has
        // to call pick() itself for the goods to arrive in pickRows().
        declared.add = [this] {
            ++adds;
            pick();
        };
        declared.addName = "btnAddSelected";
        declared.between = {whole};
        declared.cancelCaption = "退出(Esc)";
        declared.menus = menus;
        // The five button pointers are null until this call sets them.
        addCommandRow({add, modify, remove, ok, cancel}, declared);
    }
    // The buttons of the row as shown, left to right.
    QStringList row() const {
        // Layout items without a widget, such as stretches, and widgets that are not buttons fail
        // the cast and are left out.
        QStringList shown;
        for (int i = 0; i < bottomLayout()->count(); ++i)
            if (auto* button = qobject_cast<QPushButton*>(bottomLayout()->itemAt(i)->widget()))
                shown << button->objectName() + " " + button->text();
        return shown;
    }
    QPushButton *add = nullptr, *modify = nullptr, *remove = nullptr, *ok = nullptr, *cancel = nullptr;
    QPushButton* whole = nullptr;
    int adds = 0, emptied = 0;

protected:
    void deleteAllWorkingRows() override { ++emptied; }
};

// The menu a right click on the grid opened, as its items' captions.
QStringList openedMenu(ui::Picker& picker, ui::Grid* grid, QMenu** menu) {
    // Emitted by hand in place of a mouse click. A visible menu is taken as the one just opened,
    // so a caller has to hide it before asking again. If none opens, *menu is null and the list is
    // empty.
    emit grid->rightClicked(QPoint());
    *menu = nullptr;
    for (QMenu* each : picker.findChildren<QMenu*>())
        if (each->isVisible()) *menu = each;
    QStringList items;
    if (*menu)
        for (QAction* action : (*menu)->actions())
            items << action->text();
    return items;
}

TEST(PickerTest, TheCommandRowRunsThePickersHandlersAndOffersItsMenusWhereAsked) {
    GoodsDatabase goods;
    CommandPicker picker(goods.connection, true);
    picker.requery();
    EXPECT_EQ(picker.row(), (QStringList{"btnAddSelected 加入所选商品", "btnWhole 整单", "btnModi 修改(F9)",
                                         "btnDel 删除(Del)", "btnOK 确定(F5)", "btnCancel 退出(Esc)"}));
    // Row 1 is G002 in this order. Working row 0 gets the focus so that modify and remove have a
    // row to act on.
    picker.grid()->sortBy("g_sn");
    picker.grid()->setFocusedRow(1);
    picker.workingGrid()->setFocusedRow(0);
    picker.add->click();
    picker.modify->click();
    picker.remove->click();
    picker.ok->click();
    EXPECT_EQ(picker.adds, 1);
    EXPECT_EQ(picker.picked, QStringList{"G002"});
    EXPECT_EQ(picker.changed, QList<int>{0});
    EXPECT_EQ(picker.deleted, QList<int>{0});
    EXPECT_EQ(picker.accepted, 1);

    QMenu* menu = nullptr;
    EXPECT_EQ(openedMenu(picker, picker.grid(), &menu), QStringList{"加入选中商品(&Z)"});
    ASSERT_NE(menu, nullptr);
    menu->actions()[0]->trigger();
    menu->hide();
    EXPECT_EQ(picker.adds, 2) << "the menu adds as the button does";
    EXPECT_EQ(openedMenu(picker, picker.workingGrid(), &menu),
              (QStringList{"修改(&X)", "删除(&Y)", "删除全部(&Z)"}));
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        action->trigger();
    menu->hide();
    EXPECT_EQ(picker.changed, (QList<int>{0, 0}));
    EXPECT_EQ(picker.deleted, (QList<int>{0, 0}));
    EXPECT_EQ(picker.emptied, 1);

    // Shown first, so that isVisible() turning false proves that the cancel button closed it.
    picker.show();
    picker.cancel->click();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.result(), QDialog::Rejected);

    CommandPicker plain(goods.connection, false);
    EXPECT_TRUE(plain.findChildren<QMenu*>().isEmpty()) << "no menus unless asked";
}

// Editable cells: a tick column, a combo column and a count column over the grid's own rows.
class EditableGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setResultSet(db::ResultSet(
            {{"pick", "bit"}, {"g_sn", "varchar(8)"}, {"field", "varchar(16)"}, {"pd_sl", "numeric(28,6)"}},
            {{0, "G1", "商品编号", 5.0}, {0, "G2", "", 7.0}, {1, "G3", "", 0.0}}));
        grid.addColumn("pick", "选择")->setEditor(ui::CellEditor::Check);
        grid.addColumn("g_sn", "商品编号");
        grid.addColumn("field", "对应字段")->setEditor(ui::CellEditor::Combo, {"", "商品编号", "商品名称"});
        grid.addColumn("pd_sl", "盘点数量")->setEditor(ui::CellEditor::Number, {}, 2);
        grid.column("pd_sl")->setSummary(ui::Summary::Sum);
        grid.refresh();
        QObject::connect(&grid, &ui::Grid::rowConfirmed, [this](int row) { confirmed << row; });
    }
    // Finds the column by its field, so the tests do not depend on the order in which the columns
    // are added.
    QModelIndex cell(int row, const QString& field) {
        return grid.view()->model()->index(row, grid.column(field)->index());
    }
    ui::Grid grid;
    QList<int> confirmed;
};

TEST_F(EditableGridTest, ATickIsConfirmedAtOnceAndOtherEditsWhenTheRowIsLeft) {
    QAbstractItemModel* model = grid.view()->model();
    EXPECT_TRUE(model->flags(cell(0, "pick")) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model->flags(cell(0, "g_sn")) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->setData(cell(1, "pick"), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(grid.value(1, "pick").toInt(), 1);
    EXPECT_EQ(confirmed, QList<int>{1});

    grid.setFocusedRow(0);
    EXPECT_TRUE(model->setData(cell(0, "pd_sl"), 8.5, Qt::EditRole));
    EXPECT_TRUE(model->setData(cell(0, "field"), "商品名称", Qt::EditRole));
    EXPECT_EQ(confirmed, QList<int>{1}) << "still on the row";
    // 8.5 + 7 + 0 = 15.5: the sum takes the edited value before the row is confirmed.
    EXPECT_DOUBLE_EQ(grid.summaryValue("pd_sl"), 15.5) << "the footer follows the edit";
    // Leaving row 0 confirms it once, though two of its cells were edited.
    grid.setFocusedRow(2);
    EXPECT_EQ(confirmed, (QList<int>{1, 0}));
    EXPECT_EQ(grid.value(0, "field").toString(), "商品名称");

    // Row 2 keeps the focus, so confirmEdits() has to do what leaving the row would do. The second
    // call finds nothing pending and must not report the row again.
    EXPECT_TRUE(model->setData(cell(2, "pd_sl"), 3.0, Qt::EditRole));
    grid.confirmEdits();
    grid.confirmEdits();
    EXPECT_EQ(confirmed, (QList<int>{1, 0, 2})) << "confirmed once";
    EXPECT_FALSE(model->setData(cell(2, "g_sn"), "X", Qt::EditRole)) << "not an editable column";
}

TEST_F(EditableGridTest, TheNumberAndComboEditorsWriteWhatTheyShow) {
    QTableView* view = grid.view();
    QAbstractItemDelegate* numbers = view->itemDelegateForColumn(grid.column("pd_sl")->index());
    ASSERT_NE(numbers, nullptr);
    QStyleOptionViewItem option;
    // Takes the delegate through the steps of an edit by hand: create the editor, load the cell,
    // write it back. This way the text shown can be checked between the steps.
    QWidget* editor = numbers->createEditor(view->viewport(), option, cell(1, "pd_sl"));
    numbers->setEditorData(editor, cell(1, "pd_sl"));
    auto* edit = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(edit, nullptr);
    // The column was set up with two decimals, so 7.0 shows as 7.00.
    EXPECT_EQ(edit->text(), "7.00");
    edit->setText("12.25");
    numbers->setModelData(editor, view->model(), cell(1, "pd_sl"));
    EXPECT_DOUBLE_EQ(grid.value(1, "pd_sl").toDouble(), 12.25);
    // The view did not open this editor and does not close it after the edit, so the test deletes
    // it.
    delete editor;

    QAbstractItemDelegate* combos = view->itemDelegateForColumn(grid.column("field")->index());
    editor = combos->createEditor(view->viewport(), option, cell(0, "field"));
    combos->setEditorData(editor, cell(0, "field"));
    auto* combo = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "商品编号");
    // Index 2 in the list given to setEditor() is 商品名称, after the empty entry and 商品编号.
    combo->setCurrentIndex(2);
    combos->setModelData(editor, view->model(), cell(0, "field"));
    EXPECT_EQ(grid.value(0, "field").toString(), "商品名称");
    delete editor;
}

} // namespace
