// Positions, lengths and sizes around the 32-bit boundaries: the engine hands some of
// them over as int, and the program must get the 64-bit value back.
#include "core/wide_position.h"

#include <QTest>

namespace {

// The shift is made on a qint64, because 2^31 does not fit the int that a plain 1 would give.
constexpr qint64 k2G = qint64(1) << 31;
constexpr qint64 k4G = qint64(1) << 32;

} // namespace

class TestWidePosition : public QObject {
    Q_OBJECT
private slots:
    void widensPosition_data();
    void widensPosition();
    void widensLength_data();
    void widensLength();
    void saturates_data();
    void saturates();
    void estimatesMemory_data();
    void estimatesMemory();
    void refusesWhatDoesNotFit_data();
    void refusesWhatDoesNotFit();
};

// The 32 bits the engine reports fit many 64-bit positions, each 2^32 apart, and near selects
// which one is meant. A row is therefore solvable only while near lies less than 2^31 from the
// true position.
void TestWidePosition::widensPosition_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("near");
    // Each row: the true position, and where the caret or target stands; the engine
    // reports int(position).
    QTest::newRow("small") << qint64(1234) << qint64(1200);
    // Minus and plus bind tighter than the streaming operator, so k2G - 1 is computed first and
    // enters the row as one value.
    QTest::newRow("just below 2^31") << k2G - 1 << k2G - 1;
    QTest::newRow("at 2^31") << k2G << k2G;
    QTest::newRow("just above 2^31") << k2G + 1 << k2G + 1;
    // The engine's int is -2147483643 here. Adding 2^32 gives 2^31 + 5, only 105 past the caret.
    QTest::newRow("above 2^31, caret before it") << k2G + 5 << k2G - 100;
    QTest::newRow("below 2^31, caret past it") << k2G - 5 << k2G + 100;
    QTest::newRow("just below 2^32") << k4G - 1 << k4G - 1;
    QTest::newRow("at 2^32") << k4G << k4G;
    QTest::newRow("just above 2^32") << k4G + 1 << k4G + 1;
    QTest::newRow("above 2^32, caret before it") << k4G + 3 << k4G - 3;
    // The reported int is -3 while the caret is already past 2^32, so the answer lies in the block
    // below the caret's own.
    QTest::newRow("below 2^32, caret past it") << k4G - 3 << k4G + 3;
    QTest::newRow("near the start, caret at 0") << qint64(0) << qint64(0);
    // This row sits close to the limit: 10 is 2^31 - 110 away from near, and the next candidate,
    // 10 + 2^32, is 2^31 + 110 away.
    QTest::newRow("near the start, caret far back") << qint64(10) << k2G - 100;
    // The int is -2147483641, and one added 2^32 gives 2147483655, still 4 GB short. The result
    // must follow near into the second block.
    QTest::newRow("6 GB") << 6 * (qint64(1) << 30) + 7 << 6 * (qint64(1) << 30);
}

void TestWidePosition::widensPosition()
{
    QFETCH(qint64, position);
    QFETCH(qint64, near);
    QCOMPARE(widenPosition(int(position), near), position);
}

// A length has no nearby value to compare with, so the int is read as an unsigned 32-bit number.
// The rows end at 2^32 - 1, which arrives as -1; 2^32 itself would arrive as 0 and could not be
// told from an empty length.
void TestWidePosition::widensLength_data()
{
    QTest::addColumn<qint64>("length");
    QTest::newRow("0") << qint64(0);
    QTest::newRow("just below 2^31") << k2G - 1;
    QTest::newRow("2^31") << k2G;
    QTest::newRow("just above 2^31") << k2G + 1;
    QTest::newRow("just below 2^32") << k4G - 1;
}

void TestWidePosition::widensLength()
{
    QFETCH(qint64, length);
    QCOMPARE(widenLength(int(length)), length);
}

