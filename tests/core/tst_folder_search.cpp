/*
 * Runs the folder search on real directory trees and checks the matches, positions and totals it
 * returns. A Python script writes the main trees with their expected results once, before the
 * tests; the remaining tests build small trees of their own. Each goes through one helper that
 * collects the delivered files in a Run, so that the files can be compared with the totals. The
 * limit, the stop flag and unreadable files are tested apart, because each ends or shortens a
 * search in its own way.
 */
#include "core/cp1251.h"
#include "core/folder_search.h"

#include <QtTest>

#include <mutex>

namespace {

// Files are kept in the order of delivery, which the tests do not rely on.
struct Run {
    FolderSearchTotals totals;
    std::vector<FileMatches> files;
};

// Without a stopFlag the search gets a local flag that nobody sets, so it runs to its end.
// Collecting takes no lock, which relies on searchFolder delivering one file at a time.
Run search(const FolderSearchQuery &query, const std::function<void(const FileMatches &)> &also = {},
           std::atomic<bool> *stopFlag = nullptr)
{
    Run run;
    std::atomic<bool> ownStop{false};
    std::atomic<bool> &stop = stopFlag ? *stopFlag : ownStop;
    run.totals = searchFolder(query, [&](FileMatches &&file) {
        // Must come before the move below, which leaves file without its contents.
        if (also)
            also(file);
        run.files.push_back(std::move(file));
    }, stop);
    return run;
}

// A failed check returns from this helper, not from the test that called it: the test is marked as
// failed but goes on with its next statement.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestFolderSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void matchesIndependentCount_data();
    void matchesIndependentCount();
    void stopsAtTheLimit();
    void stopEndsTheSearch();
    void unreadableFileIsSkipped();
    void columnsPlaceTheMatch_data();
    void columnsPlaceTheMatch();

private:
    // Filled once by initTestCase and then read by the table-driven cases; the directory is
    // removed with the test object.
    QTemporaryDir m_cases;
};

// Qt Test runs this before the other slots, and a failure here keeps them from running. The
// script's path is a macro holding a string literal, and the script gets the target directory as
// its argument.
void TestFolderSearch::initTestCase()
{
    QVERIFY(m_cases.isValid());
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(FOLDER_SEARCH_CASES), m_cases.path()});
    QVERIFY(python.waitForFinished(60000));
    // Shows the script's error output as the failure message.
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
}

