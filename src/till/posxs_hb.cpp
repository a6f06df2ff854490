/*
 * Counts a cashier's takings for a period, records the hand-over with the amount actually given
 * in, and lists and reprints earlier hand-overs. On the first page the period fields feed
 * countHandOver, showCount displays the result and keeps it in count_, and confirming counts once
 * more before recording that same count. The second page runs its search when it is chosen, and
 * both pages print through prinJbxp from the stored row. Two flags separate the code's own changes
 * from the user's: filling_ while the form is being set up, and counting_ while the amount field
 * is written.
 */
#include "till/posxs_hb.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/columns.h"
#include "forms/formats.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/numberformat.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <tuple>

namespace till {

namespace {

// A figure in the money places, as the counted cash beside it shows it.
QString numberText(double value) {
    return ui::formatNumber(value, business::moneySummaryFormat());
}

// The figures the page shows, in its order, with their captions.
const QList<QPair<const char*, const char*>>& shownFigures() {
    // The order here is the order on the page, and the first name of each pair becomes the key in
    // figures. showCount looks labels up by these names, so a name used there must also be listed
    // here: a missing key would give a null label.
    static const QList<QPair<const char*, const char*>> list = {
        {"jb_xjje", "现金金额："}, {"jb_yhkje", "信用卡额："}, {"jb_wxje", "微信金额："},
        {"jb_zfbje", "支付宝："},  {"jb_xsje", "销售金额："},  {"jb_thje", "退货金额："},
        {"jb_rkje", "入款金额："}, {"jb_ckje", "已出款额："},  {"jb_mlje", "抹零金额："},
        {"jb_zlje", "找零金额："}, {"jb_yjje", "应交款额："}};
    return list;
}

} // namespace

TF_Posxs_Hb::TF_Posxs_Hb(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Posxs_Hb");
    setWindowTitle("交班小票");
    Q_Poshb.setConnection(&schema::database());
    auto* outer = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName("pages");
    outer->addWidget(pages);

    auto* current = new QWidget;
    auto* grid = new QGridLayout(current);
    lblCashier = new QLabel(current);
    lblCashier->setObjectName("lblCashier");
    grid->addWidget(new QLabel("收  银  员：", current), 0, 0);
    grid->addWidget(lblCashier, 0, 1);
    tsdate = new QDateEdit(current);
    tsdate->setObjectName("tsdate");
    tsdate->setDisplayFormat("yyyy-MM-dd");
    tstime = new QTimeEdit(current);
    tstime->setObjectName("tstime");
    tstime->setDisplayFormat("HH:mm:ss");
    tedate = new QDateEdit(current);
    tedate->setObjectName("tedate");
    tedate->setDisplayFormat("yyyy-MM-dd");
    tetime = new QTimeEdit(current);
    tetime->setObjectName("tetime");
    tetime->setDisplayFormat("HH:mm:ss");
    auto* period = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{tsdate, tstime})
        period->addWidget(w);
    period->addWidget(new QLabel("至", current));
    for (QWidget* w : std::initializer_list<QWidget*>{tedate, tetime})
        period->addWidget(w);
    grid->addWidget(new QLabel("当班时间：", current), 1, 0);
    grid->addLayout(period, 1, 1, 1, 3);
    int at = 0;
    for (const auto& [column, caption] : shownFigures()) {
        auto* label = new QLabel("0", current);
        label->setObjectName(QString("lbl_") + column);
        figures.insert(column, label);
        // Two caption and value pairs share a grid row, below the two rows for cashier and period.
        // For at = 3 the row is 2 + 3 / 2 = 3, the caption goes in column 2 and the value in
        // column 3.
        grid->addWidget(new QLabel(caption, current), 2 + at / 2, (at % 2) * 2);
        grid->addWidget(label, 2 + at / 2, (at % 2) * 2 + 1);
        ++at;
    }
    // The tuples hold the addresses of the label members, so the loop can create each label and
    // store it in its member. at runs on from the figures above, which keeps the two-column layout
    // going.
    for (auto [label, name, caption] : {std::tuple{&lblNonCash, "lblNonCash", "非现金款额："},
                                        std::tuple{&lblCashDue, "lblCashDue", "应交现金额："}}) {
        *label = new QLabel("0", current);
        (*label)->setObjectName(name);
        grid->addWidget(new QLabel(caption, current), 2 + at / 2, (at % 2) * 2);
        grid->addWidget(*label, 2 + at / 2, (at % 2) * 2 + 1);
        ++at;
    }
    // The first row below the figures: after 13 entries the last one sits in row 8, and 3 + 13 / 2
    // gives 9. Adding a figure moves everything below along with it.
    const int row = 3 + at / 2;
    tsjje = new ui::CurrencyEdit(current);
    tsjje->setObjectName("tsjje");
    grid->addWidget(new QLabel("实交款额：", current), row, 0);
    grid->addWidget(tsjje, row, 1);
    tnote = ui::makeCodeEdit(current, "tnote", 64);
    grid->addWidget(new QLabel("备注：", current), row + 1, 0);
    grid->addWidget(tnote, row + 1, 1, 1, 3);
    grid->addWidget(new QLabel("单位：（元）", current), row + 2, 0);
    chkPrint = new QCheckBox("打印交班小票(F4)", current);
    chkPrint->setObjectName("chkPrint");
    grid->addWidget(chkPrint, row + 2, 1);
    auto* buttons = new QHBoxLayout;
    btnJbtj = ui::makeButton(current, "重新统计(F3)", "btnJbtj");
    btnOK = ui::makeButton(current, "确定交班(F5)", "btnOK");
    btnCancel = ui::makeButton(current, "取消交班(Esc)", "btnCancel");
    buttons->addStretch();
    for (QPushButton* b : {btnJbtj, btnOK, btnCancel})
        buttons->addWidget(b);
    grid->addLayout(buttons, row + 3, 0, 1, 4);
    pages->addTab(current, "当前交班信息");

    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    auto* filters = new QHBoxLayout;
    date1 = new QDateEdit(list);
    date1->setObjectName("date1");
    date1->setDisplayFormat("yyyy-MM-dd");
    date2 = new QDateEdit(list);
    date2->setObjectName("date2");
    date2->setDisplayFormat("yyyy-MM-dd");
    comAdmin = new QComboBox(list);
    comAdmin->setObjectName("comAdmin");
    btnSearch = ui::makeButton(list, "查询(F2)", "btnSearch");
    filters->addWidget(new QLabel("交班日期：", list));
    filters->addWidget(date1);
    filters->addWidget(new QLabel("至", list));
    filters->addWidget(date2);
    filters->addWidget(new QLabel("操作员：", list));
    filters->addWidget(comAdmin);
    filters->addWidget(btnSearch);
    filters->addStretch();
    btnView = ui::makeButton(list, "查看单据", "btnView");
    btnExport = ui::makeButton(list, "导出", "btnExport");
    btnExit = ui::makeButton(list, "退出", "btnExit");
    for (QPushButton* b : {btnView, btnExport, btnExit})
        filters->addWidget(b);
    listLayout->addLayout(filters);
    cxGrid = new ui::Grid(list);
    cxGrid->setObjectName("cxGrid");
    cxGrid->setQuery(&Q_Poshb);
    listLayout->addWidget(cxGrid, 1);
    pages->addTab(list, "历次交班记录");

