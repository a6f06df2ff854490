/*
 * Declares the form that edits the shared note: activation loads it, closing saves it, and the
 * slots format or search the text in between.
 */
#pragma once

#include "platform/ui/formbase.h"

class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QToolButton;

namespace shell {

// "便签记录": one rich text for the whole database, shared by all operators.
class TF_Bqjl : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Bqjl(QWidget* parent = nullptr);

    QTextEdit* bqNote;
    QToolButton* btnClock;
    QToolButton* btnJc;  // "B"
    QToolButton* btnXt;  // "I"
    QToolButton* btnXhx; // "U"
    // The values of these three boxes are applied when they change; they do not follow the format
    // under the cursor.
    QFontComboBox* fontName;
    QSpinBox* fontSize;
    QComboBox* fontColor;
    QLineEdit* tword;
    QPushButton* btnFind;

public slots:
    void btnClockClick();
    void btnJcClick();
    void btnXtClick();
    void btnXhxClick();
    void fontNameChange();
    void fontSizeChange();
    void fontColorChange();
    void btnFindClick();

protected:
    void FormActivate() override;
    // The one place where the note is written to the database.
    void FormClose() override;
};

} // namespace shell
