/*
 * Gives a document number its counterpart for another date by looking its two-letter prefix up in
 * a table of sources.
 */
#include "sales/datechange.h"

#include "business/numbering.h"

namespace sales {

namespace {

struct NumberSource {
    const char* prefix;
    const char* table;
    const char* column;
};

// Two prefixes may share a line table, as "SC" and "ST" do, so the prefix is passed on with the
// table. Only "CJ" keeps its number in j_sn.
const NumberSource numberSources[] = {
    {"CJ", "jxc_jhsp", "j_sn"},     {"CT", "jxc_thsp", "gl_djh"},    {"XS", "jxc_lsxssp", "gl_djh"},
    {"XT", "jxc_xsthsp", "gl_djh"}, {"CF", "jxc_cfsp", "gl_djh"},    {"KB", "jxc_kbsp", "gl_djh"},
    {"BS", "jxc_bssp", "gl_djh"},   {"BY", "jxc_bysp", "gl_djh"},    {"DB", "jxc_dbsp", "gl_djh"},
    {"PD", "jxc_kcpdsp", "gl_djh"}, {"JG", "jxc_scjgdlb", "gl_djh"}, {"SC", "jxc_scrksp", "gl_djh"},
    {"ST", "jxc_scrksp", "gl_djh"}, {"LY", "jxc_bmlysp", "gl_djh"},  {"LT", "jxc_bmlysp", "gl_djh"},
    {"WF", "jxc_wfjgd", "gl_djh"},  {"WS", "jxc_wfshd", "gl_djh"},   {"WT", "jxc_wftzd", "gl_djh"},
    {"JH", "jxc_khjhsp", "gl_djh"}, {"JR", "jxc_jgrksp", "gl_djh"},
};

} // namespace

QString numberForDate(const QString& number, const QString& date) {
    // The match is case-sensitive. "XS" leads to jxc_lsxssp, while "XH" is not listed and comes
    // back unchanged, as does an empty number.
    const QString prefix = number.left(2);
    for (const NumberSource& source : numberSources)
        if (prefix == source.prefix)
            return business::getNextBillNoByDate(source.table, source.column, prefix, date);
    return number;
}

} // namespace sales
