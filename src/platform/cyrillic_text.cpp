#include "platform/cyrillic_text.h"

#include "platform/byte_scan.h"
#include "platform/cp1251.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

namespace cyrillic {

namespace {

// The tables below are the single-byte encodings' upper halves as the C library's
// converter has them; the lower halves are ASCII.
// CP866 bytes 0x80..0xFF.
constexpr char16_t kCp866[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// KOI8-R bytes 0x80..0xFF.
constexpr char16_t kKoi8R[128] = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};

// KOI8-U bytes 0x80..0xFF.
constexpr char16_t kKoi8U[128] = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,
    0x2550, 0x2551, 0x2552, 0x0451, 0x0454, 0x2554, 0x0456, 0x0457,
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x0491, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x0404, 0x2563, 0x0406, 0x0407,
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x0490, 0x256C, 0x00A9,
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};

// ISO-8859-5 bytes 0x80..0xFF.
constexpr char16_t kIso8859_5[128] = {
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087,
    0x0088, 0x0089, 0x008A, 0x008B, 0x008C, 0x008D, 0x008E, 0x008F,
    0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097,
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F,
    0x00A0, 0x0401, 0x0402, 0x0403, 0x0404, 0x0405, 0x0406, 0x0407,
    0x0408, 0x0409, 0x040A, 0x040B, 0x040C, 0x00AD, 0x040E, 0x040F,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x2116, 0x0451, 0x0452, 0x0453, 0x0454, 0x0455, 0x0456, 0x0457,
    0x0458, 0x0459, 0x045A, 0x045B, 0x045C, 0x00A7, 0x045E, 0x045F,
};

// MACCYRILLIC bytes 0x80..0xFF.
constexpr char16_t kMacCyrillic[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x2020, 0x00B0, 0x0490, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x0406,
    0x00AE, 0x00A9, 0x2122, 0x0402, 0x0452, 0x2260, 0x0403, 0x0453,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x0456, 0x00B5, 0x0491, 0x0408,
    0x0404, 0x0454, 0x0407, 0x0457, 0x0409, 0x0459, 0x040A, 0x045A,
    0x0458, 0x0405, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x040B, 0x045B, 0x040C, 0x045C, 0x0455,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x201E,
    0x040E, 0x045E, 0x040F, 0x045F, 0x2116, 0x0401, 0x0451, 0x044F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x00A4,
};

const char16_t *upperHalf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Cp866: return kCp866;
    case Encoding::Koi8R: return kKoi8R;
    case Encoding::Koi8U: return kKoi8U;
    case Encoding::Iso8859_5: return kIso8859_5;
    case Encoding::MacCyrillic: return kMacCyrillic;
    default: return nullptr;
    }
}

} // namespace

QString encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8: return QStringLiteral("UTF-8");
    case Encoding::Utf16LE: return QStringLiteral("UTF-16 LE");
    case Encoding::Utf16BE: return QStringLiteral("UTF-16 BE");
    case Encoding::Cp866: return QStringLiteral("CP866 (DOS)");
    case Encoding::Koi8R: return QStringLiteral("KOI8-R");
    case Encoding::Koi8U: return QStringLiteral("KOI8-U");
    case Encoding::Iso8859_5: return QStringLiteral("ISO 8859-5");
    case Encoding::MacCyrillic: return QStringLiteral("Mac Cyrillic");
    case Encoding::Windows1251: return QStringLiteral("Windows-1251");
    }
    return {};
}

bool isSingleByte(Encoding encoding)
{
    return encoding != Encoding::Utf8 && encoding != Encoding::Utf16LE && encoding != Encoding::Utf16BE;
}

char16_t singleByteChar(Encoding encoding, std::uint8_t byte)
{
    if (encoding == Encoding::Windows1251)
        return cp1251::toUnicode(byte);
    const char16_t *upper = upperHalf(encoding);
    if (byte < 0x80 || !upper)
        return byte;
    return upper[byte - 0x80];
}

namespace {

QStringConverter::Encoding qtEncoding(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE: return QStringConverter::Utf16LE;
    case Encoding::Utf16BE: return QStringConverter::Utf16BE;
    default: return QStringConverter::Utf8;
    }
}

} // namespace

ToWindows1251::ToWindows1251(Encoding from, bool repairUtf16Breaks)
    : m_from(from)
    , m_repair(repairUtf16Breaks && (from == Encoding::Utf16LE || from == Encoding::Utf16BE))
    // UTF-8 is cut into whole sequences here, so its decoder keeps nothing between pieces.
    // A byte-order mark always reaches encode(), which drops it only at the very start.
    , m_decoder(qtEncoding(from), from == Encoding::Utf8
                                      ? QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom
                                      : QStringConverter::Flag::ConvertInitialBom)
{
    if (isSingleByte(from)) {
        for (int b = 0; b < 256; ++b)
            m_table[b] = std::int16_t(cp1251::fromUnicode(singleByteChar(from, std::uint8_t(b))));
    }
}

