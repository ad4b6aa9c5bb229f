/*
 * Builds the splash window and lets its own timer end it. The two ways to the end meet in
 * m_tickDue: finish() closes a visible window directly and otherwise leaves the flag for
 * showEvent(). runSplash() adds the modal loop, which close() ends, and the deletion.
 */
#include "ui/splash_screen.h"

#include "ui/artwork.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>


namespace {

const QSize kClientSize(400, 250);

} // namespace

SplashScreen::SplashScreen(QWidget *parent)
    : FadingDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      picture(new QLabel(this)), timer(new QTimer(this))
{
    setFixedSize(kClientSize);
    setWindowTitle(QStringLiteral("Tavrilex"));

    const QScreen *screen = QGuiApplication::primaryScreen();
    picture->setPixmap(splashPicture(screen ? screen->devicePixelRatio() : 1.0));
    picture->setGeometry(QRect(QPoint(0, 0), kClientSize));
    picture->setAccessibleName(QStringLiteral("Tavrilex, Version 1.5"));
    centreOnPrimaryScreen();

    connect(timer, &QTimer::timeout, this, &SplashScreen::finish);
    timer->start(TimerIntervalMs);
}

void SplashScreen::centreOnPrimaryScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The offset of the area counts, as a panel at the left or top moves its origin. In an area of
    // 1920 by 1040 at 0, 0 the window goes to 760, 395.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void SplashScreen::finish()
{
    timer->stop();
    if (isVisible())
        close();
    else
        m_tickDue = true;
}

void SplashScreen::showEvent(QShowEvent *event)
{
    FadingDialog::showEvent(event);
    // The tick came while hidden: close once the window is really up, which lets a
    // modal exec() start its loop first.
    if (m_tickDue && !event->spontaneous()) {
        m_tickDue = false;
        QTimer::singleShot(0, this, &SplashScreen::close);
    }
}

void runSplash(SplashScreen *splash, bool show)
{
    if (splash && show)
        splash->exec();
    // Deleting a null pointer does nothing, so no check is needed.
    delete splash;
}
