/*
 * Passes text and positions between the engine, which holds UTF-8 and counts positions in bytes,
 * and the program, which works with Windows-1251 bytes, lines and columns. Reads take a pointer or
 * a range from the engine and run it through a converter; changes of the whole text build a
 * separate document and show it only once the build has succeeded. The counts m_charCount and
 * m_eolCharCount go with the document, and the size and selection figures are worked out from
 * them.
 */
#include "platform/editor.h"

#include "platform/editor_convert.h"
#include "platform/editor_loader.h"
#include "platform/search_engine.h"

// Text, positions and sizes in the program's terms: Windows-1251 bytes, lines and
// columns counted in characters.

QByteArray TextEditor::breakBytes() const { return lineBreakBytes(m_lineBreak); }

qint64 TextEditor::documentLength() const { return call(SCI_GETLENGTH); }

int TextEditor::lineOfPosition(qint64 position) const
{
    return int(call(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
}

// Lines count from 0 here. The engine answers -1 for a line past the end, which
// positionFromLineChar() tests for.
qint64 TextEditor::lineStart(int line) const { return call(SCI_POSITIONFROMLINE, line); }

qint64 TextEditor::lineEnd(int line) const { return call(SCI_GETLINEENDPOSITION, line); }

QByteArray TextEditor::rangeUtf8(qint64 from, qint64 to) const
{
    if (to <= from)
        return {};
    // The pointer leads into the engine's own buffer and holds only until the text changes, so the
    // bytes are copied out. A range across the gap makes the engine move it.
    const auto *text = reinterpret_cast<const char *>(
        call(SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), long(to - from)));
    return QByteArray(text, to - from);
}

TextRuns TextEditor::textRuns() const
{
    // The engine's text is contiguous on either side of its gap; asking for exactly
    // those two ranges moves nothing.
    const qint64 length = documentLength();
    const qint64 gap = qBound(qint64(0), qint64(call(SCI_GETGAPPOSITION)), length);
    TextRuns runs;
    if (length == 0)
        return runs;
    runs.headLength = gap;
    runs.tailLength = length - gap;
    if (gap > 0)
        runs.head = reinterpret_cast<const char *>(call(SCI_GETRANGEPOINTER, 0, long(gap)));
    // With 10 bytes and the gap at 4, the head is bytes 0 to 3 and the tail 4 to 9. With the gap
    // at either end only one range is asked for.
    if (gap < length)
        runs.tail = reinterpret_cast<const char *>(call(SCI_GETRANGEPOINTER, static_cast<unsigned long>(gap), long(length - gap)));
    return runs;
}

QByteArray TextEditor::textBytes() const
{
    const auto *text = reinterpret_cast<const char *>(call(SCI_GETCHARACTERPOINTER));
    Utf8ToBytes converter(LineBreak::CRLF);
    QByteArray bytes;
    converter.convert(QByteArrayView(text, documentLength()), bytes);
    converter.finish(bytes);
    return bytes;
}

QByteArray TextEditor::selectedTextBytes() const
{
    Utf8ToBytes converter(LineBreak::CRLF);
    QByteArray bytes;
    converter.convert(rangeUtf8(call(SCI_GETSELECTIONSTART), call(SCI_GETSELECTIONEND)), bytes);
    converter.finish(bytes);
    return bytes;
}

QByteArray TextEditor::lineBytes(int line) const
{
    if (line < 0 || line >= call(SCI_GETLINECOUNT))
        return {};
    Utf8ToBytes converter(m_lineBreak);
    QByteArray bytes;
    // lineEnd() lies before the line break, so the result never holds one.
    converter.convert(rangeUtf8(lineStart(line), lineEnd(line)), bytes);
    converter.finish(bytes);
    return bytes;
}

int TextEditor::positionFromLineChar(int line, int column) const
{
    const qint64 start = lineStart(line);
    const qint64 end = lineEnd(line);
    if (start < 0 || column <= 0)
        return int(qMax<qint64>(start, 0));
    // Columns are characters, not bytes: on a line at 10 holding a one-byte and a two-byte letter,
    // column 1 gives 11 and column 2 gives 13, the line's end. Column 5 would run into the next
    // line or past the text, and gives 13 as well.
    const qint64 position = call(SCI_POSITIONRELATIVE, static_cast<unsigned long>(start), column);
    // The engine answers 0 for a position beyond the text.
    return int(position <= start || position > end ? end : position);
}

void TextEditor::setTextBytes(const QByteArray &bytes)
{
    BuiltDocument built;
    if (!buildDocument(*this, bytes, m_lineBreak, lexer() != nullptr, built))
        return;
    attachDocument(built.document, m_lineBreak, built.characters, built.breakCharacters);
    resetHistory(true);
    // While m_mapping is set the journal is not told here, because mapTextBytes() reports the
    // change itself, with its table.
    if (m_journal && !m_mapping)
        m_journal->textReplaced();
    emit statusChanged();
}

void TextEditor::mapTextBytes(const std::array<std::uint8_t, 256> &table)
{
    if (!Utf8ByteMap::keepsAscii(table)) {
        // Line breaks may change: the slow way, through the bytes.
        QByteArray bytes = textBytes();
        for (char &c : bytes)
            c = char(table[std::uint8_t(c)]);
        m_mapping = true;
        setTextBytes(bytes);
        m_mapping = false;
        if (m_journal)
            m_journal->textMapped(table);
        return;
    }
    // Breaks and the count of characters stay; the text is mapped straight into a new
    // document without a copy of it as bytes.
    const auto *text = reinterpret_cast<const char *>(call(SCI_GETCHARACTERPOINTER));
    BuiltDocument built;
    if (!mapDocument(*this, text, documentLength(), Utf8ByteMap(table), lexer() != nullptr, built))
        return;
    attachDocument(built.document, m_lineBreak, m_charCount, m_eolCharCount);
    resetHistory(true);
    if (m_journal)
        m_journal->textMapped(table);
    emit statusChanged();
}

bool TextEditor::convertText(LineBreak readStyle, const ByteConversion &conversion)
{
    settleNow();
    const auto *text = reinterpret_cast<const char *>(call(SCI_GETCHARACTERPOINTER));
    BuiltDocument built;
    if (!convertDocument(*this, text, documentLength(), readStyle, m_lineBreak, conversion.convert,
                         conversion.finish, lexer() != nullptr, built))
        return false;
    // The old document stays alive for undo: one step swaps between the two.
    auto swap = std::make_shared<DocumentSwap>();
    swap->after = holdDocument(built.document);
    void *current = reinterpret_cast<void *>(call(SCI_GETDOCPOINTER));
    // The editor drops its reference to a document when another is shown. The swap needs one of
    // its own, or the text that undo returns to would be freed.
    call(SCI_ADDREFDOCUMENT, 0, reinterpret_cast<long>(current));
    swap->before = holdDocument(current);
    // Counts and caret are read while the old document is still shown; after showSwapped() the
    // caret belongs to the new one.
    swap->beforeChars = m_charCount;
    swap->beforeBreaks = m_eolCharCount;
    swap->afterChars = built.characters;
    swap->afterBreaks = built.breakCharacters;
    swap->caretBefore = call(SCI_GETCURRENTPOS);
    swap->caretAfter = 0;
    showSwapped(*swap, false);
    EditStep step;
    step.swap = std::move(swap);
    step.operation = conversion.operation;
    m_history.push(std::move(step), false);
    notifyEdited();
    return true;
}

void TextEditor::readTextBytes(LineBreak style, const std::function<void(QByteArrayView)> &take) const
{
    const auto *text = reinterpret_cast<const char *>(call(SCI_GETCHARACTERPOINTER));
    readDocument(text, documentLength(), style, take);
}

QByteArray TextEditor::leadingBytes(qint64 limit, LineBreak style) const
{
    Utf8ToBytes converter(style);
    QByteArray bytes;
    // The limit counts UTF-8 bytes, so the result may be shorter: 100 bytes of two-byte Cyrillic
    // letters give 50.
    converter.convert(rangeUtf8(0, qMin(limit, documentLength())), bytes);
    converter.finish(bytes);
    return bytes;
}

void TextEditor::replaceSelection(const QByteArray &bytes)
{
    QByteArray utf8;
    BytesToUtf8 converter(m_lineBreak);
    converter.convert(bytes, utf8);
    converter.finish(utf8);
    // Replacing a selection makes the engine delete and then insert; the group encloses both.
    beginEditGroup();
    insertAtCaret(utf8);
    endEditGroup();
}

// Replaces the main selection, or inserts at the caret (filling virtual space with
// blanks first); the caret ends after the text with nothing selected.
void TextEditor::insertAtCaret(const QByteArray &utf8)
{
    qint64 from = call(SCI_GETSELECTIONSTART);
    const qint64 to = call(SCI_GETSELECTIONEND);
    QByteArray text = utf8;
    // Virtual space has no characters behind it: with the caret 3 columns past the line's end, "x"
    // goes in as three blanks and "x". Text that replaces a selection gets no blanks.
    if (from == to)
        text.prepend(QByteArray(caretVirtualSpace(), ' '));
    // Empty text with a selection goes on, as it deletes the selection.
    if (text.isEmpty() && from == to)
        return;
    call(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), long(to));
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.constData());
    from += text.size();
    call(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(from));
    call(SCI_SCROLLCARET);
}

