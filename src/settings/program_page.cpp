/*
 * Builds the page of editor settings from fixed pixel positions: check boxes in one group, two
 * number fields, and six colour boxes in three groups. The small helpers create a control and
 * place it relative to its parent, which also owns it. The page neither reads nor writes the
 * settings record; its controls are public for the dialog to do that. The colour dialog is passed
 * in afterwards through setColorChooser().
 */
#include "settings/program_page.h"

#include "ui/color_box.h"
#include "ui/spin_edit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace {

// The right edge field accepts 0 to 1024 and its increment is 5.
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
    // The box sits 16 pixels under its caption. A caption at y = 20 puts the box at 36 to 58, and
    // the second one at y = 62 puts it at 78 to 100, so two fit in a group 108 high.
    box->setGeometry(at.x(), at.y() + 16, 161, 22);
    box->setAccessibleName(caption);
    // The box is passed along with its caption so that the label is made for that control.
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
    : OptionsPage(QStringLiteral("Настройки программы"), Picture::Options, parent)
{
    editorGroup = makeGroup(QStringLiteral("Редактор"), {0, 40, 177, 108}, this);
    lineNumbersBox = makeCheckBox(QStringLiteral("Нумерация строк"), {8, 22, 161, 17}, editorGroup);
    gutterBox = makeCheckBox(QStringLiteral("Полоса выделения"), {8, 42, 161, 17}, editorGroup);
    gradientBox = makeCheckBox(QStringLiteral("Градиент заливка"), {8, 62, 161, 17}, editorGroup);
    splashBox = makeCheckBox(QStringLiteral("Показывать заставку"), {8, 82, 161, 17}, editorGroup);
    // Stored and edited with the record, never shown.
    soundsBox = makeCheckBox(QStringLiteral("Использовать звуки"), {8, 82, 161, 17}, editorGroup);
    // It has the same bounds as the splash box, and Qt shows children together with their parent
    // unless they are hidden explicitly, so without this call it would cover that box.
    soundsBox->hide();

    rightEdgeField = new SpinEdit(this);
    rightEdgeField->setGeometry(0, 176, 81, 22);
    // Bounds are set for this field alone; the undo field below keeps those that SpinEdit starts
    // with.
    rightEdgeField->setBounds(0, kRightEdgeLimit);
    rightEdgeField->setIncrement(kRightEdgeStep);
    rightEdgeField->setAccessibleName(QStringLiteral("Ограничитель строк"));
    rightEdgeLabel = makeLabel(QStringLiteral("Ограничитель строк"), {0, 160}, this, rightEdgeField);
    maxUndoField = new SpinEdit(this);
    maxUndoField->setGeometry(0, 224, 81, 22);
    maxUndoField->setAccessibleName(QStringLiteral("Кол - во отмен"));
    maxUndoLabel = makeLabel(QStringLiteral("Кол - во отмен"), {0, 208}, this, maxUndoField);

    gradientGroup = makeGroup(QStringLiteral("Градиент заливка"), {184, 40, 185, 108}, this);
    gradientStartBox = makeColorBox(QStringLiteral("Основной цвет"), {12, 20}, gradientGroup);
    gradientEndBox = makeColorBox(QStringLiteral("Доп цвет"), {12, 62}, gradientGroup);

    selectionGroup = makeGroup(QStringLiteral("Цвет выделения"), {184, 156, 185, 108}, this);
    selectionTextBox = makeColorBox(QStringLiteral("Цвет текста"), {12, 20}, selectionGroup);
    selectionBackgroundBox = makeColorBox(QStringLiteral("Фон"), {12, 62}, selectionGroup);

    // A group with no caption, used just as a frame around the two boxes.
    colorsFrame = makeGroup(QString(), {0, 272, 369, 68}, this);
    // The only colour box on this page that offers the None entry besides Custom.
    activeLineBox = makeColorBox(QStringLiteral("Цвет активной строки"), {8, 12}, colorsFrame,
                             ColorBoxEntry::Custom | ColorBoxEntry::None);
    editorColorBox = makeColorBox(QStringLiteral("Фон редактора"), {196, 12}, colorsFrame);
}

void ProgramPage::setColorChooser(const std::function<QColor(const QColor &)> &chooser)
{
    // The boxes are listed by hand, so a new one with a Custom entry has to be added here to get
    // the chooser.
    for (ColorBox *box : {gradientStartBox, gradientEndBox, selectionTextBox, selectionBackgroundBox, activeLineBox, editorColorBox})
        box->setColorChooser(chooser);
}
