/*
 * Drives a DocumentTabBar on its own, without the main window, through mouse events, and checks
 * its signals, layout, painted pixels and accessible names. Most tests take a shown strip from
 * makeBar, bring it into the wanted state and only then attach a SignalLog, so that the signals of
 * the preparation stay out of the log. The strip has one close button, which acts on the selected
 * tab; clickClose asks for its place at the moment of the click. The paint tests grab the strip
 * into an image and compare single pixels beside the icon.
 */
#include "documents/document_tab_bar.h"
#include "ui/resolve_color.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

QIcon documentIcon()
{
    QPixmap pixmap(16, 16);
    // A new QPixmap holds undefined pixels, so it is cleared before the page is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.setBrush(Qt::white);
    painter.drawRect(2, 0, 11, 15);
    return QIcon(pixmap);
}

// A shown strip of the given captions, each tab closable through the close button.
std::unique_ptr<DocumentTabBar> makeBar(const QStringList &captions, int width = 400)
{
    // The strip has no parent, so the caller owns it through the pointer. Its own height is kept
    // and only the width is set; the paint tests rely on the real height.
    auto bar = std::make_unique<DocumentTabBar>();
    for (const QString &caption : captions) {
        const int index = bar->addTab(documentIcon(), caption);
        bar->setTabShowClose(index, true);
    }
    bar->resize(width, bar->height());
    bar->show();
    return bar;
}

QStringList captions(const QTabBar &bar)
{
    QStringList texts;
    for (int i = 0; i < bar.count(); ++i)
        texts << bar.tabText(i);
    return texts;
}

// Compares red, green and blue one by one and ignores alpha. With the tolerance of 8, (249, 0, 5)
// counts as near (255, 0, 0), since the differences are 6, 0 and 5. A gradient needs this, because
// a pixel next to the edge is already slightly mixed.
bool near(QColor a, QColor b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Delivers the event at once and past the real pointer. For a move, the caller passes NoButton as
// the button and the buttons held down separately, which is how a drag differs from a hover.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Records the strip's signals in order, with the tab count at each.
struct SignalLog {
    QStringList entries;
    // The answer the log gives to canClose. Setting it to false makes the log refuse the close.
    bool allowClose = true;

    // The handlers keep the address of the log, so it must not be copied or moved once it is
    // attached.
    void attach(DocumentTabBar *bar)
    {
        QObject::connect(bar, &DocumentTabBar::canClose, [this, bar](int index, bool &canClose) {
            // canClose comes in as true and goes back through the reference. A failed comparison
            // here leaves only the handler, not the test: the row is marked as failed and the
            // entry is missing from the log.
            QCOMPARE(canClose, true);
            entries << QStringLiteral("canClose %1 of %2").arg(index).arg(bar->count());
            canClose = allowClose;
        });
        // The count logged with each signal tells whether it came before or after the removal:
        // "current 2 of 3" means that all three tabs were still there.
        QObject::connect(bar, &QTabBar::currentChanged, [this, bar](int index) {
            entries << QStringLiteral("current %1 of %2").arg(index).arg(bar->count());
        });
        QObject::connect(bar, &DocumentTabBar::tabClose, [this, bar](int index) {
            entries << QStringLiteral("tabClose %1 of %2").arg(index).arg(bar->count());
        });
    }
};

void clickClose(DocumentTabBar *bar)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->closeButtonRect().center());
}

} // namespace

class TestDocTabBar : public QObject {
    Q_OBJECT

private slots:
    void closeButtonSequence_data();
    void closeButtonSequence();
    void refusedCloseChangesNothing();
    void closeButtonNeedsShowClose_data();
    void closeButtonNeedsShowClose();
    void clickSelectsTab();
    void tabsCannotBeDragged();
    void scrollArrowsAppearBeforeTabsReachCloseButton_data();
    void scrollArrowsAppearBeforeTabsReachCloseButton();
    void selectedTabShowsGradient();
    void hoveredTabShowsHoverColours();
    void accessibleNameKeepsCaption_data();
    void accessibleNameKeepsCaption();
};

