/*
 * Keeps the one table that ties the main window's function buttons and till menu entries to what
 * they start: a form with the rights it needs, or a special action. makeTable fills it on first
 * use and mainButtons hands it out read-only; mainButton finds a row by button name through a
 * hash, mainButtonOfForm by form class through a scan in table order. rightsPass judges a row with
 * a right check handed in, so it holds no operator state itself. openFormWithRights joins search,
 * test and refusal text for callers that know just the form.
 */
#include "shell/mainbuttons.h"

#include "business/rights.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"

#include <QHash>

namespace shell {

namespace {

// Makes a row that opens a form. The action stays at its default OpenForm and needsAllRights at
// false, so one held right of the list is enough unless the row is changed afterwards.
MainButton form(QStringList names, int panel, const char* formName, const char* label,
                std::vector<RightNeed> rights, const char* refusal,
                Preparation preparation = Preparation::None, const char* caption = "") {
    MainButton button;
    button.names = std::move(names);
    button.panel = panel;
    button.form = formName;
    button.label = label;
    button.rights = std::move(rights);
    button.refusalAction = refusal;
    button.preparation = preparation;
    button.caption = caption;
    return button;
}

// Makes a row with a chosen action and no rights. The empty list passes rightsPass at once, so no
// refusal text is needed and refusalAction stays empty.
MainButton special(QStringList names, int panel, ButtonAction action, const char* formName,
                   const char* label) {
    MainButton button;
    button.names = std::move(names);
    button.panel = panel;
    button.action = action;
    button.form = formName;
    button.label = label;
    return button;
}

// Turns positions of one module into a list, one entry each in the given order: rights("cggl", {1,
// 6, 10}) gives cggl 1, cggl 6 and cggl 10. A row whose rights come from two modules has to spell
// its list out.
std::vector<RightNeed> rights(const char* module, std::initializer_list<int> positions) {
    std::vector<RightNeed> list;
    for (int position : positions)
        list.push_back({module, position});
    return list;
}

// Row order counts: mainButtonOfForm returns the first row of a form, and several forms stand in
// more than one row. Names must be unique over the whole table, since the hash in mainButton keeps
// the last row inserted for a repeated name.
std::vector<MainButton> makeTable() {
    using P = Preparation;
    std::vector<MainButton> t;
    // The top bar.
    t.push_back(special({"btn_Bqjl"}, 0, ButtonAction::OpenForm, "TF_Bqjl", "便签记录"));
    // Not an OpenForm row although it names a form: the login has to run through changeOperator,
    // which sets pickerCaller first. For the same reason mainButtonOfForm does not find TF_Login
    // here.
    t.push_back(special({"btn_Hbgl"}, 0, ButtonAction::ChangeOperator, "TF_Login", "更换操作员"));
    t.push_back(form({"btn_Djcx"}, 0, "TF_Djcx", "单据查询", rights("tjgl", {11}), "单据查询！"));
    t.push_back(form({"btn_Xsfx"}, 0, "TF_Yyfx", "营业分析", rights("tjgl", {9}), "营业分析！"));
    t.push_back(form({"btn_Kccx"}, 0, "TF_Kccx2", "库存查询", rights("tjgl", {12}), "库存查询！"));
    t.push_back(special({"btn_Rjbz"}, 0, ButtonAction::OpenForm, "TF_Rjbz", "软件帮助"));
    t.push_back(special({"btn_Tcxt"}, 0, ButtonAction::Exit, "", "退出系统"));

    // 1 purchasing.
    t.push_back(form({"btn_Menu1_Btn1", "btn_Menu1_Btn7"}, 1, "TF_Cgjh", "采购进货",
                     rights("cggl", {1, 6, 10}), "采购进货！", P::HandOverZero));
    t.push_back(form({"btn_Menu1_Btn2"}, 1, "TF_Cgth", "采购退货", rights("cggl", {2, 7, 11}), "采购退货！"));
    // The button text 往来账务 is the same on panels 1 and 2, so the caption carries the difference;
    // openFunction sets it as the window title before the form opens.
    t.push_back(form({"btn_Menu1_Btn3"}, 1, "TF_WlzwGhs", "往来账务", rights("cggl", {3}), "往来账务！",
                     P::SetCaption, "往来账务(供货商)"));
    t.push_back(form({"btn_Menu1_Btn4"}, 1, "TF_Jthcx", "进退货查询", rights("cggl", {4}), "进退货查询！"));
    // The first TF_Kccx row. An opener that goes through openFormWithRights("TF_Kccx") is tested
    // against this row's cggl 5, while the rows of the other panels count only for their own
    // button names.
    t.push_back(form({"btn_Menu1_Btn5", "img_Menu1_Cangku"}, 1, "TF_Kccx", "当前库存查询",
                     rights("cggl", {5}), "当前库存查询！"));
    t.push_back(form({"btn_Menu1_Btn6"}, 1, "TF_Cgrk", "商品入库", rights("cggl", {8, 9, 12}), "商品入库！"));

    // 2 sales.
    t.push_back(form({"btn_Menu2_Btn1", "btn_Menu2_BtnA"}, 2, "TF_Spxs", "商品销售",
                     rights("xsgl", {1, 7, 11}), "商品销售！", P::HandOverZero));
    t.push_back(form({"btn_Menu2_Btn2"}, 2, "TF_Kdddy", "快递单打印", rights("xsgl", {10}), "快递打印！"));
    t.push_back(form({"btn_Menu2_Btn3"}, 2, "TF_Spck", "商品出库", rights("xsgl", {6, 9, 13}), "商品出库！"));
    t.push_back(form({"btn_Menu2_Btn4"}, 2, "TF_Xsth", "顾客退货", rights("xsgl", {2, 8, 12}), "顾客退货！"));
    t.push_back(form({"btn_Menu2_Btn5"}, 2, "TF_WlzwKh", "往来账务", rights("xsgl", {3}), "往来账务！",
                     P::SetCaption, "往来账务(客户)"));
    t.push_back(
        form({"btn_Menu2_Btn6"}, 2, "TF_Xsdjcx", "销售退货查询", rights("xsgl", {4}), "销售退货查询！"));
    t.push_back(form({"btn_Menu2_Btn7", "img_Menu2_Cangku"}, 2, "TF_Kccx", "当前库存查询",
                     rights("xsgl", {5}), "当前库存查询！"));
    t.push_back(form({"btn_Menu2_Btn8", "btn_Menu2_Btn9"}, 2, "TF_Xshh", "商品换货",
                     rights("xsgl", {14, 15, 16}), "商品换货！"));

    // 3 stock.
    t.push_back(form({"btn_Menu3_Btn1"}, 3, "TF_Kcdb", "库存调拨", rights("kcgl", {1, 8, 12}), "库存调拨！"));
    t.push_back(
        form({"btn_Menu3_Btn2"}, 3, "TF_Cfkb", "商品拆分捆绑", rights("kcgl", {5, 11, 15}), "拆分、捆绑！"));
    t.push_back(
        form({"btn_Menu3_Btn3"}, 3, "TF_Bsby", "商品报损/报溢", rights("kcgl", {3, 10, 14}), "报损报溢！"));
    t.push_back(form({"btn_Menu3_Btn4"}, 3, "TF_Kcpd", "库存盘点", rights("kcgl", {2, 9, 13}), "库存盘点！"));
    // img_Menu8_Cangku belongs here and not to a row of panel 8, so the button of that name asks
    // for kcgl 6.
    t.push_back(form({"btn_Menu3_Btn5", "img_Menu3_Cangku", "img_Menu8_Cangku"}, 3, "TF_Kccx", "当前库存查询",
                     rights("kcgl", {6}), "库存商品变动查询！"));
    t.push_back(
        form({"btn_Menu3_Btn6"}, 3, "TF_Kcbj", "库存报警查询", rights("kcgl", {4}), "库存报警查询！"));
    t.push_back(
        form({"btn_Menu3_Right3"}, 3, "TF_Kccb", "库存成本统计", rights("kcgl", {7}), "库存成本统计！"));

    // 4 statistics.
    t.push_back(form({"btn_Menu4_Btn1"}, 4, "TF_Rkrbyb", "入库日报月报", rights("tjgl", {1}), "进货月报！"));
    t.push_back(
        form({"btn_Menu4_Btn2"}, 4, "TF_Spcgtj", "商品采购统计", rights("tjgl", {2}), "商品采购统计！"));
    t.push_back(
        form({"btn_Menu4_Btn3"}, 4, "TF_Ywycgtj", "业务员采购统计", rights("tjgl", {3}), "业务员采购统计！"));
    t.push_back(
        form({"btn_Menu4_Btn4"}, 4, "TF_Kccb", "库存成本统计", rights("tjgl", {8}), "库存成本统计！"));
    t.push_back(form({"btn_Menu4_Btn5", "img_Menu4_Cangku"}, 4, "TF_Kccx", "当前库存查询",
                     rights("tjgl", {7}), "库存商品变动查询！"));
    t.push_back(form({"btn_Menu4_Btn6"}, 4, "TF_Ckrbyb", "出库日报月报", rights("tjgl", {4}), "出库月报！"));
    t.push_back(
        form({"btn_Menu4_Btn7"}, 4, "TF_Ywyxstj", "业务员销售统计", rights("tjgl", {6}), "业务员销售统计！"));
    t.push_back(
        form({"btn_Menu4_Btn8"}, 4, "TF_Spxstj", "商品销售统计", rights("tjgl", {5}), "商品销售统计！"));
    t.push_back(
        form({"btn_Menu4_Btn9"}, 4, "TF_Spxsph", "商品销售排行", rights("tjgl", {10}), "商品销售排行！"));
    t.push_back(form({"btn_Menu4_BtnA"}, 4, "TF_Yyfx", "营业分析", rights("tjgl", {9}), "营业分析！"));
    // Carries no rights of its own: the click just pops up the menu, and an entry chosen there is
    // tested by its own PopupMenu_Pos row below.
    t.push_back(special({"btn_Menu4_BtnB"}, 4, ButtonAction::TillMenu, "", "POS销售统计"));
    t.push_back(form({"btn_Menu4_BtnC"}, 4, "TF_Wxcx", "微信支付宝业务查询", rights("tjgl", {19}),
                     "微信支付宝查询！"));
    t.push_back(form({"btn_Menu4_BtnJ"}, 4, "TF_Jxctj", "进销存统计", rights("tjgl", {13}), "进销存统计！"));
    // The names of these PopupMenu_Pos rows must match those in tillMenuEntries, because the menu
    // passes the entry's name to buttonClick. PopupMenu_Pos_W and PopupMenu_Pos_Z have no row, so
    // mainButton answers nullptr for them.
    t.push_back(form({"PopupMenu_Pos_T"}, 4, "TF_Posxs_Lsz", "POS销售流水账", rights("tjgl", {14}),
                     "POS销售流水账！"));
    t.push_back(form({"PopupMenu_Pos_U"}, 4, "TF_Posxs_Tj", "POS 商品销售统计", rights("tjgl", {15}),
                     "POS商品销售统计！"));
    t.push_back(
        form({"PopupMenu_Pos_V"}, 4, "TF_Posxs_Ph", "POS 销售排行", rights("tjgl", {16}), "POS销售排行！"));
    t.push_back(form({"PopupMenu_Pos_X"}, 4, "TF_Posxs_Sytj", "收银员收银统计", rights("tjgl", {17}),
                     "收银员收银统计！"));
    t.push_back(form({"PopupMenu_Pos_Y"}, 4, "TF_Posxs_Crk", "POS 出入款管理", rights("tjgl", {18}),
                     "收银员出入款管理！"));

    // 5 daily management (the right column is shared with panel 8).
    t.push_back(form({"btn_Menu5_Btn1"}, 5, "TF_GhsZhgl", "供货商管理", rights("rcgl", {1}), "供货商管理！"));
    t.push_back(form({"btn_Menu5_Btn2"}, 5, "TF_Htgl", "合同管理", rights("rcgl", {3}), "合同管理！"));
    t.push_back(form({"btn_Menu5_Btn3"}, 5, "TF_Ywygl", "业务员管理", rights("rcgl", {5}), "业务员管理！"));
    t.push_back(form({"btn_Menu5_Btn4"}, 5, "TF_Bjgl", "报价管理", rights("rcgl", {6}), "报价管理！"));
    t.push_back(form({"btn_Menu5_Btn5"}, 5, "TF_Khzhgl", "客户管理", rights("rcgl", {2}), "客户综合管理！"));
    t.push_back(
        form({"btn_Menu5_Btn6"}, 5, "TF_Khjhgl", "客户借货管理", rights("rcgl", {4}), "客户借货管理！"));
    t.push_back(form({"btn_Menu5_BtnA"}, 5, "TF_Fcwxgl", "返厂维修管理", rights("rcgl", {12}), "维修管理！"));
    t.push_back(
        form({"img_Menu5_Cangku"}, 5, "TF_Kccx", "当前库存查询", rights("rcgl", {11}), "库存变动查询！"));
    t.push_back(form({"btn_Menu5_Right1", "btn_Menu8_Right1"}, 5, "TF_Fyjsr", "费用及收入",
                     rights("rcgl", {7}), "费用及收入！"));
    t.push_back(form({"btn_Menu5_Right2", "btn_Menu8_Right2"}, 5, "TF_Xjyh", "现金银行", rights("rcgl", {8}),
                     "现金银行！"));
    t.push_back(form({"btn_Menu5_Right3", "btn_Menu8_Right3"}, 5, "TF_Gdzc", "固定资产台帐",
                     rights("rcgl", {9}), "固定资产！"));
    t.push_back(form({"btn_Menu5_Right4", "btn_Menu8_Right4"}, 5, "TF_Cwbb", "财务报表管理",
                     rights("rcgl", {10}), "财务报表！"));

    // 6 basic data and settings; its master-data buttons also sit in the right columns.
    t.push_back(form({"btn_Menu6_Btn1", "btn_Menu1_Right1", "btn_Menu2_Right1", "btn_Menu3_Right1",
                      "btn_Menu4_Right1", "btn_Menu7_Right1"},
                     6, "TF_Spxxgl", "商品信息管理", rights("qtcz", {1}), "商品信息管理！"));
    t.push_back(form({"btn_Menu6_Btn2", "btn_Menu1_Right2", "btn_Menu4_Right2", "btn_Menu7_Right2"}, 6,
                     "TF_Ghsgl", "供货商信息", rights("qtcz", {2}), "供货商管理！"));
    t.push_back(form({"btn_Menu6_Btn3"}, 6, "TF_Admin", "操作员设置", rights("qtcz", {6}), "操作员设置！"));
    t.push_back(form({"btn_Menu6_Btn4"}, 6, "TF_Xtcs", "系统设置", rights("qtcz", {10}), "系统设置！"));
    t.push_back(form(
        {"btn_Menu6_Btn5", "btn_Menu1_Right3", "btn_Menu2_Right3", "btn_Menu3_Right2", "btn_Menu7_Right4"}, 6,
        "TF_Ckgl", "仓库管理", rights("qtcz", {5}), "仓库设置！"));
    t.push_back(form({"btn_Menu6_Btn6", "btn_Menu2_Right2", "btn_Menu4_Right3", "btn_Menu7_Right3"}, 6,
                     "TF_Khgl", "客户信息", rights("qtcz", {3}), "客户管理！"));
    t.push_back(form({"btn_Menu6_Btn7", "btn_Menu1_Right4", "btn_Menu2_Right4"}, 6, "TF_User", "员工信息",
                     rights("qtcz", {4}), "员工管理！"));
    t.push_back(special({"btn_Menu6_Btn9"}, 6, ButtonAction::OpenForm, "TF_Xtwh", "系统维护"));
    MainButton accountSets =
        form({"btn_Menu6_Right1"}, 6, "TF_Ztgl", "帐套管理", rights("qtcz", {17}), "帐套管理！");
    // Hides the button only. The row stays in the table, so mainButtonOfForm still finds TF_Ztgl
    // and openFormWithRights still asks for qtcz 17.
    accountSets.shown = false;
    t.push_back(accountSets);
    MainButton unused =
        special({"btn_Menu6_Right2", "btn_Menu6_Right3", "btn_Menu6_Right4"}, 6, ButtonAction::None, "", "");
    // The three names need a row in order to be hidden: buildPanels shows a right column button
    // whose name has no row.
    unused.shown = false;
    t.push_back(unused);

    // 7 production.
    MainButton materials =
        form({"btn_Menu7_Btn1"}, 7, "TF_Cppl", "产品配料", {{"scjg", 1}, {"qtcz", 16}}, "产品配料！");
    // The one row where holding a single right is not enough: an operator with scjg 1 but not qtcz
    // 16 is refused, where the default would have let him in.
    materials.needsAllRights = true;
    t.push_back(materials);
    t.push_back(
        form({"btn_Menu7_Btn2"}, 7, "TF_Cpjg", "产品加工", rights("scjg", {2, 15, 26}), "产品加工！"));
    t.push_back(form({"btn_Menu7_Btn3"}, 7, "TF_Kcdb", "库存调拨", rights("scjg", {3}), "库存调拨！"));
    t.push_back(form({"btn_Menu7_Btn4"}, 7, "TF_Bsby", "商品报损/报溢", rights("scjg", {4}), "报损报溢！"));
    t.push_back(form({"btn_Menu7_Btn5"}, 7, "TF_Cpjgcx", "生产加工查询", rights("scjg", {5}), "生产查询！"));
    t.push_back(
        form({"img_Menu7_Cangku"}, 7, "TF_Kccx", "当前库存查询", rights("scjg", {6}), "当前库存查询！"));
    t.push_back(
        form({"btn_Menu7_Btn6"}, 7, "TF_Wfjg", "外发加工", rights("scjg", {7, 16, 27}), "外发加工！"));
    t.push_back(
        form({"btn_Menu7_Btn7"}, 7, "TF_Wfsh", "外发收货", rights("scjg", {8, 17, 28}), "外发收货！"));
    t.push_back(form({"btn_Menu7_Btn8"}, 7, "TF_Wftz", "外发加工物料调整", rights("scjg", {9, 18, 29}),
                     "物料调整！"));
    t.push_back(form({"btn_Menu7_Btn9"}, 7, "TF_Wfcx", "外发加工查询", rights("scjg", {10}), "外发查询！"));
    t.push_back(
        form({"btn_Menu7_BtnA"}, 7, "TF_Scrk", "生产入库", rights("scjg", {11, 19, 30}), "生产入库！"));
    t.push_back(form({"btn_Menu7_BtnB", "btn_Menu7_BtnF"}, 7, "TF_Bmly", "部门领用",
                     rights("scjg", {12, 20, 31}), "部门领用！"));
    t.push_back(
        form({"btn_Menu7_BtnC"}, 7, "TF_Sctk", "生产退库", rights("scjg", {13, 21, 32}), "生产退库！"));
    t.push_back(form({"btn_Menu7_BtnD", "btn_Menu7_BtnG"}, 7, "TF_Bmth", "部门退回",
                     rights("scjg", {14, 22, 33}), "部门退回！"));
    t.push_back(
        form({"btn_Menu7_BtnE"}, 7, "TF_Cprk", "加工产品入库", rights("scjg", {23, 24, 34}), "产品入库！"));
    t.push_back(form({"btn_Menu7_BtnH"}, 7, "TF_Cpzz", "单据追踪", rights("scjg", {25}), "单据追踪！"));

    // 8 receivables and payables.
    t.push_back(form({"btn_Menu8_Btn1"}, 8, "TF_Yskdj", "应收款登记", rights("wlzk", {1}), "应收登记！"));
    t.push_back(form({"btn_Menu8_Btn2"}, 8, "TF_Ysksk", "收款登记", rights("wlzk", {2}), "收款登记！"));
    t.push_back(form({"btn_Menu8_Btn3"}, 8, "TF_Yskgl", "应收款管理", rights("wlzk", {3}), "应收帐表！"));
    t.push_back(form({"btn_Menu8_Btn4"}, 8, "TF_Yfkdj", "应付款登记", rights("wlzk", {4}), "应付登记！"));
    t.push_back(form({"btn_Menu8_Btn5"}, 8, "TF_Yfkfk", "付款登记", rights("wlzk", {5}), "付款登记！"));
    t.push_back(form({"btn_Menu8_Btn6"}, 8, "TF_Yfkgl", "应付款管理", rights("wlzk", {6}), "应付帐表！"));
    t.push_back(form({"btn_Menu8_Btn7"}, 8, "TF_Fpcg", "进货发票管理", rights("wlzk", {12}), "进货发票！"));
    t.push_back(form({"btn_Menu8_Btn8"}, 8, "TF_Fpxs", "销售发票管理", rights("wlzk", {13}), "销售发票！"));

    // 9 production planning.
    t.push_back(form({"btn_Menu9_Btn1"}, 9, "TF_Cgpd", "进货排单", rights("scjh", {4}), "进货排单！"));
    t.push_back(
        form({"btn_Menu9_Btn2"}, 9, "TF_PlanCx", "生产计划查询", rights("scjh", {1}), "生产计划查询！"));
    t.push_back(form({"btn_Menu9_Btn3"}, 9, "TF_Xspd", "销售排单", rights("scjh", {2}), "销售排单！"));
    t.push_back(form({"img_Menu9_Cangku"}, 9, "TF_Kccx", "当前库存查询", rights("scjh", {3}), "库存查询！"));

    // The skin chooser at the foot of the right columns.
    t.push_back(special({"btn_Menu1_Right5", "btn_Menu2_Right5", "btn_Menu3_Right4", "btn_Menu4_Right4",
                         "btn_Menu5_Right5", "btn_Menu6_Right5", "btn_Menu7_Right5", "btn_Menu9_Right1"},
                        0, ButtonAction::SkinChooser, "TF_Skin", "更换皮肤"));
    return t;
}

} // namespace

// Built on the first call and kept for the life of the program. The rows and their addresses never
// change, which lets mainButton and mainButtonOfForm hand out plain pointers; callers must not
// delete them.
const std::vector<MainButton>& mainButtons() {
    static const std::vector<MainButton> table = makeTable();
    return table;
}

// Looks the name up in a hash built once from the table. The six names of the TF_Spxxgl row are
// six keys that give the same pointer.
const MainButton* mainButton(const QString& name) {
    static const QHash<QString, const MainButton*> byName = [] {
        QHash<QString, const MainButton*> map;
        for (const MainButton& button : mainButtons())
            for (const QString& each : button.names)
                map.insert(each, &button);
        return map;
    }();
    return byName.value(name, nullptr);
}

// Asks for the rights in list order and stops as soon as the answer is certain. With cggl 1, 6 and
// 10 and an operator holding 6 alone, 1 fails, 6 returns true and 10 is not asked. With
// needsAllRights the first missing right returns false.
bool rightsPass(const MainButton& button, const std::function<bool(const QString&, int)>& hasRight) {
    // Needed for the special rows: with an empty list the loop does not run, and the final return
    // would give false for them.
    if (button.rights.empty()) return true;
    for (const RightNeed& right : button.rights) {
        const bool held = hasRight(right.module, right.position);
        if (button.needsAllRights && !held) return false;
        if (!button.needsAllRights && held) return true;
    }
    // Reached when no single right decided: with needsAllRights all were held, so true; otherwise
    // none was held, so false.
    return button.needsAllRights;
}

// The action brings its own "！", so refusalText("采购进货！") gives "您没有权限进行采购进货！", an empty line and
// then the sentence on the warehouse.
QString refusalText(const QString& action) {
    return "您没有权限进行" + action + "\r\n\r\n" + "或者没有可用的仓库。";
}

// Only OpenForm rows count, and for a form with several rows the earliest wins: TF_Yyfx gives the
// top bar row, not btn_Menu4_BtnA.
const MainButton* mainButtonOfForm(const QString& form) {
    for (const MainButton& button : mainButtons())
        if (button.action == ButtonAction::OpenForm && button.form == form) return &button;
    return nullptr;
}

bool openFormWithRights(const QString& form) {
    const MainButton* function = mainButtonOfForm(form);
    if (function && !rightsPass(*function, &business::hasRight)) {
        ui::showInfo(refusalText(function->refusalAction));
        return false;
    }
    // A form without a row comes here untested. The row's preparation belongs to openFunction and
    // is not part of this path. The true below means that the rights let the form through.
    ui::openForm(form);
    return true;
}

// The names are the link to the table rows, and "&" marks the access key in the caption. An entry
// made visible also needs a row in makeTable, or its click ends in buttonClick without effect.
const std::vector<TillMenuEntry>& tillMenuEntries() {
    static const std::vector<TillMenuEntry> entries = {
        {"PopupMenu_Pos_T", "POS销售流水账(&T)"},      {"PopupMenu_Pos_U", "POS商品销售统计(&U)"},
        {"PopupMenu_Pos_V", "POS销售排行(&V)"},        {"PopupMenu_Pos_W", "会员消费统计(&W)", false},
        {"PopupMenu_Pos_X", "收银员收银统计(&X)"},     {"PopupMenu_Pos_Y", "收银员出入款管理(&Y)"},
        {"PopupMenu_Pos_Z", "POS日结管理(&Z)", false},
    };
    return entries;
}

} // namespace shell
