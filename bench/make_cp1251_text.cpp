// Writes a Windows-1251 text file with CR LF breaks: lines of about 80 characters,
// Russian prose mixed with Latin program code, and a last line with the word ФИНИШ.
// Usage: make_cp1251_text <output> [megabytes, default 200]

#include "platform/cp1251.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>

namespace {

QByteArrayList encodedWords(const char *const *words, int count)
{
    QByteArrayList out;
    for (int i = 0; i < count; ++i)
        out.append(cp1251::encode(QString::fromUtf8(words[i])));
    return out;
}

const char *const kProse[] = {
    "текст", "редактор", "строка", "файл", "окно", "Москва", "ёлка", "Україна", "пример",
    "сохранить", "открыть", "документ", "символ", "вкладка", "поиск", "замена", "и", "в",
    "на", "это", "не", "что", "как", "для", "по", "из", "за", "быстро", "медленно", "всегда",
    "иногда", "здесь", "там", "новый", "старый", "большой", "малый", "№", "«цитата»", "—",
};

const char *const kCode[] = {
    "for (int i = 0; i < count; ++i)", "total += value[i];", "if (x == nullptr) return;",
    "begin", "end;", "procedure Test(S: String);", "ShowMessage(S);", "<div class=\"row\">",
    "$name = trim($_GET['q']);", "my @list = sort keys %hash;", "color: #336699;",
    "Dim s As String", "x := y + 1;", "return result;", "while (n-- > 0) {", "}",
};

QByteArray makeLine(QRandomGenerator &random, const QByteArrayList &prose, const QByteArrayList &code)
{
    const bool isCode = random.bounded(4) == 0;
    const QByteArrayList &words = isCode ? code : prose;
    QByteArray line = isCode ? QByteArray(random.bounded(3) * 4, ' ') : QByteArray();
    const int target = 55 + random.bounded(30);
    while (line.size() < target) {
        if (!line.isEmpty() && !line.endsWith(' '))
            line += ' ';
        line += words[random.bounded(words.size())];
    }
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output> [megabytes]\n", argv[0]);
        return 2;
    }
    const qint64 target = (argc > 2 ? QByteArray(argv[2]).toLongLong() : 200) << 20;
    const QByteArrayList prose = encodedWords(kProse, int(std::size(kProse)));
    const QByteArrayList code = encodedWords(kCode, int(std::size(kCode)));
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s\n", qPrintable(file.errorString()));
        return 1;
    }
    QRandomGenerator random(1251);
    QByteArray buffer;
    qint64 written = 0;
    while (written < target) {
        buffer += makeLine(random, prose, code) + "\r\n";
        if (buffer.size() > (1 << 20)) {
            written += file.write(buffer);
            buffer.clear();
        }
    }
    buffer += cp1251::encode(QStringLiteral("последняя строка: ФИНИШ"));
    written += file.write(buffer);
    std::printf("%lld bytes\n", written);
    return 0;
}
