#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <optional>

class IniProfile;
class QWidget;
class MainWindow;

inline const QString kPanelsFileName = QStringLiteral("Panels.ini");

// The docks of the main window by name: the tool bar docks at the top and the sides,
// and the two side docks for panels. Names match without regard to case.
enum class DockKind { ToolBar, Panel };
struct DockPlace {
    QString name;
    DockKind kind;
    int area; // a Qt::ToolBarArea or a Qt::DockWidgetArea, as kind says
};
std::optional<DockPlace> dockPlaceByName(const QString &name);
std::optional<DockPlace> dockPlaceByArea(DockKind kind, int area);

// The sizes a panel takes docked at a side, at the top or bottom, floating, and
// sharing a dock with another panel.
struct PanelSizes {
    int dockedWidth = 0;
    int dockedHeight = 0;
    int floatingWidth = 0;
    int floatingHeight = 0;
    int splitWidth = 0;
    int splitHeight = 0;
};

// One section of Panels.ini: the place of one dockable window.
struct DockablePosition {
    bool visible = true;
    QString dockedTo; // a dock's name, "+" when floating, empty: stays where it is
    QString lastDock; // the dock it was last docked in
    int dockRow = 0;
    int dockPos = 0;
    int floatLeft = 0;
    int floatTop = 0;
    int floatRightX = 0; // tool bars only: the floating width
    PanelSizes sizes;    // panels only
};

inline const QString kFloating = QStringLiteral("+");
constexpr int kPanelsRevision = 2000;

// Reads section; nullopt when it is missing or its "Rev" is not 2000. Keys that are
// missing keep the values of fallback.
std::optional<DockablePosition> readDockablePosition(const IniProfile &profile, const QString &section,
                                                     const DockablePosition &fallback);
// Writes every key of the section in the file's order; a panel's section carries the
// panel sizes, a tool bar's the floating width.
void writeDockablePosition(IniProfile &profile, const QString &section, DockKind kind,
                           const DockablePosition &position);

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
