// Printing on a real main window: documents printed to PDF files through the code the
// preview and the print dialog use, read back with pdftotext, pdfinfo and pdftoppm.
#include "app/commands.h"
#include "app/main_window.h"
#include "core/cp1251.h"
#include "editor/editor.h"
#include "tools/print_document.h"
#include "tools/print_setup_dialog.h"
#include "tools/print_wrap.h"
#include "../common/application_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QToolBar>
#include <QTimer>
#include <QtTest>
#include <Qsci/qsciscintillabase.h>

namespace {

// Output of a poppler tool, or the test fails.
QByteArray runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A tool that can't be started, runs past a minute or exits with an error leaves a warning and
    // an empty result. The callers turn that into empty text, a page count of -1 or an invalid
    // size, which their checks then meet.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

// The options in extra go before the file name; "-" as the output name sends the text to standard
// output, where runTool() collects it.
QString pdfText(const QString &pdf, const QStringList &extra = {})
{
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), extra + QStringList{pdf, QStringLiteral("-")}));
}

// Returns -1 when pdfinfo gave no page count, a value no printed file can have.
int pdfPages(const QString &pdf)
{
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Pixels of page 1 close to colour.
int pixelsOf(const QString &pdf, const QColor &color)
{
    const QString stem = pdf + QStringLiteral("-page");
    // At 150 dots per inch thin letters still have pixels of their full colour. With -singlefile
    // the tool adds no page number to the name, so the image is exactly the stem with ".png".
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"),
                                          QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                          QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    const QImage image(stem + QStringLiteral(".png"));
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Each channel may differ by up to 39, which lets in the slightly blended pixels of a
            // letter. For the comment green (0, 128, 0) black is 128 away in green and a middle
            // grey is 128 away in red, so black text and its soft edges don't count.
            if (std::abs(pixel.red() - color.red()) < 40 && std::abs(pixel.green() - color.green()) < 40 &&
                std::abs(pixel.blue() - color.blue()) < 40)
                ++count;
        }
    }
    return count;
}

// The size of page 1 in points, from pdfinfo.
QSizeF pdfPageSize(const QString &pdf)
{
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    // Without a match the size is invalid, with both sides -1, and fails a comparison with any
    // real paper.
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// The words of page 1 with their boxes in points, from pdftotext -bbox.
struct PdfWord {
    // Text as it stands in the tool's HTML: entities such as &amp; are not turned back into
    // characters.
    QString text;
    // Measured from the top left corner of the page with y growing downwards, so box.top() can be
    // compared with the top margin directly.
    QRectF box;
};
QList<PdfWord> pdfWords(const QString &pdf)
{
    const QString html = pdfText(pdf, {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                       QStringLiteral("-l"), QStringLiteral("1")});
    // Relies on the attributes standing in this order. Captures 1 to 4 are the left, top, right
    // and bottom edges, capture 5 is the word.
    const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                                 "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (const QRegularExpressionMatch &match : word.globalMatch(html)) {
        words.append({match.captured(5), QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                                QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
    }
    return words;
}

// A point is 1/72 inch and an inch 25.4 mm, so a margin of 10 mm is about 28.35 points.
constexpr double kPointsPerMillimetre = 72 / 25.4;

// Counts from 1 and ends each line with CR LF, the last one too: two lines of "ряд" are "ряд 1"
// and "ряд 2", each with its line end.
QString numberedLines(int count, const QString &word)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("%1 %2\r\n").arg(word).arg(i);
    return text;
}

// A line of words that runs far past the right edge of a page, then a marker.
QString longLine(const QString &marker)
{
    // 7 characters and 60 times 6 make 367 before the marker, so the marker is printed only if the
    // line wraps.
    return QStringLiteral("начало ") + QStringLiteral("слово ").repeated(60) + marker + QStringLiteral("\r\n");
}

// A line of about 500 characters whose last word is the marker.
QString line500(const QString &marker)
{
    // 70 times 7 and 3 times 2 make 496 characters; with a marker of five letters the line has
    // 501. No line end is added, so the callers append their own.
    return QStringLiteral("строка ").repeated(70) + QStringLiteral("и ").repeated(3) + marker;
}

using Sci = QsciScintillaBase;

// A hidden view that prints its text in face at the given size, wrapping words.
void printLike(QsciScintillaBase &view, const QByteArray &face, int points, bool lineNumbers)
{
    // Text is handed to these views as UTF-8, so the code page must agree or each Cyrillic letter
    // would be measured as two characters.
    view.SendScintilla(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    view.SendScintilla(Sci::SCI_STYLESETFONT, Sci::STYLE_DEFAULT, face.constData());
    view.SendScintilla(Sci::SCI_STYLESETSIZE, Sci::STYLE_DEFAULT, points);
    // Copies the default style to the other styles, so it has to come after the font and size are
    // set.
    view.SendScintilla(Sci::SCI_STYLECLEARALL);
    view.SendScintilla(Sci::SCI_SETPRINTWRAPMODE, Sci::SC_WRAP_WORD);
    // The margins are all closed first, so that the line number margin below is the only one that
    // can take room from the text.
    for (unsigned long margin = 0; margin < 5; ++margin)
        view.SendScintilla(Sci::SCI_SETMARGINWIDTHN, margin, 0L);
    view.SendScintilla(Sci::SCI_SETMARGINTYPEN, 0, Sci::SC_MARGIN_NUMBER);
    // For printing it matters only that the width isn't zero: the engine then reserves room for
    // the numbers by its own measure, not this one pixel.
    view.SendScintilla(Sci::SCI_SETMARGINWIDTHN, 0, lineNumbers ? 1L : 0L);
}

// Lays text out without drawing it (the false argument) and returns the position where the next
// page would start. Text that fits whole gives a result of at least `to`, which the callers
// compare with.
qint64 printedUpTo(QsciScintillaBase &view, QPainter *painter, const QRect &rect, qint64 from, qint64 to)
{
    return view.SendScintilla(Sci::SCI_FORMATRANGE, false, painter, rect, from, to);
}

// The least rectangle on page that holds `lines` printed lines of short text.
QRect linesHigh(QsciScintillaBase &view, QPainter *painter, const QRect &page, int lines)
{
    // Each line takes two bytes, so a rectangle holds `lines` lines once the position reaches 2 *
    // lines: 4 for two lines. One line more than asked for keeps the end of the text out of the
    // result. The view's former text is lost.
    const QByteArray text = QByteArray("a\n").repeated(lines + 1);
    view.SendScintilla(Sci::SCI_SETTEXT, 0UL, text.constData());
    // Binary search in which `high` is taken to be high enough, the full page at the start, and
    // heights below `low` are known to be too small. As mid stays below high, each step narrows
    // the range, and both meet at the least height.
    int low = 1, high = page.height();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (printedUpTo(view, painter, QRect(page.topLeft(), QSize(page.width(), mid)), 0, text.size()) >= 2 * lines)
            high = mid;
        else
            low = mid + 1;
    }
    return QRect(page.topLeft(), QSize(page.width(), low));
}

// Lines of Russian and Latin words, punctuation, runs of spaces, words longer than a
// printed line, lines around a printed line's length and lines of spaces.
QStringList wrapSamples(int capacity)
{
    // The words mix one-letter words, quotes, dashes, hyphens, brackets with a space inside and
    // non-ASCII signs, since these are the places where a break may fall differently. The last one
    // is 28 characters repeated four times, 112 in all, without a space to break at.
    const QStringList words = {
        QStringLiteral("и"), QStringLiteral("в"), QStringLiteral("текст"), QStringLiteral("редактор"),
        QStringLiteral("«цитата»"), QStringLiteral("—"), QStringLiteral("№5"), QStringLiteral("ёлка,"),
        QStringLiteral("Україна."), QStringLiteral("value_1"), QStringLiteral("(a, b)"), QStringLiteral("x-y-z"),
        QStringLiteral("…"), QStringLiteral("сверхдлинноесловобезпробелов").repeated(4),
    };
    QStringList lines;
    // A fixed seed gives the same lines on each run and on each call with the same capacity, so a
    // failure can be repeated.
    quint32 seed = 7;
    // Unsigned arithmetic wraps round at 32 bits, as the generator needs. The shift drops the
    // lowest bits, which repeat soonest in a generator of this kind and would spoil the small
    // remainders taken below.
    const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int i = 0; i < 400; ++i) {
        QString line;
        // With a capacity of 80 the target is 0 to 239 characters, so samples run from an empty
        // line to about three printed ones. The capacity must not be zero.
        const int target = int(next() % (3 * capacity));
        // About one line in eight may start with spaces, none to five of them.
        if (next() % 8 == 0)
            line += QString(int(next() % 6), u' ');
        while (line.size() < target) {
            line += words[next() % words.size()];
            // About one gap in six has two to four spaces, the others one. The line may pass its
            // target by the last word and gap.
            line += QString(next() % 6 == 0 ? 2 + int(next() % 3) : 1, u' ');
        }
        // About a third of the lines keep their leading and trailing spaces; trailing ones can run
        // over the edge of a printed line.
        if (next() % 3 != 0)
            line = line.trimmed();
        lines.append(line);
    }
    // The lengths just around the edge, where being off by one shows: for a capacity of 80 these
    // are 78 to 82 characters.
    for (int delta = -2; delta <= 2; ++delta) {
        lines.append(QString(capacity + delta, u'ж'));
        lines.append(QString(capacity + delta, u' '));
        // A word and a short one after it, together as long as the printed line plus delta: the
        // short word just fits or just moves down.
        lines.append(QString(capacity + delta - 3, u'ж') + QStringLiteral(" ab"));
        // The long word no longer fits after the short one, and may not fit on a line of its own
        // either.
        lines.append(QStringLiteral("ab ") + QString(capacity + delta, u'ж'));
        // The run of spaces lies across the edge: for a capacity of 80 and delta 0, 79 letters are
        // followed by three spaces and a last letter.
        lines.append(QString(capacity + delta - 1, u'ж') + QStringLiteral("   x"));
    }
    return lines;
}

