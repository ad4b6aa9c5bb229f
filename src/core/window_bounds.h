#pragma once

#include <QRect>
#include <cstdint>

// The window's outer bounds as settings.cfg gives them, brought within reach on a
// desktop whose usable area is desktop: each side at least the window's minimum (and
// never under kWindowMinimumSide pixels) and at most the desktop's, and the window moved as little as possible so that all of
// it, title bar and its buttons included, lies on the desktop. Bounds that already do
// stay. With no desktop known, each side is kept between the minimum and maximum.
inline constexpr int kWindowMinimumSide = 100;
inline constexpr int kWindowMaximumSide = 16384;

QRect saneWindowBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                       const QRect &desktop, QSize minimum = {});
