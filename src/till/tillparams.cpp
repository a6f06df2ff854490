/*
 * Keeps one shared set of till parameters in memory, which setPoscs fills from the database and
 * the rest of the till reads through tillParams(). Before the first setPoscs it holds the
 * defaults.
 */
#include "till/tillparams.h"

#include "schema/datamodule.h"

namespace till {

namespace {
int whole(const db::ResultSet& rows, const char* column) {
    bool ok = false;
    const int value = rows.text(column).trimmed().toInt(&ok);
    return ok ? value : 0;
}
} // namespace

TillParams& tillParams() {
    static TillParams params;
    return params;
}

void setPoscs() {
    // Filled aside and assigned at the end: a select that throws leaves the previous set in place,
    // and a row that has since gone resets everything to the defaults.
    TillParams params;
    db::ResultSet rows = schema::database().select("select * from jxc_poscs order by id limit 1");
    if (!rows.isEmpty()) {
        rows.first();
        params.pos_qxjk = whole(rows, "pos_qxjk");
        params.pos_jkzl = whole(rows, "pos_jkzl");
        params.pos_kxjk = whole(rows, "pos_kxjk");
        params.pos_dkqx = rows.text("pos_dkqx");
        params.pos_tmlx = whole(rows, "pos_tmlx");
        params.pos_jzqz = rows.text("pos_jzqz");
        params.pos_jsqz = rows.text("pos_jsqz");
        params.pos_jews = whole(rows, "pos_jews");
        params.pos_djws = whole(rows, "pos_djws");
        params.pos_zlws = whole(rows, "pos_zlws");
    }
    tillParams() = params;
}

bool isTillSwitchOn(const QString& value) {
    const QString text = value.trimmed();
    return text != "0" && text.compare("False", Qt::CaseInsensitive) != 0;
}

} // namespace till
