#!/usr/bin/env python3
"""Types a table of keys into the running editor and checks what the screen reader says.

Usage: orca_speech.py LOG [--large] [ROWS]

LOG is the screen reader's debug log, where each utterance is a "SPEECH OUTPUT: '...'"
line. Each row's keys are sent with xdotool, modifiers held down around the key as a
user holds them; then the utterances that follow, up to a quiet moment, must hold each
expected text. ROWS names rows to run (all by default). With --large the
current document is a large generated text and LARGE_ROWS run instead; each of them must
be answered with speech. Prints each row with what was
said and the time from the key to the first utterance.
"""

import datetime
import re
import subprocess
import sys
import time

MODIFIERS = {"ctrl", "shift", "alt", "super"}

# (name, keys, texts that must be said, texts that must not be said). The editor starts
# with two.txt current; both hold the lines below.
#   "Первая строка, слово" / "second line — ёж" / "последняя"
ROWS = [
    ("start of text", ["ctrl+Home"], ["Первая строка, слово"], []),
    ("line down, whole", ["Down"], ["second line — ёж"], []),
    ("line up, whole", ["Up"], ["Первая строка, слово"], []),
    ("character right", ["Right"], ["е"], []),
    ("word right says the word passed", ["ctrl+Right"], ["Первая"], []),
    ("word left says the word", ["ctrl+Left"], ["Первая"], []),
    ("word right from the start", ["ctrl+Right"], ["Первая"], []),
    ("back to the start", ["Home"], ["П"], []),
    ("select to line end", ["shift+End"], ["Первая строка, слово", "selected"], []),
    ("unselect without moving", ["Right"], ["unselected"], []),
    ("next document", ["ctrl+Tab"], ["one"], []),
    ("previous document", ["ctrl+shift+Tab"], ["two"], []),
    ("next document by page key", ["ctrl+Next"], ["one"], []),
    ("previous document by page key", ["ctrl+Prior"], ["two"], []),
    ("F10 opens the first menu", ["F10"], ["Файл", "подменю"], []),
    ("a submenu item says so", ["Down"], ["Создать", "подменю"], []),
    ("a menu item says its shortcut", ["Down"], ["Открыть", "Ctrl+O"], []),
    ("Esc closes the menu", ["Escape"], ["Файл"], []),
    ("Esc again returns to the text", ["Escape"], ["two"], []),
    ("Alt alone marks the first menu", ["alt"], ["Файл"], []),
    ("Esc after Alt returns to the text", ["Escape"], ["two"], []),
    ("Alt+С opens Сервис, a checked switch", ["alt+Cyrillic_es"], ["Панель инструментов", "checked"], []),
    ("an unchecked switch says so", ["Down", "Down"], ["Поверх остальных окон", "не отмечено"], []),
    ("Esc, Esc return to the text", ["Escape", "Escape"], ["two"], []),
    ("go to line", ["ctrl+g"], ["Переход", "Строка"], []),
    ("go to line: cancel", ["shift+Tab", "space"], ["two"], []),
    ("find page", ["ctrl+f"], ["Найти"], []),
    ("find page: replacement field", ["Tab", "Tab", "Tab"], ["Заменить на"], []),
    ("find page: back to the find field", ["shift+Tab", "shift+Tab", "shift+Tab"], ["Найти: text"], []),
    ("Shift+Tab reaches the tab strip", ["shift+Tab"], ["two", "page tab list"], []),
    ("Left on the strip selects the tab before", ["Left"], ["one"], []),
    ("the focus stays on the strip", ["Right"], ["two"], []),
    ("Left again", ["Left"], ["one"], []),
    ("Tab goes into that document's text", ["Tab"], ["one text"], []),
    ("About box", ["F1"], ["О программе", "Version 1.5", "support@tavrilex.example", "https://tavrilex.example/"], []),
    ("About box closes", ["Escape"], [], []),
]

