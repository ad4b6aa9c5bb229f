#pragma once

#include <QRect>
#include <cstdint>

// The window's outer bounds as settings.cfg gives them, brought into sane ranges for a
// desktop whose usable area is desktop: each side at least kMinimum and at most
// kMaximum pixels, and the window placed so that a strip of its top edge (where it is
// grabbed to move it) lies on the desktop. Values that already satisfy this stay.
QRect saneWindowBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                       const QRect &desktop);

inline constexpr int kWindowMinimumSide = 100;
inline constexpr int kWindowMaximumSide = 16384;
