/*
 * Lists the fixed-asset movements of a period and adds, changes, deletes and prints them. The list
 * queries by dates, type and keyword and keeps the result for the report. It opens the dialog by
 * its registered name, with the mode and row id passed in the shared session. The dialog reads
 * them on activation and, once its entry is accepted, leaves the saved row's id in dialogKey. The
 * list picks that id up after the modal call, searches again and puts the focus on the row.
 */
#include "finance/gdzc.h"

#include "business/refusal.h"
#include "business/session.h"
#include "finance/assets.h"
#include "forms/columns.h"
#include "forms/combofill.h"
#include "forms/gridmsg.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/daterange.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace finance {

using business::Session;

namespace {

// Read twice: the constructor takes field and caption, and search() hands the whole table to
// applyColumns. A new column therefore needs only an entry here, provided the query returns its
// field.
const QList<forms::ColumnSpec> assetColumns{
    {"zc_bh", "资产编号", forms::ColumnFormat::Plain, forms::PriceTag::None, ui::Summary::Count, "记录数：0"},
    {"zc_mc", "资产名称"},
    {"zc_rq", "发生日期"},
    {"zc_lx", "资产类别"},
    {"zc_dw", "单位"},
    {"zc_ggxh", "规格型号"},
    {"zc_je", "金额", forms::ColumnFormat::Money, forms::PriceTag::None, ui::Summary::Sum},
    {"zc_bm", "使用部门"},
    {"zc_zjys", "折旧月数"},
    {"zc_nbfl", "内部分类"},
    {"zc_ghs", "供应商"},
    {"u_name", "经办人"},
    {"zc_note", "附加说明"},
};

} // namespace

TF_Gdzc::TF_Gdzc(QWidget* parent) : ui::ListForm(parent, "TF_Gdzc", "固定资产台帐") {
    addCommand({"增加", "btnAdd", "", 0, [this] { btnAddClick(); }});
    addCommand({"修改", "btnModi", "", 0, [this] { btnModiClick(); }});
    addCommand({"删除", "btnDele", "", 0, [this] { btnDeleClick(); }});
    addCommand({"打印", "btnPrin", "", 0, [this] { btnPrinClick(); }});
    addCommand({"导出", "btnExport", "", 0, [this] { exportList(); }});
    addCommand({"退出", "btnExit", "", Qt::Key_Escape, [this] { closeForm(); }});
    // The three view commands select by position, so 0, 1 and 2 must stay in step with the items
    // added to comType below. No signal of the box is connected here, hence the explicit search()
    // after each change. comType is assigned only further down, which is fine because the lambdas
    // run on a click, not now.
    addCommand({"", "N_Add", "显示增加资产(&X)", 0, [this] {
                    comType->setCurrentIndex(1);
                    search();
                }});
    addCommand({"", "N_Dec", "显示减少资产(&Y)", 0, [this] {
                    comType->setCurrentIndex(2);
                    search();
                }});
    addCommand({"", "N_All", "显示所有(&Z)", 0, [this] {
                    comType->setCurrentIndex(0);
                    search();
                }});
    forms::addLayoutItem(popupMenu(), "gdzc", *grid());
    addDateBar("查询日期：", "tdate1", "tdate2", DateShortcuts::Menu);
    comType = new QComboBox(this);
    comType->setObjectName("comType");
    comType->addItems({"全部", "增加", "减少"});
    addKeywordBox("资产编号/名称/类别/规格/附加说明：", "tkey");
    keywordBox()->setMaxLength(100);
    // Both inserts go to position 0, so the label added second ends up to the left of the box.
    searchRow()->insertWidget(0, comType);
    searchRow()->insertWidget(0, new QLabel("资产类型：", this));
    setGridName("cxGrid");
    for (const forms::ColumnSpec& column : assetColumns)
        grid()->addColumn(column.field, column.caption);
    setDoubleClickCommand("btnModi");
}

void TF_Gdzc::FormActivate() {
    // Type and layout are set before the base activation, so whatever that does already sees "全部"
    // and the loaded columns.
    comType->setCurrentIndex(0);
    forms::loadGridLayout("gdzc", *grid());
    ui::ListForm::FormActivate();
}

