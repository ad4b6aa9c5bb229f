#pragma once

#include "core/lexer.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Small pieces shared by the ten lexers: a cursor that appends gap-free tokens,
// byte classes, keyword tables and a hash for heredoc labels.
namespace lex {

using uchar = unsigned char;

constexpr bool isDigit(uchar c) { return c >= '0' && c <= '9'; }
constexpr bool isHexDigit(uchar c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr bool isAsciiLetter(uchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isSpace(uchar c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r'; }
constexpr uchar asciiLower(uchar c) { return c >= 'A' && c <= 'Z' ? uchar(c + 32) : c; }

// ASCII word bytes only: letters, digits and the underscore.
constexpr bool isAsciiWordStart(uchar c) { return isAsciiLetter(c) || c == '_'; }
constexpr bool isAsciiWord(uchar c) { return isAsciiWordStart(c) || isDigit(c); }
// Word bytes including the letters of Windows-1251, for languages that allow them.
bool isWordStart(uchar c);
bool isWord(uchar c);

// Walks one line and appends tokens: each token starts where the previous one ended,
// so the line is covered in order without gaps or overlaps.
class Cursor {
public:
    Cursor(std::string_view line, std::vector<LexToken> &tokens)
        : m_line(line), m_tokens(tokens), m_size(int(line.size())) {}

    int pos() const { return m_pos; }
    int size() const { return m_size; }
    bool atEnd() const { return m_pos >= m_size; }
    // The byte at index i, or 0 outside the line.
    uchar at(int i) const { return i >= 0 && i < m_size ? uchar(m_line[size_t(i)]) : 0; }
    uchar cur() const { return at(m_pos); }
    uchar peek(int n = 1) const { return at(m_pos + n); }
    std::string_view text(int from, int to) const { return m_line.substr(size_t(from), size_t(to - from)); }
    std::string_view rest() const { return m_line.substr(size_t(m_pos)); }

    bool startsWith(std::string_view s, int at) const;
    bool startsWith(std::string_view s) const { return startsWith(s, m_pos); }
    bool startsWithNoCase(std::string_view s, int at) const;
    bool startsWithNoCase(std::string_view s) const { return startsWithNoCase(s, m_pos); }
    // Index of s at or after from, or -1.
    int find(std::string_view s, int from) const;

    // Ends of runs starting at from.
    int spacesEnd(int from) const;
    int asciiWordEnd(int from) const;
    int wordEnd(int from) const;
    int digitsEnd(int from, bool hex = false, uchar separator = 0) const;

    // Appends the token from the current position to end (clamped to the line); an
    // empty token is not appended.
    void mark(int end, int kind);
    void markRest(int kind) { mark(m_size, kind); }

private:
    std::string_view m_line;
    std::vector<LexToken> &m_tokens;
    int m_size;
    int m_pos = 0;
};

using WordTable = std::span<const std::string_view>;

// Keyword tables are sorted for a binary search; tables matched without regard to
// case are written in lower case. Both are checked at compile time.
constexpr bool isSortedTable(WordTable table) { return std::ranges::is_sorted(table); }
constexpr bool isLowerTable(WordTable table)
{
    return std::ranges::all_of(table, [](std::string_view w) {
        return std::ranges::none_of(w, [](char c) { return c >= 'A' && c <= 'Z'; });
    });
}

bool inTable(WordTable table, std::string_view word);
bool inTableNoCase(WordTable table, std::string_view word);

// A 22-bit hash of a label, so that a heredoc can carry its end marker in the state.
std::uint32_t labelHash(std::string_view label);

} // namespace lex
