#include "settings/window_bounds.h"

#include <algorithm>

namespace {

// How much of the window's top edge must lie on the desktop to grab it.
constexpr qint64 kGrabWidth = 60;
constexpr qint64 kGrabHeight = 20;

// start moved as little as possible so that [start, start + length) shares at least
// overlap units with [low, high); 64-bit so that no sum of saved values overflows.
qint64 keepOverlap(qint64 start, qint64 length, qint64 low, qint64 high, qint64 overlap)
{
    overlap = std::min({overlap, length, high - low});
    return std::clamp(start, low + overlap - length, std::max(low + overlap - length, high - overlap));
}

} // namespace

QRect saneWindowBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                       const QRect &desktop)
{
    const qint64 w = std::clamp<qint64>(width, kWindowMinimumSide, kWindowMaximumSide);
    const qint64 h = std::clamp<qint64>(height, kWindowMinimumSide, kWindowMaximumSide);
    if (desktop.isEmpty())
        return QRect(int(std::clamp<qint64>(left, 0, kWindowMaximumSide)),
                     int(std::clamp<qint64>(top, 0, kWindowMaximumSide)), int(w), int(h));
    const qint64 x = keepOverlap(left, w, desktop.left(), qint64(desktop.right()) + 1, kGrabWidth);
    // The top edge itself must be on the desktop, not only some of the window below it.
    const qint64 y = keepOverlap(top, kGrabHeight, desktop.top(), qint64(desktop.bottom()) + 1, kGrabHeight);
    return QRect(int(x), int(y), int(w), int(h));
}
