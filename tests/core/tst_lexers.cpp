/*
 * Runs ten line-based lexers through one set of helpers. A lexer gets one line and the state the
 * line above ended in, fills a list of tokens and returns the state for the next line, so
 * constructs that span lines live only in that state. The language tables compare exact tokens for
 * short snippets, and the later tests run sample files, hostile bytes and edits over all or most
 * of the lexers. Throughout, the tokens must cover a line completely, which is checked before
 * their meaning.
 */
#include "core/lexer.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

// (text, kind name) per token; {"\n", ""} stands between the lines of a snippet.
using Tokens = QList<QPair<QByteArray, QByteArray>>;
// Lets QTest store a token list in a data column and QFETCH take it out again, both of which need
// the type known to the meta-type system.
Q_DECLARE_METATYPE(Tokens)

namespace {

// Ties a lexer to the name used as its row tag and to its sample file. The getter is a function
// pointer, so the table holds no definition itself and a lexer is asked for only when a test calls
// get().
struct LexerEntry {
    const char *name;
    const LexerDefinition &(*get)();
    const char *fixture;
};

const LexerEntry lexers[] = {
    {"pascal", pascalLexer, "sample.pas"}, {"cpp", cppLexer, "sample.cpp"},
    {"html", htmlLexer, "sample.html"}, {"css", cssLexer, "sample.css"},
    {"ini", iniLexer, "sample.ini"}, {"javascript", javaScriptLexer, "sample.js"},
    {"vbscript", vbScriptLexer, "sample.vbs"}, {"xml", xmlLexer, "sample.xml"},
    {"php", phpLexer, "sample.php"}, {"perl", perlLexer, "sample.pl"},
};

// Compares text, since a QByteArray against a C string compares characters. An unknown name is a
// mistake in a test table, and qFatal() ends the run, so no value is returned after the loop.
const LexerEntry &entryNamed(const QByteArray &name)
{
    for (const LexerEntry &e : lexers) {
        if (name == e.name)
            return e;
    }
    qFatal("no lexer %s", name.constData());
}

// Turns a file into lines without their breaks. The break at the end of a file leaves one empty
// piece, which is dropped: "a\r\nb\r\n" gives a and b. Only that one goes, so blank lines above it
// stay.
QList<QByteArray> splitLines(QByteArray text)
{
    text.replace("\r\n", "\n");
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

const QPair<QByteArray, QByteArray> nl{"\n", ""};

// Nothing is copied, so the line must outlive the view. The size is passed on because test lines
// hold zero bytes, at which a plain C string would stop.
std::string_view view(const QByteArray &line) { return {line.constData(), size_t(line.size())}; }

// What breaks the rule that tokens cover the line in order without gaps or overlaps
// and name valid kinds; empty when nothing does.
QString coverProblem(const LexerDefinition &lexer, const QByteArray &line, const std::vector<LexToken> &tokens)
{
    // Where the next token has to start. For "ab c" with tokens of length 2, 1 and 1 it goes 0, 2,
    // 3, 4 and ends at the line's size.
    int next = 0;
    for (const LexToken &t : tokens) {
        // A larger start is a gap and a smaller one an overlap. Empty tokens are refused too, so
        // an empty line must have no tokens at all.
        if (t.start != next || t.length <= 0)
            return QStringLiteral("token at %1 length %2, expected start %3").arg(t.start).arg(t.length).arg(next);
        // Other helpers use the kind as an index into kindNames without a check of their own, so
        // this range has to be proved first.
        if (t.kind < 0 || size_t(t.kind) >= lexer.kindNames.size())
            return QStringLiteral("kind %1 out of range").arg(t.kind);
        next = t.start + t.length;
    }
    // The loop cannot see a missing tail, because each token may be in place and the list still
    // stop early.
    if (next != line.size())
        return QStringLiteral("tokens end at %1 of %2").arg(next).arg(line.size());
    return {};
}

// Both lists have one entry per line, so tokens[i] and endStates[i] describe the same line i.
struct LexedText {
    QList<std::vector<LexToken>> tokens;
    QList<LexState> endStates;
};

// State 0 is the state at the start of a text. The state is passed by value and overwritten for
// each line, which chains the lines together as an editor would.
LexedText lexLines(const LexerDefinition &lexer, const QList<QByteArray> &lines, LexState state = 0)
{
    LexedText out;
    for (const QByteArray &line : lines) {
        std::vector<LexToken> tokens;
        state = lexer.lexLine(view(line), state, tokens);
        out.tokens.append(std::move(tokens));
        out.endStates.append(state);
    }
    return out;
}

// Replaces offsets and kind numbers with text and names, so that a failed comparison can be read.
// The line marker stands between lines only, so an empty line shows up as two markers in a row.
Tokens named(const LexerDefinition &lexer, const QList<QByteArray> &lines, const LexedText &lexed)
{
    Tokens out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out.append(nl);
        // Indexes kindNames unchecked, so coverProblem() must have passed for these lines first.
        for (const LexToken &t : lexed.tokens[i])
            out.append(qMakePair(lines[i].mid(t.start, t.length), QByteArray(lexer.kindNames[size_t(t.kind)])));
    }
    return out;
}

QByteArray fixture(const char *name)
{
    // TAVRILEX_FIXTURES has to be a string literal set by the build, since it is joined to the
    // slash at compile time.
    QFile file(QStringLiteral(TAVRILEX_FIXTURES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", name);
    return file.readAll();
}

void row(const char *name, const QByteArray &text, const Tokens &expected)
{
    QTest::newRow(name) << text << expected;
}

} // namespace

// Each language has a data function with its snippets, and its test slot only passes the right
// lexer to compareRows(). The slots below those take their rows from lexerColumn(), one for each
// entry of the lexer table, except the last one, which has its own.
class TestLexers : public QObject {
    Q_OBJECT
private slots:
    void pascal_data();
    void pascal() { compareRows(pascalLexer()); }
    void cpp_data();
    void cpp() { compareRows(cppLexer()); }
    void html_data();
    void html() { compareRows(htmlLexer()); }
    void css_data();
    void css() { compareRows(cssLexer()); }
    void ini_data();
    void ini() { compareRows(iniLexer()); }
    void javaScript_data();
    void javaScript() { compareRows(javaScriptLexer()); }
    void vbScript_data();
    void vbScript() { compareRows(vbScriptLexer()); }
    void xml_data();
    void xml() { compareRows(xmlLexer()); }
    void php_data();
    void php() { compareRows(phpLexer()); }
    void perl_data();
    void perl() { compareRows(perlLexer()); }

    // Qt Test finds a data function by its name, so each of these tests needs its own _data slot
    // even though the rows are the same.
    void kindNamesAreUnique_data() { lexerColumn(); }
    void kindNamesAreUnique();
    void sampleIsCoveredWithEveryKind_data() { lexerColumn(); }
    void sampleIsCoveredWithEveryKind();
    void garbageKeepsCover_data() { lexerColumn(); }
    void garbageKeepsCover();
    void commentOpenedAboveCarriesAndCloses_data();
    void commentOpenedAboveCarriesAndCloses();

private:
    // QFETCH reads from the current row by column name, so this shared helper works only for slots
    // whose data function adds the columns text and expected.
    void compareRows(const LexerDefinition &lexer);
    static void lexerColumn();
};

void TestLexers::compareRows(const LexerDefinition &lexer)
{
    QFETCH(QByteArray, text);
    QFETCH(Tokens, expected);
    // Splits at LF alone and keeps an empty last piece, unlike splitLines(). A snippet that ended
    // in a break would therefore expect one more marker at its end.
    const QList<QByteArray> lines = text.split('\n');
    const LexedText lexed = lexLines(lexer, lines);
    // Done before the names are compared, both to report a gap as such and because named() relies
    // on valid kinds.
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(coverProblem(lexer, lines[i], lexed.tokens[i]), QString());
    QCOMPARE(named(lexer, lines, lexed), expected);
}

void TestLexers::lexerColumn()
{
    QTest::addColumn<QByteArray>("lexer");
    for (const LexerEntry &e : lexers)
        QTest::newRow(e.name) << QByteArray(e.name);
}

void TestLexers::pascal_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Tokens>("expected");
    row("keywords in any case", "BEGIN end;", {{"BEGIN", "Reserved Word"}, {" ", "Space"}, {"end", "Reserved Word"}, {";", "Symbol"}});
    // Symbols are reported one character at a time, so the assignment sign is two tokens.
    row("assignment", "x := 10;", {{"x", "Identifier"}, {" ", "Space"}, {":", "Symbol"}, {"=", "Symbol"}, {" ", "Space"}, {"10", "Number"}, {";", "Symbol"}});
    // A dot after digits makes a float only when it is not the first of two: 1.5e-3 is one token,
    // but 1..5 is a number, two dots and a number.
    row("floats and a range", "1.5e-3 2E10 1..5",
        {{"1.5e-3", "Float"}, {" ", "Space"}, {"2E10", "Float"}, {" ", "Space"}, {"1", "Number"}, {".", "Symbol"}, {".", "Symbol"}, {"5", "Number"}});
    // Each character code is a token of its own even without a blank between them. A hash with no
    // code after it is only a symbol.
    row("hex and characters", "$FF #13#$0D #", {{"$FF", "Hexadecimal"}, {" ", "Space"}, {"#13", "Character"}, {"#$0D", "Character"}, {" ", "Space"}, {"#", "Symbol"}});
    // Two quotes in a row stand for one quote inside the string, so the string runs on to the
    // final quote.
    row("doubled quote in string", "s:='it''s'", {{"s", "Identifier"}, {":", "Symbol"}, {"=", "Symbol"}, {"'it''s'", "String"}});
    row("unterminated string ends the line", "'abc", {{"'abc", "String"}});
    row("three comment forms", "{ c } (* d *) // e",
        {{"{ c }", "Comment"}, {" ", "Space"}, {"(* d *)", "Comment"}, {" ", "Space"}, {"// e", "Comment"}});
    row("directives", "{$R *.res}(*$I+*)", {{"{$R *.res}", "Preprocessor"}, {"(*$I+*)", "Preprocessor"}});
    row("brace comment across lines", "{ a\nb } x", {{"{ a", "Comment"}, nl, {"b }", "Comment"}, {" ", "Space"}, {"x", "Identifier"}});
    // The end state has to tell the two comment forms apart. With a single shared state, the brace
    // on the first line or the next closer could end the wrong form.
    row("paren comment ignores brace", "(* a }\n*) y", {{"(* a }", "Comment"}, nl, {"*)", "Comment"}, {" ", "Space"}, {"y", "Identifier"}});
    // The star belongs to the opener and may not serve the closer as well, so the search for the
    // end starts after both opening characters.
    row("(*) opens a comment", "(*) x\n*)", {{"(*) x", "Comment"}, nl, {"*)", "Comment"}});
    // A directive keeps its kind on the next line, so it needs a state different from that of a
    // plain comment.
    row("directive across lines", "{$IFDEF\nX}", {{"{$IFDEF", "Preprocessor"}, nl, {"X}", "Preprocessor"}});
    // Between asm and END, words, numbers and the comma all become Assembler, while blanks and
    // comments keep their usual kinds. The block ends at END in any case.
    row("asm block", "asm\n  mov eax, 1 { c }\nEND;",
        {{"asm", "Reserved Word"}, nl, {"  ", "Space"}, {"mov", "Assembler"}, {" ", "Space"}, {"eax", "Assembler"}, {",", "Assembler"},
         {" ", "Space"}, {"1", "Assembler"}, {" ", "Space"}, {"{ c }", "Comment"}, nl, {"END", "Reserved Word"}, {";", "Symbol"}});
    // Bytes above 0x7F count as letters in Pascal names here, while the C++ and Perl tables expect
    // such bytes to be illegal.
    row("cyrillic identifier", "\xf1\xf7\xb8\xf2 := 1",
        {{"\xf1\xf7\xb8\xf2", "Identifier"}, {" ", "Space"}, {":", "Symbol"}, {"=", "Symbol"}, {" ", "Space"}, {"1", "Number"}});
}

void TestLexers::cpp_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Tokens>("expected");
    row("keywords and identifiers", "int main() {",
        {{"int", "Reserved Word"}, {" ", "Space"}, {"main", "Identifier"}, {"(", "Symbol"}, {")", "Symbol"}, {" ", "Space"}, {"{", "Symbol"}});
    row("block comment across lines", "a /* b\nc */ d",
        {{"a", "Identifier"}, {" ", "Space"}, {"/* b", "Comment"}, nl, {"c */", "Comment"}, {" ", "Space"}, {"d", "Identifier"}});
    // The second line is a comment only because the first ended in a backslash. It has none
    // itself, so the third line is code again.
    row("line comment continued by backslash", "// a \\\nb\nc", {{"// a \\", "Comment"}, nl, {"b", "Comment"}, nl, {"c", "Identifier"}});
    // On a continued line the leading blanks belong to the directive and are not split off as
    // Space. The comment ends the continuation, as no backslash follows it.
    row("directive continued", "#define X \\\n  1 // one\nint",
        {{"#define X \\", "Preprocessor"}, nl, {"  1 ", "Preprocessor"}, {"// one", "Comment"}, nl, {"int", "Reserved Word"}});
    row("indented directive", "  #include <a.h>", {{"  ", "Space"}, {"#include <a.h>", "Preprocessor"}});
    // The comment cuts the directive into two tokens, and the text after it must return to
    // Preprocessor rather than to code.
    row("comment inside directive", "#if 0 /* x */ y", {{"#if 0 ", "Preprocessor"}, {"/* x */", "Comment"}, {" y", "Preprocessor"}});
    // Two slashes inside a quoted file name do not start a comment.
    row("quoted name with slashes", "#include \"a//b.h\"", {{"#include \"a//b.h\"", "Preprocessor"}});
    row("characters and escapes", "'a' '\\'' \"a\\\"b\"",
        {{"'a'", "Character"}, {" ", "Space"}, {"'\\''", "Character"}, {" ", "Space"}, {"\"a\\\"b\"", "String"}});
    // A string that is not closed must not carry over, or one missing quote would colour the rest
    // of the file. The next row is the exception, where a backslash asks for it.
    row("unterminated string ends at line end", "\"abc\nx", {{"\"abc", "String"}, nl, {"x", "Identifier"}});
    row("string continued by backslash", "\"ab\\\ncd\" e", {{"\"ab\\", "String"}, nl, {"cd\"", "String"}, {" ", "Space"}, {"e", "Identifier"}});
    // A leading zero makes 017 octal, yet 0 alone is a plain number. Suffixes and the digit
    // separator stay inside their token, and binary has no kind of its own.
    row("numbers by base", "0x1Fu 017 0 12L 1.5f .5 1e10 0b101 1'000",
        {{"0x1Fu", "Hexadecimal"}, {" ", "Space"}, {"017", "Octal"}, {" ", "Space"}, {"0", "Number"}, {" ", "Space"}, {"12L", "Number"},
         {" ", "Space"}, {"1.5f", "Float"}, {" ", "Space"}, {".5", "Float"}, {" ", "Space"}, {"1e10", "Float"}, {" ", "Space"},
         {"0b101", "Number"}, {" ", "Space"}, {"1'000", "Number"}});
    // Neighbouring illegal characters are joined into one token, so the backquote and the two
    // bytes after it come out together, while the single @ stands alone.
    row("illegal characters", "a@b`\xe9\xf2 $", {{"a", "Identifier"}, {"@", "Illegal Char"}, {"b", "Identifier"}, {"`\xe9\xf2", "Illegal Char"}, {" ", "Space"}, {"$", "Illegal Char"}});
    // In the raw string neither the first parenthesis nor the inner quote ends it. Only a
    // parenthesis directly followed by a quote does.
    row("prefixed and raw strings", "L\"x\" R\"(a)b\")\" u8'c'",
        {{"L\"x\"", "String"}, {" ", "Space"}, {"R\"(a)b\")\"", "String"}, {" ", "Space"}, {"u8'c'", "Character"}});
    // The delimiter x has to survive the line break: the second line first offers a parenthesis
    // and a quote without it, which must not close the string.
    row("raw string across lines", "R\"x(a\nb)\" )x\" c",
        {{"R\"x(a", "String"}, nl, {"b)\" )x\"", "String"}, {" ", "Space"}, {"c", "Identifier"}});
    // Inside the braces only blanks separate tokens, so the comma stays with eax, unlike in the
    // Pascal table. The closing brace returns to ordinary symbols.
    row("asm block", "__asm {\n mov eax, 1\n}",
        {{"__asm", "Reserved Word"}, {" ", "Space"}, {"{", "Symbol"}, nl, {" ", "Space"}, {"mov", "Assembler"}, {" ", "Space"},
         {"eax,", "Assembler"}, {" ", "Space"}, {"1", "Assembler"}, nl, {"}", "Symbol"}});
    // Without a brace the assembler text runs to the end of the line and is a single token, blanks
    // included.
    row("single-line asm", "_asm mov eax, 1", {{"_asm", "Reserved Word"}, {" ", "Space"}, {"mov eax, 1", "Assembler"}});
    // A parenthesis after asm means a statement with ordinary strings, so no assembler mode may
    // start.
    row("gcc asm statement", "asm(\"nop\");",
        {{"asm", "Reserved Word"}, {"(", "Symbol"}, {"\"nop\"", "String"}, {")", "Symbol"}, {";", "Symbol"}});
}

