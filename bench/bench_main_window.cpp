// The main window with real documents:
//   keys <file>         typing into an empty document, then into the file's document:
//                       time from each key press until the status bar shows the new
//                       size, position and modified state and has been repainted.
//   tabs [count] [MB]   opens count files (default 31) of MB megabytes (default 1) as
//                       the command line would and prints the peak resident memory.
//   spelling <file>     the file's document with spelling off and on: keys typed in a
//                       burst and keys that come just as a check of the lines in view
//                       starts, the time of that check, and the longest stall of the
//                       event loop while paging through the document.
// Usage: bench_main_window keys <file> | tabs [31] [1] | spelling <file>

#include "app/application.h"
#include "app/commands.h"
#include "app/main_window.h"
#include "core/cp1251.h"
#include "core/program_dir.h"
#include "documents/document.h"
#include "documents/document_tab_bar.h"
#include "documents/document_table.h"
#include "documents/status_bar.h"
#include "editor/editor.h"
#include "editor/spelling_marks.h"
#include "tools/document_spelling.h"

#include "peak_memory.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Window {
    Application application;
    MainWindow *window;

    // dir: the program's folder, a fresh one for the run.
    Window(const QStringList &files, const QString &dir)
        : application(files, programDirAt(dir))
        , window(&application.mainWindow())
    {
        window->resize(1000, 700);
        application.show();
        QApplication::processEvents();
    }
};

// Runs the event loop until done() holds or ms pass; false on time-out.
template <typename Done>
bool waitFor(Done done, int ms = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QString panels(const MainWindow &window)
{
    const DocumentStatusBar *bar = window.documentStatusBar();
    return bar->panel(0)->text() + u'|' + bar->panel(1)->text() + u'|' + bar->panel(2)->text();
}

// One key press and release that types "ж".
void typeLetter(TextEditor *editor)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
    QApplication::sendEvent(editor, &release);
}

// Types up to count characters at the end of the current document (fewer, but at least
// five, when they take more than 20 s); prints the mean and the slowest time from key
// press to a repainted status bar.
void typeKeys(MainWindow &window, const char *name, int count)
{
    QElapsedTimer total;
    total.start();
    TextEditor *editor = window.documents().currentDocument()->editor;
    editor->setFocus();
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QApplication::processEvents();
    std::vector<double> micros;
    QElapsedTimer timer;
    for (int i = 0; i < count && (i < 5 || total.elapsed() < 20000); ++i) {
        const QString before = window.documentStatusBar()->panel(1)->text();
        const QString position = window.documentStatusBar()->panel(0)->text();
        timer.start();
        typeLetter(editor);
        if (!waitFor([&] {
                const DocumentStatusBar *bar = window.documentStatusBar();
                return bar->panel(1)->text() != before && bar->panel(0)->text() != position;
            }, 60000)) {
            std::printf("%-30s the status bar did not change after key %d: %s\n", name, i + 1, qPrintable(panels(window)));
            return;
        }
        window.statusBar()->repaint();
        micros.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (double m : micros)
        sum += m;
    std::printf("%-30s %4d keys: mean %8.1f us, median %8.1f us, slowest %8.1f us\n", name, int(micros.size()),
                sum / double(micros.size()),
                micros[micros.size() / 2], micros.back());
    std::printf("%-30s status bar: %s\n", "", qPrintable(panels(window)));
    std::fflush(stdout);
}

// Keys typed one at a time, each when the check that the pause before it started is
// under way: the time from the key to a repainted status bar.
void typePausedKeys(MainWindow &window, const char *name, int count)
{
    TextEditor *editor = window.documents().currentDocument()->editor;
    auto *marks = editor->findChild<SpellingMarks *>();
    std::vector<double> micros;
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        // The pause after the last key lets the check start.
        timer.start();
        waitFor([&] { return timer.elapsed() > 205; });
        const QString before = window.documentStatusBar()->panel(1)->text();
        timer.start();
        typeLetter(editor);
        waitFor([&] { return window.documentStatusBar()->panel(1)->text() != before; });
        window.statusBar()->repaint();
        micros.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    std::sort(micros.begin(), micros.end());
    std::printf("%-30s %4d keys: median %8.1f us, slowest %8.1f us%s\n", name, int(micros.size()),
                micros[micros.size() / 2], micros.back(), marks && marks->isChecking() ? " (a check was under way)" : "");
    std::fflush(stdout);
}

// Pages through the document from its start, waiting 250 ms on every page as a reader
// would, and prints the longest time the event loop was kept from a 1 ms timer.
void pageThrough(MainWindow &window, const char *name, int pages)
{
    TextEditor *editor = window.documents().currentDocument()->editor;
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.start();
    });
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    ticks.start();
    for (int i = 0; i < pages; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(editor, &release);
        editor->viewport()->repaint();
        QElapsedTimer page;
        page.start();
        waitFor([&] { return page.elapsed() > 250; });
    }
    ticks.stop();
    std::printf("%-30s %4d pages: longest stall of the event loop %.1f ms\n", name, pages, double(longest) / 1e6);
    std::fflush(stdout);
}

