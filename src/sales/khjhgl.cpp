/*
 * Runs the customer goods loan form on the shared document frame: the code here supplies texts,
 * column names, SQL statements and header values, and the frame calls back for them through the
 * overrides. Headers are read from jxc_khjh and lines from jxc_khjhsp, joined by gl_djh; jh_status
 * 0 puts a loan on the pending tab and 1 on the query tab, where jh_flag separates loans from
 * returns. The goods picker and line dialog are opened with a caller tag in the session, which
 * target() turns back into number, warehouse and date. On the query tab comKind is the shared
 * switch that columns, filter and buttons follow.
 */
#include "sales/khjhgl.h"

#include "business/combos.h"
#include "business/documentkind.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/columns.h"
#include "forms/combofill.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "sales/customerpanel.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sales {

namespace {

// The lookup is dereferenced at once, so the kind "JH" must be known before this form is
// constructed.
const business::DocumentKind& loanKind() {
    return *business::documentKind("JH");
}

forms::DocumentTexts loanTexts() {
    return {.caption = "客户借货管理",
            .entryTab = "客户借货",
            .pendingTab = "待审核借货单",
            .queryTab = "借货查询",
            .noLines = "还没有添加商品信息，不能保存！",
            .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                   "保存后如果有问题可以在“借货查询”功能中取消审核！",
            .pendingQuestion =
                "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                "处于“未审核”状态的借货单，可以在“待审核借货\r\n\r\n单”面板中，进行修改及审核操作！",
            .deleteLog = "删除客户借货单：",
            .billsTemplate = "khjhdjb.fr3",
            .detailsTemplate = "khjhmxb.fr3"};
}

// The note is stored as typed (trimmed), so the frame's normalised note column stays empty.
forms::DocumentColumns loanColumns() {
    return {.note = QString(),
            .handler = "u_sn",
            .warehouses = {"ck_sn"},
            .lineQuantity = "jh_sl",
            .linePrice = "jh_dj",
            .lineAmount = "jh_zje",
            .handlerRole = "u_xs"};
}

// A statement that appends these joins must give the header table the alias h. They are left
// joins, so a document stays listed when its customer, warehouse or handler row is gone. The text
// starts with a space because it is glued straight onto the table name or join condition before
// it.
const char* const headerJoins =
    " left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn"
    " left join jxc_user u on u.u_sn=h.u_sn";

} // namespace

TF_Khjhgl::TF_Khjhgl(QWidget* parent) : forms::DocumentForm(loanKind(), loanTexts(), loanColumns(), parent) {
    setObjectName("TF_Khjhgl");
    setBarcodePanelOffered(false);
    // The loan's note takes every character.
    tnote->setValidator(nullptr);
    setHeaderCaptions({.date = "借货日期："});
    buildCustomerPanel();
    // Must come before declareColumns(), which reads comKind through returnsQueried(); until this
    // call comKind is null.
    buildQueryFilters();
    setQueryViews({forms::QueryView::Bills, forms::QueryView::Details});
    btnAdvanced->hide();
    btnPrint2->hide();
    declareColumns();
    // The pop-up of the pending list previews as well.
    arrangePendingMenu({{PendingCommand::Check, "审核单据(&X)"},
                        {PendingCommand::View, "查看单据(&Y)"},
                        {PendingCommand::Delete, "删除单据(&Z)"}});
    setPendingSearchCaption("请输入客户/单据号/备注/仓库信息进行查询：");
}

