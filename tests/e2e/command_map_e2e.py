"""Triggers every command of the main window as a user does and reads back what a user
would see. Menu items, tool bar buttons and tabs are clicked with the mouse at the place
the accessibility bus gives for them (a menu bar menu and its submenus are opened first),
shortcuts are typed, the editor's context menu is opened with a right click on the text.

Run by command_map_e2e.sh inside its own X display (with a window manager), D-Bus session
and accessibility bus; arguments: the folder holding the program and doc.txt, and
optionally a pattern that picks the cases whose command it finds. The driver starts
the program itself, and again after a case has ended it. cases() is the table: one
(command, trigger, how, effect) row per case and one printed line per row, then
"N passed, N failed"; the exit status is 1 when any case failed."""
import datetime
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_read import find_app

TITLE = "Tavrilex 1.5"


class Fail(Exception):
    pass


# --- The accessibility tree -------------------------------------------------------------

def kids(node):
    return [c for c in (node.getChildAtIndex(i) for i in range(node.childCount)) if c is not None]


def role(node):
    return node.getRoleName()


def has(node, state):
    return node.getState().contains(state)


def showing(node):
    return has(node, pyatspi.STATE_SHOWING)


def checked(node):
    return has(node, pyatspi.STATE_CHECKED)


def child(node, wanted_role, name=None):
    for c in kids(node):
        if role(c) == wanted_role and (name is None or c.name == name):
            return c
    return None


def wait_for(probe, timeout=5.0):
    """Polls probe until it gives a true value (or timeout seconds pass) and returns its
    last value; an object that vanished while being read counts as not yet."""
    deadline = time.time() + timeout
    while True:
        try:
            value = probe()
        except Exception:
            value = None
        if value or time.time() > deadline:
            return value
        time.sleep(0.1)


def on_show(node):
    """Whether node is on show; an object that has gone is not."""
    try:
        return node is not None and showing(node)
    except Exception:
        return False


def settle(seconds=0.4):
    time.sleep(seconds)


# --- Mouse and keyboard ------------------------------------------------------------------

def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def key(*keys):
    xdotool("key", "--delay", 40, *keys)


def press(name, times):
    if times > 0:
        xdotool("key", "--delay", 15, "--repeat", times, name)


def type_text(text):
    xdotool("type", "--delay", 30, text)


last_click = [None, 0.0]


def click_at(x, y, button=1):
    # Two clicks at one place within the double-click time would make a double click.
    if last_click[0] == (x, y, button):
        time.sleep(max(0.0, last_click[1] + 0.6 - time.time()))
    xdotool("mousemove", x, y, "click", button)
    last_click[:] = [(x, y, button), time.time()]


