/*
 * Runs the goods list, the new and modify goods dialogs and their helper dialogs as a user would,
 * then checks the tables, grids and messages. Forms come from the shared form registry, and a
 * dialog opened by a button is the same object a test fetched by name, so a modal handler can work
 * through that pointer. The forms pass values through business::session(): goodsCaller says who
 * opened the new-goods dialog, and dialogKey carries a goods code in or out. Units and barcodes of
 * unsaved goods wait in temporary tables under the key of the running program.
 */
#include "masterdata/framesource.h"
#include "masterdata/goodsclasstree.h"
#include "masterdata/goodsdialog.h"
#include "masterdata/masterdataforms.h"
#include "masterdata/picklistforms.h"
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_dw.h"
#include "masterdata/spxxgl_pic.h"

#include "business/datareset.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "masterdatatesting.h"
#include "platform/report/preview.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/pagedfetch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using namespace masterdata;
using testing_support::MasterDataTest;

class GoodsFormsTest : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        // The registry outlives a single test, so it is cleared before the forms are registered
        // again.
        ui::FormRegistry::instance().clear();
        registerMasterDataForms();
    }
    void TearDown() override {
        // The forms are dropped before the base fixture is torn down, while everything that the
        // fixture set up for them is still there.
        ui::FormRegistry::instance().forgetForms();
        ui::FormRegistry::instance().clear();
        // The camera maker is global too; resetting it keeps a fake camera from reaching the next
        // test.
        setFrameSourceMaker({});
        MasterDataTest::TearDown();
    }
    // Only fetches the form. Unlike the button paths, a test that starts from a form has to run
    // its activation itself.
    template <class Form> Form* form(const char* name) {
        return ui::FormRegistry::instance().formAs<Form>(name);
    }
    // goodsCaller has to be set before the activation, which arranges the dialog for its caller;
    // from the goods list the opening stock can be entered.
    TF_Spxxgl_Add* openAdd() {
        business::session().goodsCaller = "spxxgl";
        auto* add = form<TF_Spxxgl_Add>("TF_Spxxgl_Add");
        add->runActivation();
        return add;
    }
    // The unit is chosen by its text, so 套 must be among the units offered; findText gives -1 for
    // an absent one, and the combo would then have no selection.
    void fill(TF_Spxxgl_Add* add, const QString& name, double purchase, double opening) {
        add->g_name->setText(name);
        add->ComDw->setCurrentIndex(add->ComDw->findText("套"));
        add->g_jj->setValue(purchase);
        add->g_kc->setValue(opening);
    }
};

// A camera that tests control: whether one is there and the frame it gives.
class FakeCamera : public FrameSource {
public:
    explicit FakeCamera(bool present) : present_(present) {}
    bool available() override { return present_; }
    void start(QWidget*) override {}
    void stop() override {}
    // The odd little size of 16 by 12 is what the photo test looks for in the saved picture.
    QImage capture() override {
        QImage frame(16, 12, QImage::Format_RGB32);
        frame.fill(Qt::green);
        return frame;
    }

private:
    bool present_;
};

TEST_F(GoodsFormsTest, NumberedCodesAndOpeningStockThroughTheNewGoodsDialog) {
    // With this parameter at "1" the dialog proposes a numbered code for the chosen class, which
    // setGoodsSN fills in.
    business::systemParams().cs_spbh = "1";
    TF_Spxxgl_Add* add = openAdd();
    ASSERT_TRUE(add->TreeView1->selectClass(2));
    add->setGoodsSN();
    EXPECT_EQ(add->gc_name->text(), "默认类别");
    EXPECT_EQ(add->g_sn->text(), "20000001");
    fill(add, "螺丝", 3, 5);
    add->btnSaveClick();
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
    EXPECT_EQ(fields("select g_kc, g_pjjj from jxc_goods where g_sn = '20000001'"), "5/3");
    // The opening stock is posted to the ledger as a qc row worth 5 * 3 = 15.
    EXPECT_EQ(value("select gl_zje from jxc_goodslist where g_sn = '20000001' and gl_flag = 'qc'"), "15");
    // The dialog stays open for the next goods, with the next code proposed.
    EXPECT_EQ(add->g_sn->text(), "20000002");
    EXPECT_TRUE(add->g_name->text().isEmpty());

    // Opening stock with a purchase price of 0 raises a question. Answering no must stop the save
    // before anything is written.
    fill(add, "螺母", 0, 5);
    messages_.answer(false);
    add->btnSaveClick();
    // Only the first ten characters of the message are compared.
    EXPECT_EQ(messages_.texts().last().left(10), QString("建立期初库存时，预设").left(10));
    EXPECT_EQ(count("jxc_goods", "g_sn = '20000002'"), 0);
}

