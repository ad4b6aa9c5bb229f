// The status bar's texts take 64-bit values: a selection, a column or a size past 2 GB
// shows as it is, never wrapped to a negative number.
#include "core/status_texts.h"

#include <QTest>

// Qt Test calls each plain slot once per row of the _data slot with the same name plus that
// suffix, so a new boundary case needs only a new row. The expected strings are written out in
// full rather than built from the numbers, which keeps a formatting mistake from hiding on both
// sides.
class TestStatusTexts : public QObject {
    Q_OBJECT
private slots:
    void position_data();
    void position();
    void size_data();
    void size();
};

void TestStatusTexts::position_data()
{
    QTest::addColumn<qint64>("line");
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<qint64>("column");
    QTest::addColumn<qint64>("selection");
    QTest::addColumn<QString>("text");
    // The rows also fix the padding: a one-digit line, column or selection has one extra space in
    // front, while the line total after the colon has none.
    QTest::newRow("new document") << qint64(1) << qint64(0) << qint64(1) << qint64(0)
                                  << QStringLiteral(" Строк  1 : 0  Позиция  1  Выделено  0");
    QTest::newRow("selection just below 2^31")
        << qint64(1) << qint64(2) << qint64(1) << qint64(2147483647)
        << QStringLiteral(" Строк  1 : 2  Позиция  1  Выделено 2147483647");
    // Cut to a signed 32-bit int, 2147483649 would show as -2147483647.
    QTest::newRow("selection just above 2^31")
        << qint64(1) << qint64(2) << qint64(1) << qint64(2147483649)
        << QStringLiteral(" Строк  1 : 2  Позиция  1  Выделено 2147483649");
    // 4294967297 is 2^32 + 1 and would be cut to 1, a wrong number that looks plausible because it
    // has no minus sign.
    QTest::newRow("selection just above 2^32")
        << qint64(1) << qint64(2) << qint64(1) << qint64(4294967297)
        << QStringLiteral(" Строк  1 : 2  Позиция  1  Выделено 4294967297");
    QTest::newRow("column just above 2^31 in one long line")
        << qint64(1) << qint64(1) << qint64(2147483649) << qint64(0)
        << QStringLiteral(" Строк  1 : 1  Позиция 2147483649  Выделено  0");
    QTest::newRow("lines just above 2^32")
        << qint64(4294967297) << qint64(4294967297) << qint64(1) << qint64(0)
        << QStringLiteral(" Строк 4294967297 : 4294967297  Позиция  1  Выделено  0");
}

void TestStatusTexts::position()
{
    QFETCH(qint64, line);
    QFETCH(qint64, lines);
    QFETCH(qint64, column);
    QFETCH(qint64, selection);
    QFETCH(QString, text);
    QCOMPARE(positionStatusText(line, lines, column, selection), text);
}

void TestStatusTexts::size_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("just below 2^31") << qint64(2147483647) << QStringLiteral(" 2147483647 байт");
    QTest::newRow("just above 2^31") << qint64(2147483649) << QStringLiteral(" 2147483649 байт");
    // This value still fits an unsigned 32-bit number, but read as a signed one it would be -1.
    QTest::newRow("just below 2^32") << qint64(4294967295) << QStringLiteral(" 4294967295 байт");
    QTest::newRow("just above 2^32") << qint64(4294967297) << QStringLiteral(" 4294967297 байт");
}

void TestStatusTexts::size()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(sizeStatusText(bytes), text);
}

QTEST_APPLESS_MAIN(TestStatusTexts)
#include "tst_status_texts.moc"
