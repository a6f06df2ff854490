/*
 * Tests the form that lists the report files and the form that collects goods and prints their
 * barcode labels. Each test creates its form as a local object and passes it once to
 * ui::showModal, which fills it; after that the test sets controls and calls the handlers
 * directly. Dialogs opened by a handler, such as the designer, the preview or the count editor, go
 * to onModal, while questions take the reply last given to messages_.answer. Results are compared
 * with both the grid and the database.
 */
#include "shellfixture.h"

#include "platform/report/designer.h"
#include "platform/report/error.h"
#include "platform/report/preview.h"
#include "platform/ui/grid.h"
#include "schema/datamodule.h"
#include "shell/bbsj.h"
#include "shell/tmdy.h"
#include "shell/tmdy_modi.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

using shell_testing::ShellTest;

class RegistryFormTest : public ShellTest {
protected:
    // Returns the first column of the result as text, in the order of the query, so callers that
    // compare lists need an "order by".
    QStringList column(const QString& sql) {
        const db::ResultSet rows = connection().select(db::Statement(sql));
        QStringList out;
        for (int row = 0; row < rows.recordCount(); ++row)
            out << rows.textAt(row, 0);
        return out;
    }
    QStringList listed(shell::TF_Bbsj& form) {
        QStringList out;
        // A shown position is not a row number once the grid is filtered; shownRow translates one
        // into the other.
        for (int i = 0; i < form.cxGridView->shownRowCount(); ++i)
            out << form.cxGridView->text(form.cxGridView->shownRow(i), "b_sn");
        return out;
    }
};

TEST_F(RegistryFormTest, CategoriesListTheirRowsAndDefaultsComeBack) {
    shell::TF_Bbsj form;
    ui::showModal(form);
    EXPECT_EQ(form.comLx->count(), 10);
    EXPECT_EQ(form.comLx->currentText(), "所有类型");
    EXPECT_EQ(form.cxGridView->shownRowCount(), 231);
    EXPECT_EQ(form.cxGridView->footerText("b_sn"), "记录数：231");

    form.comLx->setCurrentIndex(4); // 往来账款
    // Index 4 of the box goes with b_lx 3, one less than the index, because the list also has an
    // entry for all types.
    form.comLxChange();
    const QStringList ledgerRows = column("select b_sn from jxc_bbgl where b_lx=3 order by id");
    EXPECT_EQ(listed(form), ledgerRows);

    connection().exec("delete from jxc_bbgl where b_lx in (3, 4)");
    // With the answer no, nothing is restored: 231 - 32 - 44 leaves 155 rows.
    messages_.answer(false);
    form.btnDefaultClick();
    EXPECT_EQ(column("select count(*) from jxc_bbgl"), QStringList{"155"}); // 32 and 44 rows went
    messages_.answer(true);
    form.btnDefaultClick();
    EXPECT_EQ(messages_.texts().last(), "您确定要读取默认报表吗？");
    // The list is filled again without choosing the category anew, so restoring also refreshes the
    // grid and keeps the filter.
    EXPECT_EQ(listed(form), ledgerRows);
    EXPECT_EQ(column("select count(*) from jxc_bbgl"), QStringList{"231"});
}

TEST_F(RegistryFormTest, DesignOpensTheRowsFileAndRefusesNamesOutsideReport) {
    shell::TF_Bbsj form;
    ui::showModal(form);
    QString designedFile;
    // The file name is noted only while a designer is open, so an empty designedFile means that
    // none was opened.
    onModal = [&](QDialog& dialog) {
        if (qobject_cast<report::DesignerDialog*>(&dialog)) designedFile = form.frxReport1.fileName();
    };
    form.cxGridView->setFocusedRow(0);
    form.btnDesignClick();
    EXPECT_TRUE(designedFile.endsWith("/report/cgjh.fr3")) << designedFile.toStdString();

    // This name climbs out of the report folder to the database file. It must be refused before
    // the designer opens.
    connection().exec("update jxc_bbgl set b_file='../data/jxc.mdb' where b_sn='100001'");
    // Reads the rows again; the table was changed behind the form's back.
    form.comLxChange();
    form.cxGridView->setFocusedRow(0);
    designedFile.clear();
    EXPECT_THROW(form.btnDesignClick(), report::ReportError);
    EXPECT_TRUE(designedFile.isEmpty());

    connection().exec("delete from jxc_bbgl");
    form.comLxChange();
    form.btnDesignClick(); // an empty list does nothing
    EXPECT_TRUE(designedFile.isEmpty());
}

class LabelFormTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Three kinds of goods: one with a separate barcode, one whose barcode equals its own
        // number, and one without a barcode.
        const QList<QVariantList> goods{{"10000001", "电热水壶", "6901234567892"},
                                        {"10000002", "保温杯", "10000002"},
                                        {"10000003", "无码商品", ""}};
        for (const QVariantList& row : goods)
            connection().exec(db::Statement(
                "insert into jxc_goods (g_sn, g_name, g_sptm, g_sj, g_jy) values (?, ?, ?, 9.9, 0)", row));
        // A label template that shows each label's code.
        QDir().mkpath(path("report"));
        report::Template labels;
        report::Element code;
        code.rect = QRectF(0, 0, 50, 5);
        code.text = "[frxDBDataset1.\"g_name\"]:[frxDBDataset1.\"tm_code\"]";
        // The band is tied to frxDBDataset1, so its single element is printed once per label row
        // and gives one "name:code" text for each label.
        labels.bands = {report::Band{report::BandKind::MasterData, 20, "frxDBDataset1", 3, {code}}};
        QFile file(path("report/txm.fr3"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file object goes out of scope at the end of SetUp, which closes it, so the template
        // is complete on disk before a test prints.
        file.write(report::writeTemplate(labels));
        onModal = [this](QDialog& dialog) {
            if (auto* preview = qobject_cast<report::PreviewDialog*>(&dialog)) {
                // Emptied for each preview, so printed_ holds the last printing and not a sum of
                // them all.
                printed_.clear();
                for (const report::PreparedPage& page : preview->prepared().pages)
                    for (const report::Element& item : page.items)
                        printed_ << item.text;
            }
        };
    }
    void add(shell::TF_Tmdy& form, const QString& code, int count) {
        form.tgsn->setText(code);
        form.tsl->setValue(count);
        form.btnAddClick();
    }
    // An empty string means that there is no row for the code, which differs from a row with count
    // "0".
    QString count(const QString& code) {
        return schema::getValue(db::Statement("select tm_sl from jxc_tm where g_sn=?", {code}));
    }
    QStringList printed_;
};

