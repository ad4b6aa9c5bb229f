#include "editor/editor_accessible.h"
#include "core/wide_position.h"

#include "editor/editor.h"

namespace {

using Sci = QsciScintillaBase;

long send(const TextEditor &editor, unsigned int message, qint64 wParam = 0, qint64 lParam = 0)
{
    return editor.SendScintilla(message, static_cast<unsigned long>(wParam), long(lParam));
}

qint64 lineOffset(const TextEditor &editor, long line)
{
    return send(editor, Sci::SCI_INDEXPOSITIONFROMLINE, line, Sci::SC_LINECHARACTERINDEX_UTF16);
}

// Word items: runs of letters, digits and "_", and each other character alone, each with
// the spaces and tabs after it.
int charClass(QChar ch)
{
    if (ch.isLetterOrNumber() || ch == u'_')
        return 1;
    return ch == u' ' || ch == u'\t' ? 2 : 3;
}

} // namespace

EditorAccessible::EditorAccessible(TextEditor *editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

TextEditor *EditorAccessible::editor() const { return static_cast<TextEditor *>(widget()); }

void *EditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State EditorAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !editor()->isReadOnly();
    state.readOnly = editor()->isReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

int EditorAccessible::offsetOf(const TextEditor &editor, qint64 position)
{
    // Offsets are int in the accessibility interface: text past its range is out of reach.
    return saturateToInt(editor.characterOffset(position));
}

qint64 EditorAccessible::positionOf(const TextEditor &editor, int offset)
{
    if (offset <= 0)
        return 0;
    if (offset >= unitCount(editor))
        return send(editor, Sci::SCI_GETLENGTH);
    const long line = send(editor, Sci::SCI_LINEFROMINDEXPOSITION, offset, Sci::SC_LINECHARACTERINDEX_UTF16);
    const long start = send(editor, Sci::SCI_POSITIONFROMLINE, line);
    return send(editor, Sci::SCI_POSITIONRELATIVECODEUNITS, start, offset - lineOffset(editor, line));
}

int EditorAccessible::unitCount(const TextEditor &editor)
{
    return saturateToInt(editor.characterOffset(send(editor, Sci::SCI_GETLENGTH)));
}

int EditorAccessible::characterCount() const { return unitCount(*editor()); }

QString EditorAccessible::text(int startOffset, int endOffset) const
{
    const TextEditor &e = *editor();
    const int count = characterCount();
    startOffset = qBound(0, startOffset, count);
    endOffset = endOffset < 0 ? count : qMin(endOffset, count);
    // A long range (a whole large document selected) is answered with its first
    // kMaxTextLength units: a reader speaks no more than that, and the whole range
    // would hold up the editor and the reader for seconds.
    endOffset = int(qMin(qint64(endOffset), qint64(startOffset) + kMaxTextLength));
    const qint64 from = positionOf(e, startOffset);
    const qint64 to = positionOf(e, endOffset);
    if (to <= from)
        return {};
    const auto *bytes = reinterpret_cast<const char *>(send(e, Sci::SCI_GETRANGEPOINTER, from, to - from));
    return QString::fromUtf8(bytes, to - from);
}

// The item holding offset, found on its line only: a character (a CR LF break is one),
// a word (see charClass) or the line with its break. Sentences and paragraphs are lines.
std::pair<int, int> EditorAccessible::itemAt(int offset, QAccessible::TextBoundaryType boundaryType) const
{
    const TextEditor &e = *editor();
    const int count = characterCount();
    if (offset < 0 || offset >= count)
        return {count, count};
    const long lines = send(e, Sci::SCI_GETLINECOUNT);
    const long line = send(e, Sci::SCI_LINEFROMINDEXPOSITION, offset, Sci::SC_LINECHARACTERINDEX_UTF16);
    int first = saturateToInt(lineOffset(e, line));
    int last = line + 1 < lines ? saturateToInt(lineOffset(e, line + 1)) : count;
    if (boundaryType != QAccessible::CharBoundary && boundaryType != QAccessible::WordBoundary) {
        // A very long line is read in pieces, so that no answer grows with the line.
        if (last - first <= kMaxLineLength)
            return {first, last};
        const int piece = first + (offset - first) / kMaxLineLength * kMaxLineLength;
        return {piece, int(qMin(qint64(last), qint64(piece) + kMaxLineLength))};
    }
    // Characters and words are looked for near offset only.
    first = qMax(first, offset - kWordWindow);
    last = qMin(last, offset + kWordWindow);
    const QString chars = text(first, last);
    const qsizetype at = offset - first;
    const auto isBreak = [](QChar ch) { return ch == u'\r' || ch == u'\n'; };
    if (isBreak(chars[at])) {
        // The line's break, whole.
        qsizetype start = at;
        while (start > 0 && isBreak(chars[start - 1]))
            --start;
        return {first + int(start), last};
    }
    if (boundaryType == QAccessible::CharBoundary)
        return {offset, offset + 1};
    // A word runs from its start to the start of the next, so the spaces after it are
    // its own; only spaces that open a line stand alone.
    const auto isSpace = [&](qsizetype i) { return charClass(chars[i]) == 2; };
    qsizetype start = at;
    if (isSpace(at)) {
        while (start > 0 && isSpace(start - 1))
            --start;
        if (start > 0)
            --start;  // spaces after a word: back to that word's last character
    }
    qsizetype end = start + 1;
    if (!isSpace(start)) {
        const int kind = charClass(chars[start]);
        if (kind == 1) {
            while (start > 0 && charClass(chars[start - 1]) == 1)
                --start;
            while (end < chars.size() && charClass(chars[end]) == 1)
                ++end;
        }
    }
    while (end < chars.size() && isSpace(end))
        ++end;
    return {first + int(start), first + int(end)};
}

QString EditorAccessible::itemText(std::pair<int, int> item, int *startOffset, int *endOffset) const
{
    *startOffset = item.first;
    *endOffset = item.second;
    return text(item.first, item.second);
}

QString EditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                           int *endOffset) const
{
    if (boundaryType == QAccessible::NoBoundary)
        return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
    const int count = characterCount();
    const int start = offset >= count ? count : itemAt(offset, boundaryType).first;
    if (start <= 0) {
        *startOffset = *endOffset = 0;
        return {};
    }
    return itemText(itemAt(start - 1, boundaryType), startOffset, endOffset);
}

