/*
 * Leads the operator through importing an Excel sheet: open a workbook, look over its rows, then
 * write the ticked ones to the database. Kinds that read by position have their rows checked and
 * listed as soon as the workbook is opened. Catalogue kinds first map sheet columns to database
 * fields, and their rows are listed at 下一步 and checked only during the import. The steps share
 * sheet_, mapping_ and preview_, which restart() empties. The import runs on a copy of the listing
 * in one transaction, with an inner one per row, so an error that ends the run leaves the listing
 * as it was.
 */
#include "forms/importwizard.h"

#include "business/combos.h"
#include "business/datareset.h"
#include "platform/db/transaction.h"
#include "platform/os/programfolder.h"
#include "platform/os/usermessage.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/controls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include "platform/ui/fileopen.h"

#include <QCheckBox>
#include <QColor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace forms {

namespace {

// Pages are stacked in the order of these calls, and nextStep and previousStep move by index, so
// the order of the calls is the order of the steps. The page's layout is handed back through the
// reference.
QWidget* makeStep(QStackedWidget* steps, const char* name, QVBoxLayout*& layout) {
    auto* page = new QWidget(steps);
    page->setObjectName(name);
    layout = new QVBoxLayout(page);
    steps->addWidget(page);
    return page;
}

QLabel* stepCaption(QWidget* page, const QString& text) {
    auto* caption = new QLabel(text, page);
    caption->setStyleSheet("font-weight: bold;");
    return caption;
}

// The notes of the workbook step of a kind that reads its columns by position; the template
// link is the anchor in them.
const char* const operatingNotes =
    "操作说明：<br>"
    "1、编辑处理您要导入的Excel文件。格式必须和<a "
    "href=\"template\">软件提供的Excel模板</a>中的数据格式一致。<br>"
    "否则，会导致导入操作失败。<br>"
    "2、点击“打开文件”按钮，浏览打开整理好的Excel数据文件，点击“下一步”按钮，进入下个<br>"
    "操作步骤的面板。<br>"
    "3、在该面板上，每行数据第一列的符号，将标示出哪些数据记录可以导入，哪些是有问题的。<br>"
    "此时，用户可以点击“上一步”按钮，返回本面板重新编辑数据文件，或者点击“导入”按钮<br>"
    "导入正确的数据记录。<br>"
    "4、导入操作完成。点击“完成”按钮，结束当前导入操作。";

// Exists and Refused share a colour, as do Ready and Imported, in the same grouping as markSymbol.
// The return after the switch gives an invalid colour for a value outside the enum.
QColor markColour(ImportWizard::Mark mark) {
    switch (mark) {
    case ImportWizard::Mark::Ready:
    case ImportWizard::Mark::Imported:
        return QColor(0, 128, 0);
    case ImportWizard::Mark::Warned:
        return QColor(204, 122, 0);
    case ImportWizard::Mark::Exists:
    case ImportWizard::Mark::Refused:
        return QColor(204, 0, 0);
    }
    return QColor();
}

} // namespace

