// Scheme files: load and save of the scheme list, byte for byte, and the
// default Highlighters folder the build writes.
#include "schemes/scheme.h"
#include "schemes/scheme_files.h"
#include "schemes/scheme_registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each test starts from an empty temporary directory, places scheme files in it where needed,
// builds a SchemeRegistry on its Highlighters subfolder and compares either the loaded attribute
// values or the saved bytes with literals and fixture files. The registry reads the folder when it
// is constructed, so files have to be put in place before that. Saving needs a folder that already
// exists, which is why some tests create it first and one checks the refusal. The last test runs
// the external generator program instead and inspects the folder it leaves behind.
class TestSchemeFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void noFolderKeepsDefaultsAndSaveFails();
    void loading_data();
    void loading();
    void loadSyntaxRestoresWhatFilesHold();
    void newFileHasEverySectionInOrder();
    void savingKeepsCommentsAndForeignSections();
    void savingRewritesAllTenFiles();
    void savingStopsAtFirstFailure();
    void buildWritesDefaultFolder();

private:
    // Ends in a slash because file names are appended directly. The path is only computed, so
    // calling this does not create the folder.
    QString folder() const { return m_dir->path() + QStringLiteral("/Highlighters/"); }
    void put(const QString &name, const QByteArray &bytes);
    QByteArray bytesOf(const QString &path) const;
    static QByteArray fixture(const QString &name);

    // Replaced before every test and every data row; assigning the new directory destroys the old
    // object, which removes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

struct Values {
    StoredColor foreground;
    StoredColor background;
    int style;
};

// An unknown attribute name yields style -1. No loaded attribute ends with that value, because a
// stored -1 is reduced to the four known style bits, so the two cases stay distinguishable.
Values valuesOf(const Scheme &scheme, const QString &name)
{
    const SchemeAttribute *a = scheme.attribute(scheme.attributeIndex(name));
    return a ? Values{a->Foreground, a->Background, a->Style} : Values{0, 0, -1};
}

// Every attribute of scheme but the one named holds the built-in values.
bool othersKeepDefaults(const Scheme &scheme, const Scheme &defaults, const QString &except)
{
    for (int i = 0; i < scheme.attributeCount(); ++i) {
        const SchemeAttribute &a = *scheme.attribute(i);
        const SchemeAttribute &d = *defaults.attribute(i);
        // The named attribute is skipped since the caller checks it separately. If the name
        // matches nothing, as with Octal in the Pascal scheme, every attribute is compared.
        if (a.Name != except && (a.Foreground != d.Foreground || a.Background != d.Background || a.Style != d.Style))
            return false;
    }
    return true;
}

} // namespace

void TestSchemeFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Creates the folder on demand, so a test that calls this must not also expect the folder to be
// absent. A failed QVERIFY here is recorded but returns only from this helper, and the calling
// test runs on.
void TestSchemeFiles::put(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder());
    QFile file(folder() + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The marker keeps an absent file distinguishable from an existing empty one.
QByteArray TestSchemeFiles::bytesOf(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Uses another marker than bytesOf, so a missing output and a missing fixture cannot compare as
// equal.
QByteArray TestSchemeFiles::fixture(const QString &name)
{
    QFile file(QStringLiteral(TAVRILEX_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no fixture>");
}

void TestSchemeFiles::noFolderKeepsDefaultsAndSaveFails()
{
    // The folder does not exist yet, so the values checked next are the built-in ones.
    const SchemeRegistry data(folder());
    const Values comment = valuesOf(*data.scheme(1), "Comment");
    QCOMPARE(comment.foreground, 32768);
    QCOMPARE(comment.background, clNone);
    QCOMPARE(comment.style, int(fsItalic));
    QString error;
    QVERIFY(!data.save(&error));
    QCOMPARE(error, "Unable to write to " + folder() + "Pas.ini");
    // A failed save must not create the folder as a side effect.
    QVERIFY(!QDir(folder()).exists());
}

void TestSchemeFiles::loading_data()
{
    QTest::addColumn<QByteArray>("pasIni");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<int>("foreground");
    QTest::addColumn<int>("background");
    QTest::addColumn<int>("style");
    const int green = 32768;
    const int gray = 8421504;
    // Each row is the complete content of Pas.ini plus the values expected for one attribute. Keys
    // the file omits are expected at their defaults, which for Comment are green, no background
    // and italic.
    QTest::newRow("only Style=0 makes comments plain, still green")
        << QByteArray("[Comment]\r\nStyle=0\r\n") << "Comment" << green << clNone << 0;
    QTest::newRow("names match without regard to case")
        << QByteArray("[comment]\r\nforeground=255\r\n") << "Comment" << 255 << clNone << int(fsItalic);
    QTest::newRow("0x hexadecimal") << QByteArray("[Comment]\r\nForeground=0xFF\r\n") << "Comment" << 255 << clNone
                                    << int(fsItalic);
    QTest::newRow("$ hexadecimal") << QByteArray("[Comment]\r\nForeground=$FF\r\n") << "Comment" << 255 << clNone
                                   << int(fsItalic);
    QTest::newRow("a word keeps the colour") << QByteArray("[Comment]\r\nForeground=red\r\nStyle=x\r\n") << "Comment"
                                             << green << clNone << int(fsItalic);
    // 5 is 1 + 4, bold plus underline; the italic default is replaced, not added to.
    QTest::newRow("style 5 is bold and underline")
        << QByteArray("[Comment]\r\nStyle=5\r\n") << "Comment" << green << clNone << int(fsBold | fsUnderline);
    // 16 lies outside the four style bits, so nothing remains after masking. This differs from an
    // unreadable value, which would leave the italic default.
    QTest::newRow("style 16 is none") << QByteArray("[Comment]\r\nStyle=16\r\n") << "Comment" << green << clNone << 0;
    QTest::newRow("style -1 is all four") << QByteArray("[Comment]\r\nStyle=-1\r\n") << "Comment" << green << clNone
                                          << kAllFontStyles;
    // Style=1 belongs to Other and must not leak back into the empty String section before it.
    QTest::newRow("empty section changes nothing") << QByteArray("[String]\r\n\r\n[Other]\r\nStyle=1\r\n") << "String"
                                                   << gray << clNone << 0;
    QTest::newRow("commented key is no key")
        << QByteArray("[String]\r\n;Foreground=255\r\n") << "String" << gray << clNone << 0;
    QTest::newRow("system colour and no colour")
        << QByteArray("[String]\r\nBackground=-16777211\r\nForeground=536870911\r\n") << "String" << clNone
        << clWindow << 0;
    // Blanks are trimmed around section names, keys and values. Reserved Word is bold by default,
    // so a result of 0 proves that the line was read.
    QTest::newRow("blanks and LF line ends")
        << QByteArray("[ Reserved Word ]\n  Style = 0  \n") << "Reserved Word" << clNone << clNone << 0;
    QTest::newRow("section of another scheme's attribute ignored")
        << QByteArray("[Octal]\r\nStyle=1\r\n") << "Octal" << 0 << 0 << -1;
    // The length is given explicitly because the data begins with a zero byte, where a plain C
    // string would end at once.
    QTest::newRow("binary junk") << QByteArray("\x00\xff[\r\n=\r\n[[]]\r\n", 14) << "String" << gray << clNone << 0;
    // Out-of-range numbers are rejected, not wrapped: $1FFFFFFFF cut to 32 bits would become -1,
    // and -2147483649 is one below the smallest int.
    QTest::newRow("values beyond 32 bits keep the colour and style")
        << QByteArray("[Comment]\r\nForeground=99999999999999999999\r\nBackground=$1FFFFFFFF\r\nStyle=-2147483649\r\n")
        << "Comment" << green << clNone << int(fsItalic);
    // The sections are not merged either: Style=0 stands only in the second one, so the italic
    // default remains.
    QTest::newRow("of duplicate sections the first counts")
        << QByteArray("[Comment]\r\nForeground=255\r\n[Comment]\r\nForeground=65280\r\nStyle=0\r\n") << "Comment"
        << 255 << clNone << int(fsItalic);
    // The value is 65536 zeros followed by 255. It must be read as decimal 255; leading zeros
    // neither select octal nor count as overflow.
    QTest::newRow("very long lines")
        << QByteArray("[Comment]\r\n;" + QByteArray(1 << 20, 'x') + "\r\n" + QByteArray(1 << 20, 'k')
                      + "=1\r\nForeground=" + QByteArray(1 << 16, '0') + "255\r\n")
        << "Comment" << 255 << clNone << int(fsItalic);
    QTest::newRow("no final line break") << QByteArray("[Comment]\r\nStyle=1\r\nForeground=255") << "Comment" << 255
                                         << clNone << int(fsBold);
}

void TestSchemeFiles::loading()
{
    QFETCH(QByteArray, pasIni);
    QFETCH(QString, attribute);
    QFETCH(int, foreground);
    QFETCH(int, background);
    QFETCH(int, style);
    put("Pas.ini", pasIni);
    const SchemeRegistry data(folder());
    const Values v = valuesOf(*data.scheme(1), attribute);
    QCOMPARE(v.foreground, foreground);
    QCOMPARE(v.background, background);
    QCOMPARE(v.style, style);
    // A registry on a folder that does not exist supplies the built-in values to compare with.
    const SchemeRegistry defaults(m_dir->path() + "/none/");
    QVERIFY(othersKeepDefaults(*data.scheme(1), *defaults.scheme(1), attribute));
}

void TestSchemeFiles::loadSyntaxRestoresWhatFilesHold()
{
    put("Pas.ini", "[Reserved Word]\r\nStyle=1\r\n");
    SchemeRegistry data(folder());
    Scheme &pas = *data.scheme(1);
    const int reserved = pas.attributeIndex("Reserved Word");
    const int symbol = pas.attributeIndex("Symbol");
    pas.setStyle(reserved, 0);
    pas.setForeground(symbol, 255);
    // Loads again over the edited registry. The reference pas is used afterwards, so load has to
    // update the existing scheme objects and not replace them.
    data.load();
    QCOMPARE(pas.attribute(reserved)->Style, int(fsBold));
    // No section for Symbol in the file: the edit stays.
    QCOMPARE(pas.attribute(symbol)->Foreground, 255);
}

void TestSchemeFiles::newFileHasEverySectionInOrder()
{
    QVERIFY(QDir().mkpath(folder()));
    const SchemeRegistry data(folder());
    QString error;
    QVERIFY2(data.save(&error), qPrintable(error));
    QCOMPARE(bytesOf(folder() + "Pas.ini"), fixture("Pas.ini"));
    // Style 3 is bold (1) plus italic (2). The match runs into the next header to show that keys
    // come in the order Background, Foreground, Style and that no blank line separates sections.
    QVERIFY(bytesOf(folder() + "Xml.ini")
                .contains("[Comment]\r\nBackground=12632256\r\nForeground=8421504\r\nStyle=3\r\n[DOCTYPE Section]\r\n"));
    QVERIFY(bytesOf(folder() + "Cpp.ini").contains("[Space]\r\nBackground=536870911\r\nForeground=-16777211\r\n"));
    // What was written reads back unchanged.
    const SchemeRegistry again(folder());
    for (int i = 0; i < kSchemeCount; ++i) {
        for (int a = 0; a < data.component(i)->attributeCount(); ++a) {
            QCOMPARE(again.component(i)->attribute(a)->Foreground, data.component(i)->attribute(a)->Foreground);
            QCOMPARE(again.component(i)->attribute(a)->Style, data.component(i)->attribute(a)->Style);
        }
    }
}

void TestSchemeFiles::savingKeepsCommentsAndForeignSections()
{
    // Lower-case names and a missing Background make the section differ from the default layout,
    // so the test shows that existing spelling and key order survive.
    const QByteArray mine = "; my colours\r\n[Extra]\r\nx=1\r\n[comment]\r\nforeground=255\r\nStyle=2\r\n";
    put("Pas.ini", mine);
    const SchemeRegistry data(folder());
    QVERIFY(data.save());
    const QByteArray defaultComment = "[Comment]\r\nBackground=536870911\r\nForeground=32768\r\nStyle=2\r\n";
    QByteArray rest = fixture("Pas.ini");
    // Without this check a changed fixture would make the replace below do nothing, and the final
    // comparison would fail for a misleading reason.
    QVERIFY(rest.contains(defaultComment));
    rest.replace(defaultComment, "");
    // The Comment keys are rewritten where they stand, the missing one ends the section,
    // the other sections follow in attribute order.
    QCOMPARE(bytesOf(folder() + "Pas.ini"),
             "; my colours\r\n[Extra]\r\nx=1\r\n[comment]\r\nforeground=255\r\nStyle=2\r\nBackground=536870911\r\n" + rest);
}

void TestSchemeFiles::savingRewritesAllTenFiles()
{
    const auto &rows = schemeDefinitions();
    for (const SchemeDefinition &row : rows)
        put(QString::fromLatin1(row.componentName) + ".ini", "");
    // The files just written are empty, so the registry still holds the defaults when it is built.
    SchemeRegistry data(folder());
    data.scheme(4)->setForeground(0, 255);
    QVERIFY(data.save());
    for (const SchemeDefinition &row : rows) {
        const QByteArray bytes = bytesOf(folder() + row.componentName + ".ini");
        // Takes the text up to the first closing bracket, the first section header. With no
        // bracket indexOf gives -1, the length becomes 0 and the comparison fails on an empty
        // string.
        const QString first = QString::fromLatin1(bytes.left(bytes.indexOf(']') + 1));
        QCOMPARE(first, "[" + data.scheme(row.index)->attribute(0)->Name + "]");
    }
    QVERIFY(bytesOf(folder() + "Css.ini").startsWith("[Color Value]\r\nBackground=536870911\r\nForeground=255\r\n"));
}

void TestSchemeFiles::savingStopsAtFirstFailure()
{
    // A directory with the file's name cannot be opened for writing, which makes exactly the
    // fourth save fail.
    QVERIFY(QDir().mkpath(folder() + "Css.ini"));
    const SchemeRegistry data(folder());
    QString error;
    QVERIFY(!data.save(&error));
    QCOMPARE(error, "Unable to write to " + folder() + "Css.ini");
    // Files saved before the failure stay on disk; save does not roll them back.
    for (const char *written : {"Pas.ini", "Cpp.ini", "Html.ini"})
        QVERIFY2(QFileInfo(folder() + written).size() > 0, written);
    for (const char *untouched : {"Ini.ini", "Js.ini", "Vb.ini", "Xml.ini", "php.ini", "perl.ini"})
        QVERIFY2(!QFileInfo::exists(folder() + untouched), untouched);
}

void TestSchemeFiles::buildWritesDefaultFolder()
{
    const QString out = m_dir->path() + "/Highlighters";
    put("Pas.ini", "[Comment]\r\nStyle=1\r\n");  // an edited file is replaced by the defaults
    // Waits for the program to end and returns its exit code; a program that cannot start or
    // crashes gives a negative number, so 0 also proves that it ran.
    QCOMPARE(QProcess::execute(QStringLiteral(TAVRILEX_MAKE_HIGHLIGHTERS), {out}), 0);
    QCOMPARE(bytesOf(out + "/Pas.ini"), fixture("Pas.ini"));
    QCOMPARE(bytesOf(out + "/Test.txt"),
             QByteArray("{*** Pascal Code}\r\nprocedure Test(S: String);\r\nbegin\r\n  ShowMessage(S);\r\nend;\r\n"));
    // One file for each scheme plus Test.txt, so a stray extra file fails the test.
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), kSchemeCount + 1);
}

// Needs no display, because these tests create no widgets.
QTEST_GUILESS_MAIN(TestSchemeFiles)
#include "tst_scheme_files.moc"
