#include "core/byte_convert.h"

#include "core/byte_scan.h"
#include "core/cp1251.h"
#include "core/line_break.h"

#include <array>
#include <cstring>

namespace {

constexpr qsizetype kCopyBlock = 16;
constexpr qsizetype kTableBlock = 16;

// True when one of the kTableBlock bytes at p is from 0x80.
inline bool hasHighByte(const char *p)
{
    std::uint64_t words[2];
    std::memcpy(words, p, sizeof words);
    return ((words[0] | words[1]) & 0x8080808080808080ULL) != 0;
}

const std::array<Utf8Form, 256> &utf8Forms()
{
    static const auto table = [] {
        std::array<Utf8Form, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const QByteArray form = cp1251::toUtf8(QByteArrayView(reinterpret_cast<const char *>(&b), 1));
            t[b].length = std::uint8_t(form.size());
            for (int k = 0; k < form.size(); ++k)
                t[b].bytes[k] = form[k];
        }
        return t;
    }();
    return table;
}

// Writes a form as one 4-byte store and moves past its real length; the output needs
// one spare byte after the last form.
inline char *put(char *dst, const Utf8Form &form)
{
    std::memcpy(dst, &form, sizeof form);
    return dst + form.length;
}

// Copies a run of length bytes from src, which has at least left bytes: a short run as one
// whole vector, so the output needs kCopyBlock spare bytes after the run.
inline char *copyRun(char *dst, const char *src, qsizetype length, qsizetype left)
{
    if (length <= kCopyBlock && left >= kCopyBlock)
        std::memcpy(dst, src, kCopyBlock);
    else
        std::memcpy(dst, src, size_t(length));
    return dst + length;
}

// Length of the UTF-8 sequence a lead byte starts (1 for stray continuation bytes).
int sequenceLength(std::uint8_t lead)
{
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// The Windows-1251 byte of one UTF-8 sequence of the given length at p, "?" when it is
// malformed or has no form; moves p past what it used.
char decodeOne(const char *&p, int length)
{
    const auto lead = std::uint8_t(*p++);
    if (length == 1)
        return '?';
    char32_t cp = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = std::uint8_t(*p);
        if ((next & 0xC0) != 0x80)
            return '?';
        cp = (cp << 6) | (next & 0x3F);
        ++p;
    }
    const int b = cp1251::fromUnicode(cp);
    return b < 0 ? '?' : char(b);
}

} // namespace

QByteArray lineBreakBytes(LineBreak style)
{
    switch (style) {
    case LineBreak::LF:
        return QByteArrayLiteral("\n");
    case LineBreak::CR:
        return QByteArrayLiteral("\r");
    case LineBreak::CRLF:
        break;
    }
    return QByteArrayLiteral("\r\n");
}

BytesToUtf8::BytesToUtf8(LineBreak normaliseTo)
    : m_normalise(true)
    , m_break(lineBreakBytes(normaliseTo))
{
}

char *BytesToUtf8::emitBreak(char *dst)
{
    for (const char c : m_break)
        *dst++ = c;
    m_characters += m_break.size();
    m_breakCharacters += m_break.size();
    return dst;
}

void BytesToUtf8::convert(QByteArrayView bytes, QByteArray &out)
{
    if (!convertUnlessSame(bytes, out))
        out.append(bytes);
}

bool BytesToUtf8::convertUnlessSame(QByteArrayView bytes, QByteArray &out)
{
    qsizetype ascii = 0;
    if (!m_normalise) {
        if (bytes.isEmpty())
            return false;
        countKeptBreaks(bytes);
        ascii = findHigh(bytes.data(), bytes.size());
        if (ascii == bytes.size())
            return false;
    }
    // Each byte takes at most three bytes (a break two, and a CR held back from the last
    // piece two more); runs are copied in whole vectors past their end.
    const qsizetype start = out.size();
    out.resize(start + bytes.size() * 3 + 2 + kCopyBlock);
    char *const begin = out.data();
    char *const dst = m_normalise ? convertNormalising(bytes, begin + start)
                                  : convertKeepingBreaks(bytes, ascii, begin + start);
    out.truncate(dst - begin);
    return true;
}

