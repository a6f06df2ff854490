#pragma once

#include "forms/queryform.h"
#include "statistics/stockmovement.h"

class QCheckBox;
class QRadioButton;

namespace statistics {

// "进销存统计": the stock ledger of a period per goods and warehouse, as a detail of every
// movement with the running stock ("明细表") or as opening, in, out and closing per goods
// ("汇总表"), at sales amounts or at cost. From the detail the document of a row is previewed
// and its check cancelled.
//
// Opened for one goods (the current-stock query does so), the goods code comes in the session's
// dialogKey and the caller sets the caption; the form then looks for that code exactly.
class TF_Jxctj : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Jxctj(QWidget* parent = nullptr);

    static constexpr int detailView = 0;
    static constexpr int summaryView = 1;

    QRadioButton* rMxb;
    QRadioButton* rHzb;
    QCheckBox* chkBq;  // "统计本期", the summary only
    QCheckBox* chkCbj; // "按成本价统计"

    // The filter the boxes describe.
    MovementFilter filter() const;
    void btnUncheckClick() override;

protected:
    void activated() override;

private:
    void showView(int index);
};

} // namespace statistics
