/*
 * Offers open purchase or sales lines for a note, stages the chosen ones and edits a single line's
 * quantity and date. At activation both forms ask the note form for their target, and side_ picks
 * texts, tables and stock rules. Picks wait in jxc_tempspxf2 until acceptPicks writes them; the
 * picker empties that table when it opens and when picks are abandoned. It passes mode and link to
 * the editor through the session, and the editor writes to the staging rows or straight to the
 * note. After staging rows change, openStaged has to run, as the grid and the whole-document
 * button depend on it.
 */
#include "inventory/notelines.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/columns.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace inventory {

namespace {

const char* const duplicateText = "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！";

// Same text form as the date box and the t_jhrq values written from it.
QString today() {
    return QDate::currentDate().toString("yyyy-MM-dd");
}

} // namespace

// ---- the picker ----

NotePicker::NotePicker(NoteSide side, const char* objectName, const QString& caption, QWidget* parent)
    : ui::Picker(parent, objectName, caption), side_(side) {
    Q_Staged.setConnection(&schema::database());
    setMultiSelect(true);
    // The aliases g and s refer to the tables named in source.from, so both variants of that text
    // have to keep them.
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name", "s.g_sptm"});
    addClassTree("tvClass", "g.gc_sn");
    ui::Grid* staged = addWorkingRows("gridStaged");
    staged->setQuery(&Q_Staged);
    btnAddSelected = ui::makeButton(this, "加入所选商品", "btnAddSelected");
    btnModi = ui::makeButton(this, "修改(F9)", "btnModi");
    btnDel = ui::makeButton(this, "删除(Del)", "btnDel");
    btnWhole = ui::makeButton(this, side == NoteSide::Receipt ? "整单入库" : "整单出库", "btnWhole");
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");
    for (QPushButton* b : {btnAddSelected, btnModi, btnDel, btnWhole, btnOK, btnCancel})
        bottomLayout()->addWidget(b);
    connect(btnAddSelected, &QPushButton::clicked, this, &NotePicker::btnAddSelectedClick);
    connect(btnModi, &QPushButton::clicked, this, &NotePicker::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &NotePicker::btnDelClick);
    connect(btnWhole, &QPushButton::clicked, this, &NotePicker::btnWholeClick);
    connect(btnOK, &QPushButton::clicked, this, &NotePicker::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
}

void NotePicker::FormActivate() {
    // Without this reset, a picker shown again after an accepted run would close without asking
    // about newly staged rows.
    confirmed_ = false;
    NoteForm* form = noteForm(side_);
    target_ = form ? form->target(business::session().goodsCaller) : NoteTarget{};
    searchBox()->clear();
    searchBox()->setFocus();

    const bool receipt = side_ == NoteSide::Receipt;
    ui::PagedFetch::Source source;
    // id2 and the document number are more than display: linkAt and the duplicate check read them
    // from the grid, so they must stay selected even when a column is hidden.
    source.columns =
        receipt ? "s.id, s.id2, s.g_sn, g.g_name, s.dw_name, g.gg_name, s.jh_sl, s.jh_rksl, s.j_sn"
                : "s.id, s.id2, s.g_sn, g.g_name, s.dw_name, g.gg_name, s.ls_sl, s.ls_cksl, s.gl_djh";
    source.from =
        receipt ? "jxc_jhsp s join jxc_jhd h on h.j_sn=s.j_sn join jxc_goods g on g.g_sn=s.g_sn"
                : "jxc_lsxssp s join jxc_lsxsd h on h.gl_djh=s.gl_djh join jxc_goods g on g.g_sn=s.g_sn";
    // The open rule is the one openCondition builds in noteentry.cpp: 10 ordered, 6 moved and 4
    // cancelled is not listed. Both texts take warehouse, partner and reserved code in this order,
    // matching the values bound below.
    source.where = db::Statement(
        receipt ? "h.j_status=1 and h.ck_sn=? and h.ghs_sn=? and coalesce(g.g_jy, 0)=0 and s.g_sn<>? and "
                  "s.jh_sl>coalesce(s.jh_rksl, 0)+coalesce(s.jh_qxsl, 0)"
                : "h.ls_status=1 and h.ck_sn=? and h.kh_sn=? and coalesce(g.g_jy, 0)=0 and s.g_sn<>? and "
                  "s.ls_sl>coalesce(s.ls_cksl, 0)+coalesce(s.ls_qxsl, 0)",
        {target_.warehouse, target_.partner, business::reservedGoodsCode});
    source.key = "s.id";
    source.order = receipt ? "s.j_sn, s.g_sn" : "s.gl_djh, s.g_sn";
    source.sortable = {{"g_sn", "s.g_sn"}, {"g_name", "g.g_name"}};
    setSource(schema::database(), source);

    classTree()->clear();
    QTreeWidgetItem* all = addClass(nullptr, "全部商品", QString());
    // Classes without a parent are left out, and the rest hang directly below the root entry
    // whatever their depth.
    const db::ResultSet classes = schema::database().select(
        db::Statement("select gc_name, gc_sn from jxc_goodsclass where coalesce(gc_pid, 0)<>0 order by id"));
    for (int i = 0; i < classes.recordCount(); ++i)
        addClass(all, classes.textAt(i, 0), classes.textAt(i, 1));
    all->setExpanded(true);
    classTree()->setCurrentItem(all);
    requery();

    using forms::ColumnFormat;
    forms::applyColumns(
        grid(), {{"g_sn", "商品编号"},
                 {"g_name", "商品名称"},
                 {"dw_name", "单位"},
                 {"gg_name", "规格型号"},
                 {receipt ? "jh_sl" : "ls_sl", receipt ? "进货数量" : "销售数量", ColumnFormat::Quantity},
                 {receipt ? "jh_rksl" : "ls_cksl", receipt ? "入库数量" : "出库数量", ColumnFormat::Quantity},
                 {receipt ? "j_sn" : "gl_djh", receipt ? "单据号" : "销售单号"}});
    for (const char* hidden : {"id", "id2"})
        if (ui::GridColumn* column = grid()->column(hidden)) column->setVisible(false);

    // Removes rows left from an earlier run, which would otherwise show up as picks and be written
    // to this note; it must come before openStaged reads the table.
    business::clearOperatorTemp();
    openStaged();
}

void NotePicker::openStaged() {
    // id and ghs_sn get no caption but are needed: deleting uses the row id, and editing uses the
    // link held in ghs_sn. The left join keeps a row visible even if its goods record is gone.
    Q_Staged.setStatement(
        db::Statement("select t.id, t.ghs_sn, t.g_sn, g.g_name, t.dw_name, t.ts_sl, t.t_zp, "
                      "t.t_jhrq from jxc_tempspxf2 t left join jxc_goods g on g.g_sn=t.g_sn "
                      "where t.a_name=? order by t.id",
                      {business::workRowsKey()}));
    Q_Staged.open();
    workingGrid()->refresh();
    using forms::ColumnFormat;
    forms::applyColumns(
        workingGrid(),
        {{"g_sn", "商品编号", ColumnFormat::Plain, forms::PriceTag::None, ui::Summary::Count, "商品数:0"},
         {"g_name", "商品名称"},
         {"dw_name", "单位"},
         {"ts_sl", "数量", ColumnFormat::Quantity, forms::PriceTag::None, ui::Summary::Sum},
         {"t_zp", "单据号"},
         {"t_jhrq", "交货日期"}});
    // Comes last because it depends on the count just read.
    showWholeButton();
}

// A whole document is offered only for a note under entry with nothing staged and no lines,
// because takeWholeDocument first deletes the operator's lines under the number.
void NotePicker::showWholeButton() {
    NoteForm* form = noteForm(side_);
    btnWhole->setVisible(target_.entry && stagedCount() == 0 && form && form->lineCount() == 0);
}

// A query not opened yet counts as no rows.
int NotePicker::stagedCount() const {
    return Q_Staged.isOpen() ? Q_Staged.recordCount() : 0;
}

qlonglong NotePicker::linkAt(int row) const {
    return grid()->value(row, "id2").toLongLong();
}

// False means the run must stop, because the stock rule refused or the operator said no. It does
// not mean that this row alone was skipped.
bool NotePicker::stageDirectly(int row) {
    const SourceLine line = sourceLine(side_, linkAt(row));
    // A line that can't be loaded, for example because its goods were disabled since the list was
    // read, is passed over and the run goes on.
    if (!line.found) return true;
    const double quantity = line.quantity - line.moved;
    // Compared in base units: 3 boxes of 12 need 36, so a stock of 30 is too little. With cs_kc
    // off that is refused, with it on the operator decides. Receipts add stock and skip the test.
    if (side_ == NoteSide::Issue &&
        quantity * line.factor > business::getStockQty(target_.warehouse, line.goods).toDouble()) {
        if (!business::isOn(business::systemParams().cs_kc)) {
            ui::showRefusal("出库数量不能大于库存数量！");
            return false;
        }
        if (!ui::askYesNo("出库数量大于库存数量，继续出库吗？")) return false;
    }
    stageLine(side_, line, quantity, today());
    return true;
}

void NotePicker::pickRows(const QList<int>& rows) {
    if (rows.isEmpty()) return;
    // A single row goes to the editor unless cs_tmzdsc is on; then it is staged directly, like
    // several rows.
    if (rows.size() == 1 && !business::isOn(business::systemParams().cs_tmzdsc)) {
        btnAddSelectedClick();
        return;
    }
    bool duplicateShown = false;
    for (int row : rows) {
        const qlonglong link = linkAt(row);
        const QString source = grid()->value(row, side_ == NoteSide::Receipt ? "j_sn" : "gl_djh").toString();
        // A duplicate is skipped and the run continues; the flag keeps ten duplicates from showing
        // ten messages.
        if (alreadyPicked(side_, target_.number, link, source)) {
            if (!duplicateShown) ui::showRefusal(duplicateText);
            duplicateShown = true;
            continue;
        }
        // One refusal ends the whole run and closes the picker; the rows after it are not tried.
        if (!stageDirectly(row)) {
            closeForm();
            return;
        }
    }
    openStaged();
}

void NotePicker::btnAddSelectedClick() {
    const QList<int> rows = pickedRows();
    if (rows.isEmpty()) return;
    if (rows.size() >= 2) {
        // Several rows take their whole open quantities at once.
        bool duplicateShown = false;
        for (int row : rows) {
            const QString source =
                grid()->value(row, side_ == NoteSide::Receipt ? "j_sn" : "gl_djh").toString();
            if (alreadyPicked(side_, target_.number, linkAt(row), source)) {
                if (!duplicateShown) ui::showRefusal(duplicateText);
                duplicateShown = true;
                continue;
            }
            if (!stageDirectly(row)) {
                closeForm();
                return;
            }
        }
        openStaged();
        return;
    }
    // A single row is not staged here: the editor does that in its add mode, after the operator
    // has set quantity and date.
    const int row = rows.first();
    const QString source = grid()->value(row, side_ == NoteSide::Receipt ? "j_sn" : "gl_djh").toString();
    if (alreadyPicked(side_, target_.number, linkAt(row), source)) {
        ui::showRefusal(duplicateText);
        return;
    }
    openEditor("add", linkAt(row));
}

void NotePicker::openEditor(const QString& mode, qlonglong link) {
    // The scope has to live until openForm returns, since the editor reads mode and link from the
    // session when it activates. goodsCaller is not set here, so the editor asks for its target
    // under the caller already in the session.
    business::DialogScope scope{{&business::Session::dialogMode, mode},
                                {&business::Session::dialogKey, QString::number(link)}};
    ui::openForm(side_ == NoteSide::Receipt ? "TF_Cgrk_Sele" : "TF_Spck_Sele");
    // Read again whether or not the editor was accepted.
    openStaged();
}

void NotePicker::changeWorkingRow(int row) {
    // ghs_sn holds the link to the source line, not the id of the staging row, which is what the
    // editor expects as its key.
    openEditor("staged", Q_Staged.data().valueAt(row, Q_Staged.data().columnIndex("ghs_sn")).toLongLong());
}

void NotePicker::btnModiClick() {
    changeWorking();
}

void NotePicker::deleteWorkingRow(int row) {
    if (!ui::askYesNo("您确定要删除当前选中的商品吗！")) return;
    db::Transaction tx(schema::database());
    // Work key and id must both match, so a row staged under another key is not touched.
    schema::database().exec(db::Statement(
        "delete from jxc_tempspxf2 where id=? and a_name=?",
        {Q_Staged.data().valueAt(row, Q_Staged.data().columnIndex("id")), business::workRowsKey()}));
    tx.commit();
    openStaged();
}

void NotePicker::btnDelClick() {
    deleteWorking();
}

void NotePicker::acceptPicks() {
    NoteForm* form = noteForm(side_);
    if (!form) return;
    // For a note under entry the form is asked for the number at this moment; a pending note keeps
    // the one fetched at activation. Without a number the picker stays open and the picks stay
    // staged.
    const QString number = target_.entry ? form->target(form->callerTagOf(true)).number : target_.number;
    if (number.isEmpty()) return;
    try {
        writeStagedLines(side_, number);
    } catch (const business::Refusal& refused) {
        // The refusal comes before anything is written, so the picker stays open with its staged
        // rows intact.
        ui::showRefusal(refused.message());
        return;
    }
    if (target_.entry) form->linesWritten(true);
    // Set before closing, so that FormCloseQuery does not ask about picks that are already on the
    // note.
    confirmed_ = true;
    closeForm(QDialog::Accepted);
}

void NotePicker::btnOKClick() {
    acceptPicks();
}

void NotePicker::btnWholeClick() {
    NoteForm* form = noteForm(side_);
    // The focused row only names the document; which rows are selected does not matter, and all
    // open lines of that document are taken, listed here or not.
    const int row = grid()->focusedRow();
    if (!form || row < 0 || !target_.entry) return;
    const QString source = grid()->value(row, side_ == NoteSide::Receipt ? "j_sn" : "gl_djh").toString();
    if (side_ == NoteSide::Issue) {
        const QString shortGoods = goodsShortOfStock(source);
        if (!shortGoods.isEmpty()) {
            // The question is reached only with cs_kc on. With it off, go is false without asking
            // and the refusal below is shown instead; either way a no closes the picker with the
            // note unchanged.
            const bool go =
                business::isOn(business::systemParams().cs_kc) &&
                ui::askYesNo("至少有一种商品库存小于出库数量，\r\n\r\n如：‘" + shortGoods + "’继续出库吗？");
            if (!business::isOn(business::systemParams().cs_kc))
                ui::showRefusal("至少有一种商品库存小于出库数量，\r\n\r\n如：‘" + shortGoods +
                                "’不能整单出库！");
            if (!go) {
                closeForm();
                return;
            }
        }
    }
    takeWholeDocument(side_, form->target(form->callerTagOf(true)).number, source);
    form->linesWritten(true);
    confirmed_ = true;
    closeForm(QDialog::Accepted);
}

bool NotePicker::FormCloseQuery() {
    // Nothing can be lost: the picks are on the note, or there are none.
    if (confirmed_ || stagedCount() == 0) return true;
    return ui::mayCloseUnsaved(
        "当前单据还未保存，是否保存？",
        [this] {
            acceptPicks();
            return true;
        },
        [] {
            // Staged picks live in the database, so closing the window would not drop them; they
            // are deleted here when the operator declines to save.
            db::Transaction tx(schema::database());
            business::clearOperatorTemp();
            tx.commit();
        });
}

// ---- the line editor ----

NoteLineEditor::NoteLineEditor(NoteSide side, const char* objectName, const QString& caption, QWidget* parent)
    : ui::FormBase(parent), side_(side) {
    setObjectName(objectName);
    setWindowTitle(caption);
    const bool receipt = side == NoteSide::Receipt;
    auto* form = new QFormLayout;
    // Creates the label, stores it in the given member and appends its row, so the order of the
    // calls below is the order on screen.
    auto label = [&](QLabel*& member, const char* name, const QString& caption) {
        member = new QLabel(this);
        member->setObjectName(name);
        form->addRow(caption, member);
    };
    label(lblGoods, "lblGoods", "商品编号：");
    label(lblName, "lblName", "商品名称：");
    label(lblSize, "lblSize", "规格型号：");
    label(lblUnit, "lblUnit", "单位：");
    label(lblColour, "lblColour", "颜色：");
    label(lblMaker, "lblMaker", "生产厂商：");
    label(lblNote, "lblNote", "备注：");
    label(lblStock, "lblStock", "当前库存：");
    label(lblOrdered, "lblOrdered", receipt ? "进货数量：" : "销售数量：");
    label(lblMoved, "lblMoved", receipt ? "已入库数：" : "已出库数：");
    label(lblSource, "lblSource", receipt ? "进货单号：" : "销售单号：");
    label(lblBatch, "lblBatch", "制造单号：");
    tQty = new QLineEdit(this);
    tQty->setObjectName("tQty");
    // No minus key: a note line never takes a negative quantity.
    auto* validator = new QDoubleValidator(0, 1e12, 6, tQty);
    // Keeps out exponent forms such as 1e5. Zero can still be typed; btnOKClick turns it down.
    validator->setNotation(QDoubleValidator::StandardNotation);
    tQty->setValidator(validator);
    form->addRow(receipt ? "入库数量：" : "出库数量：", tQty);
    dateJh = new QDateEdit(this);
    dateJh->setObjectName("dateJh");
    dateJh->setCalendarPopup(true);
    dateJh->setDisplayFormat("yyyy-MM-dd");
    form->addRow("交货日期：", dateJh);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    auto* outer = new QVBoxLayout(this);
    // The field layout must stay the first item, because FormActivate fetches it by index 0 to
    // reach the batch caption.
    outer->addLayout(form);
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &NoteLineEditor::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

void NoteLineEditor::FormActivate() {
    const business::Session& s = business::session();
    mode_ = s.dialogMode;
    NoteForm* form = noteForm(side_);
    target_ = form ? form->target(s.goodsCaller) : NoteTarget{};
    // The key is the source line's id2 in each mode, also when a note line or staging row is
    // edited; those are found through this link.
    line_ = sourceLine(side_, s.dialogKey.toLongLong());
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_name, gg_name, color_name, g_sccs, g_bz from jxc_goods where g_sn=? order by id limit 1",
        {line_.goods}));
    auto at = [&](int c) { return goods.isEmpty() ? QString() : goods.textAt(0, c); };
    lblGoods->setText(line_.goods);
    lblName->setText(at(0));
    lblSize->setText(at(1));
    lblColour->setText(at(2));
    lblMaker->setText(at(3));
    lblNote->setText(at(4));
    lblUnit->setText(line_.unit);
    // Base units, read once: btnOKClick compares with this figure, the one the operator sees.
    stock_ = business::getStockQty(target_.warehouse, line_.goods).toDouble();
    lblStock->setText(QString::number(stock_));
    lblOrdered->setText(QString::number(line_.quantity));
    lblMoved->setText(QString::number(line_.moved));
    lblSource->setText(line_.sourceNumber);
    lblBatch->setText(line_.batch);
    const bool batchShown = side_ == NoteSide::Issue && business::isOn(business::systemParams().cs_scjh);
    lblBatch->setVisible(batchShown);
    // The caption is a separate widget and would stay behind alone if only the value label were
    // hidden.
    if (auto* form = qobject_cast<QFormLayout*>(layout()->itemAt(0)->layout()))
        if (QWidget* caption = form->labelForField(lblBatch)) caption->setVisible(batchShown);

    // Defaults for a new row. The entry, pending and staged modes replace both with the stored
    // values, and keep them if their row no longer exists.
    double quantity = line_.quantity - line_.moved;
    QString date = today();
    if (mode_ == "entry" || mode_ == "pending") {
        const db::ResultSet row = schema::database().select(
            db::Statement(QString("select %1, t_jhrq from %2 where gl_djh=? and id2=? order by id limit 1")
                              .arg(side_ == NoteSide::Receipt ? "rk_sl" : "ck_sl",
                                   side_ == NoteSide::Receipt ? "jxc_rksp" : "jxc_cksp"),
                          {target_.number, line_.link}));
        if (!row.isEmpty()) {
            quantity = row.valueAt(0, 0).toDouble();
            date = row.textAt(0, 1);
        }
    } else if (mode_ == "staged") {
        stagedLine(line_.link, quantity, date);
    }
    tQty->setText(QString::number(quantity));
    // Only the first ten characters are parsed, so a time after the date does no harm; an empty or
    // unreadable date shows today.
    const QDate shown = QDate::fromString(date.left(10), "yyyy-MM-dd");
    dateJh->setDate(shown.isValid() ? shown : QDate::currentDate());
    tQty->setFocus();
    tQty->selectAll();
}