TEST_F(GoodsFormsTest, OpenedFromThePurchaseFormTheCodeComesBackWithoutStock) {
    // Opened on behalf of the purchase form, the dialog hides the opening stock and hands the new
    // code back in dialogKey.
    business::session().goodsCaller = "cgjh";
    auto* add = form<TF_Spxxgl_Add>("TF_Spxxgl_Add");
    add->runActivation();
    // isVisibleTo tells whether the field would show along with the dialog, so the check does not
    // depend on the dialog being on the screen.
    EXPECT_FALSE(add->g_kc->isVisibleTo(add));
    ASSERT_TRUE(add->TreeView1->selectClass(2));
    add->setGoodsSN();
    add->g_sn->setText("P1");
    fill(add, "垫片", 2, 0);
    add->btnSaveClick();
    EXPECT_EQ(business::session().dialogKey, "P1");
    // Without opening stock no row is created in jxc_kcsp.
    EXPECT_EQ(count("jxc_kcsp", "g_sn = 'P1'"), 0);
}

TEST_F(GoodsFormsTest, AUnitOfNewGoodsTakesTheGoodsPricesTimesTheFactor) {
    TF_Spxxgl_Add* add = openAdd();
    add->g_jj->setValue(2);
    add->g_sj->setValue(3);
    auto* unit = form<TF_Spxxgl_Dw>("TF_Spxxgl_Dw");
    modals_.onShow("TF_Spxxgl_Dw", [&](QDialog&) {
        // The unit prices are the goods prices times the factor: 2 * 12 = 24 and 3 * 12 = 36.
        unit->g_zhxs->setValue(12);
        EXPECT_EQ(unit->g_jj->value(), 24);
        EXPECT_EQ(unit->g_sj->value(), 36);
        // A new factor starts again from the goods prices, so 6 gives 12 and 18; working on from
        // the last unit price would give 24 * 6 = 144.
        unit->g_zhxs->setValue(6);
        EXPECT_EQ(unit->g_jj->value(), 12);
        EXPECT_EQ(unit->g_sj->value(), 18);
        unit->ComDw->setCurrentIndex(unit->ComDw->findText("盒"));
        unit->btnOKClick();
    });
    add->btnDwAdd->click();
    // The goods has no saved record yet, so its unit waits under the placeholder code -1.
    EXPECT_EQ(fields("select dw_name, g_zhxs, g_jj from jxc_goodsdwtmp where g_sn = '-1'"), "盒/6/12");
    EXPECT_EQ(add->cxGridDw->shownRowCount(), 1);
}

