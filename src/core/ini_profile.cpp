/*
 * Keeps an INI file as a list of lines with their own breaks and parses lines anew at each lookup,
 * with no index to keep in step. The constructor splits the file; lookups find a header with
 * findSection and scan up to sectionEnd; writeString changes or inserts single lines. Names and
 * values are converted to and from Windows-1251 at the public methods, so the stored lines stay
 * bytes. Edits reach the disk only through save, which writes what bytes joins together.
 */
#include "core/ini_profile.h"

#include "core/cp1251.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray trimBlanks(QByteArrayView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.sliced(from, to - from).toByteArray();
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Gives the 32-bit pattern as a signed int: "FFFFFFFF" becomes -1 and "80000000" the lowest int.
std::optional<int> parseHex(QByteArrayView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const char c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + quint64(d);
        // Checked after each digit, so value stays far from the 64-bit limit however long the text
        // is; leading zeros do no harm.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return int(quint32(value));
}

std::optional<int> parseDecimal(QByteArrayView text)
{
    const bool negative = !text.isEmpty() && text[0] == '-';
    const QByteArrayView digits = negative ? text.sliced(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The magnitude may reach 2147483648 because "-2147483648" is valid; the check after the
        // sign is applied refuses the same digits without a minus.
        if (value > 2147483648ll)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > 2147483647ll)
        return std::nullopt;
    return int(value);
}

} // namespace

std::optional<int> parseProfileInteger(QByteArrayView text)
{
    if (text.startsWith('$'))
        return parseHex(text.sliced(1));
    // A bare "0x" goes on to parseDecimal, which refuses the x.
    if (text.size() > 2 && (text.startsWith("0x") || text.startsWith("0X")))
        return parseHex(text.sliced(2));
    return parseDecimal(text);
}

IniProfile::IniProfile(const QString &path)
    : m_path(path)
{
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Tells an existing file that would not open from a missing one: both give an empty
        // profile, but save refuses to write over this one.
        m_unreadable = true;
        return;
    }
    const QByteArray all = file.readAll();
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != '\r' && all[end] != '\n')
            ++end;
        // A break is one CR, one LF or CR LF. "a\n\rb" therefore holds three lines, the middle one
        // empty. A break at the very end of the file adds no empty line after it.
        qsizetype next = end;
        if (next < all.size() && all[next] == '\r')
            ++next;
        if (next < all.size() && all[next] == '\n')
            ++next;
        m_lines.push_back({all.sliced(start, end - start), all.sliced(end, next - end)});
        start = next;
    }
}

IniProfile::Parsed IniProfile::parse(const QByteArray &text)
{
    const QByteArray line = trimBlanks(text);
    if (line.isEmpty())
        return {Kind::Blank, {}, {}};
    if (line.startsWith(';'))
        return {Kind::Comment, {}, {}};
    if (line.startsWith('[')) {
        const qsizetype close = line.indexOf(']');
        // Without a "]" the name runs to the end of the line, so "[Main" and "[Main] x" both name
        // Main.
        const qsizetype end = close < 0 ? line.size() : close;
        return {Kind::Section, trimBlanks(QByteArrayView(line).sliced(1, end - 1)), {}};
    }
    const qsizetype equals = line.indexOf('=');
    // A line without "=" is a key with an empty value, which value() returns as empty bytes and
    // not as nullopt.
    if (equals < 0)
        return {Kind::Key, line, {}};
    QByteArray value = trimBlanks(QByteArrayView(line).sliced(equals + 1));
    // Two characters are needed so that a lone quote is not taken as its own partner. Blanks
    // inside the quotes survive, as the trimming is done before.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return {Kind::Key, trimBlanks(QByteArrayView(line).first(equals)), value};
}

bool IniProfile::sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (cp1251::toLower(std::uint8_t(a[i])) != cp1251::toLower(std::uint8_t(b[i])))
            return false;
    }
    return true;
}

int IniProfile::findSection(QByteArrayView name) const
{
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const Parsed p = parse(m_lines[i].text);
        if (p.kind == Kind::Section && sameName(p.name, name))
            return i;
    }
    return -1;
}

