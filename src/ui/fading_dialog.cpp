#include "ui/fading_dialog.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QShowEvent>

namespace {

// Platforms without window opacity warn on every change; the fade then only keeps time.
bool platformHasOpacity()
{
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal")
        && !name.startsWith(QLatin1String("wayland"));
}

} // namespace

FadingDialog::FadingDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_fade(new QPropertyAnimation(this, "fadeLevel", this))
{
    m_fade->setDuration(FadeDurationMs);
    connect(m_fade, &QPropertyAnimation::finished, this, &FadingDialog::fadeFinished);
}

void FadingDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored by the system is not a new showing.
    if (event->spontaneous())
        return;
    m_closing = false;
    setFadeLevel(0.0);
    fadeTo(1.0);
}

void FadingDialog::done(int result)
{
    if (!isVisible()) {
        QDialog::done(result);
        return;
    }
    // A second request while fading out keeps the first result.
    if (m_closing)
        return;
    m_closing = true;
    m_pendingResult = result;
    fadeTo(0.0);
}

void FadingDialog::setFadeLevel(qreal level)
{
    m_fadeLevel = level;
    static const bool hasOpacity = platformHasOpacity();
    if (hasOpacity)
        setWindowOpacity(level);
}

void FadingDialog::fadeTo(qreal opacity)
{
    m_fade->stop();
    m_fade->setStartValue(m_fadeLevel);
    m_fade->setEndValue(opacity);
    m_fade->start();
}

void FadingDialog::fadeFinished()
{
    if (!m_closing)
        return;
    m_closing = false;
    QDialog::done(m_pendingResult);
}
