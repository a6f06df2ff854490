/*
 * Runs the purchase return form: an entry tab for a new return to one supplier and a pending tab
 * that lists the returns with th_status 0. The constructor gives the frame, forms::DocumentForm,
 * its texts, field names and columns, and the overridden hooks supply the return's own rules. The
 * supplier lives in two places, its name in tghs and its code in the session's dialogSupplierCode,
 * and entryRefusal lets a save through only when they agree. For a whole-purchase return,
 * prepareWholeReturn copies the lines and puts the purchase in returnSourceBillNo;
 * afterHeaderWritten marks that purchase, and afterSave or FormClose forgets it.
 */
#include "purchasing/cgth.h"

#include "business/combos.h"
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
#include "purchasing/cgth_check.h"
#include "purchasing/returnrules.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace purchasing {

namespace {

const char* const dateFormat = "yyyy-MM-dd";
// Serves both as the text shown and as the sign for no supplier filter: pendingStatement compares
// the box with it and then searches without a supplier.
const char* const allSuppliers = "全部供货商";

// The lookup's result is dereferenced at once, so "CT" has to stay a known document kind.
// prepareWholeReturn draws its number with the same prefix.
const business::DocumentKind& returnKind() {
    return *business::documentKind("CT");
}

// Compared with "0" and "False" only: an empty text counts as on.
bool onUnlessSwitchedOff(const QString& value) {
    // Only the second comparison ignores case: "false" and "FALSE" switch off as "0" does, while
    // "1", "no" and "00" count as on.
    return value != "0" && value.compare("False", Qt::CaseInsensitive) != 0;
}

ui::CurrencyEdit* moneyEdit(QWidget* parent, const char* objectName) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

} // namespace

