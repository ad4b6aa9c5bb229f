#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// One coloured stretch of a line: byte offset and length within the line, and the
// token kind as an index into the lexer's kind names.
struct LexToken {
    int start;
    int length;
    int kind;
};

// What a lexer carries from the end of one line to the start of the next (open
// comments, strings, tags, blocks); 0 is the state at the start of a text.
using LexState = std::uint32_t;

// A lexer colours one line of Windows-1251 bytes (without its line break) from the
// state left by the previous line, appends tokens that cover the line from its first
// to its last byte in order without gaps or overlaps, and returns the state for the
// next line. It keeps nothing between calls.
using LexLineFunction = LexState (*)(std::string_view line, LexState state, std::vector<LexToken> &tokens);

struct LexerDefinition {
    // The token kinds, named exactly as the scheme's attributes ("Comment", "Key", ...).
    std::span<const char *const> kindNames;
    LexLineFunction lexLine;
};

// The ten lexers, in scheme list order.
const LexerDefinition &pascalLexer();
const LexerDefinition &cppLexer();
const LexerDefinition &htmlLexer();
const LexerDefinition &cssLexer();
const LexerDefinition &iniLexer();
const LexerDefinition &javaScriptLexer();
const LexerDefinition &vbScriptLexer();
const LexerDefinition &xmlLexer();
const LexerDefinition &phpLexer();
const LexerDefinition &perlLexer();
