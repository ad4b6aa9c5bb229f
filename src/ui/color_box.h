#pragma once

#include "core/stored_color.h"

#include <QColor>
#include <QComboBox>
#include <QFlags>
#include <functional>

enum class ColorBoxEntry {
    Custom = 0x01,  // a first entry that opens the colour dialog and then holds its colour
    None = 0x02,    // clNone, no colour
};
Q_DECLARE_FLAGS(ColorBoxEntries, ColorBoxEntry)
Q_DECLARE_OPERATORS_FOR_FLAGS(ColorBoxEntries)

// A drop-down list of named colours: the standard, extended and system colours, and
// optionally clNone and a custom entry. The value is a stored colour number, system
// colours included; a value that is not listed shows as the custom entry (or, in a box
// without one, as its number). Only the user's choice raises colorChanged.
class ColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColorBox(ColorBoxEntries entries = {}, QWidget *parent = nullptr);

    StoredColor color() const { return m_value; }
    void setColor(StoredColor color);

    // Opens the colour dialog for the custom entry; returns an invalid colour when
    // cancelled. Without a chooser the custom entry keeps its colour.
    void setColorChooser(std::function<QColor(const QColor &initial)> chooser);

    bool hasCustomEntry() const { return m_entries.testFlag(ColorBoxEntry::Custom); }
    // The colour the custom entry holds (clBlack at first).
    StoredColor customColor() const { return m_custom; }

    // Name of a listed colour ("clBlack", "clBtnFace"); empty when it has none.
    static QString colorName(StoredColor color);

signals:
    void colorChanged(StoredColor color);

private:
    void onActivated(int index);
    void showValue();
    void setCustomColor(StoredColor color);
    int listedIndex(StoredColor color) const;

    ColorBoxEntries m_entries;
    StoredColor m_value = clBlack;
    StoredColor m_custom = clBlack;
    std::function<QColor(const QColor &)> m_chooser;
};
