/*
 * Checks the Windows-1251 codec in both directions, between bytes and UTF-16 or UTF-8 text,
 * together with its case and letter functions. Text that the code page cannot hold is sent through
 * encode and through fromUtf8, which must agree, and isRepresentable must predict whether a
 * replacement "?" appears. Malformed UTF-8 is checked the same way, straight from bytes. The
 * larger cases are tables filled by the _data slots; the slots share no state and can run in any
 * order.
 */
#include "core/cp1251.h"

#include <QTest>

class TestCp1251 : public QObject {
    Q_OBJECT
private slots:
    void everyByteRoundTrips();
    void utf8MatchesQtEncoding();
    void unmappableBecomesReplacement_data();
    void unmappableBecomesReplacement();
    void malformedUtf8BecomesReplacement_data();
    void malformedUtf8BecomesReplacement();
    void caseFolding_data();
    void caseFolding();
    void letterTests_data();
    void letterTests();
    void bulkCaseLeavesNonLettersAlone();
};

void TestCp1251::everyByteRoundTrips()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(cp1251::encode(cp1251::decode(all)), all);
    QCOMPARE(cp1251::fromUtf8(cp1251::toUtf8(all)), all);
    // One UTF-16 unit for each byte, so an offset in the bytes is also an offset in the decoded
    // text.
    QCOMPARE(cp1251::decode(all).size(), 256);
    // Windows-1251 assigns no character to 0x98. Mapping it to the control character U+0098 and
    // back is what lets all 256 bytes survive the round trip.
    QCOMPARE(cp1251::toUnicode(0x98), char16_t(0x0098));
    QCOMPARE(cp1251::fromUnicode(0x0098), 0x98);
    QVERIFY(cp1251::isRepresentable(cp1251::toUtf8(all)));
}

void TestCp1251::utf8MatchesQtEncoding()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // The expected value takes another route, UTF-16 and then Qt's own UTF-8 encoder, so the byte
    // sequences are checked by code outside the codec.
    QCOMPARE(cp1251::toUtf8(all), cp1251::decode(all).toUtf8());
}

void TestCp1251::unmappableBecomesReplacement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("latin-1 e acute") << QStringLiteral("caf\u00e9") << QByteArray("caf?");
    QTest::newRow("chinese") << QStringLiteral("\u4e2d\u6587") << QByteArray("??");
    // The emoji is a surrogate pair, two units in the QString, but must give a single "?".
    QTest::newRow("emoji is one character") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("cyrillic kept") << QStringLiteral("Ёж") << QByteArray("\xa8\xe6");
    QTest::newRow("euro kept") << QStringLiteral("\u20ac") << QByteArray("\x88");
    // Byte 0x81 is the letter "Ѓ", so U+0081 has no byte to go to, unlike U+0098.
    QTest::newRow("unassigned C1 other than 0x98") << QStringLiteral("\u0081") << QByteArray("?");
}

void TestCp1251::unmappableBecomesReplacement()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(cp1251::encode(text), bytes);
    QCOMPARE(cp1251::fromUtf8(text.toUtf8()), bytes);
    // Works because no row has a real question mark in its text: a "?" in the expected bytes then
    // means a replacement. A new row has to keep to this.
    QCOMPARE(cp1251::isRepresentable(text.toUtf8()), !bytes.contains('?'));
}

void TestCp1251::malformedUtf8BecomesReplacement_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("expected");
    // The valid case for contrast: D0 96 gives 0x10 << 6 | 0x16 = U+0416, byte C6.
    QTest::newRow("well-formed Zhe") << QByteArray("\xd0\x96") << QByteArray("\xc6");
    // Found by fuzzing: an overlong "P" read as a plain "P".
    QTest::newRow("overlong two bytes") << QByteArray(":\xc1\x90") << QByteArray(":?");
    QTest::newRow("overlong NUL") << QByteArray("a\xc0\x80" "b") << QByteArray("a?b");
    // The bits give U+0050, "P", in three bytes where one is enough. The whole sequence becomes
    // one "?", not one for each byte.
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x81\x90") << QByteArray("?");
    QTest::newRow("overlong four bytes") << QByteArray("\xf0\x80\x81\x90") << QByteArray("?");
    // ED A0 80 would decode to U+D800, a surrogate half, which UTF-8 does not allow.
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("?");
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QByteArray("?");
    QTest::newRow("cut short") << QByteArray("x\xd0") << QByteArray("x?");
    QTest::newRow("stray continuation") << QByteArray("\x80x") << QByteArray("?x");
}

