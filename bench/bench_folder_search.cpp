// One folder search as "Поиск в файлах" runs it, on all cores: prints the seconds, the
// matches, the files with matches, the files searched and those skipped.
// Usage: bench_folder_search FOLDER TEXT [whole-word] [match-case]
// TEXT is taken from the command line as UTF-8 and searched as Windows-1251.

#include "core/cp1251.h"
#include "core/folder_search.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_folder_search FOLDER TEXT [whole-word] [match-case]\n");
        return 2;
    }
    FolderSearchQuery query;
    query.folder = args[1];
    query.text = cp1251::encode(args[2]);
    query.wholeWord = args.contains(QStringLiteral("whole-word"));
    query.matchCase = args.contains(QStringLiteral("match-case"));
    std::atomic<bool> stop{false};
    qint64 lines = 0;
    const FolderSearchTotals totals = searchFolder(query, [&](FileMatches &&file) { lines += qint64(file.lines.size()); }, stop);
    std::printf("%.3f s: %lld matches on %lld lines in %lld files (%lld searched, %lld skipped)\n", totals.seconds,
                static_cast<long long>(totals.matches), static_cast<long long>(lines),
                static_cast<long long>(totals.filesMatched), static_cast<long long>(totals.filesSearched),
                static_cast<long long>(totals.skipped));
    return 0;
}
