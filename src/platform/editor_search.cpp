#include "platform/cp1251.h"
#include "platform/editor.h"
#include "platform/search_engine.h"

#include <optional>

// Search and replace works on Windows-1251 lines from lineBytes(), where one byte is one
// character, and turns character indexes into engine positions only where it edits or
// selects.

namespace {

struct Caret {
    int line;
    qsizetype index;  // in characters; a caret in virtual space counts as the line's end
};

struct Match {
    int line;
    qsizetype start;
    qsizetype end;
};

Caret caretOf(const TextEditor &editor)
{
    const long pos = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int line = int(editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos));
    const long lineStart = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    return {line, editor.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, lineStart, pos)};
}

int lineCount(const TextEditor &editor)
{
    return int(editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
}

std::optional<Match> findForwards(const TextEditor &editor, LineMatcher &matcher, Caret from)
{
    const int count = lineCount(editor);
    for (int line = from.line; line < count; ++line) {
        const QByteArray bytes = editor.lineBytes(line);
        matcher.setLine(bytes);
        const qsizetype start = matcher.findFirst(line == from.line ? from.index : 0, bytes.size());
        if (start >= 0)
            return Match{line, start, start + matcher.patternLength()};
    }
    return std::nullopt;
}

std::optional<Match> findBackwards(const TextEditor &editor, LineMatcher &matcher, Caret to)
{
    for (int line = to.line; line >= 0; --line) {
        const QByteArray bytes = editor.lineBytes(line);
        matcher.setLine(bytes);
        const qsizetype start = matcher.findLast(0, line == to.line ? to.index : bytes.size());
        if (start >= 0)
            return Match{line, start, start + matcher.patternLength()};
    }
    return std::nullopt;
}

// Brings line into view: a line outside the visible ones goes to about the middle.
void showLine(TextEditor &editor, int line)
{
    const long display = editor.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, line);
    const long first = editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    if (display < first || display >= first + onScreen)
        editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, qMax(0L, display - onScreen / 2));
}

// Selects from anchor to caret (engine positions) and scrolls the caret into view.
void selectShowing(TextEditor &editor, int line, long anchor, long caret)
{
    showLine(editor, line);
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, anchor, caret);
}

// Replaces [start, end) by Windows-1251 bytes; returns the engine position after them.
long replaceRange(TextEditor &editor, long start, long end, QByteArrayView bytes)
{
    const QByteArray utf8 = cp1251::toUtf8(bytes);
    editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, start, end);
    editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, utf8.size(), utf8.constData());
    return start + long(utf8.size());
}

int findStep(TextEditor &editor, LineMatcher &matcher, bool backwards)
{
    const Caret caret = caretOf(editor);
    const auto match = backwards ? findBackwards(editor, matcher, caret) : findForwards(editor, matcher, caret);
    if (!match)
        return 0;
    const long start = editor.positionFromLineChar(match->line, int(match->start));
    const long end = editor.positionFromLineChar(match->line, int(match->end));
    selectShowing(editor, match->line, backwards ? end : start, backwards ? start : end);
    return 1;
}

int replaceOne(TextEditor &editor, LineMatcher &matcher, const QByteArray &replacement)
{
    const auto match = findForwards(editor, matcher, caretOf(editor));
    if (!match)
        return 0;
    const long start = editor.positionFromLineChar(match->line, int(match->start));
    const long end = editor.positionFromLineChar(match->line, int(match->end));
    editor.beginEditGroup();
    const long after = replaceRange(editor, start, end, replacement);
    editor.endEditGroup();
    selectShowing(editor, match->line, after, after);
    return 1;
}

// Holds back repainting until the whole request is done.
class UpdatesSuspended {
public:
    explicit UpdatesSuspended(QWidget &widget) : m_widget(widget), m_wasEnabled(widget.updatesEnabled())
    {
        m_widget.setUpdatesEnabled(false);
    }
    ~UpdatesSuspended() { m_widget.setUpdatesEnabled(m_wasEnabled); }
    UpdatesSuspended(const UpdatesSuspended &) = delete;
    UpdatesSuspended &operator=(const UpdatesSuspended &) = delete;

private:
    QWidget &m_widget;
    bool m_wasEnabled;
};

// Every match from the caret to the end. The matches of a line are all found before
// the line changes, and the stretch from its first to its last match is rewritten in
// one edit, so inserted text is never searched again.
int replaceAll(TextEditor &editor, LineMatcher &matcher, const QByteArray &replacement)
{
    const Caret caret = caretOf(editor);
    std::optional<UpdatesSuspended> suspended;
    QList<qsizetype> starts;
    QByteArray rewritten;
    int replaced = 0;
    long caretAfter = 0;
    int caretLine = caret.line;
    for (int line = caret.line; line < lineCount(editor); ++line) {
        const QByteArray bytes = editor.lineBytes(line);
        matcher.setLine(bytes);
        matcher.findAll(line == caret.line ? caret.index : 0, bytes.size(), starts);
        if (starts.isEmpty())
            continue;
        if (replaced == 0) {
            suspended.emplace(editor);
            editor.beginEditGroup();
        }
        const qsizetype length = matcher.patternLength();
        rewritten.clear();
        for (qsizetype i = 0; i < starts.size(); ++i) {
            if (i > 0)
                rewritten.append(bytes.constData() + starts[i - 1] + length, starts[i] - starts[i - 1] - length);
            rewritten.append(replacement);
        }
        const long start = editor.positionFromLineChar(line, int(starts.first()));
        const long end = editor.positionFromLineChar(line, int(starts.last() + length));
        caretAfter = replaceRange(editor, start, end, rewritten);
        caretLine = int(editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caretAfter));
        line = caretLine;  // a replacement holding a line break adds lines
        replaced += int(starts.size());
    }
    if (replaced > 0) {
        editor.endEditGroup();
        selectShowing(editor, caretLine, caretAfter, caretAfter);
    }
    return replaced;
}

} // namespace

int TextEditor::searchReplace(const QByteArray &find, const QByteArray &replacement, SearchFlags flags)
{
    LineMatcher matcher(find, flags.testFlag(SearchFlag::MatchCase), flags.testFlag(SearchFlag::WholeWord));
    if (!matcher.canMatch())
        return 0;
    if (flags.testFlag(SearchFlag::ReplaceAll))
        return replaceAll(*this, matcher, replacement);
    if (flags.testFlag(SearchFlag::ReplaceOne))
        return replaceOne(*this, matcher, replacement);
    return findStep(*this, matcher, flags.testFlag(SearchFlag::Backwards));
}