void TestLexers::html_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Tokens>("expected");
    row("tag, attribute, text, escape", "<p class=\"a\">Hi &amp; bye</p>",
        {{"<", "Symbol"}, {"p", "Reserved Word"}, {" ", "Space"}, {"class", "Identifier"}, {"=", "Symbol"}, {"\"a\"", "Value"},
         {">", "Symbol"}, {"Hi", "Text"}, {" ", "Space"}, {"&amp;", "Escape Ampersand"}, {" ", "Space"}, {"bye", "Text"},
         {"</", "Symbol"}, {"p", "Reserved Word"}, {">", "Symbol"}});
    // Tag names are looked up in a list and an unknown one gets its own kind. A value needs no
    // quotes, because what follows the equals sign decides.
    row("unknown tag, unquoted value", "<blink width=10>",
        {{"<", "Symbol"}, {"blink", "Unknown Word"}, {" ", "Space"}, {"width", "Identifier"}, {"=", "Symbol"}, {"10", "Value"}, {">", "Symbol"}});
    // An ampersand opens an escape only if a semicolon closes it. Without one it is text by itself
    // and the letter after it starts a new token.
    row("numeric escapes and a lone ampersand", "&#1234;&#x4F;&x",
        {{"&#1234;", "Escape Ampersand"}, {"&#x4F;", "Escape Ampersand"}, {"&", "Text"}, {"x", "Text"}});
    row("comment across lines", "a<!-- <b>\nc -->d", {{"a", "Text"}, {"<!-- <b>", "Comment"}, nl, {"c -->", "Comment"}, {"d", "Text"}});
    // Two things carry over here: being inside a tag, which makes src an attribute and not page
    // text, and then the open quote of the alt value.
    row("tag and value across lines", "<img\n  src='a.png'\n  alt=\"x\n y\">",
        {{"<", "Symbol"}, {"img", "Reserved Word"}, nl, {"  ", "Space"}, {"src", "Identifier"}, {"=", "Symbol"}, {"'a.png'", "Value"}, nl,
         {"  ", "Space"}, {"alt", "Identifier"}, {"=", "Symbol"}, {"\"x", "Value"}, nl, {" y\"", "Value"}, {">", "Symbol"}});
    row("names without regard to case, doctype", "<!DOCTYPE html><BODY>",
        {{"<", "Symbol"}, {"!DOCTYPE", "Reserved Word"}, {" ", "Space"}, {"html", "Identifier"}, {">", "Symbol"},
         {"<", "Symbol"}, {"BODY", "Reserved Word"}, {">", "Symbol"}});
    // Inside a script the less-than sign opens no tag and the whole line is one token. Only the
    // closing script tag ends this, in any case.
    row("script contents are text", "<script>if (a<b) x();\n</SCRIPT>",
        {{"<", "Symbol"}, {"script", "Reserved Word"}, {">", "Symbol"}, {"if (a<b) x();", "Text"}, nl,
         {"</", "Symbol"}, {"SCRIPT", "Reserved Word"}, {">", "Symbol"}});
    // A less-than sign followed by a blank cannot open a tag, so it stays text and the words after
    // it are not taken for attributes.
    row("lone less-than is text", "a < b", {{"a", "Text"}, {" ", "Space"}, {"<", "Text"}, {" ", "Space"}, {"b", "Text"}});
}

