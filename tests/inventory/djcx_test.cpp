/*
 * Checks the document query form and the SQL behind it. The fixture writes document headers
 * straight into the tables, then each test activates the form and compares the grid, the lower
 * grid or the previews with what was inserted. Some checks go past the form: they wrap the SQL of
 * documentQueryStatement or documentQueryLines in an outer select and bind the values of the same
 * call. Data or a key changed after the activation reaches the grid when setInitValue runs the
 * query again. The two letters in front of a number tell the kinds apart, so fixture and
 * expectations both rest on them.
 */
#include "forms/formstesting.h"
#include "inventory/djcx.h"
#include "inventory/documentquery.h"
#include "inventory/inventoryforms.h"
#include "platform/report/preview.h"
#include "platform/ui/grid.h"

#include <QLabel>
#include <QLineEdit>
#include <tuple>

namespace {

using inventory::TF_Djcx;

// One checked document of each kind (serial 20001) in the main warehouse, a transfer out of the
// second warehouse W9, which alone lists the operator 100002; the handler, parties, warehouses
// and department are the built-in records.
class DocumentQuery : public forms_testing::FormsTest {
protected:
    // The base set-up comes first, because the headers refer to its records by code: 100001 serves
    // as supplier, customer, warehouse, department and handler alike.
    void SetUp() override {
        FormsTest::SetUp();
        inventory::registerInventoryForms();
        // The operator code in ck_asn is followed by a comma. This row is what lets operator
        // 100002 see the transfer in the binding test.
        exec("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('W9', '二号库', '100002,')");
        day_ = QDate::currentDate().toString("yyMMdd");
        const QString d = today();
        add("jxc_jhd", {{"j_sn", no("CJ")},
                        {"ghs_sn", "100001"},
                        {"ck_sn", "100001"},
                        {"j_jhrq", d},
                        {"j_yfje", 100},
                        {"j_sfje", 80},
                        {"u_sn", "100001"},
                        {"j_note", ""},
                        {"j_sn2", "R1"},
                        {"j_status", 1},
                        {"a_name", "admin"}});
        // The return carries negative amounts. Its handler is replaced in the first test to make
        // the row drop out of the list.
        add("jxc_thd", {{"gl_djh", no("CT")},
                        {"ghs_sn", "100001"},
                        {"ck_sn", "100001"},
                        {"th_thrq", d},
                        {"th_yfje", -5},
                        {"th_sfje", -5},
                        {"u_sn", "100001"},
                        {"th_status", 1},
                        {"a_name", "admin"}});
        // Both prefixes go into one table and are expected under one kind name, so the list must
        // show two rows that differ only in their number.
        for (const char* prefix : {"XS", "XH"})
            add("jxc_lsxsd", {{"gl_djh", no(prefix)},
                              {"kh_sn", "100001"},
                              {"ck_sn", "100001"},
                              {"ls_xsrq", d},
                              {"ls_yfje", 30},
                              {"ls_sfje", 30},
                              {"u_sn", "100001"},
                              {"gl_djh2", ""},
                              {"ls_status", 1},
                              {"a_name", "admin"}});
        add("jxc_xsthd", {{"gl_djh", no("XT")},
                          {"kh_sn", "100001"},
                          {"ck_sn", "100001"},
                          {"th_xsrq", d},
                          {"u_sn", "100001"},
                          {"th_status", 1},
                          {"a_name", "admin"}});
        add("jxc_kcdbd", {{"gl_djh", no("DB")},
                          {"ck_out", "W9"},
                          {"ck_in", "100001"},
                          {"db_dbrq", d},
                          {"db_status", 1},
                          {"u_sn", "100001"},
                          {"a_name", "admin"}});
        // Only the first element names std::tuple; that fixes the element type, and the plain
        // braces after it convert to it.
        for (const auto& [table, prefix, column] : {std::tuple{"jxc_bsd", "BS", "bs"},
                                                    {"jxc_byd", "BY", "by"},
                                                    {"jxc_cfd", "CF", "cf"},
                                                    {"jxc_kbd", "KB", "kb"}}) {
            // The binding is a const char*, so comparing it directly with a literal would compare
            // pointers. As a QString it also builds column names: "by" gives by_byrq and
            // by_status.
            const QString c = column;
            const QString date = c == "bs"   ? "bs_bsrq"
                                 : c == "by" ? "by_byrq"
                                 : c == "cf" ? "cf_cfrq"
                                             : "kb_kbrq";
            add(table, {{"gl_djh", no(prefix)},
                        {"ck_sn", "100001"},
                        {date, d},
                        {c + "_status", 1},
                        {"u_sn", "100001"},
                        {"a_name", "admin"}});
        }
        // This header is given neither a status nor a handler, yet the first test expects it in
        // the list, unlike the purchase return whose handler is gone.
        add("jxc_dhd", {{"gl_djh", no("DH")}, {"ck_sn", "100001"}, {"dh_dhrq", d}, {"a_name", "admin"}});
        add("jxc_scjgd", {{"gl_djh", no("JG")},
                          {"ck_sn", "100001"},
                          {"de_sn", "100001"},
                          {"jg_scrq", d},
                          {"jg_status", 1},
                          {"u_sn", "100001"},
                          {"a_name", "admin"}});
        add("jxc_wfjgd", {{"gl_djh", no("WF")},
                          {"ghs_sn", "100001"},
                          {"ck_sn", "100001"},
                          {"wf_fdrq", d},
                          {"wf_status", 1},
                          {"u_sn", "100001"},
                          {"a_name", "admin"}});
        // One table holds both directions: flag 1 is expected as the receipt 生产入库单 and flag -1 as
        // the return 生产退库单.
        for (const auto& [prefix, flag] : {std::pair{"SC", 1}, {"ST", -1}})
            add("jxc_scrkd", {{"gl_djh", no(prefix)},
                              {"de_sn", "100001"},
                              {"ck_sn", "100001"},
                              {"sc_rq", d},
                              {"sc_flag", flag},
                              {"sc_status", 1},
                              {"u_sn", "100001"},
                              {"a_name", "admin"}});
        // The three rows are alike except for the number, so the prefix alone decides which of the
        // three department kinds is shown.
        for (const char* prefix : {"LY", "LF", "LT"})
            add("jxc_bmlyd", {{"gl_djh", no(prefix)},
                              {"ck_sn", "100001"},
                              {"de_sn", "100001"},
                              {"ly_rq", d},
                              {"ly_status", 1},
                              {"u_sn", "100001"},
                              {"a_name", "admin"}});
        // Not listed: a pending loss, and a checked one of last century.
        add("jxc_bsd", {{"gl_djh", "BS99010120001"},
                        {"ck_sn", "100001"},
                        {"bs_bsrq", d},
                        {"bs_status", 0},
                        {"u_sn", "100001"},
                        {"a_name", "admin"}});
        // Status 1 leaves the date as the reason this one stays out. Were it listed, listed()
        // would return a second BS entry, because duplicates are kept there.
        add("jxc_bsd", {{"gl_djh", "BS99010120002"},
                        {"ck_sn", "100001"},
                        {"bs_bsrq", "1999-01-01"},
                        {"bs_status", 1},
                        {"u_sn", "100001"},
                        {"a_name", "admin"}});
    }

