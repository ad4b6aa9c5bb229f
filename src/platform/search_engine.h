#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <optional>
#include <string>

// Finds a search text inside single lines of Windows-1251 text. Without match case
// both sides are compared folded to lower case; with whole word a match needs a word
// delimiter (neither letter, digit nor "_") or the line's edge on both sides.
class LineMatcher {
public:
    LineMatcher(QByteArrayView pattern, bool matchCase, bool wholeWord);
    LineMatcher(const LineMatcher &) = delete;
    LineMatcher &operator=(const LineMatcher &) = delete;

    // False for an empty search text or one holding a line break: it matches nowhere.
    bool canMatch() const { return m_canMatch; }
    qsizetype patternLength() const { return qsizetype(m_pattern.size()); }

    // Selects the line to search (bytes without the line break). The view must stay
    // valid until the next call; the folded copy reuses one buffer across lines.
    void setLine(QByteArrayView line);

    // Start of the first match lying wholly in [from, to) of the line, or -1.
    qsizetype findFirst(qsizetype from, qsizetype to) const;
    // Start of the last match lying wholly in [from, to) of the line, or -1.
    qsizetype findLast(qsizetype from, qsizetype to) const;
    // Starts of successive non-overlapping matches in [from, to), left to right.
    // out is cleared first; its capacity is reused.
    void findAll(qsizetype from, qsizetype to, QList<qsizetype> &out) const;

private:
    using Searcher = std::boyer_moore_horspool_searcher<const char *>;

    // Next occurrence of the pattern wholly in [from, to), ignoring word rules, or -1.
    qsizetype nextOccurrence(qsizetype from, qsizetype to) const;
    bool isWholeWordAt(qsizetype start) const;
    void clampRange(qsizetype &from, qsizetype &to) const;

    std::string m_pattern;  // folded unless matching case
    std::optional<Searcher> m_searcher;
    bool m_matchCase;
    bool m_wholeWord;
    bool m_canMatch;
    QByteArrayView m_line;  // the line as given, for the word test
    QByteArrayView m_text;  // the line as compared: m_line or m_folded
    QByteArray m_folded;
};
