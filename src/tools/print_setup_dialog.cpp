/*
 * Builds the form for paper, orientation, margins and long lines, and turns its fields back into
 * Qt page types. The constructor creates the widgets without values; load() then fills them from a
 * QPageLayout, and after the dialog closes the getters read the fields directly. The paper list
 * and m_papers run in step, so a row number in one is an index into the other. marginsWithin()
 * stands apart from the dialog: it fits wanted margins to a given paper and a printer's least
 * margins, one direction at a time through shrinkPair().
 */
#include "tools/print_setup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// "A4 (210 × 297 мм)"; of a name with variants ("Letter / ANSI A") the first.
QString paperCaption(const QPageSize &paper)
{
    const QSizeF size = paper.size(QPageSize::Millimeter);
    // Four significant digits with 'g' drop trailing zeros but keep a needed fraction: 210 mm
    // reads "210", and the 215.9 mm of Letter keeps its tenth, with the locale's decimal sign.
    return QStringLiteral("%1 (%2 × %3 мм)")
        .arg(paper.name().section(QStringLiteral(" / "), 0, 0))
        .arg(QLocale().toString(size.width(), 'g', 4), QLocale().toString(size.height(), 'g', 4));
}

QDoubleSpinBox *marginField(QWidget *parent)
{
    auto *field = new QDoubleSpinBox(parent);
    // The spin box clamps whatever it is given to this range, so a margin of 60 mm set by load()
    // shows, and reads back, as 50.
    field->setRange(0, PrintSetupDialog::kMaxMargin);
    field->setDecimals(1);
    field->setSuffix(QStringLiteral(" мм"));
    return field;
}

// A field with its caption before it, the caption naming the field for screen readers.
void addRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *field)
{
    // The label needs no parent here: adding it to the grid gives it to the group box that owns
    // the layout.
    auto *label = new QLabel(caption);
    label->setBuddy(field);
    // remove() changes the string in place, hence the copy. "&Левое:" becomes "Левое", without the
    // mnemonic mark and colon that a screen reader should not speak.
    field->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
}

// The two margins of one direction within `room`, the space the paper has for them.
void shrinkPair(double &first, double &second, double least1, double least2, double room)
{
    // Raising to the least comes first, so that the sum tested against the room is of margins the
    // printer accepts.
    first = std::max(first, least1);
    second = std::max(second, least2);
    const double sum = first + second;
    // The second test guards the division below: with both margins 0 and a negative room, the sum
    // is above the room yet cannot be divided by.
    if (sum <= room || sum <= 0)
        return;
    // On paper 105 mm wide the room is 65, so margins of 50 and 50 with leasts of 5 scale by 0.65
    // to 32.5 each. When the room is below the two leasts together, even negative, the leasts set
    // the scale instead: 45 mm of paper leaves room 5, the scale is 10 / 100, and both margins end
    // at 5.
    const double scale = std::max(room, least1 + least2) / sum;
    first = std::max(first * scale, least1);
    second = std::max(second * scale, least2);
}

} // namespace

QMarginsF marginsWithin(const QMarginsF &wanted, const QMarginsF &least, const QSizeF &paper)
{
    double left = wanted.left(), right = wanted.right(), top = wanted.top(), bottom = wanted.bottom();
    shrinkPair(left, right, least.left(), least.right(), paper.width() - kLeastText);
    shrinkPair(top, bottom, least.top(), least.bottom(), paper.height() - kLeastText);
    // QMarginsF takes left, top, right, bottom, not the pairwise order used above.
    return {left, top, right, bottom};
}

