/*
 * Scans ahead on one line and looks words up in sorted tables. The Cursor searches return an index
 * and leave the position alone; mark alone moves it, so a lexer finds an end first and then marks
 * up to it.
 */
#include "core/lexers/lexer_util.h"

#include "core/cp1251.h"

namespace lex {

bool isWordStart(uchar c) { return c < 0x80 ? isAsciiWordStart(c) : cp1251::isAlpha(c); }
bool isWord(uchar c) { return c < 0x80 ? isAsciiWord(c) : cp1251::isAlpha(c); }

bool Cursor::startsWith(std::string_view s, int at) const
{
    // The bounds test comes first because substr throws when its start lies past the end.
    return at >= 0 && at <= m_size && m_line.substr(size_t(at)).starts_with(s);
}

bool Cursor::startsWithNoCase(std::string_view s, int at) const
{
    if (at < 0 || at + int(s.size()) > m_size)
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (asciiLower(uchar(m_line[size_t(at) + i])) != asciiLower(uchar(s[i])))
            return false;
    }
    return true;
}

int Cursor::find(std::string_view s, int from) const
{
    if (from > m_size)
        return -1;
    const size_t i = m_line.find(s, size_t(std::max(from, 0)));
    return i == std::string_view::npos ? -1 : int(i);
}

int Cursor::spacesEnd(int from) const
{
    while (from < m_size && isSpace(at(from)))
        ++from;
    return from;
}

int Cursor::asciiWordEnd(int from) const
{
    while (from < m_size && isAsciiWord(at(from)))
        ++from;
    return from;
}

int Cursor::wordEnd(int from) const
{
    while (from < m_size && isWord(at(from)))
        ++from;
    return from;
}

int Cursor::digitsEnd(int from, bool hex, uchar separator) const
{
    while (from < m_size) {
        // A separator counts only with a digit right after it: 1_000 is taken whole, but 1_ ends
        // before the underscore.
        const uchar c = at(from);
        if (hex ? isHexDigit(c) : isDigit(c))
            ++from;
        else if (separator && c == separator && (hex ? isHexDigit(at(from + 1)) : isDigit(at(from + 1))))
            ++from;
        else
            break;
    }
    return from;
}

void Cursor::mark(int end, int kind)
{
    end = std::min(end, m_size);
    // Nothing is added and the position stays put, so a loop that runs until atEnd must ask for at
    // least one byte each time.
    if (end <= m_pos)
        return;
    m_tokens.push_back({m_pos, end - m_pos, kind});
    m_pos = end;
}

bool inTable(WordTable table, std::string_view word)
{
    return std::binary_search(table.begin(), table.end(), word);
}

bool inTableNoCase(WordTable table, std::string_view word)
{
    // Only the word is folded, so the table must be in lower case; a word over 40 bytes is never
    // found.
    char buffer[40];
    if (word.size() > sizeof buffer)
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        buffer[i] = char(asciiLower(uchar(word[i])));
    return inTable(table, std::string_view(buffer, word.size()));
}

std::uint32_t labelHash(std::string_view label)
{
    std::uint32_t h = 2166136261u;
    for (char c : label)
        h = (h ^ uchar(c)) * 16777619u;
    // Folds the top ten bits into the low 22, then replaces 0 by 1 so that no label hashes to 0.
    h = (h ^ (h >> 22)) & 0x3FFFFF;
    return h ? h : 1;
}

} // namespace lex