ImportWizard::ImportWizard(const QString& caption, const QString& templateFile, QWidget* parent)
    : ui::FormBase(parent), caption_(caption), templateFile_(templateFile) {
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    steps = new QStackedWidget(this);
    steps->setObjectName("steps");
    outer->addWidget(steps, 1);

    // The introduction.
    QVBoxLayout* intro = nullptr;
    RzPanel1 = makeStep(steps, "RzPanel1", intro);
    link_ = new QLabel("<a href=\"template\">软件提供的Excel模板</a>", RzPanel1);
    link_->setObjectName("urlExcel");
    // The href is just a marker: the label reports the click through linkActivated and
    // urlExcelClick opens the template file.
    connect(link_, &QLabel::linkActivated, this, [this] { urlExcelClick(); });
    intro->addWidget(link_);
    intro->addStretch();
    btnStart = ui::makeButton(RzPanel1, "准备开始", "btnStart");
    btnExit = ui::makeButton(RzPanel1, "取消", "btnExit");
    intro->addLayout(ui::buttonRow({btnStart, btnExit}));

    // The workbook: the catalogue's mapping, or the operating notes.
    QVBoxLayout* workbook = nullptr;
    RzPanel3 = makeStep(steps, "RzPanel3", workbook);
    workbookCaption_ = stepCaption(RzPanel3, "第一步：准备导入数据");
    workbook->addWidget(workbookCaption_);
    notes_ = new QLabel(operatingNotes, RzPanel3);
    notes_->setObjectName("notes");
    connect(notes_, &QLabel::linkActivated, this, [this] { urlExcelClick(); });
    workbook->addWidget(notes_);
    fileLabel = new QLabel(RzPanel3);
    fileLabel->setObjectName("fileLabel");
    workbook->addWidget(fileLabel);
    fieldsCaption = new QLabel(RzPanel3);
    fieldsCaption->setObjectName("fieldsCaption");
    fieldsCaption->hide();
    workbook->addWidget(fieldsCaption);
    mappingGrid = new ui::Grid(RzPanel3);
    mappingGrid->setObjectName("cxGridView");
    mappingGrid->addColumn("i_sele", "选择")->setEditor(ui::CellEditor::Check);
    mappingGrid->addColumn("i_excelfield", "Excel文件的字段");
    mappingGrid->addColumn("i_fieldname", "数据库的字段");
    mappingGrid->hide();
    workbook->addWidget(mappingGrid, 1);
    workbookOptions_ = new QHBoxLayout;
    workbook->addLayout(workbookOptions_);
    workbook->addStretch();
    btnOpen = ui::makeButton(RzPanel3, "打开文件(F2)", "btnOpen");
    btnPrev3 = ui::makeButton(RzPanel3, "上一步", "btnPrev3");
    btnPrev3->hide();
    btnNext3 = ui::makeButton(RzPanel3, "下一步(&N)", "btnNext3");
    btnNext3->setEnabled(false);
    btnExit3 = ui::makeButton(RzPanel3, "取消(Esc)", "btnExit3");
    workbook->addLayout(ui::buttonRow({btnOpen, btnPrev3, btnNext3, btnExit3}));

    // The listing.
    QVBoxLayout* listing = nullptr;
    RzPanel4 = makeStep(steps, "RzPanel4", listing);
    rowsCaption = new QLabel(RzPanel4);
    rowsCaption->setObjectName("rowsCaption");
    rowsCaption->setStyleSheet("font-weight: bold;");
    rowsCaption->hide();
    listing->addWidget(rowsCaption);
    legend = new QWidget(RzPanel4);
    legend->setObjectName("legend");
    legend->hide();
    listing->addWidget(legend);
    listingLayout_ = listing;
    // Needs RzPanel4 and listingLayout_, both set just above; the grid takes its place in the
    // layout before the options and buttons are added below it.
    makePreviewGrid("导入状态");
    listingOptions_ = new QHBoxLayout;
    listing->addLayout(listingOptions_);
    chkAll = new QCheckBox("全选", RzPanel4);
    chkAll->setObjectName("chkAll");
    chkAll->setChecked(true);
    chkAll->hide();
    listingOptions_->addWidget(chkAll);
    listingOptions_->addStretch();
    btnPrev4 = ui::makeButton(RzPanel4, "上一步(&P)", "btnPrev4");
    btnImport = ui::makeButton(RzPanel4, "导入(F5)", "btnImport");
    btnExit4 = ui::makeButton(RzPanel4, "取消(Esc)", "btnExit4");
    progress = new QProgressBar(RzPanel4);
    progress->setObjectName("progress");
    progress->setVisible(false);
    listing->addWidget(progress);
    listing->addLayout(ui::buttonRow({btnPrev4, btnImport, btnExit4}));
    btnImport->setEnabled(false);
    steps->setCurrentWidget(RzPanel3);

    bindKey(Qt::Key_F2, btnOpen);
    bindKey(Qt::Key_F5, btnImport);
    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(btnPrev3, &QPushButton::clicked, this, &ImportWizard::previousStep);
    connect(btnPrev4, &QPushButton::clicked, this, &ImportWizard::btnPrev4Click);
    for (QPushButton* exit : {btnExit, btnExit3, btnExit4})
        connect(exit, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
    connect(btnImport, &QPushButton::clicked, this, &ImportWizard::btnImportClick);
    connect(btnNext3, &QPushButton::clicked, this, &ImportWizard::btnNext3Click);
    // Connected to clicked, which setChecked does not emit, so restart() and setAllTicked can set
    // the box from code without running this handler again.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) { setAllTicked(on); });
    connect(mappingGrid, &ui::Grid::cellEdited, this, [this](int row, const QString& field) {
        if (row < 0 || row >= mapping_.size()) return;
        if (field == "i_sele") {
            // Unticking a column takes its field away; ticking it waits for the field chosen.
            if (mappingGrid->value(row, "i_sele").toInt() == 0)
                setMappedField(row, QString());
            else
                mapping_[row].ticked = true;
        } else if (field == "i_fieldname") {
            // The grid holds the field's name while the mapping holds its id. A name not in the
            // catalogue, including an emptied cell, gives -1 and so removes the field from the
            // column.
            const int at = catalogueNames_.indexOf(mappingGrid->value(row, "i_fieldname").toString());
            setMappedField(row, at >= 0 ? catalogueIds_[at] : QString());
        }
    });
}

// The listing's grid, made again when a kind declares its own columns (a grid keeps the
// columns it was given, in the order given).
void ImportWizard::makePreviewGrid(const QString& statusCaption) {
    auto* grid = new ui::Grid(RzPanel4);
    grid->setObjectName("previewGrid");
    grid->addColumn("tick", "选择")->setEditor(ui::CellEditor::Check);
    if (hasPreviewColumns()) {
        grid->addColumn("mark", QString())->setTextColour([this](int row) {
            return row >= 0 && row < preview_.size() ? markColour(preview_[row].check.mark) : QColor();
        });
        for (const PreviewColumn& column : previewColumns_)
            grid->addColumn(column.field, column.caption)->setVisible(column.visible);
    } else {
        grid->addColumn("shown", "数据");
    }
    grid->addColumn("status", statusCaption);
    if (previewGrid) {
        // replaceWidget returns the old layout item, which the caller must delete; the old grid is
        // a separate object and is deleted after it. Replacing keeps the new grid at the same
        // place in the step.
        delete listingLayout_->replaceWidget(previewGrid, grid);
        delete previewGrid;
    } else {
        listingLayout_->addWidget(grid, 1);
    }
    previewGrid = grid;
    connect(previewGrid, &ui::Grid::cellEdited, this, [this](int row, const QString& field) {
        if (field == "tick" && row >= 0 && row < preview_.size()) {
            // The edited cell is already shown, so the tick is copied to preview_ without
            // refilling the grid. The import reads preview_ and not the grid, so an edit missed
            // here would have no effect.
            preview_[row].ticked = previewGrid->value(row, "tick").toInt() != 0;
            if (usesFieldCatalogue()) storeListing(preview_);
        }
    });
}

void ImportWizard::setPreviewColumns(const QVector<PreviewColumn>& columns, const QString& statusCaption,
                                     const QString& listingCaption) {
    // The columns are stored first because makePreviewGrid and showPreview both read them;
    // showPreview then fills the new grid, which starts without rows.
    previewColumns_ = columns;
    makePreviewGrid(statusCaption);
    showPreview();
    rowsCaption->setText(listingCaption);
    rowsCaption->show();
    // "符号：" and each symbol in its colour with what it means.
    qDeleteAll(legend->findChildren<QLabel*>(Qt::FindDirectChildrenOnly));
    // A widget takes one layout only, so the old one has to go before the new row is made. This
    // lets the method be called more than once.
    delete legend->layout();
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("符号：", legend));
    const QList<QPair<Mark, QString>> meanings{{Mark::Ready, "表示数据正确"},
                                               {Mark::Warned, "表示数据存在问题，但可导入"},
                                               {Mark::Refused, "表示不可导入"}};
    for (const auto& [mark, meaning] : meanings) {
        auto* symbol = new QLabel(markSymbol(mark), legend);
        symbol->setStyleSheet("color: " + markColour(mark).name() + ";");
        row->addWidget(symbol);
        row->addWidget(new QLabel(meaning, legend));
    }
    row->addWidget(new QLabel("“" + statusCaption + "”列有详细说明", legend));
    row->addStretch();
    legend->show();
}

