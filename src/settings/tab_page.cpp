/*
 * Builds the tab settings page and keeps its two-tab preview in step with the controls. Each
 * colour box and the check box signals its change to a handler that updates the matching part of
 * the preview, whether the user or the dialog's filling made the change. The handlers touch only
 * the preview; the real tab strip changes when the dialog applies the record.
 */
#include "settings/tab_page.h"

#include "documents/document.h"
#include "documents/document_tab_bar.h"
#include "ui/color_box.h"
#include "ui/pictures.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

namespace {

// The two captions differ only in the ending, so switching between them shows just what the check
// box does.
const QString kPlainCaption = u' ' + kUntitled;
const QString kExtensionCaption = u' ' + kUntitled + QStringLiteral(".txt");

// By default no extra entries are asked for, so these boxes have no Custom entry and the page
// needs no colour chooser.
ColorBox *makeColorBox(const QString &caption, const QPoint &at, QWidget *parent, ColorBoxEntries entries = {})
{
    auto *box = new ColorBox(entries, parent);
    // The box goes 16 pixels below its caption: a caption at y = 48 gives a box from 64 to 86,
    // clear of the next caption at 96.
    box->setGeometry(at.x(), at.y() + 16, 161, 22);
    box->setAccessibleName(caption);
    auto *label = new QLabel(caption, parent);
    label->move(at);
    label->adjustSize();
    label->setBuddy(box);
    return box;
}

} // namespace

TabPage::TabPage(QWidget *parent)
    : OptionsPage(QStringLiteral("Настройки вкладок"), Picture::TabOptions, parent)
{
    frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(0, 40, 369, 200);

    preview = new DocumentTabBar(frame);
    preview->setGeometry(8, 10, 353, 26);
    preview->setAccessibleName(QStringLiteral("Образец вкладок"));
    // The plain caption matches the check box's unchecked start. Filling the box with an unset
    // flag emits no toggled signal, so the captions must already be right.
    for (int i = 0; i < 2; ++i)
        preview->addTab(pictureIcon(Picture::DocumentTab), kPlainCaption);
    // One tab is selected and the other is not, so the selected colours can be seen beside a tab
    // that is free to show the hover colours.
    preview->setCurrentIndex(0);

    tabColorBox = makeColorBox(QStringLiteral("Основной цвет"), {8, 48}, frame);
    tabColorToBox = makeColorBox(QStringLiteral("Доп цвет"), {8, 96}, frame);
    // The hover boxes also offer None, which the two boxes for the selected tab do not.
    hoverColorBox = makeColorBox(QStringLiteral("Цвет при наведении"), {196, 48}, frame, ColorBoxEntry::None);
    hoverColorToBox = makeColorBox(QStringLiteral("Доп цвет"), {196, 96}, frame, ColorBoxEntry::None);

    line = new QFrame(frame);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(8, 150, 353, 2);
    extensionBox = new QCheckBox(QStringLiteral("Показывать расширение файлов"), frame);
    extensionBox->setGeometry(8, 162, 353, 17);

    // Connected once the preview and all the boxes exist, since the handlers use them without a
    // check.
    connect(tabColorBox, &ColorBox::colorChanged, this, &TabPage::showTabColor);
    connect(tabColorToBox, &ColorBox::colorChanged, this, &TabPage::showTabColorTo);
    connect(hoverColorBox, &ColorBox::colorChanged, this, &TabPage::showHoverColor);
    connect(hoverColorToBox, &ColorBox::colorChanged, this, &TabPage::showHoverColorTo);
    // Setting the box from the record captions the preview too.
    connect(extensionBox, &QCheckBox::toggled, this, &TabPage::showExtension);
}

void TabPage::showTabColor()
{
    // The strip takes both colours at once, so the second is read back from the preview and passed
    // on unchanged. Taking it from the other box instead would also apply a value that box has not
    // signalled yet.
    preview->setSelectedColors(tabColorBox->color(), preview->selectedColorTo());
}

void TabPage::showTabColorTo()
{
    // The reverse case: the first colour is kept and the second replaced.
    preview->setSelectedColors(preview->selectedColor(), tabColorToBox->color());
}

void TabPage::showHoverColor()
{
    // Hover colours are a separate pair in the strip, so the selected colours stay as they are.
    preview->setHoverColors(hoverColorBox->color(), preview->hoverColorTo());
}

void TabPage::showHoverColorTo()
{
    preview->setHoverColors(preview->hoverColor(), hoverColorToBox->color());
}

void TabPage::showExtension()
{
    // Both tabs get the same caption, chosen once before the loop.
    const QString caption = extensionBox->isChecked() ? kExtensionCaption : kPlainCaption;
    for (int i = 0; i < preview->count(); ++i)
        preview->setTabText(i, caption);
}
