#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// The progress of a long operation on a text, with a way to stop it. Nothing is shown
// while the operation is younger than a second; after that a modal window with the
// operation's name, a progress bar and "Отмена" follows it until it ends.
class OperationProgress {
public:
    // Milliseconds since the operation began; tests give their own clock.
    using Clock = std::function<qint64()>;

    // Without cancellable the window has no "Отмена" (an undo half done cannot stop).
    OperationProgress(QWidget *owner, const QString &label, qint64 total, Clock clock = {},
                      bool cancellable = true);
    ~OperationProgress();
    OperationProgress(const OperationProgress &) = delete;
    OperationProgress &operator=(const OperationProgress &) = delete;

    // done of total is finished; false once the user has asked to stop.
    bool advance(qint64 done);
    bool cancelled() const { return m_cancelled; }
    qint64 total() const { return m_total; }
    // The window, once shown.
    QProgressDialog *dialog() const;

    static constexpr qint64 kShowAfterMs = 1000;

private:
    QPointer<QWidget> m_owner;
    QString m_label;
    qint64 m_total;
    Clock m_clock;
    bool m_cancellable;
    QElapsedTimer m_timer;
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};
