/*
 * Edits the company data, the system settings and the till settings, held in jxc_company, jxc_xtcs
 * and jxc_poscs. Tables of specs tie a widget member to its column, and the constructor, fillForm
 * and saveValue all loop over them. fillForm loads the stored values on activation and after a
 * reset. saveValue makes its checks first and then writes the three tables in one transaction.
 * After a save or a reset the system parameters are loaded again from the new values.
 */
#include "shell/xtcs.h"

#include "business/secrets.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "platform/db/writelocks.h"
#include "platform/os/programfolder.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "schema/creator.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>

namespace shell {

namespace {

// One entry makes the checkbox, loads it and saves it as 1 or 0. The column name goes into the SQL
// text unbound, so it has to be a fixed name of an existing column. Entries of both check tables
// belong to jxc_xtcs.
struct CheckSpec {
    QCheckBox* TF_Xtcs::*member;
    const char* name;
    const char* caption;
    const char* column;
};

// The switches of the settings row on the system tab, in the order they are laid out.
const CheckSpec systemChecks[] = {
    {&TF_Xtcs::chkXgdj, "chkXgdj", "销售时允许修改销售单价", "cs_xgdj"},
    {&TF_Xtcs::chkSpbh, "chkSpbh", "增加商品基本信息时商品自动编号", "cs_spbh"},
    {&TF_Xtcs::chkXjyh, "chkXjyh", "启用现金银行功能", "cs_xjyh"},
    {&TF_Xtcs::chkYsdh, "chkYsdh", "采购进货或销售时有原始单号", "cs_ysdh"},
    {&TF_Xtcs::chkKc, "chkKc", "库存为零时允许采购退货、销售", "cs_kc"},
    {&TF_Xtcs::chkCgyh, "chkCgyh", "操作员与仓库绑定", "cs_cgyh"},
    {&TF_Xtcs::chkCt, "chkCt", "采购退货时只能退该供货商供应的商品", "cs_ct"},
    {&TF_Xtcs::chkXt, "chkXt", "销售退货时只能退向该客户销售过的商品", "cs_xt"},
    {&TF_Xtcs::chkXsyh, "chkXsyh", "商品销售时业务员与客户绑定", "cs_xsyh"},
    {&TF_Xtcs::chkEmploy, "chkEmploy", "采购时显示当前供货商历史信息", "cs_employ"},
    {&TF_Xtcs::chkActivate, "chkActivate", "销售时显示当前客户历史信息", "cs_activate"},
    {&TF_Xtcs::chkShdj, "chkShdj", "单据保存后直接审核(选中后审核权限将被忽略)", "cs_shdj"},
    {&TF_Xtcs::chkKp, "chkKp", "启用发票记录功能", "cs_kp"},
    {&TF_Xtcs::chkSprk, "chkSprk", "启用商品入库功能", "cs_sprk"},
    {&TF_Xtcs::chkSpck, "chkSpck", "启用商品出库功能", "cs_spck"},
    {&TF_Xtcs::chkHs, "chkHs", "启用商品含税功能(采购、销售类单据)", "cs_hs"},
    {&TF_Xtcs::chkLsj, "chkLsj", "启用商品销售零售价", "cs_lsj"},
    {&TF_Xtcs::chkScjh, "chkScjh", "启用生产计划功能(需要退出系统,重新进入)", "cs_scjh"},
    {&TF_Xtcs::chkScrk, "chkScrk", "启用产品加工入库功能", "cs_scrk"},
    {&TF_Xtcs::chkFzdw, "chkFzdw", "启用商品辅助单位、一品多码功能", "cs_fzdw"},
    {&TF_Xtcs::chkJhzk, "chkJhzk", "启用商品折扣功能", "cs_jhzk"},
    {&TF_Xtcs::chkKddy, "chkKddy", "启用快递单打印功能(只打印销售单)", "cs_kddy"},
    {&TF_Xtcs::chkSpcz, "chkSpcz", "启用商品出租功能", "cs_spcz"},
    {&TF_Xtcs::chkTmzdsc, "chkTmzdsc", "选择商品时，双击商品可以自动选择", "cs_tmzdsc"},
    {&TF_Xtcs::chkBarunique, "chkBarunique", "启用单据付款功能", "cs_barunique"},
    {&TF_Xtcs::chkZerocost, "chkZerocost", "启用单据收款功能", "cs_zerocost"},
    {&TF_Xtcs::chkPosBlur, "chkPosBlur", "启用生产入库、生产退库功能", "cs_posblur"},
    {&TF_Xtcs::chkHt, "chkHt", "启用采购销售合同功能", "cs_ht"},
    {&TF_Xtcs::chkRgf, "chkRgf", "启用加工费或人工费功能", "cs_rgf"},
    {&TF_Xtcs::chkDjzddy, "chkDjzddy", "采购、销售单据保存时自动打印", "cs_djzddy"},
    {&TF_Xtcs::chkHcj, "chkHcj", "选择商品时，按回车键开始查询", "cs_hcj"},
    {&TF_Xtcs::chkShtc, "chkShtc", "操作员、供货商、客户、经办人与仓库绑定", "cs_shtc"},
    {&TF_Xtcs::chkBcqdy, "chkBcqdy", "单据保存之前不能打印", "cs_bcqdy"},
    {&TF_Xtcs::chkKhyfk, "chkKhyfk", "客户预付款不足时给出提醒", "cs_cs001"},
    {&TF_Xtcs::chkXscbj, "chkXscbj", "销售时允许修改销售成本价", "cs_cs002"},
    {&TF_Xtcs::chkXshbfh, "chkXshbfh", "金额前面不显示货币符号", "cs_cs003"},
};

// The till switches kept in the settings row.
const CheckSpec tillChecks[] = {
    {&TF_Xtcs::chkPoshooktoday, "chkPoshooktoday", "POS前端仅保存当天挂单信息", "cs_poshooktoday"},
    {&TF_Xtcs::chkPosdj, "chkPosdj", "POS前端允许修改单价和折扣", "cs_posdj"},
    {&TF_Xtcs::chkPossk, "chkPossk", "POS前端同一条码重复扫描时数量自动累加", "cs_possk"},
};

// The stored value is the position in items, so moving an item or inserting one before others
// changes the meaning of saved settings. For cs_cgdj, 1 stands for "最近进价", the second item. New
// items belong at the end.
struct ComboSpec {
    QComboBox* TF_Xtcs::*member;
    const char* name;
    const char* label;
    const char* column;
    QStringList items;
};

const std::vector<ComboSpec>& systemCombos() {
    static const std::vector<ComboSpec> all = {
        {&TF_Xtcs::comCgdj,
         "comCgdj",
         "采购进货、采购退货的单价显示为：",
         "cs_cgdj",
         {"平均进价", "最近进价", "预设进价"}},
        {&TF_Xtcs::comXsdj,
         "comXsdj",
         "销售时默认销售价格显示为：",
         "cs_xsdj",
         {"预设售价", "该客户上次售价"}},
        {&TF_Xtcs::comDjsh, "comDjsh", "运费、包装费默认由", "cs_djsh", {"收货方支付", "发货方支付"}},
        {&TF_Xtcs::comXsjgts,
         "comXsjgts",
         "应收应付与实收实付之间的差额用",
         "cs_xsjgts",
         {"平摊法", "优惠商品"}},
        {&TF_Xtcs::comActivatets,
         "comActivatets",
         "支付方式默认为",
         "cs_activatets",
         {"实付结算", "余额记帐"}},
        {&TF_Xtcs::comCgje, "comCgje", "采购进货实付金额默认为", "cs_cgje", {"应付金额", "零"}},
        {&TF_Xtcs::comXsje, "comXsje", "商品销售实收金额默认为", "cs_xsje", {"应收金额", "零"}},
        {&TF_Xtcs::comDbdj, "comDbdj", "库存调拨单价使用", "cs_dbdj", {"成本均价", "预设售价", "预设进价"}},
        {&TF_Xtcs::comDjrq, "comDjrq", "采购、销售单据日期默认为", "cs_djrq", {"系统日期", "上单日期"}},
        {&TF_Xtcs::comDysx,
         "comDysx",
         "采购单、销售单商品打印顺序",
         "cs_dysx",
         {"默认顺序", "商品编号顺序", "商品名称顺序"}},
    };
    return all;
}

// These columns are in jxc_poscs, unlike those of systemCombos, so the two lists are loaded and
// saved separately. A column need not resemble its widget's name: comQxzl is kept in pos_jkzl.
const std::vector<ComboSpec>& tillCombos() {
    static const std::vector<ComboSpec> all = {
        {&TF_Xtcs::comTmlx,
         "comTmlx",
         "条码类型：",
         "pos_tmlx",
         {"无", "数量(13位)", "金额(13位)", "数量+金额(18位)", "数量+单价(18位)", "金额+数量(18位)",
          "单价+数量(18位)"}},
        {&TF_Xtcs::comQxjk, "comQxjk", "钱箱接口：", "pos_qxjk", {"无", "接小票机USB", "接小票机LPT "}},
        {&TF_Xtcs::comQxzl, "comQxzl", "钱箱指令：", "pos_jkzl", {"无", "2,77", "27,112,0,128,128", "7,28"}},
        {&TF_Xtcs::comKxjk,
         "comKxjk",
         "客显接口：",
         "pos_kxjk",
         {"无", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}},
    };
    return all;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    return box;
}

QComboBox* makeCombo(QWidget* parent, const ComboSpec& spec) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(spec.name);
    combo->addItems(spec.items);
    return combo;
}

QSpinBox* makeDigit(QWidget* parent, const char* name) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(0, 9);
    return edit;
}

