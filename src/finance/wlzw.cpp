/*
 * Runs the current-account windows for customers and suppliers, from choosing a partner and period
 * to lists, charts and printing. CurrentAccountForm provides the document tab and the helpers both
 * sides use, and the two derived forms add tabs for goods and, for customers, analyses. Each view
 * holds a statement callback that a search calls to build its query from the boxes and radio
 * buttons, and a detail callback for the grid below. The radio handlers must keep the columns,
 * template and number column in step with the statement they select. Dialogs exchange their input
 * and result through fields of the shared session.
 */
#include "finance/wlzw.h"

#include "business/combos.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/billprint.h"
#include "forms/combofill.h"
#include "platform/db/valuetext.h"
#include "platform/report/report.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "platform/ui/rankingchart.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace finance {

using business::Session;
using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using ui::Summary;

namespace {

const QString countText = "记录数：0";

ColumnSpec counted(const QString& field, const QString& caption) {
    return {field, caption, ColumnFormat::Plain, PriceTag::None, Summary::Count, countText};
}
// The tag names the price right a column falls under, and None leaves it outside those rights.
// Pass sum as false for unit prices, where a total in the footer would mean nothing.
ColumnSpec money(const QString& field, const QString& caption, PriceTag tag = PriceTag::None, bool sum = true) {
    return {field, caption, ColumnFormat::Money, tag, sum ? Summary::Sum : Summary::None};
}
ColumnSpec quantity(const QString& field, const QString& caption, bool sum = true) {
    return {field, caption, ColumnFormat::Quantity, PriceTag::None, sum ? Summary::Sum : Summary::None};
}

bool isOn(const QString& value) {
    return business::isOn(value);
}
// Governs two things that belong together: the freight columns of the document list and the choice
// between the document and freight tables, which activated() shows or hides.
bool freightOn() {
    return isOn(business::systemParams().cs_kddy);
}

// Reads the system parameters on each call, so calling it again on activation picks up changed
// settings. Field names differ by side, such as the ls_ and j_ prefixes, and have to match what
// accountDocuments selects for that side.
QList<ColumnSpec> documentColumns(const StatementSide& side) {
    const PriceTag price = side.customer ? PriceTag::SalesPrice : PriceTag::CostPrice;
    QList<ColumnSpec> columns{counted(side.name(), side.customer ? "客户名称" : "供货商名称"), {"rq", "日期"},
                              {"djh", "单据号"}};
    if (side.customer) columns << ColumnSpec{"ls_fdmc", "制造单号"};
    columns << ColumnSpec{side.customer ? "fktype" : "zflx", side.customer ? "付款类型" : "支付类型"}
            << money("yfje", side.customer ? "应收金额" : "应付金额", price)
            << money("sfje", side.customer ? "实收金额" : "实付金额", price) << money("wfje", "欠款金额", price)
            << money("hkje", side.customer ? "回款金额" : "付款金额") << money("yhje", "优惠金额", price);
    const QString prefix = side.customer ? "ls_" : "j_";
    if (freightOn())
        columns << money(prefix + "yf", "运费") << money(prefix + "bzf", "包装费")
                << ColumnSpec{prefix + "yffs", "付费方式"};
    if (side.customer && isOn(business::systemParams().cs_scjh)) columns << ColumnSpec{"ckrq", "交货日期"};
    columns << ColumnSpec{"checker", "审核人"} << ColumnSpec{"chkrq", "审核日期"} << ColumnSpec{"u_name", "经办人"}
            << ColumnSpec{"a_name", "操作员"} << ColumnSpec{"dnote", "备注"};
    const bool backShown = isOn(side.customer ? business::systemParams().cs_zerocost
                                              : business::systemParams().cs_barunique);
    // The repaid amount is listed under the same parameter that shows btnFk in activated():
    // cs_zerocost for customers and cs_barunique for suppliers. Change both places together, or
    // the list and the payment button will disagree.
    if (!backShown) columns.removeIf([](const ColumnSpec& c) { return c.field == "hkje"; });
    if (side.customer && !isOn(business::systemParams().cs_scjh))
        columns.removeIf([](const ColumnSpec& c) { return c.field == "ls_fdmc"; });
    return columns;
}

QList<ColumnSpec> lineColumns(const StatementSide& side) {
    // Amounts fall under two tags: the unit price and the grand total use the price tag, while the
    // net amount, tax rate, taxed unit price and tax use the tax tag. An operator's rights can
    // thus keep one group out and leave the other.
    const PriceTag price = side.customer ? PriceTag::SalesPrice : PriceTag::CostPrice;
    const PriceTag tax = side.customer ? PriceTag::SalesTax : PriceTag::CostTax;
    QList<ColumnSpec> columns{counted("g_sn", "商品编号"), {"g_name", "商品名称"}, {"dw_name", "单位"}};
    if (side.customer) {
        // The customer's lines also carry what the goods cost. These columns are tagged CostPrice
        // and not SalesPrice, so the right to see sales prices alone does not cover them.
        columns << money("gl_cbj", "成本价", PriceTag::CostPrice, false);
        if (isOn(business::systemParams().cs_lsj)) columns << money("gl_lsj", "零售价", PriceTag::None, false);
    }
    columns << money("gl_dj", "单价", price, false);
    if (!side.customer) columns << ColumnSpec{"gl_dzl", "打折率", ColumnFormat::Plain, PriceTag::CostDiscount};
    columns << quantity(side.customer ? "sl" : "gl_sl", "数量");
    if (side.customer) columns << money("gl_zcb", "总成本", PriceTag::CostPrice);
    columns << money("gl_je", "金额", tax) << ColumnSpec{"gl_tax", "税率", ColumnFormat::Plain, tax}
            << money("gl_taxdj", "含税单价", tax, false) << money("gl_taxje", "税额", tax)
            << money(side.customer ? "zje" : "gl_zje", "总金额", price)
            << ColumnSpec{"gg_name", side.customer ? "商品规格" : "产品规格"} << ColumnSpec{"color_name", "颜色"};
    if (side.customer) columns << ColumnSpec{"t_ddh", "制造单号"} << ColumnSpec{"gl_bz", "备注"};
    return columns;
}

QList<ColumnSpec> freightColumns(const StatementSide& side) {
    return {counted(side.name(), side.customer ? "客户名称" : "供货商名称"),
            money("yfje", "消费金额"),
            quantity("sl", "消费数量"),
            money("yf", "运费"),
            money("bzf", "包装费"),
            {side.customer ? "ls_yffs" : "j_yffs", "付费方式"}};
}

// The flow of stock-ledger rows with the columns the goods tabs show.
QList<ColumnSpec> flowColumns(bool sales, bool profit) {
    // The sales flag selects the sales or cost tags as well as the captions, so a flow must be
    // requested with the kind of money it really shows. A wrong flag would apply the wrong rights
    // to its amounts.
    const PriceTag price = sales ? PriceTag::SalesPrice : PriceTag::CostPrice;
    const PriceTag tax = sales ? PriceTag::SalesTax : PriceTag::CostTax;
    QList<ColumnSpec> columns{counted("gl_djh", "单据号"),
                              {"gl_kdrq", sales ? "销售日期" : "开单日期"},
                              {"g_sn", "商品编号"},
                              {"g_name", "商品名称"},
                              money("gl_dj", "单价", price, false),
                              quantity("gl_sl", "数量"),
                              money("gl_je", "金额", tax),
                              {"gl_tax", "税率", ColumnFormat::Plain, tax},
                              money("gl_taxdj", "含税单价", tax, false),
                              money("gl_taxje", "税额", tax),
                              money("gl_zje", "总金额", price)};
    if (profit)
        columns << money(sales ? "gl_lr" : "lr", "利润", PriceTag::Profit)
                << ColumnSpec{"lrl", "利润率(%)", ColumnFormat::Plain, PriceTag::Profit};
    // The partner arrives in ghs_name in either kind of flow, so for sales the field holds the
    // customer and only the caption changes.
    columns << ColumnSpec{"dw_name", "单位"} << ColumnSpec{"gg_name", "规格型号"} << ColumnSpec{"color_name", "颜色"}
            << ColumnSpec{"ck_name", "仓库"} << ColumnSpec{"gl_checker", "审核人"} << ColumnSpec{"gl_chkrq", "审核日期"}
            << ColumnSpec{"u_name", "经办人"} << ColumnSpec{"ghs_name", sales ? "客户名称" : "供货商名称"};
    if (!sales) columns << ColumnSpec{"gl_note", "备注"};
    return columns;
}

// The field and caption vary while the five figures stay the same, which lets the type list, the
// region list and the customer lists below them share one layout. chartOf reads three of these
// fields, xsje, xssl and xslr, by name.
QList<ColumnSpec> analysisColumns(const QString& field, const QString& caption) {
    return {counted(field, caption),
            quantity("xssl", "消费数量"),
            money("je", "金额", PriceTag::SalesTax),
            money("taxje", "税额", PriceTag::SalesTax),
            money("xsje", "消费总金额", PriceTag::SalesPrice),
            money("xslr", "利润", PriceTag::Profit)};
}

QString dateText(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

QRadioButton* radio(QWidget* parent, const QString& caption, const char* name) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// ---- the document tab both sides share ----

CurrentAccountForm::CurrentAccountForm(bool customer, const char* objectName, const QString& caption,
                                       QWidget* parent)
    : forms::QueryForm(caption, parent), side_{customer} {
    setObjectName(objectName);
    resize(1000, 640);
    ViewOptions options;
    options.lowerGrid = true;
    options.periodCaption = "往来时间：";
    // The index returned here is not kept; the code below addresses this view as documentView. The
    // order of the addView calls, here and in the derived constructors, must therefore agree with
    // the view constants.
    addView(customer ? "客户所有单据" : "供货商所有单据", options);
    documentPartnerBox = addPartnerBoxOf(documentView, customer ? "tKhName1" : "tGhsName");
    // The number box is the documents' own: the goods tabs have nothing it could find.
    tKey1 = addViewKeywordBox(documentView, "单据号：", "tKey1", {});
    View& v = view(documentView);
    v.grid->setObjectName(customer ? "cxGrid11View" : "cxGrid1View");
    v.lower->setObjectName(customer ? "cxGrid12View" : "cxGrid11View");
    v.columns = documentColumns(side_);
    v.lowerColumns = lineColumns(side_);
    // Names the column that holds a document number. It is emptied whenever the freight table is
    // shown, because those rows sum up several documents and have no djh.
    v.numberColumn = "djh";
    detailLabel_ = v.lowerCaption;
    rDj = radio(this, "单据表", "rDj");
    rFy = radio(this, "费用汇总表", "rFy");
    rDj->setChecked(true);
    comOrder = new QComboBox(this);
    comOrder->setObjectName("comOrder");
    comOrder->addItems({"顺序", "倒序"});
    btnFk = ui::makeButton(this, customer ? "销售收款" : "采购付款", "btnFk");
    btnFilter = ui::makeButton(this, "数据过滤", "btnFilter");
    auto* row = new QHBoxLayout;
    row->addWidget(rDj);
    row->addWidget(rFy);
    row->addWidget(new QLabel("日期排列：", this));
    row->addWidget(comOrder);
    row->addWidget(btnFk);
    row->addWidget(btnFilter);
    row->addStretch();
    v.strip->addLayout(row);

    // These two-letter prefixes of the document numbers serve as search keys for the row filter.
    // The popup of the filter button and the submenu of the right-click menu both pass them to
    // filterPopUpMenu.
    const QString documents = customer ? "XS" : "CJ";
    filterMenu = new QMenu(this);
    filterMenu->addAction(customer ? "所有单据(&U)" : "所有单据(&V)", this,
                          [this] { filterPopUpMenu(QString(), "0"); });
    filterMenu->addAction(customer ? "销售单(&V)" : "进货单(&W)", this,
                          [this, documents] { filterPopUpMenu(documents, "0"); });
    filterMenu->addAction(customer ? "退货单(&W)" : "退货单(&X)", this,
                          [this, customer] { filterPopUpMenu(customer ? "XT" : "CT", "0"); });
    filterMenu->addAction("欠款单据查询(&Y)", this, [this] { filterPopUpMenu(QString(), "1"); });
    filterMenu->addAction("优惠单据查询(&Z)", this, [this] { filterPopUpMenu(QString(), "2"); });
    // The menu stays closed on the freight table, since its filters look at djh, wfje and yhje,
    // which belong to the document rows.
    connect(btnFilter, &QPushButton::clicked, this, [this] {
        if (!rFy->isChecked()) filterMenu->popup(btnFilter->mapToGlobal(QPoint(0, btnFilter->height())));
    });

    // Besides building the query this fills listed_, a snapshot of what the rows stand for. The
    // boxes can be edited after a search, so printing reads the snapshot; taking partner or dates
    // from the boxes could put a heading over rows that do not match it.
    v.statement = [this] {
        AccountFilter filter;
        filter.begin = periodBegin(documentView);
        filter.end = periodEnd(documentView);
        filter.partnerCode = namesPartner(documentView) ? partnerCode(documentView) : QString();
        filter.number = keyword(tKey1);
        filter.descending = comOrder->currentIndex() == 1;
        // The statement prints the partner (as confirmed) and the period of the rows listed.
        listed_ = {!filter.partnerCode.isEmpty(), filter.partnerCode, view(documentView).partner.name,
                   filter.begin, filter.end};
        return rFy->isChecked() ? accountFreight(side_, filter) : accountDocuments(side_, filter);
    };
    v.detail = [this](int row) {
        const db::ResultSet& rows = view(documentView).query->data();
        const int column = rows.columnIndex("djh");
        // Freight rows have no lines to show, so the lower grid gets a query whose condition is
        // never true. It returns the columns of jxc_goodslist and no rows, which empties the grid
        // without a special case elsewhere.
        if (rFy->isChecked() || column < 0) return db::Statement("select * from jxc_goodslist where 1 = 0");
        return accountDocumentLines(side_, rows.textAt(row, column));
    };
    connect(v.grid, &ui::Grid::focusedRowChanged, this, [this] { setDjDetailList(); });
    // Listening to rFy alone is enough, as the two buttons exclude each other and choosing rDj
    // switches rFy off. The columns and number column are changed before the search, so the new
    // rows meet the matching layout. While activating() holds, the search is left out.
    connect(rFy, &QRadioButton::toggled, this, [this](bool freight) {
        showColumns(documentView, freight ? freightColumns(side_) : documentColumns(side_));
        View& docs = view(documentView);
        docs.lower->setVisible(!freight);
        if (docs.lowerCaption) docs.lowerCaption->setVisible(!freight);
        docs.numberColumn = freight ? QString() : QString("djh");
        if (!activating()) search(documentView);
    });
    connect(comOrder, &QComboBox::currentIndexChanged, this, [this] {
        if (!activating()) search(documentView);
    });
    connect(btnFk, &QPushButton::clicked, this, &CurrentAccountForm::btnFkClick);

    auto* menu = new QMenu(this);
    menu->addAction("查看单据(&X)", this, [this] { btnViewClick(); });
    QAction* pay = menu->addAction(customer ? "单据收款(&Y)" : "单据付款(&Y)", this, &CurrentAccountForm::btnFkClick);
    QMenu* filters = menu->addMenu("单据过滤(&Z)");
    filters->addAction(customer ? "所有单据(&U)" : "所有单据(&W)", this, [this] { filterPopUpMenu(QString(), "0"); });
    filters->addAction(customer ? "销售单(&V)" : "进货单(&X)", this, [this, documents] { filterPopUpMenu(documents, "0"); });
    filters->addAction(customer ? "退货单(&W)" : "退货单(&Y)", this,
                       [this, customer] { filterPopUpMenu(customer ? "XT" : "CT", "0"); });
    if (customer) filters->addAction("欠款单(&Y)", this, [this] { filterPopUpMenu(QString(), "1"); });
    filters->addAction("优惠单(&Z)", this, [this] { filterPopUpMenu(QString(), "2"); });
    menu->addAction("导出为Excel(&E)", this, [this] { btn_ExportClick(); });
    // Drops every receiver of the grid's right-click signal, including those connected before this
    // constructor body ran, so that one click opens just the menu built here. The new connection
    // must come after this line or it would be removed too.
    disconnect(v.grid, &ui::Grid::rightClicked, nullptr, nullptr);
    connect(v.grid, &ui::Grid::rightClicked, this, [this, menu, pay](const QPoint& at) {
        if (view(documentView).grid->shownRowCount() == 0) return;
        // The menu entry follows the payment button, which activated() shows or hides by
        // parameter. isHidden() asks whether the button itself was hidden, whereas isVisible()
        // would also be false while a parent is not on screen.
        pay->setEnabled(!btnFk->isHidden());
        menu->popup(at);
    });
    connect(v.grid, &ui::Grid::rowActivated, this, [this] { btnViewClick(); });
    btnView->show();
}

bool CurrentAccountForm::freightShown() const {
    return rFy->isChecked();
}

// The side decides both the kind of partner and the label, so derived forms pass nothing but the
// view and the object name. The box returned is the same one partnerBoxOf(index) is asked for
// later.
QLineEdit* CurrentAccountForm::addPartnerBoxOf(int index, const char* objectName) {
    QLineEdit* box = addViewPartnerBox(index, side_.customer ? Partner::Customer : Partner::Supplier,
                                       side_.customer ? "客户名称：" : "供货商名称：", objectName);
    ui::installCharacterFilter(box);
    return box;
}

// Any text other than blanks counts as a partner here. TF_WlzwKh has its own version, because its
// box can also hold the words for all customers, which name nobody.
bool CurrentAccountForm::namesPartner(int index) const {
    const QLineEdit* box = partnerBoxOf(index);
    return box && !box->text().trimmed().isEmpty();
}

// Gives the goods queries a cleaned partner text, or an empty string when the box names no
// partner. The document query differs: it uses the confirmed code from partnerCode.
QString CurrentAccountForm::partnerText(int index) const {
    return namesPartner(index) ? business::cleanInput(partnerBoxOf(index)->text().trimmed()) : QString();
}

// Reads the period and partner afresh at each call, but takes goodsText_ as the last advanced
// query left it. That text goes on narrowing later searches until activated(), entering the
// supplier's sales tab or another advanced query changes it.
GoodsFilter CurrentAccountForm::goodsFilter(int index) const {
    return {periodBegin(index), periodEnd(index), partnerText(index), goodsText_};
}

// Puts the form back to the document list with no number, goods text or row filter left from
// earlier use. The columns are set again here because the radio handler runs only if the freight
// table was showing, and the parameters may have changed since.
void CurrentAccountForm::activated() {
    goodsText_.clear();
    tKey1->clear();
    filterKey_.clear();
    filterFlag_ = "0";
    {
        const QSignalBlocker quiet(rDj);
        rDj->setChecked(true);
    }
    showColumns(documentView, documentColumns(side_));
    view(documentView).lower->show();
    // With freight switched off both buttons disappear while rDj stays checked, so the form
    // remains on the document table.
    rDj->setVisible(freightOn());
    rFy->setVisible(freightOn());
    const business::SystemParams& p = business::systemParams();
    btnFk->setVisible(isOn(side_.customer ? p.cs_zerocost : p.cs_barunique));
    // An overview hands over the partner it shows (its code in the shared partner of its side).
    Session& session = business::session();
    if (!session.dialogRef.isEmpty()) {
        setPartner(documentView, side_.customer ? session.dialogCustomerCode : session.dialogSupplierCode,
                   session.dialogRef);
        // Cleared once used; otherwise the next activation would select the same partner again.
        session.dialogRef.clear();
    }
    setCurrentView(documentView);
}

// Replaces the view's column list and then shows just those grid columns whose field is in it. The
// list matters beyond the screen: printing passes v.columns to visibleRows and withheldFields, so
// the grid and the list must be changed together through this method.
void CurrentAccountForm::showColumns(int index, const QList<ColumnSpec>& columns) {
    View& v = view(index);
    v.columns = columns;
    QStringList fields;
    for (const ColumnSpec& column : columns)
        fields << column.field;
    for (ui::GridColumn* column : v.grid->columns())
        column->setVisible(fields.contains(column->fieldName()));
}

void CurrentAccountForm::searched(int index) {
    // The colours, row filter and caption below belong to the document list. The customer form
    // handles its charts in its own searched() after calling this one.
    if (index != documentView) return;
    // Outstanding amounts in red, money paid against a document in blue.
    ui::Grid* grid = view(documentView).grid;
    for (ui::GridColumn* column : grid->columns()) {
        const QString field = column->fieldName();
        // The callback runs later, whenever a row is drawn, so grid and field are captured by
        // value. For an amount of 0 it returns an invalid QColor, which leaves red and blue to
        // amounts that differ from 0.
        if (field == "wfje" || field == "hkje")
            column->setTextColour([grid, field](int row) {
                if (grid->value(row, field).toDouble() == 0) return QColor();
                return field == "wfje" ? QColor(Qt::red) : QColor(Qt::blue);
            });
    }
    // A filter chosen from the menu stays on the supplier's list; the customer's list shows
    // every row after a new query.
    if (side_.customer) {
        filterKey_.clear();
        filterFlag_ = "0";
    }
    // The freight table must drop any filter, because a filter kept from the document list would
    // test fields its rows do not have. Otherwise the remembered choice is applied to the new
    // rows.
    if (rFy->isChecked() || (filterFlag_ == "0" && filterKey_.isEmpty()))
        grid->setRowFilter(nullptr);
    else
        filterPopUpMenu(filterKey_, filterFlag_);
    setDjDetailList();
    if (currentView() == documentView) view(documentView).grid->setFocus();
}

// Filters the rows already loaded and runs no new list query. The flag is tested first: "1" keeps
// rows with an outstanding amount, "2" rows with a discount, and any other value leaves the
// decision to the key. Key "XS" with flag "0" keeps numbers containing XS, and an empty key with
// "0" shows every row. Both arguments are stored so that searched() can apply them again.
void CurrentAccountForm::filterPopUpMenu(const QString& key, const QString& flag) {
    filterKey_ = key;
    filterFlag_ = flag;
    ui::Grid* grid = view(documentView).grid;
    if (flag == "1")
        grid->setRowFilter([grid](int row) { return grid->value(row, "wfje").toDouble() != 0; });
    else if (flag == "2")
        grid->setRowFilter([grid](int row) { return grid->value(row, "yhje").toDouble() != 0; });
    else if (key.isEmpty())
        grid->setRowFilter(nullptr);
    else
        grid->setRowFilter([grid, key](int row) { return grid->value(row, "djh").toString().contains(key); });
    // Filtering can hide the focused row or put another in its place, so the lines below and their
    // caption are brought up to date here.
    reloadDetail(documentView);
    setDjDetailList();
}

// Returns an empty string when there is no document to act on: another tab is open, the freight
// table is shown, the grid is empty or no row has the focus. btnFkClick then stops without opening
// a dialog.
QString CurrentAccountForm::focusedNumber() const {
    const View& v = view(documentView);
    if (currentView() != documentView || rFy->isChecked() || v.grid->shownRowCount() == 0) return QString();
    const int row = v.grid->focusedRow();
    return row < 0 ? QString() : v.grid->value(row, "djh").toString();
}

// Keeps the caption over the lower grid in step with the focused document. It is called on a focus
// change, after a search and after filtering, so it must cope with an empty grid and with the
// freight table.
void CurrentAccountForm::setDjDetailList() {
    View& v = view(documentView);
    const int row = v.grid->focusedRow();
    if (rFy->isChecked() || row < 0 || v.grid->shownRowCount() == 0) {
        if (detailLabel_) detailLabel_->setText("单据的详细信息：");
        // On the supplier's side the lower query is closed as well, so that no lines of an earlier
        // document stay below a neutral caption.
        if (!side_.customer) {
            v.lowerQuery->close();
            v.lower->refresh();
        }
        return;
    }
    const QString number = v.grid->value(row, "djh").toString();
    QString label = number + " " + v.grid->value(row, side_.name()).toString();
    const QString warehouse = v.grid->value(row, "ck_name").toString();
    if (number.startsWith(side_.customer ? "XS" : "CJ")) label += "  出货仓库：" + warehouse;
    if (number.startsWith(side_.customer ? "XT" : "CT")) label += "  入货仓库：" + warehouse;
    if (detailLabel_) detailLabel_->setText("单据的详细信息：" + label);
}

void CurrentAccountForm::viewDocument(const QString& number) {
    setPrinPara0(number);
}

// The first two characters of the number give the kind of document. Only the sales and returns of
// the form's own side are previewed; for any other prefix, or an empty number, the method returns
// without a message.
void CurrentAccountForm::setPrinPara0(const QString& number) {
    const QString kind = number.left(2);
    const QStringList kinds = side_.customer ? QStringList{"XS", "XT"} : QStringList{"CJ", "CT"};
    if (!kinds.contains(kind)) return;
    report::Report report;
    forms::printStoredBill(report, number, kind, forms::BillOutput::Preview);
}

void CurrentAccountForm::btnFkClick() {
    // The right-click menu leads here as well as the button, so the parameter that hides the
    // button is checked again through its state.
    if (btnFk->isHidden()) return;
    if (rFy->isChecked()) {
        ui::showInfo(side_.customer ? "收款只能在单据表进行！" : "付款只能在单据表进行！");
        return;
    }
    const QString number = focusedNumber();
    if (number.isEmpty()) return;
    QString saved;
    {
        // The number goes in through dialogKey, and dialogResult is emptied beforehand so that an
        // old result cannot pass for a new booking. The result has to be copied into saved inside
        // this block, while the scope is still alive.
        business::DialogScope scope{{&Session::dialogKey, number}, {&Session::dialogResult, QString()}};
        ui::openForm(side_.customer ? "TF_Yskgl_Sk" : "TF_Yfkgl_Fk");
        saved = business::session().dialogResult;
    }
    // A non-empty result means something was booked, so the list is queried again to show the new
    // paid and open amounts. Closing the dialog without a result leaves the rows as they are.
    if (!saved.isEmpty()) search(documentView);
}

// Copies the rows in the order and selection of the grid. shownRow turns a visible position into a
// row of the full result: if the filter leaves rows 4 and 7, the copy has two rows, 4 first and 7
// second. The columns stay complete, so the result can be printed like the original.
db::ResultSet CurrentAccountForm::shownRows(int index) const {
    const View& v = view(index);
    const db::ResultSet& all = v.query->data();
    QVector<QVector<QVariant>> rows;
    for (int position = 0; position < v.grid->shownRowCount(); ++position)
        rows.push_back(all.rows().at(v.grid->shownRow(position)));
    return db::ResultSet(all.columns(), rows);
}

void CurrentAccountForm::enablePrint() {
    const int index = currentView();
    btn_Prin->setEnabled(index >= 0 && mayPrint(index));
}

void CurrentAccountForm::btn_PrinClick() {
    const int index = currentView();
    if (index < 0) return;
    // The right is checked again at the click, although enablePrint sets the button by the same
    // test, so the print does not depend on the button's state being up to date.
    if (!mayPrint(index)) {
        ui::showRefusal("您没有权限进行打印！");
        return;
    }
    // The other tabs need no snapshot or closing balance and use the general print of QueryForm,
    // which leaves the rest of this method to the document tab.
    if (index != documentView) {
        forms::QueryForm::btn_PrinClick();
        return;
    }
    View& v = view(documentView);
    if (v.grid->shownRowCount() == 0) return;
    const QString date1 = dateText(listed_.begin), date2 = dateText(listed_.end);
    // The rows as the grid shows them to this operator: no amount the rights keep out of it.
    const db::ResultSet rows = forms::visibleRows(shownRows(documentView), v.columns);
    // The freight table prints under its own template and needs only the period, so it leaves
    // before the closing balance is asked for.
    if (rFy->isChecked()) {
        const QString name = side_.customer ? "wlzwkhfyhzb" : "fyhzb";
        forms::previewList(name + ".fr3", name, rows, {{"date1", date1}, {"date2", date2}});
        return;
    }
    // The statement prints the rows the filter shows, of the partner they were listed for; its
    // closing balance is the ledger's, left out where the rights keep the amounts owed out.
    const bool one = listed_.onePartner;
    const bool owedShown = !forms::withheldFields(v.columns).contains("wfje");
    // The balance is asked for as of the end of the listed period, with an empty code when the
    // rows cover more than one partner. It does not come from adding up the rows, so a row filter
    // changes the printed lines but not this figure.
    const QString balance =
        owedShown ? db::plainNumber(business::roundTo(
                        accountClosingBalance(side_, one ? listed_.code : QString(), listed_.end), 2))
                  : QString();
    const QString title =
        (one ? listed_.name : QString("所有")) + (side_.customer ? "客户对账单" : "供货商对账单");
    const QString name = side_.customer ? "khdzd" : "ghsdzd";
    forms::previewList(name + ".fr3", name, rows,
                       {{"bTitle", title}, {"sLjjeAll", balance}, {"date1", date1}, {"date2", date2}});
}

// Opens the goods dialog for the current tab and searches again if it was confirmed. The return
// value tells whether that happened; it is false without a partner and after a cancel. The
// dialog's name serves twice, to open the form and to find it again in the registry.
bool CurrentAccountForm::advancedQuery(const char* dialog, const QString& refusal) {
    const int index = currentView();
    const QLineEdit* box = partnerBoxOf(index);
    if (!box || box->text().trimmed().isEmpty()) {
        ui::showInfo(refusal);
        return false;
    }
    QString confirmed;
    {
        // GoodsFilterDialog::FormActivate displays dialogRef and dialogExtra as the conditions
        // chosen so far. dialogResult starts empty and becomes "1" only in acceptRecord, so
        // leaving the dialog in another way counts as a cancel.
        business::DialogScope scope{
            {&Session::dialogRef, box->text().trimmed()},
            {&Session::dialogExtra, dateText(periodBegin(index)) + " 至 " + dateText(periodEnd(index))},
            {&Session::dialogResult, QString()}};
        ui::openForm(dialog);
        confirmed = business::session().dialogResult;
    }
    if (confirmed != "1") return false;
    auto* filter = ui::FormRegistry::instance().formAs<GoodsFilterDialog>(dialog);
    // The text is read from the dialog after it has closed. It must be stored before the search,
    // because goodsFilter hands goodsText_ to the statement that the search builds.
    goodsText_ = filter ? filter->goodsText().trimmed() : QString();
    search(index);
    return true;
}

// ---- the supplier's account ----

TF_WlzwGhs::TF_WlzwGhs(QWidget* parent)
    : CurrentAccountForm(false, "TF_WlzwGhs", "往来账务(供货商)", parent) {
    // The base constructor has already added the document tab, so this view follows it. The
    // callbacks below use suppliedView, not the local index, and the two have to be the same
    // number.
    const int supplied = addView("供货商供货情况", {.periodCaption = "查询时间："});
    tghsname1 = addPartnerBoxOf(supplied, "tghsname1");
    View& s = view(supplied);
    s.grid->setObjectName("cxGrid21View");
    rGhHz = radio(this, "汇总表", "rGhHz");
    rGhLs = radio(this, "流水表", "rGhLs");
    rGhHz->setChecked(true);
    auto* gj2 = ui::makeButton(this, "高级查询", "btnGjcx2");
    auto* row2 = new QHBoxLayout;
    row2->addWidget(rGhHz);
    row2->addWidget(rGhLs);
    row2->addWidget(gj2);
    row2->addStretch();
    s.strip->addLayout(row2);
    // Kept as a local list because it is needed twice: as the first layout of the tab, and as a
    // copy in the handler below, which restores it when the flow is switched off.
    const QList<ColumnSpec> suppliedSummary{counted("g_sn", "商品编号"),
                                            {"g_name", "商品名称"},
                                            {"dw_name", "单位"},
                                            quantity("sl", "数量"),
                                            money("je", "金额", PriceTag::CostTax),
                                            money("taxje", "税额", PriceTag::CostTax),
                                            money("zje", "总金额", PriceTag::CostPrice),
                                            quantity("g_kc", "库存数量", false),
                                            {"gg_name", "规格型号"},
                                            {"color_name", "颜色"},
                                            {"g_bz", "备注"}};
    s.columns = suppliedSummary;
    s.templateName = "ghsghhzb";
    s.statement = [this] {
        return rGhLs->isChecked() ? suppliedGoodsFlow(goodsFilter(suppliedView))
                                  : suppliedGoodsSummary(goodsFilter(suppliedView));
    };
    // A change of table needs four things to move together: columns, report template, number
    // column and rows. Only the flow has a document per row, so the number column is empty for the
    // summary.
    connect(rGhLs, &QRadioButton::toggled, this, [this, suppliedSummary](bool flow) {
        showColumns(suppliedView, flow ? flowColumns(false, false) : suppliedSummary);
        view(suppliedView).templateName = flow ? "ghsghlsb" : "ghsghhzb";
        view(suppliedView).numberColumn = flow ? "gl_djh" : QString();
        if (!activating()) search(suppliedView);
    });

    const int sales = addView("供货商商品销售情况", {.periodCaption = "查询时间："});
    tGhsName3 = addPartnerBoxOf(sales, "tGhsName3");
    View& x = view(sales);
    x.grid->setObjectName("cxGrid31View");
    rXsHz = radio(this, "汇总表", "rXsHz");
    rXsLs = radio(this, "流水表", "rXsLs");
    rXsHz->setChecked(true);
    auto* gj3 = ui::makeButton(this, "高级查询", "btnGjcx3");
    auto* row3 = new QHBoxLayout;
    row3->addWidget(rXsHz);
    row3->addWidget(rXsLs);
    row3->addWidget(gj3);
    row3->addStretch();
    x.strip->addLayout(row3);
    const QList<ColumnSpec> salesSummary{counted("g_sn", "商品编号"),
                                         {"gname", "商品名称"},
                                         {"dwname", "单位"},
                                         quantity("xssl", "销售数量"),
                                         money("je", "金额", PriceTag::CostTax),
                                         money("taxje", "税额", PriceTag::CostTax),
                                         money("xsje", "销售总金额", PriceTag::SalesPrice),
                                         money("xslr", "利润", PriceTag::Profit),
                                         {"lrl", "毛利率", ColumnFormat::Plain, PriceTag::Profit},
                                         quantity("gkc", "库存数量", false),
                                         {"ggname", "产品规格"},
                                         {"gsccs", "生产厂商"},
                                         {"gbz", "备注"}};
    x.columns = salesSummary;
    x.templateName = "ghsxshzb";
    // Chooses the query at the moment of the search, so whichever button is checked by then
    // decides. The two results use different field names, for instance gname in the summary and
    // g_name in the flow, which is why the handler below exchanges the columns as well.
    x.statement = [this] {
        return rXsLs->isChecked() ? supplierGoodsSalesFlow(goodsFilter(salesView))
                                  : supplierGoodsSalesSummary(goodsFilter(salesView));
    };
    connect(rXsLs, &QRadioButton::toggled, this, [this, salesSummary](bool flow) {
        QList<ColumnSpec> columns = flowColumns(true, true);
        for (ColumnSpec& column : columns)
            if (column.field == "ghs_name") column.caption = "客户名称";
        showColumns(salesView, flow ? columns : salesSummary);
        view(salesView).templateName = flow ? "ghsxslsb" : "ghsxshzb";
        view(salesView).numberColumn = flow ? "gl_djh" : QString();
        if (!activating()) search(salesView);
    });
    // One handler serves the buttons of both goods tabs, since advancedQuery works on whichever
    // view is current.
    connect(gj2, &QPushButton::clicked, this, &TF_WlzwGhs::btnGjcxClick);
    connect(gj3, &QPushButton::clicked, this, &TF_WlzwGhs::btnGjcxClick);
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int) {
        if (!activating()) enterView(currentView());
    });
}

