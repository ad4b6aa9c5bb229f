/*
 * Callers report finished work through advance, which creates a modal dialog once the operation is
 * old enough, repaints it and turns a cancel click into a false result that stays false.
 */
#include "editor/operation_progress.h"

#include <QApplication>
#include <QProgressDialog>

OperationProgress::OperationProgress(QWidget *owner, const QString &label, qint64 total, Clock clock,
                                     bool cancellable)
    : m_owner(owner)
    , m_label(label)
    , m_total(qMax<qint64>(total, 1))
    , m_clock(std::move(clock))
    , m_cancellable(cancellable)
{
    m_timer.start();
}

OperationProgress::~OperationProgress() = default;

QProgressDialog *OperationProgress::dialog() const { return m_dialog.get(); }

bool OperationProgress::advance(qint64 done)
{
    if (m_cancelled)
        return false;
    const qint64 elapsed = m_clock ? m_clock() : m_timer.elapsed();
    if (!m_dialog) {
        if (elapsed < kShowAfterMs)
            return true;
        m_dialog = std::make_unique<QProgressDialog>(m_label, QStringLiteral("Отмена"), 0, 1000,
                                                     m_owner ? m_owner->window() : nullptr);
        m_dialog->setWindowTitle(QStringLiteral("Tavrilex"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        // Without these two, reaching 1000 would reset and hide the dialog while the operation
        // still runs.
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumWidth(360);
        if (!m_cancellable)
            m_dialog->setCancelButton(nullptr);
        m_dialog->show();
    }
    // Scaled to thousandths and clamped: 250 of 2000 gives 125. The constructor's minimum total of
    // 1 rules out division by zero.
    m_dialog->setValue(int(qBound(qint64(0), done * 1000 / m_total, qint64(1000))));
    // Delivers a pending cancel click before wasCanceled is read.
    QApplication::processEvents();
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}
