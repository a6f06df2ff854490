/*
 * Leads a new user through five panels of one stacked widget, from the choice of use to the first
 * stock or purchase form. The constructor builds the panels and connects their buttons; the click
 * handlers do the work of a step and then call showStep for the next one. The step number is not
 * stored anywhere but derived from the panel on show. Company data is written on leaving step 2
 * and data is cleared on leaving step 3, so going back afterwards undoes neither.
 */
#include "shell/guide.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "platform/db/transaction.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "shell/mainbuttons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

// One entry per panel, in panel order; the loops in the constructor count on exactly five.
const char* const stepNames[] = {"第一步：使用方式", "第二步：单位信息", "第三步：清理数据",
                                 "第四步：基本信息", "第五步：建立库存"};

struct BasicDataForm {
    const char* caption;
    const char* form;
};
// The buttons of step 4 appear in this order, and the captions carry their own numbers, so moving
// an entry means renumbering the captions. The second string is the name the form is opened by.
const BasicDataForm basicDataForms[] = {
    {"（1）设置操作员", "TF_Admin"},  {"（2）设置供货商信息", "TF_Ghsgl"}, {"（3）设置客户信息", "TF_Khgl"},
    {"（4）设置仓库信息", "TF_Ckgl"}, {"（5）设置员工信息", "TF_User"},    {"（6）设置商品信息", "TF_Spxxgl"},
    {"（7）系统参数设置", "TF_Xtcs"},
};

QPushButton* makeButton(QWidget* parent, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    // In a Qt dialog Enter can press an auto-default button. With this off, Enter in a company
    // field does not press a button of the guide by that route.
    button->setAutoDefault(false);
    return button;
}

QRadioButton* makeChoice(QWidget* parent, const char* name, const char* caption) {
    auto* choice = new QRadioButton(QString::fromUtf8(caption), parent);
    choice->setObjectName(name);
    return choice;
}

} // namespace

