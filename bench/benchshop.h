// The shop every bench fills: goods as a shop has them after a year (names of 10-30 characters
// with brands, model numbers and sizes, a third of them with a model number of 8 to 12 digits, pinyin codes
// of 4-12 letters, 13-digit EAN bar codes with their check digit, 8-digit goods codes), their stock rows in
// the warehouses, and a year of till sales with their checked sales documents, stock-ledger rows and cash
// journal. Every value is a function of the goods' or the sale's index, so a bench can name the row it looks
// up.
#pragma once

#include "benchsupport.h"

#include <QDate>
#include <QDateTime>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Warehouse {
    std::string code, name;
};

// The two warehouses most benches move goods between.
inline const std::vector<Warehouse>& twoWarehouses() {
    static const std::vector<Warehouse> both{{"100001", "一号仓"}, {"100002", "二号仓"}};
    return both;
}

// count warehouses with the codes 100001 up, named "仓库1" up.
inline std::vector<Warehouse> numberedWarehouses(int count) {
    std::vector<Warehouse> all;
    for (int w = 0; w < count; ++w)
        all.push_back({std::to_string(100001 + w), "仓库" + std::to_string(w + 1)});
    return all;
}

inline void fillWarehouses(const std::vector<Warehouse>& warehouses) {
    Raw warehouse("insert into jxc_ckxx (ck_sn, ck_name) values (?, ?)");
    for (const Warehouse& w : warehouses)
        warehouse.text(1, w.code).text(2, w.name).run();
}

namespace shop {

// The goods code of goods g: eight digits from 10000001 up.
inline std::string goodsCode(int g) {
    return std::to_string(10000001 + g);
}

// An EAN-13 bar code: the twelve digits followed by their check digit.
inline std::string ean13(long long twelveDigits) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%012lld", twelveDigits);
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[i] - '0') * (i % 2 ? 3 : 1);
    return std::string(digits) + char('0' + (10 - sum % 10) % 10);
}

// Distinct for every g below 10^9: 7919 is prime to 10^9.
inline long long spreadItem(int g) {
    return (g * 7919LL) % 1000000000LL;
}

// The goods' own bar code, its box unit's and its extra one (of a former supplier).
inline std::string ownBarcode(int g) {
    return ean13(690000000000LL + spreadItem(g));
}
inline std::string unitBarcode(int g) {
    return ean13(691000000000LL + spreadItem(g));
}
inline std::string extraBarcode(int g) {
    return ean13(692000000000LL + spreadItem(g));
}

struct Part {
    const char* text;
    const char* pinyin;
};

inline const std::vector<Part>& brands() {
    static const std::vector<Part> all{
        {"康师傅", "KSF"}, {"统一", "TY"},   {"农夫山泉", "NFSQ"}, {"蒙牛", "MN"},
        {"伊利", "YL"},    {"海尔", "HE"},   {"美的", "MD"},       {"格力", "GL"},
        {"小米", "XM"},    {"得力", "DL"},   {"晨光", "CG"},       {"飞利浦", "FLP"},
        {"松下", "SX"},    {"立白", "LB"},   {"心相印", "XXY"},    {"舒肤佳", "SFJ"},
        {"Sony", "SONY"},  {"OPPO", "OPPO"}, {"三只松鼠", "SZSS"}, {"良品铺子", "LPPZ"}};
    return all;
}

inline const std::vector<Part>& products() {
    static const std::vector<Part> all{
        {"红烧牛肉面", "HSNRM"}, {"矿泉水", "KQS"},    {"纯牛奶", "CNN"}, {"电饭煲", "DFB"},
        {"空调扇", "KTS"},       {"充电宝", "CDB"},    {"中性笔", "ZXB"}, {"剃须刀", "TXD"},
        {"电吹风", "DCF"},       {"洗衣液", "XYY"},    {"抽纸", "CZ"},    {"沐浴露", "MYL"},
        {"酸奶", "SN"},          {"夏威夷果", "XWYG"}, {"插线板", "CXB"}, {"保温杯", "BWB"},
        {"蓝牙耳机", "LYEJ"},    {"乳胶手套", "RJST"}, {"猪肉脯", "ZRP"}, {"料理机", "LLJ"}};
    return all;
}

// Model numbers and sizes as labels print them: letters, digits, dots, dashes and signs.
inline std::string modelOf(int g) {
    const int n = int(spreadItem(g) % 1000003);
    switch (g % 6) {
    case 0:
        return "MX-" + std::to_string(1000 + n % 9000);
    case 1:
        return "KF-" + std::to_string(20 + n % 80) + "GW";
    case 2:
        return std::to_string(100 + n % 900) + "ml×" + std::to_string(6 + n % 19);
    case 3:
        return std::to_string(1 + n % 9) + "." + std::to_string(n % 10) + "L";
    case 4:
        return std::to_string(50 + n % 450) + "g×" + std::to_string(2 + n % 9) + "袋";
    default:
        return "Pro" + std::to_string(n % 100) + " " + std::to_string(500 + n % 2500) + "W";
    }
}

