"""Prints what a screen reader sees of the running editor, one fact a line:
"tab: <caption>" for each document tab, "status: <text>" for each status panel,
"checked: <menu item>" for each checked menu item, "editor: <caret> <characters>
<line at the caret>" for the document editor on show, "bar: <text>" for each bar shown
above the text. Waits up to 15 s for the program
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
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, in_tools)


if __name__ == "__main__":
    walk(find_app(sys.argv[1]))
