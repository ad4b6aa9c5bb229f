/*
 * Converts between Windows-1251 bytes and UTF-16 or UTF-8, and answers case and letter questions
 * about bytes. kHigh is the one source of data: toUnicode reads it directly, and the reverse,
 * UTF-8 and case tables are worked out from it on first use and then kept. Encoding from UTF-16
 * goes through fromUnicode, as does UTF-8 input once nextCodePoint has decoded it. Output to UTF-8
 * copies ready-made forms from utf8Table.
 */
#include "core/cp1251.h"

#include <QChar>
#include <array>

namespace cp1251 {
namespace {

// Indexed by byte - 0x80. The entries must stay distinct and nonzero: reverseTable is filled from
// them, and with a repeated character the later byte would win and the earlier one would not
// survive a round trip.
constexpr char16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// Reverse table for the 16-bit range: 0 means "no byte" except for U+0000 itself.
const std::array<std::uint8_t, 0x10000> &reverseTable()
{
    // A function-local static is built once, on the first call, even when several threads arrive
    // together.
    static const auto table = [] {
        std::array<std::uint8_t, 0x10000> t{};
        // Byte 0 is left out because its entry would be 0, which stands for "no byte"; fromUnicode
        // answers U+0000 before it looks here.
        for (int b = 1; b < 0x80; ++b)
            t[b] = std::uint8_t(b);
        for (int b = 0x80; b < 0x100; ++b)
            t[kHigh[b - 0x80]] = std::uint8_t(b);
        return t;
    }();
    return table;
}

// UTF-8 form of each byte's character: length in [0], up to three bytes after it.
const std::array<std::array<char, 4>, 256> &utf8Table()
{
    static const auto table = [] {
        std::array<std::array<char, 4>, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char16_t u = toUnicode(std::uint8_t(b));
            if (u < 0x80) {
                t[b] = {1, char(u), 0, 0};
            } else if (u < 0x800) {
                // Byte 0xC0 is U+0410: 0x410 >> 6 is 0x10, giving D0, and the low six bits give
                // 90.
                t[b] = {2, char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F)), 0};
            } else {
                // Byte 0x88 is U+20AC and becomes E2 82 AC. Three bytes are enough, as kHigh holds
                // 16-bit characters and no surrogates.
                t[b] = {3, char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)),
                        char(0x80 | (u & 0x3F))};
            }
        }
        return t;
    }();
    return table;
}

struct CaseTables {
    std::array<std::uint8_t, 256> upper{};
    std::array<std::uint8_t, 256> lower{};
    std::array<bool, 256> alpha{};
    std::array<bool, 256> alnum{};
};

// Derived from the Unicode properties of each byte's character; a case partner
// outside the code page leaves the byte as it is (µ, for one).
const CaseTables &caseTables()
{
    static const auto tables = [] {
        CaseTables t;
        for (int b = 0; b < 256; ++b) {
            const QChar ch(toUnicode(std::uint8_t(b)));
            // Goes by way of Unicode and back: byte 0xB8 is U+0451, its capital U+0401 is byte
            // 0xA8. A result of -1 keeps the byte itself.
            const int up = fromUnicode(ch.toUpper().unicode());
            const int low = fromUnicode(ch.toLower().unicode());
            t.upper[b] = std::uint8_t(up < 0 ? b : up);
            t.lower[b] = std::uint8_t(low < 0 ? b : low);
            t.alpha[b] = ch.isLetter();
            t.alnum[b] = ch.isLetterOrNumber();
        }
        return t;
    }();
    return tables;
}

