// Desks working side by side on one database: N programs (1, 4, 10, 20 processes of this bench)
// each ring up till sales (goods found by their bar codes, booked at the payment) and save and
// check sales documents in turn, through the real rules, on one shop's database (the bench
// generator's goods, names and bar codes). Each program is its own clerk at its own desk (its own
// operator), as in a shop; all sell under the shop's one salesperson from the one warehouse to the
// counter customer and take cash, so the salesperson's counters, the cash account, the counter
// customer's balance and the warehouse's month totals are shared by every document
// (DESKS_SALESPERSONS=each gives each desk a salesperson of its own). The shop has a year of such
// sales behind it (benchfills.h: 36,500 documents, DESKS_HISTORY sets another count; in a smoke
// run 365), in the stock ledger, the cash journal and the customer's ledger. Printed per N, on the file and
// on the server: documents per second, the median and the 99th percentile of the time a clerk waits for a
// booking or a check, and the actions that failed (any error a clerk would have been shown).
//
// The file is encrypted, opened as the program opens it. The server is the one BENCH_SERVER names
// (a libpq connection string without a database, its password from the password file), on which
// the bench makes a database of its own and drops it after; without it the bench starts a
// throwaway cluster of its own. In a smoke run (BENCH_SMOKE) the counts are small, 1 and 2
// programs for a second each, and no cluster is made: the file alone unless BENCH_SERVER is given.
// DESKS_SECONDS sets the time of each case, DESKS_PROGRAMS the list ("1,4,10,20").
// DESKS_LINK_MS=2 runs the server's cases through a link that holds every packet 2 ms each way
// (a company's network; delaylink.h), its delay measured first; the bench itself reads and fills
// directly. On the server each case also gives the share of the server's samples (its sessions
// in pg_stat_activity, every 20 ms) that wait on a lock, and the statements they wait in.
//   bench/desks_bench
//   DESKS_ENGINES=server DESKS_LINK_MS=2 bench/desks_bench
//
// The programs themselves run this bench again: desks_bench --worker ENGINE TARGET PROGRAM
// START END OUT [DOCUMENTS] works on the file (ENGINE "file", TARGET its path) or the server
// ("server", TARGET a connection string) from START until END (milliseconds since the epoch) or
// for DOCUMENTS documents, and writes one line per action to OUT: kind, outcome, milliseconds,
// the document's note and number, the message of a failure, "looked up" where a COMMIT whose
// answer was lost was found saved, and the round trips. desks_bench --fill ENGINE TARGET fills the
// shop without its year. The soaks start them so too.
#include "benchfills.h"
#include "benchshop.h"
#include "benchsupport.h"
#include "delaylink.h"
#include "owncluster.h"

#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/systemparams.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/db/writelocks.h"
#include "till/checkout.h"
#include "till/tillparams.h"
#include "till/tillsale.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

using namespace bench;

