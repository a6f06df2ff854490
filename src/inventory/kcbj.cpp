/*
 * Lists goods that have fallen under their minimum stock and, for the focused row, the stock
 * movements of the chosen period, and lets the user set a new minimum. The form hands the base
 * class two lambdas, one for the list and one for the lower grid, which read the controls when
 * they run. The change button passes the focused goods number to the dialog, which loads the
 * record, writes the new minimum in a transaction and returns; the list is then queried again.
 */
#include "inventory/kcbj.h"

#include "business/texthelpers.h"
#include "inventory/stockalarm.h"
#include "platform/db/transaction.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace inventory {

TF_Kcbj::TF_Kcbj(QWidget* parent) : forms::QueryForm("库存报警查询", parent) {
    setObjectName("TF_Kcbj");
    resize(900, 600);
    const int index = addView("库存报警查询", {.period = true, .lowerGrid = true});
    View& v = view(index);
    cxGrid = v.grid;
    cxGrid->setObjectName("cxGrid");
    historyGrid = v.lower;
    historyGrid->setObjectName("historyGrid");
    lblGoodsName = v.lowerCaption;
    v.templateName = "kcbj";
    using forms::ColumnFormat;
    using forms::PriceTag;
    using ui::Summary;
    v.columns = {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::None, "商品合计："},
                 {"g_name", "商品名称", ColumnFormat::Plain, PriceTag::None, Summary::Count, "0"},
                 {"dw_name", "单位"},
                 {"gg_name", "商品规格"},
                 {"kc", "当前库存", ColumnFormat::Quantity},
                 {"g_zdkc", "最低库存", ColumnFormat::Quantity},
                 {"g_scjj", "最近进价", ColumnFormat::Money, PriceTag::CostPrice},
                 {"g_sccs", "生产厂商"}};
    v.lowerColumns = {{"rq", "日期", ColumnFormat::Plain, PriceTag::None, Summary::None, "单据合计："},
                      {"djh", "单据号"},
                      {"dnote", "说明"},
                      {"ghskh", "供货商/客户"},
                      {"rksl", "入库数", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
                      {"cksl", "出库数", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
                      {"ck_name", "仓库"},
                      {"u_name", "经办人"},
                      {"a_name", "操作员"}};
    tkey = addKeywordBox("输入商品相关信息进行查询：", "tkey", {});
    addWarehouseBox("当前仓库：");
    // The controls are read when the lambda runs, so a changed warehouse or keyword takes effect
    // with the next query without rebuilding the view.
    v.statement = [this] {
        return stockAlarmStatement(ui::comboCode(warehouseBox), business::cleanInput(keyword(tkey)));
    };
    // The lower grid uses the same warehouse as the list, but the period limits this history
    // alone: the list above is the present state.
    v.detail = [this](int row) {
        return stockHistoryStatement(cxGrid->value(row, "g_sn").toString(), ui::comboCode(warehouseBox),
                                     periodBegin(0), periodEnd(0));
    };
    btnModi = ui::makeButton(this, "修改数量", "btnModi");
    optionStrip()->addStretch();
    optionStrip()->addWidget(btnModi);
    connect(btnModi, &QPushButton::clicked, this, &TF_Kcbj::btnModiClick);
    // searched() is called directly to renew the caption for the new row; no query of the list is
    // started.
    connect(cxGrid, &ui::Grid::focusedRowChanged, this, [this] { searched(0); });
}

QString TF_Kcbj::focusedGoods() const {
    const int row = cxGrid->focusedRow();
    return row < 0 ? QString() : cxGrid->value(row, "g_sn").toString();
}

// Runs after a query and on each change of the focused row. With no row the caption keeps its
// fixed part and drops the goods name of the row before.
void TF_Kcbj::searched(int index) {
    Q_UNUSED(index)
    const int row = cxGrid->focusedRow();
    lblGoodsName->setText("进货销售明细：" + (row < 0 ? QString() : cxGrid->value(row, "g_name").toString()));
}

void TF_Kcbj::btnModiClick() {
    // Minimums are the goods' own: they are changed over every warehouse only.
    if (ui::comboCode(warehouseBox) != "-1") return;
    const QString goods = focusedGoods();
    if (goods.isEmpty()) return;
    // The goods number can be handed over only through the typed dialog. If there is none, the
    // name alone goes to openForm and the list is not queried again.
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Kcbj_Modi>("TF_Kcbj_Modi");
    if (!dialog) {
        ui::openForm("TF_Kcbj_Modi");
        return;
    }
    dialog->showGoods(goods);
    ui::showModal(*dialog);
    // A changed minimum can move the goods out of the list: with a stock of 4, lowering the
    // minimum from 5 to 3 ends the alarm.
    search(0);
}

TF_Kcbj_Modi::TF_Kcbj_Modi(QWidget* parent) : ui::RecordDialog(parent, "TF_Kcbj_Modi", "修改商品库存下限") {
    // The object names are the link to showGoods(), which finds the labels by them; a renamed
    // label would stay blank without an error.
    for (const auto& [caption, name] : {std::pair{"商品编号：", "lblCode"},
                                        {"商品名称：", "lblName"},
                                        {"规格型号：", "lblSize"},
                                        {"单        位：", "lblUnit"},
                                        {"颜　　色：", "lblColour"},
                                        {"当前库存：", "lblStock"},
                                        {"备        注：", "lblNote"},
                                        {"库存下限：", "lblMinimum"}}) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        fieldLayout()->addRow(caption, label);
    }
    addField(ui::RecordField::number("新库存下限：", "tMinimum", "g_zdkc", 0, "0;-0", 5));
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
}

// Call this before the dialog is shown: acceptRecord() writes to the number kept here.
void TF_Kcbj_Modi::showGoods(const QString& goods) {
    goods_ = goods;
    const db::ResultSet row = schema::database().select(
        db::Statement("select g_sn, g_name, gg_name, dw_name, color_name, g_kc, g_bz, g_zdkc from jxc_goods "
                      "where g_sn=? order by id limit 1",
                      {goods}));
    if (row.isEmpty()) return;
    // The order follows the columns of the select above, name by name: column 2, gg_name, goes
    // into lblSize, and column 7, g_zdkc, into lblMinimum and the edit field.
    const char* names[] = {"lblCode",   "lblName",  "lblSize", "lblUnit",
                           "lblColour", "lblStock", "lblNote", "lblMinimum"};
    for (int c = 0; c < 8; ++c)
        if (auto* label = findChild<QLabel*>(names[c])) label->setText(row.textAt(0, c));
    loadValues({{"g_zdkc", row.valueAt(0, 7).toDouble()}});
}

// Returning true reports the record as accepted, so it comes after the commit. The entered value
// is cut to a whole number before it is stored.
bool TF_Kcbj_Modi::acceptRecord() {
    db::Transaction tx(schema::database());
    setMinimumStock(goods_, int(value("g_zdkc").toDouble()));
    tx.commit();
    return true;
}

} // namespace inventory