    connect(btnJbtj, &QPushButton::clicked, this, &TF_Posxs_Hb::btnJbtjClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_Posxs_Hb::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(btnSearch, &QPushButton::clicked, this, &TF_Posxs_Hb::btnSearchClick);
    connect(btnView, &QPushButton::clicked, this, &TF_Posxs_Hb::btnViewClick);
    connect(btnExport, &QPushButton::clicked, this, &TF_Posxs_Hb::btnExportClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    // Page 1 is the history, searched each time it is chosen. The order of the addTab calls
    // therefore matters here and in FormActivate, which selects page 0.
    connect(pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1 && !filling_) btnSearchClick();
    });
    // A changed period counts again at once: the row is stored with the figures of its period.
    for (QDateEdit* d : {tsdate, tedate})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            // Opening the form sets date and time separately; without this check each step would
            // count a half-set period.
            if (!filling_) periodChanged();
        });
    for (QTimeEdit* t : {tstime, tetime})
        connect(t, &QTimeEdit::timeChanged, this, [this] {
            if (!filling_) periodChanged();
        });
    // counting_ is set around the code's own writes to this field, so amountTyped_ records only a
    // change made by the cashier.
    connect(tsjje, &ui::CurrencyEdit::valueChanged, this, [this] {
        if (!counting_) amountTyped_ = true;
    });
    bindKey(Qt::Key_F3, btnJbtj);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_F2, btnSearch);
    bindKey(Qt::Key_F4, [this] { chkPrint->setChecked(!chkPrint->isChecked()); });
}