void ToWindows1251::convert(QByteArrayView bytes, QByteArray &out)
{
    if (m_repair) {
        repairBreaks(bytes, false, out);
        return;
    }
    if (!isSingleByte(m_from)) {
        decodeUnicode(bytes, out);
        return;
    }
    // One table lookup per byte: the length stays.
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    char *dst = out.data() + at;
    for (const char c : bytes) {
        const std::int16_t mapped = m_table[std::uint8_t(c)];
        if (mapped < 0) {
            *dst++ = '?';
            ++m_unmappable;
        } else {
            *dst++ = char(mapped);
        }
    }
}

void ToWindows1251::finish(QByteArray &out)
{
    if (m_repair)
        repairBreaks({}, true, out);
    if (isSingleByte(m_from))
        return;
    // A character cut off at the end of the text is one malformed character.
    const bool cutOff = !m_pending.isEmpty() || m_highSurrogate != 0 || (m_from != Encoding::Utf8 && m_fed % 2 != 0);
    if (cutOff) {
        out.append('?');
        ++m_unmappable;
    }
    m_pending.clear();
    m_highSurrogate = 0;
}

namespace {

// How many bytes at the end of utf8 start a sequence that the bytes after them do not
// complete yet.
qsizetype unfinishedTail(QByteArrayView utf8)
{
    const qsizetype n = utf8.size();
    for (qsizetype back = 1; back <= qMin<qsizetype>(n, 3); ++back) {
        const std::uint8_t b = std::uint8_t(utf8[n - back]);
        if ((b & 0xC0) == 0x80)
            continue;
        const int length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

void ToWindows1251::decodeUnicode(QByteArrayView bytes, QByteArray &out)
{
    if (bytes.isEmpty())
        return;
    m_fed += bytes.size();
    if (m_from != Encoding::Utf8) {
        encode(m_decoder.decode(bytes), out);
        return;
    }
    // The decoder only ever sees whole sequences, so that where the pieces end never
    // changes what a malformed sequence reads as.
    QByteArray data = m_pending + bytes.toByteArray();
    const qsizetype keep = unfinishedTail(data);
    m_pending = data.right(keep);
    data.chop(keep);
    encode(m_decoder.decode(data), out);
}

void ToWindows1251::encode(const QString &text, QByteArray &out)
{
    const qsizetype at = out.size();
    out.resize(at + text.size() + 1);
    char *dst = out.data() + at;
    const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = src + text.size();
    while (src < end) {
        char32_t ch = *src++;
        // The mark at the very start says only which encoding the text is in. The first
        // unit decides, before a pair's first half is held back for the next piece: past
        // the start U+FEFF is a character however the pieces fall.
        if (!m_started) {
            m_started = true;
            if (ch == 0xFEFF)
                continue;
        }
        if (m_highSurrogate != 0) {
            // The pair's first half came at the end of the last piece.
            if (QChar::isLowSurrogate(ch)) {
                ch = QChar::surrogateToUcs4(m_highSurrogate, char16_t(ch));
            } else {
                *dst++ = '?';
                ++m_unmappable;
            }
            m_highSurrogate = 0;
        }
        if (QChar::isHighSurrogate(ch)) {
            if (src == end) {
                m_highSurrogate = char16_t(ch);
                break;
            }
            if (QChar::isLowSurrogate(*src))
                ch = QChar::surrogateToUcs4(char16_t(ch), *src++);
        }
        const int mapped = cp1251::fromUnicode(ch);
        if (mapped < 0) {
            *dst++ = '?';
            ++m_unmappable;
        } else {
            *dst++ = char(mapped);
        }
    }
    out.resize(dst - out.constData());
}

void ToWindows1251::repairBreaks(QByteArrayView bytes, bool last, QByteArray &out)
{
    QByteArray data = m_carry + bytes.toByteArray();
    m_carry.clear();
    const bool le = m_from == Encoding::Utf16LE;
    const char *crlf = le ? "\n\0\n\0" : "\0\n\0\n";
    QByteArray fixed;
    fixed.reserve(data.size());
    qsizetype i = 0;
    // Units go whole: the pattern is looked for at even offsets of the UTF-16 text.
    while (i + 4 <= data.size()) {
        if (std::memcmp(data.constData() + i, crlf, 4) == 0) {
            fixed.append(le ? QByteArrayView("\r\0\n\0", 4) : QByteArrayView("\0\r\0\n", 4));
            i += 4;
        } else {
            fixed.append(data.constData() + i, 2);
            i += 2;
        }
    }
    if (last)
        fixed.append(data.sliced(i));
    else
        m_carry = data.sliced(i);
    decodeUnicode(fixed, out);
}

QByteArray toWindows1251(QByteArrayView bytes, Encoding from, qint64 *unmappable)
{
    ToWindows1251 converter(from);
    QByteArray out;
    out.reserve(bytes.size());
    converter.convert(bytes, out);
    converter.finish(out);
    if (unmappable)
        *unmappable = converter.unmappable();
    return out;
}

namespace {

#include "platform/letter_pairs.inc"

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
constexpr double kMinGain = 600;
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