// What the Pascal comments and numbers must look like on paper. The tests also use the green to
// show that plain text has none of it.
const QColor kPascalComment(0, 128, 0);
const QColor kPascalNumber(0, 0, 255);

} // namespace

// Prints from a real main window and judges the result by the PDF file. A test opens a document
// with open(), prints it with print() or with the window's own printer, and reads the pages back
// through the helpers above. The preview and the set-up dialog run inside trigger(), so a test
// connects to previewOpened or setupOpened first and lets the handler drive and close the dialog;
// otherwise trigger() would not return. The two wrap tests at the end compare counted line breaks
// with the engine's own.
class TestPrinting : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void printsToPdf_data();
    void printsToPdf();
    void pageRangePrintsThosePages();
    void wrappedPagesAgreeWithTheFooter();
    void linesLongerThanAPage_data();
    void linesLongerThanAPage();
    void lineNumbersFollowTheGutter();
    void previewShowsTheFirstPagesOfALongDocument();
    void commandsNeedADocument();
    void printSetup_data();
    void printSetup();
    void marginsWithinThePaper_data();
    void marginsWithinThePaper();
    void previewSetupButtonOpensPrintSetup();
    void pdfFileNamedAfterTheDocument_data();
    void pdfFileNamedAfterTheDocument();
    void wrapCountedByCharactersMatchesTheEngine_data();
    void wrapCountedByCharactersMatchesTheEngine();

private:
    // Opens a file with text (Windows-1251) named name, or an untitled document when
    // name is empty.
    TextEditor *open(const QString &name, const QString &text);
    QString print(int from = 0, int to = 0);
    // Runs "Настройки печати", doing `fill` on it once it is open.
    void runPrintSetup(const std::function<void(PrintSetupDialog *)> &fill);
    // Warnings fail the test; the offscreen platform's own note on size hints does not.
    static void failOnWarnings();
};

// Doesn't start the window: open() does that, because the file to show is handed over at the
// start.
void TestPrinting::init()
{
    initFixture();
}

void TestPrinting::cleanup()
{
    cleanupFixture();
}

TextEditor *TestPrinting::open(const QString &name, const QString &text)
{
    // For an untitled document text is not used; the window starts with the empty document it
    // opens by itself.
    if (name.isEmpty()) {
        start();
    } else {
        start({writeFile(name, cp1251::encode(text))});
    }
    Document *doc = m_window->documents().currentDocument();
    // Null when the window has no document, which the callers check before going on.
    return doc ? doc->editor : nullptr;
}

