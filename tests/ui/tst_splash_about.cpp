// The splash screen closes by its timer and is destroyed after the first showing; the
// About box has its designed layout, link behaviour and OK button.
#include "app/app_setup.h"
#include "ui/about_box.h"
#include "ui/splash_screen.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {

// Longest a splash may take to close in these tests before it is closed by force.
constexpr int kGuardMs = 15000;

// Records whether the watched window was ever shown.
class ShowWatcher : public QObject {
public:
    // Stays true after the window hides again, so a showing too short to catch with isVisible()
    // still counts.
    bool shown = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            shown = true;
        // False passes the event on, so watching doesn't alter how the window behaves.
        return false;
    }
};

// Runs a modal showing of dialog; false when it had to be ended by force.
bool execClosesByItself(QDialog &dialog)
{
    // Set by the guard alone, which separates a forced end from a dialog that was rejected by
    // itself.
    bool forced = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &dialog, [&] {
        forced = true;
        // The qualified call skips an override of done(), so a dialog that delays its own closing
        // is still ended at once.
        dialog.QDialog::done(QDialog::Rejected);
    });
    // Must start before exec(), which returns only when the dialog closes. The guard is local, so
    // it is gone before it could hit a later showing.
    guard.start(kGuardMs);
    dialog.exec();
    return !forced;
}

QLabel *labelNamed(QWidget *window, const QString &name)
{
    // Searches nested children too, which matters because the captions sit inside the panel. The
    // first match wins, and nullptr means no such label.
    const auto labels = window->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->accessibleName() == name)
            return label;
    }
    return nullptr;
}

} // namespace

class TestSplashAbout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void splashGeometry();
    void splashClosesByItsTimer();
    void tickBeforeShowingClosesRightAfterShow();
    void runSplashShowsWhenAskedAndDestroys_data();
    void runSplashShowsWhenAskedAndDestroys();

    void aboutWindow();
    void aboutControls_data();
    void aboutControls();
    void linksChangeStyleOnHover_data();
    void linksChangeStyleOnHover();
    void linkClickOpensAddress_data();
    void linkClickOpensAddress();
    void okAcceptsAfterFadeAndBoxShowsAgain();
    void settingsPlace_data();
    void settingsPlace();
};

void TestSplashAbout::initTestCase()
{
    // QTEST_MAIN has created the application by now, and Qt Test calls this function once, before
    // the first test.
    setUpApplication(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void TestSplashAbout::splashGeometry()
{
    SplashScreen splash;
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    // windowType() masks out the hint bits, so the frameless flag checked above doesn't disturb
    // this comparison.
    QCOMPARE(splash.windowType(), Qt::SplashScreen);
    QCOMPARE(splash.size(), QSize(400, 250));
    QCOMPARE(splash.picture->geometry(), QRect(0, 0, 400, 250));
    // Pixel size divided by the pixmap's scale: an 800 x 500 picture at ratio 2 also passes.
    QCOMPARE(splash.picture->pixmap().deviceIndependentSize(), QSizeF(400, 250));

    // The area leaves out taskbars and may not start at 0,0, hence the added left and top. An area
    // of 1920 x 1040 at the origin puts the splash at 760,395.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(splash.pos(), QPoint(area.left() + (area.width() - 400) / 2,
                                  area.top() + (area.height() - 250) / 2));
}

void TestSplashAbout::splashClosesByItsTimer()
{
    SplashScreen splash;
    // The timer runs from construction, not from showing, so time spent before exec() counts
    // towards the 2000 ms.
    QVERIFY(splash.timer->isActive());
    QCOMPARE(splash.timer->interval(), 2000);

    bool visibleWhileRunning = false;
    // Fires in the loop that exec() starts, after the window is shown; reading isVisible() once
    // exec() has returned would be too late.
    QTimer::singleShot(0, &splash, [&] { visibleWhileRunning = splash.isVisible(); });
    QVERIFY(execClosesByItself(splash));
    QVERIFY(visibleWhileRunning);
    QVERIFY(!splash.isVisible());
    QVERIFY(!splash.timer->isActive());
}

void TestSplashAbout::tickBeforeShowingClosesRightAfterShow()
{
    SplashScreen splash;
    // The start-up work outlasts the timer: the tick arrives while the window is hidden.
    QTRY_VERIFY_WITH_TIMEOUT(!splash.timer->isActive(), 10000);
    QVERIFY(!splash.isVisible());

    // The window is hidden both before and after exec(), so only a watcher can tell that it
    // appeared in between.
    ShowWatcher watcher;
    splash.installEventFilter(&watcher);
    // The only tick has already passed. If the splash did not remember it, nothing would close the
    // window and the guard would make this false.
    QVERIFY(execClosesByItself(splash));
    QVERIFY(watcher.shown);
    QVERIFY(!splash.isVisible());
}