    // On 1 March 2024 no("CJ") gives CJ24030120001. A serial of 20001 keeps the fixture's numbers
    // from containing 10001, the key that a later test searches for.
    QString no(const QString& prefix, int serial = 20001) const {
        return prefix + day_ + QString::number(serial);
    }
    // Column names are pasted into the statement and values are bound, in one pass so that both
    // keep the same order. Two pairs give "insert into t (a, b) values (?, ?)".
    void add(const QString& table, const QList<QPair<QString, QVariant>>& values) {
        QStringList names, marks;
        QVariantList bound;
        for (const auto& [name, value] : values) {
            names << name;
            marks << "?";
            bound << value;
        }
        exec(QString("insert into %1 (%2) values (%3)").arg(table, names.join(", "), marks.join(", ")),
             bound);
    }
    TF_Djcx& form() { return *ui::FormRegistry::instance().formAs<TF_Djcx>("TF_Djcx"); }
    // Returns entries such as "CJ:采购进货单", the prefix and the kind name. They are sorted, so a test
    // that cares about the grid's own order has to read the grid itself.
    QStringList listed() {
        QStringList rows;
        TF_Djcx& f = form();
        // p is a position on screen; shownRow turns it into the row that value() expects.
        for (int p = 0; p < f.cxGrid->shownRowCount(); ++p) {
            const int row = f.cxGrid->shownRow(p);
            rows << f.cxGrid->value(row, "djh").toString().left(2) + ":" +
                        f.cxGrid->value(row, "zflx").toString();
        }
        rows.sort();
        return rows;
    }
    // Moving the focus is what makes the form load the caption and lines below. With no matching
    // number the focus stays where it was.
    void focus(const QString& number) {
        TF_Djcx& f = form();
        for (int row = 0; row < f.cxGrid->shownRowCount(); ++row)
            if (f.cxGrid->value(row, "djh").toString() == number) f.cxGrid->setFocusedRow(row);
    }

