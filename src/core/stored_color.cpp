#include "core/stored_color.h"

#include <iterator>

namespace {

// Fixed values for the system colours, those of the common Windows 7 desktop scheme the
// designed look was made with; they do not follow the desktop theme.
std::optional<std::uint32_t> systemColor(int index)
{
    static const std::uint32_t table[] = {
        0xC8C8C8, // 0 scroll bar
        0x000000, // 1 background
        0x99B4D1, // 2 active caption
        0xBFCDDB, // 3 inactive caption
        0xF0F0F0, // 4 menu
        0xFFFFFF, // 5 window
        0x000000, // 6 window frame
        0x000000, // 7 menu text
        0x000000, // 8 window text
        0x000000, // 9 caption text
        0xB4B4B4, // 10 active border
        0xF4F7FC, // 11 inactive border
        0xABABAB, // 12 app workspace
        0x3399FF, // 13 highlight
        0xFFFFFF, // 14 highlight text
        0xF0F0F0, // 15 button face
        0xA0A0A0, // 16 button shadow
        0x6D6D6D, // 17 gray text
        0x000000, // 18 button text
        0x434E54, // 19 inactive caption text
        0xFFFFFF, // 20 button highlight
        0x696969, // 21 3D dark shadow
        0xE3E3E3, // 22 3D light
        0x000000, // 23 info text
        0xFFFFE1, // 24 info background
        0xB5B5B5, // 25 unused
        0x0066CC, // 26 hot light
        0xB9D1EA, // 27 gradient active caption
        0xD7E4F2, // 28 gradient inactive caption
        0x3399FF, // 29 menu highlight
        0xF0F0F0, // 30 menu bar
    };
    if (index < 0 || index >= int(std::size(table)))
        return std::nullopt;
    return table[index];
}

} // namespace

std::optional<std::uint32_t> resolveRgb(StoredColor color)
{
    const auto bits = std::uint32_t(color);
    switch (bits >> 24) {
    case 0x00:
        return (bits & 0xFF) << 16 | (bits & 0xFF00) | (bits >> 16 & 0xFF);
    case 0xFF:
        return systemColor(int(bits & 0xFF));
    default:
        return std::nullopt;
    }
}