// Typing in tkh just narrows the panel. The customer itself changes in chooseCustomer(), when a
// row of the panel is chosen, and that code, not the text of the box, is what headerValues()
// stores.
void TF_Khjhgl::buildCustomerPanel() {
    tkh = ui::makeCodeEdit(headerArea(), "tkh", 32);
    btnKh = ui::makeButton(headerArea(), "...", "btnKh");
    if (auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout())) {
        // rowCount() is the index of the first row after those the frame laid out, so the customer
        // line goes below them without displacing any.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel("客户名称：", headerArea()), row, 0);
        auto* line = new QHBoxLayout;
        line->addWidget(tkh, 1);
        line->addWidget(btnKh);
        grid->addLayout(line, row, 1, 1, 3);
    }
    pnlKh = new CustomerPanel(cxTab1, {"kh_name", "kh_jm", "kh_sn"});
    if (auto* entry = qobject_cast<QVBoxLayout*>(cxTab1->layout())) entry->insertWidget(1, pnlKh);
    connect(tkh, &QLineEdit::textEdited, this, [this](const QString& text) { pnlKh->showMatching(text); });
    connect(btnKh, &QPushButton::clicked, pnlKh, &CustomerPanel::showAll);
    connect(pnlKh, &CustomerPanel::chosen, this, &TF_Khjhgl::chooseCustomer);
}

void TF_Khjhgl::buildQueryFilters() {
    comKind = new QComboBox(cxTab3);
    comKind->setObjectName("comKind");
    // The order is relied on elsewhere: index 0 means loans and index 1 means returns, both in
    // returnsQueried() and in setQueryKind().
    comKind->addItems({"借货查询", "还货查询"});
    tkh3 = ui::makeCodeEdit(cxTab3, "tkh3", 32);
    btnKh3 = ui::makeButton(cxTab3, "...", "btnKh3");
    chkAllKh = new QCheckBox("查询全部客户", cxTab3);
    chkAllKh->setObjectName("chkAllKh");
    lblText3 = new QLabel("单据编号或备注：", cxTab3);
    tText3 = ui::makeCodeEdit(cxTab3, "tText3", 64);
    btnReturn = ui::makeButton(cxTab3, "整单还货", "btnReturn");
    btnToSale = ui::makeButton(cxTab3, "借转销售", "btnToSale");
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("查询类型：", cxTab3));
    row->addWidget(comKind);
    row->addWidget(new QLabel("客户：", cxTab3));
    row->addWidget(tkh3, 1);
    row->addWidget(btnKh3);
    row->addWidget(chkAllKh);
    row->addWidget(lblText3);
    row->addWidget(tText3, 1);
    row->addWidget(btnReturn);
    row->addWidget(btnToSale);
    auto* query = qobject_cast<QVBoxLayout*>(cxTab3->layout());
    pnlKh3 = new CustomerPanel(cxTab3, {"kh_name", "kh_jm", "kh_sn"});
    if (query) {
        query->insertLayout(1, row);
        query->insertWidget(2, pnlKh3);
    }
    // Connected after addItems() on purpose of order: the first item added to an empty combo moves
    // its index from -1 to 0, and that signal would run setQueryKind() while lblText3 and the
    // buttons were still null.
    connect(comKind, &QComboBox::currentIndexChanged, this, [this](int kind) { setQueryKind(kind); });
    // textEdited fires for the operator's typing and not for setText(), so writing "全部客户" or a
    // chosen name into the box neither unticks chkAllKh nor opens the panel.
    connect(tkh3, &QLineEdit::textEdited, this, [this](const QString& text) {
        chkAllKh->setChecked(false);
        pnlKh3->showMatching(text);
    });
    connect(btnKh3, &QPushButton::clicked, this, [this] {
        chkAllKh->setChecked(false);
        pnlKh3->showAll();
    });
    connect(pnlKh3, &CustomerPanel::chosen, this, &TF_Khjhgl::queryCustomerChosen);
    // clicked, unlike toggled, stays silent when the code calls setChecked(false), so the two
    // handlers above can untick the box without coming back here.
    connect(chkAllKh, &QCheckBox::clicked, this, &TF_Khjhgl::chkAllCustomersClick);
    connect(tText3, &QLineEdit::returnPressed, this, &TF_Khjhgl::btnSearch3Click);
    connect(btnReturn, &QPushButton::clicked, this, &TF_Khjhgl::btnReturnClick);
    connect(btnToSale, &QPushButton::clicked, this, &TF_Khjhgl::btnToSaleClick);
    // The view follows the radio buttons; the lines under the list follow the focused document.
    // A switch of view empties the text box and queries again without it.
    for (QRadioButton* rb : {rbBills, rbDetails})
        connect(rb, &QRadioButton::clicked, this, [this] {
            tText3->clear();
            setQueryButtons();
            btnSearch3Click();
        });
    // The caption over the lines depends on the kind queried, so it is chosen at each change of
    // focus rather than once.
    connect(gridBills, &ui::Grid::focusedRowChanged, this, [this](int) {
        if (returnsQueried())
            setKhjh7Value();
        else
            setKhjh6Value();
    });
}

