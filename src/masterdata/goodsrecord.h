#pragma once

#include "masterdata/goodspicture.h"

#include <QString>
#include <array>

namespace masterdata {

// What the goods dialogs enter for one goods row of jxc_goods, under the columns' names.
// Texts are stored trimmed and otherwise as typed.
struct GoodsRecord {
    int gc_cid = 0;
    QString gc_sn;
    QString gc_name;
    QString g_sn;
    QString g_name;
    QString g_lx;
    QString g_sptm;
    QString dw_name;
    QString gg_name;
    QString color_name;
    QString hj_name;
    int g_zdkc = 0;
    double g_jj = 0;
    double g_sj = 0;
    std::array<double, 5> g_sjLevels{}; // g_sj1 … g_sj5
    double g_lsj = 0;
    double g_rgf = 0;
    QString g_sccs;
    QString g_bz;
    bool g_iszp = false;
    int g_tclb = 0; // 0 none, 1 per piece, 2 by share, 3 by profit
    double g_tc = 0;
};

// The texts of the goods type box and the placeholder entries of the pick boxes.
inline constexpr const char* newUnitEntry = "增加新单位...";
inline constexpr const char* newSizeModelEntry = "增加新规格型号...";
inline constexpr const char* newColourEntry = "增加新颜色...";

// The record's goods row read by code (with its class name); g_sn empty when there is none.
struct StoredGoods {
    qlonglong id = 0;
    GoodsRecord record;
};
StoredGoods readGoods(const QString& code);
StoredGoods readGoodsById(qlonglong id);

// The checks of a save, in their order; the refusal text or empty. ownId is the goods being
// modified, 0 for a new goods.
QString goodsRecordRefusal(const GoodsRecord& record, qlonglong ownId);
// Another goods row has the trimmed name.
bool goodsNameTaken(const QString& name, qlonglong ownId);
// The question before booking opening stock at a preset purchase price of 0.
bool asksZeroOpeningPrice(const GoodsRecord& record, double openingStock);
inline constexpr const char* zeroOpeningPriceQuestion =
    "建立期初库存时，预设价格将作为商品成品价格。您确定是否继续保存？\r\n\r\n点击“是”保存数据，点击“否”修改预"
    "设进价。";

struct OpeningStock {
    double quantity = 0; // nothing is booked unless above 0
    QString warehouse;   // ck_sn
};

// Books the goods' opening stock in the warehouse at its preset purchase price: its stock row,
// an opening ("qc") ledger row and the month's totals; inside the caller's transaction.
void bookOpeningStock(const GoodsRecord& record, const OpeningStock& opening);
// What the booking reads for every goods, for a run that books many: today, the month, the
// warehouse's name and the default handler. The run makes the month's stock rows itself
// (business::ensureStockRows) before its first booking.
struct OpeningBooking {
    QString date;
    QString month;
    QString warehouseName;
    QString handlerName;
};
OpeningBooking openingBookingFor(const QString& warehouse);
void bookOpeningStock(const GoodsRecord& record, const OpeningStock& opening, const OpeningBooking& booking);

// Saves a new goods in one transaction: its row, the operator's working units and barcodes
// that pass the checks, and the opening stock; then the picture. Returns a refusal (the
// record's, or one of the picture) and writes nothing when there is one.
QString saveNewGoods(const GoodsRecord& record, const OpeningStock& opening, const PictureChange& picture);

// Saves the changes of a goods row in one transaction; when the code changes, its units and
// barcodes follow it in the same transaction and its picture after the commit.
QString saveModifiedGoods(qlonglong id, const QString& oldCode, const GoodsRecord& record,
                          const PictureChange& picture);

// Whether the goods code can no longer change: a document line, a stock row or a stock-ledger
// row names it.
bool goodsCodeLocked(const QString& code);

// The refusal that stops deleting the goods, or empty.
QString deleteGoodsRefusal(const QString& code);
// Deletes the goods row, its extra barcodes and units in one transaction, then its picture.
void deleteGoods(const QString& code);

// Sets or clears the disabled mark.
void setGoodsDisabled(const QString& code, bool disabled);

// The supplier new goods get: the first default supplier, empty when none.
QString defaultSupplierCode();

// Whether any warehouse exists (the list's 增加 needs one).
bool hasWarehouse();

} // namespace masterdata