// Prints the current document on A4 and returns the path of the PDF, or an empty string if
// printing failed. With from at 0 the whole document is printed, otherwise pages from..to, counted
// from 1. The printer is a local one, so choices made in the set-up dialog for paper and margins
// are tested with printing().printer() instead.
QString TestPrinting::print(int from, int to)
{
    // Keeps growing through the whole run, so a test that prints twice can compare both files.
    static int serial = 0;
    const QString pdf = m_dir->filePath(QStringLiteral("out%1.pdf").arg(++serial));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (from > 0) {
        // The page numbers alone don't limit the job; the range mode has to be set with them.
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    if (!m_window->printing().printCurrent(printer))
        return {};
    return pdf;
}

void TestPrinting::printsToPdf_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");       // the editor wraps
    QTest::addColumn<bool>("cut");        // "Настройки печати" cuts long lines
    QTest::addColumn<int>("selectFrom");  // lines of the selection; -1: none
    QTest::addColumn<int>("selectTo");
    QTest::addColumn<QStringList>("present");  // compared with runs of white space as one space
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QColor>("color");  // a colour page 1 shows; invalid: none checked

    const QString pascal = QStringLiteral("program Test;\r\n{ зелёный комментарий }\r\nbegin\r\n"
                                          "  Total := 1234567890;\r\nend.\r\n");
    // The marker stands about 500 characters into the line, far past the right margin, so it tells
    // a wrapped line from a cut one. The short line after it shows that printing goes on.
    const QString longText = line500(QStringLiteral("КОНЕЦ")) + QStringLiteral("\r\nпосле\r\n");
    QTest::newRow("cyrillic") << "letter.txt" << QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.\r\n№ 5 «ёлка»\r\n")
                              << false << false << -1 << -1
                              << QStringList{"Съешь же ещё этих мягких французских булок, да выпей чаю.", "№ 5 «ёлка»",
                                             "letter.txt", "Страница 1 из 1"}
                              << QStringList{} << 1 << QColor();
    QTest::newRow("a Russian file name in the header")
        << "письмо.txt" << QStringLiteral("текст\r\n") << false << false << -1 << -1
        << QStringList{"письмо.txt", "текст"} << QStringList{} << 1 << QColor();
    QTest::newRow("pascal keeps its comment colour")
        << "unit1.pas" << pascal << false << false << -1 << -1
        << QStringList{"program Test;", "{ зелёный комментарий }", "Total := 1234567890;", "Страница 1 из 1"}
        << QStringList{} << 1 << kPascalComment;
    QTest::newRow("pascal keeps its number colour")
        << "unit2.pas" << pascal << false << false << -1 << -1 << QStringList{"1234567890"} << QStringList{} << 1
        << kPascalNumber;
    QTest::newRow("a long line wraps on paper while the editor does not wrap")
        << "long.txt" << longText << false << false << -1 << -1
        << QStringList{line500(QStringLiteral("КОНЕЦ")), "после"} << QStringList{} << 1 << QColor();
    QTest::newRow("a long line wraps on paper while the editor wraps")
        << "long.txt" << longText << true << false << -1 << -1
        << QStringList{line500(QStringLiteral("КОНЕЦ")), "после"} << QStringList{} << 1 << QColor();
    // The start of the line must still be there, so a line dropped as a whole doesn't pass for a
    // cut one.
    QTest::newRow("cut: a long line ends at the right margin")
        << "long.txt" << longText << false << true << -1 << -1 << QStringList{"строка строка", "после"}
        << QStringList{"КОНЕЦ"} << 1 << QColor();
    QTest::newRow("cut also while the editor wraps")
        << "long.txt" << longText << true << true << -1 << -1 << QStringList{"строка строка", "после"}
        << QStringList{"КОНЕЦ"} << 1 << QColor();
    QTest::newRow("selection only") << "sel.txt" << QStringLiteral("первая\r\nвторая\r\nтретья\r\nчетвёртая\r\n")
                                    << false << false << 1 << 3 << QStringList{"вторая", "третья", "Страница 1 из 1"}
                                    << QStringList{"первая", "четвёртая"} << 1 << QColor();
    QTest::newRow("selection in a pascal file keeps its colours")
        << "sel.pas" << pascal << false << false << 1 << 2 << QStringList{"{ зелёный комментарий }"}
        << QStringList{"program", "Total"} << 1 << kPascalComment;
    QTest::newRow("empty untitled") << QString() << QString() << false << false << -1 << -1
                                    << QStringList{"Безымянный", "Страница 1 из 1"} << QStringList{} << 1 << QColor();
    QTest::newRow("many lines") << "many.txt" << numberedLines(400, QStringLiteral("строка")) << false << false << -1
                                << -1 << QStringList{"строка 1", "строка 400"} << QStringList{"строка 401"} << -1
                                << QColor();
}

void TestPrinting::printsToPdf()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(bool, cut);
    QFETCH(int, selectFrom);
    QFETCH(int, selectTo);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(int, pages);
    QFETCH(QColor, color);

    TextEditor *editor = open(name, text);
    QVERIFY(editor);
    // The command toggles, so it is triggered only when the state differs. Wrapping in the editor
    // and on paper are separate settings, which the rows combine freely.
    if (wrap != editor->wordWrap())
        trigger({Command::WordWrap});
    QCOMPARE(editor->wordWrap(), wrap);
    // Wrapping on paper is the state a new window starts with; the test makes sure of it before
    // changing it.
    QVERIFY(m_window->printing().wrapsLongLines());
    m_window->printing().setWrapsLongLines(!cut);
    m_window->printing().setSelectionOnly(selectFrom >= 0);
    if (selectFrom >= 0)
        editor->setSelection(selectFrom, 0, selectTo, 0);

    const QString pdf = print();
    QVERIFY(!pdf.isEmpty());
    const QString printed = pdfText(pdf);
    // Line breaks, those made by wrapping too, become single spaces, so a line of 500 characters
    // is found whole though it takes several printed lines.
    const QString words = printed.simplified();
    for (const QString &part : present)
        QVERIFY2(words.contains(part.simplified()), qPrintable(part + QStringLiteral(" missing from:\n") + printed));
    for (const QString &part : absent)
        QVERIFY2(!words.contains(part.simplified()), qPrintable(part + QStringLiteral(" printed:\n") + printed));
    // The header names the file, not its folder.
    QVERIFY2(!printed.contains(QDir(m_dir->path()).dirName()), qPrintable(printed));

    // The page count agrees with pdfinfo and with every footer.
    const int count = pdfPages(pdf);
    // -1 in a row means that the count depends on the font and isn't fixed here.
    if (pages > 0)
        QCOMPARE(count, pages);
    QVERIFY(count >= 1);
    // For three pages this looks for "1 из 3", "2 из 3" and "3 из 3", so a wrong total or a
    // missing page number shows up.
    for (int n = 1; n <= count; ++n)
        QVERIFY2(printed.contains(QStringLiteral("Страница %1 из %2").arg(n).arg(count)), qPrintable(printed));
    if (color.isValid()) {
        QVERIFY(pixelsOf(pdf, color) > 20);
    } else {
        // Plain text prints in black: none of the scheme colours.
        QCOMPARE(pixelsOf(pdf, kPascalComment), 0);
    }
}

