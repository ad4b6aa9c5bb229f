#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;

// The look of every bar above the text: a pale yellow panel.
void styleAsBar(QFrame *bar);

// A strip above the text with a message and buttons, for news about the document that
// needs no answer at once (its file changed on disk, its changes are not protected).
class NoticeBar : public QFrame {
    Q_OBJECT
public:
    explicit NoticeBar(const QString &accessibleName, QWidget *parent = nullptr);

    // Shows text with one button per caption; an empty text hides the bar.
    void showNotice(const QString &text, const QStringList &buttons);
    QString text() const;
    QPushButton *button(int index) const { return m_buttons.value(index); }

signals:
    // The button at index was clicked.
    void clicked(int index);

private:
    QLabel *m_label = nullptr;
    QList<QPushButton *> m_buttons;
};
