/*
 * Keeps the program's folder with "/" separators and a closing slash, taking the executable's
 * folder while none is set.
 */
#include "platform/program_dir.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString g_programDir;
}

QString programDir()
{
    if (g_programDir.isEmpty())
        setProgramDir(QCoreApplication::applicationDirPath());
    return g_programDir;
}

void setProgramDir(const QString &dir)
{
    g_programDir = QDir::fromNativeSeparators(dir);
    if (!g_programDir.endsWith(u'/'))
        g_programDir += u'/';
}