void TestSplashAbout::runSplashShowsWhenAskedAndDestroys_data()
{
    QTest::addColumn<bool>("show");
    QTest::newRow("ShowSplash on") << true;
    QTest::newRow("ShowSplash off") << false;
}

void TestSplashAbout::runSplashShowsWhenAskedAndDestroys()
{
    QFETCH(bool, show);
    // On the heap because runSplash() destroys it. The QPointer turns null at that moment, so the
    // test can ask about the object without touching it.
    auto *splash = new SplashScreen;
    QPointer<SplashScreen> alive(splash);
    ShowWatcher watcher;
    splash->installEventFilter(&watcher);
    // Make a hanging splash fail the test rather than block it.
    QTimer::singleShot(kGuardMs, splash, [splash] { splash->QDialog::done(QDialog::Rejected); });

    runSplash(splash, show);
    QCOMPARE(watcher.shown, show);
    // Holds for both rows: a splash that is not to be shown must be destroyed too, and before
    // runSplash() returns, since no events are processed in between.
    QVERIFY(alive.isNull());
}

void TestSplashAbout::aboutWindow()
{
    AboutBox about(programDirAt(QDir::tempPath()));
    QCOMPARE(about.windowTitle(), QStringLiteral("О программе"));
    // Equal minimum and maximum sizes are what keep the user from resizing the box.
    QCOMPARE(about.minimumSize(), QSize(298, 177));
    QCOMPARE(about.maximumSize(), QSize(298, 177));
    const Qt::WindowFlags flags = about.windowFlags();
    QCOMPARE(about.windowType(), Qt::Dialog);
    // Without this hint Qt adds the default title bar buttons; with it, only the parts named in
    // the flags appear, here a title without system menu or close button.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));

    QCOMPARE(about.frame->geometry(), QRect(5, 5, 289, 129));
    QCOMPARE(about.frame->frameShadow(), QFrame::Sunken);
    QCOMPARE(about.logo->parentWidget(), about.frame);
    // Measured from the panel's corner, not the window's, because the panel is the logo's parent.
    QCOMPARE(about.logo->geometry(), QRect(8, 8, 49, 49));
    QVERIFY(about.logo->pixmap().toImage().hasAlphaChannel());
    QCOMPARE(about.okButton->geometry(), QRect(216, 144, 75, 25));
    QCOMPARE(about.okButton->accessibleName(), QStringLiteral("OK"));
}

void TestSplashAbout::aboutControls_data()
{
    QTest::addColumn<QString>("caption");
    // Relative to the panel, like the logo's position.
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");

    QTest::newRow("product name") << "Tavrilex" << QPoint(71, 15) << "Arial" << 21;
    QTest::newRow("version") << "Version 1.5" << QPoint(120, 40) << "Verdana" << 9;
    QTest::newRow("mail heading") << "Адрес для ваших замечаний:" << QPoint(72, 56) << "Courier New" << 11;
    QTest::newRow("mail link") << "support@tavrilex.example" << QPoint(72, 72) << "Verdana" << 9;
    QTest::newRow("site heading") << "Информация и новые версии:" << QPoint(72, 88) << "Courier New" << 11;
    QTest::newRow("site link") << "https://tavrilex.example/" << QPoint(72, 103) << "Verdana" << 9;
}

// Each caption is reachable by its accessible name, sits where designed inside the
// panel in its designed face, and is wholly visible.
void TestSplashAbout::aboutControls()
{
    QFETCH(QString, caption);
    QFETCH(QPoint, position);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);

    AboutBox about(programDirAt(QDir::tempPath()));
    QLabel *label = labelNamed(&about, caption);
    // Ends the test here when no label has that name, before the pointer is used.
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->parentWidget(), about.frame);
    QCOMPARE(label->pos(), position);
    // family() returns the family asked for, even where the system substitutes another font, so
    // this passes without the font installed. The width check below measures the font really used.
    QCOMPARE(label->font().family(), family);
    QCOMPARE(label->font().pixelSize(), pixelSize);

    // The space the text itself takes, starting at the label's corner. The label may be larger,
    // but the text must fit both its width and the panel's inside.
    const QRect needed(label->pos(), label->fontMetrics().boundingRect(caption).size());
    QVERIFY(label->geometry().width() >= needed.width());
    QVERIFY(about.frame->contentsRect().contains(needed));

    // The box's description, said as it opens, holds every caption but the headings' colons.
    const QString description =
        QAccessible::queryAccessibleInterface(&about)->text(QAccessible::Description);
    // Cuts one character from a caption ending in a colon and none from the others, so "Version
    // 1.5" is looked up whole.
    QVERIFY2(description.contains(caption.chopped(caption.endsWith(u':') ? 1 : 0)), qPrintable(description));
}

void TestSplashAbout::linksChangeStyleOnHover_data()
{
    QTest::addColumn<bool>("mailLabel");
    QTest::newRow("mail link") << true;
    QTest::newRow("site link") << false;
}

