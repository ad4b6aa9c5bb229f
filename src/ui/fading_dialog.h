#pragma once

#include <QDialog>

class QPropertyAnimation;

// A dialog that fades in when it is shown and fades out before it closes, so that
// done() (and with it accept(), reject() and close()) ends a modal exec() only after
// the fade. Where the platform cannot change window opacity the fade is invisible but
// takes the same short time.
class FadingDialog : public QDialog {
    Q_OBJECT
    Q_PROPERTY(qreal fadeLevel READ fadeLevel WRITE setFadeLevel)
public:
    explicit FadingDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    void done(int result) override;
    bool isFadingOut() const { return m_closing; }
    // 0 transparent to 1 opaque; the window opacity where the platform has one.
    qreal fadeLevel() const { return m_fadeLevel; }
    void setFadeLevel(qreal level);

    static constexpr int FadeDurationMs = 150;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fadeTo(qreal opacity);
    void fadeFinished();

    QPropertyAnimation *m_fade;
    qreal m_fadeLevel = 1.0;
    int m_pendingResult = Rejected;
    bool m_closing = false;
};
