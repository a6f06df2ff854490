#pragma once

#include "platform/db/statement.h"
#include "platform/ui/recorddialog.h"

#include <QString>

namespace forms {

// The logs of contacts with a partner that the overviews keep (jxc_khlx for customers,
// jxc_ghslx for suppliers): a date, the employee who made the contact and what was discussed.
struct ContactBook {
    const char* table;
    const char* partnerColumn;
    const char* caption; // of the dialogs
    // A contact whose employee was deleted still shows, with an empty handler.
    bool keepsGoneEmployees;
};
const ContactBook& customerContacts();
const ContactBook& supplierContacts();

struct ContactEntry {
    QString date; // "yyyy-MM-dd"
    QString text;
    QString employeeCode;
    QString partnerCode;
};
// The text is trimmed and normalised; a blank text is refused (business::Refusal) with nothing
// written. Each write is one transaction.
void addContact(const ContactBook& book, const ContactEntry& entry);
void updateContact(const ContactBook& book, qint64 id, const ContactEntry& entry);
void deleteContact(const ContactBook& book, qint64 id);
// The partner's contacts with the employee's name (u_name), in id order.
db::Statement contactList(const ContactBook& book, const QString& partnerCode);

// The contact dialog: the partner in dialogKey; the change dialog loads the record whose id is
// in dialogExtra, the add dialog starts empty on today with the first employee.
class ContactDialog : public ui::RecordDialog {
    Q_OBJECT
public:
    ContactDialog(QWidget* parent, const char* objectName, const ContactBook& book, bool changes);

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    const ContactBook& book_;
    bool changes_;
    qint64 id_ = 0;
};

} // namespace forms
