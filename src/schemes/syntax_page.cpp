/*
 * Edits the registry's shared Scheme objects through a scheme picker, an attribute list, two
 * colour boxes and four style boxes. Picking a scheme fills the list, the selected row fills the
 * boxes, and a change in a box is written into the Scheme at once. The schemesTouched flag makes
 * OK write the scheme files and makes dialogClosed read them back. The sample text has its own
 * flag and is written only when the dialog closes.
 */
#include "schemes/syntax_page.h"

#include "editor/editor.h"
#include "schemes/lexer_adapter.h"
#include "schemes/scheme.h"
#include "schemes/scheme_files.h"
#include "schemes/scheme_registry.h"
#include "ui/color_box.h"
#include "ui/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Item k is scheme index k.
constexpr const char *kPickerItems[] = {
    "(none)",    "Pascal Code", "C++ Code",     "HTML Document", "CSS Style",       "Configuration Files",
    "JavaScript", "VBScript",   "XML Document", "PHP Script",    "Perl/CGI Script",
};
constexpr int kAttributeRowHeight = 16;

// Starts disabled, as no scheme is shown yet; showScheme enables the box.
QCheckBox *makeCheckBox(const QString &caption, const QRect &bounds, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setGeometry(bounds);
    box->setEnabled(false);
    return box;
}

// The None entry is needed because clNone is an ordinary value of an attribute, and it is also
// what the box shows without a scheme.
ColorBox *makeColorBox(const QRect &bounds, QWidget *parent)
{
    auto *box = new ColorBox(ColorBoxEntry::Custom | ColorBoxEntry::None, parent);
    box->setGeometry(bounds);
    box->setColor(clNone);
    box->setEnabled(false);
    return box;
}

} // namespace

SyntaxPage::SyntaxPage(SchemeRegistry &schemes, std::function<Prompts *()> prompts, QWidget *parent)
    : OptionsPage(QStringLiteral("Настроки синтаксиса"), Picture::Syntax, parent)
    , m_schemes(schemes)
    , m_prompts(std::move(prompts))
{
    schemePicker = new QComboBox(this);
    schemePicker->setGeometry(0, 56, 129, 21);
    for (const char *item : kPickerItems)
        schemePicker->addItem(QString::fromLatin1(item));
    schemePicker->setMaxVisibleItems(12);
    // A drop-down list under the box, which is what the row count applies to.
    schemePicker->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    schemePicker->setPlaceholderText(QString::fromLatin1(kPickerItems[0]));
    // With no current item the combo box shows its placeholder, so the page opens with "(none)" on
    // view although nothing has been picked.
    schemePicker->setCurrentIndex(-1);
    schemeLabel = makeLabel(QStringLiteral("Схема:"), {0, 40}, this, schemePicker);

    attributeList = new QListWidget(this);
    attributeList->setGeometry(0, 120, 129, 129);
    attributeList->setUniformItemSizes(true);
    attributeLabel = makeLabel(QStringLiteral("Элемент:"), {0, 104}, this, attributeList);

    foregroundBox = makeColorBox({0, 272, 129, 22}, this);
    foregroundLabel = makeLabel(QStringLiteral("Цвет Текста:"), {0, 256}, this, foregroundBox);
    backgroundBox = makeColorBox({0, 312, 129, 22}, this);
    backgroundLabel = makeLabel(QStringLiteral("Цвет фона:"), {0, 296}, this, backgroundBox);
    // The prompts are fetched at each call, not when the page is built. Without them the chooser
    // returns an invalid colour.
    const auto chooser = [this](const QColor &initial) {
        Prompts *prompts = m_prompts ? m_prompts() : nullptr;
        return prompts ? prompts->colorDialog(window(), initial) : QColor();
    };
    foregroundBox->setColorChooser(chooser);
    backgroundBox->setColorChooser(chooser);

    styleGroup = new QGroupBox(QStringLiteral("Атрибуты"), this);
    styleGroup->setGeometry(136, 40, 233, 73);
    boldBox = makeCheckBox(QStringLiteral("Жирный"), {8, 16, 97, 17}, styleGroup);
    italicBox = makeCheckBox(QStringLiteral("Курсив"), {8, 32, 97, 17}, styleGroup);
    underlineBox = makeCheckBox(QStringLiteral("Подчеркнутый"), {8, 48, 97, 17}, styleGroup);
    strikeOutBox = makeCheckBox(QStringLiteral("Зачеркнутый"), {120, 16, 97, 17}, styleGroup);

    sample = new TextEditor(this);
    sample->setGeometry(136, 120, 233, 214);
    sample->setAccessibleName(QStringLiteral("Образец"));
    sample->setOptions(EditorOption::AutoIndent | EditorOption::DragDropEditing | EditorOption::GroupUndo
                       | EditorOption::SmartTabs | EditorOption::TabsToSpaces
                       | EditorOption::TrimTrailingSpaces);
    GutterSettings noGutter;
    noGutter.visible = false;
    sample->setGutter(noGutter);
    sample->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sample->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sample->setFrameShape(QFrame::StyledPanel);
    // Filled before the changed signal is connected below, so the built-in text doesn't count as
    // an edit by the user.
    sample->setTextBytes(builtInSampleText());

    // activated comes from the user's choice alone, and also when the same item is picked again;
    // setting the index in code doesn't trigger it.
    connect(schemePicker, &QComboBox::activated, this, &SyntaxPage::showScheme);
    connect(attributeList, &QListWidget::currentRowChanged, this, &SyntaxPage::showSelectedAttribute);
    // clicked and not toggled: showAttribute ticks these boxes with setChecked, which must not be
    // taken for an edit.
    connect(boldBox, &QCheckBox::clicked, this, &SyntaxPage::boldClicked);
    connect(italicBox, &QCheckBox::clicked, this, &SyntaxPage::italicClicked);
    connect(underlineBox, &QCheckBox::clicked, this, &SyntaxPage::underlineClicked);
    connect(strikeOutBox, &QCheckBox::clicked, this, &SyntaxPage::strikeOutClicked);
    connect(foregroundBox, &ColorBox::colorChanged, this, &SyntaxPage::foregroundChanged);
    connect(backgroundBox, &ColorBox::colorChanged, this, &SyntaxPage::backgroundChanged);
    connect(sample, &TextEditor::changed, this, &SyntaxPage::sampleChanged);
    connect(okButton(), &QPushButton::clicked, this, &SyntaxPage::saveAndClose);
}

