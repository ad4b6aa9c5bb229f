#pragma once

#include "platform/tcolor.h"
#include "settings/options_page.h"

class ColorBox;
class QCheckBox;
class QFrame;
class TDocTabBar;

// "Настройки вкладок": the colours of the document tabs and whether their captions
// show file extensions, with a strip of two tabs that previews them.
class TabPage : public OptionsPage {
    Q_OBJECT
public:
    explicit TabPage(QWidget *parent = nullptr);

    // Preview updates.
    void ColorBox9Change();
    void ColorBox11Change();
    void ColorBox10Change();
    void ColorBox12Change();
    void CheckBox6Click();

    QFrame *Bevel2 = nullptr;
    TDocTabBar *Tab = nullptr;
    ColorBox *ColorBox9 = nullptr;
    ColorBox *ColorBox11 = nullptr;
    ColorBox *ColorBox10 = nullptr;
    ColorBox *ColorBox12 = nullptr;
    QFrame *Bevel3 = nullptr;
    QCheckBox *CheckBox6 = nullptr;
};
