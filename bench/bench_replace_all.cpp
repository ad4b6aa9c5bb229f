// Replace-all of a word with many occurrences in a large document opened from a file,
// with the peak memory against the memory the document took when it was loaded; then
// its undo and redo, each checked against the text it must give back.
// Usage: bench_replace_all [megabytes=200] [matches=1000000] [replacement]
// The default replacement is longer than the word; "same" replaces it by a word of the
// same length.

#include "core/cp1251.h"
#include "editor/editor.h"

#include "generated_text.h"
#include "peak_memory.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Hashes the text piece by piece as the editor hands it over, so two states of the document can be
// compared without keeping a copy of either. Digests are comparable only because each call asks
// for the same CRLF line breaks.
QByteArray digestOf(const TextEditor &editor)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    editor.readTextBytes(LineBreak::CRLF, [&](QByteArrayView bytes) { hash.addData(bytes); });
    return hash.result();
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a paint event and 0 for other events.
        paints += event->type() == QEvent::Paint;
        // Returning false lets the event go on to the widget, which still paints itself.
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Must run before QApplication is constructed, because the platform plugin is chosen there. A
    // value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Text that is not a number converts to 0, so it falls back to the default just as zero or a
    // negative does.
    const double megabytes = args.size() > 1 && args[1].toDouble() > 0 ? args[1].toDouble() : 200.0;
    const qsizetype markers = args.size() > 2 && args[2].toLongLong() > 0 ? args[2].toLongLong() : 1000000;
    const bool sameLength = args.size() > 3 && args[3] == QStringLiteral("same");
    // In Windows-1251 each letter is one byte: 6 for the first word, 11 for the second. With
    // 1000000 matches the default result is 5000000 bytes larger than with "same".
    const QByteArray replacement = cp1251::encode(sameLength ? u"ЗАМЕНА" : u"подстановка");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.txt"));
    {
        // The enclosing block frees the generated text before the memory baseline is taken, and
        // closes the file, flushing it, before the editor reads it.
        const qsizetype bytes = qsizetype(megabytes * 1024 * 1024);
        const QByteArray text = addMarkers(generateText(bytes - markers * (markerWord().size() + 1)), markers);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    TextEditor editor;
    editor.resize(800, 600);
    editor.show();
    // Handles the first show and paint now, so their memory falls into the baseline and not into
    // the document's share.
    QApplication::processEvents();
    const long beforeLoad = residentMegabytes();
    QString error;
    QElapsedTimer timer;
    timer.start();
    if (!editor.loadFromFile(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QApplication::processEvents();
    const double loadSeconds = double(timer.nsecsElapsed()) / 1e9;
    const long afterLoad = residentMegabytes();
    const long document = afterLoad - beforeLoad;
    const QByteArray original = digestOf(editor);
    std::printf("text %.0f MB, %lld markers; load %.3f s; resident %ld MB before, %ld MB after: document %ld MB\n",
                megabytes, static_cast<long long>(markers), loadSeconds, beforeLoad, afterLoad, document);

    // With 50 MB before loading, 300 MB after and a peak of 550 MB, the process ratio is 550 / 300
    // = 1.83 and the document ratio is (550 - 50) / (300 - 50) = 2.00.
    const auto report = [&](const char *name, double seconds, long peak, const char *result) {
        std::printf("%-12s %7.3f s  peak %5ld MB  process %.2fx after load, document %.2fx  %s\n", name, seconds, peak,
                    double(peak) / double(afterLoad), double(peak - beforeLoad) / double(document), result);
        std::fflush(stdout);
    };

    PaintCounter counter(editor.viewport());
    QApplication::processEvents();
    // Paints still pending from loading were delivered just above and must not count towards the
    // replacement.
    counter.paints = 0;
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
    resetPeak();
    timer.restart();
    const qint64 replaced = editor.searchReplace(markerWord(), replacement, SearchFlag::ReplaceAll | SearchFlag::MatchCase);
    // Delivers the repaint while the clock runs, so it is both timed and counted.
    QApplication::processEvents();
    double seconds = double(timer.nsecsElapsed()) / 1e9;
    const QByteArray afterReplace = digestOf(editor);
    const QString result = QStringLiteral("%1 replaced, %2 repaint(s)").arg(replaced).arg(counter.paints);
    report("replace all", seconds, peakMegabytes(), qPrintable(result));

    resetPeak();
    timer.restart();
    editor.undo();
    QApplication::processEvents();
    seconds = double(timer.nsecsElapsed()) / 1e9;
    // After a single undo call, an empty undo history shows that the whole replacement was one
    // step.
    const bool undoExact = digestOf(editor) == original && !editor.canUndo() && !editor.isModified();
    report("undo", seconds, peakMegabytes(), undoExact ? "text as loaded, nothing left to undo" : "WRONG");

    resetPeak();
    timer.restart();
    editor.redo();
    QApplication::processEvents();
    seconds = double(timer.nsecsElapsed()) / 1e9;
    const bool redoExact = digestOf(editor) == afterReplace && !editor.canRedo();
    report("redo", seconds, peakMegabytes(), redoExact ? "text as replaced" : "WRONG");
    // A mismatch also fails the process, so a script can detect it without reading the output.
    return undoExact && redoExact ? 0 : 1;
}
