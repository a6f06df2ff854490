/*
 * Shows stored mobile payment rows in one query view, lets the operator delete the focused one,
 * and registers the finance forms under their names. The constructor builds the filters and the
 * grid and gives the view a statement function, which reads the period, keyword and wallet kind at
 * the time of each query. A delete takes its key from a hidden grid column and queries again when
 * it succeeds. The registration function has no tie to the page; it has to run before a form is
 * looked up by name.
 */
#include "finance/wxcx.h"

#include "business/refusal.h"

#include "finance/fpgl.h"
#include "finance/fyjsr.h"
#include "finance/fylx.h"
#include "finance/gdzc.h"
#include "finance/htgl.h"
#include "finance/moneylist.h"
#include "finance/wlzw.h"
#include "finance/xjyh.h"
#include "finance/yhzh.h"
#include "finance/yskgl.h"

#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace finance {

namespace {

// One entry of the grid's column table. visible only sets whether the column starts shown; the
// column is added either way.
struct Column {
    const char* field;
    const char* caption;
    bool visible;
};

// The grid in its order; the hidden ones stay in the rows for export and delete.
const Column columns[] = {
    {"gl_djh", "单据号", true},
    {"auth_code", "授权码", true},
    {"xsje", "交易额", true},
    {"mch_create_ip", "操作员IP", true},
    {"err_msg", "提示信息", true},
    {"trade_type", "交易类型", true},
    {"transaction_id", "机器订单号", true},
    {"out_transaction_id", "第三方订单号", true},
    {"wx_flag", "业务类型", true},
    {"wx_time", "时间", true},
    {"a_name", "操作员", true},
    {"err_code", "错误代码", false},
    {"id", "id", false},
    {"out_trade_no", "out_trade_no", false},
    {"thje", "thje", false},
    {"service", "service", false},
    {"out_refund_no", "out_refund_no", false},
    {"refund_id", "refund_id", false},
    {"mch_id", "mch_id", false},
    {"time_end", "time_end", false},
};

} // namespace

TF_Wxcx::TF_Wxcx(QWidget* parent) : forms::QueryForm("微信支付宝业务查询", parent) {
    setObjectName("TF_Wxcx");
    resize(960, 560);
    addKeywordBox("单号/操作员：", "tname", {"gl_djh", "a_name"});
    comFkfs = new QComboBox(this);
    comFkfs->setObjectName("comFkfs");
    // The captions have to stand in the order of WalletKind, because walletKind() and activated()
    // convert between the box index and the enum by a plain cast.
    comFkfs->addItems(walletKindCaptions());
    optionStrip()->addWidget(new QLabel("支付方式：", this));
    optionStrip()->addWidget(comFkfs);
    btn_Dele = ui::makeButton(this, "删除", "btn_Dele");
    optionStrip()->addWidget(btn_Dele);
    optionStrip()->addStretch();

    const int list = addView("微信支付宝业务查询");
    View& v = view(list);
    cxGrid = v.grid;
    // Hidden columns are added too, not skipped: btn_DeleClick reads "id" through the grid, so
    // leaving it out would take the delete its key.
    for (const Column& column : columns)
        cxGrid->addColumn(column.field, column.caption)->setVisible(column.visible);
    // Amounts are whole fen: two places whatever the shop's amount places, so 1 fen shows 0.01.
    cxGrid->column("xsje")->setDisplayFormat("0.00");
    // Set although this column starts hidden, so that it reads like xsje when shown.
    cxGrid->column("thje")->setDisplayFormat("0.00");
    // Only the two columns with a footer are listed here, a count and a sum; the grid columns
    // themselves come from the loop above.
    v.columns = {
        {"gl_djh", "单据号", forms::ColumnFormat::Plain, forms::PriceTag::None, ui::Summary::Count,
         "记录数：0"},
        {"xsje", "交易额", forms::ColumnFormat::Plain, forms::PriceTag::None, ui::Summary::Sum, "0.00"},
    };
    v.templateName = "wxcx";
    // Called at query time, long after the constructor has returned, so the view index is captured
    // by value and the filters are read through this.
    v.statement = [this, list] {
        return mobilePaymentList(periodBegin(list), periodEnd(list), keyword(), walletKind());
    };
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Wxcx::btn_DeleClick);
}

WalletKind TF_Wxcx::walletKind() const {
    // A combo box without a selection reports -1, which is no WalletKind; max turns it into 0, the
    // first kind. Index 2 stays 2.
    return WalletKind(std::max(0, comFkfs->currentIndex()));
}

void TF_Wxcx::activated() {
    comFkfs->setCurrentIndex(int(WalletKind::All));
}

