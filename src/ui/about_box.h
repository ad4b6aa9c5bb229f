#pragma once

#include "core/program_dir.h"

#include "ui/fading_dialog.h"

#include <QUrl>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// The About box: product name, version and the maker's two addresses, which open in
// the user's mail program and browser when clicked. Fixed size, no close box; OK
// closes it. It keeps its state between showings.
class AboutBox : public FadingDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl &)>;

    // programDir: where the settings are kept, and whether that is the user's folder.
    explicit AboutBox(const ProgramDirChoice &programDir, QWidget *parent = nullptr);

    // Replaces the way addresses are opened (the desktop's handler by default).
    void setUrlOpener(UrlOpener opener);

    void writeMail();
    void openSite();
    void highlightLink(QLabel *sender);
    void unhighlightLink(QLabel *sender);

    QFrame *frame;
    QLabel *logo;
    QLabel *mailLink;
    QLabel *siteLink;
    QLabel *settingsPlace;
    QPushButton *okButton;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel();
    QLabel *addText(const QString &text, QPoint position, const QFont &font);
    QLabel *addLink(const QString &text, QPoint position);
    bool handleLinkEvent(QLabel *label, QEvent *event);

    UrlOpener m_openUrl;
};