// The base is built first, so the frame's widgets (lblBillNo, btnAdd, the header area) already
// exist when the body renames them and buildHeader and buildPending add to them. This form's own
// pointers stay null until those two methods have run.
TF_Cgth::TF_Cgth()
    : forms::DocumentForm(returnKind(),
                          {.caption = "采购退货",
                           .entryTab = "采购退货",
                           .pendingTab = "待审核退货单",
                           .noLines = "单据中没有业务发生，不能保存！",
                           .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                                  "保存后如果有问题可以在“进退货查询”功能中取消审核！",
                           .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                                              "处于“未审核”状态的退货单，可以在“待审核\r\n\r\n"
                                              "退货单”面板中，进行修改及审核操作！",
                           .deleteLog = "删除采购退货单：",
                           .pendingListTemplate = "cgthdsh.fr3"},
                          {.note = "th_note",
                           .handler = "u_sn",
                           .warehouses = {"ck_sn"},
                           .lineQuantity = "th_sl",
                           .linePrice = "th_dj",
                           .lineAmount = "th_zje",
                           .lineUnit = "dw_name",
                           .lineBarcode = "g_sptm",
                           .handlerRole = "u_cg"}) {
    setObjectName("TF_Cgth");
    // A pending return left without lines is deleted as "删除单据" deletes it, so that its
    // source purchase loses the return mark and the deletion is logged.
    setBehaviour({.renumberOnDateChange = true,
                  .noteLength = 200,
                  .lastLineDeletesDocument = true,
                  .goodsCaller = "cgth"});
    setBarcodePanelOffered(false);
    // jsn is the frame's number label under a second name, not another label, so it shows whatever
    // number the frame writes there.
    jsn = lblBillNo;
    jsn->setObjectName("jsn");
    btnAdd->setObjectName("btnAddOld");
    setHeaderCaptions({.date = "退货日期：", .warehouse = "出货仓库："});
    buildHeader();
    buildPending();

    using forms::ColumnFormat;
    using forms::PriceTag;
    using Spec = forms::ColumnSpec;
    // The fields must match what linesStatement selects. The goods' name, specification and colour
    // come from its join with jxc_goods; the other fields belong to the line itself.
    const QList<Spec> lines{{"g_sn", "商品编号"},
                            {"g_name", "商品名称"},
                            {"dw_name", "单位"},
                            {"gg_name", "规格型号"},
                            {"color_name", "颜色"},
                            {"th_dj", "单价", ColumnFormat::Money, PriceTag::CostPrice},
                            {"th_dzl", "打折率", ColumnFormat::Plain, PriceTag::CostDiscount},
                            {"th_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                            {"th_je", "金额", ColumnFormat::Money, PriceTag::CostTax, ui::Summary::Sum},
                            {"th_tax", "税率", ColumnFormat::Plain, PriceTag::CostTax},
                            {"th_taxdj", "含税单价", ColumnFormat::Money, PriceTag::CostTax},
                            {"th_taxje", "税额", ColumnFormat::Money, PriceTag::CostTax, ui::Summary::Sum},
                            {"th_zje", "总金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
                            {"th_bz", "备注"}};
    // Filled from pendingStatement: supplier, warehouse and handler names come from its joins, the
    // rest from the header row. The two amounts are the stored ones, which headerValues writes
    // negated, so a refund of 100 arrives here as -100.
    const QList<Spec> pending{
        {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"th_thrq", "开单日期"},
        {"ghs_name", "供货商"},
        {"ck_name", "仓库名称"},
        {"th_yfje", "应付金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"th_sfje", "实付金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"th_kmmc", "付款方式"},
        {"u_name", "经办人"},
        {"a_name", "操作员"},
        {"th_note", "备注"}};
    setGridColumns({.lines = lines, .pending = pending});
    QList<Spec> pendingLines{
        {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"}};
    // The note is left out here and added again after the operator, so that it stays the last
    // column: the document number, 13 of the 14 line columns, then operator and note, 16 in all.
    for (const Spec& spec : lines)
        if (spec.field != "th_bz") pendingLines << spec;
    pendingLines << Spec{"a_name", "操作员"} << Spec{"th_bz", "备注"};
    // The list is captured by value because it is a local of the constructor, while the connection
    // goes on using it at each change of the focused row.
    connect(gridPendingLines, &ui::Grid::focusedRowChanged, this,
            [this, pendingLines](int) { forms::applyColumns(gridPendingLines, pendingLines); });
}

// Continues the frame's header grid from row 3 down: supplier in row 3, amounts in row 4, invoice
// and refund account in row 5. The header area's layout must be a QGridLayout, or the cast gives
// null.
void TF_Cgth::buildHeader() {
    auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout());
    tghs = ui::makeCodeEdit(headerArea(), "tghs", 32);
    tghs->setToolTip("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    btnSeleGhs = ui::makeButton(headerArea(), "...", "btnSeleGhs");
    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(tghs, 1);
    supplierRow->addWidget(btnSeleGhs);
    grid->addWidget(new QLabel("供  货  商："), 3, 0);
    grid->addLayout(supplierRow, 3, 1);
    tyfje = moneyEdit(headerArea(), "tyfje");
    // Read-only because the amount due is always worked out from the lines by updateBottomJe; only
    // the refund beside it is the operator's to type.
    tyfje->setReadOnly(true);
    tsfje = moneyEdit(headerArea(), "tsfje");
    grid->addWidget(new QLabel("应收金额："), 4, 0);
    grid->addWidget(tyfje, 4, 1);
    grid->addWidget(new QLabel("实收金额："), 4, 2);
    auto* refundRow = new QHBoxLayout;
    refundRow->addWidget(tsfje, 1);
    lblSettlement = new QLabel("余款记入应付帐款", headerArea());
    lblSettlement->setObjectName("lblSettlement");
    refundRow->addWidget(lblSettlement);
    grid->addLayout(refundRow, 4, 3);
    RzPanel_Yhzh = new QFrame(headerArea());
    RzPanel_Yhzh->setObjectName("RzPanel_Yhzh");
    auto* accountRow = new QHBoxLayout(RzPanel_Yhzh);
    accountRow->setContentsMargins(0, 0, 0, 0);
    comYhzh = new QComboBox(RzPanel_Yhzh);
    comYhzh->setObjectName("comYhzh");
    auto* closeAccount = ui::makeButton(RzPanel_Yhzh, "X", "btnYhzhClose");
    accountRow->addWidget(new QLabel("同时选择收款账户："));
    accountRow->addWidget(comYhzh, 1);
    accountRow->addWidget(closeAccount);
    grid->addWidget(RzPanel_Yhzh, 5, 2, 1, 2);
    RzPanel_Yhzh->hide();
    Lfpno = new QLabel("发票号：", headerArea());
    tfpno = ui::makeCodeEdit(headerArea(), "tfpno", 32);
    tfpje = moneyEdit(headerArea(), "tfpje");
    auto* invoiceRow = new QHBoxLayout;
    invoiceRow->addWidget(Lfpno);
    invoiceRow->addWidget(tfpno);
    invoiceRow->addWidget(tfpje);
    grid->addLayout(invoiceRow, 5, 0, 1, 2);
    setNoteTextsOffered(true);

    RzPanelGhs = new forms::PartnerPanel(forms::PartnerPanel::Partners::Suppliers, cxTab1, "RzPanelGhs");
    cxTab1->layout()->addWidget(RzPanelGhs);

    btnAdd->setText("添加商品(F2)");
    btnZdth = ui::makeButton(cxTab1, "整单退货", "btnZdth");
    // The second item of the layout around btnAdd is taken to be its button row. If it is not a
    // horizontal box, the cast gives null and the whole-return button stays on the tab without a
    // place in a layout.
    if (auto* row = qobject_cast<QHBoxLayout*>(btnAdd->parentWidget()->layout()->itemAt(1)->layout()))
        row->insertWidget(1, btnZdth);

    for (QLineEdit* edit : {tghs, tfpno})
        ui::installCharacterFilter(edit);
    ui::installCharacterFilter(tnote);
    // textEdited answers typing, not setText, so the names written by supplierChosen and
    // entryPrepared do not open the list again. Typing leaves dialogSupplierCode as it was;
    // entryRefusal catches the difference.
    connect(tghs, &QLineEdit::textEdited, this,
            [this](const QString& text) { RzPanelGhs->showFiltered(text.trimmed()); });
    connect(btnSeleGhs, &QPushButton::clicked, this, [this] {
        RzPanelGhs->tkey->clear();
        RzPanelGhs->showFiltered(QString());
    });
    connect(RzPanelGhs, &forms::PartnerPanel::chosen, this, &TF_Cgth::supplierChosen);
    // The account choice appears once the operator types a refund, provided cs_xjyh is not
    // switched off. It goes again with its X button or when the focus moves on (eventFilter).
    connect(tsfje, &QLineEdit::textEdited, this, [this] {
        if (onUnlessSwitchedOff(business::systemParams().cs_xjyh)) RzPanel_Yhzh->show();
    });
    connect(closeAccount, &QPushButton::clicked, RzPanel_Yhzh, &QWidget::hide);
    // eventFilter tests for these same six widgets, so a field added here has to be added there
    // too.
    for (QWidget* w : std::initializer_list<QWidget*>{comCk, comUser, tghs, tnote, dateCg, gridLines})
        w->installEventFilter(this);
    connect(btnZdth, &QPushButton::clicked, this, &TF_Cgth::btnZdthClick);
}

void TF_Cgth::buildPending() {
    tGhsName = ui::makeCodeEdit(cxTab2, "tGhsName", 64);
    tGhsName->setText(allSuppliers);
    btnSearchGhs = ui::makeButton(cxTab2, "...", "btnSearchGhs");
    comSort = new QComboBox(cxTab2);
    comSort->setObjectName("comSort");
    comSort->addItems({"顺序", "倒序"});
    tSearch->setObjectName("tchkkey2");
    btnSearch2->setObjectName("btnSearchChk");
    btnModiDate->setText("更改");
    ui::installCharacterFilter(tGhsName);
    ui::installCharacterFilter(tSearch);
    QHBoxLayout* row = pendingSearchRow();
    // The index grows with each insertion, so the six widgets take places 0 to 5 in reading order,
    // ahead of what the frame already has in the row.
    int at = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel("供货商名称："), tGhsName, btnSearchGhs,
                                                      new QLabel("日期排列："), comSort,
                                                      new QLabel("请输入单据相关信息进行查询：")})
        row->insertWidget(at++, w);
    RzPanel_Ghs2 = new forms::PartnerPanel(forms::PartnerPanel::Partners::Suppliers, cxTab2, "RzPanel_Ghs2");
    RzPanel_Ghs2->setEditingAllowed(false);
    chkGhsAll = new QCheckBox("查询全部供货商", RzPanel_Ghs2);
    chkGhsAll->setObjectName("chkGhsAll");
    RzPanel_Ghs2->layout()->addWidget(chkGhsAll);
    qobject_cast<QVBoxLayout*>(cxTab2->layout())->insertWidget(1, RzPanel_Ghs2);
    ghsname = new QLabel(cxTab2);
    ghsname->setObjectName("ghsname");
    // Position 3 counts the supplier panel just inserted at 1, so these two insertions have to
    // keep their order.
    qobject_cast<QVBoxLayout*>(cxTab2->layout())->insertWidget(3, ghsname);
    addPendingNote("说明：“待审核”的退货单只有变成“已审核”状态后，\n"
                   "才能使库存量、账务等信息发生变化。“已审核”状态\n"
                   "的单据不允许再修改，“待审核”的允许修改。");
    arrangeTradingPendingMenu("审核单据(&W)");

    // setChecked emits no clicked signal, so unticking the box here does not run the handler
    // below; the list stays as it is until a supplier is chosen.
    connect(btnSearchGhs, &QPushButton::clicked, this, [this] {
        chkGhsAll->setChecked(false);
        RzPanel_Ghs2->showFiltered(QString());
    });
    connect(chkGhsAll, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) return;
        tGhsName->setText(allSuppliers);
        RzPanel_Ghs2->hide();
        btnSearch2Click();
    });
    // The code is ignored: the pending list is filtered by the text in tGhsName, which
    // pendingStatement reads again at each search.
    connect(RzPanel_Ghs2, &forms::PartnerPanel::chosen, this, [this](const QString&, const QString& name) {
        tGhsName->setText(name);
        btnSearch2Click();
    });
    connect(comSort, &QComboBox::currentIndexChanged, this, [this] { btnSearch2Click(); });
    // The row is -1 when nothing is focused, and the focus can move while the query is closed; in
    // both cases the label is emptied instead of reading a row.
    connect(gridPending, &ui::Grid::focusedRowChanged, this, [this](int row) {
        ghsname->setText(row >= 0 && Q_Shdj.isOpen()
                             ? Q_Shdj.data().textAt(row, Q_Shdj.data().columnIndex("ghs_name"))
                             : QString());
    });
    // The header edit takes the frame's date change's place.
    setPendingHeaderDialog("TF_ModiDateJh", "cgth");
}

