#include "core/window_bounds.h"

#include <algorithm>

namespace {

// One side of the window: its length at most the desktop's, and its start moved as
// little as possible so that all of it lies on the desktop. 64-bit, so that no sum of
// saved values overflows.
void fitSide(qint64 &start, qint64 &length, qint64 minimum, qint64 low, qint64 extent)
{
    length = std::clamp<qint64>(length, std::min(minimum, extent), extent);
    start = std::clamp<qint64>(start, low, low + extent - length);
}

} // namespace

QRect saneWindowBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                       const QRect &desktop, QSize minimum)
{
    const qint64 minimumWidth = std::clamp(minimum.width(), kWindowMinimumSide, kWindowMaximumSide);
    const qint64 minimumHeight = std::clamp(minimum.height(), kWindowMinimumSide, kWindowMaximumSide);
    qint64 x = left, y = top;
    qint64 w = std::clamp<qint64>(width, minimumWidth, kWindowMaximumSide);
    qint64 h = std::clamp<qint64>(height, minimumHeight, kWindowMaximumSide);
    if (desktop.isEmpty())
        return QRect(int(std::clamp<qint64>(x, 0, kWindowMaximumSide)), int(std::clamp<qint64>(y, 0, kWindowMaximumSide)),
                     int(w), int(h));
    fitSide(x, w, minimumWidth, desktop.left(), desktop.width());
    fitSide(y, h, minimumHeight, desktop.top(), desktop.height());
    return QRect(int(x), int(y), int(w), int(h));
}
