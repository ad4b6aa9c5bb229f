#pragma once

#include <QString>

// The folder that holds settings.cfg, Panels.ini and Highlighters/ ("dir", ending in
// "/"), and whether it is the user's configuration folder. A copy of the program in a
// folder of its own that it may write to keeps them beside the executable; an installed
// copy keeps them in the user's configuration folder.
struct ProgramDirChoice {
    QString dir;
    bool perUser = false;
};

// A folder of the program's own (tests, benchmarks), as a copy beside its files.
ProgramDirChoice programDirAt(const QString &dir);
// The folder of this running program.
ProgramDirChoice runningProgramDir();

// The folder for an executable in exeDir. An installed copy (its default Highlighters/
// in the shared data folder beside bin/) or one in a folder it cannot write to uses
// configHome/tavrilex, which gets a copy of the default Highlighters/ when it has none.
ProgramDirChoice chooseProgramDir(const QString &exeDir, const QString &configHome);
