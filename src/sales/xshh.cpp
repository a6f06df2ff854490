/*
 * Builds the goods exchange form on forms::DocumentForm. The constructor hands the base its
 * captions, column names and grid columns, and the overrides then supply the SQL, the header
 * values and the reactions to each stage of a document's life. Headers come from jxc_xshhd and
 * lines from jxc_xshhsp, tied by gl_djh, with ls_status 0 for pending and 1 for checked documents.
 * Line changes on the entry tab lead to updateBottomJe(), which recomputes the amount due. A save
 * passes through entryRefusal(), confirmBeforeStockTest() and headerValues(), and askedAtSave_
 * carries the stock answer from there to checkDj().
 */
#include "sales/xshh.h"

#include "business/checksequence.h"
#include "business/combos.h"
#include "business/documentkind.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/billprint.h"
#include "forms/conditions.h"
#include "forms/formats.h"
#include "forms/partnerpanel.h"
#include "forms/salesparty.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "sales/salesrules.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sales {

namespace {

// Ten characters long, the same length target() cuts a stored ls_xsrq to, so both of its branches
// give dates of one shape.
const char* const dateFormat = "yyyy-MM-dd";
// chkKhAll writes this text into the search box, and customerFilter() compares against the same
// constant, so it filters nothing. A second spelling elsewhere would be searched for as a customer
// name.
const char* const allCustomers = "全部客户";
const char* const currentCustomer = "当前客户";

// Settings arrive as text. Only "0" and "false" in any letter case count as off, so an empty or
// unknown value counts as on.
bool switchedOff(const QString& value) {
    return value == "0" || value.compare("False", Qt::CaseInsensitive) == 0;
}

ui::CurrencyEdit* moneyEdit(QWidget* parent, const char* objectName) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

// The texts the customer boxes filter nothing with.
QString customerFilter(const QString& text) {
    // Trimmed before the comparison, so blanks around a preset text do not turn it into a search
    // key.
    const QString trimmed = text.trimmed();
    return trimmed == allCustomers || trimmed == currentCustomer ? QString() : trimmed;
}

// Needs the header table under the alias h in front of it. Left joins keep a document in the list
// even when its customer, warehouse or handler row is gone; the name columns are then null.
const char* const headerJoins =
    " left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
    "left join jxc_user u on u.u_sn=h.u_sn";

} // namespace

// Asks the registry whether the form is made before fetching it, so callers get null when it is
// not and must test for that.
TF_Xshh* exchangeForm() {
    return ui::FormRegistry::instance().isMade("TF_Xshh")
               ? ui::FormRegistry::instance().formAs<TF_Xshh>("TF_Xshh")
               : nullptr;
}

