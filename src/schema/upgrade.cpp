/*
 * Brings a stored database up to the newest table layout by running a list of dated steps and then
 * a set of undated checks. The entry point compares the stamp in jxc_xtcs.cs_employdate with the
 * newest step date, takes the administration lock, and runs the steps newer than the stamp inside
 * one outer transaction, where each step commits its own nested transaction together with its new
 * stamp. The steps talk to the database through an Upgrader, which either applies their work or
 * merely records the tables and columns they would make. Most steps first probe for a column or
 * table they are about to add, so meeting a half-old or newer layout does no harm. The order of
 * the list matters, because later steps fill columns from ones that earlier steps created. Tables,
 * columns, page room and indexes that belong to no date are handled last, after the rebuilds that
 * can drop indexes.
 */
#include "schema/upgrade.h"

#include "platform/db/catalogue.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/db/writelocks.h"
#include "platform/os/usermessage.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/indexes.h"
#include "schema/tablelayouts.h"

#include <QDate>

#include <optional>

namespace schema {

namespace {

// Both parts are text that ends up inside an alter table statement: the name has to pass
// requirePlainName, and the type goes through storageType to get the engine's own spelling.
struct NewColumn {
    QString name;
    QString type; // as the step declares it; the catalogue's type wins where it knows the column
};

// How a re-created table that already holds rows gets them back: every kept row returns with
// its id, and only the default rows that the kept rows lack are added.
struct KeptDefaults {
    // Compared with case by keptDefaultsOf, so it has to be spelled as the catalogue spells it;
    // recreateKeepingRows looks it up with the layout's name for that reason.
    const char* table;
    QStringList key; // the columns that name a default row; empty for a one-row settings table
};

// The tables whose default rows are merged back after a rebuild. recreateKeepingRows empties the
// new table before it copies the kept rows, so a table missing from this list comes back with its
// old rows alone. A key may need several columns: a jxc_import row is known by i_tablename and
// i_fieldid together.
const std::vector<KeptDefaults>& keptDefaults() {
    static const std::vector<KeptDefaults> all = {
        {"jxc_kdgs", {"kg_sn"}},  {"jxc_import", {"i_tablename", "i_fieldid"}},
        {"jxc_gnb", {"gn_name"}}, {"jxc_khtype", {"kt_sn"}},
        {"jxc_hjxx", {"hj_sn"}},  {"jxc_bbgl", {"b_sn"}},
        {"jxc_xtcs", {}},         {"jxc_poscs", {}},
    };
    return all;
}

// The pointer leads into the static list and stays valid for the life of the program; null means
// that the table has no defaults to merge.
const KeptDefaults* keptDefaultsOf(const QString& table) {
    for (const KeptDefaults& entry : keptDefaults())
        if (table == entry.table) return &entry;
    return nullptr;
}

// Letters and digits are judged by Unicode, so a Chinese name passes as well as "ck_sn", while an
// empty name, a space, a quote or a semicolon fails.
bool isPlainName(const QString& name) {
    if (name.isEmpty()) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == '_')) return false;
    return true;
}

// Table and column names cannot be bound as parameters and are pasted into the SQL text, so they
// are checked here first. The error is of kind Usage, which Upgrader::tolerant passes on, so a bad
// name stops the upgrade even inside a tolerant group.
void requirePlainName(const QString& name) {
    if (!isPlainName(name)) throw db::DbError(db::DbError::Kind::Usage, "not a plain name: " + name);
}

// Turns an unknown table into a Usage error before any SQL is built from its name. Callers that go
// on to use the result take the layout's own spelling of the name from it.
const TableLayout& requireCatalogueTable(const QString& table) {
    const TableLayout* layout = findTableLayout(table);
    if (!layout) throw db::DbError(db::DbError::Kind::Usage, "not a table of the catalogue: " + table);
    return *layout;
}

// Null stands for an unknown table as well as an unknown column. Upgrader::add reads it as "use
// the type the step declares", and copyUnitNames as an error.
const ColumnDef* catalogueColumn(const QString& table, const QString& column) {
    const TableLayout* layout = findTableLayout(table);
    if (!layout) return nullptr;
    for (const ColumnDef& def : layout->columns)
        if (column.compare(def.name, Qt::CaseInsensitive) == 0) return &def;
    return nullptr;
}

// What the database really has now, as opposed to what the catalogue lists; the two differ while
// an old table is being carried over.
QStringList storedColumnNames(const QString& table) {
    QStringList names;
    for (const auto& column : database().tableColumns(table))
        names << column.name;
    return names;
}

// An empty text means that no numbering is recorded for the table, and restoreSequence then does
// nothing. It has to be read while the name still belongs to the old table, so before the rename.
QString storedSequence(const QString& table) {
    const std::optional<qint64> sequence = database().idSequence(table);
    return sequence ? QString::number(*sequence) : QString();
}

// Ids are never reused: a rebuilt table continues the numbering of the one it replaces.
void restoreSequence(const QString& table, const QString& sequence) {
    if (sequence.isEmpty()) return;
    // The copied rows alone would not be enough: if ids had been given up to 50 and rows 41 to 50
    // were deleted since, the copy would let the numbering go on at 41 and give old ids to new
    // rows.
    database().raiseIdSequence(table, sequence.toLongLong());
}

// The name the old table carries between its rename and its drop, for example jxc_goods_kept.
QString keptName(const QString& table) {
    return table + "_kept";
}

// Names, marks and values are built side by side, so the n-th mark belongs to the n-th column: a
// row of two columns a and b gives "insert into t (a, b) values (?, ?)" with two bound values.
void insertDefaultRow(const QString& table, const DefaultRow& row) {
    QStringList names, marks;
    QVariantList values;
    for (const auto& [column, value] : row) {
        names << column;
        marks << "?";
        values << value;
    }
    execSQL(db::Statement(
        QString("insert into %1 (%2) values (%3)").arg(table, names.join(", "), marks.join(", ")), values));
}

// Re-creates a table through its creator. Rows it already holds are carried into the new
// layout with their ids, so re-running a step on a table in use loses nothing.
void recreateKeepingRows(const QString& table) {
    const TableLayout& layout = requireCatalogueTable(table);
    const QString name = layout.name;
    // Without rows there is nothing to carry, and the creator alone gives the current layout. The
    // count comes back as text, hence the comparison with "0".
    if (!database().tableExists(name) || getValue(QString("select count(*) from %1").arg(name)) == "0") {
        createTable(name);
        return;
    }
    // The sequence and the column names are taken before the rename; once createTable has run, the
    // same name leads to the new layout and the old facts could no longer be read under it.
    const QString kept = keptName(name);
    const QString sequence = storedSequence(name);
    const QStringList oldColumns = storedColumnNames(name);
    // Frees the name for the rename in case a table called so is still there.
    dropTableIfExists(kept);
    execSQL(QString("alter table %1 rename to %2").arg(name, kept));
    createTable(name);
    // The rows carried over may hold two under one number: the guard comes back with the check of
    // the missing indexes at the end of the upgrade, when they do not.
    for (const QString& guard : numberGuardNamesOf(name))
        execSQL(QString("drop index %1").arg(guard));

    // The copy takes the id and the columns that both layouts have. With an old table (id, a, b)
    // and a catalogue of b and c the list is "id, b": a is not carried over and c gets no value
    // from the copy.
    QStringList common = {"id"};
    for (const ColumnDef& column : layout.columns)
        if (oldColumns.contains(column.name, Qt::CaseInsensitive)) common << column.name;
    const QString list = common.join(", ");
    // Rows that the creator put into the new table would otherwise stand beside the kept ones, or
    // take an id that a kept row brings with it.
    execSQL(QString("delete from %1").arg(name));
    execSQL(QString("insert into %1 (%2) select %2 from %3 order by id").arg(name, list, kept));
    execSQL(QString("drop table %1").arg(kept));
    // Done before the missing default rows are inserted below, so the ids they are given lie
    // beyond the numbers the old table had used.
    restoreSequence(name, sequence);

    const KeptDefaults* merge = keptDefaultsOf(name);
    if (!merge) return;
    const DefaultRows defaults = defaultRowsOf(name);
    // A settings table has one row and needs no key. Its kept row stays, and defaults go only into
    // columns that the old layout did not have; a null in a column that was there before stays
    // null.
    if (merge->key.isEmpty()) {
        // A settings row: the columns the old layout lacked take their default values.
        if (defaults.size() != 1) return;
        for (const auto& [column, value] : defaults.front())
            if (!oldColumns.contains(column, Qt::CaseInsensitive))
                execSQL(db::Statement(QString("update %1 set %2 = ? where %2 is null").arg(name, column),
                                      {value}));
        return;
    }
    // For tables of many rows a default is looked up by its key among the kept rows. One that is
    // found is left as the users have it, even where its other columns differ from the default.
    for (const DefaultRow& row : defaults) {
        QStringList conditions;
        QVariantList values;
        // Builds one condition for each key column, with its value picked out of the default row.
        // A jxc_import row is searched with "i_tablename = ? and i_fieldid = ?".
        for (const QString& key : merge->key) {
            conditions << key + " = ?";
            QVariant value;
            for (const auto& [column, v] : row)
                if (key == column) value = v;
            values << value;
        }
        const QString present = getValue(db::Statement(
            QString("select count(*) from %1 where %2").arg(name, conditions.join(" and ")), values));
        // Inserts just the defaults that are absent, so running the step again on the same table
        // adds no second copy.
        if (present == "0") insertDefaultRow(name, row);
    }
}

// Changes the declared type of one column by rebuilding the table through a copy, which is
// the only way this engine has; rows and ids stay as they are.
void changeColumnType(const QString& table, const QString& column, const QString& type) {
    requireCatalogueTable(table);
    // The new definition is built from the stored columns and not from the catalogue, so columns
    // the catalogue does not know, or that later steps have yet to add, come through the rebuild
    // unchanged.
    const auto columns = database().tableColumns(table);
    const QString wanted = storageType(type.toLatin1().constData());
    bool found = false;
    QStringList definitions, names;
    for (const auto& stored : columns) {
        // Names read from the database are pasted into the create statement too, so they are
        // checked like those a step gives.
        requirePlainName(stored.name);
        names << stored.name;
        // The id gets its full definition back. Its declared type alone would lose the primary key
        // and the automatic numbering that the rest of the program counts on.
        if (stored.name.compare("id", Qt::CaseInsensitive) == 0) {
            definitions << "id integer constraint StatePrimary primary key autoincrement";
            continue;
        }
        QString declared = stored.declaredType;
        if (stored.name.compare(column, Qt::CaseInsensitive) == 0) {
            found = true;
            // The column already has the wanted type, and the table is left untouched. Returning
            // here is harmless because the loop only collects text; the first change to the
            // database comes after it.
            if (declared.compare(wanted, Qt::CaseInsensitive) == 0) return;
            declared = wanted;
        }
        // The declared type also goes into the SQL text. Forms such as "nvarchar(64)" and
        // "numeric(28,6)" pass; a quote, a semicolon or a default clause in parentheses with
        // quotes raises an error before the table is renamed.
        for (const QChar c : declared)
            if (!(c.isLetterOrNumber() || c == '(' || c == ')' || c == ',' || c == ' '))
                throw db::DbError(db::DbError::Kind::Usage, "unexpected column type " + declared);
        definitions << QString("%1 %2 null").arg(stored.name, declared);
    }
    // A column the table does not have is no error; there is simply nothing to change.
    if (!found) return;
    const QString kept = keptName(table);
    const QString sequence = storedSequence(table);
    dropTableIfExists(kept);
    execSQL(QString("alter table %1 rename to %2").arg(table, kept));
    // Apart from the id, the columns are made nullable and carry no other constraint. Indexes of
    // the old table go when it is dropped, and upgradeLaterLayout makes the listed ones again when
    // it finds them missing.
    execSQL(QString("create table %1 (%2)").arg(table, definitions.join(", ")));
    const QString list = names.join(", ");
    // Names the columns on both sides, so the copy does not depend on their position, and includes
    // the id so that references from other tables still hold.
    execSQL(QString("insert into %1 (%2) select %2 from %3 order by id").arg(table, list, kept));
    execSQL(QString("drop table %1").arg(kept));
    restoreSequence(table, sequence);
}

