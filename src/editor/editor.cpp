#include "editor/editor.h"

#include "editor/editor_accessible.h"
#include "editor/editor_gutter.h"
#include "editor/editor_loader.h"
#include "ui/resolve_color.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <QAccessible>
#include <QScrollBar>

namespace {

constexpr int kMaxScrollWidth = 1024;
constexpr QRgb kRightEdgeColor = 0xC0C0C0;

// Editors get an accessible object of ours rather than the engine's, which counts every
// character from the start of the text to the caret on each caret move and so makes
// typing near the end of a large document slow.
QAccessibleInterface *editorAccessible(const QString &, QObject *object)
{
    auto *editor = qobject_cast<TextEditor *>(object);
    return editor ? new EditorAccessible(editor) : nullptr;
}

} // namespace

TextEditor::TextEditor(QWidget *parent)
    : QsciScintilla(parent)
    , m_font(QStringLiteral("Courier New"), 10)
    , m_gutter(new EditorGutter(this))
{
    // Installed after the engine's factory, so it is asked first.
    static const bool accessible = [] {
        QAccessible::installFactory(editorAccessible);
        return true;
    }();
    (void)accessible;
    setUtf8(true);
    setFrameStyle(QFrame::NoFrame);
    applyDocumentSettings();
    // Only the notifications before a change: those after it cost time in proportion to
    // the text before the change.
    call(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
    call(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    call(SCI_SETSCROLLWIDTHTRACKING, 1);
    call(SCI_SETCARETLINEVISIBLEALWAYS, 1);
    for (int margin = 0; margin < 5; ++margin)
        call(SCI_SETMARGINWIDTHN, margin, 0);
    call(SCI_SETMARGINLEFT, 0, 2);
    // Undo and redo are ours; the engine's own key bindings for them would bypass that.
    for (const auto command : {QsciCommand::Undo, QsciCommand::Redo}) {
        if (QsciCommand *binding = standardCommands()->find(command)) {
            binding->setKey(0);
            binding->setAlternateKey(0);
        }
    }
    // Home goes to the very start of the line, not to its first non-blank character.
    const std::pair<QsciCommand::Command, QsciCommand::Command> homes[] = {
        {QsciCommand::Home, QsciCommand::VCHome},
        {QsciCommand::HomeExtend, QsciCommand::VCHomeExtend},
        {QsciCommand::HomeRectExtend, QsciCommand::VCHomeRectExtend},
    };
    for (const auto &[plain, smart] : homes) {
        QsciCommand *to = standardCommands()->find(plain);
        QsciCommand *from = standardCommands()->find(smart);
        if (to && from) {
            const int key = from->key();
            from->setKey(to->key());
            to->setKey(key);
        }
    }
    setEditorFont(m_font);
    m_textColor = color();
    setEditorColor(clWindow);
    setSelectedColors(clHighlightText, clHighlight);
    setActiveLineColor(clNone);
    setOptions(EditorOption::AutoIndent | EditorOption::DragDropEditing | EditorOption::DropFiles
               | EditorOption::ScrollPastEol);

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
                onModified(position, type, length);
            });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &TextEditor::onUpdateUi);
    layoutGutter();
}

TextEditor::~TextEditor()
{
    m_load.reset();
    m_stoppedLoads.clear();
    m_history.setPushObserver(nullptr);
}

void TextEditor::setJournal(std::unique_ptr<EditJournal> journal)
{
    m_journal = std::move(journal);
    if (!m_journal) {
        m_history.setPushObserver(nullptr);
        return;
    }
    m_history.setPushObserver([this](const EditStep &step) {
        if (step.changesWholeText() && !isKnown(step.operation) && isKnown(m_nextOperation))
            const_cast<EditStep &>(step).operation = m_nextOperation;
        m_nextOperation = {};
        m_journal->stepDone(step);
    });
}

void TextEditor::onUpdateUi(int updated)
{
    clampCaretColumn();
    m_gutter->update();
    emit statusChanged();
    if ((updated & SC_UPDATE_SELECTION) && QAccessible::isActive())
        notifyAccessibleCaret();
}

void TextEditor::notifyAccessibleCaret()
{
    const qint64 caret = call(SCI_GETCURRENTPOS);
    QAccessibleTextCursorEvent moved(this, EditorAccessible::offsetOf(*this, caret));
    QAccessible::updateAccessibility(&moved);
    // Every change of the selection is announced, its removal too (an empty selection
    // at the caret), also when the caret stays where it was.
    const qint64 anchor = call(SCI_GETANCHOR);
    const std::pair<qint64, qint64> selection{qMin(anchor, caret), qMax(anchor, caret)};
    const bool wasEmpty = m_announcedSelection.first == m_announcedSelection.second;
    if (selection != m_announcedSelection && !(wasEmpty && anchor == caret)) {
        QAccessibleTextSelectionEvent selected(this, EditorAccessible::offsetOf(*this, selection.first),
                                               EditorAccessible::offsetOf(*this, selection.second));
        selected.setCursorPosition(EditorAccessible::offsetOf(*this, caret));
        QAccessible::updateAccessibility(&selected);
    }
    m_announcedSelection = selection;
}

