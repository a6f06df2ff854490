/*
 * Stores, lists and edits contact records for two kinds of partner with one set of functions. A
 * ContactBook carries what differs between them: the table, the partner column, the caption and
 * the kind of join, so the SQL is assembled from its constants while the entered values are bound.
 * ContactDialog reads its keys from the session when it is activated and hands the finished entry
 * to addContact or updateContact.
 */
#include "forms/contactlog.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/texthelpers.h"
#include "forms/combofill.h"
#include "platform/db/resultset.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QPlainTextEdit>

namespace forms {

namespace {

void writeOne(const db::Statement& statement) {
    db::Transaction tx(schema::database());
    schema::database().exec(statement);
    tx.commit();
}

// The test runs on the trimmed text, so a text of blanks is refused like an empty one. Both
// writers call this before they open a transaction.
QString cleanedText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) throw business::Refusal("联系内容必须填写！");
    return business::cleanInputKeepBrackets(trimmed);
}

} // namespace

const ContactBook& customerContacts() {
    // Static storage is needed because ContactDialog keeps a reference to the book, not a copy.
    static const ContactBook book{"jxc_khlx", "kh_sn", "客户联系记录", false};
    return book;
}

const ContactBook& supplierContacts() {
    static const ContactBook book{"jxc_ghslx", "ghs_sn", "供货商联系记录", true};
    return book;
}

void addContact(const ContactBook& book, const ContactEntry& entry) {
    const QString text = cleanedText(entry.text);
    writeOne(db::Statement(QString("insert into %1 (lx_rq, lx_note, u_sn, %2) values (?, ?, ?, ?)")
                               .arg(book.table, book.partnerColumn),
                           {entry.date, text, entry.employeeCode, entry.partnerCode}));
}

// The partner column is left out: entry.partnerCode is ignored here and the record stays with its
// partner.
void updateContact(const ContactBook& book, qint64 id, const ContactEntry& entry) {
    const QString text = cleanedText(entry.text);
    writeOne(db::Statement(QString("update %1 set lx_rq=?, lx_note=?, u_sn=? where id=?").arg(book.table),
                           {entry.date, text, entry.employeeCode, id}));
}

void deleteContact(const ContactBook& book, qint64 id) {
    writeOne(db::Statement(QString("delete from %1 where id=?").arg(book.table), {id}));
}

// With the inner join a contact whose employee row is gone drops out of the list; the left join
// keeps it and coalesce turns the missing name into empty text.
db::Statement contactList(const ContactBook& book, const QString& partnerCode) {
    return db::Statement(
        QString("select l.id, l.lx_rq, l.lx_note, coalesce(u.u_name, '') as u_name, l.u_sn "
                "from %1 l %2 jxc_user u on u.u_sn=l.u_sn where l.%3=? order by l.id")
            .arg(book.table, book.keepsGoneEmployees ? "left join" : "join", book.partnerColumn),
        {partnerCode});
}

ContactDialog::ContactDialog(QWidget* parent, const char* objectName, const ContactBook& book, bool changes)
    : ui::RecordDialog(parent, objectName, book.caption), book_(book), changes_(changes) {
    using ui::RecordField;
    addField(RecordField::date("联系时间：", "tdate", "lx_rq"));
    addField(RecordField::choice("联系人：", "comUser", "u_sn"));
    addField(RecordField::memo("联系内容", "tnote", "lx_note").requiredAs("联系内容必须填写！"));
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
}

void ContactDialog::FormActivate() {
    id_ = 0;
    // The box is refilled before the fields are cleared and before the record is read, because the
    // employee of the record is looked up among its entries. Users without a name are left out.
    fillCxComboWhere(choiceField("comUser"), "jxc_user", "u_name", QString(),
                     db::Statement("where coalesce(u_name, '')<>''"), "id", "u_sn");
    clearFields();
    // The add dialog ends here with the cleared fields and id_ at 0.
    if (!changes_) return;
    id_ = business::session().dialogExtra.toLongLong();
    const db::ResultSet row = schema::database().select(
        db::Statement(QString("select l.lx_rq, l.lx_note, u.u_name from %1 l left join jxc_user u on "
                              "u.u_sn=l.u_sn where l.id=?")
                          .arg(book_.table),
                      {id_}));
    if (row.isEmpty()) return;
    static_cast<QDateEdit*>(field("tdate"))->setDate(QDate::fromString(row.textAt(0, 0), "yyyy-MM-dd"));
    memoField("tnote")->setPlainText(row.textAt(0, 1));
    // The employee is found by the name shown with the record.
    QComboBox* employees = choiceField("comUser");
    const int at = employees->findText(row.textAt(0, 2));
    // A name that is not in the box, such as one of a deleted employee, gives -1 and leaves the
    // selection as clearFields set it.
    if (at >= 0) employees->setCurrentIndex(at);
}

bool ContactDialog::acceptRecord() {
    const ContactEntry entry{value("lx_rq").toDate().toString("yyyy-MM-dd"), value("lx_note").toString(),
                             value("u_sn").toString(), business::session().dialogKey};
    try {
        if (!changes_)
            addContact(book_, entry);
        else
            updateContact(book_, id_, entry);
    } catch (const business::Refusal& refusal) {
        refuse(refusal.message(), "tnote");
        return false;
    }
    return true;
}

} // namespace forms
