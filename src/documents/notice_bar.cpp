/*
 * A tinted panel with a wrapping message and a row of buttons that are made on demand and reused.
 * showNotice sets both and shows or hides the bar, and a click goes out as the button's index,
 * whose meaning is the receiver's.
 */
#include "documents/notice_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

void styleAsBar(QFrame *bar)
{
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setAutoFillBackground(true);
    QPalette tinted = bar->palette();
    tinted.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xC8));
    // Set together with the background, because a dark theme's light text would be hard to read on
    // pale yellow.
    tinted.setColor(QPalette::WindowText, Qt::black);
    bar->setPalette(tinted);
}

NoticeBar::NoticeBar(const QString &accessibleName, QWidget *parent)
    : QFrame(parent)
{
    styleAsBar(this);
    setAccessibleName(accessibleName);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    m_label->setMinimumWidth(120);
    layout->addWidget(m_label, 1);
    hide();
}

void NoticeBar::showNotice(const QString &text, const QStringList &buttons)
{
    m_label->setText(text);
    // Runs to the larger count: going from two captions to one hides the second button and keeps
    // it for later.
    for (int i = 0; i < buttons.size() || i < m_buttons.size(); ++i) {
        if (i >= m_buttons.size()) {
            auto *button = new QPushButton(this);
            connect(button, &QPushButton::clicked, this, [this, i] { emit clicked(i); });
            layout()->addWidget(button);
            m_buttons.append(button);
        }
        m_buttons[i]->setVisible(i < buttons.size());
        if (i < buttons.size())
            m_buttons[i]->setText(buttons[i]);
    }
    setVisible(!text.isEmpty());
}

QString NoticeBar::text() const
{
    // isHidden, unlike isVisible, does not depend on the window being shown yet.
    return isHidden() ? QString() : m_label->text();
}