void TestLexers::css_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Tokens>("expected");
    row("selectors", "h1, .nav > a:hover {",
        {{"h1", "Text"}, {",", "Symbol"}, {" ", "Space"}, {".", "Symbol"}, {"nav", "Text"}, {" ", "Space"}, {">", "Symbol"}, {" ", "Space"},
         {"a", "Text"}, {":", "Symbol"}, {"hover", "Text"}, {" ", "Space"}, {"{", "Symbol"}});
    // The same word or colon means different things by place: before the colon a name is a
    // property, after it a value. Sign and unit belong to the number, so -5px is one token.
    row("colours and numbers", "p { color: #fff; margin: 0 -5px 1.5em 50%; }",
        {{"p", "Text"}, {" ", "Space"}, {"{", "Symbol"}, {" ", "Space"}, {"color", "Property"}, {":", "Symbol"}, {" ", "Space"},
         {"#fff", "Color Value"}, {";", "Symbol"}, {" ", "Space"}, {"margin", "Property"}, {":", "Symbol"}, {" ", "Space"},
         {"0", "Number"}, {" ", "Space"}, {"-5px", "Number"}, {" ", "Space"}, {"1.5em", "Number"}, {" ", "Space"}, {"50%", "Number"},
         {";", "Symbol"}, {" ", "Space"}, {"}", "Symbol"}});
    // Property names are checked against a list, so a misspelt one is visible. The exclamation
    // mark and the word after it are one token.
    row("undefined property, important", "a { colr: red !important }",
        {{"a", "Text"}, {" ", "Space"}, {"{", "Symbol"}, {" ", "Space"}, {"colr", "Undefined Property"}, {":", "Symbol"}, {" ", "Space"},
         {"red", "Value"}, {" ", "Space"}, {"!important", "Reserved Word"}, {" ", "Space"}, {"}", "Symbol"}});
    // The unquoted address inside the parentheses is a string, although url itself is an ordinary
    // value.
    row("url and string", "b{background:url(img.png) no-repeat;content:\"x\"}",
        {{"b", "Text"}, {"{", "Symbol"}, {"background", "Property"}, {":", "Symbol"}, {"url", "Value"}, {"(", "Symbol"},
         {"img.png", "String"}, {")", "Symbol"}, {" ", "Space"}, {"no-repeat", "Value"}, {";", "Symbol"}, {"content", "Property"},
         {":", "Symbol"}, {"\"x\"", "String"}, {"}", "Symbol"}});
    row("comment across lines", "/* a\nb */ p", {{"/* a", "Comment"}, nl, {"b */", "Comment"}, {" ", "Space"}, {"p", "Text"}});
    // The first closing brace ends the inner rule and the second the media block. The last line
    // proves that both were counted, since b must be a selector again.
    row("media block holds rules", "@media screen {\na { top: 0 }\n}\nb { }",
        {{"@media", "Reserved Word"}, {" ", "Space"}, {"screen", "Text"}, {" ", "Space"}, {"{", "Symbol"}, nl,
         {"a", "Text"}, {" ", "Space"}, {"{", "Symbol"}, {" ", "Space"}, {"top", "Property"}, {":", "Symbol"}, {" ", "Space"},
         {"0", "Number"}, {" ", "Space"}, {"}", "Symbol"}, nl, {"}", "Symbol"}, nl,
         {"b", "Text"}, {" ", "Space"}, {"{", "Symbol"}, {" ", "Space"}, {"}", "Symbol"}});
    // The place inside a declaration is part of the state: blue is a value because the colon came
    // on the line above. The property name is matched in any case.
    row("declaration block across lines", "p {\n  COLOR:\n    blue;\n}",
        {{"p", "Text"}, {" ", "Space"}, {"{", "Symbol"}, nl, {"  ", "Space"}, {"COLOR", "Property"}, {":", "Symbol"}, nl,
         {"    ", "Space"}, {"blue", "Value"}, {";", "Symbol"}, nl, {"}", "Symbol"}});
    // Four hexadecimal digits make a colour but five do not, so the second one falls apart into a
    // hash symbol and a number.
    row("colour lengths", "x{c:#abcd #12345}",
        {{"x", "Text"}, {"{", "Symbol"}, {"c", "Undefined Property"}, {":", "Symbol"}, {"#abcd", "Color Value"}, {" ", "Space"},
         {"#", "Symbol"}, {"12345", "Number"}, {"}", "Symbol"}});
}

