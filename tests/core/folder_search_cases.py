#!/usr/bin/env python3
"""Writes the folder trees of tst_folder_search into OUT/<case>/tree and, beside each,
expected.json: the query and the matches counted here with Python's own codecs and
string functions, independently of the editor's code.
  folder_search_cases.py OUT"""
import json
import os
import re
import sys

STORY = ("Привет, мир! Мы долго ждали этого дня, и вот он настал. ПРИВЕТ всем, кто читает "
         "эти строки; приветствие от старого друга дороже золота. Ёлка стоит в углу, "
         "а елка на улице. Съешь же ещё этих мягких французских булок, да выпей чаю. "
         "В чащах юга жил бы цитрус? Да, но фальшивый экземпляр! Широкая электрификация "
         "южных губерний даст мощный толчок подъёму сельского хозяйства.")
LINES = [
    "Привет, мир! Мы долго ждали этого дня, и вот он настал.",
    "ПРИВЕТ всем, кто читает эти строки; приветствие от старого друга дороже золота.",
    "Ёлка стоит в углу, а елка на улице, и ёлка_2 тоже.",
    "Съешь же ещё этих мягких французских булок, да выпей чаю. Привет-привет!",
    "В чащах юга жил бы цитрус? Да, но фальшивый экземпляр! Широкая электрификация",
    "южных губерний даст мощный толчок подъёму сельского хозяйства. привет",
]


def text_of(n_lines, breaks="\r\n"):
    return breaks.join(LINES[i % len(LINES)] for i in range(n_lines)) + breaks


def is_word(c):
    return c.isalnum() or c == "_"


def count_in_line(line, pattern, match_case, whole_word):
    hay = line if match_case else line.lower()
    needle = pattern if match_case else pattern.lower()
    count = 0
    pos = 0
    while True:
        i = hay.find(needle, pos)
        if i < 0:
            return count
        end = i + len(needle)
        if whole_word and ((i > 0 and is_word(line[i - 1])) or (end < len(line) and is_word(line[end]))):
            pos = i + 1
            continue
        count += 1
        pos = end


def expected_matches(files, query):
    """files: {relpath: (text, encoding or None for binary/unreadable)}"""
    out = []
    for rel, (text, searched) in sorted(files.items()):
        if not searched:
            continue
        if not query["subfolders"] and "/" in rel:
            continue
        if text.startswith("\ufeff"):
            text = text[1:]
        for number, line in enumerate(re.split(r"\r\n|\r|\n", text)):
            n = count_in_line(line, query["text"], query["matchCase"], query["wholeWord"])
            if n:
                out.append([rel, number, n])
    return out


