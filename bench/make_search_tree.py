#!/usr/bin/env python3
"""Writes a folder tree of mixed Russian text for the folder search benchmark:
N files (default 2000) of about SIZE bytes in all (default 1 GB) in nested folders,
three in four in Windows-1251 and the rest in UTF-8, each a slice of a shared body of
Russian and English sentences in which the word "Привет" and its case forms occur now
and then.
  make_search_tree.py FOLDER [FILES] [TOTAL_MB]"""
import os
import random
import sys

WORDS = ("и в не на я быть он с что а по это она этот к но они мы как из у который то "
         "за свой что весь год от так о для ты же все тот мочь вы человек такой его "
         "сказать только или еще бы себя один как уже до время если сам когда другой "
         "вот говорить наш мой знать стать при чтобы дело жизнь кто первый очень два "
         "день её новый рука даже во со раз где там под можно ну какой после их работа "
         "без самый потом надо хотеть ли слово идти большой должен место иметь ничто "
         "щётка объём съезд ёлка фильм юбка цифра шёпот жёлтый чай эхо ёж").split()
LATIN = "the of and to in is for that with on as file line text search editor".split()
TARGETS = ["привет", "Привет", "ПРИВЕТ", "приветствие", "приветливый"]


def body(rng, size):
    out = []
    length = 0
    while length < size:
        n = rng.randint(4, 14)
        words = [rng.choice(LATIN) if rng.random() < 0.1 else rng.choice(WORDS) for _ in range(n)]
        if rng.random() < 0.002:
            words.insert(rng.randint(0, n), rng.choice(TARGETS))
        line = " ".join(words).capitalize() + "."
        out.append(line)
        length += len(line) + 2
    return "\r\n".join(out) + "\r\n"


def main():
    folder = sys.argv[1]
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    total = int(sys.argv[3]) if len(sys.argv) > 3 else 1024
    rng = random.Random(1251)
    text = body(rng, 4 * 1024 * 1024)
    encoded = {"cp1251": text.encode("cp1251"), "utf-8": text.encode("utf-8")}
    per_file = total * 1024 * 1024 // files
    for i in range(files):
        sub = os.path.join(folder, "d%02d" % (i % 20), "e%02d" % (i // 20 % 5))
        os.makedirs(sub, exist_ok=True)
        encoding = "utf-8" if i % 4 == 3 else "cp1251"
        data = encoded[encoding]
        size = max(1024, int(per_file * rng.uniform(0.5, 1.5)))
        start = rng.randrange(0, len(data) - size)
        # Start and end at line breaks so that no character is cut.
        start = data.index(b"\n", start) + 1
        end = data.index(b"\n", start + size) + 1 if start + size < len(data) else len(data)
        with open(os.path.join(sub, "f%04d.txt" % i), "wb") as f:
            f.write(data[start:end])


if __name__ == "__main__":
    main()
