#include "editor/editor.h"

#include "core/byte_convert.h"
#include "core/cp1251.h"
#include "core/search_engine.h"
#include "editor/editor_loader.h"
#include "editor/updates_suspended.h"

// Text, positions and sizes in the program's terms: Windows-1251 bytes, lines and
// columns counted in characters.

QByteArray TextEditor::breakBytes() const { return lineBreakBytes(m_lineBreak); }

qint64 TextEditor::documentLength() const { return call(SCI_GETLENGTH); }

qint64 TextEditor::lineOfPosition(qint64 position) const
{
    return call(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
}

qint64 TextEditor::lineStart(qint64 line) const { return call(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)); }

qint64 TextEditor::lineEnd(qint64 line) const { return call(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)); }

QByteArray TextEditor::rangeUtf8(qint64 from, qint64 to) const
{
    if (to <= from)
        return {};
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

QByteArray TextEditor::lineBytes(qint64 line) const
{
    if (line < 0 || line >= call(SCI_GETLINECOUNT))
        return {};
    Utf8ToBytes converter(m_lineBreak);
    QByteArray bytes;
    converter.convert(rangeUtf8(lineStart(line), lineEnd(line)), bytes);
    converter.finish(bytes);
    return bytes;
}

qint64 TextEditor::positionFromLineChar(qint64 line, qint64 column) const
{
    const qint64 start = lineStart(line);
    const qint64 end = lineEnd(line);
    if (start < 0 || column <= 0)
        return qMax<qint64>(start, 0);
    const qint64 position = call(SCI_POSITIONRELATIVE, static_cast<unsigned long>(start), long(column));
    // The engine answers 0 for a position beyond the text.
    return position <= start || position > end ? end : position;
}

void TextEditor::setTextBytes(const QByteArray &bytes)
{
    BuiltDocument built;
    if (!buildDocument(*this, bytes, m_lineBreak, lexer() != nullptr, built))
        return;
    attachDocument(built.document, m_lineBreak, built.characters, built.breakCharacters);
    resetHistory(true);
    if (m_journal && !m_mapping)
        m_journal->textReplaced();
    emit statusChanged();
}

std::unique_ptr<OperationProgress> TextEditor::startProgress(const QString &label, qint64 total,
                                                             bool cancellable) const
{
    return std::make_unique<OperationProgress>(const_cast<TextEditor *>(this), label, total, m_progressClock,
                                               cancellable);
}

TextEditor::Outcome TextEditor::mapTextBytes(const std::array<std::uint8_t, 256> &table)
{
    // A text still being read has nothing to convert yet.
    if (isLoading())
        return Outcome::Cancelled;
    if (!MappedCharacters::keepsAscii(table)) {
        // Line breaks may change: the slow way, through the bytes.
        QByteArray bytes = textBytes();
        for (char &c : bytes)
            c = char(table[std::uint8_t(c)]);
        m_mapping = true;
        setTextBytes(bytes);
        m_mapping = false;
        if (m_journal)
            m_journal->textMapped(table);
        emit textConverted();
        return Outcome::Done;
    }
    // Breaks and the count of characters stay: the text is mapped in place a block at a
    // time, without a second copy of it; cancelling puts back what was mapped.
    settleNow();
    const qint64 anchor = call(SCI_GETANCHOR);
    const qint64 caret = call(SCI_GETCURRENTPOS);
    MappedCharacters mapped(table, m_charCount);
    const auto progress = startProgress(QStringLiteral("Перекодировка текста..."), documentLength());
    bool finished = false;
    {
        UpdatesSuspended suspended(*this);
        const qint64 done = rewriteMapped(mapped, false, *progress, documentLength());
        finished = done >= documentLength();
        if (!finished) {
            const auto back = startProgress(QStringLiteral("Отмена перекодировки..."), done, false);
            rewriteMapped(mapped, true, *back, done);
        }
    }
    if (!finished) {
        selectRange(anchor, caret);
        return progress->cancelled() ? Outcome::Cancelled : Outcome::Failed;
    }
    // Characters before the caret may have changed length: it goes to the start.
    call(SCI_SETEMPTYSELECTION, 0);
    call(SCI_SETFIRSTVISIBLELINE, 0);
    call(SCI_SETXOFFSET, 0);
    resetHistory(true);
    if (m_journal)
        m_journal->textMapped(table);
    emit textConverted();
    emit statusChanged();
    return Outcome::Done;
}

// Maps (or with restoring, puts back) the text from its start up to limit, which moves as
// blocks change length, a block of about a megabyte at a time, each in one engine edit
// that is not recorded. Returns where it stopped.
qint64 TextEditor::rewriteMapped(MappedCharacters &mapped, bool restoring, OperationProgress &progress, qint64 limit)
{
    constexpr qint64 kBlockBytes = 1 << 20;
    ++m_replaying;
    QByteArray bytes;
    QByteArray utf8;
    qint64 at = 0;
    while (at < limit && progress.advance(at)) {
        qint64 end = std::min(limit, at + kBlockBytes);
        while (end < limit && (std::uint8_t(call(SCI_GETCHARAT, static_cast<unsigned long>(end))) & 0xC0) == 0x80)
            ++end;
        const qint64 size = end - at;
        const auto *text = reinterpret_cast<const char *>(
            call(SCI_GETRANGEPOINTER, static_cast<unsigned long>(at), long(size)));
        bytes = cp1251::fromUtf8(QByteArrayView(text, size));
        if (restoring)
            mapped.restore(bytes);
        else
            mapped.map(bytes);
        utf8.resize(0);
        BytesToUtf8().convert(bytes, utf8);
        call(SCI_SETTARGETRANGE, static_cast<unsigned long>(at), long(end));
        SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(utf8.size()), utf8.constData());
        limit += utf8.size() - size;
        at += utf8.size();
    }
    settleNow();
    --m_replaying;
    return at;
}

