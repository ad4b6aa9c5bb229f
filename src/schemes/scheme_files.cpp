/*
 * Moves the colours and styles of a Scheme to and from an INI profile, with the attribute name as
 * the section name. Loading overwrites only what the file holds, so the caller must put the
 * defaults into the scheme first.
 */
#include "schemes/scheme_files.h"

#include "core/ini_profile.h"
#include "schemes/scheme.h"

namespace {

const QString kBackground = QStringLiteral("Background");
const QString kForeground = QStringLiteral("Foreground");
const QString kStyle = QStringLiteral("Style");

} // namespace

void loadSchemeFile(Scheme &scheme, const QString &path)
{
    const IniProfile profile(path);
    for (int i = 0; i < scheme.attributeCount(); ++i) {
        // A copy, so the fallback values below stay those from before the setters ran.
        const SchemeAttribute current = *scheme.attribute(i);
        const QStringList keys = profile.keys(current.Name);
        if (keys.isEmpty())
            continue;
        // Key presence is tested first, so a setter is called only for a key that the section
        // really has.
        const auto has = [&keys](const QString &key) { return keys.contains(key, Qt::CaseInsensitive); };
        if (has(kBackground))
            scheme.setBackground(i, profile.readInteger(current.Name, kBackground, current.Background));
        if (has(kForeground))
            scheme.setForeground(i, profile.readInteger(current.Name, kForeground, current.Foreground));
        if (has(kStyle))
            scheme.setStyle(i, profile.readInteger(current.Name, kStyle, current.Style));
    }
}

bool saveSchemeFile(const Scheme &scheme, const QString &path, QString *error)
{
    IniProfile profile(path);
    for (int i = 0; i < scheme.attributeCount(); ++i) {
        const SchemeAttribute &a = *scheme.attribute(i);
        profile.writeInteger(a.Name, kBackground, a.Background);
        profile.writeInteger(a.Name, kForeground, a.Foreground);
        profile.writeInteger(a.Name, kStyle, a.Style);
    }
    // The values reach the disk only here; the loop above just fills the profile.
    return profile.save(error);
}

QByteArray builtInSampleText()
{
    return QByteArrayLiteral("{*** Pascal Code}\r\nprocedure Test(S: String);\r\nbegin\r\n  ShowMessage(S);\r\nend;\r\n");
}