EditorOptions TextEditor::options() const { return m_options; }

void TextEditor::setOptions(EditorOptions options)
{
    m_options = options;
    const bool virtualSpace = options.testFlag(EditorOption::ScrollPastEol);
    call(SCI_SETVIRTUALSPACEOPTIONS,
         virtualSpace ? SCVS_USERACCESSIBLE | SCVS_RECTANGULARSELECTION : SCVS_RECTANGULARSELECTION);
    call(SCI_SETUSETABS, !options.testFlag(EditorOption::TabsToSpaces));
}

void TextEditor::setEditorColor(StoredColor color)
{
    const QColor paper = resolveColor(color).isValid() ? resolveColor(color) : resolveColor(clWindow);
    setPaper(paper);
    call(SCI_STYLESETBACK, STYLE_DEFAULT, long(paper.red() | paper.green() << 8 | paper.blue() << 16));
}

void TextEditor::setActiveLineColor(StoredColor color)
{
    const QColor line = resolveColor(color);
    call(SCI_SETCARETLINEVISIBLE, line.isValid());
    if (line.isValid())
        setCaretLineBackgroundColor(line);
}

void TextEditor::setRightEdgeColumn(int column)
{
    m_rightEdge = column;
    call(SCI_SETEDGEMODE, column > 0 ? EDGE_LINE : EDGE_NONE);
    if (column > 0) {
        call(SCI_SETEDGECOLUMN, column);
        setEdgeColor(QColor::fromRgb(kRightEdgeColor));
    }
}

void TextEditor::setMaxUndo(int depth) { m_history.setLimit(depth); }

void TextEditor::setSelectedColors(StoredColor foreground, StoredColor background)
{
    const QColor fore = resolveColor(foreground);
    const QColor back = resolveColor(background);
    // clNone as foreground keeps each character's own colour inside the selection.
    if (fore.isValid())
        setSelectionForegroundColor(fore);
    else
        resetSelectionForegroundColor();
    setSelectionBackgroundColor(back.isValid() ? back : resolveColor(clHighlight));
}

void TextEditor::setGutter(const GutterSettings &gutter)
{
    m_gutter->setSettings(gutter);
    layoutGutter();
}

const GutterSettings &TextEditor::gutter() const { return m_gutter->settings(); }

LineBreak TextEditor::lineBreak() const { return m_lineBreak; }

bool TextEditor::wordWrap() const { return call(SCI_GETWRAPMODE) != SC_WRAP_NONE; }

void TextEditor::setWordWrap(bool on)
{
    setWrapMode(on ? WrapWord : WrapNone);
    clampCaretColumn();
    m_gutter->update();
}

QFont TextEditor::editorFont() const { return m_font; }

void TextEditor::setEditorFont(const QFont &font)
{
    m_font = font;
    QsciScintilla::setFont(font);
    // With a scheme every style gets the face and size; the scheme keeps bold and italic.
    if (lexer()) {
        const QByteArray family = font.family().toUtf8();
        for (int style = 0; style < 128; ++style) {
            SendScintilla(SCI_STYLESETFONT, static_cast<uintptr_t>(style), family.constData());
            call(SCI_STYLESETSIZEFRACTIONAL, style, long(font.pointSizeF() * int(SC_FONT_SIZE_MULTIPLIER)));
        }
    }
    applyScrollWidth();
    layoutGutter();
}

void TextEditor::setTextColor(const QColor &color)
{
    m_textColor = color;
    // A scheme takes it as the colour of attributes without one of their own.
    setColor(color);
}

void TextEditor::applyScrollWidth()
{
    // The caret may go one column past the widest scroll position.
    const long charWidth = call(SCI_TEXTWIDTH, STYLE_DEFAULT, reinterpret_cast<long>("M"));
    call(SCI_SETSCROLLWIDTH, (kMaxScrollWidth + 1) * qMax(1L, charWidth));
}

int TextEditor::maxCaretColumn() const
{
    return wordWrap() || !m_options.testFlag(EditorOption::ScrollPastEol) ? -1 : kMaxScrollWidth + 1;
}

void TextEditor::resizeEvent(QResizeEvent *event)
{
    QsciScintilla::resizeEvent(event);
    layoutGutter();
}

void TextEditor::layoutGutter()
{
    const int width = m_gutter->isVisibleSetting() ? m_gutter->preferredWidth() : 0;
    setViewportMargins(width, 0, 0, 0);
    const QRect area = contentsRect();
    const QScrollBar *below = horizontalScrollBar();
    const int height = area.height() - (below->isVisible() ? below->height() : 0);
    m_gutter->setGeometry(area.left(), area.top(), width, height);
    m_gutter->setVisible(width > 0);
    m_gutter->update();
}
