// What looking at the open documents' files costs: 31 files unchanged (one stat each, as
// on every activation of the window), and a file written back with the same bytes
// (status changed, so its bytes are hashed and compared), at the sizes given.
// Usage: bench_file_check [MB...]   (default 1 16 64)

#include "documents/file_identity.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    constexpr int kDocs = 31;
    std::vector<QString> paths;
    std::vector<FileIdentity> known;
    for (int i = 0; i < kDocs; ++i) {
        paths.push_back(dir.filePath(QStringLiteral("doc%1.txt").arg(i)));
        QFile file(paths.back());
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QByteArray(4096 + i, 'a'));
        file.close();
        known.push_back(FileIdentity::read(paths.back()));
    }
    std::vector<double> rounds;
    for (int round = 0; round < 1000; ++round) {
        QElapsedTimer timer;
        timer.start();
        int unchanged = 0;
        for (int i = 0; i < kDocs; ++i)
            unchanged += fileUnchanged(paths[size_t(i)], known[size_t(i)]);
        rounds.push_back(double(timer.nsecsElapsed()) / 1000.0);
        if (unchanged != kDocs)
            return 1;
    }
    std::sort(rounds.begin(), rounds.end());
    std::printf("31 unchanged files: median %.1f us a round (%.2f us a document), slowest %.1f us\n",
                rounds[rounds.size() / 2], rounds[rounds.size() / 2] / kDocs, rounds.back());

    QStringList sizes = app.arguments().mid(1);
    if (sizes.isEmpty())
        sizes = {QStringLiteral("1"), QStringLiteral("16"), QStringLiteral("64")};
    for (const QString &mb : sizes) {
        const QString path = dir.filePath(QStringLiteral("big.txt"));
        const QByteArray bytes(mb.toLongLong() * 1024 * 1024, 'b');
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(bytes);
        file.close();
        FileIdentity identity = FileIdentity::read(path);
        // Written alike: a new time, the same bytes.
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
        file.close();
        QElapsedTimer timer;
        timer.start();
        const bool same = fileUnchanged(path, identity);
        std::printf("%s MB written alike: %s in %.1f ms\n", qPrintable(mb), same ? "unchanged" : "CHANGED",
                    double(timer.nsecsElapsed()) / 1e6);
    }
    return 0;
}
