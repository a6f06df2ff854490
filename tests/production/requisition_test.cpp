/*
 * Follows department requisitions (LY), their returns (LT) and scrap documents (LF) from pending
 * rows through business::checkBill to stock, ledger, month and log, and back through the cancels.
 * Returns hang on a requisition line: addDocument stores that line's id and number with the
 * return, and the check counts the returned quantity up on the line in ly_hhsl. The difference
 * between drawn, returned and written-off quantities then decides what may still come back. Tests
 * of refusals compare state() before and after, which takes in whole document rows. The last tests
 * cover the picker sources, the line editors' writes and the rounding of costs.
 */
#include "business/checksequence.h"
#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/uncheck_production.h"
#include "business/uncheckroundtrip.h"
#include "platform/db/error.h"
#include "platform/ui/pagedfetch.h"
#include "production/requisition.h"

namespace {

using business::CheckOutcome;

// The warehouse of the examples: W1 holds G 8 at 2.50 (its opening row in the ledger, month
// row 8 / 20.00); department D1; amounts in two places, totals unrounded, negative stock refused.
class Requisition : public uncheck_testing::RoundTripTest {
protected:
    static constexpr const char* W1 = "100001";
    static constexpr const char* W2 = "100002";
    static constexpr const char* D1 = "100002";
    static constexpr const char* date = "2024-03-05";

    struct Line {
        QString goods;
        double quantity;
        double cost;
        qlonglong source = 0; // a return line: the requisition line it returns
    };

    void SetUp() override {
        RoundTripTest::SetUp();
        // Sets the refusal of negative stock as the starting point; the shortage test switches it
        // to 1 to be asked instead.
        setSetting("cs_kc", 0);
        addGoods("G", "手套", "副", 2.5, 8);
        addStock("G", W1, 8, 8, 2.5);
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, "
             "gl_kc, gl_pjjj, gl_kczje, gl_sqsl, gl_sqje) values ('qc', 'QC1', '2024-03-01', 'G', ?, 8, 2.5, "
             "20, 20, 8, 2.5, 20, 0, 0)",
             {W1});
        // The month's rows have to be there before the snapshot can fill them; it then gives 8 /
        // 20.00, which the first test confirms before it posts.
        business::ensureStockRows("2024-03");
        business::updateMonthStockSnapshot(W1, "2024-03");
    }

