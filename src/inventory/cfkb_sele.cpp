/*
 * Loads one goods item with its cost and quantity, lets the operator change them, and writes the
 * result to the working table jxc_tempspxf or to a document's lines. Activation takes mode and key
 * from the session, number and date from the main form's target, then loads the row, sets the
 * warehouse and fills in the cost last, because the proposed cost depends on the warehouse.
 * Confirmation tests the quantity and uses the same mode to choose where to write. Split and
 * bundle share this code and differ by kind_ and the split-only widgets, which stay null for a
 * bundle.
 */
#include "inventory/cfkb_sele.h"

#include "business/combos.h"
#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/warehouses.h"
#include "inventory/cfkb.h"
#include "inventory/cfkb_add.h"
#include "platform/db/transaction.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace inventory {

namespace {

QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// Prints six decimals and cuts the trailing zeros, with the point if nothing is left behind it:
// 12.5 becomes "12.500000" and then "12.5", 100 becomes "100.000000" and then "100". The zeros of
// a whole number survive because the point stands between them and the end of the text.
QString numberText(double value) {
    return QString::number(value, 'f', 6).remove(QRegularExpression("\\.?0+$"));
}

} // namespace

CompositionLineEditor::CompositionLineEditor(QWidget* parent, Composition kind, const char* objectName,
                                             const QString& caption)
    : ui::FormBase(parent), kind_(kind) {
    setObjectName(objectName);
    setWindowTitle(caption);
    const bool split = kind_ == Composition::Split;
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    lblGoods = valueLabel(this, "lblGoods");
    lblName = valueLabel(this, "lblName");
    lblSize = valueLabel(this, "lblSize");
    lblUnit = valueLabel(this, "lblUnit");
    lblMaker = valueLabel(this, "lblMaker");
    lblColour = valueLabel(this, "lblColour");
    lblStock = valueLabel(this, "lblStock");
    lblNote = valueLabel(this, "lblNote");
    fields->addRow("商品编号：", lblGoods);
    fields->addRow("商品名称：", lblName);
    fields->addRow("规格型号：", lblSize);
    fields->addRow("单        位：", lblUnit);
    fields->addRow("生产厂商：", lblMaker);
    fields->addRow("颜        色：", lblColour);
    fields->addRow("当前库存：", lblStock);
    fields->addRow("备        注：", lblNote);
    if (split) {
        lblPreset = valueLabel(this, "lblPreset");
        lblPresetCaption = new QLabel("预设进价：", this);
        fields->addRow(lblPresetCaption, lblPreset);
        comCk = new QComboBox(this);
        comCk->setObjectName("comCk");
        fields->addRow("入库仓库：", comCk);
        // The signal also fires when code fills the combo or selects an entry. The filling_ flag
        // keeps those changes from replacing the cost; a change by the operator gets through.
        connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling_) comCkChange();
        });
    }
    tCost = ui::makeCodeEdit(this, "tCost", 20);
    lblCostCaption = new QLabel(split ? "拆分成本：" : "捆绑成本：", this);
    fields->addRow(lblCostCaption, tCost);
    if (split) fields->addRow(new QLabel("拆分成本是拆分商品的成本价", this));
    tQty = ui::makeCodeEdit(this, "tQty", 20);
    fields->addRow("数量：", tQty);
    outer->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    outer->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &CompositionLineEditor::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

TF_Cfkb_Sele::TF_Cfkb_Sele(QWidget* parent)
    : CompositionLineEditor(parent, Composition::Split, "TF_Cfkb_Sele", "商品信息(商品拆分)") {}

TF_Cfkb_Sele2::TF_Cfkb_Sele2(QWidget* parent)
    : CompositionLineEditor(parent, Composition::Bundle, "TF_Cfkb_Sele2", "商品信息(商品捆绑)") {}

// A split reads the combo live, so a new choice counts at once. A bundle has no combo and keeps
// the warehouse that FormActivate stored.
QString CompositionLineEditor::warehouse() const {
    return comCk ? ui::comboCode(comCk) : warehouse_;
}

