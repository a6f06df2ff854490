/*
 * Holds the goods picked for a document in a database working table until they are copied into its
 * lines or thrown away. Rows belong to an operator through workingKey, which each statement built
 * here on that table binds. The list on screen is a snapshot in Q_Tempspxf: the row getters read
 * the snapshot, while adding, deleting and workingRowsHold go to the table, so openWorkingRows has
 * to follow a change before row numbers are used again. A derived picker supplies copyPicks, which
 * both OK and the closing question run.
 */
#include "forms/workingrows.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/session.h"
#include "platform/db/transaction.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"
#include "schema/indexes.h"

#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QStringList>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace forms {

WorkingRowsPicker::WorkingRowsPicker(QWidget* parent, const char* objectName, const QString& caption,
                                     const char* workingTable)
    : ui::Picker(parent, objectName, caption), workingTable_(workingTable) {
    Q_Tempspxf.setConnection(&schema::database());
    addWorkingRows("cxGridView2")->setQuery(&Q_Tempspxf);
    // Every goods picker names the goods g: their names and pinyin codes are searched by index.
    setSearchIndex(schema::goodsTextIndex(), "g.id");
}

// Counts the rows of the last read, and gives 0 while the query is closed.
int WorkingRowsPicker::workingRowCount() const {
    return Q_Tempspxf.isOpen() ? Q_Tempspxf.recordCount() : 0;
}

// The row is a position in the last read list, not an id; it must be below workingRowCount.
qlonglong WorkingRowsPicker::workingRowId(int row) const {
    return Q_Tempspxf.data().valueAt(row, Q_Tempspxf.data().columnIndex("id")).toLongLong();
}

QString WorkingRowsPicker::workingRowGoods(int row) const {
    return Q_Tempspxf.data().textAt(row, Q_Tempspxf.data().columnIndex("g_sn"));
}

// Asks the table instead of the list, so it also finds rows added since the last read and rows the
// list leaves out because their quantity is not above zero.
bool WorkingRowsPicker::workingRowsHold(const QString& goods) const {
    return schema::database()
               .select(db::Statement(
                   QString("select count(*) from %1 where a_name=? and g_sn=?").arg(workingTable_),
                   {workingKey(), goods}))
               .valueAt(0, 0)
               .toInt() > 0;
}

void WorkingRowsPicker::clearWorkingRows() {
    db::Transaction tx(schema::database());
    business::clearOperatorTemp();
    tx.commit();
}

// The left join keeps a row whose goods code is missing from jxc_goods, with empty names. g_sj is
// price times quantity: 2.5 times 4 shows 10.
db::Statement WorkingRowsPicker::workingRowsStatement() const {
    return db::Statement(QString("select t.*, g.g_name, g.gg_name, g.color_name, t.ts_dj * t.ts_dzl as g_sj "
                                 "from %1 t left join jxc_goods g on g.g_sn=t.g_sn "
                                 "where t.a_name=? and t.ts_dzl > 0 order by t.id desc")
                             .arg(workingTable_),
                         {workingKey()});
}

QString WorkingRowsPicker::workingKey() const {
    return business::workRowsKey();
}

void WorkingRowsPicker::openWorkingRows() {
    Q_Tempspxf.setStatement(workingRowsStatement());
    Q_Tempspxf.open();
    workingGrid()->refresh();
}

// Column names go into the SQL text and only the values are bound, so the names must be constants
// of the code. The key is added here and a_name must not be among the values: g_sn and ts_dzl give
// "(a_name, g_sn, ts_dzl) values (?, ?, ?)". The new row shows after openWorkingRows.
qlonglong WorkingRowsPicker::appendWorkingRow(const QList<QPair<QString, QVariant>>& values) {
    QStringList names{"a_name"};
    QStringList marks{"?"};
    QVariantList bound{workingKey()};
    for (const auto& [column, value] : values) {
        names << column;
        marks << "?";
        bound << value;
    }
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement(
        QString("insert into %1 (%2) values (%3)").arg(workingTable_, names.join(", "), marks.join(", ")),
        bound));
    // Read on the same connection before any other insert, so that it is the id of this row.
    const qlonglong id = schema::database().lastInsertId();
    tx.commit();
    return id;
}

// The key is part of the condition, so an id belonging to another operator's row deletes nothing.
void WorkingRowsPicker::deleteWorkingRowById(qlonglong id) {
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement(
        QString("delete from %1 where id=? and a_name=?").arg(workingTable_), {id, workingKey()}));
    tx.commit();
}

// The answer outlives the run that asked for it; unless beginAddingRun is called first, the next
// run would silently reuse it.
bool WorkingRowsPicker::mayAddDuplicate() {
    if (duplicates_ == Duplicates::Unasked)
        duplicates_ = ui::askYesNo("该商品已添加，需要重复添加吗？") ? Duplicates::Add : Duplicates::Skip;
    return duplicates_ == Duplicates::Add;
}