// A maxLength of 0 leaves the line edit's own limit in place.
QLineEdit* makeEdit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    return edit;
}

// The one row of a table as the shared read query holds it, read whole and closed again.
db::ResultSet singleRow(const char* table) {
    schema::openSelect(QString("select * from %1").arg(table));
    // The rows are taken before the close because QuerySelect is shared: the next openSelect puts
    // another result into it. This lets fillForm go on using one table's values after reading the
    // next.
    db::ResultSet rows = schema::F_DataModule->QuerySelect.data();
    schema::F_DataModule->QuerySelect.close();
    rows.first();
    return rows;
}

// Falls back to the first item when the stored text is no number or lies outside the list. With
// three items, "2" selects the third, while "3", "-1" and an empty text select the first.
void setCombo(QComboBox* combo, const QString& stored) {
    bool ok = false;
    const int index = stored.toInt(&ok);
    combo->setCurrentIndex(ok && index >= 0 && index < combo->count() ? index : 0);
}

// Cuts after cleaning and trimming, so the limit counts the characters that will be stored. A
// limit of 0 means no cut.
QString companyText(const QLineEdit* edit, int limit) {
    const QString text = business::cleanInputKeepBrackets(edit->text()).trimmed();
    return limit > 0 ? text.left(limit) : text;
}