QString EditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                          int *endOffset) const
{
    if (boundaryType == QAccessible::NoBoundary)
        return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
    return itemText(itemAt(itemAt(qMax(0, offset), boundaryType).second, boundaryType), startOffset, endOffset);
}

QString EditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                       int *endOffset) const
{
    if (boundaryType == QAccessible::NoBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    return itemText(itemAt(qMax(0, offset), boundaryType), startOffset, endOffset);
}

void EditorAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const TextEditor &e = *editor();
    if (selectionIndex < 0 || selectionIndex >= send(e, Sci::SCI_GETSELECTIONS))
        return;
    *startOffset = offsetOf(e, send(e, Sci::SCI_GETSELECTIONNSTART, selectionIndex));
    *endOffset = offsetOf(e, send(e, Sci::SCI_GETSELECTIONNEND, selectionIndex));
}

int EditorAccessible::selectionCount() const
{
    const TextEditor &e = *editor();
    const long count = send(e, Sci::SCI_GETSELECTIONS);
    return count == 1 && send(e, Sci::SCI_GETSELECTIONEMPTY) ? 0 : int(count);
}

void EditorAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void EditorAccessible::removeSelection(int)
{
    TextEditor &e = *editor();
    send(e, Sci::SCI_SETEMPTYSELECTION, send(e, Sci::SCI_GETCURRENTPOS));
}

void EditorAccessible::setSelection(int, int startOffset, int endOffset)
{
    TextEditor &e = *editor();
    send(e, Sci::SCI_SETSEL, positionOf(e, startOffset), positionOf(e, endOffset));
}

int EditorAccessible::cursorPosition() const
{
    const TextEditor &e = *editor();
    return offsetOf(e, send(e, Sci::SCI_GETCURRENTPOS));
}

void EditorAccessible::setCursorPosition(int position)
{
    TextEditor &e = *editor();
    send(e, Sci::SCI_GOTOPOS, positionOf(e, position));
}

QRect EditorAccessible::characterRect(int offset) const
{
    const TextEditor &e = *editor();
    const qint64 position = positionOf(e, offset);
    const long x = send(e, Sci::SCI_POINTXFROMPOSITION, 0, position);
    const long y = send(e, Sci::SCI_POINTYFROMPOSITION, 0, position);
    const long next = send(e, Sci::SCI_POSITIONAFTER, position);
    const long width = qMax(1L, send(e, Sci::SCI_POINTXFROMPOSITION, 0, next) - x);
    const long height = send(e, Sci::SCI_TEXTHEIGHT, send(e, Sci::SCI_LINEFROMPOSITION, position));
    return QRect(e.viewport()->mapToGlobal(QPoint(int(x), int(y))), QSize(int(width), int(height)));
}

int EditorAccessible::offsetAtPoint(const QPoint &point) const
{
    const TextEditor &e = *editor();
    const QPoint local = e.viewport()->mapFromGlobal(point);
    const long position = send(e, Sci::SCI_POSITIONFROMPOINTCLOSE, local.x(), local.y());
    return position < 0 ? -1 : offsetOf(e, position);
}

void EditorAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    TextEditor &e = *editor();
    send(e, Sci::SCI_SCROLLRANGE, positionOf(e, endIndex), positionOf(e, startIndex));
}

// The editor reports no text attributes, so the run of equal attributes holding offset
// is its whole line. A reader splits what it speaks at run ends: an empty run would cut
// the line short and make it ask again for every character.
QString EditorAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    const auto run = itemAt(qMax(0, offset), QAccessible::LineBoundary);
    *startOffset = run.first;
    *endOffset = run.second;
    return {};
}
