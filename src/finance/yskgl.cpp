/*
 * Shows what customers owe or what suppliers are owed, as a detail list or a summary, with one
 * form class serving both sides. StatementSide picks the texts, columns, document prefixes and
 * dialogs; the radio button rHzb decides between the two views. A search calls the statement
 * lambda, which reads the filter widgets at that moment, and the lower grid gets its goods lines
 * from the detail lambda. Booking money and recomputing open dialogs that receive their input in
 * session fields and answer through dialogResult; a non-empty answer makes the form search again.
 */
#include "finance/yskgl.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "forms/gridmsg.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace finance {

using business::Session;
using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;

namespace {

// The texts of a side.
struct SideTexts {
    const char* caption;
    const char* partnerLabel;
    const char* codeCaption;
    const char* nameCaption;
    const char* opening;
    const char* due;
    const char* paid;
    const char* closing;
    // Caption of the k_fkfs column in the detail list.
    const char* account;
    const char* allPartners;
    const char* hideZero;
    const char* note;
    const char* button;
    const char* menuItem;
    const char* summaryOnly;
    // Name of the form that btn_FukuanClick opens; recalcDialog is the one for btnJsClick.
    const char* dialog;
    const char* recalcDialog;
    // Key of the saved grid layout, used both when loading it on activation and by the layout item
    // of the context menu.
    const char* layout;
    // showSummary swaps between this template and the next one together with the columns.
    const char* detailTemplate;
    const char* summaryTemplate;
};

// The values are matched to SideTexts by position. Every member is a const char*, so two swapped
// entries still compile and just show the wrong text; a new member needs its value at the same
// place in both tables.
const SideTexts customerTexts{"应收款管理",
                              "客户名称：",
                              "客户编号",
                              "客户名称",
                              "期初应收",
                              "本期应收",
                              "本期已收",
                              "期末应收",
                              "收款方式",
                              "所有客户",
                              "期末应收为零的客户不显示",
                              "说明：期末应收为负数表示该客户在我方存有货品的预付款。",
                              "销售收款",
                              "单据收款(&Z)",
                              "收款只能在“明细表”进行！",
                              "TF_Yskgl_Sk",
                              "TF_Yskgl_Js",
                              "yskgl",
                              "yskmxb",
                              "yskglhzb"};
const SideTexts supplierTexts{"应付款管理",
                              "供货商名称：",
                              "供货商编号",
                              "供货商名称",
                              "期初应付",
                              "本期应付",
                              "本期已付",
                              "期末应付",
                              "付款方式",
                              "所有供货商",
                              "期末应付为零的供货商不显示",
                              "说明：期末应付为负数表示我方在该供货商那里有预存款。",
                              "采购付款",
                              "单据付款(&Z)",
                              "付款只能在“明细表”进行！",
                              "TF_Yfkgl_Fk",
                              "TF_Yfkgl_Js",
                              "yfkgl",
                              "yfkmxb",
                              "yfkglhzb"};

const SideTexts& textsOf(const StatementSide& side) {
    return side.customer ? customerTexts : supplierTexts;
}

// The opening, due and paid columns get a sum in the footer, while the closing column k_ljje gets
// none; in the summary the closing column wfje is summed too.
QList<ColumnSpec> detailColumns(const StatementSide& side) {
    const SideTexts& t = textsOf(side);
    return {
        {"k_ghskh", t.codeCaption, ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {side.name(), t.nameCaption},
        {"gl_djh", "单据号"},
        {"k_rq", "开单日期"},
        {"k_fkfs", t.account},
        {"k_djtxt", "单据类型"},
        {"k_qcje", t.opening, ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
        {"k_yfje", t.due, ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
        {"k_sfje", t.paid, ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
        {"k_ljje", t.closing, ColumnFormat::Money},
        {"u_name", "经办人"},
        {"k_note", "备注"},
    };
}

// Apart from the code and name columns, the fields differ from those of the detail list (qcje
// against k_qcje). showSummary depends on this, since it shows and hides grid columns by field
// name.
QList<ColumnSpec> summaryColumns(const StatementSide& side) {
    const SideTexts& t = textsOf(side);
    return {
        {"k_ghskh", t.codeCaption, ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {side.name(), t.nameCaption},
        {"qcje", t.opening, ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
        {"yfje", t.due, ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
        {"sfje", t.paid, ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
        {"wfje", t.closing, ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
    };
}

QList<ColumnSpec> lineColumns(const StatementSide& side) {
    // The goods lines are sales or purchases: their prices follow the side's price right.
    const PriceTag price = side.customer ? PriceTag::SalesPrice : PriceTag::CostPrice;
    // The columns are split between two rights: gl_dj and gl_zje follow the price tag, while gl_je
    // and the three tax columns follow this one.
    const PriceTag tax = side.customer ? PriceTag::SalesTax : PriceTag::CostTax;
    return {
        {"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"g_name", "商品名称"},
        {"gg_name", "规格型号"},
        {"color_name", "颜色"},
        {"dw_name", "单位"},
        {"gl_dj", "单价", ColumnFormat::Money, price},
        {"gl_dzl", "打折率", ColumnFormat::Plain, PriceTag::Discount},
        {"gl_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        {"gl_je", "金额", ColumnFormat::Money, tax, ui::Summary::Sum},
        {"gl_tax", "税率", ColumnFormat::Plain, tax},
        {"gl_taxdj", "含税单价", ColumnFormat::Money, tax},
        {"gl_taxje", "税额", ColumnFormat::Money, tax, ui::Summary::Sum},
        {"gl_zje", "总金额", ColumnFormat::Money, price, ui::Summary::Sum},
        {"a_name", "操作员"},
    };
}

// The kinds whose goods lines the lower grid shows.
bool hasLines(const StatementSide& side, const QString& number) {
    // The document kind is read from the first two letters: a number starting with "XH" has lines
    // on the customer side and none on the supplier side. An empty number matches no prefix, which
    // callers use to ask for no lines.
    if (side.customer) return number.startsWith("XS") || number.startsWith("XT") || number.startsWith("XH");
    return number.startsWith("CJ") || number.startsWith("CT");
}

// One system parameter per side switches the whole booking feature: the button's visibility, the
// menu item and the click handler all ask here.
bool documentButtonOn(const StatementSide& side) {
    const business::SystemParams& p = business::systemParams();
    return business::isOn(side.customer ? p.cs_zerocost : p.cs_barunique);
}

} // namespace

// The base class is constructed before side_ exists, so the caption is chosen from the customer
// argument rather than through textsOf(side_).
StatementForm::StatementForm(bool customer, const char* objectName, QWidget* parent)
    : forms::QueryForm(customer ? customerTexts.caption : supplierTexts.caption, parent), side_{customer} {
    setObjectName(objectName);
    resize(1000, 620);
    const SideTexts& t = textsOf(side_);
    addPartnerBox(customer ? Partner::Customer : Partner::Supplier, t.partnerLabel);
    addKeywordBox("单据号/备注：", customer ? "tkey" : "tkey2", {});
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    optionStrip()->addWidget(new QLabel("经办人：", this));
    optionStrip()->addWidget(comUser);
    optionStrip()->addStretch();

    ViewOptions options;
    options.lowerGrid = true;
    addView(t.caption, options);
    View& v = view(0);
    v.columns = detailColumns(side_);
    v.lowerColumns = lineColumns(side_);
    v.templateName = t.detailTemplate;
    v.numberColumn = "gl_djh";
    v.grid->setObjectName("cxGrid1View");
    v.lower->setObjectName("cxGrid3View");
    rMxb = new QRadioButton("明细表", this);
    rMxb->setObjectName("rMxb");
    rHzb = new QRadioButton("汇总表", this);
    rHzb->setObjectName("rHzb");
    rMxb->setChecked(true);
    chkAll = new QCheckBox(t.allPartners, this);
    chkAll->setObjectName("chkAll");
    chkZero = new QCheckBox(t.hideZero, this);
    chkZero->setObjectName("chkZero");
    btn_Fukuan = ui::makeButton(this, t.button, "btn_Fukuan");
    btnJs = ui::makeButton(this, "重新计算", "btnJs");
    auto* row = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{rMxb, rHzb, chkAll, chkZero, btn_Fukuan, btnJs})
        row->addWidget(w);
    row->addWidget(new QLabel(t.note, this));
    row->addStretch();
    v.strip->addLayout(row);

    // Runs for each search, not once: the lambda reads the widgets when it is called, so a changed
    // filter takes effect with the next search.
    v.statement = [this] {
        StatementFilter filter;
        filter.begin = periodBegin(0);
        filter.end = periodEnd(0);
        // With nothing selected in the box (index -1) the handler stays empty instead of asking
        // the combo for a code.
        filter.handler = comUser->currentIndex() >= 0 ? ui::comboCode(comUser) : QString();
        filter.partner = partnerCode();
        filter.keyword = keyword();
        filter.hideZero = chkZero->isChecked();
        filter.allPartners = chkAll->isChecked();
        return rHzb->isChecked() ? statementSummary(side_, filter) : statementDetail(side_, filter);
    };
    // Summary rows belong to no document, and a result without gl_djh has no number to offer; both
    // leave the number empty. The condition 1 = 0 then yields no rows but keeps the table's
    // columns for the lower grid.
    v.detail = [this](int row) {
        const db::ResultSet& rows = view(0).query->data();
        const int column = rows.columnIndex("gl_djh");
        const QString number = rHzb->isChecked() || column < 0 ? QString() : rows.textAt(row, column);
        if (!hasLines(side_, number)) return db::Statement("select * from jxc_goodslist where 1 = 0");
        return db::Statement("select * from jxc_goodslist where gl_djh = ? order by id", {number});
    };
    connect(v.grid, &ui::Grid::focusedRowChanged, this, [this] { setDjxxList(); });
    // rMxb needs no handler of its own: choosing it unchecks rHzb, which fires this signal with
    // false.
    connect(rHzb, &QRadioButton::toggled, this, [this](bool on) { showSummary(on); });
    // activated() resets these boxes in code; without the activating() test each reset would start
    // a search of its own.
    connect(chkAll, &QCheckBox::toggled, this, [this] {
        if (!activating()) search(0);
    });
    connect(chkZero, &QCheckBox::toggled, this, [this] {
        if (!activating()) search(0);
    });
    connect(btn_Fukuan, &QPushButton::clicked, this, &StatementForm::btn_FukuanClick);
    connect(btnJs, &QPushButton::clicked, this, &StatementForm::btnJsClick);
    btnView->show();

    auto* menu = new QMenu(this);
    QAction* pay = menu->addAction(t.menuItem, this, &StatementForm::btn_FukuanClick);
    pay->setObjectName("N_Fukuan");
    forms::addLayoutItem(menu, t.layout, *v.grid);
    // Passing null for receiver and slot drops every handler connected to this signal so far, so a
    // right click opens just the menu built here. The disconnect must stay ahead of the connect
    // below, or it would remove that one too.
    disconnect(v.grid, &ui::Grid::rightClicked, nullptr, nullptr);
    connect(v.grid, &ui::Grid::rightClicked, this, [this, menu, pay](const QPoint& at) {
        const QString number = focused("gl_djh").toString();
        // Narrower than hasLines on the customer side: an "XH" document shows its goods lines but
        // cannot be chosen for payment from this menu.
        const bool document = side_.customer ? number.startsWith("XS") || number.startsWith("XT")
                                             : number.startsWith("CJ") || number.startsWith("CT");
        // The item is judged anew at each right click, because the focused row, the view and the
        // parameter can all have changed since the last one.
        pay->setEnabled(documentButtonOn(side_) && !rHzb->isChecked() && document);
        menu->popup(at);
    });
}

void StatementForm::activated() {
    forms::fillUserCombo(comUser, QString(), "所有经办人");
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    rMxb->setChecked(true);
    chkZero->setChecked(false);
    chkAll->setChecked(false);
    // showSummary would hide this box, but it runs only when rHzb changes. If the detail list was
    // already chosen, no signal comes, so the box is hidden here.
    chkAll->hide();
    // Set at activation rather than in the constructor, so a changed system parameter shows the
    // next time the form is activated.
    btn_Fukuan->setVisible(documentButtonOn(side_));
    forms::loadGridLayout(textsOf(side_).layout, *view(0).grid);
}

// Switches everything that depends on the view: column specs, print template, number column, the
// lower grid with its caption, and the visible columns. The search comes last, so it works with
// the new set.
void StatementForm::showSummary(bool summary) {
    View& v = view(0);
    const SideTexts& t = textsOf(side_);
    v.columns = summary ? summaryColumns(side_) : detailColumns(side_);
    v.templateName = summary ? t.summaryTemplate : t.detailTemplate;
    v.numberColumn = summary ? QString() : QString("gl_djh");
    chkAll->setVisible(summary);
    // Unticking a ticked box fires its handler, which may search straight away; the columns and
    // template must therefore be switched before this line.
    chkAll->setChecked(false);
    v.lower->setVisible(!summary);
    if (v.lowerCaption) v.lowerCaption->setVisible(!summary);
    QStringList fields;
    for (const ColumnSpec& column : v.columns)
        fields << column.field;
    // Hides the columns of the other view and shows those of this one: gl_djh disappears in the
    // summary, qcje in the detail list.
    for (ui::GridColumn* column : v.grid->columns())
        column->setVisible(fields.contains(column->fieldName()));
    if (!activating()) search(0);
}

QList<QPair<QString, QString>> StatementForm::reportVariables(int) {
    // Taken once, so that date and time belong to the same instant even when printing around
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return {{"Date", now.toString("yyyy-MM-dd")}, {"Time", now.toString("HH:mm:ss")}};
}

// A new result can leave the focus on the same row index, so the caption is refreshed here without
// waiting for focusedRowChanged.
void StatementForm::searched(int) {
    setDjxxList();
}

QVariant StatementForm::focused(const QString& field) const {
    const View& v = view(0);
    const int row = v.grid->focusedRow();
    if (row < 0 || v.grid->shownRowCount() == 0 || !v.query->isOpen()) return QVariant();
    const int column = v.query->data().columnIndex(field);
    return column < 0 ? QVariant() : v.query->data().valueAt(row, column);
}

void StatementForm::setDjxxList() {
    View& v = view(0);
    if (!v.lowerCaption) return;
    // In the summary the number is left empty, so the caption falls back to its bare heading, just
    // as the detail lambda falls back to no lines.
    const QString number = rHzb->isChecked() ? QString() : focused("gl_djh").toString();
    v.lowerCaption->setText(hasLines(side_, number)
                                ? "单据详细信息：" + number + "  " + focused(side_.name()).toString()
                                : QString("单据详细信息："));
}

void StatementForm::btn_FukuanClick() {
    const SideTexts& t = textsOf(side_);
    // The context menu calls this slot as well as the button, so the parameter is tested here too.
    if (!documentButtonOn(side_)) return;
    if (rHzb->isChecked()) {
        ui::showInfo(t.summaryOnly);
        return;
    }
    // An invalid k_ghskh means that focused() found no usable row, for example when no row has the
    // focus.
    if (view(0).grid->shownRowCount() == 0 || !focused("k_ghskh").isValid()) return;
    const QString number = focused("gl_djh").toString();
    // The row's due and paid amounts go along with the number; an empty answer lets the dialog
    // open.
    const QString refusal =
        documentMoneyRefusal(side_, number, focused("k_yfje").toDouble(), focused("k_sfje").toDouble());
    if (!refusal.isEmpty()) {
        ui::showInfo(refusal);
        return;
    }
    QString saved;
    {
        // dialogResult is emptied for the call, so a text left by an earlier dialog cannot pass
        // for a save. The answer is copied to saved inside the block, before the scope ends.
        business::DialogScope scope{{&Session::dialogKey, number}, {&Session::dialogResult, QString()}};
        ui::openForm(t.dialog);
        saved = business::session().dialogResult;
    }
    if (!saved.isEmpty()) search(0);
}

void StatementForm::btnJsClick() {
    // Only a customer confirmed in the picker is recomputed alone; a name merely typed stands for
    // nobody, so the dialog says that all are recomputed.
    const QString code = confirmedPartnerCode(0);
    QString done;
    {
        // The name goes along only with a confirmed code. The dialog tests dialogRef both for the
        // name it shows and for what it recomputes, so the two agree.
        business::DialogScope scope{
            {&Session::dialogKey, code},
            {&Session::dialogRef, code.isEmpty() ? QString() : partnerBox->text().trimmed()},
            {&Session::dialogExtra, periodBegin(0).toString("yyyy-MM-dd")},
            {&Session::dialogResult, QString()}};
        ui::openForm(textsOf(side_).recalcDialog);
        done = business::session().dialogResult;
    }
    if (!done.isEmpty()) search(0);
}

// ---- the recompute dialog ----

StatementRecalc::StatementRecalc(bool customer, const char* objectName, QWidget* parent)
    : ui::RecordDialog(parent, objectName, customer ? "重新计算应收款" : "重新计算应付款",
                       customer ? "重新计算应收款说明" : "重新计算应付款说明"),
      side_{customer} {
    lName = new QLabel(this);
    lName->setObjectName("lName");
    fieldLayout()->addRow(customer ? "客户名称：" : "供货商名称：", lName);
    lDate = new QLabel(this);
    lDate->setObjectName("lDate");
    fieldLayout()->addRow("开始计算日期：", lDate);
    // The rule in the text is closing = opening + due - paid: with an opening of 100, 50 due and
    // 30 paid the closing should be 120, and a different value is the reason to recompute.
    const QString what = customer ? "应收" : "应付";
    fieldLayout()->addRow("说明：", new QLabel("一般情况下不需要重新计算，\n\n只有当期末" + what +
                                                   "不等于期初" + what + "\n\n加上本期" + what + "减去本期" +
                                                   (customer ? "已收" : "已付") + "时才需要重新计算。",
                                               this));
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
}

void StatementRecalc::FormActivate() {
    const Session& session = business::session();
    lName->setText(session.dialogRef.isEmpty() ? (side_.customer ? "所有客户" : "所有供货商")
                                               : session.dialogRef);
    // This label is also the dialog's store for the start date: acceptRecord passes its text to
    // recalcStatement, so it must keep the yyyy-MM-dd form the caller put in dialogExtra.
    lDate->setText(session.dialogExtra);
}

// Answering no also returns true, but dialogResult stays empty, and btnJsClick then leaves the
// list as it is.
bool StatementRecalc::acceptRecord() {
    const QString question = side_.customer
                                 ? "重新计算可能会修改期末应收金额，\r\n\r\n并且不可恢复。现在是否重新计算？"
                                 : "重新计算可能会修改期末应付金额，\r\n\r\n并且不可恢复。现在是否重新计算？";
    if (ui::askYesNo(question)) {
        Session& session = business::session();
        // The test is on the name, as in FormActivate: when the label reads "所有客户" or "所有供货商", an
        // empty code is passed.
        recalcStatement(side_, session.dialogRef.isEmpty() ? QString() : session.dialogKey, lDate->text());
        session.dialogResult = "1";
        ui::showInfo("重新计算完成！");
    }
    return true;
}

} // namespace finance