// Declares the columns of the five grids. It runs again from setQueryKind(), because the query's
// line and detail lists differ between loans and returns: returns add days, total rent and
// refunded deposit, and their quantity is captioned as the quantity lent.
void TF_Khjhgl::declareColumns() {
    using forms::ColumnFormat;
    using forms::ColumnSpec;
    using forms::PriceTag;
    const bool returns = returnsQueried();
    const ColumnSpec count{"gl_djh",       "单据号",           ColumnFormat::Plain,
                           PriceTag::None, ui::Summary::Count, "记录数：0"},
        goods{"g_sn", "商品编号"}, name{"g_name", "商品名称"}, unit{"dw_name", "单位"},
        size{"gg_name", "规格型号"}, colour{"color_name", "颜色"},
        quantity{"jh_sl", returns ? "借货数量" : "数量", ColumnFormat::Quantity, PriceTag::None,
                 ui::Summary::Sum},
        back{"jh_hhsl", "还货数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        sold{"jh_xssl", "销售数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        price{"jh_dj", "单价", ColumnFormat::Money},
        amount{"jh_zje", "金额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
        rent{"jh_zj", "租金", ColumnFormat::Money},
        deposit{"jh_yj", "押金", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
        account{"jh_kmmc", "收款账户"}, customer{"kh_name", "客户名称"}, warehouse{"ck_name", "仓库名称"},
        handler{"u_name", "经办人"}, clerk{"a_name", "操作员"}, checker{"jh_checker", "审核人"},
        checkDate{"jh_chkrq", "审核日期"}, note{"jh_note", "备注"}, date{"jh_rq", "日期"};
    QList<ColumnSpec> details{
        count,     date,    goods,     name,    unit,    size,    {"jh_flag", "单据类型"},
        quantity,  back,    sold,      rent,    deposit, account, customer,
        warehouse, checker, checkDate, handler, clerk,   note};
    // Price and amount belong to the loan's lines; for returns this list is replaced below by one
    // with the returned and sold quantities in their place.
    QList<ColumnSpec> lines{goods, name, unit, size, colour, quantity, price, amount, rent, deposit, account};
    if (returns) {
        const QList<ColumnSpec> settled{
            {"jh_ts", "天数", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
            {"jh_zzj", "租金合计", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
            {"jh_thyj", "退回押金", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum}};
        details << settled;
        lines = {goods, name, unit, size, colour, quantity, back, sold, rent, deposit, account};
        lines << settled;
    }
    // The entry tab's list is spelled out again instead of using the local one, which holds the
    // returns' columns when returns are queried; the entry tab writes loans whatever the query
    // shows.
    setGridColumns(
        {.lines = {goods, name, unit, size, colour, quantity, price, amount, rent, deposit, account},
         .pending = {count, {"jh_rq", "借货日期"}, customer, {"ck_name", "仓库"}, handler, clerk, note},
         .bills = {count, date, customer, warehouse, handler, clerk, checker, checkDate, note},
         .billLines = lines,
         .details = details});
}

void TF_Khjhgl::FormActivate() {
    // The frame enables the commands from the loan's rights, which are the form's own right
    // (rcgl 4) and no print right; the header change asks qtcz 8 as everywhere. The frame fills
    // the handlers afresh before the defaults are taken, so the one chosen before is kept here
    // for fillHandlers.
    openingHandler_ = ui::comboCode(comUser);
    // The handler must be read before this call, since the frame refills the combo in it and the
    // earlier choice is then no longer there to read.
    forms::DocumentForm::FormActivate();
    // Emptied again so that later calls of fillHandlers(), such as after a change of customer,
    // keep the handler now in the combo instead of the one from before the opening.
    openingHandler_.clear();
    pnlKh->hide();
    pnlKh3->hide();
}

void TF_Khjhgl::fillDefaults() {
    // Goes through chooseCustomer() so that the member, the session, the text box and the handler
    // list all change together.
    chooseCustomer(business::getDefaultCustomerCode(), business::getDefaultCustomerName());
}

void TF_Khjhgl::pendingTabEntered() {
    tSearch->clear();
}

// Refills the handler combo and tries to keep the choice. With nothing chosen before, the first
// entry is taken, or none if the list is empty. With a code that the new list lacks, the index
// becomes -1 instead of falling to another person, and entryRefusal() then asks for a handler.
void TF_Khjhgl::fillHandlers() {
    const QString chosen = openingHandler_.isEmpty() ? ui::comboCode(comUser) : openingHandler_;
    if (business::systemParams().cs_xsyh == "1") {
        // The salesman list is filled while the session names this form's customer; the scope
        // therefore has to enclose the fill call.
        business::DialogScope scope{{&business::Session::dialogCustomerCode, customer_}};
        forms::fillSalesmanCombo(comUser, "u_name", "u_sn", QString());
    } else {
        forms::fillUserCombo(comUser, "u_xs", QString());
    }
    if (chosen.isEmpty() || !ui::selectComboCode(comUser, chosen))
        comUser->setCurrentIndex(chosen.isEmpty() && comUser->count() > 0 ? 0 : -1);
}

// customer_ has to be set before fillHandlers(), which passes it on for the salesman list. The
// setText() does not reopen the panel, as the panel listens to textEdited.
void TF_Khjhgl::chooseCustomer(const QString& code, const QString& name) {
    customer_ = code;
    business::session().dialogCustomerCode = code;
    tkh->setText(name);
    pnlKh->hide();
    fillHandlers();
}

// Returns the reason the entry may not be saved, or an empty text when it may. The handler is
// tested before the warehouse, and the focus goes to the first one missing, so the operator sees
// one message at a time.
QString TF_Khjhgl::entryRefusal() {
    if (ui::comboCode(comUser).isEmpty()) {
        comUser->setFocus();
        return "请选择经办人！";
    }
    if (ui::comboCode(comCk).isEmpty()) {
        comCk->setFocus();
        return "请选择仓库！";
    }
    return QString();
}

QList<QPair<QString, QVariant>> TF_Khjhgl::headerValues() {
    // The flag "jh" is what pendingStatement() and queryStatement() later select loans by; without
    // it a saved loan would be in neither list.
    return {{"kh_sn", customer_}, {"jh_flag", "jh"}, {"jh_note", tnote->text().trimmed()}};
}

business::CheckResult TF_Khjhgl::checkDj(const QString& number, qlonglong headerId) {
    return business::checkBill(kind(), number, checkSteps(number, headerId));
}

business::CheckResult TF_Khjhgl::checkDocument(const QString& number, qlonglong headerId) {
    return checkDj(number, headerId);
}

db::Statement TF_Khjhgl::linesStatement(const QString& number, bool ownLinesOnly) const {
    db::Statement select("select l.*, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name from jxc_khjhsp l "
                         "left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=?",
                         {number});
    // The condition and its value are added together, after the number, because placeholders are
    // filled in order: first gl_djh, then a_name.
    if (ownLinesOnly) {
        select.sql += " and l.a_name=?";
        select.bind(business::session().a_name);
    }
    select.sql += " order by l.id";
    return select;
}

// The counterpart of target(): the tag written here into the session is the one the dialogs hand
// back to it, so the two must agree on "khjhsh".
QString TF_Khjhgl::callerTag(Target target) const {
    return target == Target::Entry ? "khjh" : "khjhsh";
}

LoanTarget TF_Khjhgl::target(const QString& tag) {
    // Any tag other than "khjhsh" counts as the entry tab, whose number, warehouse and date come
    // from the controls, as the document may have no header row yet.
    if (tag != "khjhsh")
        return {numberForNewLines(), ui::comboCode(comCk), forms::documentDateText(billDate()), true};
    const QString number = pendingNumber();
    if (number.isEmpty()) return {};
    // Warehouse and date are read from the table, not from the list on screen. The jh_status=0
    // condition makes a loan that was checked or deleted meanwhile yield an empty target, and the
    // newest row wins should a number occur twice. The first ten characters of jh_rq keep
    // yyyy-MM-dd and drop a time part.
    const db::ResultSet header = schema::database().select(db::Statement(
        "select ck_sn, jh_rq from jxc_khjh where gl_djh=? and jh_status=0 order by id desc limit 1",
        {number}));
    if (header.isEmpty()) return {};
    return {number, header.textAt(0, 0), header.textAt(0, 1).left(10), false};
}

void TF_Khjhgl::openGoodsPicker(Target target) {
    {
        // The scope must last as long as the call below, since the picker reads goodsCaller while
        // it opens to find the loan it writes to.
        business::DialogScope scope{{&business::Session::goodsCaller, callerTag(target)}};
        ui::openForm("TF_Khjhgl_Add");
    }
    // For the entry tab the form reacts here; for a pending loan the picker itself calls
    // setShspList() after writing.
    if (target == Target::Entry) linesWritten(true);
}

// Opens the line dialog on one stored line. The mode tells it whether the line belongs to the
// entry tab ("khjh") or to a pending loan ("khjh_modish"), and the key carries the line's id as
// text.
void TF_Khjhgl::openLineEditor(Target target, qlonglong lineId) {
    {
        business::DialogScope scope{
            {&business::Session::goodsCaller, callerTag(target)},
            {&business::Session::dialogMode, target == Target::Entry ? "khjh" : "khjh_modish"},
            {&business::Session::dialogKey, QString::number(lineId)}};
        ui::openForm("TF_Khjhgl_Sele");
    }
    if (target == Target::Entry) openGridViewData();
}

QList<QPair<QString, QString>> TF_Khjhgl::entryReportVariables() {
    const business::SystemParams& p = business::systemParams();
    const db::ResultSet customer = schema::database().select(db::Statement(
        "select kh_lxr, kh_tele, kh_address from jxc_khxx where kh_sn=? order by id limit 1", {customer_}));
    // A customer without a row gives empty texts, so the report still receives each of its
    // variables.
    auto field = [&](int column) { return customer.isEmpty() ? QString() : customer.textAt(0, column); };
    return {{"djName", "借货"},
            {"comName", p.c_name},
            {"comTele", p.c_tele},
            {"comAddress", p.c_address},
            {"ckName", comCk->currentText()},
            {"jhDate", forms::documentDateText(billDate())},
            {"Note", tnote->text().trimmed()},
            {"uName", comUser->currentText()},
            {"khName", tkh->text()},
            {"khLxr", field(0)},
            {"khTele", field(1)},
            {"khAddress", field(2)}};
}

// Lists unchecked loans; the flag keeps out returns, which share the same table. The operator's
// warehouse restriction is applied on top of the keyword, so a search cannot widen it.
db::Statement TF_Khjhgl::pendingStatement(const QString& keyword) const {
    forms::Conditions where;
    where.add("h.jh_status=0 and h.jh_flag='jh'");
    // The label invites a search by any of these fields: a text found in one of them lists it.
    where.keyword({"k.kh_name", "k.kh_jm", "k.kh_sn", "h.gl_djh", "c.ck_name", "c.ck_sn", "h.jh_note"},
                  keyword);
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    return where.statement("select h.*, k.kh_name, c.ck_name, u.u_name from jxc_khjh h" +
                               QString(headerJoins),
                           " order by h.gl_djh desc");
}

bool TF_Khjhgl::returnsQueried() const {
    return comKind->currentIndex() == 1;
}

// Builds the query of checked documents for the list or the line view. Kind, period, customer and
// warehouse restrict both views alike; the text box is matched against goods in the line view and
// against number and note in the list.
db::Statement TF_Khjhgl::queryStatement(forms::QueryView view) const {
    forms::Conditions where;
    where.add("h.jh_status=1 and h.jh_flag=?", {returnsQueried() ? "hh" : "jh"});
    where.period("h.jh_rq", date1->date(), date2->date());
    const QString customerText = tkh3->text().trimmed();
    // The text of the box decides whether to filter, and the stored code decides by whom. An empty
    // box or "全部客户" thus means every customer, and the marker must stay the same text that
    // chkAllCustomersClick() writes.
    if (!customerText.isEmpty() && customerText != "全部客户") where.add("h.kh_sn=?", {queryCustomer_});
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    const QString text = business::cleanInput(tText3->text().trimmed());
    if (view == forms::QueryView::Details) {
        where.keyword({"l.g_sn", "g.g_name", "g.g_jm"}, text);
        // The inner join ties each line to its header, on which the conditions rest. The line's
        // own columns come whole, so focusedLoanLine() finds id, jh_sl, jh_hhsl and jh_xssl in the
        // result.
        return where.statement(
            "select l.*, h.jh_rq, h.jh_note, h.jh_checker, h.jh_chkrq, h.kh_sn, h.ck_sn, k.kh_name, "
            "c.ck_name, "
            "u.u_name, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sj, g.g_lsj from jxc_khjhsp l "
            "inner join jxc_khjh h on h.gl_djh=l.gl_djh left join jxc_goods g on g.g_sn=l.g_sn" +
                QString(headerJoins),
            " order by h.gl_djh desc, l.id");
    }
    where.keyword({"h.gl_djh", "h.jh_note"}, text);
    return where.statement("select h.*, k.kh_name, c.ck_name, u.u_name from jxc_khjh h" +
                               QString(headerJoins),
                           " order by h.gl_djh desc");
}

void TF_Khjhgl::queryTabEntered() {
    tText3->clear();
}

QString TF_Khjhgl::pendingLinesCaption(const QString& number, int pendingRow) const {
    const db::ResultSet& rows = Q_Shdj.data();
    return "客户名称：" + rows.textAt(pendingRow, rows.columnIndex("kh_name")) + "    单据编号：" + number;
}

QList<QPair<QString, QString>> TF_Khjhgl::queryReportVariables() const {
    return {{"bbName", returnsQueried() ? "还货" : "借货"}};
}

// The columns and buttons are set from comKind, not from the argument, so a direct caller must
// have moved the combo to the same index first. The text is cleared because a number or note typed
// for one kind has no meaning for the other.
void TF_Khjhgl::setQueryKind(int kind) {
    const bool returns = kind == 1;
    cxTab->setTabText(2, returns ? "还货查询" : "借货查询");
    declareColumns();
    tText3->clear();
    setQueryView(forms::QueryView::Bills);
    setQueryButtons();
}

// Must run after a change of kind or view, as captions follow rbDetails and the two commands are
// offered for loans alone. Both click handlers test the kind again for themselves.
void TF_Khjhgl::setQueryButtons() {
    const bool details = rbDetails->isChecked();
    lblText3->setText(details ? "商品名称或编号：" : "单据编号或备注：");
    btnReturn->setText(details ? "客户还货" : "整单还货");
    btnReturn->setEnabled(!returnsQueried());
    btnToSale->setEnabled(!returnsQueried());
}

void TF_Khjhgl::setKhjh6Value() {
    // Without a focused row the index is negative, and the caption then ends after its colon.
    const int row = gridBills->focusedRow();
    lblQueryLines->setText("商品借明细：" + (row >= 0 ? gridBills->text(row, "kh_name") : QString()));
}

void TF_Khjhgl::setKhjh7Value() {
    const int row = gridBills->focusedRow();
    lblQueryLines->setText("商品还货明细：" + (row >= 0 ? gridBills->text(row, "kh_name") : QString()));
}

void TF_Khjhgl::queryCustomerChosen(const QString& code, const QString& name) {
    // The code must be stored before the search starts, because queryStatement() filters by it and
    // not by the name shown.
    queryCustomer_ = code;
    tkh3->setText(name);
    btnSearch3Click();
}

void TF_Khjhgl::chkAllCustomersClick() {
    // Unticking changes nothing: the box and the code keep their values until a customer is typed
    // or chosen.
    if (!chkAllKh->isChecked()) return;
    tkh3->setText("全部客户");
    queryCustomer_.clear();
    pnlKh3->hide();
    btnSearch3Click();
}

// Gives the id of the focused line, or 0 when no row is focused or the query is closed; *finished
// is then left untouched, so callers set it beforehand. A line is finished when returned plus sold
// reaches the quantity lent: 3 returned and 2 sold of 5 is finished, 3 and 1 is not. The small
// tolerance absorbs rounding: 0.7 plus 0.1 comes out just below 0.8 in doubles, yet counts as 0.8.
qlonglong TF_Khjhgl::focusedLoanLine(bool* finished) const {
    const int row = gridDetails->focusedRow();
    if (row < 0 || !Q_Query.isOpen()) return 0;
    // The grid's row number indexes the query's rows directly, so the two must stay in the same
    // order.
    const db::ResultSet& rows = Q_Query.data();
    auto value = [&](const char* column) { return rows.valueAt(row, rows.columnIndex(column)).toDouble(); };
    *finished = value("jh_hhsl") + value("jh_xssl") >= value("jh_sl") - 1e-9;
    return rows.valueAt(row, rows.columnIndex("id")).toLongLong();
}

// Opens the return dialog for a whole loan from the list ("djb" with the number) or for one line
// from the line view ("mxb" with the number and the line's id in dialogRef). The finished test is
// made here for the single line alone.
void TF_Khjhgl::btnReturnClick() {
    if (returnsQueried()) return;
    if (queryView() == forms::QueryView::Bills) {
        const QString number = queryNumber();
        if (number.isEmpty()) return;
        business::DialogScope scope{{&business::Session::dialogMode, "djb"},
                                    {&business::Session::dialogKey, number}};
        ui::openForm("TF_Khjhgl_Hh");
    } else {
        bool finished = false;
        const qlonglong line = focusedLoanLine(&finished);
        if (!line) return;
        if (finished) {
            ui::showRefusal("该商品已经还货结束，无需还货！");
            return;
        }
        business::DialogScope scope{{&business::Session::dialogMode, "mxb"},
                                    {&business::Session::dialogKey, queryNumber()},
                                    {&business::Session::dialogRef, QString::number(line)}};
        ui::openForm("TF_Khjhgl_Hh");
    }
    // Queries again in either case, so that quantities the dialog changed are shown and the next
    // finished test reads current values.
    btnSearch3Click();
}

// Turns one borrowed line into a sale. It needs the line view, because the dialog is given a
// line's id and the list offers just whole documents.
void TF_Khjhgl::btnToSaleClick() {
    if (returnsQueried()) return;
    if (queryView() != forms::QueryView::Details) {
        ui::showInfo("商品还货操作只能在“明细表”进行。");
        return;
    }
    bool finished = false;
    const qlonglong line = focusedLoanLine(&finished);
    // Stops quietly without a line or when the number is not a loan's.
    if (!line || !queryNumber().startsWith("JH")) return;
    if (finished) {
        ui::showRefusal("该商品已经还货结束，不能销售！");
        return;
    }
    {
        // The line's id is the dialog's whole input; no mode is set, unlike for the return dialog.
        business::DialogScope scope{{&business::Session::dialogKey, QString::number(line)}};
        ui::openForm("TF_Khjhgl_Xs");
    }
    btnSearch3Click();
}

} // namespace sales
