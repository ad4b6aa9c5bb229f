#include "core/byte_convert.h"
#include "core/cp1251.h"
#include "core/journal_format.h"
#include "core/search_engine.h"
#include "editor/editor.h"
#include "editor/editor_loader.h"
#include "editor/updates_suspended.h"

#include <algorithm>
#include <vector>

// Search and replace works on the engine's UTF-8 text in place, from the caret's
// position: matches are engine positions, ready for selecting and editing.

namespace {

qint64 lineOf(const TextEditor &editor, qint64 position)
{
    return editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
}

// Brings line into view: a line outside the visible ones goes to about the middle.
void showLine(TextEditor &editor, qint64 line)
{
    const long display = editor.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, long(line));
    const long first = editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    if (display < first || display >= first + onScreen)
        editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, qMax(0L, display - onScreen / 2));
}

// Selects from anchor to caret (engine positions) and scrolls the caret into view.
void selectShowing(TextEditor &editor, qint64 line, long anchor, long caret)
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

// Selects the match at start: from its start to its end, or backwards from its end.
qint64 selectMatch(TextEditor &editor, qint64 start, qint64 length, bool backwards)
{
    const qint64 end = start + length;
    selectShowing(editor, lineOf(editor, start), long(backwards ? end : start), long(backwards ? start : end));
    return 1;
}

qint64 replaceMatch(TextEditor &editor, qint64 start, qint64 length, const QByteArray &replacement)
{
    editor.beginEditGroup();
    const long after = replaceRange(editor, long(start), long(start + length), replacement);
    editor.endEditGroup();
    selectShowing(editor, lineOf(editor, after), after, after);
    return 1;
}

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

// Replace-all inside an edit group: ordinary recorded edits, so that it joins the
// group's one undo step.
qint64 replaceByEdits(TextEditor &editor, const TextRuns &text, const std::vector<qint64> &starts, qint64 matchLength,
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
    return qint64(starts.size());
}

} // namespace

qint64 TextEditor::searchReplace(const QByteArray &find, const QByteArray &replacement, SearchFlags flags)
{
    TextFinder finder(find, flags.testFlag(SearchFlag::MatchCase), flags.testFlag(SearchFlag::WholeWord));
    if (!finder.canMatch())
        return 0;
    const qint64 caret = call(SCI_GETCURRENTPOS);
    finder.chooseAnchor(textRuns(), caret);
    const bool all = flags.testFlag(SearchFlag::ReplaceAll);
    const bool backwards = flags.testFlag(SearchFlag::Backwards) && !all && !flags.testFlag(SearchFlag::ReplaceOne);
    const qint64 from = backwards ? 0 : caret;
    const qint64 to = backwards ? caret : documentLength();
    const qint64 length = finder.matchLength();
    const auto progress = startProgress(all ? QStringLiteral("Замена...") : QStringLiteral("Поиск..."),
                                        (to - from) * (all ? 2 : 1));
    // The range is searched a slice at a time, so that a long search shows its progress
    // and can be stopped; each slice reaches a match's length short of a byte into the
    // next, so a match across the seam is found once. The text is asked for anew after
    // each report, as the window may have run events meanwhile.
    constexpr qint64 kSlice = 16 << 20;
    const qint64 overlap = length - 1;
    qint64 found = -1;
    // Replace-all: every match from the caret to the end, all found before anything
    // changes, so inserted text is never searched again.
    std::vector<qint64> starts;
    if (backwards) {
        for (qint64 at = to; at > from && found < 0; at -= kSlice) {
            if (!progress->advance(to - at))
                return -1;
            found = finder.findLast(textRuns(), qMax(from, at - kSlice - overlap), at);
        }
    } else {
        qint64 next = from;
        for (qint64 at = from; at < to && (all || found < 0); at += kSlice) {
            if (!progress->advance(at - from))
                return -1;
            const TextRuns text = textRuns();
            const qint64 sliceEnd = qMin(to, at + kSlice + overlap);
            for (qint64 hit = finder.findFirst(text, next, sliceEnd); hit >= 0 && found < 0;
                 hit = finder.findFirst(text, next, sliceEnd)) {
                if (all) {
                    starts.push_back(hit);
                    next = hit + length;
                } else {
                    found = hit;
                }
            }
            next = qMax(next, at + kSlice);
        }
    }
    if (all) {
        // Journalled as its search, not as the text it changes.
        m_nextOperation = journal::ReplaceAll{caret, quint32(flags.toInt()), find, replacement};
        const std::shared_ptr<void> forget(nullptr, [this](void *) { m_nextOperation = {}; });
        if (starts.empty())
            return 0;
        const qint64 count = qint64(starts.size());
        if (!m_changes.grouping() && !isReadOnly()) {
            return replaceInPlace(textRuns(), std::move(starts), length, cp1251::toUtf8(replacement), *progress)
                ? count
                : -1;
        }
        return replaceByEdits(*this, textRuns(), starts, length, replacement);
    }
    if (found < 0)
        return 0;
    if (flags.testFlag(SearchFlag::ReplaceOne))
        return replaceMatch(*this, found, length, replacement);
    return selectMatch(*this, found, length, backwards);
}