void CompositionLineEditor::FormActivate() {
    const business::Session& s = business::session();
    mode_ = s.dialogMode;
    key_ = s.dialogKey;
    auto& registry = ui::FormRegistry::instance();
    TF_Cfkb* form = registry.formAs<TF_Cfkb>("TF_Cfkb");
    // The session's caller tells which tab of the main form asked, and so which document's date
    // and number apply. Without an open main form the target is a default one.
    const CompositionTarget target = form ? form->target(s.goodsCaller) : CompositionTarget{};
    date_ = target.date;
    number_ = target.number;
    const CompositionTables& t = tablesOf(kind_);
    const QString c = t.column;

    // The goods, and for a written row its values and warehouse.
    db::ResultSet row;
    // Both selects return goods, unit cost, quantity and warehouse in this order, since the code
    // below reads them by position whichever table they came from. For a split the first one reads
    // cf_dj and cf_sl from jxc_cfsp. The working table holds the warehouse in ghs_sn.
    if (mode_ == "cfkb" || mode_ == "cfkb_sh")
        row = schema::database().select(
            db::Statement(QString("select g_sn, %1_dj, %1_sl, ck_sn from %2 where id=?").arg(c, t.lines),
                          {key_.toLongLong()}));
    else if (mode_ == "cfkb_modi")
        row = schema::database().select(
            db::Statement("select g_sn, ts_dj, ts_sl, ghs_sn from jxc_tempspxf where id=? and a_name=?",
                          {key_.toLongLong(), business::workRowsKey()}));
    // In add mode the key is the goods number itself; in the other modes it is a row id and the
    // goods come from the row, or stay empty if the row is gone.
    goods_ = mode_ == "cfkb_add" ? key_ : (row.isEmpty() ? QString() : row.textAt(0, 0));
    // A row that exists keeps its own warehouse. A new bundle component takes the one of the open
    // picker; a new split line gets its warehouse from the combo further down.
    if (!row.isEmpty())
        warehouse_ = row.textAt(0, 3);
    else if (auto* picker = registry.formAs<TF_Cfkb_Add2>("TF_Cfkb_Add2");
             picker && kind_ == Composition::Bundle)
        warehouse_ = picker->lineWarehouse();

    const db::ResultSet goods = schema::database().select(
        db::Statement("select g_name, gg_name, dw_name, g_sccs, color_name, g_kc, g_bz, g_scjj, g_pjjj from "
                      "jxc_goods where g_sn=? order by id limit 1",
                      {goods_}));
    lblGoods->setText(goods_);
    // Goods that are not found give empty texts, which show as 0 in the numeric fields.
    auto goodsText = [&](int column) { return goods.isEmpty() ? QString() : goods.textAt(0, column); };
    lblName->setText(goodsText(0));
    lblSize->setText(goodsText(1));
    lblUnit->setText(goodsText(2));
    lblMaker->setText(goodsText(3));
    lblColour->setText(goodsText(4));
    lblStock->setText(numberText(goodsText(5).toDouble()));
    lblNote->setText(goodsText(6));
    if (lblPreset) lblPreset->setText("￥" + goodsText(7) + "元");
    // The goods' g_pjjj is a first value: add mode replaces it with the cost at the document's
    // date, and a loaded row replaces it with its stored cost.
    tCost->setText(numberText(goodsText(8).toDouble()));

    // Set around the whole fill, since filling, the default and the row's own warehouse can each
    // trigger comCkChange.
    filling_ = true;
    if (comCk) {
        forms::fillWarehouseCombo(comCk, false);
        // The default warehouse is looked up by its displayed name, with the first entry as
        // fallback. The row's warehouse is selected afterwards, by code, so that it wins over the
        // default.
        int at = comCk->findText(business::getDefaultWarehouseName());
        comCk->setCurrentIndex(at >= 0 ? at : (comCk->count() > 0 ? 0 : -1));
        if (!row.isEmpty()) ui::selectComboCode(comCk, warehouse_);
    }
    filling_ = false;
    // This has to follow the combo setup: for a split, warehouse() reads the combo, and an earlier
    // call would propose the cost of the wrong warehouse.
    if (mode_ == "cfkb_add") {
        tQty->setText("1");
        tCost->setText(numberText(business::getCostAtDate(goods_, warehouse(), date_)));
    } else if (!row.isEmpty()) {
        tCost->setText(numberText(row.valueAt(0, 1).toDouble()));
        tQty->setText(numberText(row.valueAt(0, 2).toDouble()));
    }

    // Without the right to see costs the field is hidden, not emptied. btnOKClick still reads it,
    // so the line is written with the proposed or stored cost.
    const bool costs = business::systemParams().canSeeCostPrice;
    tCost->setVisible(costs);
    lblCostCaption->setVisible(costs);
    if (lblPreset) {
        lblPreset->setVisible(costs);
        lblPresetCaption->setVisible(costs);
    }
    tQty->setFocus();
    tQty->selectAll();
}

