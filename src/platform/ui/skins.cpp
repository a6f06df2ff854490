/*
 * Turns a fixed table of named colour sets into a palette and a style sheet and installs both on
 * the running QApplication. Names are looked up in a hash that points into the table, and
 * skinColors parses the row's strings into colours for both paletteOf and skinStyleSheet.
 * applySkin brings these together: it puts the Fusion style in place first, then the palette and
 * sheet, and last records the name that currentSkin reports. An unknown name takes the same path
 * but ends with the style's standard palette, no sheet and an empty recorded name.
 */
#include "platform/ui/skins.h"

#include <QApplication>
#include <QHash>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace ui {

namespace {

// The fields are filled by position from the table rows, and all have the same type, so a changed
// order here would still compile and silently swap colours. After the name they follow the order
// of SkinColors, which skinColors also fills by position. Plain literals let the table be
// constexpr; QColor parsing waits until a skin is asked for.
struct SkinEntry {
    const char* name;
    const char* window;
    const char* base;
    const char* text;
    const char* button;
    const char* highlight;
    const char* header;
};

// Our own colour sets, each in the spirit of its name.
constexpr SkinEntry skinTable[] = {
    {"Black", "#2b2b2b", "#1f1f1f", "#e6e6e6", "#3a3a3a", "#4f7cc2", "#141414"},
    {"Blue", "#dbe6f4", "#ffffff", "#1b2b44", "#c5d6ee", "#3d78c4", "#a9c2e6"},
    {"Blueprint", "#1d3f6e", "#234a80", "#e8f0ff", "#2c5894", "#7fb2ff", "#163257"},
    {"Caramel", "#efe2cf", "#fffaf2", "#4a3320", "#e2cfb2", "#b9813f", "#d6ba8e"},
    {"Coffee", "#e9dfd2", "#fbf7f1", "#3d2b1f", "#d7c6b2", "#8a5a3c", "#c4ac92"},
    {"DarkRoom", "#333638", "#26292b", "#dcdcdc", "#44484b", "#6b8fb3", "#1c1e20"},
    {"DarkSide", "#3b3f45", "#2d3035", "#e4e4e4", "#4a4f56", "#5d8ac7", "#24272b"},
    {"DevExpressDarkStyle", "#3c3c3c", "#2e2e2e", "#f0f0f0", "#4b4b4b", "#3f7fd0", "#252525"},
    {"DevExpressStyle", "#f3f3f3", "#ffffff", "#202020", "#e6e6e6", "#5b9bd5", "#d9d9d9"},
    {"Foggy", "#e8ebef", "#fafbfc", "#2f3a45", "#dde2e8", "#8fa6bf", "#cbd3dc"},
    {"GlassOceans", "#d4ecf4", "#f4fbfd", "#123a4a", "#bfe2ee", "#2b9bc2", "#9fd2e4"},
    {"HighContrast", "#000000", "#000000", "#ffffff", "#000000", "#00ffff", "#1a1a1a"},
    {"iMaginary", "#f2f5f9", "#ffffff", "#1e2a38", "#e3e9f1", "#4a90d9", "#d2dce8"},
    {"Lilian", "#f3e9f3", "#fffaff", "#40284a", "#e7d6e8", "#a35bb0", "#d9bfdc"},
    {"LiquidSky", "#d9ecfb", "#f7fbff", "#163353", "#c4e0f7", "#3a8ee0", "#a6cff2"},
    {"LondonLiquidSky", "#dde6ee", "#f8fafc", "#1f2f3f", "#cad7e3", "#4a7fb0", "#b3c6d8"},
    {"McSkin", "#e9e9e9", "#ffffff", "#222222", "#dcdcdc", "#6a9ad0", "#c8c8c8"},
    {"Metropolis", "#ffffff", "#ffffff", "#1f1f1f", "#f0f0f0", "#1e88c8", "#e5e5e5"},
    {"MetropolisDark", "#262626", "#1d1d1d", "#f2f2f2", "#333333", "#1e88c8", "#121212"},
    {"MoneyTwins", "#e4ecdf", "#fbfdf9", "#243420", "#d3e0cb", "#5b8f45", "#bcd0ae"},
    {"Office2007Black", "#4d5058", "#f4f4f4", "#111111", "#c9ccd2", "#f7c248", "#33363c"},
    {"Office2007Blue", "#c4d8f0", "#ffffff", "#15325c", "#d5e4f7", "#f7c248", "#9ebde6"},
    {"Office2007Green", "#d3e7cd", "#ffffff", "#1f3d19", "#e0efdb", "#f7c248", "#b2d4a8"},
    {"Office2007Pink", "#f2d6e3", "#ffffff", "#4a1a30", "#f7e1eb", "#e8709e", "#e3b3c9"},
    {"Office2007Silver", "#dfe3e8", "#ffffff", "#26292e", "#eceef1", "#f7c248", "#c6ccd4"},
    {"Office2010Black", "#3e3e3e", "#f2f2f2", "#161616", "#cfcfcf", "#f3c14f", "#2a2a2a"},
    {"Office2010Blue", "#cfdded", "#ffffff", "#1a2f4e", "#e0eaf6", "#fbd66c", "#b6cbe3"},
    {"Office2010Silver", "#e9ecee", "#ffffff", "#262b30", "#f2f4f5", "#fbd66c", "#d3d8dc"},
    {"Office2013DarkGray", "#b1b1b1", "#f3f3f3", "#262626", "#d4d4d4", "#2b79c2", "#9a9a9a"},
    {"Office2013LightGray", "#e9e9e9", "#ffffff", "#262626", "#f3f3f3", "#2b79c2", "#d6d6d6"},
    {"Office2013White", "#ffffff", "#ffffff", "#262626", "#f7f7f7", "#2b79c2", "#ececec"},
    {"Office2016Colorful", "#e6e6e6", "#ffffff", "#262626", "#f0f0f0", "#2b579a", "#2b579a"},
    {"Office2016Dark", "#363636", "#444444", "#f0f0f0", "#505050", "#2b579a", "#262626"},
    {"Pumpkin", "#3a2a1a", "#2b1f14", "#ffe6c7", "#4d3620", "#ff8c1a", "#241910"},
    {"Seven", "#dce7f3", "#ffffff", "#1a2a3a", "#e8eff7", "#3399ff", "#c0d3e8"},
    {"SevenClassic", "#e3e8ee", "#ffffff", "#1c2630", "#eef1f5", "#3399ff", "#cbd3dd"},
    {"Sharp", "#5a5f66", "#4a4f55", "#f2f2f2", "#6a7078", "#e0a030", "#3e4247"},
    {"SharpPlus", "#4c5158", "#3d4147", "#f5f5f5", "#5d636a", "#3ba0e0", "#32363b"},
    {"Silver", "#e4e6ea", "#ffffff", "#23272c", "#eef0f2", "#7a8da3", "#cfd3d9"},
    {"SpringTime", "#e7f3dc", "#fbfff7", "#25401a", "#d6ebc4", "#6fb13f", "#bfe0a4"},
    {"Stardust", "#e6e1ec", "#fcfbfe", "#2d2540", "#d8d0e3", "#7a62b3", "#c2b6d6"},
    {"Summer2008", "#fff1cc", "#fffdf5", "#4a3300", "#ffe7a6", "#f2a900", "#ffd970"},
    {"TheAsphaltWorld", "#50555a", "#eef0f1", "#1e2124", "#c5c9cc", "#d94f30", "#3b3f43"},
    {"Valentine", "#f9dfe5", "#fff8fa", "#4d1422", "#f4c9d3", "#d6335a", "#eeb0bf"},
    {"VisualStudio2013Blue", "#cfd6e5", "#ffffff", "#1e1e1e", "#e6e9f0", "#3399ff", "#b7c2d8"},
    {"VisualStudio2013Dark", "#2d2d30", "#252526", "#f1f1f1", "#3f3f46", "#007acc", "#1e1e1e"},
    {"VisualStudio2013Light", "#eeeef2", "#ffffff", "#1e1e1e", "#f5f5f5", "#007acc", "#dcdce2"},
    {"VS2010", "#2b3c59", "#ffffff", "#1b1b1b", "#cdd8e8", "#e5c365", "#3e5277"},
    {"Whiteprint", "#ffffff", "#ffffff", "#1d3f6e", "#f4f7fb", "#1d3f6e", "#e6edf6"},
    {"Xmas2008Blue", "#cfe1f2", "#f8fbff", "#10294a", "#bcd5ee", "#c8102e", "#96bde3"},
};

// Built on the first call and shared afterwards. The pointers stay valid because skinTable has
// static storage. Keys are compared exactly, so "blue" does not find "Blue", and if two rows had
// the same name the later one would replace the earlier.
const QHash<QString, const SkinEntry*>& entries() {
    static const QHash<QString, const SkinEntry*> byName = [] {
        QHash<QString, const SkinEntry*> map;
        // The loop variable must stay a reference: the map keeps its address, and a copy would
        // leave a dangling pointer after each round.
        for (const SkinEntry& entry : skinTable)
            map.insert(QString::fromLatin1(entry.name), &entry);
        return map;
    }();
    return byName;
}

// Hands out the one stored name by reference so that applySkin can write through it. It is empty
// until a known skin has been applied.
QString& current() {
    static QString name;
    return name;
}

// HSL lightness is the mean of the largest and smallest channel, not perceived brightness. For
// #007acc it is (204 + 0) / 2 = 102, which counts as dark and gets light text; for #f7c248 it is
// (247 + 72) / 2, about 159, which counts as light.
bool isDark(const QColor& color) {
    return color.lightness() < 128;
}

// A colour between two: 0 gives `from`, 1 gives `to`.
QColor blend(const QColor& from, const QColor& to, double share) {
    // Works channel by channel and drops alpha, so the result is opaque. The share is not clamped;
    // callers keep it within 0 to 1. White blended towards black by 0.55 leaves 0.45 in each
    // channel, a grey of about 115.
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

// Disabled text sits half way to its background: plainly dimmer than enabled text on every
// skin, light or dark, and still legible.
constexpr double disabledShare = 0.55;

// Derives the roles the table has no colour for from those it has. Roles set without a group apply
// to the active, inactive and disabled states alike, and the disabled ones are then replaced at
// the end.
QPalette paletteOf(const SkinColors& colors) {
    QPalette palette;
    // Text on buttons and windows is chosen from their own background, since the table's text
    // colour is meant for the base. Office2007Black shows why: its text #111111 suits the base
    // #f4f4f4, but would vanish on the window #4d5058, whose lightness of about 82 gives light
    // text here.
    const QColor buttonText = isDark(colors.button) ? QColor("#f0f0f0") : QColor("#1a1a1a");
    const QColor windowText = isDark(colors.window) ? QColor("#f0f0f0") : QColor("#1a1a1a");
    palette.setColor(QPalette::Window, colors.window);
    palette.setColor(QPalette::WindowText, windowText);
    palette.setColor(QPalette::Base, colors.base);
    // Alternate rows must move away from the base in the direction that has room: white cannot get
    // lighter, so a light base is darkened. A factor of 104 divides the brightness by 1.04, taking
    // white from 255 to about 245.
    palette.setColor(QPalette::AlternateBase,
                     isDark(colors.base) ? colors.base.lighter(115) : colors.base.darker(104));
    palette.setColor(QPalette::Text, colors.text);
    palette.setColor(QPalette::Button, colors.button);
    palette.setColor(QPalette::ButtonText, buttonText);
    palette.setColor(QPalette::Highlight, colors.highlight);
    palette.setColor(QPalette::HighlightedText,
                     isDark(colors.highlight) ? QColor(Qt::white) : QColor(Qt::black));
    palette.setColor(QPalette::ToolTipBase, colors.base);
    palette.setColor(QPalette::ToolTipText, colors.text);
    palette.setColor(QPalette::Mid, colors.button.darker(130));
    palette.setColor(QPalette::Dark, colors.button.darker(160));
    palette.setColor(QPalette::Light, colors.button.lighter(130));
    // Disabled backgrounds lie half way to the window colour. The disabled texts below are blended
    // towards these backgrounds and not the enabled ones, so their contrast is measured against
    // what is really behind them.
    const QColor disabledBase = blend(colors.base, colors.window, 0.5);
    const QColor disabledButton = blend(colors.button, colors.window, 0.5);
    // These calls have to follow the ones without a group, which would otherwise overwrite the
    // disabled colours.
    palette.setColor(QPalette::Disabled, QPalette::Base, disabledBase);
    palette.setColor(QPalette::Disabled, QPalette::Button, disabledButton);
    palette.setColor(QPalette::Disabled, QPalette::Text, blend(colors.text, disabledBase, disabledShare));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                     blend(buttonText, disabledButton, disabledShare));
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     blend(windowText, colors.window, disabledShare));
    return palette;
}