// A document line that still waits for its stock movement: its document and goods numbers.
struct WaitingLine {
    QString bill;
    QString goods;
};

// A line waits while its quantity exceeds the moved and cancelled amounts together, with null
// counted as 0. For a quantity of 10 with 6 done and 3 cancelled, 10 > 9 and the line waits; with
// 4 cancelled it no longer does. The line with the highest id is returned as the example for the
// message, and no value means that nothing waits.
std::optional<WaitingLine> latestWaiting(const char* table, const char* billColumn, const char* quantity,
                                         const char* done, const char* cancelled) {
    schema::openSelect(
        QString("select %1, g_sn from %2 where coalesce(%3, 0) > coalesce(%4, 0) + coalesce(%5, 0) "
                "order by id desc limit 1")
            .arg(billColumn, table, quantity, done, cancelled));
    db::Query& select = schema::F_DataModule->QuerySelect;
    std::optional<WaitingLine> line;
    if (!select.isEmpty()) {
        select.first();
        line = WaitingLine{select.text(billColumn), select.text("g_sn")};
    }
    // Closed on both paths, since other reads use the same query; the line already holds its own
    // texts.
    select.close();
    return line;
}

QString waitingMessage(const WaitingLine& line, const char* first, const char* last) {
    return QString::fromUtf8(first) + "单据号：" + line.bill + "，商品编号：" + line.goods + "\r\n\r\n" +
           QString::fromUtf8(last);
}

// Shared by saveValue and btnDefaultClick, which refuse for the same reasons.
const char* const purchaseWaitingFirst = "至少有一种商品没有完成入库，\r\n\r\n";
const char* const purchaseWaitingLast = "不能取消商品入库功能！";
const char* const salesWaitingFirst = "至少有一种商品没有完成出库，\r\n\r\n";
const char* const salesWaitingLast = "不能取消商品出库功能！";

// For purchases, jh_sl is set against jh_rksl plus jh_qxsl; salesWaiting does the same with the
// ls_ columns of jxc_lsxssp.
std::optional<WaitingLine> purchaseWaiting() {
    return latestWaiting("jxc_jhsp", "j_sn", "jh_sl", "jh_rksl", "jh_qxsl");
}
std::optional<WaitingLine> salesWaiting() {
    return latestWaiting("jxc_lsxssp", "gl_djh", "ls_sl", "ls_cksl", "ls_qxsl");
}

} // namespace