namespace {

const char* const warehouse = "100001";
const char* const customer = "100001";
const int goodsCount = scaled(5000, 300);
constexpr int linesPerDocument = 5;
constexpr int maxPrograms = 20;

// The documents of the year before the run: a hundred a day, as a shop's tills and counter make
// them (DESKS_HISTORY sets another count).
int historyDocuments() {
    const QString wanted = qEnvironmentVariable("DESKS_HISTORY");
    return wanted.isEmpty() ? scaled(36500, 365) : std::max(0, wanted.toInt());
}

QString operatorOf(int program) {
    return QString("收银%1").arg(program + 1);
}

// A shop's shape: one salesperson behind every desk, whose counters every document moves;
// DESKS_SALESPERSONS=each gives each desk its own.
QString salespersonOf(int program) {
    static const bool each = qEnvironmentVariable("DESKS_SALESPERSONS") == "each";
    return QString::number(200001 + (each ? program : 0));
}

// The shop: every table with its default rows, the goods with their bar codes and a stock row in
// the warehouse, a salesperson per desk, the settings of a shop that lets no stock go below zero,
// and with its year, the year's sales before it.
void fillShop(bool withYear) {
    createAllTables();
    db::Transaction tx(connection());
    connection().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=0, cs_jews=2, cs_kp=0, cs_scjh=0, "
                      "cs_kc=0");
    {
        LayerRows people("jxc_user", {"u_sn", "u_name", "u_jm", "u_tc", "u_cgpl", "u_xspl"});
        for (int p = 0; p < maxPrograms; ++p)
            people << QVariantList{salespersonOf(p), "营业员" + QString::number(p + 1), "YYY", 0, 0, 0};
    }
    {
        LayerRows goods("jxc_goods",
                        {"g_sn", "g_name", "g_jm", "g_sptm", "dw_name", "gg_name", "color_name", "gc_sn",
                         "g_jy", "g_jj", "g_sj", "g_lsj", "g_pjjj", "g_cbj", "g_kc", "g_cgpl", "g_xspl"});
        LayerRows stock("jxc_kcsp", {"g_sn", "ck_sn", "kc_sl", "kc_zsl", "kc_cbj", "kc_xssl"});
        for (int g = 0; g < goodsCount; ++g) {
            const QString code = text(shop::goodsCode(g));
            goods << QVariantList{code,
                                  text(shop::goodsName(g)),
                                  text(shop::pinyinCode(g)),
                                  text(shop::ownBarcode(g)),
                                  "个",
                                  text(shop::modelOf(g)),
                                  "",
                                  "100001",
                                  0,
                                  shop::costPrice(g),
                                  shop::retailPrice(g),
                                  shop::retailPrice(g),
                                  shop::costPrice(g),
                                  shop::costPrice(g),
                                  1000000,
                                  0,
                                  0};
            stock << QVariantList{code, warehouse, 1000000, 1000000, shop::costPrice(g), 0};
        }
    }
    // A year of the shop's sales before the run.
    ShopYear year;
    year.documents = withYear ? historyDocuments() : 0;
    year.lines = linesPerDocument;
    year.goodsCount = goodsCount;
    year.warehouse = warehouse;
    year.customer = customer;
    year.salesperson = salespersonOf(0).toStdString();
    year.stock = 1000000;
    fillShopYear(year);
    tx.commit();
    connection().execScript("analyze");
}

// ---- a program at its desk ----

struct Action {
    QString kind;    // "till", "save", "check", "line"
    bool ok = false; // told saved
    double ms = 0;
    QString note, number, message;
    bool lookedUp = false; // a COMMIT whose answer was lost, found saved
    qint64 roundTrips = 0;
};

class Desk {
public:
    Desk(int program, QTextStream& out)
        : program_(program), out_(out), random_(quint32(program * 7919 + 17)) {
        db::setServerNotice([this](db::ServerNotice kind, const QString&) {
            if (kind == db::ServerNotice::Saved) lookedUpSaved_ = true;
        });
    }
    ~Desk() { db::setServerNotice(nullptr); }

    // One document: a till sale on even turns, a sales document on odd ones.
    void document(int turn) {
        const QString note = QString("desk%1-%2").arg(program_ + 1).arg(turn);
        if (turn % 2 == 0)
            tillSale(note);
        else
            salesDocument(note);
    }

private:
    int goods() { return int(random_.bounded(quint32(goodsCount))); }

    void record(const Action& a) {
        QString message = a.message;
        message.replace('\n', ' ').replace('\t', ' ');
        out_ << a.kind << '\t' << (a.ok ? "saved" : "failed") << '\t' << QString::number(a.ms, 'f', 3) << '\t'
             << a.note << '\t' << a.number << '\t' << message << '\t' << (a.lookedUp ? "looked up" : "")
             << '\t' << a.roundTrips << '\n';
        out_.flush();
    }

    // Runs one action as a clerk would see it: done, or an error shown.
    template <typename Work> bool act(Action a, Work&& work) {
        QElapsedTimer timer;
        timer.start();
        lookedUpSaved_ = false;
        const qint64 trips = connection().traffic().roundTrips;
        try {
            work(a);
            a.ok = true;
        } catch (const db::DbError& error) {
            a.message = error.message() + " / " + error.detail();
            // The data layer may find out after a lost reply that the write was kept.
            a.ok = error.message().contains("已保存") && !error.message().contains("没有保存");
        } catch (const std::exception& error) {
            a.message = QString::fromUtf8(error.what());
        }
        a.ms = timer.nsecsElapsed() / 1e6;
        a.lookedUp = lookedUpSaved_;
        a.roundTrips = connection().traffic().roundTrips - trips;
        record(a);
        return a.ok;
    }

