/*
 * Settles a loan return by way of staged rows. Opening the form calls stageLoanReturn and then
 * loads the rows of jxc_khjhsptmp that belong to workRowsKey; editing or deleting works on one
 * staged row by its id and loads the rows again. Confirming hands saveLoanReturn the loan number
 * and header values, not the lines. Staging has to come before the first load, and a change to a
 * staged row has to be followed by openStaged, because the grid and the printout both use the
 * result held in Q_Staged.
 */
#include "sales/khjhgl_hh.h"

#include "business/datareset.h"
#include "business/numbering.h"
#include "business/posting_loan.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/columns.h"
#include "forms/combofill.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "sales/loanlines.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

namespace {

// Zero-padded year, month and day in this order make text comparison equal to date comparison:
// "2024-05-09" sorts before "2024-05-10". dateHhChange relies on that. An invalid date gives an
// empty text.
QString dateText(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

} // namespace

TF_Khjhgl_Hh::TF_Khjhgl_Hh(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Khjhgl_Hh");
    setWindowTitle("新增还货");
    // openStaged only sets a statement and opens the query, so the connection has to be in place
    // before the form is activated.
    Q_Staged.setConnection(&schema::database());
    auto* layout = new QVBoxLayout(this);
    auto* header = new QGridLayout;
    lblKh = new QLabel(this);
    lblKh->setObjectName("lblKh");
    lblCk = new QLabel(this);
    lblCk->setObjectName("lblCk");
    gldjh = new QLabel(this);
    gldjh->setObjectName("gldjh");
    gldjh->setStyleSheet("color: red;");
    dateHh = new QDateEdit(this);
    dateHh->setObjectName("dateHh");
    dateHh->setDisplayFormat("yyyy-MM-dd");
    dateHh->setCalendarPopup(true);
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(100);
    header->addWidget(new QLabel("客户名称：", this), 0, 0);
    header->addWidget(lblKh, 0, 1);
    header->addWidget(new QLabel("收货仓库：", this), 0, 2);
    header->addWidget(lblCk, 0, 3);
    header->addWidget(new QLabel("还货日期：", this), 1, 0);
    header->addWidget(dateHh, 1, 1);
    header->addWidget(new QLabel("经办人：", this), 1, 2);
    header->addWidget(comUser, 1, 3);
    header->addWidget(new QLabel("单号：", this), 2, 0);
    header->addWidget(gldjh, 2, 1);
    header->addWidget(new QLabel("备注：", this), 2, 2);
    header->addWidget(tnote, 2, 3);
    layout->addLayout(header);
    layout->addWidget(new QLabel("该客户的未归还商品l列表：", this));
    gridStaged = new ui::Grid(this);
    gridStaged->setObjectName("gridStaged");
    gridStaged->setQuery(&Q_Staged);
    layout->addWidget(gridStaged, 1);
    btnModi = ui::makeButton(this, "修改", "btnModi");
    btnDel = ui::makeButton(this, "删除", "btnDel");
    btnPrint = ui::makeButton(this, "打印", "btnPrint");
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    layout->addLayout(ui::buttonRow({btnModi, btnDel, btnPrint, btnOK, btnExit}));
    connect(btnModi, &QPushButton::clicked, this, &TF_Khjhgl_Hh::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Khjhgl_Hh::btnDelClick);
    connect(btnPrint, &QPushButton::clicked, this, &TF_Khjhgl_Hh::btnPrintClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_Khjhgl_Hh::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    // The activated row number is dropped: btnModiClick asks the grid for its focused row, so the
    // button and the grid take the same path.
    connect(gridStaged, &ui::Grid::rowActivated, this, [this](int) { btnModiClick(); });
    // filling_ separates the user's date changes from those made in code, which would otherwise
    // raise the question about future dates and draw another number.
    connect(dateHh, &QDateEdit::dateChanged, this, [this] {
        if (!filling_) dateHhChange();
    });
    bindKey(Qt::Key_F5, btnOK);
}

// Takes the loan and the optional line from the session, resets the header fields, then stages and
// loads the rows. The number and date shown here are also the ones given to the staging call.
void TF_Khjhgl_Hh::FormActivate() {
    const business::Session& s = business::session();
    loan_ = s.dialogKey;
    // Zero stands for the whole loan. A dialogRef that isn't a number also converts to 0, so in
    // "mxb" mode it has the same effect as no line.
    const qlonglong line = s.dialogMode == "mxb" ? s.dialogRef.toLongLong() : 0;
    filling_ = true;
    dateHh->setDate(today());
    filling_ = false;
    forms::fillUserCombo(comUser, "u_xs", QString());
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
    tnote->clear();
    // A proposal only: a date change replaces it, and after saving the label shows the number that
    // saveLoanReturn returns.
    const QString number = business::getNextBillNo("jxc_khjhsp", "gl_djh", "HH");
    gldjh->setText(number);
    // The left joins keep the header row when the customer or warehouse record is gone, leaving
    // just that label blank. With no header in status 1 both labels are blank, and staging still
    // goes ahead.
    const db::ResultSet header = schema::database().select(
        db::Statement("select k.kh_name, c.ck_name from jxc_khjh h left join jxc_khxx k on k.kh_sn=h.kh_sn "
                      "left join jxc_ckxx c "
                      "on c.ck_sn=h.ck_sn where h.gl_djh=? and h.jh_status=1 order by h.id limit 1",
                      {loan_}));
    lblKh->setText(header.isEmpty() ? QString() : header.textAt(0, 0));
    lblCk->setText(header.isEmpty() ? QString() : header.textAt(0, 1));
    business::stageLoanReturn(loan_, line, number, today());
    openStaged();
}

// Runs the query afresh and rebuilds the grid's columns and totals. Sorting by id keeps the rows
// in the same order across reloads, so an edited line stays in its place.
void TF_Khjhgl_Hh::openStaged() {
    Q_Staged.setStatement(db::Statement("select t.*, g.g_name, g.dw_name, g.gg_name, g.color_name from "
                                        "jxc_khjhsptmp t left join jxc_goods g on "
                                        "g.g_sn=t.g_sn where t.a_name=? order by t.id",
                                        {business::workRowsKey()}));
    Q_Staged.open();
    gridStaged->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    const auto sum = ui::Summary::Sum;
    // jh_zj has no total because it is a rate; the amount that can be added up is jh_zzj. The
    // first column counts rows instead of summing.
    forms::applyColumns(gridStaged, {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None,
                                      ui::Summary::Count, "记录数：0"},
                                     {"g_name", "商品名称"},
                                     {"dw_name", "单位"},
                                     {"gg_name", "规格型号"},
                                     {"color_name", "颜色"},
                                     {"jh_sl", "借货数量", ColumnFormat::Quantity, PriceTag::None, sum},
                                     {"jh_hhsl", "还货数量", ColumnFormat::Quantity, PriceTag::None, sum},
                                     {"jh_zj", "租金", ColumnFormat::Money},
                                     {"jh_ts", "天数", ColumnFormat::Quantity, PriceTag::None, sum},
                                     {"jh_zzj", "租金合计", ColumnFormat::Money, PriceTag::None, sum},
                                     {"jh_yj", "押金", ColumnFormat::Money, PriceTag::None, sum},
                                     {"jh_thyj", "退回押金", ColumnFormat::Money, PriceTag::None, sum},
                                     {"jh_kmmc", "付款账户"}});
}

// Accepts a later date only after a confirmation, otherwise goes back to today; both ways end with
// a number for the date that finally stands. With today 2024-05-10, choosing 2024-05-12 and
// answering no gives a number for 2024-05-10.
void TF_Khjhgl_Hh::dateHhChange() {
    const QString chosen = dateText(dateHh->date());
    const QString now = dateText(today());
    if (chosen > now && !ui::askYesNo("您选择的日期：" + chosen + "，" + "\r\n\r\n" +
                                      "大于计算机的当前日期：" + now + "，" + "\r\n\r\n" + "确认继续吗？")) {
        // Without the flag, setting the date back would enter this handler again through
        // dateChanged.
        filling_ = true;
        dateHh->setDate(today());
        filling_ = false;
    }
    // The date is read from the control again, since chosen may have just been turned down.
    gldjh->setText(business::getNextBillNoByDate("jxc_khjhsp", "gl_djh", "HH", dateText(dateHh->date())));
}

// Opens the line dialog for the focused row and does nothing without one. The rows are loaded
// again however the dialog was closed.
void TF_Khjhgl_Hh::btnModiClick() {
    const int row = gridStaged->focusedRow();
    if (row < 0) return;
    {
        // The dialog finds its line through dialogKey. The inner block ends the scope before
        // openStaged runs, so the key is set only around the dialog call.
        business::DialogScope scope{
            {&business::Session::dialogKey, Q_Staged.data().textAt(row, Q_Staged.data().columnIndex("id"))}};
        ui::openForm("TF_Khjhgl_Hh_Sele");
    }
    openStaged();
}

void TF_Khjhgl_Hh::btnDelClick() {
    const int row = gridStaged->focusedRow();
    // The row test comes first, so without a focused row no question appears.
    if (row < 0 || !ui::askYesNo("您确认要删除选中的信息吗？")) return;
    deleteStagedReturnLine(Q_Staged.data().valueAt(row, Q_Staged.data().columnIndex("id")).toLongLong());
    openStaged();
}

// Checks for rows, asks, then saves. A refusal shows its message and leaves the form open with the
// header as typed, so the user can correct it and try again.
void TF_Khjhgl_Hh::btnOKClick() {
    if (!Q_Staged.isOpen() || Q_Staged.isEmpty()) {
        ui::showRefusal("单据表中没有数据，不能保存！");
        return;
    }
    if (!ui::askYesNo("数据保存后不能再修改，是否确认保存！")) return;
    try {
        const QString number = business::saveLoanReturn(
            {loan_, dateText(dateHh->date()), ui::comboCode(comUser), tnote->text()});
        gldjh->setText(number);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    closeForm(QDialog::Accepted);
}

// Previews the rows now in Q_Staged with the header fields as they stand on the form, so it works
// before saving. Without rows it returns silently.
void TF_Khjhgl_Hh::btnPrintClick() {
    if (!Q_Staged.isOpen() || Q_Staged.isEmpty()) return;
    const business::SystemParams& p = business::systemParams();
    const db::ResultSet customer = schema::database().select(
        db::Statement("select k.kh_lxr, k.kh_tele, k.kh_address from jxc_khjh h inner join jxc_khxx k on "
                      "k.kh_sn=h.kh_sn where h.gl_djh=? order by h.id limit 1",
                      {loan_}));
    // The inner join yields no row when the customer record is missing; contact, telephone and
    // address then print as empty texts.
    auto field = [&](int column) { return customer.isEmpty() ? QString() : customer.textAt(0, column); };
    report::Report report;
    report.loadTemplate("khjh.fr3");
    const QList<QPair<QString, QString>> variables{
        {"djName", "还货"},        {"comName", p.c_name},
        {"comTele", p.c_tele},     {"comAddress", p.c_address},
        {"ckName", lblCk->text()}, {"jhDate", dateText(dateHh->date())},
        {"Note", tnote->text()},   {"uName", comUser->currentText()},
        {"khName", lblKh->text()}, {"khLxr", field(0)},
        {"khTele", field(1)},      {"khAddress", field(2)}};
    for (const auto& [name, value] : variables)
        report.setVariable(name, report::quoted(value));
    report.bindDataset("frxDBDataset1", Q_Staged.data());
    report.showPreview();
}

} // namespace sales