void TestPrinting::pageRangePrintsThosePages()
{
    QVERIFY(open(QStringLiteral("range.txt"), numberedLines(1000, QStringLiteral("ряд"))));
    const QString all = print();
    const int total = pdfPages(all);
    // Pages 3 and 4 must lie well inside the document, with pages before and after them.
    QVERIFY2(total >= 6, qPrintable(QString::number(total)));

    const QString part = print(3, 4);
    QCOMPARE(pdfPages(part), 2);
    const QString printed = pdfText(part);
    // The total in the footer stays that of the whole document, though the file has two pages.
    QVERIFY(printed.contains(QStringLiteral("Страница 3 из %1").arg(total)));
    QVERIFY(printed.contains(QStringLiteral("Страница 4 из %1").arg(total)));
    QVERIFY(!printed.contains(QStringLiteral("Страница 2 из")));
    // The line end is part of the text looked for; without it "ряд 1" would also be found in "ряд
    // 100".
    QVERIFY(!printed.contains(QStringLiteral("ряд 1\n")));
    // The same pages as in the whole print.
    const QString whole = pdfText(all, {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"),
                                        QStringLiteral("4")});
    // Equal text means that the range starts and stops on the same lines as in the full print,
    // with the same headers and footers.
    QCOMPARE(printed, whole);

    // A range past the end prints the last page.
    QCOMPARE(pdfPages(print(total + 5, total + 9)), 1);
}

void TestPrinting::wrappedPagesAgreeWithTheFooter()
{
    // Long lines that wrap, between short ones that are counted without being laid out.
    QString text;
    // Each round adds a long line with its number at both ends and a short line, 240 lines in all,
    // so that pages begin at many different places within a wrapped line.
    for (int i = 1; i <= 120; ++i) {
        text += QStringLiteral("[%1] ").arg(i) + longLine(QStringLiteral("конец[%1]").arg(i));
        text += QStringLiteral("короткая (%1)\r\n").arg(i);
    }
    TextEditor *editor = open(QStringLiteral("wrapped.txt"), text);
    QVERIFY(editor);
    QVERIFY(!editor->wordWrap());
    // The cut print gives one printed line for each line of text and serves as the measure:
    // wrapping the 120 long lines must take more pages.
    m_window->printing().setWrapsLongLines(false);
    const int unwrapped = pdfPages(print());
    m_window->printing().setWrapsLongLines(true);
    const QString pdf = print();
    const int wrapped = pdfPages(pdf);
    QVERIFY2(wrapped > unwrapped, qPrintable(QStringLiteral("%1 %2").arg(wrapped).arg(unwrapped)));
    const QString printed = pdfText(pdf);
    // Both places get the same number, so this is the footer of the last page.
    QVERIFY(printed.contains(QStringLiteral("Страница %1 из %1").arg(wrapped)));
    // Where each page starts is found from counts: a page that started a printed line
    // too early or too late would repeat or lose one.
    for (int i = 1; i <= 120; ++i) {
        // "[7]" is found twice, at the start of its line and inside "конец[7]", the other two
        // marks once. The closing bracket keeps "[7]" from matching "[70]".
        for (const QString &mark : {QStringLiteral("[%1]").arg(i), QStringLiteral("конец[%1]").arg(i),
                                    QStringLiteral("короткая (%1)").arg(i)})
            QVERIFY2(printed.count(mark) == (mark.startsWith(u'[') ? 2 : 1), qPrintable(mark));
    }
    // 60 in each of the 120 long lines, 7200 in all: the middle of a line must not be lost or
    // repeated either, where there are no numbered marks.
    QCOMPARE(printed.count(QStringLiteral("слово")), 120 * 60);
    // A wrapped page in the middle, printed alone, is the same page.
    const int middle = wrapped / 2;
    // Printed alone, the page must begin at the same printed line, though the pages before it are
    // not in the file.
    const QString one = print(middle, middle);
    QCOMPARE(pdfText(one), pdfText(pdf, {QStringLiteral("-f"), QString::number(middle), QStringLiteral("-l"),
                                         QString::number(middle)}));
}

void TestPrinting::linesLongerThanAPage_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("lines");
    // Spaces only: counted by characters; a tab makes the engine lay the line out.
    QTest::newRow("one line, spaces") << QStringLiteral(" ") << 1;
    // The same words as in the first row, so the two ways of counting have to pass the same
    // checks.
    QTest::newRow("one line, tabs") << QStringLiteral("\t") << 1;
    QTest::newRow("three lines, spaces") << QStringLiteral(" ") << 3;
    QTest::newRow("three lines, tabs") << QStringLiteral("\t") << 3;
}

