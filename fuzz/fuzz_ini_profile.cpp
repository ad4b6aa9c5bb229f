// The INI profile reader and updater over arbitrary file contents: reading every key
// never fails, a value written reads back, and the rewritten text reads back the same.
#include "core/ini_profile.h"
#include "fuzz_check.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

QString scratchPath()
{
    // Saving syncs the file: on a memory file system that costs nothing.
    static const QString dir = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static const QString path = dir + QStringLiteral("/tavrilex-fuzz-ini-%1.ini").arg(getpid());
    static const bool removedAtExit = std::atexit([] { QFile::remove(scratchPath()); }) == 0;
    (void)removedAtExit;
    return path;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = scratchPath();
    writeFile(path, bytes);

    IniProfile profile(path);
    FUZZ_CHECK(profile.bytes() == bytes);
    // Sections named like the scheme files' attributes and the panel file's windows.
    const QStringList sections{QStringLiteral("Comment"), QStringLiteral("Key"), QStringLiteral("Form1"),
                               QStringLiteral("Main")};
    for (const QString &section : sections) {
        for (const QString &key : profile.keys(section)) {
            (void)profile.value(section, key);
            (void)profile.readInteger(section, key, 0);
        }
    }

    profile.writeInteger(QStringLiteral("Comment"), QStringLiteral("Foreground"), 0x123456);
    profile.writeString(QStringLiteral("Form1"), QStringLiteral("Left"), QStringLiteral("-17"));
    profile.writeInteger(QStringLiteral("Fuzz"), QStringLiteral("Style"), 5);
    FUZZ_CHECK(profile.readInteger(QStringLiteral("Comment"), QStringLiteral("Foreground"), -1) == 0x123456);
    FUZZ_CHECK(profile.readInteger(QStringLiteral("Form1"), QStringLiteral("Left"), 0) == -17);
    FUZZ_CHECK(profile.readInteger(QStringLiteral("Fuzz"), QStringLiteral("Style"), 0) == 5);

    QString error;
    FUZZ_CHECK(profile.save(&error));
    IniProfile reread(path);
    FUZZ_CHECK(reread.bytes() == profile.bytes());
    FUZZ_CHECK(reread.readInteger(QStringLiteral("Comment"), QStringLiteral("Foreground"), -1) == 0x123456);
    FUZZ_CHECK(reread.readInteger(QStringLiteral("Form1"), QStringLiteral("Left"), 0) == -17);
    FUZZ_CHECK(reread.readInteger(QStringLiteral("Fuzz"), QStringLiteral("Style"), 0) == 5);
    return 0;
}
