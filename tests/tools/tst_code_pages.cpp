// Code pages beyond the Russian letters, through the program as a user drives it: a text
// in each Cyrillic encoding is made by iconv, opened, recognised, converted with
// "Перекодировать из..." and saved, and compared byte for byte with what iconv makes of
// it; the recognition bar; the UTF-8 copy; the tables against iconv's.
#include "app/commands.h"
#include "app/main_window.h"
#include "core/cp1251.h"
#include "core/recognition.h"
#include "core/to_windows1251.h"
#include "documents/document_table.h"
#include "documents/recode_bar.h"
#include "editor/editor.h"
#include "tools/recode_dialog.h"
#include "tools/text_commands.h"
#include "../common/application_fixture.h"
#include "../common/iconv_text.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using cyrillic::Encoding;

namespace {

// A missing fixture gives an empty array and no error of its own.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(TAVRILEX_FIXTURES "/cyrillic/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the conversion must give: the source as iconv reads it, each character as its
// Windows-1251 byte or "?"; counts the characters that became "?".
QByteArray expectedWindows1251(const QByteArray &source, const QString &iconvName, qint64 &unmappable)
{
    QString text = QString::fromUtf8(iconv(source, iconvName, QStringLiteral("UTF-8")));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QByteArray bytes;
    unmappable = 0;
    // toUcs4() joins surrogate pairs, so a character such as U+1F600 counts once and gives one
    // "?", not two.
    for (const char32_t ch : text.toUcs4()) {
        const int mapped = cp1251::fromUnicode(ch);
        // A negative result means that Windows-1251 has no byte for the character.
        bytes.append(mapped < 0 ? '?' : char(mapped));
        unmappable += mapped < 0;
    }
    return bytes;
}

// Meant for text with bare LF ends: an existing CR LF would become CR CR LF. It works on bytes, so
// UTF-16 text has to be given its line ends before it is encoded.
QByteArray withCrLf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

} // namespace

// Works on a running application from ApplicationFixture, which supplies the window, the temporary
// directory and the scripted answers to prompts. Expected bytes come from iconv, so the program's
// tables are not checked against themselves. Most tests write a file, open it through the window
// and then look at the bar, the editor's bytes and the file on disk. Two tests, singleByteTables()
// and piecesGiveWholeConversion(), call the conversion code directly.
class TestCodePages : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void singleByteTables_data();
    void singleByteTables();
    void piecesGiveWholeConversion_data();
    void piecesGiveWholeConversion();
    void recodeOpenedFile_data();
    void recodeOpenedFile();
    void neverOffered_data();
    void neverOffered();
    void barIsPerDocumentAndChangesNothingByItself();
    void barRecodes();
    void dialogCancelChangesNothing();
    void utf8Copy_data();
    void utf8Copy();
    void utf8CopyKeepsExistingFileWhenNotReplaced();

private:
    // Looked up on each call because the current document changes with the tabs; null when there
    // is none.
    TextEditor *editor() const
    {
        Document *doc = m_window->documents().currentDocument();
        return doc ? doc->editor : nullptr;
    }
    // One bar serves the window, and what it shows follows the current document.
    RecodeBar *bar() const { return m_window->documents().recodeBar(); }
    // "Перекодировать из..." with encoding chosen in the dialog; preview and count are
    // what the dialog showed, accepted whether OK was clicked.
    // initial: the encoding the dialog came up with.
    void recodeWithDialog(Encoding encoding, bool clickOk, QString *preview = nullptr, QString *count = nullptr,
                          int *initial = nullptr);
};

void TestCodePages::init()
{
    initFixture();
    start();
}

void TestCodePages::cleanup()
{
    cleanupFixture();
}

