// The text finder against a plain reference: every position of the Windows-1251 line
// is tried in turn, folded with the code page's lower case, with the word test written
// out. The finder sees the line as UTF-8 split into two runs at a chosen byte; both must
// give the same first, last and all matches over the same range.
#include "core/cp1251.h"
#include "core/search_engine.h"
#include "fuzz_check.h"

#include <QList>

#include <vector>

#include <cstddef>
#include <cstdint>

namespace {

bool isWordByte(char c)
{
    return cp1251::isAlnum(std::uint8_t(c)) || c == '_';
}

bool matchesAt(const QByteArray &line, const QByteArray &pattern, qsizetype at, bool matchCase, bool wholeWord)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        std::uint8_t a = std::uint8_t(line[at + i]);
        std::uint8_t b = std::uint8_t(pattern[i]);
        if (!matchCase) {
            a = cp1251::toLower(a);
            b = cp1251::toLower(b);
        }
        if (a != b)
            return false;
    }
    if (!wholeWord)
        return true;
    const qsizetype end = at + pattern.size();
    return (at == 0 || !isWordByte(line[at - 1])) && (end >= line.size() || !isWordByte(line[end]));
}

QList<qsizetype> naiveAll(const QByteArray &line, const QByteArray &pattern, qsizetype from, qsizetype to,
                          bool matchCase, bool wholeWord)
{
    QList<qsizetype> out;
    if (pattern.isEmpty() || pattern.contains('\r') || pattern.contains('\n'))
        return out;
    from = qMax<qsizetype>(from, 0);
    to = qMin(to, line.size());
    for (qsizetype at = from; at + pattern.size() <= to;) {
        if (matchesAt(line, pattern, at, matchCase, wholeWord)) {
            out.append(at);
            at += pattern.size();
        } else {
            ++at;
        }
    }
    return out;
}

// Every match start, overlapping ones included, for the first and last searches.
QList<qsizetype> naiveStarts(const QByteArray &line, const QByteArray &pattern, qsizetype from, qsizetype to,
                             bool matchCase, bool wholeWord)
{
    QList<qsizetype> out;
    if (pattern.isEmpty() || pattern.contains('\r') || pattern.contains('\n'))
        return out;
    from = qMax<qsizetype>(from, 0);
    to = qMin(to, line.size());
    for (qsizetype at = from; at + pattern.size() <= to; ++at) {
        if (matchesAt(line, pattern, at, matchCase, wholeWord))
            out.append(at);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // Byte 0: flags; bytes 1-2: range; byte 3: pattern length; then pattern and line.
    if (size < 4)
        return 0;
    const bool matchCase = data[0] & 1;
    const bool wholeWord = data[0] & 2;
    const size_t patternLength = qMin<size_t>(data[3] % 16, size - 4);
    const QByteArray pattern(reinterpret_cast<const char *>(data + 4), qsizetype(patternLength));
    const QByteArray line(reinterpret_cast<const char *>(data + 4 + patternLength), qsizetype(size - 4 - patternLength));
    const qsizetype from = qsizetype(data[1] % 64) - 8;
    const qsizetype to = data[0] & 4 ? line.size() : qsizetype(data[2]) - 8;

    // Character index -> UTF-8 position, one past the end included.
    QByteArray utf8;
    QList<qint64> offsets;
    for (const char c : line) {
        offsets.append(utf8.size());
        utf8 += cp1251::toUtf8(QByteArrayView(&c, 1));
    }
    offsets.append(utf8.size());
    const auto position = [&](qsizetype index) {
        return index < 0 ? qint64(index) : offsets[qMin(index, line.size())];
    };
    const auto indexOf = [&](qint64 pos) { return pos < 0 ? qsizetype(-1) : qsizetype(offsets.indexOf(pos)); };
    const qsizetype split = utf8.size() * (data[3] >> 4) / 15;
    const TextRuns runs{utf8.constData(), split, utf8.constData() + split, utf8.size() - split};

    TextFinder finder(pattern, matchCase, wholeWord);
    finder.chooseAnchor(runs, utf8.size() * (data[1] & 3) / 3);
    const qint64 first = position(from);
    const qint64 last = position(to);

    std::vector<qint64> found;
    finder.findAll(runs, first, last, found);
    QList<qsizetype> all;
    for (const qint64 at : found)
        all.append(indexOf(at));
    FUZZ_CHECK(all == naiveAll(line, pattern, from, to, matchCase, wholeWord));

    const QList<qsizetype> starts = naiveStarts(line, pattern, from, to, matchCase, wholeWord);
    FUZZ_CHECK(indexOf(finder.findFirst(runs, first, last)) == (starts.isEmpty() ? -1 : starts.first()));
    FUZZ_CHECK(indexOf(finder.findLast(runs, first, last)) == (starts.isEmpty() ? -1 : starts.last()));
    return 0;
}
