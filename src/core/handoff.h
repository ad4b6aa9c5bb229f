#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The hand-off list: every path followed by ";" ("a;b;"), empty with no paths.
QString buildHandOffList(const QStringList &paths);
// Cuts a hand-off list at ";" into its entries, in order ("a;b" gives a and b).
QStringList cutHandOffList(const QString &list);

// Relative paths made absolute against dir; absolute paths stay as written.
QStringList absolutePaths(const QStringList &paths, const QString &dir);

// The message that carries a hand-off list between two processes: a 4-byte tag, a
// 4-byte big-endian length and the list as UTF-8.
QByteArray encodeHandOffMessage(const QString &list);

// Reads one message from the front of buffer. Returns the list once the message is
// complete; nullopt while more bytes are needed. malformed is set, and nothing is
// returned, when the bytes cannot be a message (wrong tag, too long, bad UTF-8, NUL).
std::optional<QString> decodeHandOffMessage(const QByteArray &buffer, bool *malformed);

inline constexpr char kHandOffAck = 0x06;
inline constexpr int kHandOffMaxBytes = 16 * 1024 * 1024;
