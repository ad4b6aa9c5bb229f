// The Сервис menu switches of the main window, the Esc key and the layout file at close.
#include "app/note_form.h"

#include "platform/program_dir.h"
#include "settings/panels_ini.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

namespace {

constexpr qreal kTranslucentOpacity = 200.0 / 255.0;

// Sees every key sent to one of the form's windows (the main window or a floating
// tool bar or panel) before any control does, and lets it through.
class KeyPreview : public QObject {
public:
    explicit KeyPreview(TNoteForm &form)
        : QObject(&form)
        , m_form(form)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key reaches the platform window once, then its focused control and that
        // control's parents; only the first delivery counts.
        if (event->type() == QEvent::KeyPress && watched->isWindowType() && ownsWindow(static_cast<QWindow *>(watched))) {
            const auto *key = static_cast<QKeyEvent *>(event);
            m_form.FormKeyDown(key->key(), key->modifiers());
        }
        return false;
    }

private:
    bool ownsWindow(const QWindow *window) const
    {
        if (window == m_form.windowHandle())
            return true;
        for (QWidget *child : m_form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow() && child->windowHandle() == window &&
                (qobject_cast<QDockWidget *>(child) || qobject_cast<QToolBar *>(child)))
                return true;
        }
        return false;
    }

    TNoteForm &m_form;
};

} // namespace

void TNoteForm::setUpServiceMenu()
{
    // The items are checkable, so a click has already flipped the mark: each handler
    // takes the state from the window instead and sets the mark after it.
    connect(N25, &QAction::triggered, this, &TNoteForm::N25Click);
    connect(N26, &QAction::triggered, this, &TNoteForm::N26Click);
    connect(N46, &QAction::triggered, this, &TNoteForm::N46Click);
    connect(N48, &QAction::triggered, this, &TNoteForm::N48Click);
    new KeyPreview(*this);
}

void TNoteForm::N25Click()
{
    setToolbarShown(Toolbar->isHidden());
}

void TNoteForm::ToolbarClose()
{
    N25->setChecked(false);
}

void TNoteForm::N26Click()
{
    setStatusBarShown(statusBar()->isHidden());
}

void TNoteForm::N46Click()
{
    setStayOnTop(!windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TNoteForm::N48Click()
{
    setTransparency(windowOpacity() == 1.0);
}

void TNoteForm::setToolbarShown(bool shown)
{
    Toolbar->setVisible(shown);
    N25->setChecked(shown);
}

void TNoteForm::setStatusBarShown(bool shown)
{
    statusBar()->setVisible(shown);
    N26->setChecked(shown);
}

void TNoteForm::setStayOnTop(bool on)
{
    N46->setChecked(on);
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    if (flags == windowFlags())
        return;
    // setWindowFlags would recreate the native window, hiding and placing it anew;
    // changing the flags of the existing one only asks the window manager for the
    // "above" state (on X11 through _NET_WM_STATE), leaving place and size alone.
    overrideWindowFlags(flags);
    if (QWindow *window = windowHandle())
        window->setFlags(flags);
}

void TNoteForm::setTransparency(bool on)
{
    N48->setChecked(on);
    setWindowOpacity(on ? kTranslucentOpacity : 1.0);
}

int TNoteForm::escAction() const
{
    return EscGroup->actions().indexOf(EscGroup->checkedAction());
}

void TNoteForm::setEscAction(int index)
{
    const QList<QAction *> items = EscGroup->actions();
    if (index >= 0 && index < items.size())
        items[index]->setChecked(true);
}

void TNoteForm::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(shift);
    if (key != Qt::Key_Escape)
        return;
    switch (escAction()) {
    case 0: close(); break;
    case 1: showMinimized(); break;
    default: break;
    }
}

void TNoteForm::FormClose()
{
    Panels->save(programDir() + kPanelsFileName);
}
