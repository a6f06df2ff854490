/*
 * Lists documents of many kinds in an upper grid and the goods lines of the focused one in a lower
 * grid. The form supplies two statement builders to its base class, one for the list and one for
 * the lines, both backed by documentquery. A search or a change of the focused row leads to
 * setDjDetail, which reloads or empties the lower grid. Viewing a document picks the output by the
 * first two letters of its number.
 */
#include "inventory/djcx.h"

#include "business/texthelpers.h"
#include "forms/billprint.h"
#include "forms/posslip.h"
#include "inventory/documentquery.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "schema/datamodule.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace inventory {

TF_Djcx::TF_Djcx(QWidget* parent) : forms::QueryForm("单据查询", parent) {
    setObjectName("TF_Djcx");
    resize(1000, 620);
    btnView->show();
    btnUncheck->hide();
    btn_Prin->hide();
    const int index = addView("单据查询", {.lowerGrid = true});
    View& v = view(index);
    cxGrid = v.grid;
    cxGrid->setObjectName("cxGrid");
    cxGridLines = v.lower;
    cxGridLines->setObjectName("cxGridLines");
    v.numberColumn = "djh";
    using forms::ColumnFormat;
    using forms::PriceTag;
    using ui::Summary;
    // The keys are the column aliases of documentQueryStatement, and those of lowerColumns are the
    // aliases of documentQueryLines; a name changed on one side must change on the other.
    v.columns = {{"djh", "单据号", ColumnFormat::Plain, PriceTag::None, Summary::None, "单据合计："},
                 {"rq", "开单日期", ColumnFormat::Plain, PriceTag::None, Summary::Count, "0"},
                 {"zflx", "单据类型"},
                 {"ghskh", "供货商/客户"},
                 {"ck_name", "仓库名称"},
                 // Purchase, cost and sale amounts side by side: they need both rights.
                 {"yfje", "应付金额", ColumnFormat::Money, PriceTag::Profit},
                 {"sfje", "实付金额", ColumnFormat::Money, PriceTag::Profit},
                 {"u_name", "经办人"},
                 {"djh2", "原始单号"},
                 {"dnote", "备注"}};
    v.lowerColumns = {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
                      {"g_name", "商品名称"},
                      {"dw_name", "单位"},
                      {"gg_name", "规格型号"},
                      {"color_name", "颜色"},
                      {"sl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum}};
    tkey = addKeywordBox("单号或备注：", "tkey", {});
    // The period and the keyword are read when the statement is built, so a search uses what the
    // boxes hold at that time.
    v.statement = [this] {
        return documentQueryStatement(periodBegin(0), periodEnd(0), business::cleanInput(keyword(tkey)));
    };
    v.detail = [this](int row) {
        return documentQueryLines(
            view(0).query->data().textAt(row, view(0).query->data().columnIndex("djh")));
    };
    connect(cxGrid, &ui::Grid::focusedRowChanged, this, [this](int) { setDjDetail(); });
}

void TF_Djcx::setDjDetail() {
    View& v = view(0);
    const int row = cxGrid->focusedRow();
    // With no focused row or no result, the lines and caption of the previous document must go, or
    // they would seem to belong to the present list.
    if (row < 0 || !v.query->isOpen() || v.query->isEmpty()) {
        v.lowerQuery->close();
        cxGridLines->refresh();
        if (v.lowerCaption) v.lowerCaption->clear();
        return;
    }
    if (v.lowerCaption)
        v.lowerCaption->setText("单据" + v.query->data().textAt(row, v.query->data().columnIndex("djh")) +
                                "的详细内容：");
    reloadDetail(0);
}

// Called directly because a new result may leave the focused row number as it was, and the lines
// still have to follow the new list.
void TF_Djcx::searched(int index) {
    Q_UNUSED(index)
    setDjDetail();
}

void TF_Djcx::viewDocument(const QString& number) {
    const QString prefix = number.left(2).toUpper();
    // A points redemption has no document to show.
    if (prefix == "DH") return;
    report::Report report;
    // Sales and returns have two forms of output. A number found in jxc_posxsd prints as a till
    // slip; the others go on to the stored bill's preview. The prefix test comes first and spares
    // other kinds the query.
    if ((prefix == "XS" || prefix == "XT") &&
        !schema::getValue(db::Statement("select gl_djh from jxc_posxsd where gl_djh=? limit 1", {number}))
             .isEmpty()) {
        forms::printPosSlip(report, number);
        return;
    }
    forms::printStoredBill(report, number, prefix, forms::BillOutput::Preview);
}

} // namespace inventory