// A maker's model number of 8 to 12 digits, as parts and appliances carry them.
inline std::string longModelOf(int g) {
    const int digits = 8 + g % 5;
    long long first = 1;
    for (int i = 1; i < digits; ++i)
        first *= 10;
    return std::to_string(first + (spreadItem(g) * 104729LL) % (9 * first));
}

// A name of 10 to 30 characters: brand, product, model or size (a third of them a model number
// of 8 to 12 digits), and every 500th a batch number.
inline std::string goodsName(int g) {
    const Part& brand = brands()[g % brands().size()];
    const Part& product = products()[(g / int(brands().size())) % products().size()];
    std::string name =
        std::string(brand.text) + product.text + " " + (g % 3 == 2 ? longModelOf(g) : modelOf(g));
    if (g % 500 == 7) name += " 批" + std::to_string(202400 + g % 100);
    QString text = QString::fromStdString(name);
    while (text.size() < 10)
        text += "装";
    return text.left(30).toStdString();
}

// The pinyin code of 4 to 12 letters: the brand's and the product's initials and the model's
// first letter.
inline std::string pinyinCode(int g) {
    const Part& brand = brands()[g % brands().size()];
    const Part& product = products()[(g / int(brands().size())) % products().size()];
    std::string code = std::string(brand.pinyin) + product.pinyin;
    const std::string model = modelOf(g);
    if (!model.empty() && model[0] >= 'A' && model[0] <= 'Z') code += model[0];
    while (code.size() < 4)
        code += 'X';
    return code.substr(0, 12);
}

inline double retailPrice(int g) {
    return 2.5 + (g * 37 % 2000) / 10.0;
}
inline double costPrice(int g) {
    return retailPrice(g) * 0.7;
}

struct Goods {
    int count = 20000;
    // Each goods has a stock row in every warehouse: 20,000 goods in 5 are 100,000 stock rows.
    std::vector<Warehouse> warehouses = numberedWarehouses(5);
    double stock = 100000; // in each warehouse, so that a year of sales leaves stock
    bool units = true;     // a box unit of 12 with its bar code, and an extra bar code
};

// The goods (with the reserved goods 00000000 the till keeps for its round-off), their stock rows
// and units; inside the caller's transaction.
inline void fillGoods(const Goods& fill) {
    fillWarehouses(fill.warehouses);
    Raw goods("insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, dw_name, gg_name, color_name, gc_sn, g_jy, "
              "g_jj, g_sj, g_lsj, g_pjjj, g_cbj, g_kc, g_cgpl, g_xspl) values (?, ?, ?, ?, '个', ?, '', "
              "'100001', 0, ?, ?, ?, ?, ?, ?, 0, 0)");
    Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, 0)");
    Raw unit(
        "insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) values (?, '箱', ?, 12, ?, ?)");
    Raw extra("insert into jxc_goodstm (g_sn, g_sptm) values (?, ?)");
    goods.text(1, "00000000").text(2, "优惠商品").text(3, "YHSP").text(4, "").text(5, "");
    goods.number(6, 0).number(7, 0).number(8, 0).number(9, 0).number(10, 0).number(11, 0).run();
    for (const Warehouse& w : fill.warehouses)
        stock.text(1, "00000000").text(2, w.code).number(3, 0).number(4, 0).number(5, 0).run();
    const double total = fill.stock * double(fill.warehouses.size());
    for (int g = 0; g < fill.count; ++g) {
        const std::string code = goodsCode(g);
        goods.text(1, code).text(2, goodsName(g)).text(3, pinyinCode(g)).text(4, ownBarcode(g));
        goods.text(5, modelOf(g)).number(6, costPrice(g)).number(7, retailPrice(g)).number(8, retailPrice(g));
        goods.number(9, costPrice(g)).number(10, costPrice(g)).number(11, total).run();
        for (const Warehouse& w : fill.warehouses)
            stock.text(1, code)
                .text(2, w.code)
                .number(3, fill.stock)
                .number(4, fill.stock)
                .number(5, costPrice(g))
                .run();
        if (!fill.units) continue;
        unit.text(1, code)
            .text(2, unitBarcode(g))
            .number(3, 12 * retailPrice(g))
            .number(4, 12 * retailPrice(g))
            .run();
        extra.text(1, code).text(2, extraBarcode(g)).run();
    }
}

// A year of till sales up to yesterday: sale s on day s * 365 / sales of the year, by one of the
// cashiers in turn, of `lines` goods spread over the goods, each 1 at its retail price, paid in
// cash. Each writes what a checkout writes: the till header and lines, the checked sales document
// with its lines (the till's working lines, kept), a stock-ledger row per line and the cash
// journal's row.
struct TillHistory {
    int sales = 100000, lines = 10, goods = 20000;
    std::string warehouse = "100001";
    double stock = 100000; // the goods' stock in the warehouse before the year
    std::vector<std::string> cashiers{"收银一", "收银二", "收银三"};
};

inline std::string historySaleNumber(const QDate& day, int serial) {
    return "XS" + day.toString("yyMMdd").toStdString() + std::to_string(10001 + serial);
}

