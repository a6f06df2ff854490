#pragma once

#include "support/servicestesting.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace till {
class TF_PosMainForm;
class TF_Posxs_Fk;
} // namespace till

namespace testing_support {

// Stands in for the receipt printer while it lives: each copy printed without a dialog is kept
// as a PDF in the folder, with the template it was printed on.
class RecordingPrinter {
public:
    explicit RecordingPrinter(const QString& folder);
    ~RecordingPrinter();
    QStringList templates; // file name of each copy's template
    QStringList pdfs;      // the PDF of each copy
};

// The text of a PDF as a reader copies it.
QString pdfText(const QString& pdf);

// A fresh database with the operator logged in, the till parameters read, the main warehouse
// W1 made the till's warehouse, the shipped templates in the program folder, and helpers for
// goods with stock.
class TillTest : public ServicesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Goods with its own bar code, sale price, cost and stock in warehouse W1 ("100001").
    void addGoods(const QString& code, const QString& name, const QString& barcode, double price, double cost,
                  double stock, const QString& unit = "个");
    void addUnit(const QString& goods, const QString& unit, const QString& barcode, double factor,
                 double price);
    void addExtraBarcode(const QString& goods, const QString& barcode);
    void setSetting(const QString& column, const QString& value);
    void setTillParameter(const QString& column, const QVariant& value);
    // Reads the settings and till parameters into memory again.
    void reloadParameters();
    // The columns of the rows as text, columns joined by '/', rows by ','.
    QString rows(const QString& sql, const QVariantList& values = {});

    static constexpr const char* warehouse = "100001";
};

// Goods A (12.50, cost 7.00, stock 10), B (8.00, 5.00, 5) and C (3.35, 2.00, 20); the operator
// may round off 1.00; the till's forms registered and the sales screen started.
class SalesScreenTest : public TillTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A code typed or scanned into the entry box.
    void type(const QString& code);
    // The payment form as the cashier fills it, then 确定(F5) twice.
    void payWith(std::function<void(till::TF_Posxs_Fk&)> fill);
    // A, B twice and C paid with 50 in cash; the sale's number.
    QString sellFourPieces();

    till::TF_PosMainForm* screen = nullptr;
};

} // namespace testing_support
