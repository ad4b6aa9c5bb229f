#include "ui/options_page.h"

#include "ui/page_header.h"
#include "ui/pictures.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr QSize kHeaderSize(368, 25);
constexpr QRect kPictureBounds(7, 3, 33, 33);
constexpr QRect kOkBounds(214, 352, 75, 25);
constexpr QRect kCancelBounds(294, 352, 75, 25);
} // namespace

OptionsPage::OptionsPage(const QString &title, Picture picture, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    setAccessibleName(title);
    resize(kPageSize);
    auto *header = new PageHeader(title, this);
    header->resize(kHeaderSize);
    header->lower();
    // The picture is taller than the title bar and reaches into the page.
    auto *image = new QLabel(this);
    image->setGeometry(kPictureBounds);
    image->setPixmap(pictureIcon(picture).pixmap(kPictureBounds.size()));
    image->setScaledContents(true);
    image->setAccessibleName(title);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setGeometry(kOkBounds);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setGeometry(kCancelBounds);
    // Neither button is the dialog's default: Enter in a field stays with the field.
    for (QPushButton *button : {m_ok, m_cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

QLabel *OptionsPage::makeLabel(const QString &caption, const QPoint &at, QWidget *parent, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->move(at);
    label->adjustSize();
    label->setBuddy(buddy);
    return label;
}
