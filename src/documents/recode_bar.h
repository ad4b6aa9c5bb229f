#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// The strip above the text that offers to convert a document whose bytes look like
// another encoding. It never changes the text itself: "Перекодировать" asks for the
// conversion, "Закрыть" dismisses the offer.
class RecodeBar : public QFrame {
    Q_OBJECT
public:
    explicit RecodeBar(QWidget *parent = nullptr);

    // Shows the offer for the encoding's name, or hides the bar for an empty name.
    void offer(const QString &encodingName);
    QString text() const;

    QLabel *label = nullptr;
    QPushButton *recodeButton = nullptr;
    QPushButton *closeButton = nullptr;

signals:
    void recodeClicked();
    void closeClicked();
};

// "Текст похож на <name>. Перекодировать в Windows-1251?"
QString recodeOfferText(const QString &encodingName);
