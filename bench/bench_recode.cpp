// Times "Перекодировать из..." on a large document: the guess at open (the first 64 KB),
// the count of unmappable characters the dialog shows, the conversion as one undo step,
// and its undo. Prints seconds and the peak resident memory of each step.
// Usage: bench_recode <file> <encoding>   encoding: utf8, utf16le, cp866, koi8r, ...
// (make a file with make_cp1251_text, then iconv -f CP1251 -t <encoding>)

#include "peak_memory.h"

#include "core/recognition.h"
#include "core/to_windows1251.h"
#include "editor/editor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <memory>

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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_recode <file> <encoding>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString wanted = QString::fromLocal8Bit(argv[2]).toLower();
    int encoding = -1;
    for (int k = 0; k < cyrillic::kEncodingCount; ++k) {
        QString name = cyrillic::encodingName(cyrillic::Encoding(k)).section(u' ', 0, 1).toLower();
        name.remove(u'-').remove(u' ').remove(u'(');
        if (name.startsWith(wanted))
            encoding = k;
    }
    if (encoding < 0) {
        std::fprintf(stderr, "unknown encoding\n");
        return 2;
    }
    const qint64 size = QFileInfo(path).size();
    TextEditor editor;
    QString error;
    bool loaded = false;
    step("load the file", size, [&] { loaded = editor.loadFromFile(path, &error); });
    if (!loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::optional<cyrillic::Encoding> guess;
    step("guess from the first 64 KB", cyrillic::kSampleSize, [&] {
        guess = cyrillic::recognise(editor.leadingBytes(2 * cyrillic::kSampleSize + 4, editor.lineBreak()));
    });
    std::printf("guessed: %s\n", guess ? qPrintable(cyrillic::encodingName(*guess)) : "nothing");
    const auto from = cyrillic::Encoding(encoding);
    qint64 unmappable = 0;
    step("count unmappable (the dialog)", size, [&] {
        cyrillic::ToWindows1251 converter(from);
        QByteArray scratch;
        editor.readTextBytes(editor.lineBreak(), [&](QByteArrayView bytes) {
            scratch.resize(0);
            converter.convert(bytes, scratch);
        });
        converter.finish(scratch);
        unmappable = converter.unmappable();
    });
    std::printf("unmappable: %lld\n", static_cast<long long>(unmappable));
    step("convert, one undo step", size, [&] {
        auto converter = std::make_shared<cyrillic::ToWindows1251>(from);
        editor.convertText(editor.lineBreak(),
                           {[converter](QByteArrayView bytes, QByteArray &out) { converter->convert(bytes, out); },
                            [converter](QByteArray &out) { converter->finish(out); }, {}});
    });
    step("undo", size, [&] { editor.undo(); });
    return 0;
}