void TF_Gdzc::search() {
    // The index is cast straight to the enum: "减少" at index 2 becomes AssetMovements(2). The
    // enum's order must follow the box, and max() turns -1 (nothing selected) into 0.
    const AssetMovements movements = AssetMovements(std::max(0, comType->currentIndex()));
    Q_Gdzc = schema::database().select(
        assetList(dateBar()->beginDate(), dateBar()->endDate(), movements, keywordBox()->text()));
    grid()->setResultSet(Q_Gdzc);
    forms::applyColumns(grid(), assetColumns);
}

// Shared path of add and change. A cancelled dialog returns before the search, which leaves list
// and focus as they were.
void TF_Gdzc::showAsset(const QString& mode, const QString& id) {
    QDialog* dialog = ui::FormRegistry::instance().form("TF_Gdzc_Zj");
    if (!dialog) return;
    int result = QDialog::Rejected;
    QString saved;
    {
        business::DialogScope scope{{&Session::dialogMode, mode}, {&Session::dialogKey, id}};
        result = ui::showModal(*dialog);
        // Copied while the scope is still alive, because dialogKey belongs to this call only
        // inside the block.
        saved = business::session().dialogKey;
    }
    if (result != QDialog::Accepted) return;
    // The search has to come first: an added row is not in the old result and could not be focused
    // there.
    search();
    refocus("id", saved.toLongLong());
}

void TF_Gdzc::btnAddClick() {
    showAsset("add", QString());
}

void TF_Gdzc::btnModiClick() {
    // "id" is not among the displayed columns, so the list query must return it for change, delete
    // and refocus to work.
    if (hasFocusedRow()) showAsset("modi", focusedValue("id").toString());
}

void TF_Gdzc::btnDeleClick() {
    if (!hasFocusedRow()) return;
    if (!ui::askYesNo("您确定要删除当前固定资产信息吗！")) return;
    deleteAsset(focusedValue("id").toLongLong());
    search();
}

// Prints the rows of the last search from Q_Gdzc without a new query. The variable names and the
// dataset name "gdzc" are the ones gdzc.fr3 can refer to.
void TF_Gdzc::btnPrinClick() {
    report::Report report;
    report.loadTemplate("gdzc.fr3");
    report.setVariable("date1", report::quoted(dateBar()->beginDate().toString("yyyy-MM-dd")));
    report.setVariable("date2", report::quoted(dateBar()->endDate().toString("yyyy-MM-dd")));
    report.setVariable("printDate",
                       report::quoted(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")));
    report.bindDataset("gdzc", Q_Gdzc);
    report.showPreview();
}

// The last name in each field definition is the record key used by loadValues() and values(). It
// has to equal the column name in the select of FormActivate and the keys set in acceptRecord.
TF_Gdzc_Zj::TF_Gdzc_Zj(QWidget* parent) : ui::RecordDialog(parent, "TF_Gdzc_Zj", "资产信息") {
    tbh = add<QLineEdit>(ui::RecordField::text("资产编号：", "tbh", "zc_bh", 16).withFilter());
    add<QLineEdit>(ui::RecordField::text("资产名称：", "tmc", "zc_mc", 32).withFilter());
    add<QDateEdit>(ui::RecordField::date("发生日期：", "tdate", "zc_rq"));
    add<QLineEdit>(ui::RecordField::text("资产类别：", "tlx", "zc_lx", 32).withFilter());
    add<QLineEdit>(ui::RecordField::text("单位：", "tdw", "zc_dw", 32).withFilter());
    tje = add<ui::CurrencyEdit>(ui::RecordField::number("金额：", "tje", "zc_je", 2, QString(), 10));
    add<QLineEdit>(ui::RecordField::text("使用部门：", "tbm", "zc_bm", 32).withFilter());
    add<QLineEdit>(ui::RecordField::text("折旧月数：", "tzjys", "zc_zjys", 4).withFilter());
    add<QLineEdit>(ui::RecordField::text("供应商：", "tghs", "zc_ghs", 32).withFilter());
    add<QLineEdit>(ui::RecordField::text("内部分类：", "tnbfl", "zc_nbfl", 32).withFilter());
    add<QLineEdit>(ui::RecordField::text("规格型号：", "tggxh", "zc_ggxh", 32).withFilter());
    add<QLineEdit>(ui::RecordField::text("附加说明：", "tnote", "zc_note", 100).withFilter());
    comUser = add<QComboBox>(ui::RecordField::choice("经办人：", "comUser", "u_name"));
    fieldLayout()->addRow(QString(), new QLabel("正数代表资产增加，负数代表资产减少", this));
    setButtons("增加(F5)", "btnOK", "退出(Esc)", "btnExit");
    tbh->installEventFilter(this);
}

// Looks up the number when the focus leaves tbh, then passes the event on, so the edit still
// handles its own focus loss. Qt also sends FocusOut when another window becomes active, so the
// lookup can run repeatedly for one number.
bool TF_Gdzc_Zj::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tbh && event->type() == QEvent::FocusOut) tbhExit();
    return ui::RecordDialog::eventFilter(watched, event);
}

