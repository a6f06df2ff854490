/*
 * Turns the shared document form into the entry of products coming back from outsourced
 * processing. The constructor hands texts and columns to the base and adds the processor fields,
 * the two totals and the account panel; the overrides then supply queries, checks and dialogs.
 * Rows of jxc_wfshd with a null ws_status are the lines under entry, those with ws_status 0 the
 * pending ones. The picker and the line editor change lines in the database, openGridViewData
 * brings them back into the grid, and linesReread sets the lock and the totals.
 */
#include "outsourcing/wfsh.h"

#include "business/documentkind.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "outsourcing/processorfields.h"
#include "outsourcing/receipts.h"
#include "outsourcing/wfsh_add.h"
#include "platform/db/valuetext.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace outsourcing {

namespace {

forms::DocumentTexts receiptTexts() {
    return {.caption = "外发收货",
            .entryTab = "外发收货单",
            .pendingTab = "待审核外发收货单",
            .noLines = "单据中没有收货信息，不能保存！",
            .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                   "保存后如果有问题可以在“外发查询”功能中取消审核！",
            .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                               "处于“未审核”状态的外发收货单，可以在“待审核外发\r\n\r\n"
                               "收货单”面板中，进行审核操作！",
            .deleteLineQuestion = "您确定要删除当前选中的产品吗！",
            .deleteLog = "删除外发收货单：",
            .savedLogUnit = QString(),
            .pendingListTemplate = "wfshdsh.fr3"};
}

// The line amount is the amount due (ws_yfje), not the amount paid (ws_sfje), which the frame is
// not told about here.
forms::DocumentColumns receiptColumns() {
    return {.note = "ws_note",
            .handler = "u_sn",
            .lineQuantity = "ws_sl",
            .linePrice = "ws_dj",
            .lineAmount = "ws_yfje",
            .handlerRole = "u_cg"};
}

// Only "0" and "False" in upper or lower case switch accounts off; any other value, an empty one
// included, counts as in use.
bool accountsInUse() {
    const QString value = business::systemParams().cs_xjyh;
    return value != "0" && value.compare("False", Qt::CaseInsensitive) != 0;
}

} // namespace

// The result of documentKind is dereferenced at once, so the kind "WS" has to be known before the
// form is built.
TF_Wfsh::TF_Wfsh(QWidget* parent)
    : forms::DocumentForm(*business::documentKind("WS"), receiptTexts(), receiptColumns(), parent) {
    setObjectName("TF_Wfsh");
    setPendingSearchCaption("请输入单据相关信息进行查询：");
    addPendingNote("说明：\n“待审核”的外发收货单只有变成“已审核”状态后，\n"
                   "才能使库存量、账务等信息发生变化。“已审核”状态\n"
                   "的单据不允许再修改，“待审核”的允许修改。");
    setHeaderCaptions({.date = "开单日期：", .warehouse = "收货仓库："});
    // The cast gives null for any other layout class, and the rows below are added through this
    // pointer, so the header area has to keep a QGridLayout.
    auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout());
    processor_ = new ProcessorFields(headerArea(), grid, cxTab1);
    // These four public pointers only repeat the widgets held by processor_, so that other code
    // can reach them on the form itself.
    tghs = processor_->tghs;
    btnSeleGhs = processor_->btnSeleGhs;
    comDept = processor_->comDept;
    RzPanelGhs = processor_->RzPanelGhs;

    tyfje = new QLineEdit(headerArea());
    tyfje->setObjectName("tyfje");
    tyfje->setReadOnly(true);
    tsfje = new QLineEdit(headerArea());
    tsfje->setObjectName("tsfje");
    tsfje->setReadOnly(true);
    // QLineEdit has no signal for gaining focus, so an event filter watches for it. A read-only
    // field still takes focus, which is what lets this one open the account panel.
    tsfje->installEventFilter(this);
    // Read after ProcessorFields was given the grid, so the totals land below whatever rows it
    // holds by then.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel("应付金额：", headerArea()), row, 0);
    grid->addWidget(tyfje, row, 1);
    grid->addWidget(new QLabel("实付金额：", headerArea()), row, 2);
    grid->addWidget(tsfje, row, 3);
    RzPanelYhzh = new QFrame(cxTab1);
    RzPanelYhzh->setObjectName("RzPanelYhzh");
    auto* accountRow = new QHBoxLayout(RzPanelYhzh);
    comYhzh = new QComboBox(RzPanelYhzh);
    comYhzh->setObjectName("comYhzh");
    btnYhzhClose = ui::makeButton(RzPanelYhzh, "X", "btnYhzhClose");
    accountRow->addWidget(new QLabel("同时选择付款账户：", RzPanelYhzh));
    accountRow->addWidget(comYhzh, 1);
    accountRow->addWidget(btnYhzhClose);
    cxTab1->layout()->addWidget(RzPanelYhzh);
    RzPanelYhzh->hide();
    connect(btnYhzhClose, &QPushButton::clicked, this, &TF_Wfsh::btnYhzhCloseClick);
    // Moving the focus into the lines closes the account panel again, see eventFilter.
    gridLines->installEventFilter(this);

    btnAdd->setText("选择外发加工单(F2)");
    btnImportExport->hide();
    setBarcodePanelOffered(false);
    // Lines are added, changed and deleted only on the receipt under entry.
    btnAdd2->hide();
    btnModi2->hide();
    btnDel2->hide();
    declareColumns();
}

