/*
 * Fills a combo box with named colours, each with a swatch and its value as item data, and reports
 * what the user picks. m_value is the box's colour; m_custom is the colour behind the optional
 * custom row, which has to be row 0. setColor changes the value from the program and emits
 * nothing, while onActivated handles the user's choice and emits colorChanged. showValue selects
 * the row that fits m_value.
 */
#include "ui/color_box.h"
#include "ui/resolve_color.h"

#include <QPainter>
#include <QPixmap>
#include <array>
#include <span>

namespace {

struct NamedColor {
    const char *name;
    StoredColor value;
};

// Blue is in the high byte and red in the low one: clRed is 0x0000FF and clBlue 0xFF0000.
constexpr std::array<NamedColor, 20> kStandardColors = {{
    {"clBlack", 0x000000},   {"clMaroon", 0x000080}, {"clGreen", 0x008000},     {"clOlive", 0x008080},
    {"clNavy", 0x800000},    {"clPurple", 0x800080}, {"clTeal", 0x808000},      {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},  {"clRed", 0x0000FF},    {"clLime", 0x00FF00},      {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},    {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},     {"clWhite", 0xFFFFFF},
    // Extended colours
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
}};

// The numbers skip 25, so a table position is not a system number throughout: clHotLight stands at
// position 25 but has number 26.
constexpr std::array<NamedColor, 30> kSystemColors = {{
    {"clScrollBar", clSystem(0)},
    {"clBackground", clSystem(1)},
    {"clActiveCaption", clSystem(2)},
    {"clInactiveCaption", clSystem(3)},
    {"clMenu", clSystem(4)},
    {"clWindow", clSystem(5)},
    {"clWindowFrame", clSystem(6)},
    {"clMenuText", clSystem(7)},
    {"clWindowText", clSystem(8)},
    {"clCaptionText", clSystem(9)},
    {"clActiveBorder", clSystem(10)},
    {"clInactiveBorder", clSystem(11)},
    {"clAppWorkSpace", clSystem(12)},
    {"clHighlight", clSystem(13)},
    {"clHighlightText", clSystem(14)},
    {"clBtnFace", clSystem(15)},
    {"clBtnShadow", clSystem(16)},
    {"clGrayText", clSystem(17)},
    {"clBtnText", clSystem(18)},
    {"clInactiveCaptionText", clSystem(19)},
    {"clBtnHighlight", clSystem(20)},
    {"cl3DDkShadow", clSystem(21)},
    {"cl3DLight", clSystem(22)},
    {"clInfoText", clSystem(23)},
    {"clInfoBk", clSystem(24)},
    {"clHotLight", clSystem(26)},
    {"clGradientActiveCaption", clSystem(27)},
    {"clGradientInactiveCaption", clSystem(28)},
    {"clMenuHighlight", clSystem(29)},
    {"clMenuBar", clSystem(30)},
}};

constexpr NamedColor kNoneColor = {"clNone", clNone};
const QString kCustomCaption = QStringLiteral("Custom...");
constexpr QSize kSwatchSize(24, 12);
constexpr int kRowHeight = 16;

// A sample of the colour in a black frame; no colour leaves the inside blank.
QIcon swatch(StoredColor color)
{
    QPixmap pixmap(kSwatchSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QColor fill = resolveColor(color);
    if (fill.isValid())
        painter.fillRect(pixmap.rect(), fill);
    painter.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size, so
    // 24 × 12 is cut to 23 × 11 to keep them inside.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// Gives eight upper-case hex digits, so 0xF0CAA6 becomes $00F0CAA6. The unsigned 32-bit cast keeps
// a value with its top bit set to eight digits too.
QString numberText(StoredColor color)
{
    return QStringLiteral("$%1").arg(std::uint32_t(color), 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

ColorBox::ColorBox(ColorBoxEntries entries, QWidget *parent)
    : QComboBox(parent)
    , m_entries(entries)
{
    setIconSize(kSwatchSize);
    setMaxVisibleItems(16);
    // Added before the other rows because setCustomColor, listedIndex and onActivated all take row
    // 0 to be this one.
    if (hasCustomEntry())
        addItem(swatch(m_custom), kCustomCaption);
    const auto add = [this](const NamedColor &c) {
        addItem(swatch(c.value), QString::fromLatin1(c.name), QVariant::fromValue<int>(c.value));
    };
    for (const NamedColor &c : kStandardColors)
        add(c);
    for (const NamedColor &c : kSystemColors)
        add(c);
    if (entries.testFlag(ColorBoxEntry::None))
        add(kNoneColor);
    // A scrolling list of 16-pixel rows under the box rather than a menu over it.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // Runs after the last addItem so that each row gets the height.
    for (int i = 0; i < count(); ++i)
        setItemData(i, QSize(0, kRowHeight), Qt::SizeHintRole);
    showValue();
    // activated is sent for the user's choices only, so the setCurrentIndex calls in showValue do
    // not come back here.
    connect(this, &QComboBox::activated, this, &ColorBox::onActivated);
}

// Searches the tables and not a box's rows, so clNone gets its name even where a box does not
// offer it. An unnamed colour gives a null string.
QString ColorBox::colorName(StoredColor color)
{
    for (const std::span<const NamedColor> table : {std::span<const NamedColor>(kStandardColors),
                                                    std::span<const NamedColor>(kSystemColors)}) {
        for (const NamedColor &c : table) {
            if (c.value == color)
                return QString::fromLatin1(c.name);
        }
    }
    return color == clNone ? QString::fromLatin1(kNoneColor.name) : QString();
}

// The chooser receives the present custom colour and returns the new one; an invalid QColor means
// cancelled.
void ColorBox::setColorChooser(std::function<QColor(const QColor &)> chooser)
{
    m_chooser = std::move(chooser);
}

// Takes unlisted values too. With a custom row, 0x123456 becomes its colour and row 0 is selected;
// without one, the box shows $00123456. A listed colour leaves the custom colour alone.
void ColorBox::setColor(StoredColor color)
{
    m_value = color;
    if (listedIndex(color) < 0 && hasCustomEntry())
        setCustomColor(color);
    showValue();
}

int ColorBox::listedIndex(StoredColor color) const
{
    // The custom row has no item data, which toInt() reads as 0, the value of clBlack; starting at
    // 1 keeps black from matching it.
    for (int i = hasCustomEntry() ? 1 : 0; i < count(); ++i) {
        if (itemData(i).toInt() == color)
            return i;
    }
    return -1;
}

void ColorBox::setCustomColor(StoredColor color)
{
    m_custom = color;
    setItemIcon(0, swatch(color));
}

void ColorBox::showValue()
{
    const int index = listedIndex(m_value);
    if (index >= 0)
        setCurrentIndex(index);
    else if (hasCustomEntry())
        setCurrentIndex(0);
    else {
        // Not listed and nowhere to hold it: keep the value, show its number.
        setPlaceholderText(numberText(m_value));
        // The placeholder is visible only while no row is current.
        setCurrentIndex(-1);
    }
}

void ColorBox::onActivated(int index)
{
    if (hasCustomEntry() && index == 0) {
        // With no chooser set, the result is the same as a cancelled choice.
        const QColor chosen = m_chooser ? m_chooser(resolveColor(m_custom)) : QColor();
        if (!chosen.isValid()) {
            // The click has already made row 0 current, so the row of the unchanged m_value is
            // selected again, and no signal goes out.
            showValue();
            return;
        }
        setCustomColor(rgbColor(chosen.red(), chosen.green(), chosen.blue()));
        m_value = m_custom;
    } else {
        m_value = itemData(index).toInt();
    }
    // Also sent when the current row is picked again, as activated does not depend on a change.
    emit colorChanged(m_value);
}