// Runs the work of the steps, or, when collecting, walks every branch of them and only notes
// the layout changes they make.
class Upgrader {
public:
    // Apply changes the database. Collect runs the same step functions with the probes answering
    // as for a database that has nothing yet, and writes down each table creation and added
    // column.
    enum class Mode { Apply, Collect };

    // The context is kept as a pointer and not copied, so it has to outlive the Upgrader.
    Upgrader(Mode mode, const UpgradeContext* context) : mode_(mode), context_(context) {}

    bool collecting() const { return mode_ == Mode::Collect; }
    // The date goes into each change noted afterwards, so it has to be set before the step is run.
    void setDate(const QString& date) { date_ = date; }
    // Stays empty in Apply mode. The reference leads into the Upgrader, so a caller who needs the
    // list longer has to copy it.
    std::vector<UpgradeLayoutChange>& changes() { return changes_; }

    // Probes read the catalogue: a busy database raises instead of looking like an old one.
    bool hasColumn(const QString& table, const QString& column) {
        // Answers false when collecting, without asking the database. That opens both forms of
        // guard the steps use: "if (hasColumn) return" goes on, and "if (!hasColumn)" enters its
        // block.
        return !collecting() && database().columnExists(table, column);
    }
    // False when collecting, for the same reason. A condition that reads the table after this
    // test, as in step20140101, is thereby cut short and sends no query.
    bool hasTable(const QString& table) { return !collecting() && database().tableExists(table); }
    // A data probe: true when the select gives no row or empty text.
    bool valueMissing(const db::Statement& select) { return collecting() || getValue(select).isEmpty(); }

    // Adds the columns that are not there yet, as nullable ones, since existing rows have no value
    // for them; a fill that follows gives the first value. A column that exists is skipped
    // whatever its type, so steps may name the same column more than once.
    void add(const QString& table, const std::vector<NewColumn>& columns) {
        requireCatalogueTable(table);
        for (const NewColumn& column : columns) {
            requirePlainName(column.name);
            // When collecting, the column is noted without asking whether it exists, so one that
            // several steps add is noted once for each of them.
            if (collecting()) {
                changes_.push_back({UpgradeLayoutChange::Kind::AddColumn, date_, table, column.name});
                continue;
            }
            if (database().columnExists(table, column.name)) continue;
            const ColumnDef* known = catalogueColumn(table, column.name);
            // The catalogue holds the type as it is today. Taking it here spares a later step the
            // rebuild that changing the type of a column already added would need.
            const QString type =
                known ? storageType(known->type) : storageType(column.type.toLatin1().constData());
            execSQL(QString("alter table %1 add column %2 %3 null").arg(table, column.name, type));
        }
    }

    // Gives a column its first value where it has none, so a value already there (a column
    // that existed before, an amount already converted) is never changed or added twice.
    void fill(const QString& table, const std::vector<std::pair<QString, QString>>& assignments,
              const QVariantList& values = {}) {
        // The right-hand side is SQL and not a value: "0" and "gl_dj" work as they stand, while a
        // text needs its own quotes, as in "'现金'". For a row with kc_sl 12 and kc_zsl null,
        // filling kc_zsl from kc_sl gives 12; a row that already has 9 keeps 9. The assignments
        // run one after another, and the bound values go with each of them.
        for (const auto& [column, expression] : assignments) {
            requirePlainName(column);
            exec(db::Statement(
                QString("update %1 set %2 = %3 where %2 is null").arg(table, column, expression), values));
        }
    }

    // Meant for changes of data, which leave no trace when collecting. Unlike fill it has no guard
    // of its own, so a statement that may not run twice needs a condition or a probe in the step.
    void exec(const db::Statement& statement) {
        if (!collecting()) execSQL(statement);
    }

    // In Apply mode an existing table is rebuilt and its rows are kept, so a step may list tables
    // that are already in use. When collecting, the change has an empty column name.
    void create(const QStringList& tables) {
        for (const QString& table : tables) {
            requireCatalogueTable(table);
            if (collecting())
                changes_.push_back({UpgradeLayoutChange::Kind::CreateTable, date_, table, QString()});
            else
                recreateKeepingRows(table);
        }
    }

    // Does nothing when collecting: the list of changes knows new tables and new columns but no
    // changes of type.
    void changeType(const QString& table, const QString& column, const QString& type) {
        if (!collecting()) changeColumnType(table, column, type);
    }

    // A group whose failure ends only the group: its statements are undone and the step goes on.
    template <typename Group> void tolerant(Group group) {
        // The group is called directly, since its adds and creates are to be noted and there is
        // nothing to undo.
        if (collecting()) {
            group();
            return;
        }
        // The inner transaction lies within that of the step. When the group throws, commit is not
        // reached and its statements are taken back, while what the step did before the group
        // stays.
        try {
            db::Transaction savepoint(database());
            group();
            savepoint.commit();
        } catch (const db::DbError& error) {
            // Only a statement the database refused counts as tolerable. A busy database or a
            // wrong table name goes on upwards and ends the whole upgrade, instead of being
            // mistaken for an optional table that is absent.
            if (error.kind() != db::DbError::Kind::Statement) throw;
        }
    }

    void unitNames(const QStringList& tables) {
        for (const QString& table : tables)
            if (!collecting()) copyUnitNames(table);
    }

    const UpgradeContext& context() const { return *context_; }

private:
    Mode mode_;
    const UpgradeContext* context_;
    QString date_;
    std::vector<UpgradeLayoutChange> changes_;
};

using Step = void (*)(Upgrader&);

// The date is text in the form yyyy-MM-dd, so comparing the texts compares the days. A step has to
// go through the Upgrader for its reads and writes, or leave early when collecting, because
// upgradeLayoutChanges runs these functions without meaning to touch the database.
struct DatedStep {
    const char* date;
    Step run;
};

// --- 2013-10-31: documents get their check -------------------------------------------------------

struct HeaderCheck {
    const char* table;
    // The start of the table's column names: "j" leads to j_status, j_checker and j_chkrq. Null
    // marks a table that gets just the column a_name.
    const char* prefix;
    // Pasted into the update as SQL. Where the source holds a time as well, substr(..., 1, 10)
    // keeps the day: "2013-10-31 14:20" becomes "2013-10-31".
    const char* checkDate; // expression of the check date
    bool settlement;       // also gets the settlement kind
    bool account;          // also gets the account
};

// The two flags are independent of each other: jxc_wfshd gets an account but no settlement kind.
// For jxc_jhd the five values lead to the columns j_status, j_checker, j_chkrq, j_jsfs and j_kmmc.
const HeaderCheck headerChecks[] = {
    {"jxc_jhd", "j", "j_jhrq", true, true},
    {"jxc_thd", "th", "th_thrq", true, true},
    {"jxc_lsxsd", "ls", "substr(ls_xsrq, 1, 10)", true, true},
    {"jxc_xsthd", "th", "substr(th_xsrq, 1, 10)", true, true},
    {"jxc_kcdbd", "db", "db_dbrq", false, false},
    {"jxc_bsd", "bs", "bs_bsrq", false, false},
    {"jxc_byd", "by", "by_byrq", false, false},
    {"jxc_cfd", "cf", "cf_cfrq", false, false},
    {"jxc_kbd", "kb", "kb_kbrq", false, false},
    {"jxc_scjgd", "jg", "substr(jg_scrq, 1, 10)", false, false},
    {"jxc_scjgdpl", nullptr, nullptr, false, false},
    {"jxc_wfjgd", "wf", "substr(wf_fdrq, 1, 10)", false, false},
    {"jxc_wfshd", "ws", "substr(ws_shrq, 1, 10)", false, true},
    {"jxc_wftzd", "wt", "substr(wt_rq, 1, 10)", false, false},
    {"jxc_scrkd", "sc", "substr(sc_rq, 1, 10)", false, false},
    {"jxc_bmlyd", "ly", "substr(ly_rq, 1, 10)", false, false},
    {"jxc_plan", "jg", "substr(jg_rq, 1, 10)", false, false},
    {"jxc_planpl", nullptr, nullptr, false, false},
};

// Documents that existed before there was a check are treated as checked: status 1, the operator
// in a_name as checker, and the document's own day as check date. Rows that already have one of
// these values keep it.
void markDocumentsChecked(Upgrader& u) {
    for (const HeaderCheck& header : headerChecks) {
        if (!header.prefix) {
            u.add(header.table, {{"a_name", "varchar(32)"}});
            continue;
        }
        const QString p = header.prefix;
        std::vector<NewColumn> columns = {
            {p + "_status", "int"}, {p + "_checker", "varchar(32)"}, {p + "_chkrq", "varchar(16)"}};
        if (header.settlement) columns.push_back({p + "_jsfs", "int"});
        if (header.account) columns.push_back({p + "_kmmc", "varchar(32)"});
        u.add(header.table, columns);
        // Sets every row and has no condition of its own. It relies on the j_checker probe in
        // step20131031, which lets this function run once for a database.
        if (QString(header.table) == "jxc_lsxsd") u.exec("update jxc_lsxsd set ls_dhbz = 0");
        u.fill(header.table,
               {{p + "_status", "1"}, {p + "_checker", "a_name"}, {p + "_chkrq", header.checkDate}});
        if (header.settlement) u.fill(header.table, {{p + "_jsfs", "0"}});
        if (header.account) u.fill(header.table, {{p + "_kmmc", "'现金'"}});
    }
    u.add("jxc_goodslist", {{"gl_sqsl", "numeric(28,6)"},
                            {"gl_sqje", "numeric(28,6)"},
                            {"gl_pjjj", "numeric(28,6)"},
                            {"gl_kc", "numeric(28,6)"},
                            {"gl_kczje", "numeric(28,6)"},
                            {"gl_checker", "varchar(32)"},
                            {"gl_chkrq", "varchar(16)"},
                            {"gl_note", "nvarchar(200)"}});
    // The ledger rows from before the step get zero quantities and balances and a note that marks
    // them as earlier data; their average price starts as the price of the row.
    u.fill("jxc_goodslist", {{"gl_sqsl", "0"},
                             {"gl_sqje", "0"},
                             {"gl_pjjj", "gl_dj"},
                             {"gl_kc", "0"},
                             {"gl_kczje", "0"},
                             {"gl_checker", "a_name"},
                             {"gl_chkrq", "substr(gl_kdrq, 1, 10)"},
                             {"gl_note", "'[-前期数据-]'"}});
}