TF_Guide::TF_Guide(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Guide");
    setWindowTitle("使用向导");
    panels = new QStackedWidget(this);
    panels->setObjectName("panels");
    const QString brand = schema::productInfo().brand;

    QList<QVBoxLayout*> bodies;
    QList<QHBoxLayout*> footers;
    // Each panel gets its own copy of the step list, the heading and the footer. Only the label of
    // the panel's own step is enabled: in panel 3 that is index 2, since 2 + 1 == 3.
    for (int step = 1; step <= 5; ++step) {
        auto* panel = new QWidget(panels);
        panel->setObjectName(QString("Panel%1").arg(step));
        auto* steps = new QVBoxLayout;
        for (int index = 0; index < 5; ++index) {
            auto* name = new QLabel(QString::fromUtf8(stepNames[index]), panel);
            name->setEnabled(index + 1 == step);
            steps->addWidget(name);
        }
        steps->addStretch();
        auto* body = new QVBoxLayout;
        body->addWidget(new QLabel("欢迎使用" + brand + "进销存管理系统", panel));
        auto* footer = new QHBoxLayout;
        auto* main = new QVBoxLayout;
        main->addLayout(body, 1);
        main->addWidget(new QLabel("注：本向导适用于刚接触" + brand +
                                       "软件的用户。目的在于为用户展现软件的设置及使用顺序。",
                                   panel));
        main->addLayout(footer);
        auto* row = new QHBoxLayout(panel);
        row->addLayout(steps);
        row->addLayout(main, 1);
        footer->addStretch();
        // Collected in step order, so step n is found at index n-1 here and in the stacked widget.
        bodies << body;
        footers << footer;
        panels->addWidget(panel);
    }
    const auto panel = [&](int step) { return panels->widget(step - 1); };
    // Adds the buttons after the footer's stretch, which pushes them to the right: back, next,
    // cancel. Step 1 passes false because nothing comes before it. The lambda captures local lists
    // by reference and may only be used inside the constructor.
    const auto addFooterButtons = [&](int step, bool withPrior, QPushButton* next) {
        if (withPrior) {
            QPushButton* prior = makeButton(panel(step), "上一步");
            prior->setObjectName(QString("btnPrior%1").arg(step));
            connect(prior, &QPushButton::clicked, this, &TF_Guide::priorClick);
            footers[step - 1]->addWidget(prior);
        }
        footers[step - 1]->addWidget(next);
        QPushButton* cancel = makeButton(panel(step), "取消(Esc)");
        connect(cancel, &QPushButton::clicked, this, &TF_Guide::cancelClick);
        footers[step - 1]->addWidget(cancel);
    };

    // Step 1
    bodies[0]->addWidget(new QLabel("注：第一步，选择使用方式", panel(1)));
    rbSample = makeChoice(panel(1), "rbSample", "我要使用软件自带的数据来熟悉它的功能");
    rbFormal = makeChoice(panel(1), "rbFormal", "我要正式使用本系统，并进行系统初始化");
    bodies[0]->addWidget(rbSample);
    bodies[0]->addWidget(rbFormal);
    btnStep1 = makeButton(panel(1), "确定");
    btnStep1->setObjectName("btnStep1");
    connect(btnStep1, &QPushButton::clicked, this, &TF_Guide::step1OKClick);
    // The two choices share a parent and so exclude each other, which is why watching rbSample
    // alone covers both. Its text tells what the click will do: close the guide or go on to step
    // 2.
    connect(rbSample, &QRadioButton::toggled, this,
            [this](bool sample) { btnStep1->setText(sample ? "确定" : "下一步"); });
    addFooterButtons(1, false, btnStep1);

    // Step 2
    bodies[1]->addWidget(new QLabel("注：第二步，填写用户信息(用户可以不填写)！", panel(2)));
    auto* company = new QFormLayout;
    tname = new QLineEdit(panel(2));
    tname->setObjectName("tname");
    tjc = new QLineEdit(panel(2));
    tjc->setObjectName("tjc");
    ttele = new QLineEdit(panel(2));
    ttele->setObjectName("ttele");
    taddress = new QLineEdit(panel(2));
    taddress->setObjectName("taddress");
    // These are the columns setCompanyVaue reads and step2NextClick updates; the three places must
    // name the same ones.
    storesInto(tname, "jxc_company", "c_name");
    storesInto(tjc, "jxc_company", "c_jc");
    storesInto(ttele, "jxc_company", "c_tele");
    storesInto(taddress, "jxc_company", "c_address");
    company->addRow("公司全名：", tname);
    company->addRow("公司简称：", tjc);
    company->addRow("联系电话：", ttele);
    company->addRow("联系地址：", taddress);
    bodies[1]->addLayout(company);
    QPushButton* next2 = makeButton(panel(2), "下一步");
    next2->setObjectName("btnNext2");
    connect(next2, &QPushButton::clicked, this, &TF_Guide::step2NextClick);
    addFooterButtons(2, true, next2);

    // Step 3
    bodies[2]->addWidget(new QLabel("注：第三步，清除当前数据库中的数据！", panel(3)));
    bodies[2]->addWidget(
        new QLabel("提醒：此操作是危险操作，将会删除数据库中您所选中项对应的数据信息。", panel(3)));
    lBackup = new QLabel("<a href=\"#\">对数据库进行备份</a>", panel(3));
    lBackup->setObjectName("lBackup");
    connect(lBackup, &QLabel::linkActivated, this, &TF_Guide::backupClick);
    bodies[2]->addWidget(lBackup);
    rbCreateAll = makeChoice(panel(3), "rbCreateAll",
                             "我要清除所有数据，然后重新录入。仅保留admin用户，且密码设置为空。");
    rbResetAll = makeChoice(panel(3), "rbResetAll",
                            "我准备保留商品基本信息(不包括库存信息)和操作员信息，其它的都清除。");
    rbClearBusiness = makeChoice(panel(3), "rbClearBusiness",
                                 "我需要保留供货商、客户、操作员、员工、仓库信息和会员信息，其它的都清除。");
    rbSkip = makeChoice(panel(3), "rbSkip", "跳出该步骤，不清除任何数据。");
    // All four have panel 3 as parent, so they form one exclusive group apart from the choices of
    // steps 1 and 5.
    for (QRadioButton* choice : {rbCreateAll, rbResetAll, rbClearBusiness, rbSkip})
        bodies[2]->addWidget(choice);
    QPushButton* next3 = makeButton(panel(3), "下一步");
    next3->setObjectName("btnNext3");
    connect(next3, &QPushButton::clicked, this, &TF_Guide::step3NextClick);
    addFooterButtons(3, true, next3);

    // Step 4
    bodies[3]->addWidget(
        new QLabel("注：第四步，设置基础数据(请根据按钮上面的数字序号进行设置)！", panel(4)));
    for (const BasicDataForm& entry : basicDataForms) {
        QPushButton* button = makeButton(panel(4), QString::fromUtf8(entry.caption));
        // The click handler keeps its own copy of this name, because it runs after the loop
        // variables are gone.
        const QString form = QString::fromUtf8(entry.form);
        button->setObjectName("btn" + form);
        // The lists of master data ask for the rights the main window asks for; the operators
        // and the parameters open without a further check.
        connect(button, &QPushButton::clicked, this, [form] {
            if (form == "TF_Admin" || form == "TF_Xtcs")
                ui::openForm(form);
            else
                openFormWithRights(form);
        });
        bodies[3]->addWidget(button);
        basicDataButtons << button;
    }
    QPushButton* next4 = makeButton(panel(4), "下一步");
    next4->setObjectName("btnNext4");
    connect(next4, &QPushButton::clicked, this, &TF_Guide::step4NextClick);
    addFooterButtons(4, true, next4);

    // Step 5
    rbOpeningStock = makeChoice(panel(5), "rbOpeningStock", "我已经有商品存货，对这些商品建立期初库存。");
    rbPurchase = makeChoice(panel(5), "rbPurchase", "我有新的采购业务，进行商品采购开单操作。");
    bodies[4]->addWidget(rbOpeningStock);
    bodies[4]->addWidget(rbPurchase);
    btnFinish = makeButton(panel(5), "完成");
    btnFinish->setObjectName("btnFinish");
    connect(btnFinish, &QPushButton::clicked, this, &TF_Guide::finishClick);
    addFooterButtons(5, true, btnFinish);

    // Added last, so the stretch sits below the content of each step and keeps it at the top.
    for (QVBoxLayout* body : bodies)
        body->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panels);
}

