#pragma once

#include "platform/ui/recorddialog.h"

namespace sales {

// "业务员日志": a diary entry of the salesman in dialogKey: date and text. The add dialog starts
// empty on today; the change dialog loads the entry whose id is in dialogExtra.
class TF_Ywyrz_Add : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Ywyrz_Add(QWidget* parent = nullptr, const char* objectName = "TF_Ywyrz_Add");

protected:
    void FormActivate() override;
    bool acceptRecord() override;
    qint64 id_ = 0;
};

class TF_Ywyrz_Modi : public TF_Ywyrz_Add {
    Q_OBJECT
public:
    explicit TF_Ywyrz_Modi(QWidget* parent = nullptr);

protected:
    void FormActivate() override;
};

} // namespace sales