def click(node, button=1):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if e.width <= 0 or e.height <= 0:
        raise Fail(f"'{node.name}' has no place on the screen")
    click_at(e.x + e.width // 2, e.y + e.height // 2, button)


# --- The program and what a user sees of it ----------------------------------------------

class Program:
    def __init__(self, folder):
        self.folder = folder
        self.process = None
        self.app = None
        self.window = None
        self.context_popup = None
        # Items of the current case clicked at a place found from their menu's layout.
        self.placed_by_layout = []

    def start(self):
        with open(os.path.join(self.folder, "program.log"), "ab") as log:
            self.process = subprocess.Popen(["./tavrilex", os.path.join(self.folder, "doc.txt")], cwd=self.folder,
                                            stdout=log, stderr=subprocess.STDOUT)
        try:
            self.app = find_app("tavrilex", self.process.pid)
        except SystemExit as missing:
            raise Fail(str(missing))
        # The splash screen is modal; the main window takes keys once it has gone.
        if not wait_for(lambda: self.frame() is not None and has(self.frame(), pyatspi.STATE_ACTIVE)
                        and not self.dialogs(), 20):
            raise Fail("the main window did not become active")
        ids = wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$"],
                                              capture_output=True, text=True).stdout.split())
        self.window = ids[0]

    def running(self):
        return self.process is not None and self.process.poll() is None

    def stop(self):
        if self.process and self.running():
            self.process.kill()
            self.process.wait()

    # Windows and their parts.
    def frame(self):
        return child(self.app, "frame", TITLE)

    def dialogs(self):
        return [c for c in kids(self.app) if role(c) in ("dialog", "file chooser", "font chooser")
                and showing(c)]

    def dialog(self, title):
        return next((d for d in self.dialogs() if d.name == title), None)

    def part(self, wanted_role):
        return child(self.frame(), wanted_role)

    def central(self):
        return next(c for c in kids(self.frame()) if role(c) == "filler" and child(c, "page tab list"))

    def tools(self):
        return child(self.frame(), "frame", "Tools")

    def tool_button(self, name):
        bar = self.part("tool bar")
        return next(c for c in kids(bar) if c.name == name and role(c) in ("push button", "check box"))

    # Documents.
    def tabs(self):
        strip = child(self.central(), "page tab list")
        return [t.name for t in kids(strip) if role(t) == "page tab"]

    def editor(self):
        pane = child(self.central(), "layered pane")
        return next(c for c in kids(pane) if role(c) == "text" and showing(c))

    def text(self):
        return self.editor().queryText().getText(0, -1)

    def caret(self):
        return self.editor().queryText().caretOffset

    def selection(self):
        t = self.editor().queryText()
        if t.getNSelections() == 0:
            return (t.caretOffset, t.caretOffset)
        return tuple(t.getSelection(0))

    def status(self):
        return [c.name for c in kids(self.part("status bar")) if role(c) == "label"]

    # Triggers.
    def menu(self, path):
        """Opens the menu bar menu path[0] and each submenu on the way, then clicks the
        last item."""
        item = child(self.part("menu bar"), "menu item", path[0])
        if item is None:
            raise Fail(f"no menu '{path[0]}'")
        click(item)
        self.menu_items(item, path[1:])

    def menu_items(self, owner, names):
        for i, name in enumerate(names):
            popup = owner if role(owner) == "popup menu" else wait_for(
                lambda: next((c for c in kids(owner) if role(c) == "popup menu" and showing(c)), None))
            if popup is None:
                raise Fail(f"the menu '{owner.name}' did not open")
            submenu = i < len(names) - 1
            # "Вставить" is both an item and a submenu of "Правка".
            entry = next((c for c in kids(popup) if role(c) == "menu item" and c.name == name
                          and (c.childCount > 0) == submenu), None)
            if entry is None:
                raise Fail(f"no item '{name}' in the menu '{owner.name}'")
            x, y, by_layout = item_place(popup, entry)
            if by_layout:
                self.placed_by_layout.append(name)
            click_at(x, y)
            owner = entry

    def context_menu(self, path):
        """Right click on the text (inside the selection, if any), then the items. A
        context menu is no child of any window on the accessibility bus: it is found by
        the event that announces it on show."""
        shown = []

        def on_showing(event):
            if event.detail1 == 1 and role(event.source) == "popup menu":
                shown.append(event.source)

        pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
        try:
            t = self.editor().queryText()
            start = self.selection()[0]
            x, y, w, h = t.getCharacterExtents(start, pyatspi.DESKTOP_COORDS)
            click_at(x + max(w, 2) // 2, y + h // 2, 3)
            events = GLib.MainContext.default()
            deadline = time.time() + 5
            while not shown and time.time() < deadline:
                while events.iteration(False):
                    pass
                time.sleep(0.05)
        finally:
            pyatspi.Registry.deregisterEventListener(on_showing, "object:state-changed:showing")
        if not shown:
            raise Fail("no context menu opened")
        self.context_popup = shown[0]
        self.menu_items(shown[0], path)

    # Setting up a case as a user would: the document tab, the editor, the keyboard.
    def focus_document(self):
        if len(self.tabs()) > 1:
            strip = child(self.central(), "page tab list")
            click(next(t for t in kids(strip) if t.name == " doc"))
            settle()
        e = self.editor().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # Below the short lines of the text, so that the click selects nothing.
        click_at(e.x + e.width * 3 // 4, e.y + e.height * 3 // 4)
        wait_for(lambda: has(self.editor(), pyatspi.STATE_FOCUSED), 2)

    def select(self, start, length):
        """Selects length characters from offset start with the keyboard."""
        text = self.text()
        line = text.count("\n", 0, start)
        column = start - (text.rfind("\n", 0, start) + 1)
        key("ctrl+Home")
        press("Down", line)
        key("Home")
        press("Right", column)
        press("shift+Right", length)
        if not wait_for(lambda: self.selection() == (start, start + length), 2):
            raise Fail(f"could not select {text[start:start + length]!r}: selection {self.selection()}")

    def select_word(self, word):
        at = self.text().find(word)
        if at < 0:
            raise Fail(f"'{word}' is not in the text")
        self.select(at, len(word))

    def to_end(self):
        key("ctrl+End")
        n = len(self.text())
        if not wait_for(lambda: self.caret() == n, 2):
            raise Fail("ctrl+End did not reach the end of the text")

    def xprop(self, name):
        return subprocess.run(["xprop", "-id", self.window, name], capture_output=True, text=True).stdout

    def menu_item(self, path):
        """The item at path, read without opening any menu."""
        node = child(self.part("menu bar"), "menu item", path[0])
        for name in path[1:]:
            popup = child(node, "popup menu")
            node = next(c for c in kids(popup) if role(c) == "menu item" and c.name == name)
        return node

    def tools_page(self, name):
        pages = child(child(self.tools(), "filler"), "layered pane")
        return child(pages, "filler", name)

    def show_tools_page(self, name):
        """Clicks the tab of that page at the foot of the tools panel."""
        tabs = child(child(self.tools(), "filler"), "page tab list")
        click(child(tabs, "page tab", name))
        if not wait_for(lambda: showing(self.tools_page(name)), 2):
            raise Fail(f"the tools panel's tab did not show the page '{name}'")

    def find_field(self):
        return child(self.tools_page("Поиск и замена"), "text", "Найти")

    def open_menus(self):
        """The menu bar's menus and the last context menu, those on show."""
        popups = [child(item, "popup menu") for item in kids(self.part("menu bar"))] + [self.context_popup]
        return [menu for menu in popups if on_show(menu)]

    def close_leftovers(self):
        """After a failed case: closes an open menu or dialog, so the next case starts clean."""
        for _ in range(4):
            if not self.open_menus() and not self.dialogs():
                return
            for dialog in self.dialogs():
                cancel = next((c for c in kids(dialog) if role(c) == "push button" and c.name == "Отмена"), None)
                if cancel is not None:
                    click(cancel)
                    settle()
            if self.open_menus() or self.dialogs():
                key("Escape")
            settle()


def item_place(popup, entry):
    """The screen point at the middle of a menu item. The context menu holds the same
    actions as "Правка", and the accessibility bus has one object per action: it tells
    the state and place of the item in whichever of the two menus asked first. An item
    not placed inside its shown menu is found by stacking the heights of the items above
    it from the menu's top; the object at that point must be the item."""
    box = popup.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    e = entry.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    inside = box.x <= e.x and e.x + e.width <= box.x + box.width and box.y <= e.y and \
        e.y + e.height <= box.y + box.height
    if showing(entry) and e.height > 0 and inside:
        return e.x + e.width // 2, e.y + e.height // 2, False
    y = box.y
    for item in kids(popup):
        if item == entry:
            break
        try:
            y += item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).height
        except Exception:
            pass  # a hidden item has no place
    x, y = box.x + box.width // 2, y + e.height // 2
    found = popup.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
    if found is None or found.name != entry.name:
        raise Fail(f"'{entry.name}' is not where the menu's items put it ({found and found.name!r} is)")
    return x, y, True


def file_text(path):
    """A Windows-1251 file's text."""
    with open(path, "rb") as f:
        return f.read().decode("cp1251")


def show(text, limit=70):
    text = text.replace("\r\n", "⏎")
    return repr(text if len(text) <= limit else "…" + text[-limit:])


# --- Effects: each sets up what it needs, fires the trigger and checks what changed ------

class TextBecomes:
    """The editor's text after the trigger. prepare(program) sets up the caret or the
    selection and returns the texts the command may give (the first is the one shown
    when none is reached); after(program) completes a command that asks for more, as
    the file name dialog does."""

    def __init__(self, what, prepare, after=None):
        self.what, self.prepare, self.after = what, prepare, after

    def run(self, p, fire):
        p.focus_document()
        wanted = self.prepare(p)
        before = p.text()
        if before in wanted:
            raise Fail("the set-up leaves nothing for the command to change")
        fire()
        if self.after:
            self.after(p)
        if not wait_for(lambda: p.text() in wanted):
            raise Fail(f"text is {show(p.text())}, expected {show(wanted[0])}")
        return self.what


class TextStays:
    """A command that must leave the text and the selection as they are."""

    def run(self, p, fire):
        p.focus_document()
        first_line = p.text().find("\r\n")
        p.select(0, first_line)
        before, selection = p.text(), p.selection()
        fire()
        settle(1.0)
        if p.text() != before or p.selection() != selection:
            raise Fail(f"text {show(before)} became {show(p.text())}")
        return "text and selection unchanged"


def line_case(convert):
    """Selects the first line; the command should convert it."""
    def prepare(p):
        text = p.text()
        end = text.find("\r\n")
        p.select(0, end)
        return [convert(text[:end]) + text[end:]]
    return prepare


def removes(word):
    def prepare(p):
        p.select_word(word)
        return [p.text().replace(word, "", 1)]
    return prepare


def copied(word):
    """word is selected for the trigger to copy; pasted at the end afterwards."""
    def prepare(p):
        p.select_word(word)
        return [p.text() + word]
    return prepare


def paste_at_end(p):
    p.to_end()
    key("ctrl+v")


def pasted(word):
    """word is copied and the caret put at the end for the trigger to paste."""
    def prepare(p):
        p.select_word(word)
        key("ctrl+c")
        settle()
        p.to_end()
        return [p.text() + word]
    return prepare


def typed_then_undone(p):
    p.to_end()
    base = p.text()
    type_text("u")
    if not wait_for(lambda: p.text() == base + "u", 2):
        raise Fail("typing did not reach the editor")
    return [base]


def undone_then_redone(p):
    p.to_end()
    base = p.text()
    type_text("r")
    wait_for(lambda: p.text() == base + "r", 2)
    key("ctrl+z")
    if not wait_for(lambda: p.text() == base, 2):
        raise Fail("typing and Ctrl+Z did not leave something to redo")
    return [base + "r"]


def inserts_clock(fmt, seconds):
    """The caret at the end; the command inserts the local time in fmt, read within
    the given seconds from now."""
    def prepare(p):
        p.to_end()
        base, now = p.text(), datetime.datetime.now()
        return [base + (now + datetime.timedelta(seconds=s)).strftime(fmt) for s in range(-1, seconds)]
    return prepare


def inserts_file_name(path):
    def prepare(p):
        p.to_end()
        return [p.text() + path]

    def after(p):
        if not wait_for(lambda: p.dialog("Открыть")):
            raise Fail("no file dialog opened")
        type_text(path)
        key("Return")
        if not wait_for(lambda: not p.dialogs()):
            raise Fail("the file dialog stayed open")
    return prepare, after


def read_as(codepage):
    """Dos => Windows, KOI8 => WIN: the bytes of the text are read in that code page and
    written back in Windows-1251."""
    def prepare(p):
        return [p.text().encode("cp1251").decode(codepage)]
    return prepare


def written_as(codepage):
    """Windows => Dos: every letter becomes its byte in that code page, which the editor
    shows as Windows-1251."""
    def prepare(p):
        return [p.text().encode(codepage).decode("cp1251")]
    return prepare


class SelectsAll:
    def run(self, p, fire):
        p.focus_document()
        if not wait_for(lambda: p.selection()[0] == p.selection()[1], 2):
            raise Fail("a click into the text left a selection")
        fire()
        n = len(p.text())
        if not wait_for(lambda: p.selection() == (0, n)):
            raise Fail(f"selection is {p.selection()}, expected (0, {n})")
        panel = wait_for(lambda: re.search(rf"Выделено\s+{n}$", p.status()[0]))
        if not panel:
            raise Fail(f"status panel reads {p.status()[0]!r}, expected 'Выделено {n}'")
        return f"status panel: {p.status()[0].strip()!r}"


class FindPageTakes:
    """The tools panel turns to the find page with the selected word in its field."""

    def __init__(self, word):
        self.word = word

    def run(self, p, fire):
        p.show_tools_page("Обзор")
        p.focus_document()
        p.select_word(self.word)
        fire()
        if not wait_for(lambda: showing(p.tools_page("Поиск и замена"))):
            raise Fail("the find page is not shown")
        field = wait_for(lambda: p.find_field().queryText().getText(0, -1) == self.word)
        if not field:
            raise Fail(f"the find field holds {p.find_field().queryText().getText(0, -1)!r}")
        return f"find page shown, field {self.word!r}"


def enter_find_text(p, word):
    """Types word into the find page's field and gives the focus back to the text."""
    p.show_tools_page("Поиск и замена")
    click(p.find_field())
    key("ctrl+a")
    type_text(word)
    wait_for(lambda: p.find_field().queryText().getText(0, -1) == word, 2)
    p.focus_document()


class FindNextSelects:
    def __init__(self, word):
        self.word = word

    def run(self, p, fire):
        enter_find_text(p, self.word)
        key("ctrl+Home")
        wait_for(lambda: p.caret() == 0, 2)
        at = p.text().find(self.word)
        fire()
        want = (at, at + len(self.word))
        if not wait_for(lambda: p.selection() == want):
            raise Fail(f"caret {p.caret()}, selection {p.selection()}, expected {want}")
        return f"caret 0 -> {p.caret()}, {self.word!r} selected"


class ShowsToolsPage:
    def __init__(self, page, away):
        self.page, self.away = page, away

    def run(self, p, fire):
        p.show_tools_page(self.away)
        fire()
        if not wait_for(lambda: showing(p.tools_page(self.page))):
            raise Fail(f"the tools panel does not show '{self.page}'")
        return f"tools panel: '{self.away}' -> '{self.page}'"


def x_windows(*args):
    """The X window ids that xprop prints for args, in order."""
    out = subprocess.run(["xprop", *args], capture_output=True, text=True).stdout
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]