TextEditor::Outcome TextEditor::convertText(LineBreak readStyle, const ByteConversion &conversion)
{
    if (isLoading())
        return Outcome::Cancelled;
    settleNow();
    const auto *text = reinterpret_cast<const char *>(call(SCI_GETCHARACTERPOINTER));
    const qint64 length = documentLength();
    const auto progress = startProgress(QStringLiteral("Перекодировка текста..."), length);
    BuiltDocument built;
    if (!convertDocument(*this, text, length, readStyle, m_lineBreak, conversion.convert, conversion.finish,
                         lexer() != nullptr, built, [&](qint64 done) { return progress->advance(done); }))
        return progress->cancelled() ? Outcome::Cancelled : Outcome::Failed;
    EditStep step;
    step.operation = conversion.operation;
    pushSwap(built, std::move(step));
    notifyEdited();
    emit textConverted();
    return Outcome::Done;
}

// Shows the built document as one undo step; the old document stays alive for undo, and
// the step swaps between the two.
void TextEditor::pushSwap(const BuiltDocument &built, EditStep step)
{
    auto swap = std::make_shared<DocumentSwap>();
    swap->after = holdDocument(built.document);
    void *current = reinterpret_cast<void *>(call(SCI_GETDOCPOINTER));
    call(SCI_ADDREFDOCUMENT, 0, reinterpret_cast<long>(current));
    swap->before = holdDocument(current);
    swap->beforeChars = m_charCount;
    swap->beforeBreaks = m_eolCharCount;
    swap->afterChars = built.characters;
    swap->afterBreaks = built.breakCharacters;
    swap->caretBefore = call(SCI_GETCURRENTPOS);
    swap->caretAfter = 0;
    showSwapped(*swap, false);
    step.swap = std::move(swap);
    m_history.push(std::move(step), false);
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
    if (from == to)
        text.prepend(QByteArray(caretVirtualSpace(), ' '));
    if (text.isEmpty() && from == to)
        return;
    call(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), long(to));
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.constData());
    from += text.size();
    call(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(from));
    call(SCI_SCROLLCARET);
}

qint64 TextEditor::caretVirtualSpace() const
{
    return call(SCI_GETSELECTIONNCARETVIRTUALSPACE, call(SCI_GETMAINSELECTION));
}

qint64 TextEditor::caretLine() const { return lineOfPosition(call(SCI_GETCURRENTPOS)) + 1; }

qint64 TextEditor::caretColumn() const
{
    const qint64 caret = call(SCI_GETCURRENTPOS);
    const qint64 start = lineStart(lineOfPosition(caret));
    return call(SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), long(caret)) + caretVirtualSpace() + 1;
}

void TextEditor::setCaretLineColumn(qint64 line, qint64 column)
{
    const qint64 lines = call(SCI_GETLINECOUNT);
    line = qBound<qint64>(1, line, lines);
    column = qMax<qint64>(1, column);
    if (maxCaretColumn() > 0)
        column = qMin<qint64>(column, maxCaretColumn());
    const qint64 start = lineStart(line - 1);
    const qint64 end = lineEnd(line - 1);
    const qint64 length = call(SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), long(end));
    const qint64 position = positionFromLineChar(line - 1, qMin(column - 1, length));
    const bool virtualAllowed = m_options.testFlag(EditorOption::ScrollPastEol) || wordWrap();
    const long beyond = virtualAllowed ? long(qMax<qint64>(0, column - 1 - length)) : 0;
    call(SCI_SETSELECTION, static_cast<unsigned long>(position), long(position));
    call(SCI_SETSELECTIONNCARETVIRTUALSPACE, 0, beyond);
    call(SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0, beyond);
    call(SCI_CHOOSECARETX);
    call(SCI_SCROLLCARET);
    emit statusChanged();
}

