/*
 * Exchanges a member's points for gifts under one redemption number. Lines go into the database as
 * soon as gifts are entered, and after each change reopenLines reads them back, so the grid shows
 * stored rows and not a draft in memory. number_ ties the steps together: start proposes it,
 * addGoods may replace it, and redeeming or clearing the lines works on it. btnOkClick hands the
 * whole redemption to redeemGifts and starts the next one on success.
 */
#include "till/dhzp.h"

#include "business/combos.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/columns.h"
#include "forms/combofill.h"
#include "platform/db/like.h"
#include "platform/ui/application.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"
#include "till/points.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {

TF_Dhzp::TF_Dhzp(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Dhzp");
    setWindowTitle("兑换赠品");
    // The connection is set before the grid is attached and before start opens the query.
    Q_Dhzp.setConnection(&schema::database());
    lblDhdh = new QLabel(this);
    lblDhdh->setObjectName("lblDhdh");
    thybh = ui::makeCodeEdit(this, "thybh", 32);
    chkGk = new QCheckBox("普通顾客(F7)", this);
    chkGk->setObjectName("chkGk");
    const auto label = [this](const char* name) {
        auto* shown = new QLabel(this);
        shown->setObjectName(name);
        return shown;
    };
    lblHybh = label("lblHybh");
    lblHyname = label("lblHyname");
    lblHyjb = label("lblHyjb");
    lblHyjf = label("lblHyjf");
    comCk = new QComboBox(this);
    comCk->setObjectName("comCk");
    tzpbh = ui::makeCodeEdit(this, "tzpbh", 64);
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName("cxGrid");
    cxGrid->setQuery(&Q_Dhzp);

    pnlSl = new QFrame(this);
    pnlSl->setObjectName("pnlSl");
    pnlSl->setFrameShape(QFrame::Box);
    lName = new QLabel(pnlSl);
    lName->setObjectName("lName");
    lYsl = new QLabel(pnlSl);
    lYsl->setObjectName("lYsl");
    tXsl = new ui::CurrencyEdit(pnlSl);
    tXsl->setObjectName("tXsl");
    // Gifts are counted in whole pieces, so the box takes no decimals; btnSlClick shows the old
    // quantity without them too.
    tXsl->setDecimalPlaces(0);
    tXsl->setDisplayFormat("0;0");
    btnSlOK = ui::makeButton(pnlSl, "确定", "btnSlOK");
    btnSlExit = ui::makeButton(pnlSl, "退出", "btnSlExit");
    auto* panel = new QFormLayout(pnlSl);
    panel->addRow("赠品名称：", lName);
    panel->addRow("原  数  量：", lYsl);
    panel->addRow("新  数  量：", tXsl);
    panel->addRow(ui::buttonRow({btnSlOK, btnSlExit}));
    // The quantity panel is part of this window, not a dialog: btnSlClick shows it, and both of
    // its buttons and start hide it.
    pnlSl->hide();

    btnDel = ui::makeButton(this, "删除(F3)", "btnDel");
    btnSl = ui::makeButton(this, "数量(F4)", "btnSl");
    btnOk = ui::makeButton(this, "确定(F5)", "btnOk");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");

    auto* head = new QFormLayout;
    head->addRow("兑换单号：", lblDhdh);
    head->addRow("会员编号(F6)：", thybh);
    head->addRow(chkGk);
    head->addRow("会员编号：", lblHybh);
    head->addRow("会员名称：", lblHyname);
    head->addRow("会员级别：", lblHyjb);
    head->addRow("会员积分：", lblHyjf);
    head->addRow("选择仓库：", comCk);
    head->addRow("赠品编号(F2)：", tzpbh);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(cxGrid, 1);
    layout->addWidget(pnlSl);
    layout->addLayout(ui::buttonRow({btnDel, btnSl, btnOk, btnExit}));

    connect(thybh, &QLineEdit::returnPressed, this, &TF_Dhzp::setHyxx);
    connect(tzpbh, &QLineEdit::textEdited, this, &TF_Dhzp::giftTyped);
    connect(tzpbh, &QLineEdit::returnPressed, this, &TF_Dhzp::addGoods);
    // An ordinary customer and a member card exclude each other, so ticking the box empties and
    // locks the card field. F6 tests for that lock before it moves the focus.
    connect(chkGk, &QCheckBox::toggled, this, [this](bool ordinary) {
        if (ordinary) thybh->clear();
        thybh->setEnabled(!ordinary);
    });
    connect(btnDel, &QPushButton::clicked, this, &TF_Dhzp::btnDelClick);
    connect(btnSl, &QPushButton::clicked, this, &TF_Dhzp::btnSlClick);
    connect(btnSlOK, &QPushButton::clicked, this, &TF_Dhzp::btnSlOKClick);
    connect(btnSlExit, &QPushButton::clicked, pnlSl, &QWidget::hide);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F6, [this] {
        if (thybh->isEnabled()) thybh->setFocus();
    });
    bindKey(Qt::Key_F2, [this] { tzpbh->setFocus(); });
    bindKey(Qt::Key_F3, btnDel);
    bindKey(Qt::Key_F4, btnSl);
    bindKey(Qt::Key_F5, btnOk);
    // Going through setChecked fires the toggled handler above, so the key clears and locks the
    // card field just as a click does.
    bindKey(Qt::Key_F7, [this] { chkGk->setChecked(!chkGk->isChecked()); });
}