def x_name(window):
    return subprocess.run(["xdotool", "getwindowname", str(window)], capture_output=True, text=True).stdout.strip()


def active_over_owner(title, owner):
    """The window manager's active window is the one titled title, transient for owner
    (so that it stays with it) and stacked above it. Returns what it found."""
    def active():
        found = x_windows("-root", "_NET_ACTIVE_WINDOW")
        return found[0] if found and x_name(found[0]) == title else None
    window = wait_for(active, 3)
    if not window:
        now = x_windows("-root", "_NET_ACTIVE_WINDOW")
        raise Fail(f"'{title}' opened but is not the active window (active: {x_name(now[0]) if now else None!r})")
    parent = x_windows("-id", str(window), "WM_TRANSIENT_FOR")
    if parent != [int(owner)]:
        raise Fail(f"'{title}' is transient for {[x_name(w) for w in parent]}, not for its owner")
    order = x_windows("-root", "_NET_CLIENT_LIST_STACKING")
    if order.index(window) < order.index(int(owner)):
        raise Fail(f"'{title}' is stacked below its owner")
    return "active, above its owner"


class ReportsEnd:
    """Looking for a word the text does not hold brings up the box "Достигнут конец
    документа" as the active window over the main window; Enter closes it and the text
    stays."""

    def __init__(self, word):
        self.word = word

    def run(self, p, fire):
        enter_find_text(p, self.word)
        before = p.text()
        fire()
        box = wait_for(lambda: next((c for c in kids(p.app) if role(c) == "alert" and showing(c)), None))
        if not box:
            raise Fail(f"no box opened (open: {[(c.name, role(c)) for c in kids(p.app)]})")
        said = [c.name for c in kids(box) if role(c) == "label"]
        if "Достигнут конец документа" not in said:
            raise Fail(f"the box says {said}")
        placed = active_over_owner("Tavrilex", p.window)
        key("Return")
        if not wait_for(lambda: x_name(x_windows("-root", "_NET_ACTIVE_WINDOW")[0]) == TITLE):
            raise Fail("the box did not close with Enter")
        if p.text() != before:
            raise Fail("the text changed")
        return f"'Достигнут конец документа' {placed}, closed with Enter"