void TestLexers::ini_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Tokens>("expected");
    row("section", "[Main]", {{"[Main]", "Section"}});
    row("key and values", "Key = Value 42", {{"Key", "Key"}, {" ", "Space"}, {"=", "Symbol"}, {" ", "Space"}, {"Value", "Text"}, {" ", "Space"}, {"42", "Number"}});
    row("semicolon comment", "; note=1", {{"; note=1", "Comment"}});
    row("indented hash comment", "  # hash", {{"  ", "Space"}, {"# hash", "Comment"}});
    row("quoted string", "Path=\"C:\\a b\"", {{"Path", "Key"}, {"=", "Symbol"}, {"\"C:\\a b\"", "String"}});
    row("signed fraction", "n=-3.5", {{"n", "Key"}, {"=", "Symbol"}, {"-3.5", "Number"}});
    // A number must be a whole word. Once a letter follows the digits, the whole word turns into
    // text and is not split.
    row("number glued to text is text", "v=3a", {{"v", "Key"}, {"=", "Symbol"}, {"3a", "Text"}});
    row("negative colour value", "Background=-16777211", {{"Background", "Key"}, {"=", "Symbol"}, {"-16777211", "Number"}});
    // Without an equals sign there is no key, so the line stays one token with its blanks inside.
    row("line without equals", "no equals here", {{"no equals here", "Text"}});
    row("comment after section", "[Sec] ; c", {{"[Sec]", "Section"}, {" ", "Space"}, {"; c", "Comment"}});
    // An unclosed header ends with its line, so the next line is read as a key as usual.
    row("unclosed section does not carry", "[b\nk=1", {{"[b", "Section"}, nl, {"k", "Key"}, {"=", "Symbol"}, {"1", "Number"}});
}

void TestLexers::javaScript_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Tokens>("expected");
    row("declaration", "var x = 10;",
        {{"var", "Reserved Word"}, {" ", "Space"}, {"x", "Identifier"}, {" ", "Space"}, {"=", "Symbol"}, {" ", "Space"}, {"10", "Number"}, {";", "Symbol"}});
    row("predefined names and events", "window.onload = Math.max;",
        {{"window", "Non-reserved Keyword"}, {".", "Symbol"}, {"onload", "Event"}, {" ", "Space"}, {"=", "Symbol"}, {" ", "Space"},
         {"Math", "Non-reserved Keyword"}, {".", "Symbol"}, {"max", "Identifier"}, {";", "Symbol"}});
    // Event names match in any case, and the token keeps the spelling of the source.
    row("event without regard to case", "el.onClick", {{"el", "Identifier"}, {".", "Symbol"}, {"onClick", "Event"}});
    row("strings with escapes", "'a\\'b' \"c\"", {{"'a\\'b'", "String"}, {" ", "Space"}, {"\"c\"", "String"}});
    // A placeholder is not lexed as code, so the template is one string token per line until the
    // closing backquote.
    row("template across lines", "`a ${b}\nc` + d",
        {{"`a ${b}", "String"}, nl, {"c`", "String"}, {" ", "Space"}, {"+", "Symbol"}, {" ", "Space"}, {"d", "Identifier"}});
    // A slash inside square brackets does not end a regular expression, and the flags after the
    // closing slash belong to the token.
    row("regex after operator", "x = /a[/]b/gi.test(s)",
        {{"x", "Identifier"}, {" ", "Space"}, {"=", "Symbol"}, {" ", "Space"}, {"/a[/]b/gi", "String"}, {".", "Symbol"},
         {"test", "Identifier"}, {"(", "Symbol"}, {"s", "Identifier"}, {")", "Symbol"}});
    // Whether a slash divides or opens a pattern depends on the token before it. After a value it
    // divides, or the text between the two slashes would turn into a string.
    row("division after values", "a / b / c",
        {{"a", "Identifier"}, {" ", "Space"}, {"/", "Symbol"}, {" ", "Space"}, {"b", "Identifier"}, {" ", "Space"}, {"/", "Symbol"},
         {" ", "Space"}, {"c", "Identifier"}});
    row("regex after parenthesis", "if (/^\\d+$/.test(v))",
        {{"if", "Reserved Word"}, {" ", "Space"}, {"(", "Symbol"}, {"/^\\d+$/", "String"}, {".", "Symbol"}, {"test", "Identifier"},
         {"(", "Symbol"}, {"v", "Identifier"}, {")", "Symbol"}, {")", "Symbol"}});
    row("regex after return", "return /x/;", {{"return", "Reserved Word"}, {" ", "Space"}, {"/x/", "String"}, {";", "Symbol"}});
    // A reserved word normally allows a pattern after it, as return does above, but this is a
    // value and so must divide.
    row("this divides", "this / 2 / 1", {{"this", "Reserved Word"}, {" ", "Space"}, {"/", "Symbol"}, {" ", "Space"}, {"2", "Number"},
                                         {" ", "Space"}, {"/", "Symbol"}, {" ", "Space"}, {"1", "Number"}});
    // The end state has to record whether the line ended in an operator or a value. If it were
    // lost, either this row or the next would come out wrong.
    row("operator at line end allows regex", "x =\n/a/", {{"x", "Identifier"}, {" ", "Space"}, {"=", "Symbol"}, nl, {"/a/", "String"}});
    row("value at line end divides", "x\n/ 2 /y",
        {{"x", "Identifier"}, nl, {"/", "Symbol"}, {" ", "Space"}, {"2", "Number"}, {" ", "Space"}, {"/", "Symbol"}, {"y", "Identifier"}});
    row("comments", "a // b\n/* c\nd */ e",
        {{"a", "Identifier"}, {" ", "Space"}, {"// b", "Comment"}, nl, {"/* c", "Comment"}, nl, {"d */", "Comment"}, {" ", "Space"}, {"e", "Identifier"}});
    row("numbers", "0xFF 1.5e3 .5 10n 1_000",
        {{"0xFF", "Number"}, {" ", "Space"}, {"1.5e3", "Number"}, {" ", "Space"}, {".5", "Number"}, {" ", "Space"}, {"10n", "Number"},
         {" ", "Space"}, {"1_000", "Number"}});
    row("string continued by backslash", "'a\\\nb' c", {{"'a\\", "String"}, nl, {"b'", "String"}, {" ", "Space"}, {"c", "Identifier"}});
}