    // A document as the form's save leaves it: its lines and a pending header.
    QString addDocument(const QString& prefix, const QList<Line>& lines, const QString& warehouse = W1,
                        const QString& handler = "100001") {
        // The next number is looked up in the line table, not in the headers.
        const QString number = business::getNextBillNoByDate("jxc_bmlysp", "gl_djh", prefix, date);
        // LY counts as 1 and both other prefixes, LT and LF, as -1. Lines keep positive quantities
        // and amounts, and just the header's total is multiplied by the flag.
        const int flag = prefix == "LY" ? 1 : -1;
        double total = 0;
        for (const Line& line : lines) {
            // The requisition's number is looked up from the line id, so a test names the source
            // once and gl_djh2 and id2 cannot disagree. Lines without a source store a null id2.
            const QString source =
                line.source ? text("select gl_djh from jxc_bmlysp where id=?", {line.source}) : QString();
            exec("insert into jxc_bmlysp (gl_djh, g_sn, ly_sl, ly_dj, ly_zje, ly_flag, ly_hhsl, ly_qxsl, "
                 "gl_djh2, id2, t_ph, a_name) values (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, '行', ?)",
                 {number, line.goods, line.quantity, line.cost, line.quantity * line.cost, flag, source,
                  line.source ? QVariant(line.source) : QVariant(), business::session().a_name});
            total += line.quantity * line.cost;
        }
        exec("insert into jxc_bmlyd (gl_djh, ck_sn, de_sn, u_sn, a_name, ly_rq, ly_zje, ly_note, ly_status, "
             "ly_checker, ly_chkrq, ly_flag) values (?, ?, ?, ?, ?, ?, ?, '', 0, '', '', ?)",
             {number, warehouse, D1, handler, business::session().a_name, date, flag * total, flag});
        return number;
    }
    business::CheckResult check(const QString& number) {
        return business::checkBill(*business::documentKind(number), number);
    }
    // The line with the lowest id, which is the first one passed to addDocument. Tests that draw
    // several goods rely on that order.
    qlonglong lineOf(const QString& number) {
        return text("select id from jxc_bmlysp where gl_djh=? order by id limit 1", {number}).toLongLong();
    }
    QString stockOf(const QString& goods, const QString& warehouse = W1) {
        return rowsOf("select kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?",
                      {goods, warehouse})
            .join(";");
    }
    QString goodsOf(const QString& goods) {
        return rowsOf("select g_kc, g_pjjj from jxc_goods where g_sn=?", {goods}).join(";");
    }
    QString monthOf(const QString& warehouse = W1) {
        return rowsOf("select js_sl, js_zje from jxc_kcjs where ck_sn=? and js_rq='2024-03'", {warehouse})
            .join(";");
    }
    QString lastLog() { return text("select log_note from jxc_log order by id desc limit 1"); }
    // Selects whole rows, so a change to any column of a header or line shows, including ly_hhsl,
    // ly_qxsl and id2.
    QString documents() {
        return rowsOf("select * from jxc_bmlyd order by id").join("\n") + "\n" +
               rowsOf("select * from jxc_bmlysp order by id").join("\n");
    }
    // Adds the documents and log notes to the stock effects, so that a refused or failed check can
    // be shown to have written nothing in any of them.
    QString state() { return effects({"g_kc", "g_pjjj"}) + "\n" + documents() + "\n" + logNotes(); }
};