TEST_F(LabelFormTest, AddingRefusesUnknownCodesAndAddsUpOnYes) {
    shell::TF_Tmdy form;
    ui::showModal(form);
    EXPECT_EQ(form.tsl->value(), 1);
    add(form, "", 1);
    add(form, "99999999", 1);
    EXPECT_EQ(messages_.texts(), (QStringList{"请输入商品编号！", "系统中没有所查询的商品，请核对后输入！"}));
    // The blanks are dropped, and the row is found under the plain code.
    add(form, " 10000001 ", 3);
    EXPECT_EQ(count("10000001"), "3");
    messages_.answer(true);
    // The code is already listed with 3, so the form asks; yes gives 3 + 3 = 6, and the no further
    // down leaves 6.
    add(form, "10000001", 3);
    EXPECT_EQ(count("10000001"), "6");
    EXPECT_TRUE(form.tgsn->text().isEmpty());
    messages_.answer(false);
    add(form, "10000001", 3);
    EXPECT_EQ(count("10000001"), "6");
    EXPECT_EQ(messages_.texts().last(), "商品编号已经存在，是否累加条码数量？");
    EXPECT_EQ(form.cxGrid1View->footerText("tm_sl"), "6");
}

TEST_F(LabelFormTest, PrintingRebuildsTheLabelRowsEachTime) {
    shell::TF_Tmdy form;
    ui::showModal(form);
    add(form, "10000001", 2);
    add(form, "10000002", 0);
    add(form, "10000003", 1);
    form.btn_PrinClick();
    const QStringList first = printed_;
    EXPECT_EQ(first.mid(0, 2), (QStringList{"电热水壶:6901234567892", "电热水壶:6901234567892"}));
    EXPECT_FALSE(first.join(',').contains("保温杯")); // count 0 prints no label
    EXPECT_TRUE(first.contains("无码商品:"));         // no barcode: a label with an empty code
    form.btn_PrinClick();
    // The second printing gives the same labels; rows left over from the first would have doubled
    // them.
    EXPECT_EQ(printed_, first);
    // One row per label: 2 + 0 + 1 = 3.
    EXPECT_EQ(schema::getValue(db::Statement("select count(*) from jxc_txm")), "3");
    EXPECT_FALSE(dataModule_->query("Q_GoodsPrin").isOpen());
}

TEST_F(LabelFormTest, ChangingACountRefusesZeroAndDeletingAsksFirst) {
    shell::TF_Tmdy form;
    ui::showModal(form);
    add(form, "10000002", 2);
    onModal = [&](QDialog& dialog) {
        auto* modi = qobject_cast<shell::TF_Tmdy_Modi*>(&dialog);
        ASSERT_NE(modi, nullptr);
        EXPECT_EQ(modi->gsn->text(), "10000002");
        EXPECT_EQ(modi->tsl->value(), 2);
        // Zero is refused and the dialog stays usable, so the same showing can go on to save 7.
        modi->tsl->setValue(0);
        modi->btnSaveClick();
        modi->tsl->setValue(7);
        modi->btnSaveClick();
    };
    form.btn_ModiClick();
    EXPECT_EQ(messages_.texts().last(), "数量必须大于0！");
    // The new count replaces the old one; adding would have given 9.
    EXPECT_EQ(count("10000002"), "7");
    EXPECT_EQ(form.cxGrid1View->footerText("tm_sl"), "7");
    messages_.answer(false);
    form.btn_DeleClick();
    EXPECT_EQ(count("10000002"), "7");
    messages_.answer(true);
    form.btn_DeleClick();
    EXPECT_TRUE(count("10000002").isEmpty());
}

TEST_F(LabelFormTest, PickerFiltersByNameShortCodeOrCode) {
    shell::TF_Tmdy form;
    ui::showModal(form);
    EXPECT_EQ(form.cxGridGoodsView->shownRowCount(), 2); // only goods with a barcode
    form.tgsn->setText("水壶");
    form.tgsnKeyUp();
    ASSERT_EQ(form.cxGridGoodsView->shownRowCount(), 1);
    form.tgsn->setText("_");
    form.tgsnKeyUp();
    EXPECT_EQ(form.cxGridGoodsView->shownRowCount(), 0); // a typed _ is a character, no wildcard
    // Part of a code is enough: "0002" is found at the end of 10000002.
    form.tgsn->setText("0002");
    form.tgsnKeyUp();
    // The focus takes a row number, so the first shown position is translated while the filter is
    // on.
    form.cxGridGoodsView->setFocusedRow(form.cxGridGoodsView->shownRow(0));
    form.cxGridGoodsViewDblClick();
    EXPECT_EQ(form.tgsn->text(), "10000002");
}

} // namespace