// Every byte of each single-byte table against the C library's converter.
void TestCodePages::singleByteTables_data()
{
    // The encoding travels through the data table as an int and is cast back in the test.
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("iconvName");
    QTest::newRow("CP866") << int(Encoding::Cp866) << "CP866";
    QTest::newRow("KOI8-R") << int(Encoding::Koi8R) << "KOI8-R";
    QTest::newRow("KOI8-U") << int(Encoding::Koi8U) << "KOI8-U";
    QTest::newRow("ISO 8859-5") << int(Encoding::Iso8859_5) << "ISO-8859-5";
    QTest::newRow("Mac Cyrillic") << int(Encoding::MacCyrillic) << "MACCYRILLIC";
    QTest::newRow("Windows-1251") << int(Encoding::Windows1251) << "CP1251";
}

void TestCodePages::singleByteTables()
{
    QFETCH(int, encoding);
    QFETCH(QString, iconvName);
    for (int b = 0; b < 256; ++b) {
        // The target names its byte order, so iconv adds no mark and a character of the basic
        // plane comes out as exactly two bytes.
        const QByteArray utf16 = iconv(QByteArray(1, char(b)), iconvName, QStringLiteral("UTF-16LE"));
        // Windows-1251 leaves 0x98 unassigned; the editor keeps it as U+0098.
        if (utf16.size() != 2)
            continue;
        // Low byte first: 10 04 gives 0x0410. Without the casts a char above 0x7F could be
        // sign-extended and spoil the high byte.
        const char16_t expected = char16_t(std::uint8_t(utf16[0]) | std::uint8_t(utf16[1]) << 8);
        QVERIFY2(cyrillic::singleByteChar(Encoding(encoding), std::uint8_t(b)) == expected,
                 qPrintable(QStringLiteral("byte %1").arg(b, 2, 16)));
    }
}

// Large texts are converted in pieces: cut anywhere into up to three pieces, a text
// converts in every encoding to what it gives whole, "?" and count included. The whole
// conversion in the row's own encoding is checked too.
void TestCodePages::piecesGiveWholeConversion_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("repairBreaks");
    QTest::addColumn<QByteArray>("whole");
    const int be = int(Encoding::Utf16BE);
    const int le = int(Encoding::Utf16LE);
    const int utf8 = int(Encoding::Utf8);
    // A lone first half of a pair, then U+FEFF, which is no mark past the start.
    QTest::newRow("lone surrogate, then U+FEFF, BE") << QByteArray("\xDA\x7E\xFE\xFF", 4) << be << false
                                                     << QByteArray("??");
    // The same two units as in the row above with their bytes swapped. Each gives a "?" of its
    // own.
    QTest::newRow("lone surrogate, then U+FEFF, LE") << QByteArray("\x7E\xDA\xFF\xFE", 4) << le << false
                                                     << QByteArray("??");
    // The first FF FE is the mark and is dropped. The second is the character U+FEFF, which
    // becomes "?", and 10 04 is U+0410, byte C0.
    QTest::newRow("mark, then U+FEFF, LE") << QByteArray("\xFF\xFE\xFF\xFE\x10\x04", 6) << le << false
                                           << QByteArray("?\xC0");
    // D83D DE00 is one character and gives one "?", U+FEFF gives the second, and U+0410 gives C0.
    // The length is passed because the text holds a zero byte, where the plain constructor would
    // stop.
    QTest::newRow("pair, then mark-like unit, BE") << QByteArray("\xD8\x3D\xDE\x00\xFE\xFF\x04\x10", 8) << be
                                                   << false << QByteArray("??\xC0");
    // 10 04 is a whole unit, C0; the single byte 11 left at the end becomes "?".
    QTest::newRow("odd length, LE") << QByteArray("\x10\x04\x11", 3) << le << false << QByteArray("\xC0?");
    // Only the first mark is dropped. The second becomes "?", and D0 96 is U+0416, byte C6.
    QTest::newRow("UTF-8 mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xD0\x96") << utf8 << false
                                      << QByteArray("?\xC6");
    // E0 and 80 form no valid sequence and give a "?" each, the four-byte character gives one, and
    // the D0 cut off at the end gives the last. The literal is split before A because A would
    // otherwise be read as another hex digit.
    QTest::newRow("UTF-8 malformed and cut off") << QByteArray("\xE0\x80" "A\xF0\x9F\x98\x80\xD0") << utf8 << false
                                                 << QByteArray("??A??");
    // Three LF units in a row: the first two are taken as one broken CR LF and the third stays, so
    // the result is CR LF LF. Nothing is replaced by "?" here, so the count stays 0.
    QTest::newRow("UTF-16 break pairs repaired, LE") << QByteArray("a\0\n\0\n\0\n\0b\0", 10) << le << true
                                                     << QByteArray("a\r\n\nb");
}

