/*
 * Holds the fixed table of schemes with their built-in attributes and keeps one shared Scheme
 * object for each row. The constructor builds the objects from the table and then lets load lay
 * the scheme files over them. Documents and editors receive pointers to these same objects, so an
 * edit of a scheme concerns every editor that uses it. Public scheme indexes run from 1 to 10 with
 * 0 for no scheme, while components, files and table rows count from 0.
 */
#include "schemes/scheme_registry.h"

#include "core/lexer.h"
#include "documents/document.h"
#include "schemes/lexer_adapter.h"
#include "schemes/scheme.h"
#include "schemes/scheme_files.h"

#include <algorithm>

namespace {

// Stored colours keep red in the lowest byte, then green, then blue. Thus kOrange is 255 + 128 *
// 256 = 33023, and kBlue is 255 * 65536 = 16711680.
constexpr StoredColor kGreen = 32768;
constexpr StoredColor kBlue = 16711680;
constexpr StoredColor kLime = 65280;
constexpr StoredColor kRed = 255;
constexpr StoredColor kNavy = 8388608;
constexpr StoredColor kFuchsia = 16711935;
constexpr StoredColor kTeal = 8421376;
constexpr StoredColor kPurple = 8388736;
constexpr StoredColor kMaroon = 128;
constexpr StoredColor kOlive = 32896;
constexpr StoredColor kSilver = 12632256;
constexpr StoredColor kOrange = 33023;     // red 255, green 128, blue 0
constexpr StoredColor kViolet = 16711808;  // red 128, green 0, blue 255
constexpr StoredColor kSkyBlue = 16744448; // red 0, green 128, blue 255

constexpr int B = fsBold;
constexpr int I = fsItalic;
constexpr int F = listSetsForeground;
constexpr int S = listSetsStyle;

// Attributes with their built-in defaults, any order (each scheme sorts its own).
constexpr AttributeDefault kPas[] = {
    {"Assembler", kOrange, clNone, 0, F},   {"Character", clGray, clNone, 0, F},
    {"Comment", kGreen, clNone, I, F},      {"Float", kBlue, clNone, 0, F},
    {"Hexadecimal", kBlue, clNone, 0, F},   {"Identifier", clNone, clNone, 0, 0},
    {"Number", kBlue, clNone, 0, F},        {"Preprocessor", kGreen, clNone, I, F},
    {"Reserved Word", clNone, clNone, B, 0}, {"Space", clNone, clNone, 0, 0},
    {"String", clGray, clNone, 0, F},       {"Symbol", kGreen, clNone, 0, F},
};
// The names are more than labels: they are the section names in the scheme file and the rows of
// the syntax page. Renaming one cuts it off from values already saved under the old name.
constexpr AttributeDefault kCpp[] = {
    {"Assembler", clNone, clNone, 0, 0},    {"Character", clNone, clNone, 0, 0},
    {"Comment", clNone, clNone, I, 0},      {"Float", clNone, clNone, 0, 0},
    {"Hexadecimal", clNone, clNone, 0, 0},  {"Identifier", clNone, clNone, 0, 0},
    {"Illegal Char", clNone, clNone, 0, 0}, {"Number", clNone, clNone, 0, 0},
    {"Octal", clNone, clNone, 0, 0},        {"Preprocessor", clNone, clNone, 0, 0},
    {"Reserved Word", clNone, clNone, B, 0}, {"Space", clWindow, clNone, 0, 0},
    {"String", clNone, clNone, 0, 0},       {"Symbol", clNone, clNone, 0, 0},
};
// An origin bit can't be derived from the value beside it: "Symbol" carries S although its style
// is 0, so here the list sets an empty style.
constexpr AttributeDefault kHtml[] = {
    {"Comment", clGray, clNone, I, F | S},  {"Escape Ampersand", kLime, clNone, B, 0},
    {"Identifier", clNone, clNone, B, 0},   {"Reserved Word", kViolet, clNone, B, 0},
    {"Space", clNone, clNone, 0, 0},        {"Symbol", kNavy, clNone, 0, F | S},
    {"Text", clNone, clNone, 0, 0},         {"Unknown Word", kRed, clNone, B, 0},
    {"Value", kSkyBlue, clNone, 0, 0},
};
constexpr AttributeDefault kCss[] = {
    {"Color Value", clNone, clNone, 0, 0},  {"Comment", clGray, clNone, 0, F},
    {"Number", kFuchsia, clNone, 0, F},     {"Property", clNone, clNone, B, 0},
    {"Reserved Word", kNavy, clNone, B, F}, {"Space", clNone, clNone, 0, 0},
    {"String", kBlue, clNone, B, F | S},    {"Symbol", kNavy, clNone, B, F | S},
    {"Text", clNone, clNone, 0, 0},         {"Undefined Property", kViolet, clNone, B, 0},
    {"Value", kSkyBlue, clNone, 0, 0},
};
// A colour doesn't imply F either: "Comment" is green by the highlighter's own default, while the
// red of "Symbol" is set by the list.
constexpr AttributeDefault kIni[] = {
    {"Comment", kGreen, clNone, I, 0}, {"Key", clNone, clNone, 0, 0},   {"Number", clNone, clNone, 0, 0},
    {"Section", clNone, clNone, B, 0}, {"Space", clNone, clNone, 0, 0}, {"String", clNone, clNone, 0, 0},
    {"Symbol", kRed, clNone, 0, F},    {"Text", clNone, clNone, 0, 0},
};
constexpr AttributeDefault kJs[] = {
    {"Comment", clGray, clNone, I, F},      {"Event", clNone, clNone, 0, 0},
    {"Identifier", kTeal, clNone, B, F | S}, {"Non-reserved Keyword", clNone, clNone, 0, 0},
    {"Number", kRed, clNone, 0, F},         {"Reserved Word", kPurple, clNone, B, F},
    {"Space", clNone, clNone, 0, 0},        {"String", kBlue, clNone, 0, F},
    {"Symbol", kGreen, clNone, B, F | S},
};
constexpr AttributeDefault kVb[] = {
    {"Comment", clNone, clNone, I, 0}, {"Identifier", clNone, clNone, 0, 0}, {"Number", clNone, clNone, 0, 0},
    {"Reserved Word", clNone, clNone, B, 0}, {"Space", clNone, clNone, 0, 0}, {"String", clNone, clNone, 0, 0},
    {"Symbol", clNone, clNone, 0, 0},
};
// "Comment" is the one entry in these tables with a background other than clNone.
constexpr AttributeDefault kXml[] = {
    {"Attribute Name", kMaroon, clNone, 0, 0},
    {"Attribute Value", kNavy, clNone, B, 0},
    {"CDATA Section", kOlive, clNone, I, 0},
    {"Comment", clGray, kSilver, B | I, 0},
    {"DOCTYPE Section", kBlue, clNone, I, 0},
    {"Element Name", kMaroon, clNone, B, 0},
    {"Entity Reference", kBlue, clNone, B, 0},
    {"Namespace Attribute Name", kRed, clNone, 0, 0},
    {"Namespace Attribute Value", kRed, clNone, B, 0},
    {"Processing Instruction", kBlue, clNone, 0, 0},
    {"Symbol", kBlue, clNone, 0, 0},
    {"Text", clBlack, clNone, B, 0},
    {"Whitespace", clNone, clNone, 0, 0},
};
constexpr AttributeDefault kPhp[] = {
    {"Comment", kOrange, clNone, I, F}, {"Identifier", clNone, clNone, 0, 0},
    {"Number", clNone, clNone, 0, 0},   {"Reserved Word", clNone, clNone, B, 0},
    {"Space", clNone, clNone, 0, 0},    {"String", clNone, clNone, 0, 0},
    {"Symbol", clNone, clNone, 0, 0},   {"Variable", clNone, clNone, 0, 0},
};
constexpr AttributeDefault kPerl[] = {
    {"Comment", clNone, clNone, I, 0},      {"Identifier", clNone, clNone, 0, 0},
    {"Illegal Char", clNone, clNone, 0, 0}, {"Number", clNone, clNone, 0, 0},
    {"Operator", clNone, clNone, 0, 0},     {"Pragma", clNone, clNone, B, 0},
    {"Reserved Word", clNone, clNone, B, 0}, {"Space", clWindow, clNone, 0, 0},
    {"String", clNone, clNone, 0, 0},       {"Symbol", clNone, clNone, 0, 0},
    {"Variable", clNone, clNone, B, 0},
};

// The scheme list, in its fixed order: the menus, the choice dialog and the document
// table all number schemes by this order.
const std::array<SchemeDefinition, kSchemeCount> kSchemes = {{
    {1, "Pas", "Pascal Files (*.pas;*.pp;*.dpr;*.dpk;*.inc)|*.pas;*.pp;*.dpr;*.dpk;*.inc", false, kPas, pascalLexer},
    {2, "Cpp", "C/C++ Files (*.c;*.cpp;*.h;*.hpp)|*.c;*.cpp;*.h;*.hpp", false, kCpp, cppLexer},
    {3, "Html", "HTML Document (*.htm,*.html)|*.htm;*.html", true, kHtml, htmlLexer},
    {4, "Css", "Cascading Stylesheets (*.css)|*.css", false, kCss, cssLexer},
    {5, "Ini", "INI Files (*.ini)|*.ini", false, kIni, iniLexer},
    {6, "Js", "JavaScript files (*.js)|*.js;*.java", true, kJs, javaScriptLexer},
    {7, "Vb", "VBScript Files (*.vbs)|*.vbs", false, kVb, vbScriptLexer},
    {8, "Xml", "XML Files (*.xml;*.xsd;*.xsl;*.xslt;*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd", false, kXml, xmlLexer},
    {9, "php", "PHP Files (*.php;*.php3;*.phtml;*.inc)|*.php;*.php3;*.phtml;*.inc", false, kPhp, phpLexer},
    {10, "perl", "Perl Files (*.pl;*.pm;*.cgi)|*.pl;*.pm;*.cgi", false, kPerl, perlLexer},
}};

// Copies a table row into a new Scheme. The origin bits stay behind in the table. The lexer is
// passed by address, so the definition that row.lexer() refers to must last as long as the scheme
// uses it.
std::unique_ptr<Scheme> makeScheme(const SchemeDefinition &row)
{
    std::vector<SchemeAttribute> attributes;
    for (const AttributeDefault &a : row.attributes)
        attributes.push_back({QString::fromLatin1(a.name), a.foreground, a.background, a.style});
    return std::make_unique<Scheme>(QString::fromLatin1(row.componentName), QString::fromLatin1(row.filter),
                                     std::move(attributes), &row.lexer());
}

} // namespace

