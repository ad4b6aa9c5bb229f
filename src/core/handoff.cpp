/*
 * Turns a list of paths into one string and one framed byte message, and back. Paths go through
 * buildHandOffList and encodeHandOffMessage on the way out, and through decodeHandOffMessage and
 * cutHandOffList on the way in. Nothing is kept between calls, so whoever collects bytes passes
 * the whole buffer from its first byte each time.
 */
#include "core/handoff.h"

#include <QDir>
#include <QStringDecoder>
#include <QtEndian>

namespace {
constexpr char kTag[4] = {'T', 'V', 'X', '1'};
constexpr int kHeaderSize = 8;
}

QString buildHandOffList(const QStringList &paths)
{
    QString list;
    for (const QString &path : paths)
        list += path + u';';
    return list;
}

QStringList cutHandOffList(const QString &list)
{
    QStringList parts;
    QStringView rest(list);
    while (!rest.isEmpty()) {
        const qsizetype semicolon = rest.indexOf(u';');
        if (semicolon < 0) {
            // Text after the last semicolon is an entry too, but a closing semicolon adds none:
            // "a;b;" gives a and b, "a;;b" an empty entry between them.
            parts.append(rest.toString());
            break;
        }
        parts.append(rest.left(semicolon).toString());
        rest = rest.mid(semicolon + 1);
    }
    return parts;
}

QStringList absolutePaths(const QStringList &paths, const QString &dir)
{
    const QDir base(dir);
    QStringList result;
    result.reserve(paths.size());
    for (const QString &path : paths)
        result.append(QDir::isAbsolutePath(path) ? path : QDir::cleanPath(base.absoluteFilePath(path)));
    return result;
}

QByteArray encodeHandOffMessage(const QString &list)
{
    const QByteArray payload = list.toUtf8();
    QByteArray message(kHeaderSize, '\0');
    std::copy(std::begin(kTag), std::end(kTag), message.begin());
    qToBigEndian<quint32>(quint32(payload.size()), message.data() + 4);
    return message + payload;
}

std::optional<QString> decodeHandOffMessage(const QByteArray &buffer, bool *malformed)
{
    *malformed = false;
    // Compares just the bytes present, so a wrong tag shows before the header is complete.
    const qsizetype tagBytes = std::min<qsizetype>(buffer.size(), 4);
    if (!std::equal(buffer.begin(), buffer.begin() + tagBytes, std::begin(kTag))) {
        *malformed = true;
        return std::nullopt;
    }
    if (buffer.size() < kHeaderSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData() + 4);
    // A huge length is refused at once instead of being waited for; bytes beyond the message are
    // malformed too.
    if (length > quint32(kHandOffMaxBytes) || buffer.size() > kHeaderSize + qsizetype(length)) {
        *malformed = true;
        return std::nullopt;
    }
    if (buffer.size() < kHeaderSize + qsizetype(length))
        return std::nullopt;

    const QByteArrayView payload(buffer.constData() + kHeaderSize, length);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in this conversion, so hasError means something only after it.
    QString list = utf8(payload);
    if (utf8.hasError() || payload.contains('\0')) {
        *malformed = true;
        return std::nullopt;
    }
    return list;
}