QString SyntaxPage::samplePath() const
{
    // Relies on the registry's folder ending in a separator.
    return m_schemes.folder() + QStringLiteral("Test.txt");
}

void SyntaxPage::setStyleControlsEnabled(bool enabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{boldBox, italicBox, underlineBox, strikeOutBox,
                                                             foregroundBox, backgroundBox})
        control->setEnabled(enabled);
}

void SyntaxPage::showScheme(int index)
{
    // Clearing the list changes its current row; with signals blocked, showSelectedAttribute
    // doesn't run halfway through the switch.
    attributeList->blockSignals(true);
    attributeList->clear();
    attributeList->blockSignals(false);
    // Set for "(none)" as well, so any pick makes OK write the scheme files.
    schemesTouched = true;
    Scheme *scheme = index >= 1 ? m_schemes.scheme(index) : nullptr;
    if (!scheme) {
        // editedScheme keeps the former scheme in this branch. The list is already empty, so
        // selectedAttribute gives -1 and resetting the boxes below can't write into that scheme.
        attachScheme(sample, nullptr);
        for (QCheckBox *box : {boldBox, italicBox, underlineBox, strikeOutBox})
            box->setChecked(false);
        foregroundBox->setColor(clNone);
        backgroundBox->setColor(clNone);
        setStyleControlsEnabled(false);
        return;
    }
    setStyleControlsEnabled(true);
    // Has to be set before showSelectedAttribute at the end, which reads the attribute through it.
    editedScheme = scheme;
    attachScheme(sample, scheme);
    attributeList->blockSignals(true);
    for (int i = 0; i < scheme->attributeCount(); ++i) {
        auto *row = new QListWidgetItem(scheme->attribute(i)->Name, attributeList);
        row->setSizeHint(QSize(0, kAttributeRowHeight));
    }
    // The row change is silent here, and the explicit call below then fills the boxes exactly
    // once.
    attributeList->setCurrentRow(0);
    attributeList->blockSignals(false);
    showSelectedAttribute();
}

int SyntaxPage::selectedAttribute() const
{
    const int row = attributeList->currentRow();
    // Rows are added in attribute order, so the row number is the attribute index. The -1 covers a
    // page where no scheme was picked yet and an emptied list, and the edit handlers rely on it to
    // do nothing then.
    return editedScheme && row >= 0 && row < editedScheme->attributeCount() ? row : -1;
}