void TF_Gdzc_Zj::FormActivate() {
    const Session& session = business::session();
    // Zero means "add" throughout the dialog. Mode "modi" with key "57" gives 57; another mode, or
    // a key that is not a number, gives 0.
    id_ = session.dialogMode == "modi" ? session.dialogKey.toLongLong() : 0;
    setMode(id_ == 0 ? Mode::Add : Mode::Modify);
    // The handler is stored by name: the items carry the name as their code.
    forms::fillCxComboWhere(comUser, "jxc_user", "u_name", QString(),
                            db::Statement("where u_name is not null and u_name <> ''"), "id", "u_name");
    // Emptied after the combo is filled and before a record is loaded, so nothing from an earlier
    // opening remains. Index -1 leaves the handler unchosen, which acceptRecord passes on as an
    // empty name.
    clearFields();
    comUser->setCurrentIndex(-1);
    if (id_ != 0) {
        const db::ResultSet rows =
            schema::database().select(db::Statement("select zc_bh, zc_mc, zc_rq, zc_lx, zc_dw, zc_je, zc_bm, "
                                                    "zc_zjys, zc_ghs, zc_nbfl, zc_ggxh, zc_note, "
                                                    "u_name from jxc_gdzc where id = ?",
                                                    {id_}));
        if (!rows.isEmpty()) {
            ui::RecordValues record;
            for (int column = 0; column < rows.columnCount(); ++column)
                record.insert(rows.columns().at(column).name, rows.valueAt(0, column));
            // Replaces the raw value with a QDate for the date field: "2024-03-05 00:00:00" is cut
            // to "2024-03-05". The 2 is the place of zc_rq in the select above, so the two must
            // move together.
            record.insert("zc_rq", QDate::fromString(rows.textAt(0, 2).left(10), "yyyy-MM-dd"));
            loadValues(record);
        }
    }
    tbh->setFocus();
}

void TF_Gdzc_Zj::tbhExit() {
    AssetEntry first = firstAssetRow(tbh->text());
    // An unknown number leaves the other fields as typed.
    if (first.isEmpty()) return;
    // The number is taken out so that loading does not write over what the user has just entered
    // in tbh.
    first.remove("zc_bh");
    first.insert("zc_rq", QDate::fromString(first.value("zc_rq").toString().left(10), "yyyy-MM-dd"));
    loadValues(first);
}

// Turns the date into text and the handler into the chosen name before the check. A refusal text
// is shown and nothing is stored.
bool TF_Gdzc_Zj::acceptRecord() {
    AssetEntry entry = values();
    entry.insert("zc_rq", value("zc_rq").toDate().toString("yyyy-MM-dd"));
    entry.insert("u_name", comUser->currentIndex() >= 0 ? comUser->currentText() : QString());
    const QString refusal = assetEntryRefusal(entry);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    // Both branches leave the row's id in dialogKey, since showAsset() reads it there to restore
    // the focus.
    if (id_ == 0)
        business::session().dialogKey = QString::number(addAsset(entry));
    else {
        modifyAsset(id_, entry);
        business::session().dialogKey = QString::number(id_);
    }
    return true;
}

} // namespace finance
