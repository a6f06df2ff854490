/*
 * Checks the life of a goods record in the database: numbering, refusals, saving with opening
 * stock, changing the code, locking and deleting. A save touches several tables and the picture
 * folder, so many tests look at the stock row, ledger, units, barcodes and files together. Failing
 * changes are provoked on a late table to prove that the earlier writes are undone. Records made
 * by the goods helper are valid by default, and a test spoils just the fields it is about.
 */
#include "masterdata/goodsrecord.h"

#include "business/documentkind.h"
#include "business/numbering.h"
#include "masterdata/goodspicture.h"
#include "masterdata/goodsunits.h"
#include "masterdatatesting.h"
#include "platform/db/error.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

using namespace masterdata;
using testing_support::MasterDataTest;

class GoodsRecordTest : public MasterDataTest {
protected:
    // The monthly stock table is keyed by year and month, so the expected key follows the current
    // date.
    QString month() const { return QDate::currentDate().toString("yyyy-MM"); }
    // Returns void because ASSERT_TRUE can only be used in a function without a return value; it
    // ends this helper, not the calling test.
    void writeJpeg(const QString& name) {
        QDir().mkpath(path("picture"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(path("picture/" + name), "JPEG"));
    }
};

TEST_F(GoodsRecordTest, NumberedCodesOfTheDefaultClassStartAtItsId) {
    EXPECT_EQ(business::getNextGoodsCode("2"), "20000001");
    save(goods("20000001"));
    // The next code follows from the goods already stored, so it moves on only after the save.
    EXPECT_EQ(business::getNextGoodsCode("2"), "20000002");
}

TEST_F(GoodsRecordTest, OpeningStockIsBookedOnTheStockRowTheLedgerAndTheMonth) {
    // Purchase price 3, sale price 4 and opening quantity 5: the amounts expected below are 5 × 3
    // = 15, and the sale price plays no part in them.
    save(goods("20000001", "螺丝", 3, 4), 5);
    // The purchase price of 3 fills all four cost columns. The fields helper joins the columns
    // with slashes, so a mismatch shows the whole row at once.
    EXPECT_EQ(fields("select g_kc, g_pjjj, g_cbj, g_scjj, g_jj from jxc_goods where g_sn = '20000001'"),
              "5/3/3/3/3");
    EXPECT_EQ(fields("select kc_sl, kc_zsl, kc_cbj, ck_sn from jxc_kcsp where g_sn = '20000001'"),
              "5/5/3/100001");
    EXPECT_EQ(count("jxc_goodslist", "g_sn = '20000001'"), 1);
    EXPECT_EQ(fields("select gl_flag, gl_sl, gl_zje, gl_kczje, gl_je, ghs_name, ck_name, gl_dj, gl_kc from "
                     "jxc_goodslist where g_sn = '20000001'"),
              "qc/5/15/15/15/期初建账/主仓库/3/5");
    EXPECT_EQ(fields("select js_sl, js_zje from jxc_kcjs where js_rq = ? and ck_sn = '100001'", {month()}),
              "5/15");
    EXPECT_EQ(value("select ghs_sn from jxc_goods where g_sn = '20000001'"), "100001");
}

TEST_F(GoodsRecordTest, WithoutOpeningStockNothingIsBooked) {
    // A purchase price alone books nothing; it takes an opening quantity to create the stock and
    // ledger rows.
    save(goods("G1", "甲", 3));
    EXPECT_EQ(count("jxc_kcsp", "g_sn = 'G1'"), 0);
    EXPECT_EQ(count("jxc_goodslist", "g_sn = 'G1'"), 0);
    EXPECT_EQ(fields("select g_jm, g_kc from jxc_goods where g_sn = 'G1'"), "J/0");
}

TEST_F(GoodsRecordTest, TheZeroPriceQuestionOnlyWithOpeningStock) {
    // Asked only when there is a quantity and the price is zero: 5 pieces at 0 ask, 0 pieces do
    // not, and 5 pieces at 3 do not.
    EXPECT_TRUE(asksZeroOpeningPrice(goods("G1"), 5));
    EXPECT_FALSE(asksZeroOpeningPrice(goods("G1"), 0));
    EXPECT_FALSE(asksZeroOpeningPrice(goods("G1", "", 3), 5));
}

TEST_F(GoodsRecordTest, RefusalsComeInTheirOrder) {
    save(goods("G1", "甲"));
    struct Case {
        // Applied to a fresh valid record for G2, so the cases do not influence one another.
        std::function<void(GoodsRecord&)> change;
        // The id of the row being modified, or 0 for a new goods. It picks the wording for a
        // duplicate code and lets a row keep its own code.
        qlonglong ownId;
        QString refusal;
    };
    const qlonglong g1 = readGoods("G1").id;
    // The first two cases break two fields at once, which fixes the order: class before code, code
    // before name. The entries that open a dialog for a new unit, size or colour count as invalid
    // values. The code G1 is refused for a new goods even with blanks around it, refused in other
    // words for row 999, and accepted for G1's own row.
    const std::vector<Case> cases = {
        {[](GoodsRecord& r) {
             r.gc_name = " ";
             r.g_sn = "";
         },
         0, "类别名称必须填写！"},
        {[](GoodsRecord& r) {
             r.g_sn = "  ";
             r.g_name = "";
         },
         0, "商品编号必须填写！"},
        {[](GoodsRecord& r) { r.g_name = " "; }, 0, "商品名称必须填写！"},
        {[](GoodsRecord& r) { r.dw_name = ""; }, 0, "商品单位必须填写！"},
        {[](GoodsRecord& r) { r.dw_name = newUnitEntry; }, 0, "商品单位必须填写！"},
        {[](GoodsRecord& r) { r.gg_name = newSizeModelEntry; }, 0, "商品规格型号错误，请重新填写！"},
        {[](GoodsRecord& r) { r.color_name = newColourEntry; }, 0, "商品颜色错误，请重新填写！"},
        {[](GoodsRecord& r) { r.g_sn = " G1 "; }, 0, "商品编号已经存在，请重新输入！"},
        {[](GoodsRecord& r) { r.g_sn = "G1"; }, 999, "商品编号已存在！"},
        {[](GoodsRecord& r) { r.g_sn = "G1"; }, g1, ""},
    };
    for (const Case& c : cases) {
        GoodsRecord record = goods("G2");
        c.change(record);
        EXPECT_EQ(goodsRecordRefusal(record, c.ownId), c.refusal) << c.refusal.toStdString();
    }
    // The name is compared without its trailing blank; in the next line the goods' own id exempts
    // it.
    EXPECT_TRUE(goodsNameTaken("甲 ", 0));
    EXPECT_FALSE(goodsNameTaken("甲", g1));
    // A refusal comes back as text and nothing is written, so the count stays at one.
    EXPECT_EQ(saveNewGoods(goods("G1"), {}, {}), "商品编号已经存在，请重新输入！");
    EXPECT_EQ(count("jxc_goods", "g_sn = 'G1'"), 1);
}

TEST_F(GoodsRecordTest, WorkingUnitsAndBarcodesThatClashAreDroppedOnSaving) {
    save(goods("OTHER"));
    // The main barcode of the other goods and, in the next line, the barcode of one of its units:
    // both must block the same barcodes on G1.
    exec("update jxc_goods set g_sptm = 'B-MAIN' where g_sn = 'OTHER'");
    exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs) values ('OTHER', '箱', 'B-UNIT', 10)");
    // An empty owner, because working rows are entered before the new goods has a code, barcode or
    // base unit to compare with.
    const UnitOwner none;
    // The dialog must accept these rows; the clashes come to light only when the goods is saved.
    auto addUnit = [&](const QString& unit, const QString& barcode) {
        GoodsUnit row;
        row.dw_name = unit;
        row.g_sptm = barcode;
        row.g_zhxs = 12;
        ASSERT_TRUE(saveGoodsUnit(UnitDialogMode::WorkingAdd, row, 0, none).isEmpty());
    };
    addUnit("套", "");       // the base unit without a barcode: dropped
    addUnit("盒", "B-MAIN"); // another goods' main barcode: dropped
    addUnit("箱", "B-UNIT"); // another goods' unit barcode: dropped
    addUnit("包", "B-OWN");  // the goods' own barcode: dropped
    addUnit("件", "B-NEW");  // kept
    addUnit("打", "");       // kept
    // The first two clash with the other goods' main barcode and the goods' own barcode, so X-1
    // and X-2 remain.
    for (const char* barcode : {"B-MAIN", "B-OWN", "X-1", "X-2"})
        ASSERT_TRUE(saveGoodsBarcode(UnitDialogMode::WorkingAdd, barcode, 0, none).isEmpty());
    GoodsRecord record = goods("G1");
    // The blanks must be trimmed before the comparison, or the working rows with B-OWN would
    // survive.
    record.g_sptm = " B-OWN ";
    save(record);
    // The inner query sorts by id, so the result also shows that the kept units are stored in the
    // order they were entered.
    EXPECT_EQ(
        value("select group_concat(dw_name, ',') from (select dw_name from jxc_goodsdw where g_sn = 'G1' "
              "order by id)"),
        "件,打");
    EXPECT_EQ(value("select group_concat(g_sptm, ',') from (select g_sptm from jxc_goodstm where g_sn = 'G1' "
                    "order by id)"),
              "X-1,X-2");
    // The factor 12 is carried over from the working row, and the last purchase price starts at 0.
    EXPECT_EQ(fields("select g_zhxs, g_scjj from jxc_goodsdw where g_sn = 'G1' and dw_name = '件'"), "12/0");
}

