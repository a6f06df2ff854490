/*
 * Fills reports with the data of stored documents and shows or prints them. printStoredBill drives
 * a document: it looks up the kind, loads the template that billTemplate picks, opens the goods
 * lines from openBillLines and binds them, then lets printBill set the header variables before the
 * output starts. Purchases, sales, returns and exchanges go through a shared table of column
 * names, while the other documents have branches of their own. Header reads share the data
 * module's QuerySelect and the lines use a separate query, so the bound lines stay open while
 * headers are read. previewList is a separate path for plain lists whose rows the caller already
 * holds.
 */
#include "forms/billprint.h"

#include "business/documentkind.h"
#include "business/ledgers.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "schema/datamodule.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <iterator>
#include <vector>

namespace forms {

using business::getLedgerBalanceAt;
using business::moneyToChinese;
using business::SystemParams;
using business::systemParams;

namespace {

// The kinds that print a document: those the print registry knows by a type code.
const business::DocumentKind* printedKind(const QString& kind) {
    // The prefix must equal the key asked for, so an entry found under some other key does not
    // count as printable. Callers get null both for an unknown kind and for one with an empty
    // printType.
    const business::DocumentKind* k = business::documentKind(kind);
    return k && k->prefix == kind && !k->printType.isEmpty() ? k : nullptr;
}

// The order of purchase and sales lines chosen by cs_dysx.
QString printOrder() {
    // A setting other than 0, 1 or 2 adds no order clause, which leaves the row order to the
    // database. The leading space matters because the text is appended straight to the where
    // clause.
    const QString order = systemParams().cs_dysx;
    if (order == "0") return " order by l.id";
    if (order == "1") return " order by l.g_sn";
    if (order == "2") return " order by g.g_name";
    return QString();
}

// Binds the document number as the sole parameter, so the pieces passed in must hold exactly one
// question mark between them. A non-empty order must bring its own leading space.
db::Statement lines(const QString& select, const QString& from, const QString& where, const QString& order,
                    const QString& number) {
    return db::Statement("select " + select + " from " + from + " where " + where + order, {number});
}

// Expects the line table under the alias l and offers the goods as g. Being a left join, it keeps
// a line whose goods record is gone; the goods columns are then null.
const char* const goodsJoin = " left join jxc_goods g on g.g_sn=l.g_sn";

// Text of the general number format: shortest form, at most 15 significant digits.
QString generalNumber(double value) {
    // Fifteen digits hide binary noise, so 0.1 + 0.2 gives 0.3. Very large or small values come
    // out with an exponent and are written again with six decimals, then trimmed: 0.00001 goes
    // from 1e-05 through 0.000010 to 0.00001. The trimming stops once the point is gone, so the
    // zeros of a whole number survive. A tiny negative value can shrink to -0, which is turned
    // into 0.
    QString text = QString::number(value, 'g', 15);
    if (text.contains('e')) {
        text = QString::number(value, 'f', 6);
        while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
            text.chop(1);
    }
    return text == "-0" ? "0" : text;
}

// Empty or unreadable text counts as 0, so a missing amount drops out of the sums below.
double numberOf(const QString& text) {
    return text.trimmed().toDouble();
}

// The header row as texts by column name; every name reads empty when there is no row.
class HeaderRow {
public:
    // Copies the first row out of the shared QuerySelect and closes it at once, so a second
    // HeaderRow can be built while the first is still in use. Names are stored in lower case. When
    // two columns have the same name the later one wins, so a joined name listed after h.*
    // replaces a column of that name in the header table.
    explicit HeaderRow(const db::Statement& select) {
        db::Query& query = schema::F_DataModule->QuerySelect;
        schema::openSelect(select);
        const db::ResultSet& rows = query.data();
        if (!rows.isEmpty())
            for (int column = 0; column < rows.columnCount(); ++column)
                values_.insert(rows.columns().at(column).name.toLower(), rows.textAt(0, column));
        query.close();
    }
    // The name must be given in lower case, as the keys were stored that way. A misspelt column
    // reads as empty text and raises no error.
    QString operator[](const char* column) const { return values_.value(QString::fromLatin1(column)); }

private:
    QHash<QString, QString> values_;
};

// Writes header values into one report as quoted texts. It holds only a reference, so the report
// must outlive it.
class Setter {
public:
    explicit Setter(report::Report& report) : report_(report) {}
    void operator()(const char* name, const QString& value) {
        report_.setVariable(name, report::quoted(value));
    }
    // The variables taken as they are from columns of a header row, in the order given.
    struct Field {
        const char* variable;
        const char* column;
    };
    // A column that the row lacks still sets its variable, to empty text. The variable is
    // therefore defined even when the document was not found.
    void fields(const HeaderRow& row, const std::vector<Field>& list) {
        for (const Field& field : list)
            (*this)(field.variable, row[field.column]);
    }
    void company() {
        const SystemParams& p = systemParams();
        (*this)("comName", p.c_name);
        (*this)("comTele", p.c_tele);
        (*this)("comAddress", p.c_address);
    }
    // An unknown or empty code that matches no supplier sets the variables to empty text. ghsJsfs
    // is left untouched, not blanked, when withSettlement is false.
    void supplier(const QString& code, bool withSettlement) {
        const HeaderRow row(db::Statement(
            "select ghs_name, ghs_lxr, ghs_tele, ghs_address, gj_name from jxc_ghsxx where ghs_sn=?",
            {code}));
        (*this)("ghsName", row["ghs_name"]);
        (*this)("ghsLxr", row["ghs_lxr"]);
        (*this)("ghsTele", row["ghs_tele"]);
        (*this)("ghsAddress", row["ghs_address"]);
        if (withSettlement) (*this)("ghsJsfs", row["gj_name"]);
    }
    // Works like supplier(): no matching customer gives empty texts, and khNote is not touched
    // unless withNote is set.
    void customer(const QString& code, bool withNote) {
        const HeaderRow row(db::Statement(
            "select kh_name, kh_lxr, kh_tele, kh_address, kh_note from jxc_khxx where kh_sn=?", {code}));
        (*this)("khName", row["kh_name"]);
        (*this)("khLxr", row["kh_lxr"]);
        (*this)("khTele", row["kh_tele"]);
        (*this)("khAddress", row["kh_address"]);
        if (withNote) (*this)("khNote", row["kh_note"]);
    }

