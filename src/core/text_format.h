#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The texts the insertion commands put into a document.
namespace textformat {

// The date and time patterns of the insertion commands.
inline const QString kDatePattern = QStringLiteral("D:M:Y");
inline const QString kTimePattern = QStringLiteral("h:m:s");

// Decimal digits of number, with one "0" in front below 10.
QString formatNumber(int number);
// Replaces the first occurrence of each letter of "YMWDhms" (year, month, day of week
// with 0 = Sunday, day, hour, minute, second) by that field of time.
QString formatTime(const QString &pattern, const QDateTime &time);

} // namespace textformat
