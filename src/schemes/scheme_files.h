#pragma once

#include <QByteArray>
#include <QString>

class Scheme;

// Reads a scheme's colours and styles from its INI file: one section per attribute with
// the keys Background, Foreground and Style. A missing file, section or key, or a value
// that is not an integer, leaves the value as it is.
void loadSchemeFile(Scheme &scheme, const QString &path);

// Writes every attribute of the scheme into its file with profile update semantics;
// false with "Unable to write to <path>" in error when the file cannot be written.
bool saveSchemeFile(const Scheme &scheme, const QString &path, QString *error = nullptr);

// The built-in sample of the syntax page, as Test.txt holds it.
QByteArray builtInSampleText();
