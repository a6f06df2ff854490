#pragma once

#include "platform/ui/formbase.h"

class QComboBox;
class QPushButton;

namespace shell {

// "更换皮肤": the skin chooser, and the rule that applies each operator's stored skin.
class TF_Skin : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Skin(QWidget* parent = nullptr);

    QComboBox* comSkin;
    QPushButton* btnOK;

    // Switches every window to the skin. An unknown name is an error; the skin in use stays.
    static void ChangeSkin(const QString& name);
    // Applies the current operator's stored skin, storing "iMaginary" for one without a row.
    static void setAdminSkin();
    // The current operator's stored skin (the row is made when missing).
    static QString adminSkinName();

public slots:
    void comSkinChange();
    void btnOKClick();

protected:
    void FormActivate() override;
};

} // namespace shell
