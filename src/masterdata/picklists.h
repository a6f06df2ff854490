#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace masterdata {

// The four pick lists behind the goods dialogs' boxes: colours, units, sizes and models and
// storage locations. One design, told by one table; goods store the chosen name, not the code.
enum class PickList { Colour, Unit, SizeModel, Location };

struct PickListKind {
    PickList list;
    const char* listForm;  // "TF_Color"
    const char* addForm;   // "TF_Color_Add"
    const char* listTitle; // "颜色管理"
    const char* addTitle;  // "颜色"
    const char* table;
    const char* codeColumn;
    const char* nameColumn;
    const char* codeCaption;
    const char* nameCaption;
    const char* nameLabel; // the add form's label
    int nameLength;        // characters the add form's name box takes
    bool filtersTyping;    // the name box swallows the characters of the search boxes
    bool newestFirst;      // listed by id descending, else by id
    bool keepsLastName;    // the add form keeps the text of its last use
    const char* emptyRefusal;
    const char* deleteQuestion;
    const char* query; // the data module's query, "Q_Color"
};

const std::vector<PickListKind>& pickListKinds();
const PickListKind& pickListKind(PickList list);

// "select code, name from table order by ..." for the list and its box.
QString pickListSelect(const PickListKind& kind);
// The names in box order.
QStringList pickListNames(PickList list);

// Adds an entry with the next code and the normalised trimmed name; the refusal or empty.
QString addPickListEntry(PickList list, const QString& name);

// Adds the name as it stands, with the next code, unless it is empty or listed already; inside
// the caller's transaction (the imports name units, sizes and colours this way).
void ensurePickListEntry(PickList list, const QString& name);
// The refusal that stops deleting the entry, or empty.
QString deletePickListEntryRefusal(PickList list, const QString& code);
void deletePickListEntry(PickList list, qlonglong id);

} // namespace masterdata
