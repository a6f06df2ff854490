/*
 * Edits one exchange line: how much of a goods is given out and taken back, and at which prices.
 * FormActivate takes the mode and goods code from the session and the document data from the
 * exchange form, then fills the inputs from the price rules or from the stored row. OK checks
 * quantities, prices and stock, has the amounts computed, and writes to the working rows or to
 * jxc_xshhsp according to the mode. The id of the row is read again from the picker or the
 * exchange form at that moment, so they must keep it while the dialog is open.
 */
#include "sales/xshh_sele.h"

#include "business/combos.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/formats.h"
#include "forms/lineeditor.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "sales/salesrules.h"
#include "sales/xshh.h"
#include "sales/xshh_add.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

namespace {

ui::CurrencyEdit* number(QWidget* parent, const char* objectName) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(objectName);
    edit->setMaxLength(9);
    return edit;
}

// Text "0" or "false" in whatever case counts as off, and other text as on, a blank one included.
bool switchedOff(const QString& value) {
    return value == "0" || value.compare("False", Qt::CaseInsensitive) == 0;
}

} // namespace

TF_Xshh_Sele::TF_Xshh_Sele() {
    setObjectName("TF_Xshh_Sele");
    setWindowTitle("商品信息(商品销售)");
    Q_XsLs.setConnection(&schema::database());
    auto* outer = new QVBoxLayout(this);
    auto* goods = new QGroupBox("商品信息", this);
    auto* goodsForm = new QFormLayout(goods);
    const auto info = [goodsForm](const QString& caption, const char* objectName) {
        auto* label = new QLabel;
        label->setObjectName(objectName);
        goodsForm->addRow(caption, label);
        return label;
    };
    gsn = info("商品编号：", "gsn");
    gname = info("商品名称：", "gname");
    ggname = info("规格型号：", "ggname");
    dwname = info("单        位：", "dwname");
    gsccs = info("生产厂商：", "gsccs");
    colorname = info("颜        色：", "colorname");
    gbz = info("备        注：", "gbz");
    gkc = info("当前库存：", "gkc");
    outer->addWidget(goods);
    auto* inputs = new QFormLayout;
    tsl = number(this, "tsl");
    tgsj = number(this, "tgsj");
    tsl2 = number(this, "tsl2");
    tgsj2 = number(this, "tgsj2");
    tbz = new QLineEdit(this);
    tbz->setObjectName("tbz");
    tbz->setMaxLength(32);
    inputs->addRow("换出数量：", tsl);
    inputs->addRow("换出单价：", tgsj);
    inputs->addRow("退回数量：", tsl2);
    inputs->addRow("退回单价：", tgsj2);
    inputs->addRow("备注：", tbz);
    outer->addLayout(inputs);
    outer->addWidget(new QLabel("客户消费该商品记录"));
    gridHistory = new ui::Grid(this);
    gridHistory->setObjectName("gridHistory");
    gridHistory->addColumn("ls_xsrq", "销售日期");
    gridHistory->addColumn("gl_djh", "单据号");
    gridHistory->addColumn("ls_dj", "销售单价");
    gridHistory->addColumn("ls_sl", "数量");
    gridHistory->addColumn("ls_zje", "总金额");
    gridHistory->setQuery(&Q_XsLs);
    outer->addWidget(gridHistory, 1);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "退出(Esc)", "btnCancel");
    outer->addLayout(ui::buttonRow({btnOK, btnCancel}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Xshh_Sele::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(gridHistory, &ui::Grid::rowActivated, this, &TF_Xshh_Sele::historyChosen);
    bindKey(Qt::Key_F5, btnOK);
}

void TF_Xshh_Sele::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    business::Session& session = business::session();
    mode_ = session.dialogMode;
    goods_ = session.dialogKey;
    target_ = SalesTarget{};
    TF_Xshh* form = exchangeForm();
    if (form) target_ = form->target(session.goodsCaller);
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_bz from jxc_goods where g_sn=? "
        "order by id limit 1",
        {goods_}));
    const QList<QLabel*> labels{gsn, gname, ggname, dwname, gsccs, colorname, gbz};
    // The i-th label takes the i-th column, so the label list and the select list must keep the
    // same order. An unknown goods code blanks the labels.
    for (int i = 0; i < labels.size(); ++i)
        labels[i]->setText(goods.isEmpty() ? QString() : goods.textAt(0, i));
    gkc->setText(business::getStockQty(target_.warehouse, goods_));
    // The preset or level price, then the customer's own price on a new row; the goods taken
    // back at the same price.
    double price = unitPriceFor(goods_, QString(), target_.customer).price;
    double backPrice = price;
    double out = 1;
    double back = 1;
    QString note;
    db::ResultSet row;
    if (mode_ == "spxs_add") {
        // The customer's own price replaces the rule price on both sides: with 20 from the rules
        // and 18 for the customer, both edits start at 18. An empty answer means there is none,
        // while "0" is taken as a price of 0.
        const QString proposed = business::getCustomerPrice(target_.customer, goods_);
        if (!proposed.isEmpty()) price = proposed.toDouble();
        backPrice = price;
    } else if (mode_ == "spxs_modi") {
        const TF_Xshh_Add* picker = exchangePicker();
        // This select and the one in the other branch return price out, price back, quantity out,
        // quantity back and note in that order, because the block below reads either result by
        // position. If no row is found, the rule price and a quantity of 1 on both sides remain.
        row = schema::database().select(db::Statement(
            "select ts_dj, ts_taxdj, ts_sl, ts_lsj, ts_note from jxc_tempspxf where id=? and a_name=?",
            {picker ? picker->rowUnderEdit() : 0, picker ? picker->workingKey() : QString()}));
    } else {
        row = schema::database().select(
            db::Statement("select ls_dj, ls_dj2, ls_sl, ls_sl2, ls_bz from jxc_xshhsp where id=?",
                          {form ? form->lineUnderEdit() : 0}));
    }
    if (!row.isEmpty()) {
        price = row.valueAt(0, 0).toDouble();
        backPrice = row.valueAt(0, 1).toDouble();
        out = row.valueAt(0, 2).toDouble();
        back = row.valueAt(0, 3).toDouble();
        note = row.textAt(0, 4);
    }
    for (ui::CurrencyEdit* edit : {tgsj, tgsj2}) {
        edit->setDecimalPlaces(params.cs_xsws);
        forms::setMoneyEditFormat(edit);
    }
    for (ui::CurrencyEdit* edit : {tsl, tsl2}) {
        edit->setDecimalPlaces(params.cs_cbjs);
        forms::setQtyEditFormat(edit);
    }
    tgsj->setValue(price);
    tgsj2->setValue(backPrice);
    tsl->setValue(out);
    tsl2->setValue(back);
    tbz->setText(note);

    db::Statement history("select h.ls_xsrq, l.gl_djh, l.ls_dj, l.ls_sl, l.ls_zje from jxc_lsxssp l join "
                          "jxc_lsxsd h on h.gl_djh=l.gl_djh where l.g_sn=?",
                          {goods_});
    // Unless cs_activate is switched off, the history is narrowed to the target customer;
    // otherwise the last ten sales lines of the goods are shown whoever bought them.
    if (!switchedOff(params.cs_activate)) {
        history.sql += " and h.kh_sn=?";
        history.bind(target_.customer);
    }
    history.sql += " order by l.id desc limit 10";
    Q_XsLs.setStatement(history);
    Q_XsLs.open();
    gridHistory->refresh();

    // Hiding an edit does not empty it: btnOKClick still reads its value, so an operator without
    // the price right saves the price loaded above.
    const bool prices = params.canSeeSalePrice;
    for (ui::CurrencyEdit* edit : {tgsj, tgsj2}) {
        edit->setVisible(prices);
        edit->setEnabled(business::isOn(params.cs_xgdj));
    }
    for (const char* column : {"ls_dj", "ls_zje"})
        gridHistory->column(column)->setVisible(prices);
    tsl->setFocus();
}