class OpensDialog:
    """A dialog of that title opens as the active window, over the main window; it is
    closed with Escape or by clicking a button."""

    def __init__(self, title, close="Escape"):
        self.title, self.close = title, close

    def run(self, p, fire):
        p.focus_document()
        fire()
        dialog = wait_for(lambda: p.dialog(self.title))
        if not dialog:
            raise Fail(f"no dialog '{self.title}' opened (open: {[d.name for d in p.dialogs()]})")
        placed = active_over_owner(self.title, p.window)
        if self.close == "Escape":
            key("Escape")
        else:
            button = next((c for c in kids(dialog) if role(c) == "push button" and c.name == self.close), None)
            if button is None:
                raise Fail(f"'{self.title}' has no button '{self.close}'")
            click(button)
        if not wait_for(lambda: not p.dialogs()):
            raise Fail(f"'{self.title}' did not close with {self.close}")
        return f"dialog '{self.title}' opened {placed}, closed with {self.close}"


class MarkFlips:
    """The check mark of the menu item (and of the tool button, if given) flips."""

    def __init__(self, path, button=None):
        self.path, self.button = path, button

    def marks(self, p):
        marks = [checked(p.menu_item(self.path))]
        if self.button:
            marks.append(checked(p.tool_button(self.button)))
        return marks

    def run(self, p, fire):
        p.focus_document()
        before = self.marks(p)
        if len(set(before)) != 1:
            raise Fail(f"menu and button disagree before: {before}")
        fire()
        if not wait_for(lambda: self.marks(p) == [not before[0]] * len(before)):
            raise Fail(f"marks {before} became {self.marks(p)}")
        return f"checked {before[0]} -> {not before[0]}" + (" (menu and button)" if self.button else "")


class WrapFlips(MarkFlips):
    """The marks flip, and the long line of the text wraps at the editor's edge (its
    last character shown below its first) when they are set, and not when cleared."""

    def wrapped(self, p):
        text, t = p.text(), p.editor().queryText()
        start = text.find(LONG_LINE)
        first = t.getCharacterExtents(start, pyatspi.DESKTOP_COORDS)
        last = t.getCharacterExtents(start + len(LONG_LINE) - 1, pyatspi.DESKTOP_COORDS)
        return last[1] > first[1]

    def run(self, p, fire):
        detail = super().run(p, fire)
        mark = self.marks(p)[0]
        if not wait_for(lambda: self.wrapped(p) == mark, 2):
            raise Fail(f"marks {mark}, but the long line is {'' if self.wrapped(p) else 'not '}wrapped")
        return detail + f", long line {'wrapped' if mark else 'on one line'}"


