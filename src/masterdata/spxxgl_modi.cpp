/*
 * Edits one stored goods record in the shared goods dialog. FormActivate loads the goods named by
 * the session's dialogKey and keeps goodsId_ and oldCode_, which go on identifying the record when
 * the code field is edited. acceptRecord checks, asks, saves and then refreshes an existing goods
 * list, in that order. The picture methods go by the code in the edit field instead.
 */
#include "masterdata/goodsclasstree.h"
#include "masterdata/goodsdialog.h"
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_pic.h"

#include "business/session.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace masterdata {

TF_Spxxgl_Modi::TF_Spxxgl_Modi(QWidget* parent)
    : GoodsDialog(parent, "TF_Spxxgl_Modi", "修改商品", "spxxgl_modi") {}

// Names the owner by the stored code, so typing a new code does not detach the units before it is
// saved. Barcode and unit come from the current entries, with an empty unit when none is chosen.
UnitOwner TF_Spxxgl_Modi::unitOwner() const {
    return {oldCode_, g_sptm->text(), ComDw->currentIndex() >= 0 ? ComDw->currentText() : QString()};
}

void TF_Spxxgl_Modi::FormActivate() {
    business::session().pickerCaller = "spxxgl_modi";
    panelClass->hide();
    // The boxes are filled before the record is loaded, because the findText calls below can match
    // only entries already present.
    refillBoxes();
    TreeView1->reload();
    TreeView1->selectNode(1);
    // The list hands the goods code in dialogKey.
    const StoredGoods stored = readGoods(business::session().dialogKey);
    goodsId_ = stored.id;
    oldCode_ = stored.record.g_sn;
    const GoodsRecord& r = stored.record;
    classId_ = r.gc_cid;
    classCode_ = r.gc_sn;
    g_sn->setText(r.g_sn);
    gc_name->setText(r.gc_name);
    g_name->setText(r.g_name);
    g_sptm->setText(r.g_sptm);
    // Size, colour and shelf are set as text, so a stored value that is no longer an entry still
    // shows.
    comGgxh->setEditText(r.gg_name);
    comColor->setEditText(r.color_name);
    comHjxx->setEditText(r.hj_name);
    g_zdkc->setValue(r.g_zdkc);
    g_jj->setValue(r.g_jj);
    g_sj->setValue(r.g_sj);
    for (int level = 0; level < 5; ++level)
        g_sjLevel[level]->setValue(r.g_sjLevels[level]);
    g_lsj->setValue(r.g_lsj);
    g_rgf->setValue(r.g_rgf);
    g_sccs->setText(r.g_sccs);
    g_bz->setText(r.g_bz);
    chkZp->setChecked(r.g_iszp);
    // A type or unit that is not an entry of its box leaves the box empty.
    comLx->setCurrentIndex(comLx->findText(r.g_lx));
    // findText gives -1 for an unknown unit; newUnitEntry is ruled out by hand because it may well
    // be found in the box.
    ComDw->setCurrentIndex(r.dw_name == newUnitEntry ? -1 : ComDw->findText(r.dw_name));
    setCommissionKind(r.g_tclb, false);
    // Commission kind 0 shows 0 whatever amount is stored.
    tTcbl->setValue(r.g_tclb == 0 ? 0 : r.g_tc);
    tpic->clear();
    showPicture(existingGoodsPicture(r.g_sn));
    reloadUnitGrids();
    // The lock is judged by the stored code, before the user can change it.
    g_sn->setEnabled(!goodsCodeLocked(oldCode_));
    applyVisibility();
}

void TF_Spxxgl_Modi::btnSaveClick() {
    btnOKClick();
}

bool TF_Spxxgl_Modi::acceptRecord() {
    const GoodsRecord record = entered();
    // Firm refusals come first, so the user is not asked about a repeated name for a record that
    // cannot be saved.
    if (const QString refusal = goodsRecordRefusal(record, goodsId_); !refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    if (chkCm->isChecked() && goodsNameTaken(record.g_name, goodsId_) &&
        !ui::askYesNo("商品名称已经存在，确认修改吗？"))
        return false;
    // Saving can still refuse; the list is reopened only once it has succeeded.
    const QString refusal = saveModifiedGoods(goodsId_, oldCode_, record, {tpic->text(), false});
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    if (ui::FormRegistry::instance().isMade("TF_Spxxgl"))
        if (auto* list = ui::FormRegistry::instance().formAs<TF_Spxxgl>("TF_Spxxgl")) list->reopenList();
    return true;
}

void TF_Spxxgl_Modi::FormClose() {
    // The classes are reloaded only when the session names the goods list as the caller and that
    // form exists.
    if (business::session().goodsCaller == "spxxgl" && ui::FormRegistry::instance().isMade("TF_Spxxgl"))
        if (auto* list = ui::FormRegistry::instance().formAs<TF_Spxxgl>("TF_Spxxgl")) list->reloadClasses();
}

void TF_Spxxgl_Modi::pictureButtonClick() {
    const QString code = g_sn->text().trimmed();
    if (code.isEmpty()) {
        ui::showInfo("请选择商品类别！");
        return;
    }
    // Leaving the capture form without a new photo hands back the path of a picture already stored
    // under the code, or empty text.
    if (auto* capture = ui::FormRegistry::instance().formAs<TF_Spxxgl_Pic>("TF_Spxxgl_Pic"))
        showPicture(capture->capturePicture(code));
}

void TF_Spxxgl_Modi::takePhotoClick() {
    if (auto* capture = ui::FormRegistry::instance().formAs<TF_Spxxgl_Pic>("TF_Spxxgl_Pic"))
        showPicture(capture->capturePicture(g_sn->text().trimmed()));
}

void TF_Spxxgl_Modi::clearPictureClick() {
    const QString stored = existingGoodsPicture(g_sn->text().trimmed());
    if (stored.isEmpty()) return;
    if (!ui::askYesNo("您确定要删除当前会员的照片吗？")) return;
    // The file goes at once and not with the save, so closing the dialog without saving does not
    // bring it back.
    QFile::remove(stored);
    Image_Pic->clear();
    tpic->clear();
}

} // namespace masterdata
