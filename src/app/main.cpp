#include "app/app_setup.h"
#include "app/handoff.h"
#include "app/note_form.h"
#include "app/single_instance.h"
#include "schemes/data_module.h"
#include "schemes/form2.h"
#include "settings/form3.h"
#include "ui/about_form.h"
#include "ui/splash_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <memory>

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
    setUpApplication(app);

    auto noteForm = std::make_unique<TNoteForm>(paths);
    auto form2 = std::make_unique<TForm2>(noteForm.get());
    auto form3 = std::make_unique<TForm3>(noteForm.get());
    auto aboutForm = std::make_unique<TAboutForm>(noteForm.get());
    auto data = std::make_unique<TData>();
    // The splash screen is destroyed at the end of the first showing.
    new TForm6;

    HandOffServer server([&noteForm](const QString &list) { noteForm->receiveHandOff(list); });
    server.listen(names.socketPath);

    noteForm->show();
    const int code = app.exec();

    // Reverse order of creation: the options dialog stores the window state while the
    // main window still exists.
    data.reset();
    aboutForm.reset();
    form3.reset();
    form2.reset();
    noteForm.reset();
    return code;
}
