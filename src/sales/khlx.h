/*
 * Both dialogs take their whole behaviour from the shared contact dialog on the customers' log and
 * differ only in the form name and final flag they pass.
 */
#pragma once

#include "forms/contactlog.h"

namespace sales {

// "客户联系记录": a contact with the customer in dialogKey.
class TF_Khlx_Add : public forms::ContactDialog {
    Q_OBJECT
public:
    explicit TF_Khlx_Add(QWidget* parent = nullptr)
        : forms::ContactDialog(parent, "TF_Khlx_Add", forms::customerContacts(), false) {}
};

class TF_Khlx_Modi : public forms::ContactDialog {
    Q_OBJECT
public:
    explicit TF_Khlx_Modi(QWidget* parent = nullptr)
        : forms::ContactDialog(parent, "TF_Khlx_Modi", forms::customerContacts(), true) {}
};

} // namespace sales
