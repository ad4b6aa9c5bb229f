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

// Straight between Windows-1251 bytes and UTF-8, without a QString in between.
QByteArray toUtf8(QByteArrayView bytes);
// Characters without a Windows-1251 form, and malformed UTF-8, become replacement.
QByteArray fromUtf8(QByteArrayView utf8, char replacement = '?');
// True when every character of utf8 is well-formed and has a Windows-1251 form.
bool isRepresentable(QByteArrayView utf8);

// Case and letter rules of the code page: Latin, Cyrillic with Ё/ё, and the Serbian,
// Macedonian, Ukrainian and Belarusian letters. Bytes without a case partner stay.
std::uint8_t toUpper(std::uint8_t byte);
std::uint8_t toLower(std::uint8_t byte);
QByteArray toUpper(QByteArrayView bytes);
QByteArray toLower(QByteArrayView bytes);
bool isAlpha(std::uint8_t byte);
bool isAlnum(std::uint8_t byte);

} // namespace cp1251
