#pragma once

#include "core/stored_color.h"

#include <QColor>

// The colour to paint a stored colour with; clNone (or anything unknown) gives an
// invalid QColor.
inline QColor resolveColor(StoredColor color)
{
    const std::optional<std::uint32_t> rgb = resolveRgb(color);
    return rgb ? QColor::fromRgb(*rgb) : QColor();
}
