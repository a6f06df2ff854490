/*
 * Runs the sales document form, with one tab for entering a sale and one for stored sales that
 * wait for their check. The lines of both live in jxc_lsxssp under the bill number, and the due
 * amount is recomputed from them whenever they are reread. On a save the overrides ask their
 * questions, headerValues fixes the received amount, and afterHeaderWritten uses that amount for
 * the lines, so the two must run in this order. The session carries the chosen contract
 * (dialogRef) and the parameters of the dialogs opened from here. askedAtSave_ links a save to the
 * check that follows it.
 */
#include "sales/spxs.h"

#include "business/checksequence.h"
#include "business/combos.h"
#include "business/contracts.h"
#include "business/discountspread.h"
#include "business/documentkind.h"
#include "business/ledgers.h"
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
#include "forms/salesparty.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "sales/salesrules.h"
#include "sales/spxs_check.h"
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

namespace sales {

namespace {

// Dates go into the database in this form as well as onto the screen, and target() cuts stored
// dates to the same ten characters, so this is more than a display setting.
const char* const dateFormat = "yyyy-MM-dd";
// These two texts in the customer search field stand for no filter. The live panel filter and
// pendingStatement both compare against them, so the field must be given exactly these words to
// list everybody.
const char* const allCustomers = "全部客户";
const char* const currentCustomer = "当前客户";

// The kind "XS" has to be known to the document kinds before the form is constructed, because the
// lookup's pointer is dereferenced at once, already in the base class initialiser.
const business::DocumentKind& salesKind() {
    return *business::documentKind("XS");
}

ui::CurrencyEdit* moneyEdit(QWidget* parent, const char* objectName) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

// Rounds a line total to cs_jews places when cs_zjews is on, and otherwise passes it through
// untouched. With one place 12.34 becomes 12.3; a cs_jews that is empty or no number reads as 0
// and rounds to whole yuan.
double roundedTotal(double value) {
    const business::SystemParams& params = business::systemParams();
    return business::isOn(params.cs_zjews) ? business::roundTo(value, params.cs_jews.toInt()) : value;
}

} // namespace

TF_Spxs::TF_Spxs()
    : forms::DocumentForm(salesKind(),
                          {.caption = "商品销售",
                           .entryTab = "商品销售",
                           .pendingTab = "待审核销售单",
                           .noLines = "单据中没有业务发生，不能保存！",
                           .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                                  "保存后如果有问题可以在“销售退货查询”功能中取消审核！",
                           .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                                              "处于“未审核”状态的销售单，可以在“待审核销\r\n\r\n"
                                              "售单”面板中，进行修改及审核操作！",
                           .deleteLog = "删除商品销售单：",
                           .pendingListTemplate = "spxsdsh.fr3"},
                          {.note = "ls_note",
                           .handler = "u_sn",
                           .warehouses = {"ck_sn"},
                           .lineQuantity = "ls_sl",
                           .linePrice = "ls_dj",
                           .lineAmount = "ls_zje",
                           .lineUnit = "dw_name",
                           .lineBarcode = "g_sptm",
                           .handlerRole = "u_xs"}) {
    setObjectName("TF_Spxs");
    setBehaviour({.renumberOnDateChange = true,
                  .billDateSetting = true,
                  .noteLength = 200,
                  .noteNormalised = false,
                  .lastLineDeletesDocument = true,
                  .contracts = true,
                  .goodsCaller = "spxs"});
    setBarcodePanelOffered(true);
    // gldjh is the base form's bill number label under a second name, not another widget.
    gldjh = lblBillNo;
    gldjh->setObjectName("gldjh");
    btnAdd->setText("商品添加(F2)");
    // The header and the pending tab must be built before the columns are set and the lines menu
    // is arranged, since both build steps create the members that later code reaches without a
    // null test.
    setHeaderCaptions({.date = "开单日期：", .warehouse = "出货仓库："});
    buildHeader();
    buildPending();

    using forms::ColumnFormat;
    using forms::PriceTag;
    using Spec = forms::ColumnSpec;
    const Spec quantity{"ls_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum};
    // The field names refer to the columns of linesStatement. sj is not stored but computed there
    // as price times discount factor: 20 at 0.9 shows 18.
    const QList<Spec> lines{{"g_sn", "商品编号"},
                            {"g_name", "商品名称"},
                            {"dw_name", "单位"},
                            {"gg_name", "规格型号"},
                            {"color_name", "颜色"},
                            {"ls_lsj", "零售价", ColumnFormat::Money, PriceTag::Retail},
                            {"ls_dj", "单价", ColumnFormat::Money, PriceTag::SalesPrice},
                            {"ls_dzl", "折扣", ColumnFormat::Plain, PriceTag::SalesDiscount},
                            {"sj", "折后价", ColumnFormat::Money, PriceTag::SalesDiscount},
                            quantity,
                            {"ls_je", "金额", ColumnFormat::Money, PriceTag::SalesTax, ui::Summary::Sum},
                            {"ls_tax", "税率", ColumnFormat::Plain, PriceTag::SalesTax},
                            {"ls_taxdj", "含税单价", ColumnFormat::Money, PriceTag::SalesTax},
                            {"ls_taxje", "税额", ColumnFormat::Money, PriceTag::SalesTax, ui::Summary::Sum},
                            {"ls_zje", "总金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum},
                            {"t_ddh", "制造单号", ColumnFormat::Plain, PriceTag::WithoutPlanning},
                            {"ls_bz", "备注"}};
    // wfje is computed in pendingStatement as due less received less discount, so 100 with 60
    // received and 5 discount shows 35. The customer, warehouse and handler names come from its
    // joins and are empty when the joined record is missing.
    const QList<Spec> pending{
        {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"ls_fdmc", "制造单号"},
        {"ls_xsrq", "开单日期"},
        {"kh_name", "客户名称"},
        {"ck_name", "仓库名称"},
        {"ls_yfje", "应收金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum},
        {"ls_sfje", "实收金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum},
        {"ls_yhje", "优惠金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum},
        {"wfje", "欠款金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum},
        {"ls_kmmc", "收款账户"},
        {"ls_yf", "运费", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
        {"ls_bzf", "包装费", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
        {"ls_yffs", "付费方式"},
        {"ls_ckrq", "交货日期"},
        {"gl_djh2", "原始单号"},
        {"ht_sn", "合同编号"},
        {"u_name", "经办人"},
        {"a_name", "操作员"},
        {"ls_note", "备注"}};
    // A pending document's lines show their costs and who entered each line besides.
    QList<Spec> pendingLines;
    // The pending columns are derived from the entry columns, so a column added above appears in
    // both grids. Each cost column is appended just before the spec that triggers it: unit cost
    // ahead of the retail price, total cost ahead of the amount. Renaming ls_lsj or ls_je above
    // without changing these tests would silently drop the cost columns.
    for (const Spec& spec : lines) {
        if (spec.field == "ls_lsj")
            pendingLines << Spec{"ls_cbj", "成本价", ColumnFormat::Money, PriceTag::CostPrice};
        if (spec.field == "ls_je")
            pendingLines << Spec{"ls_zcb", "总成本", ColumnFormat::Money, PriceTag::CostPrice,
                                 ui::Summary::Sum};
        pendingLines << spec;
    }
    pendingLines << Spec{"a_name", "操作员"};
    setGridColumns({.lines = lines, .pendingLines = pendingLines, .pending = pending});
    arrangePendingLinesMenu();
}

void TF_Spxs::buildHeader() {
    // The header area must already carry the base form's grid layout. This form fills rows 3 to 7
    // of it, so a further row given to the base there would collide with these fields.
    auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout());
    customer_ = new forms::CustomerBox(headerArea(), cxTab1, "tkh", "btnKh");
    tkh = customer_->box;
    btnKh = customer_->button;
    RzPanelKh = customer_->panel;
    grid->addWidget(new QLabel("客户名称："), 3, 0);
    grid->addLayout(customer_->row, 3, 1);
    comJsfs = new QComboBox(headerArea());
    comJsfs->setObjectName("comJsfs");
    grid->addWidget(new QLabel("结算方式："), 3, 2);
    grid->addWidget(comJsfs, 3, 3);
    tyfje = moneyEdit(headerArea(), "tyfje");
    // The due amount is not typed in: updateBottomJe overwrites it with the sum of the stored
    // lines.
    tyfje->setReadOnly(true);
    tssje = moneyEdit(headerArea(), "tssje");
    grid->addWidget(new QLabel("应收金额："), 4, 0);
    grid->addWidget(tyfje, 4, 1);
    grid->addWidget(new QLabel("实收金额："), 4, 2);
    grid->addWidget(tssje, 4, 3);
    RzPanel_Yhzh = new forms::AccountPanel(headerArea(), "同时选择收款账户：");
    comYhzh = RzPanel_Yhzh->comYhzh;
    grid->addWidget(RzPanel_Yhzh, 5, 2, 1, 2);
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
    chkZj = new QCheckBox("本单商品直接出库", headerArea());
    chkZj->setObjectName("chkZj");
    Ljhrq = new QLabel("交货日期：");
    dateJh = new QDateEdit(headerArea());
    dateJh->setObjectName("dateJh");
    dateJh->setDisplayFormat(dateFormat);
    dateJh->setCalendarPopup(true);
    Lfdmc = new QLabel("制造单号：");
    tfdmc = ui::makeCodeEdit(headerArea(), "tfdmc", 32);
    btnHt = ui::makeButton(headerArea(), "添加合同", "btnHt");
    LHtMsg = new QLabel(headerArea());
    LHtMsg->setObjectName("LHtMsg");
    setNoteTextsOffered(true);
    btnWxsk = ui::makeButton(headerArea(), "微信收款(F6)", "btnWxsk");
    auto* lastRow = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkZj, Ljhrq, dateJh, Lfdmc, tfdmc, btnHt, LHtMsg, btnWxsk})
        lastRow->addWidget(w);
    lastRow->addStretch();
    grid->addLayout(lastRow, 7, 0, 1, 4);

    RzPanelKh->setAddTag("xs");
    cxTab1->layout()->addWidget(RzPanelKh);

    btnZp = ui::makeButton(cxTab1, "添加赠品", "btnZp");
    btnImportExport->setObjectName("btnInOut");
    btnImportExport->menu()->addAction("从Excel导入商品销售单(&E)", this, [this] { importLines(); });
    btnImportExport->menu()->addAction("导出商品销售单到Excel(&X)", this, [this] { exportLines(); });
    btnImportExport->show();
    // The gift button goes in second place of the base form's button row, which is reached as the
    // second item of the surrounding layout. If that item is no horizontal row, the button exists
    // but no layout places it, so a change to the base layout has to be followed here.
    if (auto* row = qobject_cast<QHBoxLayout*>(btnAdd->parentWidget()->layout()->itemAt(1)->layout()))
        row->insertWidget(1, btnZp);
    setLinesMenuCaptions({.add = "增加商品(&V)",
                          .modify = "修改商品(&W)",
                          .remove = "删除商品(&X)",
                          .print = "打印单据(&Y)",
                          .printNow = "打印单据(&X)",
                          .preview = "预览单据(&Z)",
                          .hideBarcode = "隐藏条码输入面板(&Z)",
                          .showBarcode = "显示条码输入面板(&Z)"});

    for (QLineEdit* edit : {tsn2, tfpno, tfdmc})
        ui::installCharacterFilter(edit);
    // The customer box decides what the handler list holds, so another customer means filling that
    // list again.
    connect(customer_, &forms::CustomerBox::chosen, this, [this] { fillHandlers(); });
    RzPanel_Yhzh->watch({tyfje, tssje}, {comCk, comUser, comJsfs, tkh, tnote, dateCg});
    connect(btnZp, &QPushButton::clicked, this, &TF_Spxs::btnZpClick);
    connect(btnHt, &QPushButton::clicked, this, &TF_Spxs::btnHtClick);
    connect(btnWxsk, &QPushButton::clicked, this, &TF_Spxs::btnWxskClick);
    // The key is bound for the whole form, hence the test for the entry tab. isHidden tells
    // whether applySettings has hidden the button itself, so the key obeys the same settings as
    // the button.
    bindKey(Qt::Key_F6, [this] {
        if (cxTab->currentIndex() == 0 && !btnWxsk->isHidden()) btnWxskClick();
    });
    // F8 and F9 are offered to the customer panel. A key it does not take has no other use here,
    // so the answer is dropped.
    bindKey(Qt::Key_F8, [this] { keyTaken(Qt::Key_F8); });
    bindKey(Qt::Key_F9, [this] { keyTaken(Qt::Key_F9); });
}

void TF_Spxs::buildPending() {
    tKhName = ui::makeCodeEdit(cxTab2, "tKhName", 64);
    tKhName->setText(allCustomers);
    btnKh2 = ui::makeButton(cxTab2, "...", "btnKh2");
    chkAllKh = new QCheckBox("查询全部客户", cxTab2);
    chkAllKh->setObjectName("chkAllKh");
    comSort = new QComboBox(cxTab2);
    comSort->setObjectName("comSort");
    comSort->addItems({"顺序", "倒序"});
    tSearch->setObjectName("tchkKey");
    ui::installCharacterFilter(tKhName);
    // The customer filter and sort widgets are inserted from position 0 upwards and so stand
    // before whatever the base form has put in this row, while the buttons added later go to its
    // end.
    QHBoxLayout* row = pendingSearchRow();
    int at = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel("客户名称："), tKhName, btnKh2, chkAllKh,
                                                      new QLabel("日期排列："), comSort,
                                                      new QLabel("请输入单据相关信息进行查询：")})
        row->insertWidget(at++, w);
    btnModiDate->setText("修改");
    btnZp2 = ui::makeButton(cxTab2, "添加赠品", "btnZp2");
    btnCkHt = ui::makeButton(cxTab2, "查看合同", "btnCkHt");
    row->addWidget(btnZp2);
    row->addWidget(btnCkHt);
    RzPanel_Kh2 = new forms::PartnerPanel(forms::PartnerPanel::Partners::Customers, cxTab2, "RzPanel_Kh2");
    RzPanel_Kh2->setEditingAllowed(false);
    // Position 1 puts the panel right below the first item of the tab. The name label's position 3
    // further down already counts this panel, so swapping the two insertions would move the label.
    qobject_cast<QVBoxLayout*>(cxTab2->layout())->insertWidget(1, RzPanel_Kh2);
    khname = new QLabel(cxTab2);
    khname->setObjectName("khname");
    qobject_cast<QVBoxLayout*>(cxTab2->layout())->insertWidget(3, khname);
    arrangeTradingPendingMenu("单据审核(&W)");

    // textEdited is raised by typing and not by setText, so writing a chosen name or the
    // all-customers text into the field does not open the panel again. Typing also unticks the
    // all-customers box, as the list is then meant to be narrowed.
    connect(tKhName, &QLineEdit::textEdited, this, [this](const QString& text) {
        chkAllKh->setChecked(false);
        const QString key = text.trimmed();
        RzPanel_Kh2->showFiltered(key == allCustomers || key == currentCustomer ? QString() : key);
    });
    connect(btnKh2, &QPushButton::clicked, this, [this] {
        chkAllKh->setChecked(false);
        RzPanel_Kh2->showFiltered(QString());
    });
    // clicked is raised by the user and not by setChecked, so the places that untick the box from
    // code start no search. Unticking it by hand changes nothing until a customer is typed or
    // chosen.
    connect(chkAllKh, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) return;
        tKhName->setText(allCustomers);
        RzPanel_Kh2->hide();
        btnSearch2Click();
    });
    connect(RzPanel_Kh2, &forms::PartnerPanel::chosen, this, [this](const QString&, const QString& name) {
        tKhName->setText(name);
        btnSearch2Click();
    });
    // Connected after the entries were added, because filling an empty combo box already changes
    // its index and would start a search while the tab is still being built.
    connect(comSort, &QComboBox::currentIndexChanged, this, [this] { btnSearch2Click(); });
    // The customer's name is repeated in the label for the focused row. Without a row, or while
    // the list is closed, the label is emptied so that it cannot show the name of an earlier
    // document.
    connect(gridPending, &ui::Grid::focusedRowChanged, this, [this](int row) {
        khname->setText(row >= 0 && Q_Shdj.isOpen()
                            ? Q_Shdj.data().textAt(row, Q_Shdj.data().columnIndex("kh_name"))
                            : QString());
    });
    // The date change of a pending sale is the sales-side header dialog's.
    setPendingHeaderDialog("TF_ModiDateXs", "spxs");
    connect(btnZp2, &QPushButton::clicked, this, &TF_Spxs::btnZp2Click);
    connect(btnCkHt, &QPushButton::clicked, this, &TF_Spxs::btnCkHtClick);
}

// ---- opening and a new document ----

void TF_Spxs::fillDefaults() {
    const business::SystemParams& params = business::systemParams();
    // The position in this list is stored as ls_jsfs and compared with 0 and 1 during save and
    // check, so the order of the entries is part of the data and not just of the display.
    forms::fillSettleModeCombo(comJsfs, "xs");
    RzPanel_Yhzh->fill();
    business::openCustomerList();
    // Any setting other than "0", an empty one included, starts with the box ticked.
    chkYf->setChecked(params.cs_djsh != "0");
    applySettings();
}

void TF_Spxs::applySettings() {
    // The settings decide which fields are seen, not which are saved: headerValues reads the
    // reference, invoice, freight and planning fields even when they are hidden. The direct
    // delivery box is the exception, as it counts only while it is shown.
    const business::SystemParams& params = business::systemParams();
    const bool plan = business::isOn(params.cs_scjh);
    const QString title = plan ? "销售排单" : "商品销售";
    setWindowTitle(title);
    cxTab->setTabText(0, title);
    for (QWidget* w : std::initializer_list<QWidget*>{Ljhrq, dateJh, Lfdmc, tfdmc})
        w->setVisible(plan);
    const bool reference = business::isOn(params.cs_ysdh);
    Lsn2->setVisible(reference);
    tsn2->setVisible(reference);
    chkZj->setVisible(business::isOn(params.cs_spck));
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
    // The button needs the switch and also non-blank cs_mchid and cs_key, because no request can
    // be signed without the key.
    btnWxsk->setVisible(business::isOn(params.cs_wxzf) && !params.cs_mchid.trimmed().isEmpty() &&
                        !params.cs_key.trimmed().isEmpty());
    RzPanelKh->setEditingAllowed(business::hasRight("qtcz", 3));
    // Hiding the amounts does not empty them. updateBottomJe still fills them and the save still
    // stores them for an operator who may not see sale prices.
    tyfje->setVisible(params.canSeeSalePrice);
    tssje->setVisible(params.canSeeSalePrice);
    for (ui::CurrencyEdit* edit : {tyfje, tssje, tyf, tbzf, tfpje}) {
        edit->setDecimalPlaces(params.cs_xsws);
        forms::setMoneyEditFormat(edit);
    }
}

void TF_Spxs::fillHandlers() {
    customer_->refillHandlers(comUser);
}

void TF_Spxs::entryPrepared() {
    const business::SystemParams& params = business::systemParams();
    RzPanelKh->hide();
    RzPanel_Kh2->hide();
    RzPanel_Yhzh->hide();
    tsn2->clear();
    tfdmc->clear();
    business::session().goodsCaller = "spxs";
    // The default customer is chosen before fillHandlers runs further down, since the handler list
    // depends on the customer.
    customer_->chooseDefault();
    customer_->setLocked(false);
    for (ui::CurrencyEdit* edit : {tyfje, tssje, tyf, tbzf, tfpje})
        edit->setValue(0);
    tfpno->clear();
    // dialogRef holds the contract of the document being entered. Left over from an abandoned
    // entry, it would make afterHeaderWritten bind the next sale to a contract that was never
    // chosen for it.
    business::session().dialogExtra.clear();
    business::session().dialogRef.clear();
    business::session().dialogMode.clear();
    LHtMsg->clear();
    askedAtSave_.clear();
    // cs_activatets gives the position of the default settlement mode. A position outside the list
    // falls back to the first entry: with four modes, 7 selects 0, and so does a text that is no
    // number.
    const int mode = params.cs_activatets.toInt();
    comJsfs->setCurrentIndex(mode >= 0 && mode < comJsfs->count() ? mode : 0);
    RzPanel_Yhzh->chooseFirst();
    // The proposed delivery date counts from the bill date, which must therefore be set by now: a
    // sale of 1 March proposes 31 March.
    dateJh->setDate(billDate().addDays(30));
    chkZj->setChecked(false);
    fillHandlers();
    // Comes after the amounts were zeroed, so lines already stored under this number bring their
    // total back into the due amount.
    updateBottomJe();
}

QString TF_Spxs::callerTag(Target target) const {
    return target == Target::Entry ? "xs" : "xssh";
}

QString TF_Spxs::warehouseCode() const {
    return ui::comboCode(comCk);
}

// Tells a line dialog which document its line belongs to. For the tag "spxssh" this is the focused
// pending document as stored; for other tags it is the one on the entry tab.
SalesTarget TF_Spxs::target(const QString& tag) {
    SalesTarget t;
    if (tag == "spxssh") {
        t.entry = false;
        t.number = pendingNumber();
        // Should several headers bear the number, an unchecked one (ls_status 0) is preferred,
        // then the lowest id. Without a header the result carries just the number, with warehouse,
        // customer and date left empty.
        const db::ResultSet header =
            schema::database().select(db::Statement("select ck_sn, kh_sn, ls_xsrq from jxc_lsxsd where "
                                                    "gl_djh=? order by case when ls_status=0 then 0 "
                                                    "else 1 end, id limit 1",
                                                    {t.number}));
        if (!header.isEmpty()) {
            t.warehouse = header.textAt(0, 0);
            t.customer = header.textAt(0, 1);
            // The first ten characters are the date; a time of day stored behind it is cut off.
            t.date = header.textAt(0, 2).left(10);
        }
        return t;
    }
    t.number = billNo();
    t.warehouse = warehouseCode();
    // Number, warehouse and date are read from the form, but the customer comes from the session,
    // so dialogCustomerCode has to be set before a dialog asks for its target.
    t.customer = business::session().dialogCustomerCode;
    t.date = billDate().toString(dateFormat);
    return t;
}

// ---- lines and totals ----

db::Statement TF_Spxs::linesStatement(const QString& number, bool ownLinesOnly) const {
    // The goods table is joined on the left so that a line stays listed when its goods record is
    // gone; its name then consists of the gift mark alone, or of nothing. The mark in t_zp is
    // appended to the name, which is how a gift shows in the grid.
    db::Statement select("select l.*, l.ls_dj * l.ls_dzl as sj, coalesce(g.g_name, '') || coalesce(l.t_zp, "
                         "'') as g_name, g.g_jm, "
                         "g.g_jj, g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz from jxc_lsxssp l left "
                         "join jxc_goods g on "
                         "g.g_sn=l.g_sn where l.gl_djh=?",
                         {number});
    // The condition and its value are added together and after the number, because the values are
    // matched to the question marks by position.
    if (ownLinesOnly) {
        select.sql += " and l.a_name=?";
        select.bind(business::session().a_name);
    }
    // Lines appear in the order in which they were entered.
    select.sql += " order by l.id";
    return select;
}

void TF_Spxs::linesReread() {
    updateBottomJe();
}

// A mere reread must not touch the received amount, or a figure the cashier has typed would be
// replaced by the due amount.
void TF_Spxs::linesRereadUnchanged() {
    updateBottomJe(false);
}

void TF_Spxs::updateBottomJe(bool paidFollows) {
    // Covers a reread that comes before buildHeader has made the field.
    if (!tyfje) return;
    const double due = salesGoodsTotal(billNo());
    tyfje->setValue(due);
    // With cs_xsje at "0" the received amount follows each change of the lines: a total going from
    // 100 to 120 sets both fields to 120. With another setting the received amount stays as it was
    // and is left to the cashier.
    if (paidFollows && business::systemParams().cs_xsje == "0") tssje->setValue(due);
}

// Adds one unit of the scanned goods to the sale and returns what insertLine gives, or 0 when the
// code is unknown, the stock is refused or the operator declines.
qlonglong TF_Spxs::addBarcodeLine(const QString& code) {
    const QString warehouse = warehouseCode();
    const ScannedSale scanned = findScannedSale(code, warehouse, customerCode());
    if (!scanned.found) {
        ui::showRefusal("当前仓库中没有找到与该条码匹配的商品，请检查！");
        return 0;
    }
    const business::SystemParams& params = business::systemParams();
    // Stock is compared with the factor of the scanned unit, not with 1: a carton of 12 needs 12
    // in stock, so 10 is a shortage. With cs_kc off a shortage ends the scan; with it on the
    // operator may accept negative stock.
    if (business::getStockQty(warehouse, scanned.goods).toDouble() < scanned.factor) {
        if (!business::isOn(params.cs_kc)) {
            ui::showRefusal("库存数量小于销售数量，不能出库！");
            return 0;
        }
        if (!ui::askYesNo("库存数量小于销售数量，销售后将产生负库存，继续销售吗?")) return 0;
    }
    // The cost is taken as of the bill date and multiplied by the factor to match the unit sold:
    // 2.5 each makes 30 for a carton of 12.
    const double cost =
        business::getCostAtDate(scanned.goods, warehouse, billDate().toString(dateFormat)) * scanned.factor;
    // The total is taken from the unrounded price, as price and total follow different rounding
    // settings. A price of 9.996 shown with two places is 10.00, yet the total stays 9.996 when
    // total rounding is off.
    const double total = roundedTotal(scanned.price);
    const double price = business::roundTo(scanned.price, params.cs_xsws);
    // One unit at discount 1 and tax 0 makes the plain, discounted and taxed prices equal, and
    // likewise the amount and the total. A carton of 12 stores 1 in ls_sl and 12 in ls_zsl.
    return insertLine({{"ls_dj", price},
                       {"ls_zhje", price},
                       {"ls_taxdj", price},
                       {"ls_zje", total},
                       {"ls_je", total},
                       {"ls_sl", 1.0},
                       {"ls_dzl", 1.0},
                       {"g_sn", scanned.goods},
                       {"t_ph", QString()},
                       {"gl_djh2", QString()},
                       {"t_zp", QString()},
                       {"ls_tax", 0.0},
                       {"ls_taxje", 0.0},
                       {"ls_lsj", scanned.retail},
                       {"ls_cksl", linesWrittenShipped() ? 1.0 : 0.0},
                       {"ls_zsl", scanned.factor},
                       {"dw_name", scanned.unit},
                       {"g_sptm", code},
                       {"ls_cbj", cost},
                       {"ls_zcb", roundedTotal(cost)},
                       {"g_zhxs", scanned.factor}});
}

void TF_Spxs::openGoodsPicker(Target target) {
    openLineDialog(target, "TF_Spxs_Add");
}

// On the entry tab a missing warehouse is worth a message, because a line cannot be added without
// one. On the pending tab the warehouse comes from the stored header, and without a selected
// document there is simply nothing to do.
void TF_Spxs::openGiftPicker(Target target) {
    if (target == Target::Entry && comCk->count() == 0) {
        ui::showRefusal("请添加仓库信息！");
        return;
    }
    if (target == Target::Pending && pendingNumber().isEmpty()) return;
    openLineDialog(target, "TF_Spxs_Add2");
}

void TF_Spxs::btnZpClick() {
    openGiftPicker(Target::Entry);
}

void TF_Spxs::btnZp2Click() {
    openGiftPicker(Target::Pending);
}

void TF_Spxs::openLineEditor(Target target, qlonglong lineId) {
    lineUnderEdit_ = lineId;
    const db::ResultSet line =
        schema::database().select(db::Statement("select g_sn, t_zp from jxc_lsxssp where id=?", {lineId}));
    if (line.isEmpty()) return;
    // Gifts have an editor of their own, recognised by the exact mark in t_zp. dialogMode tells
    // the editor which tab it was opened from, and dialogKey hands it the goods code.
    openLineDialog(target, line.textAt(0, 1) == giftMark ? "TF_Spxs_Sele2" : "TF_Spxs_Sele",
                   {{&business::Session::dialogMode, target == Target::Entry ? "spxs" : "spxs_modish"},
                    {&business::Session::dialogKey, line.textAt(0, 0)}});
    lineUnderEdit_ = 0;
}

void TF_Spxs::importLines() {
    ui::openForm("TF_Spxs_Import");
    // The lines are reread whatever the import dialog returned, since its result is not looked at
    // here.
    openGridViewData();
}

void TF_Spxs::exportLines() {
    if (lineCount() == 0) return;
    gridLines->exportWithDialog("商品销售单");
}

void TF_Spxs::btnWxskClick() {
    if (lineCount() == 0) {
        ui::showRefusal("单据中没有业务发生，不能收款！");
        return;
    }
    // Hands number, amount and origin to the payment dialog through the session. The object has to
    // stay in scope until payAmount has been read back below.
    business::PayParameters pay(billNo(), QString::number(tssje->value(), 'f', 2), "spxs");
    if (ui::openForm("TF_Wxfk") < 0) return; // not there: the received amount stays
    bool ok = false;
    const double amount = business::session().payAmount.toDouble(&ok);
    // Closing unpaid leaves payAmount as it was handed over, so "12.50" merely puts back the 12.5
    // already in the field. After a proven payment it is the amount collected.
    if (ok) tssje->setValue(amount);
}

// ---- customer ----

const QString& TF_Spxs::customerCode() const {
    return customer_->code();
}

void TF_Spxs::customerChosen(const QString& code, const QString& name) {
    customer_->choose(code, name);
}

bool TF_Spxs::keyTaken(int key) {
    // The entry tab's customer panel has the first claim on a key, and just F5 and Escape go on to
    // the panel of the pending tab. False means that neither took the key.
    if (RzPanelKh->handleKey(key)) return true;
    if (key == Qt::Key_F5 || key == Qt::Key_Escape) return RzPanel_Kh2->handleKey(key);
    return false;
}

// ---- the save ----

QString TF_Spxs::entryRefusal() {
    // An empty text lets the save go on. The first missing entry is the one reported, in the order
    // customer, handler, warehouse.
    const QString customer = customer_->refusal();
    if (!customer.isEmpty()) return customer;
    if (comUser->currentText().isEmpty()) return "请选择经办人！";
    if (comCk->currentText().isEmpty()) return "请选择仓库！";
    return QString();
}

bool TF_Spxs::confirmBeforeStockTest() {
    // This finds goods that have no stock row at all in the warehouse. cs_kc decides as it does
    // for a scanned line: off refuses the sale, on leaves it to the operator.
    const QString goods = goodsWithoutStockRow(billNo(), warehouseCode());
    if (goods.isEmpty()) return true;
    if (!business::isOn(business::systemParams().cs_kc)) {
        ui::showRefusal("当前仓库中商品‘" + goods + "’库存不足，" + "\r\n\r\n" + "不能销售。");
        return false;
    }
    return ui::askYesNo("当前仓库中商品‘" + goods + "’不存在，" + "\r\n\r\n" +
                        "销售将会出现负库存，是否继续？");
}

bool TF_Spxs::confirmBeforeSave() {
    // The prepayment question concerns the second settlement mode and needs cs_cs001 to be on. An
    // empty question means there is nothing to confirm.
    if (comJsfs->currentIndex() != 1 || !business::isOn(business::systemParams().cs_cs001)) return true;
    const QString question = prepaymentQuestion(customerCode(), tyfje->value(), tssje->value());
    return question.isEmpty() || ui::askYesNo(question);
}

double TF_Spxs::receivedOnSave() {
    const business::SystemParams& params = business::systemParams();
    double received = tssje->value();
    if (business::isOn(params.cs_zjews)) {
        received = business::roundTo(received, params.cs_jews.toInt());
        // The rounded amount is written back to the field so that screen, stored header and
        // discount spreading work with one figure. With cs_jews at 0, 99.6 is saved and shown as
        // 100.
        tssje->setValue(received);
    }
    return received;
}

QList<QPair<QString, QVariant>> TF_Spxs::headerValues() {
    const business::SystemParams& params = business::systemParams();
    // Must come first: the values below use the rounded amount, and afterHeaderWritten later
    // compares it with the due amount.
    savedReceived_ = receivedOnSave();
    const int mode = comJsfs->currentIndex();
    const double due = tyfje->value();
    const double freight = tyf->value();
    const double packing = tbzf->value();
    QString payer;
    // Who pays is recorded just when there is a charge; without freight and packing the text stays
    // empty whatever the box says.
    if (freight > 0 || packing > 0) payer = chkYf->isChecked() ? "我方付运费" : "对方付运费";
    // For settlement mode 0 with cs_xsjgts at "0" the due amount is stored as the received one:
    // 100 due and 95 received is saved as 95 and 95, leaving nothing owed. In other cases 100
    // stays due and 5 remains open.
    return {{"kh_sn", customerCode()},
            {"ls_yfje", mode == 0 && params.cs_xsjgts == "0" ? savedReceived_ : due},
            {"ls_sfje", savedReceived_},
            {"gl_djh2", tsn2->text().trimmed()},
            {"ls_yhje", 0.0},
            {"ls_jsfs", mode},
            {"ls_kmmc", comYhzh->currentText()},
            {"ls_fpno", tfpno->text().trimmed()},
            {"ls_fpje", tfpje->value()},
            {"ls_yf", freight},
            {"ls_bzf", packing},
            {"ls_th", 0},
            {"ls_hkje", 0.0},
            {"ls_dhbz", 0},
            {"ls_qk", !chkZj->isHidden() && chkZj->isChecked() ? 1 : 0},
            {"ls_yffs", payer},
            {"ht_sn", business::session().dialogRef},
            {"ls_ckrq", dateJh->date().toString(dateFormat)},
            {"ls_fdmc", tfdmc->text().trimmed()}};
}

void TF_Spxs::afterHeaderWritten(const QString& number) {
    db::Connection& db = schema::database();
    // This is the same test that sets ls_qk in headerValues. The two have to change together, or
    // the header's mark would no longer agree with the shipped quantities of the lines.
    if (!chkZj->isHidden() && chkZj->isChecked())
        db.exec(db::Statement("update jxc_lsxssp set ls_cksl=ls_sl where gl_djh=?", {number}));
    // The contract is bound here and not when it is chosen, because until now there was no stored
    // header for it to refer to.
    const QString contract = business::session().dialogRef;
    if (!contract.isEmpty()) business::bindContract(contract, customerCode(), number);
    const double due = tyfje->value();
    // In mode 0 the difference between due and received is spread over the lines, for example 95
    // received on 100 due. The comparison is exact, so a difference that comes merely from
    // rounding the received amount, such as 100 against 99.6, is spread as well.
    if (comJsfs->currentIndex() == 0 && due != savedReceived_)
        business::spreadSalesDiscount(number, savedReceived_, due);
    // The save asked its questions: the check that follows does not ask them again.
    askedAtSave_ = number;
}

void TF_Spxs::afterSave(const QString& number) {
    // A document saved as pending goes through no check that would use up the mark. If it stayed,
    // a later check of the same number could skip its questions.
    askedAtSave_.clear();
    business::session().dialogRef.clear();
    // The bill is printed from its stored form by number, so this has to wait until the save is
    // done.
    if (business::isOn(business::systemParams().cs_djzddy)) {
        report::Report report;
        forms::printStoredBill(report, number, "XS", forms::BillOutput::PrintWithoutDialog);
    }
}

business::CheckResult TF_Spxs::checkDocument(const QString& number, qlonglong headerId) {
    return checkDj(number, headerId);
}

business::CheckResult TF_Spxs::checkDj(const QString& number, qlonglong headerId) {
    // The mark is read and cleared in one go, so it excuses a single check. A later check of the
    // same document asks again.
    const bool asked = !askedAtSave_.isEmpty() && askedAtSave_ == number;
    askedAtSave_.clear();
    business::CheckSteps steps;
    steps.headerId = headerId;
    steps.shortageAsked = asked;
    steps.atSave = checkingAtSave(number);
    // The step is run from within checkBill, so it takes copies of what it needs and does not rely
    // on the mark cleared above.
    steps.confirm = [asked, number, headerId] {
        if (asked || !business::isOn(business::systemParams().cs_cs001)) return true;
        // The figures come from the stored header and not from the entry fields, as the document
        // may be one from the pending tab. If several unchecked headers share the number, the one
        // with the given id is preferred.
        const db::ResultSet header = schema::database().select(db::Statement(
            "select ls_jsfs, kh_sn, ls_yfje, ls_sfje from jxc_lsxsd where gl_djh=? and ls_status=0 order by "
            "case when id=? then 0 else 1 end, id limit 1",
            {number, headerId}));
        // Without an unchecked header, or with a settlement mode other than 1, there is no
        // prepayment to ask about and the check goes on.
        if (header.isEmpty() || header.valueAt(0, 0).toInt() != 1) return true;
        const QString question = prepaymentQuestion(header.textAt(0, 1), header.valueAt(0, 2).toDouble(),
                                                    header.valueAt(0, 3).toDouble());
        return question.isEmpty() || ui::askYesNo(question);
    };
    return business::checkBill(kind(), number, steps);
}

// ---- printing ----

QString TF_Spxs::documentTemplate() const {
    const QString chosen = business::systemParams().salesTemplate;
    return chosen.isEmpty() ? QString("spxs.fr3") : chosen;
}

QList<QPair<QString, QString>> TF_Spxs::entryReportVariables() {
    const auto number = [](double value) { return QString::number(value, 'f', 2); };
    // The amount goes through roundTo before it becomes text, because formatting alone rounds the
    // binary value: 1.005 would come out as 1.00.
    const auto capitals = [](double value) {
        return business::moneyToChinese(QString::number(business::roundTo(value, 2), 'f', 2));
    };
    const double balance = customer_->balance();
    QList<QPair<QString, QString>> variables = customer_->reportVariables();
    // ljqkje is the customer's debt including this sale: a balance of 200 with 100 due and 60
    // received prints 240. checker, chkrq and xxyh are handed over empty, so the report still
    // finds variables of these names.
    variables += {{"ckName", comCk->currentText()},
                  {"jhDate", billDate().toString(dateFormat)},
                  {"Note", tnote->text()},
                  {"gldjh2", tsn2->text().trimmed()},
                  {"ddh", tfdmc->text().trimmed()},
                  {"uName", comUser->currentText()},
                  {"yunfei", number(tyf->value())},
                  {"baozfei", number(tbzf->value())},
                  {"checker", QString()},
                  {"chkrq", QString()},
                  {"xxyh", QString()},
                  {"xxyf", number(tyfje->value())},
                  {"xxsf", number(tssje->value())},
                  {"ljqkje", number(balance + tyfje->value() - tssje->value())},
                  {"yf", capitals(tyfje->value())},
                  {"sf", capitals(tssje->value())}};
    return variables;
}

// ---- contract ----

void TF_Spxs::btnHtClick() {
    // A contract already chosen for this sale opens the dialog in its "modi" mode; otherwise the
    // dialog is opened to pick one.
    const QString contract = business::session().dialogRef;
    if (!contract.isEmpty()) {
        business::DialogScope scope{{&business::Session::dialogExtra, "1"},
                                    {&business::Session::dialogMode, "modi"}};
        ui::openForm("TF_Htgl_Sele");
        return;
    }
    LHtMsg->clear();
    {
        // The braces end the scope before the label is written. dialogRef is not among the scoped
        // fields, so what the dialog left there is still readable below and is later stored as
        // ht_sn.
        business::DialogScope scope{{&business::Session::dialogExtra, "1"},
                                    {&business::Session::dialogMode, "spddadd"}};
        ui::openForm("TF_Htgl_Sele");
    }
    if (!business::session().dialogRef.isEmpty())
        LHtMsg->setText("合同编号：" + business::session().dialogRef);
}

void TF_Spxs::btnCkHtClick() {
    const int row = gridPending->focusedRow();
    if (row < 0 || !Q_Shdj.isOpen()) return;
    const QString contract = Q_Shdj.data().textAt(row, Q_Shdj.data().columnIndex("ht_sn"));
    if (contract.isEmpty()) return;
    business::DialogScope scope{{&business::Session::dialogExtra, contract}};
    ui::openForm("TF_Htgl_Chakan");
}

// ---- the pending tab ----

db::Statement TF_Spxs::pendingStatement(const QString& keyword) const {
    forms::Conditions where;
    where.add("h.ls_status=0 and coalesce(h.ls_dhbz, 0)=0");
    // The list is limited to the warehouses the operator may work with, in addition to the
    // customer and keyword filters.
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    QString customer = business::cleanInput(tKhName->text().trimmed());
    if (customer == allCustomers || customer == currentCustomer) customer.clear();
    where.keyword({"k.kh_name", "k.kh_sn", "k.kh_jm"}, customer);
    where.keyword({"h.gl_djh", "c.ck_name", "c.ck_sn", "h.ls_note"}, keyword);
    // The direction is put in at each %1, so date, number and id turn round together and sales of
    // one day are reversed as well. The id settles the order when date and number are equal.
    const QString direction = comSort->currentIndex() == 1 ? " desc" : "";
    return where.statement(
        "select h.*, h.ls_yfje - h.ls_sfje - h.ls_yhje as wfje, k.kh_name, c.ck_name, u.u_name "
        "from jxc_lsxsd h left join jxc_khxx k on k.kh_sn=h.kh_sn "
        "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn",
        QString(" order by h.ls_xsrq%1, h.gl_djh%1, h.id%1").arg(direction));
}

// Shows the columns by the same settings that show their counterparts on the entry tab in
// applySettings, so a new optional field needs a change in both places. A field without a column
// in the grid is passed over.
void TF_Spxs::pendingListShown() {
    const business::SystemParams& params = business::systemParams();
    const bool plan = business::isOn(params.cs_scjh);
    const auto show = [this](const char* field, bool shown) {
        if (ui::GridColumn* column = gridPending->column(field)) column->setVisible(shown);
    };
    show("gl_djh2", business::isOn(params.cs_ysdh));
    show("ls_ckrq", plan);
    show("ls_fdmc", plan);
    for (const char* field : {"ls_yf", "ls_bzf", "ls_yffs"})
        show(field, business::isOn(params.cs_kddy));
    show("ht_sn", business::isOn(params.cs_ht));
}

void TF_Spxs::pendingLinesShown(const QString& number) {
    // Without a selected document openGiftPicker would return without a word, so the button is
    // greyed out instead.
    btnZp2->setEnabled(!number.isEmpty());
}

void TF_Spxs::pendingLinesChanged(const QString& number) {
    // A pending sale keeps its amounts in its stored header, so changed lines have to be carried
    // over there; the entry tab just recomputes its field.
    updatePendingSalesAmounts(number);
}

void TF_Spxs::checkPendingDocument(const QString& number, qlonglong headerId) {
    confirmPendingCheck<TF_Spxs_Check>(number, headerId);
}

void TF_Spxs::FormClose() {
    forms::DocumentForm::FormClose();
    // Both customer panels are closed with the form, so that neither is still open when it is
    // shown again.
    RzPanelKh->hide();
    RzPanel_Kh2->hide();
}

} // namespace sales
