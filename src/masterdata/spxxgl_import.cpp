/*
 * Turns workbook rows into goods of one chosen class, or into customers or suppliers, by filling
 * in the hooks of the base import wizard. For goods, the class step settles classId_ and
 * classCode_, and options() joins them with the two tick boxes for the checks and the import. Rows
 * reach the business functions as ImportCells, keyed by field name and limited to mapped fields.
 * runStarting fetches the first code and makes run_, importRow moves runningCode_ on, and
 * afterImport drops the run and refreshes the goods list. The partner wizard keeps just its side,
 * which picks the field names, table and wording.
 */
#include "masterdata/spxxgl_import.h"

#include "business/combos.h"
#include "business/numbering.h"
#include "masterdata/goodsclasstree.h"
#include "masterdata/partners.h"
#include "platform/db/resultset.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/listform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace masterdata {

namespace {

// importCellsOf asks the wizard for each of these names, so a goods column that is missing here
// does not reach the import even when the user has mapped it.
const QStringList& goodsFields() {
    static const QStringList fields = {"g_sn",   "g_name", "g_lx",  "dw_name",    "gg_name",
                                       "g_sptm", "g_jj",   "g_sj",  "g_sj1",      "g_sj2",
                                       "g_sj3",  "g_sj4",  "g_sj5", "g_lsj",      "g_zdkc",
                                       "g_kc",   "g_sccs", "g_bz",  "color_name", "hj_name"};
    return fields;
}

// The two lists differ in their prefixes, kh_ against ghs_ and kt_name against gt_name, while
// z_name is common to both. They are static, so the returned reference stays valid after the call.
const QStringList& partnerFields(PartnerSide side) {
    static const QStringList customers = {"kh_name", "kh_lxr",     "kh_tele", "kt_name",
                                          "z_name",  "kh_address", "kh_note"};
    static const QStringList suppliers = {"ghs_name", "ghs_lxr",     "ghs_tele", "gt_name",
                                          "z_name",   "ghs_address", "ghs_note"};
    return side == PartnerSide::Customer ? customers : suppliers;
}

// Takes the text by value because replace() edits in place; the caller's string keeps its
// apostrophes.
QString apostrophesReplaced(QString text) {
    return text.replace('\'', QChar(0x2018));
}

} // namespace

ImportCells importCellsOf(const forms::ImportWizard& wizard, const db::ResultSet& rows, int row,
                          const QStringList& fields) {
    ImportCells cells;
    for (const QString& field : fields) {
        // An unmapped field stays out of both maps, so it can be told from a mapped field with a
        // blank cell, which is present with empty text.
        if (!wizard.hasFieldColumn(field)) continue;
        cells.text.insert(field, wizard.fieldText(rows, row, field));
        cells.title.insert(field, wizard.fieldTitle(field));
    }
    return cells;
}

TF_Spxxgl_Import::TF_Spxxgl_Import(QWidget* parent)
    : forms::ImportWizard("导入商品信息", "模板文件/商品信息模板.xlsx", parent) {
    setObjectName("TF_Spxxgl_Import");
    useFieldCatalogue("jxc_goods", "商品资料", "商品编号");
    RzPanel2 = insertStep("第一步：选择导入类别", "RzPanel2");
    // insertStep has already given the panel its layout. The cast is unchecked and relies on that
    // layout being a QVBoxLayout.
    auto* step = static_cast<QVBoxLayout*>(RzPanel2->layout());
    auto* classRow = new QHBoxLayout;
    DBTreeView = new GoodsClassTree(RzPanel2);
    DBTreeView->setObjectName("DBTreeView");
    leibie = new QLabel(RzPanel2);
    leibie->setObjectName("leibie");
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel("所选类别：", RzPanel2));
    side->addWidget(leibie);
    side->addWidget(new QLabel("说明：每次只能导入一个类别的商品。", RzPanel2));
    side->addStretch();
    classRow->addWidget(DBTreeView, 1);
    classRow->addLayout(side);
    step->addLayout(classRow, 1);
    btnPriv2 = ui::makeButton(RzPanel2, "上一步", "btnPriv2");
    btnNext2 = ui::makeButton(RzPanel2, "下一步", "btnNext2");
    btnExit2 = ui::makeButton(RzPanel2, "取消", "btnExit2");
    step->addLayout(ui::buttonRow({btnPriv2, btnNext2, btnExit2}));
    // RzPanel3 and RzPanel4 belong to the base wizard, so these two boxes appear in its workbook
    // and listing steps, not in the class step built above.
    chkAutoBH = new QCheckBox("自动编号", RzPanel3);
    chkAutoBH->setObjectName("chkAutoBH");
    workbookOptions()->addWidget(chkAutoBH);
    workbookOptions()->addStretch();
    chkRepeat = new QCheckBox("商品名称不允许重复", RzPanel4);
    chkRepeat->setObjectName("chkRepeat");
    listingOptions()->insertWidget(1, chkRepeat);
    connect(DBTreeView, &QTreeWidget::itemClicked, this, [this] { DBTreeViewClick(); });
    connect(btnPriv2, &QPushButton::clicked, this, &TF_Spxxgl_Import::previousStep);
    connect(btnNext2, &QPushButton::clicked, this, &TF_Spxxgl_Import::btnNext2Click);
    connect(btnExit2, &QPushButton::clicked, this, [this] { closeForm(); });
}

