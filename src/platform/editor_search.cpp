#include "platform/cp1251.h"
#include "platform/editor.h"
#include "platform/journal_format.h"
#include "platform/editor_loader.h"
#include "platform/search_engine.h"

#include <algorithm>
#include <vector>

// Search and replace works on the engine's UTF-8 text in place, from the caret's
// position: matches are engine positions, ready for selecting and editing.

namespace {

qint64 caretPosition(const TextEditor &editor)
{
    return editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
}

int lineOf(const TextEditor &editor, qint64 position)
{
    return int(editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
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

int findStep(TextEditor &editor, const TextRuns &text, const TextFinder &finder, bool backwards)
{
    const qint64 caret = caretPosition(editor);
    const qint64 start = backwards ? finder.findLast(text, 0, caret) : finder.findFirst(text, caret, text.size());
    if (start < 0)
        return 0;
    const qint64 end = start + finder.matchLength();
    selectShowing(editor, lineOf(editor, start), long(backwards ? end : start), long(backwards ? start : end));
    return 1;
}

int replaceOne(TextEditor &editor, const TextRuns &text, const TextFinder &finder, const QByteArray &replacement)
{
    const qint64 start = finder.findFirst(text, caretPosition(editor), text.size());
    if (start < 0)
        return 0;
    editor.beginEditGroup();
    const long after = replaceRange(editor, long(start), long(start + finder.matchLength()), replacement);
    editor.endEditGroup();
    selectShowing(editor, lineOf(editor, after), after, after);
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

// The edits of a replace-all, gathered from the unchanged text and made only
// afterwards. Matches close together share one edit that also rewrites the text between
// them: each edit has a fixed cost, rewriting costs in proportion to the length.
class Rewrite {
public:
    Rewrite(const TextRuns &text, const QByteArray &replacement)
        : m_source(text), m_replacement(cp1251::toUtf8(replacement))
    {
    }

    void addMatch(qint64 start, qint64 end)
    {
        if (m_edits.empty() || start - m_edits.back().end > kJoinGap) {
            m_edits.push_back({start, start, m_text.size(), 0});
        } else {
            for (qint64 pos = m_edits.back().end; pos < start; ++pos)
                m_text.append(char(m_source.at(pos)));
        }
        m_text.append(m_replacement);
        Edit &edit = m_edits.back();
        edit.end = end;
        edit.length = m_text.size() - edit.offset;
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
            after = long(edit.start) + shift + long(edit.length);
            shift += long(edit.length) - long(edit.end - edit.start);
        }
        return after;
    }

private:
    // Engine range [start, end) becomes m_text[offset, offset + length).
    struct Edit {
        qint64 start;
        qint64 end;
        qsizetype offset;
        qsizetype length;
    };
    // Text between two matches up to this many bytes is rewritten rather than
    // splitting the edit; see bench_search for the trade-off.
    static constexpr qint64 kJoinGap = 256;

    const TextRuns &m_source;  // unchanged until apply()
    const QByteArray m_replacement;
    std::vector<Edit> m_edits;
    QByteArray m_text;  // new text of every edit, one after the other
};

// Replace-all by edits: each has a fixed cost in the engine, so very many matches are
// better served by building the replaced text as a new document, whose cost grows with
// the text's length instead (bench_search: about 4 us an edit, 1 to 5 ns a byte). Below
// a thousand matches edits take milliseconds, and the new document would keep the old
// one in memory for undo for nothing.
bool rebuildPays(qint64 matches, qint64 textLength)
{
    constexpr qint64 kMinMatches = 1000;
    constexpr qint64 kEditNanoseconds = 4000;
    constexpr qint64 kByteNanoseconds = 3;
    return matches >= kMinMatches && matches * kEditNanoseconds > textLength * kByteNanoseconds;
}

int replaceByEdits(TextEditor &editor, const TextRuns &text, const std::vector<qint64> &starts, qint64 matchLength,
                   const QByteArray &replacement)
{
    Rewrite rewrite(text, replacement);
    for (const qint64 start : starts)
        rewrite.addMatch(start, start + matchLength);
    UpdatesSuspended suspended(editor);
    editor.beginEditGroup();
    const long after = rewrite.apply(editor);
    editor.endEditGroup();
    selectShowing(editor, lineOf(editor, after), after, after);
    return int(starts.size());
}

} // namespace

int TextEditor::searchReplace(const QByteArray &find, const QByteArray &replacement, SearchFlags flags)
{
    TextFinder finder(find, flags.testFlag(SearchFlag::MatchCase), flags.testFlag(SearchFlag::WholeWord));
    if (!finder.canMatch())
        return 0;
    const TextRuns text = textRuns();
    finder.chooseAnchor(text, call(SCI_GETCURRENTPOS));
    if (flags.testFlag(SearchFlag::ReplaceAll)) {
        // A replace-all that swaps in a new document is journalled as its search.
        m_nextOperation = journal::operation(journal::RecordType::ReplaceAll,
                                             journal::encodeReplaceAll({call(SCI_GETCURRENTPOS), quint32(flags.toInt()),
                                                                        find, replacement}));
        const std::shared_ptr<void> forget(nullptr, [this](void *) { m_nextOperation.clear(); });
        // Every match from the caret to the end, all found before anything changes, so
        // inserted text is never searched again.
        std::vector<qint64> starts;
        finder.findAll(text, call(SCI_GETCURRENTPOS), text.size(), starts);
        if (starts.empty())
            return 0;
        if (m_groupDepth == 0 && !isReadOnly() && rebuildPays(qint64(starts.size()), text.size())
            && replaceByRebuild(text, starts, finder.matchLength(), cp1251::toUtf8(replacement)))
            return int(starts.size());
        return replaceByEdits(*this, text, starts, finder.matchLength(), replacement);
    }
    if (flags.testFlag(SearchFlag::ReplaceOne))
        return replaceOne(*this, text, finder, replacement);
    return findStep(*this, text, finder, flags.testFlag(SearchFlag::Backwards));
}

bool TextEditor::replaceByRebuild(const TextRuns &text, const std::vector<qint64> &starts, qint64 matchLength,
                                  const QByteArray &replacement)
{
    BuiltDocument built;
    if (!replaceDocument(*this, text, starts, matchLength, replacement, lexer() != nullptr, built))
        return false;
    settleNow();
    auto swap = std::make_shared<DocumentSwap>();
    swap->after = holdDocument(built.document);
    void *current = reinterpret_cast<void *>(call(SCI_GETDOCPOINTER));
    call(SCI_ADDREFDOCUMENT, 0, reinterpret_cast<long>(current));
    swap->before = holdDocument(current);

    // Every match has the search text's characters and no break.
    const qint64 count = qint64(starts.size());
    const QByteArray matched = rangeUtf8(starts.front(), starts.front() + matchLength);
    const auto characters = [](const QByteArray &utf8) {
        return std::count_if(utf8.begin(), utf8.end(), [](char c) { return (std::uint8_t(c) & 0xC0) != 0x80; });
    };
    const auto breaks = [](const QByteArray &utf8) { return utf8.count('\r') + utf8.count('\n'); };
    swap->beforeChars = m_charCount;
    swap->beforeBreaks = m_eolCharCount;
    swap->afterChars = m_charCount + count * (characters(replacement) - characters(matched));
    swap->afterBreaks = m_eolCharCount + count * breaks(replacement);
    swap->caretBefore = starts.front() + matchLength;
    swap->caretAfter = starts.back() + (count - 1) * (replacement.size() - matchLength) + replacement.size();

    showSwapped(*swap, false);
    const long after = long(swap->caretAfter);
    selectShowing(*this, lineOf(*this, after), after, after);
    EditStep step;
    step.swap = std::move(swap);
    m_history.push(std::move(step), false);
    notifyEdited();
    return true;
}
