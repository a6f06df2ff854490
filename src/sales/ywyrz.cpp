/*
 * Adds and changes salesman diary entries through one save path. id_ decides which: 0 inserts, any
 * other value updates that entry.
 */
#include "sales/ywyrz.h"

#include "business/refusal.h"
#include "business/session.h"
#include "sales/overviews.h"
#include "schema/datamodule.h"

#include <QDate>
#include <QDateEdit>
#include <QPlainTextEdit>

namespace sales {

TF_Ywyrz_Add::TF_Ywyrz_Add(QWidget* parent, const char* objectName)
    : ui::RecordDialog(parent, objectName, "业务员日志") {
    using ui::RecordField;
    addField(RecordField::date("日志日期：", "tdate", "rz_rq"));
    addField(RecordField::memo("日志内容", "tnote", "rz_note").requiredAs("日志内容必须填写！"));
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
}

// Resets id_ on every opening, so a reused dialog does not update an earlier entry.
void TF_Ywyrz_Add::FormActivate() {
    id_ = 0;
    clearFields();
}

bool TF_Ywyrz_Add::acceptRecord() {
    DiaryEntry entry{value("rz_rq").toDate().toString("yyyy-MM-dd"), value("rz_note").toString(),
                     business::session().dialogKey};
    try {
        if (id_ == 0)
            addDiaryEntry(entry);
        else
            updateDiaryEntry(id_, entry);
    } catch (const business::Refusal& refusal) {
        // A refusal from the business rules is reported at the text field, and false tells the
        // caller that nothing was accepted.
        refuse(refusal.message(), "tnote");
        return false;
    }
    return true;
}

TF_Ywyrz_Modi::TF_Ywyrz_Modi(QWidget* parent) : TF_Ywyrz_Add(parent, "TF_Ywyrz_Modi") {}

void TF_Ywyrz_Modi::FormActivate() {
    // The base call has to come first, since it sets id_ to 0 and clears the fields loaded below.
    TF_Ywyrz_Add::FormActivate();
    id_ = business::session().dialogExtra.toLongLong();
    const db::ResultSet row =
        schema::database().select(db::Statement("select rz_rq, rz_note from jxc_ywyrz where id=?", {id_}));
    if (row.isEmpty()) return;
    // Parses the same yyyy-MM-dd form that acceptRecord writes.
    static_cast<QDateEdit*>(field("tdate"))->setDate(QDate::fromString(row.textAt(0, 0), "yyyy-MM-dd"));
    memoField("tnote")->setPlainText(row.textAt(0, 1));
}

} // namespace sales