void TestDocTabBar::closeButtonSequence_data()
{
    QTest::addColumn<int>("tabCount");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("expectedLog");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<int>("selectedAfter");

    // Closing A selects the last tab, C, at index 2 while all three tabs exist. Removing A then
    // moves C to index 1, which is the selection expected at the end.
    QTest::newRow("first of three")
        << 3 << 0 << QStringList{"canClose 0 of 3", "current 2 of 3", "tabClose 0 of 3"}
        << QStringList{"B", "C"} << 1;
    // For any tab but the first, the left neighbour is selected. Its index lies before the gap, so
    // the removal does not shift it.
    QTest::newRow("middle of three")
        << 3 << 1 << QStringList{"canClose 1 of 3", "current 0 of 3", "tabClose 1 of 3"}
        << QStringList{"A", "C"} << 0;
    QTest::newRow("last of three")
        << 3 << 2 << QStringList{"canClose 2 of 3", "current 1 of 3", "tabClose 2 of 3"}
        << QStringList{"A", "B"} << 1;
    // With no neighbour to go to, nothing is selected beforehand, and the removal that leaves
    // index -1 must stay silent as well.
    QTest::newRow("only tab") << 1 << 0 << QStringList{"canClose 0 of 1", "tabClose 0 of 1"}
                              << QStringList{} << -1;
}

// canClose, then the neighbour's selection, then tabClose while the tab still exists, and
// no currentChanged from the removal itself.
void TestDocTabBar::closeButtonSequence()
{
    QFETCH(int, tabCount);
    QFETCH(int, selected);
    QFETCH(QStringList, expectedLog);
    QFETCH(QStringList, remaining);
    QFETCH(int, selectedAfter);

    // mid takes the first tabCount captions: 3 gives A, B and C, 1 gives only A.
    auto bar = makeBar(QStringList{"A", "B", "C"}.mid(0, tabCount));
    bar->setCurrentIndex(selected);
    SignalLog log;
    log.attach(bar.get());

    clickClose(bar.get());
    QCOMPARE(log.entries, expectedLog);
    QCOMPARE(captions(*bar), remaining);
    QCOMPARE(bar->currentIndex(), selectedAfter);
    // The close flag must move along with its tab. If it stayed with the index, a tab that moved
    // up could lose its close button.
    for (int i = 0; i < bar->count(); ++i)
        QVERIFY(bar->tabShowClose(i));
}

void TestDocTabBar::refusedCloseChangesNothing()
{
    auto bar = makeBar({"A", "B", "C"});
    bar->setCurrentIndex(1);
    SignalLog log;
    log.allowClose = false;
    log.attach(bar.get());

    clickClose(bar.get());
    // The refusal has to come before anything else happens: neither the neighbour's selection nor
    // tabClose may appear in the log.
    QCOMPARE(log.entries, QStringList{"canClose 1 of 3"});
    QCOMPARE(captions(*bar), (QStringList{"A", "B", "C"}));
    QCOMPARE(bar->currentIndex(), 1);
}

void TestDocTabBar::closeButtonNeedsShowClose_data()
{
    QTest::addColumn<bool>("newTabWithoutFlag");
    // Two ways to a selected tab without the flag: switched off on A, or never set on a tab C that
    // is added past makeBar.
    QTest::newRow("flag switched off") << false;
    QTest::newRow("flag never set") << true;
}

// The button acts on the selected tab only when that tab has the flag, whatever the others.
void TestDocTabBar::closeButtonNeedsShowClose()
{
    QFETCH(bool, newTabWithoutFlag);
    auto bar = makeBar({"A", "B"});
    // In the other branch the current tab is A, as QTabBar selects the first tab added to it. B
    // keeps its flag, which shows that another tab's flag does not count.
    if (newTabWithoutFlag)
        bar->setCurrentIndex(bar->addTab(QStringLiteral("C")));
    else
        bar->setTabShowClose(bar->currentIndex(), false);
    const int selected = bar->currentIndex();
    const QStringList before = captions(*bar);
    SignalLog log;
    log.attach(bar.get());

    clickClose(bar.get());
    // Not even canClose may be sent: without the flag a click on the square is no attempt to
    // close.
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(captions(*bar), before);
    QCOMPARE(bar->currentIndex(), selected);
}

void TestDocTabBar::clickSelectsTab()
{
    auto bar = makeBar({"A", "B", "C"});
    SignalLog log;
    log.attach(bar.get());
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, bar->tabRect(2).center());
    QCOMPARE(bar->currentIndex(), 2);
    // A click on a tab gives exactly one currentChanged and no close signal.
    QCOMPARE(log.entries, QStringList{"current 2 of 3"});
}