// One opening row per stock row, so the ledger starts from the stock as it stands.
void appendOpeningRows(Upgrader& u) {
    // Taken once, so the entry date and the check date of the opening rows agree even if the step
    // runs over midnight.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // The inner joins leave out a stock row whose goods or warehouse number is not found. A
    // missing average price counts as 0, and the amounts are price times quantity rounded to 6
    // places: 12 pieces at 2.5 give 30. The three marks take the day, the day and the operator's
    // name. The columns written here include those added by markDocumentsChecked, which therefore
    // has to run first.
    u.exec(db::Statement(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, gl_chkrq, g_sn, g_name, g_jm, dw_name, "
        "gg_name, "
        "color_name, gl_dj, gl_pjjj, gl_sl, gl_sysl, gl_sqsl, gl_kc, gl_zje, gl_sqje, gl_kczje, gl_lr, "
        "gl_dzl, "
        "u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_fdmc, gl_dqkc, g_xlh, gl_checker, gl_note) "
        "select 'qc', '', ?, ?, g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, "
        "coalesce(g.g_pjjj, 0), coalesce(g.g_pjjj, 0), k.kc_sl, k.kc_sl, k.kc_sl, k.kc_sl, "
        "round(coalesce(g.g_pjjj, 0) * k.kc_sl, 6), round(coalesce(g.g_pjjj, 0) * k.kc_sl, 6), "
        "round(coalesce(g.g_pjjj, 0) * k.kc_sl, 6), 0, 1, '', ?, c.ck_sn, c.ck_name, '', '期初结转', '', 0, "
        "'', "
        "'', '期初结转' "
        "from jxc_kcsp k join jxc_goods g on g.g_sn = k.g_sn join jxc_ckxx c on c.ck_sn = k.ck_sn "
        "order by g.g_sn, k.id",
        {today, today, u.context().operatorName}));
}

// Each block has a probe of its own, so a database that already has some of these parts gets the
// others without repeating the first block, whose opening rows may be written just once.
void step20131031(Upgrader& u) {
    // One column answers for the whole block. That is enough because the step commits as a whole:
    // either j_checker is there with everything beside it, or nothing of the block is.
    if (!u.hasColumn("jxc_jhd", "j_checker")) {
        u.create({"jxc_jxchz", "jxc_nj"});
        markDocumentsChecked(u);
        appendOpeningRows(u);
        u.create({"jxc_kcpd", "jxc_kcpdsp"});
    }
    if (!u.hasColumn("jxc_bqjl", "bq_txt")) u.create({"jxc_bqjl"});
    if (!u.hasColumn("jxc_plxx", "pl_flag")) {
        // The probe looks at jxc_plxx and answers for the six tables together. Tables that have
        // the column already are passed over by add, and their values by fill.
        for (const char* table : {"jxc_plxx", "jxc_scjgdlb", "jxc_scjgdwshlb", "jxc_scjgdwshpl",
                                  "jxc_scjgdpl", "jxc_scjgdpltmp"}) {
            u.add(table, {{"pl_flag", "varchar(1)"}});
            u.fill(table, {{"pl_flag", "'1'"}});
            if (QString(table) == "jxc_scjgdpl") u.add(table, {{"a_name", "varchar(32)"}});
        }
    }
    if (!u.hasColumn("jxc_tempspxf", "gl_djh2")) u.add("jxc_tempspxf", {{"gl_djh2", "varchar(16)"}});
    if (!u.hasColumn("jxc_plan", "jg_ddh")) u.create({"jxc_plan", "jxc_planlb", "jxc_planpl"});
    if (!u.hasColumn("jxc_xsthsp", "gl_djh2")) u.add("jxc_xsthsp", {{"gl_djh2", "varchar(16)"}});
    if (!u.hasColumn("jxc_dbsp", "db_dj")) {
        u.add("jxc_dbsp", {{"db_dj", "numeric(28,6)"}, {"db_zje", "numeric(28,6)"}});
        u.fill("jxc_dbsp", {{"db_dj", "0"}, {"db_zje", "0"}});
        // Prices transfers at the average price of the goods, or 0 when the goods are not found.
        // Ordering by id with limit 1 makes the subquery give one value even where two goods rows
        // share a number.
        u.exec("update jxc_dbsp set db_dj = coalesce((select g.g_pjjj from jxc_goods g where g.g_sn = "
               "jxc_dbsp.g_sn order by g.id limit 1), 0) where db_dj = 0");
        // Follows the pricing above, since it multiplies by the price just set: 5 pieces at 2.4
        // give 12.
        u.exec("update jxc_dbsp set db_zje = db_sl * db_dj");
    }
    // Copies db_dj into the new column, so it has to stay after the block that creates and prices
    // db_dj.
    if (!u.hasColumn("jxc_dbsp", "db_sj")) {
        u.add("jxc_dbsp", {{"db_sj", "numeric(28,6)"}});
        u.fill("jxc_dbsp", {{"db_sj", "db_dj"}});
        u.exec("update jxc_dbsp set db_zje = db_sl * db_dj");
    }
}

// --- 2013-12 ---------------------------------------------------------------------------------------

void step20131208(Upgrader& u) {
    if (u.hasColumn("jxc_lsxssp", "t_zp")) return;
    u.add("jxc_skin", {{"a_name", "varchar(32)"}});
    u.fill("jxc_skin", {{"a_name", "'admin'"}});
    u.exec("update jxc_goods set g_iszp = 0");
    u.add("jxc_lsxssp", {{"t_zp", "varchar(16)"}});
    u.add("jxc_tempspxf", {{"t_zp", "varchar(16)"}});
    u.fill("jxc_lsxssp", {{"t_zp", "''"}});
    u.add("jxc_ckxx", {{"ck_aname", "nvarchar(200)"}, {"ck_asn", "varchar(200)"}});
    // Both columns hold lists in which each entry ends with a comma, so one operator is stored as
    // "100001,". Where no operator has that number, the subquery gives null, joining a comma to
    // null gives null, and the name list stays unset.
    u.fill("jxc_ckxx",
           {{"ck_aname",
             "(select a.a_name from jxc_admin a where a.r_sn = '100001' order by a.id limit 1) || ','"},
            {"ck_asn", "'100001,'"}});
    // Names the default employee just where the name is missing, so a name the users have given is
    // not overwritten.
    u.exec("update jxc_user set u_name = '默认员工', u_jm = 'MRYG', u_duty = '', u_tele = '', u_address = '' "
           "where u_sn = '100001' and (u_name is null or u_name = '')");
    u.add("jxc_khxx", {{"kh_uname", "nvarchar(200)"}, {"kh_usn", "varchar(200)"}});
    u.fill("jxc_khxx", {{"kh_uname", "(select e.u_name from jxc_user e order by e.id limit 1) || ','"},
                        {"kh_usn", "'100001,'"}});
    u.exec("update jxc_goodsclass set gc_sn = '', gc_jm = '' where gc_sn is null");
    u.exec("update jxc_xtcs set cs_xsjgts = 1, cs_activatets = 0");
}

void step20131215(Upgrader& u) {
    if (u.hasColumn("jxc_goods", "g_sj1")) return;
    u.create({"jxc_import", "jxc_khtype"});
    u.add("jxc_khxx", {{"kt_sn", "varchar(8)"}});
    u.exec("update jxc_khxx set kt_sn = '1000', kt_name = '零售客户' where kt_sn is null");
    u.add("jxc_goods", {{"g_sj1", "numeric(28,6)"},
                        {"g_sj2", "numeric(28,6)"},
                        {"g_sj3", "numeric(28,6)"},
                        {"g_sj4", "numeric(28,6)"},
                        {"g_sj5", "numeric(28,6)"}});
    // The five price columns start out equal to g_sj.
    u.fill("jxc_goods",
           {{"g_sj1", "g_sj"}, {"g_sj2", "g_sj"}, {"g_sj3", "g_sj"}, {"g_sj4", "g_sj"}, {"g_sj5", "g_sj"}});
}

// The discount moves into the amount due. A database that already has the stock layout of the
// next step was made by later creators and holds amounts in the new form: adding the discount
// again would count it twice.
void step20131218(Upgrader& u) {
    if (u.hasColumn("jxc_kcsp", "kc_zsl")) return;
    // With 90 in both j_yfje and j_sfje and 10 in j_yhje, j_yfje becomes 100. The row then no
    // longer meets the condition that the two are equal, so the statement does not add to it again
    // as long as j_sfje stays as it is.
    u.exec(
        "update jxc_jhd set j_yfje = j_yfje + j_yhje where j_status = 1 and j_yfje = j_sfje and j_yhje <> 0");
    u.exec("update jxc_lsxsd set ls_yfje = ls_yfje + ls_yhje "
           "where ls_status = 1 and ls_yfje = ls_sfje and ls_yhje <> 0");
}

// --- 2014-01 ---------------------------------------------------------------------------------------

void copyLedgerRecords(Upgrader& u, bool recordsWereKept) {
    // If the table held records before the step, they have come through the rebuild, and copying
    // from jxc_ysyfk would bring them in a second time.
    if (u.collecting() || recordsWereKept) return;
    const QStringList source = storedColumnNames("jxc_ysyfk");
    QStringList common;
    for (const QString& column : storedColumnNames("jxc_ysyfk_dj")) {
        // The copied records get new ids of their own, as the two tables number their rows
        // separately.
        if (column.compare("id", Qt::CaseInsensitive) == 0) continue;
        // The insert sets these three itself, to 1, a_name and k_rq; taking them into the common
        // list would name them twice in one statement.
        if (QStringList{"k_check", "k_checker", "k_chkrq"}.contains(column, Qt::CaseInsensitive)) continue;
        // Copies a column only if the old table can supply it and the catalogue knows it for the
        // new one, so the statement fits databases with differing sets of columns.
        if (!source.contains(column, Qt::CaseInsensitive) || !catalogueColumn("jxc_ysyfk_dj", column))
            continue;
        common << column;
    }
    const QString list = common.join(", ");
    // Takes the four kinds of record named in the condition, in the order of their ids, so the new
    // numbers follow the old order.
    u.exec(QString("insert into jxc_ysyfk_dj (%1, k_check, k_checker, k_chkrq) select %1, 1, a_name, k_rq "
                   "from jxc_ysyfk where k_djlx in ('YF', 'FK', 'YS', 'SK') order by id")
               .arg(list));
}

