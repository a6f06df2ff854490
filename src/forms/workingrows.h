#pragma once

#include "platform/db/query.h"
#include "platform/ui/picker.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

class QMenu;
class QTreeWidgetItem;

namespace forms {

// Adds one node of a goods class tree under parent (the top when parent is null) and gives it.
using AddClassNode =
    std::function<QTreeWidgetItem*(QTreeWidgetItem* parent, const QString& caption, const QString& code)>;

// The goods classes of jxc_goodsclass without the root, in id order, each under its parent and
// the top classes under top.
void addGoodsClasses(QTreeWidgetItem* top, const AddClassNode& add);

// The goods pickers of the document forms: picked goods first become the operator's working
// rows (jxc_tempspxf2 unless the kind keeps them in another working table of the same columns,
// every statement limited to the workingKey), shown newest first as
// "所选商品"; OK copies them in the order they were picked into the document's lines and
// empties them; closing with rows asks whether to keep them.
//
// A kind's picker says how a goods becomes a working row and how a working row becomes a line.
class WorkingRowsPicker : public ui::Picker {
    Q_OBJECT
public:
    WorkingRowsPicker(QWidget* parent, const char* objectName, const QString& caption,
                      const char* workingTable = "jxc_tempspxf2");

    // The table of the working rows; a constant of the code.
    const QString& workingTable() const { return workingTable_; }
    // The a_name of the working rows: this program's key of the operator (business::workRowsKey).
    QString workingKey() const;

    // The working rows shown, as the list reads them.
    db::Query Q_Tempspxf{"Q_Tempspxf"};
    int workingRowCount() const;
    qlonglong workingRowId(int row) const;
    QString workingRowGoods(int row) const;
    // Whether the operator's working rows hold the goods.
    bool workingRowsHold(const QString& goods) const;

    // Empties the operator's working rows (and the other working tables of the operator).
    void clearWorkingRows();
    // Reads the list "所选商品" again.
    void openWorkingRows();
    // Appends one working row of the operator in one transaction; returns its id.
    qlonglong appendWorkingRow(const QList<QPair<QString, QVariant>>& values);
    void deleteWorkingRowById(qlonglong id);

    // The duplicate question of one adding run ("该商品已添加，需要重复添加吗？"): asked at the
    // first duplicate, its answer holds for the rest of the run.
    enum class Duplicates { Unasked, Skip, Add };
    void beginAddingRun() { duplicates_ = Duplicates::Unasked; }
    bool mayAddDuplicate();
    Duplicates duplicates() const { return duplicates_; }

    // One line column filled from a working-row expression (a constant of the code) or, with an
    // empty expression, from a bound value.
    struct LineColumn {
        QString column;
        QString expression;
        QVariant value{};
    };
    // Copies the operator's working rows that carry a goods code, in the order they were picked,
    // into the line table under the number; rows without a goods code are deleted. Runs inside
    // the caller's transaction.
    void copyWorkingRows(const QString& lineTable, const QString& numberColumn, const QString& number,
                         const QList<LineColumn>& columns);

    // The question when the picker closes with working rows ("当前单据还未保存，是否保存？").
    void setCloseQuestion(const QString& question) { closeQuestion_ = question; }
    // The goods classes (jxc_goodsclass without the root, in id order, each under its parent) in
    // the class tree under allCaption, which is chosen: the list starts with every goods.
    void fillGoodsClassTree(const QString& allCaption = "全部商品");
    // The right-click menus of both lists: "加入选中商品(&Z)" on the goods list runs add;
    // "修改(&X)", "删除(&Y)" and "删除全部(&Z)" on the chosen list.
    void addListMenus(const std::function<void()>& add);
    QMenu* goodsMenu() const { return goodsMenu_; }
    QMenu* chosenMenu() const { return chosenMenu_; }
    void markSelectedClass(QTreeWidgetItem* now, QTreeWidgetItem* before);

protected:
    // OK: hands the working rows to the document (the kind's copy), empties them and closes.
    void acceptPicks() override;
    // The kind's copy of the working rows into its document, in one transaction.
    virtual void copyPicks() = 0;
    // The select of the list "所选商品"; binds the workingKey.
    virtual db::Statement workingRowsStatement() const;
    // "删除(Del)" and "删除全部(&Z)".
    void deleteWorkingRow(int row) override;
    void deleteAllWorkingRows() override;
    // Closing with working rows: Yes runs OK, No empties them, Cancel keeps the picker open.
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    QString workingTable_;
    QMenu* goodsMenu_ = nullptr;
    QMenu* chosenMenu_ = nullptr;
    QString closeQuestion_ = "当前单据还未保存，是否保存？";
    Duplicates duplicates_ = Duplicates::Unasked;
};

} // namespace forms
