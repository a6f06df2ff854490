#pragma once

#include "forms/queryform.h"
#include "purchasing/purchasequery.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QToolButton;

namespace purchasing {

// The purchase and return query ("进退货查询"): the checked purchases and returns of a period as
// documents, as a goods summary and as detail lines; where a check is cancelled (one or all), a
// purchase is returned whole, a payment against a document is started, and documents and lists
// are viewed, printed and exported.
class TF_Jthcx : public forms::QueryForm {
    Q_OBJECT
public:
    TF_Jthcx();

    enum ViewIndex { Bills = 0, Summary = 1, Details = 2 };

    // Handlers named as the form names them.
    void btnSearch2Click() { searchCurrent(); }
    void btnAdvancedClick();
    void btnUncheckClick();
    void btnUncheckAllClick();
    void btn_ZdthClick();
    void btnPayClick();
    void btnHtClick();
    // The kind filter of "数据过滤": "", "cj", "ct" or "qk"; runs the search.
    void setKindFilter(const QString& kind);
    const QString& kindFilter() const { return kind_; }
    // The filter the views query with.
    PurchaseQueryFilter filter() const;
    // The document of the focused row: the document grid's, the summary's lower grid's or the
    // detail grid's.
    QString focusedNumber() const override;

    QComboBox* comSort = nullptr;
    QComboBox* comRq = nullptr;
    QPushButton* btnAdvanced = nullptr;
    QPushButton* btn_Zdth = nullptr;
    QToolButton* btnFilter = nullptr;
    QPushButton* btnPay = nullptr;
    QPushButton* btnUncheckAll = nullptr;
    QAction* actPay = nullptr;
    QAction* actContract = nullptr;

protected:
    void activated() override;
    void resetPeriod(int index) override;
    void searched(int index) override;
    void viewDocument(const QString& number) override;
    void FormClose() override;

private:
    void applyRightsAndSettings();
    void colourBills();
    QString billsValue(const QString& column) const;

    QString kind_{};
    // The advanced query's filters stay from one opening to the next.
    QString warehouseFilter_{};
    QString operatorFilter_{};
    QString classFilter_{};
};

} // namespace purchasing
