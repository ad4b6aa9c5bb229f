/*
 * Decides which folder holds the program's settings: the executable's own, or one under the
 * configuration folder, which is then created and given the default highlighters. programDirAt
 * skips that choice. Each result passes through withSlash, so file names can be appended directly.
 */
#include "core/program_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef TAVRILEX_DATA_FROM_BIN
// Relative to the executable's folder: from /usr/bin it leads to /usr/share/tavrilex. It must be a
// string literal, since it is joined to "/Highlighters" at compile time.
#define TAVRILEX_DATA_FROM_BIN "../share/tavrilex"
#endif

namespace {

QString withSlash(const QString &dir)
{
    QString result = QDir::fromNativeSeparators(dir);
    if (!result.endsWith(u'/'))
        result += u'/';
    return result;
}

// Copies the files of the default folder; a failure leaves the schemes to their
// built-in values, which is what a missing folder means anyway.
void copyFolder(const QString &from, const QString &to)
{
    const QDir source(from);
    if (!source.exists() || !QDir().mkpath(to))
        return;
    for (const QString &name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), QDir(to).filePath(name));
}

} // namespace

ProgramDirChoice chooseProgramDir(const QString &exeDir, const QString &configHome)
{
    const QString installedDefaults =
        QDir::cleanPath(QDir(exeDir).filePath(QStringLiteral(TAVRILEX_DATA_FROM_BIN "/Highlighters")));
    const bool installed = QFileInfo(installedDefaults).isDir();
    // An installed copy goes per user even if its folder is writable, as it may be for root.
    if (!installed && QFileInfo(exeDir).isWritable())
        return {withSlash(exeDir), false};

    const QString dir = QDir(configHome).filePath(QStringLiteral("tavrilex"));
    QDir().mkpath(dir);
    const QString highlighters = QDir(dir).filePath(QStringLiteral("Highlighters"));
    // Only a missing folder is filled, so files the user changed or deleted there stay that way.
    if (!QFileInfo::exists(highlighters))
        copyFolder(installed ? installedDefaults : QDir(exeDir).filePath(QStringLiteral("Highlighters")),
                   highlighters);
    return {withSlash(dir), true};
}

ProgramDirChoice programDirAt(const QString &dir)
{
    return {withSlash(dir), false};
}

ProgramDirChoice runningProgramDir()
{
    // The QCoreApplication object must exist by now: applicationDirPath() depends on it.
    return chooseProgramDir(QCoreApplication::applicationDirPath(),
                            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}