void TestDocTabBar::tabsCannotBeDragged()
{
    auto bar = makeBar({" first.txt", " second.txt", " third.txt"});
    const QPoint from = bar->tabRect(0).center();
    const QPoint to = bar->tabRect(2).center();
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, from);
    // Moves in steps of 5 pixels with the left button held, from the middle of the first tab to
    // that of the third. That is far enough for a movable tab bar to start a drag and swap tabs.
    for (int x = from.x(); x <= to.x(); x += 5)
        sendMouse(bar.get(), QEvent::MouseMove, QPoint(x, from.y()), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, to);

    QVERIFY(!bar->isMovable());
    QCOMPARE(captions(*bar), (QStringList{" first.txt", " second.txt", " third.txt"}));
}

void TestDocTabBar::scrollArrowsAppearBeforeTabsReachCloseButton_data()
{
    // Measured from the tabs' own widths and not in absolute pixels, so the rows hold for any
    // font.
    QTest::addColumn<int>("extraWidth"); // strip width beyond the tabs' own widths
    QTest::addColumn<bool>("arrows");
    QTest::newRow("room for tabs and close button") << 40 << false;
    QTest::newRow("tabs would touch the close button") << 5 << true;
    QTest::newRow("tabs wider than the strip") << -60 << true;
}

