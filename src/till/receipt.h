#pragma once

#include "platform/db/resultset.h"
#include "platform/report/report.h"

#include <QString>

namespace till {

// The receipt settings: the one row of jxc_posprint as the settings dialog edits it.
struct ReceiptSettings {
    bool printAfterCheckout = false; // pp_zjdy
    bool openDrawer = false;         // pp_dkqx
    bool cutPaper = false;           // pp_zdqz
    int printMode = 0;               // pp_dyfs
    int printer = 0;                 // pp_dyj
    int paperWidth = 1;              // pp_kd: 0 58 mm, 1 80 mm
    QString title1, title2;          // pp_bt1, pp_bt2
    QString footer1, footer2;        // pp_jz1, pp_jz2
    QString blankLines;              // pp_khs
    QString copies;                  // pp_fs
    bool memberPoints = false;       // pp_xfjf
    bool paymentKinds = false;       // pp_fkfs
    bool amountInWords = false;      // pp_jedx
    bool preview = false;            // pp_bzxx
};

// The stored row; with none, every setting empty (the 80 mm receipt, no header, no preview).
ReceiptSettings readReceiptSettings();
// Replaces whatever rows there are by one row of the settings (texts trimmed, "5" blank lines
// when none are given), in one transaction.
void saveReceiptSettings(const ReceiptSettings& settings);

// The receipt's template for the stored paper width: "0" is the 58 mm roll, anything else 80 mm.
QString receiptTemplate(const QString& paperWidth);
// The payment text from the amounts of cash, stored value, bank card, voucher, WeChat and Alipay:
// the one kind paid, "联合结账" for two or more, empty for none.
QString paymentText(double cash, double storedValue, double bankCard, double voucher, double wechat,
                    double alipay);
// The payment text a return stores as its code pos_zffs.
QString paymentTextOfCode(const QString& code);

// A receipt laid out on its template, ready to print or preview: the report holds the variables
// and the lines of the number.
struct Receipt {
    report::Report report;
    db::ResultSet lines;
    bool preview = false;
};

// A till sale's receipt (after checkout and when reprinted); for a return, returnReceipt takes
// the payment text from the stored code. The sale is read with its customer and salesperson left
// joined, so a sale without either still shows its amounts.
void layReceipt(Receipt& receipt, const QString& number, bool returnReceipt = false);
// Prints the receipt copies times on the default printer without a dialog, or previews it once
// when the settings ask for a preview. With no printer the refusal says where one is chosen.
inline const QString noPrinter = "没有可用的打印机！";
inline const QString noPrinterHint = "请在收银台菜单“打印设置”中选择小票打印机，或在本机添加打印机。";
void printReceipt(const QString& number, int copies, bool returnReceipt = false);

} // namespace till
