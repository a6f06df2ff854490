// The rows the benches fill their databases with: warehouses, goods cards, stock rows, partners
// and checked documents, each through one raw prepared insert inside the caller's transaction.
#pragma once

#include "benchshop.h"
#include "business/posting_common.h"

#include <QDate>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// "00000001" for goods 0: the eight-digit codes the goods cards carry.
inline std::string goodsCode(int g) {
    char text[16];
    std::snprintf(text, sizeof text, "%08d", g + 1);
    return text;
}

// The goods' EAN-13 bar code, as the shop's goods carry them.
inline std::string barcode(int g) {
    return shop::ownBarcode(g);
}

// A day of a history spread evenly: index of count over days from first, as "yyyy-MM-dd".
inline std::string spreadDay(const QDate& first, long long index, long long count, int days) {
    return first.addDays(index * days / count).toString("yyyy-MM-dd").toStdString();
}

// A number a goods card carries, by the goods' index.
struct GoodsNumber {
    const char* column;
    std::function<double(int)> value;
};

// The goods cards of the document benches: goods g has the code goodsCode(g), the shop's name
// and pinyin code of goods g, the unit 个, the size and model "规格<g % 97>", the colour 红, the
// bar code barcode(g), the class 100001 and is in use; the numbers given fill the columns named.
inline void fillGoods(int count, const std::vector<GoodsNumber>& numbers) {
    std::string columns, marks;
    for (const GoodsNumber& n : numbers) {
        columns += std::string(", ") + n.column;
        marks += ", ?";
    }
    Raw goods(("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sptm, gc_sn, "
               "g_jy" +
               columns + ") values (?, ?, ?, '个', ?, '红', ?, '100001', 0" + marks + ")")
                  .c_str());
    for (int g = 0; g < count; ++g) {
        goods.text(1, goodsCode(g))
            .text(2, shop::goodsName(g))
            .text(3, shop::pinyinCode(g))
            .text(4, "规格" + std::to_string(g % 97))
            .text(5, barcode(g));
        for (size_t i = 0; i < numbers.size(); ++i)
            goods.number(int(6 + i), numbers[i].value(g));
        goods.run();
    }
}

// The stock rows of the picker benches: every goods in one of the two warehouses by turns with
// g % 300, every third also in the other with g % 77, at a cost of 2.
inline void fillAlternateStock(int count, const std::vector<Warehouse>& two) {
    Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, ?, ?, 2)");
    for (int g = 0; g < count; ++g) {
        const std::string code = goodsCode(g);
        stock.text(1, code).text(2, two[g % 2].code).number(3, g % 300).number(4, g % 300).run();
        if (g % 3 == 0)
            stock.text(1, code).text(2, two[1 - g % 2].code).number(3, g % 77).number(4, g % 77).run();
    }
}

// Checked documents of equal length over the goods: document d goes to partner d % partners and
// to the warehouse that changes every `partners` documents, its line l takes the goods
// (d * lines + l) * 7919 % goodsCount, 1 + l of them at 5. The header's insert binds the number,
// the date, the partner and the warehouse; the line's the number, the goods, the quantity and the
// amount.
struct CheckedDocuments {
    const char* headerSql;
    const char* lineSql;
    const char* prefix;
    int documents, lines, partners, goodsCount;
    std::function<std::string(int)> partnerCode;
    std::vector<Warehouse> warehouses;
};

inline void fillCheckedDocuments(const CheckedDocuments& fill) {
    Raw header(fill.headerSql);
    Raw line(fill.lineSql);
    for (int d = 0; d < fill.documents; ++d) {
        const std::string number = fill.prefix + std::to_string(2400000000LL + d);
        header.text(1, number)
            .text(2, "2025-01-01")
            .text(3, fill.partnerCode(d % fill.partners))
            .text(4, fill.warehouses[(d / fill.partners) % fill.warehouses.size()].code)
            .run();
        for (int l = 0; l < fill.lines; ++l) {
            const long long spread = (long long)(d * fill.lines + l) * 7919 % fill.goodsCount;
            line.text(1, number)
                .text(2, goodsCode(int(spread)))
                .number(3, 1 + l)
                .number(4, 5.0 * (1 + l))
                .run();
        }
    }
}

// The customers of the sales pickers: 200000 up, named "客户c", of the type 1000 and in use.
inline std::string pickerCustomer(int c) {
    return std::to_string(200000 + c);
}

