/*
 * Enters new goods, with opening stock in a chosen warehouse, and serves two callers told apart by
 * goodsCaller. FormActivate fills the boxes, clears the fields and, when dialogExtra holds an id,
 * prefills from those goods. acceptRecord checks, asks and saves; then it either hands the new
 * code back in dialogKey, for "cgjh", or clears the form for the next goods, for "spxxgl". A photo
 * taken before saving lies under a temporary name, and photoTaken_ tells saveNewGoods about it.
 */
#include "masterdata/goodsclasstree.h"
#include "masterdata/goodsdialog.h"
#include "masterdata/goodsunits.h"
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_pic.h"

#include "business/numbering.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/formats.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

namespace {

// With cs_spbh on (neither "0" nor "False"), a chosen class proposes the next code.
bool numbersGoods() {
    // Only "False" is compared without regard to case, so "false" and "FALSE" also mean off, while
    // "1" means on.
    const QString setting = business::systemParams().cs_spbh;
    return setting != "0" && setting.compare("False", Qt::CaseInsensitive) != 0;
}

// isMade is asked first, so that the list is reopened only if its form already exists.
void refreshGoodsList() {
    if (ui::FormRegistry::instance().isMade("TF_Spxxgl"))
        if (auto* list = ui::FormRegistry::instance().formAs<TF_Spxxgl>("TF_Spxxgl")) list->reopenList();
}

// Opening-stock entry shows its warehouse panel when it is clicked into.
class FocusWatcher : public QObject {
public:
    FocusWatcher(QObject* parent, std::function<void()> onFocus)
        : QObject(parent), onFocus_(std::move(onFocus)) {}
    // The press is watched as well as the focus, because a click into a field that already has the
    // focus sends no FocusIn; the panel can thus be reopened after its X button. The base filter
    // returns false, so the field still gets the event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) onFocus_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onFocus_;
};

} // namespace

TF_Spxxgl_Add::TF_Spxxgl_Add(QWidget* parent)
    : GoodsDialog(parent, "TF_Spxxgl_Add", "增加商品", "spxxgl_add") {
    g_kc = new ui::CurrencyEdit(this);
    g_kc->setObjectName("g_kc");
    panelCk = new QWidget(this);
    panelCk->setObjectName("panelCk");
    comCk = new QComboBox(panelCk);
    comCk->setObjectName("comCk");
    btnCkClose = new QPushButton("X", panelCk);
    btnCkClose->setObjectName("btnCkClose");
    auto* panelLayout = new QHBoxLayout(panelCk);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(new QLabel("期初仓库：", panelCk));
    panelLayout->addWidget(comCk, 1);
    panelLayout->addWidget(btnCkClose);
    panelCk->hide();
    int minimumStockRow = 0;
    QFormLayout::ItemRole role;
    // The rows go in relative to g_zdkc, which the base dialog has placed: if it is in row 6, g_kc
    // goes to row 7 and the warehouse panel to row 8.
    basicColumn_->getWidgetPosition(g_zdkc, &minimumStockRow, &role);
    basicColumn_->insertRow(minimumStockRow + 1, "期初库存：", g_kc);
    basicColumn_->insertRow(minimumStockRow + 2, panelCk);
    g_kc->installEventFilter(new FocusWatcher(this, [this] { panelCk->show(); }));
    gc_name->installEventFilter(new FocusWatcher(this, [this] {
        if (TreeView1->nodeCount() == 0) {
            ui::showInfo("请添加商品类别！");
            closeForm();
            return;
        }
        panelClass->show();
    }));
    connect(btnCkClose, &QPushButton::clicked, panelCk, &QWidget::hide);
}

// The default warehouse sorts first and the rest follow by falling id, so index 0, selected in
// FormActivate, is the default if there is one. The name is shown and the code kept as item data,
// which acceptRecord reads.
void TF_Spxxgl_Add::fillWarehouses() {
    comCk->clear();
    const db::ResultSet rows = schema::database().select(
        "select ck_sn, ck_name from jxc_ckxx order by case when ck_default = 1 then 0 else 1 end, id desc");
    for (int i = 0; i < rows.recordCount(); ++i)
        comCk->addItem(rows.textAt(i, 1), rows.textAt(i, 0));
}

