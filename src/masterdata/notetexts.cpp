/*
 * Keeps the preset notes in jxc_djbz and reads old notes from jxc_jhd. Saving checks first and
 * writes second: a refusal returns before the transaction starts, and an empty result means the
 * text is stored.
 */
#include "masterdata/notetexts.h"

#include "business/numbering.h"
#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace masterdata {

namespace {} // namespace

// The preset's own code is excluded from the duplicate search, so saving a text unchanged is not
// refused.
QString saveNoteText(const QString& code, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("备注信息必须填写！");
    const QString stored = business::cleanInput(trimmed);
    // As typed or as it would be stored: either way the text is already there.
    if (!schema::getValue(
             db::Statement("select 1 from jxc_djbz where dj_name in (?, ?) and dj_sn <> ? limit 1",
                           {trimmed, stored, code}))
             .isEmpty())
        return QStringLiteral("备注信息不能重复！");
    // The next code is fetched inside the transaction that inserts it.
    db::Transaction tx(schema::database());
    if (code.isEmpty())
        schema::database().exec(db::Statement("insert into jxc_djbz (dj_sn, dj_name) values (?, ?)",
                                              {business::getNextCode("jxc_djbz", "dj_sn"), stored}));
    else
        schema::database().exec(
            db::Statement("update jxc_djbz set dj_name = ? where dj_sn = ?", {stored, code}));
    tx.commit();
    return QString();
}

void deleteNoteText(const QString& code) {
    db::Transaction tx(schema::database());
    // A code that matches no row deletes nothing and raises no refusal here.
    schema::database().exec(db::Statement("delete from jxc_djbz where dj_sn = ?", {code}));
    tx.commit();
}

QStringList noteHistory() {
    const db::ResultSet rows =
        schema::database().select("select j_note from jxc_jhd where j_note <> '' order by id limit 10");
    QStringList notes;
    for (int i = 0; i < rows.recordCount(); ++i)
        notes << rows.textAt(i, 0);
    return notes;
}

} // namespace masterdata