void TF_Dhzp::FormActivate() {
    start();
}

// Resets the form for a new redemption, on activation and after each success. The number is drawn
// first because reopenLines selects by it.
void TF_Dhzp::start() {
    number_ = nextRedemptionNumber();
    lblDhdh->setText(number_);
    chkGk->setChecked(false);
    thybh->clear();
    thybh->setEnabled(true);
    tzpbh->clear();
    showMember(QString(), QString(), QString(), QString());
    pnlSl->hide();
    fillWarehouses();
    reopenLines();
    thybh->setFocus();
}

void TF_Dhzp::fillWarehouses() {
    const business::Session& session = business::session();
    // Everyone gets the full list unless the setting is "1", and r_sn 100001 gets it even then.
    // Otherwise the operator's number must be in the warehouse's list with a comma after it, the
    // last one included: "12,3," becomes ",12,3,", which matches "%,3,%" but not "%,2,%". A null
    // list counts as empty.
    if (business::systemParams().cs_cgyh != "1" || session.r_sn == "100001") {
        forms::fillComboOrdered(comCk, "jxc_ckxx", "ck_name", "id", "ck_sn");
    } else {
        // The operator's number stands in the comma-separated list of the warehouse.
        forms::fillCxComboWhere(comCk, "jxc_ckxx", "ck_name", QString(),
                                db::Statement("where ',' || coalesce(ck_asn, '') like ? escape '\\'",
                                              {"%," + db::escapeLike(session.a_sn) + ",%"}),
                                "id", "ck_sn");
    }
    // Takes the default warehouse when it is in the list, otherwise the first entry, and -1 when
    // the list is empty.
    const int found = comCk->findText(business::getDefaultWarehouseName());
    comCk->setCurrentIndex(found >= 0 ? found : (comCk->count() > 0 ? 0 : -1));
}

QString TF_Dhzp::warehouseCode() const {
    return ui::comboCode(comCk);
}