// The index is ignored because the form has a single view.
QList<QPair<QString, QString>> TF_Wxcx::reportVariables(int) {
    return {{"printDate", QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")}};
}

void TF_Wxcx::btn_DeleClick() {
    const int row = cxGrid->focusedRow();
    // Nothing to delete without a focused row, or when the grid shows no rows at all.
    if (cxGrid->shownRowCount() == 0 || row < 0) return;
    // Read before the question opens, so the answer applies to the row that was focused when the
    // button was pressed.
    const qint64 id = cxGrid->value(row, "id").toLongLong();
    if (!ui::askYesNo("您确定要删除该信息吗！")) return;
    try {
        // A refusal is shown and ends the slot, leaving the list as it was; the new query below
        // runs only after a successful delete.
        deleteMobilePayment(id);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    search(0);
}

// Each string is the key by which a form is fetched later, for example "TF_Xjyh_Ck" in the cash
// page's openEntry. A changed or missing name makes that lookup fail at run time, not at compile
// time, so string and class have to be kept in step.
void registerFinanceForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    registry.add<TF_Wxcx>("TF_Wxcx");
    registry.add<TF_Fyjsr>("TF_Fyjsr");
    registry.add<TF_Fyjsr_Add>("TF_Fyjsr_Add");
    registry.add<TF_Fyjsr_Add1>("TF_Fyjsr_Add1");
    registry.add<TF_Fylx>("TF_Fylx");
    registry.add<TF_Fylx_Sele>("TF_Fylx_Sele");
    registry.add<TF_Fpcg>("TF_Fpcg");
    registry.add<TF_Fpxs>("TF_Fpxs");
    registry.add<TF_Fpcg_Sele>("TF_Fpcg_Sele");
    registry.add<TF_Fpxs_Sele>("TF_Fpxs_Sele");
    registry.add<TF_Fpcg_Sele2>("TF_Fpcg_Sele2");
    registry.add<TF_Fpxs_Sele2>("TF_Fpxs_Sele2");
    registry.add<TF_Fpcg_Js>("TF_Fpcg_Js");
    registry.add<TF_Fpxs_Js>("TF_Fpxs_Js");
    registry.add<TF_Htgl>("TF_Htgl");
    registry.add<TF_Htgl_Sele>("TF_Htgl_Sele");
    registry.add<TF_Htgl_Chakan>("TF_Htgl_Chakan");
    registry.add<TF_Htgl_Ftp>("TF_Htgl_Ftp");
    registry.add<TF_Gdzc>("TF_Gdzc");
    registry.add<TF_Gdzc_Zj>("TF_Gdzc_Zj");
    registry.add<TF_Yhzh>("TF_Yhzh");
    registry.add<TF_Yhzh_Add>("TF_Yhzh_Add");
    registry.add<TF_Yhzh_Modi>("TF_Yhzh_Modi");
    registry.add<TF_Yhzh_Qcjz>("TF_Yhzh_Qcjz");
    registry.add<TF_Xjyh>("TF_Xjyh");
    registry.add<TF_Xjyh_Jk>("TF_Xjyh_Jk");
    registry.add<TF_Xjyh_Ck>("TF_Xjyh_Ck");
    registry.add<TF_Xjyh_Zz>("TF_Xjyh_Zz");
    registry.add<TF_Yskdj>("TF_Yskdj");
    registry.add<TF_Yfkdj>("TF_Yfkdj");
    registry.add<TF_Ysksk>("TF_Ysksk");
    registry.add<TF_Yfkfk>("TF_Yfkfk");
    registry.add<TF_Yskdj_Sele>("TF_Yskdj_Sele");
    registry.add<TF_Yfkdj_Sele>("TF_Yfkdj_Sele");
    registry.add<TF_Ysksk_Sele>("TF_Ysksk_Sele");
    registry.add<TF_Yfkfk_Sele>("TF_Yfkfk_Sele");
    registry.add<TF_Yskgl>("TF_Yskgl");
    registry.add<TF_Yfkgl>("TF_Yfkgl");
    registry.add<TF_Yskgl_Js>("TF_Yskgl_Js");
    registry.add<TF_Yfkgl_Js>("TF_Yfkgl_Js");
    registry.add<TF_WlzwGhs>("TF_WlzwGhs");
    registry.add<TF_WlzwKh>("TF_WlzwKh");
    registry.add<TF_WlzwGhs_GhsGh>("TF_WlzwGhs_GhsGh");
    registry.add<TF_WlzwKh_Cx>("TF_WlzwKh_Cx");
}

} // namespace finance