void CompositionLineEditor::comCkChange() {
    // Another warehouse, another cost: a cost typed before does not carry over.
    tCost->setText(numberText(business::getCostAtDate(goods_, warehouse(), date_)));
}

void CompositionLineEditor::btnOKClick() {
    // Text that is no number converts to 0, so the tests below refuse an empty or unreadable
    // quantity as well.
    const double quantity = tQty->text().trimmed().toDouble();
    if (kind_ == Composition::Split && quantity == 0) {
        ui::showRefusal("数量不能为0！");
        tQty->setFocus();
        return;
    }
    if (kind_ == Composition::Bundle) {
        if (quantity <= 0) {
            ui::showRefusal("数量不能为0或负数！");
            tQty->setFocus();
            return;
        }
        // The limit is the figure the label shows, loaded on activation. With 5 in the label, 5
        // passes and 6 is refused.
        if (quantity > lblStock->text().toDouble()) {
            ui::showRefusal("被捆绑商品的数量不能大于库存数量！");
            tQty->setFocus();
            return;
        }
    }
    const double cost = tCost->text().trimmed().toDouble();
    const double amount = lineAmount(quantity, cost);
    const QString workKey = business::workRowsKey();
    // A bundle component keeps the warehouse it was picked from.
    const bool movesWarehouse = kind_ == Composition::Split;
    if (mode_ == "cfkb_add" || mode_ == "cfkb_modi") {
        db::Transaction tx(schema::database());
        // Working rows carry the work key in a_name, which is how later reads and writeStagedLines
        // find them. The warehouse goes into ghs_sn and becomes the line's ck_sn when the rows are
        // copied.
        if (mode_ == "cfkb_add") {
            schema::database().exec(db::Statement("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, "
                                                  "ts_dzl, a_name, ghs_sn) values (?, ?, ?, ?, 1, ?, ?)",
                                                  {goods_, cost, quantity, amount, workKey, warehouse()}));
        } else {
            // The placeholders are positional, so values must be appended in the order in which
            // the text grows: the optional warehouse before the id and the work key.
            QString sql = "update jxc_tempspxf set ts_dj=?, ts_sl=?, ts_zje=?";
            QVariantList values{cost, quantity, amount};
            if (movesWarehouse) {
                sql += ", ghs_sn=?";
                values << warehouse();
            }
            // The work key in the condition limits the update to this program's own working rows,
            // even if the id belongs to another one.
            values << key_.toLongLong() << workKey;
            schema::database().exec(db::Statement(sql + " where id=? and a_name=?", values));
        }
        tx.commit();
    } else {
        // changeCompositionLine checks the document before it updates, so a refusal has written
        // nothing. The early return keeps the dialog open with the typed values.
        try {
            changeCompositionLine(
                kind_, {number_, mode_ != "cfkb_sh", key_.toLongLong(), cost, quantity, warehouse()});
        } catch (const business::Refusal& refused) {
            ui::showRefusal(refused.message());
            return;
        }
    }
    closeForm(QDialog::Accepted);
}

} // namespace inventory
