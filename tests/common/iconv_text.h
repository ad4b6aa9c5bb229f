#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// Bytes converted by the system's iconv, an implementation independent of the program's
// own tables; "<iconv failed: ...>" when iconv refuses them.
inline QByteArray iconv(const QByteArray &input, const QString &from, const QString &to)
{
    QProcess process;
    process.start(QStringLiteral("iconv"), {QStringLiteral("-f"), from, QStringLiteral("-t"), to});
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QByteArray("<iconv failed: ") + process.readAllStandardError() + '>';
    return process.readAllStandardOutput();
}

// Text in the code page that iconv calls codec.
inline QByteArray encoded(const QString &text, const char *codec)
{
    return iconv(text.toUtf8(), QStringLiteral("UTF-8"), QString::fromLatin1(codec));
}
