#include "settings/program_page.h"

#include "ui/color_box.h"
#include "ui/spin_edit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace {

constexpr int kRightEdgeLimit = 1024;
constexpr int kRightEdgeStep = 5;

QCheckBox *makeCheckBox(const QString &caption, const QRect &bounds, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setGeometry(bounds);
    return box;
}

// A colour box under its caption.
ColorBox *makeColorBox(const QString &caption, const QPoint &at, QWidget *parent,
                       ColorBoxEntries entries = ColorBoxEntry::Custom)
{
    auto *box = new ColorBox(entries, parent);
    box->setGeometry(at.x(), at.y() + 16, 161, 22);
    box->setAccessibleName(caption);
    OptionsPage::makeLabel(caption, at, parent, box);
    return box;
}

QGroupBox *makeGroup(const QString &caption, const QRect &bounds, QWidget *parent)
{
    auto *group = new QGroupBox(caption, parent);
    group->setGeometry(bounds);
    return group;
}

} // namespace

ProgramPage::ProgramPage(QWidget *parent)
    : OptionsPage(QStringLiteral("Настройки программы"), 20, parent)
{
    GroupBox2 = makeGroup(QStringLiteral("Редактор"), {0, 40, 177, 108}, this);
    CbLine = makeCheckBox(QStringLiteral("Нумерация строк"), {8, 22, 161, 17}, GroupBox2);
    CbShowLine = makeCheckBox(QStringLiteral("Полоса выделения"), {8, 42, 161, 17}, GroupBox2);
    CbGradient = makeCheckBox(QStringLiteral("Градиент заливка"), {8, 62, 161, 17}, GroupBox2);
    CheckBox7 = makeCheckBox(QStringLiteral("Показывать заставку"), {8, 82, 161, 17}, GroupBox2);
    // Stored and edited with the record, never shown.
    CheckBox5 = makeCheckBox(QStringLiteral("Использовать звуки"), {8, 82, 161, 17}, GroupBox2);
    CheckBox5->hide();

    SpinEdit1 = new SpinEdit(this);
    SpinEdit1->setGeometry(0, 176, 81, 22);
    SpinEdit1->setBounds(0, kRightEdgeLimit);
    SpinEdit1->setIncrement(kRightEdgeStep);
    SpinEdit1->setAccessibleName(QStringLiteral("Ограничитель строк"));
    Label5 = makeLabel(QStringLiteral("Ограничитель строк"), {0, 160}, this, SpinEdit1);
    SpinEdit2 = new SpinEdit(this);
    SpinEdit2->setGeometry(0, 224, 81, 22);
    SpinEdit2->setAccessibleName(QStringLiteral("Кол - во отмен"));
    Label6 = makeLabel(QStringLiteral("Кол - во отмен"), {0, 208}, this, SpinEdit2);

    GroupBox3 = makeGroup(QStringLiteral("Градиент заливка"), {184, 40, 185, 108}, this);
    ColorBox3 = makeColorBox(QStringLiteral("Основной цвет"), {12, 20}, GroupBox3);
    ColorBox4 = makeColorBox(QStringLiteral("Доп цвет"), {12, 62}, GroupBox3);

    GroupBox4 = makeGroup(QStringLiteral("Цвет выделения"), {184, 156, 185, 108}, this);
    ColorBox5 = makeColorBox(QStringLiteral("Цвет текста"), {12, 20}, GroupBox4);
    ColorBox6 = makeColorBox(QStringLiteral("Фон"), {12, 62}, GroupBox4);

    Bevel1 = makeGroup(QString(), {0, 272, 369, 68}, this);
    ColorBox7 = makeColorBox(QStringLiteral("Цвет активной строки"), {8, 12}, Bevel1,
                             ColorBoxEntry::Custom | ColorBoxEntry::None);
    ColorBox8 = makeColorBox(QStringLiteral("Фон редактора"), {196, 12}, Bevel1);
}

void ProgramPage::setColorChooser(const std::function<QColor(const QColor &)> &chooser)
{
    for (ColorBox *box : {ColorBox3, ColorBox4, ColorBox5, ColorBox6, ColorBox7, ColorBox8})
        box->setColorChooser(chooser);
}