    void tillSale(const QString& note) {
        // The till's screen asks the next number as a sale starts: a failure there is shown as a
        // line's would be, and the sale starts at the next one.
        QString first;
        if (!act({"line", false, 0, note, {}, {}}, [&](Action&) { first = till::nextSaleNumber(); })) return;
        till::SaleContext sale{first, warehouse, customer, operatorOf(program_)};
        for (int l = 0; l < linesPerDocument; ++l) {
            const int g = goods();
            const bool added = act({"line", false, 0, note, sale.number, {}}, [&](Action&) {
                const db::ResultSet found = till::findGoods(warehouse, text(shop::ownBarcode(g)));
                if (found.isEmpty()) throw std::runtime_error("no goods of the bar code");
                till::addGoodsLine(sale, found, 0);
            });
            if (!added) return abandon(sale);
        }
        till::TillSale booked;
        booked.number = sale.number;
        booked.customer = customer;
        booked.warehouse = warehouse;
        booked.salesperson = salespersonOf(program_);
        booked.note = note;
        booked.operatorName = operatorOf(program_);
        booked.account = "现金";
        booked.holdKey = sale.holdKey;
        const bool ok = act({"till", false, 0, note, sale.number, {}}, [&](Action& a) {
            till::Payment paid;
            paid.due = connection()
                           .select(db::Statement(
                               "select sum(ls_zje) from jxc_lsxssp where gl_djh = ? and a_name = ?",
                               {sale.number, booked.operatorName}))
                           .valueAt(0, 0)
                           .toDouble();
            paid.cash = paid.due;
            a.number = till::commitTillSale(booked, paid);
        });
        if (!ok) abandon(sale);
    }

    // A sale not booked: its working lines go, as the clerk clears the screen.
    void abandon(const till::SaleContext& sale) {
        try {
            till::deleteAllLines(sale);
        } catch (const std::exception&) {
        }
    }

    void salesDocument(const QString& note) {
        const QString key = business::newHoldKey();
        const QString operatorName = operatorOf(program_);
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QString number;
        double due = 0;
        // The entry window takes its number when its first line is entered, and holds it.
        const bool numbered = act({"number", false, 0, note, {}, {}}, [&](Action& a) {
            db::retryWrites(connection(), [&] {
                db::Transaction tx(connection());
                number = business::takeNumber(business::numberTablesOf(*business::documentKind("XS")),
                                              QString(), today, {key, operatorName});
                tx.commit();
            });
            a.number = number;
        });
        if (!numbered) return;
        const bool saved = act({"save", false, 0, note, number, {}}, [&](Action& a) {
            db::retryWrites(connection(), [&] {
                db::Transaction tx(connection());
                number = business::takeNumber(business::numberTablesOf(*business::documentKind("XS")), number,
                                              today, {key, operatorName});
                due = 0;
                for (int l = 0; l < linesPerDocument; ++l) {
                    const int g = goods();
                    const double price = shop::retailPrice(g), quantity = 1 + l % 3;
                    due += price * quantity;
                    connection().exec(
                        db::Statement("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_cksl, ls_zsl, "
                                      "ls_zje, ls_je, ls_dzl, "
                                      "ls_zhje, a_name, ls_cbj, ls_zcb, ls_lsj, g_zhxs, dw_name, g_sptm, "
                                      "t_zp, ls_tax, ls_taxdj, "
                                      "ls_taxje) values (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, 1, '个', "
                                      "?, '', 0, ?, 0)",
                                      {number, text(shop::goodsCode(g)), price, quantity, quantity, quantity,
                                       price * quantity, price * quantity, price * quantity, operatorName,
                                       shop::costPrice(g), shop::costPrice(g) * quantity, price,
                                       text(shop::ownBarcode(g)), price}));
                }
                connection().exec(db::Statement("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, a_name, "
                                                "ls_note, ls_sfje, ls_xsrq, ls_yfje, "
                                                "ls_yhje, ls_th, ls_qk, hy_sn, ls_jsfs, ls_kmmc, ls_status, "
                                                "ls_checker, ls_chkrq, ls_dhbz, "
                                                "ls_hkje, ls_fpno, ls_fpje, ls_yf, ls_bzf) values (?, ?, ?, "
                                                "?, ?, ?, ?, ?, ?, 0, 0, 0, '', 1, "
                                                "'现金', 0, '', '', 0, 0, '', 0, 0, 0)",
                                                {number, customer, warehouse, salespersonOf(program_),
                                                 operatorName, note, due, today, due}));
                business::releaseHolds(key);
                tx.commit();
            });
            a.number = number;
        });
        if (!saved) return;
        act({"check", false, 0, note, number, {}}, [&](Action& a) {
            const business::CheckResult result = business::checkBill("XS", number);
            a.number = result.number;
            if (result.outcome != business::CheckOutcome::Posted)
                throw std::runtime_error("the check did not post: outcome " +
                                         std::to_string(int(result.outcome)));
        });
    }