// Columns 2 and 3 of the history select are ls_dj and ls_sl, so a change of that select list has
// to be followed here. The quantity and price taken back are left as they are.
void TF_Xshh_Sele::historyChosen(int row) {
    if (row < 0 || !Q_XsLs.isOpen()) return;
    tgsj->setValue(Q_XsLs.data().valueAt(row, 2).toDouble());
    tsl->setValue(Q_XsLs.data().valueAt(row, 3).toDouble());
}

void TF_Xshh_Sele::btnOKClick() {
    const double out = tsl->value();
    const double back = tsl2->value();
    // One side may be 0: out 0 with back 2 is a mere return and passes, as does out 2 with back 0.
    if (out == 0 && back == 0) {
        ui::showInfo("数量不能为0，重新输入！");
        return;
    }
    if (out < 0 || back < 0) {
        ui::showInfo("数量不能小于0，重新输入！");
        return;
    }
    if (tgsj->value() < 0 || tgsj2->value() < 0) {
        ui::showInfo("价格不能小于0，重新输入！");
        return;
    }
    // Only what is given out leaves the stock shown.
    if (out > gkc->text().toDouble()) {
        // gkc holds the stock read at activation, and the quantity taken back is not set against
        // it: with stock 5, out 6 and back 3 this branch is entered. cs_kc then decides between a
        // refusal and a question.
        if (switchedOff(business::systemParams().cs_kc)) {
            ui::showInfo("库存数量小于销售数量，不能出库！");
            return;
        }
        if (!ui::askYesNo("库存数量小于销售数量，销售后将产生负库存，继续销售吗?")) return;
    }
    // The unit cost is read now, so changing an existing line also replaces the cost stored with
    // it.
    const forms::ExchangeLine line =
        forms::LineEditor().exchanged({.quantityOut = out,
                                       .priceOut = tgsj->value(),
                                       .quantityBack = back,
                                       .priceBack = tgsj2->value(),
                                       .unitCost = business::getStockCost(goods_, target_.warehouse)});
    const QString note = business::cleanInput(tbz->text().trimmed());
    db::Connection& db = schema::database();
    TF_Xshh* form = exchangeForm();
    if (mode_ == "spxs_add") {
        // ts_dzl is set to 1 because the picker's row statement lists rows with ts_dzl above 0,
        // and copyPicks passes it on as ls_dzl.
        if (TF_Xshh_Add* picker = exchangePicker())
            picker->appendWorkingRow({{"g_sn", goods_},
                                      {"ts_dj", line.priceOut},
                                      {"ts_taxdj", line.priceBack},
                                      {"ts_sl", out},
                                      {"ts_lsj", back},
                                      {"ts_zje", line.total},
                                      {"ts_dzl", 1.0},
                                      {"ts_cbj", line.unitCost},
                                      {"ts_zcb", line.totalCost},
                                      {"ts_note", note}});
    } else if (mode_ == "spxs_modi") {
        if (TF_Xshh_Add* picker = exchangePicker()) {
            db::Transaction tx(db);
            // The operator key beside the id confines the update to this operator's own working
            // rows. g_sn and ts_dzl are not touched, as the goods of a row does not change here.
            db.exec(db::Statement("update jxc_tempspxf set ts_dj=?, ts_taxdj=?, ts_sl=?, ts_lsj=?, ts_zje=?, "
                                  "ts_cbj=?, ts_zcb=?, ts_note=? where id=? and a_name=?",
                                  {line.priceOut, line.priceBack, out, back, line.total, line.unitCost,
                                   line.totalCost, note, picker->rowUnderEdit(), picker->workingKey()}));
            tx.commit();
        }
    } else if ((mode_ == "spxs" || mode_ == "spxs_modish") && form) {
        // Writes a stored line, of the exchange under entry or of a pending one. In the second
        // case the line and the document amounts commit together, so that they cannot drift apart
        // when a step fails.
        db::Transaction tx(db);
        db.exec(
            db::Statement("update jxc_xshhsp set ls_dj=?, ls_dj2=?, ls_sl=?, ls_sl2=?, ls_zje=?, ls_cbj=?, "
                          "ls_zcb=?, ls_bz=? where id=?",
                          {line.priceOut, line.priceBack, out, back, line.total, line.unitCost,
                           line.totalCost, note, form->lineUnderEdit()}));
        if (mode_ == "spxs_modish") {
            // The line becomes the current operator's; the pending document's amounts follow.
            db.exec(db::Statement("update jxc_xshhsp set a_name=? where id=?",
                                  {business::session().a_name, form->lineUnderEdit()}));
            // Has to follow the line update, whose new total it must take in.
            updatePendingExchangeAmounts(target_.number);
        }
        tx.commit();
    }
    closeForm(QDialog::Accepted);
}

// Once the query is closed, historyChosen ignores a row because of its isOpen test; the next
// activation builds and opens the query anew.
void TF_Xshh_Sele::FormClose() {
    Q_XsLs.close();
}

} // namespace sales
