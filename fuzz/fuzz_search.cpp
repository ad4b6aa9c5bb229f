// The line matcher against a plain reference: every position is tried in turn, folded
// with the code page's lower case, with the word test written out. Both must give the
// same first, last and all matches over the same range.
#include "fuzz_check.h"
#include "platform/cp1251.h"
#include "platform/search_engine.h"

#include <QList>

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

    LineMatcher matcher(pattern, matchCase, wholeWord);
    matcher.setLine(line);

    QList<qsizetype> all;
    matcher.findAll(from, to, all);
    FUZZ_CHECK(all == naiveAll(line, pattern, from, to, matchCase, wholeWord));

    const QList<qsizetype> starts = naiveStarts(line, pattern, from, to, matchCase, wholeWord);
    FUZZ_CHECK(matcher.findFirst(from, to) == (starts.isEmpty() ? -1 : starts.first()));
    FUZZ_CHECK(matcher.findLast(from, to) == (starts.isEmpty() ? -1 : starts.last()));
    return 0;
}