void ImportWizard::useFieldCatalogue(const QString& table, const QString& listingNoun,
                                     const QString& valueCaption) {
    catalogueTable_ = table;
    listingNoun_ = listingNoun;
    // The "shown" column is missing when the kind declared its own preview columns, hence the
    // test.
    if (ui::GridColumn* shown = previewGrid->column("shown")) shown->setCaption(valueCaption);
    // The catalogue's captions and buttons are those of its own steps.
    workbookCaption_->setText("第二步：请选择要导入的字段");
    notes_->hide();
    fieldsCaption->show();
    rowsCaption->show();
    showCaptions();
    mappingGrid->show();
    btnOpen->setText("打开文件");
    btnPrev3->show();
    btnNext3->setText("下一步");
    btnNext3->setEnabled(false);
    btnExit3->setText("取消");
    btnPrev4->setText("上一步");
    btnImport->setText("导入");
    btnExit4->setText("取消");
    chkAll->show();
}

QWidget* ImportWizard::insertStep(const QString& caption, const char* name) {
    auto* page = new QWidget(steps);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(stepCaption(page, caption));
    // Inserted just before RzPanel3, so several added steps stand in the order of their calls.
    // With RzPanel1 at 0 and RzPanel3 at 1, the new page gets 1 and RzPanel3 moves to 2.
    steps->insertWidget(steps->indexOf(RzPanel3), page);
    return page;
}