// ---- opening and a new return ----

void TF_Cgth::FormActivate() {
    // A whole-purchase return prepared by the query keeps its header and copied lines.
    if (!business::session().returnSourceBillNo.isEmpty()) {
        // The frame's activation is skipped on this path, so the steps the form still needs are
        // done here: saving is enabled, the entry tab shown, the supplier list opened and the
        // copied lines read.
        btnOK->setEnabled(true);
        cxTab->setCurrentIndex(0);
        business::openSupplierList();
        openGridViewData();
        // Comes after the reading of the lines, because updateBottomJe unlocks the boxes when
        // there are none. Here supplier and warehouse stay the purchase's own in any case.
        lockPartnerBoxes(true);
        return;
    }
    forms::DocumentForm::FormActivate();
}

void TF_Cgth::fillDefaults() {
    forms::fillComboOrdered(comYhzh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    if (comYhzh->count() > 0) comYhzh->setCurrentIndex(0);
    business::openSupplierList();
    applySettings();
}

void TF_Cgth::applySettings() {
    const business::SystemParams& params = business::systemParams();
    const bool invoices = business::isOn(params.cs_kp);
    for (QWidget* w : std::initializer_list<QWidget*>{Lfpno, tfpno, tfpje})
        w->setVisible(invoices);
    RzPanelGhs->setEditingAllowed(business::hasRight("qtcz", 2));
    // Hiding does not empty the boxes: updateBottomJe goes on filling them and headerValues saves
    // them, so a user who may not see cost prices still stores right amounts. The hidden invoice
    // fields are saved in the same way.
    tyfje->setVisible(params.canSeeCostPrice);
    tsfje->setVisible(params.canSeeCostPrice);
    btnZdth->setEnabled(business::hasRight("cggl", 2));
    for (ui::CurrencyEdit* edit : {tyfje, tsfje, tfpje}) {
        edit->setDecimalPlaces(params.cs_xsws);
        forms::setMoneyEditFormat(edit);
    }
}

void TF_Cgth::entryPrepared() {
    RzPanelGhs->hide();
    RzPanel_Ghs2->hide();
    RzPanel_Yhzh->hide();
    business::session().goodsCaller = "cgth";
    // Name and code of the default supplier are set together, since entryRefusal looks the name up
    // by the code and refuses the save when they differ.
    tghs->setText(business::getDefaultSupplierName());
    business::session().dialogSupplierCode = business::getDefaultSupplierCode();
    // The zeros have to come before updateBottomJe at the end, which fills the amount due from
    // lines already standing under the number; the other way round that total would be wiped.
    for (ui::CurrencyEdit* edit : {tyfje, tsfje, tfpje})
        edit->setValue(0);
    tfpno->clear();
    forms::fillComboOrdered(comYhzh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    // The first account is chosen beforehand because headerValues stores the combo's text as
    // th_kmmc. Without accounts the index stays -1 and an empty text is stored.
    if (comYhzh->count() > 0) comYhzh->setCurrentIndex(0);
    updateBottomJe();
}

QString TF_Cgth::callerTag(Target target) const {
    return target == Target::Entry ? "th" : "thsh";
}

QString TF_Cgth::warehouseCode() const {
    return ui::comboCode(comCk);
}

void TF_Cgth::prepareWholeReturn(const QString& purchase, bool freshForm) {
    business::Session& session = business::session();
    if (freshForm) {
        // Cleared before the activation, because a purchase left over in the session would send
        // FormActivate down its path for prepared returns and skip the frame's setup.
        session.returnSourceBillNo.clear();
        runActivation();
        // Numbered from the lines, so that no line left under a proposed number joins the copy.
        showNumber(business::getNextBillNo("jxc_thsp", "gl_djh", "CT"));
    }
    // The columns are read by position, so the order of the select matters: 1 is the amount paid,
    // 3 the supplier's code, 7 the warehouse's name. Position 0, the purchase's amount due, is
    // passed over, since the return's own is summed from the copied lines.
    const db::ResultSet header = schema::database().select(db::Statement(
        "select h.j_yfje, h.j_sfje, h.j_note, h.ghs_sn, s.ghs_name, h.j_fpno, h.j_fpje, c.ck_name, u.u_name "
        "from jxc_jhd h left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
        "left join jxc_user u on u.u_sn=h.u_sn where h.j_sn=? order by h.id limit 1",
        {purchase}));
    // With an unknown purchase number nothing is copied and the purchase is not put in
    // returnSourceBillNo, so no save will mark it.
    if (header.isEmpty()) return;
    // Takes the amount paid on the purchase as the refund. With cs_cgje at "0" it lasts only until
    // updateBottomJe next runs with paidFollows, which replaces it with the amount due.
    tsfje->setValue(header.valueAt(0, 1).toDouble());
    tnote->setText(header.textAt(0, 2));
    session.dialogSupplierCode = header.textAt(0, 3);
    tghs->setText(header.textAt(0, 4));
    tfpno->setText(header.textAt(0, 5));
    tfpje->setValue(header.valueAt(0, 6).toDouble());
    // findText gives -1 for a name that is not in the list, which clears the choice; entryRefusal
    // then asks for the warehouse, and likewise for the handler below.
    comCk->setCurrentIndex(comCk->findText(header.textAt(0, 7)));
    comUser->setCurrentIndex(comUser->findText(header.textAt(0, 8)));
    if (comYhzh->count() > 0) comYhzh->setCurrentIndex(0);
    const QString number = numberForNewLines();
    db::Transaction tx(schema::database());
    copyPurchaseLinesToReturn(purchase, number);
    tx.commit();
    // Set only after the commit: if the copy throws, neither line is reached and the session does
    // not name a purchase whose lines were never stored.
    session.returnSourceBillNo = purchase;
    cxTab->setCurrentIndex(0);
    openGridViewData();
}

// ---- lines and totals ----

db::Statement TF_Cgth::linesStatement(const QString& number, bool ownLinesOnly) const {
    db::Statement select("select l.*, g.g_name, g.g_jm, g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz "
                         "from jxc_thsp l left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=?",
                         {number});
    // The operator's condition adds the second placeholder, so its value is bound after the
    // number's. The order clause must stay last, behind the finished where part; ordering by id
    // keeps the lines as they were entered.
    if (ownLinesOnly) {
        select.sql += " and l.a_name=?";
        select.bind(business::session().a_name);
    }
    select.sql += " order by l.id";
    return select;
}

void TF_Cgth::linesReread() {
    updateBottomJe();
}

// Keeps a refund the operator has typed. With 100 due, 80 typed and cs_cgje at "0", this leaves
// 80, while linesReread would put 100 back.
void TF_Cgth::linesRereadUnchanged() {
    updateBottomJe(false);
}

// All lines of a return share its supplier and warehouse, so neither may change once there are
// lines. The handler stays free, as no line depends on it here.
void TF_Cgth::lockPartnerBoxes(bool locked) {
    tghs->setEnabled(!locked);
    btnSeleGhs->setEnabled(!locked);
    comCk->setEnabled(!locked);
}

void TF_Cgth::updateBottomJe(bool paidFollows) {
    // tyfje is null until buildHeader has made it, so a call before that has nothing to fill.
    if (!tyfje) return;
    // Settled anew on each pass from the number of lines, so removing the last line frees the
    // supplier and warehouse again.
    lockPartnerBoxes(lineCount() > 0);
    // The operator's own lines: another operator's lines under the same proposed number are
    // theirs and move to another number when they save.
    const double due = returnTotal(billNo(), business::session().a_name);
    tyfje->setValue(due);
    if (paidFollows && business::systemParams().cs_cgje == "0") tsfje->setValue(due);
}

void TF_Cgth::openGoodsPicker(Target target) {
    // Only the entry tab is tested, since tghs belongs to the new return and not to a pending one.
    // Any text is enough here; whether it fits the chosen code is left to entryRefusal.
    if (target == Target::Entry && tghs->text().trimmed().isEmpty()) {
        ui::showRefusal("请选择供货商！");
        return;
    }
    openLineDialog(target, "TF_Cgth_Add");
}

// The id stands in lineUnderEdit_ for the length of the openLineDialog call, where the editor can
// ask for it, and goes back to 0 afterwards so that no later dialog takes it for its own. The
// goods code is read from the stored line and handed over as dialogKey.
void TF_Cgth::openLineEditor(Target target, qlonglong lineId) {
    lineUnderEdit_ = lineId;
    const QString goods = schema::getValue(db::Statement("select g_sn from jxc_thsp where id=?", {lineId}));
    openLineDialog(target, "TF_Cgth_Sele",
                   {{&business::Session::dialogMode, target == Target::Entry ? "cgth" : "cgth_modish"},
                    {&business::Session::dialogKey, goods}});
    lineUnderEdit_ = 0;
}

// ---- supplier ----

void TF_Cgth::supplierChosen(const QString& code, const QString& name) {
    tghs->setText(name);
    business::session().dialogSupplierCode = code;
}

// The entry tab's panel is offered each key first; the pending tab's panel gets only F5 and
// Escape. False means that neither panel used the key.
bool TF_Cgth::keyTaken(int key) {
    if (RzPanelGhs->handleKey(key)) return true;
    if (key == Qt::Key_F5 || key == Qt::Key_Escape) return RzPanel_Ghs2->handleKey(key);
    return false;
}

bool TF_Cgth::eventFilter(QObject* watched, QEvent* event) {
    // The account panel gives way when another header field or the grid takes the focus.
    if (event->type() == QEvent::FocusIn && RzPanel_Yhzh &&
        (watched == comCk || watched == comUser || watched == tghs || watched == tnote || watched == dateCg ||
         watched == gridLines))
        RzPanel_Yhzh->hide();
    // The event is passed on even after the panel is hidden; returning true here would keep the
    // focus event from the widget itself.
    return forms::DocumentForm::eventFilter(watched, event);
}

// ---- whole-purchase return ----

void TF_Cgth::btnZdthClick() {
    // A purchase is copied only into an empty return, so that its lines never mix with lines
    // picked one by one.
    if (lineCount() > 0) {
        ui::showRefusal("请先保存本次的退货单据！");
        return;
    }
    if (tghs->text().trimmed().isEmpty()) {
        ui::showRefusal("请选择供货商！");
        return;
    }
    // Only an empty list is refused, not a missing choice, because the purchase picked later
    // brings its own warehouse and handler.
    if (comCk->count() == 0) {
        ui::showRefusal("请选择仓库！");
        return;
    }
    if (comUser->count() == 0) {
        ui::showRefusal("请选择经办人！");
        return;
    }
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // isMade is asked first, so form() is called only for a form that exists. An open but hidden
    // query window does not stand in the way.
    if (registry.isMade("TF_Jthcx") && registry.form("TF_Jthcx")->isVisible()) {
        ui::showRefusal("“进退货查询”已经打开，请先关闭“采购退货”窗口再选择退货单据！");
        return;
    }
    {
        // The scope object lives in this block alone, which ties the mode "cgth" to the opening of
        // the query.
        business::DialogScope scope{{&business::Session::dialogMode, "cgth"}};
        ui::openForm("TF_Jthcx");
    }
    // The copied lines show once the query has closed.
    openGridViewData();
    // A purchase in the session means one has been picked, so the boxes are locked even if it
    // brought no lines.
    if (!business::session().returnSourceBillNo.isEmpty()) lockPartnerBoxes(true);
}

// ---- the save ----

QString TF_Cgth::entryRefusal() {
    const QString typed = tghs->text().trimmed();
    // The name must be the chosen supplier's: a typed name alone would save another's code.
    const QString chosenName =
        schema::getValue(db::Statement("select ghs_name from jxc_ghsxx where ghs_sn=? order by id limit 1",
                                       {business::session().dialogSupplierCode}));
    // If supplier A was chosen and B typed over it, the code is still A's, the names differ and
    // the save is refused. The list then opens filtered by the typed text; an empty box gets the
    // message alone.
    if (typed.isEmpty() || business::session().dialogSupplierCode.isEmpty() ||
        typed != chosenName.trimmed()) {
        if (!typed.isEmpty()) RzPanelGhs->showFiltered(typed);
        return "请选择供货商！";
    }
    if (comUser->currentText().isEmpty()) return "请选择经办人！";
    if (comCk->currentText().isEmpty()) return "请选择仓库！";
    return QString();
}

// Looks for goods among the operator's lines that have no stock row in the warehouse. With none,
// the save goes on. Otherwise cs_kc decides: switched on, which includes an empty setting, the
// operator may accept negative stock; switched off, the return is refused.
bool TF_Cgth::confirmBeforeStockTest() {
    const QString goods = goodsWithoutStockRow(billNo(), warehouseCode(), business::session().a_name);
    if (goods.isEmpty()) return true;
    if (onUnlessSwitchedOff(business::systemParams().cs_kc))
        return ui::askYesNo("当前仓库中商品‘" + goods + "’不存在，" + "\r\n\r\n" +
                            "退货将会出现负库存，是否继续？");
    ui::showRefusal("当前仓库中商品‘" + goods + "’库存不足，" + "\r\n\r\n" + "不能退货。");
    return false;
}

QList<QPair<QString, QVariant>> TF_Cgth::headerValues() {
    const business::SystemParams& params = business::systemParams();
    double refund = tsfje->value();
    // The rounded refund is written back to the box so that screen, print and stored header agree.
    // With cs_jews at "1", a typed 12.34 becomes 12.3 and is stored as -12.3. The amount due is
    // not rounded here.
    if (business::isOn(params.cs_zjews)) {
        refund = business::roundTo(refund, params.cs_jews.toInt());
        tsfje->setValue(refund);
    }
    return {{"ghs_sn", business::session().dialogSupplierCode},
            {"th_yfje", -tyfje->value()},
            {"th_sfje", -refund},
            {"th_fpno", tfpno->text().trimmed()},
            {"th_fpje", -tfpje->value()},
            {"th_jsfs", 1},
            {"th_hkje", 0.0},
            {"th_kmmc", comYhzh->currentIndex() < 0 ? QString() : comYhzh->currentText()},
            {"th_qk", 0}};
}

void TF_Cgth::afterHeaderWritten(const QString& number) {
    // Empty for a return whose lines were picked one by one; such a return marks no purchase.
    const QString source = business::session().returnSourceBillNo;
    if (!source.isEmpty()) markPurchaseReturned(source, number);
}

// Must follow afterHeaderWritten, which still needs the source. Left standing, it would make the
// next return mark this purchase again.
void TF_Cgth::afterSave(const QString& number) {
    Q_UNUSED(number)
    business::session().returnSourceBillNo.clear();
}

// ---- printing ----

QList<QPair<QString, QString>> TF_Cgth::entryReportVariables() {
    db::Connection& db = schema::database();
    const db::ResultSet company =
        db.select(db::Statement("select c_name, c_tele, c_address from jxc_company order by id limit 1"));
    const db::ResultSet supplier = db.select(db::Statement(
        "select ghs_name, ghs_lxr, ghs_tele, ghs_address from jxc_ghsxx where ghs_sn=? order by "
        "id limit 1",
        {business::session().dialogSupplierCode}));
    // A missing company or supplier row prints as empty text instead of reading row 0 of an empty
    // result.
    const auto field = [](const db::ResultSet& rows, int column) {
        return rows.isEmpty() ? QString() : rows.textAt(0, column);
    };
    // Rounds first and then writes exactly two decimals, so 1234.5 goes to moneyToChinese as
    // "1234.50".
    const auto capitals = [](double value) {
        return business::moneyToChinese(QString::number(business::roundTo(value, 2), 'f', 2));
    };
    // The amounts come from the boxes and so print without the stored minus sign. Checker and
    // check date are empty because a return under entry has not been checked yet.
    return {{"ghsName", field(supplier, 0)},
            {"ghsLxr", field(supplier, 1)},
            {"ghsTele", field(supplier, 2)},
            {"ghsAddress", field(supplier, 3)},
            {"comName", field(company, 0)},
            {"comTele", field(company, 1)},
            {"comAddress", field(company, 2)},
            {"ckName", comCk->currentText()},
            {"jhDate", billDate().toString(dateFormat)},
            {"Note", tnote->text()},
            {"uName", comUser->currentText()},
            {"checker", QString()},
            {"chkrq", QString()},
            {"yf", capitals(tyfje->value())},
            {"sf", capitals(tsfje->value())}};
}

// ---- the pending tab ----

db::Statement TF_Cgth::pendingStatement(const QString& keyword) const {
    forms::Conditions where;
    where.add("h.th_status=0");
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    QString supplier = business::cleanInput(tGhsName->text().trimmed());
    // The words for all suppliers are a display text; left in, they would be searched for as a
    // supplier's name.
    if (supplier == allSuppliers) supplier.clear();
    where.keyword({"s.ghs_name", "s.ghs_jm", "s.ghs_sn"}, supplier);
    where.keyword({"h.gl_djh", "c.ck_name", "c.ck_sn", "h.th_note"}, keyword);
    const QString direction = comSort->currentIndex() == 1 ? " desc" : "";
    // arg replaces each %1, so one direction serves all three keys: the descending choice gives
    // "h.th_thrq desc, h.gl_djh desc, h.id desc". Number and id settle the order among returns of
    // one date.
    return where.statement("select h.*, s.ghs_name, c.ck_name, u.u_name from jxc_thd h "
                           "left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn "
                           "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn",
                           QString(" order by h.th_thrq%1, h.gl_djh%1, h.id%1").arg(direction));
}

// The header keeps its own amounts, so they have to be brought up to date whenever the lines of a
// pending return change.
void TF_Cgth::pendingLinesChanged(const QString& number) {
    updatePendingReturnAmounts(number);
}

// Counterpart of the marking in afterHeaderWritten, reached from the return's number instead of
// the purchase's.
void TF_Cgth::pendingDocumentDeleted(const QString& number) {
    clearPurchaseReturnMark(number);
}

void TF_Cgth::checkPendingDocument(const QString& number, qlonglong headerId) {
    confirmPendingCheck<TF_Cgth_Check>(number, headerId);
}

void TF_Cgth::FormClose() {
    forms::DocumentForm::FormClose();
    // Dropped on closing too, for a copy that was never saved: otherwise the next opening would
    // take the path for prepared returns, and a later save would mark that purchase.
    business::session().returnSourceBillNo.clear();
    RzPanelGhs->hide();
    RzPanel_Ghs2->hide();
}

} // namespace purchasing
