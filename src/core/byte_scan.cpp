/*
 * Scans raw bytes for the first one from 0x80 or the first line break, counts CR, LF and CR LF
 * pairs, and measures how far a text holds just ASCII and two-byte UTF-8. The portable versions
 * need no vector instructions. Where SSE2 is compiled in, the public functions go through the text
 * in vectors and leave the tail to the portable or bytewise code, and break counting moves up to
 * AVX2 if the processor has it. Otherwise they forward to the portable versions. Both ways must
 * give equal results, so a change to one rule belongs in each version.
 */
#include "core/byte_scan.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace byteScan {
namespace {

// Each constant repeats one byte eight times, so one operation tests all eight bytes of a word.
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
constexpr std::uint64_t kCrs = 0x0D0D0D0D0D0D0D0DULL;
constexpr std::uint64_t kLfs = 0x0A0A0A0A0A0A0A0AULL;

// Copies the bytes because p may have any alignment, which a cast to a word pointer would not
// allow.
std::uint64_t loadWord(const char *p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The high bit of exactly those bytes of word that are zero.
constexpr std::uint64_t zeroBytes(std::uint64_t word)
{
    // Adding 0x7F to the low seven bits carries into bit 7 unless they are all zero, and the sum
    // is at most 0xFE, so nothing spills into the next byte. A byte 0x00 gives 0x7F and inverts to
    // 0x80; 0x01 and 0x80 both give 0xFF and invert to 0. This exactness matters because
    // countBreaks counts the marks.
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// The place in memory of the first byte whose high bit is set in mask (not 0).
int firstMarked(std::uint64_t mask)
{
    // The first byte in memory is the lowest of the word on little-endian machines and the highest
    // on big-endian ones. On little-endian, a lowest mark at bit 23 gives 23 / 8 = 2, the third
    // byte.
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(mask) / 8;
    else
        return std::countl_zero(mask) / 8;
}

// The set bits of a 16-bit mask, without the library call that std::popcount becomes
// where the processor's instruction may not be assumed.
[[maybe_unused]] int bitCount16(unsigned x)
{
    // Adds neighbouring bits into pairs, then fours, then bytes. 0xFFFF goes through 0xAAAA,
    // 0x4444 and 0x0808 to 0x0810, whose low five bits are 16.
    x = x - ((x >> 1) & 0x5555);
    x = (x & 0x3333) + ((x >> 2) & 0x3333);
    x = (x + (x >> 4)) & 0x0F0F;
    return int((x + (x >> 8)) & 0x1F);
}

bool isBreakOrHigh(char c)
{
    return c == '\r' || c == '\n' || std::uint8_t(c) >= 0x80;
}

// Counts breaks in [from, to) of a text of size bytes. A pair belongs to its CR, and the LF may
// lie at or past to, so neighbouring ranges add up without losing or doubling a pair: in "a\r\nb",
// 0 to 2 gives one CR and one pair, and 2 to 4 one LF.
void countByBytes(const char *text, qint64 size, qint64 from, qint64 to, BreakCounts &counts)
{
    for (qint64 i = from; i < to; ++i) {
        if (text[i] == '\r') {
            ++counts.cr;
            counts.pairs += i + 1 < size && text[i + 1] == '\n';
        } else if (text[i] == '\n') {
            ++counts.lf;
        }
    }
}

} // namespace

namespace portable {

qsizetype findHigh(const char *p, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        if (const std::uint64_t high = loadWord(p + i) & kHighs)
            return i + firstMarked(high);
    }
    // Fewer than eight bytes remain; when none is high, i ends at n, which means nothing was
    // found.
    while (i < n && std::uint8_t(p[i]) < 0x80)
        ++i;
    return i;
}

qsizetype findBreakOrHigh(const char *p, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        const std::uint64_t word = loadWord(p + i);
        // The XOR turns a matching CR or LF into zero, so all three kinds of hit end up as bit 7
        // of their byte.
        const std::uint64_t marked = (word & kHighs) | zeroBytes(word ^ kCrs) | zeroBytes(word ^ kLfs);
        if (marked)
            return i + firstMarked(marked);
    }
    while (i < n && !isBreakOrHigh(p[i]))
        ++i;
    return i;
}

BreakCounts countBreaks(const char *text, qint64 size, qint64 from, qint64 to)
{
    BreakCounts counts;
    qint64 i = from;
    // The load at i + 1 reads up to byte i + 8, hence the second condition. With size and to both
    // 16, only the first word is taken here and the last eight bytes go to countByBytes.
    for (; i + 8 <= to && i + 9 <= size; i += 8) {
        const std::uint64_t word = loadWord(text + i);
        const std::uint64_t crs = zeroBytes(word ^ kCrs);
        const std::uint64_t nextLfs = zeroBytes(loadWord(text + i + 1) ^ kLfs);
        counts.cr += std::popcount(crs);
        counts.lf += std::popcount(zeroBytes(word ^ kLfs));
        // nextLfs is read one byte later, so its mark sits in the same place as the CR that the LF
        // follows.
        counts.pairs += std::popcount(crs & nextLfs);
    }
    countByBytes(text, size, i, to, counts);
    return counts;
}

TwoByteUtf8Run twoByteUtf8Run(const char *p, qsizetype n)
{
    TwoByteUtf8Run run;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(p);
    qsizetype i = 0;
    while (i < n) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // Leads 0xC0 and 0xC1 could only start overlong forms. A sequence cut off by the end also
        // stops the run, so length covers whole sequences only: 41 D0 96 E2 gives length 3 and one
        // sequence.
        if (b < 0xC2 || b > 0xDF || i + 1 >= n || (bytes[i + 1] & 0xC0) != 0x80)
            break;
        ++run.sequences;
        // Leads 0xD0 to 0xD3 cover U+0400 to U+04FF, the Cyrillic block.
        run.cyrillic += b >= 0xD0 && b <= 0xD3;
        i += 2;
    }
    run.length = i;
    return run;
}

} // namespace portable