PrintSetupDialog::PrintSetupDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Настройки печати"));

    auto *paperBox = new QGroupBox(QStringLiteral("Бумага"), this);
    auto *paperGrid = new QGridLayout(paperBox);
    paperField = new QComboBox(paperBox);
    addRow(paperGrid, 0, 0, QStringLiteral("&Размер:"), paperField);
    // Radio buttons exclude each other among those of one parent, so this pair and the wrap/cut
    // pair stay independent because each has its own group box.
    portraitButton = new QRadioButton(QStringLiteral("&Книжная"), paperBox);
    landscapeButton = new QRadioButton(QStringLiteral("&Альбомная"), paperBox);
    auto *orientation = new QHBoxLayout;
    orientation->addWidget(portraitButton);
    orientation->addWidget(landscapeButton);
    orientation->addStretch();
    paperGrid->addWidget(new QLabel(QStringLiteral("Ориентация:")), 1, 0);
    paperGrid->addLayout(orientation, 1, 1);

    auto *marginBox = new QGroupBox(QStringLiteral("Поля"), this);
    auto *marginGrid = new QGridLayout(marginBox);
    leftField = marginField(marginBox);
    rightField = marginField(marginBox);
    topField = marginField(marginBox);
    bottomField = marginField(marginBox);
    addRow(marginGrid, 0, 0, QStringLiteral("&Левое:"), leftField);
    addRow(marginGrid, 0, 2, QStringLiteral("&Правое:"), rightField);
    addRow(marginGrid, 1, 0, QStringLiteral("&Верхнее:"), topField);
    addRow(marginGrid, 1, 2, QStringLiteral("&Нижнее:"), bottomField);

    auto *linesBox = new QGroupBox(QStringLiteral("Строки длиннее ширины страницы"), this);
    auto *linesLayout = new QVBoxLayout(linesBox);
    wrapButton = new QRadioButton(QStringLiteral("П&ереносить на следующую строку"), linesBox);
    cutButton = new QRadioButton(QStringLiteral("&Обрезать по правому полю"), linesBox);
    linesLayout->addWidget(wrapButton);
    linesLayout->addWidget(cutButton);

    auto *buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    okButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(paperBox);
    layout->addWidget(marginBox);
    layout->addWidget(linesBox);
    layout->addWidget(buttons);
    // The layout keeps the window at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PrintSetupDialog::load(const QList<QPageSize> &papers, const QPageLayout &layout, bool wrapLines)
{
    m_papers = papers;
    const QPageSize current = layout.pageSize();
    // Papers are compared by size and not by name, so a layout's paper that is listed under
    // another name is not added twice.
    auto same = [&current](const QPageSize &paper) { return paper.isEquivalentTo(current); };
    if (current.isValid() && std::none_of(m_papers.begin(), m_papers.end(), same))
        m_papers.append(current);
    paperField->clear();
    for (const QPageSize &paper : m_papers)
        paperField->addItem(paperCaption(paper));
    // Searched after the append, which could have invalidated an earlier iterator. Row 0 is the
    // fallback when nothing matches; with no papers at all the combo box stays without a
    // selection.
    const auto found = std::find_if(m_papers.begin(), m_papers.end(), same);
    paperField->setCurrentIndex(found != m_papers.end() ? int(found - m_papers.begin()) : 0);

    (layout.orientation() == QPageLayout::Landscape ? landscapeButton : portraitButton)->setChecked(true);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // The fields keep one decimal, so a margin of 25.44 mm becomes 25.4 once loaded.
    leftField->setValue(margins.left());
    rightField->setValue(margins.right());
    topField->setValue(margins.top());
    bottomField->setValue(margins.bottom());
    (wrapLines ? wrapButton : cutButton)->setChecked(true);
    paperField->setFocus();
}

QPageSize PrintSetupDialog::paper() const
{
    // The index is -1 while the list is empty, as before the first load(); the caller then gets an
    // invalid QPageSize.
    const int index = paperField->currentIndex();
    return index >= 0 && index < m_papers.size() ? m_papers[index] : QPageSize();
}

QPageLayout::Orientation PrintSetupDialog::orientation() const
{
    // Before load() neither button is checked, and this answers Portrait.
    return landscapeButton->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QMarginsF PrintSetupDialog::marginsMillimetres() const
{
    return {leftField->value(), topField->value(), rightField->value(), bottomField->value()};
}

bool PrintSetupDialog::wrapLines() const
{
    return wrapButton->isChecked();
}
