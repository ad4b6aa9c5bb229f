/*
 * Searches one line at a time for a fixed pattern. The constructor folds the pattern and prepares
 * the searcher, setLine() selects and if needed folds the line, and the find methods then walk
 * through the occurrences that nextOccurrence() reports, dropping those that fail the whole-word
 * test. Folding replaces byte for byte, so offsets in the folded text hold for the line as given.
 */
#include "platform/search_engine.h"

#include "platform/cp1251.h"

#include <array>
#include <cstring>

namespace {

// The code page's lower-case fold and word-character test, copied into plain arrays
// once so that the per-byte loops are a single lookup.
struct ByteTables {
    std::array<char, 256> lower{};
    std::array<bool, 256> wordChar{};
};

const ByteTables &byteTables()
{
    static const ByteTables tables = [] {
        ByteTables t;
        for (int b = 0; b < 256; ++b) {
            t.lower[b] = char(cp1251::toLower(std::uint8_t(b)));
            t.wordChar[b] = cp1251::isAlnum(std::uint8_t(b)) || b == '_';
        }
        return t;
    }();
    return tables;
}

} // namespace

LineMatcher::LineMatcher(QByteArrayView pattern, bool matchCase, bool wholeWord)
    : m_pattern(pattern.data(), size_t(pattern.size()))
    , m_matchCase(matchCase)
    , m_wholeWord(wholeWord)
    , m_canMatch(!pattern.isEmpty() && !pattern.contains('\r') && !pattern.contains('\n'))
{
    if (!m_matchCase) {
        const auto &lower = byteTables().lower;
        for (char &c : m_pattern)
            c = lower[std::uint8_t(c)];
    }
    // The searcher keeps pointers into m_pattern, so it is made after folding, and the pattern
    // must not change or move afterwards. A single byte is left to memchr.
    if (m_pattern.size() > 1)
        m_searcher.emplace(m_pattern.data(), m_pattern.data() + m_pattern.size());
}

void LineMatcher::setLine(QByteArrayView line)
{
    m_line = line;
    if (m_matchCase || !m_canMatch) {
        m_text = line;
        return;
    }
    m_folded.resize(line.size());
    const auto &lower = byteTables().lower;
    const char *src = line.data();
    char *dst = m_folded.data();
    for (qsizetype i = 0; i < line.size(); ++i)
        dst[i] = lower[std::uint8_t(src[i])];
    m_text = QByteArrayView(m_folded.constData(), line.size());
}

void LineMatcher::clampRange(qsizetype &from, qsizetype &to) const
{
    from = qMax<qsizetype>(from, 0);
    to = qMin(to, m_text.size());
}

qsizetype LineMatcher::nextOccurrence(qsizetype from, qsizetype to) const
{
    const qsizetype length = patternLength();
    // Also catches a range that clampRange() left reversed, before its length is used as an
    // unsigned size.
    if (to - from < length)
        return -1;
    const char *base = m_text.data();
    if (!m_searcher) {
        const void *hit = std::memchr(base + from, m_pattern[0], size_t(to - from));
        return hit ? static_cast<const char *>(hit) - base : -1;
    }
    const char *found = (*m_searcher)(base + from, base + to).first;
    return found == base + to ? -1 : found - base;
}

bool LineMatcher::isWholeWordAt(qsizetype start) const
{
    const auto &word = byteTables().wordChar;
    const qsizetype end = start + patternLength();
    if (start > 0 && word[std::uint8_t(m_line[start - 1])])
        return false;
    return end >= m_line.size() || !word[std::uint8_t(m_line[end])];
}

qsizetype LineMatcher::findFirst(qsizetype from, qsizetype to) const
{
    if (!m_canMatch)
        return -1;
    clampRange(from, to);
    // Goes on by one byte, as a refused occurrence may overlap a good one: for the whole word
    // "a-a" in "xa-a-a", the one at 1 follows a letter, but the one at 3 fits.
    for (qsizetype at = nextOccurrence(from, to); at >= 0; at = nextOccurrence(at + 1, to)) {
        if (!m_wholeWord || isWholeWordAt(at))
            return at;
    }
    return -1;
}

qsizetype LineMatcher::findLast(qsizetype from, qsizetype to) const
{
    qsizetype last = -1;
    // Overlapping matches count here: "aa" in "aaa" gives 1, while findAll() lists only 0.
    for (qsizetype at = findFirst(from, to); at >= 0; at = findFirst(at + 1, to))
        last = at;
    return last;
}

void LineMatcher::findAll(qsizetype from, qsizetype to, QList<qsizetype> &out) const
{
    out.clear();
    // An empty pattern would make this step 0, but findFirst() answers -1 for it and the loop
    // never starts.
    for (qsizetype at = findFirst(from, to); at >= 0; at = findFirst(at + patternLength(), to))
        out.append(at);
}
