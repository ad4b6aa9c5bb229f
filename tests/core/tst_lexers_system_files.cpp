#include "core/lexer.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>

#include <algorithm>

// The lexers over real files that Debian packages install (scripts/deps.sh installs
// them): no file may end inside a string, comment or other quoted region that a line of
// plain code after it would still be coloured as, and each set is lexed in a few seconds.
// No package ships VBScript; its lexer carries nothing from line to line.
namespace {

struct FileSet {
    const char *name;
    const LexerDefinition &(*get)();
    QStringList roots;
    QStringList nameFilters;
    // A line that leaves a region open, to show that the check sees one; empty for a
    // lexer that carries nothing from line to line.
    QByteArray opener;
    // The kinds that mark a string, comment or other quoted region.
    QList<QByteArray> openKinds;
    int minimumFiles;
};

// Where each set is found. A folder is searched with its subfolders; a * stands for any
// name in one part of a path (the machine's multiarch triplet, a version).
QList<FileSet> fileSets()
{
    return {
        {"pascal", pascalLexer, {"/usr/share/fpcsrc/*/rtl", "/usr/share/fpcsrc/*/compiler"}, {"*.pas", "*.pp", "*.inc"}, "{ a",
         {"Comment", "Preprocessor", "String"}, 1000},
        {"cpp", cppLexer,
         {"/usr/include/*.h", "/usr/include/linux", "/usr/include/asm-generic", "/usr/include/*-linux-gnu/bits",
          "/usr/include/*-linux-gnu/sys", "/usr/include/*-linux-gnu/qt6/QtCore"},
         {"*.h"}, "/* a", {"Comment", "Preprocessor", "String", "Character"}, 1000},
        {"html", htmlLexer, {"/usr/share/doc", "/usr/share/gtk-doc"}, {"*.html", "*.htm"}, "<!-- a", {"Comment", "Value"}, 50},
        {"css", cssLexer, {"/usr/share/doc", "/usr/share/javascript"}, {"*.css"}, "/* a", {"Comment", "String"}, 10},
        {"ini", iniLexer, {"/usr/share/applications", "/usr/lib/systemd/system", "/usr/share/doc"}, {"*.ini", "*.desktop", "*.service"},
         "", {"Comment", "String"}, 10},
        {"javascript", javaScriptLexer, {"/usr/share/javascript", "/usr/share/doc"}, {"*.js"}, "/* a", {"Comment", "String"}, 10},
        {"xml", xmlLexer, {"/usr/share/xml", "/usr/share/mime/packages", "/usr/share/dbus-1", "/etc/fonts", "/usr/share/doc"},
         {"*.xml", "*.xsl", "*.xsd", "*.conf", "*.svg"}, "<!-- a",
         {"Comment", "CDATA Section", "DOCTYPE Section", "Processing Instruction", "Attribute Value", "Namespace Attribute Value"}, 50},
        {"php", phpLexer, {"/usr/share/php"}, {"*.php", "*.inc"}, "<?php /* a", {"Comment", "String"}, 50},
        {"perl", perlLexer, {"/usr/share/perl", "/usr/lib/*-linux-gnu/perl", "/usr/lib/*-linux-gnu/perl-base", "/usr/share/perl5"},
         {"*.pm", "*.pl"}, "q{ a", {"Comment", "String"}, 1000},
    };
}

// The files and folders a root names, its * parts expanded.
QStringList expandRoot(const QString &root)
{
    QStringList paths{QStringLiteral("/")};
    for (const QString &part : root.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QStringList next;
        for (const QString &path : std::as_const(paths)) {
            const QDir dir(path);
            if (!part.contains(QLatin1Char('*'))) {
                if (dir.exists(part))
                    next << dir.filePath(part);
                continue;
            }
            for (const QString &name : dir.entryList({part}, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot))
                next << dir.filePath(name);
        }
        paths = next;
    }
    return paths;
}

QList<QByteArray> splitLines(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

std::string_view view(const QByteArray &line) { return {line.constData(), size_t(line.size())}; }

// Scripts in the usual bin folders whose first line runs perl.
QStringList perlScripts()
{
    QStringList out;
    for (const char *dir : {"/usr/bin", "/usr/sbin"}) {
        const QFileInfoList entries = QDir(QString::fromLatin1(dir)).entryInfoList(QDir::Files);
        for (const QFileInfo &info : entries) {
            QFile file(info.filePath());
            if (info.isSymLink() || !file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray first = file.readLine(200);
            if (first.startsWith("#!") && first.contains("perl"))
                out << info.filePath();
        }
    }
    return out;
}

QStringList filesOf(const FileSet &set)
{
    QSet<QString> seen;
    QStringList out;
    auto add = [&](const QString &path) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty() && !seen.contains(canonical)) {
            seen.insert(canonical);
            out << canonical;
        }
    };
    for (const QString &root : set.roots) {
        for (const QString &path : expandRoot(root)) {
            if (QFileInfo(path).isFile()) {
                add(path);
                continue;
            }
            QDirIterator it(path, set.nameFilters, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                add(it.next());
        }
    }
    if (QByteArray(set.name) == "perl") {
        for (const QString &script : perlScripts())
            add(script);
    }
    out.sort();
    return out;
}

class Checker {
public:
    explicit Checker(const FileSet &set) : m_lexer(set.get()), m_perl(QByteArray(set.name) == "perl")
    {
        for (size_t k = 0; k < m_lexer.kindNames.size(); ++k) {
            if (set.openKinds.contains(QByteArray(m_lexer.kindNames[k])))
                m_openKinds.insert(int(k));
        }
        m_freshProbe = probeKinds(0);
    }

    // __END__ or __DATA__ at the start of a line, alone or before a comment.
    static bool endsProgram(const QByteArray &line)
    {
        for (const char *word : {"__END__", "__DATA__"}) {
            const qsizetype size = qsizetype(strlen(word));
            if (line.startsWith(word) && (line.size() == size || !QChar::fromLatin1(line.at(size)).isLetterOrNumber()))
                return true;
        }
        return false;
    }

    // Whether a text that ends in this state leaves a region open that plain code after
    // it would be coloured as.
    bool isOpen(LexState state) const
    {
        const QList<int> kinds = probeKinds(state);
        if (kinds == m_freshProbe || std::none_of(kinds.begin(), kinds.end(), [&](int k) { return m_openKinds.contains(k); }))
            return false;
        // Perl documentation may run to the end of the file without a closing =cut.
        if (m_perl)
            return probeKinds(lex("=cut", state)) != m_freshProbe;
        return true;
    }

    // The end states of the lines of the program text: for Perl, up to __END__ or
    // __DATA__, after which comes data, not code.
    QList<LexState> endStates(const QList<QByteArray> &lines, qint64 &nsecs) const
    {
        QList<LexState> states;
        states.reserve(lines.size());
        std::vector<LexToken> tokens;
        LexState state = 0;
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray &line : lines) {
            tokens.clear();
            const LexState before = state;
            state = m_lexer.lexLine(view(line), state, tokens);
            if (m_perl && endsProgram(line) && !isOpen(before))
                break;
            states << state;
        }
        nsecs += timer.nsecsElapsed();
        return states;
    }

private:
    LexState lex(const QByteArray &line, LexState state) const
    {
        std::vector<LexToken> tokens;
        return m_lexer.lexLine(view(line), state, tokens);
    }

    // The kinds a line of plain code gets in this state; all lexers colour it the same at
    // the start of a text and after a closed region.
    QList<int> probeKinds(LexState state) const
    {
        std::vector<LexToken> tokens;
        m_lexer.lexLine("abc", state, tokens);
        QList<int> kinds;
        for (const LexToken &t : tokens)
            kinds << t.kind;
        return kinds;
    }

    const LexerDefinition &m_lexer;
    const bool m_perl;
    QSet<int> m_openKinds;
    QList<int> m_freshProbe;
};

} // namespace

