#pragma once

#include "masterdata/goodsrecord.h"
#include "masterdata/partners.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace masterdata {

// The cells of one workbook row by the catalogue field their column feeds (i_fieldid), as they
// stand, with the columns' titles; a field without a column is absent.
struct ImportCells {
    QHash<QString, QString> text;
    QHash<QString, QString> title;
    bool has(const QString& field) const { return text.contains(field); }
    QString cell(const QString& field) const { return text.value(field); }
};

// Goods.
struct GoodsImportOptions {
    int classId = 0;          // gc_cid of the chosen class (a class without child classes)
    QString classCode;        // gc_sn
    bool autoNumber = true;   // "自动编号"
    bool uniqueNames = false; // "商品名称不允许重复"
};
// The code of the row: the running code when numbering, else the code cell (apostrophes
// replaced); an empty cell or no code column takes the class's next code.
QString goodsImportCode(const ImportCells& cells, const GoodsImportOptions& options,
                        const QString& runningCode);
// The first refusal of the row under that code, in order: name, unit, code taken (not
// numbering), name taken (names unique), then a number cell that holds no number.
QString goodsImportRefusal(const ImportCells& cells, const QString& code, const GoodsImportOptions& options);
// Inserts the goods with its units, sizes and colours and its opening stock in the default
// warehouse (a stock row and a ledger row also for none); inside the caller's transaction. The
// status: "导入成功", or "类型未定义,默认为其他" for a type the goods do not know.
QString importGoods(const ImportCells& cells, const QString& code, const GoodsImportOptions& options);

// One goods import run: what every row would look up is read once when the run starts (the
// default supplier and warehouse, the goods' codes and names, the class's numbering) and kept
// up to date by the rows the run imports; the unit, size and colour lists are consulted once a
// name. Code, refusal and import give what the functions above give row by row. Lives inside
// the run's transaction.
class GoodsImportRun {
public:
    explicit GoodsImportRun(const GoodsImportOptions& options);

    QString code(const ImportCells& cells, const QString& runningCode) const;
    QString refusal(const ImportCells& cells, const QString& code) const;
    QString import(const ImportCells& cells, const QString& code);

private:
    QString nextClassCode() const;
    void noteCode(const QString& code);

    GoodsImportOptions options_;
    QString supplier_;
    QString warehouse_;
    QSet<QString> codes_;
    QSet<QString> names_;
    QSet<QString> listed_[3];
    // The class's numbering: the highest code it counts (-1: none yet) and the longer classes
    // whose codes it passes over.
    QString prefix_;
    qint64 classHighest_ = -1;
    mutable qint64 searchedTo_ = 0;
    QStringList longerClasses_;
    bool stockRowsReady_ = false;
    OpeningBooking booking_;
};

// Customers and suppliers: the name refusals of their import, and the insert with its type and
// region, inside the caller's transaction.
QString partnerImportRefusal(PartnerSide side, const ImportCells& cells);
void importPartner(PartnerSide side, const ImportCells& cells);

} // namespace masterdata
