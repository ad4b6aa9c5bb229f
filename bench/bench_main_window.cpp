// The main window with real documents:
//   keys <file>         typing into an empty document, then into the file's document:
//                       time from each key press until the status bar shows the new
//                       size, position and modified state and has been repainted.
//   tabs [count] [MB]   opens count files (default 31) of MB megabytes (default 1) as
//                       the command line would and prints the peak resident memory.
// Usage: bench_note_form keys <file> | bench_note_form tabs [31] [1]

#include "app/application.h"
#include "app/main_window.h"
#include "documents/document_tab_bar.h"
#include "documents/document_table.h"
#include "documents/status_bar.h"
#include "platform/cp1251.h"
#include "platform/editor.h"
#include "platform/program_dir.h"

#include "peak_memory.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Window {
    Application application;
    MainWindow *window;

    explicit Window(const QStringList &files)
        : application(files)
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
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
        QApplication::sendEvent(editor, &release);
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

int keys(const QString &path)
{
    Window program({});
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
    Window program(files);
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
    setProgramDir(dir.path());
    if (args.size() > 2 && args[1] == QLatin1String("keys"))
        return keys(args[2]);
    if (args.size() > 1 && args[1] == QLatin1String("tabs")) {
        const int count = args.size() > 2 ? args[2].toInt() : 31;
        const int megabytes = args.size() > 3 ? args[3].toInt() : 1;
        return tabs(qBound(1, count, 31), qMax(1, megabytes), dir.path());
    }
    std::fprintf(stderr, "usage: %s keys <file> | %s tabs [count] [MB]\n", argv[0], argv[0]);
    return 2;
}
