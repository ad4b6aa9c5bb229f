// A mapped file reads as the file; one cut short while mapped reads as zeros past its new
// end (where a plain mapping would end the process) and says it was lost; a bus error
// that is no read of such a mapping still ends the process.
#include "core/mapped_file.h"

#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 23);
    return bytes;
}

int writeFile(const QString &path, const QByteArray &bytes)
{
    const int fd = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0 && write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

class TestMappedFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsAsTheFile_data();
    void readsAsTheFile();
    void filesTakeTurnsInTheRegion();
    void cutShortWhileMapped_data();
    void cutShortWhileMapped();
    void otherBusErrorsStillEndTheProcess();
};

// Before the first mapping installs its handler: the test framework's crash report
// would otherwise run in the child that is meant to end by a bus error.
void TestMappedFile::initTestCase()
{
    signal(SIGBUS, SIG_DFL);
}

void TestMappedFile::readsAsTheFile_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("readAhead");
    const qint64 page = sysconf(_SC_PAGESIZE);
    QTest::newRow("one byte") << qint64(1) << true;
    QTest::newRow("one page") << page << true;
    QTest::newRow("pages and a part, read ahead") << 5 * page + 17 << true;
    QTest::newRow("pages and a part, paged in") << 5 * page + 17 << false;
}

void TestMappedFile::readsAsTheFile()
{
    QFETCH(qint64, size);
    QFETCH(bool, readAhead);
    QTemporaryDir dir;
    const QByteArray bytes = pattern(size);
    const int fd = writeFile(dir.filePath(QStringLiteral("f")), bytes);
    QVERIFY(fd >= 0);
    MappedFile file;
    QVERIFY(file.map(fd, size, readAhead));
    close(fd);
    QCOMPARE(file.size(), size);
    QCOMPARE(QByteArray(file.data(), size), bytes);
    QVERIFY(!file.lost());
    file.unmap();
    QCOMPARE(file.data(), nullptr);
}

// Files follow one another in the region until it is full, then a new region begins; a
// file larger than the region is mapped by itself. Each reads as its file.
void TestMappedFile::filesTakeTurnsInTheRegion()
{
    QTemporaryDir dir;
    const qint64 page = sysconf(_SC_PAGESIZE);
    MappedFile file(4 * page);
    const char *previousEnd = nullptr;
    const QList<qint64> sizes = {page, 2 * page - 3, 2 * page, 5 * page, 1};
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const qint64 size = sizes[i];
        QByteArray bytes = pattern(size);
        bytes[0] = char('A' + i);
        const int fd = writeFile(dir.filePath(QString::number(i)), bytes);
        QVERIFY(fd >= 0);
        QVERIFY(file.map(fd, size, true));
        close(fd);
        QCOMPARE(QByteArray(file.data(), size), bytes);
        if (i == 1)
            QCOMPARE(file.data(), previousEnd);  // right after the first
        if (i == 2)
            QVERIFY(file.data() != previousEnd);  // no room left: a new region
        previousEnd = file.data() + (size + page - 1) / page * page;
        file.unmap();
    }
}

void TestMappedFile::cutShortWhileMapped_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("cutTo");
    QTest::addColumn<bool>("lost");
    const qint64 page = sysconf(_SC_PAGESIZE);
    QTest::newRow("to nothing") << 4 * page << qint64(0) << true;
    QTest::newRow("to half") << 4 * page << 2 * page << true;
    QTest::newRow("into the last page") << 4 * page << 3 * page + 5 << false;
    QTest::newRow("to a part of a page") << 4 * page + 100 << page + 1 << true;
}

// Pages wholly past the new end are lost; the tail of the new last page is cleared by
// the system, which is no fault.
void TestMappedFile::cutShortWhileMapped()
{
    QFETCH(qint64, size);
    QFETCH(qint64, cutTo);
    QFETCH(bool, lost);
    QTemporaryDir dir;
    const QByteArray bytes = pattern(size);
    const int fd = writeFile(dir.filePath(QStringLiteral("f")), bytes);
    QVERIFY(fd >= 0);
    MappedFile file;
    QVERIFY(file.map(fd, size, true));
    QCOMPARE(ftruncate(fd, cutTo), 0);
    close(fd);
    const QByteArray seen(file.data(), size);
    QCOMPARE(seen.first(cutTo), bytes.first(cutTo));
    QCOMPARE(seen.sliced(cutTo), QByteArray(size - cutTo, '\0'));
    QCOMPARE(file.lost(), lost);
}

void TestMappedFile::otherBusErrorsStillEndTheProcess()
{
    QTemporaryDir dir;
    const qint64 page = sysconf(_SC_PAGESIZE);
    // The handler is installed by a first mapping.
    const int first = writeFile(dir.filePath(QStringLiteral("first")), pattern(page));
    QVERIFY(first >= 0);
    MappedFile file;
    QVERIFY(file.map(first, page, true));
    close(first);
    const int fd = writeFile(dir.filePath(QStringLiteral("plain")), pattern(4 * page));
    QVERIFY(fd >= 0);
    const pid_t child = fork();
    if (child == 0) {
        // A mapping of its own, cut short and read past the new end.
        void *plain = mmap(nullptr, size_t(4 * page), PROT_READ, MAP_PRIVATE, fd, 0);
        if (plain == MAP_FAILED || ftruncate(fd, 0) != 0)
            _exit(2);
        volatile char c = static_cast<const char *>(plain)[2 * page];
        (void)c;
        _exit(0);
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    close(fd);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGBUS);
}

QTEST_GUILESS_MAIN(TestMappedFile)
#include "tst_mapped_file.moc"
