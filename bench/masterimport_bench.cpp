// Times the goods import of a 10,000-row workbook with opening stock: reading the workbook,
// listing its rows and the import run (each goods row with its stock row, opening ledger row and
// the month's totals) through the wizard, against raw SQLite inserting the same goods, stock and
// ledger rows and updating the same totals in one transaction. Prints the reading time, the time
// per row and the ratio of the run to raw SQLite.
#include "benchsupport.h"
#include "business/session.h"
#include "masterdata/spxxgl_import.h"
#include "platform/db/transaction.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/messages.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

namespace {

const int rowCount = bench::scaled(10000);
const int runs = bench::runsOf(3);

// Keeps only the text of the latest message and answers true at once, so no run waits for someone
// to close a message. Main prints the kept text at the end.
class Silent : public ui::MessageSink {
public:
    bool show(ui::MessageKind, const QString&, const QString& text) override {
        last = text;
        return true;
    }
    QString last;
};

// The column order is a contract with rawImport, which reads the cells by position: 0 name, 1
// unit, 2 type, 3 specification, 4 purchase price, 5 selling price, 6 opening stock, 7 colour.
// Units, specifications and colours repeat over the rows, while each name is different. Row 41,
// for example, has specification 1, prices 42.5 and 43.5, opening stock 1 and colour 1.
void writeWorkbook(const QString& path) {
    sheet::SheetToWrite goods{
        "Sheet1",
        {"商品名称", "单位", "商品类型", "规格型号", "预设进价", "预设售价", "期初库存", "颜色", "备注"},
        {},
        {}};
    for (int i = 0; i < rowCount; ++i)
        goods.rows.append({QString("商品%1").arg(i), i % 3 ? "个" : "箱", i % 2 ? "成品" : "原材料",
                           QString("规格%1").arg(i % 20), 1.5 + i % 100, 2.5 + i % 50, double(i % 40),
                           QString("颜色%1").arg(i % 10), QVariant()});
    sheet::writeWorkbook(path, {goods});
}

// Empties what a run wrote, so that each run starts from the same database.
void reset() {
    db::Transaction tx(schema::database());
    // The conditions must cover what both sides write: class 3 for the goods, codes starting with
    // 3 for the stock rows, flag 'qc' for the opening ledger. The monthly totals are emptied
    // because rawImport inserts its month row afresh; a row left over would be a second match for
    // its update. The units, specifications and colours go by a text comparison, which keeps codes
    // up to '100002'.
    for (const char* sql :
         {"delete from jxc_goods where gc_cid = 3", "delete from jxc_kcsp where g_sn like '3%'",
          "delete from jxc_goodslist where gl_flag = 'qc'", "delete from jxc_kcjs",
          "delete from jxc_dw where dw_sn > '100002'", "delete from jxc_ggxh where gg_sn > '100002'",
          "delete from jxc_color where color_sn > '100002'"})
        schema::database().exec(db::Statement(sql));
    tx.commit();
}

// The same rows the run leaves, written by raw SQLite from the workbook's values.
void rawImport(const db::ResultSet& rows) {
    bench::rawExec("begin");
    // Thirteen values are bound for each goods row: code, name, four price columns, selling price,
    // stock, an empty note, unit, specification, colour and type. The fixed class 3 and '1001'
    // match the class row main inserts and the condition reset deletes by.
    bench::Raw goods(
        "insert into jxc_goods (g_sn, g_name, g_jm, g_jj, g_scjj, g_cbj, g_pjjj, g_sj, g_sj1, g_sj2, "
        "g_sj3, g_sj4, g_sj5, g_lsj, g_zdkc, g_kc, g_bz, dw_name, gg_name, color_name, g_lx, ghs_sn, "
        "gc_cid, gc_sn, g_tjsp, g_cgpl, g_xspl, g_jy, g_jgpl, g_plpl, g_iszp, g_tclb, g_tc, g_sy, "
        "g_rgf, g_dzll) values (?, ?, '', ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, ?, ?, ?, ?, ?, ?, "
        "'100001', 3, '1001', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1)");
    bench::Raw stock(
        "insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, '100001', ?, ?, "
        "?, 0)");
    bench::Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, gl_chkrq, g_sn, g_name, dw_name, "
        "gl_dj, gl_pjjj, gl_taxdj, gl_sl, gl_sysl, gl_kc, gl_zje, gl_kczje, gl_je, gl_dzl, ck_sn, "
        "ck_name, ghs_name) values ('qc', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, '100001', "
        "'主仓库', '期初建账')");
    // This update runs once for each goods row and adds to the stored totals. An update creates
    // nothing, so the month's row has to be inserted before the loop starts.
    bench::Raw month("update jxc_kcjs set js_sl = coalesce(js_sl, 0) + ?, js_zje = coalesce(js_zje, 0) + ? "
                     "where js_rq = ? and ck_sn = '100001'");
    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    const std::string thisMonth = QDate::currentDate().toString("yyyy-MM").toStdString();
    bench::rawExec(
        ("insert into jxc_kcjs (js_rq, ck_sn, js_sl, js_zje) values ('" + thisMonth + "', '100001', 0, 0)")
            .c_str());
    // At i = 2 the code is 30000003. With a price of 3.5 and a quantity of 2, the ledger row gets
    // the amount 7 in its three amount columns, and the month grows by 2 in quantity and 7 in
    // amount.
    for (int i = 0; i < rows.recordCount(); ++i) {
        const std::string code = std::to_string(30000001 + i);
        const std::string name = rows.textAt(i, 0).toStdString();
        const std::string unit = rows.textAt(i, 1).toStdString();
        // The numbers are converted from the cell's text, and text that is no number counts as 0.
        const double price = rows.textAt(i, 4).toDouble();
        const double quantity = rows.textAt(i, 6).toDouble();
        goods.text(1, code).text(2, name).number(3, price).number(4, price).number(5, price).number(6, price);
        goods.number(7, rows.textAt(i, 5).toDouble()).number(8, quantity).text(9, "").text(10, unit);
        goods.text(11, rows.textAt(i, 3).toStdString()).text(12, rows.textAt(i, 7).toStdString());
        goods.text(13, rows.textAt(i, 2).toStdString()).run();
        stock.text(1, code).number(2, quantity).number(3, quantity).number(4, price).run();
        ledger.text(1, today).text(2, today).text(3, code).text(4, name).text(5, unit).number(6, price);
        ledger.number(7, price)
            .number(8, price)
            .number(9, quantity)
            .number(10, quantity)
            .number(11, quantity);
        ledger.number(12, price * quantity).number(13, price * quantity).number(14, price * quantity).run();
        month.number(1, quantity).number(2, price * quantity).text(3, thisMonth).run();
    }
    bench::rawExec("commit");
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is being constructed, so this has to come
    // first for the program to run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    qputenv("BRENMOOR_HOME", folder.path().toLocal8Bit());
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    // The one goods class of the database. Its gc_cid is the 3 that the wizard selects below and
    // that reset uses to find the imported goods.
    schema::database().exec(db::Statement("insert into jxc_goodsclass (gc_sn, gc_name, gc_jm, gc_pid, "
                                          "gc_cid) values ('1001', '类别', 'LB', 1, 3)"));
    bench::signIn("admin");
    Silent messages;
    ui::installMessageSink(&messages);

