/*
 * Lets a sales-side form settle its customer and the account its money goes through. Typing
 * filters the customer panel, and a pick there goes through choose, which sets the box, code_ and
 * the session's dialogCustomerCode together; balance and reportVariables then look things up by
 * code_. Typing alone leaves code_ as it was, so a form has to ask refusal before it relies on the
 * code. The account panel works apart from this: fill loads its list, and focus changes move it
 * only after watch has been given the fields.
 */
#include "forms/salesparty.h"

#include "business/combos.h"
#include "business/ledgers.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "forms/partnerpanel.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/controls.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace forms {

CustomerBox::CustomerBox(QWidget* owner, QWidget* panelParent, const char* boxName, const char* buttonName)
    : QObject(owner) {
    box = ui::makeCodeEdit(owner, boxName, 32);
    box->setPlaceholderText("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    ui::installCharacterFilter(box);
    button = ui::makeButton(owner, "...", buttonName);
    row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(button);
    panel = new PartnerPanel(PartnerPanel::Partners::Customers, panelParent, "RzPanelKh");
    panel->hide();
    // Qt sends textEdited for the operator's typing but not for setText, so choose and
    // chooseDefault can write a name without opening the panel.
    connect(box, &QLineEdit::textEdited, this,
            [this](const QString& text) { panel->showFiltered(text.trimmed()); });
    // The button ignores what stands in the box: it empties the panel's search field and shows the
    // list without a filter.
    connect(button, &QPushButton::clicked, this, [this] {
        panel->tkey->clear();
        panel->showFiltered(QString());
    });
    connect(panel, &PartnerPanel::chosen, this, &CustomerBox::choose);
}

void CustomerBox::choose(const QString& code, const QString& name) {
    box->setText(name);
    code_ = code;
    business::session().dialogCustomerCode = code;
    // Sent last, so that a slot reading code() or the session already finds the new customer.
    emit chosen(code, name);
}

// Unlike choose, this does not emit chosen; a caller that refreshes on that signal has to refresh
// by itself here.
void CustomerBox::chooseDefault() {
    code_ = business::getDefaultCustomerCode();
    business::session().dialogCustomerCode = code_;
    box->setText(business::getDefaultCustomerName());
}

QString CustomerBox::refusal() {
    const QString typed = box->text().trimmed();
    // The name is read again from the database, so a customer renamed since the choice is refused
    // as well. With customer A chosen and "B" typed over the name, the comparison fails and the
    // panel opens filtered by "B".
    const QString chosenName = schema::getValue(
        db::Statement("select kh_name from jxc_khxx where kh_sn=? order by id limit 1", {code_}));
    if (!typed.isEmpty() && !code_.isEmpty() && typed == chosenName.trimmed()) return QString();
    if (!typed.isEmpty()) panel->showFiltered(typed);
    return "请选择客户！";
}

void CustomerBox::setLocked(bool locked) {
    box->setEnabled(!locked);
    button->setEnabled(!locked);
}

void CustomerBox::refillHandlers(QComboBox* handlers) const {
    if (business::systemParams().cs_xsyh != "1") return;
    // The fill below is given no customer code, so the session is made to name this customer
    // first.
    business::session().dialogCustomerCode = code_;
    fillSalesmanCombo(handlers, "u_name", "u_sn", QString());
    if (handlers->count() > 0) handlers->setCurrentIndex(0);
}

bool CustomerBox::handleKey(int key) {
    return panel->handleKey(key);
}

double CustomerBox::balance() const {
    return business::getLedgerBalance(code_, "kh").toDouble();
}

QList<QPair<QString, QString>> CustomerBox::reportVariables() const {
    db::Connection& db = schema::database();
    const db::ResultSet company =
        db.select(db::Statement("select c_name, c_tele, c_address from jxc_company order by id limit 1"));
    const db::ResultSet customer = db.select(db::Statement(
        "select kh_lxr, kh_tele, kh_address, kh_note from jxc_khxx where kh_sn=? order by id limit 1",
        {code_}));
    // Without a matching row the field is an empty string, so a report gets its full set of
    // variables even when no customer is chosen.
    const auto field = [](const db::ResultSet& rows, int column) {
        return rows.isEmpty() ? QString() : rows.textAt(0, column);
    };
    return {{"comName", field(company, 0)},
            {"comTele", field(company, 1)},
            {"comAddress", field(company, 2)},
            {"khName", box->text().trimmed()},
            {"khLxr", field(customer, 0)},
            {"khTele", field(customer, 1)},
            {"khAddress", field(customer, 2)},
            {"khNote", field(customer, 3)},
            {"khqk", QString::number(balance(), 'f', 2)}};
}

AccountPanel::AccountPanel(QWidget* parent, const QString& caption) : QFrame(parent) {
    setObjectName("RzPanel_Yhzh");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    comYhzh = new QComboBox(this);
    comYhzh->setObjectName("comYhzh");
    btnClose = ui::makeButton(this, "X", "btnYhzhClose");
    row->addWidget(new QLabel(caption));
    row->addWidget(comYhzh, 1);
    row->addWidget(btnClose);
    // This hides the panel only for the moment; the next focus on an amount box can show it again.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void AccountPanel::fill() {
    fillComboOrdered(comYhzh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    chooseFirst();
}

void AccountPanel::chooseFirst() {
    if (comYhzh->count() > 0) comYhzh->setCurrentIndex(0);
}

// A second call replaces both lists. Widgets of an earlier call keep the filter, but eventFilter
// acts only on those in the present lists.
void AccountPanel::watch(const QList<QWidget*>& amounts, const QList<QWidget*>& others) {
    amounts_ = amounts;
    others_ = others;
    for (QWidget* w : amounts + others)
        w->installEventFilter(this);
}

bool AccountPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const QString& setting = business::systemParams().cs_xjyh;
        // "0" and "false" in any letter case switch the panel off; every other value, an empty one
        // included, leaves it on.
        const bool off = setting == "0" || setting.compare("False", Qt::CaseInsensitive) == 0;
        if (amounts_.contains(qobject_cast<QWidget*>(watched)))
            setVisible(!off);
        else if (others_.contains(qobject_cast<QWidget*>(watched)))
            hide();
    }
    // The event is passed on rather than consumed, so the watched field still gets its focus.
    return QFrame::eventFilter(watched, event);
}

} // namespace forms