void TestCodePages::piecesGiveWholeConversion()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(bool, repairBreaks);
    QFETCH(QByteArray, whole);

    // One converter takes all the pieces, so it has to remember a character cut between two of
    // them. The count is read after finish(), since a character still incomplete at the end is
    // known to be cut off only then.
    const auto convert = [&](Encoding from, const QList<QByteArrayView> &pieces, qint64 &unmappable) {
        cyrillic::ToWindows1251 converter(from, repairBreaks);
        QByteArray out;
        for (const QByteArrayView piece : pieces)
            converter.convert(piece, out);
        converter.finish(out);
        unmappable = converter.unmappable();
        return out;
    };
    qint64 unmappable = 0;
    QCOMPARE(convert(Encoding(encoding), {bytes}, unmappable), whole);
    // Counting question marks works only while no row has a real "?" in its source text.
    QCOMPARE(unmappable, qint64(whole.count('?')));

    const QByteArrayView view(bytes);
    // Relies on the encodings being numbered from 0 without gaps. The row's bytes are run through
    // each one, including those they make no sense in, as the pieces must agree with the whole
    // there too.
    for (int k = 0; k < cyrillic::kEncodingCount; ++k) {
        const auto from = Encoding(k);
        qint64 wholeUnmappable = 0;
        const QByteArray expected = convert(from, {view}, wholeUnmappable);
        // Tries each pair of cuts with first <= second. Equal cuts and cuts at the ends give empty
        // pieces, which must change nothing. Four bytes make 15 combinations.
        for (qsizetype first = 0; first <= view.size(); ++first) {
            for (qsizetype second = first; second <= view.size(); ++second) {
                const QString where = QStringLiteral("%1 cut at %2 and %3")
                                          .arg(cyrillic::encodingName(from))
                                          .arg(first)
                                          .arg(second);
                qint64 piecesUnmappable = 0;
                const QByteArray out = convert(
                    from, {view.first(first), view.sliced(first, second - first), view.sliced(second)},
                    piecesUnmappable);
                QVERIFY2(out == expected, qPrintable(where + ": " + out.toHex() + " instead of " + expected.toHex()));
                QVERIFY2(piecesUnmappable == wholeUnmappable, qPrintable(where));
            }
        }
    }
}

// Triggering the command opens the dialog and comes back only after it is closed, so the clicks
// are queued beforehand and run from the dialog's own event loop. The lambda may capture locals by
// reference because it runs before this method returns.
void TestCodePages::recodeWithDialog(Encoding encoding, bool clickOk, QString *preview, QString *count, int *initial)
{
    RecodeDialog *dialog = m_window->textCommands().recodeDialog();
    bool shown = false;
    // Passing the dialog as context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [&] {
        shown = dialog->isVisible();
        if (initial)
            *initial = dialog->encodingBox->currentData().toInt();
        // The initial encoding is read before this line, which changes it; the preview and the
        // count are read after it, as they belong to the chosen encoding.
        dialog->encodingBox->setCurrentIndex(dialog->encodingBox->findData(int(encoding)));
        if (preview)
            *preview = dialog->preview->toPlainText();
        if (count)
            *count = dialog->unmappableLabel->text();
        // One of the buttons has to be clicked, or trigger() below would not return.
        QTest::mouseClick(clickOk ? dialog->okButton : dialog->cancelButton, Qt::LeftButton);
    });
    m_window->commands().action(Command::RecodeFrom)->trigger();
    // Stays false if the queued call did not find the dialog open. As in any helper, a failure
    // returns from here only, not from the calling test.
    QVERIFY(shown);
    QVERIFY(!dialog->isVisible());
}

