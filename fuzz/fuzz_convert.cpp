// The loader's conversion of Windows-1251 bytes to UTF-8. On any bytes the vector and the
// word-at-a-time scans stop where a plain byte loop does and count the same breaks, and
// the conversion through either, fed in pieces of a size the input chooses (so that runs
// and CR LF pairs are split anywhere), gives the codec's bytes and the plain counts, with
// breaks kept or written in one style. A byte table taken from the input, under which
// several old bytes share new ones, maps the bytes in those pieces and puts them back.
#include "core/byte_convert.h"
#include "core/byte_scan.h"
#include "core/cp1251.h"
#include "core/line_break.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

bool isHigh(char c) { return std::uint8_t(c) >= 0x80; }
bool isBreakOrHigh(char c) { return c == '\r' || c == '\n' || isHigh(c); }

qsizetype firstWhere(const char *p, qsizetype n, bool (*marked)(char))
{
    qsizetype i = 0;
    while (i < n && !marked(p[i]))
        ++i;
    return i;
}

byteScan::BreakCounts countByBytes(const QByteArray &text, qint64 from, qint64 to)
{
    byteScan::BreakCounts counts;
    for (qint64 i = from; i < to; ++i) {
        counts.cr += text[i] == '\r';
        counts.lf += text[i] == '\n';
        counts.pairs += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    }
    return counts;
}

QByteArray normalised(const QByteArray &bytes, const QByteArray &style)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out += style;
            i += bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        } else {
            out += bytes[i];
        }
    }
    return out;
}

void checkConversion(const QByteArray &bytes, qsizetype piece, bool portable, std::optional<LineBreak> style)
{
    BytesToUtf8 converter = style ? BytesToUtf8(*style) : BytesToUtf8();
    if (portable)
        converter.usePortableScan();
    QByteArray utf8;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        converter.convert(QByteArrayView(bytes).sliced(at, qMin(piece, bytes.size() - at)), utf8);
    converter.finish(utf8);
    const byteScan::BreakCounts breaks = countByBytes(bytes, 0, bytes.size());
    const QByteArray text = style ? normalised(bytes, lineBreakBytes(*style)) : bytes;
    FUZZ_CHECK(utf8 == cp1251::toUtf8(text));
    FUZZ_CHECK(converter.characters() == text.size());
    FUZZ_CHECK(converter.breakCharacters()
               == (style ? breaks.lines() * lineBreakBytes(*style).size() : breaks.cr + breaks.lf));
    FUZZ_CHECK(converter.mixedBreaks()
               == (breaks.cr > 0 && breaks.lf > 0 && (breaks.cr != breaks.pairs || breaks.lf != breaks.pairs)));
}

void checkMappedBack(const QByteArray &bytes, qsizetype piece)
{
    MappedCharacters::Table table;
    for (int b = 0; b < 256; ++b)
        table[b] = std::uint8_t(bytes.isEmpty() ? b : bytes[b % bytes.size()]);
    MappedCharacters mapped(table, bytes.size());
    QByteArray result;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        QByteArray part = bytes.sliced(at, qMin(piece, bytes.size() - at));
        mapped.map(part);
        result += part;
    }
    for (qsizetype i = 0; i < bytes.size(); ++i)
        FUZZ_CHECK(result[i] == char(table[std::uint8_t(bytes[i])]));
    QByteArray restored;
    for (qsizetype at = 0; at < result.size(); at += piece + 1) {
        QByteArray part = result.sliced(at, qMin(piece + 1, result.size() - at));
        mapped.restore(part);
        restored += part;
    }
    FUZZ_CHECK(restored == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const qsizetype piece = 1 + data[0] % 40;
    const auto style = std::optional<LineBreak>(LineBreak(data[1] % 3));
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype n = bytes.size();

    // Every start within the first blocks, so that the scans meet the text at every alignment.
    for (qsizetype start = 0; start <= qMin<qsizetype>(n, 48); ++start) {
        const char *p = bytes.constData() + start;
        const qsizetype left = n - start;
        const qsizetype high = firstWhere(p, left, isHigh);
        const qsizetype breakOrHigh = firstWhere(p, left, isBreakOrHigh);
        FUZZ_CHECK(byteScan::findHigh(p, left) == high);
        FUZZ_CHECK(byteScan::portable::findHigh(p, left) == high);
        FUZZ_CHECK(byteScan::findBreakOrHigh(p, left) == breakOrHigh);
        FUZZ_CHECK(byteScan::portable::findBreakOrHigh(p, left) == breakOrHigh);
        const qint64 to = n - qMin<qsizetype>(start, n - start);
        const byteScan::BreakCounts expected = countByBytes(bytes, start, to);
        FUZZ_CHECK(byteScan::countBreaks(bytes.constData(), n, start, to) == expected);
        FUZZ_CHECK(byteScan::portable::countBreaks(bytes.constData(), n, start, to) == expected);
    }

    for (const bool portable : {false, true}) {
        checkConversion(bytes, piece, portable, std::nullopt);
        checkConversion(bytes, piece, portable, style);
    }
    checkMappedBack(bytes, piece);
    return 0;
}
