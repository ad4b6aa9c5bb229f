// Keystrokes with the recovery journal on a large file: the cost of each key with and
// without the journal (median and slowest), how long until the first change is on disk
// and the journal's size after many keys, plus a replace-all journalled as one record.
// Usage: bench_recovery <file> [keys]   (make the file with make_cp1251_text)

#include "core/cp1251.h"
#include "documents/document_journal.h"
#include "documents/journal_writer.h"
#include "editor/editor.h"

#include "peak_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void typeCharacter(TextEditor &editor, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&editor, &release);
}

// Types count keys on a new last line, a line break every 60; returns each key's time in
// microseconds. Events are handled between keys (not timed), so the journal's batches go
// out as they would while typing.
std::vector<double> typeKeys(TextEditor &editor, int count)
{
    editor.setCaretLineColumn(editor.lineCountForStatus(), 100000);
    std::vector<double> micros;
    micros.reserve(count);
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        if (i % 60 == 59) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&editor, &press);
        } else {
            typeCharacter(editor, QStringLiteral("ж"));
        }
        (void)editor.byteSize();
        (void)editor.caretColumn();
        micros.push_back(double(timer.nsecsElapsed()) / 1e3);
        if (i % 16 == 0)
            QApplication::processEvents();
    }
    return micros;
}

void report(const char *name, std::vector<double> micros)
{
    std::sort(micros.begin(), micros.end());
    std::printf("%-34s %6d keys: median %7.1f us, 99%% %7.1f us, slowest %8.1f us\n", name, int(micros.size()),
                micros[micros.size() / 2], micros[micros.size() * 99 / 100], micros.back());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file> [keys]\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int keys = argc > 2 ? std::atoi(argv[2]) : 100000;
    QTemporaryDir dir;

    TextEditor editor;
    editor.resize(800, 600);
    editor.show();
    QString error;
    if (!editor.loadFromFile(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("loaded %lld bytes\n", editor.byteSize());
    report("keystroke, no journal", typeKeys(editor, keys));
    editor.undo();
    while (editor.canUndo())
        editor.undo();

    auto writer = std::make_shared<JournalWriter>();
    auto owned = std::make_unique<DocumentJournal>(&editor, writer, dir.path(), [] { return 0; }, [] { return 0; });
    DocumentJournal *journal = owned.get();
    editor.setJournal(std::move(owned));
    journal->setBase(path);

    QElapsedTimer first;
    first.start();
    typeCharacter(editor, QStringLiteral("ж"));
    std::printf("%-34s %9.3f s\n", "first change, in the editor", double(first.nsecsElapsed()) / 1e9);
    journal->flush();
    writer->waitIdle(false);
    std::printf("%-34s %9.3f s\n", "first change on disk", double(first.nsecsElapsed()) / 1e9);
    writer->waitIdle(true);
    std::printf("%-34s %9.3f s (hash of the file, in pieces on the writer thread)\n", "base hash on disk",
                double(first.nsecsElapsed()) / 1e9);

    report("keystroke, journalled", typeKeys(editor, keys));
    journal->flush();
    writer->waitIdle();
    std::printf("%-34s %9lld bytes after %d keys\n", "journal size", QFileInfo(journal->file()).size(), keys + 1);

    const qint64 before = QFileInfo(journal->file()).size();
    editor.setCaretLineColumn(1, 1);
    QElapsedTimer replace;
    replace.start();
    const int replaced = editor.searchReplace(cp1251::encode(QStringLiteral("редактор")),
                                              cp1251::encode(QStringLiteral("РЕДАКТОР")),
                                              SearchFlag::ReplaceAll | SearchFlag::MatchCase);
    const double replaceSeconds = double(replace.nsecsElapsed()) / 1e9;
    journal->flush();
    writer->waitIdle();
    std::printf("%-34s %9.3f s, %d replaced, journal grew %lld bytes\n", "replace all, journalled", replaceSeconds,
                replaced, QFileInfo(journal->file()).size() - before);
    std::printf("peak %ld MB\n", peakMegabytes());
    return 0;
}
