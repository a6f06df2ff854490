/*
 * Keeps the branch identity in jxc_fd and exports goods, stock, sales and returns to a workbook.
 * readBranch and saveBranch read and store the number and name. exportBranchWorkbook collects all
 * its sheets in memory within one transaction, writes the file after that and records the export
 * date last, so a failed write leaves the previous date in place.
 */
#include "shell/branch.h"

#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "platform/sheet/workbook.h"
#include "schema/datamodule.h"

#include <QDateTime>
#include <QDir>

namespace shell {

namespace {

// The header comes from the result's columns, so a sheet read with "select *" follows the table's
// own column order.
sheet::SheetToWrite sheetOf(const QString& name, const db::Statement& select) {
    const db::ResultSet rows = schema::database().select(select);
    sheet::SheetToWrite result;
    result.name = name;
    for (const db::ResultSet::Column& column : rows.columns())
        result.header << column.name;
    result.rows = rows.rows();
    return result;
}

} // namespace

// The textAt positions follow the order of the select list. An empty table gives nullopt, which is
// different from an identity with empty fields.
std::optional<BranchIdentity> readBranch() {
    const db::ResultSet rows = schema::database().select(
        db::Statement("select fd_sn, fd_name, fd_dcrq from jxc_fd order by id limit 1"));
    if (rows.isEmpty()) return std::nullopt;
    return BranchIdentity{rows.textAt(0, 0), rows.textAt(0, 1), rows.textAt(0, 2)};
}

// Both checks run before the database is touched, and a blank number is reported before a blank
// name. An update leaves the export date alone; a new row starts with an empty one.
QString saveBranch(const QString& number, const QString& name) {
    if (number.trimmed().isEmpty()) return "分店编号不能为空，请重新输入！";
    if (name.trimmed().isEmpty()) return "分店名称不能为空，请重新输入！";
    const QString cleanNumber = business::cleanInput(number.trimmed());
    const QString cleanName = business::cleanInput(name.trimmed());
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    const bool hasIdentity =
        !db.select(db::Statement("select id from jxc_fd where coalesce(fd_sn,'')<>'' limit 1")).isEmpty();
    if (hasIdentity)
        db.exec(db::Statement("update jxc_fd set fd_sn=?, fd_name=?", {cleanNumber, cleanName}));
    else
        db.exec(db::Statement("insert into jxc_fd (fd_sn, fd_name, fd_dcrq) values (?, ?, '')",
                              {cleanNumber, cleanName}));
    tx.commit();
    return {};
}

QString branchExportFileName(const QDateTime& moment) {
    return "系统数据库" + moment.toString("yy_MM_dd_hh_mm_ss") + ".xlsx";
}

QString exportBranchWorkbook(const QString& folder, const QDate& from, const QDate& to,
                             const std::function<void(int)>& progress) {
    const QString path = QDir(folder).filePath(branchExportFileName(QDateTime::currentDateTime()));
    const QString first = from.toString("yyyy-MM-dd");
    const QString last = to.toString("yyyy-MM-dd");
    int done = 0;
    // The steps add up to 100: the callback gets 20, 35, 70 and 95 while reading, then 100 once
    // the file is written. The default empty callback is skipped.
    auto advance = [&](int step) {
        done += step;
        if (progress) progress(done);
    };

    QVector<sheet::SheetToWrite> sheets;
    // The five sheets are read under the writer lock, so that a document saved meanwhile at
    // another workstation is in all of them or in none: goods, stock and lines agree.
    db::Transaction reading(schema::database());
    sheets << sheetOf("1", db::Statement("select * from jxc_goods order by id"));
    advance(20);
    sheets << sheetOf("2", db::Statement("select g_sn, kc_sl, kc_cbj from jxc_kcsp order by id"));
    advance(15);
    // substr keeps the ten characters of the date, so a sale made during the last day still
    // counts; with its time attached it would sort after the bare date. Text comparison works
    // because yyyy-MM-dd sorts in calendar order, and both ends are included.
    sheets << sheetOf(
        "3", db::Statement("select s.gl_djh, s.ls_dj, s.ls_sl, s.a_name, s.ls_zhje, h.ls_xsrq "
                           "from jxc_lsxssp s join jxc_lsxsd h on h.gl_djh=s.gl_djh "
                           "where substr(h.ls_xsrq,1,10)>=? and substr(h.ls_xsrq,1,10)<=? order by s.id",
                           {first, last}));
    advance(35);
    sheets << sheetOf(
        "4", db::Statement("select s.gl_djh, s.th_dj, s.th_sl, s.a_name, s.th_zhje, h.th_xsrq "
                           "from jxc_xsthsp s join jxc_xsthd h on h.gl_djh=s.gl_djh "
                           "where substr(h.th_xsrq,1,10)>=? and substr(h.th_xsrq,1,10)<=? order by s.id",
                           {first, last}));
    advance(25);
    sheets << sheetOf("5", db::Statement("select fd_sn, fd_name from jxc_fd order by id limit 1"));
    // Ends the reading transaction before the file is written, so the lock is not held during the
    // disk work.
    reading.commit();
    sheet::writeWorkbook(path, sheets);
    advance(5);

    db::Transaction tx(schema::database());
    schema::database().exec(
        db::Statement("update jxc_fd set fd_dcrq=?", {QDate::currentDate().toString("yyyy-MM-dd")}));
    tx.commit();
    return path;
}

} // namespace shell
