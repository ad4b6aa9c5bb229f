#include "tools/text_commands.h"

#include "app/note_form.h"
#include "platform/cp1251.h"
#include "platform/editor.h"
#include "platform/prompts.h"
#include "schemes/lexer_adapter.h"
#include "tools/codepage_tables.h"
#include "tools/goto_dialog.h"
#include "tools/text_format.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPixmap>
#include <QPushButton>
#include <cmath>

namespace {

// The font dialog's font before its first use.
QFont initialDialogFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

// The font's size in points, also for a font whose size was given in pixels.
double pointSize(const QFont &font, int dpi)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() * 72.0 / dpi;
}

// The same face, size and style; the dialog may add details such as a style name.
bool sameLook(const QFont &a, const QFont &b)
{
    return a.family() == b.family() && a.pointSizeF() == b.pointSizeF() && a.weight() == b.weight()
        && a.italic() == b.italic() && a.underline() == b.underline() && a.strikeOut() == b.strikeOut();
}

// A font as the font dialog lists it: the installed face it is drawn with ("Courier
// New" is drawn with Liberation Mono here), in points.
QFont installedFont(const QFont &font, int dpi)
{
    const QFontInfo drawn(font);
    QFont shown = font;
    shown.setFamily(drawn.family());
    // Without a style name the dialog picks a style of its own.
    shown.setStyleName(drawn.styleName());
    if (font.pointSizeF() <= 0)
        shown.setPointSizeF(pointSize(font, dpi));
    return shown;
}

} // namespace

TextCommands::TextCommands(TNoteForm &form)
    : QObject(&form)
    , chooseFont([this](QWidget *owner, FontChoice &choice) { return runFontDialog(owner, choice); })
    , m_form(form)
    , m_goTo(new TFPos(form))
    , m_dialogChoice{initialDialogFont(), Qt::black}
{
    struct Item {
        const char *name;
        void (TextCommands::*handler)();
    };
    static constexpr Item kItems[] = {
        {"N60", &TextCommands::N60Click},
        {"N59", &TextCommands::N59Click},
        {"N65", &TextCommands::N111Click},
        {"N64", &TextCommands::N54Click},
        {"N62", &TextCommands::N56Click},
        {"DosWindows1", &TextCommands::DosWindows1Click},
        {"WindowsDos1", &TextCommands::WindowsDos1Click},
        {"Koi81", &TextCommands::Koi81Click},
        {"N70", &TextCommands::N70Click},
        {"N28", &TextCommands::FontEdit1Execute},
        {"N30", &TextCommands::ToolButton15Click},
        {"N31", &TextCommands::ToolButton16Click},
        {"TBXItem7", &TextCommands::ToolButton15Click},
        {"TBXItem6", &TextCommands::ToolButton16Click},
        {"N33", &TextCommands::ToolButton19Click},
        {"ToolButton19", &TextCommands::ToolButton19Click},
    };
    for (const Item &item : kItems)
        connectItem(item.name, item.handler);
}

TextCommands::~TextCommands()
{
    delete m_goTo;
}

void TextCommands::connectItem(const char *name, void (TextCommands::*handler)())
{
    if (QAction *item = m_form.commandItem(QString::fromLatin1(name)))
        connect(item, &QAction::triggered, this, handler);
}

TextEditor *TextCommands::currentEditor() const
{
    TDocSlot *doc = m_form.currentDoc();
    return doc ? doc->Editor : nullptr;
}

void TextCommands::convertSelection(QByteArray (*convert)(QByteArrayView))
{
    TextEditor *editor = currentEditor();
    if (!editor)
        return;
    const QByteArray selected = editor->selectedTextBytes();
    // Nothing selected: nothing changes, not even the modified mark.
    if (!selected.isEmpty())
        editor->replaceSelection(convert(selected));
}

void TextCommands::N60Click()
{
    convertSelection(&cp1251::toUpper);
}

void TextCommands::N59Click()
{
    convertSelection(&cp1251::toLower);
}

void TextCommands::insertText(const QByteArray &bytes)
{
    if (TextEditor *editor = currentEditor())
        editor->replaceSelection(bytes);
}

