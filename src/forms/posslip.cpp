/*
 * Fills the till receipt from three reads: the head of the sale, the member it names and its goods
 * lines. The first two share F_DataModule's QuerySelect, so the head's values are taken into local
 * strings and the query is closed before the member is looked up. The lines use Q_GoodsPrin, which
 * has to stay open while the preview reads them.
 */
#include "forms/posslip.h"

#include "business/texthelpers.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "schema/datamodule.h"

namespace forms {

using business::moneyToChinese;

void printPosSlip(report::Report& report, const QString& number) {
    const auto set = [&](const char* name, const QString& value) {
        report.setVariable(name, report::quoted(value));
    };
    report.loadTemplate("posxsd.fr3");
    // A number with another prefix gives an empty title, and the receipt is still shown.
    const QString title = number.startsWith("XS")   ? "POS销售单"
                          : number.startsWith("XT") ? "POS退货单"
                                                    : QString();

    db::Query& select = schema::F_DataModule->QuerySelect;
    schema::openSelect(
        db::Statement("select pos_yfje, pos_sfje, hy_sn from jxc_posxsd where gl_djh=?", {number}));
    QString due, paid, member;
    if (!select.isEmpty()) {
        due = moneyToChinese(select.text("pos_yfje"));
        paid = moneyToChinese(select.text("pos_sfje"));
        member = select.text("hy_sn");
    }
    select.close();

    // Blank values go in first, so a sale without a member, or one whose hy_sn has no record,
    // still defines these five variables.
    for (const char* name : {"hybh", "hyye", "hyjf", "hyname", "hymobile"})
        set(name, QString());
    if (!member.isEmpty()) {
        schema::openSelect(db::Statement(
            "select hy_bh, hy_name, hy_zhje, hy_zjf, hy_mobile from jxc_hyxx where hy_sn=?", {member}));
        if (!select.isEmpty()) {
            set("hybh", select.text("hy_bh"));
            set("hyname", select.text("hy_name"));
            set("hyye", select.text("hy_zhje"));
            set("hyjf", select.text("hy_zjf"));
            set("hymobile", select.text("hy_mobile"));
        }
        select.close();
    }

    db::Query& lines = schema::F_DataModule->query("Q_GoodsPrin");
    schema::openQuery(lines,
                      db::Statement("select l.g_sn, l.pos_dj, l.pos_dzl, l.pos_sl, l.pos_zje, "
                                    "l.pos_dj*l.pos_dzl as zhdj, g.g_name, h.* from jxc_posxssp l "
                                    "join jxc_posxsd h on h.gl_djh=l.gl_djh "
                                    "left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? order by l.id",
                                    {number}));
    // Closes the lines when the function is left, after the preview returns or when an exception
    // passes through.
    struct Closer {
        db::Query& query;
        ~Closer() { query.close(); }
    } closer{lines};
    report.bindDataset("frxDBDataset1", lines);
    set("sTitle", title);
    set("yf", due);
    set("sf", paid);
    report.showPreview();
}

} // namespace forms
