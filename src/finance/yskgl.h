#pragma once

#include "finance/statements.h"
#include "forms/queryform.h"
#include "platform/ui/recorddialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace finance {

// The statement of one side, customers ("应收款管理") or suppliers ("应付款管理"): the detail list
// with each partner's opening row and the goods lines of the focused row's document, or the
// summary; money booked against the focused document through the document dialog, the
// recompute, prints and exports.
class StatementForm : public forms::QueryForm {
    Q_OBJECT
public:
    StatementForm(bool customer, const char* objectName, QWidget* parent);

    QComboBox* comUser;
    QRadioButton* rMxb;
    QRadioButton* rHzb;
    QCheckBox* chkAll;
    QCheckBox* chkZero;
    QPushButton* btn_Fukuan; // "销售收款" / "采购付款"
    QPushButton* btnJs;

    const StatementSide& side() const { return side_; }

    // The lines of the focused row's document.
    void setDjxxList();

public slots:
    void btn_FukuanClick();
    void btnJsClick();

protected:
    void activated() override;
    void searched(int index) override;
    QList<QPair<QString, QString>> reportVariables(int index) override;

private:
    void showSummary(bool summary);
    QVariant focused(const QString& field) const;

    StatementSide side_;
};

class TF_Yskgl : public StatementForm {
    Q_OBJECT
public:
    explicit TF_Yskgl(QWidget* parent = nullptr) : StatementForm(true, "TF_Yskgl", parent) {}
};
class TF_Yfkgl : public StatementForm {
    Q_OBJECT
public:
    explicit TF_Yfkgl(QWidget* parent = nullptr) : StatementForm(false, "TF_Yfkgl", parent) {}
};

// "重新计算应收款" / "重新计算应付款": recomputes from the start date in dialogExtra the partner
// whose code is in dialogKey (every partner when empty; its name in dialogRef); "1" in
// dialogResult after a recompute.
class StatementRecalc : public ui::RecordDialog {
    Q_OBJECT
public:
    StatementRecalc(bool customer, const char* objectName, QWidget* parent);

    QLabel* lName;
    QLabel* lDate;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    StatementSide side_;
};

class TF_Yskgl_Js : public StatementRecalc {
    Q_OBJECT
public:
    explicit TF_Yskgl_Js(QWidget* parent = nullptr) : StatementRecalc(true, "TF_Yskgl_Js", parent) {}
};
class TF_Yfkgl_Js : public StatementRecalc {
    Q_OBJECT
public:
    explicit TF_Yfkgl_Js(QWidget* parent = nullptr) : StatementRecalc(false, "TF_Yfkgl_Js", parent) {}
};

} // namespace finance
