#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/formbase.h"
#include "till/tillsale.h"

#include <QString>
#include <QVector>
#include <functional>
#include <utility>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace ui {
class CurrencyEdit;
class Grid;
} // namespace ui

namespace till {

// One of the two line panels: the quantity panel and the price/discount panel show the same
// fields of the current line.
struct LinePanel {
    QFrame* frame = nullptr;
    QLabel* lName = nullptr;         // 商品名称
    ui::CurrencyEdit* tDj = nullptr; // 商品原价
    QLabel* lSl = nullptr;           // 原数量
    ui::CurrencyEdit* tZk = nullptr; // 折扣率
    ui::CurrencyEdit* tSl = nullptr; // 新数量
    QPushButton* btnOK = nullptr;    // 确定(F5)
    QPushButton* btnExit = nullptr;
    bool isShown() const;
};

// "POS终端": the till's sales screen, on which the cashier rings up one sale after another.
class TF_PosMainForm : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_PosMainForm(QWidget* parent = nullptr);
    ~TF_PosMainForm() override;

    // The sale in progress.
    QLabel* gldjh;
    QLabel* hjje;
    QLineEdit* tkh;
    QPushButton* btnKh;
    QComboBox* comCk;
    QComboBox* comUser;
    QComboBox* comYhzh;
    QLineEdit* tnote;
    QLineEdit* tbh;
    ui::Grid* cxGrid;
    // The goods list of a look-up that found several goods.
    QFrame* pnlGoods;
    ui::Grid* cxGridGoods;
    LinePanel pnlYxsp; // quantity
    LinePanel pnlXgdj; // price and discount
    // The customers.
    QFrame* pnlKh;
    QLineEdit* tKhSearch;
    ui::Grid* cxGridKh;
    QPushButton* btnKhOK;
    QPushButton* btnKhExit;
    // The bottom key panel: the key name of each function.
    QFrame* pnlKey;
    QLabel* goodsPicture;
    QPushButton* btnXtgn;
    QMenu* menuXtgn;
    QPushButton* btnHb;
    QLabel* pos_Brand;
    QLabel* pos_Status;
    QLabel* pos_Name;

    // Start: the skin, then the login the program gives (false ends the program).
    bool FormShow(const std::function<bool()>& login);

    // Operations other till forms call.
    void setInitValue(const QString& number);
    void openGridViewData(const QString& number);
    void loadKey();
    void updateBottomHjje();
    void updateBottomJe();
    // Checkout; true when the sale was completed (its lines are gone).
    bool posFk();
    // Prints the receipt of a booked sale.
    void printXp(const QString& number, int copies);
    // Hangs the sale in progress, and recalls a hung one through the recall dialog.
    void posGD();
    void posJG();
    // Resumes a recalled sale under its own number with its customer (its lines are back).
    // A recalled hung sale goes on from the warehouse it was hung from, where its lines' goods
    // are found, when the operator may sell from it.
    void resumeSale(const QString& number, const QString& customer, const QString& customerName,
                    const QString& warehouse);

    // The key dispatch; true when the key was taken and goes no further.
    bool FormKeyDown(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Enter released in the entry box.
    void tbhKeyUp(int qtKey);
    void setFilterGoods(const QString& code);
    void selectGoods();
    void delCurrRec();
    void delAllRec();
    void posYxsp();
    void posXgdj();
    void setZp();
    void dispPic();
    void takeCustomer();
    void btnHbClick();

    // What the other till forms read.
    const SaleContext& sale() const { return sale_; }
    QString billNo() const { return sale_.number; }
    QString totalText() const;
    QString customerCode() const { return sale_.customer; }
    QString warehouseCode() const;
    QString salespersonCode() const;
    QString noteText() const;
    QString accountName() const;
    bool hasLines() const;
    // The bottom panel's key names from the stored keys.
    void refreshKeyCaptions();
    // The key label of a function in the bottom panel.
    QString keyCaption(const QString& functionName) const;
    // The start of the hand-over period last offered, "yyyy-MM-dd HH:mm:ss".
    QString handOverStart() const { return handOverStart_; }
    // The refund flag the return dialogs use.
    bool refundFlag = false;

protected:
    void FormActivate() override;
    bool FormCloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void showLinePanel(LinePanel& panel, bool priceEditable, QWidget* near);
    void applyLinePanel(LinePanel& panel);
    void hideLinePanels();
    void hideGoodsList();
    void focusEntry();
    void reopenLines(int row);
    // Focuses the shown line (the last one when out of range) without reading the lines again.
    void focusLine(int row);
    // After a scan added its line: the sale's lines and total as they now stand.
    void showScannedLine();
    void showSaleTotal(const QString& total);
    qlonglong currentLineId() const;
    void filterCustomers(const QString& text);
    void fillSalespeople();
    bool fillWarehouses();
    void runFunction(const QString& functionName);
    void openAuthorised(const QString& caption, const QString& workForm, const QString& workCaption);
    void exitClean();

    SaleContext sale_;
    db::ResultSet goodsRows_;
    db::ResultSet customerRows_;
    db::ResultSet shownCustomers_;
    QVector<std::pair<QString, int>> keyMap_;
    QHash<QString, QLabel*> keyLabels_;
    QString handOverStart_;
    bool activated_ = false;
    bool noWarehouse_ = false;
    bool closing_ = false;
};

} // namespace till
