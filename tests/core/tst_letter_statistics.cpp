// The letter statistics the encoding guess weighs, computed from counts of bytes and
// byte pairs, against a pass over the text.
#include "core/recognition.h"

#include "../common/iconv_text.h"

#include <QtTest>

using cyrillic::Encoding;

// letterStatistics() serves as the reference here: letterStatisticsFromCounts() must give the same
// three figures for each sample, whatever encoding the bytes are taken for.
class TestLetterStatistics : public QObject {
    Q_OBJECT
private slots:
    void countsAgreeWithPass_data();
    void countsAgreeWithPass();
};

void TestLetterStatistics::countsAgreeWithPass_data()
{
    QTest::addColumn<QByteArray>("sample");

    const QString prose = QStringLiteral(
        "Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства. "
        "Съешь же ещё этих мягких французских булок, да выпей чаю. В ЧАЩАХ ЮГА жил бы цИтРуС? ");
    // The same five encodings are tried in the test itself, so each prose sample is read once
    // correctly and four times as a wrong guess.
    for (const char *codec : {"CP1251", "CP866", "KOI8-R", "ISO-8859-5", "MACCYRILLIC"})
        QTest::addRow("prose in %s", codec) << encoded(prose, codec);
    QTest::newRow("uppercase after lowercase") << encoded(QStringLiteral("аБвГдЕ жЗ"), "CP1251");
    QTest::newRow("two alike") << encoded(QStringLiteral("длиннее её"), "CP1251");
    // Runs are the hard case for counts: three letters in a row give the pair twice, just as two
    // separate doubles do, although a pass over the text sees one run.
    QTest::newRow("three alike") << encoded(QStringLiteral("ооо"), "CP1251");
    QTest::newRow("е and ё three in a row") << encoded(QStringLiteral("длинношеёе"), "CP1251");
    QTest::newRow("box drawing") << encoded(QStringLiteral("╔═══╗ ║ок║"), "CP866");
    // Each byte value comes once in rising order, which gives 255 different neighbouring pairs.
    QTest::newRow("every byte") << [] {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        return all;
    }();
    QTest::newRow("empty") << QByteArray();
}

void TestLetterStatistics::countsAgreeWithPass()
{
    QFETCH(QByteArray, sample);
    for (const Encoding encoding :
         {Encoding::Windows1251, Encoding::Cp866, Encoding::Koi8R, Encoding::Iso8859_5, Encoding::MacCyrillic}) {
        const cyrillic::LetterStatistics passed = cyrillic::letterStatistics(sample, encoding);
        const std::optional<cyrillic::LetterStatistics> fromCounts = cyrillic::letterStatisticsFromCounts(sample, encoding);
        // The result is optional and is read through below, so a missing one has to end the test
        // here. The empty sample must give a result too.
        QVERIFY(fromCounts);
        QCOMPARE(fromCounts->score, passed.score);
        QCOMPARE(fromCounts->letters, passed.letters);
        QCOMPARE(fromCounts->letterPairs, passed.letterPairs);
    }
}

QTEST_GUILESS_MAIN(TestLetterStatistics)
#include "tst_letter_statistics.moc"
