/*
 * Searches text held in two runs by looking for the possible last bytes of one pattern character,
 * the anchor, and comparing the whole pattern only where such a byte turns up. The constructor
 * turns each pattern byte into a unit with its accepted forms and sets a default anchor and a
 * second unit, the check; chooseAnchor() may replace both before a search. findFirst() and
 * findLast() turn the range of allowed match starts into a range of anchor positions and pass each
 * candidate to accepts(). When the range lies in one run, findFirst() tests anchor and check bytes
 * together; otherwise it scans for the anchor alone.
 */
#include "core/search_engine.h"

#include "core/cp1251.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The code page's characters as UTF-8, its lower-case fold and its word-character
// test, built once.
struct ByteTables {
    std::array<std::array<std::uint8_t, 3>, 256> utf8{};
    std::array<std::uint8_t, 256> utf8Length{};
    std::array<std::uint8_t, 256> lower{};
    std::array<bool, 256> wordChar{};
};

// The tables are a function-local static, so the first caller builds them and later calls return
// the same object. Initialisation is thread-safe by the language rules.
const ByteTables &byteTables()
{
    static const ByteTables tables = [] {
        ByteTables t;
        // The counter is an int because an eight-bit one would wrap at 255 and never end the loop.
        for (int b = 0; b < 256; ++b) {
            const char16_t ch = cp1251::toUnicode(std::uint8_t(b));
            auto &out = t.utf8[b];
            if (ch < 0x80) {
                out[0] = std::uint8_t(ch);
                t.utf8Length[b] = 1;
            } else if (ch < 0x800) {
                // Two-byte form: byte 0xC0 of the code page is U+0410, which gives 0xC0 | 0x10 =
                // 0xD0 and 0x80 | 0x10 = 0x90.
                out[0] = std::uint8_t(0xC0 | (ch >> 6));
                out[1] = std::uint8_t(0x80 | (ch & 0x3F));
                t.utf8Length[b] = 2;
            } else {
                // Three bytes are enough for whatever a char16_t holds. U+2116, for instance,
                // becomes E2 84 96.
                out[0] = std::uint8_t(0xE0 | (ch >> 12));
                out[1] = std::uint8_t(0x80 | ((ch >> 6) & 0x3F));
                out[2] = std::uint8_t(0x80 | (ch & 0x3F));
                t.utf8Length[b] = 3;
            }
            t.lower[b] = cp1251::toLower(std::uint8_t(b));
            t.wordChar[b] = cp1251::isAlnum(std::uint8_t(b)) || b == '_';
        }
        return t;
    }();
    return tables;
}

// Up to four bytes looked for at once; unused places repeat the first.
struct Needles {
    std::array<std::uint8_t, 4> bytes;
    // The number of distinct bytes picks the scan method. The general comparisons test all four
    // places regardless of it, which is why the unused places must repeat a real needle.
    int count;
};

// First byte in [p, end) equal to a needle, or nullptr.
const std::uint8_t *scanForward(const std::uint8_t *p, const std::uint8_t *end, const Needles &n)
{
    // With one distinct byte the library search does the whole job.
    if (n.count == 1)
        return static_cast<const std::uint8_t *>(std::memchr(p, n.bytes[0], size_t(end - p)));
#if defined(__SSE2__)
    const __m128i v0 = _mm_set1_epi8(char(n.bytes[0]));
    const __m128i v1 = _mm_set1_epi8(char(n.bytes[1]));
    const __m128i v2 = _mm_set1_epi8(char(n.bytes[2]));
    const __m128i v3 = _mm_set1_epi8(char(n.bytes[3]));
    const auto hits = [&](const std::uint8_t *at) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, v0), _mm_cmpeq_epi8(x, v1)),
                            _mm_or_si128(_mm_cmpeq_epi8(x, v2), _mm_cmpeq_epi8(x, v3)));
    };
    // A round runs only while 32 bytes remain, so no load passes end. What is left over goes to
    // the byte loop below.
    for (; end - p >= 32; p += 32) {
        const __m128i a = hits(p);
        const __m128i b = hits(p + 16);
        if (_mm_movemask_epi8(_mm_or_si128(a, b)) == 0)
            continue;
        // The first half fills the low 16 bits, so the lowest set bit is the earliest hit: hits at
        // p + 3 and p + 20 set bits 3 and 20, and 3 is returned. The mask can't be zero here,
        // which __builtin_ctz requires.
        const unsigned mask = unsigned(_mm_movemask_epi8(a)) | unsigned(_mm_movemask_epi8(b)) << 16;
        return p + __builtin_ctz(mask);
    }
