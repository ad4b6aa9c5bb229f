/*
 * Switches a widget's repainting off for the lifetime of a scope object, which the widget must
 * outlive.
 */
#pragma once

#include <QWidget>

// Holds back repainting until the whole request is done.
class UpdatesSuspended {
public:
    explicit UpdatesSuspended(QWidget &widget) : m_widget(widget), m_wasEnabled(widget.updatesEnabled())
    {
        m_widget.setUpdatesEnabled(false);
    }
    // Restoring the saved state lets these objects nest.
    ~UpdatesSuspended() { m_widget.setUpdatesEnabled(m_wasEnabled); }
    UpdatesSuspended(const UpdatesSuspended &) = delete;
    UpdatesSuspended &operator=(const UpdatesSuspended &) = delete;

private:
    QWidget &m_widget;
    bool m_wasEnabled;
};
