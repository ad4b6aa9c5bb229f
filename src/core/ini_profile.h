#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Reads an integer the way profile values are read: decimal with an optional minus
// sign, hexadecimal after "$", or after "0x"/"0X" when more follows; hexadecimal takes
// up to 32 bits and wraps to a signed value. Anything else gives nullopt.
std::optional<int> parseProfileInteger(QByteArrayView text);

// An INI (profile) file in memory with Windows update semantics. Section and key names
// match without regard to letter case; writing a key rewrites its line where it stands,
// appends a missing key to the end of its section and a missing section to the end of
// the file, with CR LF line ends; every other line keeps its bytes.
class IniProfile {
public:
    // Reads path; a missing file is an empty profile.
    explicit IniProfile(const QString &path);

    const QString &path() const { return m_path; }

    // Names of the keys of the first section called section, in file order; empty when
    // the section is missing or holds no keys. Comments and blank lines are no keys.
    QStringList keys(const QString &section) const;
    // The value of a key, blanks around it and one pair of enclosing quotes removed.
    std::optional<QByteArray> value(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &fallback) const;
    // fallback when the key is missing or its value is not an integer.
    int readInteger(const QString &section, const QString &key, int fallback) const;

    // Changes the text in memory; save() writes it.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

    // Writes the whole file in one replacement (the folder is never created). False, with
    // "Unable to write to <path>" in error, when it cannot be written, or when the file
    // exists but could not be read, so that its contents are never thrown away.
    bool save(QString *error = nullptr) const;

    QByteArray bytes() const;

private:
    struct Line {
        QByteArray text;  // without its line break
        QByteArray brk;   // "\r\n", "\n", "\r", or empty at the end of the file
    };
    enum class Kind { Blank, Comment, Section, Key };
    struct Parsed {
        Kind kind;
        QByteArray name;
        QByteArray value;
    };

    static Parsed parse(const QByteArray &text);
    static bool sameName(QByteArrayView a, QByteArrayView b);
    // Index of the header of the first section called name, or -1.
    int findSection(QByteArrayView name) const;
    // One past the last line of the section whose header is at header.
    int sectionEnd(int header) const;
    int findKey(int header, QByteArrayView key) const;
    void insertLine(int at, const QByteArray &text);

    QString m_path;
    std::vector<Line> m_lines;
    bool m_unreadable = false;
};
