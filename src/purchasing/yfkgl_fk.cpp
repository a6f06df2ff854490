/*
 * Sets up the shared document money dialog for paying a supplier: it passes the supplier side and
 * the captions to the base class, which also supplies the save() that btnOKClick calls.
 */
#include "purchasing/yfkgl_fk.h"

namespace purchasing {

TF_Yfkgl_Fk::TF_Yfkgl_Fk()
    : forms::DocumentMoneyDialog(
          business::MoneySide::Supplier,
          {.caption = "单据付款",
           .partnerGroup = "供货商信息",
           .partnerLabel = "供货商名称：",
           .balanceLabel = "应付金额：",
           .dateLabel = "付款日期：",
           .dueLabel = "应付金额：",
           .paidLabel = "实付金额：",
           .paidLaterLabel = "已付金额：",
           .amountLabel = "付款金额：",
           .accountLabel = "付款账户：",
           .settleBox = "该单据已付款，直接清除本单据的欠款(不改变该供货商的应付款)",
           .notice = "注：超出本单据应付金额部分，将计入该供货商的应付账款，\n该供货商的应付款将减少。",
           .partnerObjectName = "ghsname"}) {
    setObjectName("TF_Yfkgl_Fk");
}

} // namespace purchasing