TF_Xtcs::TF_Xtcs(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Xtcs");
    setWindowTitle("系统设置");

    cxPage = new QTabWidget(this);
    cxPage->setObjectName("cxPage");
    cxTab1 = new QWidget(cxPage);
    cxTab1->setObjectName("cxTab1");
    cxTab2 = new QWidget(cxPage);
    cxTab2->setObjectName("cxTab2");
    cxTab3 = new QWidget(cxPage);
    cxTab3->setObjectName("cxTab3");
    // The two long pages scroll on a small screen.
    cxPage->addTab(cxTab1, "公司信息");
    // The tab order is relied on elsewhere: FormActivate opens index 0 and btnDefaultClick index
    // 1.
    cxPage->addTab(ui::scrollingPage(cxTab2), "系统参数");
    cxPage->addTab(ui::scrollingPage(cxTab3), "POS参数");

    // Company tab
    tname = makeEdit(cxTab1, "tname");
    tjc = makeEdit(cxTab1, "tjc");
    ttele = makeEdit(cxTab1, "ttele");
    taddress = makeEdit(cxTab1, "taddress");
    storesInto(tname, "jxc_company", "c_name");
    storesInto(tjc, "jxc_company", "c_jc");
    storesInto(ttele, "jxc_company", "c_tele");
    storesInto(taddress, "jxc_company", "c_address");
    auto* company = new QFormLayout(cxTab1);
    company->addRow("公司全名：", tname);
    company->addRow("公司简名：", tjc);
    company->addRow("联系电话：", ttele);
    company->addRow("联系地址：", taddress);

    // System tab
    auto* system = new QGridLayout(cxTab2);
    int row = 0;
    // The loop assigns the widget members through the member pointers, so code that touches one of
    // these combos or checks has to come after its loop.
    for (const ComboSpec& spec : systemCombos()) {
        this->*spec.member = makeCombo(cxTab2, spec);
        QString label = QString::fromUtf8(spec.label);
        // This caption goes on after the choice, so its last word is put behind an ellipsis.
        if (QString(spec.column) == "cs_xsjgts") label += " … 平衡";
        system->addWidget(new QLabel(label, cxTab2), row, 0);
        system->addWidget(this->*spec.member, row, 1);
        ++row;
    }
    int column = 0;
    for (const CheckSpec& spec : systemChecks) {
        this->*spec.member = makeCheck(cxTab2, spec.name, spec.caption);
        system->addWidget(this->*spec.member, row, column);
        // Two switches share a grid row; the row counter moves on after the second.
        if (++column == 2) {
            column = 0;
            ++row;
        }
    }
    // Hidden, but still in systemChecks, so its on or off state is loaded and written back with
    // each save.
    chkSpcz->setVisible(false);
    // Steps past a last row that an odd number of switches would leave half filled. With an even
    // number, the loop has already moved on and this just leaves an empty row.
    ++row;
    tTax = new QDoubleSpinBox(cxTab2);
    tTax->setObjectName("tTax");
    tTax->setDecimals(4);
    tTax->setRange(0, 100);
    tTax->setSuffix("%");
    system->addWidget(new QLabel("默认税率：", cxTab2), row, 0);
    system->addWidget(tTax, row++, 1);
    tXsws = makeDigit(cxTab2, "tXsws");
    system->addWidget(new QLabel("系统金额小数位数：", cxTab2), row, 0);
    system->addWidget(tXsws, row++, 1);
    tCbjs = makeDigit(cxTab2, "tCbjs");
    system->addWidget(new QLabel("系统数量小数位数：", cxTab2), row, 0);
    system->addWidget(tCbjs, row++, 1);
    tzdzk = new QDoubleSpinBox(cxTab2);
    tzdzk->setObjectName("tzdzk");
    tzdzk->setDecimals(2);
    // A negative entry is possible here; saveValue stores it as 0.
    tzdzk->setRange(-99, 99);
    tzdzk->setToolTip("1为不打折,0.8为打8折");
    system->addWidget(new QLabel("最低销售折扣：", cxTab2), row, 0);
    system->addWidget(tzdzk, row++, 1);
    chkZjews = makeCheck(cxTab2, "chkZjews", "合计金额保留");
    tzjews = makeDigit(cxTab2, "tzjews");
    auto* totals = new QHBoxLayout;
    totals->addWidget(chkZjews);
    totals->addWidget(tzjews);
    totals->addWidget(new QLabel("位小数，单价位数不变", cxTab2));
    system->addLayout(totals, row++, 0, 1, 2);

    // Till tab
    auto* till = new QGridLayout(cxTab3);
    row = 0;
    tPosfkws = makeDigit(cxTab3, "tPosfkws");
    till->addWidget(new QLabel("POS端结账小数位数：", cxTab3), row, 0);
    till->addWidget(tPosfkws, row++, 1);
    for (const CheckSpec& spec : tillChecks) {
        this->*spec.member = makeCheck(cxTab3, spec.name, spec.caption);
        till->addWidget(this->*spec.member, row++, 0, 1, 2);
    }
    auto* scale = new QGroupBox("条码秤参数", cxTab3);
    auto* scaleLayout = new QFormLayout(scale);
    auto* drawer = new QGroupBox("钱箱参数", cxTab3);
    auto* drawerLayout = new QFormLayout(drawer);
    for (const ComboSpec& spec : tillCombos()) {
        // The barcode type goes to the scale group and the other till combos to the drawer group.
        // The parent chosen here also decides which form layout gets the row.
        QWidget* owner = QString(spec.column) == "pos_tmlx" ? scale : drawer;
        this->*spec.member = makeCombo(owner, spec);
        (owner == scale ? scaleLayout : drawerLayout)
            ->addRow(QString::fromUtf8(spec.label), this->*spec.member);
    }
    // The combo and its label are both hidden, but the value is still loaded and saved through
    // tillCombos.
    comQxzl->setVisible(false);
    if (QWidget* label = drawerLayout->labelForField(comQxzl)) label->setVisible(false);
    // Allows up to two digits and also an empty text; saveValue compares the two prefixes
    // afterwards.
    const auto* twoDigits = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), this);
    tjzqz = makeEdit(scale, "tjzqz", 2);
    tjzqz->setValidator(twoDigits);
    tjsqz = makeEdit(scale, "tjsqz", 2);
    tjsqz->setValidator(twoDigits);
    tjews = makeDigit(scale, "tjews");
    tdjws = makeDigit(scale, "tdjws");
    tzlws = makeDigit(scale, "tzlws");
    scaleLayout->addRow("计重商品前缀：", tjzqz);
    scaleLayout->addRow("计数商品前缀：", tjsqz);
    scaleLayout->addRow("金额小数位数：", tjews);
    scaleLayout->addRow("单价小数位数：", tdjws);
    scaleLayout->addRow("重量小数位数：", tzlws);
    chkDkqx = makeCheck(drawer, "chkDkqx", "结帐时自动打开钱箱");
    drawerLayout->addRow(chkDkqx);
    till->addWidget(scale, row++, 0, 1, 2);
    till->addWidget(drawer, row++, 0, 1, 2);

    RzGroupBox_Wx = new QGroupBox("微信支付宝参数", cxTab3);
    RzGroupBox_Wx->setObjectName("RzGroupBox_Wx");
    auto* payment = new QFormLayout(RzGroupBox_Wx);
    payment->addRow(new QLabel("微信支付宝参数只有系统管理员可以使用", RzGroupBox_Wx));
    chkWxzf = makeCheck(RzGroupBox_Wx, "chkWxzf", "启用微信支付宝支付功能");
    payment->addRow(chkWxzf);
    tmchid = makeEdit(RzGroupBox_Wx, "tmchid", 50);
    tkey = makeEdit(RzGroupBox_Wx, "tkey", 50);
    tkey->setEchoMode(QLineEdit::Password);
    payment->addRow("商户ID：", tmchid);
    payment->addRow(new QLabel("申请微信支付时由微信服务商分配的商户号", RzGroupBox_Wx));
    payment->addRow("商户KEY：", tkey);
    payment->addRow(new QLabel("申请微信支付时由微信服务商分配的商户密钥", RzGroupBox_Wx));
    lSqb = new QLabel("<a href=\"#\">“微信支付商户资料表”</a>", RzGroupBox_Wx);
    lSqb->setObjectName("lSqb");
    auto* note = new QHBoxLayout;
    note->addWidget(new QLabel("注：需要开通微信支付和支付宝支付的客户，请填写", RzGroupBox_Wx));
    note->addWidget(lSqb);
    note->addWidget(new QLabel("。填写完毕后发给我们。", RzGroupBox_Wx));
    payment->addRow(note);
    till->addWidget(RzGroupBox_Wx, row++, 0, 1, 2);

    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");
    btnDefault = ui::makeButton(this, "恢复默认系统设置", "btnDefault");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPage);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TF_Xtcs::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Xtcs::btnCancelClick);
    connect(btnDefault, &QPushButton::clicked, this, &TF_Xtcs::btnDefaultClick);
    // toggled is emitted for setChecked as well as for clicks, which is why both handlers test
    // loading_.
    connect(chkCgyh, &QCheckBox::toggled, this, &TF_Xtcs::chkCgyhClick);
    connect(chkShtc, &QCheckBox::toggled, this, &TF_Xtcs::chkShtcClick);
    connect(lSqb, &QLabel::linkActivated, this, &TF_Xtcs::lSqbClick);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, btnCancel);
}

