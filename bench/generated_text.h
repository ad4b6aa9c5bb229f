#pragma once

// The generated Windows-1251 text of the search benchmarks: prose lines with a marker
// word spread evenly over them and a known word on the last line.

#include "core/cp1251.h"

#include <QByteArray>
#include <QList>

namespace {

// Lines of 6 to 13 words with some punctuation; "текст" is about one word in twelve,
// "поиск" ends one line in 20000.
QByteArray generateText(qsizetype bytes)
{
    const QList<QByteArray> words = {
        cp1251::encode(u"текст"),  cp1251::encode(u"и"),      cp1251::encode(u"Строка"),
        cp1251::encode(u"данные"), cp1251::encode(u"ТЕКСТЫ"), cp1251::encode(u"ёжик"),
        cp1251::encode(u"Їжак"),   "file",                    "value_1",
        "x",                       "(a, b)",                  cp1251::encode(u"«слово»"),
    };
    QByteArray text;
    text.reserve(bytes + 256);
    const QByteArray rare = cp1251::encode(u" ПОИСК");
    quint32 seed = 12345;
    quint32 lines = 0;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    while (text.size() < bytes) {
        const quint32 count = 6 + next() % 8;
        for (quint32 i = 0; i < count; ++i) {
            if (i > 0)
                text.append(next() % 5 == 0 ? ", " : " ");
            text.append(words[next() % words.size()]);
        }
        if (++lines % 20000 == 0)
            text.append(rare);
        text.append("\r\n");
    }
    return text;
}

// The word the replace-all comparison replaces, and the word on the last line.
QByteArray markerWord() { return cp1251::encode(u"замена"); }
QByteArray lastWord() { return cp1251::encode(u"ФИНИШ"); }

// Appends " замена" to count lines spread evenly over the text, and a last line that
// ends in "ФИНИШ" (neither word occurs in the generated text).
QByteArray addMarkers(const QByteArray &text, qsizetype count)
{
    const QByteArray marker = ' ' + markerWord();
    const qsizetype lines = text.count('\n');
    const qsizetype step = qMax<qsizetype>(1, lines / qMax<qsizetype>(1, count));
    QByteArray out;
    out.reserve(text.size() + count * marker.size() + 64);
    qsizetype line = 0;
    qsizetype added = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype eol = text.indexOf("\r\n", from);
        if (eol < 0)
            eol = text.size();
        out.append(text.constData() + from, eol - from);
        if (line++ % step == 0 && added < count) {
            out.append(marker);
            ++added;
        }
        out.append("\r\n");
        from = eol + 2;
    }
    out.append(cp1251::encode(u"последняя строка: ") + lastWord());
    return out;
}

} // namespace
