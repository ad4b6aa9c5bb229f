// One lexer over arbitrary text: every line is covered by its tokens in order, every
// kind is valid, and a line lexed again from the same state gives the same result, so
// the state carried from line to line is all the lexer depends on.
#include "core/lexer.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

void checkCover(const LexerDefinition &lexer, std::string_view line, const std::vector<LexToken> &tokens)
{
    size_t next = 0;
    for (const LexToken &t : tokens) {
        FUZZ_CHECK(t.start >= 0 && size_t(t.start) == next);
        FUZZ_CHECK(t.length > 0);
        FUZZ_CHECK(t.kind >= 0 && size_t(t.kind) < lexer.kindNames.size());
        next += size_t(t.length);
    }
    FUZZ_CHECK(next == line.size());
}

bool sameTokens(const std::vector<LexToken> &a, const std::vector<LexToken> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].start != b[i].start || a[i].length != b[i].length || a[i].kind != b[i].kind)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const LexerDefinition &lexer = FUZZ_LEXER();
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    LexState state = 0;
    std::vector<LexToken> tokens;
    std::vector<LexToken> again;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(begin, end - begin);
        tokens.clear();
        const LexState next = lexer.lexLine(line, state, tokens);
        checkCover(lexer, line, tokens);
        again.clear();
        FUZZ_CHECK(lexer.lexLine(line, state, again) == next);
        FUZZ_CHECK(sameTokens(tokens, again));
        state = next;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        begin = end + 1;
    }
    return 0;
}