void TestPrinting::linesLongerThanAPage()
{
    QFETCH(QString, separator);
    QFETCH(int, lines);
    constexpr int kWords = 2500;
    QString text;
    for (int line = 1; line <= lines; ++line) {
        // Words carry the line and their place in it, "с1.1", "с1.2" and so on, so a lost or
        // repeated word can be named.
        for (int i = 1; i <= kWords; ++i)
            text += QStringLiteral("с%1.%2").arg(line).arg(i) + separator;
        text += QStringLiteral("\r\n");
    }
    // A short last line without a line end: it must be printed after the long ones.
    text += QStringLiteral("конец");
    TextEditor *editor = open(QStringLiteral("long.txt"), text);
    QVERIFY(editor);
    trigger({Command::WordWrap});
    QVERIFY(editor->wordWrap());
    const QString pdf = print();
    const int pages = pdfPages(pdf);
    // More than two pages for each long line, so pages do start in the middle of a line.
    QVERIFY2(pages > 2 * lines, qPrintable(QString::number(pages)));
    const QString printed = pdfText(pdf);
    QVERIFY(printed.contains(QStringLiteral("Страница %1 из %1").arg(pages)));
    // Every word once: no printed line lost or printed twice where a page starts.
    const QRegularExpression word(QStringLiteral("с(\\d+)\\.(\\d+)"));
    QSet<QString> seen;
    for (const QRegularExpressionMatch &match : word.globalMatch(printed)) {
        // A word broken across printed lines would fail here too: "с1.2500" cut after "с1.25"
        // repeats word 25.
        QVERIFY2(!seen.contains(match.captured()), qPrintable(match.captured()));
        seen.insert(match.captured());
    }
    // With no repeats, as checked above, the right number of different words means that none is
    // missing.
    QCOMPARE(seen.size(), lines * kWords);
    QVERIFY(printed.trimmed().contains(QStringLiteral("конец")));
}

void TestPrinting::lineNumbersFollowTheGutter()
{
    TextEditor *editor = open(QStringLiteral("numbers.txt"), QStringLiteral("альфа\r\nбета\r\nгамма\r\n"));
    QVERIFY(editor);
    // The number must stand before the text on the same row, which is why pdftotext is run with
    // -layout: it keeps the columns of a page side by side.
    const QRegularExpression numbered(QStringLiteral("(^|\\n)\\s*2\\s+бета"));
    GutterSettings gutter = editor->gutter();
    gutter.visible = true;
    gutter.showLineNumbers = true;
    editor->setGutter(gutter);
    QVERIFY(pdfText(print(), {QStringLiteral("-layout")}).contains(numbered));
    // The gutter itself stays visible; turning off the numbers alone must take them off the paper.
    gutter.showLineNumbers = false;
    editor->setGutter(gutter);
    const QString plain = pdfText(print(), {QStringLiteral("-layout")});
    // Shows that the line was printed, so the missing number isn't due to a missing line.
    QVERIFY(plain.contains(QStringLiteral("бета")));
    QVERIFY(!plain.contains(numbered));
}

void TestPrinting::previewShowsTheFirstPagesOfALongDocument()
{
    // Long enough to have more pages than the preview shows.
    QVERIFY(open(QStringLiteral("preview.txt"), numberedLines(20000, QStringLiteral("строка"))));
    int shown = -1;
    QString title;
    connect(&m_window->printing(), &DocumentPrinter::previewOpened, this, [&](QPrintPreviewDialog *dialog) {
        // Once the dialog is on show with its pages.
        auto *poll = new QTimer(dialog);
        // The timer belongs to the dialog and goes with it. The dialog pointer is captured by
        // value, because the handler's parameter is gone when the timer fires; the test's own
        // variables live on, since trigger() hasn't returned yet.
        connect(poll, &QTimer::timeout, dialog, [&, dialog] {
            auto *pages = dialog->findChild<QPrintPreviewWidget *>();
            // The signal comes before the pages are laid out, so the timer looks again until there
            // are some.
            if (!dialog->isVisible() || pages->pageCount() == 0)
                return;
            shown = pages->pageCount();
            title = dialog->windowTitle();
            // Ends the modal dialog, so that trigger() below returns.
            dialog->reject();
        });
        poll->start(20);
    });
    trigger({Command::Print});
    QCOMPARE(shown, DocumentPrinter::kPreviewPages);
    // The title gives the range shown and then the full total, which isn't fixed here as it
    // depends on the font.
    QVERIFY2(title.contains(QStringLiteral("страницы 1–%1 из ").arg(DocumentPrinter::kPreviewPages)), qPrintable(title));
}

void TestPrinting::commandsNeedADocument()
{
    start();
    QAction *print = m_window->commands().action(Command::Print);
    QAction *setup = m_window->commands().action(Command::PrintSetup);
    QVERIFY(print->isVisible() && setup->isVisible());
    QVERIFY(print->isEnabled() && setup->isEnabled());
    // The window starts with one document, so closing its tab leaves none.
    m_window->documents().tabBar()->closeSelectedTab();
    QCOMPARE(m_window->documents().count(), 0);
    QVERIFY(!print->isEnabled());
    QVERIFY(!setup->isEnabled());
    // The actions must come back to life with a new document, not only go dead with the last one.
    trigger({Command::NewText});
    QVERIFY(print->isEnabled() && setup->isEnabled());
}

// Connects fill to the dialog, opens it through the command and returns when it has closed. fill
// runs while the dialog is still opening, so it should queue its click on a button instead of
// clicking directly.
void TestPrinting::runPrintSetup(const std::function<void(PrintSetupDialog *)> &fill)
{
    bool opened = false;
    // Kept so that it can be undone below. The handler refers to fill and opened, which end with
    // this call, and a second call must not run the first one's handler.
    const QMetaObject::Connection connection =
        connect(&m_window->printing(), &DocumentPrinter::setupOpened, this, [&](PrintSetupDialog *dialog) {
            opened = true;
            // Closed even when a check in `fill` fails before its button is clicked.
            const auto close = qScopeGuard([dialog] {
                // Queued after the click that fill has queued, so it is handled after it. When
                // that click has closed the dialog, isVisible() is false and nothing more happens;
                // the check also keeps an accepted dialog from being rejected.
                QMetaObject::invokeMethod(dialog, [dialog] { if (dialog->isVisible()) dialog->reject(); },
                                          Qt::QueuedConnection);
            });
            QVERIFY(dialog->parentWidget());
            fill(dialog);
        });
    trigger({Command::PrintSetup});
    disconnect(connection);
    // Without this a command that opens nothing would pass, as none of the checks in fill would
    // have run.
    QVERIFY(opened);
}

void TestPrinting::failOnWarnings()
{
    // The pattern matches a message that does not begin with the platform's note. Qt forgets it
    // when the test function ends, so each test that wants it calls this again.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support propagateSizeHints).*")));
}