#endif
    for (; p < end; ++p) {
        const std::uint8_t c = *p;
        if (c == n.bytes[0] || c == n.bytes[1] || c == n.bytes[2] || c == n.bytes[3])
            return p;
    }
    return nullptr;
}

// Last byte in [begin, p) equal to a needle, or nullptr.
const std::uint8_t *scanBackward(const std::uint8_t *begin, const std::uint8_t *p, const Needles &n)
{
    if (n.count == 1)
        return static_cast<const std::uint8_t *>(memrchr(begin, n.bytes[0], size_t(p - begin)));
#if defined(__SSE2__)
    const __m128i v0 = _mm_set1_epi8(char(n.bytes[0]));
    const __m128i v1 = _mm_set1_epi8(char(n.bytes[1]));
    const __m128i v2 = _mm_set1_epi8(char(n.bytes[2]));
    const __m128i v3 = _mm_set1_epi8(char(n.bytes[3]));
    // p is the exclusive end and moves down; each round looks at the 16 bytes just before it.
    for (; p - begin >= 16; p -= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p - 16));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, v0), _mm_cmpeq_epi8(x, v1)),
                                         _mm_or_si128(_mm_cmpeq_epi8(x, v2), _mm_cmpeq_epi8(x, v3)));
        // The highest set bit is the last hit. Bits 2 and 9 give mask 0x204 with 22 leading zeros,
        // and 31 - 22 = 9, so the result is p - 16 + 9.
        if (const unsigned mask = unsigned(_mm_movemask_epi8(hit)))
            return p - 16 + (31 - __builtin_clz(mask));
    }
#endif
    while (p > begin) {
        const std::uint8_t c = *--p;
        if (c == n.bytes[0] || c == n.bytes[1] || c == n.bytes[2] || c == n.bytes[3])
            return p;
    }
    return nullptr;
}

// Position of the first needle in [from, to) of the text, or -1.
qint64 scanRunsForward(const TextRuns &text, qint64 from, qint64 to, const Needles &n)
{
    const auto *head = reinterpret_cast<const std::uint8_t *>(text.head);
    const auto *tail = reinterpret_cast<const std::uint8_t *>(text.tail);
    // The head holds the lower positions, so it has to be searched first for the result to be the
    // earliest hit.
    if (from < text.headLength) {
        const qint64 end = qMin(to, text.headLength);
        if (const std::uint8_t *hit = scanForward(head + from, head + end, n))
            return hit - head;
    }
    // Tail positions are counted from the tail's own start. With a head of 100 bytes and the range
    // [90, 130), the head is scanned from 90 to 100 and the tail from 0 to 30.
    const qint64 start = qMax(from, text.headLength) - text.headLength;
    const qint64 end = to - text.headLength;
    if (start < end) {
        if (const std::uint8_t *hit = scanForward(tail + start, tail + end, n))
            return text.headLength + (hit - tail);
    }
    return -1;
}

// Position of the last needle in [from, to) of the text, or -1.
qint64 scanRunsBackward(const TextRuns &text, qint64 from, qint64 to, const Needles &n)
{
    const auto *head = reinterpret_cast<const std::uint8_t *>(text.head);
    const auto *tail = reinterpret_cast<const std::uint8_t *>(text.tail);
    // The tail goes first here because the last hit is wanted. The caller must pass from < to,
    // since this branch does not test for an empty range.
    if (to > text.headLength) {
        const qint64 start = qMax(from, text.headLength) - text.headLength;
        if (const std::uint8_t *hit = scanBackward(tail + start, tail + (to - text.headLength), n))
            return text.headLength + (hit - tail);
    }
    const qint64 end = qMin(to, text.headLength);
    if (from < end) {
        if (const std::uint8_t *hit = scanBackward(head + from, head + end, n))
            return hit - head;
    }
    return -1;
}

