/*
 * Translates between sections of an ini profile and DockablePosition values, and looks docks up in
 * one fixed table, by name or by kind and area. Reading checks the section's revision first and
 * then lays the stored keys over the caller's fallback; writing uses the same key names and picks
 * the last group by the kind of window. No state is kept between calls.
 */
#include "core/panels_format.h"

#include "core/ini_profile.h"

namespace {

const DockPlace kDockPlaces[] = {
    {QStringLiteral("Dock_Top"), DockKind::ToolBar, Qt::TopToolBarArea},
    {QStringLiteral("MultiDock_Left"), DockKind::Panel, Qt::LeftDockWidgetArea},
    {QStringLiteral("Dock_Left"), DockKind::ToolBar, Qt::LeftToolBarArea},
    {QStringLiteral("Dock_Right"), DockKind::ToolBar, Qt::RightToolBarArea},
    {QStringLiteral("MultiDock_Right"), DockKind::Panel, Qt::RightDockWidgetArea},
};

} // namespace

std::optional<DockPlace> dockPlaceByName(const QString &name)
{
    for (const DockPlace &place : kDockPlaces) {
        if (place.name.compare(name, Qt::CaseInsensitive) == 0)
            return place;
    }
    return std::nullopt;
}

std::optional<DockPlace> dockPlaceByArea(DockKind kind, int area)
{
    for (const DockPlace &place : kDockPlaces) {
        // Qt numbers tool bar areas and dock widget areas alike, so the kind must match too: area
        // 1 is Dock_Left for a tool bar but MultiDock_Left for a panel.
        if (place.kind == kind && place.area == area)
            return place;
    }
    return std::nullopt;
}

std::optional<DockablePosition> readDockablePosition(const IniProfile &profile, const QString &section,
                                                     const DockablePosition &fallback)
{
    // A missing section or key reads as 0, which differs from 2000, so this one test covers both
    // cases.
    if (profile.readInteger(section, QStringLiteral("Rev"), 0) != kPanelsRevision)
        return std::nullopt;
    const auto integer = [&](const char *key, int value) {
        return profile.readInteger(section, QLatin1String(key), value);
    };
    DockablePosition p = fallback;
    p.visible = integer("Visible", fallback.visible) != 0;
    // Unlike the other keys, a missing DockedTo does not take the fallback's value: it becomes
    // empty, which means that the window stays where it is.
    p.dockedTo = profile.readString(section, QStringLiteral("DockedTo"), QString());
    p.lastDock = profile.readString(section, QStringLiteral("LastDock"), fallback.lastDock);
    p.dockRow = integer("DockRow", p.dockRow);
    p.dockPos = integer("DockPos", p.dockPos);
    p.floatLeft = integer("FloatLeft", p.floatLeft);
    p.floatTop = integer("FloatTop", p.floatTop);
    p.floatRightX = integer("FloatRightX", p.floatRightX);
    PanelSizes &s = p.sizes;
    s.dockedWidth = integer("DPDockedWidth", s.dockedWidth);
    s.dockedHeight = integer("DPDockedHeight", s.dockedHeight);
    s.floatingWidth = integer("DPFloatingWidth", s.floatingWidth);
    s.floatingHeight = integer("DPFloatingHeight", s.floatingHeight);
    s.splitWidth = integer("DPSplitWidth", s.splitWidth);
    s.splitHeight = integer("DPSplitHeight", s.splitHeight);
    return p;
}

void writeDockablePosition(IniProfile &profile, const QString &section, DockKind kind,
                           const DockablePosition &p)
{
    const auto integer = [&](const char *key, int value) {
        profile.writeInteger(section, QLatin1String(key), value);
    };
    integer("Rev", kPanelsRevision);
    integer("Visible", p.visible ? 1 : 0);
    profile.writeString(section, QStringLiteral("DockedTo"), p.dockedTo);
    profile.writeString(section, QStringLiteral("LastDock"), p.lastDock);
    integer("DockRow", p.dockRow);
    integer("DockPos", p.dockPos);
    integer("FloatLeft", p.floatLeft);
    integer("FloatTop", p.floatTop);
    // A tool bar's part ends with its floating width, without the DP keys. Where those are absent
    // on reading, the sizes come from the fallback, as FloatRightX does for a panel.
    if (kind == DockKind::ToolBar) {
        integer("FloatRightX", p.floatRightX);
        return;
    }
    integer("DPDockedWidth", p.sizes.dockedWidth);
    integer("DPDockedHeight", p.sizes.dockedHeight);
    integer("DPFloatingWidth", p.sizes.floatingWidth);
    integer("DPFloatingHeight", p.sizes.floatingHeight);
    integer("DPSplitWidth", p.sizes.splitWidth);
    integer("DPSplitHeight", p.sizes.splitHeight);
}
