/*
 * Sets up the shared document money dialog for taking a customer's payment, supplying the side and
 * the wording and leaving the work to the base class.
 */
#include "sales/yskgl_sk.h"

namespace sales {

// The designated initializers have to follow the order in which the base's struct declares its
// members, or the code does not compile; a new text goes in at its declared place.
TF_Yskgl_Sk::TF_Yskgl_Sk()
    : forms::DocumentMoneyDialog(business::MoneySide::Customer,
                                 {.caption = "单据收款",
                                  .partnerGroup = "客户信息",
                                  .partnerLabel = "客户名称：",
                                  .balanceLabel = "应收金额：",
                                  .dateLabel = "收款日期：",
                                  .dueLabel = "应收金额：",
                                  .paidLabel = "实收金额：",
                                  .paidLaterLabel = "回款金额：",
                                  .amountLabel = "收款金额：",
                                  .accountLabel = "收款账户：",
                                  .settleBox = "该单据已收款，直接清除本单据的欠款(不改变该客户的应收款)",
                                  .notice = "注：超出本单据应收金额部分，将计入该客户的应收账款，\n"
                                            "该客户的应收款将减少。",
                                  .partnerObjectName = "khname"}) {
    setObjectName("TF_Yskgl_Sk");
}

} // namespace sales
