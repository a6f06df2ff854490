#pragma once

#include "business/documentkind.h"
#include "forms/documentform.h"

namespace sample {

// A loss document as a kind form describes it: the catalogue entry, its posting and its
// cancel, and the form that says only what is its own.
const business::DocumentKind& lossKind();

// Takes the lines' quantities out of the warehouse's stock and marks nothing itself (the check
// sequence marks the header); refuses when a stock would go below zero.
void postLoss(const QString& number);
// Gives the stock back and makes the document pending again.
void cancelLoss(const QString& number);

class TF_SampleLoss : public forms::DocumentForm {
    Q_OBJECT
public:
    TF_SampleLoss();

protected:
    QString entryRefusal() override;
    QString negativeStockText(const QString& number) override;
    qlonglong addBarcodeLine(const QString& code) override;
};

} // namespace sample