void TF_WlzwGhs::activated() {
    CurrentAccountForm::activated();
    // A print right taken away on a goods tab is given back on the documents.
    enablePrint();
    view(suppliedView).templateName = "ghsghhzb";
}

// The supplied goods show cost amounts, and the sales tab adds sales prices and profit, so it
// needs both rights. Documents may always be printed, because btn_PrinClick passes their rows
// through visibleRows.
bool TF_WlzwGhs::mayPrint(int index) const {
    const business::SystemParams& p = business::systemParams();
    if (index == suppliedView) return p.canSeeCostPrice;
    if (index == salesView) return p.canSeeCostPrice && p.canSeeSalePrice;
    return true;
}

void TF_WlzwGhs::enterView(int index) {
    enablePrint();
    if (index == documentView) return;
    if (index == suppliedView) {
        // A supplier already entered on this tab is kept, and the default fills only an empty box.
        // The sales tab below differs: each entry sets the default supplier and forgets the goods
        // text.
        if (tghsname1->text().trimmed().isEmpty())
            setPartner(suppliedView, business::getDefaultSupplierCode(), business::getDefaultSupplierName());
        {
            // Only rGhHz is silenced. If the flow was showing, rGhLs still reports being switched
            // off, and its handler restores the summary's columns, template and number column.
            const QSignalBlocker quiet(rGhHz);
            rGhHz->setChecked(true);
        }
    } else if (index == salesView) {
        goodsText_.clear();
        setPartner(salesView, business::getDefaultSupplierCode(), business::getDefaultSupplierName());
        {
            const QSignalBlocker quiet(rXsHz);
            rXsHz->setChecked(true);
        }
    }
    search(index);
}

