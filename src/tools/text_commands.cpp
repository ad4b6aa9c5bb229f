#include "tools/text_commands.h"
#include "core/journal_format.h"
#include "core/to_windows1251.h"

#include "core/codepage_tables.h"
#include "core/cp1251.h"
#include "core/text_format.h"
#include "documents/document.h"
#include "documents/document_table.h"
#include "documents/workspace.h"
#include "editor/editor.h"
#include "tools/goto_dialog.h"
#include "tools/recode_dialog.h"
#include "ui/prompts.h"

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

TextCommands::TextCommands(Workspace &workspace)
    : chooseFont([this](QWidget *owner, FontChoice &choice) { return runFontDialog(owner, choice); })
    , m_workspace(workspace)
    , m_goTo(new GoToDialog(workspace))
    , m_recode(new RecodeDialog(workspace.window()))
    , m_dialogChoice{initialDialogFont(), Qt::black}
{
}

TextCommands::~TextCommands()
{
    delete m_goTo;
    delete m_recode;
}

TextEditor *TextCommands::currentEditor() const
{
    Document *doc = m_workspace.currentDocument();
    return doc ? doc->editor : nullptr;
}

void TextCommands::toUpperCase()
{
    if (TextEditor *editor = currentEditor())
        editor->changeCase(true);
}

void TextCommands::toLowerCase()
{
    if (TextEditor *editor = currentEditor())
        editor->changeCase(false);
}

void TextCommands::insertText(const QByteArray &bytes)
{
    if (TextEditor *editor = currentEditor())
        editor->replaceSelection(bytes);
}

void TextCommands::insertDate()
{
    if (currentEditor())
        insertText(cp1251::encode(textformat::formatTime(textformat::kDatePattern, clock())));
}

void TextCommands::insertTime()
{
    if (currentEditor())
        insertText(cp1251::encode(textformat::formatTime(textformat::kTimePattern, clock())));
}

void TextCommands::insertFileName()
{
    if (!currentEditor())
        return;
    // The Open dialog serves here too and starts from the name last chosen in it.
    const QString name = m_workspace.prompts().openFileName(m_workspace.window(), kOpenFilter,
                                                            m_workspace.lastOpenName());
    if (name.isEmpty())
        return;
    m_workspace.lastOpenName() = name;
    insertText(cp1251::encode(name));
}

// The whole text through a byte map, put back without an undo step or a change.
void TextCommands::recode(std::uint8_t (*map)(std::uint8_t))
{
    if (TextEditor *editor = currentEditor())
        editor->mapTextBytes(codepage::table(map));
}

void TextCommands::dosToWindows()
{
    recode(&codepage::dosToWindows);
}

void TextCommands::windowsToDos()
{
    recode(&codepage::windowsToDos);
}

void TextCommands::koi8ToWindows()
{
    recode(&codepage::koi8ToWindows);
}

namespace {

// How a document's bytes are read for a conversion from encoding. A UTF-16 text with CR
// LF breaks was loaded with its mixed breaks made CR LF; read with every break as one LF,
// the converter puts the pairs back together.
struct Reading {
    LineBreak style;
    bool repairBreaks;
};

Reading readingFor(const TextEditor &editor, cyrillic::Encoding encoding)
{
    const bool utf16 = encoding == cyrillic::Encoding::Utf16LE || encoding == cyrillic::Encoding::Utf16BE;
    if (utf16 && editor.lineBreak() == LineBreak::CRLF)
        return {LineBreak::LF, true};
    return {editor.lineBreak(), false};
}

// The preview reads this much of the text's start.
constexpr qint64 kPreviewBytes = 64 * 1024;

} // namespace

