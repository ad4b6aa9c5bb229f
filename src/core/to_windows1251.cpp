#include "core/to_windows1251.h"

#include "core/cp1251.h"

#include <cstring>

namespace cyrillic {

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

} // namespace cyrillic