void TF_WlzwGhs::btnGjcxClick() {
    advancedQuery("TF_WlzwGhs_GhsGh", "请选择供货商！");
}

// Supplies a title for the sales tab alone, made of the supplier in the box and the table chosen.
// The supplied goods tab gets no extra variables.
QList<QPair<QString, QString>> TF_WlzwGhs::reportVariables(int index) {
    if (index == salesView)
        return {{"title",
                 tGhsName3->text().trimmed() + (rXsLs->isChecked() ? "商品销售流水表" : "商品销售情况")}};
    return {};
}

// ---- the customer's account ----

TF_WlzwKh::TF_WlzwKh(QWidget* parent) : CurrentAccountForm(true, "TF_WlzwKh", "往来账务(客户)", parent) {
    // Serves as the common starting point for the customer tabs. The analyses and the
    // lost-customer list each copy it and change the copy, so a change made here reaches them all.
    ViewOptions withLower;
    withLower.lowerGrid = true;
    withLower.periodCaption = "查询时间：";
    const int consumption = addView("客户消费情况表", withLower);
    tKhName2 = addPartnerBoxOf(consumption, "tKhName2");
    // The choice puts words into the box where a customer's name would stand. namesPartner
    // compares with the same words, so the two texts must stay identical, or the caption would be
    // searched for as a name.
    addAllPartnersChoice("查询全部客户", "全部客户");
    View& c = view(consumption);
    c.grid->setObjectName("cxGrid21View");
    c.lower->setObjectName("cxGrid22View");
    rHz = radio(this, "汇总表", "rHz");
    rLs = radio(this, "流水表", "rLs");
    rTu = radio(this, "月消费统计图", "rTu");
    rHz->setChecked(true);
    auto* gj = ui::makeButton(this, "高级查询", "btnGjcx");
    auto* row = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{rHz, rLs, rTu, gj})
        row->addWidget(w);
    row->addStretch();
    c.strip->addLayout(row);
    const QList<ColumnSpec> summary{counted("g_sn", "商品编号"),
                                    {"g_name", "商品名称"},
                                    {"dw_name", "单位"},
                                    quantity("sl", "数量"),
                                    money("je", "金额", PriceTag::SalesTax),
                                    money("taxje", "税额", PriceTag::SalesTax),
                                    money("zje", "总金额", PriceTag::SalesPrice),
                                    quantity("g_kc", "库存数量", false),
                                    {"gg_name", "商品规格"},
                                    {"g_sccs", "生产厂商"},
                                    {"g_bz", "备注"}};
    c.columns = summary;
    c.lowerColumns = {counted("ghs_name", "客户名称"),
                      {"gl_djh", "单据号"},
                      {"gl_fdmc", "制造单号"},
                      {"gl_kdrq", "开单日期"},
                      money("gl_dj", "单价", PriceTag::SalesPrice, false),
                      quantity("gl_sl", "数量"),
                      money("gl_je", "金额", PriceTag::SalesTax),
                      {"gl_tax", "税率", ColumnFormat::Plain, PriceTag::SalesTax},
                      money("gl_taxdj", "含税单价", PriceTag::SalesTax, false),
                      money("gl_taxje", "税额", PriceTag::SalesTax),
                      money("gl_zje", "总金额", PriceTag::SalesPrice),
                      {"dw_name", "单位"},
                      {"gg_name", "商品规格"},
                      {"color_name", "颜色"},
                      {"gl_checker", "审核人"},
                      {"gl_chkrq", "审核日期"}};
    c.templateName = "wlzwkhxfhzb";
    // The chart is tested first, then the flow, and the summary is what remains.
    // consumptionByMonth returns rows for the chart and not for the grid, so showConsumption turns
    // to the chart page when rTu is checked.
    c.statement = [this] {
        const GoodsFilter filter = goodsFilter(consumptionView);
        if (rTu->isChecked()) return consumptionByMonth(filter);
        return rLs->isChecked() ? consumptionFlow(filter) : consumptionSummary(filter);
    };
    c.detail = [this](int row) {
        // Only a summary row stands for one article that can be broken down into documents. For
        // the flow and the chart the lower grid is hidden, and this query without rows keeps it
        // empty.
        if (!rHz->isChecked()) return db::Statement("select * from jxc_goodslist where 1 = 0");
        return consumptionOfGoods(goodsFilter(consumptionView), view(consumptionView).grid->value(row, "g_sn").toString());
    };
    monthChart = new ui::RankingChart("月销费统计图", {"销售总金额", "销售总数量", "销售总利润"}, this);
    monthChart->setObjectName("chartMonth");
    monthChart->offerShapes({ui::RankingChart::Shape::Bar, ui::RankingChart::Shape::Line}, {"以柱形图显示", "以曲线图显示"});
    addChartPage(consumption, monthChart);
    // The radio buttons decide between grid and chart. With the page tabs visible, a user could
    // turn to the chart while the rows loaded still belong to the summary.
    c.displayPages->tabBar()->hide();
    // This tab's date menu also offers the last six and twelve months: from the first of the
    // month that many months back to today.
    QMenu* dates = c.dateMenu->menu();
    QAction* allTime = dates->actions().last();
    for (const auto& [caption, months] : {std::pair{"最近6个月(&6)", 6}, {"最近12个月(&1)", 12}}) {
        auto* item = new QAction(caption, dates);
        connect(item, &QAction::triggered, this, [this, months] {
            // Counting from the first of the month avoids days that a shorter month lacks. On
            // 2024-08-15 the choice of six months gives 2024-02-01 to 2024-08-15, so the current
            // month comes on top of six whole ones.
            const QDate first(today().year(), today().month(), 1);
            setPeriod(consumptionView, first.addMonths(-months), today());
            search(consumptionView);
        });
        // Inserting before the entry that was last keeps that entry at the end, with six months
        // above twelve.
        dates->insertAction(allTime, item);
    }
    // Brings the whole tab into line with the checked button: page, columns, lower grid, template
    // and number column, and then the rows. It takes the state from the buttons and ignores the
    // signal's argument, so two different signals can share it.
    auto showConsumption = [this, summary] {
        View& v = view(consumptionView);
        const bool chart = rTu->isChecked();
        v.displayPages->setCurrentIndex(chart ? 1 : 0);
        showColumns(consumptionView, rLs->isChecked() ? flowColumns(true, true) : summary);
        for (ColumnSpec& column : v.columns)
            if (column.field == "gl_lr" || column.field == "lr") column.field = "lr";
        v.lower->setVisible(rHz->isChecked());
        if (v.lowerCaption) v.lowerCaption->setVisible(rHz->isChecked());
        v.templateName = rLs->isChecked() ? "khdzmxb" : "wlzwkhxfhzb";
        v.numberColumn = rLs->isChecked() ? "gl_djh" : QString();
        // Two guards hold the search back: one while the form is being activated, the other while
        // enterView sets the button itself and is about to search on its own.
        if (!activating() && !enteringView_) search(consumptionView);
    };
    // rHz needs no connection of its own, because choosing it switches off either rLs or rTu, and
    // that change calls the handler.
    connect(rLs, &QRadioButton::toggled, this, showConsumption);
    connect(rTu, &QRadioButton::toggled, this, showConsumption);
    connect(gj, &QPushButton::clicked, this, &TF_WlzwKh::btnGjcxClick);
    connect(c.grid, &ui::Grid::focusedRowChanged, this, [this] {
        View& v = view(consumptionView);
        const int focused = v.grid->focusedRow();
        if (v.lowerCaption)
            v.lowerCaption->setText("单据详细信息：" +
                                    (focused < 0 ? QString() : v.grid->value(focused, "g_name").toString()));
    });

    // The analysis of customer types and regions, each with its customers and a bar chart.
    auto analysis = [this, &withLower](const QString& caption, const char* gridName, const char* lowerName,
                                       const char* comboName, const QString& comboLabel, QComboBox** combo,
                                       ui::RankingChart** chart, const QString& firstColumn) {
        // The options are copied in a small lambda so that changing the search caption does not
        // touch withLower, which the lost-customer tab uses later.
        const int index = addView(caption, [&] {
            ViewOptions o = withLower;
            o.searchCaption = "统计";
            return o;
        }());
        View& v = view(index);
        v.grid->setObjectName(gridName);
        v.lower->setObjectName(lowerName);
        // Both analyses use the field khtype for their first column, and for regions it holds the
        // region. The detail callbacks and chartOf read it under that name for both views, so only
        // the caption differs.
        v.columns = analysisColumns("khtype", firstColumn);
        v.lowerColumns = analysisColumns("kh_name", "客户名称");
        v.templateName = "wlzwkhtype";
        *combo = new QComboBox(this);
        (*combo)->setObjectName(comboName);
        auto* strip = new QHBoxLayout;
        strip->addWidget(new QLabel(comboLabel, this));
        strip->addWidget(*combo);
        strip->addStretch();
        v.strip->addLayout(strip);
        *chart = new ui::RankingChart(QString(), {"按销售金额显示", "按销售数量显示", "按销售利润显示"}, this);
        (*chart)->offerShapes({ui::RankingChart::Shape::Bar});
        addChartPage(index, *chart);
        return index;
    };
    // The combo and the chart are handed back through pointers to members, while the returned
    // index is not used. The type view must be added before the region view for typeView and
    // regionView to address the right pages.
    analysis("按客户类型统计", "cxGrid61View", "cxGrid62View", "comKhlx", "客户类型：", &comType, &typeChart, "客户类型");
    analysis("按所属地区统计", "cxGrid63View", "cxGrid64View", "comZone", "所属地区：", &comZone, &zoneChart,
             "客户所属地区");
    // Turns the entry for all into an empty string, so that its caption does not reach the query
    // as if it were a type or region. The text given here must equal the one enterView passes to
    // fillCxComboAll.
    auto comboText = [](QComboBox* box, const QString& all) {
        return box->currentText() == all ? QString() : box->currentText();
    };
    view(typeView).statement = [this, comboText] {
        return consumptionByType(periodBegin(typeView), periodEnd(typeView), comboText(comType, "所有类型"));
    };
    // Also sets the caption over the lower grid, so the name and the customers below it come from
    // the same row. The period is read again at this moment, and not remembered from the search
    // that filled the upper grid.
    view(typeView).detail = [this](int row) {
        const QString type = view(typeView).grid->value(row, "khtype").toString();
        view(typeView).lowerCaption->setText("[" + type + "]类型客户的详细消费");
        return customersOfType(periodBegin(typeView), periodEnd(typeView), type);
    };
    view(regionView).statement = [this, comboText] {
        return consumptionByRegion(periodBegin(regionView), periodEnd(regionView), comboText(comZone, "所有地区"));
    };
    view(regionView).detail = [this](int row) {
        const QString region = view(regionView).grid->value(row, "khtype").toString();
        view(regionView).lowerCaption->setText("[" + region + "]地区客户的详细消费");
        return customersOfRegion(periodBegin(regionView), periodEnd(regionView), region);
    };
    // Choosing another figure draws the chart again from the rows already loaded; no query runs.
    connect(typeChart->comContent, &QComboBox::currentIndexChanged, this, [this] { chartOf(typeChart, typeView, "khtype"); });
    connect(zoneChart->comContent, &QComboBox::currentIndexChanged, this,
            [this] { chartOf(zoneChart, regionView, "khtype"); });

    ViewOptions lost = withLower;
    // This analysis counts back from today by a number of days, so it has no use for a period
    // choice.
    lost.period = false;
    lost.searchCaption = "统计";
    addView("客户流失分析", lost);
    View& l = view(lostView);
    l.grid->setObjectName("cxGrid631View");
    l.lower->setObjectName("cxGrid632View");
    tDays = ui::makeCodeEdit(this, "tDays", 4);
    // Allows 0 to 9999 at most. An empty box passes through toInt() as 0, so the statement below
    // is still built with a number.
    tDays->setValidator(new QIntValidator(0, 9999, tDays));
    auto* lostRow = new QHBoxLayout;
    lostRow->addWidget(new QLabel("查询最近：", this));
    lostRow->addWidget(tDays);
    lostRow->addWidget(new QLabel("天 没有业务往来的客户", this));
    lostRow->addStretch();
    l.strip->addLayout(lostRow);
    l.columns = {counted("kh_name", "客户名称"),
                 {"kh_lxr", "联系人"},
                 {"kh_tele", "联系电话"},
                 {"kh_address", "客户地址"},
                 {"kt_name", "客户类型"},
                 {"z_name", "所属地区"},
                 quantity("xssl", "历史消费总数量"),
                 money("xsje", "历史消费总金额", PriceTag::SalesPrice),
                 money("xslr", "历史销售利润总金额", PriceTag::Profit)};
    l.lowerColumns = {counted("gl_djh", "单据号"),
                      {"gl_kdrq", "开单日期"},
                      {"g_sn", "商品编号"},
                      {"g_name", "商品名称"},
                      {"dw_name", "单位"},
                      {"gg_name", "规格型号"},
                      {"color_name", "颜色"},
                      money("gl_dj", "单价", PriceTag::SalesPrice, false),
                      quantity("gl_sl", "数量"),
                      money("gl_je", "金额", PriceTag::SalesTax),
                      {"gl_tax", "税金", ColumnFormat::Plain, PriceTag::SalesTax},
                      money("gl_taxdj", "含税单价", PriceTag::SalesTax, false),
                      money("gl_taxje", "税额", PriceTag::SalesTax),
                      money("gl_zje", "总金额", PriceTag::SalesPrice)};
    l.templateName = "wlzwkhls";
    // The lost customers are the operator's work rows, filled before the list reads them.
    l.fillsWorkRows = true;
    // today() is asked for at each search and not when the form is built, so a form left open
    // overnight counts from the new day.
    l.statement = [this] { return lostCustomers(tDays->text().toInt(), today()); };
    l.detail = [this](int row) {
        View& v = view(lostView);
        v.lowerCaption->setText("客户：" + v.grid->value(row, "kh_name").toString() + " 历史消费清单");
        return customerHistory(v.grid->value(row, "kh_sn").toString());
    };
    if (l.lowerCaption) l.lowerCaption->setText("客户：历史消费清单");

    // The three analyses are pages of one tab.
    analysisGroup_ = groupViews("客户消费分析", {typeView, regionView, lostView}, GroupStyle::Pages);
    group(analysisGroup_).page->setObjectName("cxTab6");
    group(analysisGroup_).pages->setObjectName("cxPage6");
    for (const auto& [index, name] :
         {std::pair{typeView, "cxTab61"}, {regionView, "cxTab62"}, {lostView, "cxTab63"}})
        view(index).page->setObjectName(name);
    // Most tabs are prepared by enterView directly, but the analysis tab holds three views, and
    // chooseView first has to settle which of them is current. Signals that arrive during
    // activation are ignored.
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int tab) {
        if (activating()) return;
        // Entering the analysis shows the type page and runs its statistics.
        if (groupOfTab(tab) == analysisGroup_)
            chooseView(typeView);
        else
            enterView(currentView());
    });
}

