#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace outsourcing {

// The scheduling queue jxc_planpd holds checked purchase and sales documents together; each of
// the two scheduling forms works the rows that join its own order tables. Everything that
// differs between the two is held here, once, as data.
struct QueueSide {
    bool sales;
    const char* formName;   // "TF_Cgpd"
    const char* caption;    // "进货排单"
    const char* remarkForm; // "TF_Cgpd_Bz"
    const char* header;     // the order header table and its columns
    const char* headerNumber;
    const char* headerDate;
    const char* partner; // the header's partner code
    const char* partnerTable;
    const char* partnerName;
    const char* lines; // the order line table and its columns
    const char* lineNumber;
    const char* ordered;
    const char* received;
    const char* cancelled;
    const char* expectedDate; // the date the remark dialog sets on one line
    const char* actualDate;
    QString partnerLabel;    // "供货商名称："
    QStringList allPartners; // box texts that mean every partner
    QString openTemplate;    // tab 1
    QString detailTemplate;  // history detail
    QString summaryTemplate; // history summary
    QString restoreQuestion;
    QString cancelLog; // log texts, each followed by the document number
    QString restoreLog;
};

const QueueSide& purchaseQueue();
const QueueSide& salesQueue();

struct QueueFilter {
    QDate begin; // the order's date
    QDate end;
    QString partner; // code; empty for all
    QString number;  // contained in the document number (or, on sales, its manufacturing order number)
};

// The open order lines of the queued documents in queue order, each with its queue row.
db::Statement openQueueLines(const QueueSide& side, const QueueFilter& f);
// The closed lines, one row each, and their totals per goods, partner and unit.
db::Statement historyQueueLines(const QueueSide& side, const QueueFilter& f);
db::Statement historyQueueTotals(const QueueSide& side, const QueueFilter& f);

// Right 5 of production planning: editing the queue. requireQueueRight refuses with the
// action's name.
bool mayEditQueue();
void requireQueueRight(const QString& action);

// Swaps the queue row's position with its neighbour in the whole queue (whatever the kind,
// state or date of the neighbour); false when there is none.
bool moveInQueue(qlonglong queueId, bool up);
// Takes the document out of scheduling (sales: closes every line of it), or puts it back
// (sales: reopens every line of it); each with its log row.
void cancelScheduling(const QueueSide& side, qlonglong queueId, const QString& number);
void restoreScheduling(const QueueSide& side, qlonglong queueId, const QString& number);
// Sales: closes one line only, with its log row.
void closeQueueLine(qlonglong lineId);

// The remark dialog's values for the focused line of a document.
struct QueueRemark {
    QString number;
    qlonglong lineId = 0;
    QString note;
    QDate date;                 // the line's expected date (today when it has none)
    QString manufacturingOrder; // sales only
    QString orderNumber;        // sales only
};
QueueRemark queueRemarkOf(const QueueSide& side, const QString& number, qlonglong lineId, const QDate& today);
// Writes the remark in one transaction. On sales a changed manufacturing order number is also
// given to every processing order and outsourced processing row that carried the old one (none
// when the old one was empty), with a log row.
void saveQueueRemark(const QueueSide& side, const QueueRemark& remark);

} // namespace outsourcing
