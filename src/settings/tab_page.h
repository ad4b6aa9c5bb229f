#pragma once

#include "core/stored_color.h"
#include "ui/options_page.h"

class ColorBox;
class QCheckBox;
class QFrame;
class DocumentTabBar;

// "Настройки вкладок": the colours of the document tabs and whether their captions
// show file extensions, with a strip of two tabs that previews them.
class TabPage : public OptionsPage {
    Q_OBJECT
public:
    explicit TabPage(QWidget *parent = nullptr);

    // Preview updates.
    void showTabColor();
    void showTabColorTo();
    void showHoverColor();
    void showHoverColorTo();
    void showExtension();

    QFrame *frame = nullptr;
    DocumentTabBar *preview = nullptr;
    ColorBox *tabColorBox = nullptr;
    ColorBox *tabColorToBox = nullptr;
    ColorBox *hoverColorBox = nullptr;
    ColorBox *hoverColorToBox = nullptr;
    QFrame *line = nullptr;
    QCheckBox *extensionBox = nullptr;
};