int TextEditor::caretVirtualSpace() const
{
    return int(call(SCI_GETSELECTIONNCARETVIRTUALSPACE, call(SCI_GETMAINSELECTION)));
}

int TextEditor::caretLine() const { return lineOfPosition(call(SCI_GETCURRENTPOS)) + 1; }

int TextEditor::caretColumn() const
{
    const qint64 caret = call(SCI_GETCURRENTPOS);
    const qint64 start = lineStart(lineOfPosition(caret));
    // Counts from 1: a caret after 4 characters and 2 columns of virtual space is in column 7.
    return int(call(SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), long(caret)))
        + caretVirtualSpace() + 1;
}

void TextEditor::setCaretLineColumn(int line, int column)
{
    const int lines = int(call(SCI_GETLINECOUNT));
    line = qBound(1, line, lines);
    column = qMax(1, column);
    if (maxCaretColumn() > 0)
        column = qMin(column, maxCaretColumn());
    const qint64 start = lineStart(line - 1);
    const qint64 end = lineEnd(line - 1);
    const int length = int(call(SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), long(end)));
    // Column 9 on a line of 5 characters puts the position at the line's end and leaves 9 - 1 - 5
    // = 3 columns of virtual space. Where virtual space is not allowed, the caret stays at the
    // line's end.
    const qint64 position = positionFromLineChar(line - 1, qMin(column - 1, length));
    const bool virtualAllowed = m_options.testFlag(EditorOption::ScrollPastEol) || wordWrap();
    const int beyond = virtualAllowed ? qMax(0, column - 1 - length) : 0;
    // Must come before the virtual space is set: it leaves a single selection, number 0, with no
    // virtual space. Caret and anchor then get the same amount, so that nothing is selected.
    call(SCI_SETSELECTION, static_cast<unsigned long>(position), long(position));
    call(SCI_SETSELECTIONNCARETVIRTUALSPACE, 0, beyond);
    call(SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0, beyond);
    // Makes this column the one that moving up and down keeps to.
    call(SCI_CHOOSECARETX);
    call(SCI_SCROLLCARET);
    emit statusChanged();
}

