/*
 * Shows one tip from jxc_mryt at a time and keeps the mark of the tip shown last in the table
 * itself. Activation picks a tip by these marks, the two step buttons pick a neighbour by id, and
 * both ways end in showTip, which moves the mark and fills the label. The check box is kept in
 * jxc_txdisp and is stored with each tip and on exit.
 */
#include "shell/mryt.h"

#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {
// 0 stands for no row; callers then wrap round or show nothing, so no tip may have the id 0.
qint64 firstId(const db::Statement& select) {
    const QString id = schema::getValue(select);
    return id.isEmpty() ? 0 : id.toLongLong();
}
} // namespace

TF_Mryt::TF_Mryt(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Mryt");
    setWindowTitle("每日一贴");
    auto* group = new QGroupBox("操作提示", this);
    lMsg = new QLabel(group);
    lMsg->setObjectName("lMsg");
    lMsg->setWordWrap(true);
    lMsg->setFixedWidth(290);
    lMsg->setMinimumHeight(90);
    lMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (new QVBoxLayout(group))->addWidget(lMsg);
    chkDisp = new QCheckBox("启动时显示", this);
    chkDisp->setObjectName("chkDisp");
    btnPrior = new QPushButton("上一贴", this);
    btnPrior->setObjectName("btnPrior");
    btnNext = new QPushButton("下一贴", this);
    btnNext->setObjectName("btnNext");
    btnExit = new QPushButton("退出", this);
    btnExit->setObjectName("btnExit");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkDisp);
    buttons->addStretch();
    for (QPushButton* b : {btnPrior, btnNext, btnExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    connect(btnPrior, &QPushButton::clicked, this, &TF_Mryt::btnPriorClick);
    connect(btnNext, &QPushButton::clicked, this, &TF_Mryt::btnNextClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Mryt::btnExitClick);
    bindKey(Qt::Key_Escape, btnExit);
}

QDate TF_Mryt::today() const {
    return today_.isValid() ? today_ : QDate::currentDate();
}

void TF_Mryt::FormActivate() {
    currentTipId_ = 0;
    lMsg->clear();
    // Read before any path below stores the switch, or the box's old state would overwrite the
    // saved one.
    chkDisp->setChecked(schema::getValue("select t_mryt from jxc_txdisp order by id limit 1") == "1");
    // The tip shown last sorts after the others.
    db::ResultSet firstTwo =
        schema::database().select("select id, mr_rq from jxc_mryt order by mr_state, id limit 2");
    if (firstTwo.isEmpty()) {
        storeDisplaySwitch();
        return;
    }
    firstTwo.first();
    const QString date = firstTwo.text("mr_rq");
    qint64 id = firstTwo.value("id").toLongLong();
    // A tip with no date or with today's is taken as it is; one stamped on another day gives way
    // to the second row. With tips 1, 2, 3 and 2 marked last, the order is 1, 3, 2, so an old date
    // on 1 leads to 3. A single tip is shown again.
    if (!date.isEmpty() && date != today().toString("yyyy-MM-dd")) {
        firstTwo.next();
        id = !firstTwo.eof() ? firstTwo.value("id").toLongLong()
                             : firstId("select id from jxc_mryt order by id limit 1");
    }
    showTip(id);
}

void TF_Mryt::showTip(qint64 id) {
    if (id == 0) {
        storeDisplaySwitch();
        return;
    }
    currentTipId_ = id;
    db::Transaction tx(schema::database());
    // Clearing every row first leaves at most one tip marked '1', which the sort order in
    // FormActivate depends on.
    schema::execSQL("update jxc_mryt set mr_state = '0'");
    schema::execSQL(
        {"update jxc_mryt set mr_state = '1', mr_rq = ? where id = ?", {today().toString("yyyy-MM-dd"), id}});
    storeDisplaySwitch();
    tx.commit();
    lMsg->setText(schema::getValue({"select mr_ts from jxc_mryt where id = ?", {id}}));
}

void TF_Mryt::btnNextClick() {
    // With ids 1, 2, 5 and 5 on display nothing is greater, so the search starts again at 1.
    qint64 id = firstId({"select id from jxc_mryt where id > ? order by id limit 1", {currentTipId_}});
    if (id == 0) id = firstId("select id from jxc_mryt order by id limit 1");
    showTip(id);
}

void TF_Mryt::btnPriorClick() {
    qint64 id = firstId({"select id from jxc_mryt where id < ? order by id desc limit 1", {currentTipId_}});
    if (id == 0) id = firstId("select id from jxc_mryt order by id desc limit 1");
    showTip(id);
}

void TF_Mryt::storeDisplaySwitch() {
    const QString value = chkDisp->isChecked() ? "1" : "0";
    db::Transaction tx(schema::database());
    if (schema::getValue("select count(*) from jxc_txdisp").toInt() == 0)
        schema::execSQL({"insert into jxc_txdisp (t_mryt, t_sjtx) values (?, '0')", {value}});
    else
        schema::execSQL({"update jxc_txdisp set t_mryt = ?", {value}});
    tx.commit();
}

void TF_Mryt::btnExitClick() {
    // Ticking the box stores nothing by itself, so a change made since the last tip has to be
    // saved here.
    storeDisplaySwitch();
    closeForm();
}

} // namespace shell
