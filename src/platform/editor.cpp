/*
 * Keeps the text as UTF-8 in a QScintilla widget and exchanges it with callers as Windows-1251
 * bytes. Incoming bytes pass through cp1251::decode and outgoing ones through cp1251::encode;
 * loading and saving go through setTextBytes and textBytes, so files take the same path. The
 * engine counts lines and columns from zero, while the caret methods count from one.
 */
#include "platform/editor.h"

#include "platform/cp1251.h"

#include <QFile>
#include <QSaveFile>

TextEditor::TextEditor(QWidget *parent)
    : QsciScintilla(parent)
{
    setUtf8(true);
    setFont(QFont(QStringLiteral("Courier New"), 10));
    // These relay the widget's own signals, so while its signals are blocked, as in setTextBytes,
    // neither changed nor statusChanged is emitted.
    connect(this, &QsciScintilla::textChanged, this, &TextEditor::changed);
    connect(this, &QsciScintilla::cursorPositionChanged, this, &TextEditor::statusChanged);
    connect(this, &QsciScintilla::modificationChanged, this, &TextEditor::statusChanged);
}

TextEditor::~TextEditor() = default;

bool TextEditor::loadFromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString());
        setTextBytes({});
        return false;
    }
    setTextBytes(file.readAll());
    QsciScintilla::setModified(false);
    return true;
}

bool TextEditor::saveToFile(const QString &path, QString *error) const
{
    QSaveFile file(path);
    // The tests run in order and stop at the first failure, so commit() is reached only after a
    // successful write. Without a commit, QSaveFile leaves an existing file at path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(textBytes()) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

EditorOptions TextEditor::options() const { return m_options; }
void TextEditor::setOptions(EditorOptions options) { m_options = options; }
void TextEditor::setEditorColor(TColor color) { setPaper(resolveColor(color)); }
void TextEditor::setActiveLineColor(TColor) {}
void TextEditor::setRightEdgeColumn(int) {}
void TextEditor::setMaxUndo(int) {}
void TextEditor::setSelectedColors(TColor, TColor) {}
void TextEditor::setGutter(const GutterSettings &) {}
bool TextEditor::isModified() const { return QsciScintilla::isModified(); }
void TextEditor::setModified(bool modified) { QsciScintilla::setModified(modified); }
bool TextEditor::canUndo() const { return isUndoAvailable(); }
bool TextEditor::canRedo() const { return isRedoAvailable(); }
void TextEditor::undo() { QsciScintilla::undo(); }
void TextEditor::redo() { QsciScintilla::redo(); }
void TextEditor::beginEditGroup() { beginUndoAction(); }
void TextEditor::endEditGroup() { endUndoAction(); }
LineBreak TextEditor::lineBreak() const { return LineBreak::CRLF; }
// Every wrap mode other than WrapNone counts as on, not just the WrapWord that setWordWrap
// chooses.
bool TextEditor::wordWrap() const { return wrapMode() != WrapNone; }
void TextEditor::setWordWrap(bool on) { setWrapMode(on ? WrapWord : WrapNone); }

QByteArray TextEditor::textBytes() const { return cp1251::encode(text()); }
QByteArray TextEditor::selectedTextBytes() const { return cp1251::encode(selectedText()); }

QByteArray TextEditor::lineBytes(int line) const
{
    QString s = text(line);
    // Strips the whole run of trailing break characters, so "ab\r\n" gives "ab" and a blank line
    // gives no bytes.
    while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r')))
        s.chop(1);
    return cp1251::encode(s);
}

int TextEditor::positionFromLineChar(int line, int column) const
{
    // Columns count characters but engine positions count UTF-8 bytes, so adding column to the
    // line start would be wrong. With a line starting at 10 and three two-byte Cyrillic letters,
    // column 3 is position 16, not 13.
    return int(SendScintilla(SCI_POSITIONRELATIVE, SendScintilla(SCI_POSITIONFROMLINE, line), column));
}

void TextEditor::setTextBytes(const QByteArray &bytes)
{
    QSignalBlocker block(this);
    setText(cp1251::decode(bytes));
    // Comes after setText so that undo cannot bring back the earlier text.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    setCursorPosition(0, 0);
}

void TextEditor::replaceSelection(const QByteArray &bytes)
{
    if (hasSelectedText())
        replaceSelectedText(cp1251::decode(bytes));
    else
        insert(cp1251::decode(bytes));
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    setCursorPosition(line, index + int(bytes.size()));
}

int TextEditor::caretLine() const
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    return line + 1;
}

int TextEditor::caretColumn() const
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    return index + 1;
}

void TextEditor::setCaretLineColumn(int line, int column)
{
    setCursorPosition(qBound(0, line - 1, lines() - 1), qMax(0, column - 1));
}

int TextEditor::lineCountForStatus() const { return lines(); }
int TextEditor::selectionLength() const { return int(selectedTextBytes().size()); }
// Encodes the whole text on each call, so the cost grows with its length.
qint64 TextEditor::byteSize() const { return textBytes().size(); }
