// Writes the default Highlighters folder: the ten scheme files with the built-in
// values, and the built-in sample as Test.txt. Usage: make_highlighters <folder>
#include "schemes/scheme_files.h"
#include "schemes/scheme_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_highlighters <folder>\n");
        return 2;
    }
    QString folder = QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1]));
    if (!folder.endsWith(u'/'))
        folder += u'/';
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // Start from no files, so that the list keeps its built-in values.
    for (const SchemeDefinition &row : schemeDefinitions())
        QFile::remove(folder + QString::fromLatin1(row.componentName) + QStringLiteral(".ini"));
    const SchemeRegistry data(folder);
    QString error;
    if (!data.save(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QSaveFile sample(folder + QStringLiteral("Test.txt"));
    const QByteArray text = builtInSampleText();
    if (!sample.open(QIODevice::WriteOnly) || sample.write(text) != text.size() || !sample.commit()) {
        std::fprintf(stderr, "cannot write %sTest.txt\n", qPrintable(folder));
        return 1;
    }
    return 0;
}
