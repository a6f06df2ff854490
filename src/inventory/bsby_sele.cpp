/*
 * Edits the quantity and note of a single loss or overflow line, in a mode read from the session
 * on activation. FormActivate works out the target document, loads the row and the goods' details
 * into the fields and keeps mode, id, number and goods in members. btnOKClick depends on those
 * members to decide where the values go: staged rows are written directly to jxc_tempspxf,
 * document lines go through changeAdjustmentLine, which can refuse them.
 */
#include "inventory/bsby_sele.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "inventory/adjustments.h"
#include "inventory/bsby.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace inventory {

namespace {

QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TF_Bsby_Sele::TF_Bsby_Sele(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Bsby_Sele");
    setWindowTitle("商品信息(商品报损)");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    lblGoods = valueLabel(this, "lblGoods");
    lblName = valueLabel(this, "lblName");
    lblSize = valueLabel(this, "lblSize");
    lblUnit = valueLabel(this, "lblUnit");
    lblColour = valueLabel(this, "lblColour");
    lblRemark = valueLabel(this, "lblRemark");
    lblMaker = valueLabel(this, "lblMaker");
    lblStock = valueLabel(this, "lblStock");
    fields->addRow("商品编号：", lblGoods);
    fields->addRow("商品名称：", lblName);
    fields->addRow("规格型号：", lblSize);
    fields->addRow("单        位：", lblUnit);
    fields->addRow("颜        色：", lblColour);
    fields->addRow("备        注：", lblRemark);
    fields->addRow("生产厂商：", lblMaker);
    fields->addRow("当前库存：", lblStock);
    tQty = ui::makeCodeEdit(this, "tQty", 9);
    fields->addRow("数        量：", tQty);
    tNote = ui::makeCodeEdit(this, "tNote", 64);
    fields->addRow("备        注：", tNote);
    outer->addLayout(fields);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Bsby_Sele::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

// The caller must have set dialogMode, dialogKey and goodsCaller in the session before the form
// opens, because they are read here and the save works from the copies.
void TF_Bsby_Sele::FormActivate() {
    const business::Session& s = business::session();
    mode_ = s.dialogMode;
    TF_Bsby* form = ui::FormRegistry::instance().formAs<TF_Bsby>("TF_Bsby");
    const AdjustmentTarget target = form ? form->target(s.goodsCaller) : AdjustmentTarget{};
    const AdjustmentTables& t = adjustmentTables(target.prefix);
    lines_ = t.lines;
    column_ = t.column;
    number_ = target.number;
    entry_ = target.entry;
    if (mode_ == "bsby_add" && form)
        setWindowTitle("商品信息(" + adjustmentTables(form->entryPrefix()).kindName + ")");
    tNote->clear();

    // A new staged row starts with quantity 1 and an empty note; the editing modes replace both
    // when their row is found.
    double quantity = 1;
    QString note;
    id_ = 0;
    // dialogKey changes its meaning with the mode: a goods code when adding, a row id otherwise.
    if (mode_ == "bsby_add") {
        goods_ = s.dialogKey;
    } else {
        id_ = s.dialogKey.toLongLong();
        // A staged row is looked up by id and working-rows key together, so an id under another
        // key finds nothing. Both queries return goods, quantity and note in the same order, which
        // lets the code below read them by position. With column_ "bs" the second one selects
        // bs_sl and bs_note.
        const db::ResultSet row =
            mode_ == "bsby_modi"
                ? schema::database().select(
                      db::Statement("select g_sn, ts_sl, ts_note from jxc_tempspxf where id=? and a_name=?",
                                    {id_, business::workRowsKey()}))
                : schema::database().select(db::Statement(
                      QString("select g_sn, %1_sl, %1_note from %2 where id=?").arg(column_, lines_), {id_}));
        goods_ = row.isEmpty() ? QString() : row.textAt(0, 0);
        if (!row.isEmpty()) {
            quantity = row.valueAt(0, 1).toDouble();
            note = row.textAt(0, 2);
        }
    }
    const db::ResultSet goods =
        schema::database().select(db::Statement("select g_name, gg_name, dw_name, color_name, g_bz, g_sccs "
                                                "from jxc_goods where g_sn=? order by id limit 1",
                                                {goods_}));
    lblGoods->setText(goods_);
    // The labels must stand in the order of the select list: column 0, g_name, goes to lblName and
    // column 5, g_sccs, to lblMaker.
    QList<QLabel*> labels{lblName, lblSize, lblUnit, lblColour, lblRemark, lblMaker};
    for (int c = 0; c < labels.size(); ++c)
        labels[c]->setText(goods.isEmpty() ? QString() : goods.textAt(0, c));
    lblStock->setText(business::getStockQty(target.warehouse, goods_));
    // Shows at least two decimals and more when cs_cbjs is larger: quantity 1 reads 1.00 with
    // cs_cbjs 0 and 1.0000 with 4.
    tQty->setText(QString::number(quantity, 'f', qMax(2, business::systemParams().cs_cbjs)));
    tNote->setText(note);
    tQty->setFocus();
    tQty->selectAll();
}

void TF_Bsby_Sele::btnOKClick() {
    const double quantity = tQty->text().trimmed().toDouble();
    if (quantity == 0) {
        ui::showRefusal("数量不能为0，重新输入！");
        tQty->setFocus();
        return;
    }
    const QString note = business::cleanInputKeepBrackets(tNote->text().trimmed());
    if (mode_ == "bsby_add" || mode_ == "bsby_modi") {
        db::Connection& db = schema::database();
        db::Transaction tx(db);
        if (mode_ == "bsby_add")
            db.exec(db::Statement(
                "insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, ts_note, a_name) "
                "values (?, 0, ?, 0, 0, ?, ?)",
                {goods_, quantity, note, business::workRowsKey()}));
        else
            db.exec(db::Statement("update jxc_tempspxf set ts_sl=?, ts_note=? where id=? and a_name=?",
                                  {quantity, note, id_, business::workRowsKey()}));
        // Reached only when the statement succeeded; an exception from exec skips the commit.
        tx.commit();
    } else {
        // A refusal leaves the form open with the typed values, so the operator can correct them.
        try {
            changeAdjustmentLine(number_, entry_, id_, quantity, note);
        } catch (const business::Refusal& refused) {
            ui::showRefusal(refused.message());
            return;
        }
    }
    closeForm(QDialog::Accepted);
}

} // namespace inventory
