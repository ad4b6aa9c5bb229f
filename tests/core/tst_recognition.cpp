// The encoding guess on short texts: single words, words inside ASCII lines, capitals,
// and UTF-16 with a mark in any script; Windows-1251 and ASCII are never offered.
#include "core/recognition.h"

#include "../common/iconv_text.h"

#include <QtTest>

using cyrillic::Encoding;

class TestRecognition : public QObject {
    Q_OBJECT
private slots:
    void shortTexts_data();
    void shortTexts();
};

void TestRecognition::shortTexts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");  // an Encoding, or -1 for no offer
    constexpr int none = -1;

    const struct {
        const char *codec;
        Encoding encoding;
    } singleByte[] = {{"CP866", Encoding::Cp866}, {"KOI8-R", Encoding::Koi8R}, {"ISO-8859-5", Encoding::Iso8859_5}};
    for (const auto &code : singleByte) {
        for (const char *word : {"привет", "молоко", "зажгла", "админ", "ушам", "телефону"})
            QTest::addRow("%s word %s", code.codec, word) << encoded(QString::fromUtf8(word) + "\n", code.codec)
                                                          << int(code.encoding);
        QTest::addRow("%s word in an ASCII line", code.codec)
            << encoded(QStringLiteral("<title>молоко</title>\n"), code.codec) << int(code.encoding);
        QTest::addRow("%s word in a shell line", code.codec)
            << encoded(QStringLiteral("echo админ > /tmp/out.txt\n"), code.codec) << int(code.encoding);
        QTest::addRow("%s sentence", code.codec)
            << encoded(QStringLiteral("Безопасным бывает секс, но не любовь.\n"), code.codec) << int(code.encoding);
    }
    // KOI8-R capitals are Windows-1251's lowercase letters: only the pairs tell.
    QTest::newRow("KOI8-R capitals") << encoded(QStringLiteral("ВНИМАНИЕ! СИСТЕМА ПЕРЕЗАГРУЗИТСЯ.\n"), "KOI8-R")
                                     << int(Encoding::Koi8R);
    QTest::newRow("KOI8-R capital word") << encoded(QStringLiteral("ПРИВЕТ\n"), "KOI8-R") << int(Encoding::Koi8R);
    // A word that reads as a word in Windows-1251 too ("УБОЙ") stays Windows-1251.
    QTest::newRow("KOI8-R word that is a Windows-1251 word") << encoded(QStringLiteral("сани\n"), "KOI8-R") << none;
    // Capitals that CP866 and Mac Cyrillic share: either, so neither is offered.
    QTest::newRow("Mac Cyrillic capitals") << encoded(QStringLiteral("ВНИМАНИЕ! СИСТЕМА ПЕРЕЗАГРУЗИТСЯ.\n"), "MACCYRILLIC")
                                           << none;
    QTest::newRow("CP866 capitals") << encoded(QStringLiteral("ВНИМАНИЕ! СИСТЕМА ПЕРЕЗАГРУЗИТСЯ.\n"), "CP866") << none;
    QTest::newRow("Mac Cyrillic with я") << encoded(QStringLiteral("Моя семья живёт у моря.\n"), "MACCYRILLIC")
                                         << int(Encoding::MacCyrillic);

    // A UTF-16 mark, whatever the script and however short the text.
    for (const char *text : {"Да", "Ђорђе", "Ѓорѓи", "Čovek i žena", "x", "日本語"}) {
        QTest::addRow("UTF-16 LE %s", text) << "\xFF\xFE" + encoded(QString::fromUtf8(text), "UTF-16LE")
                                            << int(Encoding::Utf16LE);
        QTest::addRow("UTF-16 BE %s", text) << "\xFE\xFF" + encoded(QString::fromUtf8(text), "UTF-16BE")
                                            << int(Encoding::Utf16BE);
    }

    // Windows-1251 is never offered, capitals and words whose other readings are words too
    // included.
    for (const char *text : {"Привет\n", "ПЧЕЛ\n", "БЬЮТ\n", "УБОЙ\n", "РKUNZIР.ZIР\n", "Name: привет (id 17)\n",
                             "ВНИМАНИЕ! СИСТЕМА ПЕРЕЗАГРУЗИТСЯ.\n", "яю, мы пишем слова по-русски.",
                             "Ялта, 1945 год.\n", "ёжик в тумане\n"})
        QTest::addRow("Windows-1251 %s", text) << encoded(QString::fromUtf8(text), "CP1251") << none;
    QTest::newRow("ASCII") << QByteArray("int main(void) { return 0; }\n") << none;
    QTest::newRow("empty") << QByteArray() << none;
}

void TestRecognition::shortTexts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    QVERIFY(!bytes.isEmpty() || expected < 0);
    const std::optional<Encoding> guess = cyrillic::recognise(bytes);
    QCOMPARE(guess ? int(*guess) : -1, expected);
}

QTEST_GUILESS_MAIN(TestRecognition)
#include "tst_recognition.moc"
