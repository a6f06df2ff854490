#pragma once

#include <QDateTime>
#include <functional>

#include <optional>

#include <QString>

namespace db {
class Query;
}

namespace business {

struct DocumentKind;

// Proposed codes and document numbers. They only read: the caller stores the code with its
// record, and a number that another operator took meanwhile is found at save time with
// billNoExists. Table and column names come from the caller's constants and are checked.

// Next master-data code: "100001" for an empty column, else the highest code plus one.
QString getNextCode(const QString& table, const QString& column);
// The same on the account-set catalogue.
QString getNextCodeZT(const QString& table, const QString& column);

// Next document number: prefix, the date as yymmdd and a serial from 10001.
QString getNextBillNo(const QString& table, const QString& column, const QString& prefix);
// For the document date "yyyy-MM-dd".
QString getNextBillNoByDate(const QString& table, const QString& column, const QString& prefix,
                            const QString& date);
// Whether the number is taken: by another document's header (whoever wrote it), by another
// operator's rows of the table, by a window's hold, by the till or by a sales order. The operator's own rows
// of the table under a number that no other header holds are the document being saved, as are the rows under
// the number of savedHeaderId (its header row, 0 before its first save).
bool billNoExists(const QString& table, const QString& column, const QString& number,
                  qlonglong savedHeaderId = 0);

// The kind of a prefix ("CJ", "CT", "XS", "XT") or of a number of one, whose numbers two
// operators can take at once; nullptr for the others.
const DocumentKind* numberedKind(const QString& prefixOrNumber);

// One number, one document.
//
// A number is free for a new document only when no header of it exists (anyone's, the
// operator's own included) and no other window's lines are under it. Lines under entry carry
// only the number and the operator, so a window tells its own lines from another window's of
// the same operator (another form, another program) by its hold: the row of jxc_numberhold that
// it writes under its own key in the same write transaction that found the number free. Lines
// under a number that a window holds are that window's; the operator's lines under a number
// that nobody holds were left by an earlier entry and may be taken over by the operator's next
// window. A document that moves to another number (the clash repair, a re-dated pending
// document) holds nothing: a number is free for it only when nothing at all is stored under it.
// Finding a number free and taking it are one write transaction, so two windows never take the
// same number; the hold goes when the save writes the header or the lines are dropped, or when
// its program has ended without closing the window (below).

// The tables where numbers of a kind are stored.
struct NumberTables {
    QString prefix;
    QString header; // empty for a kind whose rows are its lines
    QString headerNumber;
    QString lines; // empty for a kind of single rows (the till's cash records)
    QString lineNumber;
};
// The tables of a kind of the catalogue.
NumberTables numberTablesOf(const DocumentKind& kind);

// Who takes a number: a window's key and its operator. An empty key is a document that moves.
struct NumberHolder {
    QString key;
    QString operatorName;
};
// A fresh key for a window, different in every window of every program.
QString newHoldKey();
// The holder of a window of the current operator.
NumberHolder windowHolder(const QString& key);

bool numberIsFree(const NumberTables& tables, const QString& number, const NumberHolder& holder);
// Inside a write transaction: the number when it is free for the holder, else the next free
// number of the date ("yyyy-MM-dd"). A window's hold is written with it (and its hold of any
// other number given up). `heldAlready`: whether the holder is known to hold the number, read
// in the same transaction (it is asked otherwise).
QString takeNumber(const NumberTables& tables, const QString& number, const QString& date,
                   const NumberHolder& holder, std::optional<bool> heldAlready = std::nullopt);
// Whether the window's key holds the number.
bool holdsNumber(const QString& number, const QString& key);

// Holds left by a program that ended without closing its windows.
//
// Every hold names the program that wrote it (hold_owner, this program's key in
// jxc_numberowner, written with its first hold together with its workstation, process id and
// process start). A program on the same workstation whose process no longer runs (or whose
// process id a later process has) is gone at once; one of another workstation once its
// heartbeat, written every minute, has stood still for the silence limit as this program saw
// it; a hold that names no program (written by an older release) after a day. A gone program's
// holds are released, and its lines stay for the operator's next window of the kind.

// This program's key in jxc_numberowner.
QString holdOwnerKey();
// Inside a write transaction: writes this program's row, or its beat; done with every hold.
void registerHoldOwner();
// Inside a write transaction: releases the holds of programs that are gone. Returns how many.
int releaseOrphanedHolds();
// How long another workstation's program may stay silent (20 minutes unless set), read on the
// database's clock: programs' beats are written by it, never by a workstation's own clock.
void setHoldOwnerSilenceLimit(qint64 milliseconds);
// This workstation's clock, where a program's row notes its own times (tests set one that is wrong).
void setWorkstationClock(std::function<QDateTime()> clock);
// The operator's entry that no window holds any more: the first number of the kind with the
// operator's lines, no header and no hold that is free for the holder; empty when there is none.
QString leftoverEntry(const NumberTables& tables, const NumberHolder& holder);
// Gives up every number the key holds (the save wrote the header, the lines were dropped).
void releaseHolds(const QString& key);

// The programs working on the database.
//
// A program writes its row at login (registerProgram) with its operator, and keeps it while it
// runs. The clean-up, the data reset and the year-end close change data that every other
// program may be working on, so they run only while no other program is live; once they ran,
// this program's row stands again and the rows of the others are gone. A program whose row went
// while it ran (a clean-up or close by a program that took it for ended, or a release of its
// holds after a long silence) has lost its holds and may have lost the documents under entry:
// it saves no numbered document any more (the refusal says to start it again).

// At login, in a transaction of its own: this program's row with the operator's name.
void registerProgram(const QString& operatorName);
// Inside a write transaction, before a change that other programs must not be working under:
// gives up the holds and rows of programs that have ended (on another workstation also those
// whose beat is older than the silence limit on this program's clock) and refuses, naming the
// workstations and operators of the others, while any other program is live. `action` names
// the change in the refusal ("数据清理").
void refuseWhileOtherProgramsWork(const QString& action);
// Inside the write transaction of such a change, after it: this program's row again, when it
// had one (a re-created jxc_numberowner lost it).
void keepThisProgramRegistered();
// Before this program closes the database to open another (another account set): its row and
// holds go, so the programs that stay there do not wait for it.
void leaveDatabase();
// True once this program found its row gone under it: its numbered saves are refused.
bool programRowLost();

// Code for the goods class with tree id classId, whose row already carries its parent.
QString getNextClassCode(int classId);
// On the current row of an open goods-class dataset: the new code and the name's mnemonic,
// then posts the row.
void setGoodsClassFields(db::Query& dataset);
// On the current row of an open goods-class dataset: the new name and its mnemonic, then posts.
void setNameMnemonic(db::Query& dataset, const QString& name);

// Next eight-digit goods code beginning with the decimal prefix.
QString getNextGoodsCode(const QString& prefix);

} // namespace business