#if defined(__SSE2__)

qsizetype findHigh(const char *p, qsizetype n)
{
    qsizetype i = 0;
    // Four vectors a round while the text goes on; the place is found only in the round
    // that holds it.
    for (; i + 64 <= n; i += 64) {
        const auto *at = reinterpret_cast<const __m128i *>(p + i);
        const __m128i a = _mm_loadu_si128(at);
        const __m128i b = _mm_loadu_si128(at + 1);
        const __m128i c = _mm_loadu_si128(at + 2);
        const __m128i d = _mm_loadu_si128(at + 3);
        // The OR keeps bit 7 of any high byte in the four vectors. Breaking leaves i at the start
        // of the round, so the next loop looks through it again.
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0)
            break;
    }
    for (; i + 16 <= n; i += 16) {
        if (const int mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i))))
            return i + std::countr_zero(unsigned(mask));
    }
    return i + portable::findHigh(p + i, n - i);
}

qsizetype findBreakOrHigh(const char *p, qsizetype n)
{
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    qsizetype i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf));
        // movemask takes only bit 7 of each byte, so x itself can be merged in to report high
        // bytes beside the matches.
        if (const int mask = _mm_movemask_epi8(_mm_or_si128(breaks, x)))
            return i + std::countr_zero(unsigned(mask));
    }
    return i + portable::findBreakOrHigh(p + i, n - i);
}

namespace sse2 {

BreakCounts countBreaks(const char *text, qint64 size, qint64 from, qint64 to)
{
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    const auto sum = [zero](__m128i counters) {
        // Yields one sum for each eight-byte half, which are then added together.
        const __m128i sums = _mm_sad_epu8(counters, zero);
        return qint64(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    };
    BreakCounts counts;
    qint64 i = from;
    // A block is looked at with the byte after it, so it ends a byte before the text does.
    const qint64 limit = qMin(to, size - 1);
    // Byte counters (each compare is 0 or -1) are added up before any can overflow.
    while (limit - i >= 16) {
        // A counter gains at most 1 a block, so 255 blocks still fit in a byte, while a 256th
        // could wrap it to 0.
        const qint64 blocks = qMin<qint64>((limit - i) / 16, 255);
        __m128i crs = zero;
        __m128i lfs = zero;
        __m128i pairs = zero;
        for (qint64 block = 0; block < blocks; ++block, i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + 1));
            const __m128i isCr = _mm_cmpeq_epi8(x, cr);
            // A match is -1, so subtracting it adds one.
            crs = _mm_sub_epi8(crs, isCr);
            lfs = _mm_sub_epi8(lfs, _mm_cmpeq_epi8(x, lf));
            pairs = _mm_sub_epi8(pairs, _mm_and_si128(isCr, _mm_cmpeq_epi8(next, lf)));
        }
        counts.cr += sum(crs);
        counts.lf += sum(lfs);
        counts.pairs += sum(pairs);
    }
    // Also takes the last byte of the text, which the vector loop leaves out for want of a byte
    // after it.
    countByBytes(text, size, i, to, counts);
    return counts;
}

} // namespace sse2

#if defined(__GNUC__) && defined(__x86_64__)
#define BYTE_SCAN_AVX2 1
namespace {

// The target attribute allows AVX2 in this function alone, so it may run only after the processor
// check in countBreaks.
__attribute__((target("avx2"))) qint64 byteSum(__m256i counters)
{
    const __m256i sums = _mm256_sad_epu8(counters, _mm256_setzero_si256());
    return qint64(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) + _mm256_extract_epi64(sums, 2) +
                  _mm256_extract_epi64(sums, 3));
}

