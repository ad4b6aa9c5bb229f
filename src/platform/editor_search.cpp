#include "platform/cp1251.h"
#include "platform/editor.h"
#include "platform/search_engine.h"

#include <array>
#include <optional>
#include <vector>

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

// Number of UTF-8 bytes the engine holds for each Windows-1251 byte.
const std::array<std::uint8_t, 256> &utf8Lengths()
{
    static const auto table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char16_t ch = cp1251::toUnicode(std::uint8_t(b));
            t[b] = ch < 0x80 ? 1 : ch < 0x800 ? 2 : 3;
        }
        return t;
    }();
    return table;
}

long utf8Length(QByteArrayView bytes)
{
    const auto &lengths = utf8Lengths();
    long length = 0;
    for (const char c : bytes)
        length += lengths[std::uint8_t(c)];
    return length;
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

// The edits of a replace-all, gathered while the lines are searched and made only
// afterwards. Matches close together share one edit that also rewrites the text between
// them: each edit has a fixed cost, rewriting costs in proportion to the length.
class Rewrite {
public:
    Rewrite(const TextEditor &editor, const QByteArray &replacement)
        : m_editor(editor), m_replacement(cp1251::toUtf8(replacement))
    {
    }

    // Adds the matches of one line; starts are character indexes into bytes.
    void addLine(int line, QByteArrayView bytes, const QList<qsizetype> &starts, qsizetype length)
    {
        const long lineStart = m_editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        const long lineEnd = m_editor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
        // Counting UTF-8 lengths is exact when the line holds only Windows-1251 characters;
        // otherwise the engine steps over characters itself.
        const bool exact = utf8Length(bytes) == lineEnd - lineStart;
        const auto advance = [&](long pos, qsizetype from, qsizetype to) {
            return exact ? pos + utf8Length(bytes.sliced(from, to - from))
                         : m_editor.SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE, pos, long(to - from));
        };
        long pos = lineStart;
        qsizetype index = 0;
        for (const qsizetype start : starts) {
            pos = advance(pos, index, start);
            const long end = advance(pos, start, start + length);
            addMatch(pos, end);
            pos = end;
            index = start + length;
        }
    }

    bool isEmpty() const { return m_edits.empty(); }

    // Makes the edits in order; returns the engine position after the last replacement.
    long apply(TextEditor &editor) const
    {
        long shift = 0;
        long after = 0;
        for (const Edit &edit : m_edits) {
            editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, edit.start + shift, edit.end + shift);
            editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, edit.length, m_text.constData() + edit.offset);
            after = edit.start + shift + long(edit.length);
            shift += long(edit.length) - (edit.end - edit.start);
        }
        return after;
    }

private:
    // Engine range [start, end) becomes m_text[offset, offset + length).
    struct Edit {
        long start;
        long end;
        qsizetype offset;
        qsizetype length;
    };
    // Text between two matches up to this many bytes is rewritten rather than
    // splitting the edit; see bench_search for the trade-off.
    static constexpr long kJoinGap = 256;

    void addMatch(long start, long end)
    {
        if (m_edits.empty() || start - m_edits.back().end > kJoinGap) {
            m_edits.push_back({start, start, m_text.size(), 0});
        } else {
            if (!m_document)
                m_document = static_cast<const char *>(m_editor.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
            m_text.append(m_document + m_edits.back().end, start - m_edits.back().end);
        }
        m_text.append(m_replacement);
        Edit &edit = m_edits.back();
        edit.end = end;
        edit.length = m_text.size() - edit.offset;
    }

    const TextEditor &m_editor;
    const QByteArray m_replacement;
    const char *m_document = nullptr;  // the engine's text, unchanged until apply()
    std::vector<Edit> m_edits;
    QByteArray m_text;  // new text of every edit, one after the other
};

// Every match from the caret to the end; all lines are searched before anything
// changes, so inserted text is never searched again.
int replaceAll(TextEditor &editor, LineMatcher &matcher, const QByteArray &replacement)
{
    const Caret caret = caretOf(editor);
    Rewrite rewrite(editor, replacement);
    QList<qsizetype> starts;
    int replaced = 0;
    const int count = lineCount(editor);
    for (int line = caret.line; line < count; ++line) {
        const QByteArray bytes = editor.lineBytes(line);
        matcher.setLine(bytes);
        matcher.findAll(line == caret.line ? caret.index : 0, bytes.size(), starts);
        if (starts.isEmpty())
            continue;
        rewrite.addLine(line, bytes, starts, matcher.patternLength());
        replaced += int(starts.size());
    }
    if (rewrite.isEmpty())
        return 0;
    UpdatesSuspended suspended(editor);
    editor.beginEditGroup();
    const long after = rewrite.apply(editor);
    editor.endEditGroup();
    const int afterLine = int(editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, after));
    selectShowing(editor, afterLine, after, after);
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
