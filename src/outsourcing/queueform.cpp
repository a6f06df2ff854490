/*
 * Drives both scheduling windows and their remark dialogs from one QueueSide record, which
 * supplies table columns, captions, templates and questions. A search calls the view's statement
 * lambda, which reads period, partner and number boxes through filter(). Actions take ids from the
 * focused grid row, run a queue rule that may throw a Refusal, and then search again so that the
 * grid follows the database. The remark dialog gets its document and line through the session's
 * dialog values, which the form sets just around opening it. Forms and dialogs hold the QueueSide
 * by reference, so it must outlive them.
 */
#include "outsourcing/queueform.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/billprint.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace outsourcing {

namespace {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;

ColumnSpec counted(const QString& field, const QString& caption) {
    return {field, caption, ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"};
}
ColumnSpec quantity(const QString& field, const QString& caption) {
    return {field, caption, ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum};
}

// Appends label and box to the given row and returns the box, so the caller can keep it and
// connect its return key. The owner becomes the Qt parent and deletes both.
QLineEdit* addNumberBox(QHBoxLayout* row, QWidget* owner, const char* name) {
    QLineEdit* box = ui::makeCodeEdit(owner, name, 64);
    row->addWidget(new QLabel("单据号：", owner));
    row->addWidget(box);
    return box;
}

const QString cancelQuestion =
    "您的操作将取消该单据的排单，可以在历史排单\r\n\r\n中恢复被误取消的排单！确定取消吗？";
// Asked for a single sales line, whereas a restore from the history tab reopens every line of the
// document.
const QString cancelGoodsQuestion =
    "您的操作将取消该商品的排单，即该商品的\r\n\r\n销售业务已结束！确定取消吗？";

// Runs a rule and shows its refusal; false when it refused.
template <class Action> bool runRule(Action action) {
    // Only a Refusal is turned into a message and false. Any other exception, such as one for a
    // failed database call, passes on to the caller.
    try {
        action();
        return true;
    } catch (const business::Refusal& refusal) {
        ui::showRefusal(refusal.message());
        return false;
    }
}

} // namespace

QueueForm::QueueForm(const QueueSide& side, QWidget* parent)
    : forms::QueryForm(side.caption, parent), side_(side) {
    setObjectName(side.formName);
    setMonthShortcutToMonthEnd(true);
    addPartnerBox(side.sales ? Partner::Customer : Partner::Supplier, side.partnerLabel);
    // viewDocument returns at once on sales, so its button is hidden there.
    btnView->setVisible(!side.sales);
    btnCancel = ui::makeButton(this, "取消排序", "btnCancel");
    btnModi = ui::makeButton(this, "修改", "btnModi");
    btnCancelGoods = ui::makeButton(this, "取消商品", "btnCancelGoods");
    btnRestore = ui::makeButton(this, "恢复排单", "btnRestore");
    // Position 0 of the command bar keeps its widget; the four buttons take positions 1 to 4 in
    // the order listed.
    int at = 1;
    for (QPushButton* button : {btnCancel, btnModi, btnCancelGoods, btnRestore})
        commandBar()->insertWidget(at++, button);
    connect(btnCancel, &QPushButton::clicked, this, &QueueForm::btnCancelClick);
    connect(btnModi, &QPushButton::clicked, this, &QueueForm::btnModiClick);
    connect(btnCancelGoods, &QPushButton::clicked, this, &QueueForm::btnCancelGoodsClick);
    connect(btnRestore, &QPushButton::clicked, this, &QueueForm::btnRestoreClick);
    declareViews();
}

// Builds the three views, their search boxes and columns, and the queue's context menu. The
// addView calls must stay in the order of ViewIndex, because view(Open), view(HistoryDetail) and
// view(HistorySummary) look them up by that number.
void QueueForm::declareViews() {
    const QueueSide& s = side_;
    const ViewOptions entered{.periodCaption = "开单日期："};
    addView(s.caption, entered);
    addView("明细表", entered);
    addView("汇总表", entered);
    // The two history views share one tab, one strip and one number box. From here on a tab number
    // (0 or 1) is not the same thing as a ViewIndex (0 to 2).
    historyGroup_ = groupViews("历史排单", {HistorySummary, HistoryDetail});

    auto* row = new QHBoxLayout;
    tDjh = addNumberBox(row, view(Open).page, "tDjh");
    row->addStretch();
    view(Open).strip->addLayout(row);
    tDjh2 = addNumberBox(group(historyGroup_).strip, group(historyGroup_).page, "tDjh2");
    group(historyGroup_).strip->addStretch();
    for (QLineEdit* box : {tDjh, tDjh2})
        connect(box, &QLineEdit::returnPressed, this, [this] { searchCurrent(); });
    // Connected after the tabs and boxes exist: Qt also emits currentChanged when a first tab is
    // added, and cxPageChange leads to a search that reads those boxes.
    connect(cxTab, &QTabWidget::currentChanged, this, &QueueForm::cxPageChange);

    const QString partnerCaption = s.sales ? "客户名称" : "供货商名称";
    const QList<ColumnSpec> goods{{"g_sn", "商品编号"}, {"g_name", "商品名称"}};
    const QList<ColumnSpec> kinds{{"dw_name", "单位"}, {"gg_name", "规格型号"}, {"color_name", "颜色"}};

    View& open = view(Open);
    // The lambda calls filter() when it runs, not while the view is declared, so it picks up what
    // the boxes hold at that moment.
    open.statement = [this] { return openQueueLines(side_, filter(Open)); };
    open.numberColumn = "gl_djh";
    open.templateName = s.openTemplate;
    // cxGridCellClick and searched() look for the field names plan_up and plan_down, so a change
    // of either name must be made in all three places.
    open.columns = {{"plan_up", "上移"},
                    {"plan_down", "下移"},
                    counted(s.partnerName, partnerCaption),
                    {s.headerDate, "开单日期"},
                    {"gl_djh", s.sales ? "销售单号" : "采购单号"}};
    if (s.sales) open.columns << ColumnSpec{"ls_fdmc", "制造单号"};
    open.columns << ColumnSpec{"u_name", s.sales ? "销售员" : "采购员"} << goods << kinds
                 << quantity(s.ordered, s.sales ? "订单数量" : "进货数量")
                 << quantity(s.received, s.sales ? "已交货" : "已到货")
                 << quantity("wjh", s.sales ? "未交付" : "未到货")
                 << ColumnSpec{s.expectedDate, s.sales ? "要求交货期" : "预计到货日期"}
                 << ColumnSpec{s.actualDate, s.sales ? "实际交货日期" : "实际到货日期"}
                 << ColumnSpec{"ck_name", s.sales ? "出货仓库" : "收货仓库"};
    if (s.sales) open.columns << ColumnSpec{"jg_ddbh", "订单编号"};
    open.columns << ColumnSpec{"plan_note", "备注"};

    View& detail = view(HistoryDetail);
    detail.statement = [this] { return historyQueueLines(side_, filter(HistoryDetail)); };
    detail.numberColumn = "gl_djh";
    detail.templateName = s.detailTemplate;
    detail.columns = {
        counted(s.partnerName, partnerCaption), {s.headerDate, "开单日期"}, {"gl_djh", "单据号"}};
    if (s.sales) detail.columns << ColumnSpec{"ls_fdmc", "制造单号"};
    detail.columns << goods << quantity(s.ordered, s.sales ? "订单数量" : "进货数量")
                   << quantity(s.received, s.sales ? "已交货" : "已到货")
                   << quantity("wjh", s.sales ? "未交货" : "未到货") << quantity(s.cancelled, "已取消")
                   << ColumnSpec{s.expectedDate, s.sales ? "要求交货日期" : "预计到货日期"}
                   << ColumnSpec{s.actualDate, s.sales ? "实际交货日期" : "实际到货日期"} << kinds
                   << ColumnSpec{"ck_name", "仓库名称"};
    if (s.sales) detail.columns << ColumnSpec{"jg_ddbh", "订单编号"};
    detail.columns << ColumnSpec{"u_name", "经办人"} << ColumnSpec{"plan_note", "备注"};

    View& summary = view(HistorySummary);
    summary.statement = [this] { return historyQueueTotals(side_, filter(HistorySummary)); };
    // A total covers goods, partner and unit and can join lines of several documents. No
    // numberColumn is set for that reason, and btnRestoreClick turns this view down.
    summary.templateName = s.summaryTemplate;
    summary.columns = {counted(s.partnerName, partnerCaption)};
    // These quantity fields have fixed names on both sides, unlike the detail view, which takes
    // its column names from the QueueSide. historyQueueTotals has to deliver them under these
    // names.
    summary.columns << goods << kinds << quantity("lssl", "订单数量") << quantity("cksl", "交货数量")
                    << quantity("wjh", "未交货") << quantity("qxsl", "取消数量");

    ui::Grid* grid = open.grid;
    // Qt reports the model column, which hidden columns do not shift, so it can index
    // grid->columns() as long as that list keeps the model's order.
    connect(grid->view(), &QTableView::clicked, this, [this, grid](const QModelIndex& index) {
        const QList<ui::GridColumn*> columns = grid->columns();
        if (index.column() >= 0 && index.column() < columns.size())
            cxGridCellClick(columns.at(index.column())->fieldName());
    });
    // The queue's own menu takes the place of the frame's export item on the first tab.
    gridMenu = new QMenu(this);
    gridMenu->setObjectName("PopupMenu1");
    gridMenu->addAction("单据上移(&W)", this, &QueueForm::btnUpClick);
    gridMenu->addAction("单据下移(&X)", this, &QueueForm::btnDownClick);
    gridMenu->addAction("修改备注(&Y)", this, &QueueForm::btnModiClick);
    gridMenu->addAction("取消排单(&Z)", this, &QueueForm::btnCancelClick);
    // With null receiver and slot this removes every connection of the grid's rightClicked signal.
    // It has to come before the connect below, or the new menu would be cut off too.
    disconnect(grid, &ui::Grid::rightClicked, nullptr, nullptr);
    connect(grid, &ui::Grid::rightClicked, this, [this, grid](const QPoint& at) {
        // editing_ is read at each right click because activated() sets it only after the
        // constructor has built this menu.
        if (editing_ && grid->shownRowCount() > 0) gridMenu->popup(at);
    });
}

QueueFilter QueueForm::filter(int index) const {
    QueueFilter f;
    f.begin = periodBegin(index);
    f.end = periodEnd(index);
    const QString typed = business::cleanInput(partnerBox->text().trimmed());
    // The typed text only decides whether to filter; the value used is the partner's code. An
    // empty box, or one of the side's texts for all partners, leaves f.partner empty, which stands
    // for all.
    if (!typed.isEmpty() && !side_.allPartners.contains(typed)) f.partner = partnerCode();
    // Both history views read tDjh2, so switching between detail and totals keeps the same number
    // filter.
    f.number = keyword(index == Open ? tDjh : tDjh2);
    return f;
}

void QueueForm::activated() {
    tDjh->clear();
    tDjh2->clear();
    // The partner stays in force from one showing to the next.
    if (!keptPartnerName_.isEmpty()) setPartner(keptPartnerCode_, keptPartnerName_);
    chooseView(HistoryDetail, true);
    // The right is read afresh at each showing. btnCancelGoods and btnRestore are not disabled
    // here; their handlers call requireQueueRight on the click and show the refusal.
    editing_ = mayEditQueue();
    btnModi->setEnabled(editing_);
    btnCancel->setEnabled(editing_);
    showButtonsOfTab(0);
}

// Keeps code and name together, read before the base class closes the form. activated() puts them
// back only when the name is not empty.
void QueueForm::FormClose() {
    keptPartnerCode_ = partnerCode();
    keptPartnerName_ = partnerBox->text();
    forms::QueryForm::FormClose();
}

// Applies the editing right to the move links after a search of the first view. column() may
// return null, so each link is checked before use.
void QueueForm::searched(int index) {
    if (index != Open) return;
    for (const char* link : {"plan_up", "plan_down"})
        if (ui::GridColumn* column = view(Open).grid->column(link)) column->setVisible(editing_);
}

// Takes a tab number, not a ViewIndex. Tab 0 shows btnCancel and btnModi, plus btnCancelGoods on
// sales; tab 1 shows btnRestore in their place.
void QueueForm::showButtonsOfTab(int tab) {
    const bool first = tab == 0;
    btnView->setVisible(!side_.sales);
    btnCancel->setVisible(first);
    btnModi->setVisible(first);
    btnCancelGoods->setVisible(first && side_.sales);
    btnRestore->setVisible(!first);
}

void QueueForm::cxPageChange(int tab) {
    // A tab change made while the form is being activated is ignored, as activated() sets up the
    // buttons itself.
    if (activating()) return;
    showButtonsOfTab(tab);
    hidePartnerPanel();
    searchCurrent();
}

// Reads the focused row from the query's result, not from the grid's display. With no focus, a
// closed query or a row past the end of the result it returns an empty string.
QString QueueForm::focusedText(int index, const char* column) const {
    const View& v = view(index);
    const int row = v.grid->focusedRow();
    if (row < 0 || !v.query->isOpen() || row >= v.query->recordCount()) return QString();
    return v.query->data().textAt(row, v.query->data().columnIndex(column));
}

// An empty or non-numeric text converts to 0, which the callers take as "no row" and stop.
qlonglong QueueForm::focusedValue(int index, const char* column) const {
    return focusedText(index, column).toLongLong();
}

// Searches again and focuses the first shown line of the document, even if another of its lines
// had the focus before. If the filter no longer lists the document, the focus stays where the
// search left it.
void QueueForm::reopenAt(const QString& number) {
    search(Open);
    ui::Grid* grid = view(Open).grid;
    for (int position = 0; position < grid->shownRowCount(); ++position) {
        // A position on screen is not a data row once rows are sorted or filtered; value() and
        // setFocusedRow() are given the data row.
        const int row = grid->shownRow(position);
        if (grid->value(row, "gl_djh").toString() == number) {
            grid->setFocusedRow(row);
            return;
        }
    }
}

void QueueForm::cxGridCellClick(const QString& field) {
    if (field == "plan_up")
        btnUpClick();
    else if (field == "plan_down")
        btnDownClick();
}

void QueueForm::move(bool up) {
    // Without the right the links are hidden and a click on them moves nothing.
    if (!editing_ || view(Open).grid->shownRowCount() == 0) return;
    // Id and number are read before the move, because reopenAt runs a new search that replaces the
    // result they come from.
    const qlonglong id = focusedValue(Open, "id");
    const QString number = focusedText(Open, "gl_djh");
    if (id == 0) return;
    bool moved = false;
    if (!runRule([&] { moved = moveInQueue(id, up); })) return;
    // The neighbour may be hidden by the filter, so a successful move can leave the list looking
    // the same. With documents at 5, 6 and 7 and the one at 6 filtered out, moving 7 up swaps it
    // with 6, and it still shows after 5.
    if (moved) reopenAt(number);
}

void QueueForm::btnUpClick() {
    move(true);
}

void QueueForm::btnDownClick() {
    move(false);
}

void QueueForm::btnModiClick() {
    if (!editing_ || view(Open).grid->shownRowCount() == 0) return;
    const QString number = focusedText(Open, "gl_djh");
    // id2 identifies the order line, while id is the queue row that the document's lines share.
    // The remark dialog needs the line because the date it sets belongs to that line alone.
    const QString line = focusedText(Open, "id2");
    if (number.isEmpty()) return;
    int result = QDialog::Rejected;
    {
        // The inner block limits the hand-over to the dialog's run;
        // QueueRemarkDialog::FormActivate reads both values from the session.
        business::DialogScope scope{{&business::Session::dialogKey, number},
                                    {&business::Session::dialogExtra, line}};
        result = ui::openForm(side_.remarkForm);
    }
    if (result == QDialog::Accepted) reopenAt(number);
}

void QueueForm::btnCancelClick() {
    if (view(Open).grid->shownRowCount() == 0) return;
    // The right is checked before the question, so a user without it is refused straight away and
    // not asked to confirm first.
    if (!runRule([] { requireQueueRight("取消排序"); })) return;
    const qlonglong id = focusedValue(Open, "id");
    const QString number = focusedText(Open, "gl_djh");
    if (id == 0 || !ui::askYesNo(cancelQuestion)) return;
    runRule([&] { cancelScheduling(side_, id, number); });
    // Runs after a refusal as well, so the list shows the queue as it now stands.
    search(Open);
}

void QueueForm::btnCancelGoodsClick() {
    if (!side_.sales || view(Open).grid->shownRowCount() == 0) return;
    if (!runRule([] { requireQueueRight("取消商品"); })) return;
    // Takes the line's id2, not the queue id, so the document's other lines stay open.
    const qlonglong line = focusedValue(Open, "id2");
    if (line == 0 || !ui::askYesNo(cancelGoodsQuestion)) return;
    runRule([&] { closeQueueLine(line); });
    search(Open);
}

void QueueForm::btnRestoreClick() {
    if (currentView() == HistorySummary) {
        ui::showInfo("恢复排单操作只能在“明细表”进行。");
        return;
    }
    if (currentView() != HistoryDetail || view(HistoryDetail).grid->shownRowCount() == 0) return;
    if (!runRule([] { requireQueueRight("恢复排单"); })) return;
    // Any line of the document will do: the restore works on the queue row and document number,
    // not on the focused line.
    const qlonglong id = focusedValue(HistoryDetail, "id");
    const QString number = focusedText(HistoryDetail, "gl_djh");
    if (id == 0 || !ui::askYesNo(side_.restoreQuestion)) return;
    runRule([&] { restoreScheduling(side_, id, number); });
    search(HistoryDetail);
}

// Previews a purchase order as a report: its lines become the dataset, while header, partner and
// company details become variables.
void QueueForm::viewDocument(const QString& number) {
    if (side_.sales || number.isEmpty()) return;
    db::Query lines("Q_GoodsPrin", &schema::database());
    lines.setStatement(forms::openBillLines(number, "CJ"));
    lines.open();
    // The left joins keep the header when warehouse, user, supplier or queue row is absent.
    // Several queue rows for one number would multiply the result; with two of them, the order and
    // limit keep the remark of the one with the lower pd.id.
    const db::ResultSet header = schema::database().select(db::Statement(
        "select s.ghs_name, s.ghs_lxr, s.ghs_tele, s.ghs_address, ck.ck_name, h.j_jhrq, h.j_note, h.j_sn2, "
        "u.u_name, h.j_dhdid, pd.plan_note, h.j_checker, h.j_yfje, h.j_sfje from jxc_jhd h left join "
        "jxc_ckxx ck "
        "on ck.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn left join jxc_ghsxx s on "
        "s.ghs_sn=h.ghs_sn "
        "left join jxc_planpd pd on pd.gl_djh=h.j_sn where h.j_sn=? order by h.id, pd.id limit 1",
        {number}));
    // When no header row was found, each value read through this lambda is an empty text and the
    // report still opens.
    auto value = [&header](const char* column) {
        return header.isEmpty() ? QString() : header.textAt(0, header.columnIndex(column));
    };
    report::Report report;
    report.loadTemplate("cgpd.fr3");
    const business::SystemParams& p = business::systemParams();
    // The purchase prints as its own form shows it.
    const QList<QPair<QString, QString>> variables =
        forms::withoutHiddenBillVariables({{"comName", p.c_name},
                                           {"comTele", p.c_tele},
                                           {"comAddress", p.c_address},
                                           {"ghsName", value("ghs_name")},
                                           {"ghsLxr", value("ghs_lxr")},
                                           {"ghsTele", value("ghs_tele")},
                                           {"ghsAddress", value("ghs_address")},
                                           {"ckName", value("ck_name")},
                                           {"jhDate", value("j_jhrq")},
                                           {"Note", value("j_note")},
                                           {"gldjh2", value("j_sn2")},
                                           {"uName", value("u_name")},
                                           {"jhrq", value("j_dhdid")},
                                           {"planNote", value("plan_note")},
                                           {"chkName", value("j_checker")},
                                           {"yf", business::moneyToChinese(value("j_yfje"))},
                                           {"sf", business::moneyToChinese(value("j_sfje"))}},
                                          "CJ");
    for (const auto& [name, text] : variables)
        report.setVariable(name, report::quoted(text));
    // The report is bound to the query itself, so lines is closed only after the preview call has
    // returned.
    report.bindDataset("frxDBDataset1", lines);
    report.showPreview();
    lines.close();
}

// ---- the remark dialogs ----

QueueRemarkDialog::QueueRemarkDialog(const QueueSide& side, QWidget* parent)
    : ui::RecordDialog(parent, side.remarkForm, "设置排单-备注"), side_(side) {
    using ui::RecordField;
    lblDjh = new QLabel(this);
    lblDjh->setObjectName("lblDjh");
    fieldLayout()->addRow("单据号：", lblDjh);
    addField(RecordField::date(side.sales ? "交货日期：" : "到货日期：", "tDate", "date"));
    fieldLayout()->addRow(
        QString(), new QLabel(side.sales ? "只修改当前商品的交货日期" : "只修改当前商品的到货日期", this));
    // These two fields exist on sales only, so FormActivate and acceptRecord test side_.sales
    // before asking for them.
    if (side.sales) {
        addField(RecordField::text("制造单号：", "tZzdh", "ls_fdmc", 32));
        addField(RecordField::text("订单编号：", "tDdbh", "jg_ddbh", 32));
    }
    addField(RecordField::text("备注：", "tNote", "plan_note", 32));
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
}

// Loads the remark by the number and line id left in the session, so the dialog has to be opened
// while the caller's DialogScope is alive. The loaded values stay in remark_ as the base for
// saving.
void QueueRemarkDialog::FormActivate() {
    remark_ = queueRemarkOf(side_, business::session().dialogKey,
                            business::session().dialogExtra.toLongLong(), QDate::currentDate());
    lblDjh->setText(remark_.number);
    // The cast is unchecked and relies on tDate having been added as a date field in the
    // constructor.
    static_cast<QDateEdit*>(field("tDate"))->setDate(remark_.date);
    textField("tNote")->setText(remark_.note);
    if (side_.sales) {
        textField("tZzdh")->setText(remark_.manufacturingOrder);
        textField("tDdbh")->setText(remark_.orderNumber);
    }
}

bool QueueRemarkDialog::acceptRecord() {
    // Starting from the loaded copy carries over the number, the line id and, on purchases, the
    // two order numbers that have no field. remark_ itself is not altered, so a second try after a
    // refusal starts from the same values.
    QueueRemark changed = remark_;
    changed.date = static_cast<QDateEdit*>(field("tDate"))->date();
    changed.note = textField("tNote")->text();
    if (side_.sales) {
        changed.manufacturingOrder = textField("tZzdh")->text();
        changed.orderNumber = textField("tDdbh")->text();
    }
    try {
        saveQueueRemark(side_, changed);
    } catch (const business::Refusal& refusal) {
        refuse(refusal.message());
        return false;
    }
    return true;
}

void registerQueueForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // Each lambda copies the pointer, not the loop variable, so it stays valid after the loop
    // while the QueueSide lives. The names registered must be those used for opening: btnModiClick
    // finds its dialog through remarkForm.
    for (const QueueSide* side : {&purchaseQueue(), &salesQueue()}) {
        registry.add(side->formName, [side] { return new QueueForm(*side); });
        registry.add(side->remarkForm, [side] { return new QueueRemarkDialog(*side); });
    }
}

} // namespace outsourcing
