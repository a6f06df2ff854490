/*
 * Runs the purchase screen: entering a purchase from a supplier, saving it, and listing the
 * pending ones for change or checking. The base DocumentForm carries the general flow, and the
 * methods here supply its defaults, line select, refusals, header values and follow-up writes. On
 * a save headerValues fixes the paid amount in savedPaid_, which afterHeaderWritten needs for the
 * discount, so it has to run first. The supplier code and the contract number are kept in the
 * session (dialogSupplierCode, dialogRef) and not in the widgets, so dialogs opened in between
 * must leave them intact.
 */
#include "purchasing/cgjh.h"

#include "business/combos.h"
#include "business/contracts.h"
#include "business/discountspread.h"
#include "business/documentkind.h"
#include "business/rights.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/billprint.h"
#include "forms/combofill.h"
#include "forms/conditions.h"
#include "forms/formats.h"
#include "forms/partnerpanel.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "purchasing/cgjh_check.h"
#include "purchasing/purchaserules.h"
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
const char* const allSuppliers = "全部供货商";
const char* const currentSupplier = "当前供货商";

// The kind "CJ" has to be registered before the first form is built, since the pointer is
// dereferenced at once.
const business::DocumentKind& purchaseKind() {
    return *business::documentKind("CJ");
}

// Only "0" and "False", in any letter case, count as off. An empty setting therefore leaves its
// feature on.
bool switchedOff(const QString& value) {
    return value == "0" || value.compare("False", Qt::CaseInsensitive) == 0;
}

ui::CurrencyEdit* moneyEdit(QWidget* parent, const char* objectName) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

} // namespace