void TextEditor::selectInLine(qint64 line, qint64 column, qint64 length)
{
    const qint64 from = positionFromLineChar(line, column);
    const qint64 to = positionFromLineChar(line, column + length);
    // A line out of view comes to the middle of the window, not to its edge.
    const qint64 shownLine = call(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
    const qint64 onScreen = call(SCI_LINESONSCREEN);
    const qint64 firstShown = call(SCI_GETFIRSTVISIBLELINE);
    if (shownLine < firstShown || shownLine >= firstShown + onScreen)
        call(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(qMax<qint64>(0, shownLine - onScreen / 2)));
    selectRange(from, to);
    call(SCI_SCROLLRANGE, static_cast<unsigned long>(from), long(to));
    call(SCI_CHOOSECARETX);
    emit statusChanged();
}

// The caret stops one column past the widest scroll position, as typing and arrow keys
// would otherwise carry it on without bound.
void TextEditor::clampCaretColumn()
{
    const qint64 limit = maxCaretColumn();
    const qint64 space = caretVirtualSpace();
    if (limit <= 0 || space == 0 || m_clampingCaret || !call(SCI_GETSELECTIONEMPTY))
        return;
    const qint64 excess = caretColumn() - limit;
    if (excess <= 0)
        return;
    m_clampingCaret = true;
    const long kept = long(qMax<qint64>(0, space - excess));
    call(SCI_SETSELECTIONNCARETVIRTUALSPACE, call(SCI_GETMAINSELECTION), kept);
    call(SCI_SETSELECTIONNANCHORVIRTUALSPACE, call(SCI_GETMAINSELECTION), kept);
    m_clampingCaret = false;
}

qint64 TextEditor::lineCountForStatus() const
{
    return documentLength() == 0 ? 0 : qint64(call(SCI_GETLINECOUNT));
}

qint64 TextEditor::selectionLength() const
{
    const qint64 from = call(SCI_GETSELECTIONSTART);
    const qint64 to = call(SCI_GETSELECTIONEND);
    if (from == to)
        return 0;
    const qint64 firstLine = lineOfPosition(from);
    const qint64 lastLine = lineOfPosition(to);
    const qint64 breakLength = breakBytes().size();
    qint64 breakChars = 0;
    // When every break has the document's style no line needs to be looked at.
    if (m_eolCharCount == (call(SCI_GETLINECOUNT) - 1) * breakLength) {
        breakChars = qint64(lastLine - firstLine) * breakLength;
    } else {
        for (qint64 line = firstLine; line < lastLine; ++line)
            breakChars += lineStart(line + 1) - lineEnd(line);
    }
    const qint64 chars = charactersBetween(from, to);
    return chars - breakChars + 2 * (lastLine - firstLine);
}

// Counts the range where it or the text outside it is short, subtracting the outside
// from the count kept for the whole text (selecting all of a large text costs nothing);
// otherwise through the line index, so that no status update walks a large text.
qint64 TextEditor::charactersBetween(qint64 from, qint64 to) const
{
    settle();
    const qint64 length = documentLength();
    const auto count = [this](qint64 a, qint64 b) {
        return a < b ? qint64(call(SCI_COUNTCHARACTERS, static_cast<unsigned long>(a), long(b))) : 0;
    };
    constexpr qint64 kWalkLimit = 1 << 20;
    if (to - from <= kWalkLimit)
        return count(from, to);
    if (length - (to - from) <= kWalkLimit)
        return m_charCount - count(0, from) - count(to, length);
    return characterOffset(to) - characterOffset(from);
}

qint64 TextEditor::characterOffset(qint64 position) const
{
    if (!(call(SCI_GETLINECHARACTERINDEX) & SC_LINECHARACTERINDEX_UTF16))
        call(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    const qint64 line = call(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const qint64 start = call(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return call(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), SC_LINECHARACTERINDEX_UTF16)
        + call(SCI_COUNTCODEUNITS, static_cast<unsigned long>(start), long(position));
}

qint64 TextEditor::byteSize() const
{
    settle();
    const qint64 breaks = call(SCI_GETLINECOUNT) - 1;
    return m_charCount - m_eolCharCount + 2 * breaks;
}
