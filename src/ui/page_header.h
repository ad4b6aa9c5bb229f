#pragma once

#include <QToolButton>

// The title bar at the top of each tools page: a disabled flat button shaded from
// white to the button face, framed in grey, with a bold title that has a light shadow.
class PageHeader : public QToolButton {
    Q_OBJECT
public:
    explicit PageHeader(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};