int TF_Guide::currentStep() const {
    // Steps count from 1 and the stack from 0: index 0 is step 1. showStep does the reverse.
    return panels->currentIndex() + 1;
}

void TF_Guide::showStep(int step) {
    panels->setCurrentIndex(step - 1);
}

// Puts the guide back to step 1 with its default choices, whatever an earlier run left selected.
void TF_Guide::FormActivate() {
    rbSample->setChecked(true);
    btnStep1->setText("确定");
    rbCreateAll->setChecked(true);
    rbPurchase->setChecked(true);
    showStep(1);
}

// Fills the fields of step 2 from the company row with the lowest id, the same row step2NextClick
// updates. Without a row the fields are emptied. The query object belongs to the data module and
// is shared, so it is closed once the values are copied.
void TF_Guide::setCompanyVaue() {
    schema::openSelect("select c_name, c_jc, c_tele, c_address from jxc_company order by id limit 1");
    db::Query& select = schema::F_DataModule->QuerySelect;
    const bool found = !select.isEmpty();
    // The cursor is moved only when there is a row to read.
    if (found) select.first();
    tname->setText(found ? select.text("c_name") : QString());
    tjc->setText(found ? select.text("c_jc") : QString());
    ttele->setText(found ? select.text("c_tele") : QString());
    taddress->setText(found ? select.text("c_address") : QString());
    select.close();
}

// Working with the sample data needs no set-up, so that choice ends the guide here. The other
// loads the company fields afresh, which also replaces unsaved text when the user had gone back to
// step 1.
void TF_Guide::step1OKClick() {
    if (rbSample->isChecked()) {
        closeForm();
        return;
    }
    showStep(2);
    setCompanyVaue();
}

void TF_Guide::step2NextClick() {
    // The full name alone decides whether the row is written. When it is blank the step is passed
    // without touching the database, and the other three fields are not stored either.
    if (!tname->text().trimmed().isEmpty()) {
        db::Transaction transaction(schema::database());
        // Only an update: in an empty table min(id) is null, no row matches and nothing is
        // inserted.
        schema::execSQL(
            db::Statement("update jxc_company set c_name = ?, c_jc = ?, c_tele = ?, c_address = ? "
                          "where id = (select min(id) from jxc_company)",
                          {tname->text().trimmed(), tjc->text().trimmed(), ttele->text().trimmed(),
                           taddress->text().trimmed()}));
        transaction.commit();
    }
    showStep(3);
}

void TF_Guide::step3NextClick() {
    // Skipping has its own question and is settled first, so no clearing code is reached.
    // Answering no stays on step 3.
    if (rbSkip->isChecked()) {
        if (ui::askYesNo("您确定不清除任何数据，准备进行下一步吗？")) showStep(4);
        return;
    }
    if (!ui::askYesNo("您确定要进行数据清理操做吗？")) return;
    try {
        // The last branch stands for rbClearBusiness, since rbSkip has already returned above. A
        // further choice needs its own test before this else, or it would clear the business data.
        if (rbCreateAll->isChecked())
            business::createAllTables();
        else if (rbResetAll->isChecked())
            business::resetAllData();
        else
            business::clearBusinessData();
    } catch (const business::Refusal& refusal) {
        // Another workstation is working: nothing was deleted, the guide stays on this step.
        ui::showRefusal(refusal.message());
        return;
    }
    showStep(4);
}

void TF_Guide::step4NextClick() {
    showStep(5);
}

void TF_Guide::priorClick() {
    // Stops at step 1, where a step 0 would give the stack the index -1.
    if (currentStep() > 1) showStep(currentStep() - 1);
}

void TF_Guide::finishClick() {
    // The guide closes after openForm returns; an exception from it would leave the guide open.
    ui::openForm(rbOpeningStock->isChecked() ? "TF_Qcjz" : "TF_Cgjh");
    closeForm(QDialog::Accepted);
}

void TF_Guide::backupClick() {
    // The step does not change, so the user comes back to the clearing choices after the backup.
    ui::openForm("TF_Backup2");
}

void TF_Guide::cancelClick() {
    closeForm();
}

} // namespace shell
