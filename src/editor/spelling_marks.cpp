/*
 * Finds misspelt words near the view and marks them with an engine indicator, which also serves as
 * the only record of them: misspellingAt reads the marks back. Requests restart a pause timer;
 * when it fires, startPass fixes a range of lines and a zero-interval timer works through it in
 * slices between other events. m_nextLine and m_lastLine carry the progress from slice to slice,
 * and a pass is over once the first exceeds the second. checkLine does the work for both the
 * sliced route and the immediate one.
 */
#include "editor/spelling_marks.h"

#include "core/cp1251.h"
#include "core/spelling.h"
#include "editor/editor.h"

#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>

namespace {

constexpr int kPauseMs = 200;
constexpr qint64 kSliceNs = 5'000'000;
// A longer line is checked only in a stretch around the view or the caret.
constexpr qint64 kLongLineBytes = 16384;
constexpr qint64 kStretchBytes = 8192;

// UTF-8 bytes for one UTF-16 unit: 1 for ASCII, 2 for a Cyrillic letter, 3 for a typographic dash.
int utf8Length(QChar c) { return c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3; }

} // namespace

SpellingMarks::SpellingMarks(TextEditor *editor)
    : QObject(editor)
    , m_editor(editor)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &SpellingMarks::startPass);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &SpellingMarks::runSlice);
    send(QsciScintillaBase::SCI_INDICSETSTYLE, kIndicator, QsciScintillaBase::INDIC_SQUIGGLE);
    send(QsciScintillaBase::SCI_INDICSETFORE, kIndicator, 0x0000FF);  // red, as BGR
    editor->installEventFilter(this);
}

bool SpellingMarks::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        schedule();
    // False lets the event go on to the editor, since it is only observed here.
    return false;
}

long SpellingMarks::send(unsigned int message, unsigned long wParam, long lParam) const
{
    return m_editor->SendScintilla(message, wParam, lParam);
}

void SpellingMarks::setChecker(SpellChecker *checker)
{
    m_checker = checker;
    m_pause.stop();
    m_slices.stop();
    // Empties the range, so that isChecking turns false and no line of the old pass remains to be
    // checked.
    m_lastLine = -1;
    send(QsciScintillaBase::SCI_SETINDICATORCURRENT, kIndicator);
    send(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, send(QsciScintillaBase::SCI_GETLENGTH));
    if (checker)
        schedule();
}

void SpellingMarks::schedule()
{
    // Starting a running timer begins its interval again, so a burst of calls leads to one pass
    // after the last of them.
    if (m_checker)
        m_pause.start();
}

void SpellingMarks::startPass()
{
    // A hidden editor is skipped here; its Show event schedules a pass later.
    if (!m_checker || !m_editor->isVisible())
        return;
    const long firstShown = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long shown = std::max(1L, send(QsciScintillaBase::SCI_LINESONSCREEN));
    const long lines = send(QsciScintillaBase::SCI_GETLINECOUNT);
    m_nextLine = send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, std::max(0L, firstShown - shown));
    m_lastLine = std::min<qint64>(lines - 1, send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, firstShown + 2 * shown));
    m_slices.start();
}

void SpellingMarks::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    // Time is looked at only between lines, so a single line can overrun the slice; the limit on
    // long lines keeps that overrun small.
    while (m_nextLine <= m_lastLine && clock.nsecsElapsed() < kSliceNs)
        checkLine(m_nextLine++);
    if (m_nextLine > m_lastLine)
        m_slices.stop();
}

void SpellingMarks::checkNow()
{
    m_pause.stop();
    if (!m_checker)
        return;
    startPass();
    // startPass has just started the slice timer, but the loop below finishes the range itself.
    m_slices.stop();
    while (m_nextLine <= m_lastLine)
        checkLine(m_nextLine++);
}