class TestLexersSystemFiles : public QObject {
    Q_OBJECT
private slots:
    void noFileEndsOpen_data();
    void noFileEndsOpen();
};

void TestLexersSystemFiles::noFileEndsOpen_data()
{
    QTest::addColumn<int>("index");
    const QList<FileSet> sets = fileSets();
    for (qsizetype i = 0; i < sets.size(); ++i)
        QTest::newRow(sets[i].name) << int(i);
}

void TestLexersSystemFiles::noFileEndsOpen()
{
    QFETCH(int, index);
    const QList<FileSet> sets = fileSets();
    const FileSet &set = sets[index];
    qint64 nsecs = 0;
    const Checker checker(set);
    if (!set.opener.isEmpty())
        QVERIFY(checker.isOpen(checker.endStates({set.opener}, nsecs).last()));
    const QStringList files = filesOf(set);
    QVERIFY2(files.size() >= set.minimumFiles,
             qPrintable(QStringLiteral("%1 files found, %2 expected: is scripts/deps.sh run?").arg(files.size()).arg(set.minimumFiles)));

    qint64 bytes = 0;
    QStringList open;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        bytes += text.size();
        const QList<QByteArray> lines = splitLines(text);
        const QList<LexState> states = checker.endStates(lines, nsecs);
        if (states.isEmpty() || !checker.isOpen(states.last()))
            continue;
        // The region that runs to the end starts after the last line that closed.
        qsizetype from = states.size();
        while (from > 0 && checker.isOpen(states[from - 1]))
            --from;
        open << QStringLiteral("%1: open from line %2 of %3").arg(path).arg(from + 1).arg(states.size());
    }
    const double seconds = double(nsecs) / 1e9;
    qInfo("%s: %lld files, %.1f MB, lexed in %.2f s, %lld ending open", set.name, qlonglong(files.size()), double(bytes) / 1e6,
          seconds, qlonglong(open.size()));
    QVERIFY2(open.isEmpty(), qPrintable(open.mid(0, 30).join(QLatin1Char('\n'))));
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
    // A loose bound that only a lexer gone quadratic on some real line exceeds.
    QVERIFY2(seconds < 10.0, qPrintable(QStringLiteral("%1 s").arg(seconds)));
#endif
}

QTEST_GUILESS_MAIN(TestLexersSystemFiles)
#include "tst_lexers_system_files.moc"