TEST_F(Requisition, ARequisitionAndAReturnPostAtTheirLineCostsAndTheirCancelsGiveEverythingBack) {
    EXPECT_EQ(monthOf(), "8|20");
    const QString before = effects({"g_kc", "g_pjjj"});

    const QString ly = addDocument("LY", {{"G", 5, 2.5}});
    EXPECT_EQ(check(ly).outcome, CheckOutcome::Posted);
    const qlonglong drawn = lineOf(ly);
    EXPECT_EQ(rowsOf("select ly_status, ly_checker from jxc_bmlyd where gl_djh=?", {ly}),
              QStringList{"1|" + QString(operatorName)});
    // A requisition is positive in the ledger although it lowers stock: gl_sl is 5 while gl_kc
    // falls from 8 to 3. The last column, id2, ties the ledger row to the requisition line.
    EXPECT_EQ(rowsOf("select gl_flag, g_name, gl_dj, gl_sl, gl_zje, gl_je, gl_sysl, gl_kc, gl_pjjj, ck_name, "
                     "ghs_sn, ghs_name, u_name, a_name, gl_note, id2 from jxc_goodslist where gl_djh=?",
                     {ly}),
              QStringList{"ly|手套|2.5|5|12.5|12.5|5|3|2.5|主仓库|100002|生产部|默认员工|" +
                          QString(operatorName) + "|行|" + QString::number(drawn)});
    // The line was saved with a null id2; the check sets it to the line's own id. The returned and
    // written-off quantities start at 0.
    EXPECT_EQ(rowsOf("select id2, ly_hhsl, ly_qxsl from jxc_bmlysp where id=?", {drawn}),
              QStringList{QString::number(drawn) + "|0|0"});
    EXPECT_EQ(stockOf("G"), "3|3|2.5");
    EXPECT_EQ(goodsOf("G"), "3|2.5");
    // 8 - 5 = 3 pieces, and 20 - 5 × 2.5 = 7.5 in value.
    EXPECT_EQ(monthOf(), "3|7.5");
    EXPECT_EQ(lastLog(), "增加已审核部门领用单" + ly + "，共1种商品");
    // Taken after the requisition's check and before the return, as the state the return's cancel
    // has to restore.
    const QString drawnLines = documents();

    const QString lt = addDocument("LT", {{"G", 2, 2.5, drawn}});
    EXPECT_EQ(text("select ly_zje from jxc_bmlyd where gl_djh=?", {lt}), "-5");
    EXPECT_EQ(check(lt).outcome, CheckOutcome::Posted);
    // The return mirrors the signs: gl_sl is -2 while stock rises from 3 to 5. Its id2 is the
    // requisition line's id, so both ledger rows share it.
    EXPECT_EQ(rowsOf("select gl_flag, gl_sl, gl_zje, gl_je, gl_sysl, gl_kc, id2 from jxc_goodslist where "
                     "gl_djh=?",
                     {lt}),
              QStringList{"lt|-2|-5|-5|2|5|" + QString::number(drawn)});
    EXPECT_EQ(stockOf("G"), "5|5|2.5");
    EXPECT_EQ(goodsOf("G"), "5|2.5");
    // Posting the return is what raises the returned quantity on the requisition line, leaving 5 -
    // 2 = 3 out.
    EXPECT_EQ(text("select ly_hhsl from jxc_bmlysp where id=?", {drawn}), "2");
    EXPECT_EQ(monthOf(), "5|12.5");
    EXPECT_EQ(lastLog(), "增加已审核部门退回单" + lt + "，共1种商品");
    // The requisition still awaits 3.
    const db::ResultSet awaiting = connection().select(
        production::awaitingReturnStatement({QDate(2024, 3, 1), QDate(2024, 3, 31), QString(), "-1"}));
    ASSERT_EQ(awaiting.recordCount(), 1);
    EXPECT_EQ(awaiting.textAt(0, awaiting.columnIndex("ly_sysl")), "3");

    // The return is cancelled first, since it stands on the requisition.
    prompts_.answer(true);
    business::uncheckDeptReturnBill(lt);
    ASSERT_TRUE(cancelled());
    business::session().uncheckResult.clear();
    // Cancelling leaves the return behind as a document, so its rows are deleted before the
    // comparison. What remains must equal the earlier rows, which proves that ly_hhsl went back to
    // 0.
    exec("delete from jxc_bmlysp where gl_djh=?", {lt});
    exec("delete from jxc_bmlyd where gl_djh=?", {lt});
    EXPECT_EQ(documents(), drawnLines);
    prompts_.answer(true);
    business::uncheckRequisitionBill(ly);
    ASSERT_TRUE(cancelled());
    EXPECT_EQ(effects({"g_kc", "g_pjjj"}), before);
}