// Call it after useFieldCatalogue, which shows btnPrev3 again. With the introduction left out the
// workbook step is the first one, so there is nothing to go back to.
void ImportWizard::withoutIntroduction() {
    withoutIntroduction_ = true;
    btnPrev3->hide();
    steps->setCurrentWidget(firstStep());
}

// The button row is the last item of the layout. With six items the note goes in at index 5 and
// the buttons move to 6, so further notes follow below the first.
void ImportWizard::addListingNote(const QString& text) {
    auto* note = new QLabel(text, RzPanel4);
    note->setObjectName("listingNote");
    // Above the buttons of the step.
    listingLayout_->insertWidget(listingLayout_->count() - 1, note);
}

// Placed directly after the operating notes, so a second note appears above the first. The cast
// holds because makeStep gives its pages a QVBoxLayout.
void ImportWizard::addWorkbookNote(const QString& text) {
    auto* note = new QLabel(text, RzPanel3);
    note->setObjectName("workbookNote");
    auto* layout = static_cast<QVBoxLayout*>(RzPanel3->layout());
    layout->insertWidget(layout->indexOf(notes_) + 1, note);
}

// Only a catalogue kind that keeps its introduction starts at RzPanel1. FormActivate opens this
// page and previousStep goes no further back than it.
QWidget* ImportWizard::firstStep() const {
    return usesFieldCatalogue() && !withoutIntroduction_ ? RzPanel1 : RzPanel3;
}

// Each opening starts afresh: a workbook read at an earlier opening is not imported again.
void ImportWizard::FormActivate() {
    restart();
    steps->setCurrentWidget(firstStep());
}

// 导入 stands ready once a workbook was read, even an empty one, so that the import can say that
// the sheet has no rows; a catalogue kind follows its "全选".
void ImportWizard::enableImport() {
    btnImport->setEnabled(usesFieldCatalogue() ? chkAll->isChecked() : !path_.isEmpty());
}

void ImportWizard::btnStartClick() {
    nextStep();
}

void ImportWizard::nextStep() {
    steps->setCurrentIndex(std::min(steps->currentIndex() + 1, steps->count() - 1));
}

// With the first step at index 1, going back from 2 gives 1, and going back from 1 stays at 1.
void ImportWizard::previousStep() {
    const int first = steps->indexOf(firstStep());
    steps->setCurrentIndex(std::max(steps->currentIndex() - 1, first));
}

void ImportWizard::btnNext3Click() {
    // The listing of a catalogue kind is built at each passage, so changes to the mapping are
    // taken up and results of an earlier run on it are dropped. Other kinds already have theirs
    // from openWorkbook.
    if (usesFieldCatalogue()) setcxGrid4Value();
    steps->setCurrentWidget(RzPanel4);
}

void ImportWizard::btnPrev4Click() {
    // A kind that reads by position reads its workbook again: its rows were checked against
    // what stood then.
    if (!usesFieldCatalogue()) restart();
    steps->setCurrentWidget(RzPanel3);
}

