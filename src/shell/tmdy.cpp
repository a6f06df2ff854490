/*
 * Keeps the list of goods whose barcode labels are to be printed in jxc_tm and prints from it.
 * Text typed into tgsn filters the goods picker, a picked row puts its code back into tgsn, and
 * btnAddClick adds that code with the count from tsl. Changes to jxc_tm are followed by loadList,
 * so the grid shows the stored rows. Printing expands the counts into single rows of jxc_txm and
 * feeds those to the report. The list and picker results live in named queries of the data module,
 * opened on activation and closed in FormClose.
 */
#include "shell/tmdy.h"

#include "business/texthelpers.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"
#include "shell/tmdy_modi.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace shell {

namespace {

db::Query& labelList() {
    return schema::F_DataModule->query("Q_Tm");
}

db::Query& goodsPicker() {
    return schema::F_DataModule->query("Q_Goods8");
}

const char* const moneyFormat = "￥,0.00;-￥,0.00";

} // namespace

TF_Tmdy::TF_Tmdy(QWidget* parent) : ui::FormBase(parent, Kind::List) {
    setObjectName("TF_Tmdy");
    setWindowTitle("条码打印");
    resize(820, 560);
    tgsn = new QLineEdit(this);
    tgsn->setObjectName("tgsn");
    tgsn->setToolTip("回车键开始查询");
    ui::installCharacterFilter(tgsn);
    tgsn->installEventFilter(this);
    btnSele = ui::makeButton(this, "...", "btnSele");
    tsl = new QSpinBox(this);
    tsl->setObjectName("tsl");
    tsl->setRange(0, 999);
    tsl->installEventFilter(this);
    btnAdd = ui::makeButton(this, "增加(F4)", "btnAdd");

    cxGrid1View = new ui::Grid(this);
    cxGrid1View->setObjectName("cxGrid1View");
    cxGrid1View->addColumn("g_sn", "商品编号")->setSummary(ui::Summary::Count, "商品合计：0");
    cxGrid1View->addColumn("g_name", "商品名称");
    cxGrid1View->addColumn("g_sptm", "商品条码");
    cxGrid1View->addColumn("g_sj", "零售价")->setDisplayFormat(moneyFormat);
    cxGrid1View->addColumn("tm_sl", "数量")->setSummary(ui::Summary::Sum, "0");
    cxGrid1View->setAutoColumnWidth(true);
    cxGrid1View->installEventFilter(this);

    RzPanel_Goods = new QWidget(this);
    RzPanel_Goods->setObjectName("RzPanel_Goods");
    cxGridGoodsView = new ui::Grid(RzPanel_Goods);
    cxGridGoodsView->setObjectName("cxGridGoodsView");
    cxGridGoodsView->addColumn("g_sn", "商品编号")->setSummary(ui::Summary::Count, "商品合计:0");
    cxGridGoodsView->addColumn("g_name", "商品名称");
    cxGridGoodsView->addColumn("g_sptm", "商品条码");
    cxGridGoodsView->addColumn("g_sj", "零售价")->setDisplayFormat(moneyFormat);
    cxGridGoodsView->setAutoColumnWidth(true);
    auto* pickerLayout = new QVBoxLayout(RzPanel_Goods);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->addWidget(cxGridGoodsView);
    RzPanel_Goods->setMinimumHeight(180);
    RzPanel_Goods->hide();

    btn_Modi = ui::makeButton(this, "修改", "btn_Modi");
    btn_Dele = ui::makeButton(this, "删除", "btn_Dele");
    btn_Prin = ui::makeButton(this, "打印", "btn_Prin");
    btn_Set = ui::makeButton(this, "条码设置", "btn_Set");
    btn_Exit = ui::makeButton(this, "退出", "btn_Exit");

    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel("输入要添加商品的相关信息进行查找(F2)：", this));
    entry->addWidget(tgsn, 1);
    entry->addWidget(btnSele);
    entry->addWidget(new QLabel("打印数量(F3)：", this));
    entry->addWidget(tsl);
    entry->addWidget(btnAdd);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {btn_Modi, btn_Dele, btn_Prin, btn_Set})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(btn_Exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(RzPanel_Goods);
    layout->addWidget(cxGrid1View, 1);
    layout->addLayout(commands);

    // textEdited is emitted for typing and not for setText or clear, so taking a goods from the
    // picker or resetting the box does not open the picker again.
    connect(tgsn, &QLineEdit::textEdited, this, &TF_Tmdy::tgsnKeyUp);
    connect(btnSele, &QPushButton::clicked, this, &TF_Tmdy::btnSeleClick);
    connect(cxGridGoodsView, &ui::Grid::rowActivated, this, &TF_Tmdy::cxGridGoodsViewDblClick);
    connect(btnAdd, &QPushButton::clicked, this, &TF_Tmdy::btnAddClick);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Tmdy::btn_ModiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Tmdy::btn_DeleClick);
    connect(btn_Prin, &QPushButton::clicked, this, &TF_Tmdy::btn_PrinClick);
    connect(btn_Set, &QPushButton::clicked, this, &TF_Tmdy::btn_SetClick);
    connect(btn_Exit, &QPushButton::clicked, this, &TF_Tmdy::btn_ExitClick);
    bindKey(Qt::Key_F4, btnAdd);
    bindKey(Qt::Key_F3, [this] {
        tsl->setValue(1);
        tsl->setFocus();
    });
    bindKey(Qt::Key_F2, [this] { resetCode(); });
    bindKey(Qt::Key_Escape, btn_Exit);
}

