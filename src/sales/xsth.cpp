/*
 * Handles goods returned by customers: entering a return, working on the pending ones, and copying
 * a whole sales document into a new return. The base DocumentForm holds the general course and
 * reaches the overrides here for SQL, header values and checks. Lines live in jxc_xsthsp and
 * headers in jxc_xsthd; the entry tab works with positive amounts, while headers store them
 * negated. The session's returnSourceBillNo links a whole return to its sale: prepareWholeReturn
 * sets it after the copy, the totals and the activation depend on it, and entryPrepared and
 * FormClose clear it.
 */
#include "sales/xsth.h"

#include "business/combos.h"
#include "business/documentkind.h"
#include "business/ledgers.h"
#include "business/numbering.h"
#include "business/rights.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/combofill.h"
#include "forms/conditions.h"
#include "forms/formats.h"
#include "forms/partnerpanel.h"
#include "forms/salesparty.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "sales/salesquery.h"
#include "sales/xsth_check.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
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

const char* const dateFormat = "yyyy-MM-dd";

ui::CurrencyEdit* moneyEdit(QWidget* parent, const char* objectName) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

// Also written into the search edit by the box for all customers, so the text set there and the
// text recognised below must stay the same.
const char* const allCustomers = "全部客户";

// The customer text of the pending tab: "全部客户" and "当前客户" name no customer.
QString pendingCustomerKey(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed == allCustomers || trimmed == "当前客户" ? QString() : trimmed;
}

// The amount owed to the customer: the lines without the balancing line, except in a return of
// a whole sales document, whose copied balancing line is part of what the customer paid.
double returnGoodsTotal(const QString& number, bool wholeDocument = false) {
    // The last value switches the test of the goods code: 1 makes the bracket true for each line,
    // 0 leaves out the balancing line. With lines of 100 and 50 and a balancing line of -5 the sum
    // is 145 or 150. coalesce turns the null sum of a document without lines into 0.
    return schema::database()
        .select(
            db::Statement("select coalesce(sum(th_zje), 0) from jxc_xsthsp where gl_djh=? and (g_sn<>? or ?)",
                          {number, business::reservedGoodsCode, wholeDocument ? 1 : 0}))
        .valueAt(0, 0)
        .toDouble();
}

} // namespace

TF_Xsth* returnForm() {
    return ui::FormRegistry::instance().isMade("TF_Xsth")
               ? ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth")
               : nullptr;
}

// Brings a pending header in line with its lines after they change. Without a header of th_status
// 0 under the number nothing is written. Example: the lines now total 120 and the stored refund is
// -100; th_yfje becomes -120, and th_sfje either stays -100 or becomes -120 too, depending on
// th_jsfs and cs_xsje.
void updatePendingReturnAmounts(const QString& number) {
    db::Connection& db = schema::database();
    // All lines count here, a balancing line copied from a whole sales document included.
    const double owed = -returnGoodsTotal(number, true);
    const db::ResultSet header = db.select(db::Statement(
        "select th_jsfs from jxc_xsthd where gl_djh=? and th_status=0 order by id limit 1", {number}));
    if (header.isEmpty()) return;
    // The refund stays as saved only where the remainder goes against the receivable and the
    // refund is not meant to follow the amount owed.
    if (header.valueAt(0, 0).toInt() == 1 && business::isOn(business::systemParams().cs_xsje))
        db.exec(
            db::Statement("update jxc_xsthd set th_yfje=? where gl_djh=? and th_status=0", {owed, number}));
    else
        db.exec(db::Statement("update jxc_xsthd set th_yfje=?, th_sfje=? where gl_djh=? and th_status=0",
                              {owed, owed, number}));
}