// The words for all customers and for the current customer are choices and not names, so they
// count as no partner. Without this test partnerText would send them to the goods queries as a
// customer's name.
bool TF_WlzwKh::namesPartner(int index) const {
    const QLineEdit* box = partnerBoxOf(index);
    const QString text = box ? box->text().trimmed() : QString();
    return !text.isEmpty() && text != "全部客户" && text != "当前客户";
}

void TF_WlzwKh::activated() {
    CurrentAccountForm::activated();
    // Puts both analyses back on the grid, so a chart left open earlier is not the first thing
    // shown.
    for (int index : {typeView, regionView})
        view(index).displayPages->setCurrentIndex(0);
    enablePrint();
}

// Every tab of the customer's account prints prices beside costs and profits.
bool TF_WlzwKh::mayPrint(int index) const {
    Q_UNUSED(index)
    const business::SystemParams& p = business::systemParams();
    return p.canSeeCostPrice && p.canSeeSalePrice;
}

// A page of the analysis is made ready as it is chosen; choosing it then runs its statistics.
void TF_WlzwKh::viewChosen(int index) {
    enterView(index);
}

// Prepares a tab each time it is entered, so the period, customer or combo chosen there before
// gives way to the defaults. The period runs from the first of the current month to today.
void TF_WlzwKh::enterView(int index) {
    enablePrint();
    const QDate first(today().year(), today().month(), 1);
    if (index == consumptionView) {
        setPeriod(consumptionView, first, today());
        // The default customer in this tab's own box, with its code: the documents' customer
        // stays as it was picked there.
        const QString name = business::getDefaultCustomerName();
        if (!name.isEmpty()) setPartner(consumptionView, business::getDefaultCustomerCode(), name);
        {
            // The summary's columns, detail grid and template come with its choice; the query
            // runs once, below.
            const QScopedValueRollback entering(enteringView_, true);
            rHz->setChecked(true);
        }
        view(consumptionView).displayPages->setCurrentIndex(0);
    } else if (index == typeView) {
        setPeriod(typeView, first, today());
        // Filled again on every entry, so the list follows the current contents of the table. The
        // index is set afterwards because filling can change what is selected.
        forms::fillCxComboAll(comType, "jxc_khtype", "kt_name", "所有类型", "id", "kt_sn");
        comType->setCurrentIndex(0);
    } else if (index == regionView) {
        setPeriod(regionView, first, today());
        forms::fillCxComboAll(comZone, "jxc_zone", "z_name", "所有地区", "id", "z_sn");
        comZone->setCurrentIndex(0);
    } else if (index == lostView) {
        tDays->setText("60");
    }
    // Only the consumption tab searches here. The analysis pages run their statistics when they
    // are chosen, and a search at this point would query them twice.
    if (index == consumptionView) search(index);
}