void TestSplashAbout::linksChangeStyleOnHover()
{
    QFETCH(bool, mailLabel);
    AboutBox about(programDirAt(QDir::tempPath()));
    QLabel *label = mailLabel ? about.mailLink : about.siteLink;
    // The second link is watched as well, to show that hovering restyles only the label under the
    // pointer.
    QLabel *other = mailLabel ? about.siteLink : about.mailLink;
    const QColor navy(0, 0, 128);
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(label->palette().color(QPalette::WindowText), navy);
    QVERIFY(!label->font().underline());

    // Sent by hand, so the result depends on neither the real pointer nor a shown window.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(label, &enter);
    QVERIFY(label->font().underline());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(!other->font().underline());
    QCOMPARE(other->palette().color(QPalette::WindowText), navy);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    QVERIFY(!label->font().underline());
    QCOMPARE(label->palette().color(QPalette::WindowText), navy);
    // Leaving must undo the underline alone; going back to a default font would lose the 9 pixel
    // size.
    QCOMPARE(label->font().pixelSize(), 9);
}

void TestSplashAbout::linkClickOpensAddress_data()
{
    QTest::addColumn<bool>("mailLabel");
    QTest::addColumn<QUrl>("expected");
    QTest::newRow("mail link") << true << QUrl(QStringLiteral("mailto:support@tavrilex.example"));
    QTest::newRow("site link") << false << QUrl(QStringLiteral("https://tavrilex.example/"));
}

void TestSplashAbout::linkClickOpensAddress()
{
    QFETCH(bool, mailLabel);
    QFETCH(QUrl, expected);
    AboutBox about(programDirAt(QDir::tempPath()));
    QList<QUrl> opened;
    // Collects the addresses instead of passing them to the desktop, so no browser or mail program
    // starts.
    about.setUrlOpener([&opened](const QUrl &url) { opened.append(url); });
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QLabel *label = mailLabel ? about.mailLink : about.siteLink;

    // Comes first, while the list is still empty, so an address opened by the wrong button can't
    // be mistaken for the left click's.
    QTest::mouseClick(label, Qt::RightButton);
    QVERIFY(opened.isEmpty());
    QTest::mouseClick(label, Qt::LeftButton);
    // Compares the whole list, so opening the address twice for one click fails as well.
    QCOMPARE(opened, QList<QUrl>{expected});
    QCOMPARE(opened.first().scheme(), mailLabel ? QStringLiteral("mailto") : QStringLiteral("https"));
}

// OK ends the modal showing with an OK result once the fade has run; a second
// showing fades in to full opacity again.
void TestSplashAbout::okAcceptsAfterFadeAndBoxShowsAgain()
{
    AboutBox about(programDirAt(QDir::tempPath()));
    // The second pass reuses the same box, so a fade level or fading-out state left by the first
    // closing would show up here.
    for (int showing = 0; showing < 2; ++showing) {
        bool visibleRightAfterClick = false;
        QTimer::singleShot(0, &about, [&] {
            // Waits within exec()'s loop for the fade-in to finish. If it never does, the lambda
            // returns without clicking and the guard ends the showing, which fails the check
            // below.
            QTRY_COMPARE(about.fadeLevel(), 1.0);
            QTest::mouseClick(about.okButton, Qt::LeftButton);
            // Read straight after the click: the box must still be visible and fading, so
            // accepting can't have closed it at once.
            visibleRightAfterClick = about.isVisible() && about.isFadingOut();
        });
        QVERIFY(execClosesByItself(about));
        // A forced end would leave Rejected here.
        QCOMPARE(about.result(), int(QDialog::Accepted));
        QVERIFY(visibleRightAfterClick);
        QVERIFY(!about.isVisible());
    }
}

// Where the settings are kept: beside the program, or in the user's folder.
void TestSplashAbout::settingsPlace_data()
{
    QTest::addColumn<bool>("perUser");
    QTest::addColumn<QString>("text");
    QTest::newRow("beside the program") << false << QStringLiteral("Настройки: в папке программы");
    QTest::newRow("the user's folder") << true << QStringLiteral("Настройки: в папке пользователя");
}

void TestSplashAbout::settingsPlace()
{
    QFETCH(bool, perUser);
    QFETCH(QString, text);
    // Filled in directly instead of through programDirAt(), so the row decides perUser, whatever
    // the temporary folder is like.
    const ProgramDirChoice place{QDir::tempPath() + QStringLiteral("/tavrilex/"), perUser};
    AboutBox about(place);
    QCOMPARE(about.settingsPlace->text(), text);
    // The tooltip shows the folder with the platform's separators, backslashes on Windows, while
    // place.dir keeps forward slashes.
    QCOMPARE(about.settingsPlace->toolTip(), QDir::toNativeSeparators(place.dir));
}

QTEST_MAIN(TestSplashAbout)
#include "tst_splash_about.moc"
