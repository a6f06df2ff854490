#pragma once

#include "forms/queryform.h"
#include "outsourcing/queue.h"
#include "platform/ui/recorddialog.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace outsourcing {

// "进货排单" (TF_Cgpd) and "销售排单" (TF_Xspd): one form over either side of the scheduling
// queue. The first tab lists the open order lines in queue order, where a planner moves a
// document up or down, annotates it and takes it out of the queue; the history tab lists the
// closed lines (detail or totals), from where a document is put back.
class QueueForm : public forms::QueryForm {
    Q_OBJECT
public:
    explicit QueueForm(const QueueSide& side, QWidget* parent = nullptr);

    enum ViewIndex { Open, HistoryDetail, HistorySummary };

    const QueueSide& side() const { return side_; }
    QueueFilter filter(int index) const;

    // A click on a cell of the first tab: "上移" and "下移" move the focused document.
    void cxGridCellClick(const QString& field);
    void btnUpClick();
    void btnDownClick();
    void btnModiClick();        // "修改": the remark dialog
    void btnCancelClick();      // "取消排序"
    void btnCancelGoodsClick(); // "取消商品" (sales)
    void btnRestoreClick();     // "恢复排单"
    void cxPageChange(int tab);

    QPushButton* btnCancel = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnCancelGoods = nullptr;
    QPushButton* btnRestore = nullptr;
    QLineEdit* tDjh = nullptr;  // "单据号：" of the first tab
    QLineEdit* tDjh2 = nullptr; // of the history tab
    QMenu* gridMenu = nullptr;

protected:
    void activated() override;
    void FormClose() override;
    void searched(int index) override;
    // "查看单据" (purchase): the order with its queue remark.
    void viewDocument(const QString& number) override;

private:
    void declareViews();
    void showButtonsOfTab(int tab);
    // The focused row's queue id, document number and line id of a view; 0 without a row.
    qlonglong focusedValue(int index, const char* column) const;
    QString focusedText(int index, const char* column) const;
    void reopenAt(const QString& number);
    void move(bool up);

    const QueueSide& side_;
    int historyGroup_ = -1;
    bool editing_ = false;
    QString keptPartnerCode_;
    QString keptPartnerName_;
};

// "设置排单-备注" (TF_Cgpd_Bz, TF_Xspd_Bz): the remark of a queued document and the expected date
// of its focused line; on sales also its manufacturing order number and order number. The
// opener hands the document number in dialogKey and the line's id in dialogExtra.
class QueueRemarkDialog : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit QueueRemarkDialog(const QueueSide& side, QWidget* parent = nullptr);

    QLabel* lblDjh = nullptr;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    const QueueSide& side_;
    QueueRemark remark_;
};

// Adds both sides' forms and remark dialogs to the form registry.
void registerQueueForms();

} // namespace outsourcing
