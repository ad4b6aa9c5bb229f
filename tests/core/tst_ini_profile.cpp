// The INI profile file: integer reading, lookups without regard to case, and the
// Windows rules for updating a file in place, checked at the byte level.
#include "core/ini_profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// Each case puts exact bytes into a fresh temporary folder, works on them through IniProfile, and
// compares either the values read or the bytes left on disk. Saving must report failure by its
// result and by a message that names the file.
class TestIniProfile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void integers_data();
    void integers();
    void reading_data();
    void reading();
    void keysOfSection();
    void writing_data();
    void writing();
    void missingFolderFailsAndIsNotCreated();
    void unreadableFileIsNotReplaced();
    void readOnlyFileFails();

private:
    QString path(const QString &name = QStringLiteral("test.ini")) const { return m_dir->filePath(name); }
    void put(const QByteArray &bytes, const QString &name = QStringLiteral("test.ini"));
    QByteArray bytesOf(const QString &name = QStringLiteral("test.ini")) const;

    // Empty until the first init(), and a data function runs before init(), so the _data()
    // functions must not call path() or put().
    std::unique_ptr<QTemporaryDir> m_dir;
};

using Writes = QList<QStringList>;  // section, key, value

void TestIniProfile::init()
{
    // Qt Test calls init() before each test function and again before each data row. Replacing the
    // pointer destroys the previous folder with its files, so no row sees what another one wrote.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestIniProfile::put(const QByteArray &bytes, const QString &name)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed, and so flushed, when it goes out of scope here. A profile opened after
    // put() therefore finds all the bytes.
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestIniProfile::bytesOf(const QString &name) const
{
    QFile file(path(name));
    // The marker keeps a file that cannot be opened apart from one that is there but empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TestIniProfile::integers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << QByteArray("255") << true << 255;
    QTest::newRow("leading zeros") << QByteArray("00012") << true << 12;
    QTest::newRow("negative") << QByteArray("-16777211") << true << -16777211;
    QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
    // 2147483648 does not fit an int, so the literal is written as a long long, negated there and
    // only then narrowed to the smallest int.
    QTest::newRow("smallest") << QByteArray("-2147483648") << true << int(-2147483648ll);
    QTest::newRow("dollar hex") << QByteArray("$FF") << true << 255;
    QTest::newRow("0x hex") << QByteArray("0xFF") << true << 255;
    QTest::newRow("0X mixed case") << QByteArray("0XfF") << true << 255;
    QTest::newRow("hex wraps to signed") << QByteArray("$FFFFFFFF") << true << -1;
    // Hexadecimal is read as 32 unsigned bits and then taken as signed: 0xFF000005 is 4278190085,
    // and less 4294967296 that gives -16777211, the same number as in the decimal row above.
    QTest::newRow("hex system colour") << QByteArray("$FF000005") << true << -16777211;
    // Nine digits are accepted because the limit is on the value, not on the digit count.
    // $100000000 below also has nine digits but needs 33 bits.
    QTest::newRow("hex leading zeros") << QByteArray("$0000000FF") << true << 255;
    QTest::newRow("too large") << QByteArray("2147483648") << false << 0;
    QTest::newRow("too small") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("hex too large") << QByteArray("$100000000") << false << 0;
    QTest::newRow("word") << QByteArray("red") << false << 0;
    QTest::newRow("trailing letter") << QByteArray("12a") << false << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("minus alone") << QByteArray("-") << false << 0;
    QTest::newRow("plus sign") << QByteArray("+5") << false << 0;
    QTest::newRow("dollar alone") << QByteArray("$") << false << 0;
    QTest::newRow("0x alone") << QByteArray("0x") << false << 0;
    QTest::newRow("negative hex") << QByteArray("-$10") << false << 0;
    QTest::newRow("bad hex digit") << QByteArray("$FG") << false << 0;
    QTest::newRow("inner blank") << QByteArray("1 2") << false << 0;
}

void TestIniProfile::integers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const auto parsed = parseProfileInteger(text);
    QCOMPARE(parsed.has_value(), valid);
    // An invalid text leaves the optional empty, and reading through it would be undefined. The 0
    // in those rows only fills the column.
    if (valid)
        QCOMPARE(*parsed, value);
}

