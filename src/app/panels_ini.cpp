/*
 * Reads the saved places of the tool bar and the tools panel, moves both windows there, and at
 * save turns their present state back into DockablePosition values. load and save work through the
 * same pair of steps for each window: a position is built from the live window or the file, then
 * applied or written. A docked window no longer shows where it floated, so the float members and
 * m_panelSizes carry that. They are refreshed by a mouse press on a floating window, at save, and
 * after a position has been applied.
 */
#include "app/panels_ini.h"

#include "app/main_window.h"
#include "core/ini_profile.h"
#include "tools/tools_panel.h"

#include <QDockWidget>
#include <QEvent>
#include <QToolBar>
#include <algorithm>

namespace {

const QString kToolPanelSection = QStringLiteral("Tool_Panel");
const QString kToolbarSection = QStringLiteral("Toolbar");

// The designed sizes of the tools panel: 193 wide, at least 300 high.
constexpr PanelSizes kDesignedPanelSizes{193, 300, 193, 0, 193, 300};

// Tells rowAndPosition which coordinate separates the rows: x in a vertical dock, y otherwise.
// Panel docks count as vertical in any area, a tool bar's dock only outside the top area.
bool isVerticalDock(const DockPlace &place)
{
    return place.kind == DockKind::ToolBar ? place.area != Qt::TopToolBarArea : true;
}

// Row of window within its dock (rows counted from the dock's edge) and its offset
// from the start of that row, in pixels.
std::pair<int, int> rowAndPosition(const QWidget *window, const QList<QWidget *> &sameDock, bool vertical)
{
    const auto across = [vertical](const QWidget *w) { return vertical ? w->x() : w->y(); };
    const auto along = [vertical](const QWidget *w) { return vertical ? w->y() : w->x(); };
    // Each distinct across value is one row. With bars at (0,0), (120,0) and (10,30) in the top
    // dock the rows are 0 and 30: the second bar gives {0, 120}, the third {1, 0}, since its row
    // starts at its own x.
    QList<int> rows;
    int rowStart = along(window);
    for (const QWidget *other : sameDock) {
        if (!rows.contains(across(other)))
            rows.append(across(other));
        if (across(other) == across(window))
            rowStart = std::min(rowStart, along(other));
    }
    std::sort(rows.begin(), rows.end());
    // The list must include window itself, otherwise its row may be absent and indexOf gives -1.
    return {int(rows.indexOf(across(window))), along(window) - rowStart};
}

} // namespace

PanelsLayout::PanelsLayout(MainWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_panelSizes(kDesignedPanelSizes)
{
    QDockWidget *panel = m_window.toolsPanel().dock;
    // The panel is not resizable: its width is the one of its state.
    connect(panel, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        // The signal also comes when setFloating is called from code, so m_panelSizes has to hold
        // the new sizes before such a call.
        setPanelWidth(floating ? m_panelSizes.floatingWidth : m_panelSizes.dockedWidth);
    });
    // The filter sits on these two widgets only, which is what makes the cast to QWidget in
    // eventFilter valid.
    m_window.toolBar()->installEventFilter(this);
    panel->installEventFilter(this);
}

QWidget *PanelsLayout::panelClient() const
{
    return m_window.toolsPanel().dock->widget();
}

void PanelsLayout::setPanelWidth(int width)
{
    // The width is fixed on the panel's content, and the dock widget around it follows. Zero or
    // less means no width is known and leaves the present one.
    if (width > 0)
        panelClient()->setFixedWidth(width);
}

bool PanelsLayout::eventFilter(QObject *watched, QEvent *event)
{
    // A press on a floating window's title or handle may start docking it, which moves
    // it into the dock while it is still a window: its floating place is taken before.
    const auto type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
        static_cast<QWidget *>(watched)->isWindow())
        rememberFloatingPlace();
    return false;
}