// Both ends of the period use this zero-padded form, so their text order is their time order:
// 09:05:00 sorts before 10:00:00 on the same day. It is also the form in which FormActivate reads
// the start of the shift.
QString TF_Posxs_Hb::periodStart() const {
    return tsdate->date().toString("yyyy-MM-dd") + " " + tstime->time().toString("HH:mm:ss");
}

QString TF_Posxs_Hb::periodEnd() const {
    return tedate->date().toString("yyyy-MM-dd") + " " + tetime->time().toString("HH:mm:ss");
}

void TF_Posxs_Hb::FormActivate() {
    // Keeps the page and period handlers quiet until all fields are set; the single count at the
    // end then covers the finished period.
    filling_ = true;
    pages->setCurrentIndex(0);
    const business::Session& session = business::session();
    lblCashier->setText(session.a_name);
    // The start of the shift comes in as text through the session's dialogKey. If it does not
    // parse, the start fields keep the values they had.
    const QDateTime start = QDateTime::fromString(session.dialogKey, "yyyy-MM-dd HH:mm:ss");
    if (start.isValid()) {
        tsdate->setDate(start.date());
        tstime->setTime(start.time());
    }
    const QDateTime now = QDateTime::currentDateTime();
    tedate->setDate(now.date());
    tetime->setTime(now.time());
    const QDate today = now.date();
    // The history filter starts with the first day of the current month up to today.
    date1->setDate(QDate(today.year(), today.month(), 1));
    date2->setDate(today);
    comAdmin->clear();
    // Only a session with this r_sn can choose among all operators. For others the list holds just
    // their own name, which the search then uses as its filter.
    if (session.r_sn == "100001") {
        comAdmin->addItem("所有操作员");
        const db::ResultSet names =
            schema::database().select(db::Statement("select a_name from jxc_admin order by id"));
        for (int i = 0; i < names.recordCount(); ++i)
            comAdmin->addItem(names.textAt(i, 0));
    } else {
        comAdmin->addItem(session.a_name);
    }
    comAdmin->setCurrentText(session.a_name);
    forms::setMoneyEditFormat(tsjje);
    tnote->clear();
    filling_ = false;
    btnJbtjClick();
}

// Shows a count and keeps it in count_, which btnOKClick later compares and records. It also
// overwrites the handed-in amount with the expected one, so a caller that must keep the entered
// amount reads it before the call and writes it back afterwards.
void TF_Posxs_Hb::showCount(const HandOverCount& c) {
    count_ = c;
    const QHash<QString, double> values = {
        {"jb_xjje", c.cash},     {"jb_yhkje", c.bankCard}, {"jb_wxje", c.wechat},    {"jb_zfbje", c.alipay},
        {"jb_xsje", c.sales},    {"jb_thje", c.returns},   {"jb_rkje", c.cashIn},    {"jb_ckje", c.cashOut},
        {"jb_mlje", c.roundOff}, {"jb_zlje", c.change},    {"jb_yjje", c.expected()}};
    // The hash has no fixed order, which does not matter here because each value finds its label
    // by name.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        figures.value(it.key())->setText(numberText(it.value()));
    lblNonCash->setText(numberText(c.nonCash));
    lblCashDue->setText(numberText(c.cashDue()));
    // Marks the write as the form's own; otherwise the proposed amount would pass for one typed by
    // the cashier and would no longer follow later counts.
    counting_ = true;
    tsjje->setValue(c.expected());
    counting_ = false;
    tsjje->setFocus();
}

