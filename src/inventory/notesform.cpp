/*
 * Runs the goods receipt form and the goods issue form with one class, NoteForm, where side_ picks
 * the tables, columns and captions of each direction. Lines reach a note from the goods picker,
 * from a scanned barcode or from a whole open source document, and the database holds them, so
 * after a change the form rereads the lines or totals instead of patching widgets. partnerCode_ is
 * the partner that gets saved, and choosePartner() keeps it in step with the visible name and the
 * handler list. The query tab builds its views from the conditions of checkedNotes(). The fourth
 * tab lists checked source documents that still have an open quantity, with the lines of the
 * focused one below.
 */
#include "inventory/notesform.h"

#include "business/combos.h"
#include "business/documentkind.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/combofill.h"
#include "forms/warehouses.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/daterange.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace inventory {

namespace {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using forms::QueryView;

// What one side of the form says and reads that the catalogue does not hold.
struct SideTexts {
    // Key given to business::documentKind() in the constructor, which dereferences the result, so
    // it has to name a kind that lookup knows.
    const char* kind;
    const char* tag;           // caller tag of the entry tab
    const char* partnerLabel;  // "供货商："
    const char* partnerSearch; // "查找供货商(F2)："
    const char* partnerTable;
    // This and partnerName are column names that btnPartnerOKClick() looks up in the result of
    // Q_Partner, so they must exist in the partner table of the same side.
    const char* partnerCode;
    const char* partnerName;
    const char* openTab;      // "待入库单据查询"
    const char* wholeButton;  // "整单入库"
    const char* cancelButton; // "取消入库"
    // Asked by btn_QxckClick() before the open rest of a source document is cancelled.
    const char* cancelQuestion;
    const char* warehouseLabel; // the query tab's "收货仓库："
    const char* keywordLabel;   // "供货商/单据号："
    const char* handlerRole;
};

// Both tables are function statics, so the returned reference and its strings stay valid for the
// whole run and callers can hold them freely. The initialisers are positional: a new member of
// SideTexts needs its value at the same position in both tables, otherwise the later texts shift
// by one.
const SideTexts& textsOf(NoteSide side) {
    static const SideTexts receipt{"RK",
                                   "cgrk",
                                   "供货商：",
                                   "查找供货商(F2)：",
                                   "jxc_ghsxx",
                                   "ghs_sn",
                                   "ghs_name",
                                   "待入库单据查询",
                                   "整单入库",
                                   "取消入库",
                                   "您的操作将取消当前单据所有未入库的商品，\r\n\r\n未入库的商品数量将不再入"
                                   "库，\r\n\r\n将会自动生成一个新的采购退货"
                                   "单据\r\n\r\n冲平本单据未入库商品的数量，确认吗？",
                                   "收货仓库：",
                                   "供货商/单据号：",
                                   "u_cg"};
    static const SideTexts issue{"CK",
                                 "spck",
                                 "客户：",
                                 "查找客户(F2)：",
                                 "jxc_khxx",
                                 "kh_sn",
                                 "kh_name",
                                 "待出库单据查询",
                                 "整单出库",
                                 "取消出库",
                                 "您的操作将取消当前未出库的单据，\r\n\r\n未出库的商品数量将不再出库，\r\n\r"
                                 "\n将会自动生成一个新的销售单据\r\n\r\n冲"
                                 "平未出库商品的数量，确认吗？",
                                 "出货仓库：",
                                 "客户/单据号：",
                                 "u_xs"};
    return side == NoteSide::Receipt ? receipt : issue;
}

// The texts that the base form shows for one side. The members are set by name, so they have to
// follow the declaration order of DocumentTexts, as designated initialisers require in C++.
forms::DocumentTexts documentTexts(NoteSide side) {
    if (side == NoteSide::Receipt)
        return {.caption = "商品入库",
                .entryTab = "商品入库",
                .pendingTab = "待审核入库单",
                .queryTab = "入库查询",
                .noLines = "单据中没有业务发生，不能保存！",
                .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                       "保存后如果有问题可以在“入库查询”功能中取消审核！",
                .pendingQuestion =
                    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                    "处于“未审核”状态的入库单，可以在“待审核\r\n\r\n入库单”面板中，进行修改及审核操作！",
                .logsDeletion = false,
                .pendingListTemplate = "cgrkdsh.fr3",
                .billsTemplate = "cgrkdjb.fr3",
                .summaryTemplate = "cgrkhzb.fr3",
                .detailsTemplate = "cgrkmxb.fr3"};
    return {.caption = "商品出库",
            .entryTab = "商品出库",
            .pendingTab = "待审核出库单",
            .queryTab = "出库查询",
            .noLines = "单据中没有业务发生，不能保存！",
            .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                   "保存后如果有问题可以在“出库查询”功能中取消审核！",
            .pendingQuestion =
                "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                "处于“未审核”状态的出库单，可以在“待审核\r\n\r\n出库单”面板中，进行修改及审核操作！",
            .logsDeletion = false,
            .pendingListTemplate = "spckdsh.fr3",
            .billsTemplate = "spckdjb.fr3",
            .summaryTemplate = "spckhzb.fr3",
            .detailsTemplate = "spckmxb.fr3"};
}

// Tells the base form which database columns hold the parts of a note. The line and note columns
// differ by the prefix rk_ or ck_, while warehouse, handler, unit and barcode columns share one
// name on both sides.
forms::DocumentColumns documentColumns(NoteSide side) {
    const bool receipt = side == NoteSide::Receipt;
    return {.note = receipt ? "rk_note" : "ck_note",
            .handler = "u_sn",
            .warehouses = {"ck_sn"},
            .lineQuantity = receipt ? "rk_sl" : "ck_sl",
            .lineUnit = "dw_name",
            .lineBarcode = "g_sptm",
            .handlerRole = textsOf(side).handlerRole};
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat("yyyy-MM-dd");
    return edit;
}

// The partner's contact details for the note's print variables.
QList<QPair<QString, QString>> partnerVariables(NoteSide side, const QString& code,
                                                const QString& shownName) {
    // The partner code is matched in the table of the side, and the row with the lowest id wins if
    // a code occurs twice.
    const bool receipt = side == NoteSide::Receipt;
    const db::ResultSet row = schema::database().select(db::Statement(
        receipt
            ? "select ghs_name, ghs_lxr, ghs_tele, ghs_address from jxc_ghsxx where ghs_sn=? order by id "
              "limit 1"
            : "select kh_name, kh_lxr, kh_tele, kh_address from jxc_khxx where kh_sn=? order by id limit 1",
        {code}));
    // Stands in empty text for each field when the code matches no partner, so the print variables
    // are still defined and row 0 of an empty result is not read.
    auto at = [&](int c) { return row.isEmpty() ? QString() : row.textAt(0, c); };
    if (receipt) return {{"ghsName", at(0)}, {"ghsLxr", at(1)}, {"ghsTele", at(2)}, {"ghsAddress", at(3)}};
    // The issue note prints the name as it stands in the entry field, while the receipt above
    // prints the name read from the table. chkName is passed as empty text so that the variable
    // exists.
    return {
        {"khName", shownName}, {"khLxr", at(1)}, {"khTele", at(2)}, {"khAddress", at(3)}, {"chkName", ""}};
}

} // namespace

