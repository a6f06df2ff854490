/*
 * Shows and prints what the session's operator sold between two dates, summed per goods code. The
 * rows live in a query kept by the data module: the form binds its grid to it on activation,
 * refills it with each search, hands it to the report and closes it at the end. Printing also ends
 * the visit, because the form closes after the preview.
 */
#include "till/posxs_syymx.h"

#include "business/session.h"
#include "forms/columns.h"
#include "forms/conditions.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "schema/datamodule.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {

db::Statement cashierDetailStatement(const QString& operatorName, const QDate& from, const QDate& to) {
    // The operator is matched on the sale line, the note and the date on its header. The coalesce
    // is needed because in SQL a null compared with 'gd' is not true, so headers without a note
    // would otherwise drop out.
    forms::Conditions where;
    where.add("l.a_name=?", {operatorName});
    where.add("coalesce(h.pos_note, '')<>'gd'");
    where.period("h.pos_xsrq", from, to);
    // Grouping is by code alone, so max() picks one name per group. The left join keeps lines
    // whose code has no goods row, with a null name. Lines of 3 and -1 for one code give a
    // quantity of 2.
    return where.statement(
        "select l.g_sn, max(g.g_name) as gname, sum(l.pos_sl) as sl, sum(l.pos_zje) as zje from "
        "jxc_posxssp l join jxc_posxsd h on h.gl_djh=l.gl_djh left join jxc_goods g on "
        "g.g_sn=l.g_sn",
        " group by l.g_sn order by l.g_sn desc");
}

// Looked up by name on each call, so F_DataModule must exist before the first use.
db::Query& TF_Posxs_Syymx::Q_PosxsSyy() {
    return schema::F_DataModule->query("Q_PosxsSyy");
}

TF_Posxs_Syymx::TF_Posxs_Syymx(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Posxs_Syymx");
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    date1 = new QDateEdit(this);
    date1->setObjectName("date1");
    date1->setDisplayFormat("yyyy-MM-dd");
    date2 = new QDateEdit(this);
    date2->setObjectName("date2");
    date2->setDisplayFormat("yyyy-MM-dd");
    btnSearch = ui::makeButton(this, "查询(F2)", "btnSearch");
    btnPrinmx = ui::makeButton(this, "打印明细(F3)", "btnPrinmx");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    row->addWidget(new QLabel("开始时间：", this));
    row->addWidget(date1);
    row->addWidget(new QLabel("截止时间：", this));
    row->addWidget(date2);
    for (QPushButton* b : {btnSearch, btnPrinmx, btnExit})
        row->addWidget(b);
    row->addStretch();
    outer->addLayout(row);
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName("cxGrid");
    outer->addWidget(cxGrid, 1);
    outer->addWidget(new QLabel("说明：查询的商品总金额不包括抹零金额", this));
    connect(btnSearch, &QPushButton::clicked, this, &TF_Posxs_Syymx::btnSearchClick);
    connect(btnPrinmx, &QPushButton::clicked, this, &TF_Posxs_Syymx::btnPrinmxClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F2, btnSearch);
    bindKey(Qt::Key_F3, btnPrinmx);
}

void TF_Posxs_Syymx::FormActivate() {
    // Bound here and not in the constructor, so the form can be built without touching the data
    // module.
    cxGrid->setQuery(&Q_PosxsSyy());
    setWindowTitle("打印当前收银员“" + business::session().a_name + "”明细");
    date1->setDate(QDate::currentDate());
    date2->setDate(QDate::currentDate());
    btnSearchClick();
}

void TF_Posxs_Syymx::btnSearchClick() {
    Q_PosxsSyy().setStatement(
        cashierDetailStatement(business::session().a_name, date1->date(), date2->date()));
    Q_PosxsSyy().open();
    cxGrid->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        cxGrid, {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "品种：0"},
                 {"gname", "商品名称"},
                 {"sl", "商品数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                 {"zje", "商品金额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum}});
}

void TF_Posxs_Syymx::btnPrinmxClick() {
    report::Report report;
    report.loadTemplate("syymx.fr3");
    report.setVariable("title", report::quoted("当前收银员“" + business::session().a_name + "”明细"));
    report.setVariable("date1", report::quoted(date1->date().toString("yyyy-MM-dd")));
    // The end of the day is added for the printed text, so a period of a single day reads as that
    // whole day and not as an empty span.
    report.setVariable("date2", report::quoted(date2->date().toString("yyyy-MM-dd") + " 23:59:59"));
    report.bindDataset("frxDBDataset1", Q_PosxsSyy());
    report.showPreview();
    // Closed only after the preview, because the report is bound to this query. The rows are gone
    // then, so the form closes too.
    Q_PosxsSyy().close();
    closeForm();
}

// The query outlives the form, so its result is released here for the ways out that do not print.
void TF_Posxs_Syymx::FormClose() {
    Q_PosxsSyy().close();
}

} // namespace till
