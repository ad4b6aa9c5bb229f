#pragma once

#include <QString>
#include <optional>

class IniProfile;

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
