// Times the sales document query over 100,000 checked documents (90,000 sales and 10,000
// customer returns of 10 lines, 500 customers, 2,000 goods) and their 1,000,000 stock-ledger rows
// spread over two years: each view (单据表, 汇总表, 明细表) and the chart per day for one month and
// for all time, and one document's ledger rows. Our side is the real query form's search, which reads the
// whole result into the grid's rows; the raw side prepares the same statement with the same bound values
// through the C API and reads every column of every row. Runs are interleaved; each figure is the median and
// range of the runs.
#include "benchsupport.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "sales/salesforms.h"
#include "sales/salesquery.h"
#include "sales/xsdjcx.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

namespace {

constexpr int goodsCount = 2000;
constexpr int documents = 100000;
constexpr int returnsEvery = 10; // every tenth document is a return
constexpr int linesPerDocument = 10;
constexpr int customers = 500;
const char* const warehouse = "100001";
const QDate firstDay(2024, 1, 1);

std::string goodsCode(int g) {
    char text[16];
    std::snprintf(text, sizeof text, "G%06d", g + 1);
    return text;
}

std::string customerCode(int k) {
    return "K" + std::to_string(1000 + k);
}

void fill() {
    bench::rawExec("begin");
    {
        // The new file has the default warehouse already; a second row of its code would double
        // every document joined with it.
        bench::Raw store("update jxc_ckxx set ck_name='一号仓' where ck_sn=?");
        store.text(1, warehouse).run();
        bench::Raw customer("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_address, kh_tele, "
                            "kh_forbid) values (?, ?, ?, '联系人', '地址', '电话', 0)");
        for (int k = 0; k < customers; ++k)
            customer.text(1, customerCode(k))
                .text(2, "客户" + std::to_string(k))
                .text(3, "k" + std::to_string(k))
                .run();
        bench::Raw goods("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_kc, "
                         "g_jj, g_lsj, gc_sn, "
                         "g_jy) values (?, ?, ?, '个', '规格', '红', 10, 4, 6, '100001', 0)");
        for (int g = 0; g < goodsCount; ++g)
            goods.text(1, goodsCode(g))
                .text(2, "商品" + std::to_string(g))
                .text(3, "sp" + std::to_string(g))
                .run();
        bench::Raw sale(
            "insert into jxc_lsxsd (gl_djh, ls_xsrq, kh_sn, ck_sn, u_sn, a_name, ls_status, ls_yfje, "
            "ls_sfje, ls_yhje, ls_hkje, ls_checker, ls_chkrq, ls_note, ls_th, ls_fdmc, gl_djh2) values (?, "
            "?, ?, "
            "?, '100001', 'admin', 1, 500, 480, 0, 0, 'admin', ?, '', 0, '', '')");
        bench::Raw giveBack(
            "insert into jxc_xsthd (gl_djh, th_xsrq, kh_sn, ck_sn, u_sn, a_name, th_status, th_yfje, "
            "th_sfje, th_hkje, th_checker, th_chkrq, th_note) values (?, ?, ?, ?, '100001', "
            "'admin', 1, -500, -500, 0, 'admin', ?, '')");
        bench::Raw ledger(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, gl_chkrq, g_sn, g_name, dw_name, gl_dj, "
            "gl_sl, gl_je, gl_taxje, gl_zje, gl_cbj, gl_zcb, gl_lr, gl_dzl, ck_sn, ck_name, ghs_sn, "
            "ghs_name, "
            "a_name, u_name, gl_checker, gl_note, gl_fdmc) values (?, ?, ?, ?, ?, ?, '个', 5, ?, ?, 0, ?, 4, "
            "?, "
            "?, 1, ?, '一号仓', ?, ?, 'admin', '经办人', 'admin', '', '')");
        for (int d = 0; d < documents; ++d) {
            const bool isReturn = d % returnsEvery == returnsEvery - 1;
            const QDate day = firstDay.addDays(d * 730 / documents);
            const std::string date = day.toString("yyyy-MM-dd").toStdString();
            const std::string number = (isReturn ? "XT" : "XS") + day.toString("yyMMdd").toStdString() +
                                       std::to_string(10001 + d % 1000);
            const std::string partner = customerCode(d % customers);
            bench::Raw& header = isReturn ? giveBack : sale;
            header.text(1, number).text(2, date).text(3, partner).text(4, warehouse).text(5, date).run();
            for (int l = 0; l < linesPerDocument; ++l) {
                const int g = (d * linesPerDocument + l) * 7 % goodsCount;
                const double sign = isReturn ? -1 : 1;
                ledger.text(1, isReturn ? "xt" : "xs")
                    .text(2, number)
                    .text(3, date)
                    .text(4, date)
                    .text(5, goodsCode(g))
                    .text(6, "商品" + std::to_string(g))
                    .number(7, sign * (1 + l))
                    .number(8, sign * 5 * (1 + l))
                    .number(9, sign * 5 * (1 + l))
                    .number(10, sign * 4 * (1 + l))
                    .number(11, sign * 1 * (1 + l))
                    .text(12, warehouse)
                    .text(13, partner)
                    .text(14, "客户" + std::to_string(d % customers))
                    .run();
            }
        }
    }
    bench::rawExec("commit");
}

// One statement through the C API, every column of every row read as text; returns the rows.
int raw(const db::Statement& statement) {
    const QByteArray sql = statement.sql.toUtf8();
    bench::Raw select(sql.constData());
    for (int i = 0; i < statement.values.size(); ++i)
        select.text(i + 1, statement.values.at(i).toString().toStdString());
    int rows = 0;
    const int columns = sqlite3_column_count(select.handle());
    while (sqlite3_step(select.handle()) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            sqlite3_column_text(select.handle(), c);
    }
    return rows;
}

void report(const std::string& what, int rows, const bench::Comparison& c) {
    std::printf("%-36s %8d  %-26s %-26s %6.2f\n", what.c_str(), rows, bench::msText(c.ours).c_str(),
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
    std::printf("filling %d checked documents, %d ledger rows ...\n", documents,
                documents * linesPerDocument);
    QElapsedTimer fillTimer;
    fillTimer.start();
    fill();
    std::printf("fill %.1f s\n", fillTimer.nsecsElapsed() / 1e9);

    business::session().a_sn = "100001";
    business::session().a_name = "admin";
    business::session().r_sn = "100001";
    business::systemParams().canSeeCostPrice = true;
    business::systemParams().canSeeSalePrice = true;
    sales::registerSalesDocumentForms();
    auto* query = ui::FormRegistry::instance().formAs<sales::TF_Xsdjcx>("TF_Xsdjcx");
    query->runActivation();

    struct Period {
        const char* name;
        QDate from, to;
        int runs;
    };
    const Period periods[] = {{"one month", QDate(2025, 3, 1), QDate(2025, 3, 31), 7},
                              {"所有时间", QDate(2000, 1, 1), QDate(2099, 12, 31), 3}};
    const char* const views[] = {"单据表", "汇总表", "明细表", "日销售统计图"};
    std::printf("\nmedian (range) of interleaved runs; rows = the rows read\n");
    std::printf("%-36s %8s  %-26s %-26s %6s\n", "case", "rows", "ours", "raw SQLite", "ratio");
    for (const Period& period : periods)
        for (int view = 0; view < 4; ++view) {
            query->setCurrentView(view);
            query->setPeriod(view, period.from, period.to);
            auto& v = query->view(view);
            const db::Statement statement = v.statement();
            int ourRows = 0, rawRows = 0;
            const bench::Comparison c = bench::interleaved(
                period.runs, [] {},
                [&] {
                    query->search(view);
                    ourRows = v.query->recordCount();
                },
                [&] { rawRows = raw(statement); });
            if (ourRows != rawRows || ourRows == 0)
                throw std::runtime_error("the form and raw SQLite read different rows: " +
                                         std::to_string(ourRows) + " " + std::to_string(rawRows));
            report(std::string(views[view]) + ", " + period.name, ourRows, c);
        }
    // One document's ledger rows, as the document view's lower grid reads them.
    query->setCurrentView(0);
    auto& bills = query->view(0);
    bills.grid->setFocusedRow(0);
    const QString number = bills.query->data().textAt(0, bills.query->data().columnIndex("gl_djh"));
    const db::Statement lines = sales::salesBillLedgerRowsStatement(number);
    int ourRows = 0, rawRows = 0;
    const bench::Comparison c = bench::interleaved(
        25, [] {},
        [&] {
            query->reloadDetail(0);
            ourRows = bills.lowerQuery->recordCount();
        },
        [&] { rawRows = raw(lines); });
    if (ourRows != rawRows || ourRows == 0) throw std::runtime_error("the document's rows differ");
    report("one document's lines", ourRows, c);
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