// The count dialog is made on first use and then kept; as a child of this form it is deleted with
// it. Because it is reused, setRow has to run before each showing.
TF_Tmdy_Modi* TF_Tmdy::modiForm() {
    if (!modi_) modi_ = new TF_Tmdy_Modi(this);
    return modi_;
}

void TF_Tmdy::FormActivate() {
    tgsn->clear();
    tsl->setValue(1);
    loadList();
    filterPicker(QString());
}

void TF_Tmdy::FormClose() {
    labelList().close();
    goodsPicker().close();
}

bool TF_Tmdy::eventFilter(QObject* watched, QEvent* event) {
    // Entering the count or the label list hides the picker.
    if (event->type() == QEvent::FocusIn && (watched == tsl || watched == cxGrid1View)) RzPanel_Goods->hide();
    return ui::FormBase::eventFilter(watched, event);
}

// The inner join leaves out list rows whose goods code is no longer in jxc_goods. The id is
// selected although no grid column shows it, because btn_ModiClick needs it to address the row.
void TF_Tmdy::loadList() {
    schema::openQuery(labelList(),
                      db::Statement("select t.id, t.g_sn, t.tm_sl, g.g_name, g.g_sptm, g.g_sj "
                                    "from jxc_tm t join jxc_goods g on g.g_sn=t.g_sn order by t.id"));
    cxGrid1View->setQuery(&labelList());
    cxGrid1View->refresh();
}

void TF_Tmdy::filterPicker(const QString& text) {
    // The picker offers goods that have a barcode and g_jy = 0, leaving out the code 00000000.
    // These conditions stand for an empty search text too.
    db::Statement select(
        "select g_sn, g_name, g_jm, g_sptm, g_sj from jxc_goods where coalesce(g_sptm,'')<>'' "
        "and g_jy=0 and g_sn<>'00000000'");
    if (!text.isEmpty()) {
        // Pattern and columns are both lowered, so the case of ASCII letters does not matter. The
        // escape clause makes the backslash the escape character, so a wildcard escaped with it
        // matches literally.
        const QString pattern = db::likeContains(db::lowerAscii(text));
        select.sql += " and (lower(g_name) like ? escape '\\' or lower(g_jm) like ? escape '\\' or "
                      "lower(g_sn) like ? escape '\\')";
        // One value for each of the three placeholders; a further searched column needs its own
        // value here.
        select.values << pattern << pattern << pattern;
    }
    select.sql += " order by g_sn";
    schema::openQuery(goodsPicker(), select);
    cxGridGoodsView->setQuery(&goodsPicker());
    cxGridGoodsView->refresh();
}

// Guards the handlers that work on a focused row. The open test comes first, so a closed query is
// not asked for its rows, and a negative focused row means that nothing is selected.
bool TF_Tmdy::listHasRows() const {
    return labelList().isOpen() && !labelList().isEmpty() && cxGrid1View->focusedRow() >= 0;
}

void TF_Tmdy::resetCode() {
    tgsn->clear();
    tgsn->setFocus();
}

void TF_Tmdy::tgsnKeyUp() {
    RzPanel_Goods->show();
    filterPicker(tgsn->text().trimmed());
}

void TF_Tmdy::btnSeleClick() {
    // With text in the box the button does nothing, since typing has already filtered the picker
    // by it.
    if (!tgsn->text().isEmpty()) return;
    RzPanel_Goods->show();
    filterPicker(QString());
}

void TF_Tmdy::cxGridGoodsViewDblClick() {
    const int row = cxGridGoodsView->focusedRow();
    if (row < 0) return;
    tgsn->setText(cxGridGoodsView->value(row, "g_sn").toString());
    tsl->setFocus();
    RzPanel_Goods->hide();
}

