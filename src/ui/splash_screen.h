#pragma once

#include "ui/fading_dialog.h"

class QLabel;
class QTimer;

// The splash screen: a borderless 400 × 250 picture centred on the primary screen.
// Its timer starts when the object is created; the first tick closes the window, or,
// when the window is not shown yet, makes it close as soon as it has been shown.
class SplashScreen : public FadingDialog {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);

    void finish();

    static constexpr int TimerIntervalMs = 2000;

    QLabel *picture;
    QTimer *timer;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void centreOnPrimaryScreen();

    bool m_tickDue = false;
};


// The end of the main window's first showing: shows splash modally when show is set,
// then destroys it either way. Takes ownership of splash (which may be null).
void runSplash(SplashScreen *splash, bool show);