void TestCp1251::malformedUtf8BecomesReplacement()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, expected);
    QCOMPARE(cp1251::fromUtf8(utf8), expected);
    QCOMPARE(cp1251::isRepresentable(utf8), !expected.contains('?'));
}

// The distance between the cases varies: 0x20 for "А", 0x10 for "Ё", 2 for "Ѓ", 1 for "Ў" and 0x19
// for "Ј". No single offset or bit flip can therefore serve all letters.
void TestCp1251::caseFolding_data()
{
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("lower");
    QTest::newRow("A") << 0x41 << 0x61;
    QTest::newRow("Z") << 0x5A << 0x7A;
    QTest::newRow("А") << 0xC0 << 0xE0;
    QTest::newRow("Я") << 0xDF << 0xFF;
    QTest::newRow("Ё") << 0xA8 << 0xB8;
    QTest::newRow("Ђ") << 0x80 << 0x90;
    QTest::newRow("Ѓ") << 0x81 << 0x83;
    QTest::newRow("Љ") << 0x8A << 0x9A;
    QTest::newRow("Њ") << 0x8C << 0x9C;
    QTest::newRow("Ќ") << 0x8D << 0x9D;
    QTest::newRow("Ћ") << 0x8E << 0x9E;
    QTest::newRow("Џ") << 0x8F << 0x9F;
    QTest::newRow("Ў") << 0xA1 << 0xA2;
    QTest::newRow("Ј") << 0xA3 << 0xBC;
    QTest::newRow("Ґ") << 0xA5 << 0xB4;
    QTest::newRow("Є") << 0xAA << 0xBA;
    QTest::newRow("Ї") << 0xAF << 0xBF;
    QTest::newRow("І") << 0xB2 << 0xB3;
    QTest::newRow("Ѕ") << 0xBD << 0xBE;
}

void TestCp1251::caseFolding()
{
    QFETCH(int, upper);
    QFETCH(int, lower);
    QCOMPARE(int(cp1251::toLower(std::uint8_t(upper))), lower);
    QCOMPARE(int(cp1251::toUpper(std::uint8_t(lower))), upper);
    // A letter already in the wanted case must stay as it is, which a blind shift would break.
    QCOMPARE(int(cp1251::toUpper(std::uint8_t(upper))), upper);
    QCOMPARE(int(cp1251::toLower(std::uint8_t(lower))), lower);
    QVERIFY(cp1251::isAlpha(std::uint8_t(upper)));
    QVERIFY(cp1251::isAlnum(std::uint8_t(lower)));
}

void TestCp1251::letterTests_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<bool>("alnum");
    QTest::newRow("digit") << int('7') << false << true;
    QTest::newRow("underscore") << int('_') << false << false;
    QTest::newRow("space") << 0x20 << false << false;
    QTest::newRow("numero sign") << 0xB9 << false << false;
    QTest::newRow("guillemet") << 0xAB << false << false;
    QTest::newRow("nbsp") << 0xA0 << false << false;
    QTest::newRow("0x98") << 0x98 << false << false;
    // The micro sign counts as a letter although the code page has no capital for it, whereas the
    // numero sign does not.
    QTest::newRow("micro sign") << 0xB5 << true << true;
    QTest::newRow("ё") << 0xB8 << true << true;
}

void TestCp1251::letterTests()
{
    QFETCH(int, byte);
    QFETCH(bool, alpha);
    QFETCH(bool, alnum);
    QCOMPARE(cp1251::isAlpha(std::uint8_t(byte)), alpha);
    QCOMPARE(cp1251::isAlnum(std::uint8_t(byte)), alnum);
}

void TestCp1251::bulkCaseLeavesNonLettersAlone()
{
    // Digits, breaks and the numero sign must come through both directions unchanged, and so must
    // the micro sign, a letter without a partner.
    const QByteArray mixed("Abc \xc0\xe1\xe2 \xa8\xb8 12,\r\n\xb5\xb9");
    QCOMPARE(cp1251::toUpper(mixed), QByteArray("ABC \xc0\xc1\xc2 \xa8\xa8 12,\r\n\xb5\xb9"));
    QCOMPARE(cp1251::toLower(mixed), QByteArray("abc \xe0\xe1\xe2 \xb8\xb8 12,\r\n\xb5\xb9"));
}

// No application object is created; the codec functions are called directly and need no event
// loop.
QTEST_APPLESS_MAIN(TestCp1251)
#include "tst_cp1251.moc"