// The codes are worked out in the program and not in SQL, so the rows are read first and then
// updated one at a time by id. It reads the database directly, hence the early return when
// collecting.
void fillRegionShortCodes(Upgrader& u) {
    if (u.collecting()) return;
    openSelect("select id, z_name from jxc_zone where z_jm is null order by id");
    // The rows are taken out and the shared query is closed before the updates start on the same
    // table.
    const db::ResultSet regions = F_DataModule->QuerySelect.data();
    F_DataModule->QuerySelect.close();
    if (regions.isEmpty()) return;
    // The function comes from the caller and may be unset. That is an error only when there are
    // regions without a code; the exception then takes the whole upgrade back, and a later login
    // can try again.
    const auto& initials = u.context().pinyinInitials;
    if (!initials)
        throw db::DbError(db::DbError::Kind::Usage,
                          "the pinyin initials of region names are not available yet");
    for (int row = 0; row < regions.recordCount(); ++row)
        u.exec(db::Statement("update jxc_zone set z_jm = ? where id = ?",
                             {initials(regions.textAt(row, 1).trimmed()), regions.valueAt(row, 0)}));
}

void step20140101(Upgrader& u) {
    if (!u.hasColumn("jxc_kcsp", "kc_zsl")) {
        // Asked before the create below, because afterwards the table exists in any case and could
        // no longer tell whether it had records of its own.
        const bool recordsWereKept =
            u.hasTable("jxc_ysyfk_dj") && getValue("select count(*) from jxc_ysyfk_dj") != "0";
        // jxc_xtcs holds the upgrade stamp, and rebuilding it is possible here because its row is
        // kept. jxc_ysyfk_dj has to exist before copyLedgerRecords fills it.
        u.create({"jxc_tempspxf", "jxc_rksp", "jxc_rkd", "jxc_cksp", "jxc_ckd", "jxc_import", "jxc_ysyfk_dj",
                  "jxc_xtcs", "jxc_planpd"});
        copyLedgerRecords(u, recordsWereKept);
        u.changeType("jxc_goods", "g_name", "nvarchar(64)");
        u.changeType("jxc_goodslist", "g_name", "nvarchar(64)");
        u.add("jxc_goods", {{"g_lsj", "numeric(28,6)"}});
        u.fill("jxc_goods", {{"g_lsj", "g_sj"}});
        // This column is the mark by which this step, and the discount step of 2013-12-18,
        // recognise a database that has been through the conversion.
        u.add("jxc_kcsp", {{"kc_zsl", "numeric(28,6)"}});
        u.fill("jxc_kcsp", {{"kc_zsl", "kc_sl"}});
        // Each optional table has a group of its own, so a failure on one does not undo the other
        // or the rest of the step.
        u.tolerant([&] {
            u.add("jxc_kcpdsp", {{"kc_zsl", "numeric(28,6)"}});
            u.fill("jxc_kcpdsp", {{"kc_zsl", "kc_sl"}});
        });
        u.tolerant([&] {
            u.add("jxc_ysyfk", {{"gl_djh2", "varchar(16)"}});
            u.fill("jxc_ysyfk", {{"gl_djh2", "''"}});
        });
        u.add("jxc_jhd", {{"j_hkje", "numeric(28,6)"}});
        u.fill("jxc_jhd", {{"j_hkje", "0"}});
        u.add("jxc_jhsp", {{"jh_je", "numeric(28,6)"},
                           {"jh_tax", "numeric(28,6)"},
                           {"jh_taxdj", "numeric(28,6)"},
                           {"jh_taxje", "numeric(28,6)"},
                           {"jh_rksl", "numeric(28,6)"}});
        u.fill("jxc_jhsp", {{"jh_je", "jh_zje"},
                            {"jh_tax", "0"},
                            {"jh_taxdj", "jh_dj"},
                            {"jh_taxje", "0"},
                            {"jh_rksl", "jh_sl"}});
        for (const char* table : {"jxc_thsp", "jxc_xsthsp"}) {
            u.add(table, {{"th_je", "numeric(28,6)"},
                          {"th_tax", "numeric(28,6)"},
                          {"th_taxdj", "numeric(28,6)"},
                          {"th_taxje", "numeric(28,6)"}});
            u.fill(table, {{"th_je", "th_zje"}, {"th_tax", "0"}, {"th_taxdj", "th_dj"}, {"th_taxje", "0"}});
            // The sales tables are handled in the pass for jxc_thsp and are not repeated for
            // jxc_xsthsp.
            if (QString(table) == "jxc_thsp") {
                u.add("jxc_lsxsd", {{"ls_hkje", "numeric(28,6)"}});
                u.fill("jxc_lsxsd", {{"ls_hkje", "0"}});
                u.add("jxc_lsxssp", {{"ls_je", "numeric(28,6)"},
                                     {"ls_tax", "numeric(28,6)"},
                                     {"ls_taxdj", "numeric(28,6)"},
                                     {"ls_taxje", "numeric(28,6)"},
                                     {"ls_lsj", "numeric(28,6)"},
                                     {"ls_cksl", "numeric(28,6)"}});
                u.fill("jxc_lsxssp", {{"ls_je", "ls_zje"},
                                      {"ls_tax", "0"},
                                      {"ls_taxdj", "ls_dj"},
                                      {"ls_taxje", "0"},
                                      {"ls_cksl", "ls_sl"},
                                      {"ls_lsj", "ls_dj"}});
            }
        }
        u.add("jxc_goodslist", {{"gl_je", "numeric(28,6)"},
                                {"gl_tax", "numeric(28,6)"},
                                {"gl_taxdj", "numeric(28,6)"},
                                {"gl_taxje", "numeric(28,6)"},
                                {"gl_lsj", "numeric(28,6)"}});
        u.fill("jxc_goodslist", {{"gl_je", "gl_zje"},
                                 {"gl_tax", "0"},
                                 {"gl_taxdj", "gl_dj"},
                                 {"gl_taxje", "0"},
                                 {"gl_lsj", "gl_dj"}});
        u.add("jxc_wfjgd", {{"wf_cb", "numeric(28,6)"}, {"wf_zcb", "numeric(28,6)"}});
        u.changeType("jxc_wfjgd", "wf_wcrq", "varchar(16)");
        u.add("jxc_wfshd", {{"g_sn", "varchar(32)"}});
        // The goods number comes from the order that the receipt names in gl_djh2. A receipt
        // without a matching order keeps a null.
        u.fill(
            "jxc_wfshd",
            {{"g_sn",
              "(select w.g_sn from jxc_wfjgd w where w.gl_djh = jxc_wfshd.gl_djh2 order by w.id limit 1)"}});
        u.add("jxc_zone", {{"z_jm", "varchar(32)"}});
        fillRegionShortCodes(u);
    }
    // Stands outside the probe, so it also runs on a database that has the new layout; the not
    // exists condition keeps a kind of cost from being entered twice.
    u.exec("insert into jxc_fylx (fy_lx, fy_fx, fy_note) select '运费', 0, '运费支出' "
           "where not exists (select 1 from jxc_fylx where fy_lx = '运费')");
    u.exec("insert into jxc_fylx (fy_lx, fy_fx, fy_note) select '包装费', 0, '包装费支出' "
           "where not exists (select 1 from jxc_fylx where fy_lx = '包装费')");
}

