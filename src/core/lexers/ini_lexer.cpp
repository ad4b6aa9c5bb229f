#include "core/lexers/lexer_util.h"

#include <array>

// INI files: [sections], key=value lines, ; and # comments; values split into
// numbers, quoted strings and plain text. Nothing spans lines.
namespace {

using namespace lex;

enum Kind { Comment, Key, Number, Section, Space, String, Symbol, Text };

constexpr std::array<const char *, 8> kindNames{"Comment", "Key", "Number", "Section", "Space", "String", "Symbol", "Text"};

// A number when the run of non-spaces from the cursor is one: optional sign, digits,
// optional fraction. Returns its end, or -1.
int numberEnd(const Cursor &c)
{
    int i = c.pos() + (c.cur() == '-' || c.cur() == '+' ? 1 : 0);
    if (!isDigit(c.at(i)))
        return -1;
    i = c.digitsEnd(i);
    if (c.at(i) == '.' && isDigit(c.at(i + 1)))
        i = c.digitsEnd(i + 1);
    return i == c.size() || isSpace(c.at(i)) ? i : -1;
}

void lexValue(Cursor &c)
{
    while (!c.atEnd()) {
        const uchar ch = c.cur();
        if (isSpace(ch)) {
            c.mark(c.spacesEnd(c.pos()), Space);
        } else if (ch == '"' || ch == '\'') {
            const int close = c.find(ch == '"' ? "\"" : "'", c.pos() + 1);
            c.mark(close < 0 ? c.size() : close + 1, String);
        } else if (const int end = numberEnd(c); end > 0) {
            c.mark(end, Number);
        } else {
            int i = c.pos() + 1;
            while (i < c.size() && !isSpace(c.at(i)) && c.at(i) != '"' && c.at(i) != '\'')
                ++i;
            c.mark(i, Text);
        }
    }
}

// A section header and whatever follows its closing bracket.
void lexSection(Cursor &c)
{
    const int close = c.find("]", c.pos());
    c.mark(close < 0 ? c.size() : close + 1, Section);
    c.mark(c.spacesEnd(c.pos()), Space);
    if (c.cur() == ';' || c.cur() == '#')
        c.markRest(Comment);
    c.markRest(Text);
}

void lexKeyLine(Cursor &c)
{
    const int eq = c.find("=", c.pos());
    if (eq < 0) {
        c.markRest(Text);
        return;
    }
    int keyEnd = eq;
    while (keyEnd > c.pos() && isSpace(c.at(keyEnd - 1)))
        --keyEnd;
    c.mark(keyEnd, Key);
    c.mark(eq, Space);
    c.mark(eq + 1, Symbol);
    lexValue(c);
}

LexState lexLine(std::string_view line, LexState, std::vector<LexToken> &tokens)
{
    Cursor c(line, tokens);
    c.mark(c.spacesEnd(0), Space);
    if (c.cur() == ';' || c.cur() == '#')
        c.markRest(Comment);
    else if (c.cur() == '[')
        lexSection(c);
    else
        lexKeyLine(c);
    return 0;
}

constexpr LexerDefinition definition{kindNames, lexLine};

} // namespace

const LexerDefinition &iniLexer() { return definition; }