// The registry name must be the same one the form of this side is registered under.
// openGoodsPicker() and openLineEditor() build on the same TF_Cgrk and TF_Spck prefixes.
NoteForm* noteForm(NoteSide side) {
    return ui::FormRegistry::instance().formAs<NoteForm>(side == NoteSide::Receipt ? "TF_Cgrk" : "TF_Spck");
}

// The base class is constructed before side_ is set, so its arguments are worked out from the
// parameter side and through free functions, not through members of this class.
NoteForm::NoteForm(NoteSide side, const char* objectName, QWidget* parent)
    : forms::DocumentForm(*business::documentKind(textsOf(side).kind), documentTexts(side),
                          documentColumns(side), parent),
      side_(side) {
    setObjectName(objectName);
    // The three queries of this class need their connection before the first search opens them.
    for (db::Query* query : {&Q_Partner, &Q_Open, &Q_OpenLines})
        query->setConnection(&schema::database());
    btnImportExport->hide();
    // Scanning the same source line twice is refused by the lookup itself.
    setBarcodePanelOffered(true, false);
    setNoteTextsOffered(true);
    setHeaderCaptions({.date = side == NoteSide::Receipt ? "入库日期：" : "出库日期："});
    btnAdd->setText("商品添加(F2)");
    setLinesMenuCaptions({.add = "新增商品(&V)",
                          .modify = "修改商品(&W)",
                          .remove = "删除商品(&X)",
                          .print = "打印单据(&Y)",
                          .printNow = "打印单据(&Y)",
                          .preview = "预览单据(&Z)",
                          .hideBarcode = "隐藏条码输入面板(&Z)",
                          .showBarcode = "显示条码输入面板(&Z)"});
    arrangePendingMenu({{PendingCommand::Check, "单据审核(&W)"},
                        {PendingCommand::View, "查看单据(&X)"},
                        {PendingCommand::Delete, "删除单据(&Y)"},
                        {PendingCommand::Export, "导出Excel表(&E)"},
                        {PendingCommand::Print, "打印(&Z)"}});
    lblPeriod3->setText("查询时间：");
    buildPartnerPanel();
    buildQueryFilters();
    buildOpenTab();
    // The query tab's cancel follows the note's own rules.
    btnUncheck->disconnect();
    // disconnect() without arguments drops every receiver of the button's signals, including one
    // connected by the base form. Without it a click would also run the earlier handler next to
    // btn_UnChkClick().
    connect(btnUncheck, &QPushButton::clicked, this, &NoteForm::btn_UnChkClick);
    declareColumns();
}

// Builds two things: the partner field with its button and total label in the header, and the
// hidden search panel above the lines. Both feed searchPartners(), and a row chosen there comes
// back through btnPartnerOKClick().
void NoteForm::buildPartnerPanel() {
    const SideTexts& t = textsOf(side_);
    auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout());
    // rowCount() is the first row index past the existing header rows, so the partner row lands
    // below them. Without a grid layout the widgets are still created, because other methods use
    // them unconditionally, but they are not placed in a layout.
    const int row = grid ? grid->rowCount() : 0;
    tPartner = ui::makeCodeEdit(headerArea(), "tPartner", 64);
    btnPartner = ui::makeButton(headerArea(), "...", "btnPartner");
    lblTotal = new QLabel(headerArea());
    lblTotal->setObjectName("lblTotal");
    auto* partnerRow = new QHBoxLayout;
    partnerRow->addWidget(tPartner, 1);
    partnerRow->addWidget(btnPartner);
    if (grid) {
        grid->addWidget(new QLabel(t.partnerLabel, headerArea()), row, 0);
        grid->addLayout(partnerRow, row, 1);
        grid->addWidget(lblTotal, row, 2, 1, 2);
    }
    partnerPanel = new QFrame(cxTab1);
    partnerPanel->setObjectName("partnerPanel");
    partnerPanel->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(partnerPanel);
    auto* searchRow = new QHBoxLayout;
    tPartnerSearch = ui::makeCodeEdit(partnerPanel, "tPartnerSearch", 64);
    btnPartnerOK = ui::makeButton(partnerPanel, "确定(F5)", "btnPartnerOK");
    btnPartnerExit = ui::makeButton(partnerPanel, "退出(Esc)", "btnPartnerExit");
    searchRow->addWidget(new QLabel(t.partnerSearch, partnerPanel));
    searchRow->addWidget(tPartnerSearch, 1);
    searchRow->addWidget(btnPartnerOK);
    searchRow->addWidget(btnPartnerExit);
    panel->addLayout(searchRow);
    gridPartner = new ui::Grid(partnerPanel);
    gridPartner->setObjectName("gridPartner");
    gridPartner->setQuery(&Q_Partner);
    panel->addWidget(gridPartner, 1);
    // Index 1 puts the panel directly after the first item of the entry tab's layout.
    if (auto* entry = qobject_cast<QVBoxLayout*>(cxTab1->layout())) entry->insertWidget(1, partnerPanel);
    partnerPanel->hide();
    // textEdited fires for the user's typing only, not for setText(). That is what lets
    // choosePartner() and partnerTyped() write into these fields without starting another search
    // or opening the panel again.
    connect(tPartner, &QLineEdit::textEdited, this, &NoteForm::partnerTyped);
    connect(tPartnerSearch, &QLineEdit::textEdited, this,
            [this](const QString& text) { searchPartners(text); });
    // The button starts from an empty keyword, so it offers all partners the operator may pick,
    // whatever the field holds at that moment.
    connect(btnPartner, &QPushButton::clicked, this, [this] {
        setPartnerPanelVisible(true);
        searchPartners(QString());
    });
    connect(btnPartnerOK, &QPushButton::clicked, this, &NoteForm::btnPartnerOKClick);
    connect(btnPartnerExit, &QPushButton::clicked, this, [this] { setPartnerPanelVisible(false); });
    connect(gridPartner, &ui::Grid::rowActivated, this, [this](int) { btnPartnerOKClick(); });
}

// Adds the warehouse and keyword filters of the query tab. checkedNotes() reads both controls each
// time a query view is built, so they take effect with the next search.
void NoteForm::buildQueryFilters() {
    const SideTexts& t = textsOf(side_);
    comCk3 = new QComboBox(cxTab3);
    comCk3->setObjectName("comCk3");
    tSearch3 = ui::makeCodeEdit(cxTab3, "tSearch3", 64);
    btn_UnChkAll = ui::makeButton(cxTab3, "全部取消", "btn_UnChkAll");
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(t.warehouseLabel, cxTab3));
    row->addWidget(comCk3);
    row->addWidget(new QLabel(t.keywordLabel, cxTab3));
    row->addWidget(tSearch3, 1);
    row->addWidget(btn_UnChkAll);
    // Index 1 places the filter row right after the first item of the query tab's layout.
    if (auto* query = qobject_cast<QVBoxLayout*>(cxTab3->layout())) query->insertLayout(1, row);
    connect(btn_UnChkAll, &QPushButton::clicked, this, &NoteForm::btn_UnChkAllClick);
    connect(tSearch3, &QLineEdit::returnPressed, this, &NoteForm::btnSearch3Click);
}

