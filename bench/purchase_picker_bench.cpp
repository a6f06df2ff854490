// Times the purchase goods picker over 100,000 goods with stock rows and 1,000,000 checked
// purchase lines (100,000 documents of 10 lines, 50 suppliers, 2 warehouses): the kinds that
// narrow the goods to the supplier's checked purchases ("2" with both boxes, "3") and the plain
// warehouse kind "2" beside them, each opened (the count and the first page, sorted in the
// database) and sorted by stock (a header click and the first page again). Our side is the real
// picker opened from the purchase form, reading the rows as its grid shows them; the raw side
// prepares the same statements with the same bound values through the C API and reads every
// column. Runs are interleaved; each figure is the median and range of the runs.
#include "benchsupport.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/pagedfetch.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/purchasingforms.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <functional>

namespace {

constexpr int goodsCount = 100000;
constexpr int documents = 100000;
constexpr int linesPerDocument = 10;
constexpr int suppliers = 50;
constexpr int repeats = 9;
const char* const warehouses[] = {"100001", "100002"};

std::string goodsCode(int g) {
    char text[16];
    std::snprintf(text, sizeof text, "%08d", g + 1);
    return text;
}

std::string supplierCode(int s) {
    return "S" + std::to_string(100 + s);
}

void fill() {
    bench::rawExec("begin");
    {
        bench::Raw warehouse("insert into jxc_ckxx (ck_sn, ck_name) values (?, ?)");
        warehouse.text(1, warehouses[0]).text(2, "一号仓").run();
        warehouse.text(1, warehouses[1]).text(2, "二号仓").run();
        bench::Raw goods(
            "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sptm, g_jj, "
            "g_kc, gc_sn, g_cgpl, g_jy) values (?, ?, ?, '个', ?, '红', ?, ?, ?, '100001', ?, 0)");
        bench::Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, ?, ?, 2)");
        for (int g = 0; g < goodsCount; ++g) {
            const std::string code = goodsCode(g);
            goods.text(1, code)
                .text(2, "商品" + std::to_string(g))
                .text(3, "sp" + std::to_string(g))
                .text(4, "规格" + std::to_string(g % 97))
                .text(5, "69" + std::to_string(1000000000 + g))
                .number(6, 1.5 + g % 50)
                .number(7, g % 300)
                .integer(8, g % 1000)
                .run();
            // Every goods has a stock row in one warehouse, every third in both.
            stock.text(1, code).text(2, warehouses[g % 2]).number(3, g % 300).number(4, g % 300).run();
            if (g % 3 == 0)
                stock.text(1, code).text(2, warehouses[1 - g % 2]).number(3, g % 77).number(4, g % 77).run();
        }
        bench::Raw header("insert into jxc_jhd (j_sn, j_jhrq, ghs_sn, ck_sn, j_status, j_yfje) values (?, ?, "
                          "?, ?, 1, 100)");
        bench::Raw line("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_dj, jh_je) values (?, ?, ?, 5, ?)");
        for (int d = 0; d < documents; ++d) {
            const std::string number = "CJ" + std::to_string(2400000000LL + d);
            header.text(1, number)
                .text(2, "2025-01-01")
                .text(3, supplierCode(d % suppliers))
                .text(4, warehouses[(d / suppliers) % 2])
                .run();
            for (int l = 0; l < linesPerDocument; ++l) {
                const long long spread = (long long)(d * linesPerDocument + l) * 7919 % goodsCount;
                line.text(1, number)
                    .text(2, goodsCode(int(spread)))
                    .number(3, 1 + l)
                    .number(4, 5.0 * (1 + l))
                    .run();
            }
        }
    }
    bench::rawExec("commit");
}

// Reads every cell of the first page as the grid shows it.
int readFirstPage(ui::Grid& grid, int pageSize) {
    int cells = 0;
    for (int row = 0; row < pageSize && row < grid.shownRowCount(); ++row)
        for (const char* field : {"g_sn", "g_name", "dw_name", "gg_name", "color_name", "g_jj", "kc_sl"})
            cells += grid.text(row, field).isEmpty() ? 0 : 1;
    return cells;
}

// One statement through the C API, every column of every row read as text.
int raw(const db::Statement& statement) {
    const QByteArray sql = statement.sql.toUtf8();
    bench::Raw select(sql.constData());
    for (int i = 0; i < statement.values.size(); ++i) {
        const QVariant& value = statement.values.at(i);
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            select.integer(i + 1, value.toLongLong());
        else
            select.text(i + 1, value.toString().toStdString());
    }
    int cells = 0;
    const int columns = sqlite3_column_count(select.handle());
    while (sqlite3_step(select.handle()) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c)
            cells += sqlite3_column_text(select.handle(), c) ? 1 : 0;
    return cells;
}

