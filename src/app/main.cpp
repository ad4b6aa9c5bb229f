#include "app/application.h"
#include "app/single_instance.h"
#include "core/handoff.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

const QString kInstanceIdentifier = QStringLiteral("_Tavri_Lex");

// The file paths of the command line, taken before Qt removes the options it knows,
// so that a file named like a Qt option still opens. Empty arguments are skipped.
QStringList fileArguments(int argc, char **argv)
{
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const QString path = QFile::decodeName(argv[i]);
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList paths = fileArguments(argc, argv);
    const InstanceNames names = InstanceNames::forIdentifier(kInstanceIdentifier);
    InstanceLock lock;
    if (!lock.tryAcquire(names.lockPath)) {
        // A relative path means the file beside this process, not beside the running one.
        const QString list = buildHandOffList(absolutePaths(paths, QDir::currentPath()));
        if (deliverHandOff(names, lock, list) != HandOffResult::BecameFirst)
            return 0;
    }

    QApplication app(argc, argv);

    Application application(paths, runningProgramDir());
    HandOffServer server([&application](const QStringList &paths) { application.openHandedFiles(paths); });
    server.listen(names.socketPath);

    application.show();
    return app.exec();
}
