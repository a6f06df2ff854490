/*
 * Drives the department list and the common-notes list the way a clerk would, through their
 * buttons and record dialogs. Callers register a box or a note field under a short tag; when a
 * list is closed with OK, the tag in the session's pickerCaller decides which registered widget
 * receives the focused entry. The tests script each modal dialog before pressing the button that
 * opens it, then check the database, the message texts and the callers' widgets.
 */
#include "business/session.h"
#include "masterdata/dept.h"
#include "masterdata/djbz.h"
#include "masterdata/masterdataforms.h"
#include "masterdatatesting.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using business::Session;
using namespace masterdata;

// Registers the forms for each test and drops them afterwards, so no form instance carries state
// into the next test.
class SharedDialogsTest : public testing_support::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        masterdata::registerMasterDataForms();
    }
    void TearDown() override {
        // The forms go before the base class tears down what they were working on.
        ui::FormRegistry::instance().forgetForms();
        MasterDataTest::TearDown();
    }
    template <class Form> Form* form(const char* name) {
        return ui::FormRegistry::instance().formAs<Form>(name);
    }
    // Types the text into the record dialog shown next and presses its OK; a refused save is
    // left by Esc.
    void typeNext(const char* dialog, const QString& text) {
        // The handler must be set before the button is pressed, because the dialog runs modally
        // inside that click and the handler is what closes it.
        modals_.onShow(dialog, [this, text](QDialog& shown) {
            auto& record = static_cast<ui::RecordDialog&>(shown);
            record.textField("tname")->setText(text);
            record.btnOKClick();
            // A successful save closes the dialog with Accepted; anything else means the save was
            // refused and the dialog still has to be left.
            if (record.isVisible() || record.result() != QDialog::Accepted) {
                // Refused, the clerk leaves what was typed.
                messages_.answer(ui::Answer::No);
                record.btnExitClick();
            }
        });
    }
};

TEST_F(SharedDialogsTest, AnAddedDepartmentIsSelectedInTheBoxTheCallerHandedOver) {
    QComboBox processingBox;
    QComboBox otherBox;
    ui::registerCallerBox("cpjg", ui::CallerBox::Department, &processingBox);
    ui::registerCallerBox("bmly", ui::CallerBox::Department, &otherBox);
    auto* list = form<TF_Dept>("TF_Dept");
    list->runActivation();

    typeNext("TF_Dept_Sele", " 质检部 ");
    list->btnAddClick();
    // The typed name had spaces around it; the list shows it trimmed and already focused, which is
    // what OK hands over below.
    EXPECT_EQ(list->focusedValue("de_name").toString(), "质检部");
    {
        // The scope sets pickerCaller only for the length of the block and restores it on leaving,
        // as the empty value checked further down confirms.
        business::DialogScope scope{{&Session::pickerCaller, "cpjg"}};
        list->btnOKClick();
    }
    EXPECT_EQ(processingBox.currentText(), "质检部");
    // The box is refilled with the departments and keeps its entry for adding a new one in last
    // place.
    EXPECT_EQ(processingBox.itemText(processingBox.count() - 1), "添加新部门...");
    // The other box is registered for departments too, but under another tag, so it is not even
    // filled.
    EXPECT_EQ(otherBox.count(), 0);
    EXPECT_TRUE(business::session().pickerCaller.isEmpty());

    // A tag with no box only closes the list.
    list->runActivation();
    {
        business::DialogScope scope{{&Session::pickerCaller, "zz"}};
        list->btnOKClick();
    }
    EXPECT_EQ(otherBox.count(), 0);
}