void TextCommands::N111Click()
{
    if (currentEditor())
        insertText(cp1251::encode(textformat::formatTime(textformat::kDatePattern, clock())));
}

void TextCommands::N54Click()
{
    if (currentEditor())
        insertText(cp1251::encode(textformat::formatTime(textformat::kTimePattern, clock())));
}

void TextCommands::N56Click()
{
    if (!currentEditor())
        return;
    // The Open dialog serves here too and starts from the name last chosen in it.
    const QString name = m_form.prompts().openFileName(&m_form, kOpenFilter, m_form.lastOpenName());
    if (name.isEmpty())
        return;
    m_form.lastOpenName() = name;
    insertText(cp1251::encode(name));
}

// The whole text through a byte map, put back without an undo step or a change.
void TextCommands::recode(std::uint8_t (*map)(std::uint8_t))
{
    if (TextEditor *editor = currentEditor())
        editor->mapTextBytes(codepage::table(map));
}

void TextCommands::DosWindows1Click()
{
    recode(&codepage::dosToWindows);
}

void TextCommands::WindowsDos1Click()
{
    recode(&codepage::windowsToDos);
}

void TextCommands::Koi81Click()
{
    recode(&codepage::koi8ToWindows);
}

void TextCommands::N70Click()
{
    m_form.ShowCentered(m_goTo);
}

// The dialog starts from the current editor's font; confirming gives it to the editor.
void TextCommands::FontEdit1Execute()
{
    TextEditor *editor = currentEditor();
    if (editor)
        m_dialogChoice = {editor->editorFont(), editor->textColor()};
    FontChoice choice = m_dialogChoice;
    choice.font = installedFont(choice.font, m_form.logicalDpiY());
    const QFont shown = choice.font;
    if (!chooseFont(&m_form, choice))
        return;
    // Confirming what was shown keeps the font exactly as it was.
    if (sameLook(choice.font, shown))
        choice.font = m_dialogChoice.font;
    m_dialogChoice = choice;
    if (editor) {
        editor->setEditorFont(choice.font);
        editor->setTextColor(choice.color);
        refreshSchemeStyles(editor);
    }
}

// Qt's font dialog with a "Цвет..." button beside OK and Cancel for the text colour.
bool TextCommands::runFontDialog(QWidget *owner, FontChoice &choice)
{
    QFontDialog dialog(choice.font, owner);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    QColor color = choice.color;
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
        QPushButton *colorButton = buttons->addButton(QStringLiteral("Цвет..."), QDialogButtonBox::ActionRole);
        const auto showColor = [colorButton, &color] {
            QPixmap swatch(12, 12);
            swatch.fill(color);
            colorButton->setIcon(swatch);
        };
        showColor();
        connect(colorButton, &QPushButton::clicked, &dialog, [this, &dialog, &color, showColor] {
            const QColor picked = m_form.prompts().colorDialog(&dialog, color);
            if (picked.isValid()) {
                color = picked;
                showColor();
            }
        });
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = {dialog.selectedFont(), color};
    return true;
}

// Sizes stay at 1 point or more.
void TextCommands::zoom(int points)
{
    TextEditor *editor = currentEditor();
    if (!editor)
        return;
    QFont font = editor->editorFont();
    const int size = int(std::lround(pointSize(font, editor->logicalDpiY())));
    font.setPointSize(qMax(1, size + points));
    editor->setEditorFont(font);
    refreshSchemeStyles(editor);
}

void TextCommands::ToolButton15Click()
{
    zoom(+1);
}

void TextCommands::ToolButton16Click()
{
    zoom(-1);
}

void TextCommands::showWrap(bool on)
{
    m_form.N33->setChecked(on);
    m_form.ToolButton19->setChecked(on);
}

void TextCommands::ToolButton19Click()
{
    TextEditor *editor = currentEditor();
    if (!editor) {
        // The checkable item flipped itself; with no document its mark stays.
        if (auto *item = qobject_cast<QAction *>(sender()))
            item->setChecked(!item->isChecked());
        return;
    }
    editor->setWordWrap(!editor->wordWrap());
    showWrap(editor->wordWrap());
}