void TestIniProfile::reading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");  // "<none>" for a missing key
    // The sample repeats on purpose: Fore comes twice in one section and the section name comes
    // twice in different case. The first one must win both times, so Fore is 1 and not 9, and Late
    // cannot be found.
    const QByteArray file = "top=0\r\n"
                            "[Colors]\r\n"
                            "Fore=1\r\n"
                            "  Back  =  2  \r\n"
                            ";Hidden=3\r\n"
                            "Quoted=\"a b\"\r\n"
                            "Single='x'\r\n"
                            "Half=\"open\r\n"
                            "Fore=9\r\n"
                            "[Other]\r\n"
                            "Only=4\r\n"
                            "[colors]\r\n"
                            "Late=5\r\n";
    QTest::newRow("plain") << file << "Colors" << "Fore" << "1";
    QTest::newRow("names ignore case") << file << "COLORS" << "fore" << "1";
    QTest::newRow("blanks trimmed") << file << "Colors" << "Back" << "2";
    QTest::newRow("comment is no key") << file << "Colors" << ";Hidden" << "<none>";
    QTest::newRow("double quotes removed") << file << "Colors" << "Quoted" << "a b";
    QTest::newRow("single quotes removed") << file << "Colors" << "Single" << "x";
    // Quotes are dropped only as a pair around the value, so a lone opening quote stays part of
    // it.
    QTest::newRow("unpaired quote kept") << file << "Colors" << "Half" << "\"open";
    QTest::newRow("key of another section") << file << "Colors" << "Only" << "<none>";
    QTest::newRow("first of two sections") << file << "colors" << "Late" << "<none>";
    // An empty section name does not reach the lines above the first header.
    QTest::newRow("before any section") << file << "" << "top" << "<none>";
    QTest::newRow("missing section") << file << "Nothing" << "Fore" << "<none>";
    QTest::newRow("LF line ends") << QByteArray("[A]\nk=v\n") << "A" << "k" << "v";
    QTest::newRow("CR line ends") << QByteArray("[A]\rk=v\r") << "A" << "k" << "v";
    QTest::newRow("no final break") << QByteArray("[A]\r\nk=v") << "A" << "k" << "v";
}

void TestIniProfile::reading()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    put(file);
    const IniProfile profile(path());
    QCOMPARE(profile.readString(section, key, QStringLiteral("<none>")), expected);
}

void TestIniProfile::keysOfSection()
{
    // A line without an equals sign still counts as a key, while comments and blank lines do not.
    // The keys come back in file order with the file's own spelling.
    put("[A]\r\n; note\r\n\r\nx=1\r\nbare\r\nY=\r\n[B]\r\nz=2\r\n[Empty]\r\n\r\n");
    const IniProfile profile(path());
    QCOMPARE(profile.keys("a"), QStringList({"x", "bare", "Y"}));
    QCOMPARE(profile.keys("B"), QStringList({"z"}));
    QVERIFY(profile.keys("Empty").isEmpty());
    QVERIFY(profile.keys("Missing").isEmpty());
    // Y is present but its value is empty, which is no integer, so the caller's default is
    // returned.
    QCOMPARE(profile.readInteger("A", "Y", 7), 7);
    QCOMPARE(IniProfile(path("absent.ini")).keys("A"), QStringList());
}

