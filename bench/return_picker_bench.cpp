// Times the customer return's goods picker over 100,000 goods with stock rows and 1,000,000
// checked sales lines (100,000 documents of 10 lines, 50 customers, 2 warehouses): with
// "销售退货时只能退向该客户销售过的商品" (cs_xt) on, the goods the customer bought from the
// warehouse, and off, every goods; each opened (the count and the first page) and sorted by
// stock. Our side is the real picker opened from the return form, reading the rows as its grid
// shows them; the raw side prepares the same statements with the same bound values through the
// C API and reads every column. Runs are interleaved; each figure is the median and range of the
// runs.
#include "benchsupport.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/pagedfetch.h"
#include "sales/salesforms.h"
#include "sales/xsth.h"
#include "sales/xsth_add.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

namespace {

constexpr int goodsCount = 100000;
constexpr int documents = 100000;
constexpr int linesPerDocument = 10;
constexpr int customers = 50;
constexpr int repeats = 9;
const char* const warehouses[] = {"100001", "100002"};

std::string goodsCode(int g) {
    char text[16];
    std::snprintf(text, sizeof text, "%08d", g + 1);
    return text;
}

std::string customerCode(int c) {
    return std::to_string(200000 + c);
}

std::string barcode(int g) {
    return "69" + std::to_string(1000000000 + g);
}

void fill() {
    bench::rawExec("begin");
    {
        bench::Raw warehouse("insert into jxc_ckxx (ck_sn, ck_name) values (?, ?)");
        warehouse.text(1, warehouses[0]).text(2, "一号仓").run();
        warehouse.text(1, warehouses[1]).text(2, "二号仓").run();
        bench::Raw customer(
            "insert into jxc_khxx (kh_sn, kh_name, kt_sn, kh_forbid) values (?, ?, '1000', 0)");
        for (int c = 0; c < customers; ++c)
            customer.text(1, customerCode(c)).text(2, "客户" + std::to_string(c)).run();
        bench::Raw goods(
            "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sptm, g_sj, "
            "g_lsj, g_kc, gc_sn, g_xspl, g_jy) values (?, ?, ?, '个', ?, '红', ?, ?, ?, ?, '100001', ?, "
            "0)");
        bench::Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, ?, ?, 2)");
        for (int g = 0; g < goodsCount; ++g) {
            const std::string code = goodsCode(g);
            goods.text(1, code)
                .text(2, "商品" + std::to_string(g))
                .text(3, "sp" + std::to_string(g))
                .text(4, "规格" + std::to_string(g % 97))
                .text(5, barcode(g))
                .number(6, 3.5 + g % 50)
                .number(7, 4.0 + g % 50)
                .number(8, g % 300)
                .integer(9, g % 1000)
                .run();
            // Every goods has a stock row in one warehouse, every third in both; some are out.
            stock.text(1, code).text(2, warehouses[g % 2]).number(3, g % 300).number(4, g % 300).run();
            if (g % 3 == 0)
                stock.text(1, code).text(2, warehouses[1 - g % 2]).number(3, g % 77).number(4, g % 77).run();
        }
        bench::Raw header(
            "insert into jxc_lsxsd (gl_djh, ls_xsrq, kh_sn, ck_sn, ls_status, ls_yfje, ls_dhbz) "
            "values (?, ?, ?, ?, 1, 100, 0)");
        bench::Raw line("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_dj, ls_zje) values (?, ?, ?, 5, ?)");
        for (int d = 0; d < documents; ++d) {
            const std::string number = "XS" + std::to_string(2400000000LL + d);
            header.text(1, number)
                .text(2, "2025-01-01")
                .text(3, customerCode(d % customers))
                .text(4, warehouses[(d / customers) % 2])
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

int readFirstPage(ui::Grid& grid, int pageSize) {
    int cells = 0;
    for (int row = 0; row < pageSize && row < grid.shownRowCount(); ++row)
        for (const char* field : {"g_sn", "g_name", "dw_name", "gg_name", "color_name", "g_sj", "kc_sl"})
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

void report(const char* what, int rows, const bench::Comparison& c) {
    std::printf("%-58s %7d  %-24s %-24s %6.2f\n", what, rows, bench::msText(c.ours).c_str(),
                bench::msText(c.raw).c_str(), c.ours.median / c.raw.median);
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
    std::printf("filling %d goods, %d checked sales lines ...\n", goodsCount, documents * linesPerDocument);
    QElapsedTimer fillTimer;
    fillTimer.start();
    fill();
    std::printf("fill %.1f s\n", fillTimer.nsecsElapsed() / 1e9);

    business::session().a_sn = "100001";
    business::session().a_name = "admin";
    business::session().r_sn = "100001";
    business::SystemParams& params = business::systemParams();
    params.canSeeSalePrice = true;
    params.cs_xsws = 2;
    sales::registerSalesDocumentForms();
    auto* form = ui::FormRegistry::instance().formAs<sales::TF_Xsth>("TF_Xsth");
    form->runActivation();
    form->comCk->setCurrentIndex(form->comCk->findText("一号仓"));
    const QString customer = QString::fromStdString(customerCode(0));
    form->customerChosen(customer, "客户0");
    business::session().goodsCaller = "xsth";
    auto* picker = ui::FormRegistry::instance().formAs<sales::TF_Xsth_Add>("TF_Xsth_Add");
    struct Case {
        const char* name;
        const char* soldOnly;
    };
    const Case cases[] = {
        {"customer's goods from this warehouse (cs_xt on)", "1"},
        {"every goods (cs_xt off)", "0"},
    };
    std::printf("\nmedian (range) of %d interleaved runs; rows = the picker's count\n", repeats);
    std::printf("%-58s %7s  %-24s %-24s %6s\n", "case", "rows", "ours", "raw SQLite", "ratio");
    for (const Case& c : cases) {
        params.cs_xt = c.soldOnly;
        picker->runActivation();
        if (picker->target().warehouse != warehouses[0] || picker->target().customer != customer)
            throw std::runtime_error("the picker did not take the form's warehouse and customer");
        ui::Grid& grid = *picker->grid();
        const db::Statement openCount = picker->fetch()->countStatement(),
                            openPage = picker->fetch()->pageStatement(0);
        int ourCells = 0, rawCells = 0;
        const bench::Comparison open = bench::interleaved(
            repeats, [] {},
            [&] {
                picker->cxPageChange();
                ourCells = readFirstPage(grid, picker->fetch()->pageSize());
            },
            [&] { rawCells = raw(openCount) + raw(openPage); });
        const int rows = grid.shownRowCount();
        if (ourCells == 0 || rawCells == 0) throw std::runtime_error("an empty list");
        grid.sortBy("kc_sl", Qt::DescendingOrder);
        const db::Statement sortPage = picker->fetch()->pageStatement(0);
        const bench::Comparison sort = bench::interleaved(
            repeats, [] {},
            [&] {
                grid.sortBy("kc_sl", Qt::DescendingOrder);
                ourCells = readFirstPage(grid, picker->fetch()->pageSize());
            },
            [&] { rawCells = raw(sortPage); });
        report((std::string(c.name) + ", open").c_str(), rows, open);
        report((std::string(c.name) + ", sort by stock").c_str(), rows, sort);
    }
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