void TestLexers::vbScript_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Tokens>("expected");
    row("declaration", "Dim x As Integer",
        {{"Dim", "Reserved Word"}, {" ", "Space"}, {"x", "Identifier"}, {" ", "Space"}, {"As", "Reserved Word"}, {" ", "Space"}, {"Integer", "Reserved Word"}});
    row("quote comment", "IF a THEN ' note",
        {{"IF", "Reserved Word"}, {" ", "Space"}, {"a", "Identifier"}, {" ", "Space"}, {"THEN", "Reserved Word"}, {" ", "Space"}, {"' note", "Comment"}});
    // After Rem the quotes mean nothing, so the rest of the line is one comment.
    row("rem comment", "Rem a 'comment'", {{"Rem a 'comment'", "Comment"}});
    row("rem after colon", "x = 1: REM c",
        {{"x", "Identifier"}, {" ", "Space"}, {"=", "Symbol"}, {" ", "Space"}, {"1", "Number"}, {":", "Symbol"}, {" ", "Space"}, {"REM c", "Comment"}});
    // Rem counts only as a whole word, so a longer name that begins with it stays an identifier.
    row("word starting with rem", "Remark = 1", {{"Remark", "Identifier"}, {" ", "Space"}, {"=", "Symbol"}, {" ", "Space"}, {"1", "Number"}});
    // The three quotes at the end are one doubled quote and then the closing one.
    row("doubled quotes", "s = \"say \"\"hi\"\"\"",
        {{"s", "Identifier"}, {" ", "Space"}, {"=", "Symbol"}, {" ", "Space"}, {"\"say \"\"hi\"\"\"", "String"}});
    // The ampersand prefixes and the date between hashes count as numbers. In the next row an
    // ampersand with a blank after it is the join operator.
    row("numbers", "&H1F &O17 3.5E2 #1/1/2000#",
        {{"&H1F", "Number"}, {" ", "Space"}, {"&O17", "Number"}, {" ", "Space"}, {"3.5E2", "Number"}, {" ", "Space"}, {"#1/1/2000#", "Number"}});
    row("join operator", "a & b", {{"a", "Identifier"}, {" ", "Space"}, {"&", "Symbol"}, {" ", "Space"}, {"b", "Identifier"}});
    row("unterminated string", "\"abc\nx", {{"\"abc", "String"}, nl, {"x", "Identifier"}});
    // Brackets allow a blank inside a name, so the whole bracketed text is one identifier.
    row("bracketed name", "[my var].x", {{"[my var]", "Identifier"}, {".", "Symbol"}, {"x", "Identifier"}});
}

void TestLexers::xml_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Tokens>("expected");
    row("processing instruction", "<?xml version=\"1.0\"?>", {{"<?xml version=\"1.0\"?>", "Processing Instruction"}});
    // The kind of a value follows the name before it, so the lexer has to remember until after the
    // equals sign whether it has seen xmlns or xmlns with a prefix.
    row("namespaces and attributes", "<a:root xmlns:a=\"urn:x\" xmlns='urn:y' id='1'>",
        {{"<", "Symbol"}, {"a:root", "Element Name"}, {" ", "Whitespace"}, {"xmlns:a", "Namespace Attribute Name"}, {"=", "Symbol"},
         {"\"urn:x\"", "Namespace Attribute Value"}, {" ", "Whitespace"}, {"xmlns", "Namespace Attribute Name"}, {"=", "Symbol"},
         {"'urn:y'", "Namespace Attribute Value"}, {" ", "Whitespace"}, {"id", "Attribute Name"}, {"=", "Symbol"},
         {"'1'", "Attribute Value"}, {">", "Symbol"}});
    row("text and entities", "<b>x &lt; y&#65;</b>",
        {{"<", "Symbol"}, {"b", "Element Name"}, {">", "Symbol"}, {"x", "Text"}, {" ", "Whitespace"}, {"&lt;", "Entity Reference"},
         {" ", "Whitespace"}, {"y", "Text"}, {"&#65;", "Entity Reference"}, {"</", "Symbol"}, {"b", "Element Name"}, {">", "Symbol"}});
    row("empty element", "<br/>", {{"<", "Symbol"}, {"br", "Element Name"}, {"/>", "Symbol"}});
    row("cdata across lines", "<![CDATA[a <b>\n]]> c", {{"<![CDATA[a <b>", "CDATA Section"}, nl, {"]]>", "CDATA Section"}, {" ", "Whitespace"}, {"c", "Text"}});
    // Two dashes alone do not close the comment. They must be followed directly by the
    // greater-than sign.
    row("comment across lines", "<!-- a\n-- b -->", {{"<!-- a", "Comment"}, nl, {"-- b -->", "Comment"}});
    // The greater-than sign of the entity lies inside the square brackets and so must not end the
    // section. It ends only after the closing bracket, and x is text again.
    row("doctype with internal subset", "<!DOCTYPE r [\n<!ENTITY e \"v\">\n]>x",
        {{"<!DOCTYPE r [", "DOCTYPE Section"}, nl, {"<!ENTITY e \"v\">", "DOCTYPE Section"}, nl, {"]>", "DOCTYPE Section"}, {"x", "Text"}});
    // An entity splits the value, and the line break falls right after it. The state must still
    // say that the value is open, or the 2 would be lexed as part of the tag.
    row("value across lines with entity", "<a t=\"1 &amp;\n2\">",
        {{"<", "Symbol"}, {"a", "Element Name"}, {" ", "Whitespace"}, {"t", "Attribute Name"}, {"=", "Symbol"}, {"\"1 ", "Attribute Value"},
         {"&amp;", "Entity Reference"}, nl, {"2\"", "Attribute Value"}, {">", "Symbol"}});
    row("attributes on the next line", "<a\n  xmlns:p=\"u\">",
        {{"<", "Symbol"}, {"a", "Element Name"}, nl, {"  ", "Whitespace"}, {"xmlns:p", "Namespace Attribute Name"}, {"=", "Symbol"},
         {"\"u\"", "Namespace Attribute Value"}, {">", "Symbol"}});
    row("processing instruction across lines", "<?pi a\nb ?>", {{"<?pi a", "Processing Instruction"}, nl, {"b ?>", "Processing Instruction"}});
}

