#pragma once

#include "ui/pictures.h"

#include <QWidget>

class QLabel;
class QPushButton;

// One page of the options dialog: a title bar with a picture and an embossed bold
// title at the top, "OK" and "Отмена" at the bottom right.
class OptionsPage : public QWidget {
    Q_OBJECT
public:
    OptionsPage(const QString &title, Picture picture, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    static constexpr QSize kPageSize{377, 385};

    // A caption at a point of parent, naming buddy for keyboard users and screen readers.
    static QLabel *makeLabel(const QString &caption, const QPoint &at, QWidget *parent, QWidget *buddy);

    // The dialog's first showing, after the controls were filled.
    virtual void firstShown() {}
    // OK: stores what the page keeps of its own; false keeps the dialog open.
    virtual bool commit() { return true; }
    // Every closing of the dialog, OK or not.
    virtual void dialogClosed() {}

signals:
    // The page asks the dialog to close as if OK was pressed.
    void closeRequested();

private:
    QString m_title;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
