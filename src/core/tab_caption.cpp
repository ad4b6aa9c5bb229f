/*
 * Builds captions by cutting a path to its last component, then adding the space and dropping the
 * extension on request. Only the path variant looks at the disk for the stored spelling.
 */
#include "core/tab_caption.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {

QString lastComponent(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString captionFromName(QString name, bool showExtension)
{
    if (!showExtension) {
        // The last dot decides: "a.tar.gz" becomes " a.tar", and ".profile" leaves just the space.
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot >= 0)
            name.truncate(dot);
    }
    return u' ' + name;
}

} // namespace

QString storedFileName(const QString &path)
{
    const QString name = lastComponent(path);
    const QFileInfo info(path);
    if (name.isEmpty() || !info.exists())
        return name;
    QString folded;
    QDirIterator it(info.absolutePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString entry = it.fileName();
        if (entry == name)
            return name;
        // The first match apart from case is only a fallback; the listing goes on, since an exact
        // entry may still follow.
        if (folded.isEmpty() && entry.compare(name, Qt::CaseInsensitive) == 0)
            folded = entry;
    }
    return folded.isEmpty() ? name : folded;
}

QString tabCaptionForPath(const QString &path, bool showExtension)
{
    return captionFromName(storedFileName(path), showExtension);
}

QString tabCaptionForName(const QString &fileName, bool showExtension)
{
    return captionFromName(lastComponent(fileName), showExtension);
}
