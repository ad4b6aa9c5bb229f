// Times code page conversion of a large document: a plain table pass over its bytes,
// loading the text, and the whole command in a live editor, which should cost no more
// than the pass and the load together. Prints MB/s and the peak resident memory of each
// step, and that ratio; then the case commands over the whole text, made in place; then
// each table command on the text as loaded, with its peak against the memory the loaded
// document takes.
// Usage: bench_codepage <file> [tables]   (make one with make_cp1251_text; "tables": the
// table commands alone)

#include "peak_memory.h"

#include "core/codepage_tables.h"
#include "editor/editor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <functional>

namespace {

double step(const char *name, qint64 bytes, const std::function<void()> &work)
{
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    work();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-34s %7.3f s  %8.0f MB/s  peak %6ld MB\n", name, seconds, bytes / 1e6 / seconds,
                peakMegabytes());
    return seconds;
}

// Each table command on the text as loaded, in an editor of its own: its time, and its peak
// against the memory the loaded document takes.
int tableCommands(const QString &path)
{
    const struct {
        const char *name;
        codepage::ByteMap map;
    } commands[] = {
        {"Dos => Windows", &codepage::dosToWindows},
        {"Windows => Dos", &codepage::windowsToDos},
        {"KOI8 => WIN", &codepage::koi8ToWindows},
    };
    for (const auto &command : commands) {
        const long before = residentMegabytes();
        TextEditor editor;
        if (!editor.loadFromFile(path))
            return 1;
        const long document = residentMegabytes() - before;
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        editor.mapTextBytes(codepage::table(command.map));
        const long peak = peakMegabytes() - before;
        std::printf("%-34s %7.3f s  peak %6ld MB = %.2f x the document (%ld MB)\n", command.name,
                    timer.nsecsElapsed() / 1e9, peak, double(peak) / double(document), document);
    }
    return 0;
}

// The load, table passes over a copy of the bytes, the case commands and one table command,
// all in one editor.
int editorSteps(const QString &path)
{
    TextEditor editor;
    QString error;
    bool loaded = false;
    const double load = step("load the file", QFileInfo(path).size(), [&] {
        loaded = editor.loadFromFile(path, &error);
    });
    if (!loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    double pass = 0;
    qint64 size = 0;
    {
        const QByteArray text = editor.textBytes();
        size = text.size();
        QByteArray converted;
        pass = step("table pass, Windows to DOS", size,
                    [&] { converted = codepage::convert(text, &codepage::windowsToDos); });
        step("table pass, KOI8 to Windows", size,
             [&] { converted = codepage::convert(text, &codepage::koi8ToWindows); });
    }
    editor.selectAll();
    step("upper case of the whole text", size, [&] { editor.changeCase(true); });
    step("undo of the upper case", size, [&] { editor.undo(); });
    editor.selectAll();
    step("lower case of the whole text", size, [&] { editor.changeCase(false); });
    const double command = step("command in the editor, DOS to Win", size,
                                [&] { editor.mapTextBytes(codepage::table(&codepage::dosToWindows)); });
    std::printf("command / (table pass + load) = %.2f\n", command / (pass + load));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_codepage <file> [tables]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int failed = argc > 2 && QByteArray(argv[2]) == "tables" ? 0 : editorSteps(path);
    return failed ? failed : tableCommands(path);
}
