#pragma once

#include <QFrame>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace forms {

class PartnerPanel;

// The customer of a sales-side document under entry (sale, return, exchange): the box its name
// is typed in, the button beside it, the customer panel that filters as the operator types, and
// the code of the customer chosen. A name typed but not chosen is no customer: the document
// would otherwise be saved under the code of the customer chosen before.
class CustomerBox : public QObject {
    Q_OBJECT
public:
    // The box and button are made in owner; the panel in panelParent, hidden.
    CustomerBox(QWidget* owner, QWidget* panelParent, const char* boxName, const char* buttonName);

    QLineEdit* box = nullptr;
    QPushButton* button = nullptr;
    PartnerPanel* panel = nullptr;
    // The box and the button side by side, for the form's layout.
    QHBoxLayout* row = nullptr;

    const QString& code() const { return code_; }
    // Takes the customer: its name into the box, its code into dialogCustomerCode.
    void choose(const QString& code, const QString& name);
    // The default customer ("100001" unless another is marked).
    void chooseDefault();
    // "请选择客户！" when the box is empty or holds another name than the chosen customer's; a
    // typed name then shows the panel filtered by it.
    QString refusal();
    // The customer and its button stay as they are while the document has lines.
    void setLocked(bool locked);
    // With "商品销售时业务员与客户绑定" (cs_xsyh "1") the handler box lists the customer's own
    // salesmen, the first chosen; otherwise it is left as it is.
    void refillHandlers(QComboBox* handlers) const;
    // The panel's keys while it is shown.
    bool handleKey(int key);
    // The report variables of the company and the customer: comName, comTele, comAddress,
    // khName, khLxr, khTele, khAddress, khNote and khqk (the customer's balance); balance()
    // gives the balance as a number.
    QList<QPair<QString, QString>> reportVariables() const;
    double balance() const;

signals:
    void chosen(const QString& code, const QString& name);

private:
    QString code_;
};

// The account the money of a sales-side document goes through ("同时选择收款账户："): shown while
// an amount box has the focus unless "启用现金银行功能" (cs_xjyh) is off, hidden when another of
// the watched fields takes it or by its "X".
class AccountPanel : public QFrame {
    Q_OBJECT
public:
    AccountPanel(QWidget* parent, const QString& caption);

    QComboBox* comYhzh = nullptr;
    QPushButton* btnClose = nullptr;

    // The accounts of jxc_yhzh in id order; the first chosen.
    void fill();
    void chooseFirst();
    // The amount boxes that show the panel and the fields that hide it.
    void watch(const QList<QWidget*>& amounts, const QList<QWidget*>& others);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> amounts_;
    QList<QWidget*> others_;
};

} // namespace forms