void SpellingMarks::checkLine(qint64 line)
{
    const qint64 lineStart = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const qint64 lineEnd = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    qint64 from = lineStart;
    qint64 to = lineEnd;
    if (to - from > kLongLineBytes) {
        // The stretch around the middle of the view when it shows this line, else around
        // the caret when it is on it, else at the line's start.
        qint64 centre = send(QsciScintillaBase::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(m_editor->viewport()->width() / 2),
                             m_editor->viewport()->height() / 2);
        if (centre < lineStart || centre > lineEnd)
            centre = send(QsciScintillaBase::SCI_GETCURRENTPOS);
        if (centre < lineStart || centre > lineEnd)
            centre = lineStart;
        from = std::max(lineStart, centre - kStretchBytes);
        to = std::min(lineEnd, centre + kStretchBytes);
        // The stretch is cut by byte count and may end inside a multi-byte character. A step back
        // and a step forward bring each end to a character boundary.
        from = send(QsciScintillaBase::SCI_POSITIONAFTER, send(QsciScintillaBase::SCI_POSITIONBEFORE, from));
        to = send(QsciScintillaBase::SCI_POSITIONAFTER, send(QsciScintillaBase::SCI_POSITIONBEFORE, to));
    }
    const std::vector<bool> &prose = m_editor->proseStyles();
    if (!prose.empty()) {
        // A scheme styles lines when they are first shown; what is not styled yet is
        // checked once it is.
        qint64 styled = send(QsciScintillaBase::SCI_GETENDSTYLED);
        // Styling is asked for only when it has already reached this line. If it stopped earlier,
        // the limit below falls before the line's start and the line is left with its marks
        // untouched.
        if (styled < to && styled >= lineStart) {
            send(QsciScintillaBase::SCI_COLOURISE, static_cast<unsigned long>(styled), long(to));
            styled = send(QsciScintillaBase::SCI_GETENDSTYLED);
        }
        to = std::min(to, styled);
    }
    if (to <= from)
        return;

    const auto *utf8 = reinterpret_cast<const char *>(
        send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), long(to - from)));
    QString text = QString::fromUtf8(utf8, to - from);
    // Engine position of each character of text, and one past the end.
    std::vector<qint64> positions(size_t(text.size()) + 1);
    // Maps character indexes to byte positions: for "да x" at 100 the entries are 100, 102, 104,
    // 105 and 106. The extra last entry lets a word that ends the text have an end position.
    positions[0] = from;
    for (qsizetype i = 0; i < text.size(); ++i)
        positions[size_t(i) + 1] = positions[size_t(i)] + utf8Length(text[i]);

    // A stretch of a long line may cut words at its ends: those are left for later.
    qsizetype begin = 0;
    qsizetype end = text.size();
    if (from > lineStart) {
        while (begin < end && !text[begin].isSpace())
            ++begin;
    }
    if (to < lineEnd) {
        while (end > begin && !text[end - 1].isSpace())
            --end;
    }

    send(QsciScintillaBase::SCI_SETINDICATORCURRENT, kIndicator);
    // Only the part about to be checked is cleared, so marks on cut words and outside the stretch
    // survive.
    send(QsciScintillaBase::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(positions[size_t(begin)]),
         long(positions[size_t(end)] - positions[size_t(begin)]));
    const auto markRun = [&](qsizetype runStart, qsizetype runEnd, SpellingText kind) {
        const QStringView run = QStringView(text).mid(runStart, runEnd - runStart);
        for (const SpellingWord &word : spellingWords(run, kind)) {
            if (m_checker->isCorrect(run.mid(word.start, word.length)))
                continue;
            // Word offsets count from the start of the run, so runStart is added: a word at 3 of
            // length 4 in a run at 10 covers characters 13 to 17, the last excluded.
            const qint64 wordFrom = positions[size_t(runStart + word.start)];
            const qint64 wordTo = positions[size_t(runStart + word.start + word.length)];
            send(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(wordFrom), long(wordTo - wordFrom));
        }
    };
    if (prose.empty()) {
        markRun(begin, end, SpellingText::Prose);
        return;
    }
    const auto isProse = [&](qsizetype i) {
        const int style = int(send(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(positions[size_t(i)])));
        // A style number beyond the table counts as not prose.
        return style >= 0 && size_t(style) < prose.size() && prose[size_t(style)];
    };
    for (qsizetype i = begin; i < end;) {
        if (!isProse(i)) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < end && isProse(j))
            ++j;
        // Neighbouring prose characters go to the checker as one run, so a word is split only
        // where its styling leaves prose.
        markRun(i, j, SpellingText::Code);
        i = j;
    }
}

std::optional<Misspelling> SpellingMarks::misspellingAt(qint64 position) const
{
    if (!m_checker)
        return std::nullopt;
    // A mark's end is exclusive, so a caret right after a word marked 10 to 14 finds nothing at 14
    // and the word at 13.
    for (const qint64 at : {position, position - 1}) {
        if (at < 0 || !send(QsciScintillaBase::SCI_INDICATORVALUEAT, kIndicator, long(at)))
            continue;
        Misspelling word;
        word.from = send(QsciScintillaBase::SCI_INDICATORSTART, kIndicator, long(at));
        word.to = send(QsciScintillaBase::SCI_INDICATOREND, kIndicator, long(at));
        const auto *utf8 = reinterpret_cast<const char *>(
            send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(word.from), long(word.to - word.from)));
        word.word = QString::fromUtf8(utf8, word.to - word.from);
        return word;
    }
    return std::nullopt;
}

void SpellingMarks::correct(const Misspelling &word, const QString &correction)
{
    // The range is used as given, so word must describe the current text; an edit since
    // misspellingAt would shift it.
    send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(word.from), long(word.to));
    // The replacement is passed as Windows-1251 bytes, in which a character without a form there
    // becomes a question mark.
    m_editor->replaceSelection(cp1251::encode(correction));
}
