/*
 * Manages supplier and customer contracts: a list, an editor, a read-only view and the FTP
 * settings for attachments. The list opens the others by registered name and passes its choices
 * through the shared session. dialogExtra carries the kind to the editor but the contract number
 * to the view, while the editor takes its number from dialogRef. List and editor write the kind as
 * "0" for suppliers and "1" for customers, whereas the contract table marks customers with "kh".
 * Saving and fetching attachments go through the contract functions, and a failed transfer is
 * reported as a message.
 */
#include "finance/htgl.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "finance/contracts.h"
#include "forms/columns.h"
#include "forms/combofill.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/daterange.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/fileopen.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace finance {

using business::Session;

namespace {

// Shared by the editor and the view. In both it only informs: the save stays accepted, and the
// view still opens a file if it was given a path.
const char* const ftpFailed = "FTP连接失败！";

} // namespace

// ---- the list ----

TF_Htgl::TF_Htgl(QWidget* parent) : ui::ListForm(parent, "TF_Htgl", "合同管理") {
    addCommand({"增加", "btnAdd", "", 0, [this] { btnAddClick(); }});
    addCommand({"修改", "btnModi", "", 0, [this] { btnModiClick(); }});
    addCommand({"删除", "btnDele", "", 0, [this] { btnDeleClick(); }});
    addCommand({"查看", "btnView", "", 0, [this] { btnViewClick(); }});
    addCommand({"导出", "btnExport", "", 0, [this] { exportList(); }});
    addCommand({"FTP参数", "btnFtp", "", 0, [this] { btnFtpClick(); }});
    addCommand({"退出", "btnExit", "", Qt::Key_Escape, [this] { closeForm(); }});
    addDateBar("查询日期：", "tdate1", "tdate2", DateShortcuts::Menu);
    addKeywordBox("供货商/客户/合同名称或简码：", "tkey");
    comType = new QComboBox(this);
    comType->setObjectName("comType");
    comType->addItems({"供货商合同", "客户合同"});
    searchRow()->insertWidget(0, comType);
    searchRow()->insertWidget(0, new QLabel("合同类型：", this));
    // activated fires only when the user picks an entry, not on setCurrentIndex(), so the reset in
    // FormActivate starts no query through this connection.
    connect(comType, qOverload<int>(&QComboBox::activated), this, [this] { search(); });
    setGridName("cxGrid");
    grid()->addColumn("ht_sn", "合同编号");
    grid()->addColumn("ht_name", "合同名称");
    grid()->addColumn("dwmc", "合同单位");
    grid()->addColumn("ht_rq", "签订日期");
    grid()->addColumn("u_name", "经办人");
    grid()->addColumn("ht_fjname", "附件名称");
    grid()->addColumn("ht_path", "文档路径");
    grid()->addColumn("gl_djh", "单据号");
    setCountFooter("ht_sn", "记录数：0");
    setDoubleClickCommand("btnView");
}

void TF_Htgl::FormActivate() {
    comType->setCurrentIndex(0);
    ui::ListForm::FormActivate();
}

void TF_Htgl::search() {
    // The box index itself is the kind: 0 gives "0" for suppliers, 1 gives "1" for customers, and
    // -1 is raised to 0. The order of the items in comType must therefore not change.
    rows_ = schema::database().select(contractList(QString::number(std::max(0, comType->currentIndex())),
                                                   dateBar()->beginDate(), dateBar()->endDate(), keyword()));
    grid()->setResultSet(rows_);
    // Set again after each search, so a changed cs_ht parameter shows up with the next query.
    if (ui::GridColumn* bill = grid()->column("gl_djh"))
        bill->setVisible(business::isOn(business::systemParams().cs_ht));
}

// Add and change share this path. The list is searched again whatever the dialog's result was.
void TF_Htgl::openEditor(const QString& mode, const QString& number) {
    QDialog* dialog = ui::FormRegistry::instance().form("TF_Htgl_Sele");
    if (!dialog) return;
    {
        business::DialogScope scope{
            {&Session::dialogMode, mode},
            {&Session::dialogExtra, QString::number(std::max(0, comType->currentIndex()))},
            {&Session::dialogRef, number}};
        ui::showModal(*dialog);
    }
    search();
}

void TF_Htgl::btnAddClick() {
    openEditor("add", QString());
}

void TF_Htgl::btnModiClick() {
    if (hasFocusedRow()) openEditor("modi", focusedValue("ht_sn").toString());
}