void step20140102(Upgrader& u) {
    if (u.hasColumn("jxc_jhd", "j_fpno")) return;
    // These tables are rebuilt to the catalogue's present layout with their rows. Some of the
    // columns that later steps add may thus be there already, which is why those steps probe
    // before they work.
    u.create({"jxc_jgrkd",   "jxc_jgrksp",     "jxc_import",   "jxc_fpdjb",    "jxc_goodstm",
              "jxc_goodsdw", "jxc_goodsdwtmp", "jxc_tempspxf", "jxc_goodstmp", "jxc_kdd",
              "jxc_kdgs",    "jxc_tempspxf2",  "jxc_xtcs",     "jxc_plan",     "jxc_planlb",
              "jxc_planpl",  "jxc_planpd",     "jxc_hjxx",     "jxc_gnb",      "jxc_poscs"});
    u.add("jxc_goods", {{"hj_name", "varchar(64)"}});
    u.fill("jxc_goods", {{"hj_name", "''"}});
    u.add("jxc_scjgdlb", {{"jg_rksl", "numeric(28,6)"}});
    u.fill("jxc_scjgdlb", {{"jg_rksl", "jg_sl"}});
    u.add("jxc_scjgdpl", {{"jg_rksl", "numeric(28,6)"}});
    u.fill("jxc_scjgdpl", {{"jg_rksl", "pl_zsl"}});
    u.add("jxc_jhd", {{"j_fpno", "varchar(32)"}, {"j_fpje", "numeric(28,6)"}});
    u.fill("jxc_jhd", {{"j_fpno", "''"}, {"j_fpje", "0"}});
    u.add("jxc_jhsp", {{"jh_zsl", "numeric(28,6)"},
                       {"jh_dzl", "numeric(28,6)"},
                       {"dw_name", "varchar(64)"},
                       {"g_sptm", "varchar(64)"}});
    u.fill("jxc_jhsp", {{"jh_zsl", "jh_sl"}, {"dw_name", "''"}, {"g_sptm", "''"}, {"jh_dzl", "1"}});
    for (const char* table : {"jxc_thd", "jxc_xsthd"}) {
        u.add(table,
              {{"th_fpno", "varchar(32)"}, {"th_fpje", "numeric(28,6)"}, {"th_hkje", "numeric(28,6)"}});
        u.fill(table, {{"th_fpno", "''"}, {"th_fpje", "0"}, {"th_hkje", "th_sfje"}});
        // What follows in the loop belongs to the jxc_thd pass; jxc_xsthd needs just the three
        // invoice and payment columns above.
        if (QString(table) != "jxc_thd") continue;
        u.add("jxc_thsp", {{"th_zsl", "numeric(28,6)"},
                           {"th_dzl", "numeric(28,6)"},
                           {"dw_name", "varchar(64)"},
                           {"g_sptm", "varchar(64)"}});
        u.fill("jxc_thsp", {{"th_zsl", "th_sl"}, {"dw_name", "''"}, {"g_sptm", "''"}, {"th_dzl", "1"}});
        u.add("jxc_lsxsd", {{"ls_fpno", "varchar(32)"},
                            {"ls_fpje", "numeric(28,6)"},
                            {"ls_yf", "numeric(28,6)"},
                            {"ls_bzf", "numeric(28,6)"}});
        u.fill("jxc_lsxsd", {{"ls_fpno", "''"}, {"ls_fpje", "0"}, {"ls_yf", "0"}, {"ls_bzf", "0"}});
        u.changeType("jxc_lsxsd", "ls_ckrq", "varchar(16)");
        u.add("jxc_lsxssp", {{"ls_zsl", "numeric(28,6)"},
                             {"dw_name", "varchar(64)"},
                             {"g_sptm", "varchar(64)"},
                             {"g_zhxs", "numeric(28,6)"}});
        u.fill("jxc_lsxssp", {{"ls_zsl", "ls_sl"}, {"dw_name", "''"}, {"g_sptm", "''"}, {"g_zhxs", "1"}});
    }
    u.add("jxc_xsthsp", {{"th_zsl", "numeric(28,6)"},
                         {"th_lsj", "numeric(28,6)"},
                         {"dw_name", "varchar(64)"},
                         {"g_sptm", "varchar(64)"},
                         {"g_zhxs", "numeric(28,6)"}});
    u.fill("jxc_xsthsp",
           {{"th_zsl", "th_sl"}, {"dw_name", "''"}, {"g_sptm", "''"}, {"th_lsj", "th_dj"}, {"g_zhxs", "1"}});
    u.add("jxc_dbsp", {{"db_zsl", "numeric(28,6)"}, {"dw_name", "varchar(64)"}, {"g_sptm", "varchar(64)"}});
    u.fill("jxc_dbsp", {{"db_zsl", "db_sl"}, {"dw_name", "''"}, {"g_sptm", "''"}});
    u.add("jxc_posxssp",
          {{"pos_zsl", "numeric(28,6)"}, {"dw_name", "varchar(64)"}, {"g_sptm", "varchar(64)"}});
    u.fill("jxc_posxssp", {{"pos_zsl", "pos_sl"}, {"dw_name", "''"}, {"g_sptm", "''"}});
    u.add("jxc_posxssp", {{"g_zhxs", "numeric(28,6)"}});
    u.exec("update jxc_goods set g_sy = 0");
    u.add("jxc_lsxssp", {{"ls_cbj", "numeric(28,6)"}, {"ls_zcb", "numeric(28,6)"}});
    u.add("jxc_posxssp",
          {{"pos_cbj", "numeric(28,6)"}, {"pos_zcb", "numeric(28,6)"}, {"pos_lsj", "numeric(28,6)"}});
    u.add("jxc_xsthsp", {{"th_cbj", "numeric(28,6)"}, {"th_zcb", "numeric(28,6)"}});
    u.add("jxc_goodslist",
          {{"gl_cbj", "numeric(28,6)"}, {"gl_zcb", "numeric(28,6)"}, {"gl_djh2", "varchar(16)"}});
    u.add("jxc_jhsp", {{"id2", "int"}});
    u.add("jxc_lsxssp", {{"id2", "int"}});
    u.add("jxc_goodslist", {{"id2", "int"}});
    u.tolerant([&] { u.add("jxc_kcpdsp", {{"id2", "int"}}); });
    u.fill("jxc_jhsp", {{"id2", "id"}});
    u.fill("jxc_lsxssp", {{"id2", "id"}});
    u.tolerant([&] { u.fill("jxc_kcpdsp", {{"id2", "id"}}); });
    // The cost of each line is the average cost its goods have now.
    const struct {
        const char* table;
        const char* cost;
        const char* total;
        const char* quantity;
    } costs[] = {{"jxc_lsxssp", "ls_cbj", "ls_zcb", "ls_sl"},
                 {"jxc_xsthsp", "th_cbj", "th_zcb", "th_sl"},
                 {"jxc_goodslist", "gl_cbj", "gl_zcb", "gl_sl"}};
    for (const auto& line : costs) {
        const QString average =
            QString("(select g.g_pjjj from jxc_goods g where g.g_sn = %1.g_sn order by g.id limit 1)")
                .arg(line.table);
        // The total is worked out from the average again and not from the cost column, which may
        // hold an older value that fill left alone. Three pieces at an average of 4.5 give 13.5;
        // goods that are not found leave both columns null.
        u.fill(line.table,
               {{line.cost, average}, {line.total, QString("%1 * %2").arg(line.quantity, average)}});
    }
    // The line tables that can have caused a ledger row, each with the column that holds its
    // document number.
    const struct {
        const char* table;
        const char* number;
    } sources[] = {{"jxc_jhsp", "j_sn"}, {"jxc_lsxssp", "gl_djh"}, {"jxc_kcpdsp", "gl_djh"}};
    // A ledger row is matched by document number and goods number and takes the id2 of the first
    // such line, so goods listed twice on one document lead to the first. Rows that have found a
    // line are no longer null and are passed over for the tables after it.
    for (const auto& source : sources) {
        const QString match =
            QString("from %1 s where s.%2 = jxc_goodslist.gl_djh and s.g_sn = jxc_goodslist.g_sn")
                .arg(source.table, source.number);
        u.exec(QString("update jxc_goodslist set id2 = (select s.id2 %1 order by s.id limit 1) "
                       "where id2 is null and exists (select 1 %1)")
                   .arg(match));
    }
    // Comes last because it needs dw_name and g_sptm in the six tables, and replaces the empty
    // texts filled in above wherever the goods are known.
    u.unitNames({"jxc_jhsp", "jxc_thsp", "jxc_lsxssp", "jxc_xsthsp", "jxc_dbsp", "jxc_posxssp"});
}

void step20140103(Upgrader& u) {
    if (u.hasColumn("jxc_rksp", "rk_zsl")) return;
    u.add("jxc_rkd", {{"ghs_sn", "varchar(8)"}});
    u.add("jxc_rksp", {{"rk_zsl", "numeric(28,6)"}, {"dw_name", "varchar(64)"}, {"g_sptm", "varchar(64)"}});
    u.fill("jxc_rksp", {{"rk_zsl", "rk_sl"}, {"dw_name", "''"}, {"g_sptm", "''"}});
    u.add("jxc_ckd", {{"kh_sn", "varchar(8)"}});
    u.add("jxc_cksp", {{"ck_zsl", "numeric(28,6)"}, {"dw_name", "varchar(64)"}, {"g_sptm", "varchar(64)"}});
    u.fill("jxc_cksp", {{"ck_zsl", "ck_sl"}, {"dw_name", "''"}, {"g_sptm", "''"}});
    u.unitNames({"jxc_rksp", "jxc_cksp"});
}

// Receipt and issue notes learn their partner from the document they were made from. A note
// that already names one keeps it.
void step20140104(Upgrader& u) {
    // Looks at the first note alone and takes its partner as a sign for the rest: if it has one,
    // the step is over. An empty table also counts as missing, and the updates then find no rows.
    if (!u.valueMissing("select ghs_sn from jxc_rkd order by id limit 1")) return;
    // The same text serves as the source of the value and as the exists test. Without the test, a
    // note whose purchase document is not found would have its partner set to null.
    const QString supplier = "from jxc_rksp r join jxc_jhd j on j.j_sn = r.j_sn "
                             "where r.gl_djh = jxc_rkd.gl_djh and j.ghs_sn <> ''";
    u.exec(QString("update jxc_rkd set ghs_sn = (select j.ghs_sn %1 order by r.id limit 1) "
                   "where (ghs_sn is null or ghs_sn = '') and exists (select 1 %1)")
               .arg(supplier));
    // Issue notes reach the customer through the sales document in gl_djh2 of their lines, where
    // receipt notes go through j_sn.
    const QString customer = "from jxc_cksp c join jxc_lsxsd s on s.gl_djh = c.gl_djh2 "
                             "where c.gl_djh = jxc_ckd.gl_djh and s.kh_sn <> ''";
    u.exec(QString("update jxc_ckd set kh_sn = (select s.kh_sn %1 order by c.id limit 1) "
                   "where (kh_sn is null or kh_sn = '') and exists (select 1 %1)")
               .arg(customer));
}

// --- 2014-02 ---------------------------------------------------------------------------------------

void step20140208(Upgrader& u) {
    // The column the step adds is also its probe, the pattern of most short steps below: a
    // database whose tables were made from a newer layout passes through and just takes on the
    // stamp.
    if (u.hasColumn("jxc_backup", "back_days")) return;
    u.add("jxc_backup", {{"back_days", "int"}});
    u.fill("jxc_backup", {{"back_days", "0"}});
}

void step20140209(Upgrader& u) {
    if (u.hasColumn("jxc_poscs", "pos_kxjk")) return;
    u.add("jxc_poscs", {{"pos_kxjk", "int"}});
    u.fill("jxc_poscs", {{"pos_kxjk", "0"}});
}

void step20140210(Upgrader& u) {
    if (u.hasColumn("jxc_plan", "jg_ddbh")) return;
    // No fill follows, so existing plans keep null in both columns.
    u.add("jxc_plan", {{"jg_ddbh", "varchar(32)"}, {"jg_khbh", "varchar(32)"}});
}

void step20140211(Upgrader& u) {
    if (u.hasColumn("jxc_lsxssp", "ls_bz")) return;
    u.add("jxc_lsxssp", {{"ls_bz", "nvarchar(64)"}});
    u.add("jxc_goodslist", {{"gl_bz", "nvarchar(64)"}});
}

void step20140212(Upgrader& u) {
    if (u.hasColumn("jxc_yyfy", "fy_flag")) return;
    u.add("jxc_yyfy", {{"gl_djh", "varchar(16)"}, {"fy_flag", "varchar(1)"}});
}

void step20140213(Upgrader& u) {
    if (u.hasColumn("jxc_lsxsd", "ls_yffs")) return;
    u.add("jxc_lsxsd", {{"ls_yffs", "varchar(16)"}});
    u.fill("jxc_lsxsd", {{"ls_yffs", "''"}});
    u.add("jxc_jhd", {{"j_yf", "numeric(28,6)"}, {"j_bzf", "numeric(28,6)"}, {"j_yffs", "varchar(16)"}});
    u.fill("jxc_jhd", {{"j_yffs", "''"}, {"j_yf", "0"}, {"j_bzf", "0"}});
}

void step20140214(Upgrader& u) {
    if (u.hasColumn("jxc_xjyh", "xj_ljje")) return;
    u.add("jxc_xjyh", {{"xj_ljje", "numeric(28,6)"}, {"xj_chk", "varchar(1)"}});
    u.fill("jxc_xjyh", {{"xj_ljje", "xj_je"}, {"xj_chk", "'1'"}});
    u.add("jxc_yyfy", {{"de_sn", "varchar(8)"}, {"fy_kmmc", "varchar(64)"}, {"fy_chk", "varchar(1)"}});
    u.fill("jxc_yyfy", {{"de_sn", "'100001'"}, {"fy_chk", "'1'"}, {"fy_kmmc", "'现金'"}});
}

// Listed under two dates. A second run does no harm, since the companies already stored are kept
// and only default ones with an unknown kg_sn are added.
void createExpressCompanies(Upgrader& u) {
    u.create({"jxc_kdgs"});
}

void step20140216(Upgrader& u) {
    if (!u.hasColumn("jxc_scjgdlb", "id2")) {
        u.create({"jxc_tempspxf", "jxc_tempspxf2"});
        u.add("jxc_scjgdlb", {{"id2", "int"}});
        u.fill("jxc_scjgdlb", {{"id2", "id"}});
        u.add("jxc_scjgdpl", {{"id2", "int"}});
        u.fill("jxc_scjgdpl", {{"id2", "id"}});
        u.add("jxc_scjgdlb", {{"jg_zzdh", "varchar(32)"}});
        u.add("jxc_wfjgd", {{"wf_zzdh", "varchar(32)"}});
        u.add("jxc_lsxssp", {{"t_ddh", "varchar(32)"}, {"t_jhrq", "varchar(16)"}, {"t_yjrq", "varchar(16)"}});
        // The order number starts from t_ph, and both dates start from t_scrq.
        u.fill("jxc_lsxssp", {{"t_ddh", "t_ph"}, {"t_jhrq", "t_scrq"}, {"t_yjrq", "t_scrq"}});
        u.add("jxc_goodslist", {{"t_ddh", "varchar(32)"}});
        u.fill("jxc_goodslist", {{"t_ddh", "t_ph"}});
        // The two updates set the mark anew for each line whose quantities are both known: 10 in
        // ls_sl against 4 in ls_cksl gives 0, 10 against 10 gives 1. A null in either quantity
        // meets neither condition, and the mark stays as it was.
        u.exec("update jxc_lsxssp set ls_dhbz = 0 where ls_sl <> ls_cksl");
        u.exec("update jxc_lsxssp set ls_dhbz = 1 where ls_sl = ls_cksl");
        // Asked separately because jxc_planpd was rebuilt from the catalogue by the steps of
        // 2014-01 and may already have the column.
        if (!u.hasColumn("jxc_planpd", "jg_ddbh")) u.add("jxc_planpd", {{"jg_ddbh", "varchar(32)"}});
    }
}