TEST_F(SharedDialogsTest, TheDepartmentListRefusesInTheOrderItsRulesSay) {
    auto* list = form<TF_Dept>("TF_Dept");
    list->runActivation();

    typeNext("TF_Dept_Sele", "   ");
    list->btnAddClick();
    // The second text comes from typeNext leaving the refused dialog with its name still typed in.
    EXPECT_EQ(messages_.texts(), (QStringList{"部门名称必须填写！", "当前单据还未保存，是否保存？"}));
    EXPECT_EQ(count("jxc_dept"), 5);

    ASSERT_TRUE(list->refocus("de_sn", "100001"));
    list->btnDeleClick();
    // A single production document naming 100002 is enough to count as use.
    connection().exec(db::Statement("insert into jxc_scjgd (de_sn) values ('100002')", {}));
    ASSERT_TRUE(list->refocus("de_sn", "100002"));
    list->btnDeleClick();
    ASSERT_TRUE(list->refocus("de_sn", "100003"));
    // The first press is declined and must delete nothing; the second is confirmed. Both ask the
    // question, so it appears twice below while the count drops by just one, from 5 to 4.
    messages_.answer(false);
    list->btnDeleClick();
    messages_.answer(true);
    list->btnDeleClick();
    EXPECT_EQ(messages_.texts(),
              (QStringList{"部门名称必须填写！", "当前单据还未保存，是否保存？",
                           "该部门是系统内置部门，不能删除！", "该部门已经在使用，不能删除！",
                           "您确定要删除该部门信息吗！", "您确定要删除该部门信息吗！"}));
    EXPECT_EQ(count("jxc_dept"), 4);
    EXPECT_EQ(count("jxc_dept", "de_sn = '100003'"), 0);

    // Modify renames the focused department by its code.
    ASSERT_TRUE(list->refocus("de_sn", "100002"));
    // Modifying opens the same record dialog as adding, so the same script serves both.
    typeNext("TF_Dept_Sele", "生产一部");
    list->btn_ModiClick();
    EXPECT_EQ(value("select de_name from jxc_dept where de_sn = '100002'"), "生产一部");
}

TEST_F(SharedDialogsTest, ATakenNoteGoesIntoTheCallersNoteFieldOnly) {
    QLineEdit salesNote;
    QLineEdit purchaseNote;
    purchaseNote.setText("原有");
    ui::registerCallerBox("xs", ui::CallerBox::Note, &salesNote);
    ui::registerCallerBox("jh", ui::CallerBox::Note, &purchaseNote);
    auto* list = form<TF_Djbz>("TF_Djbz");
    list->runActivation();

    // With no preset, modify and delete do nothing.
    list->btnModiClick();
    list->btnDeleClick();
    EXPECT_TRUE(modals_.shown().isEmpty());
    EXPECT_TRUE(messages_.texts().isEmpty());

    typeNext("TF_Djbz_Add", "货到付款");
    list->btnAddClick();
    typeNext("TF_Djbz_Add", " 货到付款 ");
    list->btnAddClick();
    // The second text equals the first once trimmed, so it is refused as a repeat.
    EXPECT_EQ(messages_.texts(), (QStringList{"备注信息不能重复！", "当前单据还未保存，是否保存？"}));
    typeNext("TF_Djbz_Add", "货到付款"); // its own text
    list->btnModiClick();
    // Still the two messages from before: a preset saved with its own text does not count as its
    // own duplicate.
    EXPECT_EQ(messages_.texts().size(), 2);
    EXPECT_EQ(form<TF_Djbz_Add>("TF_Djbz_Add")->windowTitle(), "修改常用备注信息");
    EXPECT_EQ(count("jxc_djbz"), 1);

    {
        business::DialogScope scope{{&Session::pickerCaller, "xs"}};
        list->btnOKClick();
    }
    EXPECT_EQ(salesNote.text(), "货到付款");
    // Only the field under tag xs was written; the purchase note keeps its earlier text.
    EXPECT_EQ(purchaseNote.text(), "原有");

    // The history tab gives the purchase documents' notes.
    connection().exec(
        db::Statement("insert into jxc_jhd (j_sn, j_note) values ('CJ2612160001', '月底结清')", {}));
    // Activated again after the insert so that the list works from the new document.
    list->runActivation();
    list->cxPage->setCurrentIndex(1);
    {
        business::DialogScope scope{{&Session::pickerCaller, "jh"}};
        list->btnOKClick();
    }
    // The taken note replaces the earlier text instead of being added to it.
    EXPECT_EQ(purchaseNote.text(), "月底结清");

    // The refused typeNext above answered No, so Yes has to be set before a deletion that must go
    // through.
    messages_.answer(true);
    list->runActivation();
    list->btnDeleClick();
    EXPECT_EQ(count("jxc_djbz"), 0);
}

} // namespace
