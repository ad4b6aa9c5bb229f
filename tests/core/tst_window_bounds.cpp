/*
 * Checks how a saved window rectangle is fitted into the desktop area. The rows of bounds_data()
 * show the rule: the size is first brought between a minimum and the desktop's size, then the
 * position is shifted just far enough for the whole window to lie inside. Bounds that already fit
 * come back unchanged. extremeValues() repeats the check with numbers at the ends of the int
 * range, passed as four separate ints.
 */
#include "core/window_bounds.h"

#include <QTest>

#include <climits>

// Window bounds read from a damaged settings.cfg are brought back onto the desktop.
class TestWindowBounds : public QObject {
    Q_OBJECT
private slots:
    void bounds_data();
    void bounds();
    void extremeValues_data();
    void extremeValues();
};

void TestWindowBounds::bounds_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QRect>("expected");
    const QRect screen(0, 0, 1280, 900);
    QTest::newRow("on screen stays") << QRect(226, 162, 573, 455) << screen << QRect(226, 162, 573, 455);
    QTest::newRow("filling the screen stays") << screen << screen << screen;
    // Once the size equals the desktop's there is no room left to shift, so the saved left and top
    // of 10 and 20 give way to 0 and 0.
    QTest::newRow("larger than the screen shrinks to it")
        << QRect(10, 20, 1500, 1000) << screen << QRect(0, 0, 1280, 900);
    QTest::newRow("damaged file's bounds")
        << QRect(-14738, -573, 16376, 16350) << screen << QRect(0, 0, 1280, 900);
    QTest::newRow("partly off to the left") << QRect(-500, 100, 573, 455) << screen << QRect(0, 100, 573, 455);
    // The window keeps its width and moves left until its right edge meets the screen's: 1280 -
    // 573 = 707.
    QTest::newRow("partly off to the right") << QRect(1000, 100, 573, 455) << screen << QRect(1280 - 573, 100, 573, 455);
    QTest::newRow("off to the left") << QRect(-5000, 100, 573, 455) << screen << QRect(0, 100, 573, 455);
    QTest::newRow("off to the right") << QRect(5000, 100, 573, 455) << screen << QRect(1280 - 573, 100, 573, 455);
    QTest::newRow("above the top") << QRect(100, -3, 573, 455) << screen << QRect(100, 0, 573, 455);
    QTest::newRow("below the bottom") << QRect(100, 890, 573, 455) << screen << QRect(100, 900 - 455, 573, 455);
    QTest::newRow("desktop not at the origin")
        << QRect(0, 0, 573, 455) << QRect(0, 30, 1280, 870) << QRect(0, 30, 573, 455);
    // No minimum is passed for this row, so the 100 by 100 result is the function's own lower
    // limit.
    QTest::newRow("zero size") << QRect(100, 100, 0, 0) << screen << QRect(100, 100, 100, 100);
    QTest::newRow("negative size") << QRect(100, 100, -40, -7) << screen << QRect(100, 100, 100, 100);
    // A negative left is valid when the desktop itself starts at -1280: the window spans -1000 to
    // -400 and must not be pulled to 0.
    QTest::newRow("second screen to the left")
        << QRect(-1000, 50, 600, 400) << QRect(-1280, 0, 2560, 1024) << QRect(-1000, 50, 600, 400);
    QTest::newRow("second screen, larger than both")
        << QRect(-2000, 50, 3000, 1100) << QRect(-1280, 0, 2560, 1024) << QRect(-1280, 0, 2560, 1024);
    // The size is raised to 550 by 435 before the position is judged. At top 880 the window would
    // then end at 1315, so it moves up to 900 - 435 = 465.
    QTest::newRow("window's own minimum") << QRect(100, 880, 0, 0) << screen << QRect(100, 900 - 435, 550, 435);
    QTest::newRow("no desktop known") << QRect(-70, 30, 600, 400) << QRect() << QRect(0, 30, 600, 400);
    // Without a desktop the size is still capped, at 16384 each way, and the position starts from
    // 0.
    QTest::newRow("no desktop known, too large")
        << QRect(0, 0, 20000, 20000) << QRect() << QRect(0, 0, 16384, 16384);
}

void TestWindowBounds::bounds()
{
    QFETCH(QRect, saved);
    QFETCH(QRect, desktop);
    QFETCH(QRect, expected);
    // The minimum is chosen by the row's name, so this text must stay equal to the one in
    // bounds_data(). The other rows pass an invalid QSize, which stands for no minimum.
    const QSize minimum = QTest::currentDataTag() == QByteArray("window's own minimum") ? QSize(550, 435) : QSize();
    QCOMPARE(saneWindowBounds(saved.x(), saved.y(), saved.width(), saved.height(), desktop, minimum), expected);
}

void TestWindowBounds::extremeValues_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("all lowest") << INT_MIN << INT_MIN << INT_MIN << INT_MIN << QRect(0, 0, 100, 100);
    QTest::newRow("all highest") << INT_MAX << INT_MAX << INT_MAX << INT_MAX << QRect(0, 0, 1280, 900);
    // Each axis is settled by itself: the width shrinks to 1280, which forces left to 0, while the
    // height of 0 grows to 100 and the lowest top is raised to 0.
    QTest::newRow("mixed") << INT_MAX << INT_MIN << INT_MAX << 0 << QRect(0, 0, 1280, 100);
}

// Sums of such values would overflow a plain rectangle; the result is still sane.
void TestWindowBounds::extremeValues()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, expected);
    QCOMPARE(saneWindowBounds(left, top, width, height, QRect(0, 0, 1280, 900)), expected);
}

QTEST_MAIN(TestWindowBounds)
#include "tst_window_bounds.moc"
