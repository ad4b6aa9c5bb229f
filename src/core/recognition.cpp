#include "core/recognition.h"

#include "core/byte_scan.h"

#include <QChar>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace cyrillic {

namespace {

#include "core/letter_pairs.inc"

// Penalties, in the units of the pair table (100 * log2 of a probability): an uppercase
// letter right after a lowercase one (which real words almost never have), a letter of
// another language or a sign among the upper bytes, and a piece of box drawing (less,
// since DOS texts draw tables with whole lines of them).
constexpr std::int32_t kCasePenalty = -1500;
constexpr std::int32_t kForeignLetterPenalty = -1200;
constexpr std::int32_t kSignPenalty = -1200;
constexpr std::int32_t kBoxPenalty = -600;
// What an offer takes: words in the other reading (two letters that follow a letter),
// and how much more likely that reading is than Windows-1251, in all and per letter.
constexpr qint64 kMinLetterPairs = 2;
constexpr double kMinGain = 540;
constexpr double kMinGainPerLetter = 40;

// What each byte is in one single-byte reading: its symbol for the pair table (0 for a
// non-letter, 1..32 for а..я, ё as е), whether it is an uppercase or lowercase Russian
// letter, and the penalty it adds by itself.
struct Reading {
    std::array<std::uint8_t, 256> symbol{};
    std::array<bool, 256> upper{};
    std::array<bool, 256> lower{};
    std::array<std::int32_t, 256> penalty{};
};

const Reading &readingOf(Encoding encoding)
{
    static const auto readings = [] {
        std::array<Reading, kEncodingCount> all{};
        for (int e = 0; e < kEncodingCount; ++e) {
            if (!isSingleByte(Encoding(e)))
                continue;
            Reading &r = all[size_t(e)];
            for (int b = 0x80; b < 256; ++b) {
                char16_t ch = singleByteChar(Encoding(e), std::uint8_t(b));
                const bool upper = (ch >= 0x0410 && ch <= 0x042F) || ch == 0x0401;
                const bool lower = (ch >= 0x0430 && ch <= 0x044F) || ch == 0x0451;
                if (ch == 0x0401 || ch == 0x0451)
                    ch = ch == 0x0401 ? 0x0415 : 0x0435;
                if (upper || lower) {
                    r.symbol[size_t(b)] = std::uint8_t((lower ? ch - 0x0430 : ch - 0x0410) + 1);
                    r.upper[size_t(b)] = upper;
                    r.lower[size_t(b)] = lower;
                } else {
                    const bool box = ch >= 0x2500 && ch <= 0x259F;
                    r.penalty[size_t(b)] = QChar(ch).isLetter() ? kForeignLetterPenalty : box ? kBoxPenalty : kSignPenalty;
                }
            }
        }
        return all;
    }();
    return readings[size_t(encoding)];
}

// How much a single-byte text reads as Russian (LetterStatistics): how likely each
// letter is after the one before it (or after the start of a word, and the end of a
// word after its last letter), plus the penalties of the reading. ASCII and every
// non-letter end a word. One pass over the text.
using Plausibility = LetterStatistics;

Plausibility plausibility(QByteArrayView sample, Encoding encoding)
{
    const Reading &r = readingOf(encoding);
    std::int64_t score = 0;
    std::int64_t letters = 0;
    std::int64_t letterPairs = 0;
    unsigned previous = 0;
    bool afterLower = false;
    for (const char c : sample) {
        const auto b = std::uint8_t(c);
        const unsigned symbol = r.symbol[b];
        score += r.penalty[b];
        if ((symbol | previous) != 0)
            score += kLetterPairs[previous][symbol];
        if (afterLower && r.upper[b])
            score += kCasePenalty;
        letters += symbol != 0;
        letterPairs += (symbol != 0) & (previous != 0);
        afterLower = r.lower[b];
        previous = symbol;
    }
    return {double(score), letters, letterPairs};
}

// The encodings the statistics compare.
constexpr Encoding kStatisticsEncodings[] = {Encoding::Windows1251, Encoding::Cp866, Encoding::Koi8R,
                                             Encoding::Iso8859_5, Encoding::MacCyrillic};

// Counts from which every single-byte reading's statistics follow without another pass
// over the text: how often each byte occurs, and each pair of bytes in a row, where
// every ASCII byte (and the start of the sample) counts as one.
class SampleCounts {
public:
    // At most kSampleSize bytes: each of the two halves of the counts below (bytes at even
    // and at odd places, counted apart so that a byte counted again does not wait for the
    // count just stored) then fits 16 bits.
    explicit SampleCounts(QByteArrayView sample)
    {
        static constexpr auto classOf = [] {
            std::array<std::uint8_t, 256> c{};
            for (unsigned b = 0x80; b < 256; ++b)
                c[b] = std::uint8_t(b - 0x7F);
            return c;
        }();
        // Each byte is counted once, in the row of the class of the byte before it (0 at
        // the start), so that the columns add up to the byte counts. The counters stay
        // allocated per thread and are left zero after each use: only the rows that the
        // sample reached are read and cleared.
        thread_local std::vector<std::uint16_t> scratch(2 * kCounters);
        std::uint16_t *const even = scratch.data();
        std::uint16_t *const odd = even + kCounters;
        const auto *p = reinterpret_cast<const std::uint8_t *>(sample.data());
        const std::uint8_t *const end = p + sample.size();
        unsigned previous = 0;
        const auto countPair = [&] {
            ++even[previous * 256 + p[0]];
            ++odd[classOf[p[0]] * 256 + p[1]];
            previous = classOf[p[1]];
            p += 2;
        };
        // The sample is often read here for the first time: it is asked for ahead.
        while (end - p >= 64) {
            __builtin_prefetch(p + 1024);
            for (int k = 0; k < 32; ++k)
                countPair();
        }
        while (end - p >= 2)
            countPair();
        if (p < end)
            ++even[previous * 256 + *p];
        // The rows reached: the start's, then that of each class counted in a row reached.
        std::array<bool, kClasses> reached{};
        std::array<std::uint8_t, kClasses> rows{};
        unsigned rowCount = 0;
        rows[rowCount++] = 0;
        reached[0] = true;
        for (unsigned r = 0; r < rowCount; ++r) {
            const unsigned row = rows[r];
            std::uint16_t *const a = even + row * 256;
            std::uint16_t *const b = odd + row * 256;
            std::uint32_t ascii = 0;
            for (unsigned block = 0; block < 256; block += 8) {
                std::uint64_t words[4];
                std::memcpy(words, a + block, 16);
                std::memcpy(words + 2, b + block, 16);
                if ((words[0] | words[1] | words[2] | words[3]) == 0)
                    continue;
                for (unsigned byte = block; byte < block + 8; ++byte) {
                    const std::uint32_t n = std::uint32_t(a[byte]) + b[byte];
                    if (n == 0)
                        continue;
                    a[byte] = 0;
                    b[byte] = 0;
                    m_bytes[byte] += n;
                    if (byte < 0x80) {
                        ascii += n;
                        continue;
                    }
                    const unsigned second = classOf[byte];
                    m_pairs.push_back({std::uint8_t(row), std::uint8_t(second), n});
                    if (!reached[second]) {
                        reached[second] = true;
                        rows[rowCount++] = std::uint8_t(second);
                    }
                }
            }
            // Pairs of two ASCII bytes weigh nothing in any reading.
            if (ascii != 0 && row != 0)
                m_pairs.push_back({std::uint8_t(row), 0, ascii});
        }
    }

