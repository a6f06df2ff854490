#pragma once

#include <QString>
#include <vector>

namespace masterdata {

// The goods class tree (jxc_goodsclass): the list's tree, the class panel of the goods dialogs
// and the goods import share these rules.
struct GoodsClass {
    qlonglong id = 0;
    int cid = 0;       // gc_cid, the key of the tree
    int pid = 0;       // gc_pid, the parent's gc_cid; 0 for the root
    QString code;      // gc_sn; a descendant's code begins with it
    QString name;      // gc_name
    QString quickCode; // gc_jm
};

inline constexpr int rootClassId = 1;
inline constexpr const char* defaultClassCode = "1000";
// A class whose code has this many characters or more takes no children.
inline constexpr int deepestClassCodeLength = 16;

// Every class, by id.
std::vector<GoodsClass> loadGoodsClasses();
GoodsClass goodsClass(int cid); // cid 0 when there is no such class

// Whether the tree would keep the id: an id above 10 that is a multiple of 10 is skipped.
bool isKeptClassId(int cid);

struct ClassCreation {
    QString refusal; // empty when the class was made
    int cid = 0;
};
// A child "新类别" under the parent, with its code and quick code, in one transaction. A level
// whose codes are used up raises db::DbError with the numbering's message.
ClassCreation createGoodsClass(int parentCid, const QString& name = QStringLiteral("新类别"));

// Stores the new name and its quick code.
void renameGoodsClass(int cid, const QString& name);

// The refusal that stops deleting the class, or empty.
QString deleteGoodsClassRefusal(int cid);
// Removes the class and every class below it, in one transaction.
void deleteGoodsClass(int cid);

// The first class other than the root whose quick code or name begins with the text; cid 0
// when there is none.
GoodsClass findGoodsClass(const QString& text);

} // namespace masterdata
