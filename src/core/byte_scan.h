#pragma once

#include <QtGlobal>
#include <cstdint>

// Scans over bytes sixteen at a time with SSE2 (always there on x86-64), elsewhere a
// machine word at a time; the break count thirty-two at a time where the processor has
// AVX2. The word versions are always built, so that the vector ones can be checked
// against them.
namespace byteScan {

// Line breaks among some bytes: CRs, LFs, and the CR LF pairs among them. The lines they
// end are lf + cr - pairs.
struct BreakCounts {
    qint64 cr = 0;
    qint64 lf = 0;
    qint64 pairs = 0;

    qint64 lines() const { return lf + cr - pairs; }
    friend bool operator==(const BreakCounts &, const BreakCounts &) = default;
};

// The offset of the first byte at or above 0x80 in p[0, n), n when there is none.
qsizetype findHigh(const char *p, qsizetype n);
// The offset of the first CR, LF or byte at or above 0x80 in p[0, n), n when there is none.
qsizetype findBreakOrHigh(const char *p, qsizetype n);
// The breaks whose first byte lies in text[from, to); a CR at to - 1 is a pair's when the
// text has an LF after it (text holds size bytes).
BreakCounts countBreaks(const char *text, qint64 size, qint64 from, qint64 to);

// How far p[0, n) runs on as ASCII and whole two-byte UTF-8 sequences (a lead byte
// C2..DF and a continuation byte), from a sequence's start: the offset of the first
// byte that is neither (n at the end), the two-byte sequences before it, and those of
// them that are Cyrillic (U+0400..U+04FF, lead bytes D0..D3).
struct TwoByteUtf8Run {
    qsizetype length = 0;
    qint64 sequences = 0;
    qint64 cyrillic = 0;
    friend bool operator==(const TwoByteUtf8Run &, const TwoByteUtf8Run &) = default;
};
TwoByteUtf8Run twoByteUtf8Run(const char *p, qsizetype n);

#if defined(__SSE2__)
namespace sse2 {
// The break count sixteen bytes at a time, where the one above takes thirty-two.
BreakCounts countBreaks(const char *text, qint64 size, qint64 from, qint64 to);
} // namespace sse2
#endif

namespace portable {
qsizetype findHigh(const char *p, qsizetype n);
qsizetype findBreakOrHigh(const char *p, qsizetype n);
BreakCounts countBreaks(const char *text, qint64 size, qint64 from, qint64 to);
TwoByteUtf8Run twoByteUtf8Run(const char *p, qsizetype n);
} // namespace portable

} // namespace byteScan
