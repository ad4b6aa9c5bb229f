#pragma once

#include <QString>

// The name under which a path's last component is stored on disk: the letter case of
// the directory entry when the folder holds one that matches without regard to case,
// else the component as written.
QString storedFileName(const QString &path);

// Caption of a tab for a file opened or saved under path: a space and the stored name,
// without its extension unless showExtension.
QString tabCaptionForPath(const QString &path, bool showExtension);

// Caption from a file name as it stands (used when all tabs are re-captioned).
QString tabCaptionForName(const QString &fileName, bool showExtension);
