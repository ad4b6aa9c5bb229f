#pragma once

#include <QByteArray>
#include <QFile>

// A figure of this process's /proc status in MB, -1 when it cannot be read.
inline long statusMegabytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLong() / 1024;
    }
    return -1;
}

// Peak resident memory of this process since the last reset, in MB (Linux /proc).
inline long peakMegabytes()
{
    return statusMegabytes("VmHWM:");
}

// Resident memory of this process now, in MB.
inline long residentMegabytes()
{
    return statusMegabytes("VmRSS:");
}

// Starts a new peak measurement from the current resident size.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
