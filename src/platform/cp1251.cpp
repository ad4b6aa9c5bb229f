/*
 * Converts between Windows-1251 bytes and UTF-16 text, one character at a time. One table gives
 * the characters of the upper 128 bytes, and the reverse lookup is built from it, so the two
 * directions cannot disagree. decode() and encode() loop over the single-character functions.
 */
#include "platform/cp1251.h"

#include <array>

namespace cp1251 {
namespace {

// Indexed by byte - 0x80. The entries must stay distinct and nonzero, or the reverse table would
// lose a byte.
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
    // Built once, on the first call, and shared afterwards; 64 KB, one entry per UTF-16 unit.
    static const auto table = [] {
        std::array<std::uint8_t, 0x10000> t{};
        // Byte 0 is left out because its entry would look like an empty one; fromUnicode() answers
        // for U+0000 itself.
        for (int b = 1; b < 0x80; ++b)
            t[b] = std::uint8_t(b);
        for (int b = 0x80; b < 0x100; ++b)
            t[kHigh[b - 0x80]] = std::uint8_t(b);
        return t;
    }();
    return table;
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
    // Keeps the index below inside the table's 0x10000 entries.
    if (ch > 0xFFFF)
        return -1;
    const std::uint8_t b = reverseTable()[ch];
    // U+20AC finds 0x88, while U+4E00 finds 0 and gives -1.
    return b == 0 ? -1 : b;
}

QString decode(QByteArrayView bytes)
{
    // Left uninitialized since each byte fills exactly one unit.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = toUnicode(std::uint8_t(bytes[i]));
    return out;
}

QByteArray encode(QStringView text, char replacement)
{
    QByteArray out;
    // Enough for the whole result, as a unit adds at most one byte.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t ch = text[i].unicode();
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ch = QChar::surrogateToUcs4(text[i].unicode(), text[++i].unicode());
        const int b = fromUnicode(ch);
        out.append(b < 0 ? replacement : char(b));
    }
    return out;
}

} // namespace cp1251
