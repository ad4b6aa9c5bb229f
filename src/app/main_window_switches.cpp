// The Сервис menu switches of the main window, the Esc key and the menu bar's keys.
#include "app/main_window.h"

#include "app/commands.h"
#include "documents/document_table.h"
#include "editor/editor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace {

constexpr qreal kTranslucentOpacity = 200.0 / 255.0;

// Sees every key sent to one of the main window's windows (the main window or a floating
// tool bar or panel) before any control does, and lets it through.
class KeyPreview : public QObject {
public:
    explicit KeyPreview(MainWindow &window)
        : QObject(&window)
        , m_window(window)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key reaches the platform window once, then its focused control and that
        // control's parents; only the first delivery counts.
        // Esc on the menu bar leaves the menus and is no command.
        if (event->type() == QEvent::KeyPress && watched->isWindowType() && ownsWindow(static_cast<QWindow *>(watched))
            && !qobject_cast<QMenuBar *>(QApplication::focusWidget())) {
            const auto *key = static_cast<QKeyEvent *>(event);
            m_window.keyPressed(key->key(), key->modifiers());
        }
        return false;
    }

private:
    bool ownsWindow(const QWindow *window) const
    {
        if (window == m_window.windowHandle())
            return true;
        for (QWidget *child : m_window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow() && child->windowHandle() == window &&
                (qobject_cast<QDockWidget *>(child) || qobject_cast<QToolBar *>(child)))
                return true;
        }
        return false;
    }

    MainWindow &m_window;
};

// Esc on the menu bar (after Esc closed its menu) gives the focus back to the document
// when the bar keeps it.
class MenuBarEscape : public QObject {
public:
    MenuBarEscape(QMenuBar *bar, DocumentTable &documents)
        : QObject(bar)
        , m_bar(bar)
        , m_documents(documents)
    {
        bar->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // After the bar has handled the key.
            QTimer::singleShot(0, this, [this] {
                const QWidget *focus = QApplication::focusWidget();
                if ((!focus || focus == m_bar) && !QApplication::activePopupWidget()) {
                    if (Document *doc = m_documents.currentDocument())
                        doc->editor->setFocus(Qt::MenuBarFocusReason);
                }
            });
        }
        return false;
    }

private:
    QMenuBar *m_bar;
    DocumentTable &m_documents;
};

} // namespace

void MainWindow::setUpSwitches()
{
    new KeyPreview(*this);

    // F10 opens the first menu, as in other desktop programs; no command uses the key.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        for (QAction *menu : menuBar()->actions()) {
            if (menu->isVisible() && menu->isEnabled()) {
                menuBar()->setActiveAction(menu);
                return;
            }
        }
    });
    new MenuBarEscape(menuBar(), *m_documents);
}

void MainWindow::toggleToolBar()
{
    setToolBarShown(m_toolBar->isHidden());
}

void MainWindow::toggleStatusBar()
{
    setStatusBarShown(statusBar()->isHidden());
}

void MainWindow::toggleStayOnTop()
{
    setStayOnTop(!windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void MainWindow::toggleTransparency()
{
    setTransparency(windowOpacity() == 1.0);
}

void MainWindow::setToolBarShown(bool shown)
{
    m_toolBar->setVisible(shown);
    m_commands->action(Command::ShowToolBar)->setChecked(shown);
}

void MainWindow::setStatusBarShown(bool shown)
{
    statusBar()->setVisible(shown);
    m_commands->action(Command::ShowStatusBar)->setChecked(shown);
}

void MainWindow::setStayOnTop(bool on)
{
    m_commands->action(Command::StayOnTop)->setChecked(on);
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

void MainWindow::setTransparency(bool on)
{
    m_commands->action(Command::Transparency)->setChecked(on);
    setWindowOpacity(on ? kTranslucentOpacity : 1.0);
}

int MainWindow::escAction() const
{
    const QActionGroup *group = m_commands->escGroup();
    return group->actions().indexOf(group->checkedAction());
}

void MainWindow::setEscAction(int index)
{
    const QList<QAction *> items = m_commands->escGroup()->actions();
    if (index >= 0 && index < items.size())
        items[index]->setChecked(true);
}

void MainWindow::keyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    if (key != Qt::Key_Escape)
        return;
    switch (escAction()) {
    case 0: close(); break;
    case 1: showMinimized(); break;
    default: break;
    }
}