// The catalogue is read with each workbook: a form is made before it knows a database.
void ImportWizard::loadCatalogue() {
    const db::ResultSet fields = schema::database().select(
        db::Statement("select i_fieldid, i_fieldname from jxc_import where i_tablename = ? order by id",
                      {catalogueTable_}));
    // The two lists run in parallel: the id at an index belongs to the name at the same index.
    // They must be cleared and filled together, because the mapping translates between them by
    // position.
    catalogueIds_.clear();
    catalogueNames_.clear();
    for (int i = 0; i < fields.recordCount(); ++i) {
        catalogueIds_ << fields.textAt(i, 0);
        catalogueNames_ << fields.textAt(i, 1);
    }
    mappingGrid->column("i_fieldname")->setEditor(ui::CellEditor::Combo, catalogueNames_);
}

// Position in mapping_ equals column position in the sheet. When two columns carry the same field
// the last one wins: a field mapped at columns 1 and 3 gives 3. An empty id or an unmapped field
// gives -1.
int ImportWizard::fieldColumn(const QString& fieldId) const {
    int found = -1;
    for (int i = 0; i < mapping_.size() && i < sheet_.columnCount(); ++i)
        if (!fieldId.isEmpty() && mapping_[i].fieldId == fieldId) found = i;
    return found;
}

// The column is tested against the rows passed in as well, since they need not be as wide as the
// sheet the mapping was made from. An unmapped field reads as an empty text, just like an empty
// cell.
QString ImportWizard::fieldText(const db::ResultSet& rows, int row, const QString& fieldId) const {
    const int column = fieldColumn(fieldId);
    return column < 0 || column >= rows.columnCount() ? QString() : rows.textAt(row, column);
}

QString ImportWizard::fieldTitle(const QString& fieldId) const {
    const int column = fieldColumn(fieldId);
    return column < 0 ? QString() : mapping_[column].excelField;
}

// An id that is not in the catalogue is taken as no field, and the tick follows from whether a
// field is left. The catalogue must therefore be loaded first, or every id would be dropped. The
// result is written to the table and the grid is refilled from it.
void ImportWizard::setMappedField(int column, const QString& fieldId) {
    if (column < 0 || column >= mapping_.size()) return;
    mapping_[column].fieldId = catalogueIds_.contains(fieldId) ? fieldId : QString();
    mapping_[column].ticked = !mapping_[column].fieldId.isEmpty();
    storeMapping();
    showMapping();
}

void ImportWizard::showMapping() {
    QVector<QVector<QVariant>> rows;
    for (const FieldMapping& m : mapping_) {
        // An unmapped column has an empty id, which is not expected among the catalogue's ids, so
        // its name cell stays blank.
        const int at = catalogueIds_.indexOf(m.fieldId);
        rows.append({m.ticked ? 1 : 0, m.excelField, at >= 0 ? catalogueNames_[at] : QString(), m.fieldId});
    }
    mappingGrid->setResultSet(db::ResultSet(
        {{"i_sele", "bit"}, {"i_excelfield", "text"}, {"i_fieldname", "text"}, {"i_fieldid", "text"}}, rows));
}

void ImportWizard::showCaptions() {
    if (!usesFieldCatalogue()) return;
    // The count takes in all columns of the sheet, mapped or not: five headers of which two are
    // mapped read 共5个字段. The row count further down appears only after a listing was built,
    // because listed_ tells an empty listing from none.
    fieldsCaption->setText(path_.isEmpty()
                               ? QString("请选择要导入的字段")
                               : QString("请选择要导入的字段（共%1个字段）").arg(mapping_.size()));
    const QString rows = "选择要导入的 " + listingNoun_;
    rowsCaption->setText(listed_ ? rows + QString("（共%1条记录）").arg(preview_.size()) : rows);
}

void ImportWizard::storeMapping() {
    db::Connection& connection = schema::database();
    // The old rows are deleted and the new ones inserted in one transaction, so a failure in
    // between does not lose the stored mapping. With mapping_ empty this just clears the rows, as
    // restart() needs.
    db::Transaction tx(connection);
    // This program's rows only: the operator may be importing at another workstation too.
    const QString workKey = business::workRowsKey();
    connection.exec(db::Statement("delete from jxc_importchk where a_name = ?", {workKey}));
    for (const FieldMapping& m : mapping_)
        connection.exec(
            db::Statement("insert into jxc_importchk (i_fieldid, i_excelfield, i_sele, i_image, a_name) "
                          "values (?, ?, ?, 0, ?)",
                          {m.fieldId, m.excelField, m.ticked ? 1 : 0, workKey}));
    tx.commit();
}