// The history the sales and return pickers read: the two warehouses, the customers, goods with
// sale and retail prices, stock and sales popularity, their stock rows, and the checked sales.
inline void fillSalesPickerHistory(int goodsCount, int documents, int lines, int customers) {
    rawExec("begin");
    fillWarehouses(twoWarehouses());
    Raw customer("insert into jxc_khxx (kh_sn, kh_name, kt_sn, kh_forbid) values (?, ?, '1000', 0)");
    for (int c = 0; c < customers; ++c)
        customer.text(1, pickerCustomer(c)).text(2, "客户" + std::to_string(c)).run();
    fillGoods(goodsCount, {{"g_sj", [](int g) { return 3.5 + g % 50; }},
                           {"g_lsj", [](int g) { return 4.0 + g % 50; }},
                           {"g_kc", [](int g) { return g % 300; }},
                           {"g_xspl", [](int g) { return g % 1000; }}});
    fillAlternateStock(goodsCount, twoWarehouses());
    fillCheckedDocuments(
        {"insert into jxc_lsxsd (gl_djh, ls_xsrq, kh_sn, ck_sn, ls_status, ls_yfje, ls_dhbz) "
         "values (?, ?, ?, ?, 1, 100, 0)",
         "insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_dj, ls_zje) values (?, ?, ?, 5, ?)", "XS",
         documents, lines, customers, goodsCount, pickerCustomer, twoWarehouses()});
    rawExec("commit");
}

// The suppliers of the purchase picker: "S100" up.
inline std::string pickerSupplier(int s) {
    return "S" + std::to_string(100 + s);
}

// The history the purchase picker reads: the two warehouses, goods with purchase prices, stock
// and purchase popularity, their stock rows, and the checked purchases.
inline void fillPurchasePickerHistory(int goodsCount, int documents, int lines, int suppliers) {
    rawExec("begin");
    fillWarehouses(twoWarehouses());
    fillGoods(goodsCount, {{"g_jj", [](int g) { return 1.5 + g % 50; }},
                           {"g_kc", [](int g) { return g % 300; }},
                           {"g_cgpl", [](int g) { return g % 1000; }}});
    fillAlternateStock(goodsCount, twoWarehouses());
    fillCheckedDocuments({"insert into jxc_jhd (j_sn, j_jhrq, ghs_sn, ck_sn, j_status, j_yfje) values (?, ?, "
                          "?, ?, 1, 100)",
                          "insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_dj, jh_je) values (?, ?, ?, 5, ?)",
                          "CJ", documents, lines, suppliers, goodsCount, pickerSupplier, twoWarehouses()});
    rawExec("commit");
}

// A kind of checked document as a history writes it: the number's prefix and the ledger's flag.
struct DocumentKind {
    const char* prefix;
    const char* flag;
};

// The checked documents of the document queries, in one warehouse over two years from
// 2024-01-01; every returnsEvery-th is a return, its quantities and amounts negative; line l of
// document d takes goods (d * lines + l) * 7 % goodsCount ("G000001" up, named "商品g"), 1 + l of
// them at 5, each line in the stock ledger. The header inserts bind the number, the date, the
// partner, the warehouse and the check date; the ledger's binds the flag, the number, the date
// twice, the goods, its name, the quantity, the amount twice, the warehouse, the partner and its
// name, then for each of perUnit the quantity times it.
struct QueryHistory {
    int documents, returnsEvery, lines, goodsCount, partners;
    std::string warehouse;
    DocumentKind document, giveBack;
    std::function<std::string(int)> partnerCode;
    std::string partnerName;
    std::vector<double> perUnit;
};

inline std::string queryGoodsCode(int g) {
    char text[16];
    std::snprintf(text, sizeof text, "G%06d", g + 1);
    return text;
}

inline void fillQueryHistory(const QueryHistory& fill, Raw& document, Raw& giveBack, Raw& ledger) {
    const QDate firstDay(2024, 1, 1);
    for (int d = 0; d < fill.documents; ++d) {
        const bool isReturn = d % fill.returnsEvery == fill.returnsEvery - 1;
        const DocumentKind& kind = isReturn ? fill.giveBack : fill.document;
        const QDate day = firstDay.addDays(d * 730 / fill.documents);
        const std::string date = day.toString("yyyy-MM-dd").toStdString();
        const std::string number =
            kind.prefix + day.toString("yyMMdd").toStdString() + std::to_string(10001 + d % 1000);
        const std::string partner = fill.partnerCode(d % fill.partners);
        Raw& header = isReturn ? giveBack : document;
        header.text(1, number).text(2, date).text(3, partner).text(4, fill.warehouse).text(5, date).run();
        for (int l = 0; l < fill.lines; ++l) {
            const int g = (d * fill.lines + l) * 7 % fill.goodsCount;
            const double quantity = (isReturn ? -1 : 1) * (1 + l);
            ledger.text(1, kind.flag)
                .text(2, number)
                .text(3, date)
                .text(4, date)
                .text(5, queryGoodsCode(g))
                .text(6, "商品" + std::to_string(g))
                .number(7, quantity)
                .number(8, 5 * quantity)
                .number(9, 5 * quantity)
                .text(10, fill.warehouse)
                .text(11, partner)
                .text(12, fill.partnerName + std::to_string(d % fill.partners));
            for (size_t i = 0; i < fill.perUnit.size(); ++i)
                ledger.number(int(13 + i), fill.perUnit[i] * quantity);
            ledger.run();
        }
    }
}

