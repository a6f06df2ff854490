/*
 * Lets the operator pick materials from a supplier's outsourcing orders, gather them with their
 * quantities in a staging list, and write them to an adjustment in one go. On activation the
 * picker asks TF_Wftz for its target, empties the operator's temporary rows, searches the orders
 * and shows the staging list. Each pick, change or deletion goes to the database first and the
 * list is then read again, so the grid shows stored rows. Confirming hands the target's number and
 * warehouse to confirmAdjustments. The quantity editor TF_Wftz_Sele serves this picker and the
 * document form alike, and its mode decides which row it changes.
 */
#include "outsourcing/wftz_add.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/columns.h"
#include "outsourcing/outsourcing.h"
#include "platform/db/transaction.h"
#include "platform/db/valuetext.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace outsourcing {

namespace {

// Used both for showing the two dates and for the text passed to the search. Year first with fixed
// widths means that text order equals date order.
const char* const dateFormat = "yyyy-MM-dd";

// Looked up at each use, not kept as a pointer. The result can be null, and both callers test for
// it.
TF_Wftz* adjustmentForm() {
    return ui::FormRegistry::instance().formAs<TF_Wftz>("TF_Wftz");
}

} // namespace

TF_Wftz_Add::TF_Wftz_Add(QWidget* parent) : ui::Picker(parent, "TF_Wftz_Add", "调整商品添加") {
    Q_Staged.setConnection(&schema::database());
    // The prefixes m, gm and gp are table aliases that adjustableMaterialsFrom has to define;
    // changing an alias there means changing it here.
    setSearchColumns({"gp.g_name", "gp.g_jm", "gm.g_jm", "m.pl_gsn", "m.gl_djh", "gm.g_name"});
    setSearchLabel("可以输入商品编号、商品名称、名称简码进行查询");
    auto* period = new QHBoxLayout;
    lblGhs = new QLabel(this);
    lblGhs->setObjectName("lblGhs");
    date1 = new QDateEdit(this);
    date2 = new QDateEdit(this);
    for (QDateEdit* edit : {date1, date2}) {
        edit->setDisplayFormat(dateFormat);
        edit->setCalendarPopup(true);
    }
    date1->setObjectName("date1");
    date2->setObjectName("date2");
    btnSearch1 = ui::makeButton(this, "查询(F2)", "btnSearch1");
    period->addWidget(new QLabel("外发厂商：", this));
    period->addWidget(lblGhs);
    period->addWidget(new QLabel("发单日期：", this));
    period->addWidget(date1);
    period->addWidget(new QLabel("至", this));
    period->addWidget(date2);
    period->addWidget(btnSearch1);
    period->addStretch();
    topLayout()->addLayout(period);
    ui::Grid* staged = addWorkingRows("gridStaged");
    // The grid is tied to the query object itself, so openStaged only has to reopen Q_Staged and
    // refresh the grid.
    staged->setQuery(&Q_Staged);
    btnSele = ui::makeButton(this, "加入所选商品(F8)", "btnSele");
    btnModi = ui::makeButton(this, "修改(F9)", "btnModi");
    btnDel = ui::makeButton(this, "删除(Del)", "btnDel");
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");
    for (QPushButton* b : {btnSele, btnModi, btnDel, btnOK, btnCancel})
        bottomLayout()->addWidget(b);
    connect(btnSearch1, &QPushButton::clicked, this, &TF_Wftz_Add::btnSearch1Click);
    bindKey(Qt::Key_F2, [this] { btnSearch1Click(); });
    connect(btnSele, &QPushButton::clicked, this, &TF_Wftz_Add::btnSeleClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Wftz_Add::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Wftz_Add::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_Wftz_Add::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
}

// The order matters: target_ and both dates must be set before btnSearch1Click, which builds its
// condition from them.
void TF_Wftz_Add::FormActivate() {
    TF_Wftz* form = adjustmentForm();
    target_ = form ? form->target(business::session().goodsCaller) : AdjustmentTarget{};
    lblGhs->setText(target_.supplierName);
    const QDate today = QDate::currentDate();
    // Goes to the first of this month, then back one month: on 15 March the period starts on 1
    // February, on 10 January it starts on 1 December of the year before. Day 1 exists in each
    // month, so addMonths never has to shorten the date.
    date1->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    date2->setDate(today);
    searchBox()->clear();
    {
        // Cancel only closes the picker and leaves staged rows where they are, so the clearing is
        // done at the next opening. It is committed before openStaged reads the list.
        db::Transaction tx(schema::database());
        business::clearOperatorTemp();
        tx.commit();
    }
    btnSearch1Click();
    openStaged();
}

// Builds the source anew from the target's supplier and the two dates, so it serves the first
// search as well as each later press of the button or F2. Rows with the highest id come first.
void TF_Wftz_Add::btnSearch1Click() {
    ui::PagedFetch::Source source;
    source.columns = adjustableMaterialsColumns;
    source.from = adjustableMaterialsFrom;
    source.where = adjustableMaterialsCondition(target_.supplier, date1->date().toString(dateFormat),
                                                date2->date().toString(dateFormat));
    source.key = "m.id";
    source.order = "m.id desc";
    setSource(schema::database(), source);
    requery();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        grid(), {{"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
                 {"product_name", "加工产品"},
                 {"pl_gsn", "配料编号"},
                 {"g_name", "配料"},
                 {"pl_zsl", "需要数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                 {"pl_zcb", "总成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
                 {"de_name", "外发部门"},
                 {"state", "状态"}});
}

// Called after whatever may have changed the staged rows; it reads them all again and does not
// patch the grid.
void TF_Wftz_Add::openStaged() {
    Q_Staged.setStatement(stagedAdjustmentsStatement());
    Q_Staged.open();
    workingGrid()->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        workingGrid(),
        {{"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
         {"pl_gsn", "配料编号"},
         {"g_name", "配料名称"},
         {"pl_zsl", "调整数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum}});
}

int TF_Wftz_Add::stagedCount() const {
    return Q_Staged.isOpen() ? Q_Staged.recordCount() : 0;
}

// Returns 0 when no row has the focus, which AutoSelect takes as nothing to stage.
qlonglong TF_Wftz_Add::focusedMaterialId() const {
    const int row = grid()->focusedRow();
    return row < 0 ? 0 : grid()->value(row, "id").toLongLong();
}

// What id refers to depends on the mode: with "add" it is the order material's id from the search
// grid, with "staged" the id of the staging row. The editor reads the three values from the
// session in its FormActivate, so they must be set before openForm. The list is read again even if
// the editor was cancelled.
void TF_Wftz_Add::openEditor(const QString& mode, const QString& material, qlonglong id) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, material},
                                    {&business::Session::dialogRef, QString::number(id)}};
        ui::openForm("TF_Wftz_Sele");
    }
    openStaged();
}

void TF_Wftz_Add::btnSeleClick() {
    const int row = grid()->focusedRow();
    if (row < 0) return;
    openEditor("add", grid()->value(row, "pl_gsn").toString(), focusedMaterialId());
}

void TF_Wftz_Add::AutoSelect() {
    const qlonglong id = focusedMaterialId();
    if (id <= 0) return;
    stageAdjustment(id, 1);
    openStaged();
}

// The rows passed only show that something was picked; both branches work on the grid's focused
// row. With the setting on, the material is staged at once with quantity 1, otherwise the editor
// asks for the quantity.
void TF_Wftz_Add::pickRows(const QList<int>& rows) {
    if (rows.isEmpty()) return;
    if (business::isOn(business::systemParams().cs_tmzdsc))
        AutoSelect();
    else
        btnSeleClick();
}

// Cells are found by column name, so the order of columns in the staged SELECT may change as long
// as pl_gsn and id stay in it.
void TF_Wftz_Add::changeWorkingRow(int row) {
    const db::ResultSet& staged = Q_Staged.data();
    openEditor("staged", staged.textAt(row, staged.columnIndex("pl_gsn")),
               staged.valueAt(row, staged.columnIndex("id")).toLongLong());
}

void TF_Wftz_Add::btnModiClick() {
    changeWorking();
}

void TF_Wftz_Add::deleteWorkingRow(int row) {
    if (!ui::askYesNo("您确定要删除当前选中的物料吗！")) return;
    db::Transaction tx(schema::database());
    // The id is taken from the result still open, since row positions may shift once openStaged
    // has read the list again.
    schema::database().exec(db::Statement("delete from jxc_scjgdpltmp where id=?",
                                          {Q_Staged.data().valueAt(row, Q_Staged.data().columnIndex("id"))}));
    tx.commit();
    openStaged();
}

void TF_Wftz_Add::btnDelClick() {
    deleteWorking();
}

void TF_Wftz_Add::acceptPicks() {
    btnOKClick();
}

void TF_Wftz_Add::btnOKClick() {
    TF_Wftz* form = adjustmentForm();
    // The entry document's number again: another operator may have taken it since the opening.
    if (form && target_.entry) target_.number = form->target("wftz").number;
    // Without a document number nothing is written and the picker stays open.
    if (target_.number.isEmpty()) return;
    try {
        // A refusal is shown and the method returns, so the picker stays open and the operator can
        // correct the staged rows and confirm again.
        confirmAdjustments(target_.number, target_.warehouse);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    openStaged();
    closeForm(QDialog::Accepted);
}

// ---- the line editor ----

TF_Wftz_Sele::TF_Wftz_Sele(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Wftz_Sele");
    setWindowTitle("物料调整");
    auto* column = new QVBoxLayout(this);
    // The labels go into goods in the order of the captions, and FormActivate fills label i from
    // column i of its SELECT. The eight captions and eight columns must stay in step: index 4 is
    // the manufacturer and g_sccs, index 6 the stock and g_kc.
    auto* fields = new QFormLayout;
    for (const char* caption : {"物料编号：", "物料名称：", "规格型号：", "单位：", "生产厂商：", "颜色：",
                                "当前库存：", "备注："}) {
        auto* label = new QLabel(this);
        fields->addRow(caption, label);
        goods << label;
    }
    tsl = ui::makeCodeEdit(this, "tsl", 9);
    fields->addRow("调整数量", tsl);
    column->addLayout(fields);
    column->addWidget(new QLabel("注：正数为增加物料，负数为减少(退回)物料。", this));
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "退出(Esc)", "btnCancel");
    column->addLayout(ui::buttonRow({btnOK, btnCancel}));
    bindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_Wftz_Sele::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
}

// Loads the material and, for a row that already exists, its present quantity. The modes "add" and
// "staged" come from the picker, "entry" and "pending" from the document form's openLineEditor.
void TF_Wftz_Sele::FormActivate() {
    const business::Session& session = business::session();
    mode_ = session.dialogMode;
    id_ = session.dialogRef.toLongLong();
    const db::ResultSet row = schema::database().select(db::Statement(
        "select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_kc, g_bz from jxc_goods where g_sn=? "
        "order by id limit 1",
        {session.dialogKey}));
    for (int i = 0; i < goods.size(); ++i)
        goods[i]->setText(row.isEmpty() ? QString() : row.textAt(0, i));
    // Stays empty for "add", so a new pick starts with a blank quantity.
    QString preset;
    if (mode_ == "staged")
        preset = schema::getValue(db::Statement("select pl_zsl from jxc_scjgdpltmp where id=?", {id_}));
    // Cleared at each activation: only the two document modes set it, and a number from an earlier
    // line must not reach btnOKClick in another mode.
    number_.clear();
    if (mode_ == "entry" || mode_ == "pending") {
        const db::ResultSet line = schema::database().select(
            db::Statement("select pl_zsl, gl_djh from jxc_wftzdpl where id=?", {id_}));
        preset = line.isEmpty() ? QString() : line.textAt(0, 0);
        number_ = line.isEmpty() ? QString() : line.textAt(0, 1);
    }
    tsl->setText(preset);
    tsl->setFocus();
    // With the text selected, the first key typed replaces the old quantity.
    tsl->selectAll();
}

// A blank field counts as 0. "add" creates a staging row from the order material; the other modes
// change the row named by id_, and whatever is neither "staged" nor "entry" is treated as a
// pending line.
void TF_Wftz_Sele::btnOKClick() {
    const QString typed = tsl->text().trimmed();
    const double quantity = typed.isEmpty() ? 0 : business::toNumber(typed);
    try {
        if (mode_ == "add")
            stageAdjustment(id_, quantity);
        else
            changeAdjustment(mode_ == "staged"  ? AdjustmentRow::Staged
                             : mode_ == "entry" ? AdjustmentRow::EntryLine
                                                : AdjustmentRow::PendingLine,
                             id_, quantity, number_);
    } catch (const business::Refusal& refused) {
        // The editor stays open after a refusal, with the typed quantity still in the field.
        ui::showRefusal(refused.message());
        tsl->setFocus();
        return;
    }
    closeForm(QDialog::Accepted);
}

} // namespace outsourcing