class RadioChecks:
    """The item of "Действие кнопки Esc" becomes the checked one; then Esc pressed in
    the main window does what it says (when esc is given: "minimizes" or "nothing")."""

    def __init__(self, path, esc=None):
        self.path, self.esc = path, esc

    def run(self, p, fire):
        siblings = kids(child(p.menu_item(self.path[:-1]), "popup menu"))
        if checked(p.menu_item(self.path)):
            raise Fail("already checked before the click")
        fire()
        if not wait_for(lambda: [c.name for c in siblings if checked(c)] == [self.path[-1]]):
            raise Fail(f"checked items: {[c.name for c in siblings if checked(c)]}")
        detail = "checked alone"
        if self.esc:
            p.focus_document()
            key("Escape")
            minimized = wait_for(lambda: "_NET_WM_STATE_HIDDEN" in p.xprop("_NET_WM_STATE"), 2)
            if bool(minimized) != (self.esc == "minimizes"):
                raise Fail(f"Esc afterwards: window state {p.xprop('_NET_WM_STATE').strip()!r}")
            if minimized:
                xdotool("windowactivate", p.window)
                if not wait_for(lambda: "_NET_WM_STATE_HIDDEN" not in p.xprop("_NET_WM_STATE")
                                and has(p.frame(), pyatspi.STATE_ACTIVE)):
                    raise Fail("the minimized window did not come back")
                settle()
            if not p.running():
                raise Fail("Esc afterwards ended the program")
            detail += f"; Esc then {self.esc.replace('nothing', 'does nothing')}"
        return detail


class BarShown:
    """The tool bar or status bar shows or hides, and the Сервис item's mark follows."""

    def __init__(self, bar, item, shown):
        self.bar, self.item, self.shown = bar, item, shown

    def state(self, p):
        bar = p.part(self.bar)
        return (bar is not None and showing(bar), checked(p.menu_item(["Сервис", self.item])))

    def run(self, p, fire):
        if self.state(p) != (not self.shown, not self.shown):
            raise Fail(f"before: {self.bar} shown, item checked = {self.state(p)}")
        fire()
        if not wait_for(lambda: self.state(p) == (self.shown, self.shown)):
            raise Fail(f"{self.bar} shown, item checked = {self.state(p)}")
        return f"{self.bar} {'shown' if self.shown else 'hidden'}, mark {'set' if self.shown else 'cleared'}"


class WindowState:
    """An X property of the main window, as the window manager and compositor read it,
    gets or loses a value; the Сервис item's mark follows."""

    def __init__(self, item, prop, value, present):
        self.item, self.prop, self.value, self.present = item, prop, value, present

    def state(self, p):
        return (self.value in p.xprop(self.prop), checked(p.menu_item(["Сервис", self.item])))

    def run(self, p, fire):
        if self.state(p) != (not self.present, not self.present):
            raise Fail(f"before: {p.xprop(self.prop).strip()!r}, mark {self.state(p)[1]}")
        fire()
        if not wait_for(lambda: self.state(p) == (self.present, self.present)):
            raise Fail(f"{p.xprop(self.prop).strip()!r}, mark {self.state(p)[1]}")
        value = p.xprop(self.prop).strip().replace("(CARDINAL)", "").replace("(ATOM)", "")
        return f"{value}, mark {'set' if self.present else 'cleared'}"


class SpellingMark:
    """"Проверка орфографии" (F7) sets or clears its own mark."""

    def __init__(self, on):
        self.on = on

    def run(self, p, fire):
        fire()
        if not wait_for(lambda: checked(p.menu_item(["Сервис", "Проверка орфографии"])) == self.on):
            raise Fail("the mark did not follow")
        return f"mark {'set' if self.on else 'cleared'}"


class HistoryShown:
    """"Помнить последнии файлы" shows or hides "История" in the Файл menu."""

    def __init__(self, shown):
        self.shown = shown

    def run(self, p, fire):
        fire()
        if not wait_for(lambda: checked(p.menu_item(["Сервис", "Помнить последнии файлы"])) == self.shown):
            raise Fail("the mark did not follow")
        click(child(p.part("menu bar"), "menu item", "Файл"))
        popup = wait_for(lambda: showing(child(p.menu_item(["Файл"]), "popup menu")))
        seen = popup and showing(p.menu_item(["Файл", "История"]))
        key("Escape")
        wait_for(lambda: not showing(child(p.menu_item(["Файл"]), "popup menu")), 2)
        if not popup or bool(seen) != self.shown:
            raise Fail(f"'История' {'shown' if seen else 'not shown'} in the Файл menu")
        return f"mark {self.shown}, 'История' {'shown' if seen else 'hidden'} in the Файл menu"


class Zooms:
    """The text's characters grow or shrink on the screen."""

    def __init__(self, factor):
        self.factor = factor

    def height(self, p):
        return p.editor().queryText().getCharacterExtents(0, pyatspi.DESKTOP_COORDS)[3]

    def run(self, p, fire):
        p.focus_document()
        before = self.height(p)
        fire()
        if not wait_for(lambda: (self.height(p) - before) * self.factor > 0):
            raise Fail(f"character height stays {before}")
        return f"character height {before} -> {self.height(p)} px"


class AddsTab:
    """A tab of that caption is added at the end, and the editor on show holds the text
    of its document (empty for a new one, else the file's)."""

    def __init__(self, caption, path=None):
        self.caption, self.path = caption, path

    def run(self, p, fire):
        before = p.tabs()
        text = file_text(self.path) if self.path else ""
        fire()
        if not wait_for(lambda: p.tabs() == before + [self.caption]):
            raise Fail(f"tabs {before} became {p.tabs()}")
        if not wait_for(lambda: p.text() == text):
            raise Fail(f"the editor on show holds {show(p.text())}, expected {show(text)}")
        return f"{len(before)} -> {len(before) + 1} tabs, '{self.caption}' on show"


