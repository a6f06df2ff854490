#pragma once

#include "forms/queryform.h"
#include "platform/ui/recorddialog.h"
#include "statistics/tillcash.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimeEdit;

namespace ui {
class RankingChart;
}

namespace statistics {

// "POS销售流水账": the till's documents (sales, returns, hung sales) and their goods lines.
class TF_Posxs_Lsz : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Posxs_Lsz(QWidget* parent = nullptr);

    QComboBox* comSyy;  // the cashier
    QComboBox* comUser; // the handler
    QLineEdit* tKey;    // document number, customer code, name or mnemonic

protected:
    void activated() override;
    void viewDocument(const QString& number) override;

private:
    void showPrintRight();
};

// "POS 销售排行": the till's sales and returns ranked by goods, by cashier and by goods class,
// as tables and as charts.
class TF_Posxs_Ph : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Posxs_Ph(QWidget* parent = nullptr);

    QLineEdit* tKey;
    QComboBox* comSyy;
    ui::RankingChart* charts[3] = {};

protected:
    void activated() override;

private:
    // Hands the ranking's rows to its chart and draws it when its page is shown.
    void feedChart(int index);
    // What selecting the cashier or class tab starts from.
    void resetView(int index);
};

// "POS 商品销售统计": the till's goods lines totalled per goods for a period.
class TF_Posxs_Tj : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Posxs_Tj(QWidget* parent = nullptr);

protected:
    void activated() override;
    // "查看明细": the lines of the focused goods in the same period.
    void viewDocument(const QString& goodsCode) override;
};

// "商品销售明细": every till line of one goods in the period the statistics hand over.
class TF_Posxs_Tjmx : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Posxs_Tjmx(QWidget* parent = nullptr);

    // Before showing: the statistics' period and the goods.
    void setGoods(const QDate& begin, const QDate& end, const QString& code, const QString& name);

    QComboBox* comSyy;
    QLabel* lblGoods;

protected:
    void resetPeriod(int index) override;
    void activated() override;
    void viewDocument(const QString& number) override;

private:
    QDate begin_, end_;
    QString code_;
};

// "POS 出入款管理": the cashiers' cash-in and cash-out records.
class TF_Posxs_Crk : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Posxs_Crk(QWidget* parent = nullptr);

    QComboBox* comSyy;
    QPushButton* btnIn;
    QPushButton* btnOut;

public slots:
    void btnInClick() { addRecord(CashFlow::In); }
    void btnOutClick() { addRecord(CashFlow::Out); }

private:
    void addRecord(CashFlow flow);
};

// "入款" / "出款": one cash record for a cashier; dialogMode "r" or "c" says which.
class TF_Posxs_Crk_Add : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Crk_Add(QWidget* parent = nullptr);

    QLineEdit* tNumber;
    QComboBox* comSyy;
    ui::CurrencyEdit* tje;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    CashFlow flow_ = CashFlow::In;
};

// "收银员收银统计": what each cashier took, to the second: every line ("明细表") or one row per
// cashier with that cashier's documents below ("汇总表").
class TF_Posxs_Sytj : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Posxs_Sytj(QWidget* parent = nullptr);

    QDateEdit* tdate1;
    QTimeEdit* ttime1;
    QDateEdit* tdate2;
    QTimeEdit* ttime2;
    QComboBox* comSyy;
    QRadioButton* rbDetail;
    QRadioButton* rbSummary;

    QString periodStartText() const;
    QString periodEndText() const;

protected:
    void activated() override;
    void viewDocument(const QString& number) override;
    QString focusedNumber() const override;
};

} // namespace statistics