    const QString path = folder.path() + "/goods.xlsx";
    writeWorkbook(path);
    masterdata::TF_Spxxgl_Import wizard;
    wizard.runActivation();
    wizard.selectNode(3);

    QElapsedTimer timer;
    // Covers opening the workbook and listing its rows only. The import runs are timed apart from
    // it, so reading the file is no part of the ratio.
    timer.start();
    if (!wizard.openWorkbook(path)) return 1;
    wizard.setcxGrid4Value();
    const double reading = timer.nsecsElapsed() / 1e9;
    // Taken once, before the first run, so the raw side writes the same values in each of its
    // runs.
    const db::ResultSet sheetRows = wizard.sheet();

    // Both sides start from what reset leaves. Without it a second run would meet the goods of the
    // first.
    const bench::Comparison c = bench::interleaved(
        runs, reset, [&] { wizard.btnImportClick(); }, [&] { rawImport(sheetRows); });
    std::printf("goods import of %d workbook rows with opening stock (median of %d runs)\n", rowCount, runs);
    std::printf("reading and listing the workbook: %.1f ms\n", reading * 1e3);
    std::printf("import run: %s, raw SQLite: %s\n", bench::msText(c.ours).c_str(),
                bench::msText(c.raw).c_str());
    // The medians are in seconds: 2 s over 10,000 rows prints as 0.200 ms per row.
    std::printf("per row: %.3f ms against %.3f ms; ratio %.2f\n", c.ours.median * 1e3 / rowCount,
                c.raw.median * 1e3 / rowCount, c.ours.median / c.raw.median);
    // QString::replace changes the string it is called on, so it works on a copy; the blank lines
    // go to keep the counts together.
    std::printf("last counts: %s\n", qPrintable(QString(messages.last).replace("\r\n\r\n", " ")));
    // The sink was installed by address, so it is taken out while the local object still exists.
    ui::installMessageSink(nullptr);
    return 0;
}
