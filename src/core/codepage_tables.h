#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>

// Byte maps between the single-byte Cyrillic code pages: DOS (866), Windows (1251)
// and KOI8. Bytes below 0x80 never change; bytes without a place in a map pass through.
namespace codepage {

std::uint8_t dosToWindows(std::uint8_t byte);
std::uint8_t windowsToDos(std::uint8_t byte);
std::uint8_t koi8ToWindows(std::uint8_t byte);

using ByteMap = std::uint8_t (*)(std::uint8_t);
// One of the maps above laid out as a table of all 256 bytes.
std::array<std::uint8_t, 256> table(ByteMap map);
// The whole text through one of the maps above; the length stays.
QByteArray convert(QByteArrayView bytes, ByteMap map);

} // namespace codepage