// Builds the tab of open source documents: gridOpen lists the documents and gridOpenLines the open
// lines of the focused one. The two are tied together by setOpenLines(), which runs on each focus
// change and at the end of each search.
void NoteForm::buildOpenTab() {
    const SideTexts& t = textsOf(side_);
    // Created without a parent; addTab() below hands the page to the tab widget, which owns it
    // from then on.
    cxTab4 = new QWidget;
    cxTab4->setObjectName("cxTab4");
    auto* tab = new QVBoxLayout(cxTab4);
    auto* row = new QHBoxLayout;
    date41 = dateEdit(cxTab4, "date41");
    date42 = dateEdit(cxTab4, "date42");
    tSearch4 = ui::makeCodeEdit(cxTab4, "tSearch4", 64);
    btnSearch4 = ui::makeButton(cxTab4, "查询(F2)", "btnSearch4");
    btn_Zdrk4 = ui::makeButton(cxTab4, t.wholeButton, "btn_Zdrk4");
    btn_Qxck = ui::makeButton(cxTab4, t.cancelButton, "btn_Qxck");
    btnExport4 = ui::makeButton(cxTab4, "导出", "btnExport4");
    btnExit4 = ui::makeButton(cxTab4, "退出", "btnExit4");
    row->addWidget(new QLabel("查询日期：", cxTab4));
    row->addWidget(date41);
    row->addWidget(new QLabel("至", cxTab4));
    row->addWidget(date42);
    row->addWidget(tSearch4, 1);
    for (QPushButton* b : {btnSearch4, btn_Zdrk4, btn_Qxck, btnExport4, btnExit4})
        row->addWidget(b);
    tab->addLayout(row);
    gridOpen = new ui::Grid(cxTab4);
    gridOpen->setObjectName("gridOpen");
    gridOpen->setQuery(&Q_Open);
    tab->addWidget(gridOpen, 1);
    lblOpen = new QLabel(cxTab4);
    lblOpen->setObjectName("lblOpen");
    tab->addWidget(lblOpen);
    gridOpenLines = new ui::Grid(cxTab4);
    gridOpenLines->setObjectName("gridOpenLines");
    gridOpenLines->setQuery(&Q_OpenLines);
    tab->addWidget(gridOpenLines, 1);
    cxTab->addTab(cxTab4, t.openTab);
    connect(btnSearch4, &QPushButton::clicked, this, &NoteForm::btnSearch4Click);
    connect(tSearch4, &QLineEdit::returnPressed, this, &NoteForm::btnSearch4Click);
    connect(btn_Zdrk4, &QPushButton::clicked, this, &NoteForm::btn_Zdrk4Click);
    connect(btn_Qxck, &QPushButton::clicked, this, &NoteForm::btn_QxckClick);
    // An empty list is not exported, so no file dialog appears for it.
    connect(btnExport4, &QPushButton::clicked, this, [this] {
        if (gridOpen->shownRowCount() > 0) gridOpen->exportWithDialog(texts().caption);
    });
    connect(btnExit4, &QPushButton::clicked, this, [this] { closeForm(); });
    // The row argument is ignored, because setOpenLines() asks the grid for its focused row
    // itself.
    connect(gridOpen, &ui::Grid::focusedRowChanged, this, [this](int) { setOpenLines(); });
}