// buildHeader and buildPending come before anything that applies settings: applySettings and
// entryPrepared use the widgets of both tabs without testing them.
TF_Cgjh::TF_Cgjh()
    : forms::DocumentForm(purchaseKind(),
                          {.caption = "采购进货",
                           .entryTab = "采购进货",
                           .pendingTab = "待审核采购单",
                           .noLines = "单据中没有业务发生，不能保存！",
                           .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                                  "保存后如果有问题可以在“进退货查询”功能中取消审核！",
                           .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                                              "处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n"
                                              "购单”面板中，进行修改及审核操作！",
                           .deleteLog = "删除采购进货单：",
                           .pendingListTemplate = "cgjhdsh.fr3"},
                          {.note = "j_note",
                           .handler = "u_sn",
                           .warehouses = {"ck_sn"},
                           .lineQuantity = "jh_sl",
                           .linePrice = "jh_dj",
                           .lineAmount = "jh_zje",
                           .lineUnit = "dw_name",
                           .lineBarcode = "g_sptm",
                           .handlerRole = "u_cg"}) {
    setObjectName("TF_Cgjh");
    setBehaviour({.renumberOnDateChange = true,
                  .billDateSetting = true,
                  .todayAtEachOpening = true,
                  .noteLength = 200,
                  .noteNormalised = false,
                  .lastLineDeletesDocument = true,
                  .contracts = true,
                  .goodsCaller = "cgjh"});
    setBarcodePanelOffered(true);
    // A second pointer to the base's number label, not a label of its own; renaming the object
    // here renames that one widget.
    jsn = lblBillNo;
    jsn->setObjectName("jsn");
    btnAdd->setText("老商品添加(F2)");
    buildHeader();
    buildPending();

    using forms::ColumnFormat;
    using forms::PriceTag;
    using Spec = forms::ColumnSpec;
    const Spec quantity{"jh_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum};
    // The fields must match column names of linesStatement. "dj" is computed there as jh_dj *
    // jh_dzl: a price of 10 at a discount of 0.9 shows 9.
    const QList<Spec> lines{{"g_sn", "商品编号"},
                            {"g_name", "商品名称"},
                            {"dw_name", "单位"},
                            {"gg_name", "规格型号"},
                            {"color_name", "颜色"},
                            {"jh_dj", "单价", ColumnFormat::Money, PriceTag::CostPrice},
                            {"jh_dzl", "折扣", ColumnFormat::Plain, PriceTag::CostDiscount},
                            {"dj", "折后价", ColumnFormat::Money, PriceTag::CostDiscount},
                            quantity,
                            {"jh_je", "金额", ColumnFormat::Money, PriceTag::CostTax, ui::Summary::Sum},
                            {"jh_tax", "税率", ColumnFormat::Plain, PriceTag::CostTax},
                            {"jh_taxdj", "含税单价", ColumnFormat::Money, PriceTag::CostTax},
                            {"jh_taxje", "税额", ColumnFormat::Money, PriceTag::CostTax, ui::Summary::Sum},
                            {"jh_zje", "总金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
                            {"jh_bz", "备注"}};
    // The fields must match pendingStatement, which also computes "wfje", the part of the amount
    // due that is neither paid nor discounted.
    const QList<Spec> pending{
        {"j_sn", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"j_jhrq", "开单日期"},
        {"ghs_name", "供货商"},
        {"ck_name", "仓库名称"},
        {"j_yfje", "应付金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"j_sfje", "实付金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"wfje", "欠款金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"j_yhje", "优惠金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"j_kmmc", "付款方式"},
        {"j_yf", "运费", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
        {"j_bzf", "包装费", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
        {"j_yffs", "付费方式"},
        {"ht_sn", "合同编号"},
        {"a_name", "操作员"},
        {"u_name", "经办人"},
        {"j_sn2", "原始单号"},
        {"j_note", "备注"}};
    // Captured by value in the focus handler below, because that handler runs long after this
    // constructor has returned.
    QList<Spec> pendingLines{
        {"j_sn", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"}};
    // The note is held back here and added again after the operator, so that it stays the last
    // column.
    for (const Spec& spec : lines)
        if (spec.field != "jh_bz") pendingLines << spec;
    pendingLines << Spec{"a_name", "操作员"} << Spec{"jh_bz", "备注"};
    setGridColumns({.lines = lines, .pending = pending});
    // The pending document's lines show the number and the operator besides.
    connect(gridPendingLines, &ui::Grid::focusedRowChanged, this,
            [this, pendingLines](int) { forms::applyColumns(gridPendingLines, pendingLines); });
}

void TF_Cgjh::buildHeader() {
    // The header area must already have a grid layout; the rows added here start at 3, below those
    // the base has filled.
    auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout());
    tghs = ui::makeCodeEdit(headerArea(), "tghs", 32);
    btnGhs = ui::makeButton(headerArea(), "...", "btnGhs");
    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(tghs, 1);
    supplierRow->addWidget(btnGhs);
    grid->addWidget(new QLabel("供  货  商："), 3, 0);
    grid->addLayout(supplierRow, 3, 1);
    comJsfs = new QComboBox(headerArea());
    comJsfs->setObjectName("comJsfs");
    grid->addWidget(new QLabel("结算方式："), 3, 2);
    grid->addWidget(comJsfs, 3, 3);
    tyfje = moneyEdit(headerArea(), "tyfje");
    // Filled by updateBottomJe from the lines; typing here would be overwritten at the next
    // reread.
    tyfje->setReadOnly(true);
    tsfje = moneyEdit(headerArea(), "tsfje");
    grid->addWidget(new QLabel("应付金额："), 4, 0);
    grid->addWidget(tyfje, 4, 1);
    grid->addWidget(new QLabel("实付金额："), 4, 2);
    grid->addWidget(tsfje, 4, 3);
    RzPanel_Yhzh = new QFrame(headerArea());
    RzPanel_Yhzh->setObjectName("RzPanel_Yhzh");
    auto* accountRow = new QHBoxLayout(RzPanel_Yhzh);
    accountRow->setContentsMargins(0, 0, 0, 0);
    comYhzh = new QComboBox(RzPanel_Yhzh);
    comYhzh->setObjectName("comYhzh");
    auto* closeAccount = ui::makeButton(RzPanel_Yhzh, "X", "btnYhzhClose");
    accountRow->addWidget(new QLabel("同时选择付款账户："));
    accountRow->addWidget(comYhzh, 1);
    accountRow->addWidget(closeAccount);
    grid->addWidget(RzPanel_Yhzh, 5, 2, 1, 2);
    RzPanel_Yhzh->hide();
    // Created without a parent: adding it to the grid gives it to the header area, which then owns
    // it.
    Lsn2 = new QLabel("原始单号：");
    tsn2 = ui::makeCodeEdit(headerArea(), "tsn2", 16);
    grid->addWidget(Lsn2, 5, 0);
    grid->addWidget(tsn2, 5, 1);
    tyf = moneyEdit(headerArea(), "tyf");
    tbzf = moneyEdit(headerArea(), "tbzf");
    chkYf = new QCheckBox("我方付费", headerArea());
    chkYf->setObjectName("chkYf");
    auto* chargesRow = new QHBoxLayout;
    Lyf = new QLabel("运费：", headerArea());
    Lbzf = new QLabel("包装费：", headerArea());
    chargesRow->addWidget(Lyf);
    chargesRow->addWidget(tyf);
    chargesRow->addWidget(Lbzf);
    chargesRow->addWidget(tbzf);
    chargesRow->addWidget(chkYf);
    grid->addLayout(chargesRow, 6, 0, 1, 2);
    tfpno = ui::makeCodeEdit(headerArea(), "tfpno", 32);
    tfpje = moneyEdit(headerArea(), "tfpje");
    auto* invoiceRow = new QHBoxLayout;
    Lfpno = new QLabel("发票号：", headerArea());
    Lfpje = new QLabel("发票金额：", headerArea());
    invoiceRow->addWidget(Lfpno);
    invoiceRow->addWidget(tfpno);
    invoiceRow->addWidget(Lfpje);
    invoiceRow->addWidget(tfpje);
    grid->addLayout(invoiceRow, 6, 2, 1, 2);
    chkZj = new QCheckBox("本单商品直接入库", headerArea());
    chkZj->setObjectName("chkZj");
    Ljhrq = new QLabel("到货日期：");
    dateJh = new QDateEdit(headerArea());
    dateJh->setObjectName("dateJh");
    dateJh->setDisplayFormat(dateFormat);
    dateJh->setCalendarPopup(true);
    btnHt = ui::makeButton(headerArea(), "添加合同", "btnHt");
    LHtMsg = new QLabel(headerArea());
    LHtMsg->setObjectName("LHtMsg");
    setNoteTextsOffered(true);
    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(chkZj);
    lastRow->addWidget(Ljhrq);
    lastRow->addWidget(dateJh);
    lastRow->addWidget(btnHt);
    lastRow->addWidget(LHtMsg);
    lastRow->addStretch();
    grid->addLayout(lastRow, 7, 0, 1, 4);

    RzPanelGhs = new forms::PartnerPanel(forms::PartnerPanel::Partners::Suppliers, cxTab1, "RzPanelGhs");
    cxTab1->layout()->addWidget(RzPanelGhs);

    btnNewGoods = ui::makeButton(cxTab1, "新商品添加(F9)", "btnNewGoods");
    btnImportExport->setObjectName("btnInOut");
    btnImportExport->setToolTip("模板中标题为红色的列,要求必须输入！");
    btnImportExport->menu()->addAction("从Excel导入采购进货单(&E)", this, [this] { importLines(); });
    btnImportExport->menu()->addAction("导出采购进货单到Excel(&X)", this, [this] { exportLines(); });
    btnImportExport->show();
    // The add button's row is reached by position, as the second item of its parent's layout. If
    // that item is not a horizontal row the cast gives null and the new button is left unplaced,
    // so a change to the base's layout has to be matched here.
    if (auto* row = qobject_cast<QHBoxLayout*>(btnAdd->parentWidget()->layout()->itemAt(1)->layout()))
        row->insertWidget(1, btnNewGoods);
    setLinesMenuCaptions({.add = "新增商品(&V)",
                          .modify = "修改商品(&W)",
                          .remove = "删除商品(&X)",
                          .print = "打印单据(&Y)",
                          .printNow = "打印单据(&Y)",
                          .preview = "预览单据(&Z)",
                          .hideBarcode = "隐藏条码输入面板(&Z)",
                          .showBarcode = "显示条码输入面板(&Z)"});

    for (QLineEdit* edit : {tghs, tsn2, tfpno})
        ui::installCharacterFilter(edit);
    // Typing only filters the panel and leaves the supplier code in the session as it was.
    // entryRefusal catches a name that no longer fits that code.
    connect(tghs, &QLineEdit::textEdited, this,
            [this](const QString& text) { RzPanelGhs->showFiltered(text.trimmed()); });
    connect(btnGhs, &QPushButton::clicked, this, [this] {
        RzPanelGhs->tkey->clear();
        RzPanelGhs->showFiltered(QString());
    });
    connect(RzPanelGhs, &forms::PartnerPanel::chosen, this, &TF_Cgjh::supplierChosen);
    // Only typing raises this signal, so setting the text from code does not open the account
    // panel.
    connect(tsfje, &QLineEdit::textEdited, this, [this] {
        if (!switchedOff(business::systemParams().cs_xjyh)) RzPanel_Yhzh->show();
    });
    connect(closeAccount, &QPushButton::clicked, RzPanel_Yhzh, &QWidget::hide);
    // tsfje and comYhzh are left out on purpose of the hiding rule: the account panel must stay
    // open while the operator moves between the paid amount and the account.
    for (QWidget* w : std::initializer_list<QWidget*>{comCk, comUser, comJsfs, tghs, tnote})
        w->installEventFilter(this);
    connect(btnNewGoods, &QPushButton::clicked, this, &TF_Cgjh::btnNewGoodsClick);
    connect(btnHt, &QPushButton::clicked, this, &TF_Cgjh::btnHtClick);
    // An open supplier panel gets F9 first. Otherwise the key works only on the entry tab and
    // while the button is visible, so an operator without the right to new goods cannot get round
    // the hidden button by key.
    bindKey(Qt::Key_F9, [this] {
        if (keyTaken(Qt::Key_F9)) return;
        if (cxTab->currentIndex() == 0 && btnNewGoods->isVisible()) btnNewGoodsClick();
    });
    // F8 has no action of its own on this screen; it is bound so that the supplier panel can
    // receive it.
    bindKey(Qt::Key_F8, [this] { keyTaken(Qt::Key_F8); });
}

void TF_Cgjh::buildPending() {
    tGhsName = ui::makeCodeEdit(cxTab2, "tGhsName", 64);
    tGhsName->setText(allSuppliers);
    btnGhs2 = ui::makeButton(cxTab2, "...", "btnGhs2");
    chkAllGhs = new QCheckBox("查询全部供货商", cxTab2);
    chkAllGhs->setObjectName("chkAllGhs");
    comSort = new QComboBox(cxTab2);
    comSort->setObjectName("comSort");
    comSort->addItems({"顺序", "倒序"});
    tSearch->setObjectName("tchkKey");
    ui::installCharacterFilter(tGhsName);
    QHBoxLayout* row = pendingSearchRow();
    int at = 0;
    // The widgets go in front of what the search row already holds; the rising index keeps them in
    // the order of this list.
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel("供货商名称："), tGhsName, btnGhs2,
                                                      chkAllGhs, new QLabel("日期排列："), comSort,
                                                      new QLabel("请输入单据相关信息进行查询：")})
        row->insertWidget(at++, w);
    btnModiDate->setText("修改");
    btnCkHt = ui::makeButton(cxTab2, "查看合同", "btnCkHt");
    row->addWidget(btnCkHt);
    RzPanel_Ghs2 = new forms::PartnerPanel(forms::PartnerPanel::Partners::Suppliers, cxTab2, "RzPanel_Ghs2");
    RzPanel_Ghs2->setEditingAllowed(false);
    qobject_cast<QVBoxLayout*>(cxTab2->layout())->insertWidget(1, RzPanel_Ghs2);
    ghsname = new QLabel(cxTab2);
    ghsname->setObjectName("ghsname");
    // The position counts the supplier panel just inserted at 1; without that panel the label
    // would belong one place earlier.
    qobject_cast<QVBoxLayout*>(cxTab2->layout())->insertWidget(3, ghsname);
    addPendingNote("说明：“待审核”的采购单只有变成“已审核”状态后，\n"
                   "才能使库存量、账务等信息发生变化。“已审核”状态\n"
                   "的单据不允许再修改，“待审核”的允许修改。");
    arrangeTradingPendingMenu("单据审核(&W)");

    // Typing narrows the supplier panel but does not search yet; the list is read again when a
    // supplier is chosen. The two fixed texts stand for no filter, so they open the panel with all
    // suppliers.
    connect(tGhsName, &QLineEdit::textEdited, this, [this](const QString& text) {
        chkAllGhs->setChecked(false);
        const QString key = text.trimmed();
        RzPanel_Ghs2->showFiltered(key == allSuppliers || key == currentSupplier ? QString() : key);
    });
    connect(btnGhs2, &QPushButton::clicked, this, [this] {
        chkAllGhs->setChecked(false);
        RzPanel_Ghs2->showFiltered(QString());
    });
    // The clicked signal comes from the user and not from setChecked, so the handlers above can
    // untick the box without coming back here. Unticking by hand leaves the list and the name as
    // they are.
    connect(chkAllGhs, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) return;
        tGhsName->setText(allSuppliers);
        RzPanel_Ghs2->hide();
        btnSearch2Click();
    });
    // The code is ignored because pendingStatement filters by the text of tGhsName, which has to
    // be set before the search runs.
    connect(RzPanel_Ghs2, &forms::PartnerPanel::chosen, this, [this](const QString&, const QString& name) {
        tGhsName->setText(name);
        btnSearch2Click();
    });
    // Connected after the entries were added: the first entry changes the current index, which
    // would otherwise start a search while the form is still being built.
    connect(comSort, &QComboBox::currentIndexChanged, this, [this] { btnSearch2Click(); });
    // The row can be -1 for an empty list, and the query can be closed during a new search; the
    // label is emptied in both cases.
    connect(gridPending, &ui::Grid::focusedRowChanged, this, [this](int row) {
        ghsname->setText(row >= 0 && Q_Shdj.isOpen()
                             ? Q_Shdj.data().textAt(row, Q_Shdj.data().columnIndex("ghs_name"))
                             : QString());
    });
    // The header edit of a pending purchase takes the frame's date change's place.
    setPendingHeaderDialog("TF_ModiDateJh", "cgjh");
    connect(btnCkHt, &QPushButton::clicked, this, &TF_Cgjh::btnCkHtClick);
}

// ---- opening and a new document ----

void TF_Cgjh::fillDefaults() {
    const business::SystemParams& params = business::systemParams();
    forms::fillSettleModeCombo(comJsfs, "cg");
    forms::fillComboOrdered(comYhzh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    business::openSupplierList();
    // Ticked only when the setting is exactly "0"; an empty setting leaves it unticked.
    chkYf->setChecked(params.cs_djsh == "0");
    applySettings();
}

void TF_Cgjh::applySettings() {
    const business::SystemParams& params = business::systemParams();
    const bool plan = business::isOn(params.cs_scjh);
    const QString title = plan ? "采购计划" : "采购进货";
    setWindowTitle(title);
    cxTab->setTabText(0, title);
    Ljhrq->setVisible(plan);
    dateJh->setVisible(plan);
    // These two tests differ on an empty setting: switchedOff treats it as on, so the supplier's
    // number is shown unless it was turned off expressly.
    const bool supplierNumber = !switchedOff(params.cs_ysdh);
    Lsn2->setVisible(supplierNumber);
    tsn2->setVisible(supplierNumber);
    chkZj->setVisible(business::isOn(params.cs_sprk));
    const bool charges = business::isOn(params.cs_kddy);
    for (QWidget* w : std::initializer_list<QWidget*>{Lyf, tyf, Lbzf, tbzf, chkYf})
        w->setVisible(charges);
    const bool invoices = business::isOn(params.cs_kp);
    for (QWidget* w : std::initializer_list<QWidget*>{Lfpno, tfpno, Lfpje, tfpje})
        w->setVisible(invoices);
    const bool contracts = business::isOn(params.cs_ht);
    btnHt->setVisible(contracts);
    LHtMsg->setVisible(contracts);
    btnCkHt->setVisible(contracts);
    btnNewGoods->setVisible(business::hasRight("qtcz", 1));
    RzPanelGhs->setEditingAllowed(business::hasRight("qtcz", 2));
    // Without the cost right the amounts are hidden but still filled, and headerValues saves them
    // as usual.
    tyfje->setVisible(params.canSeeCostPrice);
    tsfje->setVisible(params.canSeeCostPrice);
    // Display places only; the rounding of amounts that are saved follows cs_zjews and cs_jews
    // instead.
    for (ui::CurrencyEdit* edit : {tyfje, tsfje, tyf, tbzf, tfpje}) {
        edit->setDecimalPlaces(params.cs_xsws);
        forms::setMoneyEditFormat(edit);
    }
}

// Hides the columns of features that are off, by the same settings applySettings uses for the
// header fields. A change to one of the two belongs in the other as well.
void TF_Cgjh::pendingListShown() {
    const business::SystemParams& params = business::systemParams();
    const auto show = [this](const char* field, bool shown) {
        // A field missing from the grid gives no column and is passed over.
        if (ui::GridColumn* column = gridPending->column(field)) column->setVisible(shown);
    };
    for (const char* field : {"j_yf", "j_bzf", "j_yffs"})
        show(field, business::isOn(params.cs_kddy));
    show("j_sn2", !switchedOff(params.cs_ysdh));
    show("ht_sn", business::isOn(params.cs_ht));
}

void TF_Cgjh::entryPrepared() {
    const business::SystemParams& params = business::systemParams();
    RzPanelGhs->hide();
    RzPanel_Ghs2->hide();
    tsn2->clear();
    business::session().goodsCaller = "cgjh";
    tghs->setText(business::getDefaultSupplierName());
    // The name and the code must be set as a pair, since entryRefusal compares the name in the box
    // with the one stored under this code.
    business::session().dialogSupplierCode = business::getDefaultSupplierCode();
    for (ui::CurrencyEdit* edit : {tyfje, tsfje, tyf, tbzf, tfpje})
        edit->setValue(0);
    tfpno->clear();
    business::session().dialogExtra.clear();
    // Holds the contract of the document under entry. Left standing, it would bind the previous
    // document's contract to the new one.
    business::session().dialogRef.clear();
    business::session().dialogMode.clear();
    LHtMsg->clear();
    const int mode = params.cs_activatets.toInt();
    // The setting is a position in the list. Text that is not a number gives 0, and a position out
    // of range falls back to 0: with four entries, 7 selects the first.
    comJsfs->setCurrentIndex(mode >= 0 && mode < comJsfs->count() ? mode : 0);
    if (comYhzh->count() > 0) comYhzh->setCurrentIndex(0);
    // Thirty days after the bill date, so a bill of 1 March proposes 31 March.
    dateJh->setDate(billDate().addDays(30));
    chkZj->setChecked(false);
    // Comes last, after the amounts were set to 0, so that lines already entered under this number
    // are counted again.
    updateBottomJe();
}

QString TF_Cgjh::callerTag(Target target) const {
    return target == Target::Entry ? "jh" : "jhsh";
}

QString TF_Cgjh::warehouseCode() const {
    return ui::comboCode(comCk);
}

// ---- lines and totals ----

db::Statement TF_Cgjh::linesStatement(const QString& number, bool ownLinesOnly) const {
    // The left join keeps a line whose goods record is gone; its goods columns are then empty,
    // while the line still shows and can be deleted.
    db::Statement select("select l.*, l.jh_dj * l.jh_dzl as dj, g.g_name, g.g_jm, g.gg_name, g.color_name, "
                         "g.g_sccs, g.g_kc, g.g_bz from jxc_jhsp l left join jxc_goods g on g.g_sn=l.g_sn "
                         "where l.j_sn=?",
                         {number});
    // The condition and its value are appended together after the number, which keeps the values
    // in the order of the question marks.
    if (ownLinesOnly) {
        select.sql += " and l.a_name=?";
        select.bind(business::session().a_name);
    }
    // Ids rise as lines are added, so the grid shows them in the order of entry. This must follow
    // the optional condition, or the SQL would be malformed.
    select.sql += " order by l.id";
    return select;
}

void TF_Cgjh::linesReread() {
    updateBottomJe();
}

// Used when the lines were read again without a change: the amount due is refreshed, but a paid
// amount the operator typed is kept.
void TF_Cgjh::linesRereadUnchanged() {
    updateBottomJe(false);
}

void TF_Cgjh::updateBottomJe(bool paidFollows) {
    // Covers a call that arrives before the header fields exist.
    if (!tyfje) return;
    const double due = goodsTotal(billNo());
    tyfje->setValue(due);
    // With cs_cgje at "0" the paid amount follows the lines: a total rising from 80 to 120 sets
    // both fields to 120 and replaces what was typed. With another value only the amount due
    // moves.
    if (paidFollows && business::systemParams().cs_cgje == "0") tsfje->setValue(due);
}

qlonglong TF_Cgjh::addBarcodeLine(const QString& code) {
    const ScannedGoods scanned = findScannedGoods(code);
    // Returns 0 when no line was added; otherwise the result is that of insertLine.
    if (!scanned.found) {
        ui::showInfo("没有找到与该条码匹配的商品，请检查！");
        return 0;
    }
    const business::SystemParams& params = business::systemParams();
    // Only the amount is rounded, not the unit price, so the two can differ slightly on a scanned
    // line even though its quantity is 1.
    const double total = business::isOn(params.cs_zjews)
                             ? business::roundTo(scanned.price, params.cs_jews.toInt())
                             : scanned.price;
    // One piece without tax or discount: the price with tax equals the price, and the amounts with
    // and without tax are the same total. jh_rksl starts at 0 when cs_sprk is on, and
    // afterHeaderWritten raises it if direct receipt was ticked; otherwise it equals the quantity
    // at once.
    return insertLine({{"jh_dj", scanned.price},
                       {"jh_sl", 1.0},
                       {"jh_zje", total},
                       {"jh_je", total},
                       {"g_sn", scanned.goods},
                       {"jh_tax", 0.0},
                       {"jh_taxdj", scanned.price},
                       {"jh_taxje", 0.0},
                       {"jh_rksl", business::isOn(params.cs_sprk) ? 0.0 : 1.0},
                       {"jh_zsl", scanned.factor},
                       {"dw_name", scanned.unit},
                       {"g_sptm", code},
                       {"jh_dzl", 1.0}});
}

void TF_Cgjh::show_Add_Form() {
    openGoodsPicker(Target::Entry);
}

void TF_Cgjh::openGoodsPicker(Target target) {
    openLineDialog(target, "TF_Cgjh_Add");
}

void TF_Cgjh::openLineEditor(Target target, qlonglong lineId) {
    // Marks the line for the time the dialog is open and is reset to 0 after it, so a later add is
    // not taken for a change of this line. This relies on openLineDialog returning only once the
    // dialog has closed.
    lineUnderEdit_ = lineId;
    // The dialog is keyed by goods code and not by line id; lineUnderEdit_ tells apart two lines
    // with the same goods.
    const QString goods = schema::getValue(db::Statement("select g_sn from jxc_jhsp where id=?", {lineId}));
    openLineDialog(target, "TF_Cgjh_Sele",
                   {{&business::Session::dialogMode, target == Target::Entry ? "cgjh" : "cgjh_modish"},
                    {&business::Session::dialogKey, goods}});
    lineUnderEdit_ = 0;
}

void TF_Cgjh::btnNewGoodsClick() {
    // The goods dialog answers through dialogKey. It is emptied first, so that a key left by
    // another dialog is not mistaken for new goods.
    business::session().dialogKey.clear();
    {
        // Only goodsCaller is in this scope; dialogKey is left out so that the answer outlives it.
        business::DialogScope scope{{&business::Session::goodsCaller, "cgjh"}};
        ui::openForm("TF_Spxxgl_Add");
    }
    const QString goods = business::session().dialogKey;
    // An empty key means that no goods were created, and the line editor is skipped.
    if (!goods.isEmpty()) {
        business::DialogScope scope{{&business::Session::dialogMode, "cgjh_new"},
                                    {&business::Session::dialogKey, goods},
                                    {&business::Session::goodsCaller, "cgjh"}};
        ui::openForm("TF_Cgjh_Sele");
    }
    business::session().dialogKey.clear();
    business::session().dialogMode.clear();
    // Runs on every path, also when either dialog was cancelled.
    openGridViewData();
}

void TF_Cgjh::importLines() {
    ui::openForm("TF_Cgjh_Import");
    openGridViewData();
}

void TF_Cgjh::exportLines() {
    if (lineCount() == 0) return;
    gridLines->exportWithDialog("采购进货单");
}

// ---- supplier ----

void TF_Cgjh::ghsFilter(const QString& key) {
    RzPanelGhs->filter(key);
}

void TF_Cgjh::supplierChosen(const QString& code, const QString& name) {
    // Setting the text from code does not raise textEdited, so the panel is not filtered and
    // opened again by the choice.
    tghs->setText(name);
    business::session().dialogSupplierCode = code;
}

bool TF_Cgjh::keyTaken(int key) {
    // The entry tab's panel has first claim on every key. The pending tab's panel gets only F5 and
    // Escape, so F8 and F9 never reach it; editing is switched off there.
    if (RzPanelGhs->handleKey(key)) return true;
    if (key == Qt::Key_F5 || key == Qt::Key_Escape) return RzPanel_Ghs2->handleKey(key);
    return false;
}

bool TF_Cgjh::eventFilter(QObject* watched, QEvent* event) {
    // The account panel gives way when another header field takes the focus.
    if (event->type() == QEvent::FocusIn && watched != tsfje && RzPanel_Yhzh && watched != comYhzh &&
        (watched == comCk || watched == comUser || watched == comJsfs || watched == tghs || watched == tnote))
        RzPanel_Yhzh->hide();
    // Passed on in every case: hiding the panel does not consume the focus event, and the field
    // still gets the focus.
    return forms::DocumentForm::eventFilter(watched, event);
}

// ---- the save ----

QString TF_Cgjh::entryRefusal() {
    // The checks run in the order supplier, handler, warehouse, and the first that fails gives the
    // text. An empty result lets the save go on.
    const QString typed = tghs->text().trimmed();
    // The name must be the chosen supplier's: a typed name alone would save another's code.
    const QString chosenName =
        schema::getValue(db::Statement("select ghs_name from jxc_ghsxx where ghs_sn=? order by id limit 1",
                                       {business::session().dialogSupplierCode}));
    // Example: supplier A is chosen and the box is then changed to "B". The session still holds
    // A's code, the names differ, and the save is refused. Spaces around either name do not
    // matter.
    if (typed.isEmpty() || business::session().dialogSupplierCode.isEmpty() ||
        typed != chosenName.trimmed()) {
        // Opens the panel on what was typed, so the operator can pick the supplier right away.
        if (!typed.isEmpty()) RzPanelGhs->showFiltered(typed);
        return "请选择供货商！";
    }
    if (comUser->currentText().isEmpty()) return "请选择经办人！";
    if (comCk->currentText().isEmpty()) return "请选择仓库！";
    return QString();
}

QString TF_Cgjh::negativeStockText(const QString& number) {
    Q_UNUSED(number)
    return QString(); // a purchase brings goods in
}

double TF_Cgjh::paidOnSave() {
    const business::SystemParams& params = business::systemParams();
    double paid = tsfje->value();
    if (business::isOn(params.cs_zjews)) {
        paid = business::roundTo(paid, params.cs_jews.toInt());
        // Written back so that the screen and the printout show the amount that is saved; with
        // rounding to 0 places, 99.6 becomes 100 in both.
        tsfje->setValue(paid);
    }
    return paid;
}

QList<QPair<QString, QVariant>> TF_Cgjh::headerValues() {
    const business::SystemParams& params = business::systemParams();
    // Taken before anything else because the values below and afterHeaderWritten all use this one
    // rounded amount.
    savedPaid_ = paidOnSave();
    // The position in the combo is itself stored in j_jsfs, and position 0 is treated apart here
    // and in afterHeaderWritten. Reordering the entries would change the meaning of stored
    // documents.
    const int mode = comJsfs->currentIndex();
    const double due = tyfje->value();
    const double freight = tyf->value();
    const double packing = tbzf->value();
    QString payer;
    // Stays empty without freight or packing, so the tick of chkYf, which is set by default in
    // some setups, leaves no trace on a document without charges.
    if (freight > 0 || packing > 0) payer = chkYf->isChecked() ? "我方付运费" : "对方付运费";
    // In mode 0 with cs_xsjgts at "0" the paid amount is also stored as the amount due. With 100
    // due and 95 paid, j_yfje and j_sfje are both 95 and nothing remains owed; in the other cases
    // 100 and 95 are stored and the pending list shows 5 open. j_yhje is written as 0 either way.
    return {{"ghs_sn", business::session().dialogSupplierCode},
            {"j_yfje", mode == 0 && params.cs_xsjgts == "0" ? savedPaid_ : due},
            {"j_sfje", savedPaid_},
            {"j_sn2", tsn2->text().trimmed()},
            {"j_yhje", 0.0},
            {"j_hkje", 0.0},
            {"j_th", 0},
            {"j_fpno", tfpno->text().trimmed()},
            {"j_fpje", tfpje->value()},
            {"j_yf", freight},
            {"j_bzf", packing},
            {"j_jsfs", mode},
            {"j_kmmc", comYhzh->currentText()},
            {"j_qk", chkZj->isChecked() ? 1 : 0},
            {"j_yffs", payer},
            {"ht_sn", business::session().dialogRef},
            {"j_dhdid", dateJh->date().toString(dateFormat)}};
}

void TF_Cgjh::afterHeaderWritten(const QString& number) {
    db::Connection& db = schema::database();
    // Lifts every line of the document to its full quantity: a line with jh_sl 5 and jh_rksl 0
    // ends with 5 in both. The setting is tested besides the box, so a hidden box has no effect.
    if (business::isOn(business::systemParams().cs_sprk) && chkZj->isChecked())
        db.exec(db::Statement("update jxc_jhsp set jh_rksl=jh_sl where j_sn=?", {number}));
    // Still set at this point; afterSave clears it only once the contract has been bound to the
    // number.
    const QString contract = business::session().dialogRef;
    if (!contract.isEmpty()) business::bindContract(contract, business::session().dialogSupplierCode, number);
    // Read from the screen and not from the stored header, where headerValues may already have put
    // the paid amount in its place; the difference would then be lost.
    const double due = tyfje->value();
    // Applies to mode 0 only: with 100 due and 95 paid, the difference of 5 is spread over the
    // document. In other modes it stays as an open amount.
    if (comJsfs->currentIndex() == 0 && due != savedPaid_)
        business::spreadPurchaseDiscount(number, savedPaid_, due);
}

void TF_Cgjh::afterSave(const QString& number) {
    // Cleared so that the next document does not take over this contract.
    business::session().dialogRef.clear();
    if (business::isOn(business::systemParams().cs_djzddy)) {
        report::Report report;
        // Prints from the stored document by its number, so it does not matter whether the entry
        // fields have been reset by now.
        forms::printStoredBill(report, number, "CJ", forms::BillOutput::PrintWithoutDialog);
    }
}

// ---- printing ----

QList<QPair<QString, QString>> TF_Cgjh::entryReportVariables() {
    db::Connection& db = schema::database();
    // Only the first company record by id is used; further records do not appear on the printout.
    const db::ResultSet company =
        db.select(db::Statement("select c_name, c_tele, c_address from jxc_company order by id limit 1"));
    const db::ResultSet supplier = db.select(db::Statement(
        "select ghs_lxr, ghs_tele, ghs_address, gj_name from jxc_ghsxx where ghs_sn=? order by id limit 1",
        {business::session().dialogSupplierCode}));
    // A missing company or supplier record gives empty texts, so the bill prints all the same.
    const auto field = [](const db::ResultSet& rows, int column) {
        return rows.isEmpty() ? QString() : rows.textAt(0, column);
    };
    const auto number = [](double value) { return QString::number(value, 'f', 2); };
    // Rounded to two places before it is spelled out, to agree with the figures printed by
    // number().
    const auto capitals = [](double value) {
        return business::moneyToChinese(QString::number(business::roundTo(value, 2), 'f', 2));
    };
    // The values come from the screen, as the document under entry need not be saved yet; checker
    // and chkrq are empty for that reason. The amounts go out twice, as figures (xxyf, xxsf) and
    // in Chinese capitals (yf, sf). The names on the left are what a template refers to, so
    // renaming one breaks existing templates.
    return {{"comName", field(company, 0)},
            {"comTele", field(company, 1)},
            {"comAddress", field(company, 2)},
            {"ghsName", tghs->text().trimmed()},
            {"ghsLxr", field(supplier, 0)},
            {"ghsTele", field(supplier, 1)},
            {"ghsAddress", field(supplier, 2)},
            {"ghsJsfs", field(supplier, 3)},
            {"ckName", comCk->currentText()},
            {"jhDate", billDate().toString(dateFormat)},
            {"jhRq", dateJh->date().toString(dateFormat)},
            {"Note", tnote->text()},
            {"gldjh2", tsn2->text().trimmed()},
            {"uName", comUser->currentText()},
            {"yunfei", number(tyf->value())},
            {"baozfei", number(tbzf->value())},
            {"checker", QString()},
            {"chkrq", QString()},
            {"xxyh", QString()},
            {"xxyf", number(tyfje->value())},
            {"xxsf", number(tsfje->value())},
            {"yf", capitals(tyfje->value())},
            {"sf", capitals(tsfje->value())}};
}

// ---- contract ----

void TF_Cgjh::btnHtClick() {
    const QString contract = business::session().dialogRef;
    // A contract already attached is opened for change and stays attached, so the label is left
    // alone. Only without one does the button add a contract.
    if (!contract.isEmpty()) {
        business::DialogScope scope{{&business::Session::dialogExtra, "0"},
                                    {&business::Session::dialogMode, "modi"}};
        ui::openForm("TF_Htgl_Sele");
        return;
    }
    LHtMsg->clear();
    {
        // dialogRef is kept out of the scope because the contract dialog answers through it; a
        // scope over it would undo the answer.
        business::DialogScope scope{{&business::Session::dialogExtra, "0"},
                                    {&business::Session::dialogMode, "cgddadd"}};
        ui::openForm("TF_Htgl_Sele");
    }
    // Still empty when the dialog was cancelled; the label then stays blank.
    if (!business::session().dialogRef.isEmpty())
        LHtMsg->setText("合同编号：" + business::session().dialogRef);
}

void TF_Cgjh::btnCkHtClick() {
    const int row = gridPending->focusedRow();
    // Must precede the read of the row: nothing may be focused, or the list may not have been read
    // yet.
    if (row < 0 || !Q_Shdj.isOpen()) return;
    const QString contract = Q_Shdj.data().textAt(row, Q_Shdj.data().columnIndex("ht_sn"));
    if (contract.isEmpty()) return;
    {
        business::DialogScope scope{{&business::Session::dialogExtra, contract}};
        ui::openForm("TF_Htgl_Chakan");
    }
    // Set after the scope has ended, since the scope puts back the earlier value on closing and
    // would overwrite it.
    business::session().dialogExtra = "0";
}

// ---- the pending tab ----

db::Statement TF_Cgjh::pendingStatement(const QString& keyword) const {
    forms::Conditions where;
    where.add("h.j_status=0");
    // Limits the list to the warehouses open to the operator, whatever is searched for.
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    QString supplier = business::cleanInput(tGhsName->text().trimmed());
    // The two fixed texts are no supplier names; searched for literally they would leave the list
    // empty.
    if (supplier == allSuppliers || supplier == currentSupplier) supplier.clear();
    where.keyword({"s.ghs_name", "s.ghs_jm", "s.ghs_sn"}, supplier);
    where.keyword({"h.j_sn", "c.ck_name", "c.ck_sn", "h.j_note"}, keyword);
    // The direction applies to all three sort keys: arg replaces every %1, so descending gives
    // "h.j_jhrq desc, h.j_sn desc, h.id desc". The id settles the order of documents with equal
    // date and number.
    const QString direction = comSort->currentIndex() == 1 ? " desc" : "";
    return where.statement(
        "select h.*, h.j_yfje - h.j_sfje - h.j_yhje as wfje, s.ghs_name, c.ck_name, u.u_name "
        "from jxc_jhd h left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn "
        "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn",
        QString(" order by h.j_jhrq%1, h.j_sn%1, h.id%1").arg(direction));
}

void TF_Cgjh::pendingLinesChanged(const QString& number) {
    // The header stores amounts of its own, which have to be brought in line once a line has
    // changed.
    updatePendingAmounts(number);
}

void TF_Cgjh::checkPendingDocument(const QString& number, qlonglong headerId) {
    confirmPendingCheck<TF_Cgjh_Check>(number, headerId);
}

void TF_Cgjh::FormClose() {
    forms::DocumentForm::FormClose();
    // Both panels are closed with the form, so neither is still open when the form is shown again.
    RzPanelGhs->hide();
    RzPanel_Ghs2->hide();
}

} // namespace purchasing
