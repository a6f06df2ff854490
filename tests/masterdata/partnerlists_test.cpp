/*
 * Tests the small lists behind the partner dialogs, such as regions, types and settlement ways,
 * first through the service functions and then through the forms. The service calls checked here
 * report by text: an empty string means done or allowed, otherwise it is the message for the
 * clerk. The picking test queues a handler for the modal list, opens it from a partner dialog and
 * checks what the pick left in that dialog's box.
 */
#include "business/session.h"
#include "masterdata/masterdataforms.h"
#include "masterdata/partnerdialog.h"
#include "masterdata/partnerlistforms.h"
#include "masterdata/partnerlists.h"
#include "masterdata/partners.h"
#include "masterdatatesting.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <ostream>

// Must stay in the global namespace, where QString lives, for GoogleTest to find it.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using business::Session;
using namespace masterdata;

class PartnerListsTest : public testing_support::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        registerMasterDataForms();
    }
    // The forms go before the base, since the registry outlives a single test.
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        MasterDataTest::TearDown();
    }
    template <class Form> Form* form(const char* name) {
        return ui::FormRegistry::instance().formAs<Form>(name);
    }
    // Reads the type's name from the type table, so code and name agree in the saved record, and
    // returns the new customer's code. With no type given it is 1001.
    QString customerWithRegion(const QString& name, const QString& region, const QString& type = "1001") {
        PartnerRecord record;
        record.name = name;
        record.region = region;
        record.typeCode = type;
        record.typeName = value("select kt_name from jxc_khtype where kt_sn = ?", {type});
        return savePartner(PartnerSide::Customer, record);
    }
};

TEST_F(PartnerListsTest, InUseEntriesAreRefusedWhateverSideUsesThem) {
    // One customer is enough to hold the region, as one supplier is enough to hold the settlement
    // way below.
    customerWithRegion("华联超市", "省会地区");
    EXPECT_EQ(partnerListDeleteRefusal(PartnerListKind::Region, "省会地区"),
              "该地区供货商在使用，不能删除！");
    EXPECT_EQ(partnerListDeleteRefusal(PartnerListKind::Region, "地市区域"), "");
    PartnerRecord supplier;
    supplier.name = "钢材厂";
    supplier.settlement = "现金";
    savePartner(PartnerSide::Supplier, supplier);
    EXPECT_EQ(partnerListDeleteRefusal(PartnerListKind::Settlement, "现金"),
              "该结算方式已有供货商在使用，不能删除！");
    EXPECT_EQ(partnerListDeleteRefusal(PartnerListKind::SupplierType, "A级供货商"), "");
}

TEST_F(PartnerListsTest, SavingKeepsOneDefaultAndDerivesTheRegionsQuickCode) {
    // Id 0 adds an entry and a row's own id changes it; a name of blanks is refused.
    EXPECT_EQ(savePartnerListEntry(PartnerListKind::Region, 0, "  ", false), "地区名称必须填写！");
    EXPECT_EQ(savePartnerListEntry(PartnerListKind::Region, 0, "华东", true), "");
    EXPECT_EQ(value("select z_sn || '|' || z_jm from jxc_zone where z_name = '华东'"), "100004|HD");
    const qlonglong id = value("select id from jxc_zone where z_sn = '100001'").toLongLong();
    // Marking this region takes the mark from 华东, so the list of defaults holds a single name, and
    // the quick code follows the new name to SC.
    EXPECT_EQ(savePartnerListEntry(PartnerListKind::Region, id, "省城", true), "");
    EXPECT_EQ(value("select group_concat(z_name) from jxc_zone where z_default = 1"), "省城");
    EXPECT_EQ(value("select z_jm from jxc_zone where id = ?", {id}), "SC");
    EXPECT_EQ(savePartnerListEntry(PartnerListKind::Settlement, 0, "季结", false), "");
    EXPECT_EQ(value("select gj_sn from jxc_ghsjsfs where gj_name = '季结'"), "100005");
}

TEST_F(PartnerListsTest, ATypeRenameReachesTheCustomersOfItsCodeAndKeepsTheirLevel) {
    const QString code = customerWithRegion("批发商", "", "1001");
    // A customer of another level that kept the same name is not of this type.
    exec("update jxc_khxx set kt_name = '一级' where kh_sn = '100001'");
    EXPECT_EQ(renameCustomerType("1001", " "), "级别名称必须填写！");
    EXPECT_EQ(renameCustomerType("1001", "批发一级"), "");
    // The code keeps the customer at level 1001 while the type name follows the rename.
    EXPECT_EQ(value("select kt_sn || '|' || kt_name from jxc_khxx where kh_sn = ?", {code}), "1001|批发一级");
    EXPECT_EQ(value("select kt_name from jxc_khxx where kh_sn = '100001'"), "一级");
    EXPECT_EQ(value("select kt_name from jxc_khtype where kt_sn = '1001'"), "批发一级");
}