// Inside the caller's transaction when there is one (the import's).
void ImportWizard::storeListing(const QVector<PreviewRow>& rows) {
    db::Connection& connection = schema::database();
    db::Transaction tx(connection);
    const QString workKey = business::workRowsKey();
    connection.exec(db::Statement("delete from jxc_importdata where a_name = ?", {workKey}));
    for (const PreviewRow& row : rows) {
        // A row without a status gets 1, an imported one 2, and a row with a status and another
        // mark 3. Before the import a catalogue row has no status yet, so it is stored with 1.
        const int icon = row.status.isEmpty() ? 1 : row.check.mark == Mark::Imported ? 2 : 3;
        connection.exec(
            db::Statement("insert into jxc_importdata (id_exceldata, id_status, id_sele, id_image, "
                          "a_name) values (?, ?, ?, ?, ?)",
                          {row.shown, row.status, row.ticked ? 1 : 0, icon, workKey}));
    }
    tx.commit();
}

// Goes back to the state before a workbook was read. The path is emptied before showPreview,
// because that calls enableImport, which looks at the path for kinds reading by position. For
// catalogue kinds the stored rows are cleared as well, so the database must be reachable by then.
void ImportWizard::restart() {
    sheet_ = db::ResultSet();
    path_.clear();
    fileLabel->clear();
    preview_.clear();
    counts_ = {};
    showPreview();
    btnNext3->setEnabled(false);
    if (!usesFieldCatalogue()) return;
    mapping_.clear();
    storeMapping();
    storeListing(preview_);
    showMapping();
    btnNext3->setEnabled(false);
    chkAll->setChecked(true);
    // showPreview ran enableImport before the box was ticked again, so the button has to be set
    // once more.
    enableImport();
    listed_ = false;
    showCaptions();
}

// Builds the catalogue kind's listing from the sheet and stores it; listed_ is set before the
// captions so that the row count appears in them.
void ImportWizard::setcxGrid4Value() {
    if (!usesFieldCatalogue()) return;
    buildPreview();
    storeListing(preview_);
    listed_ = true;
    showCaptions();
}

QString ImportWizard::markSymbol(Mark mark) {
    switch (mark) {
    case Mark::Ready:
    case Mark::Imported:
        return "✔";
    case Mark::Warned:
        return "!";
    case Mark::Exists:
    case Mark::Refused:
        return "✘";
    }
    return QString();
}

// Ready and Warned share a text here but differ in their symbol, while Exists and Refused share
// the symbol and differ in the text. The two together tell the marks apart.
QString ImportWizard::markText(Mark mark) {
    switch (mark) {
    case Mark::Ready:
    case Mark::Warned:
        return "可导入";
    case Mark::Exists:
        return "已存在";
    case Mark::Refused:
        return "不能导入";
    case Mark::Imported:
        return "已导入";
    }
    return QString();
}

void ImportWizard::urlExcelClick() {
    ui::openWithDefaultProgram(os::programPath(templateFile_));
}

// Cancelling the file dialog returns false and leaves a workbook read before as it was, unlike a
// refused file, which clears it.
bool ImportWizard::btnOpenClick() {
    const QString path = ui::chooseOpenFile(caption_, "Excel 工作簿 (*.xlsx *.xls)");
    if (path.isEmpty()) return false;
    return openWorkbook(path);
}

