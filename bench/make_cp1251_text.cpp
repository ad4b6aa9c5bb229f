// Writes a Windows-1251 text file with CR LF breaks, of one of three kinds:
//   text   lines of about 80 characters, Russian prose mixed with Latin program code,
//          and a last line with the word ФИНИШ;
//   ascii  the same with English prose, every byte below 0x80;
//   c      C functions with Russian comments and strings.
// Usage: make_cp1251_text <output> [megabytes, default 200] [text|ascii|c, default text]

#include "core/cp1251.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>

namespace {

// The tables hold UTF-8 literals. Encoding them once, before the generating loop, leaves that loop
// only bytes to copy and makes size() count one byte per character.
QByteArrayList encodedWords(const char *const *words, int count)
{
    QByteArrayList out;
    for (int i = 0; i < count; ++i)
        out.append(cp1251::encode(QString::fromUtf8(words[i])));
    return out;
}

// The letters ё and ї, the number sign, the angle quotes and the dash lie outside the 0xC0 to 0xFF
// block of Windows-1251, so the text has more high bytes than the plain Russian letters.
const char *const kProse[] = {
    "текст", "редактор", "строка", "файл", "окно", "Москва", "ёлка", "Україна", "пример",
    "сохранить", "открыть", "документ", "символ", "вкладка", "поиск", "замена", "и", "в",
    "на", "это", "не", "что", "как", "для", "по", "из", "за", "быстро", "медленно", "всегда",
    "иногда", "здесь", "там", "новый", "старый", "большой", "малый", "№", "«цитата»", "—",
};

// Follows kProse entry for entry, in ASCII alone.
const char *const kEnglish[] = {
    "text", "editor", "line", "file", "window", "London", "tree", "Wales", "example",
    "save", "open", "document", "character", "tab", "search", "replace", "and", "in",
    "on", "this", "not", "what", "how", "for", "by", "from", "behind", "quickly", "slowly",
    "always", "sometimes", "here", "there", "new", "old", "large", "small", "No.", "\"quote\"", "-",
};

// Must stay ASCII, since the ascii kind draws from it too.
const char *const kCode[] = {
    "for (int i = 0; i < count; ++i)", "total += value[i];", "if (x == nullptr) return;",
    "begin", "end;", "procedure Test(S: String);", "ShowMessage(S);", "<div class=\"row\">",
    "$name = trim($_GET['q']);", "my @list = sort keys %hash;", "color: #336699;",
    "Dim s As String", "x := y + 1;", "return result;", "while (n-- > 0) {", "}",
};

// Fills one line with whole pieces drawn at random, repeats allowed, and leaves the line break to
// the caller. About one line in four is code.
QByteArray makeLine(QRandomGenerator &random, const QByteArrayList &prose, const QByteArrayList &code)
{
    const bool isCode = random.bounded(4) == 0;
    const QByteArrayList &words = isCode ? code : prose;
    QByteArray line = isCode ? QByteArray(random.bounded(3) * 4, ' ') : QByteArray();
    // From 55 to 84, the length at which adding stops rather than a maximum: 59 bytes against a
    // target of 60 still take a space and an eight-letter word, giving 68.
    const int target = 55 + random.bounded(30);
    while (line.size() < target) {
        // Indentation already ends in a space, so the first piece of a code line gets no extra
        // one.
        if (!line.isEmpty() && !line.endsWith(' '))
            line += ' ';
        line += words[random.bounded(words.size())];
    }
    return line;
}

// One C function of a few lines, its names numbered so that no two are alike.
QByteArray makeFunction(QRandomGenerator &random, qint64 number)
{
    const QByteArray n = QByteArray::number(number);
    // Drawn in a statement of its own, so it precedes the draw of the constant below.
    const QByteArray loop = random.bounded(2) ? "    for (int i = 0; i < n; ++i)\r\n" : "    while (n-- > 0)\r\n";
    // arg() is applied to the first literal alone, so the %d of the printf line reaches the file
    // as written.
    return cp1251::encode(QStringLiteral("/* Подсчёт суммы, шаг %1 */\r\n").arg(number))
        + "static int sum" + n + "(const int *a, int n)\r\n{\r\n"
        + cp1251::encode(QStringLiteral("    int s = 0; // накопитель\r\n")) + loop
        + "        s += a[n] * 0x" + QByteArray::number(random.bounded(4096), 16) + " + 1.5e3;\r\n"
        + cp1251::encode(QStringLiteral("    printf(\"итог %d\\n\", s);\r\n")) + "    return s;\r\n}\r\n\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output> [megabytes]\n", argv[0]);
        return 2;
    }
    // Megabytes to bytes: 200 << 20 is 209715200. Text that is not a number converts to 0, which
    // skips the loop below.
    const qint64 target = (argc > 2 ? QByteArray(argv[2]).toLongLong() : 200) << 20;
    const QByteArray kind = argc > 3 ? QByteArray(argv[3]) : QByteArray("text");
    // Checked before the output is opened, because opening for writing alone truncates an existing
    // file.
    if (kind != "text" && kind != "ascii" && kind != "c") {
        std::fprintf(stderr, "unknown kind %s: text, ascii or c\n", argv[3]);
        return 2;
    }
    const QByteArrayList prose = kind == "ascii" ? encodedWords(kEnglish, int(std::size(kEnglish)))
                                                 : encodedWords(kProse, int(std::size(kProse)));
    const QByteArrayList code = encodedWords(kCode, int(std::size(kCode)));
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s\n", qPrintable(file.errorString()));
        return 1;
    }
    // The fixed seed makes runs with the same arguments repeat the same text.
    QRandomGenerator random(1251);
    QByteArray buffer;
    qint64 written = 0;
    qint64 functions = 0;
    // Only flushed bytes count, and a flush needs more than 1 MiB, so the file ends slightly above
    // the size asked for.
    while (written < target) {
        // A function brings its own line breaks; a line does not.
        buffer += kind == "c" ? makeFunction(random, ++functions) : makeLine(random, prose, code) + "\r\n";
        if (buffer.size() > (1 << 20)) {
            written += file.write(buffer);
            buffer.clear();
        }
    }
    // For a positive target the buffer is empty here, as the loop ends only after a flush. The
    // closing line has no break after it.
    if (kind == "text")
        buffer += cp1251::encode(QStringLiteral("последняя строка: ФИНИШ"));
    else if (kind == "ascii")
        buffer += "last line: FINISH";
    written += file.write(buffer);
    std::printf("%lld bytes\n", written);
    return 0;
}
