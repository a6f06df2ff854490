/*
 * Builds a menu of maintenance functions from one table and opens the chosen form once its guard
 * is satisfied. The constructor turns table rows into buttons, and a click hands the button name
 * to run, which finds the row again and checks the guard. Button names therefore have to be
 * unique, since run stops at the first match.
 */
#include "shell/xtwh.h"

#include "shell/operators.h"

#include "business/rights.h"
#include "business/session.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

// The table is built on the first call and shared by reference afterwards. Row order is also the
// order of the buttons on the form.
const QVector<HubFunction>& hubFunctions() {
    using G = HubFunction::Guard;
    // Module, position and refusal are read only for Guard::Right, so other rows leave them empty
    // or 0. Guard::Nothing rows can also leave the form name empty, as run returns before using
    // it.
    static const QVector<HubFunction> functions = {
        {"btnBackup", "备份/恢复数据", true, G::Right, "qtcz", 11, "备份/恢复数据库！", "TF_Backup"},
        {"btnSjql", "软件数据清理", true, G::Administrator, "", 0, "", "TF_Sjql"},
        {"btnPwdModi", "修改密码", true, G::None, "", 0, "", "TF_PwdModi"},
        {"btnBbsj", "报表设计", true, G::Right, "qtcz", 15, "报表设计！", "TF_Bbsj"},
        {"btnViewLog", "查看日志", true, G::Right, "qtcz", 12, "查看日志！", "TF_ViewLog"},
        {"btnNzjs", "年终结算", false, G::Administrator, "", 0, "", "TF_Nzjs"},
        {"btnQcjz", "期初建账", true, G::Right, "qtcz", 14, "期初建账！", "TF_Qcjz"},
        {"btnZtgl", "帐套管理", false, G::Right, "qtcz", 17, "帐套管理！", "TF_Ztgl"},
        {"btnSpjj", "商品均价修改", false, G::Nothing, "", 0, "", ""},
        {"btnFdgl", "分店管理", false, G::Nothing, "", 0, "", ""},
        {"btnSkin", "更换皮肤", true, G::None, "", 0, "", "TF_Skin"},
        {"btnZpgl", "赠品管理", false, G::None, "", 0, "", "TF_Zpgl2"},
        {"btnTmdy", "条码打印", true, G::Right, "qtcz", 17, "条码打印！", "TF_Tmdy"},
        {"btnRole", "角色管理", true, G::Administrator, "", 0, "", "TF_Role"},
        {"fdsz", "分店名设置", false, G::Administrator, "", 0, "", "TF_Fdsz"},
        {"fdexport", "数据导出", false, G::Administrator, "", 0, "", "TF_FdExport"},
    };
    return functions;
}

TF_Xtwh::TF_Xtwh(QWidget* parent) : ui::FormBase(parent, Kind::List) {
    setObjectName("TF_Xtwh");
    setWindowTitle("系统维护");
    auto* grid = new QGridLayout;
    int shown = 0;
    for (const HubFunction& function : hubFunctions()) {
        if (!function.button.startsWith("btn")) continue; // the branch functions have no button
        auto* b = new QPushButton(function.caption, this);
        b->setObjectName(function.button);
        b->setAutoDefault(false);
        b->setMinimumSize(130, 48);
        // A hidden function still gets a button and an entry in buttons_, but no grid cell.
        b->setVisible(function.shown);
        buttons_.insert(function.button, b);
        if (function.shown) {
            // Counting only shown buttons leaves no gaps, three to a row: btnQcjz is the seventh
            // table row but the sixth shown, so index 5 puts it at row 1, column 2.
            grid->addWidget(b, shown / 3, shown % 3);
            ++shown;
        }
        // The lambda keeps its own copy of the name, so it doesn't depend on the loop variable.
        const QString name = function.button;
        connect(b, &QPushButton::clicked, this, [this, name] { run(name); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
}

// A name that matches no row does nothing.
void TF_Xtwh::run(const QString& name) {
    for (const HubFunction& function : hubFunctions()) {
        if (function.button != name) continue;
        switch (function.guard) {
        case HubFunction::Guard::Nothing:
            return;
        case HubFunction::Guard::Right:
            if (!business::hasRight(function.module, function.position)) {
                dispMsg(function.refusal);
                return;
            }
            break;
        case HubFunction::Guard::Administrator:
            // The role decides, not the operator: any operator of the administrator role.
            if (business::session().r_sn != builtInNumber) {
                dispMsg2();
                return;
            }
            break;
        case HubFunction::Guard::None:
            break;
        }
        // Reached only when the guard let the call through; each refusal above returns first.
        ui::openForm(function.form);
        return;
    }
}

// The action text ends the sentence and brings its own exclamation mark, as in "您没有权限进行报表设计！".
void TF_Xtwh::dispMsg(const QString& action) {
    ui::showInfo("您没有权限进行" + action);
}

void TF_Xtwh::dispMsg2() {
    ui::showInfo("只有系统管理员才能使用此功能！");
}

} // namespace shell
