/*
 * Shows a picture in a frameless window and closes it on the first timer tick. The constructor
 * starts the timer, so the tick may come before the window is shown; Timer1Timer() then sets
 * m_tickDue, and showEvent() turns that flag into a close. runSplash() runs the window modally and
 * deletes it.
 */
#include "ui/splash_form.h"

#include "ui/artwork.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>


namespace {

const QSize kClientSize(400, 250);

} // namespace

TForm6::TForm6(QWidget *parent)
    : FadingDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      Image1(new QLabel(this)), Timer1(new QTimer(this))
{
    setFixedSize(kClientSize);
    setWindowTitle(QStringLiteral("Tavrilex"));

    const QScreen *screen = QGuiApplication::primaryScreen();
    Image1->setPixmap(splashPicture(screen ? screen->devicePixelRatio() : 1.0));
    Image1->setGeometry(QRect(QPoint(0, 0), kClientSize));
    Image1->setAccessibleName(QStringLiteral("Tavrilex, Version 1.5"));
    centreOnPrimaryScreen();

    connect(Timer1, &QTimer::timeout, this, &TForm6::Timer1Timer);
    Timer1->start(TimerIntervalMs);
}

void TForm6::centreOnPrimaryScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void TForm6::Timer1Timer()
{
    // A QTimer repeats by default; stopping it makes this tick the last.
    Timer1->stop();
    if (isVisible())
        close();
    else
        m_tickDue = true;
}

void TForm6::showEvent(QShowEvent *event)
{
    FadingDialog::showEvent(event);
    // The tick came while hidden: close once the window is really up, which lets a
    // modal exec() start its loop first.
    if (m_tickDue && !event->spontaneous()) {
        // Used up here, so that a later showing does not close at once on the same tick.
        m_tickDue = false;
        QTimer::singleShot(0, this, &TForm6::close);
    }
}

void runSplash(TForm6 *splash, bool show)
{
    if (splash && show)
        splash->exec();
    delete splash;
}
