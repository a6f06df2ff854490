/*
 * Takes a till return from the original sale to the booked refund, using two forms. The first
 * loads the lines of a sale under a return number, lets the cashier delete lines or change
 * quantities, and refits the round-off after each such edit. The lines are stored in the database
 * under that number and the operator, so the grid is read again after an edit. The second form
 * splits the total over the means of payment and only records a confirmation; the first form then
 * books the return and starts an empty one.
 */
#include "till/posxs_th.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/columns.h"
#include "forms/formats.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/gridfit.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"
#include "till/receipt.h"
#include "till/tillmoney.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {

namespace {

// The 2 is given to the value and to the display format; both must agree, or the field would show
// an amount other than the one it holds.
ui::CurrencyEdit* moneyEdit(QWidget* parent, const char* name) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(name);
    edit->setDecimalPlaces(2);
    edit->setDisplayFormat(business::moneyDisplayFormat(2, false));
    edit->setMaxLength(10);
    return edit;
}

QLabel* redLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet("color: red;");
    return label;
}

} // namespace

TF_Posxs_Th::TF_Posxs_Th(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Posxs_Th");
    setWindowTitle("退货");
    Q_Posth.setConnection(&schema::database());
    lblThdh = redLabel(this, "lblThdh");
    txsdh = ui::makeCodeEdit(this, "txsdh", 16);
    lblXsrq = redLabel(this, "lblXsrq");
    lblHybh = new QLabel(this);
    lblHybh->setObjectName("lblHybh");
    // Stays out of the layout as well; it just carries the member card of the loaded sale.
    lblHybh->hide();
    tspbh = ui::makeCodeEdit(this, "tspbh", 64);
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName("cxGrid");
    cxGrid->setQuery(&Q_Posth);

    // The panel is part of this form, not a window of its own. Its children appear and vanish with
    // it, and whether it is hidden is the state that the key handlers and escape() test.
    pnlSl = new QFrame(this);
    pnlSl->setObjectName("pnlSl");
    pnlSl->setFrameShape(QFrame::Box);
    lName = new QLabel(pnlSl);
    lName->setObjectName("lName");
    lYsl = new QLabel(pnlSl);
    lYsl->setObjectName("lYsl");
    tXsl = new ui::CurrencyEdit(pnlSl);
    tXsl->setObjectName("tXsl");
    tXsl->setDecimalPlaces(0);
    tXsl->setDisplayFormat("0;0");
    btnSlOK = ui::makeButton(pnlSl, "确定(F7)", "btnSlOK");
    auto* panel = new QFormLayout(pnlSl);
    panel->addRow("商品名称：", lName);
    panel->addRow("原  数  量：", lYsl);
    panel->addRow("新  数  量：", tXsl);
    panel->addRow(btnSlOK);
    pnlSl->hide();

    btnDel = ui::makeButton(this, "删除(F3)", "btnDel");
    btnSl = ui::makeButton(this, "数量(F4)", "btnSl");
    btnOk = ui::makeButton(this, "确定(F5)", "btnOk");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");

    auto* head = new QFormLayout;
    head->addRow("退货单号：", lblThdh);
    head->addRow("销售单号(F6)：", txsdh);
    head->addRow("销售日期：", lblXsrq);
    head->addRow("商品编号/名称/简码(F2)：", tspbh);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(cxGrid, 1);
    layout->addWidget(pnlSl);
    layout->addLayout(ui::buttonRow({btnDel, btnSl, btnOk, btnExit}));

    connect(txsdh, &QLineEdit::returnPressed, this, &TF_Posxs_Th::setPosxsd);
    connect(tspbh, &QLineEdit::textChanged, this, &TF_Posxs_Th::filterLines);
    connect(btnDel, &QPushButton::clicked, this, &TF_Posxs_Th::btnDelClick);
    connect(btnSl, &QPushButton::clicked, this, &TF_Posxs_Th::btnSlClick);
    connect(btnSlOK, &QPushButton::clicked, this, &TF_Posxs_Th::btnSlOKClick);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    // While the quantity panel is shown only F7 and Esc act.
    const auto unlessPanel = [this](std::function<void()> action) {
        // The test runs when the key is pressed, not when it is bound. isHidden() reflects the
        // panel's own hide() and does not depend on whether the window is on screen.
        return [this, action] {
            if (pnlSl->isHidden()) action();
        };
    };
    bindKey(Qt::Key_F6, unlessPanel([this] { txsdh->setFocus(); }));
    bindKey(Qt::Key_F2, unlessPanel([this] { tspbh->setFocus(); }));
    bindKey(Qt::Key_F3, unlessPanel([this] { btnDelClick(); }));
    bindKey(Qt::Key_F4, unlessPanel([this] { btnSlClick(); }));
    bindKey(Qt::Key_F5, unlessPanel([this] { btnOkClick(); }));
    bindKey(Qt::Key_F7, [this] {
        if (!pnlSl->isHidden()) btnSlOKClick();
    });
    bindKey(Qt::Key_Escape, [this] { escape(); });
}

