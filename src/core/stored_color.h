#pragma once

#include <cstdint>
#include <optional>

// A stored colour: high byte 0x00 is RGB with red in the lowest byte, high byte 0xFF a
// system colour whose number is in the low byte, 0x1FFFFFFF "no colour".
using StoredColor = std::int32_t;

inline constexpr StoredColor clNone = 0x1FFFFFFF;
inline constexpr StoredColor clBlack = 0x00000000;
inline constexpr StoredColor clWhite = 0x00FFFFFF;
inline constexpr StoredColor clGray = 0x00808080;
inline constexpr StoredColor clSystem(int index) { return StoredColor(0xFF000000u | unsigned(index)); }
inline constexpr StoredColor clWindow = clSystem(5);
inline constexpr StoredColor clWindowText = clSystem(8);
inline constexpr StoredColor clHighlight = clSystem(13);
inline constexpr StoredColor clHighlightText = clSystem(14);
inline constexpr StoredColor clBtnFace = clSystem(15);

inline constexpr StoredColor rgbColor(int r, int g, int b) { return StoredColor(r | (g << 8) | (b << 16)); }

// The colour to paint with as 0xRRGGBB; nothing for clNone or anything unknown.
std::optional<std::uint32_t> resolveRgb(StoredColor color);
