#include "core/wide_position.h"

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kWrap = qint64(1) << 32;

} // namespace

qint64 widenPosition(int truncated, qint64 near)
{
    const qint64 low = qint64(quint32(truncated));
    // The candidate in near's block of 4 GB, then the one of the neighbouring block
    // that lies closer to near.
    qint64 position = (qMax<qint64>(near, 0) & ~(kWrap - 1)) | low;
    if (position - near > kWrap / 2 && position >= kWrap)
        position -= kWrap;
    else if (near - position > kWrap / 2)
        position += kWrap;
    return position;
}

qint64 widenLength(int truncated) { return qint64(quint32(truncated)); }

int saturateToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

qint64 documentMemoryEstimate(qint64 fileSize, qint64 sampleBytes, qint64 sampleUtf8)
{
    if (fileSize <= 0)
        return 0;
    // Without a sample, the worst case: every byte a two-byte character.
    const double ratio = sampleBytes > 0 ? double(sampleUtf8) / double(sampleBytes) : 2.0;
    // A few per cent for the line index and the text's growth room.
    return qint64(double(fileSize) * ratio * 1.04) + (1 << 20);
}

bool documentFits(qint64 needed, qint64 available)
{
    return available < 0 || needed <= available / 10 * 9;
}