// A text in each encoding, opened: the bar names the encoding it was recognised in (or
// stays hidden), the dialog's preview and count, the converted text saved byte for
// byte as iconv reads the source, and one undo back to the bytes as loaded.
void TestCodePages::recodeOpenedFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("iconvName");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("recognised");

    // One way to store a text: mark is put in front of the encoded bytes, and crLf asks for CR LF
    // line ends. recognised is the encoding the bar should name, or -1 where it should stay
    // hidden.
    struct Form {
        const char *name;
        const char *iconvName;
        Encoding encoding;
        int recognised;
        QByteArray mark;
        bool crLf;
    };
    const Form forms[] = {
        {"UTF-8", "UTF-8", Encoding::Utf8, int(Encoding::Utf8), {}, false},
        {"UTF-8 with BOM", "UTF-8", Encoding::Utf8, int(Encoding::Utf8), "\xEF\xBB\xBF", true},
        {"UTF-16 LE, CR LF", "UTF-16LE", Encoding::Utf16LE, int(Encoding::Utf16LE), "\xFF\xFE", true},
        {"UTF-16 LE, LF", "UTF-16LE", Encoding::Utf16LE, int(Encoding::Utf16LE), "\xFF\xFE", false},
        {"UTF-16 BE, CR LF", "UTF-16BE", Encoding::Utf16BE, int(Encoding::Utf16BE), "\xFE\xFF", true},
        {"CP866", "CP866", Encoding::Cp866, int(Encoding::Cp866), {}, true},
        {"KOI8-R", "KOI8-R", Encoding::Koi8R, int(Encoding::Koi8R), {}, false},
        // KOI8-U has the Russian letters where KOI8-R has them.
        {"KOI8-U", "KOI8-U", Encoding::Koi8U, int(Encoding::Koi8R), {}, false},
        {"ISO 8859-5", "ISO-8859-5", Encoding::Iso8859_5, int(Encoding::Iso8859_5), {}, false},
        // Its lowercase letters are Windows-1251's but for "я", which Windows-1251 reads as
        // a capital "Я" inside words.
        {"Mac Cyrillic", "MACCYRILLIC", Encoding::MacCyrillic, int(Encoding::MacCyrillic), {}, false},
        {"Windows-1251 (no change)", "CP1251", Encoding::Windows1251, -1, {}, true},
    };
    // Three texts in eleven forms make 33 rows.
    for (const char *text : {"prose.txt", "code.c", "table.txt"}) {
        for (const Form &form : forms) {
            // Line ends are changed while the text is still UTF-8; replacing single bytes after
            // encoding would break the two-byte units of UTF-16.
            QByteArray utf8 = fixture(QString::fromLatin1(text));
            if (form.crLf)
                utf8 = withCrLf(utf8);
            // Characters a code page lacks ("№" in KOI8) come as iconv writes them there.
            const QByteArray source
                = form.mark + iconv(utf8, QStringLiteral("UTF-8"), QString::fromLatin1(form.iconvName) + "//TRANSLIT");
            QTest::addRow("%s, %s", text, form.name)
                << QString::fromLatin1(text) << source << QString::fromLatin1(form.iconvName) << int(form.encoding)
                << form.recognised;
        }
    }
}

