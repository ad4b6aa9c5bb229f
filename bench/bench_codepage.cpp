// Times code page conversion of a large document: the byte map alone, and the whole
// command (take the text, convert it, put it back) in a live editor. Prints MB/s and
// the peak resident memory of each step.
// Usage: bench_codepage <file>   (make one with make_cp1251_text)

#include "peak_memory.h"

#include "platform/editor.h"
#include "tools/codepage_tables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

namespace {

void step(const char *name, qint64 bytes, const std::function<void()> &work)
{
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    work();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-34s %7.3f s  %8.0f MB/s  peak %6ld MB\n", name, seconds, bytes / 1e6 / seconds,
                peakMegabytes());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_codepage <file>\n");
        return 2;
    }
    TextEditor editor;
    QString error;
    if (!editor.loadFromFile(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QByteArray text = editor.textBytes();
    const qint64 size = text.size();
    QByteArray converted;
    step("byte map, Windows to DOS", size, [&] { converted = codepage::convert(text, &codepage::windowsToDos); });
    step("byte map, KOI8 to Windows", size, [&] { converted = codepage::convert(text, &codepage::koi8ToWindows); });
    converted.clear();
    step("command in the editor, DOS to Win", size, [&] {
        editor.setTextBytes(codepage::convert(editor.textBytes(), &codepage::dosToWindows));
    });
    return 0;
}