// The same as the SSE2 count, thirty-two bytes a round.
__attribute__((target("avx2"))) BreakCounts countBreaksAvx2(const char *text, qint64 size, qint64 from, qint64 to)
{
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i zero = _mm256_setzero_si256();
    qint64 i = from;
    const qint64 limit = qMin(to, size - 1);
    BreakCounts counts;
    while (limit - i >= 32) {
        const qint64 blocks = qMin<qint64>((limit - i) / 32, 255);
        __m256i crs = zero;
        __m256i lfs = zero;
        __m256i pairs = zero;
        for (qint64 block = 0; block < blocks; ++block, i += 32) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + i));
            const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + i + 1));
            const __m256i isCr = _mm256_cmpeq_epi8(x, cr);
            crs = _mm256_sub_epi8(crs, isCr);
            lfs = _mm256_sub_epi8(lfs, _mm256_cmpeq_epi8(x, lf));
            pairs = _mm256_sub_epi8(pairs, _mm256_and_si256(isCr, _mm256_cmpeq_epi8(next, lf)));
        }
        counts.cr += byteSum(crs);
        counts.lf += byteSum(lfs);
        counts.pairs += byteSum(pairs);
    }
    // The rest starts at i but keeps the full size, so a CR just before to still sees its LF. With
    // size and to both 100, three blocks reach 96 and the last four bytes are counted singly.
    const BreakCounts rest = sse2::countBreaks(text, size, i, to);
    counts.cr += rest.cr;
    counts.lf += rest.lf;
    counts.pairs += rest.pairs;
    return counts;
}

} // namespace
#endif

BreakCounts countBreaks(const char *text, qint64 size, qint64 from, qint64 to)
{
#if defined(BYTE_SCAN_AVX2)
    // The processor is asked once, on the first call.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return countBreaksAvx2(text, size, from, to);
#endif
    return sse2::countBreaks(text, size, from, to);
}

TwoByteUtf8Run twoByteUtf8Run(const char *p, qsizetype n)
{
    // The bytes of [lo, hi], compared as unsigned.
    const auto inRange = [](__m128i x, std::uint8_t lo, std::uint8_t hi) {
        // SSE2 has no unsigned byte comparison, so a byte is in range when the minimum leaves it
        // unchanged. For 0xC2 to 0xDF the width is 0x1D: 0xD0 shifts to 0x0E and stays, while 0x41
        // wraps to 0x7F and is cut to 0x1D.
        const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(char(lo)));
        return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(char(hi - lo))), shifted);
    };
    const __m128i topBits = _mm_set1_epi8(char(0xC0));
    const __m128i continuation = _mm_set1_epi8(char(0x80));
    TwoByteUtf8Run run;
    qsizetype i = 0;
    // Sixteen bytes hold whole sequences when every high byte is a lead or a continuation
    // and the continuations are exactly the places after the leads; a lead in the last
    // place is left to the next round, which starts there.
    while (i + 16 <= n) {
        _mm_prefetch(p + i + 1024, _MM_HINT_T0);  // often the first read of the text
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const unsigned high = unsigned(_mm_movemask_epi8(x));
        if (high == 0) {
            i += 16;
            continue;
        }
        const unsigned leads = unsigned(_mm_movemask_epi8(inRange(x, 0xC2, 0xDF)));
        const unsigned follows = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(x, topBits), continuation)));
        const unsigned whole = leads & 0x7FFF;
        // A stray continuation in the first place sets bit 0 of follows, which whole << 1 cannot
        // have. On a mismatch the portable code rereads the block and finds the exact end of the
        // run.
        if ((leads | follows) != high || follows != whole << 1)
            break;
        // Counting whole instead of leads keeps a lead in the last place from being counted again
        // next round.
        run.sequences += bitCount16(whole);
        run.cyrillic += bitCount16(unsigned(_mm_movemask_epi8(inRange(x, 0xD0, 0xD3))) & whole);
        // With leads 0x8001 the step is 15, so the next block begins at the lead in the last
        // place.
        i += 16 - qsizetype(leads >> 15);
    }
    const TwoByteUtf8Run rest = portable::twoByteUtf8Run(p + i, n - i);
    run.length = i + rest.length;
    run.sequences += rest.sequences;
    run.cyrillic += rest.cyrillic;
    return run;
}

#else

TwoByteUtf8Run twoByteUtf8Run(const char *p, qsizetype n) { return portable::twoByteUtf8Run(p, n); }
qsizetype findHigh(const char *p, qsizetype n) { return portable::findHigh(p, n); }
qsizetype findBreakOrHigh(const char *p, qsizetype n) { return portable::findBreakOrHigh(p, n); }
BreakCounts countBreaks(const char *text, qint64 size, qint64 from, qint64 to)
{
    return portable::countBreaks(text, size, from, to);
}

#endif

} // namespace byteScan