// An explicit recount starts over: a typed amount is dropped and the expected one is proposed
// again. FormActivate uses it for the first count, so nothing typed in an earlier showing carries
// over.
void TF_Posxs_Hb::btnJbtjClick() {
    amountTyped_ = false;
    showCount(countHandOver(business::session().a_name, periodStart(), periodEnd()));
}

void TF_Posxs_Hb::periodChanged() {
    // The amount the cashier counted stays as typed; an untouched proposal follows the count.
    const double counted = tsjje->value();
    showCount(countHandOver(business::session().a_name, periodStart(), periodEnd()));
    if (amountTyped_) {
        // The restored amount is written under counting_ as well. amountTyped_ is already true and
        // stays so, which protects the amount through further period changes.
        counting_ = true;
        tsjje->setValue(counted);
        counting_ = false;
    }
}

void TF_Posxs_Hb::btnOKClick() {
    if (!ui::askYesNo("您确认要换班吗？")) return;
    // Takings booked since the count would be handed over unseen: count again and ask again.
    const HandOverCount fresh = countHandOver(business::session().a_name, periodStart(), periodEnd());
    // count_ is what the labels show, so this comparison tells whether the cashier has seen the
    // current figures. If they differ, the new ones are shown and need a second yes; a no leaves
    // the form open with them on display.
    if (!(fresh == count_)) {
        // The amount the cashier counted stays as typed.
        const double counted = tsjje->value();
        showCount(fresh);
        counting_ = true;
        tsjje->setValue(counted);
        counting_ = false;
        if (!ui::askYesNo("交班期间的款项已有变化，已重新统计，您确认要换班吗？")) return;
    }
    qlonglong id = 0;
    try {
        // On both paths count_ now equals the fresh count, so the figures recorded are the ones on
        // the screen. The amount handed in is passed separately and may differ from the expected
        // one.
        id = recordHandOver(count_, business::session().a_name, periodStart(), periodEnd(), tsjje->value(),
                            tnote->text());
    } catch (const business::Refusal& refused) {
        // Booked while the question was open: the next 确定 counts again and shows it.
        ui::showRefusal(refused.message());
        return;
    }
    // Reached only after the hand-over was recorded. The slip is read back by its id, and
    // dialogResult is set before the form closes, so it is in place when the opener goes on.
    if (chkPrint->isChecked()) prinJbxp(id);
    business::session().dialogResult = "1";
    closeForm(QDialog::Accepted);
}

// Prints from the stored row and not from the labels, so a new hand-over and a reprint from the
// history give the same figures. An id without a row prints nothing.
void TF_Posxs_Hb::prinJbxp(qlonglong id) {
    const db::ResultSet row =
        schema::database().select(db::Statement("select * from jxc_poshb where id=?", {id}));
    if (row.isEmpty()) return;
    // Only a stored "0" in pp_kd selects the narrow template. A null there, or no settings row at
    // all, gives the wide one, and by the same defaults there is no preview.
    const db::ResultSet printer = schema::database().select(db::Statement(
        "select coalesce(pp_kd, 1), coalesce(pp_bzxx, 0) from jxc_posprint order by id limit 1"));
    const bool narrow = !printer.isEmpty() && printer.textAt(0, 0) == "0";
    const bool preview = !printer.isEmpty() && business::isOn(printer.textAt(0, 1));
    report::Report report;
    report.loadTemplate(narrow ? "jbxp58.fr3" : "jbxp.fr3");
    // Each pair names a template variable and the column that fills it. The names do not follow
    // one pattern, for example xsje2 is filled from jb_xfje, so both sides need checking when a
    // pair is added.
    const QList<QPair<const char*, const char*>> variables = {
        {"aname", "a_name"},   {"czk", "jb_czkje"},       {"xj", "jb_xjje"},       {"thje", "jb_thje"},
        {"yhk", "jb_yhkje"},   {"rkje", "jb_rkje"},       {"djq", "jb_djqje"},     {"ckje", "jb_ckje"},
        {"wx", "jb_wxje"},     {"zfb", "jb_zfbje"},       {"xsje", "jb_xsje"},     {"mlje", "jb_mlje"},
        {"zlje", "jb_zlje"},   {"xj2", "jb_xjje2"},       {"yhk2", "jb_yhkje2"},   {"wx2", "jb_wxje2"},
        {"zfb2", "jb_zfbje2"}, {"xsje2", "jb_xfje"},      {"zlje2", "jb_zlje2"},   {"yjje", "jb_yjje"},
        {"sjje", "jb_sjje"},   {"stime", "jb_begintime"}, {"etime", "jb_endtime"}, {"note", "jb_note"}};
    for (const auto& [variable, column] : variables)
        report.setVariable(variable, report::quoted(row.textAt(0, row.columnIndex(column))));
    // With the preview setting on, the slip is only shown here; otherwise it goes to the printer
    // without a dialog.
    if (preview)
        report.showPreview();
    else
        report.print(report::PrintMode::WithoutDialog);
}