void TF_Htgl::btnDeleClick() {
    if (!hasFocusedRow()) return;
    if (!ui::askYesNo("您确定要删除该合同信息吗！")) return;
    // Contracts are identified by ht_sn, not by a row id, here as well as in the editor and the
    // view.
    deleteContractAndUnbind(focusedValue("ht_sn").toString());
    search();
}

void TF_Htgl::btnViewClick() {
    if (!hasFocusedRow()) return;
    QDialog* dialog = ui::FormRegistry::instance().form("TF_Htgl_Chakan");
    if (!dialog) return;
    // Must stay alive until showModal returns, because the view reads the number from dialogExtra
    // when it activates. Viewing changes no contract, so no search follows.
    business::DialogScope scope{{&Session::dialogExtra, focusedValue("ht_sn").toString()}};
    ui::showModal(*dialog);
}

void TF_Htgl::btnFtpClick() {
    ui::openForm("TF_Htgl_Ftp");
}

// ---- the editor ----

TF_Htgl_Sele::TF_Htgl_Sele(QWidget* parent) : ui::RecordDialog(parent, "TF_Htgl_Sele", "合同设置") {
    tdw = add<QLineEdit>(ui::RecordField::text("合同单位：", "tdw", "dwmc"));
    // Read-only because the name only mirrors partnerCode_, which is what gets saved. Typed text
    // would have no code behind it; choosePartner() sets both together.
    tdw->setReadOnly(true);
    tname = add<QLineEdit>(ui::RecordField::text("合同名称：", "tname", "ht_name", 50));
    comUser = add<QComboBox>(ui::RecordField::choice("经办人：", "comUser", "u_sn"));
    tdate = add<QDateEdit>(ui::RecordField::date("合同日期：", "tdate", "ht_rq"));
    tfile = add<QLineEdit>(ui::RecordField::text("合同附件：", "tfile", "attachment"));
    tfile->setReadOnly(true);
    btnDw = ui::makeButton(this, "选择单位", "btnDw");
    btnFile = ui::makeButton(this, "选择附件", "btnFile");
    lblFile = new QLabel(this);
    lblFile->setObjectName("lblFile");
    // tnote and lblFile are not created through add(), so FormActivate clears them itself and
    // acceptRecord reads tnote directly.
    tnote = new QPlainTextEdit(this);
    tnote->setObjectName("tnote");
    fieldLayout()->addRow(QString(), ui::buttonRow({btnDw, btnFile}));
    fieldLayout()->addRow(QString(), lblFile);
    fieldLayout()->addRow("合同内容：", tnote);

    // The partner search is a hidden part of this dialog rather than a window of its own, so
    // showing and hiding it is all that opening and closing takes.
    partnerPanel = new QWidget(this);
    partnerPanel->setObjectName("partnerPanel");
    auto* panel = new QVBoxLayout(partnerPanel);
    auto* findRow = new QHBoxLayout;
    tfind = new QLineEdit(partnerPanel);
    tfind->setObjectName("tfind");
    tfind->setPlaceholderText("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    findRow->addWidget(new QLabel("查找单位(F2)：", partnerPanel));
    findRow->addWidget(tfind);
    panel->addLayout(findRow);
    partnerList = new QListWidget(partnerPanel);
    partnerList->setObjectName("partnerList");
    panel->addWidget(partnerList);
    auto* ok = ui::makeButton(partnerPanel, "确定(F5)", "btnDwOK");
    auto* exit = ui::makeButton(partnerPanel, "退出(Esc)", "btnDwExit");
    panel->addLayout(ui::buttonRow({ok, exit}));
    fieldLayout()->addRow(partnerPanel);
    partnerPanel->hide();
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");

    connect(btnDw, &QPushButton::clicked, this, &TF_Htgl_Sele::btnDwClick);
    connect(btnFile, &QPushButton::clicked, this, &TF_Htgl_Sele::btnFileClick);
    connect(tfind, &QLineEdit::textChanged, this, &TF_Htgl_Sele::filterPartners);
    connect(ok, &QPushButton::clicked, this, &TF_Htgl_Sele::confirmPartner);
    // Leaving the panel only hides it; the partner chosen before stays.
    connect(exit, &QPushButton::clicked, partnerPanel, &QWidget::hide);
    connect(partnerList, &QListWidget::itemDoubleClicked, this, &TF_Htgl_Sele::confirmPartner);
    // F5 and Esc belong to the panel while it is shown.
    bindKey(Qt::Key_F5, [this] {
        if (partnerPanel->isVisible())
            confirmPartner();
        else
            btnOKClick();
    });
    bindKey(Qt::Key_Escape, [this] {
        if (partnerPanel->isVisible())
            partnerPanel->hide();
        else
            btnExitClick();
    });
    // F2 does nothing while the panel is hidden.
    bindKey(Qt::Key_F2, [this] {
        if (partnerPanel->isVisible()) tfind->setFocus();
    });
}

void TF_Htgl_Sele::FormActivate() {
    const Session& session = business::session();
    const QString mode = session.dialogMode;
    // A document form fixes the kind by its mode: "cgddadd" is a supplier, "spddadd" a customer.
    // Otherwise dialogExtra decides, and anything but "1" counts as supplier. This comes first
    // because choosePartner() below picks its table by kind_.
    kind_ = mode == "cgddadd" ? "0" : mode == "spddadd" ? "1" : session.dialogExtra == "1" ? "1" : "0";
    // Filled before the selectComboCode() calls further down, which need the items to find a code.
    forms::fillCxComboWhere(comUser, "jxc_user", "u_name", QString(), db::Statement(), "id", "u_sn");
    clearFields();
    tnote->clear();
    lblFile->clear();
    partnerCode_.clear();
    partnerPanel->hide();
    // The rows may belong to the other kind from an earlier opening; btnDwClick loads them afresh.
    partners_ = db::ResultSet();
    btnDw->setEnabled(true);
    comUser->setCurrentIndex(-1);
    // An empty number_ stands for a new contract, here for the mode and later in acceptRecord.
    number_ = mode == "modi" ? session.dialogRef : QString();
    setMode(number_.isEmpty() ? Mode::Add : Mode::Modify);
    // Opened from a document, the contract takes over its partner and handler. The partner button
    // is locked so that the contract cannot drift from the document's partner.
    if (mode == "cgddadd" || mode == "spddadd") {
        choosePartner(mode == "cgddadd" ? session.dialogSupplierCode : session.dialogCustomerCode);
        ui::selectComboCode(comUser, session.dialogKey);
        btnDw->setEnabled(false);
    }
    if (!number_.isEmpty()) {
        const db::ResultSet rows = schema::database().select(db::Statement(
            "select ht_rq, ht_name, u_sn, ghs_sn, ht_note, ht_path, ht_fjname, ht_type from jxc_htgl "
            "where ht_sn = ?",
            {number_}));
        if (!rows.isEmpty()) {
            // The stored type overrides the kind from the session and has to be set before
            // choosePartner(), or the code would be looked up in the wrong table.
            kind_ = rows.textAt(0, 7) == "kh" ? "1" : "0";
            tdate->setDate(QDate::fromString(rows.textAt(0, 0).left(10), "yyyy-MM-dd"));
            tname->setText(rows.textAt(0, 1));
            ui::selectComboCode(comUser, rows.textAt(0, 2));
            choosePartner(rows.textAt(0, 3));
            tnote->setPlainText(rows.textAt(0, 4));
            // The stored file appears only in this label. tfile is not filled from the record, so
            // it stands for a file picked during this opening.
            if (!rows.textAt(0, 6).isEmpty()) lblFile->setText(rows.textAt(0, 5) + rows.textAt(0, 6));
        }
    }
    tname->setFocus();
}

// Both queries use the same aliases in the same order, so filterPartners() can work by position:
// column 0 is the code, column 1 the name. Partners with a forbid flag other than 0 are not
// offered.
void TF_Htgl_Sele::loadPartners() {
    partners_ = schema::database().select(db::Statement(
        kind_ == "1"
            ? "select kh_sn as sn, kh_name as name, kh_jm as jm, kh_tele as tele, kh_address as address "
              "from jxc_khxx where kh_forbid = 0 order by id"
            : "select ghs_sn as sn, ghs_name as name, ghs_jm as jm, ghs_tele as tele, ghs_address as address "
              "from jxc_ghsxx where ghs_forbid = 0 order by id"));
}

// Needs kind_ to be set already. The lookup does not test the forbid flag, so a contract with a
// partner barred since then still shows the name.
void TF_Htgl_Sele::choosePartner(const QString& code) {
    partnerCode_ = code;
    tdw->setText(
        schema::getValue(db::Statement(kind_ == "1" ? "select kh_name from jxc_khxx where kh_sn = ?"
                                                    : "select ghs_name from jxc_ghsxx where ghs_sn = ?",
                                       {code})));
}

void TF_Htgl_Sele::btnDwClick() {
    loadPartners();
    tfind->clear();
    // Called explicitly because clear() emits textChanged only if there was text. With an already
    // empty box the list would not be filled from the new rows.
    filterPartners(QString());
    partnerPanel->show();
    tfind->setFocus();
}

// Keeps a row as soon as one of its five columns contains the text, ignoring case. Typing "138"
// finds a telephone number with those digits as well as a code with them. Blank input keeps all
// rows.
void TF_Htgl_Sele::filterPartners(const QString& text) {
    partnerList->clear();
    const QString wanted = text.trimmed();
    for (int row = 0; row < partners_.recordCount(); ++row) {
        bool matches = wanted.isEmpty();
        for (int column = 0; column < partners_.columnCount() && !matches; ++column)
            matches = partners_.textAt(row, column).contains(wanted, Qt::CaseInsensitive);
        if (!matches) continue;
        // Passing the list as parent appends the item and gives it to the list, which deletes it
        // on the next clear().
        auto* item = new QListWidgetItem(partners_.textAt(row, 1), partnerList);
        // The code travels with the item because the visible name alone may not be unique.
        item->setData(Qt::UserRole, partners_.textAt(row, 0));
    }
    // The first hit is preselected, so F5 can confirm it without a click.
    if (partnerList->count() > 0) partnerList->setCurrentRow(0);
}

void TF_Htgl_Sele::confirmPartner() {
    // With no match there is no current item; the panel then closes and the partner stays
    // unchanged.
    if (QListWidgetItem* item = partnerList->currentItem())
        choosePartner(item->data(Qt::UserRole).toString());
    partnerPanel->hide();
}

void TF_Htgl_Sele::setAttachment(const QString& path) {
    tfile->setText(path);
}

void TF_Htgl_Sele::btnFileClick() {
    const QString chosen = ui::chooseOpenFile("合同附件", "*.*");
    // Cancelling the file dialog returns an empty name, which keeps an earlier choice.
    if (!chosen.isEmpty()) setAttachment(chosen);
}

// Can refuse at two points: contractRefusal() checks the entry first, and saveContract() may still
// throw a Refusal. Both show their message and return false, so the input stays for correction.
bool TF_Htgl_Sele::acceptRecord() {
    ContractEntry entry;
    entry.kind = kind_;
    entry.partnerCode = partnerCode_;
    entry.name = tname->text();
    entry.handlerCode = comUser->currentIndex() >= 0 ? ui::comboCode(comUser) : QString();
    entry.date = tdate->date().toString("yyyy-MM-dd");
    entry.content = tnote->toPlainText();
    entry.attachment = tfile->text();
    const QString refusal = contractRefusal(entry);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    // Blocks a second click while the save, which may include an upload, is running. It is enabled
    // again before a refusal is shown, so the user can retry.
    okButton()->setEnabled(false);
    ContractSaved saved;
    try {
        saved = saveContract(number_, entry);
    } catch (const business::Refusal& refused) {
        okButton()->setEnabled(true);
        refuse(refused.message());
        return false;
    }
    okButton()->setEnabled(true);
    if (saved.uploadFailed) ui::showInfo(ftpFailed);
    // Only an add hands a number back; for a change the caller already knows it.
    if (number_.isEmpty()) business::session().dialogRef = saved.number;
    return true;
}

// ---- the view ----

TF_Htgl_Chakan::TF_Htgl_Chakan(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Htgl_Chakan");
    setWindowTitle("合同查看");
    auto* form = new QFormLayout;
    lname = new QLabel(this);
    luser = new QLabel(this);
    ldate = new QLabel(this);
    ldw = new QLabel(this);
    lfile = ui::makeButton(this, QString(), "lfile");
    // Flat, so the attachment's name looks like the labels around it but can still be clicked.
    lfile->setFlat(true);
    tnote = new QPlainTextEdit(this);
    tnote->setReadOnly(true);
    form->addRow("合同名称：", lname);
    form->addRow("经办人：", luser);
    form->addRow("合同日期：", ldate);
    form->addRow("合同单位：", ldw);
    form->addRow("合同附件：", lfile);
    form->addRow("合同内容：", tnote);
    auto* exit = ui::makeButton(this, "退出(Esc)", "btnExit");
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(ui::buttonRow({exit}));
    connect(exit, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(lfile, &QPushButton::clicked, this, &TF_Htgl_Chakan::lfileClick);
}

void TF_Htgl_Chakan::FormActivate() {
    number_ = business::session().dialogExtra;
    // The type is read first because it decides which partner table is joined. ghs_sn holds the
    // partner's code for both kinds, despite the supplier column it is matched with in the second
    // query.
    const QString type =
        schema::getValue(db::Statement("select ht_type from jxc_htgl where ht_sn = ?", {number_}));
    // The left joins keep the contract visible when its handler or partner no longer has a row;
    // that field is then blank. Both variants return their columns in the same order, which the
    // indexes below rely on.
    const db::ResultSet rows = schema::database().select(db::Statement(
        type == "kh"
            ? "select h.ht_name, u.u_name, h.ht_rq, p.kh_name, h.ht_fjname, h.ht_note from jxc_htgl h "
              "left join jxc_user u on u.u_sn = h.u_sn left join jxc_khxx p on p.kh_sn = h.ghs_sn "
              "where h.ht_sn = ?"
            : "select h.ht_name, u.u_name, h.ht_rq, p.ghs_name, h.ht_fjname, h.ht_note from jxc_htgl h "
              "left join jxc_user u on u.u_sn = h.u_sn left join jxc_ghsxx p on p.ghs_sn = h.ghs_sn "
              "where h.ht_sn = ?",
        {number_}));
    // Emptied before the check for a missing row, so an unknown number shows blank fields instead
    // of the previous contract.
    for (QLabel* label : {lname, luser, ldate, ldw})
        label->clear();
    lfile->setText(QString());
    tnote->clear();
    if (rows.isEmpty()) return;
    lname->setText(rows.textAt(0, 0));
    luser->setText(rows.textAt(0, 1));
    ldate->setText(rows.textAt(0, 2));
    ldw->setText(rows.textAt(0, 3));
    lfile->setText(rows.textAt(0, 4));
    tnote->setPlainText(rows.textAt(0, 5));
}

void TF_Htgl_Chakan::lfileClick() {
    // The button's text doubles as the flag for an attachment: no name, nothing to fetch. The
    // fetch itself goes by the contract number.
    if (lfile->text().isEmpty()) return;
    const AttachmentToOpen attachment = fetchAttachment(number_);
    if (attachment.downloadFailed) ui::showInfo(ftpFailed);
    if (!attachment.path.isEmpty()) ui::openWithDefaultProgram(attachment.path);
}

// ---- the FTP settings ----

TF_Htgl_Ftp::TF_Htgl_Ftp(QWidget* parent) : ui::RecordDialog(parent, "TF_Htgl_Ftp", "FTP参数") {
    tip = add<QLineEdit>(ui::RecordField::text("IP地址：", "tip", "ftp_ip", 16));
    tuser = add<QLineEdit>(ui::RecordField::text("用户名：", "tuser", "ftp_user", 32));
    tpwd = add<QLineEdit>(ui::RecordField::password("密码：", "tpwd", "ftp_pwd", 16));
    tport = add<QLineEdit>(ui::RecordField::text("端口号：", "tport", "ftp_port", 5));
    tfolder = add<QLineEdit>(ui::RecordField::text("文件夹名：", "tfolder", "ftp_folder", 32));
    tfolder->setPlaceholderText("用于存放文件的文件夹名称");
    fieldLayout()->addRow(
        new QLabel("说明：文件传输需要一台FTP服务器，用于多台电脑共享数据时存放合同附件。", this));
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
}

// Fills the fields from the stored settings at each activation, so edits that were not accepted
// are dropped.
void TF_Htgl_Ftp::FormActivate() {
    const FtpStore store = readFtpStore();
    tip->setText(store.host);
    tuser->setText(store.user);
    // The stored password is never put back into the field: empty keeps it.
    tpwd->clear();
    // The placeholder is the only sign that a password is stored, as the field itself stays empty.
    tpwd->setPlaceholderText(store.passwordStored ? "（不修改请留空）" : QString());
    // 21 is the standard FTP control port. It is only proposed here and stored once the dialog is
    // accepted.
    tport->setText(store.port.isEmpty() ? QString("21") : store.port);
    tfolder->setText(store.folder);
    tip->setFocus();
}

// The folder name is not part of the check and goes straight to the save. The password field is
// passed on as it is, including when empty.
bool TF_Htgl_Ftp::acceptRecord() {
    const QString refusal = ftpSettingsRefusal(tip->text(), tuser->text(), tpwd->text(), tport->text());
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    saveFtpSettings(tip->text(), tuser->text(), tpwd->text(), tport->text(), tfolder->text());
    // Emptied after saving so that the typed password does not linger in the dialog.
    tpwd->clear();
    return true;
}

} // namespace finance
