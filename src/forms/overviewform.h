#pragma once

#include "forms/queryform.h"

#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace forms {

// "#.##": at most two decimals, no thousands separator, no trailing zeros, no leading zero
// before the point; zero gives an empty text.
QString hashAmount(double value);
// The amount labels of the partner overviews: a value whose text is "0" stays "0"; one that
// gives nothing shows "0.00".
QString overviewAmountText(const QString& value);

// The frame of the customer, supplier and salesman overviews: a search box over a panel of partners or
// employees, a row of labels of the one shown, its checked documents with the goods of the
// focused one, and a tab with the note kept on its record and a log (contacts or diary) kept
// through two dialogs. A screen says its panel, statements, amounts and dialogs.
class OverviewForm : public QueryForm {
    Q_OBJECT
public:
    struct Captions {
        QString search;        // "输入客户名称或编号："
        QString manage;        // "客户管理"
        QString extra;         // "客户账务"
        QStringList labels;    // the value labels, in order
        QString documentsTab;  // "客户销售情况"
        QString noteTab;       // "备注联系记录"
        QString documentsList; // the documents' list, "销售/退货/付款记录"
        QString logList;       // the log's list, "联系记录"
        QString logAdd;        // the dialog forms
        QString logModify;
        QString logDeleteQuestion;
        // The right that the documents' amounts need: the prices they are made of.
        PriceTag amounts = PriceTag::None;
    };
    OverviewForm(QWidget* parent, const char* objectName, const QString& caption, const Captions& captions);

    static constexpr int documentsView = 0;

    // The shown partner or employee; empty before activation.
    const QString& shownCode() const { return shownCode_; }
    // Shows the one with the code: its labels, documents and amounts, on the documents tab.
    void showRecord(const QString& code);
    QString labelText(int index) const;

    void btnSearchClick();   // "查询": the panel with the search text
    void btnSaveNoteClick(); // "保存"
    void btnLogAddClick();   // "增加"
    void btnLogModiClick();  // "修改"
    void btnLogDelClick();   // "删除"
    void openLog();
    void showNoteTab();

    QLineEdit* tsearch = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnManage = nullptr;
    QPushButton* btnExtra = nullptr;
    QList<QLabel*> labels;
    QPlainTextEdit* tnote = nullptr;
    QPushButton* btnSaveNote = nullptr;
    ui::Grid* gridLog = nullptr;
    QPushButton* btnLogAdd = nullptr;
    QPushButton* btnLogModi = nullptr;
    QPushButton* btnLogDel = nullptr;
    QMenu* documentMenu = nullptr;

protected:
    // The panel of the screen.
    virtual void showPanel(const QString& key) = 0;
    virtual void hidePanel() = 0;
    virtual bool panelShown() const = 0;
    virtual void takeFocusedFromPanel() = 0;
    // The first record the panel's list offers at activation; empty when none.
    virtual QString firstCode() = 0;
    // The record's own labels (the first ones) and the amounts after the documents were read.
    virtual QStringList recordLabels(const QString& code) = 0;
    virtual void showAmounts() = 0;
    virtual db::Statement documents(const QString& code) const = 0;
    virtual QList<ColumnSpec> lineColumns() const = 0;
    // The goods lines of a listed document.
    virtual db::Statement documentLines(const QString& number) const = 0;
    virtual QString readNote(const QString& code) const = 0;
    virtual void writeNote(const QString& code, const QString& note) = 0;
    virtual db::Statement logStatement(const QString& code) const = 0;
    virtual QList<ColumnSpec> logColumns() const = 0;
    virtual void deleteLogEntry(qint64 id) = 0;

    void activated() override;
    void searched(int index) override;
    void setAmountLabel(int index, const QString& text);

    int recordLabelCount() const { return recordLabelCount_; }
    int noteTab_ = -1;

private:
    QString shownCode_;
    int recordLabelCount_ = 0;
    Captions captions_;
    db::Query Q_Log{"Q_Log"};
};

} // namespace forms