// The caret stops one column past the widest scroll position, as typing and arrow keys
// would otherwise carry it on without bound.
void TextEditor::clampCaretColumn()
{
    const int limit = maxCaretColumn();
    const int space = caretVirtualSpace();
    // A limit of 0 or less means no limit. m_clampingCaret keeps the function from running inside
    // itself if setting the virtual space leads back here.
    if (limit <= 0 || space == 0 || m_clampingCaret || !call(SCI_GETSELECTIONEMPTY))
        return;
    const int excess = caretColumn() - limit;
    if (excess <= 0)
        return;
    m_clampingCaret = true;
    // Only virtual space is taken away: at limit 100, column 104 with 10 columns of it keeps 6. If
    // the line's own text passes the limit, none is kept and the caret stays at the end of the
    // text.
    const int kept = qMax(0, space - excess);
    call(SCI_SETSELECTIONNCARETVIRTUALSPACE, call(SCI_GETMAINSELECTION), kept);
    call(SCI_SETSELECTIONNANCHORVIRTUALSPACE, call(SCI_GETMAINSELECTION), kept);
    m_clampingCaret = false;
}

int TextEditor::lineCountForStatus() const
{
    // The engine reports one line even for an empty text.
    return documentLength() == 0 ? 0 : int(call(SCI_GETLINECOUNT));
}

int TextEditor::selectionLength() const
{
    const qint64 from = call(SCI_GETSELECTIONSTART);
    const qint64 to = call(SCI_GETSELECTIONEND);
    if (from == to)
        return 0;
    const int firstLine = lineOfPosition(from);
    const int lastLine = lineOfPosition(to);
    const qint64 breakLength = breakBytes().size();
    qint64 breakChars = 0;
    // When every break has the document's style no line needs to be looked at.
    if (m_eolCharCount == (call(SCI_GETLINECOUNT) - 1) * breakLength) {
        breakChars = qint64(lastLine - firstLine) * breakLength;
    } else {
        // Breaks are single-byte characters, so a difference of positions is also their count of
        // characters.
        for (int line = firstLine; line < lastLine; ++line)
            breakChars += lineStart(line + 1) - lineEnd(line);
    }
    const qint64 chars = call(SCI_COUNTCHARACTERS, static_cast<unsigned long>(from), long(to));
    // Each break counts as two characters whatever its real length: "ab", LF, "cd" is 5
    // characters, less 1 for the break, plus 2, giving 6.
    return int(chars - breakChars + 2 * qint64(lastLine - firstLine));
}

qint64 TextEditor::byteSize() const
{
    // The result rests on the kept counts, so they are settled first. As in selectionLength(),
    // each break then counts as two.
    settle();
    const qint64 breaks = call(SCI_GETLINECOUNT) - 1;
    return m_charCount - m_eolCharCount + 2 * breaks;
}
