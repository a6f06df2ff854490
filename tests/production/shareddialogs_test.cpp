/*
 * Runs six production forms through the two dialogs they share, the note picker and the handler
 * picker. The fixture registers the forms and seeds one user and one note. The test opens the
 * forms by name, answers both dialogs through the support helpers, and compares the tag they
 * report and the field they fill. The session's pickerCaller must be empty again after a handler
 * is picked.
 */
#include "forms/formstesting.h"
#include "masterdata/masterdataforms.h"
#include "platform/ui/formregistry.h"
#include "production/productionforms.h"
#include "support/shareddialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using forms::DocumentForm;

// Each production form opens the handler picker and the note texts from its own buttons under
// its own tag, and what they confirm lands in that form.
class ProductionFormDialogs : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        production::registerProductionForms();
        masterdata::registerMasterDataForms();
        // The handler step picks this user by u_sn 200001 and expects its u_name in comUser, so
        // the seed and the assertions must change together.
        exec("insert into jxc_user (u_sn, u_name, u_jy, u_cg, u_kc, u_xs, ck_sn) "
             "values ('200001', '新采购', 0, 1, 0, 0, '-1')");
        exec("insert into jxc_djbz (dj_sn, dj_name, dj_pl) values ('100001', '按图纸加工', 0)");
    }
    DocumentForm& opened(const char* name) {
        auto* form = ui::FormRegistry::instance().formAs<DocumentForm>(name);
        form->runActivation();
        form->cxTab->setCurrentIndex(0);
        return *form;
    }
};

TEST_F(ProductionFormDialogs, EveryFormTakesACommonNoteAndItsHandlerUnderItsOwnTag) {
    const std::pair<const char*, const char*> forms[] = {
        {"TF_Cpjg", "cpjg"}, {"TF_Cprk", "cprk"}, {"TF_Scrk", "scrk"},
        {"TF_Sctk", "sctk"}, {"TF_Bmly", "bmly"}, {"TF_Bmth", "bmth"},
    };
    for (const auto& [name, tag] : forms) {
        SCOPED_TRACE(name);
        DocumentForm& form = opened(name);
        EXPECT_TRUE(form.btnDjbz->isVisibleTo(&form));
        const testing_support::SharedDialogUse note = testing_support::takeNote(modals_, form);
        // An unanswered dialog leaves no tag or text worth comparing, so the test stops here and
        // skips the remaining forms too.
        ASSERT_TRUE(note.answered);
        EXPECT_EQ(note.tag, tag);
        EXPECT_EQ(form.tnote->text(), "按图纸加工");

        const testing_support::SharedDialogUse handler =
            testing_support::pickHandler(modals_, form, "200001");
        ASSERT_TRUE(handler.answered);
        EXPECT_EQ(handler.tag, tag);
        EXPECT_EQ(form.comUser->currentText(), "新采购");
        EXPECT_TRUE(business::session().pickerCaller.isEmpty());
    }
}

} // namespace