void TestDocTabBar::scrollArrowsAppearBeforeTabsReachCloseButton()
{
    QFETCH(int, extraWidth);
    QFETCH(bool, arrows);
    // The last caption repeats the first, so tab 0's width is the last tab's own width.
    const QStringList names{" alpha.txt", " beta.txt", " gamma.txt", " alpha.txt"};
    // The strip is made 2000 pixels wide so that nothing scrolls or shrinks while the tabs are
    // measured.
    auto bar = makeBar(names, 2000);
    const int last = bar->count() - 1;
    // The left edge of the last tab plus its own width. If that tab starts at 210 and tab 0 is 70
    // wide, the sum is 280, and the three rows set the strip to 320, 285 and 220.
    const int tabsWidth = bar->tabRect(last).left() + bar->tabRect(0).width();
    QVERIFY(tabsWidth > 100);

    bar->resize(tabsWidth + extraWidth, bar->height());
    bar->setCurrentIndex(last);
    QCoreApplication::processEvents();
    QList<QRect> shown;
    // QTabBar makes its scroll arrows as QToolButton children and hides them when they are not
    // needed, so only the visible ones count.
    for (QToolButton *button : bar->findChildren<QToolButton *>()) {
        if (button->isVisible())
            shown << button->geometry();
    }
    QCOMPARE(shown.size(), arrows ? 2 : 0);
    const QRect close = bar->closeButtonRect();
    if (arrows) {
        // findChildren promises no order by position, so the arrows are sorted from left to right.
        // The three checks then walk the strip from its right end: close square, right arrow, left
        // arrow, last tab.
        std::sort(shown.begin(), shown.end(),
                  [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
        QVERIFY2(shown[0].right() < shown[1].left(), "the arrows overlap");
        QVERIFY2(shown[1].right() < close.left(), "an arrow covers the close square");
        QVERIFY2(bar->tabRect(last).right() < shown[0].left(), "the last tab is under an arrow");
    } else {
        QVERIFY(bar->tabRect(last).left() + bar->tabRect(0).width() < close.left());
    }

    // The close square still closes the selected tab.
    clickClose(bar.get());
    // One of the four tabs is gone. The click must work in all three layouts, also with the arrows
    // right beside the square.
    QCOMPARE(bar->count(), 3);
}

void TestDocTabBar::selectedTabShowsGradient()
{
    auto bar = makeBar({" one.txt", " two.txt", " three.txt"});
    bar->setCurrentIndex(1);
    // Red at the top and blue at the bottom lie far apart, so a gradient that is upside down or
    // missing cannot pass the two pixel checks.
    bar->setSelectedColors(rgbColor(255, 0, 0), rgbColor(0, 0, 255));
    const QRect tab = bar->tabRect(1);
    const int x = tab.left() + 2; // left of the icon
    QImage image = bar->grab().toImage();
    QVERIFY2(near(image.pixelColor(x, 3), Qt::red), qPrintable(image.pixelColor(x, 3).name()));
    // The lowest row gets the wider tolerance of 16.
    QVERIFY2(near(image.pixelColor(x, bar->height() - 1), Qt::blue, 16),
             qPrintable(image.pixelColor(x, bar->height() - 1).name()));
    // An unselected tab stays on the strip's background.
    QCOMPARE(image.pixelColor(bar->tabRect(0).left() + 2, 3), resolveColor(clBtnFace));

    // With two equal colours the gradient is flat, so the pixel can be compared exactly.
    bar->setSelectedColors(clWhite, clWhite);
    image = bar->grab().toImage();
    QCOMPARE(image.pixelColor(x, 3), QColor(Qt::white));
}

void TestDocTabBar::hoveredTabShowsHoverColours()
{
    auto bar = makeBar({" one.txt", " two.txt", " three.txt"});
    bar->setCurrentIndex(0);
    const QRect tab = bar->tabRect(2);
    const QPoint inside(tab.left() + 2, 4); // left of the icon, near the top
    // A move with no button held, sent straight to the strip, so the result does not depend on
    // where the real pointer is.
    sendMouse(bar.get(), QEvent::MouseMove, tab.center(), Qt::NoButton, Qt::NoButton);

    // Without hover colours a hovered tab stays flat.
    QImage image = bar->grab().toImage();
    QCOMPARE(image.pixelColor(inside), resolveColor(clBtnFace));

    const QColor hover(255, 200, 0);
    // Set while the tab is already hovered: the new colours must show without another mouse move.
    bar->setHoverColors(rgbColor(255, 200, 0), rgbColor(255, 120, 0));
    image = bar->grab().toImage();
    QVERIFY2(near(image.pixelColor(inside), hover, 16), qPrintable(image.pixelColor(inside).name()));
    // The pixel on the tab's left edge has the first hover colour exactly, while the one inside
    // lies in the gradient and is compared only roughly.
    QCOMPARE(image.pixelColor(tab.left(), tab.center().y()), hover); // the hover border
    QCOMPARE(image.pixelColor(bar->tabRect(1).left() + 2, 6), resolveColor(clBtnFace));

    // Leaving the strip ends the hover look.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar.get(), &leave);
    image = bar->grab().toImage();
    QCOMPARE(image.pixelColor(inside), resolveColor(clBtnFace));
}

void TestDocTabBar::accessibleNameKeepsCaption_data()
{
    QTest::addColumn<QString>("caption");
    // In a QTabBar caption a single ampersand marks the shortcut letter and a double one stands
    // for one ampersand. Read that way, " R&D.txt" would become " RD.txt" and " a&&b.txt" would
    // become " a&b.txt".
    QTest::newRow("ampersand") << " R&D.txt";
    QTest::newRow("two ampersands") << " a&&b.txt";
    QTest::newRow("plain") << " notes.txt";
}

// The caption a screen reader reads is the one on the tab, as added and as renamed.
void TestDocTabBar::accessibleNameKeepsCaption()
{
    QFETCH(QString, caption);
    DocumentTabBar bar;
    bar.resize(400, 25);
    bar.addTab(documentIcon(), " other");
    bar.addTab(documentIcon(), caption);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The interface belongs to Qt's accessibility cache, so the test must not delete it.
    QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(&bar);
    QVERIFY(strip);
    // Finds the n-th page tab among the children, which may also include buttons. The count goes
    // down only for a page tab, because && stops earlier for any other role: for 1, the first tab
    // brings it to 0 and the second one matches. If there is no such tab, the name is empty and
    // the comparison fails.
    const auto nameOf = [&](int tab) {
        for (int i = 0; i < strip->childCount(); ++i) {
            QAccessibleInterface *child = strip->child(i);
            if (child->role() == QAccessible::PageTab && tab-- == 0)
                return child->text(QAccessible::Name);
        }
        return QString();
    };
    QCOMPARE(nameOf(1), caption);
    bar.setTabText(0, caption);
    QCOMPARE(nameOf(0), caption);
}

QTEST_MAIN(TestDocTabBar)
#include "tst_document_tab_bar.moc"