// Points at length bytes of the text from pos, copied into spare when they cross the gap.
const std::uint8_t *bytesAt(const TextRuns &text, qint64 pos, qint64 length, QVarLengthArray<std::uint8_t, 64> &spare)
{
    // A range ending exactly at the gap still lies wholly in the head and needs no copy.
    if (pos + length <= text.headLength)
        return reinterpret_cast<const std::uint8_t *>(text.head) + pos;
    if (pos >= text.headLength)
        return reinterpret_cast<const std::uint8_t *>(text.tail) + (pos - text.headLength);
    // The result now points into spare, so it is valid only until the caller changes or destroys
    // that buffer. Up to 64 bytes fit without a heap allocation.
    spare.resize(length);
    for (qint64 i = 0; i < length; ++i)
        spare[i] = text.at(pos + i);
    return spare.constData();
}

// Whether the character at [start, end) is a letter, digit or "_" of the code page.
bool isWordChar(const TextRuns &text, qint64 start, qint64 end)
{
    // The length of the range, not the lead byte, decides how the bytes are decoded. A single byte
    // is taken as the character itself.
    const std::uint8_t lead = text.at(start);
    char32_t ch = lead;
    // The lead byte gives five bits and the second byte six: D0 90 becomes 0x10 << 6 | 0x10 =
    // U+0410.
    if (end - start == 2)
        ch = char32_t(lead & 0x1F) << 6 | (text.at(start + 1) & 0x3F);
    else if (end - start == 3)
        ch = char32_t(lead & 0x0F) << 12 | char32_t(text.at(start + 1) & 0x3F) << 6 | (text.at(start + 2) & 0x3F);
    else if (end - start != 1)
        return false;  // four-byte characters have no form in the code page
    // A negative result counts as no word character, so a character without a byte in the code
    // page acts as a delimiter.
    const int byte = cp1251::fromUnicode(ch);
    return byte >= 0 && byteTables().wordChar[byte];
}

// UTF-8 continuation bytes have the form 10xxxxxx, so they can be told from a lead byte without
// context.
bool isContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

} // namespace

// Each pattern byte becomes one unit, and the units' offsets add up to the fixed length of a
// match. A pattern that can't match leaves the unit list empty, so every public method that uses
// units tests m_canMatch first.
TextFinder::TextFinder(QByteArrayView pattern, bool matchCase, bool wholeWord, TextForm form)
    : m_singleByte(form == TextForm::Windows1251)
    , m_wholeWord(wholeWord)
    , m_canMatch(!pattern.isEmpty() && !pattern.contains('\r') && !pattern.contains('\n'))
{
    if (!m_canMatch)
        return;
    const ByteTables &tables = byteTables();
    m_units.reserve(size_t(pattern.size()));
    for (const char c : pattern) {
        const auto b = std::uint8_t(c);
        Unit unit;
        unit.offset = m_length;
        unit.length = m_singleByte ? 1 : tables.utf8Length[b];
        const auto addForm = [&](std::uint8_t form) {
            // A unit has room for four forms, the same number as a needle set; further ones are
            // dropped.
            if (unit.formCount >= int(unit.forms.size()))
                return;
            if (m_singleByte)
                unit.forms[unit.formCount++] = {form, 0, 0};
            else if (tables.utf8Length[form] == unit.length)
                unit.forms[unit.formCount++] = tables.utf8[form];
        };
        // The pattern's own byte goes in first, so each unit has at least one form. unitNeedles()
        // and matchesAt() rely on forms[0] being filled.
        addForm(b);
        if (!matchCase) {
            // Bytes are partners when they fold to the same lower-case byte. For "a" (0x61) this
            // adds "A" (0x41).
            for (int other = 0; other < 256; ++other) {
                if (other != b && tables.lower[other] == tables.lower[b])
                    addForm(std::uint8_t(other));
            }
        }
        m_length += unit.length;
        m_units.push_back(unit);
    }
    // These defaults make the finder usable without chooseAnchor(): the last unit is the anchor
    // and the first one the check, unless the pattern has a single unit.
    setAnchor(qsizetype(m_units.size()) - 1);
    setCheck(m_units.size() > 1 ? 0 : -1);
}

