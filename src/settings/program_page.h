/*
 * Declares the page of editor settings as a set of public controls plus one setter for the colour
 * dialog. The dialog that owns the page moves values between these controls and the record.
 */
#pragma once

#include "ui/options_page.h"

#include <functional>

class ColorBox;
class QCheckBox;
class QColor;
class QGroupBox;
class QLabel;
class SpinEdit;

// "Настройки программы": the editor look that new documents take.
class ProgramPage : public OptionsPage {
    Q_OBJECT
public:
    explicit ProgramPage(QWidget *parent = nullptr);

    // Opens the colour dialog for the colour boxes' custom entries.
    void setColorChooser(const std::function<QColor(const QColor &)> &chooser);

    // The constructor creates all the widgets below and gives each a Qt parent that deletes it, so
    // these pointers do not own anything.
    QGroupBox *editorGroup = nullptr;
    QCheckBox *lineNumbersBox = nullptr;
    QCheckBox *gutterBox = nullptr;
    QCheckBox *gradientBox = nullptr;
    // Hidden on the page, but still filled and stored by the dialog, so the flag in the record
    // survives an OK.
    QCheckBox *soundsBox = nullptr;
    QCheckBox *splashBox = nullptr;
    QLabel *rightEdgeLabel = nullptr;
    SpinEdit *rightEdgeField = nullptr;
    QLabel *maxUndoLabel = nullptr;
    SpinEdit *maxUndoField = nullptr;
    QGroupBox *gradientGroup = nullptr;
    ColorBox *gradientStartBox = nullptr;
    ColorBox *gradientEndBox = nullptr;
    QGroupBox *selectionGroup = nullptr;
    ColorBox *selectionTextBox = nullptr;
    ColorBox *selectionBackgroundBox = nullptr;
    QGroupBox *colorsFrame = nullptr;
    ColorBox *activeLineBox = nullptr;
    ColorBox *editorColorBox = nullptr;
};