void TestPrinting::printSetup_data()
{
    QTest::addColumn<int>("paper");         // a QPageSize::PageSizeId chosen; -1: left as it is
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("margin");     // every margin, in mm; -1: left as they are
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("accept");       // OK, or Отмена
    QTest::addColumn<int>("expectedPaper"); // -1: the printer's default
    QTest::addColumn<bool>("expectedLandscape");
    QTest::addColumn<double>("expectedMargin");
    QTest::addColumn<bool>("expectedCut");

    // -1 leaves a field untouched, so this row shows that OK alone changes nothing: 10 mm,
    // upright, wrapped.
    QTest::newRow("the defaults, OK") << -1 << false << -1.0 << false << true << -1 << false << 10.0 << false;
    QTest::newRow("A5 landscape, 20 mm, cut") << int(QPageSize::A5) << true << 20.0 << true << true
                                               << int(QPageSize::A5) << true << 20.0 << true;
    // A margin of 0 is a real choice, unlike -1, and must reach the paper.
    QTest::newRow("Letter, no margins") << int(QPageSize::Letter) << false << 0.0 << false << true
                                        << int(QPageSize::Letter) << false << 0.0 << false;
    // The choices of the A5 row, but closed with Отмена, so what is expected is the state before.
    QTest::newRow("the same, cancelled") << int(QPageSize::A5) << true << 20.0 << true << false << -1 << false << 10.0
                                         << false;
}

// "Настройки печати" opens without a warning, shows the values in use (margins of 10 mm
// and wrapping at first) and OK puts its choices on paper: the page's size, the header
// at the margins, a long line whole within the right margin, or cut.
void TestPrinting::printSetup()
{
    // Goes through the dialog twice and then prints: the first time it checks the starting values
    // and makes the row's choices, the second time it checks that they were kept, or dropped after
    // Отмена. The PDF then has to agree with the same expected values.
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(double, margin);
    QFETCH(bool, cut);
    QFETCH(bool, accept);
    QFETCH(int, expectedPaper);
    QFETCH(bool, expectedLandscape);
    QFETCH(double, expectedMargin);
    QFETCH(bool, expectedCut);

    QVERIFY(open(QStringLiteral("long.txt"), line500(QStringLiteral("КОНЕЦ")) + QStringLiteral("\r\n")));
    failOnWarnings();
    runPrintSetup([&](PrintSetupDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Настройки печати"));
        for (QDoubleSpinBox *field : {dialog->leftField, dialog->rightField, dialog->topField, dialog->bottomField})
            QCOMPARE(field->value(), 10.0);
        QVERIFY(dialog->wrapButton->isChecked() && !dialog->cutButton->isChecked());
        QVERIFY(dialog->portraitButton->isChecked());
        if (paper >= 0) {
            // Qt gives some sizes two names joined by " / "; the first is enough to find the
            // entry, whose text may go on after it.
            const QString name = QPageSize(QPageSize::PageSizeId(paper)).name().section(QStringLiteral(" / "), 0, 0);
            const int index = dialog->paperField->findText(name, Qt::MatchStartsWith);
            QVERIFY2(index >= 0, qPrintable(name));
            dialog->paperField->setCurrentIndex(index);
        }
        (landscape ? dialog->landscapeButton : dialog->portraitButton)->setChecked(true);
        if (margin >= 0) {
            for (QDoubleSpinBox *field : {dialog->leftField, dialog->rightField, dialog->topField, dialog->bottomField})
                field->setValue(margin);
        }
        (cut ? dialog->cutButton : dialog->wrapButton)->setChecked(true);
        // Queued, so that the click comes after this handler has returned and the dialog is
        // running.
        QMetaObject::invokeMethod(accept ? dialog->okButton : dialog->cancelButton, &QPushButton::click,
                                  Qt::QueuedConnection);
    });
    QCOMPARE(m_window->printing().wrapsLongLines(), !expectedCut);

    // Opened again, it shows what is in use.
    runPrintSetup([&](PrintSetupDialog *dialog) {
        if (expectedPaper >= 0)
            QVERIFY(dialog->paper().isEquivalentTo(QPageSize(QPageSize::PageSizeId(expectedPaper))));
        QCOMPARE(dialog->landscapeButton->isChecked(), expectedLandscape);
        QCOMPARE(dialog->leftField->value(), expectedMargin);
        QCOMPARE(dialog->bottomField->value(), expectedMargin);
        QCOMPARE(dialog->cutButton->isChecked(), expectedCut);
        QMetaObject::invokeMethod(dialog->cancelButton, &QPushButton::click, Qt::QueuedConnection);
    });

    // The window's own printer, on which the dialog's paper and margins take effect; print() would
    // use a new A4 one.
    QPrinter &printer = m_window->printing().printer();
    const QString pdf = m_dir->filePath(QStringLiteral("setup.pdf"));
    printer.setOutputFileName(pdf);
    QVERIFY(m_window->printing().printCurrent(printer));
    const QSizeF size = pdfPageSize(pdf);
    if (expectedPaper >= 0) {
        // Sizes are given upright, so for landscape the sides are exchanged: A5 is 420 by 595
        // points and must come out as 595 by 420.
        QSizeF wanted = QPageSize(QPageSize::PageSizeId(expectedPaper)).size(QPageSize::Point);
        if (expectedLandscape)
            wanted.transpose();
        // pdfinfo gives fractions of a point and Qt whole points, hence the tolerance of one.
        QVERIFY2(std::abs(size.width() - wanted.width()) < 1 && std::abs(size.height() - wanted.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }
    QCOMPARE(size.width() > size.height(), expectedLandscape);

    const QList<PdfWord> words = pdfWords(pdf);
    QVERIFY(!words.isEmpty());
    // 20 mm are about 56.7 points, 10 mm about 28.3.
    const double edge = expectedMargin * kPointsPerMillimetre;
    // The header, the file's name, at the top left corner within the margins.
    QCOMPARE(words.first().text, QStringLiteral("long.txt"));
    QVERIFY2(std::abs(words.first().box.left() - edge) < 2, qPrintable(QString::number(words.first().box.left())));
    // The box may begin slightly below the margin, since a line of text has some space above its
    // letters.
    QVERIFY2(words.first().box.top() >= edge - 1 && words.first().box.top() < edge + 6,
             qPrintable(QString::number(words.first().box.top())));
    double right = 0;
    QString text;
    for (const PdfWord &word : words) {
        right = std::max(right, word.box.right());
        text += word.text + u' ';
    }
    // Wrapped, no word runs past the right margin (a cut line's last word is clipped there).
    if (!expectedCut)
        QVERIFY2(right <= size.width() - edge + 1, qPrintable(QStringLiteral("%1 of %2").arg(right).arg(size.width())));
    // The words are joined with single spaces, as in line500(), so a wrapped line is found whole
    // only if its words follow each other without a gap or repeat.
    QCOMPARE(text.contains(line500(QStringLiteral("КОНЕЦ"))), !expectedCut);
    QCOMPARE(text.contains(QStringLiteral("КОНЕЦ")), !expectedCut);
    // Nothing is drawn in the right margin, a cut line included: page 1 at 72 dpi, one
    // pixel a point.
    const QString stem = pdf + QStringLiteral("-page");
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                          QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                          QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    const QImage page(stem + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    int inMargin = 0, inText = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // A column counts as margin when it lies more than a point inside it: on A5 landscape,
            // 595 wide, with 20 mm that is from 540 on. With a margin of 0 no column of the page
            // does, so all dark pixels count as text. The limit of 160 leaves out the faint edges
            // of letters.
            if (qGray(page.pixel(x, y)) < 160)
                ++(x > page.width() - edge + 1 ? inMargin : inText);
        }
    }
    // Makes sure that the page has text at all, or an empty one would pass the check on the
    // margin.
    QVERIFY(inText > 100);
    QCOMPARE(inMargin, 0);
}

void TestPrinting::marginsWithinThePaper_data()
{
    QTest::addColumn<QMarginsF>("wanted");
    QTest::addColumn<QMarginsF>("least");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QMarginsF>("expected");
    // QMarginsF(left, top, right, bottom), millimetres.
    QTest::newRow("as wanted") << QMarginsF(10, 10, 10, 10) << QMarginsF() << QSizeF(210, 297)
                               << QMarginsF(10, 10, 10, 10);
    // Each side is raised on its own to what the printer can reach.
    QTest::newRow("the printer's least") << QMarginsF(2, 2, 2, 2) << QMarginsF(5, 4, 5, 6) << QSizeF(210, 297)
                                         << QMarginsF(5, 4, 5, 6);
    // 40 of the 76 mm are kept for text, which leaves 36 for margins that want 100, so each gets
    // 18. The height has room enough and keeps its 10.
    QTest::newRow("a small card: 40 mm stay between") << QMarginsF(50, 10, 50, 10) << QMarginsF() << QSizeF(76, 127)
                                                       << QMarginsF(18, 10, 18, 10);
    // 60 mm are left for margins that want 80, so both shrink to three quarters: 60 becomes 45 and
    // 20 becomes 15.
    QTest::newRow("unequal margins shrink alike") << QMarginsF(60, 10, 20, 10) << QMarginsF() << QSizeF(100, 297)
                                                  << QMarginsF(45, 10, 15, 10);
    // Here 105 - 40 leaves 65 mm for top and bottom, 32.5 each, while left and right stay as
    // wanted.
    QTest::newRow("landscape: the height is short") << QMarginsF(10, 50, 10, 50) << QMarginsF() << QSizeF(148, 105)
                                                    << QMarginsF(10, 32.5, 10, 32.5);
    // Keeping 40 mm of the width would give 18 on each side, less than the printer's 30, so 30
    // stands and 16 mm are left for text. In height both rules give 30.
    QTest::newRow("the least wins over the room") << QMarginsF(50, 50, 50, 50) << QMarginsF(30, 30, 30, 30)
                                                  << QSizeF(76, 100) << QMarginsF(30, 30, 30, 30);
}

// Margins never leave less than 40 mm of paper for the text, nor go below what the
// printer can reach.
void TestPrinting::marginsWithinThePaper()
{
    QFETCH(QMarginsF, wanted);
    QFETCH(QMarginsF, least);
    QFETCH(QSizeF, paper);
    QFETCH(QMarginsF, expected);
    const QMarginsF margins = marginsWithin(wanted, least, paper);
    // The shrunk margins come from a division, so they are compared with a tiny tolerance.
    QVERIFY2(std::abs(margins.left() - expected.left()) < 1e-9 && std::abs(margins.top() - expected.top()) < 1e-9 &&
                 std::abs(margins.right() - expected.right()) < 1e-9 &&
                 std::abs(margins.bottom() - expected.bottom()) < 1e-9,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(margins.left()).arg(margins.top()).arg(margins.right()).arg(margins.bottom())));
}