// Works in two steps: with the panel open, Esc drops the typed quantity and keeps the form; only
// the next Esc asks to close the form.
void TF_Posxs_Th::escape() {
    if (!pnlSl->isHidden()) {
        pnlSl->hide();
        return;
    }
    closeForm();
}

void TF_Posxs_Th::FormActivate() {
    startReturn();
}

// The order matters: number_ has to be set before the clearing and the reload, since both work by
// it. Resetting source_ keeps the sale and member of the previous return out of the new one.
void TF_Posxs_Th::startReturn() {
    source_ = ReturnSource{};
    number_ = nextReturnNumber();
    lblThdh->setText(number_);
    // Lines still stored under this number must go before the grid is read, or they would show up
    // in the new return.
    clearReturnLines(number_, business::session().a_name, holdKey_);
    txsdh->clear();
    tspbh->clear();
    lblHybh->clear();
    lblXsrq->clear();
    pnlSl->hide();
    reopenLines();
    txsdh->setFocus();
}

void TF_Posxs_Th::reopenLines() {
    // Remembered because reading the lines again can move the focus; it is put back at the end.
    const int row = cxGrid->focusedRow();
    // The order by id keeps rows in a stable sequence, which the restored row index relies on. The
    // left join keeps lines whose goods row is missing, with an empty name.
    Q_Posth.setStatement(db::Statement(
        "select l.id, l.g_sn, g.g_name, l.dw_name, g.gg_name, g.g_jm, g.color_name, l.th_dj, l.th_zhje, "
        "l.th_sl, "
        "l.th_zje from jxc_xsthsp l left join jxc_goods g on g.g_sn = l.g_sn where l.gl_djh = ? and "
        "l.a_name = ? order by l.id",
        {number_, business::session().a_name}));
    Q_Posth.open();
    cxGrid->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        cxGrid, {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
                 {"g_name", "商品名称"},
                 {"dw_name", "单位"},
                 {"gg_name", "规格型号"},
                 {"th_dj", "单价", ColumnFormat::Money},
                 {"th_zhje", "销售数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                 {"th_sl", "退货数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                 {"th_zje", "总金额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum}});
    // Fetched although hidden: deleting and changing a quantity need the id, and the search field
    // also looks in g_jm.
    for (const char* hidden : {"id", "g_jm", "color_name"})
        if (ui::GridColumn* column = cxGrid->column(hidden)) column->setVisible(false);
    // Every column in sight: the price, the quantities and the refund are what the cashier checks.
    int columns = 0;
    // Measured after the hiding above, so hidden columns take no room. Columns of 600 in total ask
    // for a grid of 648.
    for (const ui::GridColumn* column : cxGrid->shownColumns())
        columns += ui::naturalColumnWidth(*cxGrid, column->fieldName());
    // With room for the frame, the row marks and a scroll bar.
    const int wanted = columns + 48;
    // The minimum only grows. After a result that needed 648, one that needs 548 leaves the width
    // alone, so the window does not jump with each edit.
    if (wanted > cxGrid->minimumWidth()) {
        cxGrid->setMinimumWidth(wanted);
        refit();
    }
    // The typed search is applied again to the new rows, and before the focus is restored, because
    // the number of shown rows depends on it.
    filterLines(tspbh->text());
    // The position is restored, not the line. With three rows, deleting the middle one focuses the
    // row that moved up; deleting the last leaves index 2 outside the two remaining rows, so it is
    // not set.
    if (row >= 0 && row < cxGrid->shownRowCount()) cxGrid->setFocusedRow(row);
}

// Counts the rows of the query, not those shown, so a search that matches nothing does not make
// the return look empty.
bool TF_Posxs_Th::hasLines() const {
    return Q_Posth.isOpen() && Q_Posth.recordCount() > 0;
}

// Gives 0 when there is no line to act on. The index counts shown rows, so under a filter it still
// leads to the id of the line in sight.
qlonglong TF_Posxs_Th::currentLineId() const {
    const int row = cxGrid->focusedRow();
    if (row < 0 || cxGrid->shownRowCount() == 0) return 0;
    return cxGrid->value(row, "id").toLongLong();
}

// The key is trimmed and put in upper case, so " ab " searches for "AB". Without lines the grid's
// filter is left as it is.
void TF_Posxs_Th::filterLines(const QString& text) {
    const QString key = text.trimmed().toUpper();
    if (!hasLines()) return;
    cxGrid->setFilterText(key, QStringList{"g_jm", "g_name", "g_sn", "gg_name"});
}

void TF_Posxs_Th::setPosxsd() {
    const QString typed = business::cleanInput(txsdh->text().trimmed());
    const ReturnSource found = findReturnSource(typed);
    if (!found.found) {
        ui::showRefusal("该销售单不存在！");
        txsdh->clear();
        lblXsrq->clear();
        lblHybh->clear();
        txsdh->setFocus();
        return;
    }
    // Replaced only once the sale was found; a number that does not exist never becomes the source
    // of a return.
    source_ = found;
    lblHybh->setText(found.memberCard);
    lblXsrq->setText(found.saleTime);
    const LoadedReturn loaded = loadReturnLines(number_, found, business::session().a_name, holdKey_);
    // The number that comes back is taken over before the reload, since reopenLines selects by
    // number_ and would miss lines stored under another one.
    number_ = loaded.number;
    lblThdh->setText(number_);
    reopenLines();
    if (loaded.returnedInFull) ui::showRefusal("该销售单已全部退货！");
}

void TF_Posxs_Th::btnDelClick() {
    const qlonglong id = currentLineId();
    if (!hasLines() || id == 0) return;
    if (!ui::askYesNo("您确定要删除该商品信息吗！")) return;
    deleteReturnLine(id);
    // Follows the deletion because the round-off has to fit the lines that remain, and precedes
    // the reload so the grid shows the adjusted figures.
    fitReturnRoundOff(number_, source_.number);
    reopenLines();
}

void TF_Posxs_Th::btnSlClick() {
    const int row = cxGrid->focusedRow();
    if (!hasLines() || row < 0) return;
    lName->setText(cxGrid->value(row, "g_name").toString());
    // Starts from the quantity now set for the return, not from the quantity sold. The text drops
    // decimals, so 3.0 reads "3".
    const double current = cxGrid->value(row, "th_sl").toDouble();
    lYsl->setText(QString::number(current, 'f', 0));
    tXsl->setValue(current);
    pnlSl->show();
    tXsl->setFocus();
}

void TF_Posxs_Th::btnSlOKClick() {
    const int row = cxGrid->focusedRow();
    if (row < 0) return;
    const double quantity = tXsl->value();
    // Despite its name, th_zhje carries the quantity sold, as its column caption shows; the new
    // quantity is checked against it. On a refusal nothing is written and the panel stays open for
    // a correction.
    const QString refusal = returnQuantityRefusal(quantity, cxGrid->value(row, "th_zhje").toDouble());
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        tXsl->setFocus();
        return;
    }
    setReturnQuantity(cxGrid->value(row, "id").toLongLong(), quantity);
    fitReturnRoundOff(number_, source_.number);
    reopenLines();
    pnlSl->hide();
}

// True only when the return was booked. No lines, a cancelled split, a refusal and an error all
// give false, and FormCloseQuery relies on that to keep the form open.
bool TF_Posxs_Th::btnOkClick() {
    if (!hasLines()) return false;
    fitReturnRoundOff(number_, source_.number);
    // Summed from the stored lines after the refit, so a filter in the grid does not change the
    // amount to refund.
    const double total = refundTotal(returnLinesTotal(number_), business::systemParams().cs_posfkws);
    auto* split = ui::FormRegistry::instance().formAs<TF_Posxs_Thje>("TF_Posxs_Thje");
    if (!split) {
        ui::openForm("TF_Posxs_Thje", "退货金额");
        return false;
    }
    // Must come before the form is shown: its activation works out the change from this total and
    // leaves the cash field as set here.
    split->setTotal(total, !source_.member.isEmpty());
    ui::showModal(*split);
    if (!split->confirmed()) return false;
    // Cleared as soon as it was read, so one confirmation cannot book two returns. The amounts
    // stay in the fields, and refund() still reads them below.
    split->clearConfirmation();
    QString booked;
    try {
        booked = commitTillReturn(number_, source_, split->refund(), total, business::session().a_name,
                                  business::session().dialogRef, holdKey_);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return false;
    } catch (const std::exception& error) {
        // Rolled back: the lines stay for another try.
        ui::handleError(error);
        return false;
    }
    // Printed only after the booking and guarded on its own: a failing printer is reported, but
    // the return stays booked and the next one starts as usual.
    if (split->chkXp->isChecked()) {
        try {
            printReceipt(booked, 1, true);
        } catch (const std::exception& error) {
            ui::handleError(error);
        }
    }
    startReturn();
    return true;
}

// The result decides whether the form may close. Cancel keeps everything, Yes closes only if the
// booking succeeds, and No deletes the lines first so they do not stay behind under the number.
bool TF_Posxs_Th::FormCloseQuery() {
    if (!hasLines()) return true;
    switch (ui::askYesNoCancel("列表中有退货商品，是否退货？")) {
    case ui::Answer::Cancel:
        return false;
    case ui::Answer::Yes:
        // A return that was not booked keeps the form and its lines.
        return btnOkClick();
    case ui::Answer::No:
        clearReturnLines(number_, business::session().a_name, holdKey_);
        return true;
    }
    return true;
}

void TF_Posxs_Th::FormClose() {
    if (auto* split = ui::FormRegistry::instance().formAs<TF_Posxs_Thje>("TF_Posxs_Thje"))
        split->clearConfirmation();
    // A window without lines gives its number up.
    if (!hasLines()) {
        // A failure here is reported and not passed on, so the query below is closed in either
        // case.
        try {
            clearReturnLines(number_, business::session().a_name, holdKey_);
        } catch (const std::exception& error) {
            ui::handleError(error);
        }
    }
    Q_Posth.close();
}

TF_Posxs_Thje::TF_Posxs_Thje(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Posxs_Thje");
    setWindowTitle("退货金额");
    posyfje = new QLabel(this);
    posyfje->setObjectName("posyfje");
    tfkje = moneyEdit(this, "tfkje");
    tyhk = moneyEdit(this, "tyhk");
    tdjq = moneyEdit(this, "tdjq");
    tzfbje = moneyEdit(this, "tzfbje");
    twxje = moneyEdit(this, "twxje");
    tczk = moneyEdit(this, "tczk");
    // Left out of the layout too, yet still part of the sums: it is wired to amountChanged and
    // read by refund() as stored value, which is why activation sets it to 0.
    tczk->hide();
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(32);
    zlje = new QLabel(this);
    zlje->setObjectName("zlje");
    chkXp = new QCheckBox("打印小票(F4)", this);
    chkXp->setObjectName("chkXp");
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");

    auto* fields = new QFormLayout;
    fields->addRow("商品总额：", posyfje);
    fields->addRow("现金金额：", tfkje);
    fields->addRow("银行卡：", tyhk);
    fields->addRow("代金券：", tdjq);
    fields->addRow("支付宝：", tzfbje);
    fields->addRow("微信：", twxje);
    fields->addRow("单据备注：", tnote);
    fields->addRow("找零金额：", zlje);
    fields->addRow(chkXp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));

    for (ui::CurrencyEdit* edit : {tfkje, tyhk, tdjq, tzfbje, twxje, tczk})
        connect(edit, &ui::CurrencyEdit::valueChanged, this, &TF_Posxs_Thje::amountChanged);
    connect(btnOK, &QPushButton::clicked, this, &TF_Posxs_Thje::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_F4, [this] { chkXp->setChecked(!chkXp->isChecked()); });
}

// Proposes the whole total as cash: for 58.50 the cash field starts at 58.50. The flag holds back
// amountChanged, which would otherwise run while the other fields still carry old amounts.
void TF_Posxs_Thje::setTotal(double total, bool member) {
    total_ = total;
    posyfje->setText(moneyText(total));
    suspended_ = true;
    tfkje->setValue(total);
    suspended_ = false;
    tczk->setEnabled(member);
}

// Runs after setTotal and leaves the cash field alone, or the proposed amount would be lost. The
// other five are set to 0 with amountChanged suspended, then the change is worked out once from
// the finished set. Resetting confirmed_ makes leaving with Esc count as no confirmation.
void TF_Posxs_Thje::FormActivate() {
    suspended_ = true;
    for (ui::CurrencyEdit* edit : {tczk, tdjq, tyhk, twxje, tzfbje})
        edit->setValue(0);
    suspended_ = false;
    tnote->clear();
    confirmed_ = false;
    amountChanged();
    tfkje->setFocus();
}

// Cash goes out as entered, without the change taken off; the change is worked out separately from
// these values and the total.
Refund TF_Posxs_Thje::refund() const {
    Refund refund;
    refund.cash = tfkje->value();
    refund.storedValue = tczk->value();
    refund.card = tyhk->value();
    refund.voucher = tdjq->value();
    refund.wechat = twxje->value();
    refund.alipay = tzfbje->value();
    refund.note = tnote->text();
    return refund;
}

void TF_Posxs_Thje::amountChanged() {
    if (suspended_) return;
    // Stored value cannot exceed the total: with a total of 50, an entry of 80 becomes 50. The
    // blocker keeps this correction from calling the handler again. The other amounts are not
    // capped.
    if (tczk->value() > total_) {
        const QSignalBlocker quiet(tczk);
        tczk->setValue(total_);
    }
    zlje->setText(moneyText(refundChange(refund(), total_)));
}

void TF_Posxs_Thje::btnOKClick() {
    // A negative change means the amounts do not cover the total. Exactly zero passes, and so does
    // an excess, which is shown as change.
    if (refundChange(refund(), total_) < 0) {
        ui::showRefusal("付款金额不足，不能保存！");
        return;
    }
    // Set before closing, because the caller reads it as soon as the modal call returns.
    confirmed_ = true;
    closeForm(QDialog::Accepted);
}

} // namespace till