void TestLexers::php_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Tokens>("expected");
    // Outside a block the page is not lexed as HTML: each run without blanks is one Identifier,
    // tags included.
    row("block inside page text", "<p><?php echo $x; ?></p>",
        {{"<p>", "Identifier"}, {"<?php", "Symbol"}, {" ", "Space"}, {"echo", "Reserved Word"}, {" ", "Space"}, {"$x", "Variable"},
         {";", "Symbol"}, {" ", "Space"}, {"?>", "Symbol"}, {"</p>", "Identifier"}});
    row("short echo tag", "a <?= $b ?> c",
        {{"a", "Identifier"}, {" ", "Space"}, {"<?=", "Symbol"}, {" ", "Space"}, {"$b", "Variable"}, {" ", "Space"}, {"?>", "Symbol"},
         {" ", "Space"}, {"c", "Identifier"}});
    // Only double quotes give variables a token of their own, which cuts the string into pieces.
    // In single quotes the name is plain text.
    row("variables inside double quotes only", "<?php \"hi $name!\" 'no $x'",
        {{"<?php", "Symbol"}, {" ", "Space"}, {"\"hi ", "String"}, {"$name", "Variable"}, {"!\"", "String"}, {" ", "Space"}, {"'no $x'", "String"}});
    // The closing label may be indented. The blanks before it are then Space, and the semicolon
    // after it is code again on the same line.
    row("heredoc across lines", "<?php $s = <<<EOT\nA $v\n  EOT;\n$t",
        {{"<?php", "Symbol"}, {" ", "Space"}, {"$s", "Variable"}, {" ", "Space"}, {"=", "Symbol"}, {" ", "Space"}, {"<<<EOT", "String"}, nl,
         {"A ", "String"}, {"$v", "Variable"}, nl, {"  ", "Space"}, {"EOT", "String"}, {";", "Symbol"}, nl, {"$t", "Variable"}});
    // The label also occurs inside the word EOTX, but it ends the text only as a word at the start
    // of a line. Quoting the label in single quotes turns variables off.
    row("nowdoc keeps variables as text", "<?php <<<'E'\n$a EOTX\nE",
        {{"<?php", "Symbol"}, {" ", "Space"}, {"<<<'E'", "String"}, nl, {"$a EOTX", "String"}, nl, {"E", "String"}});
    // The closing tag wins over a line comment, so the comment stops before it and page text
    // follows.
    row("hash comment ends at closing tag", "<?php # a ?>b",
        {{"<?php", "Symbol"}, {" ", "Space"}, {"# a ", "Comment"}, {"?>", "Symbol"}, {"b", "Identifier"}});
    row("line and block comments", "<?php // c\n/* d\ne */ 1",
        {{"<?php", "Symbol"}, {" ", "Space"}, {"// c", "Comment"}, nl, {"/* d", "Comment"}, nl, {"e */", "Comment"}, {" ", "Space"}, {"1", "Number"}});
    row("keywords without regard to case, numbers", "<?php IF (0x1F + 1.5e3) {}",
        {{"<?php", "Symbol"}, {" ", "Space"}, {"IF", "Reserved Word"}, {" ", "Space"}, {"(", "Symbol"}, {"0x1F", "Number"}, {" ", "Space"},
         {"+", "Symbol"}, {" ", "Space"}, {"1.5e3", "Number"}, {")", "Symbol"}, {" ", "Space"}, {"{", "Symbol"}, {"}", "Symbol"}});
    row("string across lines", "<?php 'a\nb' c", {{"<?php", "Symbol"}, {" ", "Space"}, {"'a", "String"}, nl, {"b'", "String"}, {" ", "Space"}, {"c", "Identifier"}});
    // The letters after the question mark matter: this opener starts no PHP block, so the line
    // stays page text.
    row("xml declaration is page text", "<?xml version?>", {{"<?xml", "Identifier"}, {" ", "Space"}, {"version?>", "Identifier"}});
    row("block across lines", "<?php\nfunction f() {}\n?>\n<b>",
        {{"<?php", "Symbol"}, nl, {"function", "Reserved Word"}, {" ", "Space"}, {"f", "Identifier"}, {"(", "Symbol"}, {")", "Symbol"},
         {" ", "Space"}, {"{", "Symbol"}, {"}", "Symbol"}, nl, {"?>", "Symbol"}, nl, {"<b>", "Identifier"}});
}