qsizetype BytesToUtf8::findHigh(const char *p, qsizetype n) const
{
    return m_portableScan ? byteScan::portable::findHigh(p, n) : byteScan::findHigh(p, n);
}

void BytesToUtf8::countKeptBreaks(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    const byteScan::BreakCounts counts =
        m_portableScan ? byteScan::portable::countBreaks(p, n, 0, n) : byteScan::countBreaks(p, n, 0, n);
    m_cr += counts.cr;
    m_lf += counts.lf;
    // A CR at the end of the last piece pairs with an LF that starts this one.
    m_pairs += counts.pairs + (m_pendingCr && p[0] == '\n');
    m_pendingCr = p[n - 1] == '\r';
    m_characters += n;
    m_breakCharacters += counts.cr + counts.lf;
}

// Breaks are bytes below 0x80 and stay as they are: only bytes from 0x80 change. The
// first ascii bytes are known to be below 0x80. Mixed text goes through the table a block
// at a time; a block without a byte from 0x80 starts a run that is copied whole.
char *BytesToUtf8::convertKeepingBreaks(QByteArrayView bytes, qsizetype ascii, char *dst) const
{
    const auto &forms = utf8Forms();
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    dst = copyRun(dst, p, ascii, n);
    qsizetype at = ascii;
    for (; at + kTableBlock <= n; at += kTableBlock) {
        if (!hasHighByte(p + at)) {
            const qsizetype run = findHigh(p + at, n - at);
            dst = copyRun(dst, p + at, run, n - at);
            at += run;
            if (at + kTableBlock > n)
                break;
        }
        for (qsizetype k = 0; k < kTableBlock; ++k)
            dst = put(dst, forms[std::uint8_t(p[at + k])]);
    }
    for (; at < n; ++at)
        dst = put(dst, forms[std::uint8_t(p[at])]);
    return dst;
}

char *BytesToUtf8::convertNormalising(QByteArrayView bytes, char *dst)
{
    const auto &forms = utf8Forms();
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    const qint64 breaksBefore = m_cr + m_lf;
    for (qsizetype at = 0; at < n;) {
        const auto b = std::uint8_t(p[at]);
        if (b == '\r' || b == '\n') {
            dst = takeBreak(b, dst);
            ++at;
            continue;
        }
        if (m_pendingCr) {
            dst = emitBreak(dst);
            m_pendingCr = false;
        }
        if (b >= 0x80) {
            dst = put(dst, forms[b]);
            ++at;
            continue;
        }
        const qsizetype run = m_portableScan ? byteScan::portable::findBreakOrHigh(p + at, n - at)
                                             : byteScan::findBreakOrHigh(p + at, n - at);
        dst = copyRun(dst, p + at, run, n - at);
        at += run;
    }
    // Every byte that is not a break is one character; breaks count themselves.
    m_characters += n - (m_cr + m_lf - breaksBefore);
    return dst;
}

char *BytesToUtf8::takeBreak(std::uint8_t b, char *dst)
{
    const bool pair = b == '\n' && m_pendingCr;
    (b == '\r' ? m_cr : m_lf) += 1;
    m_pairs += pair;
    if (!m_normalise) {
        *dst++ = char(b);
        ++m_characters;
        ++m_breakCharacters;
    } else if (b == '\n' || m_pendingCr) {
        // A lone CR is written when the next byte shows it is not part of a pair.
        dst = emitBreak(dst);
    }
    m_pendingCr = b == '\r';
    return dst;
}

void BytesToUtf8::finish(QByteArray &out)
{
    if (m_normalise && m_pendingCr) {
        const qsizetype start = out.size();
        out.resize(start + m_break.size());
        emitBreak(out.data() + start);
    }
    m_pendingCr = false;
}