// The last byte is used because in UTF-8 it tells letters apart better than the lead byte, which
// many Cyrillic letters share. A two-byte unit at offset 4 has its needle at offset 5.
void TextFinder::unitNeedles(qsizetype index, std::array<std::uint8_t, 4> &needles, int &count, qint64 &offset) const
{
    const Unit &unit = m_units[size_t(index)];
    offset = unit.offset + unit.length - 1;
    count = 0;
    for (int i = 0; i < unit.formCount; ++i) {
        const std::uint8_t last = unit.forms[i][unit.length - 1];
        // Equal last bytes are kept once, so that count is the number of distinct needles and
        // chooseAnchor() adds no byte's frequency twice.
        if (std::find(needles.begin(), needles.begin() + count, last) == needles.begin() + count)
            needles[count++] = last;
    }
    // Repeating the first needle lets the scans compare four places without looking at the count.
    std::fill(needles.begin() + count, needles.end(), needles[0]);
}

// An index of -1 means no check unit. The other check fields then keep their old values, so
// m_checkUnit must be tested before they are used.
void TextFinder::setCheck(qsizetype index)
{
    m_checkUnit = index;
    if (index >= 0)
        unitNeedles(index, m_checks, m_checkCount, m_checkOffset);
}

void TextFinder::setAnchor(qsizetype index)
{
    m_anchorUnit = index;
    unitNeedles(index, m_needles, m_needleCount, m_anchorOffset);
}

// Changes the anchor and check fields that the find methods read, so it must not run at the same
// time as a search on the same object.
void TextFinder::chooseAnchor(const TextRuns &text, qint64 near)
{
    if (!m_canMatch || m_units.size() < 2)
        return;
    constexpr qint64 kSample = 64 * 1024;
    // The window is centred on near and then pushed inside the text. In a text of 1,000,000 bytes,
    // near = 10,000 gives from = 0 and near = 990,000 gives 934,464. A text shorter than the
    // sample is counted whole.
    const qint64 from = qBound<qint64>(0, near - kSample / 2, qMax<qint64>(0, text.size() - kSample));
    const qint64 to = qMin(text.size(), from + kSample);
    std::array<quint32, 256> counts{};
    for (qint64 pos = from; pos < to; ++pos)
        ++counts[text.at(pos)];
    chooseAnchor(counts);
}

// A unit's score is the sum of the counts of its needle bytes, which estimates how often a scan
// for it would stop. With fewer than two units there is nothing to choose.
void TextFinder::chooseAnchor(const std::array<quint32, 256> &counts)
{
    if (!m_canMatch || m_units.size() < 2)
        return;
    // The rarest unit is scanned for, the next rarest checked beside it.
    qsizetype best = 0;
    qsizetype second = -1;
    quint64 bestScore = ~quint64(0);
    quint64 secondScore = ~quint64(0);
    for (qsizetype i = 0; i < qsizetype(m_units.size()); ++i) {
        // The anchor fields serve as scratch space in this loop; the setAnchor() call after it
        // puts the chosen unit in place.
        setAnchor(i);
        quint64 score = 0;
        for (int n = 0; n < m_needleCount; ++n)
            score += counts[m_needles[n]];
        // The old best moves down to second place, and a tie goes to the later unit. Scores 7, 3,
        // 5 end with unit 1 as the anchor and unit 2 as the check.
        if (score <= bestScore) {
            second = best;
            secondScore = bestScore;
            bestScore = score;
            best = i;
        } else if (score <= secondScore) {
            secondScore = score;
            second = i;
        }
    }
    setAnchor(best);
    setCheck(second == best ? -1 : second);
}

