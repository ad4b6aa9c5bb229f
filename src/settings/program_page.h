#pragma once

#include "settings/options_page.h"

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

    QGroupBox *GroupBox2 = nullptr;
    QCheckBox *CbLine = nullptr;
    QCheckBox *CbShowLine = nullptr;
    QCheckBox *CbGradient = nullptr;
    QCheckBox *CheckBox5 = nullptr;
    QCheckBox *CheckBox7 = nullptr;
    QLabel *Label5 = nullptr;
    SpinEdit *SpinEdit1 = nullptr;
    QLabel *Label6 = nullptr;
    SpinEdit *SpinEdit2 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    ColorBox *ColorBox3 = nullptr;
    ColorBox *ColorBox4 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    ColorBox *ColorBox5 = nullptr;
    ColorBox *ColorBox6 = nullptr;
    QGroupBox *Bevel1 = nullptr;
    ColorBox *ColorBox7 = nullptr;
    ColorBox *ColorBox8 = nullptr;
};