// Decodes one UTF-8 sequence at i; returns its code point or -1 when malformed,
// and moves i past what was consumed.
long nextCodePoint(QByteArrayView s, qsizetype &i)
{
    // The caller must make sure that i is inside s. The lead byte is consumed even when it turns
    // out malformed, so loops over the text always move on.
    const auto lead = std::uint8_t(s[i++]);
    if (lead < 0x80)
        return lead;
    int extra;
    long cp;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        // A stray continuation byte or F8..FF; just this one byte is consumed.
        return -1;
    }
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed and is read next as a start of its
        // own: D0 41 gives one malformed sequence and then "A".
        if (i >= s.size() || (std::uint8_t(s[i]) & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (std::uint8_t(s[i++]) & 0x3F);
    }
    // Overlong forms (a NUL or "/" in disguise), surrogates and values past U+10FFFF
    // are malformed, whatever they would decode to.
    static constexpr long kLeast[] = {0, 0x80, 0x800, 0x10000};
    // C0 AF decodes to 0x2F, below the 0x80 that a two-byte form must reach, so it is refused with
    // both bytes consumed.
    if (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return -1;
    return cp;
}

} // namespace

char16_t toUnicode(std::uint8_t byte)
{
    return byte < 0x80 ? char16_t(byte) : kHigh[byte - 0x80];
}

int fromUnicode(char32_t ch)
{
    if (ch == 0)
        return 0;
    // Must come before the lookup, since the table ends at U+FFFF.
    if (ch > 0xFFFF)
        return -1;
    const std::uint8_t b = reverseTable()[ch];
    return b == 0 ? -1 : b;
}

QString decode(QByteArrayView bytes)
{
    // One byte gives exactly one UTF-16 unit, so the size is known and the loop fills the whole
    // string.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = toUnicode(std::uint8_t(bytes[i]));
    return out;
}

QByteArray encode(QStringView text, char replacement)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t ch = text[i].unicode();
        // A surrogate pair is taken as one character and so yields one replacement, not two. A
        // lone surrogate has no byte either and is replaced by itself.
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        const int b = fromUnicode(ch);
        out.append(b < 0 ? replacement : char(b));
    }
    return out;
}

QByteArray toUtf8(QByteArrayView bytes)
{
    const auto &table = utf8Table();
    // The first pass adds up the lengths, so that the second can write through a bare pointer
    // without checks.
    qsizetype size = 0;
    for (const char c : bytes)
        size += table[std::uint8_t(c)][0];
    QByteArray out(size, Qt::Uninitialized);
    char *dst = out.data();
    for (const char c : bytes) {
        const auto &form = table[std::uint8_t(c)];
        for (int k = 1; k <= form[0]; ++k)
            *dst++ = form[k];
    }
    return out;
}

QByteArray fromUtf8(QByteArrayView utf8, char replacement)
{
    // The input size is enough room: each step consumes at least one byte and writes one. The
    // surplus is cut off at the end.
    QByteArray out(utf8.size(), Qt::Uninitialized);
    char *dst = out.data();
    for (qsizetype i = 0; i < utf8.size();) {
        if (std::uint8_t(utf8[i]) < 0x80) {
            *dst++ = utf8[i++];
            continue;
        }
        const long cp = nextCodePoint(utf8, i);
        const int b = cp < 0 ? -1 : fromUnicode(char32_t(cp));
        *dst++ = b < 0 ? replacement : char(b);
    }
    out.truncate(dst - out.data());
    return out;
}

bool isRepresentable(QByteArrayView utf8)
{
    for (qsizetype i = 0; i < utf8.size();) {
        if (std::uint8_t(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        // The same steps as in fromUtf8, so true means that fromUtf8 would put in no replacement.
        const long cp = nextCodePoint(utf8, i);
        if (cp < 0 || fromUnicode(char32_t(cp)) < 0)
            return false;
    }
    return true;
}

std::uint8_t toUpper(std::uint8_t byte) { return caseTables().upper[byte]; }
std::uint8_t toLower(std::uint8_t byte) { return caseTables().lower[byte]; }
bool isAlpha(std::uint8_t byte) { return caseTables().alpha[byte]; }
bool isAlnum(std::uint8_t byte) { return caseTables().alnum[byte]; }

QByteArray toUpper(QByteArrayView bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = char(toUpper(std::uint8_t(bytes[i])));
    return out;
}

QByteArray toLower(QByteArrayView bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = char(toLower(std::uint8_t(bytes[i])));
    return out;
}

} // namespace cp1251
