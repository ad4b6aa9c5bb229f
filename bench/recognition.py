#!/usr/bin/env python3
"""Short texts in each encoding, made from the Russian texts Debian ships that the letter
pairs were not counted in (the other half of fortunes-ru and manpages-ru, see
scripts/make_letter_pairs.py), and how many of each row the editor's guess gets right,
against enca and uchardet. A Windows-1251 or ASCII row is right when nothing is
offered; Mac Cyrillic capitals when Mac Cyrillic or nothing is.

Usage: bench/recognition.py [--peers] [N]   (N texts a row, default 40; six times as
many for the Windows-1251 rows). Needs fortunes-ru, manpages-ru, and for --peers enca
and uchardet; build/bench/recognise_files (BUILD names another build folder).
"""
import collections, glob, gzip, os, random, re, subprocess, sys, tempfile
random.seed(7)
def fortunes(files):
    out = []
    for f in files:
        t = open(f, encoding="utf-8", errors="replace").read()
        out += [x.strip() for x in t.split("\n%\n") if x.strip()]
    return out
files = sorted(glob.glob("/usr/share/games/fortunes/ru/*.u8"))
texts = [t for t in fortunes(files[1::2]) if len(t) < 400]
mans = []
for f in sorted(glob.glob("/usr/share/man/ru/man*/*.gz"))[1::2]:
    lines = gzip.open(f).read().decode("utf-8", "replace").split("\n")
    mans += [l for l in lines if not l.startswith((".", "'")) and re.search("[а-яА-Я]{3}", l) and len(l) < 200]
words = sorted({w for t in texts for w in re.findall(r"\b[а-яё]{4,12}\b", t)})
random.shuffle(words); random.shuffle(texts); random.shuffle(mans)
ascii_lines = ["Name: %s (id 17)", "echo %s > /tmp/out.txt", "<title>%s</title>", "#define LABEL \"%s\"", "Subject: Re: %s", "x = '%s'; // 2024"]
def in_ascii(w, i): return ascii_lines[i % len(ascii_lines)] % w
serbian = ["Ђорђе", "љубав", "њива", "ћерка", "џеп", "Добар дан, како сте?", "Шта радиш данас?", "Ја сам из Београда.", "Македонија", "Ѓорѓи", "ѕвезда", "Ќерка", "Здраво, јас сум од Скопје.", "Čovek i žena", "Đak ide u školu"]
args = [a for a in sys.argv[1:] if a != "--peers"]
N = int(args[0]) if args else 40
W = 6 * N
rows = collections.OrderedDict()
def add(row, expect, text, enc):
    try:
        data = text.encode(enc)
    except UnicodeEncodeError:
        return
    rows.setdefault(row, []).append((expect, data))
for w in words[-W:]: add("Windows-1251 word", None, w + "\n", "cp1251")
for t in texts[-W:]: add("Windows-1251 text", None, t + "\n", "cp1251")
for t in texts[-2*W:-W]: add("Windows-1251 capitals", None, t.upper() + "\n", "cp1251")
for i, w in enumerate(words[-2*W:-W]): add("Windows-1251 word in ASCII line", None, in_ascii(w, i) + "\n", "cp1251")
for l in mans[-W:]: add("Windows-1251 manual line", None, l + "\n", "cp1251")
for w in words[-3*W:-2*W]: add("Windows-1251 capital word", None, w.upper() + "\n", "cp1251")
for i in range(N): add("ASCII", None, in_ascii("hello world", i) + "\n", "ascii")
for enc, name in (("cp866", "CP866 (DOS)"), ("koi8-r", "KOI8-R"), ("iso8859-5", "ISO 8859-5")):
    for w in words[2*N:3*N]: add(f"{name} word", name, w + "\n", enc)
    for i, w in enumerate(words[3*N:4*N]): add(f"{name} word in ASCII line", name, in_ascii(w, i) + "\n", enc)
    for t in texts[2*N:3*N]: add(f"{name} text", name, t + "\n", enc)
    for l in mans[N:2*N]: add(f"{name} manual line", name, l + "\n", enc)
for t in texts[3*N:4*N]: add("KOI8-R capitals", "KOI8-R", t.upper() + "\n", "koi8-r")
for w in words[4*N:5*N]: add("KOI8-R capital word", "KOI8-R", w.upper() + "\n", "koi8-r")
for t in texts[4*N:5*N]: add("Mac Cyrillic capitals", "neither", t.upper() + "\n", "mac-cyrillic")
for w in words[5*N:6*N]: add("UTF-16 word", "UTF-16", w, "utf-16")
for t in serbian: add("UTF-16 Serbian/Macedonian", "UTF-16", t, "utf-16")

work = tempfile.mkdtemp()
recogniser = os.path.join(os.environ.get("BUILD", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build")), "bench", "recognise_files")
ENCA = {"KOI8-R": "KOI8-R", "IBM866": "CP866 (DOS)", "ISO-8859-5": "ISO 8859-5", "UCS-2": "UTF-16", "UTF-16": "UTF-16", "MACCYR": "Mac Cyrillic", "CP1251": None, "ASCII": None, "UTF-8": "UTF-8", "unknown": None}
def enca(path):
    out = subprocess.run(["enca", "-L", "ru", "-e", path], capture_output=True, text=True).stdout.strip()
    name = out.split("/")[0]
    return ENCA.get(name, name)
UCH = {"KOI8-R": "KOI8-R", "IBM866": "CP866 (DOS)", "ISO-8859-5": "ISO 8859-5", "UTF-16": "UTF-16", "MAC-CYRILLIC": "Mac Cyrillic", "WINDOWS-1251": None, "ASCII": None, "unknown": None, "UTF-8": "UTF-8"}
def uchardet(path):
    out = subprocess.run(["uchardet", path], capture_output=True, text=True).stdout.strip()
    return UCH.get(out, out)
peers = "--peers" in sys.argv
paths = []
for r, (row, items) in enumerate(rows.items()):
    for i, (expect, data) in enumerate(items):
        p = f"{work}/{r}_{i}.txt"; open(p, "wb").write(data); paths.append((row, expect, p))
ours = subprocess.run([recogniser] + [p for _, _, p in paths], capture_output=True, text=True).stdout.split("\n")
stats = collections.OrderedDict()
def right(expect, got):
    if expect == "neither": return got in (None, "-", "Mac Cyrillic")
    if expect is None: return got in (None, "-")
    if expect == "UTF-16": return got in ("UTF-16", "UTF-16 LE", "UTF-16 BE")
    return got == expect
for k, (row, expect, p) in enumerate(paths):
    s = stats.setdefault(row, [0, 0, 0, 0, collections.Counter()])
    s[0] += 1
    got = ours[k]
    s[1] += right(expect, got)
    if not right(expect, got):
        s[4][got] += 1
    if peers:
        s[2] += right(expect, enca(p)); s[3] += right(expect, uchardet(p))
print(f"{'row':34} {'n':>3} {'ours':>5} {'enca':>5} {'uchardet':>8}  ours wrong")
for row, s in stats.items():
    print(f"{row:34} {s[0]:3} {s[1]:5} {s[2] if peers else '':>5} {s[3] if peers else '':>8}  {dict(s[4])}")