class Saves:
    """A changed document is written to its file: the status panel goes from " Изменен"
    to " Default" and the file holds the text."""

    def __init__(self, path):
        self.path = path

    def run(self, p, fire):
        p.focus_document()
        p.to_end()
        type_text("s")
        if not wait_for(lambda: p.status()[2] == " Изменен", 2):
            raise Fail(f"typing did not mark the document changed: {p.status()[2]!r}")
        fire()
        if not wait_for(lambda: p.status()[2] == " Default"):
            raise Fail(f"status panel reads {p.status()[2]!r}")
        on_disk = file_text(self.path)
        if on_disk != p.text():
            raise Fail(f"the file holds {show(on_disk)}, the editor {show(p.text())}")
        return f"'Изменен' -> 'Default', file holds the text ({len(on_disk)} characters)"


class NotShown:
    """The menu opened by the trigger shows its other items, but not these."""

    def __init__(self, *names):
        self.names = names

    def run(self, p, fire):
        fire()
        popup = wait_for(lambda: next(m for m in p.open_menus()))
        if popup is None:
            raise Fail("the menu did not open")
        items = [c for c in kids(popup) if role(c) == "menu item"]
        shown = [c.name for c in items if on_show(c)]
        key("Escape")
        wait_for(lambda: not p.open_menus(), 2)
        missing = [name for name in self.names if name not in [c.name for c in items]]
        if missing or any(name in shown for name in self.names) or not shown:
            raise Fail(f"items shown: {shown}; {missing} not in the menu at all")
        return f"{', '.join(self.names)} not shown among {len(shown)} items"


class Ends:
    def run(self, p, fire):
        fire()
        if not wait_for(lambda: not p.running()):
            raise Fail("the program is still running")
        if p.process.returncode != 0:
            raise Fail(f"the program ended with status {p.process.returncode}")
        return "the program ended with status 0"


# --- The table ---------------------------------------------------------------------------

class Case:
    def __init__(self, command, kind, how, effect):
        self.command, self.kind, self.how, self.effect = command, kind, how, effect

    def fire(self, p):
        if self.kind == "menu":
            p.menu(self.how)
        elif self.kind == "key":
            key(self.how)
        elif self.kind == "button":
            click(p.tool_button(self.how))
        elif self.kind == "context":
            p.context_menu(self.how)

    def describe(self):
        return " > ".join(self.how) if isinstance(self.how, list) else self.how