LineBreak BytesToUtf8::detectedStyle() const
{
    if (m_cr > 0 && m_lf == 0)
        return LineBreak::CR;
    if (m_lf > 0 && m_cr == 0)
        return LineBreak::LF;
    return LineBreak::CRLF;
}

bool BytesToUtf8::mixedBreaks() const
{
    return m_cr > 0 && m_lf > 0 && (m_cr != m_pairs || m_lf != m_pairs);
}

Utf8ToBytes::Utf8ToBytes(LineBreak style)
    : m_break(lineBreakBytes(style))
{
}

void Utf8ToBytes::convert(QByteArrayView utf8, QByteArray &out)
{
    if (!m_carry.isEmpty()) {
        // Complete the character split at the end of the previous piece.
        const qsizetype need = sequenceLength(std::uint8_t(m_carry[0])) - m_carry.size();
        const qsizetype take = qMin(need, utf8.size());
        m_carry += utf8.first(take).toByteArray();
        utf8 = utf8.sliced(take);
        if (take < need)
            return;
        out += cp1251::fromUtf8(m_carry);
        m_carry.clear();
    }
    const qsizetype start = out.size();
    out.resize(start + utf8.size() * 2 + 2);
    char *const begin = out.data();
    char *dst = begin + start;
    const char *p = utf8.data();
    const char *const stop = p + utf8.size();
    while (p < stop) {
        const auto b = std::uint8_t(*p);
        if (b == '\r' || b == '\n') {
            if (b == '\r' || !m_pendingCr) {
                for (const char c : m_break)
                    *dst++ = c;
            }
            m_pendingCr = b == '\r';
            ++p;
            continue;
        }
        m_pendingCr = false;
        if (b < 0x80) {
            *dst++ = char(b);
            ++p;
            continue;
        }
        const int length = sequenceLength(b);
        if (stop - p < length) {
            m_carry = QByteArray(p, stop - p);
            break;
        }
        *dst++ = decodeOne(p, length);
    }
    out.truncate(dst - begin);
}

void Utf8ToBytes::finish(QByteArray &out)
{
    if (!m_carry.isEmpty())
        out += cp1251::fromUtf8(m_carry);
    m_carry.clear();
    m_pendingCr = false;
}

MappedCharacters::MappedCharacters(const Table &table, qint64 characters)
    : m_table(table)
{
    m_oldByte.fill(-2);
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t to = table[b];
        if (to != b)
            m_oldByte[to] = m_oldByte[to] == -2 ? std::int16_t(b) : std::int16_t(-1);
    }
    m_changed.reserve(size_t((characters + 63) / 64));
}

bool MappedCharacters::keepsAscii(const Table &table)
{
    for (int b = 0; b < 0x80; ++b) {
        if (table[b] != b)
            return false;
    }
    return true;
}

void MappedCharacters::map(QByteArray &bytes)
{
    m_changed.resize(size_t((m_mapped + bytes.size() + 63) / 64), 0);
    char *p = bytes.data();
    qint64 index = m_mapped;
    quint64 word = 0;  // the bits of index's word gathered so far
    for (qsizetype i = 0; i < bytes.size(); ++i, ++index) {
        const auto from = std::uint8_t(p[i]);
        const std::uint8_t to = m_table[from];
        p[i] = char(to);
        const bool changed = to != from;
        word |= quint64(changed) << (index & 63);
        if (changed && m_oldByte[to] < 0)
            m_ambiguous += char(from);
        if ((index & 63) == 63) {
            m_changed[size_t(index >> 6)] |= word;
            word = 0;
        }
    }
    if (index & 63)
        m_changed[size_t(index >> 6)] |= word;
    m_mapped = index;
}

void MappedCharacters::restore(QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size() && m_restored + i < m_mapped; ++i) {
        if (!changedAt(m_restored + i))
            continue;
        const std::int16_t old = m_oldByte[std::uint8_t(bytes[i])];
        bytes[i] = old >= 0 ? char(old) : m_ambiguous[m_ambiguousRestored++];
    }
    m_restored += bytes.size();
}
