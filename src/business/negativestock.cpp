#include "business/negativestock.h"

#include "business/numbering.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "schema/datamodule.h"

namespace business {

namespace {

db::Connection& connection() {
    return schema::F_DataModule->ADOConn;
}

// What a document of each kind takes out of stock, and how the message names the movement.
struct MeasuredKind {
    const char* kind;
    const char* lines;
    const char* number;
    const char* quantity;
    const char* compared; // kc_zsl book stock, kc_sl physical stock
    bool materials;       // per material (pl_gsn) and its own warehouse
    const char* question;
    const char* refusal;
};

constexpr const char* outQuestion = "”：出库将会出现负库存，是否继续？";
constexpr const char* outRefusal = "”：不能出库！";
constexpr const char* returnQuestion = "”：退货将会出现负库存，是否继续？";
constexpr const char* returnRefusal = "”：不能退货！";

const MeasuredKind measuredKinds[] = {
    {"CJ", "jxc_jhsp", "j_sn", "jh_zsl", "kc_zsl", false, outQuestion, outRefusal},
    {"CT", "jxc_thsp", "gl_djh", "th_zsl", "kc_zsl", false, returnQuestion, returnRefusal},
    {"XS", "jxc_lsxssp", "gl_djh", "ls_zsl", "kc_zsl", false, "”：销售将会出现负库存，是否继续？",
     "”：不能销售！"},
    {"XT", "jxc_xsthsp", "gl_djh", "th_zsl", "kc_zsl", false, outQuestion, outRefusal},
    {"DB", "jxc_dbsp", "gl_djh", "db_zsl", "kc_zsl", false, outQuestion, outRefusal},
    {"JH", "jxc_khjhsp", "gl_djh", "jh_sl", "kc_sl", false, "”：借货将会出现负库存，是否继续？",
     "”：不能借货！"},
    {"LY", "jxc_bmlysp", "gl_djh", "ly_sl", "kc_sl", false, "”：领用将会出现负库存，是否继续？",
     "”：不能领用！"},
    {"LT", "jxc_bmlysp", "gl_djh", "ly_sl", "kc_sl", false, outQuestion, outRefusal},
    {"SC", "jxc_scrksp", "gl_djh", "sc_sl", "kc_sl", false, outQuestion, outRefusal},
    {"ST", "jxc_scrksp", "gl_djh", "sc_sl", "kc_sl", false, returnQuestion, returnRefusal},
    {"JG", "jxc_scjgdpl", "gl_djh", "pl_zsl", "kc_sl", true, "”：配料将会出现负库存，是否继续？", outRefusal},
    {"WF", "jxc_wfjgdpl", "gl_djh", "pl_zsl", "kc_sl", true, "”：配料将会出现负库存，是否继续？", outRefusal},
};

template <typename Kind, std::size_t N> const Kind* findKind(const Kind (&kinds)[N], const QString& kind) {
    for (const Kind& k : kinds)
        if (kind == QLatin1String(k.kind)) return &k;
    return nullptr;
}

} // namespace

QString checkNegativeStock(const QString& number, const QString& warehouse, const QString& kind) {
    const MeasuredKind* k = findKind(measuredKinds, kind);
    if (!k) return QString();
    // Sums of stored six-place quantities may differ from the stock by binary noise only; half a
    // unit of the sixth place is the smallest real excess.
    QString sql;
    QVariantList values{number, reservedGoodsCode};
    if (k->materials) {
        sql = QString("select s.pl_gsn from (select pl_gsn, ck_sn, sum(%1) as total from %2 where %3=? and "
                      "pl_gsn<>? group by pl_gsn, ck_sn) s inner join jxc_kcsp k on k.g_sn=s.pl_gsn and "
                      "k.ck_sn=s.ck_sn where s.total-coalesce(k.%4,0)>0.0000005 order by s.pl_gsn limit 1")
                  .arg(k->quantity, k->lines, k->number, k->compared);
    } else {
        sql = QString("select s.g_sn from (select g_sn, sum(%1) as total from %2 where %3=? and g_sn<>? "
                      "group by g_sn) s inner join jxc_kcsp k on k.g_sn=s.g_sn and k.ck_sn=? "
                      "where s.total-coalesce(k.%4,0)>0.0000005 order by s.g_sn limit 1")
                  .arg(k->quantity, k->lines, k->number, k->compared);
        values << warehouse;
    }
    const db::ResultSet short_ = connection().select(db::Statement(sql, values));
    if (short_.isEmpty()) return QString();
    const QString opening =
        k->materials ? "该单据中至少一种配料库存不足，\r\n\r\n“" : "该单据中至少一种商品库存不足，\r\n\r\n“";
    return opening + short_.textAt(0, 0) + (isOn(systemParams().cs_kc) ? k->question : k->refusal);
}

void fixBillNoCollision(const QString& number, const QString& kind) {
    const NumberedKind* k = kind.size() == 2 ? numberedKind(kind) : nullptr;
    if (!k) return;
    db::Connection& db = connection();
    const QString header = QString::fromLatin1(k->header);
    const QString column = QString::fromLatin1(k->number);
    const QString status = QString::fromLatin1(k->status);

    const int headers =
        db.select(db::Statement(QString("select count(*) from %1 where %2=?").arg(header, column), {number}))
            .valueAt(0, 0)
            .toInt();
    if (headers <= 1) return;

    const db::ResultSet owner = db.select(db::Statement(
        QString("select coalesce(a_name,'') from %1 where %2=? and %3=1 order by id desc limit 1")
            .arg(header, column, status),
        {number}));
    const bool checked = !owner.isEmpty();
    if (checked)
        db.exec(db::Statement(QString("delete from %1 where %2=? and %3=0 and coalesce(a_name,'')=?")
                                  .arg(header, column, status),
                              {number, owner.textAt(0, 0)}));

    const db::ResultSet groups = db.select(db::Statement(
        QString(
            "select coalesce(a_name,''), min(id) from %1 where %2=? and %3=0 group by coalesce(a_name,'') "
            "order by coalesce(a_name,'')")
            .arg(header, column, status),
        {number}));
    for (int g = checked ? 0 : 1; g < groups.recordCount(); ++g) {
        const QString operatorName = groups.textAt(g, 0);
        const QVariant first = groups.valueAt(g, 1);
        const QString date =
            db.select(db::Statement(QString("select %1 from %2 where id=?").arg(k->date, header), {first}))
                .textAt(0, 0)
                .left(10);
        // The lines are written under a number before its header, but a header may have lost its
        // lines: the new number must be free in both tables.
        const QString byLines = getNextBillNoByDate(k->lines, k->lineNumber, kind, date);
        const QString byHeaders = getNextBillNoByDate(header, column, kind, date);
        const QString renumbered = qMax(byLines, byHeaders);
        db.exec(
            db::Statement(QString("update %1 set %2=? where id=?").arg(header, column), {renumbered, first}));
        db.exec(db::Statement(
            QString("update %1 set %2=? where %2=? and coalesce(a_name,'')=?").arg(k->lines, k->lineNumber),
            {renumbered, number, operatorName}));
        db.exec(
            db::Statement(QString("delete from %1 where %2=? and %3=0 and coalesce(a_name,'')=? and id<>?")
                              .arg(header, column, status),
                          {number, operatorName, first}));
    }
}

} // namespace business