    // khqk and ljqkje: the customer's balance before and including the document. The balance is
    // taken as it stood with the document (its own ledger row once checked, else the document's
    // date), so a reprint shows what the first print showed, whatever was posted since.
    void customerBalance(const QString& number, const QString& code, const QString& date,
                         const QString& status, const QString& settlement, const QString& due,
                         const QString& paid) {
        // The newest ledger row is taken when the document has several for this customer. An empty
        // result means that nothing has been posted for it yet.
        QString balance;
        const QString ownRow = schema::getValue(db::Statement(
            "select id from jxc_ysyfk where gl_djh=? and k_type='kh' and k_ghskh=? order by id desc limit 1",
            {number, code}));
        // The row bound is one past the document's own row, so the balance returned includes that
        // row while later postings stay out: own row 57 asks for 58. Without an own row the bound
        // is 0 and the end of the document's day sets the limit.
        if (status == "1" && !ownRow.isEmpty())
            balance =
                getLedgerBalanceAt(code, "kh", QString::number(ownRow.toLongLong() + 1), date + " 23:59:59");
        else
            balance = getLedgerBalanceAt(code, "kh", "0", date + " 23:59:59");
        // Both texts start as the ledger gave them, so a side that needs no calculation prints
        // unchanged and is not reformatted.
        const double b = numberOf(balance);
        QString before = balance;
        QString after = balance;
        // An unchecked document is not in the balance yet, so its open amount is added to get the
        // balance after it. With a balance of 500, 200 due and 50 paid, khqk is 500 and ljqkje
        // 650.
        if (status == "0" && settlement == "1") after = generalNumber(b + numberOf(due) - numberOf(paid));
        // A checked document is already in the balance, so its open amount is taken out to get the
        // balance before it: 650 - 200 + 50 = 500, the same pair as before checking. With a
        // settlement other than 1, both variables show the same balance.
        if (status == "1" && settlement == "1") before = generalNumber(b - numberOf(due) + numberOf(paid));
        (*this)("khqk", before);
        (*this)("ljqkje", after);
    }

private:
    report::Report& report_;
};

// Table and column names are spliced into the text and must come from the code; the document
// number stays a bound parameter. The department is joined on request only, since that join needs
// a de_sn column in the header table.
QString headerSelect(const QString& table, const QString& numberColumn, bool withDepartment) {
    QString sql =
        QString("select h.*, c.ck_name, u.u_name%1 from %2 h left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                "left join jxc_user u on u.u_sn=h.u_sn")
            .arg(withDepartment ? ", d.de_name" : "", table);
    if (withDepartment) sql += " left join jxc_dept d on d.de_sn=h.de_sn";
    return sql + QString(" where h.%1=?").arg(numberColumn);
}

// The select has no order or limit, and HeaderRow reads the first row, so the number should
// identify a single header.
HeaderRow header(const QString& table, const QString& numberColumn, const QString& number,
                 bool withDepartment = false) {
    return HeaderRow(db::Statement(headerSelect(table, numberColumn, withDepartment), {number}));
}

// Splitting and bundling share one layout. The prefix selects the columns, but the variables are
// named cf for both, so a template for kb must use cfSl and cfCbj too. If a number has several
// rows, the one with the highest id is printed.
void printSplitOrBundle(Setter& set, const QString& number, const char* table, const char* prefix) {
    const QString p = QString::fromLatin1(prefix);
    const HeaderRow row(db::Statement(
        QString("select h.*, c.ck_name, u.u_name, g.g_name, g.dw_name, g.gg_name, g.color_name from %1 h "
                "left join jxc_goods g on g.g_sn=h.g_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                "left join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=? order by h.id desc limit 1")
            .arg(table),
        {number}));
    // Joins prefix and suffix into a column name: cf with _sl reads cf_sl, kb with _sl reads
    // kb_sl. The date is the exception, as its suffix differs too: cf_cfrq against kb_kbrq.
    const auto column = [&](const QString& suffix) { return row[(p + suffix).toLatin1().constData()]; };
    set("jhDate", column(p == "cf" ? "_cfrq" : "_kbrq"));
    // These columns have the same name in both tables or come from the joins, so they need no
    // prefix. The total further down is worked out here from unit value and quantity: 12.5 times 4
    // prints 50.
    set.fields(row, {{"aName", "a_name"},
                     {"ckName", "ck_name"},
                     {"uName", "u_name"},
                     {"gName", "g_name"},
                     {"gSn", "g_sn"},
                     {"dwName", "dw_name"},
                     {"ggName", "gg_name"},
                     {"colorName", "color_name"}});
    set("cfCbj", column("_cbj"));
    set("cfSl", column("_sl"));
    set("cfZje", generalNumber(numberOf(column("_cbj")) * numberOf(column("_sl"))));
    set("cfNote", column("_note"));
}

// One routine serves both documents because their headers differ only in table, date column and
// note column. The title tells them apart on paper.
void printLossOrOverflow(Setter& set, const QString& number, const char* table, const char* dateColumn,
                         const char* noteColumn, const char* title) {
    const HeaderRow row = header(table, "gl_djh", number);
    set("title", title);
    set("jhDate", row[dateColumn]);
    set.fields(row, {{"aName", "a_name"}, {"ckName", "ck_name"}, {"uName", "u_name"}});
    set("dNote", row[noteColumn]);
}

// The header of a purchase, a sale and their returns and exchange: the variables read straight
// from columns, the partner's (a customer's balance first), then the amounts in capitals.
struct TradeBill {
    const char* kind;   // the document kind, whose header is read
    const char* prefix; // of the amount, date, status and settlement columns
    bool customer;      // else the supplier
    bool partnerDetail; // ghsJsfs or khNote
    bool negated;       // a customer return stores its amounts negative
    std::vector<Setter::Field> fields;
};

// A further trade document needs an entry here and its lines in openBillLines. The prefix must fit
// the header's columns, because printTradeBill builds the amount, date, status and settlement
// names from it. A variable left out of an entry is not set for that kind.
const TradeBill tradeBills[] = {
    {"CJ",
     "j",
     false,
     true,
     false,
     {{"ckName", "ck_name"},
      {"jhDate", "j_jhrq"},
      {"jhRq", "j_dhdid"},
      {"uName", "u_name"},
      {"Note", "j_note"},
      {"gldjh2", "j_sn2"},
      {"yunfei", "j_yf"},
      {"baozfei", "j_bzf"},
      {"checker", "j_checker"},
      {"chkrq", "j_chkrq"},
      {"xxyh", "j_yhje"},
      {"xxyf", "j_yfje"},
      {"xxsf", "j_sfje"}}},
    {"CT",
     "th",
     false,
     false,
     false,
     {{"ckName", "ck_name"},
      {"jhDate", "th_thrq"},
      {"uName", "u_name"},
      {"Note", "th_note"},
      {"checker", "th_checker"},
      {"chkrq", "th_chkrq"}}},
    {"XS",
     "ls",
     true,
     true,
     false,
     {{"ckName", "ck_name"},
      {"jhDate", "ls_xsrq"},
      {"Note", "ls_note"},
      {"gldjh2", "gl_djh2"},
      {"yunfei", "ls_yf"},
      {"baozfei", "ls_bzf"},
      {"checker", "ls_checker"},
      {"chkrq", "ls_chkrq"},
      {"ddh", "ls_fdmc"},
      {"uName", "u_name"},
      {"xxyh", "ls_yhje"},
      {"xxyf", "ls_yfje"},
      {"xxsf", "ls_sfje"}}},
    {"XT",
     "th",
     true,
     false,
     true,
     {{"ckName", "ck_name"},
      {"jhDate", "th_xsrq"},
      {"Note", "th_note"},
      {"uName", "u_name"},
      {"checker", "th_checker"},
      {"chkrq", "th_chkrq"}}},
    {"XH",
     "ls",
     true,
     true,
     false,
     {{"ckName", "ck_name"},
      {"jhDate", "ls_xsrq"},
      {"Note", "ls_note"},
      {"gldjh2", "gl_djh2"},
      {"uName", "u_name"},
      {"checker", "ls_checker"},
      {"chkrq", "ls_chkrq"},
      {"xxyf", "ls_yfje"},
      {"xxsf", "ls_sfje"}}},
};

void printTradeBill(Setter& set, const TradeBill& bill, const QString& number) {
    // A kind named in tradeBills must be known to documentKind, because the entry is dereferenced
    // at once for its header table and number column.
    const business::DocumentKind& kind = *business::documentKind(bill.kind);
    const HeaderRow row = header(kind.header, kind.number, number);
    set.fields(row, bill.fields);
    // This has to follow the fields above: they have just filled the hidden variables from the
    // row, and the empty text replaces those values.
    for (const QString& hidden : hiddenBillVariables(QString::fromLatin1(bill.kind)))
        set(hidden.toLatin1().constData(), QString());
    const QString p = QString::fromLatin1(bill.prefix);
    const auto column = [&](const char* suffix) { return row[(p + suffix).toLatin1().constData()]; };
    // A customer document must have a date column ending in _xsrq, as both ls and th headers do
    // here. The supplier branch needs no such column because no balance is worked out for it.
    if (bill.customer) {
        // The amounts go in with their stored sign. An unchecked return with -200 due and -50 paid
        // takes a balance of 500 to 500 - 200 + 50 = 350, so turning the sign here would raise the
        // debt instead.
        set.customerBalance(number, row["kh_sn"], column("_xsrq"), column("_status"), column("_jsfs"),
                            column("_yfje"), column("_sfje"));
        set.customer(row["kh_sn"], bill.partnerDetail);
    } else {
        set.supplier(row["ghs_sn"], bill.partnerDetail);
    }
    // The document shows a return's amounts as positive capitals.
    const auto amount = [&](const char* suffix) {
        // Empty text is passed on as it is, so a missing amount does not turn into a written zero.
        // A stored -120.5 becomes 120.5, and a zero stays 0 because generalNumber removes the
        // minus sign.
        const QString text = column(suffix);
        if (!bill.negated || text.isEmpty()) return text;
        return generalNumber(-numberOf(text));
    };
    set("yf", moneyToChinese(amount("_yfje")));
    set("sf", moneyToChinese(amount("_sfje")));
}

// The header fields that a form shows only under a setting, by the variable they print as.
struct SettingShownField {
    // Ties a variable of one kind to the setting that shows it. The test is a function, so it
    // reads the settings when the document is printed and not when the table is built.
    const char* kind;
    const char* variable;
    bool (*shown)(const SystemParams&);
};

bool planMode(const SystemParams& p) {
    return business::isOn(p.cs_scjh);
}
bool waybills(const SystemParams& p) {
    return business::isOn(p.cs_kddy);
}
// The purchase form shows the supplier's number unless the setting reads "0" or "False"; the
// sales form only when it is on.
bool supplierNumbers(const SystemParams& p) {
    // An empty or unexpected value counts as shown here. This is why the purchase form has its own
    // test beside customerNumbers, although both read cs_ysdh.
    return p.cs_ysdh != "0" && p.cs_ysdh.compare("False", Qt::CaseInsensitive) != 0;
}
bool customerNumbers(const SystemParams& p) {
    return business::isOn(p.cs_ysdh);
}

// A variable that is not listed for its kind is never hidden: an exchange (XH) prints gldjh2
// whatever the settings say. The names must match the variables in tradeBills letter for letter,
// or the blanking hits a variable that nothing prints.
const SettingShownField settingShownFields[] = {
    {"CJ", "jhRq", planMode},    {"CJ", "gldjh2", supplierNumbers}, {"CJ", "yunfei", waybills},
    {"CJ", "baozfei", waybills}, {"XS", "ddh", planMode},           {"XS", "gldjh2", customerNumbers},
    {"XS", "yunfei", waybills},  {"XS", "baozfei", waybills},
};

} // namespace

// The settings are read anew on each call, so a changed setting takes effect with the next
// document. A kind without entries in the table gives an empty list.
QStringList hiddenBillVariables(const QString& kind) {
    QStringList hidden;
    for (const SettingShownField& field : settingShownFields)
        if (kind == QLatin1String(field.kind) && !field.shown(systemParams()))
            hidden << QString::fromLatin1(field.variable);
    return hidden;
}

// Works on its own copy, so the caller's list stays as it was. A hidden variable keeps its place
// and name and loses only its value.
QList<QPair<QString, QString>> withoutHiddenBillVariables(QList<QPair<QString, QString>> variables,
                                                          const QString& kind) {
    const QStringList hidden = hiddenBillVariables(kind);
    for (auto& [name, value] : variables)
        if (hidden.contains(name)) value.clear();
    return variables;
}

// The key is the kind's printLines, which is separate from the printType code that printBill
// takes. Column aliases are the names by which a template reaches the data, so renaming one breaks
// the templates that use it.
db::Statement openBillLines(const QString& number, const QString& key) {
    const QString goods = QString::fromLatin1(goodsJoin);
    // Lines whose ls_dzl is zero, negative or null are left out. The coalesce calls are needed
    // because joining text with a null gives null, which would lose the whole name. sj is the
    // product of two columns: 100 and 0.8 give 80.
    if (key == "XS")
        return lines("l.*, coalesce(g.g_name,'')||coalesce(l.t_zp,'') as g_name, g.gg_name, g.color_name, "
                     "g.hj_name, l.ls_taxdj*l.ls_dzl as sj, g.g_bz, g.g_sccs",
                     "jxc_lsxssp l" + goods, "l.gl_djh=? and l.ls_dzl>0", printOrder(), number);
    // Returns and exchanges keep the order of entry; the cs_dysx setting is consulted for XS and
    // CJ alone.
    if (key == "XT")
        return lines("l.*, g.g_name, g.gg_name, g.color_name, g.hj_name, g.g_bz, g.g_sccs",
                     "jxc_xsthsp l" + goods, "l.gl_djh=?", " order by l.id", number);
    if (key == "XH")
        return lines("l.*, g.g_name, g.gg_name, g.color_name, g.dw_name, g.g_bz, g.g_sccs",
                     "jxc_xshhsp l" + goods, "l.gl_djh=?", " order by l.id", number);
    // Rows with a null or blank goods code are skipped, so an empty entry row does not print as an
    // empty line.
    if (key == "CJ")
        return lines("l.*, g.g_name, g.gg_name, g.color_name, g.hj_name, g.g_bz, g.g_sccs",
                     "jxc_jhsp l" + goods, "l.j_sn=? and coalesce(l.g_sn,'')<>''", printOrder(), number);
    if (key == "CT")
        return lines("l.*, g.g_name, g.gg_name, g.color_name, g.hj_name, g.g_bz, g.g_sccs",
                     "jxc_thsp l" + goods, "l.gl_djh=?", " order by l.id", number);
    if (key == "RK")
        return lines("l.*, g.g_name, g.gg_name, g.color_name, g.g_sptm as goods_barcode, g.g_bz",
                     "jxc_rksp l" + goods, "l.gl_djh=? and coalesce(l.g_sn,'')<>''", " order by l.id",
                     number);
    // An issue line has no price of its own here; it is taken from the sale line with the same id2
    // and goods code. A quantity of 3 at 100 and 0.8 gives 240. Without a matching sale line both
    // price columns are null, and several matches would repeat the issue line.
    if (key == "CK")
        return lines("l.*, g.g_name, g.gg_name, g.color_name, g.g_sptm as goods_barcode, g.g_bz, "
                     "s.ls_taxdj*s.ls_dzl as ls_taxdj, l.ck_sl*s.ls_taxdj*s.ls_dzl as ls_zje",
                     "jxc_cksp l" + goods + " left join jxc_lsxssp s on s.id2=l.id2 and s.g_sn=l.g_sn",
                     "l.gl_djh=? and coalesce(l.g_sn,'')<>''", " order by l.id", number);
    if (key == "DB")
        return lines("l.*, g.g_name, g.gg_name, g.color_name, g.hj_name", "jxc_dbsp l" + goods, "l.gl_djh=?",
                     " order by l.id", number);
    // The prefixed columns are renamed to sl, dj, zje and dnote so that loss and overflow offer a
    // template the same names: bs_sl and by_sl both arrive as sl.
    if (key == "BS" || key == "BY") {
        const QString p = key == "BS" ? "bs" : "by";
        return lines(
            QString("l.%1_sl as sl, l.%1_dj as dj, l.%1_zje as zje, l.%1_note as dnote, l.gl_djh, l.g_sn, "
                    "g.g_name, g.dw_name, g.gg_name, g.color_name, g.hj_name")
                .arg(p),
            QString("jxc_%1sp l").arg(p) + goods, "l.gl_djh=?", " order by l.id", number);
    }
    // The warehouse is joined by the line's own ck_sn, so lines of one document can name different
    // warehouses.
    if (key == "CF" || key == "KB")
        return lines("l.*, g.g_name, g.dw_name, g.gg_name, g.color_name, g.hj_name, c.ck_name",
                     QString(key == "CF" ? "jxc_cfsp" : "jxc_kbsp") + " l" + goods +
                         " left join jxc_ckxx c on c.ck_sn=l.ck_sn",
                     "l.gl_djh=?", " order by l.id", number);
    // cysl is pd_sl less kc_sl, so 8 against 10 gives -2. Unlike the other documents, the last
    // line entered comes first.
    if (key == "PD")
        return lines("l.*, g.g_name, g.dw_name, g.gg_name, g.color_name, l.pd_sl-l.kc_sl as cysl, g.g_sptm",
                     "jxc_kcpdsp l" + goods, "l.gl_djh=?", " order by l.id desc", number);
    if (key == "khjh")
        return lines("l.*, g.g_name, g.dw_name, g.gg_name, g.color_name", "jxc_khjhsp l" + goods,
                     "l.gl_djh=?", " order by l.id", number);
    // Gives one row for each material of a product, with the product's columns repeated. Because
    // of the inner join, a product without materials has no row. The material's goods come through
    // a second join, m, under names such as gname so that they do not clash with the product's
    // g_name. Ordering by l.id first keeps the materials of a product together.
    if (key == "JG")
        return lines(
            "l.*, g.g_name, g.dw_name, g.gg_name, p.g_sn as gsn, p.pl_gsn, p.pl_sl, p.pl_dj, p.pl_cb, "
            "p.pl_zsl, p.pl_zcb, p.pl_note, m.g_name as gname, m.dw_name as dwname, m.gg_name as ggnme, "
            "m.g_bz",
            "jxc_scjgdlb l join jxc_scjgdpl p on p.gl_djh=l.gl_djh and p.g_sn=l.g_sn" + goods +
                " left join jxc_goods m on m.g_sn=p.pl_gsn",
            "l.gl_djh=?", " order by l.id, p.id", number);
    // Both kinds keep their lines in one table, and the document number alone tells them apart.
    // The same holds for LY, LT and LF below.
    if (key == "SC" || key == "ST")
        return lines("l.*, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sptm", "jxc_scrksp l" + goods,
                     "l.gl_djh=?", " order by l.id", number);
    if (key == "JR")
        return lines("l.*, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sptm", "jxc_jgrksp l" + goods,
                     "l.gl_djh=?", " order by l.id", number);
    if (key == "LY" || key == "LT" || key == "LF")
        return lines("l.*, g.g_name, g.dw_name, g.gg_name, g.color_name", "jxc_bmlysp l" + goods,
                     "l.gl_djh=?", " order by l.id", number);
    // Built like JG, with one row for each product and material, and with the colours of both
    // added.
    if (key == "WF")
        return lines(
            "l.*, g.g_name, g.dw_name, g.gg_name, g.color_name, p.g_sn as gsn, p.pl_gsn, p.pl_sl, "
            "p.pl_dj, p.pl_cb, p.pl_zsl, p.pl_zcb, p.pl_note, m.g_name as gname, m.dw_name as dwname, "
            "m.gg_name as ggnme, m.color_name as colorname",
            "jxc_wfjgd l join jxc_wfjgdpl p on p.gl_djh=l.gl_djh and p.g_sn=l.g_sn" + goods +
                " left join jxc_goods m on m.g_sn=p.pl_gsn",
            "l.gl_djh=?", " order by l.id, p.id", number);
    // The order line is found through gl_djh2 and the goods code to bring in its quantity and
    // price. The left join keeps a received line that has no order line.
    if (key == "WS")
        return lines("l.*, g.g_name, g.dw_name, g.gg_name, g.color_name, w.wf_sl, w.wf_dj",
                     "jxc_wfshd l left join jxc_wfjgd w on w.gl_djh=l.gl_djh2 and w.g_sn=l.g_sn" + goods,
                     "l.gl_djh=?", " order by l.id", number);
    // The goods are matched by pl_gsn here, so the shared goodsJoin, which matches on g_sn, cannot
    // be used.
    if (key == "WT")
        return lines("l.*, g.g_name, g.dw_name, g.gg_name, g.color_name",
                     "jxc_wftzdpl l left join jxc_goods g on g.g_sn=l.pl_gsn", "l.gl_djh=?", " order by l.id",
                     number);
    // An unknown key yields an empty statement, so a new kind's printLines needs a branch above
    // before its lines can be opened.
    return db::Statement();
}

// Sets variables only; the template, the lines and the output are the caller's work. A code that
// matches no branch leaves the report unchanged.
void printBill(report::Report& report, const QString& number, const QString& code) {
    Setter set(report);
    // Clearing comes first, as it would otherwise wipe the company's texts again. Branches that do
    // not call this add to the variables the report already holds.
    const auto clearWithCompany = [&] {
        report.clearVariables();
        set.company();
    };
    // The comparison uses the printType of the registered kind, since code is a print code and not
    // a kind such as CJ.
    const auto trade = std::find_if(std::begin(tradeBills), std::end(tradeBills), [&](const TradeBill& bill) {
        return code == business::documentKind(bill.kind)->printType;
    });
    if (trade != std::end(tradeBills)) {
        clearWithCompany();
        printTradeBill(set, *trade, number);
    } else if (code == "kcdb") {
        set("yf", moneyToChinese(schema::getValue(db::Statement(
                      "select sum(l.db_sl*g.g_sj) from jxc_dbsp l left join jxc_goods g on g.g_sn=l.g_sn "
                      "where l.gl_djh=?",
                      {number}))));
        // The warehouse table is joined twice, as o and i, because a transfer names both the
        // warehouse the goods leave and the one they enter.
        const HeaderRow row(db::Statement(
            "select h.*, u.u_name, o.ck_name as out_name, i.ck_name as in_name from jxc_kcdbd h "
            "left join jxc_user u on u.u_sn=h.u_sn left join jxc_ckxx o on o.ck_sn=h.ck_out "
            "left join jxc_ckxx i on i.ck_sn=h.ck_in where h.gl_djh=?",
            {number}));
        set.fields(row, {{"jhDate", "db_dbrq"},
                         {"uName", "u_name"},
                         {"ckOut", "out_name"},
                         {"ckIn", "in_name"},
                         {"Note", "db_note"}});
    } else if (code == "spcf") {
        printSplitOrBundle(set, number, "jxc_cfd", "cf");
    } else if (code == "spkb") {
        printSplitOrBundle(set, number, "jxc_kbd", "kb");
    } else if (code == "spbs") {
        printLossOrOverflow(set, number, "jxc_bsd", "bs_bsrq", "bs_note", "商品报损单");
    } else if (code == "spby") {
        printLossOrOverflow(set, number, "jxc_byd", "by_byrq", "by_note", "商品报溢单");
    } else if (code == "cgrk" || code == "spck") {
        clearWithCompany();
        const bool receipt = code == "cgrk";
        // Both texts have the same shape and give the lowest id if a number occurs more than once.
        // The row then holds rk_ or ck_ columns depending on the table, which is why the date and
        // note names below are chosen by the same flag.
        const HeaderRow row(db::Statement(
            receipt ? "select h.*, u.u_name, c.ck_name from jxc_rkd h left join jxc_user u on u.u_sn=h.u_sn "
                      "left join jxc_ckxx c on c.ck_sn=h.ck_sn where h.gl_djh=? order by h.id limit 1"
                    : "select h.*, u.u_name, c.ck_name from jxc_ckd h left join jxc_user u on u.u_sn=h.u_sn "
                      "left join jxc_ckxx c on c.ck_sn=h.ck_sn where h.gl_djh=? order by h.id limit 1",
            {number}));
        set.fields(row, {{"ckName", "ck_name"},
                         {"jhDate", receipt ? "rk_rq" : "ck_rq"},
                         {"Note", receipt ? "rk_note" : "ck_note"},
                         {"uName", "u_name"}});
        // A receipt belongs to a supplier and an issue to a customer. Only the issue sets chkName.
        if (receipt) {
            set.supplier(row["ghs_sn"], false);
        } else {
            set.customer(row["kh_sn"], false);
            set("chkName", row["ck_checker"]);
        }
    } else if (code == "kcpd") {
        const HeaderRow row(
            db::Statement("select h.pd_rq, h.pd_note, c.ck_name, u.u_name from jxc_kcpd h left join "
                          "jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
                          "where h.gl_djh=? order by h.id limit 1",
                          {number}));
        set.fields(row,
                   {{"jhDate", "pd_rq"}, {"Note", "pd_note"}, {"ckName", "ck_name"}, {"uName", "u_name"}});
    } else if (code == "khjh") {
        clearWithCompany();
        // Both directions share this table, and the title depends on the number alone: one
        // starting with HH prints as 还货, any other as 借货.
        const HeaderRow row = header("jxc_khjh", "gl_djh", number);
        set("djName", number.startsWith("HH") ? "还货" : "借货");
        set.fields(row,
                   {{"ckName", "ck_name"}, {"jhDate", "jh_rq"}, {"Note", "jh_note"}, {"uName", "u_name"}});
        set.customer(row["kh_sn"], false);
    } else if (code == "JG") {
        const HeaderRow row = header("jxc_scjgd", "gl_djh", number, true);
        set.fields(
            row, {{"ckName", "ck_name"}, {"uName", "u_name"}, {"jhDate", "jg_scrq"}, {"deName", "de_name"}});
        // The totals come from the product table and not from the printed lines, where a product
        // is repeated for each material. A product of 10 with three materials counts as 10 here,
        // while adding up the printed rows would give 30.
        const HeaderRow totals(db::Statement("select sum(jg_sl) as zsl, sum(jg_zcb) as zcb, sum(jg_bfsl) as "
                                             "bfsl from jxc_scjgdlb where gl_djh=?",
                                             {number}));
        set.fields(totals, {{"zsl", "zsl"}, {"zcb", "zcb"}, {"bfsl", "bfsl"}});
    } else if (code == "SC") {
        const HeaderRow row = header("jxc_scrkd", "gl_djh", number, true);
        set.fields(row, {{"ckName", "ck_name"},
                         {"uName", "u_name"},
                         {"jhDate", "sc_rq"},
                         {"deName", "de_name"},
                         {"Note", "sc_note"}});
    } else if (code == "JR") {
        // The header is read without a department, so deName is set to empty text afterwards; a
        // template shared with SC then still finds the variable.
        const HeaderRow row = header("jxc_jgrkd", "gl_djh", number);
        set.fields(row,
                   {{"ckName", "ck_name"}, {"uName", "u_name"}, {"jhDate", "sc_rq"}, {"Note", "sc_note"}});
        set("deName", QString());
    } else if (code == "LY") {
        const HeaderRow row = header("jxc_bmlyd", "gl_djh", number, true);
        set.fields(row, {{"ckName", "ck_name"},
                         {"uName", "u_name"},
                         {"jhDate", "ly_rq"},
                         {"deName", "de_name"},
                         {"Note", "ly_note"},
                         {"chker", "ly_checker"}});
    } else if (code == "WF") {
        // jxc_wfjgd holds one row for each product, and openBillLines reads the same table for the
        // lines. The header fields are therefore taken from the row with the lowest id.
        const HeaderRow row(db::Statement(
            "select h.*, u.u_name, d.de_name from jxc_wfjgd h left join jxc_user u on u.u_sn=h.u_sn "
            "left join jxc_dept d on d.de_sn=h.de_sn where h.gl_djh=? order by h.id limit 1",
            {number}));
        set("gldjh", number);
        // The department goes out as de_name here and for WS, whereas JG, SC and LY use deName; a
        // template must use the matching spelling.
        set.fields(row,
                   {{"uName", "u_name"}, {"jhDate", "wf_fdrq"}, {"de_name", "de_name"}, {"Note", "wf_note"}});
        // Adds up all rows of the number, since the header row above covers just one product.
        const HeaderRow totals(db::Statement(
            "select sum(wf_sl) as zsl, sum(wf_yfje) as zfy from jxc_wfjgd where gl_djh=?", {number}));
        set("zsl", totals["zsl"]);
        set("zfy", totals["zfy"]);
        set.supplier(row["ghs_sn"], false);
        set.company();
    } else if (code == "WS") {
        // User, department and supplier come from the order that the receipt refers to, not from
        // the receipt itself. The join to the order is an inner one, so without a matching order
        // line these header texts are empty.
        const HeaderRow row(db::Statement(
            "select r.ws_shrq, r.ws_note, c.ck_name, u.u_name, d.de_name, w.ghs_sn from jxc_wfshd r "
            "join jxc_wfjgd w on w.gl_djh=r.gl_djh2 and w.g_sn=r.g_sn left join jxc_ckxx c on "
            "c.ck_sn=r.ck_sn "
            "left join jxc_user u on u.u_sn=w.u_sn left join jxc_dept d on d.de_sn=w.de_sn "
            "where r.gl_djh=? order by r.id, w.id limit 1",
            {number}));
        set("gldjh", number);
        set.fields(row, {{"uName", "u_name"},
                         {"de_name", "de_name"},
                         {"ckName", "ck_name"},
                         {"Note", "ws_note"},
                         {"jhDate", "ws_shrq"}});
        set.supplier(row["ghs_sn"], false);
        set.company();
    } else if (code == "WT") {
        // The supplier's code is read from this header itself, so no order has to be joined as for
        // WS.
        const HeaderRow row = header("jxc_wftzd", "gl_djh", number);
        set("gldjh", number);
        set.fields(row,
                   {{"uName", "u_name"}, {"jhDate", "wt_rq"}, {"ckName", "ck_name"}, {"Note", "wt_note"}});
        set.supplier(row["ghs_sn"], false);
        set.company();
    }
}

// Sales, sales returns and transfers take their template from the settings, before the registry is
// asked and whatever the user's right to see costs. A kind that does not print gives an empty
// name.
QString billTemplate(const QString& kind) {
    const SystemParams& p = systemParams();
    if (kind == "XS") return p.salesTemplate;
    if (kind == "XT") return p.salesReturnTemplate;
    if (kind == "DB") return p.transferTemplate;
    const business::DocumentKind* entry = printedKind(kind);
    if (!entry) return QString();
    // The reduced template needs both conditions: the user may not see cost prices, and the kind
    // has such a template. Otherwise the kind's usual template is used.
    if (!p.canSeeCostPrice && !entry->templateWithoutCost.isEmpty()) return entry->templateWithoutCost;
    return entry->templateWithCost;
}

void printStoredBill(report::Report& report, const QString& number, const QString& kind, BillOutput output) {
    const business::DocumentKind* entry = printedKind(kind);
    if (!entry) return;
    report.loadTemplate(billTemplate(kind));
    // This query must stay open until the output below has returned, because the report reads its
    // lines from it. It is not the QuerySelect that HeaderRow opens and closes while printBill
    // runs.
    db::Query& lines = schema::F_DataModule->query("Q_GoodsPrin");
    schema::openQuery(lines, openBillLines(number, entry->printLines));
    report.bindDataset(entry->printDataset, lines);
    // The lines query is closed again whatever happens while the report runs.
    struct Closer {
        db::Query& query;
        ~Closer() { query.close(); }
    } closer{lines};
    // Comes after the binding and before the output, so the report has both its lines and its
    // header texts when it starts to run.
    printBill(report, number, entry->printType);
    switch (output) {
    case BillOutput::Preview:
        report.showPreview();
        break;
    case BillOutput::Print:
        report.print(report::PrintMode::WithDialog);
        break;
    case BillOutput::PrintWithoutDialog:
        report.print(report::PrintMode::WithoutDialog);
        break;
    }
}

void previewList(const QString& templateName, const QString& datasetName, const db::ResultSet& rows,
                 const QList<QPair<QString, QString>>& texts, const report::Template* builtIn) {
    report::Report list;
    // The built-in layout is a fallback: it is used when no template name was given or when
    // loading left the report empty. A stored template that has content takes precedence.
    if (!templateName.isEmpty()) list.loadTemplate(templateName);
    if (list.isEmpty() && builtIn) list.layout() = *builtIn;
    // The clock is read once for both texts; two readings around midnight could pair the old date
    // with the new time.
    const QDateTime now = QDateTime::currentDateTime();
    // Date and Time are set before the caller's texts, so a text with one of these names is set
    // last.
    list.setVariable("Date", report::quoted(now.toString("yyyy-MM-dd")));
    list.setVariable("Time", report::quoted(now.toString("HH:mm:ss")));
    for (const auto& [name, text] : texts)
        list.setVariable(name, report::quoted(text));
    // The report reads the rows it is bound to while it shows.
    list.bindDataset(datasetName, rows);
    list.showPreview();
}

} // namespace forms
