#pragma once

#include "platform/ui/recorddialog.h"

namespace sales {

// "客户联系记录": a contact with the customer in dialogKey: date, employee and what was
// discussed. The add dialog starts empty on today; the change dialog loads the record whose id
// is in dialogExtra.
class TF_Khlx_Add : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Khlx_Add(QWidget* parent = nullptr, const char* objectName = "TF_Khlx_Add");

protected:
    void FormActivate() override;
    bool acceptRecord() override;
    qint64 id_ = 0;
};

class TF_Khlx_Modi : public TF_Khlx_Add {
    Q_OBJECT
public:
    explicit TF_Khlx_Modi(QWidget* parent = nullptr);

protected:
    void FormActivate() override;
};

} // namespace sales
