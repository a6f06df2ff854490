/*
 * Sets up a stock movement query form with a detail per movement and a summary per goods, and
 * turns its boxes into one MovementFilter. The radio buttons go through showView, which carries
 * the period across, switches the view and searches. The detail statement comes straight from that
 * filter, while the summary first fills the operator's work rows and then reads them back.
 * Activation puts the boxes into their starting state, and the handlers hold back their searches
 * meanwhile. The operator's price rights shape both the filter and the buttons.
 */
#include "statistics/jxctj.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace statistics {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using ui::Summary;

// The boxes and buttons take the form as parent, so Qt deletes them with it. Neither radio button
// is checked here; the starting view is chosen on activation.
TF_Jxctj::TF_Jxctj(QWidget* parent) : forms::QueryForm("进销存统计", parent) {
    setObjectName("TF_Jxctj");
    resize(1100, 680);
    addClassBox("商品类别：");
    addWarehouseBox("仓库：");
    addKeywordBox("商品相关信息：", "tkey", {"g_sn", "g_jm", "g_name", "gg_name"});
    addExactBox();
    rMxb = new QRadioButton("明细表", this);
    rMxb->setObjectName("rMxb");
    rHzb = new QRadioButton("汇总表", this);
    rHzb->setObjectName("rHzb");
    chkCbj = new QCheckBox("按成本价统计", this);
    chkCbj->setObjectName("chkCbj");
    optionStrip()->addWidget(rMxb);
    optionStrip()->addWidget(rHzb);
    optionStrip()->addWidget(chkCbj);
    optionStrip()->addStretch();
    btnView->show();
    btnUncheck->show();

    // The two views share one period; the radio buttons choose the view, so the tabs are not
    // shown.
    addView("明细表", {.searchCaption = "统计(F2)"});
    // The views are addressed by detailView (0) and summaryView (1), so the two addView calls must
    // keep this order and come before any use of view().
    addView("汇总表", {.searchCaption = "统计(F2)"});
    cxTab->tabBar()->hide();
    chkBq = new QCheckBox("统计本期", this);
    chkBq->setObjectName("chkBq");
    auto* summaryRow = new QHBoxLayout;
    summaryRow->addWidget(chkBq);
    summaryRow->addStretch();
    view(summaryView).strip->addLayout(summaryRow);

    const ColumnSpec count{"gl_djh",       "单据号",    ColumnFormat::Plain, PriceTag::None,
                           Summary::Count, "记录数：0", "商品信息"};
    // The last text of a column names its group, which alone tells the repeated captions 数量, 单价
    // and 金额 apart. Only the in and out movements are totalled: opening and running stock repeat
    // from row to row, so adding them up would count the same stock many times.
    view(detailView).columns = {
        count,
        {"gl_kdrq", "开单日期", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"ghs_name", "相关单位", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"g_name", "商品名称", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"gc_name", "商品类别", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"dw_name", "单位", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"gg_name", "规格型号", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"color_name", "颜色", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"dnote", "单据类型", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"ck_name", "仓库", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"hj_name", "库位", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"gl_sqsl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::None, {}, "上期"},
        {"gl_sqje", "金额", ColumnFormat::Money, PriceTag::CostPrice, Summary::None, {}, "上期"},
        {"rksl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum, {}, "入库"},
        {"rkdj", "单价", ColumnFormat::Money, PriceTag::CostPrice, Summary::None, {}, "入库"},
        {"rkje", "金额", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum, {}, "入库"},
        {"cksl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum, {}, "出库"},
        {"ckdj", "单价", ColumnFormat::Money, PriceTag::SalesPrice, Summary::None, {}, "出库"},
        {"ckje", "金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum, {}, "出库"},
        {"gl_kc", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::None, {}, "结存"},
        {"gl_pjjj", "单价", ColumnFormat::Money, PriceTag::CostPrice, Summary::None, {}, "结存"},
        {"gl_kczje", "金额", ColumnFormat::Money, PriceTag::CostPrice, Summary::None, {}, "结存"},
        {"gl_chkrq", "审核日期", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "其他信息"},
        {"a_name", "操作员", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "其他信息"},
        {"gl_checker", "审核人", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "其他信息"},
        {"gl_note", "备注", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "其他信息"},
    };
    // Each row stands for one goods here, so the opening and closing figures can be totalled as
    // well. As in the detail, amounts going out carry the sales price tag and the other amounts
    // the cost price tag.
    view(summaryView).columns = {
        {"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0", "商品信息"},
        {"g_name", "商品名称", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"dw_name", "单位", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"gg_name", "规格型号", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"color_name", "颜色", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"gc_name", "类别名称", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"hj_name", "库位", ColumnFormat::Plain, PriceTag::None, Summary::None, {}, "商品信息"},
        {"gl_kc", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum, {}, "上期结存"},
        {"gl_kczje", "金额", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum, {}, "上期结存"},
        {"rksl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum, {}, "本期入库"},
        {"rkzje", "金额", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum, {}, "本期入库"},
        {"cksl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum, {}, "本期出库"},
        {"ckzje", "金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum, {}, "本期出库"},
        {"glkc", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum, {}, "期末存量"},
        {"glkczje", "金额", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum, {}, "期末存量"},
    };
    // Only detail rows have a document number; the summary has no such column and therefore names
    // none.
    view(detailView).numberColumn = "gl_djh";
    view(detailView).templateName = "jxctjmxb";
    view(summaryView).templateName = "jxctjhzb";
    view(detailView).statement = [this] { return movementDetail(filter()); };
    // The summary's rows are the operator's work rows, refilled before each read.
    view(summaryView).fillsWorkRows = true;
    // The filter is read once and used for both calls, so the work rows are built and read under
    // the same conditions. The build has to come first, and both calls must get the same key.
    view(summaryView).statement = [this] {
        const MovementFilter f = filter();
        buildMovementSummary(f, workRowsKey());
        return movementSummary(f, workRowsKey());
    };

    // Switching emits toggled twice, once for the button going off and once for the one going on.
    // Only the latter may act, or both views would be shown in turn.
    connect(rMxb, &QRadioButton::toggled, this, [this](bool on) {
        if (on) showView(detailView);
    });
    connect(rHzb, &QRadioButton::toggled, this, [this](bool on) {
        if (on) showView(summaryView);
    });
    for (QCheckBox* box : {chkBq, chkCbj})
        connect(box, &QCheckBox::toggled, this, [this] {
            // The boxes are also set by code during activation; this test keeps such changes from
            // starting a search.
            if (!activating()) searchCurrent();
        });
}

// The boxes are read anew at each call, so a statement built later sees their current state. With
// no current view yet (a negative index) the detail's period is taken.
MovementFilter TF_Jxctj::filter() const {
    // The period is the detail view's; the summary's boxes follow it.
    const int index = currentView() < 0 ? detailView : currentView();
    // A customer return comes in at its sale price, a purchase return goes out at its cost: without
    // the sales-price right the sale side is read at cost, without the cost right the other rows
    // show no values, so that neither side holds a price the operator may not see.
    const business::SystemParams& params = business::systemParams();
    // With both rights the box alone decides atCost. Without the sales right atCost is true
    // whatever the box says; without the cost right a ticked box has no effect and salesValuesOnly
    // is set. With neither right both flags are true.
    return {.begin = periodBegin(index),
            .end = periodEnd(index),
            .warehouse = warehouseCode(),
            .goodsClass = classCode(),
            .keyword = keyword(),
            .exact = exactBox->isChecked(),
            .atCost = (chkCbj->isChecked() && params.canSeeCostPrice) || !params.canSeeSalePrice,
            .salesValuesOnly = !params.canSeeCostPrice,
            .thisPeriodOnly = chkBq->isChecked()};
}

void TF_Jxctj::showView(int index) {
    const int from = currentView();
    // The old view's period is copied before the search below, so the new view opens on the same
    // dates. Nothing is copied when no view was current or the view stays the same.
    if (from >= 0 && from != index) setPeriod(index, periodBegin(from), periodEnd(from));
    setCurrentView(index);
    if (!activating()) search(index);
}

void TF_Jxctj::activated() {
    business::Session& session = business::session();
    if (!session.dialogKey.isEmpty()) {
        // Opened for one goods: its code, whole.
        keywordBox->setText(session.dialogKey);
        exactBox->setChecked(true);
        // The key serves one activation only. If it stayed, the next ordinary opening would again
        // be narrowed to that goods and keep the caller's caption.
        session.dialogKey.clear();
    } else {
        setWindowTitle("进销存统计");
    }
    // Qt emits toggled only when the state changes, so showView runs from here only if the detail
    // button was not checked already.
    rMxb->setChecked(true);
    chkBq->setChecked(true);
    chkCbj->setChecked(false);
    const business::SystemParams& params = business::systemParams();
    // The box was unticked just before, so an operator without the cost right cannot be left with
    // a hidden ticked box.
    chkCbj->setVisible(params.canSeeCostPrice);
    const bool both = params.canSeeCostPrice && params.canSeeSalePrice;
    // Both views mix cost and sales columns, so these two buttons need both rights.
    btnView->setEnabled(both);
    btn_Prin->setEnabled(both);
}

void TF_Jxctj::btnUncheckClick() {
    // A summary row stands for a goods and not for a document, so there is nothing whose check
    // could be cancelled.
    if (currentView() != detailView) {
        ui::showInfo("取消审核操作只能在“明细表”进行。");
        return;
    }
    forms::QueryForm::btnUncheckClick();
}

} // namespace statistics
