/*
 * Builds the shared ground for the till tests: a database with goods and parameters, a sales
 * screen that can be driven by code, and a sink that turns printing into PDF files. TillTest
 * prepares data and settings on top of ServicesTest, and SalesScreenTest adds three goods and an
 * activated screen. Parameters and forms are held outside the fixtures, so each TearDown resets
 * them before handing over to its base class.
 */
#include "tillfixture.h"

#include "business/systemparams.h"
#include "platform/report/report.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "till/posmainform.h"
#include "till/posxs_fk.h"
#include "till/tillforms.h"
#include "till/tillparams.h"

#include <QLineEdit>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace testing_support {

// The sink keeps a pointer to this object, so the recorder must stay in place while it is
// installed; the destructor takes the sink out again. templates and pdfs grow together, so equal
// indexes belong to the same print, and the first one is saved as copy1.pdf.
RecordingPrinter::RecordingPrinter(const QString& folder) {
    QDir().mkpath(folder);
    report::setPrintSink([this, folder](const report::Report& printed) {
        templates << QFileInfo(printed.fileName()).fileName();
        const QString pdf = folder + QString("/copy%1.pdf").arg(pdfs.size() + 1);
        printed.exportPdf(pdf);
        pdfs << pdf;
    });
}

RecordingPrinter::~RecordingPrinter() {
    report::setPrintSink({});
}

// A failure comes back as text instead of an exception, so it shows up in the comparison of the
// calling test.
QString pdfText(const QString& pdf) {
    QProcess reader;
    reader.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    if (!reader.waitForFinished(20000) || reader.exitCode() != 0)
        return "pdftotext failed: " + reader.errorString();
    return QString::fromUtf8(reader.readAllStandardOutput());
}

void TillTest::SetUp() {
    ServicesTest::SetUp();
    QDir().mkpath(path("report"));
    // The templates are copied, so a test works on its own files and not on the shipped ones.
    for (const QString& name : QDir(SHIPPED_TEMPLATES).entryList({"*.fr3"}))
        QFile::copy(QString(SHIPPED_TEMPLATES) + "/" + name, path("report/" + name));
    exec("update jxc_ckxx set ck_pos = 1 where ck_sn = ?", {warehouse});
    reloadParameters();
}

void TillTest::TearDown() {
    till::tillParams() = till::TillParams{};
    ServicesTest::TearDown();
}

// Price and cost each fill two columns, and the stock is written both to the goods row and to the
// warehouse row, so that the two agree from the start.
void TillTest::addGoods(const QString& code, const QString& name, const QString& barcode, double price,
                        double cost, double stock, const QString& unit) {
    exec(
        "insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, g_sj, g_lsj, g_cbj, g_pjjj, g_jy, dw_name, g_kc, "
        "g_tjsp, g_tjqx) values (?, ?, '', ?, ?, ?, ?, ?, 0, ?, ?, 0, 0)",
        {code, name, barcode, price, price, cost, cost, unit, stock});
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, ?, ?, ?)",
         {code, warehouse, stock, stock, cost});
}

void TillTest::addUnit(const QString& goods, const QString& unit, const QString& barcode, double factor,
                       double price) {
    exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) values (?, ?, ?, ?, ?, ?)",
         {goods, unit, barcode, factor, price, price});
}

void TillTest::addExtraBarcode(const QString& goods, const QString& barcode) {
    exec("insert into jxc_goodstm (g_sn, g_sptm) values (?, ?)", {goods, barcode});
}

void TillTest::setSetting(const QString& column, const QString& value) {
    // Column names are the tests' own constants.
    exec(QString("update jxc_xtcs set %1 = ?").arg(column), {value});
    reloadParameters();
}

void TillTest::setTillParameter(const QString& column, const QVariant& value) {
    exec(QString("update jxc_poscs set %1 = ?").arg(column), {value});
    reloadParameters();
}

// Both setting helpers end here, so that the loaded parameters follow the table they have just
// changed.
void TillTest::reloadParameters() {
    business::loadSystemParams();
    till::setPoscs();
}

void SalesScreenTest::SetUp() {
    TillTest::SetUp();
    addGoods("A001", "商品A", "6900000000011", 12.50, 7.00, 10);
    addGoods("B001", "商品B", "6900000000028", 8.00, 5.00, 5);
    addGoods("C001", "商品C", "6900000000035", 3.35, 2.00, 20);
    exec("update jxc_admin set a_zreoje = 1 where a_name = 'admin'");
    setSetting("cs_possk", "1");
    ui::FormRegistry::instance().clear();
    till::registerTillForms();
    // Data and settings are in place before this point, so the screen is activated with them.
    screen = ui::FormRegistry::instance().formAs<till::TF_PosMainForm>("TF_PosMainForm");
    screen->runActivation();
}

void SalesScreenTest::TearDown() {
    ui::FormRegistry::instance().clear();
    TillTest::TearDown();
}

void SalesScreenTest::type(const QString& code) {
    screen->tbh->setText(code);
    screen->tbhKeyUp(Qt::Key_Return);
}

// The handler must be registered before F5, because it runs when the payment dialog is shown. fill
// enters the amounts after activation, and then save is pressed twice.
void SalesScreenTest::payWith(std::function<void(till::TF_Posxs_Fk&)> fill) {
    modals_.onShow("TF_Posxs_Fk", [fill](QDialog& dialog) {
        auto& payment = static_cast<till::TF_Posxs_Fk&>(dialog);
        payment.runActivation();
        fill(payment);
        payment.btnSaveClick();
        payment.btnSaveClick();
    });
    screen->FormKeyDown(Qt::Key_F5);
}

// Sells 12.50 + 2 x 8.00 + 3.35 = 31.85 and pays 50. The bill number is read first, while this
// bill is still the current one.
QString SalesScreenTest::sellFourPieces() {
    const QString number = screen->billNo();
    type("6900000000011");
    type("6900000000028");
    type("6900000000028");
    type("6900000000035");
    payWith([](till::TF_Posxs_Fk& payment) { payment.tfkje->setValue(50); });
    return number;
}

// Joins columns with a slash and rows with a comma: two rows of code and quantity read
// A001/2,B001/1. A query that can give several rows needs an order by for a stable text.
QString TillTest::rows(const QString& sql, const QVariantList& values) {
    const db::ResultSet found = connection().select(db::Statement(sql, values));
    QStringList texts;
    for (int row = 0; row < found.recordCount(); ++row) {
        QStringList columns;
        for (int column = 0; column < found.columnCount(); ++column)
            columns << found.textAt(row, column);
        texts << columns.join('/');
    }
    return texts.join(',');
}

} // namespace testing_support