// The same operator entering goods at a second workstation has working units and barcodes
// there: this program's new-goods dialog neither shows nor copies them, and its opening, saving
// and cancelling leave them as they are.
TEST_F(GoodsFormsTest, TheOperatorsWorkingUnitsInAnotherProgramStayApart) {
    // A key for the same operator with a different program id; a_name holds such a key in both
    // temporary tables.
    const QString elsewhere = business::workRowsKeyOf("admin", "3c3c3c3c-1111-4222-8333-444455556666");
    exec("insert into jxc_goodsdwtmp (g_sn, dw_name, g_sptm, g_zhxs, a_name) values ('-1', '盒', 'ELSE-DW', "
         "12, ?)",
         {elsewhere});
    exec("insert into jxc_goodstmp (g_sn, g_sptm, a_name) values ('-1', 'ELSE-TM', ?)", {elsewhere});
    // Renders the other program's two rows followed by the number of rows of all programs in both
    // tables. A final 2 therefore also shows that this program has nothing left there.
    auto theirs = [&] {
        return fields("select dw_name, g_sptm, g_zhxs, g_sn from jxc_goodsdwtmp where a_name = ?",
                      {elsewhere}) +
               " " + fields("select g_sptm, g_sn from jxc_goodstmp where a_name = ?", {elsewhere}) + " " +
               QString::number(count("jxc_goodsdwtmp") + count("jxc_goodstmp"));
    };
    const QString mine = business::workRowsKey();
    // Both dialogs are filled by handlers that run during the clicks, so capturing the locals by
    // reference is sound. The factor of 6 differs from the other program's 12, which tells the two
    // 盒 units apart.
    auto addUnitAndBarcode = [&](TF_Spxxgl_Add* add, const QString& barcode) {
        modals_.onShow("TF_Spxxgl_Dw", [&](QDialog& dialog) {
            auto& unit = static_cast<TF_Spxxgl_Dw&>(dialog);
            unit.ComDw->setCurrentIndex(unit.ComDw->findText("盒"));
            unit.g_zhxs->setValue(6);
            unit.btnOKClick();
        });
        add->btnDwAdd->click();
        modals_.onShow("TF_Spxxgl_Tm", [&](QDialog& dialog) {
            auto& extra = static_cast<TF_Spxxgl_Tm&>(dialog);
            extra.g_sptm->setText(barcode);
            extra.btnOKClick();
        });
        add->btnTmAdd->click();
    };

    TF_Spxxgl_Add* add = openAdd();
    EXPECT_EQ(add->cxGridDw->shownRowCount(), 0);
    EXPECT_EQ(add->cxGridTm->shownRowCount(), 0);
    EXPECT_EQ(theirs(), "盒/ELSE-DW/12/-1 ELSE-TM/-1 2");
    // The other program's unit of the same name does not refuse this one's.
    addUnitAndBarcode(add, "MY-TM");
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
    EXPECT_EQ(add->cxGridDw->shownRowCount(), 1);
    EXPECT_EQ(add->cxGridTm->shownRowCount(), 1);
    EXPECT_EQ(fields("select dw_name, g_zhxs from jxc_goodsdwtmp where a_name = ?", {mine}), "盒/6");
    EXPECT_EQ(fields("select g_sptm from jxc_goodstmp where a_name = ?", {mine}), "MY-TM");

    ASSERT_TRUE(add->TreeView1->selectClass(2));
    add->setGoodsSN();
    add->g_sn->setText("N1");
    fill(add, "螺栓", 2, 0);
    add->btnSaveClick();
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
    // Saving moves the working rows into the permanent tables under the code N1, and the other
    // program's factor of 12 must not come along.
    EXPECT_EQ(joinedRows("select g_zhxs from jxc_goodsdw where g_sn = 'N1' order by id"), "6");
    EXPECT_EQ(joinedRows("select g_sptm from jxc_goodstm where g_sn = 'N1' order by id"), "MY-TM");
    EXPECT_EQ(add->cxGridDw->shownRowCount(), 0);
    EXPECT_EQ(add->cxGridTm->shownRowCount(), 0);
    EXPECT_EQ(theirs(), "盒/ELSE-DW/12/-1 ELSE-TM/-1 2");

    // Rows entered and then cancelled stay this program's until its next opening empties them.
    addUnitAndBarcode(add, "MY-TM2");
    add->btnExitClick();
    // One unit and one barcode are still there after the cancel.
    EXPECT_EQ(count("jxc_goodsdwtmp", "a_name = ?", {mine}) + count("jxc_goodstmp", "a_name = ?", {mine}), 2);
    add = openAdd();
    EXPECT_EQ(add->cxGridDw->shownRowCount(), 0);
    EXPECT_EQ(add->cxGridTm->shownRowCount(), 0);
    EXPECT_EQ(theirs(), "盒/ELSE-DW/12/-1 ELSE-TM/-1 2");
}

TEST_F(GoodsFormsTest, APickedColourIsWrittenBackIntoTheGoodsDialog) {
    TF_Spxxgl_Add* add = openAdd();
    auto* colours = form<TF_Color>("TF_Color");
    modals_.onShow("TF_Color", [&](QDialog&) {
        // The colour is added after the dialog has been fetched, so loadList has to read the list
        // again before OK can pick it. A failing ASSERT here leaves just this handler, not the
        // whole test.
        ASSERT_TRUE(addPickListEntry(PickList::Colour, "绿色").isEmpty());
        colours->loadList();
        colours->btnOKClick();
    });
    add->btnColor->click();
    EXPECT_EQ(add->comColor->currentText(), "绿色");
    // The colour must also be an entry of the combo's list, not merely its current text.
    EXPECT_EQ(add->comColor->itemText(0), "绿色");
}

