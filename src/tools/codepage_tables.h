#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

// Byte maps between the single-byte Cyrillic code pages: DOS (866), Windows (1251)
// and KOI8. Bytes below 0x80 never change; bytes without a place in a map pass through.
namespace codepage {

std::uint8_t dosToWindows(std::uint8_t byte);
std::uint8_t windowsToDos(std::uint8_t byte);
std::uint8_t koi8ToWindows(std::uint8_t byte);

// The whole text through one of the maps above; the length stays.
using ByteMap = std::uint8_t (*)(std::uint8_t);
QByteArray convert(QByteArrayView bytes, ByteMap map);

} // namespace codepage
