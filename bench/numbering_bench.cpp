// Times what numbering costs a document under entry, through the document form:
//   - staging the first line of a new document (its number is made the window's);
//   - saving a pending document of 100 lines (its number tested and its header written in one
//     transaction, the next document started).
// The raw side writes the same rows through the C API in one transaction: the line, or the
// header with its log row. The sides run interleaved; each figure is the median and range.
//   bench/numbering_bench [--quick]
#include "benchsupport.h"

#include "business/documentkind.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/documentform.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <cstring>

using namespace bench;

namespace {

// Every question is answered Yes; nothing is shown.
class Yes : public ui::MessageSink {
public:
    bool show(ui::MessageKind, const QString&, const QString&) override { return true; }
};

// A loss document as the frame alone saves it: the catalogue's kind, no checks of its own.
class LossEntry : public forms::DocumentForm {
public:
    LossEntry()
        : forms::DocumentForm(*business::documentKind("BS"),
                              {.caption = "商品报损",
                               .entryTab = "报损单",
                               .pendingTab = "待审核报损单",
                               .queryTab = "报损查询",
                               .noLines = "没有报损商品，不能保存！",
                               .directCheckQuestion = "单据保存后将直接审核，是否确认保存？",
                               .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？"},
                              {.note = "bs_note",
                               .warehouses = {"ck_sn"},
                               .lineQuantity = "bs_sl",
                               .linePrice = "bs_dj",
                               .lineAmount = "bs_zje",
                               .handlerRole = "u_kc"}) {}
};

std::string goodsCode(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "G%03d", n);
    return text;
}

void stage(LossEntry& form, int n) {
    form.insertLine(
        {{"g_sn", QString::fromStdString(goodsCode(n))}, {"bs_sl", 1}, {"bs_dj", 2}, {"bs_zje", 2}});
}

void clearDocuments() {
    rawExec("delete from jxc_bssp; delete from jxc_bsd; delete from jxc_log");
}

void report(const char* what, const Comparison& c) {
    std::printf("%-34s ours %-26s raw %-26s ratio %.2f\n", what, msText(c.ours).c_str(),
                msText(c.raw).c_str(), c.ours.median / c.raw.median);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int runs = bench::runsOf(quick ? 5 : 31);
    BenchFile file;
    signIn("admin");
    business::SystemParams& p = business::systemParams();
    p.cs_shdj = "0";
    p.cs_kc = "1";
    p.cs_xsws = 2;
    p.cs_cbjs = 2;
    p.canSeeCostPrice = true;
    rawExec("update jxc_user set u_kc=1");
    for (int n = 0; n < 100; ++n) {
        Raw goods("insert into jxc_goods (g_sn, g_name, dw_name) values (?, ?, '个')");
        goods.text(1, goodsCode(n)).text(2, "商品" + goodsCode(n)).run();
    }
    Yes yes;
    ui::installMessageSink(&yes);
    LossEntry form;
    form.runActivation();

    const std::string operatorName = "admin";
    const Comparison first = interleaved(
        runs,
        [&] {
            clearDocuments();
            form.initTab();
        },
        [&] { stage(form, 0); },
        [&] {
            rawExec("BEGIN IMMEDIATE");
            Raw line("insert into jxc_bssp (gl_djh, a_name, g_sn, bs_sl, bs_dj, bs_zje) values (?, ?, ?, 1, "
                     "2, 2)");
            line.text(1, form.billNo().toStdString()).text(2, operatorName).text(3, goodsCode(0)).run();
            rawExec("COMMIT");
        });
    report("first line of a new document", first);

    const Comparison save = interleaved(
        runs,
        [&] {
            clearDocuments();
            form.initTab();
            for (int n = 0; n < 100; ++n)
                stage(form, n);
        },
        [&] { form.btnOKClick(); },
        [&] {
            const std::string number = form.billNo().toStdString();
            rawExec("BEGIN IMMEDIATE");
            Raw header("insert into jxc_bsd (gl_djh, bs_bsrq, bs_status, a_name, bs_checker, bs_chkrq, u_sn, "
                       "bs_note, "
                       "ck_sn) values (?, '2026-01-01', 0, ?, '', '', '100001', '', '100001')");
            header.text(1, number).text(2, operatorName).run();
            Raw log("insert into jxc_log (log_time, a_name, log_note) values ('2026-01-01 00:00:00', ?, ?)");
            log.text(1, operatorName).text(2, "增加未审核商品报损单" + number + "，共100种商品").run();
            rawExec("COMMIT");
        });
    report("saving a document of 100 lines", save);
    if (first.ours.median <= 0 || save.ours.median <= 0) return 1;
    ui::installMessageSink(nullptr);
    return 0;
}