TEST_F(PartnerListsTest, TheRegionListAddsFiltersAndRefusesThroughItsPanel) {
    auto* list = form<TF_Zone>("TF_Zone");
    list->runActivation();
    // isVisibleTo asks whether the panel would show once the list does, so the answer does not
    // depend on the list itself being on screen.
    EXPECT_FALSE(list->RzPanel_Operate->isVisibleTo(list));
    list->btnAddClick();
    EXPECT_FALSE(list->btnAdd->isEnabled());
    // The refused blank name leaves the entry open, so a name can be typed and OK pressed again
    // without another Add.
    list->btnOKClick();
    EXPECT_EQ(messages_.texts().last(), "地区名称必须填写！");
    list->tname->setText("华东");
    list->btnOKClick();
    EXPECT_TRUE(list->btnAdd->isEnabled());
    EXPECT_EQ(list->focusedName(), "华东");
    // By code, name or quick code, upper-cased: SHDQ and HD.
    list->tKey->setText("hd");
    EXPECT_EQ(list->cxGridView->shownRowCount(), 2);

    customerWithRegion("华联超市", "省会地区");
    // The filter is lifted before rows are focused by their codes, as a filtered list shows only
    // part of them.
    list->tKey->clear();
    ASSERT_TRUE(list->refocus("z_sn", "100001"));
    list->btnDeleClick();
    EXPECT_EQ(messages_.texts().last(), "该地区供货商在使用，不能删除！");
    ASSERT_TRUE(list->refocus("z_sn", "100002"));
    // Queued before the click, since the question comes up inside it.
    messages_.answer(true);
    list->btnDeleClick();
    EXPECT_EQ(count("jxc_zone", "z_sn = '100002'"), 0);
}

TEST_F(PartnerListsTest, PickingATypeWritesIntoTheDialogThatOpenedTheList) {
    auto* dialog = form<PartnerDialog>("TF_Ghsgl_Add");
    dialog->runActivation();
    // For this list leaving is picking: the focused row's name goes into the dialog's box on exit,
    // without an OK.
    modals_.onShow("TF_Ghsgl_Type", [](QDialog& shown) {
        auto& list = static_cast<PartnerListForm&>(shown);
        list.refocus("gt_sn", "100002");
        list.btnExitClick();
    });
    dialog->btnTypeClick();
    EXPECT_EQ(dialog->comType->currentText(), "B级供货商");
    EXPECT_EQ(business::session().pickerCaller, "");
    modals_.onShow("TF_Ghsgl_Jsfs", [](QDialog& shown) {
        auto& list = static_cast<PartnerListForm&>(shown);
        list.refocus("gj_sn", "100003");
        list.pressKey(Qt::Key_Escape); // does nothing here
        list.btnExitClick();
    });
    dialog->btnJsfsClick();
    EXPECT_EQ(dialog->comJsfs->currentText(), "现金");

    // A retail customer's type box is left as it is.
    auto* customers = form<QDialog>("TF_Khgl");
    // The customer list is activated first, because the modify dialog loads the customer in focus
    // there.
    ui::FormRegistry::instance().formAs<ui::FormBase>("TF_Khgl")->runActivation();
    Q_UNUSED(customers);
    auto* modify = form<PartnerDialog>("TF_Khgl_Modi");
    modify->runActivation();
    modals_.onShow("TF_Khgl_Type", [](QDialog& shown) {
        auto& list = static_cast<TF_Khgl_Type&>(shown);
        list.refocus("kt_sn", "1003");
        list.btnOKClick();
    });
    modify->btnTypeClick();
    EXPECT_EQ(modify->comType->currentText(), "零售客户");
    // The add dialog does take the same pick of 1003, so its box changes to 三级.
    auto* add = form<PartnerDialog>("TF_Khgl_Add");
    add->runActivation();
    modals_.onShow("TF_Khgl_Type", [](QDialog& shown) {
        auto& list = static_cast<TF_Khgl_Type&>(shown);
        list.refocus("kt_sn", "1003");
        list.btnOKClick();
    });
    add->btnTypeClick();
    EXPECT_EQ(add->comType->currentText(), "三级");
}

} // namespace