void TF_WlzwKh::searched(int index) {
    CurrentAccountForm::searched(index);
    // The month chart is drawn only while rTu is checked, since the rows of the summary and the
    // flow have no month to label the points with.
    if (index == consumptionView && rTu->isChecked()) setChartValue();
    if (index == typeView) chartOf(typeChart, typeView, "khtype");
    if (index == regionView) chartOf(zoneChart, regionView, "khtype");
}

// Builds the chart from the result the view already holds. The three lists must keep the order
// amount, quantity, profit, which is the order of the captions given to each RankingChart. A
// result without rows sets empty lists, which clears the previous chart.
void TF_WlzwKh::chartOf(ui::RankingChart* chart, int index, const QString& labelColumn) {
    const db::ResultSet& rows = view(index).query->data();
    QStringList labels;
    QList<QList<double>> values{{}, {}, {}};
    for (int row = 0; row < rows.recordCount(); ++row) {
        labels << rows.textAt(row, rows.columnIndex(labelColumn));
        values[0] << rows.valueAt(row, rows.columnIndex("xsje")).toDouble();
        values[1] << rows.valueAt(row, rows.columnIndex("xssl")).toDouble();
        values[2] << rows.valueAt(row, rows.columnIndex("xslr")).toDouble();
    }
    chart->setRows(labels, values);
    chart->build();
}

