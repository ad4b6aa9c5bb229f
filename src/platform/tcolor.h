#pragma once

#include <QColor>
#include <cstdint>

// A stored colour: high byte 0x00 is RGB with red in the lowest byte, high byte 0xFF a
// system colour whose number is in the low byte, 0x1FFFFFFF "no colour".
using TColor = std::int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clGray = 0x00808080;
inline constexpr TColor clSystem(int index) { return TColor(0xFF000000u | unsigned(index)); }
inline constexpr TColor clWindow = clSystem(5);
inline constexpr TColor clWindowText = clSystem(8);
inline constexpr TColor clHighlight = clSystem(13);
inline constexpr TColor clHighlightText = clSystem(14);
inline constexpr TColor clBtnFace = clSystem(15);

inline constexpr TColor rgbColor(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

// The colour to paint with; clNone (or anything unknown) gives an invalid QColor.
QColor resolveColor(TColor color);