TEST_F(GoodsRecordTest, AFailureAfterTheGoodsInsertLeavesTablesAndPicturesAsTheyWere) {
    GoodsUnit unit;
    unit.dw_name = "箱";
    unit.g_zhxs = 10;
    ASSERT_TRUE(saveGoodsUnit(UnitDialogMode::WorkingAdd, unit, 0, {}).isEmpty());
    writeJpeg("jxc.jpg");
    // The unit rows are copied after the goods row is inserted, so failing there exercises the
    // undoing of earlier writes. Without the working unit added above, no insert would hit this
    // table and nothing would fail.
    failChanges("insert", "jxc_goodsdw");
    const int ledgerRows = count("jxc_goodslist");
    // Opening stock and a taken photo are passed too, so that the stock row, the ledger and the
    // picture all have something to undo.
    EXPECT_THROW(saveNewGoods(goods("G1", "甲", 3), {5, "100001"}, {QString(), true}), db::DbError);
    EXPECT_EQ(count("jxc_goods", "g_sn = 'G1'"), 0);
    EXPECT_EQ(count("jxc_kcsp", "g_sn = 'G1'"), 0);
    EXPECT_EQ(count("jxc_goodslist"), ledgerRows);
    // The working unit is still there under its placeholder code -1, so the operator can save
    // again without entering it anew.
    EXPECT_EQ(count("jxc_goodsdwtmp", "g_sn = '-1'"), 1);
    // The photo keeps its temporary name; had it been renamed before the failure, a second attempt
    // would not find it.
    EXPECT_TRUE(QFile::exists(path("picture/jxc.jpg")));
    EXPECT_FALSE(QFile::exists(path("picture/G1.jpg")));
}

