/*
 * Drives stock forms through two shared dialogs, one picking a handler and one supplying a note
 * text, and checks the fields of the calling form afterwards. The fixture registers the forms and
 * inserts two users and one note text; each test then gets a form from opened() and passes it with
 * modals_ to a helper that works the dialog. The returned tag shows which form's tag the dialog
 * ran under.
 */
#include "forms/formstesting.h"
#include "inventory/inventoryforms.h"
#include "masterdata/masterdataforms.h"
#include "platform/ui/formregistry.h"
#include "support/shareddialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using forms::DocumentForm;

// The stock forms open the handler picker and the note texts from their own buttons; what the
// dialog confirms lands in the form that opened it.
class StockFormDialogs : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        inventory::registerInventoryForms();
        masterdata::registerMasterDataForms();
        // The two users differ in u_kc and u_cg, so the same pick can succeed in one form and find
        // no entry in another.
        exec("insert into jxc_user (u_sn, u_name, u_jy, u_cg, u_kc, u_xs, ck_sn) "
             "values ('200001', '新仓管', 0, 0, 1, 0, '-1')");
        exec("insert into jxc_user (u_sn, u_name, u_jy, u_cg, u_kc, u_xs, ck_sn) "
             "values ('200002', '新采购', 0, 1, 0, 0, '-1')");
        exec("insert into jxc_djbz (dj_sn, dj_name, dj_pl) values ('100001', '急件，当日发出', 0)");
    }
    DocumentForm& opened(const char* name) {
        auto* form = ui::FormRegistry::instance().formAs<DocumentForm>(name);
        form->runActivation();
        form->cxTab->setCurrentIndex(0);
        return *form;
    }
};

TEST_F(StockFormDialogs, ThePickedHandlerIsSelectedInTheFormThatOpenedThePicker) {
    struct Case {
        const char* form;
        const char* tag;
        const char* employee; // code
        const char* selected; // empty: the employee does not handle the form's area
    };
    const Case cases[] = {
        {"TF_Kcdb", "kcdb", "200001", "新仓管"},
        {"TF_Kcdb", "kcdb", "200002", ""},
        {"TF_Cfkb", "cfkb", "200001", "新仓管"},
        {"TF_Cgrk", "cgrk", "200002", "新采购"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.employee);
        DocumentForm& form = opened(c.form);
        const testing_support::SharedDialogUse use = testing_support::pickHandler(modals_, form, c.employee);
        ASSERT_TRUE(use.answered);
        EXPECT_EQ(use.tag, c.tag);
        EXPECT_EQ(form.comUser->currentText(), c.selected);
        // An empty text could also come from a blank entry, so the index must be below zero as
        // well: 200002 in TF_Kcdb gives "" and no selection.
        EXPECT_EQ(form.comUser->currentIndex() < 0, QString(c.selected).isEmpty());
        // Rules out an empty selection that is due merely to an unfilled list.
        EXPECT_GT(form.comUser->count(), 0);
        // The session outlives each pass of the loop, so a caller left here would carry over into
        // the next case.
        EXPECT_TRUE(business::session().pickerCaller.isEmpty());
    }
}

TEST_F(StockFormDialogs, TheReceiptAndIssueNotesTakeACommonNoteTextBesideTheirNoteField) {
    for (const auto& [name, tag] : {std::pair{"TF_Cgrk", "cgrk"}, std::pair{"TF_Spck", "spck"}}) {
        SCOPED_TRACE(name);
        DocumentForm& form = opened(name);
        // isVisibleTo asks relative to the form, so the answer does not depend on the form itself
        // being on screen.
        EXPECT_TRUE(form.btnDjbz->isVisibleTo(&form));
        // Text already in the field makes the later comparison prove replacement, not appending.
        form.tnote->setText("原有备注");
        const testing_support::SharedDialogUse use = testing_support::takeNote(modals_, form);
        ASSERT_TRUE(use.answered);
        EXPECT_EQ(use.tag, tag);
        EXPECT_EQ(form.tnote->text(), "急件，当日发出");
    }
    // A stock form the note texts do not serve shows no such button.
    DocumentForm& transfer = opened("TF_Kcdb");
    EXPECT_FALSE(transfer.btnDjbz->isVisibleTo(&transfer));
}

} // namespace
