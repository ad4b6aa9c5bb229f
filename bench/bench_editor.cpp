// Times the editor on a large Windows-1251 file: loading, typing at the end, finding a
// word on the last line, replacing a frequent word everywhere, the case of the whole
// text and saving. Prints the time and the peak resident memory of each step.
// Usage: bench_editor <file>   (make one with make_cp1251_text)

#include "core/cp1251.h"
#include "editor/editor.h"

#include "peak_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <cstdio>
#include <functional>

namespace {

void step(const char *name, const std::function<QString()> &work)
{
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const QString result = work();
    std::printf("%-34s %9.3f s  peak %6ld MB  %s\n", name, double(timer.nsecsElapsed()) / 1e9,
                peakMegabytes(), qPrintable(result));
    std::fflush(stdout);
}

void typeCharacter(TextEditor &editor, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&editor, &release);
}

// Average cost of one keystroke with status refresh (and, with paint, a repaint of the
// editor), in microseconds, typed on a new line after the last one so that documents of
// every size type into the same line.
QString keystrokes(TextEditor &editor, int count, bool paint = false)
{
    editor.setCaretLineColumn(editor.lineCountForStatus(), 100000);
    editor.replaceSelection("\r\n");
    if (paint) {
        // Shows the caret's place and lets the window be exposed, so that repaint() paints.
        editor.SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
        QApplication::processEvents();
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        typeCharacter(editor, QStringLiteral("ж"));
        (void)editor.byteSize();
        (void)editor.caretColumn();
        (void)editor.lineCountForStatus();
        if (paint)
            editor.repaint();
    }
    return QStringLiteral("%1 us per key").arg(double(timer.nsecsElapsed()) / 1e3 / count, 0, 'f', 1);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    TextEditor empty;
    empty.resize(800, 600);
    empty.show();
    step("keystroke, empty document", [&] { return keystrokes(empty, 200); });

    TextEditor editor;
    editor.resize(800, 600);
    editor.show();
    step("load", [&] {
        QString error;
        if (!editor.loadFromFile(path, &error))
            return error;
        return QStringLiteral("%1 bytes, %2 lines").arg(editor.byteSize()).arg(editor.lineCountForStatus());
    });
    step("first paint", [&] { return editor.grab().isNull() ? QStringLiteral("failed") : QString(); });
    step("scroll to the end and paint", [&] {
        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        return editor.grab().isNull() ? QStringLiteral("failed") : QStringLiteral("line %1").arg(editor.caretLine());
    });
    step("go to the last line, column 5", [&] {
        editor.setCaretLineColumn(editor.lineCountForStatus(), 5);
        return QStringLiteral("line %1, column %2").arg(editor.caretLine()).arg(editor.caretColumn());
    });
    step("select all, status values", [&] {
        editor.SendScintilla(QsciScintillaBase::SCI_SELECTALL);
        return QStringLiteral("selection %1, column %2").arg(editor.selectionLength()).arg(editor.caretColumn());
    });
    step("keystroke at the end", [&] { return keystrokes(editor, 200); });
    step("keystroke at the end, repainted", [&] { return keystrokes(editor, 5, true); });
    step("find next to the last line", [&] {
        editor.setCaretLineColumn(1, 1);
        const qint64 found = editor.searchReplace(cp1251::encode(QStringLiteral("ФИНИШ")), {}, {});
        return QStringLiteral("%1 match, caret line %2").arg(found).arg(editor.caretLine());
    });
    step("replace all of a frequent word", [&] {
        editor.setCaretLineColumn(1, 1);
        const qint64 replaced = editor.searchReplace(cp1251::encode(QStringLiteral("редактор")),
                                                  cp1251::encode(QStringLiteral("РЕДАКТОР")),
                                                  SearchFlag::ReplaceAll | SearchFlag::MatchCase);
        return QStringLiteral("%1 replaced").arg(replaced);
    });
    step("undo of the replace all", [&] {
        editor.undo();
        return QStringLiteral("%1 bytes").arg(editor.byteSize());
    });
    step("upper case of the whole text", [&] {
        editor.selectAll();
        const auto outcome = editor.changeCase(true);
        return outcome == TextEditor::Outcome::Done ? QStringLiteral("%1 bytes").arg(editor.byteSize())
                                                    : QStringLiteral("not done");
    });
    step("undo of the upper case", [&] {
        editor.undo();
        return QStringLiteral("%1 bytes").arg(editor.byteSize());
    });
    step("save", [&] {
        QString error;
        return editor.saveToFile(path + QStringLiteral(".saved"), &error) ? QString() : error;
    });
    QFile::remove(path + QStringLiteral(".saved"));
    return 0;
}