bool ImportWizard::openWorkbook(const QString& path) {
    try {
        sheet_ = sheet::rowsUnderHeader(sheet::readSheetCells(path, 0), QFileInfo(path).fileName());
    } catch (const sheet::SheetError& error) {
        // A refused workbook leaves none read: 导入 must not take an earlier file's rows.
        restart();
        ui::showRefusal("您没有安装Excel或导入文件不是Excel，不能进行导入操作！\r\n\r\n" + error.message());
        return false;
    }
    if (usesFieldCatalogue()) {
        path_ = path;
        fileLabel->setText(QFileInfo(path).fileName());
        // The mapping is rebuilt for this file; the rows wait for "下一步".
        loadCatalogue();
        mapping_.clear();
        for (const db::ResultSet::Column& column : sheet_.columns()) {
            FieldMapping m;
            m.excelField = column.name;
            m.fieldId = business::getImportFieldId(column.name, catalogueTable_);
            m.ticked = !m.fieldId.isEmpty();
            mapping_.append(m);
        }
        storeMapping();
        showMapping();
        preview_.clear();
        counts_ = {};
        showPreview();
        listed_ = false;
        showCaptions();
        sheetRead(sheet_);
        btnNext3->setEnabled(true);
        return true;
    }
    // Checked before the path is set, and the first missing column ends the reading. restart() is
    // needed because sheet_ already holds the refused file.
    for (const QString& column : requiredColumns()) {
        if (!sheet_.hasColumn(column)) {
            restart();
            ui::showRefusal("导入文件缺少“" + column + "”列，不能进行导入操作！");
            return false;
        }
    }
    // The path must be set before buildPreview, whose showPreview enables 导入 by it. sheetRead also
    // comes first, so that a kind has seen the whole sheet before its rows are checked one by one.
    path_ = path;
    fileLabel->setText(QFileInfo(path).fileName());
    sheetRead(sheet_);
    buildPreview();
    btnNext3->setEnabled(true);
    return true;
}

// Turns the sheet into preview rows, leaving out those that listed() turns down. Rows of a
// catalogue kind take the state of 全选 and stay unchecked until the import; for other kinds
// checkRow decides, and Ready and Warned rows start ticked.
void ImportWizard::buildPreview() {
    preview_.clear();
    listingStarting();
    for (int row = 0; row < sheet_.recordCount(); ++row) {
        if (!listed(sheet_, row)) continue;
        PreviewRow entry;
        // Preview and sheet positions part once a row is left out: if sheet row 1 is skipped,
        // preview row 1 has sheetRow 2. Checks and imports must go by sheetRow.
        entry.sheetRow = row;
        entry.shown = shownText(sheet_, row);
        if (hasPreviewColumns()) entry.values = shownValues(sheet_, row);
        if (usesFieldCatalogue()) {
            entry.ticked = chkAll->isChecked();
        } else {
            entry.check = checkRow(sheet_, row);
            entry.ticked = entry.check.mark == Mark::Ready || entry.check.mark == Mark::Warned;
        }
        preview_.append(entry);
    }
    counts_ = {};
    showPreview();
    previewBuilt();
}

void ImportWizard::showPreview() {
    QVector<QVector<QVariant>> rows;
    rows.reserve(preview_.size());
    for (const PreviewRow& row : preview_) {
        // A status left by an import goes before the text of the check. Without one, a refused row
        // reads 不能导入：reason in the plain listing but just the reason with own columns, and a
        // catalogue row stays blank.
        QString status = row.status;
        if (status.isEmpty() && hasPreviewColumns())
            // The status column of a kind with its own columns holds the row's note alone.
            status = row.check.reason.isEmpty() ? markText(row.check.mark) : row.check.reason;
        else if (status.isEmpty() && !usesFieldCatalogue())
            status = row.check.reason.isEmpty() ? markText(row.check.mark)
                                                : markText(row.check.mark) + "：" + row.check.reason;
        // The cells must stand in the same order as the columns built below: tick, mark, shown,
        // the declared columns, status. A row with fewer values than declared columns is filled up
        // with empty texts so that the status keeps its place.
        QVector<QVariant> values{row.ticked ? 1 : 0, markSymbol(row.check.mark), row.shown};
        for (int i = 0; i < previewColumns_.size(); ++i)
            values.append(i < row.values.size() ? row.values[i] : QString());
        values.append(status);
        rows.append(values);
    }
    QVector<db::ResultSet::Column> columns{{"tick", "bit"}, {"mark", "text"}, {"shown", "text"}};
    for (const PreviewColumn& column : previewColumns_)
        columns.append(db::ResultSet::Column{column.field, "text"});
    columns.append(db::ResultSet::Column{"status", "text"});
    previewGrid->setResultSet(db::ResultSet(columns, rows));
    enableImport();
}

// The box is set first because showPreview calls enableImport, which reads it for catalogue kinds.
void ImportWizard::setAllTicked(bool ticked) {
    chkAll->setChecked(ticked);
    for (PreviewRow& row : preview_)
        row.ticked = ticked;
    showPreview();
    if (usesFieldCatalogue()) storeListing(preview_);
}

