#pragma once

#include <QString>

// The folder that holds settings.cfg, Panels.ini and Highlighters/, ending in "/".
// A copy of the program in a folder of its own that it may write to keeps them beside
// the executable; an installed copy keeps them in the user's configuration folder.
QString programDir();
// True when programDir() is the user's configuration folder.
bool programDirIsPerUser();
// Points the program at another folder (tests), as a copy beside its files.
void setProgramDir(const QString &dir);

struct ProgramDirChoice {
    QString dir;
    bool perUser = false;
};

// The folder for an executable in exeDir. An installed copy (its default Highlighters/
// in the shared data folder beside bin/) or one in a folder it cannot write to uses
// configHome/tavrilex, which gets a copy of the default Highlighters/ when it has none.
ProgramDirChoice chooseProgramDir(const QString &exeDir, const QString &configHome);
