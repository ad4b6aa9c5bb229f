// Printing a large document in the main window, with long lines cut and wrapped (the
// switch of "Настройки печати"; the editor itself does not wrap): the time until the
// preview shows its first pages ("Печать"), printing pages 1-3 to a PDF file, printing
// the last three pages, and the peak resident memory of each step.
// Usage: bench_print <file>   (make one with make_cp1251_text)

#include "app/application.h"
#include "app/commands.h"
#include "app/main_window.h"
#include "core/program_dir.h"
#include "tools/print_document.h"

#include "peak_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

double step(const char *name, const std::function<QString()> &work)
{
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const QString detail = work();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-36s %8.3f s  peak %6ld MB  %s\n", name, seconds, peakMegabytes(), qPrintable(detail));
    std::fflush(stdout);
    return seconds;
}

// Every step prints on A4 with margins of 10 points, the layout the figures have been
// measured with from the start (the program's own printer starts with 10 mm).
const QPageLayout kLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                          QPageLayout::Point);

// Prints pages from..to (0: all) to a PDF file; the detail names the pages printed.
QString printRange(DocumentPrinter &printing, const QString &pdf, int from, int to)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageLayout(kLayout);
    if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    const bool ok = printing.printCurrent(printer);
    return QStringLiteral("%1, %2 KB").arg(ok ? "printed" : "FAILED").arg(QFileInfo(pdf).size() / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_print <file>\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    std::printf("%s, %.0f MB\n", qPrintable(path), QFileInfo(path).size() / 1e6);

    std::unique_ptr<Application> application;
    step("open the file", [&] {
        application = std::make_unique<Application>(QStringList{path}, programDirAt(dir.path()));
        application->show();
        QApplication::processEvents();
        return QString();
    });
    MainWindow &window = application->mainWindow();
    DocumentPrinter &printing = window.printing();
    printing.printer().setPageLayout(kLayout);
    int total = 0, shown = 0;
    for (const bool wrap : {false, true}) {
        printing.setWrapsLongLines(wrap);
        std::printf("long lines %s\n", wrap ? "wrapped" : "cut");
        // The preview: from the command until its pages are painted.
        QMetaObject::Connection opened =
            QObject::connect(&printing, &DocumentPrinter::previewOpened, [&](QPrintPreviewDialog *dialog) {
                auto *poll = new QTimer(dialog);
                QObject::connect(poll, &QTimer::timeout, dialog, [dialog, &shown, &total] {
                    auto *pages = dialog->findChild<QPrintPreviewWidget *>();
                    if (!dialog->isVisible() || pages->pageCount() == 0)
                        return;
                    shown = pages->pageCount();
                    const QString title = dialog->windowTitle();
                    total = title.contains(QStringLiteral(" из ")) ? title.section(QStringLiteral(" из "), 1).toInt() : shown;
                    dialog->reject();
                });
                poll->start(1);
            });
        step("  \"Печать\" until the preview shows", [&] {
            window.commands().action(Command::Print)->trigger();
            return QStringLiteral("%1 pages in the preview, %2 in all").arg(shown).arg(total);
        });
        QObject::disconnect(opened);
        step("  pages 1-3 to PDF", [&] { return printRange(printing, dir.filePath("first.pdf"), 1, 3); });
        step("  pages 5000-5002 to PDF", [&] { return printRange(printing, dir.filePath("far.pdf"), 5000, 5002); });
        step("  the last 3 pages to PDF",
             [&] { return printRange(printing, dir.filePath("last.pdf"), total - 2, total); });
    }
    return 0;
}