int spelling(const QString &path, const QString &dir)
{
    Window program({path}, dir);
    MainWindow &window = *program.window;
    if (!waitFor([&] { return window.documents().currentDocument() && window.documents().currentDocument()->hasFile(); })) {
        std::printf("could not open %s\n", qPrintable(path));
        return 1;
    }
    QApplication::processEvents();
    for (const bool on : {false, true}) {
        if (on) {
            window.commands().action(Command::Spelling)->trigger();
            QElapsedTimer loading;
            loading.start();
            if (!waitFor([&] { return window.spelling().isReady(); })) {
                std::printf("the dictionaries were not read\n");
                return 1;
            }
            std::printf("%-30s %.3f s\n", "dictionaries read", double(loading.nsecsElapsed()) / 1e9);
        }
        const char *state = on ? "spelling on" : "spelling off";
        std::printf("-- %s\n", state);
        typeKeys(window, "keys in a burst", 300);
        typePausedKeys(window, "keys as a check starts", 40);
        if (on) {
            TextEditor *editor = window.documents().currentDocument()->editor;
            for (const bool start : {true, false}) {
                editor->SendScintilla(start ? QsciScintillaBase::SCI_DOCUMENTSTART : QsciScintillaBase::SCI_DOCUMENTEND);
                editor->viewport()->repaint();
                QElapsedTimer check;
                check.start();
                window.spelling().checkNow(editor);
                std::printf("%-30s %.2f ms at the %s\n", "check of the lines in view", double(check.nsecsElapsed()) / 1e6,
                            start ? "start" : "end");
            }
        }
        pageThrough(window, "paging", 80);
    }
    std::printf("peak memory %ld MB\n", peakMegabytes());
    return 0;
}

int keys(const QString &path, const QString &dir)
{
    Window program({}, dir);
    MainWindow &window = *program.window;
    if (!window.documents().currentDocument() && !window.documents().newDocument()) {
        std::printf("no document\n");
        return 1;
    }
    typeKeys(window, "empty document", 300);

    QElapsedTimer timer;
    timer.start();
    if (!window.documents().newDocument() || !window.documents().loadIntoNewest(path)) {
        std::printf("could not open %s\n", qPrintable(path));
        return 1;
    }
    QApplication::processEvents();
    std::printf("%-30s %.3f s, %s\n", "open", double(timer.nsecsElapsed()) / 1e9, qPrintable(panels(window)));
    typeKeys(window, "at the end of the file", 300);
    std::printf("peak memory %ld MB; a screen reader interface %s\n", peakMegabytes(),
                QAccessible::isActive() ? "was active" : "was not active");
    return 0;
}

int tabs(int count, int megabytes, const QString &dir)
{
    // Russian prose and code lines of about 80 characters, CR LF.
    const QByteArray line = cp1251::encode(u"Строка текста для вкладки, и немного кода: for (int i = 0; i < n; ++i) x += i;\r\n");
    QByteArray bytes;
    while (bytes.size() < qsizetype(megabytes) << 20)
        bytes += line;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/tab_%2.txt").arg(dir).arg(i + 1, 2, 10, QLatin1Char('0'));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::printf("cannot write %s\n", qPrintable(path));
            return 1;
        }
        files.append(path);
    }
    bytes.clear();
    bytes.squeeze();

    QElapsedTimer timer;
    timer.start();
    Window program(files, dir);
    MainWindow &window = *program.window;
    if (!waitFor([&] { return window.documents().count() == count; })) {
        std::printf("only %d of %d documents opened\n", window.documents().count(), count);
        return 1;
    }
    // Show every tab once, as a user looking through them would.
    for (int i = 0; i < count; ++i) {
        window.documents().tabBar()->setCurrentIndex(i);
        QApplication::processEvents();
        window.documents().currentDocument()->editor->grab();
    }
    QApplication::processEvents();
    std::printf("%d tabs of %d MB: opened and shown in %.3f s, %d documents, peak memory %ld MB\n", count, megabytes,
                double(timer.nsecsElapsed()) / 1e9, window.documents().count(), peakMegabytes());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir dir;
    if (args.size() > 2 && args[1] == QLatin1String("keys"))
        return keys(args[2], dir.path());
    if (args.size() > 2 && args[1] == QLatin1String("spelling"))
        return spelling(args[2], dir.path());
    if (args.size() > 1 && args[1] == QLatin1String("tabs")) {
        const int count = args.size() > 2 ? args[2].toInt() : 31;
        const int megabytes = args.size() > 3 ? args[3].toInt() : 1;
        return tabs(qBound(1, count, 31), qMax(1, megabytes), dir.path());
    }
    std::fprintf(stderr, "usage: %s keys <file> | %s tabs [count] [MB] | %s spelling <file>\n", argv[0], argv[0], argv[0]);
    return 2;
}
