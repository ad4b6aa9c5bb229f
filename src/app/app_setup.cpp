#include "app/app_setup.h"

#include "ui/artwork.h"
#include "ui/pictures.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void setUpApplication(QApplication &app)
{
    // Once for the application object, however many windows tests build on it.
    if (app.property("tavrilexSetUp").toBool())
        return;
    app.setProperty("tavrilexSetUp", true);
    initResources();
    QGuiApplication::setDesktopFileName(QStringLiteral("tavrilex"));
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(logoPicture(side));
    QApplication::setWindowIcon(icon);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);

    // The interface font of every window: the 8-point sans face the windows are laid out
    // for (11 pixels high on a 96 dpi screen).
    QFont interfaceFont(QStringLiteral("Liberation Sans"));
    interfaceFont.setPixelSize(11);
    QApplication::setFont(interfaceFont);

    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    for (const char *face : {"Arial", "MS Sans Serif", "Tahoma", "Verdana"})
        QFont::insertSubstitutions(QString::fromLatin1(face), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}
