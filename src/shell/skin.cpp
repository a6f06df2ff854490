/*
 * Lets the operator pick a skin and keeps the choice in jxc_skin under the operator's name.
 * Picking an entry applies it at once through ChangeSkin, while the table is written when btnOK is
 * pressed. adminSkinName supplies the stored name both to setAdminSkin and to the list shown on
 * activation.
 */
#include "shell/skin.h"

#include "business/session.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/skins.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace shell {

namespace {
constexpr const char* defaultSkin = "iMaginary";
}

TF_Skin::TF_Skin(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Skin");
    setWindowTitle("更换皮肤");
    comSkin = new QComboBox(this);
    comSkin->setObjectName("comSkin");
    comSkin->addItems(ui::skinNames());
    comSkin->setMaxVisibleItems(20);
    btnOK = ui::makeButton(this, "确定更换", "btnOK");

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("请选择皮肤：", this));
    row->addWidget(comSkin, 1);
    auto* buttons = ui::buttonRow({btnOK});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    resize(320, 110);

    // Connected after the list is filled: QComboBox makes the first added item current, and that
    // change would otherwise apply a skin during construction.
    connect(comSkin, &QComboBox::currentIndexChanged, this, &TF_Skin::comSkinChange);
    connect(btnOK, &QPushButton::clicked, this, &TF_Skin::btnOKClick);
}

void TF_Skin::ChangeSkin(const QString& name) {
    // The skins are built in; the name is the one of its file skinfiles/<name>.skinres.
    if (!ui::isSkinName(name))
        throw std::runtime_error(
            QString("皮肤文件 skinfiles/%1.skinres 不存在或无法读取").arg(name).toStdString());
    ui::applySkin(name);
}

QString TF_Skin::adminSkinName() {
    const QString name = business::session().a_name;
    db::ResultSet rows =
        schema::database().select({"select skin_name from jxc_skin where a_name = ? order by id", {name}});
    if (!rows.isEmpty()) {
        rows.first();
        return rows.text("skin_name");
    }
    // The row is made here because btnOKClick runs an update, which would match nothing for an
    // operator without a row.
    db::Transaction tx(schema::database());
    schema::execSQL({"insert into jxc_skin (skin_name, a_name) values (?, ?)", {QString(defaultSkin), name}});
    tx.commit();
    return defaultSkin;
}

void TF_Skin::setAdminSkin() {
    ChangeSkin(adminSkinName());
}

void TF_Skin::FormActivate() {
    // Blocking the signals keeps comSkinChange from applying the skin again while the list is set.
    // A stored name not in the list gives index -1, which both handlers ignore.
    const QSignalBlocker quiet(comSkin);
    comSkin->setCurrentIndex(comSkin->findText(adminSkinName()));
}

void TF_Skin::comSkinChange() {
    if (comSkin->currentIndex() >= 0) ChangeSkin(comSkin->currentText());
}

void TF_Skin::btnOKClick() {
    if (comSkin->currentIndex() < 0) return;
    db::Transaction tx(schema::database());
    schema::execSQL({"update jxc_skin set skin_name = ? where a_name = ?",
                     {comSkin->currentText(), business::session().a_name}});
    tx.commit();
    closeForm(QDialog::Accepted);
}

} // namespace shell