// A year of a shop's history up to yesterday in its one warehouse, as its postings left it:
// `documents` checked sales of `lines` lines each to the counter customer, paid in cash, spread
// evenly over the 365 days (every other one rung up at a till, with the till's header and lines
// too); each line in the stock ledger with the goods' stock, average cost and stock value after
// it, each document a row of the cash journal with the account's running balance and a row of the
// customer's ledger (paid as due, its balance 0). Line l of document d sells the goods
// (d * lines + l) * 7919 % goodsCount, 1 + l % 3 of them at its retail price; the goods' stock after
// the year is `stock` (as their stock rows say). Written through the postings' own row lists,
// a block of documents a statement on either engine, inside the caller's transaction.
struct ShopYear {
    int documents = 36500;
    int lines = 5;
    int goodsCount = 5000;
    std::string warehouse = "100001", warehouseName = "主仓库", customer = "100001",
                customerName = "普通客户";
    std::string salesperson = "200001", salespersonName = "营业员1", account = "现金";
    std::vector<std::string> cashiers{"收银1", "收银2", "收银3"};
    double stock = 1000000;
};

inline void fillShopYear(const ShopYear& fill) {
    using Row = QVector<business::ColumnValue>;
    auto goodsOf = [&](int d, int l) { return int((qint64(d) * fill.lines + l) * 7919 % fill.goodsCount); };
    auto quantityOf = [](int l) { return double(1 + l % 3); };
    // The goods' stock before the year: what it sold on top of what it has after.
    std::vector<double> stock(size_t(fill.goodsCount), fill.stock);
    for (int d = 0; d < fill.documents; ++d)
        for (int l = 0; l < fill.lines; ++l)
            stock[size_t(goodsOf(d, l))] += quantityOf(l);
    const QDate first = QDate::currentDate().addDays(-365);
    const QString warehouse = text(fill.warehouse), customer = text(fill.customer);
    const QString account = text(fill.account), salesperson = text(fill.salesperson);
    constexpr int perBlock = 1000;
    double cash = 0;
    int serial = 0;
    QDate lastDay;
    for (int from = 0; from < fill.documents; from += perBlock) {
        QVector<Row> headers, lines, tillHeaders, tillLines, ledger, journal, partner;
        for (int d = from; d < std::min(fill.documents, from + perBlock); ++d) {
            const QDate day = first.addDays(int(qint64(d) * 365 / fill.documents));
            serial = day == lastDay ? serial + 1 : 0;
            lastDay = day;
            const QString number = text(shop::historySaleNumber(day, serial));
            const QString date = day.toString("yyyy-MM-dd");
            const QString cashier = text(fill.cashiers[size_t(d) % fill.cashiers.size()]);
            const bool till = d % 2 == 0;
            double due = 0;
            for (int l = 0; l < fill.lines; ++l) {
                const int g = goodsOf(d, l);
                const QString code = text(shop::goodsCode(g));
                const double price = shop::retailPrice(g), cost = shop::costPrice(g),
                             quantity = quantityOf(l);
                const double amount = price * quantity;
                due += amount;
                double& left = stock[size_t(g)];
                left -= quantity;
                lines.append({{"gl_djh", number},
                              {"g_sn", code},
                              {"ls_dj", price},
                              {"ls_sl", quantity},
                              {"ls_cksl", quantity},
                              {"ls_zsl", quantity},
                              {"ls_zje", amount},
                              {"ls_je", amount},
                              {"ls_dzl", 1},
                              {"ls_zhje", amount},
                              {"a_name", cashier},
                              {"ls_cbj", cost},
                              {"ls_zcb", cost * quantity},
                              {"ls_lsj", price},
                              {"g_zhxs", 1},
                              {"dw_name", "个"},
                              {"g_sptm", text(shop::ownBarcode(g))},
                              {"t_zp", ""},
                              {"ls_dhbz", 1}});
                if (till)
                    tillLines.append({{"gl_djh", number},
                                      {"g_sn", code},
                                      {"pos_dj", price},
                                      {"pos_sl", quantity},
                                      {"pos_zsl", quantity},
                                      {"pos_zje", amount},
                                      {"pos_dzl", 1},
                                      {"pos_zhje", amount},
                                      {"a_name", cashier},
                                      {"pos_cbj", cost},
                                      {"pos_zcb", cost * quantity},
                                      {"pos_lsj", price},
                                      {"dw_name", "个"},
                                      {"g_sptm", text(shop::ownBarcode(g))},
                                      {"g_zhxs", 1},
                                      {"t_zp", ""}});
                ledger.append({{"gl_flag", "xs"},
                               {"gl_djh", number},
                               {"gl_kdrq", date},
                               {"g_sn", code},
                               {"g_name", text(shop::goodsName(g))},
                               {"g_jm", text(shop::pinyinCode(g))},
                               {"dw_name", "个"},
                               {"ck_sn", warehouse},
                               {"ck_name", text(fill.warehouseName)},
                               {"ghs_sn", customer},
                               {"ghs_name", text(fill.customerName)},
                               {"u_name", text(fill.salespersonName)},
                               {"gl_dj", price},
                               {"gl_sl", quantity},
                               {"gl_zje", amount},
                               {"gl_je", amount},
                               {"gl_lsj", price},
                               {"gl_lr", amount - cost * quantity},
                               {"gl_cbj", cost},
                               {"gl_zcb", cost * quantity},
                               {"gl_kc", left},
                               {"gl_pjjj", cost},
                               {"gl_kczje", left * cost},
                               {"a_name", cashier},
                               {"gl_checker", cashier},
                               {"gl_chkrq", date}});
            }
            cash += due;
            headers.append({{"gl_djh", number},
                            {"kh_sn", customer},
                            {"ck_sn", warehouse},
                            {"u_sn", salesperson},
                            {"a_name", cashier},
                            {"ls_note", ""},
                            {"ls_sfje", due},
                            {"ls_xsrq", date},
                            {"ls_yfje", due},
                            {"ls_yhje", 0},
                            {"ls_th", 0},
                            {"ls_qk", 0},
                            {"ls_jsfs", 1},
                            {"ls_kmmc", account},
                            {"ls_status", 1},
                            {"ls_checker", cashier},
                            {"ls_chkrq", date},
                            {"ls_dhbz", 1}});
            if (till)
                tillHeaders.append({{"gl_djh", number},
                                    {"pos_xsrq", date + " 09:00:00"},
                                    {"kh_sn", customer},
                                    {"ck_sn", warehouse},
                                    {"pos_yfje", due},
                                    {"pos_sfje", due},
                                    {"a_name", cashier},
                                    {"u_sn", salesperson},
                                    {"pos_xj", due},
                                    {"pos_zlje", 0},
                                    {"pos_mlje", 0},
                                    {"pos_note", ""}});
            journal.append({{"xj_rq", date},
                            {"gl_djh", number},
                            {"xj_dlx", "商品销售"},
                            {"xj_je", due},
                            {"u_name", text(fill.salespersonName)},
                            {"ghs_name", text(fill.customerName)},
                            {"ghs_sn", customer},
                            {"ck_name", text(fill.warehouseName)},
                            {"xj_kmmc", account},
                            {"xj_note", ""},
                            {"a_name", cashier},
                            {"xj_chk", "1"},
                            {"xj_ljje", cash}});
            partner.append({{"k_ghskh", customer},
                            {"a_name", cashier},
                            {"u_sn", salesperson},
                            {"k_fkfs", account},
                            {"k_sfje", due},
                            {"k_yhje", 0},
                            {"k_qcje", 0},
                            {"k_yfje", due},
                            {"k_ljje", 0},
                            {"k_type", "kh"},
                            {"k_djlx", "XS"},
                            {"k_djtxt", "商品销售单"},
                            {"k_note", ""},
                            {"k_flag", 1},
                            {"k_rq", date},
                            {"gl_djh", number}});
        }
        business::appendRows("jxc_lsxsd", headers);
        business::appendRows("jxc_lsxssp", lines);
        business::appendRows("jxc_posxsd", tillHeaders);
        business::appendRows("jxc_posxssp", tillLines);
        business::appendRows("jxc_goodslist", ledger);
        business::appendRows("jxc_xjyh", journal);
        business::appendRows("jxc_ysyfk", partner);
    }
}

} // namespace bench