void TestLexers::perl_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Tokens>("expected");
    row("pragma", "use strict;", {{"use", "Reserved Word"}, {" ", "Space"}, {"strict", "Pragma"}, {";", "Symbol"}});
    row("module that is no pragma", "use POSIX;", {{"use", "Reserved Word"}, {" ", "Space"}, {"POSIX", "Identifier"}, {";", "Symbol"}});
    row("sigils", "my $x = @list + %h;",
        {{"my", "Reserved Word"}, {" ", "Space"}, {"$x", "Variable"}, {" ", "Space"}, {"=", "Operator"}, {" ", "Space"}, {"@list", "Variable"},
         {" ", "Space"}, {"+", "Operator"}, {" ", "Space"}, {"%h", "Variable"}, {";", "Symbol"}});
    // After a value the percent sign is an operator, while in the row above it follows an operator
    // and starts a hash name. The blank after it fits the first reading as well.
    row("modulus after a value", "$a % 2", {{"$a", "Variable"}, {" ", "Space"}, {"%", "Operator"}, {" ", "Space"}, {"2", "Number"}});
    row("sub call and element", "&foo($_[0]);",
        {{"&foo", "Variable"}, {"(", "Symbol"}, {"$_", "Variable"}, {"[", "Symbol"}, {"0", "Number"}, {"]", "Symbol"}, {")", "Symbol"}, {";", "Symbol"}});
    row("word operators", "$a eq 'b' and not $c",
        {{"$a", "Variable"}, {" ", "Space"}, {"eq", "Operator"}, {" ", "Space"}, {"'b'", "String"}, {" ", "Space"}, {"and", "Operator"},
         {" ", "Space"}, {"not", "Operator"}, {" ", "Space"}, {"$c", "Variable"}});
    row("comment", "print 1; # note", {{"print", "Reserved Word"}, {" ", "Space"}, {"1", "Number"}, {";", "Symbol"}, {" ", "Space"}, {"# note", "Comment"}});
    // Any of these operators may choose its delimiter: nested braces are counted, a hash is no
    // comment here, and the second bracketed part of tr may stand after a blank.
    row("quote-like operators", "qw(a b) q{x{y}} m#c#i s/a/b/g tr[a-z] [A-Z]",
        {{"qw(a b)", "String"}, {" ", "Space"}, {"q{x{y}}", "String"}, {" ", "Space"}, {"m#c#i", "String"}, {" ", "Space"},
         {"s/a/b/g", "String"}, {" ", "Space"}, {"tr[a-z] [A-Z]", "String"}});
    row("match after binding operator", "$s =~ /ab+/i;", {{"$s", "Variable"}, {" ", "Space"}, {"=~", "Operator"}, {" ", "Space"}, {"/ab+/i", "String"}, {";", "Symbol"}});
    row("division after values", "$a / $b / 2",
        {{"$a", "Variable"}, {" ", "Space"}, {"/", "Operator"}, {" ", "Space"}, {"$b", "Variable"}, {" ", "Space"}, {"/", "Operator"},
         {" ", "Space"}, {"2", "Number"}});
    // The text starts on the next line, so the semicolon after the label is still code. Unlike in
    // PHP, a variable in the text gets no token of its own.
    row("heredoc", "print <<\"EOF\";\nHello $x\nEOF\n1",
        {{"print", "Reserved Word"}, {" ", "Space"}, {"<<\"EOF\"", "String"}, {";", "Symbol"}, nl, {"Hello $x", "String"}, nl,
         {"EOF", "String"}, nl, {"1", "Number"}});
    // With the tilde the closing label may be indented, and its blanks are part of the token. The
    // word END at the end of the line above does not close the text.
    row("indented heredoc", "<<~END;\n  text END\n  END\nx",
        {{"<<~END", "String"}, {";", "Symbol"}, nl, {"  text END", "String"}, nl, {"  END", "String"}, nl, {"x", "Identifier"}});
    row("shift is no heredoc", "$a << 2", {{"$a", "Variable"}, {" ", "Space"}, {"<<", "Operator"}, {" ", "Space"}, {"2", "Number"}});
    // The quote inside the block opens no string. The empty line has no tokens but must pass the
    // state on, and the line with =cut still belongs to the comment.
    row("pod block", "=pod\n\ntext 'x\n=cut\n1",
        {{"=pod", "Comment"}, nl, nl, {"text 'x", "Comment"}, nl, {"=cut", "Comment"}, nl, {"1", "Number"}});
    row("strings across lines", "'a\nb' . \"c\"", {{"'a", "String"}, nl, {"b'", "String"}, {" ", "Space"}, {".", "Operator"}, {" ", "Space"}, {"\"c\"", "String"}});
    // The inner parentheses are counted, so the one after b does not end the list. The nesting
    // must therefore be right when the next line starts.
    row("quote-like across lines", "qw(\na (b)\n)", {{"qw(", "String"}, nl, {"a (b)", "String"}, nl, {")", "String"}});
    // The state also records which part of the substitution is open, because on the next line only
    // one more slash is expected.
    row("substitution across lines", "s/a/\nb/g;", {{"s/a/", "String"}, nl, {"b/g", "String"}, {";", "Symbol"}});
    // Braces around s and the fat comma after y make them plain words. Taken as quote operators,
    // they would swallow the rest of the line.
    row("hash keys and fat commas", "$h{s} = (y => 1);",
        {{"$h", "Variable"}, {"{", "Symbol"}, {"s", "Identifier"}, {"}", "Symbol"}, {" ", "Space"}, {"=", "Operator"}, {" ", "Space"},
         {"(", "Symbol"}, {"y", "Identifier"}, {" ", "Space"}, {"=>", "Operator"}, {" ", "Space"}, {"1", "Number"}, {")", "Symbol"}, {";", "Symbol"}});
    row("method named s", "$o->s(1)", {{"$o", "Variable"}, {"->", "Operator"}, {"s", "Identifier"}, {"(", "Symbol"}, {"1", "Number"}, {")", "Symbol"}});
    row("special variables", "$0 $@ $$ $#a ${name} $::x",
        {{"$0", "Variable"}, {" ", "Space"}, {"$@", "Variable"}, {" ", "Space"}, {"$$", "Variable"}, {" ", "Space"}, {"$#a", "Variable"},
         {" ", "Space"}, {"${name}", "Variable"}, {" ", "Space"}, {"$::x", "Variable"}});
    row("data section", "__END__\nanything 'here", {{"__END__", "Reserved Word"}, nl, {"anything 'here", "Comment"}});
    row("illegal characters", "$x = \xe9\xf2;", {{"$x", "Variable"}, {" ", "Space"}, {"=", "Operator"}, {" ", "Space"}, {"\xe9\xf2", "Illegal Char"}, {";", "Symbol"}});
    // A letter after a minus sign is a file test, so s does not start a substitution here. In the
    // next row a fat comma turns the same letters into a minus and a word.
    row("file tests are no quote operators", "unless (-s $f[1]) { -d($d) && !-e _ }",
        {{"unless", "Reserved Word"}, {" ", "Space"}, {"(", "Symbol"}, {"-s", "Operator"}, {" ", "Space"}, {"$f", "Variable"}, {"[", "Symbol"},
         {"1", "Number"}, {"]", "Symbol"}, {")", "Symbol"}, {" ", "Space"}, {"{", "Symbol"}, {" ", "Space"}, {"-d", "Operator"}, {"(", "Symbol"},
         {"$d", "Variable"}, {")", "Symbol"}, {" ", "Space"}, {"&&", "Operator"}, {" ", "Space"}, {"!", "Operator"}, {"-e", "Operator"},
         {" ", "Space"}, {"_", "Identifier"}, {" ", "Space"}, {"}", "Symbol"}});
    row("file test letter as a fat-comma key", "(-s => 1)",
        {{"(", "Symbol"}, {"-", "Operator"}, {"s", "Identifier"}, {" ", "Space"}, {"=>", "Operator"}, {" ", "Space"}, {"1", "Number"}, {")", "Symbol"}});
    // A pattern may run over lines, and neither the quote nor the hash inside it starts anything
    // of its own.
    row("pattern over lines", "if ($x =~ /^\n  ' # q\n  /x) {",
        {{"if", "Reserved Word"}, {" ", "Space"}, {"(", "Symbol"}, {"$x", "Variable"}, {" ", "Space"}, {"=~", "Operator"}, {" ", "Space"},
         {"/^", "String"}, nl, {"  ' # q", "String"}, nl, {"  /x", "String"}, {")", "Symbol"}, {" ", "Space"}, {"{", "Symbol"}});
    // A slash opens a pattern after an operator, after split and after if, the places where a
    // value is still to come.
    row("patterns after operators, brackets and keywords", "grep { !/^\"/ } split /'/, $s if /a/;",
        {{"grep", "Reserved Word"}, {" ", "Space"}, {"{", "Symbol"}, {" ", "Space"}, {"!", "Operator"}, {"/^\"/", "String"}, {" ", "Space"},
         {"}", "Symbol"}, {" ", "Space"}, {"split", "Reserved Word"}, {" ", "Space"}, {"/'/", "String"}, {",", "Symbol"}, {" ", "Space"},
         {"$s", "Variable"}, {" ", "Space"}, {"if", "Reserved Word"}, {" ", "Space"}, {"/a/", "String"}, {";", "Symbol"}});
    // Three kinds of token before a slash count as finished values: the word time, a closing
    // parenthesis and a number. This also makes the double slash an operator and not an empty
    // pattern.
    row("division after terms", "time / 60 + f($x) / 2 // 1",
        {{"time", "Reserved Word"}, {" ", "Space"}, {"/", "Operator"}, {" ", "Space"}, {"60", "Number"}, {" ", "Space"}, {"+", "Operator"},
         {" ", "Space"}, {"f", "Identifier"}, {"(", "Symbol"}, {"$x", "Variable"}, {")", "Symbol"}, {" ", "Space"}, {"/", "Operator"},
         {" ", "Space"}, {"2", "Number"}, {" ", "Space"}, {"//", "Operator"}, {" ", "Space"}, {"1", "Number"}});
    row("defined-or assignment", "$v //= 0;", {{"$v", "Variable"}, {" ", "Space"}, {"//=", "Operator"}, {" ", "Space"}, {"0", "Number"}, {";", "Symbol"}});
    row("comma and other delimiters", "m,a'b,i qw,x y, s!a!b! y|a|b|",
        {{"m,a'b,i", "String"}, {" ", "Space"}, {"qw,x y,", "String"}, {" ", "Space"}, {"s!a!b!", "String"}, {" ", "Space"}, {"y|a|b|", "String"}});
    // Flags come after the second part, so the first line ends in the middle of the substitution.
    // Another operator then opens on the line where that one finishes.
    row("bracketed parts over lines", "s{a{b}}\n  {c}gx; qw(\n(x)\n)",
        {{"s{a{b}}", "String"}, nl, {"  {c}gx", "String"}, {";", "Symbol"}, {" ", "Space"}, {"qw(", "String"}, nl, {"(x)", "String"}, nl, {")", "String"}});
    // Two texts are announced on one line and follow in that order, so the state has to hold both
    // labels. The second begins directly below the end of the first, and the blanks in a quoted
    // label must match too.
    row("heredoc labels with spaces and dashes", "print <<'--END OF IT--', << \"  E\";\nit's\n--END OF IT--\n\"\n  E\n1",
        {{"print", "Reserved Word"}, {" ", "Space"}, {"<<'--END OF IT--'", "String"}, {",", "Symbol"}, {" ", "Space"}, {"<< \"  E\"", "String"},
         {";", "Symbol"}, nl, {"it's", "String"}, nl, {"--END OF IT--", "String"}, nl, {"\"", "String"}, nl, {"  E", "String"}, nl, {"1", "Number"}});
    // A variable usually makes the double less-than sign a shift, but after print it is a file
    // handle and the text starts. A plain function name allows one as well.
    row("heredoc after a function or a file handle", "paraprint <<EOF;\n'\nEOF\nprint $fh <<X;\n'\nX\n1",
        {{"paraprint", "Identifier"}, {" ", "Space"}, {"<<EOF", "String"}, {";", "Symbol"}, nl, {"'", "String"}, nl, {"EOF", "String"}, nl,
         {"print", "Reserved Word"}, {" ", "Space"}, {"$fh", "Variable"}, {" ", "Space"}, {"<<X", "String"}, {";", "Symbol"}, nl,
         {"'", "String"}, nl, {"X", "String"}, nl, {"1", "Number"}});
    // A number comes before, so this is a shift although a word that could be a label follows at
    // once.
    row("shift after a value", "(1<<index($f))",
        {{"(", "Symbol"}, {"1", "Number"}, {"<<", "Operator"}, {"index", "Reserved Word"}, {"(", "Symbol"}, {"$f", "Variable"}, {")", "Symbol"}, {")", "Symbol"}});
    row("data section after a comment on its line", "__DATA__ # rows\n'x", {{"__DATA__", "Reserved Word"}, {" # rows", "Comment"}, nl, {"'x", "Comment"}});
    // The lines of a format are taken whole, so the quote in don't is harmless. A line with only a
    // dot ends it and code goes on.
    row("format", "format STDOUT =\n@<<< don't\n$name\n.\n1",
        {{"format", "Reserved Word"}, {" ", "Space"}, {"STDOUT", "Identifier"}, {" ", "Space"}, {"=", "Operator"}, nl,
         {"@<<< don't", "String"}, nl, {"$name", "String"}, nl, {".", "Symbol"}, nl, {"1", "Number"}});
    // The star glued to a quote names a variable and opens no string, and the apostrophe is part
    // of the last name.
    row("globs and old package names", "*SEP = *\" ; $main'x",
        {{"*SEP", "Variable"}, {" ", "Space"}, {"=", "Operator"}, {" ", "Space"}, {"*\"", "Variable"}, {" ", "Space"}, {";", "Symbol"},
         {" ", "Space"}, {"$main'x", "Variable"}});
}

