// Times the document query over 100,000 checked documents of the seventeen kinds (about 5,900 of
// each, dated over ten years) whose 10 lines each make 1,000,000 stock-ledger rows, against raw
// SQLite running the same statements:
//   - the listing of one month, as the form opens it (the union read whole, then the lines of
//     its first row);
//   - the listing of all time with the key "10001" (number, note and reference searched);
//   - the lines of an exchange, read from the stock ledger.
// The raw side prepares the same statement text through the C API, binds the same values and
// steps every row. The sides run interleaved; each figure is the median and range.
//   bench/document_query_bench [--quick]
#include "benchshop.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "inventory/djcx.h"
#include "inventory/documentquery.h"
#include "inventory/inventoryforms.h"
#include "platform/db/transaction.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cctype>
#include <memory>

using namespace bench;

namespace {

// Fills a new database by raw statements, then times the same queries through the form and data
// layer and through SQLite's C API, and prints both with their ratio. A document is wholly
// determined by its index d: the kind is d modulo the kind table's length, and date, serial, note
// and goods are computed from d, so every run fills the same data and a number can be worked out
// again without reading it back. Both sides take their SQL from documentQueryStatement and
// documentQueryLines, which keeps the texts equal. The tables must be created, filled and analyzed
// before the first timing.
const int goodsCount = bench::scaled(10000);
const int documents = bench::scaled(100000);
constexpr int linesPerDocument = 10;

// Goods index g counts from 0 and its code from 1, padded to eight digits: 0 gives "00000001" and
// 9999 gives "00010000". The goods rows, document lines and ledger rows all take their codes from
// here, so they match.
std::string goodsCode(int g) {
    char text[32];
    std::snprintf(text, sizeof text, "%08d", g + 1);
    return text;
}

// One kind of the fill: its header insert (number, date, note, reference) and its line insert
// (number, goods, quantity), each a constant statement.
struct FilledKind {
    // Two capital letters that open the document number; in lower case they become the ledger's
    // gl_flag.
    const char* prefix;
    // Takes three parameters, or four for CJ, XS and XH, whose fourth is the reference number.
    // fill() picks those kinds by prefix, so a header with a fourth parameter needs its prefix
    // added to that test.
    const char* header;
    // Null where the kind gets no line rows of its own (XH and WF); its goods then stand in the
    // stock ledger, and for WF also in the header.
    const char* lines;
};

// The position in this table is the kind's index, and main relies on XH being at index 3. Some
// kinds share a header table: SC and ST differ by sc_flag 1 and -1, while XS and XH, like LY and
// LT, differ only in the number's prefix. The codes written here must exist among the records
// fill() inserts.
const FilledKind filledKinds[] = {
    {"CJ",
     "insert into jxc_jhd (j_sn, j_jhrq, j_note, j_sn2, ghs_sn, ck_sn, u_sn, j_yfje, j_sfje, j_status, "
     "a_name) "
     "values (?, ?, ?, ?, '100001', '100001', '100001', 100, 100, 1, 'bench')",
     "insert into jxc_jhsp (j_sn, g_sn, jh_sl, dw_name) values (?, ?, ?, '个')"},
    {"CT",
     "insert into jxc_thd (gl_djh, th_thrq, th_note, ghs_sn, ck_sn, u_sn, th_yfje, th_sfje, th_status, "
     "a_name) "
     "values (?, ?, ?, '100001', '100001', '100001', -5, -5, 1, 'bench')",
     "insert into jxc_thsp (gl_djh, g_sn, th_sl, dw_name) values (?, ?, ?, '个')"},
    {"XS",
     "insert into jxc_lsxsd (gl_djh, ls_xsrq, ls_note, gl_djh2, kh_sn, ck_sn, u_sn, ls_yfje, ls_sfje, "
     "ls_status, a_name) values (?, ?, ?, ?, '100001', '100001', '100001', 30, 30, 1, 'bench')",
     "insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, dw_name) values (?, ?, ?, '个')"},
    {"XH",
     "insert into jxc_lsxsd (gl_djh, ls_xsrq, ls_note, gl_djh2, kh_sn, ck_sn, u_sn, ls_yfje, ls_sfje, "
     "ls_status, a_name) values (?, ?, ?, ?, '100001', '100001', '100001', 0, 0, 1, 'bench')",
     nullptr},
    {"XT",
     "insert into jxc_xsthd (gl_djh, th_xsrq, th_note, kh_sn, ck_sn, u_sn, th_status, a_name) values (?, ?, "
     "?, "
     "'100001', '100001', '100001', 1, 'bench')",
     "insert into jxc_xsthsp (gl_djh, g_sn, th_sl, dw_name) values (?, ?, ?, '个')"},
    {"DB",
     "insert into jxc_kcdbd (gl_djh, db_dbrq, db_note, ck_out, ck_in, u_sn, db_status, a_name) values (?, ?, "
     "?, "
     "'100002', '100001', '100001', 1, 'bench')",
     "insert into jxc_dbsp (gl_djh, g_sn, db_sl, dw_name) values (?, ?, ?, '个')"},
    {"BS",
     "insert into jxc_bsd (gl_djh, bs_bsrq, bs_note, ck_sn, u_sn, bs_status, a_name) values (?, ?, ?, "
     "'100001', "
     "'100001', 1, 'bench')",
     "insert into jxc_bssp (gl_djh, g_sn, bs_sl) values (?, ?, ?)"},
    {"BY",
     "insert into jxc_byd (gl_djh, by_byrq, by_note, ck_sn, u_sn, by_status, a_name) values (?, ?, ?, "
     "'100001', "
     "'100001', 1, 'bench')",
     "insert into jxc_bysp (gl_djh, g_sn, by_sl) values (?, ?, ?)"},
    {"CF",
     "insert into jxc_cfd (gl_djh, cf_cfrq, cf_note, ck_sn, u_sn, cf_status, a_name) values (?, ?, ?, "
     "'100001', "
     "'100001', 1, 'bench')",
     "insert into jxc_cfsp (gl_djh, g_sn, cf_sl, ck_sn) values (?, ?, ?, '100001')"},
    {"KB",
     "insert into jxc_kbd (gl_djh, kb_kbrq, kb_note, ck_sn, u_sn, kb_status, a_name) values (?, ?, ?, "
     "'100001', "
     "'100001', 1, 'bench')",
     "insert into jxc_kbsp (gl_djh, g_sn, kb_sl, ck_sn) values (?, ?, ?, '100001')"},
    {"DH",
     "insert into jxc_dhd (gl_djh, dh_dhrq, dh_note, ck_sn, a_name) values (?, ?, ?, '100001', 'bench')",
     "insert into jxc_dhzp (gl_djh, g_sn, dh_sl) values (?, ?, ?)"},
    {"JG",
     "insert into jxc_scjgd (gl_djh, jg_scrq, jg_note, ck_sn, de_sn, u_sn, jg_status, a_name) values (?, ?, "
     "?, "
     "'100001', '100001', '100001', 1, 'bench')",
     "insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl) values (?, ?, ?)"},
    {"WF",
     "insert into jxc_wfjgd (gl_djh, wf_fdrq, wf_note, ghs_sn, ck_sn, u_sn, wf_status, a_name) values (?, ?, "
     "?, "
     "'100001', '100001', '100001', 1, 'bench')",
     nullptr},
    {"SC",
     "insert into jxc_scrkd (gl_djh, sc_rq, sc_note, de_sn, ck_sn, u_sn, sc_flag, sc_status, a_name) values "
     "(?, "
     "?, ?, '100001', '100001', '100001', 1, 1, 'bench')",
     "insert into jxc_scrksp (gl_djh, g_sn, sc_sl) values (?, ?, ?)"},
    {"ST",
     "insert into jxc_scrkd (gl_djh, sc_rq, sc_note, de_sn, ck_sn, u_sn, sc_flag, sc_status, a_name) values "
     "(?, "
     "?, ?, '100001', '100001', '100001', -1, 1, 'bench')",
     "insert into jxc_scrksp (gl_djh, g_sn, sc_sl) values (?, ?, ?)"},
    {"LY",
     "insert into jxc_bmlyd (gl_djh, ly_rq, ly_note, ck_sn, de_sn, u_sn, ly_status, a_name) values (?, ?, ?, "
     "'100001', '100001', '100001', 1, 'bench')",
     "insert into jxc_bmlysp (gl_djh, g_sn, ly_sl) values (?, ?, ?)"},
    {"LT",
     "insert into jxc_bmlyd (gl_djh, ly_rq, ly_note, ck_sn, de_sn, u_sn, ly_status, a_name) values (?, ?, ?, "
     "'100001', '100001', '100001', 1, 'bench')",
     "insert into jxc_bmlysp (gl_djh, g_sn, ly_sl) values (?, ?, ?)"},
};

constexpr int kindCount = int(sizeof filledKinds / sizeof filledKinds[0]);

// For d = 100 of 100,000: 100 % 17 = 15 is LY, the date is 2016-01-04 and the serial is 10001 +
// 100 / 17 % 50 = 10006, giving "LY16010410006". A kind's serial comes round again after 17 * 50 =
// 850 documents, 31 days later at that size, so the date keeps the numbers apart. One serial in
// fifty is 10001, the key that main searches for.
std::string numberOf(int d, const QDate& date) {
    const FilledKind& k = filledKinds[d % kindCount];
    // Serials run per kind and day from 10001, as the numbering gives them.
    return k.prefix + date.toString("yyMMdd").toStdString() + std::to_string(10001 + (d / kindCount) % 50);
}

// Spreads the documents evenly over 3,650 days, never going back as d grows. Of 100,000, the last
// falls on day 99,999 * 3650 / 100,000 = 3649, which is 2025-12-28; a 30-day month holds about
// 822. The product is taken in long long so that a larger count cannot overflow int.
QDate dateOf(int d) {
    return QDate(2016, 1, 1).addDays(int((long long)d * 3650 / documents));
}

void fill() {
    // One transaction around the whole fill spares a commit for each of the million and more
    // inserts.
    db::Transaction tx(connection());
    // The built-in records are replaced, so that each code names one record as in a real file.
    for (const char* table : {"jxc_ckxx", "jxc_user", "jxc_dept", "jxc_ghsxx", "jxc_khxx"})
        rawExec(("delete from " + std::string(table)).c_str());
    // Warehouse 100002 is needed as well, since the DB header moves goods out of it into 100001.
    rawExec("insert into jxc_ckxx (ck_sn, ck_name) values ('100001', '一号仓'), ('100002', '二号仓')");
    rawExec("insert into jxc_user (u_sn, u_name, u_kc) values ('100001', '默认员工', 1)");
    rawExec("insert into jxc_dept (de_sn, de_name) values ('100001', '生产部')");
    rawExec("insert into jxc_ghsxx (ghs_sn, ghs_name) values ('100001', '默认供应商')");
    rawExec("insert into jxc_khxx (kh_sn, kh_name) values ('100001', '默认客户')");
    Raw goods(
        "insert into jxc_goods (g_sn, g_name, dw_name, gg_name, color_name, g_jy) values (?, ?, '个', ?, "
        "'红', 0)");
    for (int g = 0; g < goodsCount; ++g)
        goods.text(1, goodsCode(g))
            .text(2, bench::shop::goodsName(g))
            .text(3, "规格" + std::to_string(g % 97))
            .run();
    // Both lists run parallel to filledKinds, so one kind index finds the prepared statements.
    // Each is prepared once and run again for every document of its kind.
    std::vector<std::unique_ptr<Raw>> headers, lines;
    for (const FilledKind& k : filledKinds) {
        headers.push_back(std::make_unique<Raw>(k.header));
        // The null entry keeps the positions aligned for kinds without lines.
        lines.push_back(k.lines ? std::make_unique<Raw>(k.lines) : nullptr);
    }
    // WF holds its one product and quantity in the header row, so this update can only run after
    // that header is inserted.
    Raw outsourced("update jxc_wfjgd set g_sn=?, wf_sl=? where gl_djh=?");
    Raw ledger("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, dw_name, gl_sl, ck_sn, "
               "ck_name) values (?, ?, ?, ?, '商品', '个', ?, '100001', '一号仓')");
    for (int d = 0; d < documents; ++d) {
        const int kind = d % kindCount;
        const FilledKind& k = filledKinds[kind];
        const QDate date = dateOf(d);
        const std::string number = numberOf(d, date);
        // Year first and zero-padded, so comparing the dates as text gives the same order as
        // comparing them as dates.
        const std::string dateText = date.toString("yyyy-MM-dd").toStdString();
        Raw& header = *headers[size_t(kind)];
        header.text(1, number).text(2, dateText).text(3, "备注" + std::to_string(d % 997));
        // Purchases and sales carry a reference number.
        if (std::string(k.prefix) == "CJ" || std::string(k.prefix) == "XS" || std::string(k.prefix) == "XH")
            header.text(4, "R" + std::to_string(d));
        header.run();
        // "CJ" becomes "cj": the ledger is given the kind in lower case, the number keeps the
        // capitals.
        std::string flag = k.prefix;
        for (char& c : flag)
            c = char(std::tolower(c));
        for (int l = 0; l < linesPerDocument; ++l) {
            const int g = int((long long)(d * linesPerDocument + l) * 7919 % goodsCount);
            if (lines[size_t(kind)])
                lines[size_t(kind)]->text(1, number).text(2, goodsCode(g)).number(3, 1 + l).run();
            // Written for every kind, with or without line rows, so each document has exactly
            // linesPerDocument ledger rows. Quantities run from 1 to 10 and are positive whatever
            // the direction of the kind.
            ledger.text(1, flag)
                .text(2, number)
                .text(3, dateText)
                .text(4, goodsCode(g))
                .number(5, 1 + l)
                .run();
        }
        if (std::string(k.prefix) == "WF")
            outsourced.text(1, goodsCode(d % goodsCount)).number(2, 5).text(3, number).run();
    }
    tx.commit();
    // Gathers the planner's statistics once the rows are in; both sides are then planned on the
    // same figures.
    rawExec("analyze");
}

// Binds a statement's values to a raw statement of the same text.
void bindAll(Raw& raw, const db::Statement& statement) {
    // The value list counts from 0 and SQLite's parameters from 1, hence i + 1.
    for (int i = 0; i < statement.values.size(); ++i) {
        const QVariant& value = statement.values.at(i);
        // The type is kept because SQLite can treat the number 5 and the text '5' as different
        // values; whatever is neither integer nor double goes as text.
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            raw.integer(i + 1, value.toLongLong());
        else if (value.typeId() == QMetaType::Double)
            raw.number(i + 1, value.toDouble());
        else
            raw.text(i + 1, value.toString().toStdString());
    }
}

// Steps every row of the statement; gives the first row's first column and counts the rows.
int rawRows(const db::Statement& statement, std::string* first = nullptr) {
    // Declared before the raw statement so that the bytes outlive it.
    const QByteArray sql = statement.sql.toUtf8();
    // Prepared anew on each call, so preparing counts in the raw side's time.
    Raw raw(sql.constData());
    bindAll(raw, statement);
    int count = 0;
    while (sqlite3_step(raw.handle()) == SQLITE_ROW) {
        // Copied into a string because SQLite's pointer holds only until the next step. With no
        // rows, first is left as the caller set it.
        if (count == 0 && first) *first = reinterpret_cast<const char*>(sqlite3_column_text(raw.handle(), 0));
        // Every column is read, as the data layer reads it.
        for (int c = 0; c < sqlite3_column_count(raw.handle()); ++c) {
            // The values are dropped; only the cost of fetching them matters. Anything but text,
            // NULL included, is read as a double.
            if (sqlite3_column_type(raw.handle(), c) == SQLITE_TEXT)
                sqlite3_column_text(raw.handle(), c);
            else
                sqlite3_column_double(raw.handle(), c);
        }
        ++count;
    }
    return count;
}

void printRow(const char* what, int rows, const Comparison& r) {
    // The ratio divides the medians, so 30 ms against 20 ms prints 1.50 and a figure above 1 means
    // the raw side was faster. The widths match the heading printed in main.
    std::printf("%-40s %8d  %-24s %-24s %6.2f\n", what, rows, msText(r.ours).c_str(), msText(r.raw).c_str(),
                r.ours.median / r.raw.median);
}

} // namespace

