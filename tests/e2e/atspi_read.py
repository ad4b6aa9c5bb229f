"""Prints what a screen reader sees of the running editor, one fact a line:
"tab: <caption>" for each document tab, "status: <text>" for each status panel,
"checked: <menu item>" for each checked menu item, "editor: <caret> <characters>
<line at the caret>" for the document editor on show and "selected: <text>" for its
selection, "bar: <text>" for each bar shown above the text, "result: <row>" for each row
of the folder search results. Waits up to 15 s for the program
to appear on the accessibility bus. Other drivers import find_app from here."""
import sys
import time

import pyatspi

# The accessible names of the bars above the text.
BARS = {"Кодировка документа", "Файл документа на диске", "Журнал восстановления"}


def find_app(name, pid=None):
    """The application of that name (and process id, when given)."""
    deadline = time.time() + 15
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and (pid is None or app.get_process_id() == pid):
                return app
        time.sleep(0.2)
    sys.exit(f"{name} is not on the accessibility bus")


def walk(node, in_tools=False):
    role = node.getRoleName()
    in_tools = in_tools or (role == "frame" and node.name == "Tools")
    states = node.getState()
    if role == "page tab" and not in_tools:
        print(f"tab: {node.name}")
    elif role == "label" and node.parent is not None and node.parent.getRoleName() == "status bar":
        print(f"status: {node.name.strip()}")
    elif (role == "label" and node.parent is not None and node.parent.name in BARS
          and states.contains(pyatspi.STATE_SHOWING) and node.name):
        print(f"bar: {node.name}")
    elif role == "menu item" and states.contains(pyatspi.STATE_CHECKED):
        print(f"checked: {node.name}")
    elif role == "text" and not in_tools and states.contains(pyatspi.STATE_SHOWING):
        text = node.queryText()
        caret = text.caretOffset
        line = text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
        print(f"editor: {caret} {text.characterCount} {line.rstrip()}")
        if text.getNSelections() > 0:
            start, end = text.getSelection(0)
            if start != end:
                print(f"selected: {text.getText(start, end)}")
    elif (role in ("tree item", "table cell", "list item") and node.name and node.parent is not None
          and node.parent.name == "Результаты поиска"):
        print(f"result: {node.name}")
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, in_tools)


if __name__ == "__main__":
    walk(find_app(sys.argv[1]))