inline void fillTillHistory(const TillHistory& fill) {
    Raw tillHeader(
        "insert into jxc_posxsd (gl_djh, pos_xsrq, kh_sn, ck_sn, pos_yfje, pos_sfje, a_name, u_sn, "
        "pos_xj, pos_zlje, pos_mlje, pos_note) values (?, ?, '100001', ?, ?, ?, ?, '100001', ?, 0, 0, "
        "'')");
    Raw tillLine(
        "insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_dzl, pos_zhje, a_name, "
        "pos_cbj, pos_zcb, pos_lsj, pos_zsl, dw_name, g_sptm, g_zhxs, t_zp) values (?, ?, ?, 1, ?, 1, ?, "
        "?, ?, ?, ?, 1, '个', ?, 1, '')");
    Raw header(
        "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, a_name, ls_sfje, ls_xsrq, ls_yfje, ls_status, "
        "ls_checker, ls_chkrq, ls_kmmc) values (?, '100001', ?, '100001', ?, ?, ?, ?, 1, ?, ?, '现金')");
    Raw line(
        "insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_cksl, ls_zje, ls_je, ls_dzl, ls_zhje, "
        "a_name, ls_cbj, ls_zcb, ls_lsj, ls_zsl, g_zhxs, dw_name, g_sptm, t_zp) values (?, ?, ?, 1, 1, ?, ?, "
        "1, ?, ?, ?, ?, ?, 1, 1, '个', ?, '')");
    Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
        "gl_lr, gl_cbj, gl_zcb, gl_kc, gl_pjjj, gl_kczje, gl_fdmc) values ('xs', ?, ?, ?, ?, 1, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, '99')");
    Raw journal(
        "insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_chk, a_name, xj_ljje) values "
        "(?, ?, '销售', ?, '现金', '1', ?, ?)");
    const QDate first = QDate::currentDate().addDays(-365);
    std::vector<int> sold(fill.goods, 0);
    double cash = 0;
    int serial = 0;
    QDate lastDay;
    for (int s = 0; s < fill.sales; ++s) {
        const QDate day = first.addDays(int(qint64(s) * 365 / fill.sales));
        serial = day == lastDay ? serial + 1 : 0;
        lastDay = day;
        const std::string number = historySaleNumber(day, serial);
        const std::string date = day.toString("yyyy-MM-dd").toStdString();
        const std::string time = QDateTime(day, QTime(8, 0))
                                     .addSecs(serial * 30 % 50000)
                                     .toString("yyyy-MM-dd HH:mm:ss")
                                     .toStdString();
        const std::string& cashier = fill.cashiers[s % fill.cashiers.size()];
        double due = 0;
        for (int l = 0; l < fill.lines; ++l) {
            const int g = int((qint64(s) * fill.lines + l) * 7919 % fill.goods);
            const double price = retailPrice(g), cost = costPrice(g);
            due += price;
            ++sold[g];
            tillLine.text(1, number).text(2, goodsCode(g)).number(3, price).number(4, price).number(5, price);
            tillLine.text(6, cashier)
                .number(7, cost)
                .number(8, cost)
                .number(9, price)
                .text(10, ownBarcode(g))
                .run();
            line.text(1, number).text(2, goodsCode(g)).number(3, price).number(4, price).number(5, price);
            line.number(6, price).text(7, cashier).number(8, cost).number(9, cost).number(10, price);
            line.text(11, ownBarcode(g)).run();
            const double left = fill.stock - sold[g];
            ledger.text(1, number)
                .text(2, date)
                .text(3, goodsCode(g))
                .text(4, fill.warehouse)
                .number(5, price);
            ledger.number(6, price).number(7, price).number(8, price - cost).number(9, cost).number(10, cost);
            ledger.number(11, left).number(12, cost).number(13, left * cost).run();
        }
        tillHeader.text(1, number).text(2, time).text(3, fill.warehouse).number(4, due).number(5, due);
        tillHeader.text(6, cashier).number(7, due).run();
        header.text(1, number).text(2, fill.warehouse).text(3, cashier).number(4, due).text(5, date);
        header.number(6, due).text(7, cashier).text(8, date).run();
        cash += due;
        journal.text(1, date).text(2, number).number(3, due).text(4, cashier).number(5, cash).run();
    }
}

// One goods' stock as a year of history moves it: the n-th movement of a goods is a purchase
// two times in three, at a price that steps through the year, costed at the running average.
struct HistoryStock {
    double stock = 0, value = 0, cost = 5;
};
struct HistoryMove {
    bool purchase;
    double quantity, price, stockBefore, valueBefore;
};
inline HistoryMove moveHistory(HistoryStock& r, int n) {
    HistoryMove m{n % 3 != 2, 0, 5 + (n % 11) * 0.25, r.stock, r.value};
    m.quantity = m.purchase ? 10 + n % 7 : 4 + n % 5;
    if (m.purchase) {
        r.stock += m.quantity;
        r.cost = (r.value + m.quantity * m.price) / r.stock;
    } else {
        r.stock -= m.quantity;
    }
    r.value = r.stock * r.cost;
    return m;
}

} // namespace shop

} // namespace bench