# Rows for a large document made by make_cp1251_text, whose last line holds ФИНИШ. Select
# all and Ctrl+Shift+Home make the reader ask for the text of the whole selection; the
# reader must hear which key made it before the change arrives, or it compares every
# selected offset itself, which takes it many seconds on a large document.
LARGE_ROWS = [
    ("large: start of text", ["ctrl+Home"], [], []),
    ("large: line down", ["Down"], [], []),
    ("large: character right", ["Right"], [], []),
    ("large: word right", ["ctrl+Right"], [], []),
    ("large: select all", ["ctrl+a"], ["selected"], []),
    ("large: unselect", ["Left"], ["unselected"], []),
    ("large: select all again", ["ctrl+a"], ["selected"], []),
    ("large: end of text", ["ctrl+End"], ["ФИНИШ"], []),
    ("large: line up", ["Up"], [], []),
    ("large: select a line", ["shift+Up"], ["selected"], []),
    ("large: unselect the line", ["Right"], ["unselected"], []),
    ("large: select to start", ["ctrl+shift+Home"], ["selected"], []),
    ("large: unselect at the start", ["Right"], ["unselected"], []),
]

SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)'(?:\s*\{.*\}|\s+voice=\S+)?\s*$")


def utterances(log, start):
    """The utterances after byte offset start: (seconds of the day, text), and the new end."""
    with open(log, encoding="utf-8", errors="replace") as f:
        f.seek(start)
        data = f.read()
    said = []
    for line in data.splitlines():
        m = SPEECH.match(line)
        if m:
            said.append((int(m[1]) * 3600 + int(m[2]) * 60 + float(m[3]), m[4]))
    return said, start + len(data.encode("utf-8", errors="replace"))


def log_size(log):
    with open(log, "rb") as f:
        return len(f.read())


def send(key):
    parts = key.split("+")
    mods = [p for p in parts[:-1] if p in MODIFIERS]
    args = ["xdotool"]
    if len(parts) == 1 and key in MODIFIERS:
        # A modifier alone, held as long as a hand holds it.
        subprocess.run(args + ["keydown", key, "sleep", "0.1", "keyup", key], check=True)
        return
    for m in mods:
        args += ["keydown", m]
    # The reader takes the modifiers of a caret move from the keys held when the move
    # is announced: they stay down until it has been.
    args += ["sleep", "0.1", "key", parts[-1], "sleep", "0.5"] if mods else ["key", "--clearmodifiers", parts[-1]]
    for m in reversed(mods):
        args += ["keyup", m]
    subprocess.run(args, check=True)


def now_seconds():
    t = datetime.datetime.now()
    return t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6


def run_row(log, keys, quiet=0.8, limit=8.0):
    start = log_size(log)
    sent = now_seconds()
    for key in keys:
        send(key)
        time.sleep(0.15)
    said = []
    began = time.monotonic()
    last_change = began
    while time.monotonic() - began < limit:
        time.sleep(0.1)
        now_said, _ = utterances(log, start)
        if len(now_said) != len(said):
            said = now_said
            last_change = time.monotonic()
        elif said and time.monotonic() - last_change >= quiet:
            break
    first = said[0][0] - sent if said else None
    return [text for _, text in said], first


def main():
    log = sys.argv[1]
    args = sys.argv[2:]
    large = bool(args) and args[0] == "--large"
    if large:
        args = args[1:]
    wanted = set(args)
    failures = 0
    for name, keys, expected, forbidden in LARGE_ROWS if large else ROWS:
        if wanted and name not in wanted:
            continue
        said, first = run_row(log, keys)
        spoken = " | ".join(said)
        missing = [e for e in expected if e not in spoken]
        if large and not said:
            missing.append("(anything)")
        present = [f for f in forbidden if f in spoken]
        timing = "-" if first is None else "%.2f s" % first
        status = "ok" if not missing and not present else "FAIL"
        print("%-4s %-36s %-24s %8s  said: %s" % (status, name, " ".join(keys), timing, spoken), flush=True)
        if missing:
            print("     not said: %s" % ", ".join(missing), flush=True)
        if present:
            print("     said though it must not be: %s" % ", ".join(present), flush=True)
        if status != "ok":
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
