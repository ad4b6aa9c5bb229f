#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <vector>

// The editor's text as the engine holds it: UTF-8 in two runs, the bytes before the
// engine's insertion gap and those after it. Searching both in place needs no copy and
// makes the engine move no text.
struct TextRuns {
    const char *head = nullptr;
    qint64 headLength = 0;
    const char *tail = nullptr;
    qint64 tailLength = 0;

    qint64 size() const { return headLength + tailLength; }
    std::uint8_t at(qint64 pos) const
    {
        return std::uint8_t(pos < headLength ? head[pos] : tail[pos - headLength]);
    }
};

// Finds a Windows-1251 search text in UTF-8 text whose characters come from that code
// page, or (TextForm::Windows1251) in Windows-1251 bytes themselves. Without match case every character also matches its other-case partner of the
// code page; with whole word a match needs a word delimiter (neither letter, digit nor
// "_") or the text's edge on both sides. A search text holding a line break matches
// nowhere, so no match ever spans lines.
//
// The text is scanned for one byte of one character of the search text (the rarest in a
// sample of the text when chooseAnchor() has been called) and only there compared whole.
class TextFinder {
public:
    enum class TextForm { Utf8, Windows1251 };

    TextFinder(QByteArrayView pattern, bool matchCase, bool wholeWord, TextForm form = TextForm::Utf8);

    // False for an empty search text or one holding a line break.
    bool canMatch() const { return m_canMatch; }
    // Length in bytes of every match.
    qint64 matchLength() const { return m_length; }

    // Picks the character to scan for by how often its bytes occur in up to 64 KiB of
    // text around near.
    void chooseAnchor(const TextRuns &text, qint64 near);
    // Picks it by given counts of each byte value in the text.
    void chooseAnchor(const std::array<quint32, 256> &counts);

    // Start of the first match lying wholly in [from, to), or -1.
    qint64 findFirst(const TextRuns &text, qint64 from, qint64 to) const;
    // Start of the last match lying wholly in [from, to), or -1.
    qint64 findLast(const TextRuns &text, qint64 from, qint64 to) const;
    // Starts of successive non-overlapping matches in [from, to), left to right.
    void findAll(const TextRuns &text, qint64 from, qint64 to, std::vector<qint64> &out) const;

private:
    // One character of the search text: its UTF-8 forms (one, or with its case partners
    // when case is ignored), all of the same length.
    struct Unit {
        qint64 offset = 0;
        int length = 0;
        int formCount = 0;
        std::array<std::array<std::uint8_t, 3>, 4> forms{};
    };

    void setAnchor(qsizetype unit);
    // The bytes a unit's last byte may be, and where that byte is in a match.
    void unitNeedles(qsizetype unit, std::array<std::uint8_t, 4> &needles, int &count, qint64 &offset) const;
    void setCheck(qsizetype unit);
    qint64 findFirstInRun(const std::uint8_t *run, const TextRuns &text, qint64 runStart, qint64 lo, qint64 hi) const;
    bool matchesAt(const TextRuns &text, qint64 start) const;
    bool isWholeWordAt(const TextRuns &text, qint64 start) const;
    bool accepts(const TextRuns &text, qint64 start) const;

    std::vector<Unit> m_units;
    qint64 m_length = 0;
    bool m_singleByte;
    bool m_wholeWord;
    bool m_canMatch;
    // The scanned byte: the last byte of each form of one unit, at this offset in a match.
    qint64 m_anchorOffset = 0;
    std::array<std::uint8_t, 4> m_needles{};
    int m_needleCount = 0;
    // A second unit's last byte, looked at together with the anchor before a whole
    // comparison (none for a one-character search text).
    qsizetype m_anchorUnit = 0;
    qsizetype m_checkUnit = -1;
    qint64 m_checkOffset = 0;
    std::array<std::uint8_t, 4> m_checks{};
    int m_checkCount = 0;
};