// Each activation puts the boxes back to their defaults: codes are numbered automatically and
// repeated goods names are let through.
void TF_Spxxgl_Import::FormActivate() {
    forms::ImportWizard::FormActivate();
    chkAutoBH->setChecked(true);
    chkRepeat->setChecked(false);
}

void TF_Spxxgl_Import::btnStartClick() {
    nextStep();
    DBTreeView->reload();
    // The earlier choice is wiped before the search because selectNode writes these fields just
    // for a class without children. If the tree has none, classId_ stays 0 and btnNext2 stays
    // disabled.
    classId_ = 0;
    classCode_.clear();
    leibie->clear();
    btnNext2->setEnabled(false);
    // The tree's selectNode moves the selection by position, then this form's selectNode tests the
    // class found there by id. If position 0 has children and position 1 has none, the first pass
    // goes on and the second ends the loop.
    for (int position = 0; position < DBTreeView->nodeCount(); ++position) {
        DBTreeView->selectNode(position);
        if (selectNode(DBTreeView->selectedClassId())) break;
    }
}

void TF_Spxxgl_Import::btnNext2Click() {
    // The mapping starts afresh for the class chosen.
    restart();
    // Goes forward after the restart, so the mapping step opens with nothing left from a class
    // chosen earlier.
    nextStep();
}

bool TF_Spxxgl_Import::selectNode(int classId) {
    if (!DBTreeView->selectClass(classId)) return false;
    const QTreeWidgetItem* item = DBTreeView->currentItem();
    const bool leaf = item && item->childCount() == 0;
    btnNext2->setEnabled(leaf);
    // A class with children leaves the previous classId_ and label in place; the button disabled
    // just above keeps that older choice from going forward.
    if (!leaf) return false;
    classId_ = classId;
    classCode_ = DBTreeView->selectedClassCode();
    leibie->setText(DBTreeView->selectedClassName());
    return true;
}

void TF_Spxxgl_Import::DBTreeViewClick() {
    selectNode(DBTreeView->selectedClassId());
}

// The values are positional: class id, class code, automatic numbering, refusal of repeated names.
// The boxes are read at each call, so a change of a tick shows in the next result.
GoodsImportOptions TF_Spxxgl_Import::options() const {
    return {classId_, classCode_, chkAutoBH->isChecked(), chkRepeat->isChecked()};
}

ImportCells TF_Spxxgl_Import::cells(const db::ResultSet& rows, int row) const {
    return importCellsOf(*this, rows, row, goodsFields());
}

// The name alone decides: a row with a code but a blank goods name is not listed.
bool TF_Spxxgl_Import::listed(const db::ResultSet& rows, int row) const {
    return !fieldText(rows, row, "g_name").isEmpty();
}

void TF_Spxxgl_Import::listingStarting() {
    // Fetched once per listing, as shownText derives the number of each row from it. Without a
    // chosen class the base is 0.
    listingCode_ = classId_ > 0 ? business::getNextGoodsCode(QString::number(classId_)).toLongLong() : 0;
}

QString TF_Spxxgl_Import::shownText(const db::ResultSet& rows, int row) const {
    QString code = fieldText(rows, row, "g_sn");
    // Automatic numbers win over a code in the sheet. With listingCode_ 10001, row 2 shows 10003.
    // This number is for display; the import takes its codes from runningCode_.
    if (chkAutoBH->isChecked())
        code = QString::number(listingCode_ + row);
    else if (code.isEmpty())
        code = "------";
    // The name is cut to its first 64 characters, while the code is shown whole.
    return "[" + apostrophesReplaced(code) + "]" +
           apostrophesReplaced(fieldText(rows, row, "g_name").left(64));
}