// A row number outside the listing is ignored. The 全选 box is left as it is.
void ImportWizard::setTicked(int previewRow, bool ticked) {
    if (previewRow < 0 || previewRow >= preview_.size()) return;
    preview_[previewRow].ticked = ticked;
    showPreview();
    if (usesFieldCatalogue()) storeListing(preview_);
}

QString ImportWizard::countsText(const Counts& c) const {
    return QString("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条\r\n\r\n取消导入%4条")
        .arg(c.walked)
        .arg(c.inserted)
        .arg(c.refused)
        .arg(c.cancelled);
}

void ImportWizard::btnImportClick() {
    // An enabled button does not mean there are rows: a sheet with a header alone gets this far
    // and is refused here, before a transaction is opened.
    if (preview_.isEmpty()) {
        ui::showRefusal("模板中没有数据，不能进行导入操作！");
        return;
    }
    // Statuses and counts are taken over only when the whole import commits.
    QVector<PreviewRow> done = preview_;
    Counts counts;
    {
        // The bar goes when the run ends, also by an error.
        struct HiddenAtEnd {
            QProgressBar* bar;
            ~HiddenAtEnd() { bar->setVisible(false); }
        } hiddenAtEnd{progress};
        db::Connection& connection = schema::database();
        db::Transaction tx(connection);
        runStarting();
        // The bar is drawn as it moves, without handling events: the run's transaction is open.
        progress->setRange(0, int(done.size()));
        progress->setValue(0);
        progress->setVisible(true);
        // Moves the bar about a hundred times at most in long runs: 250 rows give a step of 2, so
        // it is redrawn at every second row. The lower bound of 1 keeps the modulo below from
        // dividing by zero with fewer than 100 rows.
        const int step = std::max(1, int(done.size()) / 100);
        for (PreviewRow& row : done) {
            if (counts.walked % step == 0) {
                progress->setValue(counts.walked);
                progress->repaint();
            }
            // Each walked row ends as exactly one of cancelled, refused or inserted, so the three
            // add up to walked: 10 rows with 2 unticked and 1 refused leave 7 inserted.
            ++counts.walked;
            if (!row.ticked) {
                ++counts.cancelled;
                continue;
            }
            // Checked again at its turn: catalogue rows have had no check so far, and the others
            // were checked before this run wrote anything.
            row.check = checkRow(sheet_, row.sheetRow);
            if (row.check.mark != Mark::Ready && row.check.mark != Mark::Warned) {
                row.status = row.check.reason.isEmpty() ? markText(row.check.mark) : row.check.reason;
                ++counts.refused;
                continue;
            }
            QString status;
            bool inserted = false;
            try {
                // A row the rules or the columns refuse (a text longer than its column) takes back
                // what it wrote and leaves the other rows to be imported.
                db::Transaction rowTx(connection);
                inserted = importRow(sheet_, row.sheetRow, status);
                rowTx.commit();
            } catch (const os::UserMessage& refused) {
                // The flag is reset because the row's commit may throw after importRow returned
                // true. Errors other than a UserMessage are not caught here and end the run before
                // the outer commit.
                inserted = false;
                status = refused.message();
            }
            if (inserted) {
                row.check.mark = Mark::Imported;
                row.status = status.isEmpty() ? QString("导入成功") : status;
                // A listing of the catalogue stays ticked: the run may be repeated on it.
                if (!usesFieldCatalogue()) row.ticked = false;
                ++counts.inserted;
            } else {
                // The reason goes into the check too, so the row shows the refused symbol and
                // keeps its tick for another attempt.
                row.check = {Mark::Refused, status};
                row.status = status;
                ++counts.refused;
            }
        }
        progress->setValue(counts.walked);
        // Stored inside the open transaction, so the stored statuses and the imported rows are
        // committed together or not at all.
        if (usesFieldCatalogue()) storeListing(done);
        tx.commit();
    }
    // Reached only after the commit. The grid shows the results before the message with the
    // counts, and afterImport runs once that message call has returned.
    preview_ = done;
    counts_ = counts;
    showPreview();
    ui::showInfo(countsText(counts_));
    afterImport();
}

} // namespace forms