// Prepares the dialog for one opening. Without classes or warehouses it stops with a message, and
// the steps after that point, such as resetting the fields, do not run. The prefill has to come
// last, since the resets before it would wipe the copied values.
void TF_Spxxgl_Add::FormActivate() {
    business::Session& session = business::session();
    const bool fromPurchase = session.goodsCaller == "cgjh";
    g_kc->setVisible(!fromPurchase);
    if (QWidget* label = basicColumn_->labelForField(g_kc)) label->setVisible(!fromPurchase);
    panelCk->hide();
    // Emptied so that the purchase caller finds a code here only if acceptRecord has saved goods.
    session.dialogKey.clear();
    panelClass->hide();
    session.pickerCaller = "spxxgl_add";
    TreeView1->reload();
    if (TreeView1->nodeCount() == 0) {
        ui::showInfo("请添加商品类别！");
        return;
    }
    refillBox(PickList::SizeModel);
    refillBox(PickList::Colour);
    refillBox(PickList::Unit);
    ComDw->setCurrentIndex(-1);
    fillWarehouses();
    if (comCk->count() == 0) {
        ui::showInfo("请添加仓库信息！");
        return;
    }
    comCk->setCurrentIndex(0);
    refillBox(PickList::Location);
    comHjxx->setCurrentIndex(0);
    TreeView1->selectNode(TreeView1->nodeCount() < 2 ? 0 : 1);
    resetFields();
    g_kc->setValue(0);
    classId_ = 0;
    classCode_.clear();
    photoTaken_ = false;
    clearWorkingRows();
    reloadUnitGrids();
    applyVisibility();
    forms::setQtyEditFormat(g_kc);
    const QString copied = session.dialogExtra;
    if (!copied.isEmpty() && session.goodsCaller == "spxxgl") prefillFromCopy(copied.toLongLong());
}

// Copies the stored goods into the empty form under a newly fetched code. An id that no longer
// yields a record leaves the form blank. The barcode, the level prices and the opening stock are
// not copied. classId_ and classCode_ are set along with the visible class name.
void TF_Spxxgl_Add::prefillFromCopy(qlonglong id) {
    const StoredGoods copy = readGoodsById(id);
    if (copy.id == 0) return;
    const GoodsRecord& r = copy.record;
    TreeView1->selectClass(r.gc_cid);
    gc_name->setText(r.gc_name);
    classId_ = r.gc_cid;
    classCode_ = r.gc_sn;
    g_sn->setText(business::getNextGoodsCode(QString::number(r.gc_cid)));
    g_name->setText(r.g_name);
    comGgxh->setEditText(r.gg_name);
    ComDw->setCurrentIndex(ComDw->findText(r.dw_name));
    comColor->setEditText(r.color_name);
    comLx->setCurrentIndex(comLx->findText(r.g_lx));
    comHjxx->setEditText(r.hj_name);
    g_zdkc->setValue(r.g_zdkc);
    g_jj->setValue(r.g_jj);
    g_sj->setValue(r.g_sj);
    g_sccs->setText(r.g_sccs);
    g_bz->setText(r.g_bz);
}

void TF_Spxxgl_Add::classChosen() {
    if (numbersGoods()) g_sn->setText(business::getNextGoodsCode(QString::number(classId_)));
}

void TF_Spxxgl_Add::btnSaveClick() {
    btnOKClick();
}