void step20140218(Upgrader& u) {
    u.create({"jxc_htgl", "jxc_ftpcs"});
    // Derives the mark from the kind of entry where it is empty, so entries marked by the program
    // itself are left alone.
    u.exec("update jxc_yyfy set fy_flag = '1' where fy_sc = '费用' and (fy_flag is null or fy_flag = '')");
    u.exec("update jxc_yyfy set fy_flag = '2' where fy_sc = '收入' and (fy_flag is null or fy_flag = '')");
}

void step20140219(Upgrader& u) {
    if (!u.hasColumn("jxc_jhd", "ht_sn")) {
        u.create({"jxc_sms", "jxc_smshy", "jxc_smscs"});
        u.add("jxc_jhd", {{"ht_sn", "varchar(8)"}});
        u.fill("jxc_jhd", {{"ht_sn", "''"}});
        u.add("jxc_lsxsd", {{"ht_sn", "varchar(8)"}});
        u.fill("jxc_lsxsd", {{"ht_sn", "''"}});
    }
    // The settings and contract tables are made whole from the catalogue elsewhere in the list, so
    // their columns say nothing about jxc_jhd and are probed for themselves.
    if (!u.hasColumn("jxc_xtcs", "cs_ht")) {
        u.add("jxc_xtcs", {{"cs_ht", "bit"}});
        u.fill("jxc_xtcs", {{"cs_ht", "0"}});
    }
    if (!u.hasColumn("jxc_htgl", "gl_djh")) {
        u.add("jxc_htgl", {{"gl_djh", "varchar(16)"}});
        u.fill("jxc_htgl", {{"gl_djh", "''"}});
    }
}

void step20140220(Upgrader& u) {
    if (u.hasColumn("jxc_xtcs", "cs_rgf")) return;
    u.add("jxc_xtcs", {{"cs_rgf", "bit"}});
    u.fill("jxc_xtcs", {{"cs_rgf", "0"}});
}

// --- 2015 ------------------------------------------------------------------------------------------

void step20150219(Upgrader& u) {
    if (u.hasColumn("jxc_lsxssp", "ls_qxsl")) return;
    u.create({"jxc_khjh", "jxc_khjhsp"});
    // The settings and message columns may fail without stopping the step; ls_qxsl, which the
    // probe looks for, is added outside the groups, so success of the step does not depend on
    // them.
    u.tolerant([&] {
        u.add("jxc_xtcs", {{"cs_sms", "bit"}, {"cs_tax", "numeric(28,6)"}});
        u.fill("jxc_xtcs", {{"cs_sms", "0"}, {"cs_tax", "0"}});
    });
    u.tolerant([&] {
        u.add("jxc_smscs", {{"sms_cznote", "nvarchar(250)"}, {"sms_xfnote", "nvarchar(250)"}});
        u.add("jxc_smshy", {{"sms_rq", "varchar(32)"}, {"sms_note", "nvarchar(250)"}});
    });
    u.add("jxc_goods", {{"g_rgf", "numeric(28,6)"}});
    u.fill("jxc_goods", {{"g_rgf", "0"}});
    u.add("jxc_bmlysp", {{"gl_djh2", "varchar(16)"},
                         {"id2", "int"},
                         {"ly_hhsl", "numeric(28,6)"},
                         {"ly_qxsl", "numeric(28,6)"}});
    u.fill("jxc_bmlysp", {{"gl_djh2", "''"}, {"id2", "id"}, {"ly_hhsl", "0"}, {"ly_qxsl", "0"}});
    u.add("jxc_bmlyd", {{"ly_flag", "int"}});
    // The direction follows from the first two letters of the document number: LY gives 1 and LT
    // gives -1. A number with another beginning keeps null.
    u.exec("update jxc_bmlyd set ly_flag = 1 where ly_flag is null and substr(gl_djh, 1, 2) = 'LY'");
    u.exec("update jxc_bmlyd set ly_flag = -1 where ly_flag is null and substr(gl_djh, 1, 2) = 'LT'");
    u.add("jxc_lsxssp", {{"ls_qxsl", "numeric(28,6)"}});
    u.fill("jxc_lsxssp", {{"ls_qxsl", "0"}});
    u.add("jxc_jhsp", {{"jh_qxsl", "numeric(28,6)"}});
    u.fill("jxc_jhsp", {{"jh_qxsl", "0"}});
    u.add("jxc_goodslist", {{"gl_qxsl", "numeric(28,6)"}});
    u.fill("jxc_goodslist", {{"gl_qxsl", "0"}});
}

void step20150220(Upgrader& u) {
    if (u.hasColumn("jxc_xtcs", "cs_zdzk")) return;
    u.add("jxc_xtcs", {{"cs_zdzk", "numeric(28,6)"}});
    u.fill("jxc_xtcs", {{"cs_zdzk", "0"}});
}

// The settings table is re-created whole by the conversions of 2014-01, so its columns cannot
// tell whether the tables of the till were brought along: they answer for themselves.
void step20150221(Upgrader& u) {
    // Kept in a variable because the probe decides twice, first about the till table and then
    // about the settings column.
    const bool settingsLack = !u.hasColumn("jxc_xtcs", "cs_djrq");
    if (settingsLack || !u.hasTable("jxc_poshb")) u.create({"jxc_poshb"});
    if (!settingsLack) return;
    u.add("jxc_xtcs", {{"cs_djrq", "int"}});
    u.fill("jxc_xtcs", {{"cs_djrq", "0"}});
}

void step20150222(Upgrader& u) {
    if (u.hasColumn("jxc_wfshd", "ws_dj")) return;
    u.add("jxc_wfshd", {{"ws_dj", "numeric(28,6)"}});
    // A receipt of nothing has no unit price to derive; it gets 0 rather than a missing value.
    u.fill("jxc_wfshd", {{"ws_dj", "case when ws_sl is null or ws_sl = 0 then 0 else ws_yfje / ws_sl end"}});
}

// Roles get the rights of two new purchase and sales functions. A database that already has the
// receipt layout of the next step got its rights strings from later creators or forms.
void step20150224(Upgrader& u) {
    if (u.hasColumn("jxc_posprint", "pp_kd")) return;
    // Appends one right to each string: "1101" becomes "11011". A second run would append another,
    // and the column probe above and the stamp are what prevent it. Role 100001 is left out.
    u.exec("update jxc_role set cggl = cggl || '1', xsgl = xsgl || '1' where r_sn <> '100001'");
}

void step20150225(Upgrader& u) {
    if (u.hasColumn("jxc_posprint", "pp_kd")) return;
    u.add("jxc_posprint", {{"pp_kd", "int"}});
    u.fill("jxc_posprint", {{"pp_kd", "1"}});
}

void step20150227(Upgrader& u) {
    if (u.hasColumn("jxc_xtcs", "cs_hcj")) return;
    u.add("jxc_xtcs", {{"cs_hcj", "bit"}});
    u.fill("jxc_xtcs", {{"cs_hcj", "0"}});
}

void step20150228(Upgrader& u) {
    if (u.hasColumn("jxc_thsp", "id2")) return;
    u.add("jxc_thsp", {{"id2", "int"}});
    u.add("jxc_xsthsp", {{"id2", "int"}});
}

void step20150305(Upgrader& u) {
    if (u.hasColumn("jxc_ghsxx", "ck_sn")) return;
    for (const char* table : {"jxc_ghsxx", "jxc_khxx"}) {
        u.add(table, {{"ck_sn", "varchar(8)"}, {"ck_name", "nvarchar(64)"}});
        // Existing suppliers and customers belong to no single warehouse, so they get -1 with a
        // name that means all warehouses.
        u.fill(table, {{"ck_sn", "'-1'"}, {"ck_name", "'所有仓库'"}});
    }
}

void step20150306(Upgrader& u) {
    if (u.hasTable("jxc_xshhd")) return;
    u.create({"jxc_xshhsp", "jxc_xshhd"});
}

void step20150307(Upgrader& u) {
    if (u.hasColumn("jxc_cksp", "t_jhrq")) return;
    u.create({"jxc_tempspxf", "jxc_tempspxf2"});
    u.add("jxc_rksp", {{"t_jhrq", "varchar(16)"}});
    u.add("jxc_cksp", {{"t_jhrq", "varchar(16)"}});
    // The lines take the date of the note they belong to; a line whose note is not found keeps
    // null.
    u.fill("jxc_rksp",
           {{"t_jhrq",
             "(select d.rk_rq from jxc_rkd d where d.gl_djh = jxc_rksp.gl_djh order by d.id limit 1)"}});
    u.fill("jxc_cksp",
           {{"t_jhrq",
             "(select d.ck_rq from jxc_ckd d where d.gl_djh = jxc_cksp.gl_djh order by d.id limit 1)"}});
}

void step20150310(Upgrader& u) {
    if (u.hasColumn("jxc_xtcs", "cs_zjews")) return;
    u.add("jxc_xtcs", {{"cs_zjews", "bit"}});
    u.fill("jxc_xtcs", {{"cs_zjews", "0"}});
}

void step20150311(Upgrader& u) {
    // One company number stands for the whole set of defaults: if 1018 is absent, the rebuild adds
    // whichever default companies the table lacks. The step of 2015-03-18 does the same with 1022.
    if (u.valueMissing("select kg_sn from jxc_kdgs where kg_sn = '1018'")) u.create({"jxc_kdgs"});
}

void step20150312(Upgrader& u) {
    u.exec("update jxc_planpl set pl_dj = 0 where pl_dj is null");
    u.exec("update jxc_planpl set pl_zcb = 0 where pl_zcb is null");
}

void step20150316(Upgrader& u) {
    const bool settingsLack = !u.hasColumn("jxc_xtcs", "cs_wxzf");
    // When the settings already have the column, the payment table may still be absent, because
    // jxc_xtcs is rebuilt by earlier steps. The table and the columns of jxc_lsxsd and jxc_posxsd
    // are therefore asked about one by one.
    if (settingsLack) {
        u.create({"jxc_wxfk"});
        u.add("jxc_xtcs", {{"cs_wxzf", "bit"}, {"cs_mchid", "varchar(64)"}, {"cs_key", "varchar(64)"}});
        u.fill("jxc_xtcs", {{"cs_wxzf", "0"}, {"cs_mchid", "''"}, {"cs_key", "''"}});
    } else if (!u.hasTable("jxc_wxfk")) {
        u.create({"jxc_wxfk"});
    }
    if (settingsLack || !u.hasColumn("jxc_lsxsd", "ls_zftype"))
        u.add("jxc_lsxsd", {{"ls_zftype", "varchar(32)"}, {"ls_transactionid", "varchar(64)"}});
    if (!u.hasColumn("jxc_posxsd", "pos_wxje")) {
        u.add("jxc_posxsd", {{"pos_wxje", "numeric(28,6)"},
                             {"pos_zftype", "varchar(32)"},
                             {"pos_transactionid", "varchar(64)"}});
        u.fill("jxc_posxsd", {{"pos_wxje", "0"}});
    }
}