int IniProfile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < int(m_lines.size()) && parse(m_lines[i].text).kind != Kind::Section)
        ++i;
    return i;
}

// The first of several equal keys wins, for reading and for writing alike.
int IniProfile::findKey(int header, QByteArrayView key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Parsed p = parse(m_lines[i].text);
        if (p.kind == Kind::Key && sameName(p.name, key))
            return i;
    }
    return -1;
}

QStringList IniProfile::keys(const QString &section) const
{
    QStringList names;
    const int header = findSection(cp1251::encode(section));
    if (header < 0)
        return names;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Parsed p = parse(m_lines[i].text);
        // A line such as "=5" parses as a key with an empty name and is left out; a key written
        // twice is listed twice.
        if (p.kind == Kind::Key && !p.name.isEmpty())
            names.append(cp1251::decode(p.name));
    }
    return names;
}

std::optional<QByteArray> IniProfile::value(const QString &section, const QString &key) const
{
    const int header = findSection(cp1251::encode(section));
    // findKey must not get -1: it would take the lines before the first header for a section.
    const int line = header < 0 ? -1 : findKey(header, cp1251::encode(key));
    if (line < 0)
        return std::nullopt;
    return parse(m_lines[line].text).value;
}

QString IniProfile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const auto text = value(section, key);
    return text ? cp1251::decode(*text) : fallback;
}

int IniProfile::readInteger(const QString &section, const QString &key, int fallback) const
{
    const auto text = value(section, key);
    const auto number = text ? parseProfileInteger(*text) : std::nullopt;
    // A missing key and a value that is no integer both arrive here as nullopt.
    return number.value_or(fallback);
}

// Takes at from 0 up to the number of lines, where the latter appends. Without the added break,
// bytes() would run the new text into the line before it.
void IniProfile::insertLine(int at, const QByteArray &text)
{
    // The line before gets a break if the file ended without one.
    if (at > 0 && m_lines[at - 1].brk.isEmpty())
        m_lines[at - 1].brk = kCrLf;
    m_lines.insert(m_lines.begin() + at, Line{text, kCrLf});
}

void IniProfile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QByteArray sectionName = cp1251::encode(section);
    const QByteArray keyName = cp1251::encode(key);
    const QByteArray valueText = cp1251::encode(value);
    const int header = findSection(sectionName);
    if (header < 0) {
        // The size is taken again for the second call, so the key lands below its new header.
        insertLine(int(m_lines.size()), '[' + sectionName + ']');
        insertLine(int(m_lines.size()), keyName + '=' + valueText);
        return;
    }
    const int line = findKey(header, keyName);
    if (line >= 0) {
        // The name keeps the spelling it has in the file, but blanks around it and quotes around
        // the old value go: `  Key = "1"` set to 2 becomes `Key=2`. The line's break is not
        // touched.
        m_lines[line].text = parse(m_lines[line].text).name + '=' + valueText;
        return;
    }
    // After the last line of the section that is not blank.
    int at = sectionEnd(header);
    // Keeps the blank lines that separate sections below the new key. With "[A]", "x=1", "" and
    // "[B]", at goes from 3 to 2, between x=1 and the blank line; it never rises above the header.
    while (at > header + 1 && parse(m_lines[at - 1].text).kind == Kind::Blank)
        --at;
    insertLine(at, keyName + '=' + valueText);
}

void IniProfile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

QByteArray IniProfile::bytes() const
{
    QByteArray all;
    for (const Line &line : m_lines)
        all += line.text + line.brk;
    return all;
}

bool IniProfile::save(QString *error) const
{
    bool written = !m_unreadable;
    if (written) {
        QSaveFile file(m_path);
        // A folder that allows no new files still lets an existing file be rewritten.
        file.setDirectWriteFallback(true);
        const QByteArray all = bytes();
        // commit runs only after a complete write, so when a temporary file is in use a failed
        // write leaves the old file as it was.
        written = file.open(QIODevice::WriteOnly) && file.write(all) == all.size() && file.commit();
    }
    if (!written && error)
        *error = QStringLiteral("Unable to write to %1").arg(m_path);
    return written;
}
