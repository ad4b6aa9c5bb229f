#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>

// Windows-1251, exact in both directions: every byte maps to a distinct character
// (the unassigned byte 0x98 to U+0098), so any bytes survive a round trip.
namespace cp1251 {

char16_t toUnicode(std::uint8_t byte);
// The byte for a character, or -1 when Windows-1251 has no form for it.
int fromUnicode(char32_t ch);

QString decode(QByteArrayView bytes);
// Characters without a Windows-1251 form become replacement.
QByteArray encode(QStringView text, char replacement = '?');

} // namespace cp1251