    int program_;
    QTextStream& out_;
    QRandomGenerator random_;
    bool lookedUpSaved_ = false;
};

qint64 now() {
    return QDateTime::currentMSecsSinceEpoch();
}

int worker(const QStringList& args) {
    // ENGINE TARGET PROGRAM START END OUT [DOCUMENTS]
    const QString engine = args.value(0), target = args.value(1);
    const int program = args.value(2).toInt();
    const qint64 start = args.value(3).toLongLong(), end = args.value(4).toLongLong();
    const int documents = args.value(6).toInt();
    QFile file(args.value(5));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 2;
    QTextStream out(&file);
    // The soak's silent server: its programs wait this long for an answer.
    if (const int wait = qEnvironmentVariableIntValue("DESKS_ANSWER_WAIT"); wait > 0)
        db::setServerWaits(std::min(5000, wait / 3), wait, std::max(120 * 1000, 2 * wait));
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    signIn("bench");
    business::session().a_name = operatorOf(program);
    try {
        if (engine == "file")
            connection().open(target, benchPassword(true));
        else
            connection().openServer(target, QString());
        business::loadSystemParams();
        till::setPoscs();
        {
            db::Transaction tx(connection());
            business::registerProgram(operatorOf(program));
            tx.commit();
        }
    } catch (const std::exception& error) {
        out << "open\tfailed\t0\t\t\t" << error.what() << '\n';
        return 1;
    }
    while (now() < start)
        QThread::msleep(std::max<qint64>(1, std::min<qint64>(50, start - now())));
    Desk desk(program, out);
    for (int turn = 0; documents > 0 ? turn < documents : now() < end; ++turn)
        desk.document(turn);
    out << "end\tsaved\t0\t\t\t\n";
    return 0;
}

// ENGINE TARGET: the shop on a new file, or on an empty server database.
int fillOnly(const QStringList& args) {
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    signIn("bench");
    try {
        if (args.value(0) == "file")
            connection().open(args.value(1), benchPassword(true), db::Connection::OpenMode::CreateIfMissing);
        else
            connection().openServer(args.value(1), QString());
        // The soaks check every ledger row as one of their own: no history before them.
        fillShop(false);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the shop could not be filled: %s\n", error.what());
        return 1;
    }
    return 0;
}

// ---- the bench ----

// What the server's sessions of the bench's database are doing, looked at again and again: of
// the looks at a session running a statement, those that wait on a lock (a row's, a transaction's,
// an advisory key's), by the wait and the statement; and the looks at a session idle inside its
// transaction (waiting for its program, or for the link).
struct ServerSamples {
    int looks = 0, running = 0, locked = 0, idleInTransaction = 0;
    QMap<QString, int> byWait, byStatement;

    void look() {
        const db::ResultSet sessions = connection().select(
            "select state, coalesce(wait_event_type, ''), coalesce(wait_event, ''), query from "
            "pg_stat_activity where datname = current_database() and pid <> pg_backend_pid() and "
            "backend_type = 'client backend'");
        ++looks;
        for (int r = 0; r < sessions.recordCount(); ++r) {
            const QString state = sessions.textAt(r, 0);
            if (state.startsWith("idle in transaction")) ++idleInTransaction;
            if (state != "active") continue;
            ++running;
            if (sessions.textAt(r, 1) != "Lock") {
                ++byStatement[sessions.textAt(r, 3).simplified().left(110)];
                continue;
            }
            ++locked;
            ++byWait[sessions.textAt(r, 2) + ": " + sessions.textAt(r, 3).simplified().left(110)];
        }
    }
    void print() const {
        if (running == 0) return;
        std::printf("        server: %d looks, %d sessions running a statement, %.0f %% of them waiting on a "
                    "lock; %d idle in a transaction\n",
                    looks, running, 100.0 * locked / running, idleInTransaction);
        // The waits, and the statements running without one, that take a share worth telling.
        auto printShares = [&](const QMap<QString, int>& counts, const char* head) {
            QList<std::pair<int, QString>> shares;
            for (auto it = counts.begin(); it != counts.end(); ++it)
                shares << std::pair(it.value(), it.key());
            std::sort(shares.begin(), shares.end(), std::greater<>());
            for (int i = 0; i < std::min<qsizetype>(4, shares.size()) && shares[i].first * 50 >= running; ++i)
                std::printf("          %s%4.1f %% %s\n", head, 100.0 * shares[i].first / running,
                            qPrintable(shares[i].second));
        };
        printShares(byWait, "");
        printShares(byStatement, "running ");
    }
};