void TestFolderSearch::matchesIndependentCount_data()
{
    QTest::addColumn<QString>("name");
    // Each name is also the folder that the script makes for the case, with expected.json and tree
    // inside, so the names here must match the script's exactly.
    for (const char *name : {"encodings", "encodings whole word", "encodings match case",
                             "utf-8 cut at the sample's end", "large files", "yo any case",
                             "yo whole word", "ye is not yo", "every file", "masks", "no subfolders",
                             "masks without subfolders", "line breaks", "binary", "symlink loop"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Every line with a match and the number of matches on it, against the count the case
// script made with Python's codecs; the shown text holds the match at each mark.
void TestFolderSearch::matchesIndependentCount()
{
    QFETCH(QString, name);
    QFile file(m_cases.filePath(name + QStringLiteral("/expected.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject q = expected.value(QStringLiteral("query")).toObject();

    // Fields not set here, such as the match limit, keep their defaults.
    FolderSearchQuery query;
    query.folder = m_cases.filePath(name + QStringLiteral("/tree"));
    // The query holds its text as Windows-1251 bytes, whatever the encoding of the files searched.
    query.text = cp1251::encode(q.value(QStringLiteral("text")).toString());
    query.masks = q.value(QStringLiteral("masks")).toString();
    query.wholeWord = q.value(QStringLiteral("wholeWord")).toBool();
    query.matchCase = q.value(QStringLiteral("matchCase")).toBool();
    query.subfolders = q.value(QStringLiteral("subfolders")).toBool();
    const Run run = search(query);

    QStringList found;
    qint64 matchCount = 0;
    const QString pattern = cp1251::decode(query.text);
    for (const FileMatches &fileMatches : run.files) {
        // Canonical paths resolve links and differences in spelling, so the full path and the
        // relative one are compared by the file they lead to.
        QCOMPARE(QFileInfo(fileMatches.path).canonicalFilePath(),
                 QFileInfo(query.folder + QLatin1Char('/') + fileMatches.relativePath).canonicalFilePath());
        for (const LineMatch &line : fileMatches.lines) {
            found << QStringLiteral("%1:%2:%3").arg(fileMatches.relativePath).arg(line.line).arg(line.matchCount);
            matchCount += line.matchCount;
            QVERIFY(!line.marks.isEmpty());
            // Marks are start and length within the shown text, which need not begin where the
            // file's line does.
            for (const auto &[start, length] : line.marks) {
                const QString shown = line.text.mid(start, length);
                QVERIFY2(query.matchCase ? shown == pattern : shown.toLower() == pattern.toLower(),
                         qPrintable(line.text));
            }
        }
    }
    QStringList wanted;
    for (const QJsonValue &row : expected.value(QStringLiteral("matches")).toArray()) {
        const QJsonArray r = row.toArray();
        // A row is path, line and number of matches, put in the same form as the found entries.
        wanted << QStringLiteral("%1:%2:%3").arg(r[0].toString()).arg(r[1].toInt()).arg(r[2].toInt());
    }
    // Both lists are sorted so that the order in which files are delivered does not matter.
    found.sort();
    wanted.sort();
    QCOMPARE(found, wanted);
    QCOMPARE(run.totals.matches, matchCount);
    QCOMPARE(run.totals.filesMatched, qint64(run.files.size()));
    QCOMPARE(run.totals.filesSearched, qint64(expected.value(QStringLiteral("searched")).toInt()));
    QCOMPARE(run.totals.skipped, qint64(expected.value(QStringLiteral("skipped")).toInt()));
    // A search cut short by the limit would make the comparison above meaningless.
    QVERIFY(!run.totals.limitReached);
}

void TestFolderSearch::stopsAtTheLimit()
{
    QTemporaryDir dir;
    QByteArray text;
    for (int i = 0; i < 30; ++i)
        text += "word word\n";
    for (int i = 0; i < 5; ++i)
        writeFile(dir.filePath(QStringLiteral("f%1.txt").arg(i)), text);

    FolderSearchQuery query;
    query.folder = dir.path();
    query.text = "word";
    // There are 5 * 30 * 2 = 300 matches, two on each line. An odd limit therefore has to fall
    // inside a line, whose count must be cut for the sum to be exactly 77.
    query.matchLimit = 77;
    const Run run = search(query);
    qint64 delivered = 0;
    for (const FileMatches &file : run.files) {
        for (const LineMatch &line : file.lines)
            delivered += line.matchCount;
    }
    QCOMPARE(delivered, 77);
    QCOMPARE(run.totals.matches, 77);
    QVERIFY(run.totals.limitReached);
    // Reaching the limit and being stopped by the caller are reported separately.
    QVERIFY(!run.totals.stopped);
}

void TestFolderSearch::stopEndsTheSearch()
{
    QTemporaryDir dir;
    for (int i = 0; i < 200; ++i)
        writeFile(dir.filePath(QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0'))), "word\n");
    FolderSearchQuery query;
    query.folder = dir.path();
    query.text = "word";
    // With one thread no second file can be in progress when the flag is set, which is why exactly
    // one file is expected.
    query.threads = 1;
    std::atomic<bool> stop{false};
    // The flag is set from within the first delivery. The number of files searched by then is not
    // fixed, so the test asks just for fewer than 200.
    const Run run = search(query, [&](const FileMatches &) { stop = true; }, &stop);
    QVERIFY(run.totals.stopped);
    QCOMPARE(run.files.size(), size_t(1));
    QVERIFY(run.totals.filesSearched < 200);
}

void TestFolderSearch::unreadableFileIsSkipped()
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked.txt"));
    writeFile(locked, "word\n");
    writeFile(dir.filePath(QStringLiteral("open.txt")), "word\n");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // Root can open a file without any permissions, so the attempt decides whether the test makes
    // sense.
    if (QFile(locked).open(QIODevice::ReadOnly))
        QSKIP("this user reads every file (root): no unreadable file can be made");
    FolderSearchQuery query;
    query.folder = dir.path();
    query.text = "word";
    const Run run = search(query);
    QCOMPARE(run.files.size(), size_t(1));
    QCOMPARE(run.files.front().relativePath, QStringLiteral("open.txt"));
    // The locked file counts as skipped and not as searched.
    QCOMPARE(run.totals.skipped, 1);
    QCOMPARE(run.totals.filesSearched, 1);
}

void TestFolderSearch::columnsPlaceTheMatch_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<qint64>("column");
    QTest::addColumn<qint64>("rawColumn");
    QTest::addColumn<qint64>("rawLength");

    const QString text = QStringLiteral("первая строка\r\n\tвторая: ёж и ПРИВЕТ, привет\r\n");
    // Lines and columns count from 0. On the second line the tab, "вторая", ": ", "ёж", " ", "и"
    // and " " make 1 + 6 + 2 + 2 + 1 + 1 + 1 = 14 characters before "ПРИВЕТ".
    QTest::newRow("Windows-1251") << cp1251::encode(text) << qint64(1) << qint64(14) << qint64(14) << qint64(6);
    // Nine of the 14 characters before the match are Cyrillic and take two bytes, so the raw
    // column is 14 + 9 = 23 and the six letters take 12 bytes.
    QTest::newRow("UTF-8") << text.toUtf8() << qint64(1) << qint64(14) << qint64(23) << qint64(12);
    // The mark's 3 bytes count in the raw column but not in the decoded one; "ёж и " adds 8 bytes,
    // giving 11.
    QTest::newRow("UTF-8 with mark on the first line")
        << QByteArray("\xEF\xBB\xBF") + QStringLiteral("ёж и привет, привет").toUtf8() << qint64(0) << qint64(5)
        << qint64(3 + 8) << qint64(12);
    // In UTF-16 the match has no place in the file read as Windows-1251, which is reported as
    // column -1 and length 0. The units are copied in the processor's own byte order, so the row
    // presumes a little-endian one.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE") +
                                      QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)
                               << qint64(1) << qint64(14) << qint64(-1) << qint64(0);
}

// Where the first match of a line is: in characters of the text as decoded, and in bytes
// of the file read as Windows-1251, as a document opened without converting shows it.
void TestFolderSearch::columnsPlaceTheMatch()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, line);
    QFETCH(qint64, column);
    QFETCH(qint64, rawColumn);
    QFETCH(qint64, rawLength);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.txt")), bytes);
    FolderSearchQuery query;
    query.folder = dir.path();
    query.text = cp1251::encode(u"привет");
    const Run run = search(query);
    QCOMPARE(run.files.size(), size_t(1));
    const LineMatch &match = run.files.front().lines.front();
    QCOMPARE(match.line, line);
    QCOMPARE(match.column, column);
    QCOMPARE(match.length, 6);
    QCOMPARE(match.rawColumn, rawColumn);
    QCOMPARE(match.rawLength, rawLength);
    // Both "ПРИВЕТ" and "привет" count, as the query leaves case matching at its default; the
    // column belongs to the first of them.
    QCOMPARE(match.matchCount, 2);
}

QTEST_GUILESS_MAIN(TestFolderSearch)
#include "tst_folder_search.moc"