// Runs in the constructor and again from fillDefaults, so it must stay repeatable: it hands over
// complete lists and adds nothing to earlier ones.
void TF_Wfsh::declareColumns() {
    using forms::ColumnFormat;
    using forms::ColumnSpec;
    using forms::PriceTag;
    // The field names must match what the three statements return: lines from linesStatement,
    // where wf_sl comes from the joined order row, pendingLines from pendingLinesStatement and
    // pending from pendingStatement. Each Money column also carries PriceTag::CostPrice, so a new
    // price or amount column needs that tag too.
    setGridColumns(
        {.lines = {{"g_sn", "产品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
                   {"g_name", "产品名称"},
                   {"dw_name", "单位"},
                   {"gg_name", "规格型号"},
                   {"color_name", "颜色"},
                   {"wf_sl", "外发数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                   {"ws_dj", "加工单价", ColumnFormat::Money, PriceTag::CostPrice},
                   {"ws_sl", "收货数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                   {"ws_yfje", "应付金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
                   {"ws_sfje", "实付金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
                   {"gl_djh2", "外发单号"}},
         .pendingLines = {{"pl_gsn", "配料编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count,
                           "记录数：0"},
                          {"g_name", "配料名称"},
                          {"gg_name", "规格型号"},
                          {"dw_name", "单位"},
                          {"color_name", "颜色"},
                          {"pl_sl", "单位数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                          {"pl_cb", "单位成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
                          {"pl_zcb", "总成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
                          {"pl_zsl", "需要数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                          {"pl_type", "配料类型"}},
         .pending = {
             {"gl_djh", "收货单号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
             {"ws_shrq", "收货日期"},
             {"g_sn", "产品编号"},
             {"g_name", "产品名称"},
             {"ws_sl", "收货数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
             {"ws_dj", "加工单价", ColumnFormat::Money, PriceTag::CostPrice},
             {"ws_yfje", "应付金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
             {"ws_sfje", "实付金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
             {"ghs_name", "厂商名称"},
             {"gl_djh2", "加工单号"},
             {"ck_name", "收货仓库"},
             {"a_name", "操作员"},
             {"u_name", "经办人"},
             {"ws_note", "备注"}}});
}

void TF_Wfsh::fillDefaults() {
    processor_->fillDepartments();
    forms::fillComboOrdered(comYhzh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    // Without accounts the index is -1 and the current text is empty, so headerValues then
    // supplies an empty ws_kmmc.
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    declareColumns();
}

void TF_Wfsh::entryPrepared() {
    processor_->reset();
    RzPanelYhzh->hide();
    tyfje->setText("0");
    tsfje->setText("0");
    // Comes last because it replaces the zeros with the totals stored for the current number and
    // derives the lock from the line count.
    linesReread();
}

// ---- processor, department and account ----

void TF_Wfsh::tghsKeyUp() {
    processor_->showPanel();
}

void TF_Wfsh::btnSeleGhsClick() {
    processor_->showPanel();
}

void TF_Wfsh::supplierChosen(const QString& code, const QString& name) {
    processor_->chosen(code, name);
}

const QString& TF_Wfsh::supplierCode() const {
    return processor_->code();
}

QString TF_Wfsh::departmentCode() const {
    return processor_->departmentCode();
}

bool TF_Wfsh::keyTaken(int key) {
    return processor_->handleKey(key);
}

void TF_Wfsh::tsfjeEnter() {
    if (accountsInUse()) RzPanelYhzh->show();
}

void TF_Wfsh::btnYhzhCloseClick() {
    RzPanelYhzh->hide();
}

// Only observes focus changes: the event goes on to the base in every case, so the field or grid
// still receives its focus and the base's own filtering keeps working.
bool TF_Wfsh::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == tsfje) tsfjeEnter();
        if (watched == gridLines) btnYhzhCloseClick();
    }
    return forms::DocumentForm::eventFilter(watched, event);
}

// ---- lines ----

db::Statement TF_Wfsh::linesStatement(const QString& number, bool ownLinesOnly) const {
    // The min(id) subselects let at most one goods row and one order row join each line. With a
    // plain join on g_sn, a product code stored twice in jxc_goods would show a line of 10 twice
    // and raise the column sum to 20. The left joins keep a line whose product or order row is not
    // found.
    db::Statement select(
        "select l.*, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, w.wf_sl, w.wf_dj from jxc_wfshd l "
        "left join jxc_goods g on g.id=(select min(id) from jxc_goods where g_sn=l.g_sn) left join jxc_wfjgd "
        "w "
        "on w.id=(select min(id) from jxc_wfjgd where gl_djh=l.gl_djh2 and g_sn=l.g_sn) where l.gl_djh=?",
        {number});
    // Narrows the result to the operator's own lines still under entry. The values are bound in
    // the order of the question marks, number first and a_name second, so a further condition must
    // keep text and binding in step.
    if (ownLinesOnly) {
        select.sql += " and l.a_name=? and l.ws_status is null";
        select.bind(business::session().a_name);
    }
    // Has to be appended after the optional condition, as SQL takes no condition behind the order
    // clause.
    select.sql += " order by l.id";
    return select;
}

// The lock follows the line count, so with no lines left the processor and department can be
// chosen again. The totals are asked for by bill number instead of being added up from the grid.
void TF_Wfsh::linesReread() {
    // Processor and department stay those of the first line taken.
    processor_->setLocked(lineCount() > 0);
    const ReceiptTotals totals = receiptTotals(billNo());
    tyfje->setText(db::plainNumber(totals.due));
    tsfje->setText(db::plainNumber(totals.paid));
}

// The number used by the picker can differ from the one on screen; the form then switches to it
// before the lines are read, otherwise the grid would read the old number. An empty number keeps
// the current one.
void TF_Wfsh::pickerConfirmed(const QString& number) {
    if (!number.isEmpty() && number != billNo()) showNumber(number);
    openGridViewData();
}

void TF_Wfsh::openGoodsPicker(Target target) {
    if (target != Target::Entry) return;
    auto* picker = ui::FormRegistry::instance().formAs<TF_Wfsh_Add>("TF_Wfsh_Add");
    // Without a registered picker it is opened by name and this method rereads nothing itself; a
    // confirmed picker does that through pickerConfirmed. A registered one is shown modally and
    // the lines are read again however it was closed.
    if (!picker) {
        ui::openForm("TF_Wfsh_Add");
        return;
    }
    ui::showModal(*picker);
    openGridViewData();
}

void TF_Wfsh::openLineEditor(Target target, qlonglong lineId) {
    if (target != Target::Entry) return;
    // The editor finds its row by product and order number, not by line id, so both are looked up
    // first. If the line no longer exists, nothing opens.
    const db::ResultSet line =
        schema::database().select(db::Statement("select g_sn, gl_djh2 from jxc_wfshd where id=?", {lineId}));
    if (line.isEmpty()) return;
    {
        // TF_Wfsh_Sele reads these three session values when it is activated; "cpjg" makes it load
        // the row from jxc_wfshd, not a staged one. The block ends the scope object's life before
        // the lines are reread.
        business::DialogScope scope{{&business::Session::dialogMode, "cpjg"},
                                    {&business::Session::dialogKey, line.textAt(0, 0)},
                                    {&business::Session::dialogRef, line.textAt(0, 1)}};
        ui::openForm("TF_Wfsh_Sele");
    }
    openGridViewData();
}

// ---- save ----

QString TF_Wfsh::entryRefusal() {
    // An empty result means the entry may be saved. The first missing choice wins and gets the
    // focus, so with both missing only the warehouse is reported.
    if (ui::comboCode(comCk).isEmpty()) {
        comCk->setFocus();
        return "请选择仓库！";
    }
    if (ui::comboCode(comUser).isEmpty()) {
        comUser->setFocus();
        return "请选择经办人！";
    }
    return QString();
}

QList<QPair<QString, QVariant>> TF_Wfsh::headerValues() {
    // The account shown, or the first one when the panel never showed.
    return {{"ws_bfsl", 0}, {"ws_kmmc", comYhzh->currentText()}};
}

QString TF_Wfsh::negativeStockText(const QString& number) {
    // Products come in: nothing to test.
    Q_UNUSED(number)
    return QString();
}

// ---- pending tab ----

db::Statement TF_Wfsh::pendingStatement(const QString& keyword) const {
    forms::Conditions where;
    where.add("h.ws_status=0");
    where.keyword({"g.g_name", "g.g_jm", "h.g_sn", "g.gg_name"}, keyword);
    // Limits the list by the warehouse of the receipt row, not by that of the order.
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    // The processor's name is reached through the order row (w.ghs_sn), so a receipt without a
    // matching order row stays listed with that name empty. Sorting by number and then id keeps
    // the rows of one receipt together.
    return where.statement(
        "select h.*, g.g_name, g.gg_name, g.dw_name, g.color_name, s.ghs_name, c.ck_name, u.u_name from "
        "jxc_wfshd h left join jxc_wfjgd w on w.id=(select min(id) from jxc_wfjgd where gl_djh=h.gl_djh2 and "
        "g_sn=h.g_sn) left join jxc_goods g on g.id=(select min(id) from jxc_goods where g_sn=h.g_sn) left "
        "join jxc_ghsxx s on s.ghs_sn=w.ghs_sn left join jxc_ckxx c on c.id=(select min(id) from jxc_ckxx "
        "where ck_sn=h.ck_sn) left join jxc_user u on u.u_sn=h.u_sn",
        " order by h.gl_djh, h.id");
}

QString TF_Wfsh::pendingValue(int row, const char* column) const {
    // A closed query or a row outside the result, such as -1 for no selection, gives an empty text
    // and no read past the data.
    if (!Q_Shdj.isOpen() || row < 0 || row >= Q_Shdj.recordCount()) return QString();
    return Q_Shdj.data().textAt(row, Q_Shdj.data().columnIndex(column));
}

db::Statement TF_Wfsh::pendingLinesStatement(const QString& number, int pendingRow) const {
    // The receipt number is not enough here: one receipt can hold several products from different
    // orders. Selecting another row of the same receipt therefore shows other materials.
    Q_UNUSED(number)
    // The materials of the order row the selected line receives against.
    return db::Statement("select m.*, g.g_name, g.dw_name, g.gg_name, g.color_name, '原始配料' as pl_type "
                         "from jxc_wfjgdpl m left join jxc_goods g on g.id=(select min(id) from jxc_goods "
                         "where g_sn=m.pl_gsn) where m.gl_djh=? and m.g_sn=? order by m.id",
                         {pendingValue(pendingRow, "gl_djh2"), pendingValue(pendingRow, "g_sn")});
}

QString TF_Wfsh::pendingLinesCaption(const QString& number, int pendingRow) const {
    Q_UNUSED(number)
    return "单据的配料信息：" + pendingValue(pendingRow, "gl_djh2") + " " +
           pendingValue(pendingRow, "g_name");
}

// ---- printing ----

QList<QPair<QString, QString>> TF_Wfsh::entryReportVariables() {
    return QList<QPair<QString, QString>>{{"gldjh", billNo()},
                                          {"uName", comUser->currentText()},
                                          {"jhDate", billDate().toString("yyyy-MM-dd")},
                                          {"ckName", comCk->currentText()},
                                          {"Note", tnote->text().trimmed()}} +
           processor_->reportVariables();
}

} // namespace outsourcing