void SyntaxPage::showSelectedAttribute()
{
    const int a = selectedAttribute();
    if (a >= 0)
        showAttribute(a);
}

void SyntaxPage::showAttribute(int index)
{
    // Needs a valid index and a set editedScheme; selectedAttribute vouches for both.
    const SchemeAttribute &a = *editedScheme->attribute(index);
    foregroundBox->setColor(a.Foreground);
    backgroundBox->setColor(a.Background);
    boldBox->setChecked(a.Style & fsBold);
    italicBox->setChecked(a.Style & fsItalic);
    underlineBox->setChecked(a.Style & fsUnderline);
    strikeOutBox->setChecked(a.Style & fsStrikeOut);
}

void SyntaxPage::styleClick(QCheckBox *box, int style)
{
    const int a = selectedAttribute();
    if (a < 0)
        return;
    const int current = editedScheme->attribute(a)->Style;
    // Changes just the one bit: clearing italic on a bold italic attribute leaves it bold. The box
    // has already taken its new state when clicked arrives.
    editedScheme->setStyle(a, box->isChecked() ? current | style : current & ~style);
    // Any edit of an attribute is saved by OK, whether or not the picker was used
    // since the dialog was opened.
    schemesTouched = true;
}

void SyntaxPage::boldClicked() { styleClick(boldBox, fsBold); }
void SyntaxPage::italicClicked() { styleClick(italicBox, fsItalic); }
void SyntaxPage::underlineClicked() { styleClick(underlineBox, fsUnderline); }
void SyntaxPage::strikeOutClicked() { styleClick(strikeOutBox, fsStrikeOut); }

void SyntaxPage::foregroundChanged()
{
    const int a = selectedAttribute();
    if (a < 0)
        return;
    // Goes into the shared scheme at once, not on OK. The value may be clNone, which leaves the
    // attribute without a colour of its own.
    editedScheme->setForeground(a, foregroundBox->color());
    schemesTouched = true;
}

void SyntaxPage::backgroundChanged()
{
    const int a = selectedAttribute();
    if (a < 0)
        return;
    editedScheme->setBackground(a, backgroundBox->color());
    schemesTouched = true;
}

void SyntaxPage::sampleChanged()
{
    // Only marks the text; dialogClosed does the writing, whether the dialog was confirmed or
    // cancelled.
    sampleEdited = true;
}

void SyntaxPage::saveAndClose()
{
    // After a failed save the page stays open with the edits and the flag intact, so OK can be
    // pressed again.
    if (saveSchemesIfTouched())
        emit closeRequested();
}

void SyntaxPage::loadSample()
{
    const QString path = samplePath();
    // No file is the normal first state, not an error: the built-in text from the constructor
    // stays.
    if (!QFileInfo(path).isFile())
        return;
    QString error;
    if (sample->loadFromFile(path, &error))
        return;
    // An unreadable file leaves the built-in sample in place.
    sample->setTextBytes(builtInSampleText());
    if (Prompts *prompts = m_prompts ? m_prompts() : nullptr)
        prompts->error(window(), error);
}

bool SyntaxPage::saveSchemesIfTouched()
{
    if (!schemesTouched)
        return true;
    QString error;
    // The flag stays set after a successful save, so dialogClosed reloads the files just written
    // and arrives at the same values.
    if (m_schemes.save(&error))
        return true;
    if (Prompts *prompts = m_prompts ? m_prompts() : nullptr)
        prompts->error(window(), error);
    return false;
}

void SyntaxPage::dialogClosed()
{
    if (schemesTouched) {
        // Overwrites the attributes inside the existing Scheme objects, so editedScheme and the
        // attached sample need no renewal.
        m_schemes.load();
        // The boxes show what the attribute now holds again.
        showSelectedAttribute();
    }
    // Independent of the schemes: an edited sample is kept even when the scheme edits are dropped.
    if (sampleEdited) {
        QString error;
        if (sample->saveToFile(samplePath(), &error)) {
            sampleEdited = false;
        } else if (Prompts *prompts = m_prompts ? m_prompts() : nullptr) {
            // The flag stays set: the next closing tries again, so the edit is not lost.
            prompts->error(window(), error);
        }
    }
    // Cleared last, so that a change reported while the boxes were refreshed above can't leave the
    // flag set for the next opening.
    schemesTouched = false;
}
