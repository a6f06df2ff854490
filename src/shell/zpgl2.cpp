/*
 * Shows the gifts found by a keyword in an upper grid and the stock movements of a period in a
 * lower one, with a line of text for the focused movement. The two searches are independent: each
 * keeps its result and fills its own grid. Purchase, change and delete work on the gift focused in
 * the upper grid. Adding, changing and purchasing share one dialog, and both searches run again
 * once it is accepted.
 */
#include "shell/zpgl2.h"

#include "shell/gifts.h"
#include "shell/zpgl2_add.h"

#include "platform/ui/controls.h"
#include "platform/ui/daterange.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TF_Zpgl2::TF_Zpgl2(QWidget* parent) : ui::ListForm(parent, "TF_Zpgl2", "赠品管理") {
    btn_Jh = addCommand({"进货", "btn_Jh", "", 0, [this] { btn_JhClick(); }});
    btn_Add = addCommand({"增加", "btn_Add", "", 0, [this] { btn_AddClick(); }});
    btn_Modi = addCommand({"修改", "btn_Modi", "", 0, [this] { btn_ModiClick(); }});
    btn_Dele = addCommand({"删除", "btn_Dele", "", 0, [this] { btn_DeleClick(); }});
    btn_Exit = addCommand({"退出", "btn_Exit", "", Qt::Key_Escape, [this] { btn_ExitClick(); }});
    tkey = addKeywordBox("输入赠品相关信息进行查询赠品：", "tkey", "btnSearch1");
    tkey->setToolTip("回车键开始查询");
    btnSearch1 = searchButton();
    setGridName("cxGrid1View");
    cxGrid1View = grid();
    cxGrid1View->setAutoColumnWidth(false);
    cxGrid1View->addColumn("zp_sn", "赠品编号");
    cxGrid1View->addColumn("zp_name", "赠品名称");
    cxGrid1View->addColumn("zp_jm", "简码");
    cxGrid1View->addColumn("zp_sl", "库存数量")->setSummary(ui::Summary::Sum);
    cxGrid1View->addColumn("zp_jf", "兑换积分");
    setCountFooter("zp_sn", "记录数：0");

    // The movements over a period, below the gifts.
    dateBar = new ui::DateRangeBar(this);
    tdate1 = dateBar->beginEdit();
    tdate2 = dateBar->endEdit();
    btnSearch2 = ui::makeButton(this, "查询(F3)", "btnSearch2");
    Label3 = new QLabel("单据的详细信息：", this);
    Label3->setObjectName("Label3");
    Label4 = new QLabel(this);
    Label4->setObjectName("Label4");
    cxGrid2View = new ui::Grid(this);
    cxGrid2View->setObjectName("cxGrid2View");
    cxGrid2View->addColumn("zp_note", "业务类型")->setSummary(ui::Summary::Count, "记录数：0");
    cxGrid2View->addColumn("zp_jhrq", "业务日期");
    cxGrid2View->addColumn("zp_sn", "赠品编号");
    cxGrid2View->addColumn("zp_name", "赠品名称");
    cxGrid2View->addColumn("zp_sl", "业务数量")->setSummary(ui::Summary::Sum);
    cxGrid2View->addColumn("a_name", "操作员");
    auto* movementBar = new QHBoxLayout;
    movementBar->addWidget(new QLabel("查询日期：", this));
    movementBar->addWidget(dateBar, 1);
    movementBar->addWidget(btnSearch2);
    auto* detail = new QHBoxLayout;
    detail->addWidget(Label3);
    detail->addWidget(Label4, 1);
    bodyLayout()->addLayout(movementBar);
    bodyLayout()->addWidget(cxGrid2View, 1);
    bodyLayout()->addLayout(detail);

    // The button, its F3 key and the date bar's own request all lead to the same search of the
    // movements.
    connect(btnSearch2, &QPushButton::clicked, this, &TF_Zpgl2::btnSearch2Click);
    connect(dateBar, &ui::DateRangeBar::searchRequested, this, &TF_Zpgl2::btnSearch2Click);
    connect(cxGrid2View, &ui::Grid::focusedRowChanged, this, &TF_Zpgl2::showDetail);
    bindKey(Qt::Key_F3, btnSearch2);
}

// The keyword and the dates are reset first, because the two searches read them from the boxes.
void TF_Zpgl2::FormActivate() {
    tkey->clear();
    Label4->clear();
    dateBar->resetToOpeningRange();
    btnSearch1Click();
    btnSearch2Click();
}

// Empty when no row is focused; purchase, change and delete then do nothing.
QString TF_Zpgl2::focusedGift() const {
    const int row = cxGrid1View->focusedRow();
    return row < 0 ? QString() : cxGrid1View->value(row, "zp_sn").toString();
}

void TF_Zpgl2::btnSearch1Click() {
    gifts_ = findGifts(tkey->text());
    cxGrid1View->setResultSet(gifts_);
}

void TF_Zpgl2::btnSearch2Click() {
    movements_ = findGiftMovements(tdate1->date(), tdate2->date());
    cxGrid2View->setResultSet(movements_);
    // Called directly so that the detail line fits the new rows even if the focused index stays
    // the same, say 0 before and after.
    showDetail(cxGrid2View->focusedRow());
}

// A negative row means that none is focused, for instance when the period has no movements.
void TF_Zpgl2::showDetail(int row) {
    if (row < 0) {
        Label4->clear();
        return;
    }
    Label4->setText(cxGrid2View->text(row, "zp_jhrq") + " " + cxGrid2View->text(row, "zp_note") + " " +
                    cxGrid2View->text(row, "zp_name") + " " + cxGrid2View->text(row, "zp_sl") + " " +
                    cxGrid2View->text(row, "a_name"));
}

// The use travels as an int because the header does not include the dialog that defines the enum.
// It must be one of the enum's values, as the dialog picks its caption by it.
void TF_Zpgl2::showGiftDialog(int use) {
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Zpgl2_Add>("TF_Zpgl2_Add");
    if (!dialog) return;
    dialog->use = TF_Zpgl2_Add::Use(use);
    // Set before showing, as the dialog loads the gift when it is activated. When adding, the
    // dialog does not read it, so an empty number does no harm.
    dialog->giftNumber = focusedGift();
    if (ui::showModal(*dialog) != QDialog::Accepted) return;
    // Both grids are read again, as a purchase concerns the gift's stock as well as its movements.
    btnSearch1Click();
    btnSearch2Click();
}

void TF_Zpgl2::btn_JhClick() {
    if (!focusedGift().isEmpty()) showGiftDialog(int(TF_Zpgl2_Add::Use::Receive));
}

void TF_Zpgl2::btn_AddClick() {
    showGiftDialog(int(TF_Zpgl2_Add::Use::Add));
}

void TF_Zpgl2::btn_ModiClick() {
    if (!focusedGift().isEmpty()) showGiftDialog(int(TF_Zpgl2_Add::Use::Change));
}

// The check for movements comes before the question, so the user is not asked about a deletion
// that would be refused. Afterwards the upper grid alone is read again: a gift without movements
// has no rows in the lower one.
void TF_Zpgl2::btn_DeleClick() {
    const QString gift = focusedGift();
    if (gift.isEmpty()) return;
    if (giftHasMovements(gift)) {
        ui::showRefusal("该赠品已经发生过业务，不能删除！");
        return;
    }
    if (!ui::askYesNo("您确定要删除该赠品信息吗？")) return;
    deleteGift(gift);
    btnSearch1Click();
}

void TF_Zpgl2::btn_ExitClick() {
    closeForm();
}

} // namespace shell