TEST_F(Requisition, AShortageIsRefusedOrAskedAndTheLinesOfOneGoodsAreSummed) {
    // Neither line is short alone, since 2 is less than the 3 set below; together they need 4. A
    // check that looked at one line at a time would let this through.
    const QString ly = addDocument("LY", {{"G", 2, 2.5}, {"G", 2, 2.5}});
    exec("update jxc_kcsp set kc_sl=3, kc_zsl=3 where g_sn='G' and ck_sn=?", {W1});
    const QString before = state();
    EXPECT_EQ(check(ly).outcome, CheckOutcome::Refused);
    EXPECT_EQ(prompts_.texts(), QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“G”：不能领用！"});
    EXPECT_EQ(state(), before);

    setSetting("cs_kc", 1);
    prompts_.clear();
    // One question covers both lines because they are the same goods. After agreement the stock is
    // 3 - 4 = -1, and the log still counts 2, as it counts lines and not distinct goods.
    prompts_.answer(false);
    EXPECT_EQ(check(ly).outcome, CheckOutcome::Declined);
    EXPECT_EQ(prompts_.texts(),
              QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“G”：领用将会出现负库存，是否继续？"});
    EXPECT_EQ(state(), before);
    prompts_.answer(true);
    EXPECT_EQ(check(ly).outcome, CheckOutcome::Posted);
    EXPECT_EQ(stockOf("G"), "-1|-1|2.5");
    EXPECT_EQ(lastLog(), "增加已审核部门领用单" + ly + "，共2种商品");
}

TEST_F(Requisition, GoodsWithoutAStockRowStartItAtTheLineCostBothWays) {
    // Posts although negative stock is refused: goods with no stock row in the warehouse are not
    // held back as a shortage. The row is created at 0 - 4 = -4 with the line's cost.
    const QString ly = addDocument("LY", {{"G1", 4, 1.75}}, W2);
    EXPECT_EQ(check(ly).outcome, CheckOutcome::Posted);
    EXPECT_EQ(stockOf("G1", W2), "-4|-4|1.75");
    EXPECT_EQ(goodsOf("G1"), "-4|0");
    // A return into a warehouse without the goods' stock row.
    const QString back = addDocument("LT", {{"G1", 3, 1.75, lineOf(ly)}}, W1);
    // The return goes into W1 although the goods were drawn from W2, so each warehouse keeps its
    // own row: -4 and 3, which add up to the goods' total of -1.
    EXPECT_EQ(check(back).outcome, CheckOutcome::Posted);
    EXPECT_EQ(stockOf("G1", W1), "3|3|1.75");
    EXPECT_EQ(goodsOf("G1"), "-1|0");
}

// A return is tested again at its check against what is still out, so that two pending returns
// of one line cannot both pass; a requisition line written off has nothing left to return.
TEST_F(Requisition, AReturnBeyondWhatIsStillOutIsRefusedAtItsCheck) {
    const QString ly = addDocument("LY", {{"G", 5, 2.5}});
    ASSERT_EQ(check(ly).outcome, CheckOutcome::Posted);
    const qlonglong drawn = lineOf(ly);
    // Returns 2 of the 5, which leaves 3 out. Each of the next three documents asks for 2 and
    // would fit if it were the only one.
    ASSERT_EQ(check(addDocument("LT", {{"G", 2, 2.5, drawn}})).outcome, CheckOutcome::Posted);
    const QString first = addDocument("LT", {{"G", 2, 2.5, drawn}});
    const QString second = addDocument("LT", {{"G", 2, 2.5, drawn}});
    // Two lines of 1 against the same requisition line. By the time it is checked 1 is left, so
    // each line fits alone and the refusal shows that they are added up.
    const QString split = addDocument("LT", {{"G", 1, 2.5, drawn}, {"G", 1, 2.5, drawn}});
    EXPECT_EQ(check(first).outcome, CheckOutcome::Posted);
    EXPECT_EQ(text("select ly_hhsl from jxc_bmlysp where id=?", {drawn}), "4");
    const QString before = state();
    prompts_.clear();
    // After the first return 4 of 5 are back, and 2 is more than the 1 remaining.
    EXPECT_EQ(check(second).outcome, CheckOutcome::Refused);
    EXPECT_EQ(prompts_.texts(),
              QStringList{"部门领用单" + ly + "中的商品“G”：退回数量大于剩余数量，不能审核！"});
    EXPECT_EQ(check(split).outcome, CheckOutcome::Refused);
    EXPECT_EQ(state(), before);

    // Writing off moves the rest into ly_qxsl, 5 - 4 = 1, and leaves ly_hhsl alone. Drawn less
    // returned less written off is then 0, so even a return of 1 is refused.
    production::writeOffRequisition(ly);
    EXPECT_EQ(rowsOf("select ly_hhsl, ly_qxsl from jxc_bmlysp where id=?", {drawn}), QStringList{"4|1"});
    EXPECT_EQ(check(addDocument("LT", {{"G", 1, 2.5, drawn}})).outcome, CheckOutcome::Refused);
}

TEST_F(Requisition, AScrapCheckMarksItsHeaderOnly) {
    const QString lf = addDocument("LF", {{"G", 2, 2.5}});
    // The header table is left out of this snapshot, since its status, checker and date are
    // exactly what the check is expected to change.
    const QString before = effects({"g_kc", "g_pjjj"}) + "\n" + logNotes() + "\n" +
                           rowsOf("select * from jxc_bmlysp order by id").join("\n");
    EXPECT_EQ(check(lf).outcome, CheckOutcome::Posted);
    // The check date is today's and not the document's date of 2024-03-05.
    EXPECT_EQ(rowsOf("select ly_status, ly_checker, ly_chkrq from jxc_bmlyd where gl_djh=?", {lf}),
              QStringList{"1|" + QString(operatorName) + "|" + business::todayText()});
    EXPECT_EQ(effects({"g_kc", "g_pjjj"}) + "\n" + logNotes() + "\n" +
                  rowsOf("select * from jxc_bmlysp order by id").join("\n"),
              before);
}

TEST_F(Requisition, ADocumentNamingAMissingRecordIsRefusedAndAFailureLeavesNothing) {
    // The existing goods stand on the first line, so a check that posted line by line would leave
    // a trace of G before it met X.
    const QString noGoods = addDocument("LY", {{"G", 1, 2.5}, {"X", 1, 1}});
    const QString noWarehouse = addDocument("LY", {{"G", 1, 2.5}}, "999999");
    const QString noHandler = addDocument("LY", {{"G", 1, 2.5}}, W1, "999999");
    const QString before = state();
    for (const auto& [number, refusal] :
         {std::pair{noGoods, "单据" + noGoods + "中的商品“X”已不存在，不能审核！"},
          {noWarehouse, "单据" + noWarehouse + "的仓库已不存在，不能审核！"},
          {noHandler, "单据" + noHandler + "的经办人已不存在，不能审核！"}}) {
        SCOPED_TRACE(number.toStdString());
        prompts_.clear();
        EXPECT_EQ(check(number).outcome, CheckOutcome::Refused);
        EXPECT_EQ(prompts_.texts(), QStringList{refusal});
        EXPECT_EQ(state(), before);
    }

    const QString ly = addDocument("LY", {{"G", 2, 2.5}});
    const QString pending = state();
    // Breaks the insert into the ledger. Nothing of the attempt may remain, and the same document
    // must post normally afterwards, taking the stock from 8 to 6.
    failChanges("insert", "jxc_goodslist");
    EXPECT_THROW(check(ly), db::DbError);
    stopFailing();
    EXPECT_EQ(state(), pending);
    EXPECT_EQ(check(ly).outcome, CheckOutcome::Posted);
    EXPECT_EQ(check(ly).outcome, CheckOutcome::AlreadyChecked);
    EXPECT_EQ(stockOf("G"), "6|6|2.5");
}

// The rules of the pickers and editors over stored rows.
TEST_F(Requisition, ThePickersOfferStockedGoodsAndOpenLinesOfTheWarehouseAndDepartment) {
    // Takes the first page of a source and shows the goods with one chosen column, so the same
    // helper serves both pickers.
    auto offered = [this](const ui::PagedFetch::Source& source, const QString& column) {
        ui::PagedFetch fetch(connection(), source);
        const db::ResultSet page = fetch.page(0);
        QStringList rows;
        for (int r = 0; r < page.recordCount(); ++r)
            rows << page.textAt(r, page.columnIndex("g_sn")) + "|" + page.textAt(r, page.columnIndex(column));
        return rows;
    };
    EXPECT_EQ(offered(production::requisitionGoodsSource(W1), "kc_sl"), QStringList{"G|8"});
    EXPECT_EQ(offered(production::requisitionGoodsSource(W2), "kc_sl"), QStringList{});

    const QString ly = addDocument("LY", {{"G", 5, 2.5}, {"G1", 1, 1}});
    addDocument("LY", {{"G", 1, 2.5}}); // pending: not offered
    ASSERT_EQ(check(ly).outcome, CheckOutcome::Posted);
    // Sets the line states directly: of G, 5 - 2 = 3 are still out, while the 1 of G1 is wholly
    // written off. That leaves G as the one open line.
    exec("update jxc_bmlysp set ly_hhsl=2 where id=?", {lineOf(ly)});
    exec("update jxc_bmlysp set ly_qxsl=1 where gl_djh=? and g_sn='G1'", {ly});
    EXPECT_EQ(offered(production::openRequisitionLinesSource(W1, D1), "ly_hhsl"), QStringList{"G|2"});
    // The requisition belongs to W1 and D1; changing either the department or the warehouse must
    // empty the list.
    EXPECT_TRUE(offered(production::openRequisitionLinesSource(W1, "100001"), "ly_hhsl").isEmpty());
    EXPECT_TRUE(offered(production::openRequisitionLinesSource(W2, D1), "ly_hhsl").isEmpty());

    // The editor: 3 is what is left, 3.5 is refused; a whole return keeps the lines already there.
    const qlonglong drawn = lineOf(ly);
    const QString lt = business::getNextBillNoByDate("jxc_bmlysp", "gl_djh", "LT", date);
    using production::RequisitionLineTarget;
    EXPECT_THROW(
        production::writeReturnLine({RequisitionLineTarget::NewStagingRow, 0, {}, drawn, 3.5, 2.5, {}}),
        business::Refusal);
    // The staging row goes under this program's key of the operator.
    production::writeReturnLine({RequisitionLineTarget::NewStagingRow, 0, {}, drawn, 3, 2.5, " 备 "});
    // The staging row has to remember where it came from: ghs_sn holds the requisition line's id
    // and t_zp the requisition's number. The amount is 3 × 2.5 = 7.5 and the note has lost its
    // surrounding blanks.
    EXPECT_EQ(
        rowsOf("select g_sn, ts_sl, ts_dj, ts_zje, t_ph, ghs_sn, t_zp, a_name from jxc_tempspxf"),
        QStringList{"G|3|2.5|7.5|备|" + QString::number(drawn) + "|" + ly + "|" + business::workRowsKey()});
    // A line already in the return, so the next two calls can show the effect of their last
    // argument.
    exec("insert into jxc_bmlysp (gl_djh, g_sn, ly_sl, ly_flag, a_name) values (?, 'G2', 1, -1, ?)",
         {lt, QString(operatorName)});
    EXPECT_EQ(production::returnWholeRequisition(ly, lt, false), 1);
    // The list is in parentheses because the macro would otherwise split its arguments at the
    // commas inside the braces. G comes back with 3, what is left of it, and the written-off G1
    // gives no line.
    EXPECT_EQ(
        rowsOf("select g_sn, ly_sl, ly_dj, ly_zje, ly_flag, gl_djh2, id2 from jxc_bmlysp where gl_djh=? "
               "order by id",
               {lt}),
        (QStringList{"G2|1|||-1||", "G|3|2.5|7.5|-1|" + ly + "|" + QString::number(drawn)}));
    // With true the return's existing lines are removed first, so G2 disappears and G is there
    // once instead of twice.
    EXPECT_EQ(production::returnWholeRequisition(ly, lt, true), 1);
    EXPECT_EQ(rowsOf("select g_sn from jxc_bmlysp where gl_djh=?", {lt}), QStringList{"G"});
}

TEST_F(Requisition, RequisitionCostsAreInAmountPlacesAndTotalsRoundOnlyWhenTheSettingSaysSo) {
    struct Case {
        bool totalsOn;
        double total;
    };
    // 2.345 becomes 2.35, and the total is 2.35 × 3 = 7.05. With totals rounding on it goes to one
    // place, 7.1.
    for (const Case& c : {Case{false, 7.05}, Case{true, 7.1}}) {
        setPlaces(2, 2, c.totalsOn, 1);
        const production::CostedRequisitionLine line = production::requisitionLine(2.345, 3);
        EXPECT_DOUBLE_EQ(line.cost, 2.35);
        EXPECT_NEAR(line.total, c.total, 1e-9);
    }
    using production::RequisitionLineTarget;
    // A quantity of 0 is refused before anything is staged, which the count below confirms.
    EXPECT_THROW(
        production::writeRequisitionLine({RequisitionLineTarget::NewStagingRow, 0, "G", 0, 0, 1, {}}),
        business::Refusal);
    EXPECT_EQ(text("select count(*) from jxc_tempspxf"), "0");
}

} // namespace