void WorkingRowsPicker::copyWorkingRows(const QString& lineTable, const QString& numberColumn,
                                        const QString& number, const QList<LineColumn>& columns) {
    db::Connection& db = schema::database();
    // Lines for a document that has its header already (a pending document, not the entry):
    // another program may have checked or deleted it while the picker was open.
    if (const business::DocumentKind* kind = business::documentKind(number))
        if (kind->lines == lineTable && !kind->header.isEmpty())
            business::requirePendingIfSaved(*kind, number);
    // The two names serve different ends: the new lines carry the session's a_name, while the
    // working rows are found by workingKey.
    const QString& name = business::session().a_name;
    const QString key = workingKey();
    db.exec(db::Statement(
        QString("delete from %1 where a_name=? and coalesce(g_sn, '')=''").arg(workingTable_), {key}));
    // The bound values must follow the order of the marks in the finished statement: number,
    // operator, the constants of the columns, and last the key of the where clause. With one
    // column taken from ts_dzl and one bound to 5, the select reads "?, ?, ts_dzl, ?" and the
    // values are number, name, 5, key.
    QStringList names{numberColumn, "a_name"};
    QStringList selected{"?", "?"};
    QVariantList bound{number, name};
    for (const LineColumn& c : columns) {
        names << c.column;
        if (c.expression.isEmpty()) {
            selected << "?";
            bound << c.value;
        } else {
            selected << c.expression;
        }
    }
    bound << key;
    db.exec(db::Statement(QString("insert into %1 (%2) select %3 from %4 where a_name=? order by id")
                              .arg(lineTable, names.join(", "), selected.join(", "), workingTable_),
                          bound));
}

void addGoodsClasses(QTreeWidgetItem* top, const AddClassNode& add) {
    // A class names its parent by the parent's class id (gc_cid), which need not be its row id.
    const db::ResultSet classes = schema::database().select(db::Statement(
        "select gc_cid, gc_sn, gc_name, gc_pid from jxc_goodsclass where gc_pid<>0 order by id"));
    QHash<qlonglong, QTreeWidgetItem*> byId;
    for (int row = 0; row < classes.recordCount(); ++row) {
        // A parent is found only if its row came earlier in id order. Otherwise the class goes
        // under top, which is also where the children of the root land, since the query leaves the
        // root out.
        QTreeWidgetItem* parent = byId.value(classes.valueAt(row, 3).toLongLong(), top);
        byId.insert(classes.valueAt(row, 0).toLongLong(),
                    add(parent, classes.textAt(row, 2), classes.textAt(row, 1)));
    }
}

void WorkingRowsPicker::fillGoodsClassTree(const QString& allCaption) {
    QTreeWidget* tree = classTree();
    if (!tree) return;
    // Blocks the tree's signals to the end of the function, so clearing and refilling do not run
    // the selection handlers on a half-built tree.
    const QSignalBlocker quiet(tree);
    tree->clear();
    QTreeWidgetItem* all = addClass(nullptr, allCaption, QString());
    addGoodsClasses(all, [this](QTreeWidgetItem* parent, const QString& caption, const QString& code) {
        return addClass(parent, caption, code);
    });
    tree->expandAll();
    // A class without children shows the leaf image.
    const QIcon leaf = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    for (QTreeWidgetItemIterator it(all); *it; ++it)
        if ((*it)->childCount() == 0) (*it)->setIcon(0, leaf);
    // The tree can be filled again; the unique connection keeps the marking from being connected
    // twice.
    connect(tree, &QTreeWidget::currentItemChanged, this, &WorkingRowsPicker::markSelectedClass,
            Qt::UniqueConnection);
    tree->setCurrentItem(all);
    // The tree's signals are still blocked here, so the marking is done by hand. The previous item
    // is null because clear has deleted the old ones.
    markSelectedClass(all, nullptr);
}

// The selected class is drawn bold in red.
void WorkingRowsPicker::markSelectedClass(QTreeWidgetItem* now, QTreeWidgetItem* before) {
    // Either item may be null. An empty brush gives the former item its default text colour back.
    for (QTreeWidgetItem* item : {before, now}) {
        if (!item) continue;
        QFont font = item->font(0);
        font.setBold(item == now);
        item->setFont(0, font);
        item->setForeground(0, item == now ? QBrush(Qt::red) : QBrush());
    }
}

// To be called once per picker: each call makes new menus and connects the right clicks again.
void WorkingRowsPicker::addListMenus(const std::function<void()>& add) {
    goodsMenu_ = new QMenu(this);
    goodsMenu_->addAction("加入选中商品(&Z)", this, add);
    connect(grid(), &ui::Grid::rightClicked, this, [this](const QPoint& at) { goodsMenu_->popup(at); });
    chosenMenu_ = new QMenu(this);
    chosenMenu_->addAction("修改(&X)", this, [this] { changeWorking(); });
    chosenMenu_->addAction("删除(&Y)", this, [this] { deleteWorking(); });
    chosenMenu_->addAction("删除全部(&Z)", this, [this] { deleteAllWorkingRows(); });
    connect(workingGrid(), &ui::Grid::rightClicked, this,
            [this](const QPoint& at) { chosenMenu_->popup(at); });
}

void WorkingRowsPicker::deleteWorkingRow(int row) {
    // A negative row means that nothing is selected, so no question is asked.
    if (workingRowCount() == 0 || row < 0) return;
    if (!ui::askYesNo("您确定要删除当前选中的商品吗！")) return;
    deleteWorkingRowById(workingRowId(row));
    openWorkingRows();
}

void WorkingRowsPicker::deleteAllWorkingRows() {
    if (workingRowCount() == 0) return;
    if (!ui::askYesNo("您确定要删除当前全部商品吗！")) return;
    clearWorkingRows();
    openWorkingRows();
}

void WorkingRowsPicker::acceptPicks() {
    copyPicks();
    // Reads the table again so that the list and its count match what the copy left behind.
    openWorkingRows();
    closeForm(QDialog::Accepted);
}

bool WorkingRowsPicker::FormCloseQuery() {
    // The count below decides whether to ask at all, so it must come from the table as it is now
    // and not from an older read.
    openWorkingRows();
    if (workingRowCount() == 0) return true;
    return ui::mayCloseUnsaved(
        closeQuestion_,
        [this] {
            copyPicks();
            return true;
        },
        [this] { clearWorkingRows(); });
}

void WorkingRowsPicker::FormClose() {
    Q_Tempspxf.close();
}

} // namespace forms