// One instance kept for the life of the process, only to be asked for its name and standard
// palette. The factory returns null when it cannot make the style, which is why callers test the
// result.
QStyle* fusion() {
    static QStyle* style = QStyleFactory::create("Fusion");
    return style;
}

} // namespace

// Read from the table and not from the hash, because the hash has no defined order and this list
// keeps the table's.
const QStringList& skinNames() {
    static const QStringList names = [] {
        QStringList all;
        for (const SkinEntry& entry : skinTable)
            all << QString::fromLatin1(entry.name);
        return all;
    }();
    return names;
}

bool isSkinName(const QString& name) {
    return entries().contains(name);
}

SkinColors skinColors(const QString& name) {
    // A missing key yields a null pointer, which selects the default colours.
    const SkinEntry* entry = entries().value(name);
    if (!entry) {
        // QPalette has no role for headers, so the button colour stands in for the last field.
        const QPalette standard = fusion() ? fusion()->standardPalette() : QPalette();
        return {standard.color(QPalette::Window),    standard.color(QPalette::Base),
                standard.color(QPalette::Text),      standard.color(QPalette::Button),
                standard.color(QPalette::Highlight), standard.color(QPalette::Button)};
    }
    return {QColor(entry->window), QColor(entry->base),      QColor(entry->text),
            QColor(entry->button), QColor(entry->highlight), QColor(entry->header)};
}