void TestCodePages::recodeOpenedFile()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, source);
    QFETCH(QString, iconvName);
    QFETCH(int, encoding);
    QFETCH(int, recognised);

    // iconv() reports trouble in its result, and that message would otherwise be opened as if it
    // were the document.
    QVERIFY(!source.startsWith("<iconv failed"));
    qint64 unmappable = 0;
    const QByteArray expected = expectedWindows1251(source, iconvName, unmappable);
    // Checks the expected value itself: a known word of table.txt must be there as Windows-1251
    // bytes. The other two texts are exempt.
    QVERIFY(expected.contains("\xc8\xf2\xee\xe3\xee") || text != "table.txt"); // "Итого"

    const QString path = writeFile(text, source);
    // The answer is put in place before the command runs, because the command asks for the file
    // name while it is running.
    m_prompts->openAnswers = {path};
    m_window->commands().action(Command::Open)->trigger();
    QVERIFY(editor());
    // Taken before the conversion for the undo check at the end. The source would not do, as the
    // editor can hold other line ends than the file.
    const QByteArray loaded = editor()->textBytes();
    // isVisibleTo() asks whether the bar is hidden inside the window and does not depend on the
    // window itself being on screen.
    QCOMPARE(bar()->isVisibleTo(m_window), recognised >= 0);
    if (recognised >= 0)
        QCOMPARE(bar()->text(), recodeOfferText(cyrillic::encodingName(Encoding(recognised))));

    QString preview;
    QString count;
    int initial = -1;
    recodeWithDialog(Encoding(encoding), true, &preview, &count, &initial);
    // The dialog starts from the encoding the bar offers.
    if (recognised >= 0)
        QCOMPARE(initial, recognised);
    // Only the first line is compared, with its CR taken off, so the check is the same for both
    // kinds of line ends.
    const QString firstLine = cp1251::decode(expected).section(u'\n', 0, 0).remove(u'\r');
    QCOMPARE(preview.section(u'\n', 0, 0), firstLine);
    if (unmappable == 0)
        QCOMPARE(count, QStringLiteral("Все символы есть в Windows-1251."));
    else
        QVERIFY2(count.endsWith(QStringLiteral(": %1").arg(unmappable)), qPrintable(count));

    // Changed and marked so; the file changes only when saved.
    const bool changes = expected != source;
    // Holds for the Windows-1251 row too: accepting the dialog marks the document as changed even
    // where the bytes come out the same.
    QCOMPARE(editor()->isModified(), true);
    QCOMPARE(m_window->documents().currentDocument()->isModified(), true);
    // The conversion lives in the editor alone until Save.
    QCOMPARE(readFile(path), source);
    m_window->commands().action(Command::Save)->trigger();
    // The expected bytes keep the line ends of the source, so a file with LF ends must be saved
    // with LF again. Hex makes a failure readable.
    QCOMPARE(readFile(path).toHex(), expected.toHex());
    // Makes sure the other rows really convert something; only Windows-1251 text may come out
    // equal to its source.
    QVERIFY(changes || encoding == int(Encoding::Windows1251));

    // One undo gives back the text as loaded, and nothing more is left to undo.
    editor()->undo();
    // The conversion is a single undo step, and loading the file is not a step at all.
    QVERIFY(!editor()->canUndo());
    QCOMPARE(editor()->textBytes().toHex(), loaded.toHex());
}

// Texts that are what they seem never get the offer.
void TestCodePages::neverOffered_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // With no bytes there is nothing to judge by, and the answer has to be no offer.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ASCII code") << QByteArray("int main(void)\n{\n    return 0; /* done */\n}\n");
    for (const char *text : {"prose.txt", "code.c", "table.txt"})
        QTest::addRow("Windows-1251 %s", text)
            << iconv(fixture(QString::fromLatin1(text)), QStringLiteral("UTF-8"), QStringLiteral("CP1251//TRANSLIT"));
    // Text all in capitals has a letter distribution unlike ordinary prose and must still be left
    // alone.
    QTest::newRow("Windows-1251 capitals") << cp1251::encode(
        QStringLiteral("ВНИМАНИЕ! СИСТЕМА ПЕРЕЗАГРУЗИТСЯ ЧЕРЕЗ 5 МИНУТ. СОХРАНИТЕ ДОКУМЕНТЫ.\r\n"));
    QTest::newRow("Windows-1251 abbreviations") << cp1251::encode(
        QStringLiteral("ООО \"РОГА И КОПЫТА\", ИНН 7701234567, г. Москва, ул. Тверская, д. 1. ГОСТ Р 52872.\r\n"));
    // Six letters are very little evidence, and still no other encoding may be suggested.
    QTest::newRow("one Windows-1251 word") << cp1251::encode(QStringLiteral("Привет"));
    // "яю" is the UTF-16 mark's bytes.
    QTest::newRow("Windows-1251 starting with яю") << cp1251::encode(QStringLiteral("яю, мы пишем слова по-русски."));
}