// The column names given to the base (ls_note, u_sn, ck_sn, ls_sl, ls_dj, ls_zje) have to match
// the columns the statements below select. The body then adds the exchange's own widgets, wires
// their signals and finally describes the grids.
TF_Xshh::TF_Xshh()
    : forms::DocumentForm(*business::documentKind("XH"),
                          {.caption = "商品换货",
                           .entryTab = "商品换货",
                           .pendingTab = "待审核换货单",
                           .queryTab = "商品销售查询",
                           .noLines = "单据中没有业务发生，不能保存！",
                           .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                                  "保存后如果有问题可以在“销售退货查询”功能中取消审核！",
                           .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                                              "处于“未审核”状态的销售单，可以在“待审核销\r\n\r\n"
                                              "售单”面板中，进行修改及审核操作！",
                           .uncheckViewRefusal = "取消审核只能在单据表进行！",
                           .deleteLog = "删除商品换货单：",
                           .pendingListTemplate = "xshhdsh.fr3",
                           .billsTemplate = "xshhdjb.fr3",
                           .summaryTemplate = "xshhhzb.fr3",
                           .detailsTemplate = "xshhmxb.fr3"},
                          {.note = "ls_note",
                           .handler = "u_sn",
                           .warehouses = {"ck_sn"},
                           .lineQuantity = "ls_sl",
                           .linePrice = "ls_dj",
                           .lineAmount = "ls_zje",
                           .handlerRole = "u_xs"}) {
    setObjectName("TF_Xshh");
    setBehaviour({.renumberOnDateChange = true,
                  .noteLength = 200,
                  .lastLineDeletesDocument = true,
                  .goodsCaller = "spxs"});
    setBarcodePanelOffered(false);
    setUncheckAllOffered(true);
    btnAdvanced->hide();
    // An alias of the base's number label, not a second label; the object name changes with it.
    gldjh = lblBillNo;
    gldjh->setObjectName("gldjh");
    btnAdd->setText("商品添加(F2)");
    setHeaderCaptions({.date = "出货日期：", .warehouse = "换货仓库："});

    // Entry tab.
    auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout());
    // One CustomerBox holds the edit, the button and the drop-down list; tkh, btnSeleGhs and
    // RzPanelKh are only shortcuts to its parts. The current customer is the box's code(), not the
    // text in tkh.
    customer_ = new forms::CustomerBox(headerArea(), cxTab1, "tkh", "btnSeleGhs");
    tkh = customer_->box;
    btnSeleGhs = customer_->button;
    RzPanelKh = customer_->panel;
    RzPanelKh->btnAdd->hide();
    RzPanelKh->btnModi->hide();
    cxTab1->layout()->addWidget(RzPanelKh);
    grid->addWidget(new QLabel("客户名称："), 3, 0);
    grid->addLayout(customer_->row, 3, 1);
    grid->addWidget(new QLabel("余款记入应收帐款"), 3, 3);
    tyfje = moneyEdit(headerArea(), "tyfje");
    // Read-only because the amount is derived: updateBottomJe() overwrites it from the document's
    // lines.
    tyfje->setReadOnly(true);
    tssje = moneyEdit(headerArea(), "tssje");
    grid->addWidget(new QLabel("应收金额："), 4, 0);
    grid->addWidget(tyfje, 4, 1);
    grid->addWidget(new QLabel("实收金额："), 4, 2);
    grid->addWidget(tssje, 4, 3);
    tsn2 = ui::makeCodeEdit(headerArea(), "tsn2", 16);
    grid->addWidget(new QLabel("原始单号："), 5, 0);
    grid->addWidget(tsn2, 5, 1);
    RzPanel_Yhzh = new forms::AccountPanel(headerArea(), "同时选择收款账户：");
    comYhzh = RzPanel_Yhzh->comYhzh;
    grid->addWidget(RzPanel_Yhzh, 5, 2, 1, 2);
    RzPanel_Yhzh->watch({tyfje, tssje}, {comCk, comUser, tkh, dateCg, tnote, gridLines});
    connect(customer_, &forms::CustomerBox::chosen, this, &TF_Xshh::customerChosen);
    connect(btnSeleGhs, &QPushButton::clicked, RzPanel_Yhzh, &QWidget::hide);
    setLinesMenuCaptions({.add = "增加商品(&V)",
                          .modify = "修改商品(&W)",
                          .remove = "删除商品(&X)",
                          .print = "打印单据(&Y)",
                          .printNow = "打印单据(&X)",
                          .preview = "预览单据(&Z)"});

    // Pending tab: "修改" is the header edit.
    btnModiDate->setText("修改");
    setPendingHeaderDialog("TF_ModiDateXs", "xshh");
    arrangeTradingPendingMenu("单据审核(&W)");
    setPendingSearchCaption("请输入单据相关信息进行查询：");
    addPendingNote("说明：“待审核”的换货单不会使库存减少，\n"
                   "不影响帐务，且允许修改。“已审核”的单据会影响\n"
                   "帐务，且不允许修改。");

    // Query tab: the customer key.
    lblPeriod3->setText("查询时间：");
    tKhName1 = ui::makeCodeEdit(cxTab3, "tKhName1", 64);
    ui::installCharacterFilter(tKhName1);
    chkKhAll = new QCheckBox("查询全部客户", cxTab3);
    chkKhAll->setObjectName("chkKhAll");
    // The positions count from the widgets the base already put into this row, so a change to the
    // base's row moves these three.
    querySearchRow()->insertWidget(5, new QLabel("客户名称："));
    querySearchRow()->insertWidget(6, tKhName1);
    querySearchRow()->insertWidget(7, chkKhAll);
    RzPanel_Kh3 = new forms::PartnerPanel(forms::PartnerPanel::Partners::Customers, cxTab3, "RzPanel_Kh3");
    RzPanel_Kh3->btnAdd->hide();
    RzPanel_Kh3->btnModi->hide();
    RzPanel_Kh3->hide();
    qobject_cast<QVBoxLayout*>(cxTab3->layout())->insertWidget(1, RzPanel_Kh3);
    // textEdited fires for typing only, not for setText() or clear(). The handlers below can
    // therefore change the box without reopening the list or unticking chkKhAll.
    connect(tKhName1, &QLineEdit::textEdited, this, [this](const QString& text) {
        chkKhAll->setChecked(false);
        RzPanel_Kh3->showFiltered(customerFilter(text));
    });
    // The box takes the name, not the code, and the search looks for customers holding that text.
    // Choosing "AB" therefore also lists the documents of a customer named "ABC".
    connect(RzPanel_Kh3, &forms::PartnerPanel::chosen, this, [this](const QString&, const QString& name) {
        tKhName1->setText(name);
        RzPanel_Kh3->hide();
        btnSearch3Click();
    });
    // clicked comes from the user only, so the setChecked(false) made while typing starts no
    // search. It arrives on ticking and on unticking alike, and both put the all-customers text in
    // the box, which customerKey() turns into an empty key.
    connect(chkKhAll, &QCheckBox::clicked, this, [this] {
        tKhName1->setText(allCustomers);
        RzPanel_Kh3->hide();
        btnSearch3Click();
    });
    // Showing the query tab lists every customer's documents.
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int index) {
        // Index 2 is the query tab; the other tabs need nothing here.
        if (index != 2) return;
        RzPanel_Kh3->hide();
        // With an empty box there is no customer key to drop, so this handler starts no search of
        // its own.
        if (tKhName1->text().isEmpty()) return;
        tKhName1->clear();
        btnSearch3Click();
    });

    using forms::ColumnFormat;
    using forms::PriceTag;
    using Spec = forms::ColumnSpec;
    // These shared columns keep caption, format and totals alike in the grids below. ls_sl and
    // ls_dj are the quantity and price of goods going out, ls_sl2 and ls_dj2 those of goods coming
    // back.
    const Spec out{"ls_sl", "换出数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum};
    const Spec back{"ls_sl2", "退回数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum};
    const Spec outPrice{"ls_dj", "换出单价", ColumnFormat::Money, PriceTag::SalesPrice};
    const Spec backPrice{"ls_dj2", "退回单价", ColumnFormat::Money, PriceTag::SalesPrice};
    const Spec total{"ls_zje", "总金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum};
    const Spec count{"gl_djh",       "单据号",           ColumnFormat::Plain,
                     PriceTag::None, ui::Summary::Count, "记录数：0"};
    const QList<Spec> lines{{"g_sn", "商品编号"},
                            {"g_name", "商品名称"},
                            {"dw_name", "单位"},
                            {"gg_name", "规格型号"},
                            {"color_name", "颜色"},
                            outPrice,
                            out,
                            backPrice,
                            back,
                            total,
                            {"ls_bz", "备注"}};
    // The same columns as the entry lines, except that the unit stands after the colour.
    const QList<Spec> pendingLines{{"g_sn", "商品编号"},
                                   {"g_name", "商品名称"},
                                   {"gg_name", "规格型号"},
                                   {"color_name", "颜色"},
                                   {"dw_name", "单位"},
                                   outPrice,
                                   out,
                                   backPrice,
                                   back,
                                   total,
                                   {"ls_bz", "备注"}};
    const QList<Spec> pending{
        count,
        {"ls_xsrq", "开单日期"},
        {"kh_name", "客户名称"},
        {"ck_name", "仓库名称"},
        {"ls_yfje", "应收金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum},
        {"ls_sfje", "实收金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum},
        {"ls_kmmc", "付款方式"},
        {"u_name", "经办人"},
        {"a_name", "操作员"},
        {"gl_djh2", "原始单号"},
        {"ls_note", "备注"}};
    // The record count sits on the customer name here because that is the first column; the shared
    // count column belongs to the document number.
    const QList<Spec> bills{
        {"kh_name", "客户名称", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"ls_xsrq", "日期"},
        {"gl_djh", "单据号"},
        {"ls_yfje", "应收金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum},
        {"ls_sfje", "实收金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum},
        {"ck_name", "仓库名称"},
        {"u_name", "经办人"},
        {"a_name", "操作员"},
        {"ls_note", "备注"},
        {"ls_checker", "审核人"},
        {"ls_chkrq", "审核日期"}};
    const QList<Spec> billLines{{"g_sn", "商品编号"},
                                {"g_name", "商品名称"},
                                {"dw_name", "单位"},
                                {"gg_name", "商品规格"},
                                outPrice,
                                out,
                                backPrice,
                                back,
                                total,
                                {"ls_bz", "备注"}};
    // Holds no price columns, since the summary statement adds up a goods over many lines and
    // selects no single price. The quantity and amount columns rely on its sums keeping the names
    // ls_sl, ls_sl2 and ls_zje.
    const QList<Spec> summary{
        {"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"g_name", "商品名称"},
        {"dw_name", "单位"},
        out,
        back,
        total,
        {"gg_name", "规格型号"},
        {"color_name", "颜色"},
        {"g_bz", "备注"}};
    const QList<Spec> summaryLines{{"kh_name", "客户名称"},
                                   count,
                                   {"ls_xsrq", "开单日期"},
                                   outPrice,
                                   out,
                                   backPrice,
                                   back,
                                   total,
                                   {"dw_name", "单位"},
                                   {"gg_name", "规格型号"},
                                   {"color_name", "颜色"},
                                   {"ck_name", "仓库名称"},
                                   {"u_name", "经办人"},
                                   {"ls_bz", "备注"}};
    const QList<Spec> details{{"ls_xsrq", "开单日期"},
                              count,
                              {"g_sn", "商品编号"},
                              {"g_name", "商品名称"},
                              outPrice,
                              out,
                              backPrice,
                              back,
                              total,
                              {"dw_name", "单位"},
                              {"gg_name", "规格型号"},
                              {"color_name", "颜色"},
                              {"kh_name", "客户名称"},
                              {"ck_name", "仓库"},
                              {"u_name", "经办人"},
                              {"ls_checker", "审核人"},
                              {"ls_chkrq", "审核日期"},
                              {"ls_bz", "备注"}};
    // Each field name must be a column of the statement that fills its grid: pendingStatement()
    // for the pending list, queryStatement() for bills, summary and details, and
    // queryLinesStatement() for the lines below bills and summary.
    setGridColumns({.lines = lines,
                    .pendingLines = pendingLines,
                    .pending = pending,
                    .bills = bills,
                    .billLines = billLines,
                    .summary = summary,
                    .summaryLines = summaryLines,
                    .details = details});
}

// ---- activation and a new document ----

void TF_Xshh::fillDefaults() {
    // Reads the settings afresh on each call. An operator without the right to see sale prices
    // gets both amounts hidden, but the edits go on working: updateBottomJe() still sets them and
    // headerValues() still saves them.
    const business::SystemParams& params = business::systemParams();
    RzPanel_Yhzh->fill();
    business::openCustomerList();
    for (ui::CurrencyEdit* edit : {tyfje, tssje}) {
        edit->setVisible(params.canSeeSalePrice);
        edit->setDecimalPlaces(params.cs_xsws);
        forms::setMoneyEditFormat(edit);
    }
}

// Clears what the previous document left behind, then lets updateBottomJe() fill in the amounts
// last. Setting tssje to 0 matters when cs_xsje is not "0": the paid amount does not follow the
// due one then, and the old payment would stay in the box.
void TF_Xshh::entryPrepared() {
    RzPanelKh->hide();
    RzPanel_Kh3->hide();
    RzPanel_Yhzh->hide();
    tsn2->clear();
    // The session is shared with the dialogs, so the goods caller is set again and the extra and
    // mode values of an earlier dialog are dropped.
    business::session().goodsCaller = "spxs";
    business::session().dialogExtra.clear();
    business::session().dialogMode.clear();
    customer_->chooseDefault();
    customer_->setLocked(false);
    tyfje->setValue(0);
    tssje->setValue(0);
    askedAtSave_.clear();
    RzPanel_Yhzh->chooseFirst();
    // Runs after the default customer is chosen, because the handler list is refilled through the
    // customer box.
    customer_->refillHandlers(comUser);
    updateBottomJe();
}

// These tags differ from the ones target() tells apart: it looks for "spxssh" and answers for the
// entry tab on anything else.
QString TF_Xshh::callerTag(Target target) const {
    return target == Target::Entry ? "xshh" : "xshhsh";
}

const QString& TF_Xshh::customerCode() const {
    return customer_->code();
}

QString TF_Xshh::warehouseCode() const {
    return ui::comboCode(comCk);
}

// Tells a dialog which document it works on. The pending tab's values come from the stored header;
// the entry tab's come from the widgets, as its header may not be written yet.
SalesTarget TF_Xshh::target(const QString& tag) {
    SalesTarget t;
    if (tag == "spxssh") {
        t.entry = false;
        t.number = pendingNumber();
        // Should a number have several headers, the pending one wins, then the lowest id. With id
        // 5 checked and id 9 pending, the case gives 1 and 0, so id 9 is read.
        const db::ResultSet header = schema::database().select(
            db::Statement("select ck_sn, kh_sn, ls_xsrq from jxc_xshhd where gl_djh=? order by case when "
                          "ls_status=0 then 0 else 1 end, id limit 1",
                          {t.number}));
        // Without a header only the number is filled in; warehouse, customer and date keep their
        // initial values.
        if (!header.isEmpty()) {
            t.warehouse = header.textAt(0, 0);
            t.customer = header.textAt(0, 1);
            t.date = header.textAt(0, 2).left(10);
        }
        return t;
    }
    t.number = billNo();
    t.warehouse = warehouseCode();
    t.customer = customer_->code();
    t.date = billDate().toString(dateFormat);
    return t;
}

// Works in two passes. A new customer is handed to choose(), whose signal calls this method again;
// by then text and code both match, and the second pass closes the list and refills the handlers.
// Both are compared because two customers may share a name. The recursion ends only if choose()
// has set both before it signals.
void TF_Xshh::customerChosen(const QString& code, const QString& name) {
    if (tkh->text() != name || customer_->code() != code) {
        customer_->choose(code, name); // comes back here through the signal
        return;
    }
    RzPanelKh->hide();
    customer_->refillHandlers(comUser);
}

// The entry tab's customer box is offered the key first. Only F5 and Escape go on to the query
// tab's customer list, and other keys are reported as not taken.
bool TF_Xshh::keyTaken(int key) {
    if (customer_->handleKey(key)) return true;
    if (key == Qt::Key_F5 || key == Qt::Key_Escape) return RzPanel_Kh3->handleKey(key);
    return false;
}

// ---- lines and totals ----

db::Statement TF_Xshh::linesStatement(const QString& number, bool ownLinesOnly) const {
    // Serves the entry grid's columns as well as the lines below a bill in the query. The left
    // join keeps a line whose goods row is gone. sj is the line's price multiplied by its ls_dzl.
    db::Statement select(
        "select l.*, l.ls_dj * l.ls_dzl as sj, g.g_name, g.g_jm, g.g_jj, g.gg_name, g.color_name, "
        "g.dw_name, g.g_sccs, g.g_kc, g.g_bz from jxc_xshhsp l left join jxc_goods g on "
        "g.g_sn=l.g_sn where l.gl_djh=?",
        {number});
    // Limits the lines to those entered by the current operator. The name is bound after the
    // number, in the order of the placeholders.
    if (ownLinesOnly) {
        select.sql += " and l.a_name=?";
        select.bind(business::session().a_name);
    }
    select.sql += " order by l.id";
    return select;
}

void TF_Xshh::linesReread() {
    updateBottomJe();
}

// Leaves tssje alone, so an amount the operator typed survives a refresh that changed no line.
void TF_Xshh::linesRereadUnchanged() {
    updateBottomJe(false);
}

void TF_Xshh::updateBottomJe(bool paidFollows) {
    // tyfje is null until the constructor has made it; a call before that has no amounts to show.
    if (!tyfje) return;
    // The warehouse decides the lines' stock and costs: it stays while there are lines.
    const bool empty = lineCount() == 0;
    comCk->setEnabled(empty);
    // An empty document frees the customer too. Nothing here locks it again once there are lines.
    if (empty) customer_->setLocked(false);
    // The total is asked for by document number, not added up from the grid.
    const double due = exchangeGoodsTotal(billNo());
    tyfje->setValue(due);
    // With cs_xsje "0" and lines worth 120, both boxes show 120, as if paid in full. With any
    // other setting tssje keeps its value, and the difference stays on the customer's account.
    if (paidFollows && business::systemParams().cs_xsje == "0") tssje->setValue(due);
}

void TF_Xshh::openGoodsPicker(Target target) {
    // The pending tab can only add goods to a document that is selected there.
    if (target == Target::Pending && pendingNumber().isEmpty()) return;
    openLineDialog(target, "TF_Xshh_Add");
    if (target == Target::Entry) comUser->setFocus();
}

void TF_Xshh::openLineEditor(Target target, qlonglong lineId) {
    // The goods is read from the stored line, so a line deleted in the meantime gives an empty
    // code and no editor opens.
    const QString goods = schema::getValue(db::Statement("select g_sn from jxc_xshhsp where id=?", {lineId}));
    if (goods.isEmpty()) return;
    // The editor asks lineUnderEdit() which line to rewrite. The id must therefore be set before
    // the dialog opens and go back to 0 after it, which relies on openLineDialog() returning only
    // once the dialog is closed.
    lineUnderEdit_ = lineId;
    openLineDialog(target, "TF_Xshh_Sele",
                   {{&business::Session::dialogMode, target == Target::Entry ? "spxs" : "spxs_modish"},
                    {&business::Session::dialogKey, goods}});
    lineUnderEdit_ = 0;
}

// ---- the save and the check ----

QString TF_Xshh::entryRefusal() {
    // The first reason found is returned and shown alone; an empty text lets the save go on.
    const QString customer = customer_->refusal();
    if (!customer.isEmpty()) return customer;
    if (comUser->currentText().isEmpty()) return "请选择经办人！";
    if (comCk->currentText().isEmpty()) return "请选择仓库！";
    return QString();
}

// Looks for a goods of the document that has no stock row in the chosen warehouse. With cs_kc off
// such a goods blocks the save; otherwise the operator may accept negative stock. An empty cs_kc
// is not off, so it leads to the question.
bool TF_Xshh::confirmBeforeStockTest() {
    const QString goods = exchangeGoodsWithoutStockRow(billNo(), warehouseCode());
    if (goods.isEmpty()) return true;
    if (switchedOff(business::systemParams().cs_kc)) {
        ui::showRefusal("当前仓库中商品‘" + goods + "’库存不足，" + "\r\n\r\n" + "不能销售。");
        return false;
    }
    return ui::askYesNo("当前仓库中商品‘" + goods + "’不存在，" + "\r\n\r\n" +
                        "销售将会出现负库存，是否继续？");
}

QList<QPair<QString, QVariant>> TF_Xshh::headerValues() {
    const business::SystemParams& params = business::systemParams();
    // With cs_zjews on, the received amount is rounded to cs_jews decimals: 12.36 becomes 12.4 for
    // "1" and 12 for "0". Text that is no number also counts as 0 decimals. The result goes back
    // into the box so that screen and header agree. The amount due is not rounded here, so the
    // difference remains in the balance.
    double received = tssje->value();
    if (business::isOn(params.cs_zjews)) {
        received = business::roundTo(received, params.cs_jews.toInt());
        tssje->setValue(received);
    }
    // ls_dhbz must be 0 (or null) for the document to show on the pending tab, because
    // pendingStatement() filters on it.
    return {{"kh_sn", customer_->code()},
            {"ls_yfje", tyfje->value()},
            {"ls_sfje", received},
            {"gl_djh2", tsn2->text().trimmed()},
            {"ls_yhje", 0.0},
            {"ls_jsfs", 1},
            {"ls_kmmc", comYhzh->currentText()},
            {"ls_dhbz", 0},
            {"ls_yffs", QString()}};
}

// Marks this document as already asked about stock, for a check that follows within the same save.
void TF_Xshh::afterHeaderWritten(const QString& number) {
    askedAtSave_ = number;
}

// Drops the mark when the save ends. A document saved as pending has used no mark, and its later
// check must ask about stock again. The automatic print reads the stored document by its number,
// not the entry widgets.
void TF_Xshh::afterSave(const QString& number) {
    askedAtSave_.clear();
    if (business::isOn(business::systemParams().cs_djzddy)) {
        report::Report report;
        forms::printStoredBill(report, number, "XH", forms::BillOutput::PrintWithoutDialog);
    }
}

business::CheckResult TF_Xshh::checkDocument(const QString& number, qlonglong headerId) {
    return checkDj(number, headerId);
}

business::CheckResult TF_Xshh::checkDj(const QString& number, qlonglong headerId) {
    // The mark counts for its own document only and is used up by the first check, so a repeated
    // check asks again. The test for empty keeps an empty number from matching a mark that is not
    // set.
    const bool asked = !askedAtSave_.isEmpty() && askedAtSave_ == number;
    askedAtSave_.clear();
    return business::checkBill(
        kind(), number, {.headerId = headerId, .shortageAsked = asked, .atSave = checkingAtSave(number)});
}

// ---- printing ----

QList<QPair<QString, QString>> TF_Xshh::entryReportVariables() {
    const auto number = [](double value) { return QString::number(value, 'f', 2); };
    // Rounds to two decimals before the conversion, so the amount in words matches the one in
    // figures.
    const auto capitals = [](double value) {
        return business::moneyToChinese(QString::number(business::roundTo(value, 2), 'f', 2));
    };
    QList<QPair<QString, QString>> variables = customer_->reportVariables();
    // The names are the ones a report template refers to, so they must not change alone. checker
    // and chkrq are passed empty, since an entry document has not been checked. ljqkje is the
    // customer's balance after this document: a balance of 100, 50 due and 30 received give 120.
    variables << qMakePair(QString("ckName"), comCk->currentText())
              << qMakePair(QString("jhDate"), billDate().toString(dateFormat))
              << qMakePair(QString("Note"), tnote->text())
              << qMakePair(QString("gldjh2"), tsn2->text().trimmed())
              << qMakePair(QString("uName"), comUser->currentText())
              << qMakePair(QString("checker"), QString()) << qMakePair(QString("chkrq"), QString())
              << qMakePair(QString("xxyh"), QString()) << qMakePair(QString("xxyf"), number(tyfje->value()))
              << qMakePair(QString("xxsf"), number(tssje->value()))
              << qMakePair(QString("yf"), capitals(tyfje->value()))
              << qMakePair(QString("sf"), capitals(tssje->value()))
              << qMakePair(QString("ljqkje"), number(customer_->balance() + tyfje->value() - tssje->value()));
    return variables;
}

// ---- the pending tab ----

db::Statement TF_Xshh::pendingStatement(const QString& keyword) const {
    // Pending means unchecked with ls_dhbz 0 or null. The warehouse restriction and the keyword
    // use the aliases h and c, so the statement has to keep headerJoins.
    forms::Conditions where;
    where.add("h.ls_status=0 and coalesce(h.ls_dhbz, 0)=0");
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    where.keyword({"h.gl_djh", "c.ck_name", "c.ck_sn", "h.ls_note"}, keyword);
    return where.statement(QString("select h.*, k.kh_name, c.ck_name, u.u_name from jxc_xshhd h") +
                               headerJoins,
                           " order by h.gl_djh");
}

QString TF_Xshh::pendingLinesCaption(const QString& number, int pendingRow) const {
    // The name comes from the row already loaded, so no query is needed; pendingRow must be a row
    // of Q_Shdj, and pendingStatement() must go on selecting kh_name.
    Q_UNUSED(number)
    return "客户名称：" + Q_Shdj.data().textAt(pendingRow, Q_Shdj.data().columnIndex("kh_name"));
}

// A pending document's header is already stored, so its amounts are renewed by number; tyfje and
// tssje belong to the entry tab.
void TF_Xshh::pendingLinesChanged(const QString& number) {
    updatePendingExchangeAmounts(number);
}

// ---- the query tab ----

QString TF_Xshh::customerKey() const {
    return customerFilter(business::cleanInput(tKhName1->text().trimmed()));
}

namespace {

// The checked exchanges of the period whose customer's code, quick code or name holds the key.
forms::Conditions checkedExchanges(const QDate& from, const QDate& to, const QString& customer) {
    // Shared by the three query views and the lines below a summary row, so all of them cover the
    // same documents. The caller's statement must provide the aliases h and k.
    forms::Conditions where;
    where.add("h.ls_status=1");
    where.period("h.ls_xsrq", from, to);
    where.keyword({"k.kh_sn", "k.kh_jm", "k.kh_name"}, customer);
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    return where;
}

// The status test in the join keeps a line from being paired with an unchecked header of the same
// number, which would count it twice. The inner join also leaves out lines without a checked
// header.
const char* const exchangeLines =
    " from jxc_xshhsp l join jxc_xshhd h on h.gl_djh=l.gl_djh and h.ls_status=1"
    " left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn"
    " left join jxc_user u on u.u_sn=h.u_sn left join jxc_goods g on g.g_sn=l.g_sn";

} // namespace

db::Statement TF_Xshh::queryStatement(forms::QueryView view) const {
    const forms::Conditions where = checkedExchanges(date1->date(), date2->date(), customerKey());
    switch (view) {
    case forms::QueryView::Bills:
        return where.statement(
            QString("select h.*, k.kh_name, k.kh_jm, c.ck_name, u.u_name from jxc_xshhd h") + headerJoins,
            " order by h.ls_xsrq desc, h.gl_djh desc");
    case forms::QueryView::Summary:
        // One row per goods: two lines with ls_sl 3 and 2 give 5. The goods columns are grouped as
        // well because they are selected without an aggregate, and g.id because the rows are
        // sorted by it.
        return where.statement(
            QString("select l.g_sn, sum(l.ls_sl) as ls_sl, sum(l.ls_sl2) as ls_sl2, sum(l.ls_zje) as ls_zje, "
                    "g.g_name, g.dw_name, g.g_kc, g.gg_name, g.color_name, g.g_sccs, g.g_bz") +
                exchangeLines,
            " group by l.g_sn, g.id, g.g_name, g.dw_name, g.g_kc, g.gg_name, g.color_name, g.g_sccs, g.g_bz "
            "order by g.id");
    case forms::QueryView::Details:
        return where.statement(
            QString("select l.*, h.ls_xsrq, h.ls_checker, h.ls_chkrq, k.kh_name, c.ck_name, "
                    "u.u_name, g.g_name, g.dw_name, g.gg_name, g.color_name") +
                exchangeLines,
            " order by l.id");
    }
    // Reached only by a view other than the three above; the statement is then empty.
    return {};
}

db::Statement TF_Xshh::queryLinesStatement(forms::QueryView view) const {
    // Without a focused row or an open query there is nothing to look up, and the empty statement
    // says so.
    const int row = gridQuery->focusedRow();
    if (row < 0 || !Q_Query.isOpen()) return {};
    const db::ResultSet& rows = Q_Query.data();
    if (view == forms::QueryView::Bills)
        return linesStatement(rows.textAt(row, rows.columnIndex("gl_djh")), false);
    // Detail rows are lines already, so they have no lines of their own.
    if (view != forms::QueryView::Summary) return {};
    // The summary's conditions plus the focused goods. As long as the dates and the customer key
    // are unchanged since the search, the lines add up to the summary row.
    forms::Conditions where = checkedExchanges(date1->date(), date2->date(), customerKey());
    where.add("l.g_sn=?", {rows.textAt(row, rows.columnIndex("g_sn"))});
    return where.statement(
        QString("select l.*, h.ls_xsrq, k.kh_name, c.ck_name, u.u_name, g.g_name, g.dw_name, "
                "g.gg_name, g.color_name") +
            exchangeLines,
        " order by l.id");
}

QList<QPair<QString, QString>> TF_Xshh::queryReportVariables() const {
    // The title shows the search key as it stands in the box, which may be just part of a name; an
    // empty key gives the text for all customers.
    const QString customer = customerKey();
    return {{"bTitle", (customer.isEmpty() ? QString("所有客户") : customer) + "销售单据"}};
}

// The base closes first; then both customer lists are hidden, so neither stays open on the form.
void TF_Xshh::FormClose() {
    forms::DocumentForm::FormClose();
    RzPanelKh->hide();
    RzPanel_Kh3->hide();
}

} // namespace sales
