/*
 * A bar with one offer and two buttons, which passes clicks on as signals and leaves both the
 * conversion and the hiding to its receiver. offer both fills and shows it, or empties and hides
 * it.
 */
#include "documents/recode_bar.h"

#include "documents/notice_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QString recodeOfferText(const QString &encodingName)
{
    return QStringLiteral("Текст похож на %1. Перекодировать в Windows-1251?").arg(encodingName);
}

RecodeBar::RecodeBar(QWidget *parent)
    : QFrame(parent)
{
    styleAsBar(this);
    setAccessibleName(QStringLiteral("Кодировка документа"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    label = new QLabel(this);
    // In a narrow window the offer takes two lines rather than losing its end.
    label->setWordWrap(true);
    label->setMinimumWidth(120);
    recodeButton = new QPushButton(QStringLiteral("Перекодировать"), this);
    closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    layout->addWidget(label, 1);
    layout->addWidget(recodeButton);
    layout->addWidget(closeButton);
    connect(recodeButton, &QPushButton::clicked, this, &RecodeBar::recodeClicked);
    connect(closeButton, &QPushButton::clicked, this, &RecodeBar::closeClicked);
    // Hidden until offer is given a name.
    hide();
}

void RecodeBar::offer(const QString &encodingName)
{
    // The label is cleared as well as hidden because text() returns it without looking at
    // visibility. If the owner hides the bar by other means, text() still gives the last offer.
    label->setText(encodingName.isEmpty() ? QString() : recodeOfferText(encodingName));
    setVisible(!encodingName.isEmpty());
}

QString RecodeBar::text() const
{
    return label->text();
}