    void byteCounts(std::array<quint32, 256> &out) const { out = m_bytes; }
    SampleCounts(const SampleCounts &) = delete;
    SampleCounts &operator=(const SampleCounts &) = delete;

    Plausibility plausibility(Encoding encoding) const
    {
        const Reading &r = readingOf(encoding);
        std::int64_t score = 0;
        std::int64_t letters = 0;
        std::int64_t letterPairs = 0;
        for (unsigned b = 0x80; b < 256; ++b) {
            score += std::int64_t(m_bytes[b]) * r.penalty[b];
            letters += r.symbol[b] != 0 ? m_bytes[b] : 0;
        }
        for (const Pair &pair : m_pairs) {
            // Class 0 stands for ASCII, which is no letter in any reading.
            const unsigned a = pair.first + 0x7F;
            const unsigned b = pair.second + 0x7F;
            const unsigned before = pair.first ? r.symbol[a] : 0;
            const unsigned symbol = pair.second ? r.symbol[b] : 0;
            if ((before | symbol) != 0)
                score += std::int64_t(pair.count) * kLetterPairs[before][symbol];
            if (before != 0 && symbol != 0)
                letterPairs += pair.count;
            if (pair.first && pair.second && r.lower[a] && r.upper[b])
                score += std::int64_t(pair.count) * kCasePenalty;
        }
        return Plausibility{double(score), letters, letterPairs};
    }

private:
    static constexpr unsigned kClasses = 129;
    static constexpr unsigned kCounters = kClasses * 256;
    std::array<quint32, 256> m_bytes{};
    struct Pair {
        std::uint8_t first;   // class: 0 for ASCII, else the byte less 0x7F
        std::uint8_t second;
        std::uint32_t count;
    };
    std::vector<Pair> m_pairs;
};

// Whether two readings see the same Russian letters in every upper byte of the sample:
// then the sample cannot tell them apart (capitals of CP866 and Mac Cyrillic).
bool sameLetters(const std::array<quint32, 256> &bytes, Encoding a, Encoding b)
{
    for (unsigned byte = 0x80; byte < 256; ++byte) {
        if (bytes[byte] != 0 && singleByteChar(a, std::uint8_t(byte)) != singleByteChar(b, std::uint8_t(byte)))
            return false;
    }
    return true;
}

// Valid UTF-8 from start to end (a sequence cut off by the sample's end counts as
// valid); counts the two-byte Cyrillic sequences and all multi-byte ones.
bool validUtf8(QByteArrayView sample, bool cutOff, qint64 &cyrillic, qint64 &multiByte)
{
    const auto *p = reinterpret_cast<const std::uint8_t *>(sample.data());
    const qsizetype n = sample.size();
    for (qsizetype i = 0; i < n;) {
        // ASCII and two-byte sequences, Cyrillic among them, go by whole runs.
        const byteScan::TwoByteUtf8Run run = byteScan::twoByteUtf8Run(sample.data() + i, n - i);
        i += run.length;
        multiByte += run.sequences;
        cyrillic += run.cyrillic;
        if (i >= n)
            break;
        // Longer sequences, and whatever is no whole sequence, one character at a time.
        const std::uint8_t b = p[i];
        int length = 0;
        std::uint32_t min = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            min = 0x10000;
        } else {
            return false;
        }
        if (i + length > n) {
            // Only the last character may be cut off, and only by the sample's end.
            for (qsizetype j = i + 1; j < n; ++j) {
                if ((p[j] & 0xC0) != 0x80)
                    return false;
            }
            return cutOff;
        }
        std::uint32_t code = b & (0xFF >> (length + 1));
        for (int j = 1; j < length; ++j) {
            if ((p[i + j] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i + j] & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        ++multiByte;
        if (code >= 0x0400 && code <= 0x04FF)
            ++cyrillic;
        i += length;
    }
    return true;
}

// Text after a UTF-16 mark that reads as UTF-16 of one byte order, in any script: all
// but a tenth of its units assigned characters outside the private use area, with
// surrogates in pairs and no control character but tab, line and page breaks. The
// tenth allows for line breaks written back as single bytes (a UTF-16 text opened as
// Windows-1251); the bytes of a Windows-1251 text that starts with "яю" give
// private-use and unassigned characters and lone surrogates in most of their units.
bool plausibleUtf16(QByteArrayView sample, bool littleEndian)
{
    const auto unit = [&](qsizetype i) {
        const auto lo = std::uint8_t(sample[littleEndian ? i : i + 1]);
        const auto hi = std::uint8_t(sample[littleEndian ? i + 1 : i]);
        return char16_t(hi << 8 | lo);
    };
    qint64 units = 0;
    qint64 bad = 0;
    for (qsizetype i = 2; i + 1 < sample.size(); i += 2) {
        ++units;
        char32_t ch = unit(i);
        if (QChar::isHighSurrogate(ch) && i + 3 < sample.size() && QChar::isLowSurrogate(unit(i + 2))) {
            ch = QChar::surrogateToUcs4(char16_t(ch), unit(i + 2));
            i += 2;
            ++units;
        } else if (QChar::isSurrogate(ch)) {
            // A pair cut off by the sample's end counts as whole.
            bad += i + 3 < sample.size();
            continue;
        }
        const QChar::Category category = QChar::category(ch);
        bad += category == QChar::Other_NotAssigned || category == QChar::Other_PrivateUse ||
               (category == QChar::Other_Control && ch != u'\t' && ch != u'\n' && ch != u'\r' && ch != u'\f');
    }
    return bad * 10 <= units;
}

} // namespace

std::optional<Encoding> recognise(QByteArrayView sample, std::array<quint32, 256> *byteCounts, bool *counted)
{
    const bool cutOff = sample.size() > kSampleSize;
    sample = sample.first(qMin(sample.size(), kSampleSize));
    if (sample.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8;
    // "яю" or "юя" could start a Windows-1251 text: the units after the mark must read as UTF-16.
    if (sample.startsWith("\xFF\xFE") && plausibleUtf16(sample, true))
        return Encoding::Utf16LE;
    if (sample.startsWith("\xFE\xFF") && plausibleUtf16(sample, false))
        return Encoding::Utf16BE;

    qint64 cyrillicSequences = 0;
    qint64 multiByte = 0;
    if (validUtf8(sample, cutOff, cyrillicSequences, multiByte))
        return cyrillicSequences >= 1 ? std::optional(Encoding::Utf8) : std::nullopt;

    const SampleCounts counts(sample);
    std::array<quint32, 256> bytes{};
    counts.byteCounts(bytes);
    if (byteCounts && counted) {
        *byteCounts = bytes;
        *counted = true;
    }
    const Plausibility windows = counts.plausibility(Encoding::Windows1251);
    std::optional<Encoding> best;
    Plausibility bestScore = windows;
    for (const Encoding candidate : {Encoding::Cp866, Encoding::Koi8R, Encoding::Iso8859_5, Encoding::MacCyrillic}) {
        const Plausibility p = counts.plausibility(candidate);
        if (p.letterPairs >= kMinLetterPairs && p.score > bestScore.score) {
            best = candidate;
            bestScore = p;
        }
    }
    // Far more plausible than Windows-1251: a clear gain in all, and per letter.
    const double gain = bestScore.score - windows.score;
    if (!best || gain < kMinGain || gain < kMinGainPerLetter * double(bestScore.letters))
        return std::nullopt;
    // CP866 and Mac Cyrillic have their capitals in the same places: text in capitals
    // alone is either.
    if ((best == Encoding::Cp866 || best == Encoding::MacCyrillic) &&
        sameLetters(bytes, Encoding::Cp866, Encoding::MacCyrillic))
        return std::nullopt;
    return best;
}

LetterStatistics letterStatistics(QByteArrayView sample, Encoding encoding)
{
    return plausibility(sample, encoding);
}

std::optional<LetterStatistics> letterStatisticsFromCounts(QByteArrayView sample, Encoding encoding)
{
    if (sample.size() > kSampleSize)
        return std::nullopt;  // the counters hold a sample's worth
    return SampleCounts(sample).plausibility(encoding);
}

} // namespace cyrillic
