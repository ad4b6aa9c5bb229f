#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>

class QWidget;

// The controls of the tools panel's pages, placed at fixed bounds and named for screen
// readers by their captions.
QLabel *addPageLabel(QWidget *page, const QString &caption, const QRect &bounds);
// A frameless line edit that selects its text once a screen reader has heard the focus.
QLineEdit *addPageEdit(QWidget *page, const QString &name, const QRect &bounds);

template <typename Control>
Control *addPageButton(QWidget *page, const QString &caption, const QRect &bounds)
{
    auto *control = new Control(caption, page);
    control->setGeometry(bounds);
    control->setAccessibleName(caption);
    return control;
}