void TF_Posxs_Hb::btnSearchClick() {
    const QString chosen = comAdmin->currentText();
    // The "所有操作员" entry is recognised by its text and turned into an empty operator name for the
    // statement. The text must stay equal to the item that FormActivate adds.
    Q_Poshb.setStatement(
        handOversStatement(date1->date(), date2->date(), chosen == "所有操作员" ? QString() : chosen));
    Q_Poshb.open();
    cxGrid->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    QList<forms::ColumnSpec> columns{
        {"a_name", "操作员", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"jb_begintime", "开始时间"},
        {"jb_endtime", "结束时间"}};
    // These columns share the money format and a sum in the footer, so a further amount needs only
    // another pair here. The note is appended afterwards to stay last.
    for (const auto& [column, caption] : QList<QPair<const char*, const char*>>{{"jb_xjje", "现金"},
                                                                                {"jb_yhkje", "银行卡"},
                                                                                {"jb_thje", "退货金额"},
                                                                                {"jb_rkje", "入款金额"},
                                                                                {"jb_ckje", "出款金额"},
                                                                                {"jb_mlje", "抹零金额"},
                                                                                {"jb_wxje", "微信金额"},
                                                                                {"jb_zfbje", "支付宝金额"},
                                                                                {"jb_zlje", "找零金额"},
                                                                                {"jb_xsje", "销售金额"},
                                                                                {"jb_yjje", "应交金额"},
                                                                                {"jb_sjje", "实交金额"}})
        columns << forms::ColumnSpec{column, caption, ColumnFormat::Money, PriceTag::None, ui::Summary::Sum};
    columns << forms::ColumnSpec{"jb_note", "备注"};
    forms::applyColumns(cxGrid, columns);
    // The id is hidden but must stay in the result, because btnViewClick reads it from the focused
    // row. The null check skips a name for which the grid has no column.
    for (const char* hidden : {"id", "jb_czkje", "jb_djqje", "jb_xjje2", "jb_yhkje2", "jb_wxje2", "jb_zfbje2",
                               "jb_zlje2", "jb_xfje"})
        if (ui::GridColumn* column = cxGrid->column(hidden)) column->setVisible(false);
}

void TF_Posxs_Hb::btnViewClick() {
    const int row = cxGrid->focusedRow();
    // Without a focused row in an open, non-empty list there is no id to print, so the click does
    // nothing.
    if (row < 0 || !Q_Poshb.isOpen() || cxGrid->shownRowCount() == 0) return;
    prinJbxp(cxGrid->value(row, "id").toLongLong());
}

void TF_Posxs_Hb::btnExportClick() {
    // An empty list ends here, before the export dialog opens.
    if (cxGrid->shownRowCount() == 0) return;
    cxGrid->exportWithDialog("历次交班记录");
}

// The history is not kept for the next showing: the form opens on the first page again, and
// choosing the second runs a new search.
void TF_Posxs_Hb::FormClose() {
    Q_Poshb.close();
}

} // namespace till