TEST_F(GoodsFormsTest, TheListFiltersByClassAndTotalsTheActiveStock) {
    exec("insert into jxc_goodsclass (gc_cid, gc_pid, gc_sn, gc_name) values (3, 2, '1000100', '子类')");
    save(goods("A1", "苹果"));
    GoodsRecord sub = goods("B1", "香蕉");
    // The record names its class twice, by code and by id, and both must point to the subclass.
    sub.gc_sn = "1000100";
    sub.gc_cid = 3;
    save(sub);
    exec("update jxc_goods set g_kc = 5 where g_sn = 'A1'");
    exec("update jxc_goods set g_kc = 7, g_sptm = 'X9' where g_sn = 'B1'");
    auto* list = form<TF_Spxxgl>("TF_Spxxgl");
    list->runActivation();
    EXPECT_EQ(list->grid()->shownRowCount(), 2);
    EXPECT_EQ(list->stockTotalText().toDouble(), 12);
    // Only B1 belongs to the subclass, so the total drops from 5 + 7 = 12 to 7.
    ASSERT_TRUE(list->TreeView1->selectClass(3));
    EXPECT_EQ(list->grid()->shownRowCount(), 1);
    EXPECT_EQ(list->stockTotalText().toDouble(), 7);
    // Class 1 is the root, so this lifts the class filter before the keyword is tried. The barcode
    // X9 is found although it is typed in lower case.
    list->TreeView1->selectClass(1);
    list->tkey->setText("x9"); // a barcode match lists the goods but adds no stock
    EXPECT_EQ(list->grid()->shownRowCount(), 1);
    EXPECT_EQ(list->stockTotalText().toDouble(), 0);
}

TEST_F(GoodsFormsTest, TheListRefusesAddWithoutWarehouseAndDeletesThroughTheRule) {
    save(goods("A1", "苹果"));
    auto* list = form<TF_Spxxgl>("TF_Spxxgl");
    list->runActivation();
    // One purchase line is enough to block the deletion, and the message names its document.
    exec("insert into jxc_jhsp (j_sn, g_sn) values ('CJ2612160001', 'A1')");
    list->btnDele2Click();
    EXPECT_EQ(messages_.texts().last(), "该商品已发生过业务，单据号：CJ2612160001 不能删除！");
    exec("delete from jxc_jhsp");
    // With the purchase line gone the list asks for confirmation, and the queued yes lets the
    // deletion go on.
    messages_.answer(true);
    list->btnDele2Click();
    EXPECT_EQ(count("jxc_goods", "g_sn = 'A1'"), 0);
    EXPECT_EQ(list->grid()->shownRowCount(), 0);
    // Goods cannot be added while there is no warehouse; the message comes instead of the dialog,
    // which is never shown.
    exec("delete from jxc_ckxx");
    list->btnAdd2Click();
    EXPECT_EQ(messages_.texts().last(), "请先添加仓库信息！");
    EXPECT_FALSE(modals_.shown().contains("TF_Spxxgl_Add"));
}

TEST_F(GoodsFormsTest, TheModifyDialogGetsTheCodeInDialogKey) {
    save(goods("A1", "苹果", 2));
    auto* list = form<TF_Spxxgl>("TF_Spxxgl");
    list->runActivation();
    auto* modify = form<TF_Spxxgl_Modi>("TF_Spxxgl_Modi");
    modals_.onShow("TF_Spxxgl_Modi", [&](QDialog&) {
        EXPECT_EQ(modify->g_name->text(), "苹果");
        EXPECT_TRUE(modify->g_sn->isEnabled());
        modify->g_name->setText("青苹果");
        modify->btnSaveClick();
    });
    list->btnModi2Click();
    // The quick code follows the new name: 青苹果 gives QPG.
    EXPECT_EQ(value("select g_name || '/' || g_jm from jxc_goods where g_sn = 'A1'"), "青苹果/QPG");
    // The list clears the key afterwards, so no later dialog picks up the old code.
    EXPECT_TRUE(business::session().dialogKey.isEmpty());
}

TEST_F(GoodsFormsTest, WithoutACameraPhotosAreDisabledAndATakenPhotoIsStoredAsJpeg) {
    auto* capture = form<TF_Spxxgl_Pic>("TF_Spxxgl_Pic");
    // The maker supplies the camera each time the dialog opens, so replacing it between two
    // openings is enough to switch from no camera to one.
    setFrameSourceMaker([] { return std::make_unique<FakeCamera>(false); });
    modals_.onShow("TF_Spxxgl_Pic", [&](QDialog&) { EXPECT_FALSE(capture->btnPz->isEnabled()); });
    // Without a photo an empty path comes back.
    EXPECT_TRUE(capture->capturePicture("G1").isEmpty());

    setFrameSourceMaker([] { return std::make_unique<FakeCamera>(true); });
    modals_.onShow("TF_Spxxgl_Pic", [&](QDialog&) {
        EXPECT_TRUE(capture->btnPz->isEnabled());
        capture->btnPzClick();
        capture->btnSaveClick();
    });
    // The picture is stored under the goods code in the picture folder, and the caller gets its
    // full path.
    EXPECT_EQ(capture->capturePicture("G1"), path("picture/G1.jpg"));
    // JPEG does not keep colours exactly, but the size survives and can be compared.
    EXPECT_EQ(QImage(path("picture/G1.jpg")).size(), QSize(16, 12));
}