void TestLexers::kindNamesAreUnique()
{
    QFETCH(QByteArray, lexer);
    const LexerDefinition &def = entryNamed(lexer).get();
    QSet<QByteArray> names;
    for (const char *name : def.kindNames)
        names.insert(QByteArray(name).toLower());
    // A repeated name would collapse in the set and make it smaller than the list. The comparison
    // ignores case, and the tables here tell kinds apart by name alone, so two kinds with one name
    // could not be told apart.
    QCOMPARE(names.size(), qsizetype(def.kindNames.size()));
}

// A realistic sample: every line covered, every kind of the scheme produced.
void TestLexers::sampleIsCoveredWithEveryKind()
{
    QFETCH(QByteArray, lexer);
    const LexerEntry &entry = entryNamed(lexer);
    const LexerDefinition &def = entry.get();
    const QList<QByteArray> lines = splitLines(fixture(entry.fixture));
    // Guards against an empty or cut sample, with which the checks on each line below would pass
    // without testing anything.
    QVERIFY(lines.size() >= 30);
    const LexedText lexed = lexLines(def, lines);
    QSet<int> seen;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString problem = coverProblem(def, lines[i], lexed.tokens[i]);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("line %1: %2").arg(i + 1).arg(problem)));
        for (const LexToken &t : lexed.tokens[i])
            seen.insert(t.kind);
    }
    // Collects all kinds the sample did not produce, so one failed run names every one of them. A
    // kind added to a lexer therefore also needs an example in its sample file.
    QStringList missing;
    for (size_t k = 0; k < def.kindNames.size(); ++k) {
        if (!seen.contains(int(k)))
            missing << QString::fromLatin1(def.kindNames[k]);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

// Every byte value, random bytes, very long lines and unbalanced quotes, started from
// every state the sample reaches: the lexer ends and still covers each line.
void TestLexers::garbageKeepsCover()
{
    QFETCH(QByteArray, lexer);
    const LexerEntry &entry = entryNamed(lexer);
    const LexerDefinition &def = entry.get();
    // The start state is put in by hand, as the sample may not return to it at a line end. The set
    // drops repeats, so each state is tried once.
    QSet<LexState> states{0};
    for (LexState state : lexLines(def, splitLines(fixture(entry.fixture))).endStates)
        states.insert(state);

    QList<QByteArray> lines;
    QByteArray all;
    // Counts down so that the zero byte comes last, which lets right(1) below supply a line that
    // is only a zero byte.
    for (int b = 255; b >= 0; --b)
        all.append(char(b));
    lines << all << all.right(1) << QByteArray(1 << 18, '"') << QByteArray(1 << 18, '<') + "'\\"
          << QByteArray("'\"`/*{(*<!--<![CDATA[<?<<EOF<<<A q( s{ \\").repeated(4000) << QByteArray(1 << 18, 'a') << "";
    // Openers whose closer never comes: each must not rescan the rest of the line.
    for (const char *unit : {"/[", ")", "[", "#1", "&a", "<a", "$(", "'"})
        lines << QByteArray(unit).repeated((1 << 18) / int(strlen(unit)));
    // The seed is fixed, so a failure comes back with the same lines on the next run.
    QRandomGenerator random(1251);
    for (int i = 0; i < 200; ++i) {
        // Lengths run from 0 to 399, so empty lines can occur among them. The bytes start
        // uninitialized because the loop sets each one.
        QByteArray line(int(random.bounded(400)), Qt::Uninitialized);
        for (char &ch : line)
            ch = char(random.bounded(256));
        lines << line;
    }
    for (LexState start : std::as_const(states)) {
        // The state is not reset between lines. Only the first line starts in the chosen state,
        // and the others start in whatever the garbage before them left behind.
        LexState state = start;
        for (const QByteArray &line : std::as_const(lines)) {
            std::vector<LexToken> tokens;
            state = def.lexLine(view(line), state, tokens);
            const QString problem = coverProblem(def, line, tokens);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("from state %1: %2").arg(start).arg(problem)));
        }
    }
}

void TestLexers::commentOpenedAboveCarriesAndCloses_data()
{
    QTest::addColumn<QByteArray>("lexer");
    // The index at which the opener is inserted. A comment must be able to start there, and the
    // two sample lines from that index on must not be empty, because the test expects tokens on
    // both.
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("opener");
    QTest::addColumn<QByteArray>("closer");
    QTest::newRow("pascal") << QByteArray("pascal") << 2 << QByteArray("{") << QByteArray("}");
    QTest::newRow("cpp") << QByteArray("cpp") << 1 << QByteArray("/*") << QByteArray("*/");
    QTest::newRow("html") << QByteArray("html") << 1 << QByteArray("<!--") << QByteArray("-->");
    QTest::newRow("css") << QByteArray("css") << 2 << QByteArray("/*") << QByteArray("*/");
    QTest::newRow("javascript") << QByteArray("javascript") << 5 << QByteArray("/*") << QByteArray("*/");
    QTest::newRow("xml") << QByteArray("xml") << 7 << QByteArray("<!--") << QByteArray("-->");
    QTest::newRow("php") << QByteArray("php") << 2 << QByteArray("/*") << QByteArray("*/");
    // Perl has no block comment of the usual kind, so a documentation block is used, whose two
    // marks stand at the start of a line. The ini and vbscript lexers have no row, as their
    // comments shown above end with the line.
    QTest::newRow("perl pod") << QByteArray("perl") << 1 << QByteArray("=begin comment") << QByteArray("=cut");
}

// The editor re-lexes from an edited line until a line ends in the state it had before.
// Opening a comment near the top colours what follows; closing it restores every state.
void TestLexers::commentOpenedAboveCarriesAndCloses()
{
    QFETCH(QByteArray, lexer);
    QFETCH(int, line);
    QFETCH(QByteArray, opener);
    QFETCH(QByteArray, closer);
    const LexerEntry &entry = entryNamed(lexer);
    const LexerDefinition &def = entry.get();
    QList<QByteArray> lines = splitLines(fixture(entry.fixture));
    // The states of the untouched sample are the reference for both edits below.
    const LexedText before = lexLines(def, lines);

    lines.insert(line, opener);
    const LexedText opened = lexLines(def, lines);
    // The string_view makes the search compare text and not pointers. Each lexer in the rows above
    // must have a kind with exactly this name, as the result is used as an index.
    const int comment = int(std::find(def.kindNames.begin(), def.kindNames.end(), std::string_view("Comment")) - def.kindNames.begin());
    for (int i = line + 1; i <= line + 2; ++i) {
        // A different end state is what makes an editor go on to the next line. If it were equal,
        // the re-lexing would stop here and leave the lines below in their old colours.
        QVERIFY(opened.endStates[i] != before.endStates[i - 1]);
        QVERIFY(!opened.tokens[i].empty());
        for (const LexToken &t : opened.tokens[i])
            QCOMPARE(def.kindNames[size_t(t.kind)], def.kindNames[size_t(comment)]);
    }

    // The closer goes directly below the opener, so the pair encloses nothing and the old lines
    // now lie two further down.
    lines.insert(line + 1, closer);
    const LexedText closed = lexLines(def, lines);
    // After the closer the state must be the one from just above the opener. At the top of the
    // file there is no such line, and the start state 0 takes its place.
    QCOMPARE(closed.endStates[line + 1], line > 0 ? before.endStates[line - 1] : LexState(0));
    for (qsizetype i = line + 2; i < lines.size(); ++i)
        QCOMPARE(closed.endStates[i], before.endStates[i - 2]);
}

// Runs the tests with a core application and no window system, so they also work where there is no
// display.
QTEST_GUILESS_MAIN(TestLexers)
#include "tst_lexers.moc"