double rawValue(const db::Statement& statement) {
    const QByteArray sql = statement.sql.toUtf8();
    bench::Raw select(sql.constData());
    for (int i = 0; i < statement.values.size(); ++i)
        select.text(i + 1, statement.values.at(i).toString().toStdString());
    return select.value();
}

double seconds(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e9;
}

void report(const char* what, int rows, const std::vector<double>& ours, const std::vector<double>& rawRuns) {
    const bench::Spread o = bench::spreadOf(ours), r = bench::spreadOf(rawRuns);
    std::printf("%-52s %7d  %-24s %-24s %6.2f\n", what, rows, bench::msText(o).c_str(),
                bench::msText(r).c_str(), o.median / r.median);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    std::printf("filling %d goods, %d checked purchase lines ...\n", goodsCount,
                documents * linesPerDocument);
    const double fillSeconds = seconds(fill);
    std::printf("fill %.1f s\n", fillSeconds);

    business::session().a_sn = "100001";
    business::session().a_name = "admin";
    business::session().r_sn = "100001";
    business::systemParams().canSeeCostPrice = true;
    purchasing::registerPurchasingForms();
    auto* form = ui::FormRegistry::instance().formAs<purchasing::TF_Cgjh>("TF_Cgjh");
    form->runActivation();
    form->comCk->setCurrentIndex(form->comCk->findText("一号仓"));
    business::session().goodsCaller = "cgjh";
    business::session().dialogSupplierCode = QString::fromStdString(supplierCode(0));
    auto* picker = ui::FormRegistry::instance().formAs<purchasing::TF_Cgjh_Add>("TF_Cgjh_Add");
    picker->runActivation();
    if (picker->warehouse() != warehouses[0] || picker->supplier() != "S100")
        throw std::runtime_error("the picker did not take the form's warehouse and supplier");
    ui::Grid& grid = *picker->grid();

    struct Case {
        const char* name;
        bool byWarehouse, bySupplier;
    };
    const Case cases[] = {
        {"kind 2, warehouse", true, false},
        {"kind 2, warehouse and supplier", true, true},
        {"kind 3, supplier", false, true},
    };
    std::printf("\nmedian (range) of %d interleaved runs; rows = the picker's count\n", repeats);
    std::printf("%-52s %7s  %-24s %-24s %6s\n", "case", "rows", "ours", "raw SQLite", "ratio");
    for (const Case& c : cases) {
        picker->chkCk->setChecked(c.byWarehouse);
        picker->chkGhs->setChecked(c.bySupplier);
        picker->cxPageChange();
        const QString kind = picker->queryKind();
        // The picker makes a new fetch at each query, so it is read afresh each time.
        const db::Statement openCount = picker->fetch()->countStatement(),
                            openPage = picker->fetch()->pageStatement(0);
        std::vector<double> openOurs, openRaw, sortOurs, sortRaw;
        int ourCells = 0, rawCells = 0;
        double rawCount = 0;
        for (int i = 0; i < repeats; ++i) {
            openOurs.push_back(seconds([&] {
                picker->cxPageChange();
                ourCells = readFirstPage(grid, picker->fetch()->pageSize());
            }));
            openRaw.push_back(seconds([&] {
                rawCount = rawValue(openCount);
                rawCells = raw(openPage);
            }));
        }
        const int rows = grid.shownRowCount();
        if (rows != int(rawCount) || ourCells == 0 || rawCells == 0)
            throw std::runtime_error(
                "the picker and raw SQLite list different rows: " + std::to_string(rows) + " " +
                std::to_string(rawCount) + " " + std::to_string(ourCells) + " " + std::to_string(rawCells));
        grid.sortBy("kc_sl", Qt::DescendingOrder);
        const db::Statement sortPage = picker->fetch()->pageStatement(0);
        for (int i = 0; i < repeats; ++i) {
            sortOurs.push_back(seconds([&] {
                grid.sortBy("kc_sl", Qt::DescendingOrder);
                ourCells = readFirstPage(grid, picker->fetch()->pageSize());
            }));
            // A new order cannot change the count: the fetch keeps it and reads only the page.
            sortRaw.push_back(seconds([&] { rawCells = raw(sortPage); }));
        }
        const std::string label = std::string(c.name) + " (" + kind.toStdString() + ")";
        report((label + ", open").c_str(), rows, openOurs, openRaw);
        report((label + ", sort by stock").c_str(), rows, sortOurs, sortRaw);
    }
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
