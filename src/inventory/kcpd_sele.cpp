/*
 * Edits the counted quantity of one goods item and writes it to a staging row or a count line.
 * FormActivate copies mode and key from the session and loads the goods, count and stock into
 * members; btnOKClick works from those members, so activation has to come first. Staging rows are
 * written here in a transaction, while count lines go through changeCountLine, which may refuse.
 */
#include "inventory/kcpd_sele.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "inventory/kcpd.h"
#include "inventory/stocktaking.h"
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

TF_Kcpd_Sele::TF_Kcpd_Sele(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Kcpd_Sele");
    setWindowTitle("盘点商品设置");
    auto* outer = new QVBoxLayout(this);
    lblGoods = new QLabel(this);
    lblGoods->setObjectName("lblGoods");
    outer->addWidget(lblGoods);
    auto* fields = new QFormLayout;
    lblStock = new QLabel(this);
    lblStock->setObjectName("lblStock");
    tQty = ui::makeCodeEdit(this, "tQty", 20);
    fields->addRow("当前库存：", lblStock);
    fields->addRow("盘点数量：", tQty);
    outer->addLayout(fields);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Kcpd_Sele::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

void TF_Kcpd_Sele::FormActivate() {
    const business::Session& s = business::session();
    mode_ = s.dialogMode;
    key_ = s.dialogKey;
    TF_Kcpd* form = ui::FormRegistry::instance().formAs<TF_Kcpd>("TF_Kcpd");
    const CountTarget target = form ? form->target(s.goodsCaller) : CountTarget{};
    warehouse_ = target.warehouse;
    number_ = target.number;
    double count = 0;
    // In add mode the key is the goods code itself; in the other modes it is a row id, and the
    // goods code is read from that row.
    if (mode_ == "kcpd_add") {
        goods_ = key_;
    } else {
        const QString table = mode_ == "kcpd_modi" ? "jxc_tempspxf2" : "jxc_kcpdsp";
        const QString column = mode_ == "kcpd_modi" ? "ts_sl" : "pd_sl";
        const db::ResultSet row = schema::database().select(db::Statement(
            QString("select g_sn, %1 from %2 where id=?").arg(column, table), {key_.toLongLong()}));
        // A row that is gone leaves the goods code empty and the count at 0.
        goods_ = row.isEmpty() ? QString() : row.textAt(0, 0);
        count = row.isEmpty() ? 0 : row.valueAt(0, 1).toDouble();
    }
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_sn, g_name, gg_name, dw_name, color_name, g_sccs, g_bz from jxc_goods where g_sn=? limit 1",
        {goods_}));
    QStringList shown;
    const QStringList captions{"商品编号：", "商品名称：", "规格型号：", "单位：",
                               "颜色：",     "生产厂商：", "备注："};
    // c indexes the captions and the selected columns alike, so both lists must keep the same
    // order. Unknown goods leave the label empty.
    for (int c = 0; !goods.isEmpty() && c < captions.size(); ++c)
        shown << captions[c] + goods.textAt(0, c);
    lblGoods->setText(shown.join("\n"));
    stock_ = countedStock(goods_, warehouse_).physical;
    const int places = business::systemParams().cs_cbjs;
    lblStock->setText(QString::number(stock_, 'f', places));
    // A new row proposes the stock as its count, so confirming it unchanged records no difference
    // beyond the rounding to cs_cbjs decimals.
    tQty->setText(QString::number(mode_ == "kcpd_add" ? stock_ : count, 'f', places));
    tQty->selectAll();
    tQty->setFocus();
}

void TF_Kcpd_Sele::btnOKClick() {
    bool number = false;
    // An emptied box fails the conversion and is refused, not taken as a count of zero; a typed 0
    // passes both checks, since nothing may be left on the shelf.
    const double count = tQty->text().trimmed().toDouble(&number);
    if (!number) {
        ui::showRefusal("请输入正确的盘点数量！");
        tQty->setFocus();
        return;
    }
    if (count < 0) {
        ui::showRefusal("数量不能为负数！");
        tQty->setFocus();
        return;
    }
    db::Connection& db = schema::database();
    if (mode_ == "kcpd_add" || mode_ == "kcpd_modi") {
        db::Transaction tx(db);
        if (mode_ == "kcpd_add") {
            // The staging columns are reused: ts_dj holds the stock, ts_dzl the cost, ts_zje the
            // amount and ts_je the book stock. The stock is the figure shown to the operator; cost
            // and book stock are read at this moment.
            const CountedStock stock = countedStock(goods_, warehouse_);
            db.exec(db::Statement(
                "insert into jxc_tempspxf2 (g_sn, ts_dj, ts_sl, ts_dzl, ts_zje, ts_je, a_name) values "
                "(?, ?, ?, ?, ?, ?, ?)",
                {goods_, stock_, count, stock.cost, countAmount(stock.cost, count, stock_), stock.book,
                 business::workRowsKey()}));
        } else {
            // The amount is worked out from the cost and stock kept in the row, so a changed count
            // stays measured against the figures it was staged with. If the row is gone, nothing
            // is written.
            const db::ResultSet row = db.select(
                db::Statement("select ts_dzl, ts_dj from jxc_tempspxf2 where id=?", {key_.toLongLong()}));
            if (!row.isEmpty())
                db.exec(db::Statement(
                    "update jxc_tempspxf2 set ts_sl=?, ts_zje=? where id=? and a_name=?",
                    {count, countAmount(row.valueAt(0, 0).toDouble(), count, row.valueAt(0, 1).toDouble()),
                     key_.toLongLong(), business::workRowsKey()}));
        }
        tx.commit();
    } else if (mode_ == "kcpd" || mode_ == "kcpd_modi2") {
        // A refusal leaves the dialog open with the typed count still in it.
        try {
            changeCountLine(number_, mode_ == "kcpd", key_.toLongLong(), count);
        } catch (const business::Refusal& refused) {
            ui::showRefusal(refused.message());
            return;
        }
    }
    closeForm(QDialog::Accepted);
}

} // namespace inventory