// The m_length bytes from start must lie inside the text; the find methods ensure this by the
// range of anchor positions they scan.
bool TextFinder::matchesAt(const TextRuns &text, qint64 start) const
{
    QVarLengthArray<std::uint8_t, 64> spare;
    const std::uint8_t *bytes = bytesAt(text, start, m_length, spare);
    if (m_singleByte) {
        // In the single-byte form every unit is one byte long, so unit i is compared with byte i.
        for (size_t i = 0; i < m_units.size(); ++i) {
            const Unit &unit = m_units[i];
            const std::uint8_t b = bytes[i];
            // The form count is tested before each further form because unused forms hold zeros
            // and would otherwise match a zero byte in the text.
            if (b != unit.forms[0][0] && (unit.formCount < 2 || b != unit.forms[1][0]) &&
                (unit.formCount < 3 || b != unit.forms[2][0]) && (unit.formCount < 4 || b != unit.forms[3][0]))
                return false;
        }
        return true;
    }
    for (const Unit &unit : m_units) {
        const std::uint8_t *at = bytes + unit.offset;
        bool same = false;
        // Forms are compared over unit.length bytes only; the rest of the three-byte array is
        // filler.
        for (int i = 0; i < unit.formCount && !same; ++i)
            same = std::memcmp(at, unit.forms[i].data(), size_t(unit.length)) == 0;
        if (!same)
            return false;
    }
    return true;
}

// The neighbours are looked up in the whole text, not in the searched range, so a letter just
// outside that range still prevents a whole-word match.
bool TextFinder::isWholeWordAt(const TextRuns &text, qint64 start) const
{
    if (m_singleByte) {
        const auto &word = byteTables().wordChar;
        const qint64 end = start + m_length;
        return (start == 0 || !word[text.at(start - 1)]) && (end >= text.size() || !word[text.at(end)]);
    }
    if (start > 0) {
        qint64 begin = start - 1;
        // Steps back to the lead byte of the character before the match, going four bytes at most.
        // With D0 90 at positions 8 and 9 and start = 10, it passes the continuation byte at 9 and
        // stops at 8.
        while (begin > 0 && start - begin < 4 && isContinuation(text.at(begin)))
            --begin;
        if (isWordChar(text, begin, start))
            return false;
    }
    const qint64 end = start + m_length;
    if (end >= text.size())
        return true;
    const std::uint8_t lead = text.at(end);
    // The lead byte tells how long the following character is: below 0x80 one byte, from 0xE0
    // three, from 0xF0 four, otherwise two.
    const qint64 length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // A character cut off by the end of the text counts as a delimiter, which also keeps
    // isWordChar() from reading past the end.
    return end + length > text.size() || !isWordChar(text, end, end + length);
}

// The word test comes second, so neighbours are decoded only where the pattern itself matches.
bool TextFinder::accepts(const TextRuns &text, qint64 start) const
{
    return matchesAt(text, start) && (!m_wholeWord || isWholeWordAt(text, start));
}

namespace {

#if defined(__SSE2__)
// How sixteen bytes are compared with a set of needles: one compare for a single byte;
// for two bytes that differ in one bit alone (a letter and its other case, in either
// form of the text) one compare after setting that bit; else one compare per byte.
enum class NeedleForm { One, BitPair, Any };

NeedleForm formOf(const Needles &n)
{
    if (n.count == 1)
        return NeedleForm::One;
    // A value with a single set bit becomes zero when ANDed with itself minus one. 0x41 and 0x61
    // differ by 0x20 and form a BitPair; 0xBD and 0xBE differ by 0x03, two bits, and fall under
    // Any.
    const unsigned differ = n.bytes[0] ^ n.bytes[1];
    return n.count == 2 && (differ & (differ - 1)) == 0 ? NeedleForm::BitPair : NeedleForm::Any;
}

// The form is a template argument, so the choice of comparison is made at compile time and costs
// nothing inside the scan loop.
template <NeedleForm Form>
struct VectorNeedles {
    explicit VectorNeedles(const Needles &n)
    {
        // For a BitPair the differing bit is set in the needles too, which makes them equal: 0x41
        // and 0x61 both become 0x61. Only these two byte values give 0x61 once the bit is set, so
        // there are no false hits.
        for (size_t i = 0; i < 4; ++i)
            v[i] = _mm_set1_epi8(char(n.bytes[i] | (Form == NeedleForm::BitPair ? n.bytes[0] ^ n.bytes[1] : 0)));
        bit = _mm_set1_epi8(char(n.bytes[0] ^ n.bytes[1]));
    }
    // Reads 16 bytes from any alignment and sets each matching byte to 0xFF, others to zero, ready
    // for movemask.
    __m128i hits(const std::uint8_t *at) const
    {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        if constexpr (Form == NeedleForm::One)
            return _mm_cmpeq_epi8(x, v[0]);
        else if constexpr (Form == NeedleForm::BitPair)
            return _mm_cmpeq_epi8(_mm_or_si128(x, bit), v[0]);
        else
            return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, v[0]), _mm_cmpeq_epi8(x, v[1])),
                                _mm_or_si128(_mm_cmpeq_epi8(x, v[2]), _mm_cmpeq_epi8(x, v[3])));
    }
    __m128i v[4];
    __m128i bit;
};

