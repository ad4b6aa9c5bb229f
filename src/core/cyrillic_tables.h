#pragma once

#include <QString>
#include <cstdint>

// The Cyrillic encodings a text may come in, and the characters of the single-byte ones.
namespace cyrillic {

enum class Encoding { Utf8, Utf16LE, Utf16BE, Cp866, Koi8R, Koi8U, Iso8859_5, MacCyrillic, Windows1251 };
inline constexpr int kEncodingCount = 9;

// The name shown to the user ("UTF-8", "CP866", ...).
QString encodingName(Encoding encoding);

// The Unicode character of a byte of a single-byte encoding (Windows-1251 included).
char16_t singleByteChar(Encoding encoding, std::uint8_t byte);
bool isSingleByte(Encoding encoding);

} // namespace cyrillic