// Repeats some of paletteOf's arithmetic on purpose: a button drawn by style sheet rules takes its
// colours from them, so the disabled text and background must be computed the same way to match
// the rest of the palette.
QString skinStyleSheet(const QString& name) {
    if (!isSkinName(name)) return QString();
    const SkinColors c = skinColors(name);
    const QString headerText = isDark(c.header) ? "#f5f5f5" : "#1a1a1a";
    const QString buttonText = isDark(c.button) ? "#f0f0f0" : "#1a1a1a";
    // The nine values are passed in one arg call and fill %1 to %9 by position. %3, the darkened
    // button colour, serves as every border and as the grid lines. A button runs from the
    // lightened %4 at the top to the plain %5, and pressing it flattens it to %5.
    return QString("QHeaderView::section { background: %1; color: %2; padding: 3px 4px; border: 0;"
                   " border-right: 1px solid %3; border-bottom: 1px solid %3; }\n"
                   "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %4, stop:1 %5);"
                   " color: %6; border: 1px solid %3; border-radius: 3px; padding: 4px 12px; }\n"
                   "QPushButton:hover { border-color: %7; }\n"
                   "QPushButton:pressed { background: %5; }\n"
                   "QPushButton:disabled { color: %8; background: %9; }\n"
                   "QGroupBox { border: 1px solid %3; border-radius: 3px; margin-top: 1.2em; }\n"
                   "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }\n"
                   "QTableView { gridline-color: %3; selection-background-color: %7; }\n")
        .arg(c.header.name(), headerText, c.button.darker(130).name(), c.button.lighter(112).name(),
             c.button.name(), buttonText, c.highlight.name(),
             blend(QColor(buttonText), blend(c.button, c.window, 0.5), disabledShare).name(),
             blend(c.button, c.window, 0.5).name());
}

// Applying the current skin again redoes all the work; there is no early return.
bool applySkin(const QString& name) {
    // The cast gives null when there is no application object or it is not a widget application.
    // Then nothing is changed or recorded, and the result only tells whether the name exists.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const bool known = isSkinName(name);
    if (!app) return known;
    // QApplication takes ownership of a style and deletes it when another replaces it, so it gets
    // a fresh instance. Passing fusion() itself would leave that shared pointer dangling after a
    // later style change.
    if (fusion() && app->style()->name() != fusion()->name())
        QApplication::setStyle(QStyleFactory::create("Fusion"));
    if (known) {
        QApplication::setPalette(paletteOf(skinColors(name)));
        app->setStyleSheet(skinStyleSheet(name));
        current() = name;
    } else {
        // The palette has to be reset explicitly, since clearing the style sheet alone would leave
        // the previous skin's colours in place.
        QApplication::setPalette(QApplication::style()->standardPalette());
        app->setStyleSheet(QString());
        current().clear();
    }
    return known;
}

QString currentSkin() {
    return current();
}

} // namespace ui