// The vector part of scanPairForward: thirty-two bytes a round, then sixteen. Returns
// the hit, or nullptr with p moved past the bytes looked at.
template <NeedleForm A, NeedleForm B>
const std::uint8_t *scanPairVector(const std::uint8_t *&p, const std::uint8_t *end, const Needles &a,
                                   const Needles &b, qint64 delta)
{
    const VectorNeedles<A> va(a);
    const VectorNeedles<B> vb(b);
    // The end limits anchor positions only. Check bytes are loaded delta bytes away, before or
    // after, and may lie outside [p, end).
    for (; end - p >= 32; p += 32) {
        // A prefetch is a hint and does not fault, so it may point past the end of the run.
        _mm_prefetch(reinterpret_cast<const char *>(p) + 1024, _MM_HINT_T0);
        // Position i in both vectors belongs to the same candidate, so the AND keeps an anchor
        // only if its check byte fits. With delta = -5, an anchor at p + 7 needs a check byte at p
        // + 2.
        const __m128i first = _mm_and_si128(va.hits(p), vb.hits(p + delta));
        const __m128i second = _mm_and_si128(va.hits(p + 16), vb.hits(p + 16 + delta));
        if (_mm_movemask_epi8(_mm_or_si128(first, second)) == 0)
            continue;
        const unsigned mask = unsigned(_mm_movemask_epi8(first)) | unsigned(_mm_movemask_epi8(second)) << 16;
        return p + std::countr_zero(mask);
    }
    // Fewer than 32 bytes remain, so one round of 16 is enough and at most 15 are left for the
    // caller's byte loop.
    if (end - p >= 16) {
        if (const unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(va.hits(p), vb.hits(p + delta)))))
            return p + std::countr_zero(mask);
        p += 16;
    }
    return nullptr;
}

// Turns the run-time form of the check needles into a template argument; scanPairForward() has
// already done so for the anchor.
template <NeedleForm A>
const std::uint8_t *scanPairVectorFor(const std::uint8_t *&p, const std::uint8_t *end, const Needles &a,
                                      const Needles &b, qint64 delta)
{
    switch (formOf(b)) {
    case NeedleForm::One: return scanPairVector<A, NeedleForm::One>(p, end, a, b, delta);
    case NeedleForm::BitPair: return scanPairVector<A, NeedleForm::BitPair>(p, end, a, b, delta);
    case NeedleForm::Any: break;
    }
    return scanPairVector<A, NeedleForm::Any>(p, end, a, b, delta);
}
#endif

// First place in [p, end) where the anchor needle is, with a check needle delta bytes
// from it; the caller makes sure that p + delta .. end + delta can be read.
const std::uint8_t *scanPairForward(const std::uint8_t *p, const std::uint8_t *end, const Needles &a, const Needles &b,
                                    qint64 delta)
{
#if defined(__SSE2__)
    const std::uint8_t *hit = nullptr;
    // p is passed by reference, so when there is no hit the byte loop below goes on where the
    // vector part stopped.
    switch (formOf(a)) {
    case NeedleForm::One: hit = scanPairVectorFor<NeedleForm::One>(p, end, a, b, delta); break;
    case NeedleForm::BitPair: hit = scanPairVectorFor<NeedleForm::BitPair>(p, end, a, b, delta); break;
    case NeedleForm::Any: hit = scanPairVectorFor<NeedleForm::Any>(p, end, a, b, delta); break;
    }
    if (hit)
        return hit;
#endif
    const auto in = [](std::uint8_t c, const Needles &n) {
        return c == n.bytes[0] || c == n.bytes[1] || c == n.bytes[2] || c == n.bytes[3];
    };
    for (; p < end; ++p) {
        if (in(*p, a) && in(p[delta], b))
            return p;
    }
    return nullptr;
}

} // namespace