// Checked at two levels: the bar stays hidden after opening, and recognise() itself finds nothing.
// The second check also catches an offer that the window merely failed to show.
void TestCodePages::neverOffered()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.startsWith("<iconv failed"));
    QVERIFY(m_window->documents().openFile(writeFile(QStringLiteral("plain.txt"), bytes)));
    QVERIFY(!bar()->isVisibleTo(m_window));
    QVERIFY(!cyrillic::recognise(bytes));
}

void TestCodePages::barIsPerDocumentAndChangesNothingByItself()
{
    const QByteArray koi8 = iconv(fixture(QStringLiteral("code.c")), QStringLiteral("UTF-8"),
                                  QStringLiteral("KOI8-R//TRANSLIT"));
    QVERIFY(!koi8.startsWith("<iconv failed"));
    DocumentTable &docs = m_window->documents();
    QVERIFY(docs.openFile(writeFile(QStringLiteral("koi.txt"), koi8)));
    QVERIFY(bar()->isVisibleTo(m_window));
    QCOMPARE(bar()->text(), QStringLiteral("Текст похож на KOI8-R. Перекодировать в Windows-1251?"));
    QVERIFY(!editor()->isModified());
    // The editor turns LF into CR LF on loading, without counting this as a change.
    QCOMPARE(editor()->textBytes(), withCrLf(koi8));

    QVERIFY(docs.openFile(writeFile(QStringLiteral("ascii.txt"), "plain\n")));
    QVERIFY(!bar()->isVisibleTo(m_window));
    // Counted from the end, so the index is right whatever tabs were there before: ascii.txt is
    // last and koi.txt stands just before it.
    docs.tabBar()->setCurrentIndex(docs.count() - 2);
    QVERIFY(bar()->isVisibleTo(m_window));

    // "Закрыть" dismisses the offer for this document for good; the text stays.
    QTest::mouseClick(bar()->closeButton, Qt::LeftButton);
    QVERIFY(!bar()->isVisibleTo(m_window));
    QCOMPARE(editor()->textBytes(), withCrLf(koi8));
    QVERIFY(!editor()->isModified());
    // Leaves the tab and returns to it, because switching is what brought the bar back earlier in
    // this test.
    docs.tabBar()->setCurrentIndex(docs.count() - 1);
    docs.tabBar()->setCurrentIndex(docs.count() - 2);
    QVERIFY(!bar()->isVisibleTo(m_window));
}

// The button on the bar converts straight from the recognised encoding, without the dialog, and
// the offer disappears once it is taken.
void TestCodePages::barRecodes()
{
    const QByteArray utf8 = fixture(QStringLiteral("table.txt"));
    QVERIFY(m_window->documents().openFile(writeFile(QStringLiteral("table.txt"), utf8)));
    QVERIFY(bar()->isVisibleTo(m_window));
    QTest::mouseClick(bar()->recodeButton, Qt::LeftButton);
    QVERIFY(!bar()->isVisibleTo(m_window));
    qint64 unmappable = 0;
    QCOMPARE(editor()->textBytes(), withCrLf(expectedWindows1251(utf8, QStringLiteral("UTF-8"), unmappable)));
    // table.txt must hold at least one character that Windows-1251 lacks, so this path meets the
    // "?" replacement as well.
    QVERIFY(unmappable > 0);
    QVERIFY(editor()->isModified());
    editor()->undo();
    QCOMPARE(editor()->textBytes(), withCrLf(utf8));
    // Undo returns to the loaded state, so the document counts as unmodified again.
    QVERIFY(!editor()->isModified());
}