// A docked window is passed over, so the values from its last floating state survive. Calling this
// at any time is therefore harmless to them.
void PanelsLayout::rememberFloatingPlace()
{
    if (m_window.toolBar()->isFloating()) {
        m_toolbarFloatPos = m_window.toolBar()->pos();
        m_toolbarFloatWidth = m_window.toolBar()->width();
    }
    QDockWidget *panel = m_window.toolsPanel().dock;
    if (panel->isFloating()) {
        m_panelFloatPos = panel->pos();
        // Only the height is read back: the width is fixed by setPanelWidth and the user cannot
        // change it.
        m_panelSizes.floatingHeight = panel->height();
    }
}

void PanelsLayout::load(const QString &path)
{
    const IniProfile profile(path);
    // The two sections are independent: one that yields no position leaves its window alone and
    // does not keep the other from being applied.
    if (auto panel = readDockablePosition(profile, kToolPanelSection, panelPosition()))
        applyPanelPosition(*panel);
    if (auto toolbar = readDockablePosition(profile, kToolbarSection, toolbarPosition()))
        applyToolbarPosition(*toolbar);
}

void PanelsLayout::save(const QString &path)
{
    // A floating window may have moved since the last press, so its place is taken again before
    // the positions are built from the members.
    rememberFloatingPlace();
    IniProfile profile(path);
    const DockablePosition panel = panelPosition();
    m_panelShownAtSave = panel.visible;
    writeDockablePosition(profile, kToolPanelSection, DockKind::Panel, panel);
    writeDockablePosition(profile, kToolbarSection, DockKind::ToolBar, toolbarPosition());
    profile.save();
}

bool PanelsLayout::panelShown() const
{
    // Before the first save the live state answers; after it the saved value does, even if the
    // panel is hidden or shown later.
    return m_panelShownAtSave.value_or(!m_window.toolsPanel().dock->isHidden());
}

DockablePosition PanelsLayout::toolbarPosition() const
{
    QToolBar *bar = m_window.toolBar();
    DockablePosition p;
    // isHidden asks about the bar itself; isVisible would also be false for a docked bar whose
    // main window is not on screen yet.
    p.visible = !bar->isHidden();
    // A floating tool bar keeps its place in the dock it came from.
    const auto place = dockPlaceByArea(DockKind::ToolBar, m_window.toolBarArea(bar));
    p.lastDock = place ? place->name : QString();
    p.floatLeft = m_toolbarFloatPos.x();
    p.floatTop = m_toolbarFloatPos.y();
    // This field carries the floating width, not a coordinate: applyToolbarPosition hands it to
    // floatToolbar as the width.
    p.floatRightX = m_toolbarFloatWidth;
    if (bar->isFloating()) {
        p.dockedTo = kFloating;
    } else if (place) {
        p.dockedTo = place->name;
        QList<QWidget *> sameDock;
        for (QToolBar *other : m_window.findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
            // Floating bars are left out because their x and y are screen coordinates, which
            // cannot be compared with places inside the main window.
            if (!other->isFloating() && m_window.toolBarArea(other) == place->area)
                sameDock.append(other);
        }
        std::tie(p.dockRow, p.dockPos) = rowAndPosition(bar, sameDock, isVerticalDock(*place));
    }
    return p;
}

DockablePosition PanelsLayout::panelPosition() const
{
    QDockWidget *panel = m_window.toolsPanel().dock;
    DockablePosition p;
    p.visible = !panel->isHidden();
    const auto place = dockPlaceByArea(DockKind::Panel, m_window.dockWidgetArea(panel));
    p.lastDock = place ? place->name : QString();
    p.floatLeft = m_panelFloatPos.x();
    p.floatTop = m_panelFloatPos.y();
    // The sizes of both states are passed on, whichever one the panel is in now.
    p.sizes = m_panelSizes;
    if (panel->isFloating()) {
        p.dockedTo = kFloating;
    } else if (place) {
        p.dockedTo = place->name;
        QList<QWidget *> sameDock;
        for (QDockWidget *other : m_window.findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!other->isFloating() && m_window.dockWidgetArea(other) == place->area)
                sameDock.append(other);
        }
        std::tie(p.dockRow, p.dockPos) = rowAndPosition(panel, sameDock, isVerticalDock(*place));
    }
    return p;
}

