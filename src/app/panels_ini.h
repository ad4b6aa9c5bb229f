#pragma once

#include "core/panels_format.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <optional>

class QWidget;
class MainWindow;

// The tool bar "Toolbar" and the tools panel "dock" of the main window: their
// places read from Panels.ini when the window is created and written when it closes.
class PanelsLayout : public QObject {
public:
    explicit PanelsLayout(MainWindow &window);

    // A missing or unreadable file, or a section of another revision, leaves the window
    // where it is.
    void load(const QString &path);
    // Existing keys are overwritten, the rest of the file is kept; failure is silent.
    // Saving at close also fixes the panel's visibility that panelShown reports.
    void save(const QString &path);

    // Whether the tools panel is shown, or was shown when the layout was saved: the
    // program's end closes a floating panel after the main window.
    bool panelShown() const;

    DockablePosition toolbarPosition() const;
    DockablePosition panelPosition() const;
    void applyToolbarPosition(const DockablePosition &position);
    void applyPanelPosition(const DockablePosition &position);

    // Takes the tool bar out of its dock into a window of its own at the given place,
    // as dragging it away does; it goes back to the same dock when dragged there.
    void floatToolbar(const QPoint &topLeft, int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *panelClient() const;
    void setPanelWidth(int width);
    // Keeps the place and size of a floating tool bar or panel for when it is docked.
    void rememberFloatingPlace();

    MainWindow &m_window;
    // The floating places and sizes, kept while the windows are docked; the panel's
    // sizes of the states it is not in come from the file or the design.
    QPoint m_toolbarFloatPos;
    int m_toolbarFloatWidth = 0;
    QPoint m_panelFloatPos;
    PanelSizes m_panelSizes;
    std::optional<bool> m_panelShownAtSave;
};