void TestIniProfile::writing_data()
{
    QTest::addColumn<QByteArray>("before");  // "<none>": no file
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new file") << QByteArray("<none>") << Writes{{"A", "k", "1"}, {"A", "j", "2"}, {"B", "k", "3"}}
                              << QByteArray("[A]\r\nk=1\r\nj=2\r\n[B]\r\nk=3\r\n");
    QTest::newRow("empty file") << QByteArray("") << Writes{{"A", "k", "1"}} << QByteArray("[A]\r\nk=1\r\n");
    QTest::newRow("rewritten in place, spelling kept")
        << QByteArray("[SEC]\r\nKEY=1\r\nother=2\r\n") << Writes{{"sec", "key", "5"}}
        << QByteArray("[SEC]\r\nKEY=5\r\nother=2\r\n");
    QTest::newRow("blanks around the name dropped")
        << QByteArray("[ A ]\r\n  x = 1 \r\n") << Writes{{"A", "X", "2"}} << QByteArray("[ A ]\r\nx=2\r\n");
    // The new key goes after the last line of the section that is not blank, so the blank line
    // goes on separating it from [B].
    QTest::newRow("missing key ends its section")
        << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n") << Writes{{"A", "z", "3"}}
        << QByteArray("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
    QTest::newRow("key into empty section")
        << QByteArray("[A]\r\n[B]\r\n") << Writes{{"A", "k", "1"}} << QByteArray("[A]\r\nk=1\r\n[B]\r\n");
    QTest::newRow("comments and foreign sections kept")
        << QByteArray("; made by hand\r\n[Other]\r\nq = keep me\r\n") << Writes{{"A", "k", "1"}}
        << QByteArray("; made by hand\r\n[Other]\r\nq = keep me\r\n[A]\r\nk=1\r\n");
    // A comment is not a blank line, so the insertion point is after it.
    QTest::newRow("comment at section end stays before new key")
        << QByteArray("[A]\r\nx=1\r\n; end\r\n") << Writes{{"A", "y", "2"}}
        << QByteArray("[A]\r\nx=1\r\n; end\r\ny=2\r\n");
    // The last line has to be given its missing break first, or the new key would run on as
    // x=1y=2.
    QTest::newRow("no final break, new key") << QByteArray("[A]\r\nx=1") << Writes{{"A", "y", "2"}}
                                             << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
    QTest::newRow("no final break, new section") << QByteArray("[A]\r\nx=1") << Writes{{"B", "y", "2"}}
                                                 << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
    // The rewritten line keeps its own LF, while an added line gets CR LF, so one file can hold
    // both kinds.
    QTest::newRow("LF lines keep their breaks") << QByteArray("[A]\nx=1\n") << Writes{{"A", "x", "2"}, {"A", "y", "3"}}
                                                << QByteArray("[A]\nx=2\ny=3\r\n");
    QTest::newRow("first of duplicate keys and sections")
        << QByteArray("[A]\r\nx=1\r\nx=2\r\n[a]\r\nx=3\r\n") << Writes{{"A", "x", "9"}}
        << QByteArray("[A]\r\nx=9\r\nx=2\r\n[a]\r\nx=3\r\n");
    QTest::newRow("keys above any section are not the section's")
        << QByteArray("x=1\r\n") << Writes{{"A", "x", "2"}} << QByteArray("x=1\r\n[A]\r\nx=2\r\n");
    // The zero byte would end a plain C string, so both lengths are given: 14 bytes before, and 19
    // after the five of k=1 and its break are added.
    QTest::newRow("binary junk kept") << QByteArray("\x01\xff\x00junk\r\n[A]\r\n", 14) << Writes{{"A", "k", "1"}}
                                      << QByteArray("\x01\xff\x00junk\r\n[A]\r\nk=1\r\n", 19);
}

void TestIniProfile::writing()
{
    QFETCH(QByteArray, before);
    QFETCH(Writes, writes);
    QFETCH(QByteArray, after);
    // Without put() there is no file at all, which is a different case from the empty one.
    if (before != "<none>")
        put(before);
    IniProfile profile(path());
    for (const QStringList &w : writes)
        profile.writeString(w[0], w[1], w[2]);
    QString error;
    QVERIFY(profile.save(&error));
    QCOMPARE(bytesOf(), after);
    // What was written reads back.
    const IniProfile again(path());
    // A second object reads from the disk, so values cached in the first cannot hide a bad save.
    // Every write of a row is compared, so a row must not write the same key twice.
    for (const QStringList &w : writes)
        QCOMPARE(again.readString(w[0], w[1], {}), w[2]);
}

void TestIniProfile::missingFolderFailsAndIsNotCreated()
{
    const QString file = m_dir->filePath("missing/test.ini");
    IniProfile profile(file);
    profile.writeInteger("A", "k", 1);
    QString error;
    QVERIFY(!profile.save(&error));
    QCOMPARE(error, "Unable to write to " + file);
    // A failed save must leave no trace, so the parent folder is not made on the way.
    QVERIFY(!QDir(m_dir->filePath("missing")).exists());
}

void TestIniProfile::unreadableFileIsNotReplaced()
{
    // A folder in the file's place can be neither read nor replaced.
    QVERIFY(QDir(m_dir->path()).mkdir("test.ini"));
    IniProfile profile(path());
    profile.writeInteger("A", "k", 1);
    QString error;
    QVERIFY(!profile.save(&error));
    QCOMPARE(error, "Unable to write to " + path());
    QVERIFY(QFileInfo(path()).isDir());
}

void TestIniProfile::readOnlyFileFails()
{
    // The superuser may write to a file whatever its mode, so the save below would succeed and the
    // test would fail for no fault of the code.
    if (geteuid() == 0)
        QSKIP("file permissions do not bind the superuser");
    put("[A]\r\nk=0\r\n");
    // Only the file is locked and its folder stays writable. Saving by renaming a new file over
    // the old one would still be possible there, so the test requires a refusal and the old bytes.
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner));
    IniProfile profile(path());
    profile.writeInteger("A", "k", 1);
    QString error;
    QVERIFY(!profile.save(&error));
    QCOMPARE(error, "Unable to write to " + path());
    QCOMPARE(bytesOf(), QByteArray("[A]\r\nk=0\r\n"));
}

QTEST_GUILESS_MAIN(TestIniProfile)
#include "tst_ini_profile.moc"