def write_case(out, name, files, query, skipped=0, searched=None, extra=None):
    """files: {relpath: (text, codec)}; codec None writes text as raw bytes (already bytes)."""
    tree = os.path.join(out, name, "tree")
    os.makedirs(tree, exist_ok=True)
    oracle = {}
    for rel, (content, codec, counted) in files.items():
        path = os.path.join(tree, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = content if isinstance(content, bytes) else content.encode(codec)
        with open(path, "wb") as f:
            f.write(data)
        oracle[rel] = (content if isinstance(content, str) else "", counted)
    if extra:
        extra(tree)
    q = {"text": "привет", "masks": "*.*", "wholeWord": False, "matchCase": False, "subfolders": True}
    q.update(query)
    fits = [rel for rel in files if mask_fits(os.path.basename(rel), q["masks"])]
    matches = expected_matches({rel: oracle[rel] for rel in fits}, q)
    if searched is None:
        searched = sum(1 for rel in fits if oracle[rel][1] and (q["subfolders"] or "/" not in rel))
    with open(os.path.join(out, name, "expected.json"), "w", encoding="utf-8") as f:
        json.dump({"query": q, "matches": matches, "searched": searched, "skipped": skipped}, f,
                  ensure_ascii=False)


def mask_fits(name, masks):
    import fnmatch
    items = [m.strip() for m in masks.split(";") if m.strip()]
    if not items or "*.*" in items or "*" in items:
        return True
    return any(fnmatch.fnmatch(name.lower(), m.lower()) for m in items)


def main():
    out = sys.argv[1]
    long_text = text_of(40)
    story = STORY * 3

    # One text in every encoding the recognition knows; each is searched in its own.
    encodings = {
        "win1251.txt": "cp1251", "utf8.txt": "utf-8", "utf8-bom.txt": "utf-8-sig",
        "utf16le.txt": "utf-16-le", "utf16be.txt": "utf-16-be", "cp866.txt": "cp866",
        "koi8r.txt": "koi8-r", "iso8859-5.txt": "iso8859-5",
    }
    files = {}
    for rel, codec in encodings.items():
        text = story + "\r\n" + long_text
        if codec.startswith("utf-16"):
            text = "\ufeff" + text
        files[rel] = (text, codec, True)
    write_case(out, "encodings", files, {})
    write_case(out, "encodings whole word", files, {"wholeWord": True})
    write_case(out, "encodings match case", files, {"matchCase": True, "text": "ПРИВЕТ"})

    # UTF-8 longer than the recognition's 64 KiB sample, whose end cuts a character.
    start = "привет\n"  # 13 bytes in UTF-8
    cut_text = start + "a" * (65535 - 13) + "привет\n" + long_text
    cut = {"cut.txt": (cut_text, "utf-8", True), "cut-win.txt": (cut_text, "cp1251", True)}
    write_case(out, "utf-8 cut at the sample's end", cut, {})

    # Files large enough to be mapped rather than read, in each way they are searched
    # (as they are, as UTF-8, converted), with a match in the last bytes.
    large_text = text_of(3000) + "конец: привет"
    large = {"large-win.txt": (large_text, "cp1251", True), "large-utf8.txt": (large_text, "utf-8", True),
             "large-koi8.txt": (large_text, "koi8-r", True)}
    write_case(out, "large files", large, {})

    # Ё and ё are a case pair; Е/е is another letter.
    yo = {"a.txt": (long_text, "cp1251", True), "b.txt": (long_text, "utf-8", True)}
    write_case(out, "yo any case", yo, {"text": "ёлка"})
    write_case(out, "yo whole word", yo, {"text": "ЁЛКА", "wholeWord": True})
    write_case(out, "ye is not yo", yo, {"text": "елка", "matchCase": True})

    # Masks and subfolders.
    tree = {
        "a.txt": (long_text, "cp1251", True),
        "b.PAS": (long_text, "cp1251", True),
        "c.c": (long_text, "cp1251", True),
        "noext": (long_text, "cp1251", True),
        "sub/d.txt": (long_text, "cp1251", True),
        "sub/deeper/e.pas": (long_text, "utf-8", True),
    }
    write_case(out, "every file", tree, {})
    write_case(out, "masks", tree, {"masks": "*.txt; *.pas"})
    write_case(out, "no subfolders", tree, {"subfolders": False})
    write_case(out, "masks without subfolders", tree, {"masks": "*.c;noext", "subfolders": False})

    # Line breaks of every style, and a line far longer than is shown.
    breaks = {
        "lf.txt": (text_of(9, "\n"), "cp1251", True),
        "cr.txt": (text_of(9, "\r"), "cp1251", True),
        "mixed.txt": ("привет\r\n\r\nпривет\rx\n\rпривет\n\nпривет привет", "cp1251", True),
        "long.txt": ("x" * 5000 + " привет " + "y" * 5000 + " ПРИВЕТ\r\nпривет", "cp1251", True),
    }
    write_case(out, "line breaks", breaks, {})

    # Binary files are skipped, counted, never searched; a NUL after the first 8 KB is text.
    binary = {
        "binary.bin": (b"\x00\x01" + "привет".encode("cp1251") * 10, None, False),
        "late-nul.txt": ("привет".encode("cp1251") + b"a" * 9000 + b"\x00\r\n" + "привет".encode("cp1251"), None, True),
        "text.txt": (long_text, "cp1251", True),
    }
    # late-nul.txt as the oracle sees it
    write_case(out, "binary", binary, {}, skipped=1, searched=2)
    with open(os.path.join(out, "binary", "expected.json"), encoding="utf-8") as f:
        expected = json.load(f)
    expected["matches"] = sorted(expected["matches"] + [["late-nul.txt", 0, 1], ["late-nul.txt", 1, 1]])
    with open(os.path.join(out, "binary", "expected.json"), "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False)

    # A link back up the tree is followed once; the loop is skipped and counted.
    def make_loop(tree):
        os.symlink("..", os.path.join(tree, "sub", "up"))
        os.symlink("nowhere.txt", os.path.join(tree, "dangling.txt"))
    loop = {"a.txt": (long_text, "cp1251", True), "sub/b.txt": (long_text, "cp1251", True)}
    write_case(out, "symlink loop", loop, {}, skipped=2, extra=make_loop)


if __name__ == "__main__":
    main()