// The page set-up button of the preview opens "Настройки печати" too, not Qt's page
// set-up, which warns on a PDF printer.
void TestPrinting::previewSetupButtonOpensPrintSetup()
{
    QVERIFY(open(QStringLiteral("setup.txt"), QStringLiteral("текст\r\n")));
    failOnWarnings();
    int opened = 0;
    // Fires while the preview is still open. Choosing "cut" here leaves a trace that the last
    // check can find.
    connect(&m_window->printing(), &DocumentPrinter::setupOpened, this, [&](PrintSetupDialog *dialog) {
        ++opened;
        dialog->cutButton->setChecked(true);
        QMetaObject::invokeMethod(dialog->okButton, &QPushButton::click, Qt::QueuedConnection);
    });
    QStringList captions, others;
    connect(&m_window->printing(), &DocumentPrinter::previewOpened, this, [&](QPrintPreviewDialog *dialog) {
        // Any other dialog that opens is noted and closed.
        auto *watch = new QTimer(dialog);
        // The timer goes on firing while another modal dialog has the event loop. Without it an
        // unexpected dialog would wait for a user and the test would hang; here it is closed and
        // its title kept for the failure message.
        connect(watch, &QTimer::timeout, dialog, [&, dialog] {
            auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (modal && modal != dialog && !qobject_cast<PrintSetupDialog *>(modal)) {
                others << modal->windowTitle();
                modal->reject();
            }
        });
        watch->start(100);
        // Queued, so that the buttons are tried once the preview is running.
        QMetaObject::invokeMethod(dialog, [&, dialog] {
            for (QAction *action : dialog->findChild<QToolBar *>()->actions()) {
                // The captions are collected for the message below, which lists them when the
                // button wasn't found.
                captions << action->text();
                if (action->text() == QStringLiteral("Настройки печати"))
                    action->trigger();
            }
            dialog->reject();
        }, Qt::QueuedConnection);
    });
    trigger({Command::Print});
    QVERIFY2(others.isEmpty(), qPrintable(others.join(u'|')));
    QVERIFY2(opened == 1, qPrintable(captions.join(u'|')));
    // The choice made in the dialog opened from the preview holds after the preview has closed.
    QVERIFY(!m_window->printing().wrapsLongLines());
}