void step20150318(Upgrader& u) {
    if (u.valueMissing("select kg_sn from jxc_kdgs where kg_sn = '1022'")) u.create({"jxc_kdgs"});
}

void step20150320(Upgrader& u) {
    if (!u.hasColumn("jxc_gdzc", "zc_bh")) u.create({"jxc_gdzc"});
}

void step20150322(Upgrader& u) {
    if (u.hasColumn("jxc_xtcs", "cs_jews")) return;
    u.add("jxc_xtcs", {{"cs_jews", "int"}});
    u.fill("jxc_xtcs", {{"cs_jews", "0"}});
}

void step20150323(Upgrader& u) {
    // Has no probe: the rebuild keeps the stored rows and adds the import fields that are missing
    // by table and field.
    u.create({"jxc_import"});
}

void step20150422(Upgrader& u) {
    if (u.hasColumn("jxc_xtcs", "cs_bcqdy")) return;
    u.add("jxc_xtcs", {{"cs_bcqdy", "bit"}, {"cs_cs001", "bit"}, {"cs_cs002", "bit"}, {"cs_cs003", "bit"}});
    u.fill("jxc_xtcs", {{"cs_bcqdy", "0"}, {"cs_cs001", "0"}, {"cs_cs002", "0"}, {"cs_cs003", "0"}});
}

void step20150426(Upgrader& u) {
    if (u.hasColumn("jxc_xtcs", "cs_dysx")) return;
    u.add("jxc_xtcs", {{"cs_dysx", "int"}, {"cs_cs004", "int"}, {"cs_cs005", "int"}, {"cs_cs006", "int"}});
    u.fill("jxc_xtcs", {{"cs_dysx", "0"}, {"cs_cs004", "0"}, {"cs_cs005", "0"}, {"cs_cs006", "0"}});
}

void step20150428(Upgrader& u) {
    if (u.hasColumn("jxc_posxsd", "pos_zfbje")) return;
    u.create({"jxc_poshb"});
    u.add("jxc_posxsd", {{"pos_zfbje", "numeric(28,6)"}});
    u.fill("jxc_posxsd", {{"pos_zfbje", "0"}});
    u.tolerant([&] {
        u.add("jxc_hyxf", {{"gl_djh", "varchar(16)"},
                           {"xf_wxje", "numeric(28,6)"},
                           {"xf_zfbje", "numeric(28,6)"},
                           {"xf_zlje", "numeric(28,6)"}});
        u.fill("jxc_hyxf", {{"xf_wxje", "0"}, {"xf_zfbje", "0"}, {"xf_zlje", "0"}});
    });
}

void step20150501(Upgrader& u) {
    if (u.hasColumn("jxc_posxssp", "t_zp")) return;
    u.add("jxc_posxssp", {{"t_zp", "nvarchar(16)"}});
    u.fill("jxc_posxssp", {{"t_zp", "''"}});
}

void step20150502(Upgrader& u) {
    if (u.hasColumn("jxc_hyxx", "hy_zjf")) return;
    u.create({"jxc_gnb"});
    u.add("jxc_hyxx", {{"hy_zjf", "numeric(28,6)"}});
    // The new total starts from the points a member has now, as earlier movements are not added up
    // here.
    u.fill("jxc_hyxx", {{"hy_zjf", "hy_jf"}});
}

void step20150503(Upgrader& u) {
    if (u.hasColumn("jxc_khjhsp", "jh_zje")) return;
    u.add("jxc_khjhsp", {{"jh_zje", "numeric(28,6)"}, {"jh_sl2", "numeric(28,6)"}});
    u.fill("jxc_khjhsp", {{"jh_zje", "0"}, {"jh_sl2", "jh_sl"}});
}

void step20150505Notes(Upgrader& u) {
    // Runs before step20150504 although its date is later; stampAfter deals with that order.
    if (u.hasColumn("jxc_scrksp", "sc_bz")) return;
    u.add("jxc_scrksp", {{"sc_bz", "nvarchar(64)"}});
    u.add("jxc_scjgdlb", {{"jg_bz", "nvarchar(64)"}});
}

void step20150504(Upgrader& u) {
    if (u.hasColumn("jxc_jhsp", "jh_bz")) return;
    u.add("jxc_jhsp", {{"jh_bz", "nvarchar(64)"}});
    u.add("jxc_thsp", {{"th_bz", "nvarchar(64)"}});
    u.add("jxc_xsthsp", {{"th_bz", "nvarchar(64)"}});
    u.tolerant([&] { u.add("jxc_lsxssp", {{"ls_bz", "nvarchar(64)"}}); });
}

void step20150505Templates(Upgrader& u) {
    if (!u.hasTable("jxc_bbgl")) u.create({"jxc_bbgl"});
}

void step20150508(Upgrader& u) {
    if (u.hasColumn("jxc_user", "ck_sn")) return;
    u.add("jxc_user", {{"ck_sn", "varchar(8)"}, {"ck_name", "nvarchar(64)"}});
    u.fill("jxc_user", {{"ck_sn", "'-1'"}, {"ck_name", "'所有仓库'"}});
}

// The administrator gets every production right. Skipped where the employee layout of the next
// step is already there: those rights strings are the current ones.
void step20150519(Upgrader& u) {
    if (u.hasColumn("jxc_user", "u_jy")) return;
    // Replaces the string as a whole with 60 marks, so the result does not depend on its former
    // length.
    u.exec(db::Statement("update jxc_role set scjg = ? where r_sn = '100001'", {QString(60, '1')}));
}

// --- 2016 ------------------------------------------------------------------------------------------

void step20160101(Upgrader& u) {
    // The step stands twice in the list, and this probe makes the second pass do nothing.
    if (u.hasColumn("jxc_user", "u_jy")) return;
    u.add("jxc_user", {{"u_jy", "bit"}});
    u.fill("jxc_user", {{"u_jy", "0"}});
}

void step20160606(Upgrader& u) {
    // The column is also added by the step of 2014-02-11; this one serves databases that passed
    // that date without it.
    if (u.hasColumn("jxc_goodslist", "gl_bz")) return;
    u.add("jxc_goodslist", {{"gl_bz", "nvarchar(64)"}});
}

void step20160609(Upgrader& u) {
    if (u.hasColumn("jxc_user", "u_tcfs")) return;
    u.create({"jxc_hyczzs"});
    u.add("jxc_user", {{"u_tcfs", "int"}, {"u_zdlr", "numeric(28,6)"}, {"u_tctxt", "nvarchar(8)"}});
    u.fill("jxc_user", {{"u_tcfs", "0"}, {"u_zdlr", "0"}, {"u_tctxt", "'按销售额提成'"}});
}

void step20160718(Upgrader& u) {
    // Stands outside the probe and so runs whenever the step does, with the rows of an existing
    // table kept.
    u.create({"jxc_khjhsptmp"});
    if (!u.hasColumn("jxc_khjhsp", "jh_yj")) {
        u.add("jxc_khjhsp", {{"jh_yj", "numeric(28,6)"},
                             {"jh_yj2", "numeric(28,6)"},
                             {"jh_zj", "numeric(28,6)"},
                             {"jh_ts", "numeric(28,6)"},
                             {"jh_zzj", "numeric(28,6)"},
                             {"jh_thyj", "numeric(28,6)"},
                             {"jh_kmmc", "nvarchar(32)"},
                             {"id2", "int"}});
        u.fill("jxc_khjhsp", {{"jh_yj", "0"},
                              {"jh_yj2", "0"},
                              {"jh_zj", "0"},
                              {"jh_ts", "0"},
                              {"jh_zzj", "0"},
                              {"jh_thyj", "0"},
                              {"id2", "0"},
                              {"jh_kmmc", "'现金'"}});
    }
    u.tolerant([&] {
        u.add("jxc_khjh", {{"jh_flag", "varchar(2)"}});
        u.fill("jxc_khjh", {{"jh_flag", "'jh'"}});
    });
}

void step20160728(Upgrader& u) {
    if (u.hasColumn("jxc_fpdjb", "fp_kprq")) return;
    u.add("jxc_fpdjb", {{"fp_kprq", "varchar(32)"}});
}

void step20160808(Upgrader& u) {
    u.create({"jxc_jxchz"});
}

// The FTP password is kept sealed, which takes more room than the clear text had.
void step20160809(Upgrader& u) {
    // If the column already has this type, changeColumnType returns before touching the table.
    u.changeType("jxc_ftpcs", "ftp_pwd", "varchar(128)");
}

// The receipt list prints on its own template; older registries named the receivable list's.
void step20160810(Upgrader& u) {
    if (u.collecting()) return;
    // Asks for the old file name as well as the number, so an entry that names some other template
    // is left as it is.
    execSQL(db::Statement("update jxc_bbgl set b_file = ? where b_sn = ? and b_file = ?",
                          {"ysksk.fr3", "400010", "yskdj.fr3"}));
}

// The import wizards keep their mapping and listing per operator.
void step20160811(Upgrader& u) {
    for (const char* table : {"jxc_importchk", "jxc_importdata"})
        if (!u.hasColumn(table, "a_name")) u.add(table, {{"a_name", "nvarchar(32)"}});
}

// The steps in the order they run; each assumes the layout the steps before it left.
const std::vector<DatedStep>& steps() {
    // A database is compared by date alone: a step added under a date that is not later than a
    // stored stamp will not run there. New steps therefore belong at the end, with a date after
    // the last one.
    static const std::vector<DatedStep> all = {
        {"2013-10-31", step20131031},           {"2013-12-08", step20131208},
        {"2013-12-15", step20131215},           {"2013-12-18", step20131218},
        {"2014-01-01", step20140101},           {"2014-01-02", step20140102},
        {"2014-01-03", step20140103},           {"2014-01-04", step20140104},
        {"2014-02-08", step20140208},           {"2014-02-09", step20140209},
        {"2014-02-10", step20140210},           {"2014-02-11", step20140211},
        {"2014-02-12", step20140212},           {"2014-02-13", step20140213},
        {"2014-02-14", step20140214},           {"2014-02-15", createExpressCompanies},
        {"2014-02-16", step20140216},           {"2014-02-18", step20140218},
        {"2014-02-19", step20140219},           {"2014-02-20", step20140220},
        {"2015-02-19", step20150219},           {"2015-02-20", step20150220},
        {"2015-02-21", step20150221},           {"2015-02-22", step20150222},
        {"2015-02-24", step20150224},           {"2015-02-25", step20150225},
        {"2015-02-26", createExpressCompanies}, {"2015-02-27", step20150227},
        {"2015-02-28", step20150228},           {"2015-03-05", step20150305},
        {"2015-03-06", step20150306},           {"2015-03-07", step20150307},
        {"2015-03-10", step20150310},           {"2015-03-11", step20150311},
        {"2015-03-12", step20150312},           {"2015-03-16", step20150316},
        {"2015-03-18", step20150318},           {"2015-03-20", step20150320},
        {"2015-03-22", step20150322},           {"2015-03-23", step20150323},
        {"2015-04-22", step20150422},           {"2015-04-26", step20150426},
        {"2015-04-28", step20150428},           {"2015-05-01", step20150501},
        {"2015-05-02", step20150502},           {"2015-05-03", step20150503},
        {"2015-05-05", step20150505Notes},      {"2015-05-04", step20150504},
        {"2015-05-05", step20150505Templates},  {"2015-05-08", step20150508},
        {"2015-05-19", step20150519},           {"2016-01-01", step20160101},
        {"2016-01-01", step20160101},           {"2016-06-06", step20160606},
        {"2016-06-09", step20160609},           {"2016-07-18", step20160718},
        {"2016-07-28", step20160728},           {"2016-08-08", step20160808},
        {"2016-08-09", step20160809},           {"2016-08-10", step20160810},
        {"2016-08-11", step20160811},
    };
    return all;
}