TEST_F(GoodsFormsTest, TheUsersSortHoldsWhileTheListIsFilteredAndModifiedAndThePrintFollowsIt) {
    save(goods("A1", "苹果"));
    save(goods("B1", "香蕉"));
    auto* list = form<TF_Spxxgl>("TF_Spxxgl");
    list->runActivation();
    ui::Grid* grid = list->grid();
    // shownRow(0) maps the top line of the grid to its data row, so this reads what the user sees
    // first, whatever the order of the data.
    const auto firstCode = [grid] { return grid->value(grid->shownRow(0), "g_sn").toString(); };
    ASSERT_EQ(firstCode(), "A1");
    // What a click on the header of 商品编码 does, descending.
    const int codeSection = int(grid->columns().indexOf(grid->column("g_sn")));
    grid->view()->horizontalHeader()->setSortIndicator(codeSection, Qt::DescendingOrder);
    ASSERT_EQ(firstCode(), "B1");

    // Each step makes the list load or filter again, and their effects add up as the loop goes on.
    // Both goods match every one of them, the keyword "1" included, so a changed first row can
    // only mean a lost sort.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"class", [list] { list->TreeView1->selectClass(2); }},
        {"keyword", [list] { list->tkey->setText("1"); }},
        {"no keyword", [list] { list->tkey->clear(); }},
        {"disabled", [list] { list->chkDisp->click(); }},
        {"modify",
         [this, list] {
             modals_.onShow("TF_Spxxgl_Modi",
                            [](QDialog& dialog) { static_cast<TF_Spxxgl_Modi&>(dialog).btnSaveClick(); });
             list->btnModi2Click();
         }},
        {"quick code", [list] { list->N_JmClick(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        EXPECT_EQ(grid->shownRowCount(), 2);
        EXPECT_EQ(firstCode(), "B1");
        EXPECT_EQ(grid->sortField(), "g_sn");
    }

    QDir().mkpath(path("report"));
    // Printing reads its template from the report folder of the test directory, so the shipped one
    // is copied there first.
    ASSERT_TRUE(QFile::copy(SHIPPED_TEMPLATES "/spxxgl.fr3", path("report/spxxgl.fr3")));
    QStringList printed;
    // Goes through the prepared pages in order and notes just the two codes, which gives the
    // sequence of the printed rows.
    modals_.onShow("PreviewDialog", [&printed](QDialog& dialog) {
        for (const report::PreparedPage& page : static_cast<report::PreviewDialog&>(dialog).prepared().pages)
            for (const report::Element& item : page.items)
                if (item.text == "A1" || item.text == "B1") printed << item.text;
    });
    list->N_PrintListClick();
    EXPECT_EQ(printed, (QStringList{"B1", "A1"}));

    // A new opening starts in id order, without the arrow.
    list->runActivation();
    EXPECT_EQ(firstCode(), "A1");
    EXPECT_TRUE(grid->sortField().isEmpty());
}

TEST_F(GoodsFormsTest, TheStockTotalGoesWithTheStockColumnWhenOperatorsAreBoundToWarehouses) {
    save(goods("A1", "苹果"));
    exec("update jxc_goods set g_kc = 9");
    struct Case {
        const char* binding; // cs_cgyh
        const char* role;
        bool shown;
    };
    // The column and total are hidden only when binding is on and the role is not 100001. That
    // role sees them with binding on, and with binding off role 100002 does too.
    const Case cases[] = {{"1", "100002", false}, {"1", "100001", true}, {"0", "100002", true}};
    auto* list = form<TF_Spxxgl>("TF_Spxxgl");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.binding) + "/" + c.role);
        business::systemParams().cs_cgyh = c.binding;
        business::session().r_sn = c.role;
        // The same form is reused for all cases, so each activation has to show or hide the column
        // afresh from the current settings.
        list->runActivation();
        EXPECT_EQ(list->grid()->column("g_kc")->isVisible(), c.shown);
        EXPECT_EQ(list->lStockTotal->isVisibleTo(list), c.shown);
        EXPECT_EQ(list->lStockTotal->text().toDouble(), c.shown ? 9 : 0);
        EXPECT_EQ(list->lStockTotal->text().isEmpty(), !c.shown);
        // A class click or a keyword does not bring it back.
        list->TreeView1->selectClass(2);
        list->tkey->setText("A");
        EXPECT_EQ(list->lStockTotal->isVisibleTo(list), c.shown);
        EXPECT_EQ(list->lStockTotal->text().isEmpty(), !c.shown);
    }
}

} // namespace