// Returns true only for the "cgjh" caller. For "spxxgl" it returns false even after a successful
// save, because the form stays in use for the next goods. Plain refusals come before the
// questions, so the user confirms nothing that these checks would reject.
bool TF_Spxxgl_Add::acceptRecord() {
    const GoodsRecord record = entered();
    if (const QString refusal = goodsRecordRefusal(record, 0); !refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    if (chkCm->isChecked() && goodsNameTaken(record.g_name, 0) &&
        !ui::askYesNo("商品名称已经存在，确认输入吗？"))
        return false;
    // isVisibleTo tells whether the field itself was hidden, as FormActivate does for "cgjh"; the
    // opening stock is then 0 whatever the field holds.
    const double opening = g_kc->isVisibleTo(this) ? g_kc->value() : 0;
    if (asksZeroOpeningPrice(record, opening) && !ui::askYesNo(zeroOpeningPriceQuestion)) {
        g_jj->setFocus();
        return false;
    }
    const QString warehouse = comCk->currentData().toString();
    const QString refusal = saveNewGoods(record, {opening, warehouse}, {tpic->text(), photoTaken_});
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    const QString caller = business::session().goodsCaller;
    if (caller == "cgjh") {
        business::session().dialogKey = record.g_sn.trimmed();
        return true;
    }
    if (caller == "spxxgl") {
        panelCk->hide();
        // Unit, colour and location are left as they are, so they carry over to the next goods.
        // keepAsOpened runs last, when the form is in its cleared state.
        for (QLineEdit* text : {g_sn, g_name, gc_name, g_sptm, g_sccs, g_bz, tpic})
            text->clear();
        for (ui::CurrencyEdit* number : {g_zdkc, g_jj, g_sj, g_lsj, g_rgf, g_kc})
            number->setValue(0);
        for (ui::CurrencyEdit* number : g_sjLevel)
            number->setValue(0);
        comGgxh->setEditText(QString());
        comLx->setCurrentIndex(0);
        chkZp->setChecked(false);
        setCommissionKind(0, true);
        Image_Pic->clear();
        photoTaken_ = false;
        clearWorkingRows();
        reloadUnitGrids();
        setGoodsSN();
        refreshGoodsList();
        keepAsOpened();
    }
    return false;
}

void TF_Spxxgl_Add::FormClose() {
    if (business::session().goodsCaller == "spxxgl" && ui::FormRegistry::instance().isMade("TF_Spxxgl"))
        if (auto* list = ui::FormRegistry::instance().formAs<TF_Spxxgl>("TF_Spxxgl")) list->reloadClasses();
}

// The picture is captured under the goods code, so a code must be there first; takePhotoClick
// needs none because it uses the temporary name.
void TF_Spxxgl_Add::pictureButtonClick() {
    const QString code = g_sn->text().trimmed();
    if (code.isEmpty()) {
        ui::showInfo("请选择商品类别！");
        return;
    }
    auto* capture = ui::FormRegistry::instance().formAs<TF_Spxxgl_Pic>("TF_Spxxgl_Pic");
    if (!capture) return;
    showPicture(capture->capturePicture(code));
}

// photoTaken_ follows the result, so a capture that returns no file resets it. A new photo
// replaces the picture named in tpic, which is cleared for that reason.
void TF_Spxxgl_Add::takePhotoClick() {
    auto* capture = ui::FormRegistry::instance().formAs<TF_Spxxgl_Pic>("TF_Spxxgl_Pic");
    if (!capture) return;
    const QString stored = capture->capturePicture(temporaryPhotoName);
    photoTaken_ = !stored.isEmpty();
    showPicture(stored);
    if (photoTaken_) tpic->clear();
}

// The file is deleted only if it is the temporary photo of this entry, and answering no leaves
// everything unchanged. In other cases only the display and the name in tpic are cleared.
void TF_Spxxgl_Add::clearPictureClick() {
    const QString temporary = picturePath(QString(temporaryPhotoName) + ".jpg");
    if (photoTaken_ && QFile::exists(temporary)) {
        if (!ui::askYesNo("您确定要删除当前会员的照片吗？")) return;
        QFile::remove(temporary);
        photoTaken_ = false;
    }
    Image_Pic->clear();
    tpic->clear();
}

} // namespace masterdata