struct Case {
    int programs = 0;
    int documents = 0; // booked and checked in the timed window
    int failed = 0;
    double seconds = 0;
    double p50 = 0, p99 = 0;
    int duplicates = 0;
    QString firstFailure;
    struct Kind {
        double ms = 0;
        qint64 roundTrips = 0;
        int count = 0;
    };
    QMap<QString, Kind> byKind; // the time, round trips and count of each kind of action
    ServerSamples samples;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(std::ceil(p * double(values.size())) - 1));
    return values[at];
}

Case runCase(const QString& engine, const QString& target, int programs, double seconds,
             const QString& folder) {
    const qint64 start = now() + 1500 + 60 * programs;
    const qint64 end = start + qint64(seconds * 1000);
    std::vector<std::unique_ptr<QProcess>> started;
    for (int p = 0; p < programs; ++p) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       {"--worker", engine, target, QString::number(p), QString::number(start),
                        QString::number(end), folder + QString("/desk%1.txt").arg(p)});
        started.push_back(std::move(process));
    }
    ServerSamples samples;
    if (engine == "server")
        while (now() < end) {
            if (now() >= start) samples.look();
            QThread::msleep(20);
        }
    for (auto& process : started)
        process->waitForFinished(int(seconds * 1000) + 600000);
    Case c;
    c.samples = samples;
    c.programs = programs;
    c.seconds = seconds;
    std::vector<double> waits;
    for (int p = 0; p < programs; ++p) {
        QFile file(folder + QString("/desk%1.txt").arg(p));
        if (!file.open(QIODevice::ReadOnly)) {
            ++c.failed;
            continue;
        }
        bool ended = false;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList f = in.readLine().split('\t');
            if (f.value(0) == "end") {
                ended = true;
                continue;
            }
            auto& kind = c.byKind[f.value(0)];
            kind.ms += f.value(2).toDouble();
            kind.roundTrips += f.value(7).toLongLong();
            ++kind.count;
            if (f.value(1) != "saved") {
                ++c.failed;
                if (c.firstFailure.isEmpty()) c.firstFailure = f.value(0) + ": " + f.value(5);
                continue;
            }
            if (f.value(0) == "till" || f.value(0) == "check") {
                ++c.documents;
                waits.push_back(f.value(2).toDouble());
            }
        }
        if (!ended) ++c.failed;
    }
    c.p50 = percentile(waits, 0.5);
    c.p99 = percentile(waits, 0.99);
    // One number, one document.
    c.duplicates =
        connection()
            .select(
                "select count(*) from (select gl_djh from jxc_lsxsd group by gl_djh having count(*) > 1) d")
            .valueAt(0, 0)
            .toInt();
    return c;
}

// A database of the bench's own on the server, dropped after.
class ServerDatabase {
public:
    explicit ServerDatabase(const QString& server)
        : server_(server), name_(QString("desks_%1").arg(QCoreApplication::applicationPid())) {
        maintenance([&](db::Connection& c) {
            c.execScript(QString("drop database if exists %1").arg(name_));
            c.execScript(
                QString("create database %1 template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'")
                    .arg(name_));
        });
    }
    ~ServerDatabase() {
        try {
            maintenance([&](db::Connection& c) {
                c.execScript(QString("drop database if exists %1 with (force)").arg(name_));
            });
        } catch (const std::exception&) {
        }
    }
    QString conninfo() const { return server_ + " dbname=" + name_; }

private:
    void maintenance(const std::function<void(db::Connection&)>& work) {
        db::Connection c;
        c.openServer(server_ + " dbname=postgres", QString());
        work(c);
    }
    QString server_, name_;
};

// The value of a key of a connection string of plain key=value words; empty when it has none.
QString conninfoValue(const QString& conninfo, const QString& key) {
    for (const QString& word : conninfo.split(' ', Qt::SkipEmptyParts))
        if (word.startsWith(key + "=")) return word.mid(key.size() + 1);
    return QString();
}

