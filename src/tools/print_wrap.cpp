#include "tools/print_wrap.h"

#include "core/cp1251.h"

#include <QPainter>
#include <Qsci/qsciscintillabase.h>

namespace {

using Sci = QsciScintillaBase;

// The character at t as a code point below U+10000 and its length in bytes; 0 when the
// bytes there are not such a character.
int decodeChar(const unsigned char *t, qint64 left, char32_t &cp)
{
    const unsigned char b = t[0];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    if (b >= 0xC2 && b < 0xE0 && left >= 2 && (t[1] & 0xC0) == 0x80) {
        cp = char32_t(b & 0x1F) << 6 | (t[1] & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b < 0xF0 && left >= 3 && (t[1] & 0xC0) == 0x80 && (t[2] & 0xC0) == 0x80) {
        cp = char32_t(b & 0x0F) << 12 | char32_t(t[1] & 0x3F) << 6 | (t[2] & 0x3F);
        return cp >= 0x800 ? 3 : 0;
    }
    return 0;
}

// Where the first printed line that does not fit on rect starts, printing from `from`.
qint64 printedUpTo(QsciScintillaBase &view, QPainter *painter, const QRect &rect, qint64 from, qint64 to)
{
    return view.SendScintilla(Sci::SCI_FORMATRANGE, false, painter, rect, from, to);
}

} // namespace

bool UniformWrap::calibrate(QsciScintillaBase &scratch, QPainter *painter, const QRect &one, const QRect &two)
{
    m_capacity = 0;
    m_uniform.assign(0x10000, false);
    scratch.SendScintilla(Sci::SCI_SETDOCPOINTER, 0, 0L);
    scratch.SendScintilla(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    scratch.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0L);
    const auto setText = [&scratch](const QByteArray &utf8) {
        scratch.SendScintilla(Sci::SCI_CLEARALL);
        scratch.SendScintilla(Sci::SCI_APPENDTEXT, uintptr_t(utf8.size()), utf8.constData());
    };

    // A run of one letter far wider than any page: its first printed line holds the capacity.
    const QByteArray run(4096, 'x');
    setText(run);
    const qint64 capacity = printedUpTo(scratch, painter, one, 0, run.size());
    if (capacity < 2 || capacity >= run.size())
        return false;

    // Each character of the code page in a line of its own, long enough for two printed
    // lines and more. It shares the capacity when the first printed line holds `capacity`
    // of it and two printed lines twice as many, also on a page one device pixel narrower
    // and one wider: then no line of these characters ends close to the edge, where the
    // engine's sums of widths could round either way.
    QByteArray lines;
    std::vector<char32_t> chars;
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte == 0x7F)
            continue;
        const char16_t c = cp1251::toUnicode(std::uint8_t(byte));
        chars.push_back(c);
        lines += QString(2 * capacity + 1, QChar(c)).toUtf8() + '\n';
    }
    setText(lines);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const qint64 from = scratch.SendScintilla(Sci::SCI_POSITIONFROMLINE, i);
        const qint64 to = scratch.SendScintilla(Sci::SCI_GETLINEENDPOSITION, i);
        const qint64 width = (to - from) / (2 * capacity + 1);
        bool same = true;
        for (const int k : {1, 2}) {
            for (const int widen : {-1, 0, 1}) {
                const QRect rect = (k == 1 ? one : two).adjusted(0, 0, widen, 0);
                same = same && printedUpTo(scratch, painter, rect, from, to) == from + k * capacity * width;
            }
        }
        m_uniform[chars[i]] = same;
    }
    scratch.SendScintilla(Sci::SCI_CLEARALL);
    if (!m_uniform[U' '])
        return false;
    m_capacity = int(capacity);
    return true;
}

int UniformWrap::lines(const char *utf8, qint64 length) const
{
    if (m_capacity <= 0)
        return -1;
    const auto *t = reinterpret_cast<const unsigned char *>(utf8);
    int count = 1;
    int onLine = 0;          // characters on the current printed line
    qint64 wordStart = -1;   // the last word on it that follows a space
    bool afterSpace = false;
    qint64 p = 0;
    while (p < length) {
        char32_t cp = 0;
        const int n = decodeChar(t + p, length - p, cp);
        if (n == 0 || !m_uniform[cp])
            return -1;
        if (onLine == m_capacity) {
            // This character does not fit: the next printed line starts at that word, or
            // here when there is none; its first character is taken as it comes.
            ++count;
            onLine = 0;
            if (wordStart >= 0) {
                p = wordStart;
                wordStart = -1;
                continue;
            }
        } else if (onLine > 0 && afterSpace && t[p] != ' ') {
            wordStart = p;
        }
        ++onLine;
        afterSpace = t[p] == ' ';
        p += n;
    }
    return count;
}
