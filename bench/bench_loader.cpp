// Times the opening of a Windows-1251 file in its parts: the conversion to the engine's
// UTF-8 alone (the file's bytes already in memory), the engine's own insert of that UTF-8
// alone (its document loader fed in the loader's pieces: the floor of any load), and the
// whole load as the editor does it (reading, converting on a thread of its own beside the
// engine's insert). Each figure is the median of the runs.
// Usage: bench_loader <file> [runs, default 3] [parts: convert insert load, default all]

#include "core/byte_convert.h"
#include "editor/editor.h"
#include "editor/editor_loader.h"

#include "peak_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <Qsci/qsciscintillabase.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qsizetype kPiece = 4 << 20;

// Median seconds of runs of work, and the most resident memory any run added to what the
// process held before it (the file's bytes and their UTF-8).
void measure(const char *name, int runs, const std::function<void()> &work)
{
    std::vector<double> seconds;
    long added = 0;
    for (int run = 0; run < runs; ++run) {
        const long before = residentMegabytes();
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        work();
        seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        added = std::max(added, peakMegabytes() - before);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%-44s %8.3f s  peak +%5ld MB\n", name, seconds[seconds.size() / 2], added);
    std::fflush(stdout);
}

void convertAll(const QByteArray &bytes, QByteArray *whole)
{
    BytesToUtf8 converter;
    QByteArray piece;
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        piece.resize(0);
        converter.convert(QByteArrayView(bytes).sliced(at, qMin(kPiece, bytes.size() - at)), piece);
        if (whole)
            whole->append(piece);
    }
    piece.resize(0);
    converter.finish(piece);
    if (whole)
        whole->append(piece);
}

void release(const QsciScintillaBase &engine, void *document)
{
    engine.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file> [runs]\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 3;
    QByteArrayList parts;
    for (int i = 3; i < argc; ++i)
        parts.append(argv[i]);
    const auto wanted = [&parts](const char *part) { return parts.isEmpty() || parts.contains(part); };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s\n", qPrintable(file.errorString()));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QByteArray utf8;
    convertAll(bytes, &utf8);
    std::printf("%lld bytes, %lld bytes of UTF-8\n", qint64(bytes.size()), qint64(utf8.size()));

    QsciScintillaBase engine;
    if (wanted("convert"))
        measure("conversion alone", runs, [&] { convertAll(bytes, nullptr); });
    if (wanted("insert")) measure("engine insert of the UTF-8 alone (floor)", runs, [&] {
        BuiltDocument built;
        if (!copyDocument(engine, utf8.constData(), utf8.size(), false, built))
            std::fprintf(stderr, "the engine refused the text\n");
        release(engine, built.document);
    });
    if (wanted("load")) measure("load from the file", runs, [&] {
        BuiltDocument built;
        QString reason;
        if (!loadDocument(engine, path, false, built, &reason))
            std::fprintf(stderr, "%s\n", qPrintable(reason));
        release(engine, built.document);
    });
    return 0;
}