void TF_Spxxgl_Import::runStarting() {
    // An empty runningCode_ means that no automatic numbering is under way, either because the box
    // is off or because no class is chosen. importRow relies on this before it counts on.
    runningCode_ = classId_ > 0 && chkAutoBH->isChecked()
                       ? business::getNextGoodsCode(QString::number(classId_))
                       : QString();
    run_ = std::make_unique<GoodsImportRun>(options());
}

forms::ImportWizard::RowCheck TF_Spxxgl_Import::checkRow(const db::ResultSet& rows, int row) const {
    const ImportCells c = cells(rows, row);
    // During a run the check goes through run_; before one it uses the free functions with the
    // boxes as they stand. The code is worked out first in both cases because the refusal is
    // judged on it too.
    const QString refusal =
        run_ ? run_->refusal(c, run_->code(c, runningCode_))
             : goodsImportRefusal(c, goodsImportCode(c, options(), runningCode_), options());
    // The refusal text is also the verdict: empty lets the row pass, and anything else becomes the
    // note of a refused row.
    if (refusal.isEmpty()) return {};
    return {Mark::Refused, refusal};
}

bool TF_Spxxgl_Import::importRow(const db::ResultSet& rows, int row, QString& status) {
    const ImportCells c = cells(rows, row);
    // code() and import() need a run, so one is made here if none is under way.
    if (!run_) run_ = std::make_unique<GoodsImportRun>(options());
    // The code is taken before runningCode_ moves on, so this row gets the current number and the
    // following one gets the next.
    const QString code = run_->code(c, runningCode_);
    status = run_->import(c, code);
    // The next goods takes the next code; a refused row uses none.
    if (!runningCode_.isEmpty()) runningCode_ = QString::number(code.toLongLong() + 1);
    return true;
}

void TF_Spxxgl_Import::afterImport() {
    // Without run_, later checks go back to the settings shown on the form.
    run_.reset();
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // Asking isMade first limits the refresh to a goods list that already exists.
    if (registry.isMade("TF_Spxxgl"))
        if (auto* list = registry.formAs<ui::ListForm>("TF_Spxxgl")) list->search();
}

// The base class is constructed before side_, so its arguments must be chosen from the parameter
// and not from the member.
PartnerImport::PartnerImport(PartnerSide side, QWidget* parent)
    : forms::ImportWizard(
          side == PartnerSide::Customer ? "导入客户数据" : "导入供货商信息",
          side == PartnerSide::Customer ? "模板文件/客户模板.xlsx" : "模板文件/供货商模板.xlsx", parent),
      side_(side) {
    setObjectName(side == PartnerSide::Customer ? "TF_Khgl_Import" : "TF_Ghsgl_Import");
    useFieldCatalogue(partnerDescription(side).table,
                      side == PartnerSide::Customer ? "客户资料" : "供货商资料");
    withoutIntroduction();
    addListingNote(side == PartnerSide::Customer ? "说明：不能导入重复的客户名称"
                                                 : "说明：不能导入重复的供货商名称");
}

void PartnerImport::FormActivate() {
    forms::ImportWizard::FormActivate();
}

ImportCells PartnerImport::cells(const db::ResultSet& rows, int row) const {
    return importCellsOf(*this, rows, row, partnerFields(side_));
}

bool PartnerImport::listed(const db::ResultSet& rows, int row) const {
    // The side's description names the field to test, so one rule serves customers and suppliers:
    // a row with a blank partner name is left out.
    return !fieldText(rows, row, partnerDescription(side_).name).isEmpty();
}

QString PartnerImport::shownText(const db::ResultSet& rows, int row) const {
    return fieldText(rows, row, partnerDescription(side_).name);
}

forms::ImportWizard::RowCheck PartnerImport::checkRow(const db::ResultSet& rows, int row) const {
    // Partner rows are either passed or refused; there is no warning in between.
    const QString refusal = partnerImportRefusal(side_, cells(rows, row));
    if (refusal.isEmpty()) return {};
    return {Mark::Refused, refusal};
}

bool PartnerImport::importRow(const db::ResultSet& rows, int row, QString& status) {
    // No refusal is tested at this point, which leaves that to checkRow. The success text is set
    // after the call returns, so an exception leaves status as it was.
    importPartner(side_, cells(rows, row));
    status = "导入成功";
    return true;
}

void PartnerImport::afterImport() {
    // The list's own statement stays: disabled partners are listed too.
    reopenPartnerQuery(side_);
}

} // namespace masterdata
