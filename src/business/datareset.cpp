/*
 * Empties the account database at three depths and builds the keys under which a program stages
 * its working rows. Each wholesale routine checks the data module, opens a transaction, refuses
 * while other programs work, re-creates its tables, registers this program again and commits.
 * Working rows carry a program prefix plus a digest of the operator's name, so they can be deleted
 * for one operator in one program, or for a whole program by prefix.
 */
#include "business/datareset.h"

#include "business/numbering.h"
#include "business/session.h"
#include "platform/db/error.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"

#include <QCryptographicHash>

namespace business {

namespace {

db::Connection& accountConnection() {
    return schema::database();
}

void recreate(const QStringList& tables) {
    for (const QString& table : tables)
        schema::createTable(table);
}

// Transaction guards live on the data module's connection, which must exist first.
void requireDataModule() {
    if (!schema::F_DataModule)
        throw db::DbError(db::DbError::Kind::Usage, "the data module has not been created");
}

// Opens no transaction and makes no check for other programs: clearBusinessData and resetAllData
// must do both before calling it.
void clearBusinessDataInOpenTransaction() {
    // jxc_goods is in neither re-created list, so its rows survive and only the stock figure and
    // the supplier code are reset here.
    schema::execSQL("update jxc_goods set g_kc = 0, ghs_sn = '100001'");
    // The stock ledger is emptied below, so the per-warehouse stock it stood for goes to zero
    // as well; the rows stay, among them the reserved goods' row in every warehouse.
    schema::execSQL("update jxc_kcsp set kc_sl = 0, kc_cbj = 0, kc_zsl = 0, kc_xssl = 0, kc_jgsl = 0, "
                    "kc_scsl = 0, kc_sccb = 0");
    recreate(businessDataTables());
}

} // namespace

// Leaving out jxc_goods and jxc_kcsp is what lets their rows outlive clearBusinessData. A table
// added here loses its rows in both clean-ups.
const QStringList& businessDataTables() {
    static const QStringList tables = {
        "jxc_goodstmp",    "jxc_goodsprice", "jxc_import",     "jxc_importchk",  "jxc_importdata",
        "jxc_goodsremind", "jxc_ghsfk",      "jxc_khfk",       "jxc_goodslist",  "jxc_djbz",
        "jxc_jhsp",        "jxc_jhd",        "jxc_tempspbd",   "jxc_tempspxf",   "jxc_wxfk",
        "jxc_tempyyfx",    "jxc_xjyh",       "jxc_shdj",       "jxc_shsp",       "jxc_ghsbj",
        "jxc_thd",         "jxc_thsp",       "jxc_log",        "jxc_fkfs",       "jxc_fkmx",
        "jxc_bbgl",        "jxc_lsxssp",     "jxc_lsxsd",      "jxc_xsthsp",     "jxc_xsthd",
        "jxc_khbj",        "jxc_lsxssptemp", "jxc_posxsd",     "jxc_posxssp",    "jxc_jfsz",
        "jxc_jfdh",        "jxc_yhzh",       "jxc_kcdbd",      "jxc_dbsp",       "jxc_cfd",
        "jxc_cfsp",        "jxc_kbd",        "jxc_kbsp",       "jxc_yyfy",       "jxc_cfsptmp",
        "jxc_bsd",         "jxc_bssp",       "jxc_byd",        "jxc_bysp",       "jxc_kcpd",
        "jxc_kcpdtemp",    "jxc_ckjth",      "jxc_kcjs",       "jxc_htgl",       "jxc_ftpcs",
        "jxc_khhtgl",      "jxc_ghslx",      "jxc_khlx",       "jxc_ywyrz",      "jxc_jhgl",
        "jxc_tx",          "jxc_fylx",       "jxc_zcmx",       "jxc_gdzc",       "jxc_backup",
        "jxc_fd",          "jxc_lsfdxx",     "jxc_nj",         "jxc_tm",         "jxc_txm",
        "jxc_tmdy",        "jxc_jbgl",       "jxc_poshb",      "jxc_txdisp",     "jxc_dxdz",
        "jxc_czxf",        "jxc_postable",   "jxc_posthsp",    "jxc_posthd",     "jxc_hyxssp",
        "jxc_hyxsd",       "jxc_poskx",      "jxc_dhd",        "jxc_dhzp",       "jxc_crk",
        "jxc_rjd",         "jxc_rjsp",       "jxc_sptjtmp",    "jxc_sptjb",      "jxc_tkc",
        "jxc_zpxx",        "jxc_zpjh",       "jxc_zsd",        "jxc_zszp",       "jxc_hyyh",
        "jxc_hyczzs",      "jxc_hyzdy",      "jxc_hycs",       "jxc_hyxf",       "jxc_hycstmp",
        "jxc_hycsjl",      "jxc_hyzp",       "jxc_jbgl2",      "jxc_wxd",        "jxc_wxsp",
        "jxc_plxx",        "jxc_plxxtmp",    "jxc_scjgd",      "jxc_scjgdlb",    "jxc_scjgdpl",
        "jxc_scjgdwsh",    "jxc_scjgdwshlb", "jxc_scjgdwshpl", "jxc_scjgdpltmp", "jxc_numberhold",
        "jxc_numberowner", "jxc_fcwxd",      "jxc_ghsjsfs",    "jxc_dept",       "jxc_sms",
        "jxc_smshy",       "jxc_smscs",      "jxc_khjh",       "jxc_khjhsp",     "jxc_khjhsptmp",
        "jxc_wfjgd",       "jxc_wfjgdpl",    "jxc_wfshd",      "jxc_wftzd",      "jxc_wftzdpl",
        "jxc_scrkd",       "jxc_scrksp",     "jxc_scrkdwsh",   "jxc_scrkspwsh",  "jxc_bmlyd",
        "jxc_bmlysp",      "jxc_ysyfk",      "jxc_plan",       "jxc_planlb",     "jxc_planpl",
        "jxc_bqjl",        "jxc_jxchz",      "jxc_kcpdsp",     "jxc_rksp",       "jxc_rkd",
        "jxc_cksp",        "jxc_ckd",        "jxc_ysyfk_dj",   "jxc_planpd",     "jxc_fpdjb",
        "jxc_kdd",         "jxc_kdgs",       "jxc_jgrkd",      "jxc_jgrksp",     "jxc_goodstm",
        "jxc_goodsdw",     "jxc_goodsdwtmp", "jxc_tempspxf2",  "jxc_hjxx",       "jxc_poscs",
        "jxc_xshhsp",      "jxc_xshhd",
    };
    return tables;
}

// jxc_kcsp is in this list, so the stock rows that clearBusinessData only sets to zero are
// replaced in a full reset.
const QStringList& partnerDataTables() {
    static const QStringList tables = {"jxc_kcsp", "jxc_ghsxx",  "jxc_ghstype", "jxc_zone",
                                       "jxc_khxx", "jxc_khtype", "jxc_hyxx"};
    return tables;
}

// Each name must also be in workKeyedTables: clearOperatorTemp compares a_name with workRowsKey()
// and would find no rows in a table keyed by the plain operator name.
const QStringList& operatorTempTables() {
    static const QStringList tables = {"jxc_tempspxf", "jxc_scjgdpltmp", "jxc_tempspxf2"};
    return tables;
}

// releaseWorkRows walks this list, so a table keyed by workRowsKey() but absent here would keep
// the rows of ended programs. Each table needs an a_name column.
const QStringList& workKeyedTables() {
    static const QStringList tables = {"jxc_tempspxf",   "jxc_scjgdpltmp", "jxc_tempspxf2",  "jxc_importchk",
                                       "jxc_importdata", "jxc_goodstmp",   "jxc_goodsdwtmp", "jxc_cfsptmp",
                                       "jxc_khjhsptmp",  "jxc_jxchz"};
    return tables;
}

// The clean-ups drop tables that other programs work in, so they wait for every other program
// to end; the writer lock they hold keeps a program from starting its work meanwhile.
const QString cleanUpAction = QString::fromUtf8("数据清理");

void createAllTables() {
    requireDataModule();
    db::Transaction transaction(accountConnection());
    // Has to come before the first table is re-created, so that a refusal leaves with nothing
    // changed.
    refuseWhileOtherProgramsWork(cleanUpAction);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    keepThisProgramRegistered();
    transaction.commit();
}

void clearBusinessData() {
    requireDataModule();
    db::Transaction transaction(accountConnection());
    refuseWhileOtherProgramsWork(cleanUpAction);
    clearBusinessDataInOpenTransaction();
    // jxc_numberowner, which holds the programs' keys, has just been re-created, so this program
    // is registered again before the commit makes the emptied table visible to others.
    keepThisProgramRegistered();
    transaction.commit();
}

void resetAllData() {
    requireDataModule();
    db::Transaction transaction(accountConnection());
    refuseWhileOtherProgramsWork(cleanUpAction);
    // Also zeroes jxc_kcsp, whose rows the next step replaces. Both groups of tables share one
    // transaction, so either both are emptied or neither is.
    clearBusinessDataInOpenTransaction();
    recreate(partnerDataTables());
    keepThisProgramRegistered();
    transaction.commit();
}

QString workRowsPrefix(const QString& programKey) {
    // Works on a copy because remove() edits in place. The dashes go before the cut, so they use
    // up none of the twelve characters: "1a2b3c4d-5e6f-7a8b" gives "1a2b3c4d5e6f/".
    return QString(programKey).remove('-').left(12) + '/';
}

QString workRowsKeyOf(const QString& operatorName, const QString& programKey) {
    // Sixteen hex digits after a prefix of at most thirteen characters make at most 29, however
    // long the name is. The same name gives the same digest, so the key can be rebuilt at any
    // time.
    const QByteArray digest =
        QCryptographicHash::hash(operatorName.toUtf8(), QCryptographicHash::Sha1).toHex();
    return workRowsPrefix(programKey) + QString::fromLatin1(digest.left(16));
}

QString workRowsKey() {
    return workRowsKeyOf(session().a_name, holdOwnerKey());
}

void releaseWorkRows(const QString& programKey) {
    db::Connection& db = accountConnection();
    // The slash that ends the prefix is part of the pattern, so a short key such as "ab1" does not
    // match the rows of "ab12".
    const QString prefix = db::likeStartsWith(workRowsPrefix(programKey));
    for (const QString& table : workKeyedTables()) {
        if (!db.tableExists(table)) continue;
        db.exec(
            db::Statement(QString("delete from %1 where a_name like ? escape '\\'").arg(table), {prefix}));
    }
}

void clearOperatorTemp() {
    requireDataModule();
    const QString workKey = workRowsKey();
    db::Transaction transaction(accountConnection());
    // Compares the full key, unlike the prefix match of releaseWorkRows, so rows that other
    // operators staged in this same program stay.
    for (const QString& table : operatorTempTables())
        schema::execSQL(db::Statement(QString("delete from %1 where a_name = ?").arg(table), {workKey}));
    transaction.commit();
}

} // namespace business