void NoteLineEditor::btnOKClick() {
    // Without a source line there is no limit or factor to work with, so OK does nothing.
    if (!line_.found) return;
    const double quantity = tQty->text().trimmed().toDouble();
    const bool receipt = side_ == NoteSide::Receipt;
    // Ordered 10 with 4 moved accepts 6, as 10 is not below 9.9999995, and refuses 6.001. The
    // margin absorbs rounding noise in the doubles. In the entry and pending modes the same limit
    // applies.
    if (line_.quantity < quantity + line_.moved - 0.0000005) {
        ui::showRefusal(receipt ? "入库数量不能大于进货数量！" : "出库数量不能大于销售数量！");
        return;
    }
    // Empty text converts to 0 and is caught here too. Negative receipts are held off by the
    // validator.
    if (receipt ? quantity == 0 : quantity <= 0) {
        ui::showRefusal(receipt ? "数量不能为0！" : "数量必须大于0！");
        return;
    }
    // Quantity is converted to base units before it meets the stock. Unlike the checks above,
    // which keep the dialog open for a correction, a refusal or a no here closes it without
    // writing.
    if (!receipt && quantity * line_.factor > stock_) {
        if (!business::isOn(business::systemParams().cs_kc)) {
            ui::showRefusal("出库数量不能大于库存数量！");
            closeForm();
            return;
        }
        if (!ui::askYesNo("出库数量大于库存数量，出库后库存会出现负数，继续吗？")) {
            closeForm();
            return;
        }
    }
    const QString date = dateJh->date().toString("yyyy-MM-dd");
    // These two modes change the note itself at once; add and staged touch only the staging rows,
    // which reach the note when the picker is accepted. Pending also puts the line under the
    // current operator's name.
    if (mode_ == "entry" || mode_ == "pending") {
        try {
            changeNoteLine(side_, target_.number, line_.link, quantity, line_.factor, date,
                           mode_ == "pending");
        } catch (const business::Refusal& refused) {
            // The dialog stays open, and because it does not close as accepted, the opener is not
            // told of a change.
            ui::showRefusal(refused.message());
            return;
        }
    } else if (mode_ == "add") {
        stageLine(side_, line_, quantity, date);
    } else if (mode_ == "staged") {
        changeStagedLine(line_.link, quantity, line_.factor, date);
    }
    closeForm(QDialog::Accepted);
}

} // namespace inventory
