#pragma once

#include "business/numbering.h"
#include "platform/db/resultset.h"
#include "platform/db/statement.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace till {

// The sale in progress at a till: its working lines are the rows of jxc_lsxssp under the
// sale's number and the operator's name. Every change below is one transaction.
struct SaleContext {
    QString number;       // the XS number shown on the screen; re-issued when another takes it
    QString warehouse;    // ck_sn
    QString customer;     // kh_sn
    QString operatorName; // a_name
    // The key of the till window's hold on the number (see the numbering rule).
    QString holdKey = business::newHoldKey();
    // The number the till last took under its hold: a scan under it writes its line in one
    // statement that finds the number still the sale's, without taking it again.
    QString heldNumber{};
};

// Inside a write transaction: the sale's number by the numbering rule. When another document
// took it since the sale's last line, the sale moves to a free number of today with its lines.
void keepOwnNumber(SaleContext& sale);

// At the till's start: the sale a till of the operator left when its program ended (its lines
// with no document and no hold) becomes the sale in progress, under the till's hold. A sale is
// booked on its checkout's day, so lines of an earlier day move to a number of today. Returns the
// sale's number, empty when nothing was left.
QString takeOverLeftoverSale(SaleContext& sale);

// Daily clean-ups of the till's start.
// Special offers whose end date lies before today lose their offer.
void clearExpiredSpecials(const QDate& today = QDate::currentDate());
// Hung sales of earlier days are deleted unless cs_poshooktoday is off.
void deleteOldHungSales(const QDate& today = QDate::currentDate());
// The index of the goods' names and pinyin codes is merged into one piece, so that a scan reads
// it in few steps however the goods were written since.
void compactGoodsIndex();

// The next XS number of the shared sales tables.
QString nextSaleNumber();

// The goods a typed or scanned code finds in the warehouse, by goods code: with the
// multi-unit switch on a unit bar code, then an extra bar code; otherwise (or when neither
// finds one) every goods whose code, name, pinyin code or bar code contains the code. Each row
// holds the goods' columns, its stock kc_sl and cost kc_cbj, the unit dwname and the bar code
// sptm. One statement.
db::ResultSet findGoods(const QString& warehouse, const QString& code);
// The look-ups of findGoods in the order it runs them, each one used only when those before it
// find nothing; findGoods runs them as one statement (goodsLookupStatement).
QVector<db::Statement> goodsLookupStatements(const QString& warehouse, const QString& code);
db::Statement goodsLookupStatement(const QString& warehouse, const QString& code);

// Adds one of the goods found (a row of findGoods) to the sale: one more on the operator's
// line of the same goods and bar code when repeated scans add up, else a new line.
void addGoodsLine(SaleContext& sale, const db::ResultSet& goods, int row);

// Adds the line of a weighing-scale code; false (nothing written) when no goods with stock in
// the warehouse has the code's goods bar code, or when the code is no scale code.
bool addScaleLine(SaleContext& sale, const QString& code);

// The values of a line panel.
struct LineValues {
    double price = 0;
    double discount = 1;
    double quantity = 1;
};
// A discount outside 0..1 becomes 1, a negative quantity 1, as soon as they are entered.
double boundedDiscount(double discount);
double boundedQuantity(double quantity);
// Writes the panel's values to the line; a price of 0 or less is refused.
void applyLineValues(qlonglong lineId, const LineValues& values);
// The line becomes a gift: its prices and amounts 0, quantity and cost kept.
void setGift(qlonglong lineId);
void deleteLine(qlonglong lineId);
void deleteAllLines(const SaleContext& sale);

// The total of the operator's lines, as the screen shows it: lines rounded to cs_jews places
// first when cs_zjews is on, the sum rounded to 2 places; empty when there are no lines.
QString updateSaleTotal(const SaleContext& sale);
// The unrounded total of the operator's lines other than the reserved goods, shown while a line
// panel is open.
QString panelTotal(const SaleContext& sale);

// The working lines as the line grid shows them, in the order of id: the lines with their goods'
// names (followed by the gift mark) and the stock of the sale's warehouse. Each row also carries
// the count and sum of all the operator's lines (sale_lines, sale_total), so that the screen
// reads its lines and its total at once.
db::Statement saleLinesStatement(const SaleContext& sale);
db::ResultSet saleLines(const SaleContext& sale);
// The total updateSaleTotal gives, read off rows of saleLinesStatement: none when there are no
// rows, or when the lines' amounts are to be rounded first (cs_zjews), which updateSaleTotal does.
std::optional<QString> shownSaleTotal(const db::ResultSet& lines);

} // namespace till
