// Times a C scheme on a large C file: loading without a scheme, attaching the scheme,
// the first paint, jumping to the end, typing a comment opener at the top, and loading
// into an editor that shows the scheme already. Prints
// each step's time, the peak resident memory and how far the text has been styled.
// Usage: bench_schemes [megabytes]   (200 unless given; the file is made in a temp dir)

#include "editor/editor.h"
#include "schemes/lexer_adapter.h"
#include "schemes/scheme_registry.h"

#include "peak_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

void step(const char *name, const std::function<void()> &work, TextEditor &editor)
{
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    work();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const long styled = editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    std::printf("%-26s %9.3f s  peak %6ld MB  styled %ld of %ld bytes\n", name, seconds, peakMegabytes(), styled,
                length);
    std::fflush(stdout);
}

// A C source of about megabytes MB: functions with comments, strings and numbers.
bool writeSource(const QString &path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block = "/* Подсчёт суммы */\r\nstatic int sum(const int *a, int n)\r\n{\r\n"
                             "    int s = 0; // накопитель\r\n    for (int i = 0; i < n; ++i)\r\n"
                             "        s += a[i] * 0x10 + 1.5e3;\r\n    printf(\"%d\\n\", s);\r\n    return s;\r\n}\r\n";
    const qint64 total = megabytes * 1024 * 1024;
    QByteArray chunk;
    while (chunk.size() < 4 * 1024 * 1024)
        chunk += block;
    for (qint64 written = 0; written < total; written += chunk.size()) {
        if (file.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.c"));
    if (!dir.isValid() || !writeSource(path, megabytes)) {
        std::fprintf(stderr, "cannot write the test file\n");
        return 1;
    }
    SchemeRegistry data(dir.filePath(QStringLiteral("Highlighters/")));
    TextEditor editor;
    editor.resize(900, 700);
    step("load without scheme", [&] { editor.loadFromFile(path); }, editor);
    step("attach C scheme", [&] { data.attach(&editor, schemeIndexForPath(path)); }, editor);
    step("show and first paint", [&] {
        editor.show();
        editor.grab();
    }, editor);
    step("jump to the end and paint", [&] {
        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        editor.grab();
    }, editor);
    step("type \"/*\" at the top", [&] {
        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
        editor.replaceSelection("/*");
        editor.grab();
    }, editor);
    // The other order: a document that knows its scheme before reading is built with
    // style memory straight away, without a copy.
    TextEditor second;
    second.resize(900, 700);
    step("attach, then load", [&] {
        data.attach(&second, schemeIndexForPath(path));
        second.loadFromFile(path);
    }, second);
    return 0;
}