// Describes the columns of all grids of the base form. It runs in the constructor and again from
// fillDefaults(), so the setting cs_scjh, which decides on the t_ph column, is read anew when the
// defaults are filled.
void NoteForm::declareColumns() {
    const bool receipt = side_ == NoteSide::Receipt;
    const bool planning = business::isOn(business::systemParams().cs_scjh);
    const QString qty = receipt ? "rk_sl" : "ck_sl";
    const QString headerQty = receipt ? "rk_zsl" : "ck_zsl";
    const QString date = receipt ? "rk_rq" : "ck_rq";
    const QString note = receipt ? "rk_note" : "ck_note";
    const QString checker = receipt ? "rk_checker" : "ck_checker";
    const QString checkDate = receipt ? "rk_chkrq" : "ck_chkrq";
    const QString partner = receipt ? "ghs_name" : "kh_name";
    // The source document number has a different column on each side: j_sn on receipt lines and
    // gl_djh2 on issue lines, where gl_djh is already the number of the note itself.
    const QString source = receipt ? "j_sn" : "gl_djh2";
    const QString sourceQty = receipt ? "jh_sl" : "ls_sl";
    const ColumnSpec goods{"g_sn", "商品编号"}, name{"g_name", "商品名称"}, unit{"dw_name", "单位"},
        size{"gg_name", "规格型号"}, colour{"color_name", "颜色"},
        moved{qty, receipt ? "入库数量" : "出库数量", ColumnFormat::Quantity, PriceTag::None,
              ui::Summary::Sum},
        total{headerQty, receipt ? "入库数量" : "出库数量", ColumnFormat::Quantity, PriceTag::None,
              ui::Summary::Sum},
        number{"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        sourceNumber{source, receipt ? "进货单号" : "销售单号"}, delivery{"t_jhrq", "交货日期"},
        batch{"t_ph", "制造单号"}, billDate{date, "开单日期"}, warehouse{"ck_name", "仓库"},
        handler{"u_name", "经办人"}, clerk{"a_name", "操作员"}, remark{note, "备注"},
        partnerName{partner, receipt ? "供货商名称" : "客户名称"}, checkerName{checker, "审核人"},
        checked{checkDate, "审核时间"},
        sourceQuantity{sourceQty, receipt ? "进货数量" : "销售数量", ColumnFormat::Quantity, PriceTag::None,
                       ui::Summary::Sum};
    QList<ColumnSpec> lines{goods, name, unit, size, colour, moved, sourceNumber, delivery};
    // Copied before the batch column goes in, so the two lists are extended separately below.
    QList<ColumnSpec> billLines = lines;
    QList<ColumnSpec> bills{
        partnerName, number,      billDate, {"ck_name", receipt ? "入库仓库" : "出库仓库"},
        total,       checkerName, checked,  handler,
        clerk,       remark};
    QList<ColumnSpec> summaryLines{number,
                                   goods,
                                   name,
                                   {"dw_name", "单位名称"},
                                   {"gg_name", "规格名称"},
                                   colour,
                                   sourceQuantity,
                                   moved,
                                   clerk,
                                   sourceNumber,
                                   partnerName,
                                   delivery};
    QList<ColumnSpec> details{number,         {date, receipt ? "入库日期" : "出库日期"},
                              goods,          name,
                              unit,           size,
                              colour,         moved,
                              sourceQuantity, partnerName,
                              checkerName,    {checkDate, "审核日期"},
                              clerk,          sourceNumber,
                              delivery,       remark};
    // The positions count from 0 in the lists above and depend on their order. In the line lists 6
    // falls between the moved quantity and the source number, in bills 2 falls between the number
    // and the date, and in the last two lists 1 falls right after the number. Reordering a list
    // means revisiting its index here.
    if (!receipt && planning) {
        lines.insert(6, batch);
        billLines.insert(6, batch);
        bills.insert(2, batch);
        summaryLines.insert(1, batch);
        details.insert(1, batch);
    }
    // The same eight columns for both sides; a receipt leads with the supplier, an issue puts the
    // customer after the total.
    const QList<ColumnSpec> pending =
        receipt ? QList<ColumnSpec>{partnerName, number, billDate, warehouse, total, handler, clerk, remark}
                : QList<ColumnSpec>{number, billDate, warehouse, total, partnerName, handler, clerk, remark};
    setGridColumns(
        {.lines = lines,
         .pending = pending,
         .bills = bills,
         .billLines = billLines,
         .summary =
             {goods, name, unit, size, colour, moved, sourceQuantity, {"g_kc", "总库存数"}, {"g_bz", "备注"}},
         .summaryLines = summaryLines,
         .details = details});
}

// ---- activation and the entry tab ----

void NoteForm::fillDefaults() {
    // choosePartner() comes first for either side, so the entry tab starts with the default
    // partner and, for an issue, with the handlers that belong to that customer.
    if (side_ == NoteSide::Receipt) {
        choosePartner(business::getDefaultSupplierCode(), business::getDefaultSupplierName());
        business::openSupplierList();
    } else {
        choosePartner(business::getDefaultCustomerCode(), business::getDefaultCustomerName());
        business::openCustomerList();
    }
    forms::fillWarehouseCombo(comCk3, !forms::warehouseBound());
    // Both date fields of the open tab take their start values from one range computed from
    // today's date, so begin and end fit together.
    const ui::DateRange range = ui::openingRange(today());
    date41->setDate(range.begin);
    date42->setDate(range.end);
    setPartnerPanelVisible(false);
    // Repeated here although the constructor has done it, so that a changed cs_scjh setting shows
    // up in the grids.
    declareColumns();
}

// Narrows the handler list to the salesmen of the chosen customer. This applies to issues only,
// and only while cs_xsyh is "1"; otherwise the list and its selection stay untouched.
void NoteForm::fillHandlers() {
    if (side_ != NoteSide::Issue || business::systemParams().cs_xsyh != "1") return;
    // The customer code travels through the session, not as an argument, so the scope has to be
    // alive while fillSalesmanCombo() runs.
    business::DialogScope scope{{&business::Session::dialogCustomerCode, partnerCode_}};
    forms::fillSalesmanCombo(comUser, "u_name", "u_sn", QString());
    // Selects the first salesman after the refill, which replaces an earlier choice. A caller that
    // wants a particular handler must therefore set it after choosePartner(), as btn_Zdrk4Click()
    // does.
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
}

// Single place where partnerCode_ is set. The code must be stored before fillHandlers(), which
// reads it to look up the salesmen.
void NoteForm::choosePartner(const QString& code, const QString& name) {
    partnerCode_ = code;
    tPartner->setText(name);
    fillHandlers();
}

// Returns true for a key the partner panel has used and false for one left to the caller.
// isHidden() looks at the panel's own flag and not at whether its tab is in front.
bool NoteForm::keyTaken(int key) {
    // While the partner panel is shown, Esc hides it and F5 chooses its row.
    if (partnerPanel->isHidden()) return false;
    if (key == Qt::Key_Escape) {
        setPartnerPanelVisible(false);
        return true;
    }
    if (key == Qt::Key_F5) {
        btnPartnerOKClick();
        return true;
    }
    return false;
}

void NoteForm::pendingLinesChanged(const QString& number) {
    // A deleted pending line changes the pending note's total.
    refreshPendingTotal(side_, number);
}

// Recomputes the total from the stored lines of this operator's bill and shows it with two
// decimals, so 12.5 appears as 12.50.
void NoteForm::linesReread() {
    total_ = noteTotal(side_, billNo(), business::session().a_name);
    lblTotal->setText((side_ == NoteSide::Receipt ? "入库数量：" : "出库数量：") +
                      QString::number(total_, 'f', 2));
    // Warehouse and partner can change only while the note is empty. The picker offers source
    // lines for exactly this pair, so changing either afterwards would leave lines on the note
    // that belong to another warehouse or partner.
    const bool free = lineCount() == 0;
    comCk->setEnabled(free);
    tPartner->setEnabled(free);
    btnPartner->setEnabled(free);
}

// Returns the reason why the note cannot be saved, or empty text when nothing is missing. The
// handler is tested before the warehouse, so with both missing the first message concerns the
// handler and the focus goes there.
QString NoteForm::entryRefusal() {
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

// The total is read from the stored lines again and not taken from total_, so the header matches
// the lines at the moment of saving even if the label is behind.
QList<QPair<QString, QVariant>> NoteForm::headerValues() {
    const bool receipt = side_ == NoteSide::Receipt;
    return {{receipt ? "ghs_sn" : "kh_sn", partnerCode_},
            {receipt ? "rk_zsl" : "ck_zsl", noteTotal(side_, billNo(), business::session().a_name)}};
}

QString NoteForm::negativeStockText(const QString& number) {
    // A note tests no stock when it is saved or checked: the source document did.
    Q_UNUSED(number)
    return QString();
}

// Runs the steps that checkSteps() prepares for this header through the common check.
// checkDocument() forwards here, so both entry points follow the same steps.
business::CheckResult NoteForm::checkDj(const QString& number, qlonglong headerId) {
    return business::checkBill(kind(), number, checkSteps(number, headerId));
}

business::CheckResult NoteForm::checkDocument(const QString& number, qlonglong headerId) {
    return checkDj(number, headerId);
}

bool NoteForm::unCheck(const QString& number) {
    return business::uncheckNote(side_, number);
}

// The tag tells the picker and the line editor which note they work for. For a receipt the entry
// tab gives "cgrk" and the pending tab "cgrksh"; target() turns the tag back into a note, so both
// must use this method.
QString NoteForm::callerTag(Target target) const {
    const QString tag = textsOf(side_).tag;
    return target == Target::Entry ? tag : tag + "sh";
}

// Resolves a caller tag to the note that takes the lines. The entry tab answers from its controls,
// since its note has no saved header yet; any other tag is treated as the selected pending note,
// whose warehouse and partner are read from the database. An empty NoteTarget means that there is
// no such note to add to.
NoteTarget NoteForm::target(const QString& tag) {
    if (tag == callerTag(Target::Entry))
        return {numberForNewLines(), ui::comboCode(comCk), partnerCode_, true};
    const QString number = pendingNumber();
    if (number.isEmpty()) return {};
    // Status 0 limits the lookup to notes not yet checked. If the selected note was checked or
    // deleted after the list was loaded, no row comes back and the caller gets the empty target.
    const db::ResultSet header = schema::database().select(db::Statement(
        side_ == NoteSide::Receipt
            ? "select ck_sn, ghs_sn from jxc_rkd where gl_djh=? and rk_status=0 order by id desc limit 1"
            : "select ck_sn, kh_sn from jxc_ckd where gl_djh=? and ck_status=0 order by id desc limit 1",
        {number}));
    if (header.isEmpty()) return {};
    return {number, header.textAt(0, 0), header.textAt(0, 1), false};
}

void NoteForm::openGoodsPicker(Target target) {
    const QString name = side_ == NoteSide::Receipt ? "TF_Cgrk_Add" : "TF_Spck_Add";
    QDialog* picker = ui::FormRegistry::instance().form(name);
    // Without a picker instance the name goes to openForm() and the method ends there, so neither
    // the session values nor the refresh below come into play.
    if (!picker) {
        ui::openForm(name);
        return;
    }
    // The parameter named target hides the method of that name, hence this->. For a pending note
    // the partner comes from its saved header, not from the partner shown on the entry tab.
    const QString partner = target == Target::Entry ? partnerCode_ : this->target(callerTag(target)).partner;
    // The picker learns its caller and partner from the session. The scope must be opened before
    // showModal() and stay alive until it returns.
    business::DialogScope scope{{&business::Session::goodsCaller, callerTag(target)},
                                {side_ == NoteSide::Receipt ? &business::Session::dialogSupplierCode
                                                            : &business::Session::dialogCustomerCode,
                                 partner}};
    ui::showModal(*picker);
    // The dialog has closed by now, so its lines are stored. The entry tab rereads its own lines,
    // whereas a pending note needs its header total brought up to date.
    if (target == Target::Entry) {
        openGridViewData();
        comUser->setFocus();
    } else {
        refreshPendingTotal(side_, pendingNumber());
    }
}

// Opens the quantity editor for one stored line. The editor is keyed by the source line, not by
// the note line, so lineId is first translated into id2.
void NoteForm::openLineEditor(Target target, qlonglong lineId) {
    const bool receipt = side_ == NoteSide::Receipt;
    const QString link = schema::getValue(db::Statement(
        QString("select id2 from %1 where id=?").arg(receipt ? "jxc_rksp" : "jxc_cksp"), {lineId}));
    // No id2 means that the line is gone or has no source line, and the editor would have nothing
    // to measure the quantity against.
    if (link.isEmpty()) return;
    business::DialogScope scope{
        {&business::Session::goodsCaller, callerTag(target)},
        {&business::Session::dialogMode, target == Target::Entry ? "entry" : "pending"},
        {&business::Session::dialogKey, link}};
    ui::openForm(receipt ? "TF_Cgrk_Sele" : "TF_Spck_Sele");
    // Runs whether or not the editor changed anything, because no result is taken from it.
    if (target == Target::Entry)
        openGridViewData();
    else
        refreshPendingTotal(side_, pendingNumber());
}

// Turns a scanned code into a note line with quantity 1. Each refusal shows its message and
// returns 0; otherwise the result of addNoteLine() is returned. The tests run in order: open
// source line found, not yet on this note, and for an issue enough stock.
qlonglong NoteForm::addBarcodeLine(const QString& code) {
    const QString warehouse = ui::comboCode(comCk);
    const BarcodeMatch match = findBarcodeLine(side_, warehouse, code);
    if (!match.found) {
        ui::showRefusal(side_ == NoteSide::Receipt
                            ? "没有找到与该条码匹配的商品，\r\n\r\n或收货已完成。请检查！"
                            : "没有找到与该条码匹配的商品，\r\n\r\n或出库已完成。请检查！");
        return 0;
    }
    // A source line may stand on a note only once. Taking more of it means changing the quantity
    // of the existing line, not scanning again.
    if (sourceLineOnNote(side_, billNo(), match.link)) {
        ui::showRefusal("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
        return 0;
    }
    SourceLine line;
    line.link = match.link;
    line.sourceNumber = match.sourceNumber;
    line.goods = match.goods;
    line.unit = match.unit;
    line.batch = match.batch;
    line.factor = business::getUnitFactor(match.goods, match.unit);
    // One scanned unit takes line.factor units of stock. With a factor of 12 and a stock of 10 the
    // scan is refused, while a stock of exactly 12 passes. Receipts skip the test because they add
    // to the stock.
    if (side_ == NoteSide::Issue && line.factor > business::getStockQty(warehouse, match.goods).toDouble()) {
        ui::showRefusal("出库数量不能大于库存数量，请使用\r\n\r\n“商品添加”按钮，调整出库数量！");
        return 0;
    }
    // numberForNewLines() is called only here, after the last refusal, so a rejected scan does not
    // ask for a number. The line starts with today's date as its delivery date.
    return addNoteLine(side_, numberForNewLines(), line, 1, forms::documentDateText(today()), code);
}

// Extends the variables of the base form with the company's own details and those of the partner.
// The partner is looked up by partnerCode_, and the text of the field is passed along as the shown
// name.
QList<QPair<QString, QString>> NoteForm::entryReportVariables() {
    const business::SystemParams& p = business::systemParams();
    QList<QPair<QString, QString>> variables = forms::DocumentForm::entryReportVariables();
    variables << qMakePair(QString("comName"), p.c_name) << qMakePair(QString("comTele"), p.c_tele)
              << qMakePair(QString("comAddress"), p.c_address);
    return variables + partnerVariables(side_, partnerCode_, tPartner->text());
}

// ---- the partner panel ----

void NoteForm::setPartnerPanelVisible(bool visible) {
    partnerPanel->setVisible(visible);
    // Showing the panel moves the focus to its search field. partnerTyped() has to undo this,
    // because there the user is still typing in the header field.
    if (visible) tPartnerSearch->setFocus();
}

// Typing in the header field only searches: partnerCode_ keeps its value until a row is chosen.
// The text is mirrored into the panel, so the search can be continued from either field.
void NoteForm::partnerTyped(const QString& text) {
    setPartnerPanelVisible(true);
    tPartnerSearch->setText(text.trimmed());
    searchPartners(text);
    // Takes the focus back from the panel's search field, otherwise the second character typed
    // would land there.
    tPartner->setFocus();
}

// Loads the partners that are not blocked and match the keyword in at least one of the listed
// columns. The grid's columns are applied after the refresh, since the two sides show different
// fields.
void NoteForm::searchPartners(const QString& text) {
    const bool receipt = side_ == NoteSide::Receipt;
    forms::Conditions where;
    where.add(receipt ? "p.ghs_forbid=0" : "p.kh_forbid=0");
    where.keyword(
        receipt ? QStringList{"p.ghs_name", "p.ghs_jm", "p.ghs_sn", "p.ghs_tele", "p.ghs_address"}
                : QStringList{"p.kh_name", "p.kh_jm", "p.kh_sn", "p.kh_tele", "p.kh_lxr", "p.kh_address"},
        text.trimmed());
    db::Statement select =
        where.statement(receipt ? "select p.* from jxc_ghsxx p" : "select p.* from jxc_khxx p");
    // The warehouse binding is added to the finished where part, so it has to come before the
    // order by is appended. The other way round the statement would not parse.
    if (business::warehouseBindingApplies()) business::addWarehouseBinding(select, "p.ck_sn");
    select.sql += " order by p.id";
    Q_Partner.setStatement(select);
    Q_Partner.open();
    gridPartner->refresh();
    QList<ColumnSpec> columns;
    if (receipt) {
        columns << ColumnSpec{"ghs_sn", "编号"} << ColumnSpec{"ghs_name", "供货商名称"}
                << ColumnSpec{"ghs_lxr", "联系人"} << ColumnSpec{"ghs_tele", "联系电话"}
                << ColumnSpec{"ghs_address", "联系地址"};
    } else {
        columns << ColumnSpec{"kh_sn", "编号"} << ColumnSpec{"kh_name", "客户名称"}
                << ColumnSpec{"kh_lxr", "联系人"} << ColumnSpec{"kh_tele", "联系电话"}
                << ColumnSpec{"kh_address", "联系地址"} << ColumnSpec{"kt_name", "客户类型"}
                << ColumnSpec{"z_name", "所属地区"};
    }
    forms::applyColumns(gridPartner, columns);
}

// Shared by the button, F5 and the activation of a grid row. With no focused row or no open result
// nothing happens and the panel stays open.
void NoteForm::btnPartnerOKClick() {
    const int row = gridPartner->focusedRow();
    if (row < 0 || !Q_Partner.isOpen()) return;
    const SideTexts& t = textsOf(side_);
    const db::ResultSet& rows = Q_Partner.data();
    // The columns are found by name because the query selects p.*, which fixes no positions.
    choosePartner(rows.textAt(row, rows.columnIndex(t.partnerCode)),
                  rows.textAt(row, rows.columnIndex(t.partnerName)));
    setPartnerPanelVisible(false);
}

// ---- the pending tab and the query tab ----

db::Statement NoteForm::pendingStatement(const QString& keyword) const {
    // Lists the notes with status 0, newest first. The left joins keep a note in the list even if
    // its warehouse, handler or partner no longer has a row.
    const bool receipt = side_ == NoteSide::Receipt;
    forms::Conditions where;
    where.add(receipt ? "h.rk_status=0" : "h.ck_status=0");
    where.keyword({"h.gl_djh", "c.ck_name", "c.ck_sn", receipt ? "h.rk_note" : "h.ck_note"}, keyword);
    // Applied in addition to the keyword, so a search cannot reach beyond the operator's
    // warehouses.
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    return where.statement(
        receipt ? "select h.*, c.ck_name, u.u_name, p.ghs_name from jxc_rkd h left join jxc_ckxx c "
                  "on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn left join "
                  "jxc_ghsxx p on p.ghs_sn=h.ghs_sn"
                : "select h.*, c.ck_name, u.u_name, p.kh_name from jxc_ckd h left join jxc_ckxx c "
                  "on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn left join "
                  "jxc_khxx p on p.kh_sn=h.kh_sn",
        " order by h.id desc");
}

// The filter shared by every view of the query tab and by the lines below the summary, which keeps
// their figures consistent. It refers to the aliases h for the note header and p for the partner,
// so each statement that uses it has to join both under these names.
forms::Conditions NoteForm::checkedNotes() const {
    const bool receipt = side_ == NoteSide::Receipt;
    forms::Conditions where;
    where.add(receipt ? "h.rk_status=1" : "h.ck_status=1");
    where.period(receipt ? "h.rk_rq" : "h.ck_rq", date1->date(), date2->date());
    where.code("h.ck_sn", ui::comboCode(comCk3));
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    const QString keyword = business::cleanInput(tSearch3->text().trimmed());
    if (receipt)
        where.keyword({"h.gl_djh", "p.ghs_name", "p.ghs_jm", "p.ghs_sn"}, keyword);
    else if (!keyword.isEmpty()) {
        // Number, partner and batch matches must be alternatives, while separate conditions of one
        // list restrict each other. So each group is built on its own and joined with "or" inside
        // brackets. The values follow in the order of the texts, because the placeholders are
        // filled by position. Using exists keeps a note to one row however many of its lines
        // match.
        forms::Conditions any;
        any.keyword({"h.gl_djh", "p.kh_name", "p.kh_jm", "p.kh_sn"}, keyword);
        // A line's manufacturing order number finds its note too.
        forms::Conditions batch;
        batch.keyword({"b.t_ph"}, keyword);
        where.add("(" + any.text() + " or exists (select 1 from jxc_cksp b where b.gl_djh=h.gl_djh and " +
                      batch.text() + "))",
                  any.values() + batch.values());
    }
    return where;
}

// Builds the statement of one query view: notes, totals by goods and unit, or single lines.
// where.statement() puts the conditions between its two texts, so joins belong in the first text
// and grouping or ordering in the second.
db::Statement NoteForm::queryStatement(QueryView view) const {
    const bool receipt = side_ == NoteSide::Receipt;
    const forms::Conditions where = checkedNotes();
    const QString partnerJoin =
        receipt ? " left join jxc_ghsxx p on p.ghs_sn=h.ghs_sn" : " left join jxc_khxx p on p.kh_sn=h.kh_sn";
    const QString partnerName = receipt ? "p.ghs_name" : "p.kh_name";
    const QString header = receipt ? "jxc_rkd" : "jxc_ckd";
    const QString lines = receipt ? "jxc_rksp" : "jxc_cksp";
    const QString qty = receipt ? "rk_sl" : "ck_sl";
    const QString source = receipt ? "jxc_jhsp" : "jxc_lsxssp";
    const QString sourceQty = receipt ? "jh_sl" : "ls_sl";
    // The partner join is part of the common tail even for views that show no partner, because
    // checkedNotes() may search the columns of p.
    const QString common =
        QString(" left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn") +
        partnerJoin;
    switch (view) {
    case QueryView::Bills:
        if (receipt)
            return where.statement("select h.*, c.ck_name, u.u_name, " + partnerName + " from " + header +
                                       " h" + common,
                                   " order by h.id desc");
        // One row per manufacturing order number of the note's lines.
        return where.statement("select distinct h.*, l.t_ph, c.ck_name, u.u_name, " + partnerName + " from " +
                                   header + " h left join " + lines + " l on l.gl_djh=h.gl_djh" + common,
                               " order by h.id desc");
    // The inner select makes one row for each source line, the outer one adds these up by goods
    // and unit. Say a source line of 100 was taken by two notes with 30 and 20: the inner row has
    // moved 50 and ordered 100. Summing directly over the note lines would count the order twice
    // and give 200.
    case QueryView::Summary:
        // Each source line's quantity counts once, however many note lines took from it.
        return where.statement(
            QString(
                "select x.g_sn, x.dw_name, sum(x.moved) as %1, sum(x.ordered) as %2, g.g_name, g.gg_name, "
                "g.color_name, g.g_kc, g.g_bz from (select l.g_sn, l.dw_name, l.id2, sum(l.%1) as moved, "
                "max(s.%2) as ordered from %3 l join %4 h on h.gl_djh=l.gl_djh left join %5 s on "
                "s.id2=l.id2 and s.g_sn=l.g_sn")
                    .arg(qty, sourceQty, lines, header, source) +
                common,
            " group by l.g_sn, l.dw_name, l.id2) x left join jxc_goods g on g.g_sn=x.g_sn group by x.g_sn, "
            "x.dw_name, g.g_name, g.gg_name, g.color_name, g.g_kc, g.g_bz order by x.g_sn");
    // One row for each note line, with the source quantity beside it. The %1 in the text is only
    // the prefix rk or ck, which turns h.%1_rq into h.rk_rq or h.ck_rq.
    case QueryView::Details:
        return where.statement(
            QString("select l.*, h.%1_rq, h.%1_checker, h.%1_chkrq, h.%1_note, c.ck_name, s.%2, g.g_name, "
                    "g.gg_name, g.color_name, %3 from %4 l join %5 h on h.gl_djh=l.gl_djh left join %6 s on "
                    "s.id2=l.id2 and s.g_sn=l.g_sn left join jxc_goods g on g.g_sn=l.g_sn")
                    .arg(receipt ? "rk" : "ck", sourceQty, partnerName, lines, header, source) +
                common,
            " order by l.id");
    }
    return {};
}

// Supplies the lower grid of the query tab. An empty statement means that there is nothing to
// show: no focused row, no open result, or the details view, which already consists of lines. The
// bills view uses the base form's statement.
db::Statement NoteForm::queryLinesStatement(QueryView view) const {
    const int row = gridQuery->focusedRow();
    if (row < 0 || !Q_Query.isOpen() || view == QueryView::Details) return {};
    if (view == QueryView::Bills) return DocumentForm::queryLinesStatement(view);
    const bool receipt = side_ == NoteSide::Receipt;
    const db::ResultSet& rows = Q_Query.data();
    // A summary row is identified by goods code and unit together, so both are added to the shared
    // filter. The unit is compared through coalesce, because a null unit never equals a text and
    // its lines would otherwise be missing.
    forms::Conditions where = checkedNotes();
    where.add("l.g_sn=?", {rows.textAt(row, rows.columnIndex("g_sn"))});
    where.add("coalesce(l.dw_name, '')=?", {rows.textAt(row, rows.columnIndex("dw_name"))});
    return where.statement(
        QString("select l.*, s.%1, g.g_name, g.gg_name, g.color_name, %2 from %3 l join %4 h on "
                "h.gl_djh=l.gl_djh "
                "left join %5 s on s.id2=l.id2 and s.g_sn=l.g_sn left join jxc_goods g on g.g_sn=l.g_sn "
                "left join jxc_ckxx c on c.ck_sn=h.ck_sn %6")
            .arg(receipt ? "jh_sl" : "ls_sl", receipt ? "p.ghs_name" : "p.kh_name",
                 receipt ? "jxc_rksp" : "jxc_cksp", receipt ? "jxc_rkd" : "jxc_ckd",
                 receipt ? "jxc_jhsp" : "jxc_lsxssp",
                 receipt ? "left join jxc_ghsxx p on p.ghs_sn=h.ghs_sn"
                         : "left join jxc_khxx p on p.kh_sn=h.kh_sn"),
        " order by l.id");
}

// Takes back the check of one note. The refusal is worked out before the question, so the operator
// is not asked to confirm something that cannot be done.
void NoteForm::btn_UnChkClick() {
    // Only the bills view has one note behind a row; a summary row can stand for lines of several
    // notes.
    if (queryView() != QueryView::Bills) {
        ui::showInfo("取消审核只能在单据表进行！");
        return;
    }
    const QString number = queryNumber();
    if (number.isEmpty()) return;
    const QString refusal = business::noteUncheckRefusal(side_, number);
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!ui::askYesNo("您的操作将取消当前已审核的单据，确认吗？")) return;
    // The list is searched again only after a success, so a failed attempt leaves the view and its
    // focused row as they were.
    if (unCheck(number)) btnSearch3Click();
}

void NoteForm::btn_UnChkAllClick() {
    if (queryView() != QueryView::Bills) {
        ui::showInfo("取消审核只能在单据表进行！");
        return;
    }
    if (!Q_Query.isOpen() || gridQuery->shownRowCount() == 0) return;
    if (!ui::askYesNo(
            "您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），"
            "\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！"))
        return;
    // The view as shown when the walk starts; each note commits on its own.
    const db::ResultSet listed = Q_Query.data();
    // shownRow() maps a position in the grid to a row of the result, so the walk covers just the
    // rows on display and in their order. The numbers are gathered first, and the loop below then
    // no longer depends on the grid.
    const int numberColumn = listed.columnIndex("gl_djh");
    const int shown = gridQuery->shownRowCount();
    QStringList numbers;
    for (int position = 0; position < shown; ++position)
        numbers << listed.textAt(gridQuery->shownRow(position), numberColumn);
    int cancelled = 0;
    // A note that may not be cancelled is passed over without a message, and a failed one does not
    // stop the walk. Both are missing from the count, which the closing message sets against the
    // number of rows shown.
    for (const QString& number : numbers) {
        if (!business::noteUncheckRefusal(side_, number).isEmpty()) continue;
        if (unCheck(number)) ++cancelled;
    }
    // Searched again before the message, so the remaining checked notes are already on screen when
    // the operator reads it.
    btnSearch3Click();
    ui::showInfo("取消审核完成，共 " + QString::number(shown) + " 个单据，\r\n\r\n取消审核 " +
                 QString::number(cancelled) +
                 " 个单据，\r\n\r\n如果有未取消审核的单据，\r\n\r\n请单独取消审核！");
}

// ---- the tab of documents with open lines ----

void NoteForm::extraTabShown(int index) {
    // The page is compared through indexOf(), so the test holds even if tabs are added or moved.
    // The list is loaded each time the tab is shown, because notes made in between change what is
    // still open.
    if (index == cxTab->indexOf(cxTab4)) btnSearch4Click();
}

void NoteForm::extraTabSearch(int index) {
    if (index == cxTab->indexOf(cxTab4)) btnSearch4Click();
}

// Lists checked source documents with at least one open line, that is, ordered more than moved
// plus cancelled. With 10 ordered, 6 moved and 4 cancelled the line is closed; with 3 cancelled, 1
// is still open. The coalesce calls matter for untouched lines: a null would make the comparison
// fail and hide the document. Lines with the reserved goods code do not count.
void NoteForm::btnSearch4Click() {
    const bool receipt = side_ == NoteSide::Receipt;
    forms::Conditions where;
    where.add(receipt ? "h.j_status=1" : "h.ls_status=1");
    where.period(receipt ? "h.j_jhrq" : "h.ls_xsrq", date41->date(), date42->date());
    where.keyword(receipt ? QStringList{"h.j_sn", "h.j_note", "p.ghs_name", "p.ghs_jm", "p.ghs_sn"}
                          : QStringList{"h.gl_djh", "h.ls_note", "p.kh_name", "p.kh_jm", "p.kh_sn"},
                  business::cleanInput(tSearch4->text().trimmed()));
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    where.add(receipt ? "exists (select 1 from jxc_jhsp s where s.j_sn=h.j_sn and s.g_sn<>? and "
                        "s.jh_sl>coalesce(s.jh_rksl, 0)+coalesce(s.jh_qxsl, 0))"
                      : "exists (select 1 from jxc_lsxssp s where s.gl_djh=h.gl_djh and s.g_sn<>? and "
                        "s.ls_sl>coalesce(s.ls_cksl, 0)+coalesce(s.ls_qxsl, 0))",
              {business::reservedGoodsCode});
    // The column order is relied on elsewhere: openNumber() reads column 0 as the document number
    // and setOpenLines() reads column 5 as the partner name. New columns belong after these.
    Q_Open.setStatement(where.statement(
        receipt
            ? "select h.j_sn, h.j_jhrq, h.j_yfje, h.j_sfje, c.ck_name, p.ghs_name, u.u_name, h.a_name, "
              "h.j_checker, h.j_chkrq, h.j_note, h.id from jxc_jhd h left join jxc_ckxx c on c.ck_sn=h.ck_sn "
              "left join jxc_ghsxx p on p.ghs_sn=h.ghs_sn left join jxc_user u on u.u_sn=h.u_sn"
            : "select h.gl_djh, h.ls_xsrq, h.ls_yfje, h.ls_sfje, c.ck_name, p.kh_name, u.u_name, h.a_name, "
              "h.ls_checker, h.ls_chkrq, h.ls_note, h.id from jxc_lsxsd h left join jxc_ckxx c on "
              "c.ck_sn=h.ck_sn left join jxc_khxx p on p.kh_sn=h.kh_sn left join jxc_user u on u.u_sn=h.u_sn",
        receipt ? " order by h.j_jhrq desc, h.id desc" : " order by h.ls_xsrq desc, h.id desc"));
    Q_Open.open();
    gridOpen->refresh();
    // The price tag differs because a receipt shows purchase amounts and an issue shows sales
    // amounts.
    const PriceTag price = receipt ? PriceTag::CostPrice : PriceTag::SalesPrice;
    forms::applyColumns(
        gridOpen,
        {{receipt ? "j_sn" : "gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count,
          "记录数：0"},
         {receipt ? "j_jhrq" : "ls_xsrq", "开单日期"},
         {receipt ? "j_yfje" : "ls_yfje", receipt ? "应付金额" : "应收金额", ColumnFormat::Money, price},
         {receipt ? "j_sfje" : "ls_sfje", receipt ? "实付金额" : "实收金额", ColumnFormat::Money, price},
         {"ck_name", "仓库名称"},
         {receipt ? "ghs_name" : "kh_name", receipt ? "供货商名称" : "客户商名称"},
         {"u_name", "经办人"},
         {"a_name", "操作员"},
         {receipt ? "j_checker" : "ls_checker", "审核人"},
         {receipt ? "j_chkrq" : "ls_chkrq", "审核日期"},
         {receipt ? "j_note" : "ls_note", "备注"}});
    // Called directly instead of relying on a focus change, so the lower grid is also cleared when
    // the search finds nothing.
    setOpenLines();
}

// Number of the focused source document, or empty text if there is none. The callers take empty
// text as nothing selected and stop.
QString NoteForm::openNumber() const {
    const int row = gridOpen->focusedRow();
    if (row < 0 || !Q_Open.isOpen()) return QString();
    return Q_Open.data().textAt(row, 0);
}

// Fills the lower grid with the open lines of the focused document. Without one the query is
// closed and the label cleared, so no lines of an earlier document remain on display.
void NoteForm::setOpenLines() {
    const bool receipt = side_ == NoteSide::Receipt;
    const QString number = openNumber();
    if (number.isEmpty()) {
        Q_OpenLines.close();
        gridOpenLines->refresh();
        lblOpen->clear();
        return;
    }
    const int row = gridOpen->focusedRow();
    lblOpen->setText("单据号：" + number + "  " + Q_Open.data().textAt(row, 5));
    // The condition for an open line is the same as in btnSearch4Click() and has to change
    // together with it. If they differed, a listed document could show no lines here.
    Q_OpenLines.setStatement(db::Statement(
        receipt
            ? "select s.j_sn, s.g_sn, g.g_name, s.dw_name, g.gg_name, g.color_name, s.jh_rksl, s.jh_sl, "
              "s.jh_taxdj, s.jh_zje from jxc_jhsp s left join jxc_goods g on g.g_sn=s.g_sn where s.j_sn=? "
              "and "
              "s.g_sn<>? and s.jh_sl>coalesce(s.jh_rksl, 0)+coalesce(s.jh_qxsl, 0) order by s.id"
            : "select s.gl_djh, s.g_sn, g.g_name, s.dw_name, g.gg_name, g.color_name, s.ls_cksl, s.ls_sl, "
              "s.ls_taxdj, s.ls_zje from jxc_lsxssp s left join jxc_goods g on g.g_sn=s.g_sn where "
              "s.gl_djh=? and s.g_sn<>? and s.ls_sl>coalesce(s.ls_cksl, 0)+coalesce(s.ls_qxsl, 0) order by "
              "s.id",
        {number, business::reservedGoodsCode}));
    Q_OpenLines.open();
    gridOpenLines->refresh();
    const PriceTag price = receipt ? PriceTag::CostPrice : PriceTag::SalesPrice;
    forms::applyColumns(
        gridOpenLines,
        {{receipt ? "j_sn" : "gl_djh", "单据号"},
         {"g_sn", "商品编号"},
         {"g_name", "商品名称"},
         {"dw_name", "单位"},
         {"gg_name", "规格型号"},
         {"color_name", "颜色"},
         {receipt ? "jh_rksl" : "ls_cksl", receipt ? "入库数量" : "出库数量", ColumnFormat::Quantity},
         {receipt ? "jh_sl" : "ls_sl", receipt ? "进货数量" : "销售数量", ColumnFormat::Quantity},
         {receipt ? "jh_taxdj" : "ls_taxdj", "单价", ColumnFormat::Money, price},
         {receipt ? "jh_zje" : "ls_zje", "总金额", ColumnFormat::Money, price}});
}

// Puts the whole open rest of the focused document on the entry tab's note and copies the
// document's partner, warehouse, handler and remark into the header. The note is not saved here;
// the operator does that on the entry tab.
void NoteForm::btn_Zdrk4Click() {
    const QString source = openNumber();
    if (source.isEmpty()) return;
    // Only an issue can run short of stock. goodsShortOfStock() names one item as the example, and
    // empty text means that the stock suffices.
    if (side_ == NoteSide::Issue) {
        const QString shortGoods = goodsShortOfStock(source);
        if (!shortGoods.isEmpty()) {
            // cs_kc decides how a shortage is handled: switched off, the issue is refused;
            // switched on, the operator may go ahead after a question. Both a refusal and a "no"
            // close the form before any line has been taken.
            if (!business::isOn(business::systemParams().cs_kc)) {
                ui::showRefusal("至少有一种商品库存小于出库数量，\r\n\r\n如：‘" + shortGoods +
                                "’不能整单出库！");
                closeForm();
                return;
            }
            if (!ui::askYesNo("至少有一种商品库存小于出库数量，\r\n\r\n如：‘" + shortGoods +
                              "’继续出库吗？")) {
                closeForm();
                return;
            }
        }
    }
    takeWholeDocument(side_, numberForNewLines(), source);
    const SourceDocument document = sourceDocument(side_, source);
    // Must come before the handler is selected below, because for an issue it can refill the
    // handler list and select its first entry.
    choosePartner(document.partnerCode, document.partnerName);
    // Warehouse and handler are matched by their shown names. findText() gives -1 for a name that
    // is not in the list, and the current selection then stays.
    const int warehouse = comCk->findText(document.warehouseName);
    if (warehouse >= 0) comCk->setCurrentIndex(warehouse);
    const int handler = comUser->findText(document.handlerName);
    if (handler >= 0) comUser->setCurrentIndex(handler);
    tnote->setText(document.note);
    // Index 0 is the entry tab. The lines are reread after the switch, so the operator sees the
    // note as it is now stored.
    cxTab->setCurrentIndex(0);
    openGridViewData();
}

// Closes the open rest of the focused document once the operator agrees. The search runs again
// afterwards, since a document without an open line no longer belongs in the list.
void NoteForm::btn_QxckClick() {
    const QString source = openNumber();
    if (source.isEmpty()) return;
    if (!ui::askYesNo(textsOf(side_).cancelQuestion)) return;
    business::cancelOpenRemainder(side_, source);
    btnSearch4Click();
}

} // namespace inventory