// Passes the base form its texts and the names of the header and line columns it works with. The
// kind "XT" must be known to documentKind, since the result is dereferenced at once.
TF_Xsth::TF_Xsth()
    : forms::DocumentForm(*business::documentKind("XT"),
                          {.caption = "顾客退货",
                           .entryTab = "销售退货",
                           .pendingTab = "待审核退货单",
                           .noLines = "单据中没有业务发生，不能保存！",
                           .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                                  "保存后如果有问题可以在“销售退货查询”功能中取消审核！",
                           .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                                              "处于“未审核”状态的退货单，可以在“待审核\r\n\r\n"
                                              "退货单”面板中，进行修改及审核操作！",
                           .deleteLog = "删除顾客退货单：",
                           .pendingListTemplate = "xsthdsh.fr3"},
                          {.note = "th_note",
                           .handler = "u_sn",
                           .warehouses = {"ck_sn"},
                           .lineQuantity = "th_sl",
                           .linePrice = "th_dj",
                           .lineAmount = "th_zje",
                           .lineUnit = "dw_name",
                           .lineBarcode = "g_sptm",
                           .handlerRole = "u_xs"}) {
    setObjectName("TF_Xsth");
    setBehaviour({.renumberOnDateChange = true,
                  .noteLength = 200,
                  .lastLineDeletesDocument = true,
                  .goodsCaller = "xsth"});
    setBarcodePanelOffered(false);
    gldjh = lblBillNo;
    gldjh->setObjectName("gldjh");
    btnAdd->setText("添加商品(F2)");
    setHeaderCaptions({.date = "收货日期：", .warehouse = "收货仓库："});
    auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout());
    customer_ = new forms::CustomerBox(headerArea(), cxTab1, "tkh", "btnSeleGhs");
    tkh = customer_->box;
    btnSeleGhs = customer_->button;
    RzPanelKh = customer_->panel;
    grid->addWidget(new QLabel("客户名称："), 3, 0);
    grid->addLayout(customer_->row, 3, 1);
    grid->addWidget(new QLabel("结算方式："), 3, 2);
    // A fixed text in place of a choice, in step with headerValues, which stores th_jsfs as 1.
    grid->addWidget(new QLabel("余款记入应收帐款"), 3, 3);
    tyfje = moneyEdit(headerArea(), "tyfje");
    tyfje->setReadOnly(true);
    tssje = moneyEdit(headerArea(), "tssje");
    grid->addWidget(new QLabel("应收金额："), 4, 0);
    grid->addWidget(tyfje, 4, 1);
    grid->addWidget(new QLabel("实收金额："), 4, 2);
    grid->addWidget(tssje, 4, 3);
    RzPanel_Yhzh = new forms::AccountPanel(headerArea(), "同时选择付款账户：");
    comYhzh = RzPanel_Yhzh->comYhzh;
    grid->addWidget(RzPanel_Yhzh, 5, 2, 1, 2);
    lFp = new QLabel("发票号：");
    tfpno = ui::makeCodeEdit(headerArea(), "tfpno", 32);
    tfpje = moneyEdit(headerArea(), "tfpje");
    auto* invoiceRow = new QHBoxLayout;
    invoiceRow->addWidget(lFp);
    invoiceRow->addWidget(tfpno);
    invoiceRow->addWidget(new QLabel("发票金额："));
    invoiceRow->addWidget(tfpje);
    grid->addLayout(invoiceRow, 5, 0, 1, 2);
    btnZdth = ui::makeButton(cxTab1, "整单退货(F7)", "btnZdth");
    // Relies on the layout built by the base form, where the second item in the layout around
    // btnAdd is expected to be a horizontal row. If that item is a layout of another kind, the
    // cast gives null and the button is not placed in a row.
    if (auto* row = qobject_cast<QHBoxLayout*>(btnAdd->parentWidget()->layout()->itemAt(1)->layout()))
        row->insertWidget(1, btnZdth);
    connect(btnZdth, &QPushButton::clicked, this, &TF_Xsth::btnZdthClick);
    bindKey(Qt::Key_F7, [this] {
        if (cxTab->currentIndex() == 0) btnZdthClick();
    });
    RzPanelKh->btnAdd->hide();
    cxTab1->layout()->addWidget(RzPanelKh);
    connect(btnSeleGhs, &QPushButton::clicked, RzPanel_Yhzh, &QWidget::hide);
    connect(customer_, &forms::CustomerBox::chosen, this, [this] { customer_->refillHandlers(comUser); });
    RzPanel_Yhzh->watch({tyfje, tssje}, {comCk, comUser, tkh, tnote});

    tKhName = ui::makeCodeEdit(cxTab2, "tKhName", 64);
    ui::installCharacterFilter(tKhName);
    btnSearchGhs = ui::makeButton(cxTab2, "...", "btnSearchGhs");
    comSort = new QComboBox(cxTab2);
    comSort->setObjectName("comSort");
    comSort->addItems({"顺序", "倒序"});
    int at = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel("客户名称："), tKhName, btnSearchGhs,
                                                      new QLabel("日期排列："), comSort})
        pendingSearchRow()->insertWidget(at++, w);
    setPendingSearchCaption("请输入单据相关信息进行查询：");
    RzPanel_Kh2 = new forms::PartnerPanel(forms::PartnerPanel::Partners::Customers, cxTab2, "RzPanel_Kh2");
    RzPanel_Kh2->setEditingAllowed(false);
    qobject_cast<QVBoxLayout*>(cxTab2->layout())->insertWidget(1, RzPanel_Kh2);
    chkKhAll = new QCheckBox("查询全部客户", RzPanel_Kh2);
    chkKhAll->setObjectName("chkKhAll");
    RzPanel_Kh2->layout()->addWidget(chkKhAll);
    // textEdited fires for typing and not for setText, so the names put in by the check box and by
    // the panel do not open the panel again.
    connect(tKhName, &QLineEdit::textEdited, this, [this](const QString& text) {
        chkKhAll->setChecked(false);
        RzPanel_Kh2->showFiltered(pendingCustomerKey(text));
    });
    connect(chkKhAll, &QCheckBox::clicked, this, [this] {
        tKhName->setText(allCustomers);
        RzPanel_Kh2->hide();
        searchGoodsList(QString());
    });
    connect(btnSearchGhs, &QPushButton::clicked, this, [this] {
        chkKhAll->setChecked(false);
        RzPanel_Kh2->showFiltered(QString());
    });
    // The order is part of the SQL, so a change of it needs a new search.
    connect(comSort, &QComboBox::currentIndexChanged, this, [this] { btnSearch2Click(); });
    addPendingNote("说明：“待审核”的退货单不会使库存变化，\n"
                   "不影响帐务，且允许修改。“已审核”的单据会影响\n"
                   "帐务，且不允许修改。");
    arrangeTradingPendingMenu("审核单据(&W)");
    // The header edit of the sales side takes the frame's date change's place.
    setPendingHeaderDialog("TF_ModiDateXs", "xsth");
    connect(RzPanel_Kh2, &forms::PartnerPanel::chosen, this, [this](const QString&, const QString& name) {
        tKhName->setText(name);
        btnSearch2Click();
    });

    using forms::ColumnFormat;
    using forms::PriceTag;
    using Spec = forms::ColumnSpec;
    const QList<Spec> lines{{"g_sn", "商品编号"},
                            {"g_name", "商品名称"},
                            {"dw_name", "单位"},
                            {"gg_name", "规格型号"},
                            {"color_name", "颜色"},
                            {"th_lsj", "零售价", ColumnFormat::Money, PriceTag::Retail},
                            {"th_dj", "单价", ColumnFormat::Money, PriceTag::SalesPrice},
                            {"th_dzl", "打折率", ColumnFormat::Plain, PriceTag::SalesDiscount},
                            {"th_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                            {"th_je", "金额", ColumnFormat::Money, PriceTag::SalesTax, ui::Summary::Sum},
                            {"th_tax", "税率", ColumnFormat::Plain, PriceTag::SalesTax},
                            {"th_taxdj", "含税单价", ColumnFormat::Money, PriceTag::SalesTax},
                            {"th_taxje", "税额", ColumnFormat::Money, PriceTag::SalesTax, ui::Summary::Sum},
                            {"th_zje", "总金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum},
                            {"th_bz", "备注"}};
    // wfje is no stored column; pendingStatement computes it as th_yfje minus th_sfje.
    const QList<Spec> pending{
        {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"th_xsrq", "开单日期"},
        {"kh_name", "客户名称"},
        {"ck_name", "仓库名称"},
        // The amounts as they are stored: a return's are negated.
        {"th_yfje", "应付金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum},
        {"th_sfje", "实付金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum},
        {"wfje", "欠款金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum},
        {"th_kmmc", "结算方式"},
        {"u_name", "经办人"},
        {"a_name", "操作员"},
        {"th_note", "备注"}};
    // A pending return's lines show its costs and who entered each line besides.
    QList<Spec> pendingLines;
    // Derives the pending line columns from the entry ones: th_cbj goes before th_lsj, th_zcb
    // before th_je, and the note is held back so that it can follow the operator. The result runs
    // color_name, th_cbj, th_lsj, th_dj, th_dzl, th_sl, th_zcb, th_je and on to th_zje, a_name,
    // th_bz. A column added to lines shows up in both grids; renaming th_lsj or th_je there would
    // lose the cost column before it.
    for (const Spec& spec : lines) {
        if (spec.field == "th_bz") continue;
        if (spec.field == "th_lsj")
            pendingLines << Spec{"th_cbj", "成本价", ColumnFormat::Money, PriceTag::CostPrice};
        if (spec.field == "th_je")
            pendingLines << Spec{"th_zcb", "总成本", ColumnFormat::Money, PriceTag::CostPrice,
                                 ui::Summary::Sum};
        pendingLines << spec;
    }
    pendingLines << Spec{"a_name", "操作员"} << Spec{"th_bz", "备注"};
    setGridColumns({.lines = lines, .pendingLines = pendingLines, .pending = pending});
}

void TF_Xsth::FormActivate() {
    // A whole-order return prepared by the sales document query keeps what it filled in.
    if (!business::session().returnSourceBillNo.isEmpty() && !returningFromPrint()) {
        // This path skips the base activation and does by hand the steps it needs: the customer
        // list, the entry tab, the caller tag and the reading of the lines. entryPrepared would
        // clear the source number and set the amounts to 0.
        business::openCustomerList();
        cxTab->setCurrentIndex(0);
        business::session().goodsCaller = "xsth";
        btnOK->setEnabled(true);
        openGridViewData();
        return;
    }
    forms::DocumentForm::FormActivate();
}

// The source number must not outlive the form: the next activation would take the short path in
// FormActivate, and saving an ordinary return would mark that sale as returned.
void TF_Xsth::FormClose() {
    forms::DocumentForm::FormClose();
    business::session().returnSourceBillNo.clear();
    RzPanelKh->hide();
    RzPanel_Kh2->hide();
}

// Checks what a copy needs before the sales query opens: a warehouse, no lines yet so that the
// copy does not mix with others, and a customer. The query form must not be visible already,
// because it is opened here in its own mode "xsth".
void TF_Xsth::btnZdthClick() {
    if (comCk->count() == 0) {
        ui::showRefusal("请添加仓库信息！");
        return;
    }
    if (lineCount() > 0) {
        ui::showRefusal("请先保存本次的退货单据！");
        return;
    }
    if (tkh->text().trimmed().isEmpty()) {
        ui::showRefusal("请选择客户！");
        return;
    }
    if (ui::FormRegistry::instance().isMade("TF_Xsdjcx") &&
        ui::FormRegistry::instance().form("TF_Xsdjcx")->isVisible()) {
        ui::showRefusal("“销售单据查询”已经打开，请先关闭“顾客退货”窗口再选择退货单据！");
        return;
    }
    {
        business::DialogScope scope{{&business::Session::dialogMode, "xsth"}};
        ui::openForm("TF_Xsdjcx");
    }
    // Lines may have been copied while the query was open, so the grid and the amounts are read
    // anew.
    openGridViewData();
}

void TF_Xsth::prepareWholeReturn(const QString& sale, bool freshForm) {
    business::Session& session = business::session();
    if (freshForm) {
        // Cleared before the activation, which would otherwise take FormActivate's short path and
        // keep the previous return's contents.
        session.returnSourceBillNo.clear();
        runActivation();
        // Numbered from the lines, so that no line left under a proposed number joins the copy.
        showNumber(business::getNextBillNo("jxc_xsthsp", "gl_djh", "XT"));
    }
    const db::ResultSet header = schema::database().select(db::Statement(
        "select h.ls_yfje, h.ls_sfje, h.ls_note, h.kh_sn, k.kh_name, h.ls_fpno, h.ls_fpje, c.ck_name, "
        "u.u_name "
        "from jxc_lsxsd h left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
        "left join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=? order by h.id limit 1",
        {sale}));
    if (header.isEmpty()) return;
    tssje->setValue(header.valueAt(0, 1).toDouble());
    tnote->setText(header.textAt(0, 2));
    // The customer goes before the handler, since the chosen signal of the customer box refills
    // the handler list and could undo a selection made earlier.
    customer_->choose(header.textAt(0, 3), header.textAt(0, 4));
    tfpno->setText(header.textAt(0, 5));
    tfpje->setValue(header.valueAt(0, 6).toDouble());
    // An unknown warehouse name gives index -1 and leaves the combo without a selection, which
    // entryRefusal then reports. An unknown handler, in contrast, leaves the current one in place.
    comCk->setCurrentIndex(comCk->findText(header.textAt(0, 7)));
    const int handler = comUser->findText(header.textAt(0, 8));
    if (handler >= 0) comUser->setCurrentIndex(handler);
    if (comYhzh->count() > 0) comYhzh->setCurrentIndex(0);
    btnSeleGhs->hide();
    const QString number = numberForNewLines();
    {
        db::Transaction tx(schema::database());
        copySalesLinesToReturn(sale, number);
        tx.commit();
    }
    // Set after the commit, so that a failed copy leaves no link to the sale, and before the lines
    // are read, because updateBottomJe includes the balancing line only while it is set.
    session.returnSourceBillNo = sale;
    cxTab->setCurrentIndex(0);
    // The amount owed comes from the copied lines, their balancing line included.
    openGridViewData();
}

// ls_fdmc takes the number of the return, which is how pendingDocumentDeleted finds the sale
// again. An ordinary return has no source and marks nothing.
void TF_Xsth::afterHeaderWritten(const QString& number) {
    // The sales document returned whole is marked in the save's transaction.
    const QString source = business::session().returnSourceBillNo;
    if (!source.isEmpty())
        schema::database().exec(
            db::Statement("update jxc_lsxsd set ls_th=1, ls_fdmc=? where gl_djh=?", {number, source}));
}

// For a return that was not made from a whole sale, no sale was marked with its number, and the
// update changes nothing.
void TF_Xsth::pendingDocumentDeleted(const QString& number) {
    // The sales document it returned whole can be returned again.
    schema::database().exec(
        db::Statement("update jxc_lsxsd set ls_th=0, ls_fdmc='' where ls_th=1 and ls_fdmc=?", {number}));
}

void TF_Xsth::fillDefaults() {
    const business::SystemParams& params = business::systemParams();
    RzPanel_Yhzh->fill();
    business::openCustomerList();
    const bool invoices = business::isOn(params.cs_kp);
    for (QWidget* w : std::initializer_list<QWidget*>{lFp, tfpno, tfpje})
        w->setVisible(invoices);
    RzPanelKh->btnModi->setVisible(business::hasRight("qtcz", 3));
    tyfje->setVisible(params.canSeeSalePrice);
    tssje->setVisible(params.canSeeSalePrice);
    for (ui::CurrencyEdit* edit : {tyfje, tssje, tfpje}) {
        edit->setDecimalPlaces(params.cs_xsws);
        forms::setMoneyEditFormat(edit);
    }
}

// Puts the form into the state of a new, ordinary return. The source number goes first and
// updateBottomJe comes last, because that sums the lines according to the source number and may
// replace the zeros set here. The customer is chosen before the handler list is filled for it.
void TF_Xsth::entryPrepared() {
    business::session().returnSourceBillNo.clear();
    btnSeleGhs->show();
    RzPanelKh->hide();
    RzPanel_Kh2->hide();
    RzPanel_Yhzh->hide();
    business::session().goodsCaller = "xsth";
    customer_->chooseDefault();
    for (ui::CurrencyEdit* edit : {tyfje, tssje, tfpje})
        edit->setValue(0);
    tfpno->clear();
    RzPanel_Yhzh->chooseFirst();
    customer_->refillHandlers(comUser);
    updateBottomJe();
}

// The tags are read back by target(), which takes "xsthsh" as the pending document and other text
// as the entry.
QString TF_Xsth::callerTag(Target target) const {
    return target == Target::Entry ? "xsth" : "xsthsh";
}

const QString& TF_Xsth::customerCode() const {
    return customer_->code();
}

QString TF_Xsth::warehouseCode() const {
    return ui::comboCode(comCk);
}

SalesTarget TF_Xsth::target(const QString& tag) {
    SalesTarget t;
    if (tag == "xsthsh") {
        t.entry = false;
        t.number = pendingNumber();
        // If several headers share the number, the one with th_status 0 is preferred, then the
        // lowest id. Without a header, warehouse, customer and date stay at their defaults.
        const db::ResultSet header = schema::database().select(
            db::Statement("select ck_sn, kh_sn, th_xsrq from jxc_xsthd where gl_djh=? order by case when "
                          "th_status=0 then 0 else 1 end, id limit 1",
                          {t.number}));
        if (!header.isEmpty()) {
            t.warehouse = header.textAt(0, 0);
            t.customer = header.textAt(0, 1);
            // Ten characters are the date part in the form yyyy-MM-dd; a time behind it is
            // dropped, which matches the entry branch.
            t.date = header.textAt(0, 2).left(10);
        }
        return t;
    }
    t.number = billNo();
    t.warehouse = warehouseCode();
    t.customer = business::session().dialogCustomerCode;
    t.date = billDate().toString(dateFormat);
    return t;
}

db::Statement TF_Xsth::linesStatement(const QString& number, bool ownLinesOnly) const {
    db::Statement select(
        "select l.*, g.g_name, g.g_jm, g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz from "
        "jxc_xsthsp l left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=?",
        {number});
    if (ownLinesOnly) {
        select.sql += " and l.a_name=?";
        select.bind(business::session().a_name);
    }
    select.sql += " order by l.id";
    return select;
}

void TF_Xsth::linesReread() {
    updateBottomJe();
}

// The lines are as they were, so a refund typed by hand is kept.
void TF_Xsth::linesRereadUnchanged() {
    updateBottomJe(false);
}

void TF_Xsth::updateBottomJe(bool paidFollows) {
    if (!tyfje) return;
    // The customer and warehouse stay as they are while the return has lines.
    const bool empty = lineCount() == 0;
    customer_->setLocked(!empty);
    comCk->setEnabled(empty);
    const double owed = returnGoodsTotal(billNo(), !business::session().returnSourceBillNo.isEmpty());
    tyfje->setValue(owed);
    // With cs_xsje at "0" a change of the lines overwrites the refund: 100 typed against lines
    // that now total 120 becomes 120. With another setting the typed 100 stays.
    if (paidFollows && business::systemParams().cs_xsje == "0") tssje->setValue(owed);
}

// An entry needs its customer first; a pending return already has one in its header, which
// target() reads.
void TF_Xsth::openGoodsPicker(Target target) {
    if (target == Target::Entry && tkh->text().trimmed().isEmpty()) {
        ui::showRefusal("请选择客户！");
        return;
    }
    openLineDialog(target, "TF_Xsth_Add");
}

// lineUnderEdit_ names the line being edited and has to stay set until the dialog is closed; 0
// stands for none. The mode tells the editor whether the line belongs to the entry or to a pending
// return.
void TF_Xsth::openLineEditor(Target target, qlonglong lineId) {
    lineUnderEdit_ = lineId;
    const QString goods = schema::getValue(db::Statement("select g_sn from jxc_xsthsp where id=?", {lineId}));
    openLineDialog(target, "TF_Xsth_Sele",
                   {{&business::Session::dialogMode, target == Target::Entry ? "xsth" : "xsth_modish"},
                    {&business::Session::dialogKey, goods}});
    lineUnderEdit_ = 0;
}

void TF_Xsth::customerChosen(const QString& code, const QString& name) {
    customer_->choose(code, name);
}

bool TF_Xsth::keyTaken(int key) {
    if (customer_->handleKey(key)) return true;
    if (key == Qt::Key_F5 || key == Qt::Key_Escape) return RzPanel_Kh2->handleKey(key);
    return false;
}

// Gives the first reason that stands against saving, in the order customer, handler, warehouse; an
// empty text means there is none.
QString TF_Xsth::entryRefusal() {
    const QString customer = customer_->refusal();
    if (!customer.isEmpty()) return customer;
    if (comUser->currentText().isEmpty()) return "请选择经办人！";
    if (comCk->currentText().isEmpty()) return "请选择仓库！";
    return QString();
}

QList<QPair<QString, QVariant>> TF_Xsth::headerValues() {
    const business::SystemParams& params = business::systemParams();
    double refund = tssje->value();
    // The rounded refund goes back into the edit, so that screen and header agree: 98.46 rounded
    // to one decimal shows as 98.5 and is stored as -98.5. The amount owed is stored unrounded.
    if (business::isOn(params.cs_zjews)) {
        refund = business::roundTo(refund, params.cs_jews.toInt());
        tssje->setValue(refund);
    }
    // Returns keep their amounts negated.
    return {{"kh_sn", customer_->code()},
            {"th_yfje", -tyfje->value()},
            {"th_sfje", -refund},
            {"th_fpno", tfpno->text().trimmed()},
            {"th_fpje", -tfpje->value()},
            {"th_jsfs", 1},
            {"th_hkje", 0.0},
            {"th_kmmc", comYhzh->currentText()},
            {"th_qk", 0}};
}

QString TF_Xsth::documentTemplate() const {
    const QString chosen = business::systemParams().salesReturnTemplate;
    return chosen.isEmpty() ? QString("xsth.fr3") : chosen;
}

QList<QPair<QString, QString>> TF_Xsth::entryReportVariables() {
    const auto capitals = [](double value) {
        return business::moneyToChinese(QString::number(business::roundTo(value, 2), 'f', 2));
    };
    // ljqkje below is this balance less the amount owed plus the refund: 500 - 120 + 100 gives
    // 480.
    const double balance = customer_->balance();
    QList<QPair<QString, QString>> variables = customer_->reportVariables();
    const QList<QPair<QString, QString>> own{
        {"ckName", comCk->currentText()},
        {"jhDate", billDate().toString(dateFormat)},
        {"Note", tnote->text()},
        {"uName", comUser->currentText()},
        {"checker", QString()},
        {"chkrq", QString()},
        {"yf", capitals(tyfje->value())},
        {"sf", capitals(tssje->value())},
        {"ljqkje", QString::number(balance - tyfje->value() + tssje->value(), 'f', 2)}};
    return variables + own;
}

db::Statement TF_Xsth::pendingStatement(const QString& keyword) const {
    forms::Conditions where;
    where.add("h.th_status=0");
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    where.keyword({"k.kh_name", "k.kh_sn", "k.kh_jm"},
                  business::cleanInput(pendingCustomerKey(tKhName->text())));
    where.keyword({"h.gl_djh", "c.ck_name", "c.ck_sn", "h.th_note"}, keyword);
    // wfje works on negated values: -120 owed and -100 paid give -20. arg puts the direction into
    // all three %1 places, so date, number and id turn together, and the id settles ties between
    // equal dates and numbers.
    return where.statement(
        "select h.*, h.th_yfje - h.th_sfje as wfje, "
        "k.kh_name, c.ck_name, u.u_name from jxc_xsthd h left join jxc_khxx k on k.kh_sn=h.kh_sn "
        "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn",
        QString(" order by h.th_xsrq%1, h.gl_djh%1, h.id%1")
            .arg(comSort->currentIndex() == 1 ? " desc" : ""));
}

void TF_Xsth::searchGoodsList(const QString& text) {
    gridPending->setFilterText(text.trimmed(), QStringList{"kh_name", "ck_name", "gl_djh"});
}

// The header repeats the sum of the lines, so it has to be recomputed once they change.
void TF_Xsth::pendingLinesChanged(const QString& number) {
    updatePendingReturnAmounts(number);
}

void TF_Xsth::checkPendingDocument(const QString& number, qlonglong headerId) {
    confirmPendingCheck<TF_Xsth_Check>(number, headerId);
}

} // namespace sales