// Row i carries index i + 1; a new or moved row must keep to that, because lookups by path return
// the stored index while scheme(k) goes by position.
const std::array<SchemeDefinition, kSchemeCount> &schemeDefinitions() { return kSchemes; }

SchemeRegistry::SchemeRegistry(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{
    // Every slot must be filled before load, which dereferences them without a check. The defaults
    // also have to come first, since load replaces only the values found in the files.
    for (int i = 0; i < kSchemeCount; ++i)
        m_schemes[i] = makeScheme(kSchemes[i]);
    load();
}

// Defined here because the header only forward-declares Scheme, and unique_ptr needs the complete
// type to delete it.
SchemeRegistry::~SchemeRegistry() = default;

int SchemeRegistry::schemeForPath(const QString &path) const
{
    return schemeIndexForPath(path);
}

// Changes the editor only. A document's recorded index is not touched; apply does both.
void SchemeRegistry::attach(TextEditor *editor, int k)
{
    attachScheme(editor, scheme(k));
}

void SchemeRegistry::apply(Document &doc, int k)
{
    // Normalised before the narrowing below: 257 becomes 0 here, whereas a plain cast to uint8_t
    // would record it as 1.
    const int index = k >= 1 && k <= kSchemeCount ? k : 0;
    // A document without an editor still gets its index recorded.
    if (doc.editor)
        attachScheme(doc.editor, scheme(index));
    doc.schemeIndex = std::uint8_t(index);
}

void SchemeRegistry::refreshStyles(TextEditor *editor)
{
    refreshSchemeStyles(editor);
}

Scheme *SchemeRegistry::component(int i) const
{
    // The range check also serves scheme(k): index 0 arrives as -1 and gives nullptr, which is how
    // "no scheme" reaches attachScheme.
    return i >= 0 && i < kSchemeCount ? m_schemes[i].get() : nullptr;
}

QString SchemeRegistry::schemeFilePath(int i) const
{
    // Needs i in 0..9, as it is not checked, and a folder that already ends in a separator. With
    // folder "x/", component 0 gives "x/Pas.ini" and component 8 gives "x/php.ini".
    return m_folder + QString::fromLatin1(kSchemes[i].componentName) + QStringLiteral(".ini");
}

void SchemeRegistry::load()
{
    // The Scheme objects are updated in place, so pointers to them held by editors and the syntax
    // page stay valid.
    for (int i = 0; i < kSchemeCount; ++i)
        loadSchemeFile(*m_schemes[i], schemeFilePath(i));
}

bool SchemeRegistry::save(QString *error) const
{
    for (int i = 0; i < kSchemeCount; ++i) {
        if (!saveSchemeFile(*m_schemes[i], schemeFilePath(i), error))
            return false;
    }
    return true;
}

QString fileExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype separator = std::max({path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'), path.lastIndexOf(u':')});
    // The dot must belong to the file name: in "C:\a.b\readme" the last dot is at 4 and the last
    // separator at 6, so the result is empty. With no separator the position is -1, and a name
    // such as ".ini" counts as an extension in full.
    return dot >= 0 && dot > separator ? path.mid(dot) : QString();
}

int schemeIndexForPath(const QString &path)
{
    const QString ext = fileExtension(path);
    if (ext.isEmpty())
        return 0;
    // The first match wins, so table order decides shared extensions: ".inc" stands in both the
    // Pascal and the PHP filter and gives 1.
    for (const SchemeDefinition &row : kSchemes) {
        // The filter is searched as plain text. A miss gives -1 and fails the test; a real pattern
        // is never at 0, because each filter starts with its description. For example, ".js" is
        // first found in row 6, while ".JS" is found nowhere and gives 0.
        if (QString::fromLatin1(row.filter).indexOf(ext, 0, Qt::CaseSensitive) > 0)
            return row.index;
    }
    return 0;
}
