// Hand-off to a running instance: this process is the first instance (main window,
// options object and hand-off server as the program sets them up); each run starts the
// real program with one small file and times, from just before the start, until the new
// tab is selected and until its editor has painted in this process. The time the second
// process took until it exited (it waits for the first instance to have opened the file)
// is printed too. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
// Usage: bench_handoff <path of the tavrilex binary> [runs=10]

#include "app/app_setup.h"
#include "app/application.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "core/program_dir.h"
#include "documents/document_tab_bar.h"
#include "documents/document_table.h"
#include "documents/status_bar.h"
#include "editor/editor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Notes the time of the first paint of an editor that is not among the known ones.
class PaintWatch : public QObject {
public:
    const QElapsedTimer *clock = nullptr;
    QSet<const QObject *> known;
    qint64 paintedNs = -1;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && paintedNs < 0) {
            const auto *editor = qobject_cast<const TextEditor *>(object->parent());
            if (editor && object == editor->viewport() && !known.contains(editor))
                paintedNs = clock->nsecsElapsed();
        }
        return false;
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <tavrilex binary> [runs]\n", argv[0]);
        return 2;
    }
    // A runtime folder of our own, so that no other running copy takes the hand-off.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    setUpApplication(app);
    const QString binary = QString::fromLocal8Bit(argv[1]);
    const int runs = qBound(1, argc > 2 ? QByteArray(argv[2]).toInt() : 10, 29);

    QTemporaryDir dir;
    const InstanceNames names = InstanceNames::forIdentifier(QStringLiteral("_Tavri_Lex"));
    InstanceLock lock;
    if (!lock.tryAcquire(names.lockPath)) {
        std::printf("cannot take the instance lock %s\n", qPrintable(names.lockPath));
        return 1;
    }
    Application application({}, programDirAt(dir.path()));
    MainWindow *window = &application.mainWindow();
    HandOffServer server([&application](const QStringList &paths) { application.openHandedFiles(paths); });
    if (!server.listen(names.socketPath)) {
        std::printf("cannot listen on %s\n", qPrintable(names.socketPath));
        return 1;
    }
    window->resize(1000, 700);
    window->show();

    // Lets the event loop run for ms without spinning.
    auto settleFor = [](int ms) {
        bool over = false;
        QTimer::singleShot(ms, [&over] { over = true; });
        while (!over)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    settleFor(500);

    PaintWatch watch;
    QElapsedTimer clock;
    watch.clock = &clock;
    app.installEventFilter(&watch);

    std::vector<double> shownMs;
    std::vector<double> exitedMs;
    std::vector<double> selectedMs;
    qint64 selectedNs = -1;
    QObject::connect(window->documents().tabBar(), &QTabBar::currentChanged, &app, [&] { selectedNs = clock.nsecsElapsed(); });
    for (int run = 1; run <= runs; ++run) {
        const QString path = dir.filePath(QStringLiteral("handoff_%1.txt").arg(run));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("one line\r\n") < 0)
            return 1;
        file.close();

        const int before = window->documents().count();
        watch.known.clear();
        for (int i = 0; i < kMaxDocs; ++i) {
            const Document &doc = window->documents().slot(i);
            if (doc.editor)
                watch.known.insert(doc.editor);
        }
        watch.paintedNs = -1;
        selectedNs = -1;
        QProcess second;
        second.setProgram(binary);
        second.setArguments({path});
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        qint64 exitedNs = -1;
        QObject::connect(&second, &QProcess::finished, &app, [&] { exitedNs = clock.nsecsElapsed(); });
        bool timedOut = false;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &app, [&timedOut] { timedOut = true; });
        timeout.start(20000);
        // The loop sleeps until something happens, so that this process leaves the CPU to
        // the second one.
        clock.start();
        second.start();
        while (watch.paintedNs < 0 || exitedNs < 0) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (timedOut) {
                std::printf("run %d: no new tab painted after 20 s\n", run);
                second.kill();
                second.waitForFinished();
                return 1;
            }
        }
        if (second.exitCode() != 0 || window->documents().count() != before + 1
            || window->documents().currentDocument()->fileName != path) {
            std::printf("run %d: the second start did not hand its file over\n", run);
            return 1;
        }
        shownMs.push_back(double(watch.paintedNs) / 1e6);
        exitedMs.push_back(double(exitedNs) / 1e6);
        selectedMs.push_back(double(selectedNs) / 1e6);
        std::printf("run %2d: new tab selected %7.1f ms, its editor painted %7.1f ms, second process exited %7.1f ms\n",
                    run, selectedMs.back(), shownMs.back(), exitedMs.back());
        settleFor(200);
    }
    std::printf("median of %d: new tab selected %.1f ms, its editor painted %.1f ms after the second start (slowest "
                "%.1f ms); second process exited after %.1f ms\n",
                runs, median(selectedMs), median(shownMs), *std::max_element(shownMs.begin(), shownMs.end()),
                median(exitedMs));
    return 0;
}