void TF_Xtcs::FormActivate() {
    // The payment group is hidden at each activation, yet fillForm and saveValue still handle its
    // fields, so a save writes their loaded values back.
    RzGroupBox_Wx->setVisible(false);
    cxPage->setCurrentIndex(0);
    comXsjgts->setEnabled(true);
    // Filling from the tables here drops edits left over from an earlier showing that was
    // cancelled.
    fillForm();
}

void TF_Xtcs::fillForm() {
    // Keeps the two binding handlers quiet while stored values are shown. Otherwise a stored
    // cs_shtc of 1 beside a cs_cgyh of 0 would be altered during loading, and the form would show
    // something that is not in the table.
    loading_ = true;
    const db::ResultSet company = singleRow("jxc_company");
    const auto companyValue = [&](const char* column) {
        return company.isEmpty() ? QString() : company.text(column);
    };
    tname->setText(companyValue("c_name"));
    tjc->setText(companyValue("c_jc"));
    ttele->setText(companyValue("c_tele"));
    taddress->setText(companyValue("c_address"));

    const db::ResultSet settings = singleRow("jxc_xtcs");
    const auto setting = [&](const char* column) {
        return settings.isEmpty() ? QString() : settings.text(column);
    };
    // The loop also sets chkCgyh and chkXsyh by isOn. The two lines after it set them again by the
    // stricter test, so they have to stay behind the loop.
    for (const CheckSpec& spec : systemChecks)
        (this->*spec.member)->setChecked(business::isOn(setting(spec.column)));
    // Both bindings store 1 for on; only 1 reads as on.
    chkCgyh->setChecked(setting("cs_cgyh") == "1");
    chkXsyh->setChecked(setting("cs_xsyh") == "1");
    for (const CheckSpec& spec : tillChecks)
        (this->*spec.member)->setChecked(business::isOn(setting(spec.column)));
    for (const ComboSpec& spec : systemCombos())
        setCombo(this->*spec.member, setting(spec.column));
    tTax->setValue(setting("cs_tax").toDouble());
    tXsws->setValue(setting("cs_xsws").toInt());
    tCbjs->setValue(setting("cs_cbjs").toInt());
    tzdzk->setValue(setting("cs_zdzk").toDouble());
    chkZjews->setChecked(business::isOn(setting("cs_zjews")));
    tzjews->setValue(setting("cs_jews").toInt());
    tPosfkws->setValue(setting("cs_posfkws").toInt());
    chkWxzf->setChecked(business::isOn(setting("cs_wxzf")));
    tmchid->setText(setting("cs_mchid"));
    // The key is stored sealed and shown revealed behind the password echo; saveValue seals it
    // again.
    tkey->setText(business::revealSecret(setting("cs_key")));

    // The state at loading is remembered so that saveValue asks its questions for a switch turned
    // on since then, and not for one that was already on.
    sprkAtFilling_ = chkSprk->isChecked();
    spckAtFilling_ = chkSpck->isChecked();
    scrkAtFilling_ = chkScrk->isChecked();

    const db::ResultSet pos = singleRow("jxc_poscs");
    const auto posValue = [&](const char* column) { return pos.isEmpty() ? QString() : pos.text(column); };
    for (const ComboSpec& spec : tillCombos())
        setCombo(this->*spec.member, posValue(spec.column));
    tjzqz->setText(posValue("pos_jzqz"));
    tjsqz->setText(posValue("pos_jsqz"));
    tjews->setValue(posValue("pos_jews").toInt());
    tdjws->setValue(posValue("pos_djws").toInt());
    tzlws->setValue(posValue("pos_zlws").toInt());
    chkDkqx->setChecked(business::isOn(posValue("pos_dkqx")));
    loading_ = false;
}