int main(int argc, char** argv) {
    // Line buffering shows the progress lines at once even when the output goes to a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Must precede the QApplication, which picks its platform plugin when constructed; the bench
    // then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    const int runs = bench::runsOf(quick ? 3 : 9);
    // Declared before the data module, so it is destroyed after it and the folder is removed last.
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    business::loadSystemParams();
    signIn("bench");

    std::printf("filling %d checked documents of %d kinds, %d stock-ledger rows ...\n", documents, kindCount,
                documents * linesPerDocument);
    QElapsedTimer filling;
    filling.start();
    fill();
    std::printf("fill %.1f s\n\n", filling.nsecsElapsed() / 1e9);

    inventory::registerInventoryForms();
    auto* form = ui::FormRegistry::instance().formAs<inventory::TF_Djcx>("TF_Djcx");
    // Activated once before any timing, so the form's first set-up stays out of the figures.
    form->runActivation();
    std::printf("median (range) of %d interleaved runs; rows = the documents listed, or the lines read\n",
                runs);
    std::printf("%-40s %8s  %-24s %-24s %6s\n", "case", "rows", "ours", "raw SQLite", "ratio");

    // One month: the form's listing and the lines of its first row.
    const QDate month(2020, 6, 1), monthEnd(2020, 6, 30);
    const auto listing = [&](const QDate& from, const QDate& to, const QString& key, const char* what) {
        // Period and key are set once, outside the timed part; each run then repeats the listing
        // with the same conditions.
        form->setPeriod(0, from, to);
        form->tkey->setText(key);
        int listed = 0;
        const Comparison r = interleaved(
            runs, [] {},
            [&] {
                form->setInitValue();
                // Read inside the timed part; the count printed is that of the last run.
                listed = form->cxGrid->shownRowCount();
            },
            [&] {
                // Fresh in each run, so an empty string afterwards means that nothing was listed
                // and there are no lines to read.
                std::string first;
                rawRows(inventory::documentQueryStatement(from, to, key), &first);
                if (!first.empty()) rawRows(inventory::documentQueryLines(QString::fromStdString(first)));
            });
        printRow(what, listed, r);
    };
    listing(month, monthEnd, QString(), "listing of one month");
    // The range takes in every date of the fill, so only the key narrows the listing.
    listing(QDate(2000, 1, 1), QDate(9999, 12, 31), "10001", "listing of all time, key \"10001\"");

    // The lines of an exchange: its ledger rows by number.
    const std::string exchange = numberOf(3, dateOf(3));
    const QString number = QString::fromStdString(exchange);
    int lineRows = 0;
    const Comparison lines = interleaved(
        runs * 10, [] {},
        [&] { lineRows = connection().select(inventory::documentQueryLines(number)).recordCount(); },
        [&] { rawRows(inventory::documentQueryLines(number)); });
    printRow("lines of an exchange (stock ledger)", lineRows, lines);
    // The forms are dropped while the data module and the application still exist, as both are
    // destroyed when main returns. The form pointer must not be used after this.
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
