#pragma once

#include "ui/fading_dialog.h"

#include <QUrl>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// The About box: product name, version and the maker's two addresses, which open in
// the user's mail program and browser when clicked. Fixed size, no close box; OK
// closes it. It keeps its state between showings.
class TAboutForm : public FadingDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl &)>;

    explicit TAboutForm(QWidget *parent = nullptr);

    // Replaces the way addresses are opened (the desktop's handler by default).
    void setUrlOpener(UrlOpener opener);

    void Label1Click();
    void Label2Click();
    void LabelMouseEnter(QLabel *sender);
    void LabelMouseLeave(QLabel *sender);

    QFrame *Panel1;
    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *SettingsPlace;
    QPushButton *OKButton;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel();
    QLabel *addText(const QString &text, QPoint position, const QFont &font);
    QLabel *addLink(const QString &text, QPoint position);
    bool handleLinkEvent(QLabel *label, QEvent *event);

    UrlOpener m_openUrl;
};

