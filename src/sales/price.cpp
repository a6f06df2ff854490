/*
 * Shows the six stored sale prices of one goods item and hands the chosen one back to the line
 * editor that opened the dialog. FormActivate reads the goods code from that editor's labels and
 * loads the prices; a button click or a double click on a price box calls choose, which writes
 * into the editor and closes. Both find the editor through opener, so session().dialogExtra has to
 * stay the same from opening to choice.
 */
#include "sales/price.h"

#include "business/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "schema/datamodule.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

namespace {

const char* const levelCaptions[] = {"0.预设售价：",   "1.一级批发价：", "2.二级批发价：",
                                     "3.三级批发价：", "4.四级批发价：", "5.五级批发价："};

// Double clicks on a read-only price box choose it.
class DoubleClickChooser : public QObject {
public:
    DoubleClickChooser(TF_Price* dialog, int level) : QObject(dialog), dialog_(dialog), level_(level) {}
    // Returning true consumes the double click, so the box does not also act on it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            dialog_->choose(level_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TF_Price* dialog_;
    int level_;
};

} // namespace

TF_Price::TF_Price(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Price");
    setWindowTitle("商品售价选择");
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    gsn = new QLabel(this);
    gsn->setObjectName("gsn");
    gname = new QLabel(this);
    gname->setObjectName("gname");
    grid->addWidget(new QLabel("商品编号："), 0, 0);
    grid->addWidget(gsn, 0, 1, 1, 2);
    grid->addWidget(new QLabel("商品名称："), 1, 0);
    grid->addWidget(gname, 1, 1, 1, 2);
    for (int level = 0; level < 6; ++level) {
        auto* box = new ui::CurrencyEdit(this);
        box->setObjectName(level == 0 ? QString("tspsj") : QString("tspsj%1").arg(level));
        box->setReadOnly(true);
        box->installEventFilter(new DoubleClickChooser(this, level));
        auto* button =
            ui::makeButton(this, "...", level == 0 ? "btnSpsj" : qPrintable(QString("btnSpsj%1").arg(level)));
        // level is captured by value because the loop variable is gone by the time of the click.
        connect(button, &QPushButton::clicked, this, [this, level] { choose(level); });
        grid->addWidget(new QLabel(levelCaptions[level]), level + 2, 0);
        grid->addWidget(box, level + 2, 1);
        grid->addWidget(button, level + 2, 2);
        // Appended in level order, so the list index is the level that FormActivate and choose
        // use.
        prices << box;
    }
    outer->addLayout(grid);
    outer->addWidget(new QLabel("双击价格或单击价格后的按钮选择售价。"));
    btnCancel = ui::makeButton(this, "退出(Esc)", "btnCancel");
    outer->addLayout(ui::buttonRow({btnCancel}));
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
}

// isMade is asked first so that form is called just for an editor that exists; callers must handle
// null.
QDialog* TF_Price::opener() const {
    const QString name = business::session().dialogExtra == "spxs" ? "TF_Spxs_Sele" : "TF_Xsth_Sele";
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    return registry.isMade(name) ? registry.form(name) : nullptr;
}

void TF_Price::FormActivate() {
    QDialog* editor = opener();
    const QLabel* code = editor ? editor->findChild<QLabel*>("gsn") : nullptr;
    const QLabel* name = editor ? editor->findChild<QLabel*>("gname") : nullptr;
    gsn->setText(code ? code->text() : QString());
    gname->setText(name ? name->text() : QString());
    // The base unit's prices, whatever unit the editor shows.
    const db::ResultSet row = schema::database().select(db::Statement(
        "select g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5 from jxc_goods where g_sn=? order by id "
        "limit 1",
        {gsn->text()}));
    // The select names its columns in level order, so column 2, g_sj2, goes to prices[2]. Unknown
    // goods show 0 in all six boxes.
    for (int level = 0; level < 6; ++level)
        prices[level]->setValue(row.isEmpty() ? 0 : row.valueAt(0, level).toDouble());
}

void TF_Price::choose(int level) {
    if (QDialog* editor = opener()) {
        // The editor's price box takes the price as if typed, so its values follow.
        if (auto* box = editor->findChild<ui::CurrencyEdit*>("tgsj")) {
            box->setValue(prices[level]->value());
            // Qt emits textEdited for user typing, not for text set by code, so it is raised by
            // hand once the value is in place.
            emit box->textEdited(box->text());
        }
    }
    // Closes as accepted even when no editor or price box was found.
    closeForm(QDialog::Accepted);
}

} // namespace sales
