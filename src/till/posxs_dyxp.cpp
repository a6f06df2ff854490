/*
 * Lists the sales stamped with today's date in one grid and, below it, the goods lines of the
 * focused sale. Each opening runs the sales query again; both the opening and a change of focused
 * row call setDjList, which loads the lines by receipt number. Printing takes its number from the
 * same selectedNumber, so it follows the focused row too.
 */
#include "till/posxs_dyxp.h"

#include "forms/columns.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "schema/datamodule.h"
#include "till/receipt.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {

TF_Posxs_Dyxp::TF_Posxs_Dyxp(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Posxs_Dyxp");
    setWindowTitle("补打当天小票");
    for (db::Query* query : {&Q_Xp, &Q_XpSp})
        query->setConnection(&schema::database());
    auto* outer = new QVBoxLayout(this);
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName("cxGrid");
    cxGrid->setQuery(&Q_Xp);
    outer->addWidget(cxGrid, 1);
    lblDetails = new QLabel(this);
    lblDetails->setObjectName("lblDetails");
    outer->addWidget(lblDetails);
    cxGridSp = new ui::Grid(this);
    cxGridSp->setObjectName("cxGridSp");
    cxGridSp->setQuery(&Q_XpSp);
    outer->addWidget(cxGridSp, 1);
    btnPrint = ui::makeButton(this, "打印F5", "btnPrint");
    btnExit = ui::makeButton(this, "退出Esc", "btnExit");
    outer->addLayout(ui::buttonRow({btnPrint, btnExit}));

    connect(btnPrint, &QPushButton::clicked, this, &TF_Posxs_Dyxp::btnPrintClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(cxGrid, &ui::Grid::focusedRowChanged, this, [this](int) { setDjList(); });
    bindKey(Qt::Key_F5, btnPrint);
}

void TF_Posxs_Dyxp::FormActivate() {
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // The upper bound carries 23:59:59 because a bare date would leave out sales stamped later in
    // the day. The left join keeps sales whose hy_sn has no match in jxc_hyxx, and the descending
    // id puts the newest row first.
    Q_Xp.setStatement(db::Statement(
        "select h.id, h.gl_djh, h.pos_xsrq, h.pos_yfje, h.a_name, m.hy_name, m.hy_bh from jxc_posxsd h "
        "left join jxc_hyxx m on m.hy_sn = h.hy_sn where h.pos_xsrq >= ? and h.pos_xsrq <= ? "
        "order by h.id desc",
        {today, today + " 23:59:59"}));
    Q_Xp.open();
    cxGrid->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        cxGrid, {{"gl_djh", "销售单号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
                 {"pos_xsrq", "销售时间"},
                 {"pos_yfje", "应付金额", ColumnFormat::Money},
                 {"a_name", "操作员"}});
    for (const char* hidden : {"id", "hy_name", "hy_bh"})
        if (ui::GridColumn* column = cxGrid->column(hidden)) column->setVisible(false);
    // Called directly, so the lower grid is filled or cleared even if the refresh does not move
    // the focus.
    setDjList();
}

// An empty string means that no sale is selected; both callers test for it before they use the
// number.
QString TF_Posxs_Dyxp::selectedNumber() const {
    const int row = cxGrid->focusedRow();
    if (row < 0 || !Q_Xp.isOpen() || cxGrid->shownRowCount() == 0) return QString();
    return cxGrid->value(row, "gl_djh").toString();
}

void TF_Posxs_Dyxp::setDjList() {
    const QString number = selectedNumber();
    if (number.isEmpty()) {
        // With no sale selected the caption and the lines are cleared together, so nothing of an
        // earlier sale stays visible.
        lblDetails->clear();
        Q_XpSp.close();
        cxGridSp->refresh();
        return;
    }
    lblDetails->setText("单据 " + number + " 的详细信息");
    // In SQL a null operand makes the whole || result null, so each part of the name is coalesced:
    // goods without a match still show their t_zp text. zhdj is the price after discount: 10.00 at
    // 0.8 gives 8.00.
    Q_XpSp.setStatement(db::Statement(
        "select l.id, l.g_sn, coalesce(g.g_name, '') || coalesce(l.t_zp, '') as g_name, l.pos_dj, l.pos_dzl, "
        "l.pos_dj * l.pos_dzl as zhdj, l.pos_sl, l.pos_zje from jxc_posxssp l left join jxc_goods g on "
        "g.g_sn = l.g_sn where l.gl_djh = ? order by l.id",
        {number}));
    Q_XpSp.open();
    cxGridSp->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        cxGridSp, {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
                   {"g_name", "商品名称"},
                   {"pos_dj", "单价", ColumnFormat::Money},
                   {"pos_dzl", "折扣"},
                   {"zhdj", "折后单价", ColumnFormat::Money},
                   {"pos_sl", "数量", ColumnFormat::Quantity},
                   {"pos_zje", "金额", ColumnFormat::Money}});
    if (ui::GridColumn* id = cxGridSp->column("id")) id->setVisible(false);
}

void TF_Posxs_Dyxp::btnPrintClick() {
    const QString number = selectedNumber();
    if (number.isEmpty()) return;
    printReceipt(number, 1);
}

void TF_Posxs_Dyxp::FormClose() {
    Q_Xp.close();
    Q_XpSp.close();
}

} // namespace till
