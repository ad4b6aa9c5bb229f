/*
 * Checks two layers of a hand-off of file paths: the text list, in which each path is followed by
 * a semicolon, and the framed byte message that carries such a list. The message cases encode a
 * list and give the decoder the whole message, its prefixes or damaged copies. The decoder must
 * keep three outcomes apart: a list, a wait for more bytes, and malformed input.
 */
#include "core/handoff.h"

#include <QtTest>

class TestHandOff : public QObject {
    Q_OBJECT
private slots:
    void buildAndCut_data();
    void buildAndCut();
    void relativePathsBecomeAbsolute();
    void messageRoundTrip_data();
    void messageRoundTrip();
    void partialMessageWaits();
    void malformedMessages_data();
    void malformedMessages();
};

void TestHandOff::buildAndCut_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("none") << QStringList{} << QString() << QStringList{};
    QTest::newRow("two") << QStringList{"a", "b"} << "a;b;" << QStringList{"a", "b"};
    QTest::newRow("blanks and Cyrillic") << QStringList{"/home/u/мои файлы/x.txt"} << "/home/u/мои файлы/x.txt;"
                                         << QStringList{"/home/u/мои файлы/x.txt"};
    // A ";" inside a path cannot be told from the separator: the receiver sees two entries.
    QTest::newRow("semicolon in path") << QStringList{"/tmp/a;b.txt"} << "/tmp/a;b.txt;"
                                       << QStringList{"/tmp/a", "b.txt"};
}

void TestHandOff::buildAndCut()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, list);
    QFETCH(QStringList, entries);
    // Building and cutting are compared with separate columns because cutting does not always give
    // back the paths that were put in.
    QCOMPARE(buildHandOffList(paths), list);
    QCOMPARE(cutHandOffList(list), entries);
}

void TestHandOff::relativePathsBecomeAbsolute()
{
    const QStringList result = absolutePaths({"notes.txt", "sub/../b.txt", "/etc/hosts"}, "/home/u/work");
    QCOMPARE(result, (QStringList{"/home/u/work/notes.txt", "/home/u/work/b.txt", "/etc/hosts"}));
    // Cutting a list with no final ";" still gives its last entry.
    QCOMPARE(cutHandOffList("x;y"), (QStringList{"x", "y"}));
}

void TestHandOff::messageRoundTrip_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("empty") << QString();
    QTest::newRow("paths") << QStringLiteral("/tmp/а б.txt;/tmp/c;");
    // Each of the 100000 letters takes two bytes in UTF-8, so the text is 200001 bytes long and a
    // length counted in characters would cut it short.
    QTest::newRow("long") << QString(100000, u'я') + u';';
}

void TestHandOff::messageRoundTrip()
{
    QFETCH(QString, list);
    // Starts as true, so the check below also proves that the decoder clears the flag on success.
    bool malformed = true;
    const auto decoded = decodeHandOffMessage(encodeHandOffMessage(list), &malformed);
    QVERIFY(!malformed);
    QVERIFY(decoded.has_value());
    QCOMPARE(*decoded, list);
}

void TestHandOff::partialMessageWaits()
{
    const QByteArray message = encodeHandOffMessage("a;b;");
    // The text is 4 bytes behind 8 bytes of tag and length, so the cuts run from 0 to 11 and stop
    // one byte short of the whole.
    for (int cut = 0; cut < message.size(); ++cut) {
        bool malformed = true;
        QVERIFY(!decodeHandOffMessage(message.left(cut), &malformed).has_value());
        QVERIFY2(!malformed, qPrintable(QString::number(cut)));
    }
}

void TestHandOff::malformedMessages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray badUtf8 = encodeHandOffMessage("ab");
    // The text starts at index 8. 0xC3 opens a two-byte sequence, which 0x28 cannot continue.
    badUtf8[8] = char(0xC3);
    badUtf8[9] = char(0x28);
    QByteArray withNul = encodeHandOffMessage("ab");
    withNul[9] = '\0';
    QByteArray tooLong = encodeHandOffMessage("");
    // Index 4 is the top byte of the length, which now announces 0x7F000000 bytes. The decoder
    // must refuse that at once instead of waiting for them.
    tooLong[4] = char(0x7F);
    QByteArray trailing = encodeHandOffMessage("a;") + "x";

    QTest::newRow("garbage") << QByteArray("GET / HTTP/1.0\r\n");
    QTest::newRow("wrong tag early") << QByteArray("TX");
    QTest::newRow("bad utf-8") << badUtf8;
    QTest::newRow("nul byte") << withNul;
    QTest::newRow("huge length") << tooLong;
    QTest::newRow("bytes after the message") << trailing;
}

void TestHandOff::malformedMessages()
{
    QFETCH(QByteArray, bytes);
    bool malformed = false;
    QVERIFY(!decodeHandOffMessage(bytes, &malformed).has_value());
    QVERIFY(malformed);
}

QTEST_GUILESS_MAIN(TestHandOff)
#include "tst_handoff.moc"
