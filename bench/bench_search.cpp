// Times search and replace on a large generated Windows-1251 text: the text finder
// alone over the whole text as UTF-8, then replace-all of a frequent word in a live editor, then
// find next to the last line and replace-all of a word with 1 000 000 occurrences (in
// 200 MB) in the editor against a plain loop doing the same on a std::string of the
// same bytes.
// Usage: bench_search [megabytes=200] [markers=1000000] [--finder-only]
// markers: occurrences of the replaced word per 200 MB.

#include "core/cp1251.h"
#include "core/search_engine.h"
#include "editor/editor.h"

#include "generated_text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

double seconds(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e9; }

void printComparison(const char *name, qsizetype editorResult, double editorSeconds, qsizetype plainResult,
                     double plainSeconds)
{
    std::printf("%-32s editor %9lld in %7.3f s | plain loop %9lld in %7.3f s | ratio %6.1f\n", name,
                static_cast<long long>(editorResult), editorSeconds, static_cast<long long>(plainResult),
                plainSeconds, editorSeconds / plainSeconds);
}

// Counts the paint events one widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Plain loops on a std::string of the same bytes as the editor's text.
struct PlainText {
    std::string bytes;

    // Position of the first exact match, as std::string::find finds it.
    qsizetype findExact(const QByteArray &word) const
    {
        const size_t pos = bytes.find(word.constData(), 0, size_t(word.size()));
        return pos == std::string::npos ? -1 : qsizetype(pos);
    }

    // Position of the first match ignoring case (Windows-1251 case pairs), comparing a
    // folded byte at every position.
    qsizetype findFolded(const QByteArray &word) const
    {
        std::array<std::uint8_t, 256> fold{};
        for (int b = 0; b < 256; ++b)
            fold[b] = cp1251::toLower(std::uint8_t(b));
        const auto *text = reinterpret_cast<const std::uint8_t *>(bytes.data());
        const auto *w = reinterpret_cast<const std::uint8_t *>(word.constData());
        const size_t n = bytes.size();
        const size_t m = size_t(word.size());
        const std::uint8_t first = fold[w[0]];
        for (size_t i = 0; i + m <= n; ++i) {
            if (fold[text[i]] != first)
                continue;
            size_t k = 1;
            while (k < m && fold[text[i + k]] == fold[w[k]])
                ++k;
            if (k == m)
                return qsizetype(i);
        }
        return -1;
    }

    // Replaces every exact match into a new string; returns the number replaced.
    qsizetype replaceAll(const QByteArray &word, const QByteArray &replacement, std::string *out) const
    {
        out->clear();
        out->reserve(bytes.size() + bytes.size() / 8);
        qsizetype count = 0;
        size_t from = 0;
        for (;;) {
            const size_t pos = bytes.find(word.constData(), from, size_t(word.size()));
            if (pos == std::string::npos)
                break;
            out->append(bytes, from, pos - from);
            out->append(replacement.constData(), size_t(replacement.size()));
            from = pos + size_t(word.size());
            ++count;
        }
        out->append(bytes, from, std::string::npos);
        return count;
    }
};

double benchFinder(const QByteArray &utf8, QByteArrayView word, bool matchCase, bool wholeWord, qsizetype *matches)
{
    QElapsedTimer timer;
    timer.start();
    TextFinder finder(word, matchCase, wholeWord);
    const TextRuns text{utf8.constData(), utf8.size(), nullptr, 0};
    finder.chooseAnchor(text, 0);
    std::vector<qint64> starts;
    finder.findAll(text, 0, text.size(), starts);
    *matches = qsizetype(starts.size());
    return double(timer.nsecsElapsed()) / 1e9;
}

void runFinder(const QByteArray &text, double megabytes)
{
    const QByteArray utf8 = cp1251::toUtf8(text);
    const QByteArray word = cp1251::encode(u"ТЕКСТ");
    struct Case {
        const char *name;
        bool matchCase;
        bool wholeWord;
    };
    for (const Case &c : {Case{"fold", false, false}, Case{"match case", true, false}, Case{"fold, whole word", false, true}}) {
        qsizetype matches = 0;
        const double seconds = benchFinder(utf8, word, c.matchCase, c.wholeWord, &matches);
        std::printf("finder  %-18s %10lld matches  %7.3f s  %8.1f MB/s\n", c.name, static_cast<long long>(matches),
                    seconds, megabytes / seconds);
    }
}

void runEditor(const QByteArray &text)
{
    const PlainText plain{std::string(text.constData(), size_t(text.size()))};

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

    // Find next from the top to the last line: the editor's caret line against the
    // position a plain loop finds.
    const QByteArray last = lastWord();
    for (const bool matchCase : {true, false}) {
        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
        timer.restart();
        editor.searchReplace(last, {}, matchCase ? SearchFlags(SearchFlag::MatchCase) : SearchFlags());
        const double editorSeconds = seconds(timer);
        const int caretLine = editor.caretLine();
        timer.restart();
        const qsizetype pos = matchCase ? plain.findExact(last) : plain.findFolded(cp1251::toLower(last));
        const double plainSeconds = seconds(timer);
        const qsizetype plainLine = pos < 0 ? 0 : qsizetype(std::count(plain.bytes.begin(), plain.bytes.begin() + pos, '\n')) + 1;
        printComparison(matchCase ? "find next, match case (line)" : "find next, ignore case (line)", caretLine,
                        editorSeconds, plainLine, plainSeconds);
    }

    // Replace-all of the marker word: one undo step and one repaint expected.
    const QByteArray replacement = cp1251::encode(u"подстановка");
    const qint64 bytesBefore = editor.byteSize();
    PaintCounter counter(editor.viewport());
    QApplication::processEvents();
    counter.paints = 0;
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
    timer.restart();
    const int replaced = editor.searchReplace(markerWord(), replacement, SearchFlag::ReplaceAll | SearchFlag::MatchCase);
    QApplication::processEvents();
    const double editorSeconds = seconds(timer);
    const int paints = counter.paints;
    std::string out;
    timer.restart();
    const qsizetype plainReplaced = plain.replaceAll(markerWord(), replacement, &out);
    const double plainSeconds = seconds(timer);
    printComparison("replace all, match case (count)", replaced, editorSeconds, plainReplaced, plainSeconds);
    const qint64 bytesAfter = editor.byteSize();
    editor.undo();
    std::printf("replace all: %d repaint(s); size %lld -> %lld (plain loop %lld), one undo step back to %lld bytes, "
                "undo left: %s\n",
                paints, static_cast<long long>(bytesBefore), static_cast<long long>(bytesAfter),
                static_cast<long long>(out.size()), static_cast<long long>(editor.byteSize()),
                editor.canUndo() ? "yes" : "no");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const double megabytes = args.size() > 1 && args[1].toDouble() > 0 ? args[1].toDouble() : 200.0;

    const qsizetype bytes = qsizetype(megabytes * 1024 * 1024);
    // 1 000 000 marker words in 200 MB unless told otherwise, as many per megabyte in
    // other sizes.
    const double per200 = args.size() > 2 && args[2].toDouble() > 0 ? args[2].toDouble() : 1000000.0;
    const qsizetype markers = qsizetype(per200 * megabytes / 200);
    const QByteArray text = addMarkers(generateText(bytes - markers * (markerWord().size() + 1)), markers);
    std::printf("text: %.0f MB\n", megabytes);
    runFinder(text, megabytes);
    if (!args.contains(QStringLiteral("--finder-only")))
        runEditor(text);
    return 0;
}