void TF_Dhzp::reopenLines() {
    const int row = cxGrid->focusedRow();
    // The left join keeps a line in the grid, without a name, when its goods has no row in
    // jxc_goods.
    Q_Dhzp.setStatement(
        db::Statement("select l.id, l.g_sn, g.g_name, l.dh_zpjf, l.dh_sl, l.dh_jf from jxc_dhzp l "
                      "left join jxc_goods g on g.g_sn = l.g_sn where l.gl_djh = ? order by l.id",
                      {number_}));
    Q_Dhzp.open();
    cxGrid->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        cxGrid, {{"g_sn", "赠品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
                 {"g_name", "赠品名称"},
                 {"dh_zpjf", "兑换积分"},
                 {"dh_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                 {"dh_jf", "总积分", ColumnFormat::Plain, PriceTag::None, ui::Summary::Sum}});
    // The id is hidden but must stay in the grid, since deleting and changing a quantity read it
    // from the focused row.
    if (ui::GridColumn* id = cxGrid->column("id")) id->setVisible(false);
    // The focus returns to the same position, not the same line: after the second of five lines is
    // deleted, the former third has it. If the last line was deleted, that position is gone and
    // the focus is not set.
    if (row >= 0 && row < cxGrid->shownRowCount()) cxGrid->setFocusedRow(row);
}

// A closed query counts as having no lines, so this may be asked before the first start and after
// FormClose.
bool TF_Dhzp::hasLines() const {
    return Q_Dhzp.isOpen() && Q_Dhzp.recordCount() > 0;
}

void TF_Dhzp::showMember(const QString& card, const QString& name, const QString& level,
                         const QString& points) {
    lblHybh->setText(card);
    lblHyname->setText(name);
    lblHyjb->setText(level);
    lblHyjf->setText(points);
}

// Looks up the typed card and shows the member. The labels are for display only; later steps read
// the card field again. That is why an unknown card is removed from it: memberMissing takes any
// text there for a member.
void TF_Dhzp::setHyxx() {
    const QString card = business::cleanInput(thybh->text().trimmed());
    const Member member = findMember(card);
    if (!member.found) {
        ui::showRefusal("该会员编号不存在！");
        thybh->clear();
        thybh->setFocus();
        return;
    }
    showMember(member.card, member.name, member.level, member.points);
    tzpbh->setFocus();
}

// Returns true when neither a card nor the ordinary customer is given, after emptying the gift
// field. giftTyped calls it on each edit, so the first character is already turned away; addGoods
// asks again on Enter.
bool TF_Dhzp::memberMissing() {
    if (chkGk->isChecked() || !thybh->text().trimmed().isEmpty()) return false;
    ui::showRefusal("请先选择会员！");
    // Clearing from code does not emit textEdited, so this does not lead back into giftTyped.
    tzpbh->clear();
    tzpbh->setFocus();
    return true;
}

void TF_Dhzp::giftTyped() {
    memberMissing();
}

void TF_Dhzp::addGoods() {
    if (memberMissing()) return;
    const QString typed = business::cleanInput(tzpbh->text().trimmed());
    if (typed.isEmpty()) return;
    const Gift gift = findGift(typed, warehouseCode());
    if (!gift.found) {
        ui::showRefusal("没有该商品信息,请选择其他仓库,或重新你输入商品编号或条码！");
        tzpbh->clear();
        return;
    }
    // Stock of 0 or less only asks for confirmation; the gift can still be added.
    if (gift.stock <= 0 && !ui::askYesNo("该商品库存为0或负数，要继续吗？")) {
        tzpbh->clear();
        return;
    }
    // The number that comes back replaces number_ before the lines are reopened, because
    // reopenLines selects by it and would otherwise look under the old one.
    number_ = addGiftLine(number_, gift, business::session().a_name, holdKey_);
    lblDhdh->setText(number_);
    reopenLines();
}

void TF_Dhzp::btnDelClick() {
    const int row = cxGrid->focusedRow();
    if (!hasLines() || row < 0) return;
    if (!ui::askYesNo("您确定要删除赠品信息吗！")) return;
    // The line is deleted right away, not when the redemption is confirmed.
    deleteGiftLine(cxGrid->value(row, "id").toLongLong());
    reopenLines();
}

void TF_Dhzp::btnSlClick() {
    const int row = cxGrid->focusedRow();
    if (!hasLines() || row < 0) return;
    lName->setText(cxGrid->value(row, "g_name").toString());
    const double current = cxGrid->value(row, "dh_sl").toDouble();
    lYsl->setText(QString::number(current, 'f', 0));
    tXsl->setValue(current);
    pnlSl->show();
    tXsl->setFocus();
}

void TF_Dhzp::btnSlOKClick() {
    const int row = cxGrid->focusedRow();
    if (row < 0) return;
    // A refused quantity leaves the panel open with the focus in its field, and the line
    // unchanged.
    const QString refusal = giftQuantityRefusal(tXsl->value());
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        tXsl->setFocus();
        return;
    }
    setGiftQuantity(cxGrid->value(row, "id").toLongLong(), tXsl->value());
    reopenLines();
    pnlSl->hide();
}

// Returns true only once the gifts are redeemed, and false for an empty grid, a refusal or an
// error. FormCloseQuery passes this result on, so it must not report success early.
bool TF_Dhzp::btnOkClick() {
    if (!hasLines()) return false;
    try {
        redeemGifts(number_, chkGk->isChecked(), business::cleanInput(thybh->text().trimmed()),
                    warehouseCode(), business::session().a_name, holdKey_);
    } catch (const business::Refusal& refused) {
        // Nothing was written: the lines stay.
        ui::showRefusal(refused.message());
        return false;
    } catch (const std::exception& error) {
        // Other errors go to the general handler, and the form keeps its number and lines as well.
        ui::handleError(error);
        return false;
    }
    ui::showInfo("赠品兑换成功！");
    start();
    return true;
}

// Lines are stored as soon as they are added, so leaving must settle them: one callback redeems
// them, the other removes those under this number.
bool TF_Dhzp::FormCloseQuery() {
    if (!hasLines()) return true;
    return ui::mayCloseUnsaved(
        "当前单据还未保存，是否保存？", [this] { return btnOkClick(); },
        [this] { clearGiftLines(number_, holdKey_); });
}

void TF_Dhzp::FormClose() {
    Q_Dhzp.close();
}

} // namespace till
