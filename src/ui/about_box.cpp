/*
 * Shows a fixed-size dialog with the product name, the version, a mail link, a site link and a
 * note on where the settings are kept. The links are plain labels: addLink makes the dialog their
 * event filter, eventFilter picks out the events of those two labels, and handleLinkEvent turns
 * them into a colour change or a call to writeMail or openSite. Both of these go through
 * m_openUrl, so replacing that one function redirects both links.
 */
#include "ui/about_box.h"

#include "core/program_dir.h"
#include "ui/artwork.h"

#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>


namespace {

// Captions and the addresses they open: separate values that happen to read alike.
const QString kMailCaption = QStringLiteral("support@tavrilex.example");
const QString kMailAddress = QStringLiteral("support@tavrilex.example");
const QString kSiteCaption = QStringLiteral("https://tavrilex.example/");
const QString kSiteAddress = QStringLiteral("https://tavrilex.example/");

const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kGray(128, 128, 128);

// Sizes are in pixels because the labels sit at fixed pixel positions; a size in points would grow
// with the screen's dpi and run into its neighbours. The family name is read as Latin-1.
QFont designFont(const char *family, int pixelSize)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    return font;
}

// Changes a copy of the palette and sets it back, since palette() gives read-only access.
// WindowText is the role a QLabel normally draws its text with, and EmbossedLabel reads the same
// one.
void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Starts from the label's present font, so family and pixel size survive the change.
void setUnderline(QLabel *label, bool underline)
{
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

// The product name drawn three times, white, grey and in the text colour one pixel
// apart, so that it looks embossed. Screen readers see one label.
class EmbossedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        // Later layers cover earlier ones. The text colour goes last, at 1,1, between the other
        // two, which leaves a white rim at the upper left and a grey one at the lower right.
        drawLayer(painter, QPoint(0, 0), Qt::white);
        drawLayer(painter, QPoint(2, 2), kGray);
        drawLayer(painter, QPoint(1, 1), palette().color(QPalette::WindowText));
    }

private:
    // Shifts the whole rectangle, so the alignment stays the same for each layer. At offset 2,2 it
    // reaches two pixels past the widget, which is the room buildPanel adds to the label's size.
    void drawLayer(QPainter &painter, QPoint offset, const QColor &colour)
    {
        painter.setPen(colour);
        painter.drawText(rect().translated(offset), Qt::AlignLeft | Qt::AlignTop, text());
    }
};

} // namespace

// CustomizeWindowHint turns off the default title bar controls, so only the title requested here
// is shown.
AboutBox::AboutBox(const ProgramDirChoice &programDir, QWidget *parent)
    : FadingDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_openUrl([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(298, 177);
    buildPanel();

    // Where settings.cfg, Panels.ini and Highlighters/ are kept: beside the program or,
    // for an installed copy, in the user's configuration folder.
    settingsPlace = new QLabel(programDir.perUser ? QStringLiteral("Настройки: в папке пользователя")
                                                     : QStringLiteral("Настройки: в папке программы"),
                               this);
    settingsPlace->setFont(designFont("Verdana", 9));
    settingsPlace->setGeometry(8, 144, 200, 25);
    // The label tells just the kind of place; the full path, in the platform's own separators, is
    // in the tool tip and, for screen readers, in the description.
    settingsPlace->setToolTip(QDir::toNativeSeparators(programDir.dir));
    settingsPlace->setAccessibleDescription(settingsPlace->toolTip());

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(216, 144, 75, 25);
    okButton->setAccessibleName(QStringLiteral("OK"));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &AboutBox::accept);

    // The box's texts in one, so that a screen reader says them as the box opens, where
    // the focus lands on OK.
    setAccessibleDescription(QStringLiteral("Tavrilex, Version 1.5. Адрес для ваших замечаний: %1. "
                                            "Информация и новые версии: %2. %3.")
                                 .arg(kMailCaption, kSiteCaption, settingsPlace->text()));
}

void AboutBox::buildPanel()
{
    // Has to exist before the first addText or addLink, which create their labels as its children.
    frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setGeometry(5, 5, 289, 129);
    frame->setFont(designFont("Courier New", 11));

    logo = new QLabel(frame);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the ratio falls back to 1.0. At a ratio of 2 the picture has 98 × 98 pixels
    // and still fills the 49 × 49 label.
    logo->setPixmap(logoPicture(49, screen ? screen->devicePixelRatio() : 1.0));
    logo->setGeometry(8, 8, 49, 49);
    logo->setAccessibleName(QStringLiteral("Логотип Tavrilex"));

    // The white layer's corner sits at 71,15; the label leaves room for the grey one.
    auto *title = new EmbossedLabel(QStringLiteral("Tavrilex"), frame);
    title->setFont(designFont("Arial", 21));
    title->setAccessibleName(title->text());
    title->resize(title->sizeHint() + QSize(2, 2));
    title->move(71, 15);

    addText(QStringLiteral("Version 1.5"), QPoint(120, 40), designFont("Verdana", 9));
    addText(QStringLiteral("Адрес для ваших замечаний:"), QPoint(72, 56), frame->font());
    mailLink = addLink(kMailCaption, QPoint(72, 72));
    addText(QStringLiteral("Информация и новые версии:"), QPoint(72, 88), frame->font());
    siteLink = addLink(kSiteCaption, QPoint(72, 103));
}

QLabel *AboutBox::addText(const QString &text, QPoint position, const QFont &font)
{
    auto *label = new QLabel(text, frame);
    label->setFont(font);
    label->setAccessibleName(text);
    // Measures the text with the font set above, so it must follow setFont. For a link, this size
    // is also the area that reacts to the mouse.
    label->adjustSize();
    label->move(position);
    return label;
}

QLabel *AboutBox::addLink(const QString &text, QPoint position)
{
    QLabel *label = addText(text, position, designFont("Verdana", 9));
    setTextColour(label, kNavy);
    label->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the dialog watches the label's raw events instead.
    label->installEventFilter(this);
    return label;
}

// Serves both links from the next click on. The function must not be empty: calling an empty
// std::function throws std::bad_function_call.
void AboutBox::setUrlOpener(UrlOpener opener)
{
    m_openUrl = std::move(opener);
}

void AboutBox::writeMail()
{
    m_openUrl(QUrl(QStringLiteral("mailto:") + kMailAddress));
}

void AboutBox::openSite()
{
    m_openUrl(QUrl(kSiteAddress));
}

void AboutBox::highlightLink(QLabel *sender)
{
    setUnderline(sender, true);
    setTextColour(sender, kBlue);
}

// Goes back to the fixed navy that addLink gave the label, not to a saved colour, so the two
// places have to agree.
void AboutBox::unhighlightLink(QLabel *sender)
{
    setUnderline(sender, false);
    setTextColour(sender, kNavy);
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer comparison is what makes the cast to QLabel valid; events of other objects go to
    // the base class.
    if (watched == mailLink || watched == siteLink)
        return handleLinkEvent(static_cast<QLabel *>(watched), event);
    return FadingDialog::eventFilter(watched, event);
}

bool AboutBox::handleLinkEvent(QLabel *label, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        highlightLink(label);
        break;
    case QEvent::Leave:
        unhighlightLink(label);
        break;
    case QEvent::MouseButtonRelease: {
        // A click is a left-button release over the label.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The label keeps receiving the mouse while the button is held, so a release can come from
        // outside it. A release at -3,5 fails the test, which lets the user drag off a link to
        // cancel.
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint()))
            label == mailLink ? writeMail() : openSite();
        break;
    }
    default:
        break;
    }
    // The event is only observed: false lets the label go on to handle it itself.
    return false;
}
