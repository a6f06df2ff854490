/*
 * Changes the price of an existing record: activation loads it by the tag and id in the session,
 * and accepting writes the typed price back under the same pair.
 */
#include "sales/bjgl_modi.h"

#include "business/session.h"
#include "platform/ui/currencyedit.h"
#include "sales/quotations.h"

namespace sales {

TF_Bjgl_Modi::TF_Bjgl_Modi(QWidget* parent) : QuotedPriceDialog(parent, "TF_Bjgl_Modi") {}

void TF_Bjgl_Modi::FormActivate() {
    const business::Session& s = business::session();
    tag_ = s.dialogMode;
    id_ = s.dialogExtra.toLongLong();
    const QuotedPrice record = quotedPrice(tag_, id_);
    // Has to be set before the base activation, which reads it through startingPrice().
    price_ = record.price;
    showGoods(record.goodsCode.isEmpty() ? s.dialogKey : record.goodsCode);
    QuotedPriceDialog::FormActivate();
    // The stored price with all its decimals.
    tbj->setDecimalPlaces(6);
    // Set a second time because the base activation filled the box at cs_xsws decimals.
    tbj->setValue(price_);
}

bool TF_Bjgl_Modi::acceptRecord() {
    setQuotedPrice(tag_, id_, tbj->value());
    return true;
}

} // namespace sales
