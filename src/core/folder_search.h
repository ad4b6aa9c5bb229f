#pragma once

#include "core/cyrillic_tables.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// A search for one text in every file of a folder tree. Each file is read as
// Windows-1251 unless the recognition at open would offer to convert it (a byte-order
// mark, valid UTF-8 with Cyrillic, CP866, KOI8-R or ISO 8859-5 statistics); then it is
// searched in that encoding. Matching is the find page's: the code page's case pairs
// (Ё/ё included) and its whole-word rule. Depends on QtCore only.

struct FolderSearchQuery {
    QString folder;
    QByteArray text;              // Windows-1251
    QString masks = QStringLiteral("*.*");  // "*.*": every file; else a list split by ";"
    bool wholeWord = false;
    bool matchCase = false;
    bool subfolders = true;
    qint64 matchLimit = 100000;   // the search stops once it has this many matches
    int threads = 0;              // 0: one per core
};

// One line with at least one match.
struct LineMatch {
    qint64 line = 0;              // 0-based
    QString text;                 // the line as shown, cut around its first match when long
    QList<QPair<int, int>> marks; // the matches in text: start and length in characters
    int matchCount = 0;           // every match of the line, shown or not
    // The first match in characters of the line as decoded from the file's encoding.
    qint64 column = 0;
    qint64 length = 0;
    // The first match in bytes of the line as the file's bytes read as Windows-1251:
    // where it is in a document opened without converting; -1 when not known.
    qint64 rawColumn = -1;
    qint64 rawLength = 0;
};

struct FileMatches {
    QString path;                 // absolute
    QString relativePath;         // to the searched folder
    std::optional<cyrillic::Encoding> encoding;  // nothing: read as Windows-1251
    std::vector<LineMatch> lines;
};

struct FolderSearchTotals {
    qint64 matches = 0;
    qint64 filesMatched = 0;
    qint64 filesSearched = 0;
    qint64 skipped = 0;          // binary, unreadable, too big, loops
    bool limitReached = false;
    bool stopped = false;         // stop was asked for
    double seconds = 0;
};

// Runs the search on worker threads and returns when it is done or stopped. found is
// called once for each file with matches, from the workers, one call at a time.
// Setting stop ends the search within a fraction of a second.
FolderSearchTotals searchFolder(const FolderSearchQuery &query,
                                const std::function<void(FileMatches &&)> &found,
                                const std::atomic<bool> &stop);