void TF_WlzwKh::setChartValue() {
    // consumptionByMonth labels its rows in the field yf, where the type and region analyses use
    // khtype.
    chartOf(monthChart, consumptionView, "yf");
}

void TF_WlzwKh::btnGjcxClick() {
    advancedQuery("TF_WlzwKh_Cx", "请选择客户！");
}

QList<QPair<QString, QString>> TF_WlzwKh::reportVariables(int index) {
    if (index == consumptionView && rLs->isChecked()) {
        // The flow is printed as a statement for one customer, so contact details are read by the
        // code confirmed in this tab. If no customer has that code, the helper below returns empty
        // texts and the report still gets every variable.
        const db::ResultSet contact = schema::database().select(
            db::Statement("select kh_lxr, kh_tele, kh_address from jxc_khxx where kh_sn = ?",
                          {partnerCode(consumptionView)}));
        const auto at = [&](int column) { return contact.isEmpty() ? QString() : contact.textAt(0, column); };
        return {{"khName", tKhName2->text().trimmed()},
                {"khLxr", at(0)},
                {"khTele", at(1)},
                {"khAddress", at(2)},
                {"title", periodBegin(consumptionView).toString("MM")}};
    }
    if (index == lostView) return {{"note", "最近" + tDays->text() + "天没有发生业务往来的客户信息清单"}};
    return {};
}