void TextCommands::recodeWithDialog()
{
    TextEditor *editor = currentEditor();
    if (!editor)
        return;
    RecodeDialog::Source source;
    source.preview = [editor](cyrillic::Encoding encoding) {
        const Reading reading = readingFor(*editor, encoding);
        cyrillic::ToWindows1251 converter(encoding, reading.repairBreaks);
        QByteArray out;
        converter.convert(editor->leadingBytes(kPreviewBytes, reading.style), out);
        return out;
    };
    source.unmappable = [editor](cyrillic::Encoding encoding) {
        const Reading reading = readingFor(*editor, encoding);
        cyrillic::ToWindows1251 converter(encoding, reading.repairBreaks);
        QByteArray scratch;
        editor->readTextBytes(reading.style, [&](QByteArrayView bytes) {
            scratch.resize(0);
            converter.convert(bytes, scratch);
        });
        scratch.resize(0);
        converter.finish(scratch);
        return converter.unmappable();
    };
    // The encoding the text was recognised in at open, else the one chosen last.
    const int offered = m_workspace.currentDocument()->recodeOffer;
    m_recode->setSource(std::move(source), offered >= 0 ? cyrillic::Encoding(offered) : m_recode->encoding());
    const int result = m_workspace.showCentered(m_recode);
    // The dialog holds no reference to the text once it is closed.
    m_recode->setSource({}, m_recode->encoding());
    if (result == QDialog::Accepted)
        recodeFrom(int(m_recode->encoding()));
}

void TextCommands::recodeFrom(int encoding)
{
    TextEditor *editor = currentEditor();
    if (!editor || encoding < 0 || encoding >= cyrillic::kEncodingCount)
        return;
    const auto from = cyrillic::Encoding(encoding);
    const Reading reading = readingFor(*editor, from);
    auto converter = std::make_shared<cyrillic::ToWindows1251>(from, reading.repairBreaks);
    TextEditor::ByteConversion conversion;
    conversion.convert = [converter](QByteArrayView bytes, QByteArray &out) { converter->convert(bytes, out); };
    conversion.finish = [converter](QByteArray &out) { converter->finish(out); };
    conversion.operation = journal::Conversion{std::uint8_t(from), reading.repairBreaks, std::uint8_t(reading.style)};
    if (editor->convertText(reading.style, conversion) == TextEditor::Outcome::Failed)
        m_workspace.prompts().error(m_workspace.window(), QStringLiteral("Недостаточно памяти для перекодировки."));
}

void TextCommands::goTo()
{
    m_workspace.showCentered(m_goTo);
}

// The dialog starts from the current editor's font; confirming gives it to the editor.
void TextCommands::editFont()
{
    TextEditor *editor = currentEditor();
    if (editor)
        m_dialogChoice = {editor->editorFont(), editor->textColor()};
    FontChoice choice = m_dialogChoice;
    choice.font = installedFont(choice.font, m_workspace.window()->logicalDpiY());
    const QFont shown = choice.font;
    if (!chooseFont(m_workspace.window(), choice))
        return;
    // Confirming what was shown keeps the font exactly as it was.
    if (sameLook(choice.font, shown))
        choice.font = m_dialogChoice.font;
    m_dialogChoice = choice;
    if (editor) {
        editor->setEditorFont(choice.font);
        editor->setTextColor(choice.color);
        refreshStyles(editor);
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
            const QColor picked = m_workspace.prompts().colorDialog(&dialog, color);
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
    refreshStyles(editor);
}

void TextCommands::zoomIn()
{
    zoom(+1);
}

void TextCommands::zoomOut()
{
    zoom(-1);
}

void TextCommands::refreshStyles(TextEditor *editor)
{
    if (DocumentSchemes *schemes = m_workspace.schemes())
        schemes->refreshStyles(editor);
}

void TextCommands::toggleWordWrap()
{
    TextEditor *editor = currentEditor();
    if (!editor) {
        // With no document the marks stay as they were.
        emit wordWrapUnchanged();
        return;
    }
    editor->setWordWrap(!editor->wordWrap());
    emit wordWrapShown(editor->wordWrap());
}
