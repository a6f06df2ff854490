/*
 * Describes the main window's panels as constant tables and works out from the system parameters
 * which of their controls are visible. The layouts name all controls that can appear, including
 * both buttons of a shared cell; a second table says which parameter turns which of them on or
 * off. Controls are tied together by object name across both tables, so a renamed button has to be
 * changed in each. The interval of the timed backup is derived from the same parameters.
 */
#include "shell/panels.h"

#include "business/systemparams.h"

namespace shell {

// Fields follow the order of PanelLayout: number, caption, pictures, centre cells, stock picture,
// right column. The entries must stay sorted by number without gaps, because panelLayout finds
// them by position. A cell with two names needs a line in settingSwitches that shows one and hides
// the other, as btn_Menu4_Btn5 and btn_Menu4_BtnC have; without it nothing here would choose
// between them.
const QList<PanelLayout>& panelLayouts() {
    static const QList<PanelLayout> layouts = {
        {1,
         "采购管理",
         {"img_Menu1_Center", "img_Menu1_Center2"},
         {{"btn_Menu1_Btn1", "btn_Menu1_Btn7"},
          {"btn_Menu1_Btn2"},
          {"btn_Menu1_Btn3"},
          {"btn_Menu1_Btn4"},
          {"btn_Menu1_Btn5"},
          {"btn_Menu1_Btn6"}},
         "img_Menu1_Cangku",
         {"btn_Menu1_Right1", "btn_Menu1_Right2", "btn_Menu1_Right3", "btn_Menu1_Right4",
          "btn_Menu1_Right5"}},
        {2,
         "销售管理",
         {"img_Menu2_Center", "img_Menu2_Center2"},
         {{"btn_Menu2_Btn1", "btn_Menu2_BtnA"},
          {"btn_Menu2_Btn2", "btn_Menu2_Btn7"},
          {"btn_Menu2_Btn3"},
          {"btn_Menu2_Btn4"},
          {"btn_Menu2_Btn5"},
          {"btn_Menu2_Btn6"},
          {"btn_Menu2_Btn8", "btn_Menu2_Btn9"}},
         "img_Menu2_Cangku",
         {"btn_Menu2_Right1", "btn_Menu2_Right2", "btn_Menu2_Right3", "btn_Menu2_Right4",
          "btn_Menu2_Right5"}},
        {3,
         "库存管理",
         {"img_Menu3_Center"},
         {{"btn_Menu3_Btn1"},
          {"btn_Menu3_Btn2"},
          {"btn_Menu3_Btn3"},
          {"btn_Menu3_Btn4"},
          {"btn_Menu3_Btn5"},
          {"btn_Menu3_Btn6"}},
         "img_Menu3_Cangku",
         {"btn_Menu3_Right1", "btn_Menu3_Right2", "btn_Menu3_Right3", "btn_Menu3_Right4"}},
        {4,
         "统计报表",
         {"img_Menu4_Center"},
         {{"btn_Menu4_Btn1"},
          {"btn_Menu4_Btn2"},
          {"btn_Menu4_Btn3"},
          {"btn_Menu4_Btn4"},
          {"btn_Menu4_Btn5", "btn_Menu4_BtnC"},
          {"btn_Menu4_Btn6"},
          {"btn_Menu4_Btn7"},
          {"btn_Menu4_Btn8"},
          {"btn_Menu4_Btn9"},
          {"btn_Menu4_BtnA"},
          {"btn_Menu4_BtnB"},
          {"btn_Menu4_BtnJ"}},
         "img_Menu4_Cangku",
         {"btn_Menu4_Right1", "btn_Menu4_Right2", "btn_Menu4_Right3", "btn_Menu4_Right4"}},
        {5,
         "日常管理",
         {"img_Menu5_Center"},
         {{"btn_Menu5_Btn1"},
          {"btn_Menu5_Btn2"},
          {"btn_Menu5_Btn3"},
          {"btn_Menu5_Btn4"},
          {"btn_Menu5_Btn5"},
          {"btn_Menu5_Btn6"},
          {"btn_Menu5_BtnA"}},
         "img_Menu5_Cangku",
         {"btn_Menu5_Right1", "btn_Menu5_Right2", "btn_Menu5_Right3", "btn_Menu5_Right4",
          "btn_Menu5_Right5"}},
        {6,
         "基础资料",
         {"img_Menu6_Center"},
         {{"btn_Menu6_Btn1"},
          {"btn_Menu6_Btn2"},
          {"btn_Menu6_Btn3"},
          {"btn_Menu6_Btn4"},
          {"btn_Menu6_Btn5"},
          {"btn_Menu6_Btn6"},
          {"btn_Menu6_Btn7"},
          {"btn_Menu6_Btn9"}},
         "",
         {"btn_Menu6_Right1", "btn_Menu6_Right2", "btn_Menu6_Right3", "btn_Menu6_Right4",
          "btn_Menu6_Right5"}},
        {7,
         "生产管理",
         {"img_Menu7_Center", "img_Menu7_Center2"},
         {{"btn_Menu7_Btn1"},
          {"btn_Menu7_Btn2"},
          {"btn_Menu7_Btn3", "btn_Menu7_BtnH"},
          {"btn_Menu7_Btn4", "btn_Menu7_BtnE"},
          {"btn_Menu7_Btn5"},
          {"btn_Menu7_Btn6"},
          {"btn_Menu7_Btn7"},
          {"btn_Menu7_Btn8"},
          {"btn_Menu7_Btn9"},
          {"btn_Menu7_BtnA"},
          {"btn_Menu7_BtnB", "btn_Menu7_BtnF"},
          {"btn_Menu7_BtnC"},
          {"btn_Menu7_BtnD", "btn_Menu7_BtnG"}},
         "img_Menu7_Cangku",
         {"btn_Menu7_Right1", "btn_Menu7_Right2", "btn_Menu7_Right3", "btn_Menu7_Right4",
          "btn_Menu7_Right5"}},
        {8,
         "往来账务",
         {"img_Menu8_Center", "img_Menu8_Center2"},
         {{"btn_Menu8_Btn1"},
          {"btn_Menu8_Btn2"},
          {"btn_Menu8_Btn3"},
          {"btn_Menu8_Btn4"},
          {"btn_Menu8_Btn5"},
          {"btn_Menu8_Btn6"},
          {"btn_Menu8_Btn7"},
          {"btn_Menu8_Btn8"}},
         "img_Menu8_Cangku",
         {"btn_Menu8_Right1", "btn_Menu8_Right2", "btn_Menu8_Right3", "btn_Menu8_Right4"}},
        {9,
         "生产计划",
         {"img_Menu9_Center"},
         {{"btn_Menu9_Btn1"}, {"btn_Menu9_Btn2"}, {"btn_Menu9_Btn3"}},
         "img_Menu9_Cangku",
         {"btn_Menu9_Right1"}},
    };
    return layouts;
}

// Panels count from 1 and the list from 0, so panel 7 is at index 6. The number must lie between 1
// and 9; QList::at does not accept an index outside the list.
const PanelLayout& panelLayout(int number) {
    return panelLayouts().at(number - 1);
}

// Holds panel numbers, not positions: panels 7 and 8 stand fourth and fifth in the column, before
// panel 4. Each number must be one that panelLayout accepts.
const QList<int>& leftColumnOrder() {
    static const QList<int> order = {1, 2, 3, 7, 8, 4, 5, 6, 9};
    return order;
}

namespace {
// One parameter's effect on one panel. The parameter is kept as a pointer to member, so the table
// can be built once and still be read against whichever SystemParams is passed. Names in whenOn
// are visible while it is on and hidden while it is off; names in whenOff are the reverse.
struct SettingSwitch {
    int panel;
    QString business::SystemParams::*setting;
    QStringList whenOn;
    QStringList whenOff;
};

// A parameter that affects several panels has a line for each, as cs_scjh has for panels 1, 2 and
// 7. Within a panel a control appears in one line only, so no two parameters give it contradicting
// answers. Where a parameter removes buttons without a substitute, it also swaps the centre
// picture: with cs_kp off, panel 8 loses Btn7 and Btn8 and shows img_Menu8_Center2.
const QList<SettingSwitch>& settingSwitches() {
    using P = business::SystemParams;
    static const QList<SettingSwitch> switches = {
        {1, &P::cs_sprk, {"img_Menu1_Center", "btn_Menu1_Btn6"}, {"img_Menu1_Center2"}},
        {1, &P::cs_scjh, {"btn_Menu1_Btn7"}, {"btn_Menu1_Btn1"}},
        {2,
         &P::cs_spck,
         {"img_Menu2_Center", "btn_Menu2_Btn3", "btn_Menu2_Btn9"},
         {"img_Menu2_Center2", "btn_Menu2_Btn8"}},
        {2, &P::cs_kddy, {"btn_Menu2_Btn2"}, {"btn_Menu2_Btn7"}},
        {2, &P::cs_scjh, {"btn_Menu2_BtnA"}, {"btn_Menu2_Btn1"}},
        {4, &P::cs_wxzf, {"btn_Menu4_BtnC"}, {"btn_Menu4_Btn5"}},
        {7, &P::cs_scrk, {"btn_Menu7_BtnE"}, {"btn_Menu7_Btn4"}},
        {7, &P::cs_scjh, {"btn_Menu7_BtnH"}, {"btn_Menu7_Btn3"}},
        {7,
         &P::cs_posblur,
         {"img_Menu7_Center", "btn_Menu7_BtnA", "btn_Menu7_BtnB", "btn_Menu7_BtnC", "btn_Menu7_BtnD"},
         {"img_Menu7_Center2", "btn_Menu7_BtnF", "btn_Menu7_BtnG"}},
        {8, &P::cs_kp, {"img_Menu8_Center", "btn_Menu8_Btn7", "btn_Menu8_Btn8"}, {"img_Menu8_Center2"}},
    };
    return switches;
}
} // namespace

// Lists hidden controls as well as visible ones, so that a control shown under an earlier setting
// can be switched off again. With cs_spck off, panel 2 gets false for img_Menu2_Center, Btn3 and
// Btn9 and true for img_Menu2_Center2 and Btn8. Controls that depend on no parameter are not in
// the result.
QList<QPair<QString, bool>> settingDependentVisibility(int panel, const business::SystemParams& params) {
    QList<QPair<QString, bool>> result;
    for (const SettingSwitch& each : settingSwitches()) {
        if (each.panel != panel) continue;
        // Applies the member pointer to the params passed in, so the answer follows the current
        // value of the parameter.
        const bool on = business::isOn(params.*each.setting);
        for (const QString& name : each.whenOn)
            result.append({name, on});
        for (const QString& name : each.whenOff)
            result.append({name, !on});
    }
    return result;
}

int backupIntervalMs(const business::SystemParams& params) {
    if (params.back_auto != "1" || params.back_sj <= 0) return 0;
    // 2 hours give 7200000 ms; 48 hours are cut to 24 and give 86400000. The cap also keeps the
    // product inside an int, which 597 hours would exceed.
    return qMin(params.back_sj, 24) * 3600000;
}

} // namespace shell