// lo and hi are anchor positions in the whole text, while run points at the byte of position
// runStart. With runStart = 100, position 130 is run + 30. Candidates are still tested against the
// whole text, because a neighbour for the word test may lie in the other run.
qint64 TextFinder::findFirstInRun(const std::uint8_t *run, const TextRuns &text, qint64 runStart, qint64 lo,
                                  qint64 hi) const
{
    const Needles anchors{m_needles, m_needleCount};
    const Needles checks{m_checks, m_checkCount};
    // Negative when the check unit stands before the anchor unit in the pattern.
    const qint64 delta = m_checkOffset - m_anchorOffset;
    while (lo < hi) {
        const std::uint8_t *hit = scanPairForward(run + (lo - runStart), run + (hi - runStart), anchors, checks, delta);
        if (!hit)
            return -1;
        const qint64 at = runStart + (hit - run);
        if (accepts(text, at - m_anchorOffset))
            return at - m_anchorOffset;
        // Only one byte is skipped after a rejected candidate, since the next match may overlap
        // it.
        lo = at + 1;
    }
    return -1;
}

qint64 TextFinder::findFirst(const TextRuns &text, qint64 from, qint64 to) const
{
    if (!m_canMatch)
        return -1;
    from = qMax<qint64>(from, 0);
    to = qMin(to, text.size());
    const Needles needles{m_needles, m_needleCount};
    // Anchor bytes of matches starting in [from, to - length].
    qint64 lo = from + m_anchorOffset;
    // The bound is exclusive. For from = 10, to = 30, a length of 4 and an anchor offset of 3,
    // both bounds come to 13 and 30, which allows starts 10 to 26. A range shorter than the
    // pattern gives hi <= lo, and nothing is scanned.
    const qint64 hi = to - m_length + m_anchorOffset + 1;
    // Within one run every candidate's check byte lies in the run too.
    if (m_checkUnit >= 0 && lo < hi) {
        if (to <= text.headLength)
            return findFirstInRun(reinterpret_cast<const std::uint8_t *>(text.head), text, 0, lo, hi);
        if (from >= text.headLength)
            return findFirstInRun(reinterpret_cast<const std::uint8_t *>(text.tail), text, text.headLength, lo, hi);
    }
    // Reached for a range that spans the gap or a pattern of one unit. The anchor is scanned
    // alone, because a check byte could lie in the other run.
    while (lo < hi) {
        const qint64 hit = scanRunsForward(text, lo, hi, needles);
        if (hit < 0)
            return -1;
        if (accepts(text, hit - m_anchorOffset))
            return hit - m_anchorOffset;
        lo = hit + 1;
    }
    return -1;
}

// Mirrors findFirst() over the same anchor positions from the end, using the anchor alone without
// the check unit.
qint64 TextFinder::findLast(const TextRuns &text, qint64 from, qint64 to) const
{
    if (!m_canMatch)
        return -1;
    from = qMax<qint64>(from, 0);
    to = qMin(to, text.size());
    const Needles needles{m_needles, m_needleCount};
    const qint64 lo = from + m_anchorOffset;
    qint64 hi = to - m_length + m_anchorOffset + 1;
    while (lo < hi) {
        const qint64 hit = scanRunsBackward(text, lo, hi, needles);
        if (hit < 0)
            return -1;
        if (accepts(text, hit - m_anchorOffset))
            return hit - m_anchorOffset;
        // hi is exclusive, so the rejected position is left out and the next scan ends just before
        // it.
        hi = hit;
    }
    return -1;
}

void TextFinder::findAll(const TextRuns &text, qint64 from, qint64 to, std::vector<qint64> &out) const
{
    out.clear();
    // The search resumes after the whole match, so "aa" in "aaaaa" is found at 0 and 2. A found
    // match is at least one byte long, so the loop always advances.
    for (qint64 at = findFirst(text, from, to); at >= 0; at = findFirst(text, at + m_length, to))
        out.push_back(at);
}
