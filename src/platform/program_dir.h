#pragma once

#include <QString>

// The folder that holds settings.cfg, Panels.ini and Highlighters/, ending in "/".
// It is the executable's folder unless a test has pointed it elsewhere.
QString programDir();
void setProgramDir(const QString &dir);