TEST_F(GoodsRecordTest, ATakenPhotoBecomesTheGoodsPictureAfterTheSave) {
    writeJpeg("jxc.jpg");
    // Read before the save, because the save moves the file away.
    const QByteArray photo = [&] {
        QFile file(path("picture/jxc.jpg"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    ASSERT_TRUE(saveNewGoods(goods("G1"), {}, {QString(), true}).isEmpty());
    EXPECT_FALSE(QFile::exists(path("picture/jxc.jpg")));
    QFile stored(path("picture/G1.jpg"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), photo);
}

TEST_F(GoodsRecordTest, ACodeThatCannotNameAFileGetsNoPictureAndNoRow) {
    writeJpeg("source.jpg");
    // The source path is used here because the flag for a taken photo is false. The refusal must
    // come before the insert, as the code would otherwise be stored without its picture.
    const QString refusal = saveNewGoods(goods("../G1"), {}, {path("picture/source.jpg"), false});
    EXPECT_EQ(refusal, "商品编号不能作为图片文件名，图片未保存！");
    EXPECT_EQ(count("jxc_goods", "g_sn = '../G1'"), 0);
    EXPECT_TRUE(saveNewGoods(goods("../G1"), {}, {}).isEmpty()); // without a picture it is a code like others
}

TEST_F(GoodsRecordTest, ANewCodeTakesTheUnitsTheBarcodesAndThePictureAlong) {
    // Saved without opening stock, so neither the ledger nor a stock row names OLD and its code
    // may still change.
    save(goods("OLD", "甲", 2, 3));
    exec("insert into jxc_goodsdw (g_sn, dw_name, g_zhxs) values ('OLD', '箱', 10), ('OLD', '盒', 2)");
    exec("insert into jxc_goodstm (g_sn, g_sptm) values ('OLD', 'T-1')");
    writeJpeg("OLD.jpg");
    const StoredGoods stored = readGoods("OLD");
    ASSERT_FALSE(goodsCodeLocked("OLD"));
    GoodsRecord changed = stored.record;
    changed.g_sn = " NEW ";
    changed.g_name = "乙";
    // The old code is passed separately because units, barcodes and the picture are found by code,
    // while the goods row is found by id.
    ASSERT_TRUE(saveModifiedGoods(stored.id, "OLD", changed, {}).isEmpty());
    EXPECT_EQ(count("jxc_goodsdw", "g_sn = 'NEW'"), 2);
    EXPECT_EQ(count("jxc_goodstm", "g_sn = 'NEW'"), 1);
    // Counts cannot be negative, so a sum of 0 proves that both tables are free of the old code.
    EXPECT_EQ(count("jxc_goodsdw", "g_sn = 'OLD'") + count("jxc_goodstm", "g_sn = 'OLD'"), 0);
    EXPECT_TRUE(QFile::exists(path("picture/NEW.jpg")));
    EXPECT_FALSE(QFile::exists(path("picture/OLD.jpg")));
    // The quick code is derived again from the new name: 乙 gives Y.
    EXPECT_EQ(value("select g_name || '/' || g_jm from jxc_goods where id = ?", {stored.id}), "乙/Y");
}

TEST_F(GoodsRecordTest, AFailedMoveOfTheUnitsUndoesTheModifySave) {
    save(goods("OLD", "甲"));
    exec("insert into jxc_goodstm (g_sn, g_sptm) values ('OLD', 'T-1')");
    // Moving the barcode to the new code is an update, so this fails the save after the code has
    // been accepted.
    failChanges("update", "jxc_goodstm");
    const StoredGoods stored = readGoods("OLD");
    GoodsRecord changed = stored.record;
    changed.g_sn = "NEW";
    EXPECT_THROW(saveModifiedGoods(stored.id, "OLD", changed, {}), db::DbError);
    // Looked up by id, since the code is the very thing that must have been restored.
    EXPECT_EQ(value("select g_sn from jxc_goods where id = ?", {stored.id}), "OLD");
}

TEST_F(GoodsRecordTest, ThePresetPriceIsTheLastPurchasePriceOnlyUntilAPurchasePosted) {
    save(goods("G1", "甲", 2));
    StoredGoods stored = readGoods("G1");
    stored.record.g_jj = 5;
    ASSERT_TRUE(saveModifiedGoods(stored.id, "G1", stored.record, {}).isEmpty());
    // No purchase has been posted yet, so the preset price 5 is also taken as the last purchase
    // price.
    EXPECT_EQ(value("select g_scjj from jxc_goods where g_sn = 'G1'"), "5");
    // Changed behind the back of the record read earlier, which still holds the old figures. The
    // next save must leave both columns alone.
    exec("update jxc_goods set g_scjj = 4, g_kc = 7 where g_sn = 'G1'");
    // This ledger line counts as a posted purchase and ends the coupling of the two prices.
    exec("insert into jxc_goodslist (gl_flag, gl_djh, g_sn, ck_sn) values ('cj', 'CJ1', 'G1', '100001')");
    stored.record.g_jj = 6;
    ASSERT_TRUE(saveModifiedGoods(stored.id, "G1", stored.record, {}).isEmpty());
    // The last purchase price stays 4, the preset price becomes 6, and the stock stays 7 although
    // the saved record was read before it changed.
    EXPECT_EQ(fields("select g_scjj, g_jj, g_kc from jxc_goods where g_sn = 'G1'"), "4/6/7");
}

TEST_F(GoodsRecordTest, ACodeNamedByTheLedgerOrAStockRowIsLocked) {
    save(goods("G1"));
    save(goods("G2"));
    exec("insert into jxc_goodslist (gl_flag, g_sn) values ('qc', 'G1')");
    // The quantity is 0: the existence of the row locks the code, not the stock on it.
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('G2', '100001', 0)");
    EXPECT_TRUE(goodsCodeLocked("G1"));
    EXPECT_TRUE(goodsCodeLocked("G2"));
    StoredGoods stored = readGoods("G1");
    stored.record.g_sn = "G9";
    // The save checks the lock itself, so a caller that skips goodsCodeLocked is still refused.
    EXPECT_FALSE(saveModifiedGoods(stored.id, "G1", stored.record, {}).isEmpty());
    EXPECT_EQ(count("jxc_goods", "g_sn = 'G9'"), 0);
}

TEST_F(GoodsRecordTest, DeleteIsRefusedWhileAnyDocumentLineOrStockRowNamesTheGoods) {
    EXPECT_EQ(deleteGoodsRefusal("00000000"), "该商品为系统内置商品，不能删除！");
    save(goods("G1"));
    exec("insert into jxc_lsxssp (gl_djh, g_sn) values ('XS2612160001', 'G1')");
    exec("insert into jxc_jhsp (j_sn, g_sn) values ('CJ2612160002', 'G1')");
    // Both tables name the goods, and the purchase line is reported although it was inserted
    // second, so the order of the search decides and not the order of entry.
    EXPECT_EQ(deleteGoodsRefusal("G1"), "该商品已发生过业务，单据号：CJ2612160002 不能删除！");
    exec("delete from jxc_jhsp");
    EXPECT_EQ(deleteGoodsRefusal("G1"), "该商品已发生过业务，单据号：XS2612160001 不能删除！");
    exec("delete from jxc_lsxssp");
    // Reached only once no document line is left; a stock row with quantity 0 is enough to refuse.
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('G1', '100001', 0)");
    EXPECT_EQ(deleteGoodsRefusal("G1"), "该商品已在仓库中存在，不能删除！");
}

TEST_F(GoodsRecordTest, EveryLineTableOfTheCatalogueBlocksDelete) {
    save(goods("G1"));
    int tried = 0;
    // Walks the catalogue instead of a fixed list, so a document kind added there is covered
    // without changing this test.
    for (const business::DocumentKind& kind : business::documentKinds()) {
        // Kinds without a line table or number column cannot be tried, and the two named tables
        // are covered by the previous test.
        if (kind.lines.isEmpty() || kind.lineNumber.isEmpty() || kind.lines == "jxc_jhsp" ||
            kind.lines == "jxc_lsxssp")
            continue;
        if (!connection().columnExists(kind.lines, "g_sn")) continue;
        const QString number = kind.prefix + "2612160001";
        // Table and column names cannot be bound as parameters, so they are put into the text;
        // only the number is bound.
        exec(QString("insert into %1 (%2, g_sn) values (?, 'G1')").arg(kind.lines, kind.lineNumber),
             {number});
        EXPECT_EQ(deleteGoodsRefusal("G1"), "该商品已发生过业务，单据号：" + number + " 不能删除！")
            << kind.lines.toStdString();
        EXPECT_TRUE(goodsCodeLocked("G1"));
        // Cleared before the next kind, or this number could be reported instead of the next one.
        exec(QString("delete from %1").arg(kind.lines));
        ++tried;
    }
    EXPECT_TRUE(deleteGoodsRefusal("G1").isEmpty());
    // With nothing tried the loop would pass without proving anything, so the test reports itself
    // as skipped.
    if (tried == 0) GTEST_SKIP() << "the document-kind catalogue names no other line tables";
}

TEST_F(GoodsRecordTest, DeleteTakesTheUnitsBarcodesAndPicture) {
    save(goods("G1"));
    save(goods("G2"));
    exec("insert into jxc_goodsdw (g_sn, dw_name, g_zhxs) values ('G1', '箱', 10), ('G2', '箱', 10)");
    exec("insert into jxc_goodstm (g_sn, g_sptm) values ('G1', 'T-1')");
    writeJpeg("G1.jpg");
    deleteGoods("G1");
    EXPECT_EQ(count("jxc_goods", "g_sn = 'G1'") + count("jxc_goodsdw", "g_sn = 'G1'") +
                  count("jxc_goodstm", "g_sn = 'G1'"),
              0);
    // G2 has a unit of the same name, which shows that the delete goes by goods code and not by
    // unit.
    EXPECT_EQ(count("jxc_goodsdw", "g_sn = 'G2'"), 1);
    EXPECT_FALSE(QFile::exists(path("picture/G1.jpg")));
    setGoodsDisabled("G2", true);
    // The flag reads back as the word True, not as the 1 that other tests write directly.
    EXPECT_EQ(value("select g_jy from jxc_goods where g_sn = 'G2'"), "True");
}

} // namespace