// The stamp a step leaves. One step is listed before a step of an earlier date; storing its
// date would make a failure of that earlier step skip it for good, so the stamp moves to a
// date only when no later step has an earlier one.
QString stampAfter(size_t index, const QString& previous) {
    const auto& all = steps();
    const QString date = all[index].date;
    // The first step of 2015-05-05 has one of 2015-05-04 after it, so it leaves the former stamp
    // standing. The step of 2015-05-04 then stores its own date, and the second one of 2015-05-05
    // moves the stamp on.
    for (size_t later = index + 1; later < all.size(); ++later)
        if (QString(all[later].date) < date) return previous;
    return date;
}

} // namespace

QString latestUpgradeDate() {
    QString latest;
    // Searches for the greatest date instead of taking the last entry, since the list is not
    // strictly sorted.
    for (const DatedStep& step : steps())
        if (latest < step.date) latest = step.date;
    return latest;
}

// Overwrites the unit and barcode of each line whose goods exist, including values already there;
// lines with unknown goods are untouched. Of several goods rows with one number, the one with the
// lowest id counts.
void copyUnitNames(const QString& lineTable) {
    requireCatalogueTable(lineTable);
    const QString table = findTableLayout(lineTable)->name;
    // Checks the three columns the statement needs in advance, so a wrong table gives a clear
    // Usage error instead of a refused statement.
    for (const char* column : {"g_sn", "dw_name", "g_sptm"})
        if (!catalogueColumn(table, column))
            throw db::DbError(db::DbError::Kind::Usage, QString("%1 has no column %2").arg(table, column));
    const QString goods = QString("from jxc_goods g where g.g_sn = %1.g_sn").arg(table);
    execSQL(QString("update %1 set dw_name = (select g.dw_name %2 order by g.id limit 1), "
                    "g_sptm = (select g.g_sptm %2 order by g.id limit 1) where exists (select 1 %2)")
                .arg(table, goods));
}

namespace {

// Runs the dated steps newer than the stamp the database started with.
void runSteps(const UpgradeContext& context, const QString& stamp) {
    Upgrader upgrader(Upgrader::Mode::Apply, &context);
    QString stored = stamp;
    const auto& all = steps();
    for (size_t index = 0; index < all.size(); ++index) {
        const DatedStep& step = all[index];
        // Compares with the stamp at the start and not with the one just stored. From 2015-05-03
        // the steps of 05-05, 05-04 and 05-05 all run in list order; with the moving stamp, an
        // earlier-dated step could be passed over. An empty stamp is less than any date and runs
        // the whole list.
        if (!(stamp < QString(step.date))) continue;
        upgrader.setDate(step.date);
        // Nested in the transaction of upgradeDatabase, so its commit becomes lasting only when
        // that one commits.
        db::Transaction transaction(database());
        step.run(upgrader);
        const QString next = stampAfter(index, stored);
        // Written after the step and in the same transaction, so the stamp cannot claim work that
        // was undone. Coming after the step, it also reaches the new jxc_xtcs when the step has
        // rebuilt that table.
        if (next != stored) execSQL(db::Statement("update jxc_xtcs set cs_employdate = ?", {next}));
        transaction.commit();
        stored = next;
    }
}

// The catalogue's columns that a table made by an older release lacks, added empty.
void addMissingColumns(const char* table) {
    const TableLayout& layout = requireCatalogueTable(table);
    // Collects first and opens a transaction only if something is missing, so a complete table
    // costs no write.
    std::vector<const ColumnDef*> missing;
    for (const ColumnDef& column : layout.columns)
        if (!database().columnExists(table, column.name)) missing.push_back(&column);
    if (missing.empty()) return;
    db::Transaction transaction(database());
    for (const ColumnDef* column : missing)
        execSQL(QString("alter table %1 add column %2 %3 null")
                    .arg(table, column->name, storageType(column->type)));
    transaction.commit();
}

} // namespace

namespace {

// Tables named here are looked for by laterLayoutMissing and made by upgradeLaterLayout; both need
// a catalogue entry for each of them.
const char* const laterTables[] = {"jxc_numberhold", "jxc_numberowner"};

// Read at every login: the catalogue's columns and indexes once each, not a statement a table.
bool laterLayoutMissing() {
    QHash<QString, int> fillFactors;
    // One call gives the columns by table and, through the second argument, the fill factors used
    // for the page-room test below.
    const QHash<QString, QStringList> stored = db::columnNamesByTable(database(), &fillFactors);
    for (const char* table : laterTables) {
        if (!stored.contains(table)) return true;
        for (const ColumnDef& column : requireCatalogueTable(table).columns)
            if (!stored.value(table).contains(column.name, Qt::CaseInsensitive)) return true;
    }
    return !stored.value("jxc_crk").contains("jb_id", Qt::CaseInsensitive) ||
           !missingIndexStatements(database(), stored).isEmpty() ||
           !db::Connection::tablesShortOfPageRoom(pageRooms(), fillFactors).isEmpty();
}

// Everything after the dated steps, inside the upgrade's transaction.
void upgradeLaterLayout() {
    // Tables that came after the dated steps are made whenever a database lacks them, and get
    // the columns that came after them.
    for (const char* table : laterTables) {
        // A table made just now has the catalogue's full layout, so the check for missing columns
        // is needed only for one that was already there.
        if (!database().tableExists(table)) {
            createTable(table);
            continue;
        }
        addMissingColumns(table);
    }
    // Columns that came after them likewise, each with the values its rows had by the old rules.
    if (!database().columnExists("jxc_crk", "jb_id")) {
        // The column and its values are committed together, since the column is its own probe and
        // would hide a missing update. With hand-over 7 from the 9th to the 10th and hand-over 8
        // on the 10th, a record dated the 10th goes to 7, the smaller id. Records with a time, or
        // without a fitting hand-over, keep null.
        db::Transaction transaction(database());
        execSQL(QString("alter table jxc_crk add column jb_id %1 null").arg(storageType("int")));
        // A cash record dated without a time was counted by its cashier's first hand-over whose
        // days take in its date.
        execSQL(
            "update jxc_crk set jb_id = (select min(b.id) from jxc_poshb b where b.a_name = jxc_crk.a_name "
            "and substr(b.jb_begintime, 1, 10) <= jxc_crk.crk_rq and substr(b.jb_endtime, 1, 10) >= "
            "jxc_crk.crk_rq) where length(crk_rq) <= 10");
        transaction.commit();
    }
    // The ledgers of a server database made before they kept room in their pages get it. The
    // setting's lock lets the clerks read and write meanwhile. Only the pages written from now on
    // are filled to the new mark; those already full keep their layout until their rows are
    // written again, which the rewrites of back-dated postings do bit by bit. Rewriting the tables
    // at once (VACUUM FULL) would lock them against every clerk for as long as it takes, so it is
    // not done here.
    const QStringList shortOfRoom = database().tablesShortOfPageRoom(pageRooms());
    // An empty list, as for a database whose ledgers have their room, skips the transaction
    // altogether.
    if (!shortOfRoom.isEmpty()) {
        db::Transaction transaction(database());
        for (const QString& table : shortOfRoom)
            database().keepPageRoom(table, pageRoomOf(table));
        transaction.commit();
    }
    // The indexes a database made before they were listed lacks; the dated steps know nothing
    // of them, so they are checked at every upgrade run, in one step of their own.
    const QStringList indexes = missingIndexStatements(database());
    // Comes after the tables and columns above, because an index can be made only on columns that
    // exist. It also brings back listed indexes that went with a rebuilt table, and the number
    // guards that recreateKeepingRows dropped.
    if (indexes.isEmpty()) return;
    db::Transaction transaction(database());
    for (const QString& index : indexes)
        execSQL(index);
    transaction.commit();
}

} // namespace

void upgradeDatabase(const UpgradeContext& context) {
    // A database that is up to date is only read: no writer lock at every login.
    if (getValue("select cs_employdate from jxc_xtcs") >= latestUpgradeDate() && !laterLayoutMissing())
        return;
    // The whole upgrade is one transaction under the writer lock: another program logging in
    // meanwhile waits for it and then finds the database upgraded, never half of it, and a
    // failure leaves the database as it was before the login.
    std::optional<db::Transaction> upgrade;
    // The try block covers just the start and the lock, so a busy error from a later step is not
    // reported as another workstation's upgrade. The transaction is an optional because it has to
    // outlive this block.
    try {
        upgrade.emplace(database());
        db::takeAdministrationLock(database());
    } catch (const db::DbError& error) {
        // Only a busy database is turned into the message that another workstation is upgrading
        // and the user should log in again later; other errors keep their own text.
        if (error.kind() != db::DbError::Kind::Busy) throw;
        throw os::UserMessage("其他工作站正在升级或整理数据库，请稍后重新登录！");
    }
    // Read once, under the lock: every step of this run is compared with the stamp the database
    // had when this program got its turn.
    const QString stamp = getValue("select cs_employdate from jxc_xtcs");
    // Another program may have finished the upgrade while this one waited for the lock. The stamp
    // then is the newest, the steps are left out, and the checks after them find their work done.
    if (stamp < latestUpgradeDate()) runSteps(context, stamp);
    upgradeLaterLayout();
    // An exception before this line leaves the transaction uncommitted, which takes back the steps
    // together with the stamps they stored.
    upgrade->commit();
}

// Lists what the steps would create, in the order they run and without reading or writing the
// database. A table or column that several steps deal with appears several times, with the date of
// each.
std::vector<UpgradeLayoutChange> upgradeLayoutChanges() {
    // An empty context is enough, but there has to be one: appendOpeningRows reads the operator's
    // name from it even when its statement is not run.
    const UpgradeContext none;
    Upgrader collector(Upgrader::Mode::Collect, &none);
    for (const DatedStep& step : steps()) {
        collector.setDate(step.date);
        step.run(collector);
    }
    return collector.changes();
}

} // namespace schema