// chkShtc needs chkCgyh: turning chkCgyh off clears chkShtc here, and turning chkShtc on sets
// chkCgyh in the other handler. The two cannot go round in a circle, because each acts on one
// direction of the change.
void TF_Xtcs::chkCgyhClick() {
    if (loading_) return;
    if (!chkCgyh->isChecked()) chkShtc->setChecked(false);
}

void TF_Xtcs::chkShtcClick() {
    if (loading_) return;
    if (chkShtc->isChecked()) chkCgyh->setChecked(true);
}

// Returns true after the commit and false on a refusal or a no, in which case nothing has been
// written. The order is field checks, questions, waiting lines, sealing the key and then the
// updates.
bool TF_Xtcs::saveValue() {
    if (tname->text().trimmed().isEmpty() || tjc->text().trimmed().isEmpty()) {
        ui::showRefusal("公司信息必须填写！");
        return false;
    }
    // The digit boxes accept up to 9, so the lower limit of 3 for the scale values is enforced
    // here.
    if (tjews->value() > 3 || tdjws->value() > 3 || tzlws->value() > 3) {
        ui::showRefusal("POS金额小数位数、POS单价小数位数、\r\n\r\nPOS重量小数位数，不能超过3位");
        return false;
    }
    // The prefixes are compared as numbers: "02" and "2" count as equal, and so do two empty
    // texts, which both read as 0.
    if (tjzqz->text().trimmed().toInt() == tjsqz->text().trimmed().toInt()) {
        ui::showRefusal("计重前缀和计数前缀不能相同！");
        return false;
    }
    struct SwitchOn {
        QCheckBox* box;
        bool atFilling;
        const char* question;
    };
    const SwitchOn switchedOn[] = {
        {chkSprk, sprkAtFilling_,
         "正常情况不需要【启用商品入库功能】，只有在仓库独立管理时才可以考虑启用本功能。\r\n\r\n启用商品入库"
         "功能后，"
         "采购进货不会改变库存数量，必须经过【商品入库】操作才会改变库存数量。\r\n\r\n不了解本功能工作过程的"
         "用户【"
         "不要启用商品入库功能】，以免增加您的工作量。\r\n\r\n确认启用商品入库功能吗？"},
        {chkSpck, spckAtFilling_,
         "正常情况不需要【启用商品出库功能】，只有在仓库独立管理时才可以考虑启用本功能。\r\n\r\n启用商品出库"
         "功能后，"
         "商品销售不会改变库存数量，必须经过【商品出库】操作才会改变库存数量。\r\n\r\n不了解本功能工作过程的"
         "用户【"
         "不要启用商品出库功能】，以免增加您的工作量。\r\n\r\n确认启用商品出库功能吗？"},
        {chkScrk, scrkAtFilling_,
         "正常情况不需要【启用产品加工入库功能】，只有在仓库独立管理时才可以考虑启用本功能。\r\n\r\n"
         "启用产品加工入库功能后，产品加工不会改变库存数量，必须经过【产品加工入库】操作才会改变库存数量。\r"
         "\n\r\n"
         "不了解本功能工作过程的用户【不要启用产品加工入库功能】，以免增加您的工作量。\r\n\r\n"
         "确认启用启用产品加工入库功能吗？"},
    };
    for (const SwitchOn& entry : switchedOn) {
        // The question comes up for a switch that is on now and was off at loading. A no turns the
        // box off again and stops the save, so the form stays open and has to be confirmed anew.
        if (entry.box->isChecked() && !entry.atFilling && !ui::askYesNo(QString::fromUtf8(entry.question))) {
            entry.box->setChecked(false);
            return false;
        }
    }
    // Tested whenever the switch is off at saving, even if it was off before. Purchase lines still
    // waiting for their stock movement would have no finished entry, so one such line stops the
    // save.
    if (!chkSprk->isChecked()) {
        if (const auto line = purchaseWaiting()) {
            ui::showRefusal(waitingMessage(*line, purchaseWaitingFirst, purchaseWaitingLast));
            return false;
        }
    }
    if (!chkSpck->isChecked()) {
        if (const auto line = salesWaiting()) {
            ui::showRefusal(waitingMessage(*line, salesWaitingFirst, salesWaitingLast));
            return false;
        }
    }
    if (!chkScrk->isChecked()) {
        // The same rule for processed products: jg_sl against jg_rksl plus jg_bfsl.
        if (const auto line = latestWaiting("jxc_scjgdlb", "gl_djh", "jg_sl", "jg_rksl", "jg_bfsl")) {
            ui::showRefusal(
                waitingMessage(*line, "至少有一种产品没有完成入库，\r\n\r\n", "不能取消产品加工入库功能！"));
            return false;
        }
    }

    // The sealing may fail (an unreadable key file); it runs before anything is written.
    const QString storedKey = business::protectSecret(tkey->text().trimmed().left(50));

    QStringList names;
    QVariantList values;
    // Adds a name and its value together, keeping the two lists parallel; the placeholders are
    // filled by position, so one without the other would shift the values after it.
    const auto put = [&](const char* column, const QVariant& value) {
        names << QString::fromUtf8(column) + " = ?";
        values << value;
    };
    for (const CheckSpec& spec : systemChecks)
        put(spec.column, (this->*spec.member)->isChecked() ? 1 : 0);
    for (const CheckSpec& spec : tillChecks)
        put(spec.column, (this->*spec.member)->isChecked() ? 1 : 0);
    for (const ComboSpec& spec : systemCombos())
        put(spec.column, (this->*spec.member)->currentIndex());
    // The rate counts only with chkHs on. A rate of 13 in the box is stored as 0 while that switch
    // is off, and the next loading shows 0.
    put("cs_tax", chkHs->isChecked() ? tTax->value() : 0.0);
    put("cs_xsws", tXsws->value());
    put("cs_cbjs", tCbjs->value());
    put("cs_zdzk", tzdzk->value() < 0 ? 0.0 : tzdzk->value());
    put("cs_zjews", chkZjews->isChecked() ? 1 : 0);
    // Likewise the number of decimals for totals is stored as 0 unless chkZjews is on.
    put("cs_jews", chkZjews->isChecked() ? tzjews->value() : 0);
    put("cs_posfkws", tPosfkws->value());
    put("cs_wxzf", chkWxzf->isChecked() ? 1 : 0);
    put("cs_mchid", tmchid->text().trimmed().left(50));
    put("cs_key", storedKey);
    // No widget of the form stands for this column; a save sets it to 0.
    put("cs_barcode", 0);

    QStringList posNames;
    QVariantList posValues;
    for (const ComboSpec& spec : tillCombos()) {
        posNames << QString::fromUtf8(spec.column) + " = ?";
        posValues << (this->*spec.member)->currentIndex();
    }
    posNames << "pos_jzqz = ?"
             << "pos_jsqz = ?"
             << "pos_jews = ?"
             << "pos_djws = ?"
             << "pos_zlws = ?"
             << "pos_dkqx = ?";
    // These six values follow the order of the six names above; a new column needs its place in
    // both.
    posValues << tjzqz->text().trimmed() << tjsqz->text().trimmed() << tjews->value() << tdjws->value()
              << tzlws->value() << (chkDkqx->isChecked() ? 1 : 0);

    // One transaction covers the three tables, so a failing update does not leave the company data
    // changed and the settings old. The updates have no where clause, since each table holds a
    // single row.
    db::Transaction transaction(schema::database());
    schema::execSQL(db::Statement(
        "update jxc_company set c_name = ?, c_jc = ?, c_tele = ?, c_address = ?",
        {companyText(tname, 32), companyText(tjc, 16), companyText(ttele, 0), companyText(taddress, 100)}));
    // Only the columns of the form are named, so the schema stamp and every other column keep
    // their stored values.
    schema::execSQL(db::Statement("update jxc_xtcs set " + names.join(", "), values));
    schema::execSQL(db::Statement("update jxc_poscs set " + posNames.join(", "), posValues));
    transaction.commit();
    return true;
}