void TestCodePages::dialogCancelChangesNothing()
{
    // No //TRANSLIT here, so code.c may hold only characters that CP866 has.
    const QByteArray cp866 = iconv(fixture(QStringLiteral("code.c")), QStringLiteral("UTF-8"), QStringLiteral("CP866"));
    QVERIFY(m_window->documents().openFile(writeFile(QStringLiteral("code.c"), cp866)));
    // The encoding is still chosen in the dialog, so its preview is worked out before Cancel. The
    // checks below show that this leaves no trace in the text, the modified state or the undo
    // list.
    recodeWithDialog(Encoding::Cp866, false);
    QCOMPARE(editor()->textBytes(), withCrLf(cp866));
    QVERIFY(!editor()->isModified());
    QVERIFY(!editor()->canUndo());
}

// The text as shown, in UTF-8 with or without the mark; the document keeps its name and
// its modified state.
void TestCodePages::utf8Copy_data()
{
    // Position in the list of file types in the save dialog: 0 writes plain UTF-8, 1 puts the mark
    // in front.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("without BOM") << 0 << QByteArray();
    QTest::newRow("with BOM") << 1 << QByteArray("\xEF\xBB\xBF");
}

void TestCodePages::utf8Copy()
{
    QFETCH(int, filter);
    QFETCH(QByteArray, mark);
    const QByteArray win = iconv(fixture(QStringLiteral("table.txt")), QStringLiteral("UTF-8"),
                                 QStringLiteral("CP1251//TRANSLIT"));
    const QString path = writeFile(QStringLiteral("table.txt"), win);
    QVERIFY(m_window->documents().openFile(path));
    // The caret is at the start after opening, so the line goes in before the file's text. The
    // editor now differs from the file, which shows that the copy is made from the text on screen,
    // and it gives the modified state something to lose.
    editor()->replaceSelection(cp1251::encode(QStringLiteral("Ёж №1\n")));
    const QByteArray shown = cp1251::encode(QStringLiteral("Ёж №1\n")) + win;

    const QString copy = m_dir->filePath(QStringLiteral("copy.txt"));
    m_prompts->saveAnswers = {copy};
    m_prompts->saveFilterAnswers = {filter};
    m_window->commands().action(Command::SaveUtf8Copy)->trigger();
    QCOMPARE(m_prompts->dialogs.last().filter, kUtf8CopyFilter);
    // The expected copy is iconv's reading of the shown bytes, with LF ends as in the file and the
    // mark added by hand.
    QCOMPARE(readFile(copy).toHex(), (mark + iconv(shown, QStringLiteral("CP1251"), QStringLiteral("UTF-8"))).toHex());
    // Unlike saving under a new name, a copy does not move the document to the new path, and the
    // original file keeps its old bytes.
    QCOMPARE(m_window->documents().currentDocument()->fileName, path);
    QVERIFY(editor()->isModified());
    QVERIFY(m_window->documents().currentDocument()->isModified());
    QCOMPARE(readFile(path), win);
    // copy.txt does not exist yet, so no question may come up.
    QVERIFY(m_prompts->asked.isEmpty());
}

// Runs the command twice on the same existing file, first answering No and then Yes. The refusal
// must leave the old content whole, and must not stop the second attempt.
void TestCodePages::utf8CopyKeepsExistingFileWhenNotReplaced()
{
    QVERIFY(m_window->documents().openFile(writeFile(QStringLiteral("a.txt"), cp1251::encode(QStringLiteral("Щи")))));
    const QString copy = writeFile(QStringLiteral("copy.txt"), "old");
    m_prompts->saveAnswers = {copy};
    m_prompts->answers = {QMessageBox::No};
    m_window->commands().action(Command::SaveUtf8Copy)->trigger();
    // Exactly one question, shown as a warning.
    QCOMPARE(m_prompts->asked.size(), 1);
    QCOMPARE(m_prompts->asked[0].icon, QMessageBox::Warning);
    QCOMPARE(readFile(copy), QByteArray("old"));

    m_prompts->saveAnswers = {copy};
    m_prompts->answers = {QMessageBox::Yes};
    m_window->commands().action(Command::SaveUtf8Copy)->trigger();
    // No file type is chosen in this test, and the result has no mark: just D0 A9 D0 B8.
    QCOMPARE(readFile(copy), QStringLiteral("Щи").toUtf8());
}

QTEST_MAIN(TestCodePages)
#include "tst_code_pages.moc"