// The connection string of the same database through the link on the loopback port. The server's
// password lines are given for that port too, in a password file of the bench's own (in the
// folder) that the programs then read.
QString throughLink(const QString& conninfo, int port, const QString& folder) {
    QStringList words;
    for (const QString& word : conninfo.split(' ', Qt::SkipEmptyParts))
        if (!word.startsWith("host=") && !word.startsWith("port=")) words << word;
    words << "host=127.0.0.1" << QString("port=%1").arg(port);
    const QString serverPort = conninfoValue(conninfo, "port");
    QFile given(qEnvironmentVariable("PGPASSFILE", QDir::homePath() + "/.pgpass"));
    QFile own(folder + "/pgpass");
    if (given.open(QIODevice::ReadOnly) && own.open(QIODevice::WriteOnly)) {
        own.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        for (const QByteArray& line : given.readAll().split('\n')) {
            QList<QByteArray> fields = line.split(':');
            if (fields.size() < 5) continue;
            own.write(line + '\n');
            if (fields[1] != "*" && fields[1] != serverPort.toUtf8()) continue;
            fields[0] = "*";
            fields[1] = QByteArray::number(port);
            own.write(fields.join(':') + '\n');
        }
        own.close();
        qputenv("PGPASSFILE", QFile::encodeName(own.fileName()));
    }
    return words.join(' ');
}

// The link's delay as a program meets it: the median time of a "select 1", and of a pipeline of
// 20 of them sent together in one round trip, directly and through the link. Each way the link
// holds every chunk its delay from its own arrival: the pipeline too takes one round trip more.
void printLinkDelay(const QString& direct, const QString& linked) {
    struct Times {
        double one, pipeline;
        qint64 pipelineTrips;
    };
    auto times = [](const QString& conninfo) {
        db::Connection c;
        c.openServer(conninfo, QString());
        std::vector<double> ones, pipelines;
        qint64 trips = 0;
        for (int i = 0; i < 100; ++i) {
            QElapsedTimer timer;
            timer.start();
            c.select("select 1");
            ones.push_back(timer.nsecsElapsed() / 1e6);
            // Inside a transaction, as a posting pipelines its statements (begun with the first).
            db::Transaction tx(c);
            const qint64 before = c.traffic().roundTrips;
            timer.start();
            std::vector<std::shared_ptr<db::ResultSet>> later;
            for (int s = 0; s < 19; ++s)
                later.push_back(c.selectLater("select 1"));
            c.select("select 1");
            pipelines.push_back(timer.nsecsElapsed() / 1e6);
            trips = c.traffic().roundTrips - before;
        }
        return Times{percentile(ones, 0.5), percentile(pipelines, 0.5), trips};
    };
    const Times straight = times(direct), through = times(linked);
    std::printf(
        "the link: a select 1 takes %.3f ms directly, %.3f ms through the link (%.3f ms more); a "
        "pipeline of 20 in %lld round trip(s) %.3f ms directly, %.3f ms through the link (%.3f ms more)\n",
        straight.one, through.one, through.one - straight.one, (long long)through.pipelineTrips,
        straight.pipeline, through.pipeline, through.pipeline - straight.pipeline);
}

QList<int> programCounts() {
    QList<int> counts;
    for (const QString& n : qEnvironmentVariable("DESKS_PROGRAMS").split(',', Qt::SkipEmptyParts))
        if (n.toInt() > 0) counts << std::min(n.toInt(), maxPrograms);
    if (!counts.isEmpty()) return counts;
    return smoke() ? QList<int>{1, 2} : QList<int>{1, 4, 10, 20};
}

double caseSeconds() {
    const double wanted = qEnvironmentVariable("DESKS_SECONDS").toDouble();
    return wanted > 0 ? wanted : smoke() ? 1.0 : 15.0;
}

