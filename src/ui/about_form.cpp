/*
 * Presents product name, version, two clickable addresses and the settings location in a dialog of
 * fixed size. The constructor calls buildPanel for the sunken frame and its labels, then adds the
 * settings note and the OK button beneath it. Mouse events of the two link labels arrive through
 * eventFilter and handleLinkEvent, which either restyle the label or run Label1Click or
 * Label2Click. Those two hand a URL to m_openUrl, the desktop's handler unless setUrlOpener has
 * put another function in its place.
 */
#include "ui/about_form.h"

#include "platform/program_dir.h"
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

// A pixel size ties the text to the hard-coded coordinates below, whatever the screen's dpi. The
// family must be a Latin-1 string.
QFont designFont(const char *family, int pixelSize)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    return font;
}

// The palette is copied, changed and set again, which also makes the label repaint; its other
// colour roles stay as they were.
void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Only the underline changes, because the copy keeps the family and size given by designFont.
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
    // Replaces QLabel's own painting, so of the label's settings just the font, the text and the
    // WindowText colour have an effect here.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        // The order matters: white at 0,0 and grey at 2,2 are partly covered by the text colour at
        // 1,1, so each shows as a thin edge on its own side.
        drawLayer(painter, QPoint(0, 0), Qt::white);
        drawLayer(painter, QPoint(2, 2), kGray);
        drawLayer(painter, QPoint(1, 1), palette().color(QPalette::WindowText));
    }

private:
    // The offset moves the rectangle and not the painter, so no transformation has to be undone
    // between layers.
    void drawLayer(QPainter &painter, QPoint offset, const QColor &colour)
    {
        painter.setPen(colour);
        painter.drawText(rect().translated(offset), Qt::AlignLeft | Qt::AlignTop, text());
    }
};

} // namespace

// With CustomizeWindowHint the window gets just the decorations listed, here the title and no
// close button; the OK button is connected to accept.
TAboutForm::TAboutForm(QWidget *parent)
    : FadingDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_openUrl([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(298, 177);
    buildPanel();

    // Where settings.cfg, Panels.ini and Highlighters/ are kept: beside the program or,
    // for an installed copy, in the user's configuration folder.
    SettingsPlace = new QLabel(programDirIsPerUser() ? QStringLiteral("Настройки: в папке пользователя")
                                                     : QStringLiteral("Настройки: в папке программы"),
                               this);
    SettingsPlace->setFont(designFont("Verdana", 9));
    SettingsPlace->setGeometry(8, 144, 200, 25);
    // The visible text names the kind of folder, and the tool tip gives its path, with backslashes
    // on Windows.
    SettingsPlace->setToolTip(QDir::toNativeSeparators(programDir()));
    SettingsPlace->setAccessibleDescription(SettingsPlace->toolTip());

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(216, 144, 75, 25);
    OKButton->setAccessibleName(QStringLiteral("OK"));
    // As the default button it is also pressed by Enter.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutForm::accept);
}

void TAboutForm::buildPanel()
{
    // Created first because addText and addLink parent their labels to it, which also makes the
    // label positions relative to the frame and not to the dialog.
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(5, 5, 289, 129);
    // Labels made by addText get their font explicitly; the two captions above the links are
    // passed this one.
    Panel1->setFont(designFont("Courier New", 11));

    Image1 = new QLabel(Panel1);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The picture is drawn for the primary screen's pixel ratio, so at 1.5 the 49-unit logo gets
    // more pixels and not a stretched bitmap. primaryScreen() can be null, and 1.0 is used then.
    Image1->setPixmap(logoPicture(49, screen ? screen->devicePixelRatio() : 1.0));
    Image1->setGeometry(8, 8, 49, 49);
    Image1->setAccessibleName(QStringLiteral("Логотип Tavrilex"));

    // The white layer's corner sits at 71,15; the label leaves room for the grey one.
    auto *title = new EmbossedLabel(QStringLiteral("Tavrilex"), Panel1);
    title->setFont(designFont("Arial", 21));
    title->setAccessibleName(title->text());
    title->resize(title->sizeHint() + QSize(2, 2));
    title->move(71, 15);

    addText(QStringLiteral("Version 1.5"), QPoint(120, 40), designFont("Verdana", 9));
    addText(QStringLiteral("Адрес для ваших замечаний:"), QPoint(72, 56), Panel1->font());
    Label1 = addLink(kMailCaption, QPoint(72, 72));
    addText(QStringLiteral("Информация и новые версии:"), QPoint(72, 88), Panel1->font());
    Label2 = addLink(kSiteCaption, QPoint(72, 103));
}

QLabel *TAboutForm::addText(const QString &text, QPoint position, const QFont &font)
{
    auto *label = new QLabel(text, Panel1);
    label->setFont(font);
    label->setAccessibleName(text);
    // Follows setFont, since the size is worked out from the current font; a label left at its
    // default size could cut the text off.
    label->adjustSize();
    label->move(position);
    return label;
}

QLabel *TAboutForm::addLink(const QString &text, QPoint position)
{
    QLabel *label = addText(text, position, designFont("Verdana", 9));
    setTextColour(label, kNavy);
    label->setCursor(Qt::PointingHandCursor);
    // Enter, Leave and button releases on the label reach the dialog through this filter; without
    // it the link would neither light up nor open.
    label->installEventFilter(this);
    return label;
}

// Takes over the function for both links. It has to be callable, as an empty std::function throws
// when a link is clicked.
void TAboutForm::setUrlOpener(UrlOpener opener)
{
    m_openUrl = std::move(opener);
}

void TAboutForm::Label1Click()
{
    m_openUrl(QUrl(QStringLiteral("mailto:") + kMailAddress));
}

void TAboutForm::Label2Click()
{
    m_openUrl(QUrl(kSiteAddress));
}

void TAboutForm::LabelMouseEnter(QLabel *sender)
{
    setUnderline(sender, true);
    setTextColour(sender, kBlue);
}

// Restores the look set by addLink: no underline, navy text. A new resting colour has to be
// changed in both places.
void TAboutForm::LabelMouseLeave(QLabel *sender)
{
    setUnderline(sender, false);
    setTextColour(sender, kNavy);
}

bool TAboutForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only these two objects are known to be labels, so the cast depends on this test; the rest is
    // left to FadingDialog.
    if (watched == Label1 || watched == Label2)
        return handleLinkEvent(static_cast<QLabel *>(watched), event);
    return FadingDialog::eventFilter(watched, event);
}

bool TAboutForm::handleLinkEvent(QLabel *label, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        LabelMouseEnter(label);
        break;
    case QEvent::Leave:
        LabelMouseLeave(label);
        break;
    case QEvent::MouseButtonRelease: {
        // A click is a left-button release over the label.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A press on the label followed by a release elsewhere is still delivered to the label, so
        // the position is checked: a release left of it has a negative x, and nothing opens.
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint()))
            label == Label1 ? Label1Click() : Label2Click();
        break;
    }
    default:
        break;
    }
    // False passes the event on to the label's own handling.
    return false;
}