void TestPrinting::pdfFileNamedAfterTheDocument_data()
{
    QTest::addColumn<QString>("name");  // empty: untitled
    QTest::addColumn<QString>("pdf");
    QTest::newRow("named") << "письмо.txt" << "письмо.pdf";
    // Only the last suffix gives way to ".pdf"; the one before it belongs to the name.
    QTest::newRow("two suffixes") << "архив.tar.gz" << "архив.tar.pdf";
    QTest::newRow("no suffix") << "README" << "README.pdf";
    QTest::newRow("untitled") << QString() << "Безымянный.pdf";
}

// The job is named after the document (Qt's print dialog proposes that name with ".pdf"
// for a PDF file), and a PDF file chosen for an earlier job gives way to one named after
// this document in the same folder.
void TestPrinting::pdfFileNamedAfterTheDocument()
{
    QFETCH(QString, name);
    QFETCH(QString, pdf);
    QVERIFY(open(name, QStringLiteral("текст\r\n")));
    QPrinter &printer = m_window->printing().printer();
    const QString folder = m_dir->filePath(QStringLiteral("pdf"));
    // Stands for a file chosen for an earlier job; its folder must stay and its name must change.
    printer.setOutputFileName(folder + QStringLiteral("/earlier.pdf"));
    QString docName, outputName;
    // The names are read when the preview opens, by which time they must be set for this document.
    // The preview is then closed and nothing is printed.
    connect(&m_window->printing(), &DocumentPrinter::previewOpened, this, [&](QPrintPreviewDialog *dialog) {
        docName = printer.docName();
        outputName = printer.outputFileName();
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    });
    trigger({Command::Print});
    QCOMPARE(docName, name.isEmpty() ? QStringLiteral("Безымянный") : name);
    QCOMPARE(outputName, folder + u'/' + pdf);
}

void TestPrinting::wrapCountedByCharactersMatchesTheEngine_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("lineNumbers");
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::newRow("10 pt, A4") << 10 << false << QPageSize::A4;
    QTest::newRow("10 pt, A4, line numbers") << 10 << true << QPageSize::A4;
    QTest::newRow("13 pt, A5") << 13 << false << QPageSize::A5;
    QTest::newRow("7 pt, A4, line numbers") << 7 << true << QPageSize::A4;
}

// Lines counted by characters wrap where the engine wraps them, in the editor's face.
void TestPrinting::wrapCountedByCharactersMatchesTheEngine()
{
    // Works out the number of printed lines of each sample twice, by UniformWrap from characters
    // alone and by the engine from its layout, and demands the same answer.
    QFETCH(int, points);
    QFETCH(bool, lineNumbers);
    QFETCH(QPageSize::PageSizeId, paper);
    TextEditor *editor = open(QString(), QString());
    QVERIFY(editor);
    // The engine writes the name of the face here with its closing zero, so the buffer must be
    // large enough for both. The empty document is opened just to ask for this face.
    char face[256] = {};
    editor->SendScintilla(Sci::SCI_STYLEGETFONT, Sci::STYLE_DEFAULT, static_cast<void *>(face));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir->filePath(QStringLiteral("wrap.pdf")));
    printer.setPageSize(QPageSize(paper));
    // Layout for paper needs the printer's own measures, so a painter is opened on it, though the
    // text itself is measured and not drawn.
    QPainter painter(&printer);
    // The painter's origin is the corner of the printable area, so only the size is taken from the
    // layout, in the printer's pixels.
    const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());

    // One view gives the engine's answers, the other is left to calibrate(). They are set up
    // alike, so what is measured in one holds for the other.
    QsciScintillaBase view, scratch;
    printLike(view, face, points, lineNumbers);
    printLike(scratch, face, points, lineNumbers);
    const QRect one = linesHigh(view, &painter, page, 1);
    // The difference between the two heights is what one more printed line takes; the loop below
    // relies on it.
    const QRect two = linesHigh(view, &painter, page, 2);
    UniformWrap wrap;
    QVERIFY(wrap.calibrate(scratch, &painter, one, two));
    // wrapSamples() needs a capacity well above zero too: it divides by it and makes runs up to
    // five characters shorter.
    QVERIFY(wrap.capacity() > 20);

    int counted = 0;
    for (const QString &line : wrapSamples(wrap.capacity())) {
        const QByteArray utf8 = line.toUtf8();
        view.SendScintilla(Sci::SCI_SETTEXT, 0UL, utf8.constData());
        // The engine says where printing stops only from the start of a line: the
        // least rectangle that holds the whole line.
        int engine = 1;
        // Adds a line's height at a time until the whole sample fits: a sample of three printed
        // lines ends the loop at one.height() plus two differences. An empty sample has nothing
        // left to print and stays at one line.
        while (printedUpTo(view, &painter, one.adjusted(0, 0, 0, (engine - 1) * (two.height() - one.height())), 0,
                           utf8.size()) < utf8.size())
            ++engine;
        // Both counts work on the same UTF-8 bytes, so the length is given in bytes, not in
        // characters.
        const int lines = wrap.lines(utf8.constData(), utf8.size());
        // A negative answer means that the text can't be counted by characters. Such a line is
        // skipped here but is missing from counted, so the total below would tell.
        if (lines < 0)
            continue;
        // Must come to 425 in the end: 400 generated lines and five for each of the five lengths
        // around the edge.
        ++counted;
        QVERIFY2(lines == engine, qPrintable(QStringLiteral("%1 printed lines counted, %2 laid out: \"%3\"")
                                                 .arg(lines).arg(engine).arg(line)));
    }
    // Every sample is made of characters the face prints at one width.
    QCOMPARE(counted, wrapSamples(wrap.capacity()).size());
    // A tab, a control character or broken UTF-8 is left to the engine.
    for (const QByteArray &other : {QByteArray("a\tb"), QByteArray("a\x01b"), QByteArray("a\xD0")})
        QCOMPARE(wrap.lines(other.constData(), other.size()), -1);
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