// Adds the goods whose g_sn equals the entered text exactly; a name or part of a code is refused
// here and has to go through the picker. A code already listed keeps its single row and has the
// count added after a yes: 5 stored and 3 entered become 8. On a no, the list and the entered text
// stay as they are.
void TF_Tmdy::btnAddClick() {
    RzPanel_Goods->hide();
    QString code = tgsn->text().trimmed();
    if (code.isEmpty()) {
        ui::showRefusal("请输入商品编号！");
        return;
    }
    code = business::cleanInput(code);
    if (schema::getValue(db::Statement("select g_sn from jxc_goods where g_sn=?", {code})).isEmpty()) {
        ui::showRefusal("系统中没有所查询的商品，请核对后输入！");
        return;
    }
    const int count = tsl->value();
    if (!schema::getValue(db::Statement("select g_sn from jxc_tm where g_sn=?", {code})).isEmpty()) {
        if (!ui::askYesNo("商品编号已经存在，是否累加条码数量？")) return;
        schema::execSQL(db::Statement("update jxc_tm set tm_sl=tm_sl+? where g_sn=?", {count, code}));
    } else {
        schema::execSQL(db::Statement("insert into jxc_tm (g_sn, tm_sl) values (?, ?)", {code, count}));
    }
    loadList();
    resetCode();
}

void TF_Tmdy::btn_ModiClick() {
    if (!listHasRows()) return;
    // The focused row is a row of the list's result; the row id is not a grid column.
    const db::ResultSet& rows = labelList().data();
    const int row = cxGrid1View->focusedRow();
    TF_Tmdy_Modi* form = modiForm();
    form->setRow(rows.textAt(row, rows.columnIndex("id")), rows.textAt(row, rows.columnIndex("g_sn")),
                 rows.textAt(row, rows.columnIndex("tm_sl")).toInt());
    if (ui::showModal(*form) == QDialog::Accepted) loadList();
}

void TF_Tmdy::btn_DeleClick() {
    if (!listHasRows()) return;
    if (!ui::askYesNo("您确定要删除选中的商品条码吗？")) return;
    // This refers to the result of the open list query, so the code is taken out before loadList
    // opens that query again.
    const db::ResultSet& rows = labelList().data();
    const QString code = rows.textAt(cxGrid1View->focusedRow(), rows.columnIndex("g_sn"));
    // Deletes by goods code and not by row id, so every row with this code goes.
    schema::execSQL(db::Statement("delete from jxc_tm where g_sn=?", {code}));
    loadList();
    resetCode();
}

void TF_Tmdy::btn_PrinClick() {
    if (!listHasRows()) return;
    {
        // One label row per label to print, rebuilt at every print.
        db::Transaction transaction(schema::database());
        // Emptying and refilling jxc_txm share one transaction, so the table does not end up
        // holding half of the labels when an insert fails.
        schema::execSQL("delete from jxc_txm");
        const db::ResultSet& rows = labelList().data();
        const int code = rows.columnIndex("g_sptm");
        const int count = rows.columnIndex("tm_sl");
        // A list row with count 3 gives three rows in jxc_txm, and one with count 0 gives none.
        // The order of the inserts follows the list, and the report query keeps it by sorting on
        // t.id.
        for (int row = 0; row < rows.recordCount(); ++row)
            for (int label = 0; label < rows.textAt(row, count).toInt(); ++label)
                schema::execSQL(
                    db::Statement("insert into jxc_txm (tm_code) values (?)", {rows.textAt(row, code)}));
        transaction.commit();
    }
    db::Query& lines = schema::F_DataModule->query("Q_GoodsPrin");
    // Opened after the commit, so it reads the finished label rows. The goods data is found again
    // through the barcode, as jxc_txm is filled with nothing else.
    schema::openQuery(lines,
                      db::Statement("select t.*, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, "
                                    "g.g_sj, g.g_lsj from jxc_txm t join jxc_goods g on t.tm_code=g.g_sptm "
                                    "order by t.id"));
    // Closes the report query when the function is left by any path, including an exception from
    // loading the template or showing the preview.
    struct Closer {
        db::Query& query;
        ~Closer() { query.close(); }
    } closer{lines};
    frxReport1.loadTemplate("txm.fr3");
    frxReport1.bindDataset("frxDBDataset1", lines);
    frxReport1.showPreview();
}

void TF_Tmdy::btn_SetClick() {
    // The same template file that btn_PrinClick loads.
    frxReport1.loadTemplate("txm.fr3");
    frxReport1.design();
}

void TF_Tmdy::btn_ExitClick() {
    closeForm();
}

} // namespace shell