void TestWidePosition::saturates_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("small") << qint64(42) << 42;
    QTest::newRow("just below 2^31") << k2G - 1 << 2147483647;
    QTest::newRow("2^31") << k2G << 2147483647;
    // A plain cast would give 1 here, so this row tells clamping from cutting.
    QTest::newRow("just above 2^32") << k4G + 1 << 2147483647;
    QTest::newRow("negative") << qint64(-1) << -1;
}

void TestWidePosition::saturates()
{
    QFETCH(qint64, value);
    QFETCH(int, expected);
    QCOMPARE(saturateToInt(value), expected);
}

// The estimate is checked against a range: the lower bound is the text's size in UTF-8, and the
// upper one leaves about a tenth for overhead.
void TestWidePosition::estimatesMemory_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("sampleBytes");
    QTest::addColumn<qint64>("sampleUtf8");
    QTest::addColumn<qint64>("atLeast");
    QTest::addColumn<qint64>("atMost");
    QTest::newRow("empty") << qint64(0) << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("ASCII just below 2^31") << k2G - 1 << qint64(4 << 20) << qint64(4 << 20) << k2G - 1 << k2G / 10 * 11;
    QTest::newRow("ASCII just above 2^32") << k4G + 1 << qint64(4 << 20) << qint64(4 << 20) << k4G + 1 << k4G / 10 * 11;
    // The 4 MB sample grows to 7.5 MB in UTF-8 (15 << 19 bytes), a factor of 1.875. For 2500 MB
    // that gives 4687.5 MB, just above the lower bound.
    QTest::newRow("Cyrillic 2.5 GB") << qint64(2500) * (1 << 20) << qint64(4 << 20) << qint64(15 << 19)
                                     << qint64(4687) * (1 << 20) << qint64(5100) * (1 << 20);
    // With an empty sample there is no ratio to compute, so the estimate must start from two bytes
    // for each byte of the file.
    QTest::newRow("no sample: all two-byte") << k4G << qint64(0) << qint64(0) << 2 * k4G << 2 * k4G / 10 * 11;
}

void TestWidePosition::estimatesMemory()
{
    QFETCH(qint64, fileSize);
    QFETCH(qint64, sampleBytes);
    QFETCH(qint64, sampleUtf8);
    QFETCH(qint64, atLeast);
    QFETCH(qint64, atMost);
    const qint64 estimate = documentMemoryEstimate(fileSize, sampleBytes, sampleUtf8);
    // The estimate is given as the failure message, since a failed range check would not print it
    // by itself.
    QVERIFY2(estimate >= atLeast && estimate <= atMost, QByteArray::number(estimate));
}

void TestWidePosition::refusesWhatDoesNotFit_data()
{
    QTest::addColumn<qint64>("needed");
    QTest::addColumn<qint64>("available");
    QTest::addColumn<bool>("fits");
    QTest::newRow("small") << qint64(1 << 20) << qint64(1) * (1 << 30) << true;
    QTest::newRow("4 GB in 20 GB") << k4G << 20 * (qint64(1) << 30) << true;
    QTest::newRow("8 GB in 8 GB") << 2 * k4G << 2 * k4G << false;
    // Division comes first: 4294967296 / 10 * 9 is 3865470561 in whole numbers, and one byte more
    // must be refused. The exact nine tenths is 3865470566.4, so a limit that multiplied first
    // would accept this row.
    QTest::newRow("just above nine tenths") << k4G / 10 * 9 + 1 << k4G << false;
    // A negative amount means the free memory is unknown, and then even 8 GB is let through.
    QTest::newRow("system does not say") << 2 * k4G << qint64(-1) << true;
}

void TestWidePosition::refusesWhatDoesNotFit()
{
    QFETCH(qint64, needed);
    QFETCH(qint64, available);
    QFETCH(bool, fits);
    QCOMPARE(documentFits(needed, available), fits);
}

QTEST_APPLESS_MAIN(TestWidePosition)
#include "tst_wide_position.moc"
