/*
 * Shows a pick list in a grid, lets the user add, delete or choose an entry, and writes the chosen
 * name back to the dialog that asked for it. Captions, columns and query come from the list's
 * PickListKind row. Write-back goes through a registry: a dialog stores a callback under its tag,
 * and setComValue looks up the tag held in session().pickerCaller, which must be set by then.
 * Activation opens the list's data module query and closing the form closes it; the add dialog
 * only stores a name, and the list form reloads afterwards.
 */
#include "masterdata/picklistforms.h"

#include "business/session.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

namespace {

// A function-local static is built on first use, so a target can be registered at any point of
// startup.
QHash<QString, PickTarget>& targets() {
    static QHash<QString, PickTarget> registered;
    return registered;
}

// The query belongs to the data module, so forms of the same list share one query and its cursor.
db::Query& queryOf(PickList list) {
    return schema::F_DataModule->query(QString::fromLatin1(pickListKind(list).query));
}

} // namespace

void setPickTarget(const QString& callerTag, PickTarget target) {
    // A second registration under the same tag replaces the first. Nothing here removes a target,
    // so what it captures must stay valid while its tag can be the current caller.
    targets().insert(callerTag, std::move(target));
}

void setComValue(PickList list, const QString& chosenName) {
    const auto target = targets().find(business::session().pickerCaller);
    // An empty std::function counts as no target; calling one would throw.
    if (target != targets().end() && target.value()) target.value()(list, chosenName);
}

PickListForm::PickListForm(PickList list, QWidget* parent)
    : ui::ListForm(parent, pickListKind(list).listForm, QString::fromUtf8(pickListKind(list).listTitle)),
      list_(list) {
    resize(360, 420);
    const PickListKind& kind = pickListKind(list);
    btnAdd = addCommand({"增加", "btnAdd", "", 0, [this] { btnAddClick(); }});
    btnDele = addCommand({"删除", "btnDele", "", 0, [this] { btnDeleClick(); }});
    btnOK = addCommand({"确定", "btnOK", "", 0, [this] { btnOKClick(); }});
    btnExit = addCommand({"退出", "btnExit", "", Qt::Key_Escape, [this] { closeForm(); }});
    grid()->addColumn(kind.codeColumn, QString::fromUtf8(kind.codeCaption));
    grid()->addColumn(kind.nameColumn, QString::fromUtf8(kind.nameCaption));
    // Refers to the command by the name given to addCommand above, so the two must change
    // together.
    setDoubleClickCommand("btnOK");
}

void PickListForm::FormActivate() {
    loadList();
}

void PickListForm::FormClose() {
    queryOf(list_).close();
}

void PickListForm::loadList() {
    // Reopening runs the select again, which is how added and deleted rows show up in the grid.
    schema::openQuery(queryOf(list_), pickListSelect(pickListKind(list_)));
    grid()->setQuery(&queryOf(list_));
}

QString PickListForm::focusedName() const {
    return hasFocusedRow() ? focusedValue(pickListKind(list_).nameColumn).toString() : QString();
}

// Reloads whether or not an entry was added. The caller's box is not refilled here; that waits for
// OK or a delete.
void PickListForm::btnAddClick() {
    ui::openForm(QString::fromLatin1(pickListKind(list_).addForm));
    loadList();
}

void PickListForm::btnDeleClick() {
    if (!hasFocusedRow()) return;
    const PickListKind& kind = pickListKind(list_);
    // The refusal is checked before the question, so the user is not asked to confirm a deletion
    // that cannot happen, such as location 100001.
    const QString refusal = deletePickListEntryRefusal(list_, focusedValue(kind.codeColumn).toString());
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!ui::askYesNo(QString::fromUtf8(kind.deleteQuestion))) return;
    deletePickListEntry(list_, focusedValue("id").toLongLong());
    loadList();
    // The deleted name may still stand in the caller's box, so the target is called at once with
    // the name focused after the reload, or an empty one if the list is now empty.
    setComValue(list_, focusedName());
}

void PickListForm::btnOKClick() {
    // Must run before the form closes, because FormClose closes the query behind the focused row.
    setComValue(list_, focusedName());
    closeForm(QDialog::Accepted);
}

PickListAddForm::PickListAddForm(PickList list, QWidget* parent)
    : ui::RecordDialog(parent, pickListKind(list).addForm, QString::fromUtf8(pickListKind(list).addTitle)),
      list_(list) {
    const PickListKind& kind = pickListKind(list);
    ui::RecordField name =
        ui::RecordField::text(QString::fromUtf8(kind.nameLabel), "tname", kind.nameColumn, kind.nameLength);
    // Set before add() builds the box from the field; of the four lists, only SizeModel filters
    // typing.
    if (kind.filtersTyping) name.withFilter();
    tname = add<QLineEdit>(name);
    setButtons("保存(F5)", "btnSave", "退出(Esc)", "btnExit");
}

void PickListAddForm::FormActivate() {
    // Location keeps the text left in the box; the other lists start empty.
    if (!pickListKind(list_).keepsLastName) tname->clear();
    tname->setFocus();
}

bool PickListAddForm::acceptRecord() {
    const QString refusal = addPickListEntry(list_, tname->text());
    if (!refusal.isEmpty()) {
        refuse(refusal, "tname");
        return false;
    }
    return true;
}

} // namespace masterdata