    QString day_;
};

// Eighteen headers qualify and eighteen entries are expected, so a kind that is missing or listed
// twice fails the comparison.
TEST_F(DocumentQuery, ListsTheCheckedDocumentsOfEveryKindOnce) {
    TF_Djcx& f = form();
    f.runActivation();
    EXPECT_EQ(listed(), QStringList({"BS:商品报损单", "BY:商品报溢单", "CF:商品拆分单", "CJ:采购进货单",
                                     "CT:采购退货单", "DB:库存调拨单", "DH:赠品兑换单", "JG:生产加工单",
                                     "KB:商品捆绑单", "LF:部门报废单", "LT:部门退回单", "LY:部门领用单",
                                     "SC:生产入库单", "ST:生产退库单", "WF:外发加工单", "XH:商品销售单",
                                     "XS:商品销售单", "XT:顾客退货单"}));
    // In the order of the kinds; a row carries its party, warehouse and amounts.
    EXPECT_EQ(f.cxGrid->value(0, "djh").toString(), no("CJ"));
    // A transfer has no party and shows dashes in its place, while outside processing shows the
    // supplier's name. Both were inserted without amounts or a reference, and come out as 0 and
    // dashes.
    EXPECT_EQ(
        rowsOf("select djh, ghskh, yfje, sfje, djh2 from (" +
                   inventory::documentQueryStatement(QDate::currentDate(), QDate::currentDate(), "").sql +
                   ") d where djh like 'DB%' or djh like 'WF%'",
               inventory::documentQueryStatement(QDate::currentDate(), QDate::currentDate(), "").values),
        QStringList({no("DB") + "|---------|0|0|------", no("WF") + "|" +
                                                             text("select ghs_name from jxc_ghsxx "
                                                                  "where ghs_sn='100001'") +
                                                             "|0|0|------"}));
    // A header whose handler is gone is not listed.
    exec("update jxc_thd set u_sn='GONE'");
    // The grid still holds the earlier result, so the query has to run again before the missing
    // row can show.
    f.setInitValue();
    EXPECT_FALSE(listed().contains("CT:采购退货单"));
}

// 10001 is planted in four places: a loss note, a purchase's j_sn2, a sale's gl_djh2 and a number.
// Each must be found by containing the key, as in A10001 and 10001B.
TEST_F(DocumentQuery, TheKeyMatchesNumberNoteAndTheReferenceOfPurchasesAndSales) {
    exec("update jxc_bsd set bs_note='见10001号' where gl_djh=?", {no("BS")});
    exec("update jxc_jhd set j_sn2='A10001'");
    exec("update jxc_lsxsd set gl_djh2='10001B' where gl_djh=?", {no("XS")});
    // This is a second gain document beside the fixture's 20001. Only one BY entry is expected,
    // since the key matches this number alone.
    add("jxc_byd", {{"gl_djh", no("BY", 10001)},
                    {"ck_sn", "100001"},
                    {"by_byrq", today()},
                    {"by_status", 1},
                    {"u_sn", "100001"},
                    {"a_name", "admin"}});
    TF_Djcx& f = form();
    f.runActivation();
    f.tkey->setText("10001");
    f.setInitValue();
    EXPECT_EQ(listed(), QStringList({"BS:商品报损单", "BY:商品报溢单", "CJ:采购进货单", "XS:商品销售单"}));
    // A typed underscore is a character.
    f.tkey->setText("1_001");
    // Taken as a wildcard, 1_001 would match 10001 and bring back the four rows above, so an empty
    // list proves the escaping.
    f.setInitValue();
    EXPECT_TRUE(listed().isEmpty());
}

// Documents of the main warehouse disappear for operator 100002, among them purchases, sales and
// losses. The transfer stays because it leaves W9, and the production, outside processing and
// department documents stay although they name the main warehouse.
TEST_F(DocumentQuery, TheBindingKeepsTheOperatorsWarehousesButNotProduction) {
    business::systemParams().cs_cgyh = "1";
    logIn("100002", "clerk", "100002");
    TF_Djcx& f = form();
    f.runActivation();
    EXPECT_EQ(listed(), QStringList({"DB:库存调拨单", "JG:生产加工单", "LF:部门报废单", "LT:部门退回单",
                                     "LY:部门领用单", "SC:生产入库单", "ST:生产退库单", "WF:外发加工单"}));
}

TEST_F(DocumentQuery, LinesAndPreviewsFollowThePrefix) {
    // The lines of a sale come from jxc_goodslist and keep their sign, so -2 has to appear as -2.
    exec("insert into jxc_goodslist (gl_flag, gl_djh, g_sn, g_name, dw_name, gl_sl, ck_sn) values ('xs', ?, "
         "'G1', '螺丝', '盒', -2, '100001'), ('xs', ?, 'G2', '垫片', '个', 1, '100001')",
         {no("XH"), no("XH")});
    // The loss line stores no unit; the one shown below must therefore come from the goods record.
    exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje) values (?, 'G2', 3, 1, 3)", {no("BS")});
    // A till record under the XS number is what leads to posxsd.fr3 as the preview of that sale.
    exec("insert into jxc_posxsd (gl_djh, pos_xsrq, pos_yfje, pos_sfje, a_name) values (?, ?, 30, 30, "
         "'admin')",
         {no("XS"), today()});
    TF_Djcx& f = form();
    f.runActivation();
    focus(no("XH"));
    EXPECT_EQ(f.view(0).lowerCaption->text(), "单据" + no("XH") + "的详细内容：");
    EXPECT_EQ(rowsOf("select g_sn, dw_name, sl from (" + inventory::documentQueryLines(no("XH")).sql + ") d",
                     inventory::documentQueryLines(no("XH")).values),
              QStringList({"G1|盒|-2", "G2|个|1"}));
    EXPECT_EQ(f.cxGridLines->shownRowCount(), 2);
    focus(no("BS"));
    EXPECT_EQ(f.cxGridLines->value(0, "dw_name").toString(), "个"); // the goods' unit

    QStringList previews;
    // Three handlers are registered although two previews are expected, so that an unwanted third
    // would be recorded and fail the comparison.
    for (int shown = 0; shown < 3; ++shown)
        modals_.onShow("PreviewDialog", [&](QDialog& dialog) {
            previews << static_cast<report::PreviewDialog&>(dialog).report().fileName().section('/', -1);
        });
    // DH stands between two kinds that have a preview: its click must open nothing and must not
    // disturb the next one.
    for (const char* prefix : {"XS", "DH", "CJ"}) {
        focus(no(prefix));
        f.btnChakan2Click();
    }
    EXPECT_EQ(previews, QStringList({"posxsd.fr3", "cgjh.fr3"}));
}

} // namespace