// Runs every case on the database the data module is connected to (filled first), each case on
// a fresh day's worth of documents in the same database.
std::vector<Case> runEngine(const QString& engine, const QString& target, const QString& label) {
    std::printf("%-7s the shop filled in %.1f s\n", qPrintable(label),
                bench::seconds([] { fillShop(true); }));
    QTemporaryDir folder;
    std::vector<Case> cases;
    for (const int programs : programCounts()) {
        cases.push_back(runCase(engine, target, programs, caseSeconds(), folder.path()));
        const Case& c = cases.back();
        std::printf(
            "%-7s %3d programs: %6d documents in %5.1f s  %8.1f documents/s  p50 %7.1f ms  p99 %7.1f ms"
            "  %d failed  %d numbers twice%s%s\n",
            qPrintable(label), c.programs, c.documents, c.seconds, c.documents / c.seconds, c.p50, c.p99,
            c.failed, c.duplicates,
            c.firstFailure.isEmpty() ? "" : "  first failure: ", qPrintable(c.firstFailure));
        QStringList means;
        for (auto it = c.byKind.begin(); it != c.byKind.end(); ++it)
            if (it.value().count > 0 && it.key() != "end")
                means << QString("%1 %2 ms").arg(it.key()).arg(it.value().ms / it.value().count, 0, 'f', 1) +
                             (engine == "server"
                                  ? QString(" (%1 round trips)")
                                        .arg(double(it.value().roundTrips) / it.value().count, 0, 'f', 1)
                                  : QString());
        std::printf("        mean time of an action: %s\n", qPrintable(means.join(", ")));
        c.samples.print();
        std::fflush(stdout);
    }
    return cases;
}

bool sound(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        if (c.failed > 0 || c.duplicates > 0 || c.documents == 0) return false;
    return true;
}

void printScaling(const char* engine, const std::vector<Case>& cases) {
    if (cases.size() < 2 || cases.front().documents == 0) return;
    const double one = cases.front().documents / cases.front().seconds;
    for (size_t i = 1; i < cases.size(); ++i)
        std::printf("%-7s %3d programs: %.2f times the documents/s of %d\n", engine, cases[i].programs,
                    cases[i].documents / cases[i].seconds / one, cases.front().programs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == "--worker") return worker(args.mid(1));
    if (args.value(0) == "--fill") return fillOnly(args.mid(1));

    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    signIn("bench");
    std::printf("%d goods, %d lines a document, %.1f s a case, a year of %d documents before; the wait is a "
                "booking's or a check's\n",
                goodsCount, linesPerDocument, caseSeconds(), historyDocuments());

    bool ok = true;
    std::vector<Case> onFile, onServer;
    if (qEnvironmentVariable("DESKS_ENGINES", "file,server").contains("file")) {
        QTemporaryDir folder;
        const QString path = folder.path() + "/desks.mdb";
        connection().open(path, benchPassword(true), db::Connection::OpenMode::CreateIfMissing);
        onFile = runEngine("file", path, "file");
        connection().close();
        ok = ok && sound(onFile);
    }

    std::optional<QString> server;
    OwnCluster own("desks-bench");
    const bool given = qEnvironmentVariableIsSet("BENCH_SERVER");
    if (!qEnvironmentVariable("DESKS_ENGINES", "file,server").contains("server"))
        ;
    else if (given)
        server = qEnvironmentVariable("BENCH_SERVER");
    else if (!smoke())
        server = own.start();
    if (server) {
        try {
            ServerDatabase database(*server);
            connection().openServer(database.conninfo(), QString());
            const int linkMs = qEnvironmentVariableIntValue("DESKS_LINK_MS");
            std::unique_ptr<DelayLink> link;
            std::unique_ptr<QTemporaryDir> passwords;
            QString programs = database.conninfo();
            if (linkMs > 0) {
                link = std::make_unique<DelayLink>(conninfoValue(*server, "host").toStdString(),
                                                   conninfoValue(*server, "port").toInt(),
                                                   std::chrono::milliseconds(linkMs));
                passwords = std::make_unique<QTemporaryDir>();
                programs = throughLink(database.conninfo(), link->port(), passwords->path());
                printLinkDelay(database.conninfo(), programs);
            }
            onServer = runEngine("server", programs, linkMs > 0 ? QString("link") : QString("server"));
            connection().close();
            ok = ok && sound(onServer);
        } catch (const db::DbError& error) {
            connection().close();
            std::printf("no PostgreSQL server reachable (%s)\n", qPrintable(error.message()));
            if (given) return 1;
        }
    } else {
        std::printf("no PostgreSQL server given (BENCH_SERVER) or started: the file alone\n");
    }
    printScaling("file", onFile);
    printScaling(qEnvironmentVariableIntValue("DESKS_LINK_MS") > 0 ? "link" : "server", onServer);
    return ok ? 0 : 1;
}