// ---- the advanced query of goods ----

GoodsFilterDialog::GoodsFilterDialog(bool customer, const char* objectName, const QString& caption, QWidget* parent)
    : ui::RecordDialog(parent, objectName, caption) {
    // The two red labels only repeat the conditions set on the form behind, and the goods text is
    // the single input. The labels stay empty here and are filled by FormActivate each time the
    // dialog is shown.
    lPeriod = new QLabel(this);
    lPeriod->setObjectName("lPeriod");
    lPeriod->setStyleSheet("color: red");
    lName = new QLabel(this);
    lName->setObjectName("lName");
    lName->setStyleSheet("color: red");
    fieldLayout()->addRow(new QLabel("以下是您所选择的查询条件：", this));
    fieldLayout()->addRow("查询时间：", lPeriod);
    fieldLayout()->addRow(customer ? "客户名称：" : "供货商名称：", lName);
    fieldLayout()->addRow(new QLabel("请在下面输入您要查询的商品信息：", this));
    // The field has two names: tkey finds the input control in FormActivate, and goods is the key
    // under which goodsText reads the value.
    addField(ui::RecordField::text("商品信息：", "tkey", "goods", 64).withFilter());
    setButtons("确定(F5)", "btnOK", "取消(Esc)", "btnExit");
}

// Depends on advancedQuery having filled the session before opening the form. The input is cleared
// because the registry can hand out the same dialog again, and an old goods text would otherwise
// narrow the next query unnoticed.
void GoodsFilterDialog::FormActivate() {
    const Session& session = business::session();
    lPeriod->setText(session.dialogExtra);
    lName->setText(session.dialogRef);
    textField("tkey")->clear();
    textField("tkey")->setFocus();
}

bool GoodsFilterDialog::acceptRecord() {
    // advancedQuery compares the result with exactly this text, so the two must be changed
    // together.
    business::session().dialogResult = "1";
    return true;
}

// Called by advancedQuery after the dialog has closed, so the field has to keep its value until
// the next activation.
QString GoodsFilterDialog::goodsText() const {
    return value("goods").toString();
}

} // namespace finance