void PanelsLayout::applyToolbarPosition(const DockablePosition &p)
{
    QToolBar *bar = m_window.toolBar();
    // Gives no place for an unknown name, a panel's dock or an area the bar does not allow. A
    // docked position then moves nothing, and only the visibility is applied.
    const auto dockFor = [bar](const QString &name) {
        auto place = dockPlaceByName(name);
        const bool fits = place && place->kind == DockKind::ToolBar &&
                          bar->isAreaAllowed(Qt::ToolBarArea(place->area));
        return fits ? place : std::nullopt;
    };
    if (p.dockedTo == kFloating) {
        // The bar is put into its last dock before it floats, so that toolBarArea reports that
        // dock and the bar has a place to return to.
        if (const auto last = dockFor(p.lastDock))
            m_window.addToolBar(Qt::ToolBarArea(last->area), bar);
        floatToolbar(QPoint(p.floatLeft, p.floatTop), p.floatRightX);
        rememberFloatingPlace();
    } else if (const auto place = dockFor(p.dockedTo)) {
        m_window.addToolBar(Qt::ToolBarArea(place->area), bar);
        // No floating window exists to measure here, so the values of the position are stored as
        // they are for the next save.
        m_toolbarFloatPos = QPoint(p.floatLeft, p.floatTop);
        m_toolbarFloatWidth = p.floatRightX;
    }
    bar->setVisible(p.visible);
}

void PanelsLayout::floatToolbar(const QPoint &topLeft, int width)
{
    QToolBar *bar = m_window.toolBar();
    // Changing the window flags hides the bar, so its state is noted first and restored at the
    // end.
    const bool shown = !bar->isHidden();
    // The window kind a tool bar takes when it is dragged out of its dock.
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // The height comes from the bar's own layout in its new form; a width of 0, as for a bar that
    // never floated, keeps the adjusted width too.
    bar->adjustSize();
    if (width > 0)
        bar->resize(width, bar->height());
    bar->move(topLeft);
    bar->setVisible(shown);
}

void PanelsLayout::applyPanelPosition(const DockablePosition &p)
{
    QDockWidget *panel = m_window.toolsPanel().dock;
    const auto dockFor = [panel](const QString &name) {
        auto place = dockPlaceByName(name);
        const bool fits = place && place->kind == DockKind::Panel &&
                          panel->isAreaAllowed(Qt::DockWidgetArea(place->area));
        return fits ? place : std::nullopt;
    };
    if (p.dockedTo == kFloating) {
        // Set before the setFloating calls, whose topLevelChanged handler reads the widths from
        // here.
        m_panelSizes = p.sizes;
        if (const auto last = dockFor(p.lastDock)) {
            panel->setFloating(false);
            m_window.addDockWidget(Qt::DockWidgetArea(last->area), panel);
        }
        // Set directly as well, because a panel that already floats sends no topLevelChanged. It
        // must precede adjustSize, which computes the size from the content's width.
        setPanelWidth(p.sizes.floatingWidth);
        panel->setFloating(true);
        panel->adjustSize();
        if (p.sizes.floatingHeight > 0)
            panel->resize(panel->width(), p.sizes.floatingHeight);
        panel->move(p.floatLeft, p.floatTop);
        rememberFloatingPlace();
    } else if (const auto place = dockFor(p.dockedTo)) {
        // Stored ahead of setFloating for the same reason as above; the floating height also waits
        // here until the panel floats again.
        m_panelSizes = p.sizes;
        panel->setFloating(false);
        m_window.addDockWidget(Qt::DockWidgetArea(place->area), panel);
        setPanelWidth(m_panelSizes.dockedWidth);
        m_panelFloatPos = QPoint(p.floatLeft, p.floatTop);
    }
    panel->setVisible(p.visible);
}