void TF_Xtcs::btnOKClick() {
    if (!saveValue()) return;
    closeForm(QDialog::Accepted);
    // Runs after saveValue has committed, so the parameters are read from the new values; a
    // refused save does not get here.
    business::loadSystemParams();
}

void TF_Xtcs::btnCancelClick() {
    closeForm();
}

// Puts the system and till settings back to what createTable sets up and leaves jxc_company alone.
// It is refused while purchase or sales lines wait for their stock movement, here regardless of
// what the switches show.
void TF_Xtcs::btnDefaultClick() {
    if (const auto line = purchaseWaiting()) {
        ui::showRefusal(waitingMessage(*line, purchaseWaitingFirst, purchaseWaitingLast));
        return;
    }
    if (const auto line = salesWaiting()) {
        ui::showRefusal(waitingMessage(*line, salesWaitingFirst, salesWaitingLast));
        return;
    }
    if (!ui::askYesNo("您的操作要恢复系统默认设置，确认吗？")) return;
    {
        db::Transaction transaction(schema::database());
        // The tables are made anew: alone, as a clean-up is.
        db::takeAdministrationLock(schema::database());
        // cs_employdate has to outlive the reset, so it is read before the table is made anew and
        // put back afterwards. An empty value goes back as null.
        const QString stamp = schema::getValue("select cs_employdate from jxc_xtcs");
        schema::createTable("jxc_xtcs");
        schema::createTable("jxc_poscs");
        schema::execSQL(db::Statement("update jxc_xtcs set cs_employdate = ?",
                                      {stamp.isEmpty() ? QVariant() : QVariant(stamp)}));
        transaction.commit();
    }
    // Loads the form from the new tables, which also renews the remembered switch states that
    // saveValue compares with. Unsaved edits, those on the company tab included, give way to the
    // stored values.
    fillForm();
    cxPage->setCurrentIndex(1);
    business::loadSystemParams();
    ui::showInfo("默认系统设置已恢复！");
}

void TF_Xtcs::lSqbClick() {
    // Hands the form sheet from the program folder to the program the desktop has set for such
    // files.
    QDesktopServices::openUrl(QUrl::fromLocalFile(os::programPath("模板文件/微信支付商户资料表.xls")));
}

} // namespace shell
