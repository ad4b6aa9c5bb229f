#include "settings/tab_page.h"

#include "app/image_list.h"
#include "documents/doc_slot.h"
#include "documents/doc_tab_bar.h"
#include "ui/color_box.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

namespace {

constexpr int kDocImage = 19;
const QString kPlainCaption = u' ' + kUntitled;
const QString kExtensionCaption = u' ' + kUntitled + QStringLiteral(".txt");

ColorBox *makeColorBox(const QString &caption, const QPoint &at, QWidget *parent, ColorBoxEntries entries = {})
{
    auto *box = new ColorBox(entries, parent);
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
    : OptionsPage(QStringLiteral("Настройки вкладок"), 26, parent)
{
    Bevel2 = new QFrame(this);
    Bevel2->setFrameShape(QFrame::StyledPanel);
    Bevel2->setFrameShadow(QFrame::Sunken);
    Bevel2->setGeometry(0, 40, 369, 200);

    Tab = new TDocTabBar(Bevel2);
    Tab->setGeometry(8, 10, 353, 26);
    Tab->setAccessibleName(QStringLiteral("Образец вкладок"));
    for (int i = 0; i < 2; ++i)
        Tab->addTab(imageListIcon(kDocImage), kPlainCaption);
    Tab->setCurrentIndex(0);

    ColorBox9 = makeColorBox(QStringLiteral("Основной цвет"), {8, 48}, Bevel2);
    ColorBox11 = makeColorBox(QStringLiteral("Доп цвет"), {8, 96}, Bevel2);
    ColorBox10 = makeColorBox(QStringLiteral("Цвет при наведении"), {196, 48}, Bevel2, ColorBoxEntry::None);
    ColorBox12 = makeColorBox(QStringLiteral("Доп цвет"), {196, 96}, Bevel2, ColorBoxEntry::None);

    Bevel3 = new QFrame(Bevel2);
    Bevel3->setFrameShape(QFrame::HLine);
    Bevel3->setFrameShadow(QFrame::Sunken);
    Bevel3->setGeometry(8, 150, 353, 2);
    CheckBox6 = new QCheckBox(QStringLiteral("Показывать расширение файлов"), Bevel2);
    CheckBox6->setGeometry(8, 162, 353, 17);

    connect(ColorBox9, &ColorBox::colorChanged, this, &TabPage::ColorBox9Change);
    connect(ColorBox11, &ColorBox::colorChanged, this, &TabPage::ColorBox11Change);
    connect(ColorBox10, &ColorBox::colorChanged, this, &TabPage::ColorBox10Change);
    connect(ColorBox12, &ColorBox::colorChanged, this, &TabPage::ColorBox12Change);
    // Setting the box from the record captions the preview too.
    connect(CheckBox6, &QCheckBox::toggled, this, &TabPage::CheckBox6Click);
}

void TabPage::ColorBox9Change()
{
    Tab->setSelectedColors(ColorBox9->color(), Tab->selectedColorTo());
}

void TabPage::ColorBox11Change()
{
    Tab->setSelectedColors(Tab->selectedColor(), ColorBox11->color());
}

void TabPage::ColorBox10Change()
{
    Tab->setHoverColors(ColorBox10->color(), Tab->hoverColorTo());
}

void TabPage::ColorBox12Change()
{
    Tab->setHoverColors(Tab->hoverColor(), ColorBox12->color());
}

void TabPage::CheckBox6Click()
{
    const QString caption = CheckBox6->isChecked() ? kExtensionCaption : kPlainCaption;
    for (int i = 0; i < Tab->count(); ++i)
        Tab->setTabText(i, caption);
}