bool TextEditor::replaceInPlace(const TextRuns &text, std::vector<qint64> starts, qint64 matchLength,
                                const QByteArray &replacement, OperationProgress &progress)
{
    settleNow();
    const qint64 caret = call(SCI_GETCURRENTPOS);
    auto record = std::make_shared<ReplaceAllRecord>();
    record->matchLength = matchLength;
    record->replacement = replacement;
    // Undo leaves the caret after the first match, as it would after undoing edits.
    record->caretBefore = starts.front() + matchLength;
    // The old text of the matches: one copy when they are all alike, as they are when
    // case is matched; otherwise each one.
    const auto matchAt = [&](qint64 start) {
        QByteArray bytes(matchLength, Qt::Uninitialized);
        for (qint64 k = 0; k < matchLength; ++k)
            bytes[k] = char(text.at(start + k));
        return bytes;
    };
    record->matched = matchAt(starts.front());
    for (const qint64 start : starts) {
        for (qint64 k = 0; k < matchLength && record->matchesAlike; ++k)
            record->matchesAlike = char(text.at(start + k)) == record->matched[k];
        if (!record->matchesAlike)
            break;
    }
    if (!record->matchesAlike) {
        record->matched.clear();
        record->matched.reserve(qsizetype(starts.size()) * matchLength);
        for (const qint64 start : starts)
            record->matched.append(matchAt(start));
    }
    record->starts = std::move(starts);
    qint64 after = 0;
    {
        UpdatesSuspended suspended(*this);
        qint64 rewritten = 0;
        // The search reported the first half of the progress.
        after = rewriteMatches(*record, false, progress, progress.total() / 2, &rewritten);
        if (rewritten < record->count()) {
            // Stopped: the matches done so far are put back as they were.
            record->starts.resize(size_t(rewritten));
            if (!record->matchesAlike)
                record->matched.truncate(rewritten * matchLength);
            const auto back = startProgress(QStringLiteral("Отмена замены..."), after - record->starts.front(), false);
            rewriteMatches(*record, true, *back, 0);
            call(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
            return false;
        }
    }
    selectShowing(*this, lineOf(*this, after), long(after), long(after));
    EditStep step;
    step.replaceAll = std::move(record);
    m_history.push(std::move(step), false);
    notifyEdited();
    return true;
}

// Rewrites every match of a replace-all in place: forwards the replacement over each
// old match, backwards each old match's text over its replacement. Matches close
// together share one engine edit that also rewrites the text between them, up to a
// block of about a megabyte, so that many matches cost few edits and no copy of the
// text is made. Nothing is recorded; returns the position after the last match. The
// progress goes on from doneBefore by the bytes passed; when it is stopped, rewritten
// tells how many matches were done.
qint64 TextEditor::rewriteMatches(const ReplaceAllRecord &record, bool backwards, OperationProgress &progress,
                                  qint64 doneBefore, qint64 *rewritten)
{
    constexpr qint64 kBlockBytes = 1 << 20;
    // Text between two matches up to this many bytes is rewritten rather than splitting
    // the edit: each edit costs the engine about 10 us (it updates the view and its scroll
    // bars), rewriting a few ns a byte.
    constexpr qint64 kJoinGap = 4096;
    const qint64 count = record.count();
    const qint64 oldLength = backwards ? qint64(record.replacement.size()) : record.matchLength;
    // Positions in the text as it was before this pass.
    const auto position = [&](qint64 i) { return backwards ? record.replacedStart(i) : record.starts[size_t(i)]; };
    const auto newText = [&](qint64 i) { return backwards ? record.matchText(i) : QByteArrayView(record.replacement); };
    ++m_replaying;
    QByteArray block;
    qint64 shift = 0;  // how far the text after the rewritten part has moved
    qint64 after = 0;
    const qint64 first = count > 0 ? position(0) : 0;
    qint64 i = 0;
    for (; i < count;) {
        if (!progress.advance(doneBefore + (position(i) - first)))
            break;
        const qint64 blockStart = position(i);
        qint64 end = blockStart;
        block.resize(0);
        for (;;) {
            block.append(newText(i));
            end = position(i) + oldLength;
            if (++i >= count || block.size() >= kBlockBytes || position(i) - end > kJoinGap)
                break;
            const qint64 between = position(i) - end;
            if (between > 0) {
                block.append(reinterpret_cast<const char *>(
                                 call(SCI_GETRANGEPOINTER, static_cast<unsigned long>(end + shift), long(between))),
                             between);
            }
        }
        call(SCI_SETTARGETRANGE, static_cast<unsigned long>(blockStart + shift), long(end + shift));
        SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(block.size()), block.constData());
        shift += block.size() - (end - blockStart);
        after = end + shift;
    }
    settleNow();
    --m_replaying;
    if (rewritten)
        *rewritten = i;
    return after;
}

void TextEditor::applyReplaceAll(const ReplaceAllRecord &record, bool backwards)
{
    qint64 after = 0;
    {
        UpdatesSuspended suspended(*this);
        const qint64 span = record.count() > 0 ? record.starts.back() - record.starts.front() : 0;
        const auto progress = startProgress(backwards ? QStringLiteral("Отмена замены...")
                                                      : QStringLiteral("Повтор замены..."),
                                            span, false);
        after = rewriteMatches(record, backwards, *progress, 0);
    }
    const qint64 caret = backwards ? record.caretBefore : after;
    call(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
    call(SCI_SCROLLCARET);
}