def cases(doc):
    """doc: the path of the document the program opens at its start."""
    edit, file, view, service = "Правка", "Файл", "Вид", "Сервис"
    esc = [service, "Действие кнопки Esc"]
    create = [file, "Создать"]
    upper = lambda text: text.upper()
    lower = lambda text: text.lower()
    date = inserts_clock("%d:%m:%Y", 2)
    clock = inserts_clock("%H:%M:%S", 15)
    file_name = inserts_file_name(doc)
    return [
        Case("Отменить", "menu", [edit, "Отменить"], TextBecomes("typed 'u' undone", typed_then_undone)),
        Case("Отменить", "key", "ctrl+z", TextBecomes("typed 'u' undone", typed_then_undone)),
        Case("Отменить", "button", "Отменить", TextBecomes("typed 'u' undone", typed_then_undone)),
        Case("Отменить", "context", ["Отменить"], TextBecomes("typed 'u' undone", typed_then_undone)),
        Case("Повторить", "menu", [edit, "Повторить"], TextBecomes("undone 'r' redone", undone_then_redone)),
        Case("Повторить", "key", "ctrl+shift+z", TextBecomes("undone 'r' redone", undone_then_redone)),
        Case("Повторить", "button", "Повторить", TextBecomes("undone 'r' redone", undone_then_redone)),
        Case("Повторить", "context", ["Повторить"], TextBecomes("undone 'r' redone", undone_then_redone)),
        Case("Вырезать", "menu", [edit, "Вырезать"], TextBecomes("'cutA' cut", removes("cutA"))),
        Case("Вырезать", "key", "ctrl+x", TextBecomes("'cutB' cut", removes("cutB"))),
        Case("Вырезать", "button", "Вырезать", TextBecomes("'cutC' cut", removes("cutC"))),
        Case("Вырезать", "context", ["Вырезать"], TextBecomes("'cutD' cut", removes("cutD"))),
        Case("Копировать", "menu", [edit, "Копировать"],
             TextBecomes("'copyA' copied, pasted at the end", copied("copyA"), paste_at_end)),
        Case("Копировать", "key", "ctrl+c",
             TextBecomes("'copyB' copied, pasted at the end", copied("copyB"), paste_at_end)),
        Case("Копировать", "button", "Копировать",
             TextBecomes("'copyC' copied, pasted at the end", copied("copyC"), paste_at_end)),
        Case("Копировать", "context", ["Копировать"],
             TextBecomes("'copyD' copied, pasted at the end", copied("copyD"), paste_at_end)),
        Case("Вставить", "menu", [edit, "Вставить"], TextBecomes("'pasteA' pasted", pasted("pasteA"))),
        Case("Вставить", "key", "ctrl+v", TextBecomes("'pasteB' pasted", pasted("pasteB"))),
        Case("Вставить", "button", "Вставить", TextBecomes("'pasteC' pasted", pasted("pasteC"))),
        Case("Вставить", "context", ["Вставить"], TextBecomes("'pasteD' pasted", pasted("pasteD"))),
        Case("Удалить", "menu", [edit, "Удалить"], TextBecomes("'delA' deleted", removes("delA"))),
        Case("Удалить", "key", "Delete", TextBecomes("'delB' deleted", removes("delB"))),
        Case("Удалить", "context", ["Удалить"], TextBecomes("'delC' deleted", removes("delC"))),
        Case("В верхний регистр", "menu", [edit, "Преобразовать", "В верхний регистр"],
             TextBecomes("first line upper case", line_case(upper))),
        Case("В нижний регистр", "menu", [edit, "Преобразовать", "В нижний регистр"],
             TextBecomes("first line lower case", line_case(lower))),
        Case("В верхний регистр", "key", "ctrl+u", TextBecomes("first line upper case", line_case(upper))),
        Case("В нижний регистр", "key", "ctrl+l", TextBecomes("first line lower case", line_case(lower))),
        Case("В верхний регистр", "context", ["Преобразовать", "В верхний регистр"],
             TextBecomes("first line upper case", line_case(upper))),
        Case("В нижний регистр", "context", ["Преобразовать", "В нижний регистр"],
             TextBecomes("first line lower case", line_case(lower))),
        Case("Вставить > Дату", "menu", [edit, "Вставить", "Дату"], TextBecomes("today's date inserted", date)),
        Case("Вставить > Дату", "key", "ctrl+d", TextBecomes("today's date inserted", date)),
        Case("Вставить > Дату", "context", ["Вставить", "Дату"], TextBecomes("today's date inserted", date)),
        Case("Вставить > Время", "menu", [edit, "Вставить", "Время"], TextBecomes("the time inserted", clock)),
        Case("Вставить > Время", "key", "ctrl+t", TextBecomes("the time inserted", clock)),
        Case("Вставить > Время", "context", ["Вставить", "Время"], TextBecomes("the time inserted", clock)),
        Case("Вставить > Имя файла", "menu", [edit, "Вставить", "Имя файла"],
             TextBecomes("the chosen file's name inserted", *file_name)),
        Case("Вставить > Имя файла", "key", "ctrl+Insert", TextBecomes("the chosen file's name inserted", *file_name)),
        Case("Вставить > Имя файла", "context", ["Вставить", "Имя файла"],
             TextBecomes("the chosen file's name inserted", *file_name)),
        Case("Найти...", "menu", [edit, "Найти..."], FindPageTakes("find")),
        Case("Найти...", "key", "ctrl+f", FindPageTakes("here")),
        Case("Найти...", "button", "Поиск и замена", FindPageTakes("there")),
        Case("Найти далее", "menu", [edit, "Найти далее"], FindNextSelects("beta")),
        Case("Найти далее", "key", "F3", FindNextSelects("there")),
        Case("Найти далее", "menu", [edit, "Найти далее"], ReportsEnd("absent")),
        Case("Заменить", "menu", [edit, "Заменить"], FindPageTakes("and")),
        Case("Заменить", "key", "ctrl+h", FindPageTakes("beta")),
        Case("Перейти", "menu", [edit, "Перейти"], OpensDialog("Переход", "Отмена")),
        Case("Перейти", "key", "ctrl+g", OpensDialog("Переход", "Отмена")),
        Case("Произвольное выделение", "menu", [edit, "Произвольное выделение"], TextStays()),
        Case("Произвольное выделение", "key", "ctrl+shift+c", TextStays()),
        Case("Выделить Все", "menu", [edit, "Выделить Все"], SelectsAll()),
        Case("Выделить Все", "key", "ctrl+a", SelectsAll()),
        Case("Выделить Все", "context", ["Выделить Все"], SelectsAll()),
        Case("Windows => Dos", "menu", [file, "Кодировка", "Windows => Dos"],
             TextBecomes("text recoded Windows -> DOS", written_as("cp866"))),
        Case("Dos => Windows", "menu", [file, "Кодировка", "Dos => Windows"],
             TextBecomes("text recoded DOS -> Windows", read_as("cp866"))),
        Case("Windows => Dos", "key", "ctrl+shift+d", TextBecomes("text recoded Windows -> DOS", written_as("cp866"))),
        Case("Dos => Windows", "key", "ctrl+shift+w", TextBecomes("text recoded DOS -> Windows", read_as("cp866"))),
        Case("KOI8 => WIN", "menu", [file, "Кодировка", "KOI8 => WIN"],
             TextBecomes("text recoded KOI8 -> Windows", read_as("koi8_r"))),
        Case("Перекодировать из...", "menu", [file, "Кодировка", "Перекодировать из..."],
             OpensDialog("Перекодировать из")),
        Case("Сохранить копию в UTF-8...", "menu", [file, "Кодировка", "Сохранить копию в UTF-8..."],
             OpensDialog("Сохранить копию в UTF-8")),
        Case("Обзор", "button", "Обзор", ShowsToolsPage("Обзор", "Таблица символов")),
        Case("Таблица символов", "button", "Таблица символов", ShowsToolsPage("Таблица символов", "Обзор")),
        Case("Шрифт...", "menu", [view, "Шрифт..."], OpensDialog(FONT_DIALOG)),
        Case("Увеличить", "menu", [view, "Увеличить"], Zooms(+1)),
        Case("Увеличить", "button", "Увеличить", Zooms(+1)),
        Case("Уменьшить", "menu", [view, "Уменьшить"], Zooms(-1)),
        Case("Уменьшить", "button", "Уменьшить", Zooms(-1)),
        Case("Перенос по словам", "menu", [view, "Перенос по словам"],
             WrapFlips([view, "Перенос по словам"], "Перенос по словам")),
        Case("Перенос по словам", "key", "ctrl+w", WrapFlips([view, "Перенос по словам"], "Перенос по словам")),
        Case("Перенос по словам", "button", "Перенос по словам",
             WrapFlips([view, "Перенос по словам"], "Перенос по словам")),
        Case("Синтаксис", "menu", [view, "Синтаксис"], OpensDialog("Выбор схемы", "Отмена")),
        Case("Синтаксис", "key", "F12", OpensDialog("Выбор схемы", "Отмена")),
        Case("Синтаксис", "button", "Синтаксис", OpensDialog("Выбор схемы", "Отмена")),
        Case("Панель инструментов", "menu", [service, "Панель инструментов"],
             BarShown("tool bar", "Панель инструментов", False)),
        Case("Панель инструментов", "menu", [service, "Панель инструментов"],
             BarShown("tool bar", "Панель инструментов", True)),
        Case("Закрыть панель инструментов", "button", "Закрыть панель инструментов",
             BarShown("tool bar", "Панель инструментов", False)),
        Case("Панель инструментов", "menu", [service, "Панель инструментов"],
             BarShown("tool bar", "Панель инструментов", True)),
        Case("Панель состояния", "menu", [service, "Панель состояния"],
             BarShown("status bar", "Панель состояния", False)),
        Case("Панель состояния", "menu", [service, "Панель состояния"],
             BarShown("status bar", "Панель состояния", True)),
        Case("Поверх остальных окон", "menu", [service, "Поверх остальных окон"],
             WindowState("Поверх остальных окон", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", True)),
        # While the main window stays above the others, its dialogs and boxes still come over it.
        Case("О программе", "key", "F1", OpensDialog("О программе")),
        Case("Найти далее", "key", "F3", ReportsEnd("absent")),
        Case("Поверх остальных окон", "menu", [service, "Поверх остальных окон"],
             WindowState("Поверх остальных окон", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", False)),
        # 200/255 of the full 32-bit opacity.
        Case("Режим прозрачности", "menu", [service, "Режим прозрачности"],
             WindowState("Режим прозрачности", "_NET_WM_WINDOW_OPACITY", "= 3368601800", True)),
        Case("Режим прозрачности", "menu", [service, "Режим прозрачности"],
             WindowState("Режим прозрачности", "_NET_WM_WINDOW_OPACITY", "= 3368601800", False)),
        Case("Помнить последнии файлы", "menu", [service, "Помнить последнии файлы"], HistoryShown(False)),
        Case("Помнить последнии файлы", "menu", [service, "Помнить последнии файлы"], HistoryShown(True)),
        Case("Проверка орфографии", "menu", [service, "Проверка орфографии"], SpellingMark(True)),
        Case("Проверка орфографии", "key", "F7", SpellingMark(False)),
        Case("Настройки", "menu", [service, "Настройки"], OpensDialog("Настройки")),
        Case("Esc > Выйти", "menu", esc + ["Выйти"], RadioChecks(esc + ["Выйти"])),
        Case("Esc > Свернуть", "menu", esc + ["Свернуть"], RadioChecks(esc + ["Свернуть"], "minimizes")),
        Case("Esc > Без действия", "menu", esc + ["Без действия"], RadioChecks(esc + ["Без действия"], "nothing")),
        Case("О программе", "menu", ["Справка", "О программе"], OpensDialog("О программе")),
        Case("О программе", "key", "F1", OpensDialog("О программе")),
        Case("Открыть...", "menu", [file, "Открыть..."], OpensDialog("Открыть")),
        Case("Открыть...", "key", "ctrl+o", OpensDialog("Открыть")),
        Case("Открыть...", "button", "Открыть", OpensDialog("Открыть")),
        Case("Сохранить Как...", "menu", [file, "Сохранить Как..."], OpensDialog("Сохранить как")),
        Case("Сохранить Как...", "key", "ctrl+shift+s", OpensDialog("Сохранить как")),
        Case("Сохранить", "menu", [file, "Сохранить"], Saves(doc)),
        Case("Сохранить", "key", "ctrl+s", Saves(doc)),
        Case("Сохранить", "button", "Сохранить", Saves(doc)),
        Case("Печать", "menu", [file, "Печать"], OpensDialog(PRINT_PREVIEW)),
        Case("Печать", "key", "ctrl+p", OpensDialog(PRINT_PREVIEW)),
        Case("Настройки печати", "menu", [file, "Настройки печати"], OpensDialog(PAGE_SETUP)),
        Case("Настройки печати", "key", "ctrl+shift+p", OpensDialog(PAGE_SETUP)),
        *[Case(f"Создать > {item}", "menu", create + [item], AddsTab(" Безымянный")) for item in NEW_DOCUMENT_ITEMS],
        Case("Создать", "button", "Создать", AddsTab(" Безымянный")),
        Case("История > doc.txt", "menu", [file, "История", doc], AddsTab(" doc", doc)),
        Case("Полоса выделения", "menu", [view], NotShown("Полоса выделения")),
        Case("Выход", "menu", [file, "Выход"], Ends()),
        Case("Выход", "key", "alt+F4", Ends()),
    ]


NEW_DOCUMENT_ITEMS = ["Текстовый файл", "Pascal Source Code", "C++ Source Code", "HTML Document", "CSS style",
                      "Configuration Files", "JavaScript", "VBScript", "XML Document", "PHP Script",
                      "Perl/CGI Script"]
FONT_DIALOG = "Выбор шрифта"
PRINT_PREVIEW = "Предварительный просмотр"
PAGE_SETUP = "Настройки печати"
# The last but one line of doc.txt, longer than the editor is wide.
LONG_LINE = "a line long enough to wrap at the right edge of the editor window"


def main():
    folder = sys.argv[1]
    # An optional pattern picks the cases whose command it finds.
    wanted = re.compile(sys.argv[2] if len(sys.argv) > 2 else "")
    program = Program(folder)
    passed = failed = 0
    try:
        for case in cases(os.path.join(folder, "doc.txt")):
            if not wanted.search(case.command):
                continue
            started = time.time()
            program.placed_by_layout = []
            try:
                if not program.running():
                    program.start()
                detail = case.effect.run(program, lambda: case.fire(program))
                ok = True
            except Fail as problem:
                detail, ok = str(problem), False
            except Exception as problem:
                detail, ok = f"{type(problem).__name__}: {problem}", False
            if program.placed_by_layout:
                detail += f" (clicked where the menu's layout puts {', '.join(program.placed_by_layout)})"
            passed += ok
            failed += not ok
            print(f"{'ok  ' if ok else 'FAIL'}  {case.command:<28} {case.kind:<8} {case.describe():<45} {detail}"
                  f" [{time.time() - started:.1f} s]", flush=True)
            if not ok and program.running():
                program.close_leftovers()
    finally:
        program.stop()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
