// Times search and replace on a large generated Windows-1251 text: the line matcher
// alone over every line, then replace-all of a frequent word in a live editor.
// Usage: bench_search [megabytes=200] [--matcher-only]

#include "platform/cp1251.h"
#include "platform/editor.h"
#include "platform/search_engine.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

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

double benchMatcher(const QByteArray &text, QByteArrayView word, bool matchCase, bool wholeWord, qsizetype *matches)
{
    QElapsedTimer timer;
    timer.start();
    LineMatcher matcher(word, matchCase, wholeWord);
    QList<qsizetype> starts;
    *matches = 0;
    const char *data = text.constData();
    const char *end = data + text.size();
    while (data < end) {
        const char *eol = static_cast<const char *>(std::memchr(data, '\r', size_t(end - data)));
        const qsizetype length = (eol ? eol : end) - data;
        matcher.setLine(QByteArrayView(data, length));
        matcher.findAll(0, length, starts);
        *matches += starts.size();
        data += length + 2;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

void runMatcher(const QByteArray &text, double megabytes)
{
    const QByteArray word = cp1251::encode(u"ТЕКСТ");
    struct Case {
        const char *name;
        bool matchCase;
        bool wholeWord;
    };
    for (const Case &c : {Case{"fold", false, false}, Case{"match case", true, false}, Case{"fold, whole word", false, true}}) {
        qsizetype matches = 0;
        const double seconds = benchMatcher(text, word, c.matchCase, c.wholeWord, &matches);
        std::printf("matcher %-18s %10lld matches  %7.3f s  %8.1f MB/s\n", c.name, static_cast<long long>(matches),
                    seconds, megabytes / seconds);
    }
}

void runEditor(const QByteArray &text)
{
    TextEditor editor;
    editor.resize(800, 600);
    editor.show();
    QElapsedTimer timer;
    timer.start();
    editor.setTextBytes(text);
    std::printf("editor  load                                  %7.3f s\n", double(timer.nsecsElapsed()) / 1e9);

    const struct {
        const char *name;
        const char16_t *find;
        const char16_t *replacement;
    } replaceCases[] = {{"frequent", u"текст", u"документ"}, {"rare", u"поиск", u"находка"}};
    for (const auto &c : replaceCases) {
        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
        timer.restart();
        const int replaced = editor.searchReplace(cp1251::encode(c.find), cp1251::encode(c.replacement), SearchFlag::ReplaceAll);
        QApplication::processEvents();
        std::printf("editor  replace all, %-8s %8d replaced %7.3f s\n", c.name, replaced, double(timer.nsecsElapsed()) / 1e9);

        timer.restart();
        editor.undo();
        QApplication::processEvents();
        std::printf("editor  undo                                  %7.3f s\n", double(timer.nsecsElapsed()) / 1e9);
    }

    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    timer.restart();
    const int found = editor.searchReplace(cp1251::encode(u"нет такого"), {}, SearchFlag::Backwards);
    std::printf("editor  find, no match %10d found    %7.3f s\n", found, double(timer.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const double megabytes = args.size() > 1 && args[1].toDouble() > 0 ? args[1].toDouble() : 200.0;

    const QByteArray text = generateText(qsizetype(megabytes * 1024 * 1024));
    std::printf("text: %.0f MB\n", megabytes);
    runMatcher(text, megabytes);
    if (!args.contains(QStringLiteral("--matcher-only")))
        runEditor(text);
    return 0;
}
