#include "sales/khlx.h"

#include "business/refusal.h"
#include "business/session.h"
#include "forms/combofill.h"
#include "sales/overviews.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QPlainTextEdit>

namespace sales {

TF_Khlx_Add::TF_Khlx_Add(QWidget* parent, const char* objectName)
    : ui::RecordDialog(parent, objectName, "客户联系记录") {
    using ui::RecordField;
    addField(RecordField::date("联系时间：", "tdate", "lx_rq"));
    addField(RecordField::choice("联系人：", "comUser", "u_sn"));
    addField(RecordField::memo("联系内容", "tnote", "lx_note").requiredAs("联系内容必须填写！"));
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
}

void TF_Khlx_Add::FormActivate() {
    id_ = 0;
    forms::fillCxComboWhere(choiceField("comUser"), "jxc_user", "u_name", QString(),
                            db::Statement("where coalesce(u_name, '')<>''"), "id", "u_sn");
    clearFields();
}

bool TF_Khlx_Add::acceptRecord() {
    ContactEntry entry{value("lx_rq").toDate().toString("yyyy-MM-dd"), value("lx_note").toString(),
                       value("u_sn").toString(), business::session().dialogKey};
    try {
        if (id_ == 0)
            addContact(entry);
        else
            updateContact(id_, entry);
    } catch (const business::Refusal& refusal) {
        refuse(refusal.message(), "tnote");
        return false;
    }
    return true;
}

TF_Khlx_Modi::TF_Khlx_Modi(QWidget* parent) : TF_Khlx_Add(parent, "TF_Khlx_Modi") {}

void TF_Khlx_Modi::FormActivate() {
    TF_Khlx_Add::FormActivate();
    id_ = business::session().dialogExtra.toLongLong();
    const db::ResultSet row =
        schema::database().select(db::Statement("select l.lx_rq, l.lx_note, u.u_name from jxc_khlx l left "
                                                "join jxc_user u on u.u_sn=l.u_sn where l.id=?",
                                                {id_}));
    if (row.isEmpty()) return;
    static_cast<QDateEdit*>(field("tdate"))->setDate(QDate::fromString(row.textAt(0, 0), "yyyy-MM-dd"));
    memoField("tnote")->setPlainText(row.textAt(0, 1));
    // The employee is found by the name shown with the record.
    QComboBox* employees = choiceField("comUser");
    const int at = employees->findText(row.textAt(0, 2));
    if (at >= 0) employees->setCurrentIndex(at);
}

} // namespace sales
