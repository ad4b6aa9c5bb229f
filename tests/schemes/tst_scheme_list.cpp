// The scheme list: its fixed order, filters, attributes and defaults, the extension
// lookup, the shared scheme objects, and how an editor shows a scheme.
#include "documents/document.h"
#include "editor/editor.h"
#include "schemes/lexer_adapter.h"
#include "schemes/scheme.h"
#include "schemes/scheme_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Each test gets a registry holding the built-in schemes, and most editor tests attach real
// editors to it and read the outcome back from the Scintilla engine as style numbers, colours,
// indicators or painted pixels. Scheme numbers start at 1 and 0 means no scheme, while attribute
// indexes start at 0 and become engine styles by adding 1, which leaves style 0 for plain text.
// Several editors can share one scheme object, so a change made through the registry has to reach
// each attached editor. Styling happens on demand, so tests either force it for the whole text or
// paint the widget before reading styles.
class TestSchemeList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void schemes_data();
    void schemes();
    void defaults_data();
    void defaults();
    void lookupByExtension_data();
    void lookupByExtension();
    void changesNotifyOnlyWhenValuesDiffer();
    void oneChangeRepaintsEveryEditor();
    void stylesFollowAttributes();
    void noColourMeansEditorsOwn();
    void tokensAfterCyrillicText();
    void stateCarriesAcrossLinesAndEdits();
    void strikeOutIsDrawn();
    void detachingRestoresPlainText();
    void longTextIsStyledOnlyWhereSeen();

private:
    TextEditor *newEditor(const QByteArray &text);
    static int styleAt(TextEditor *editor, int position);
    int styleOf(int scheme, const QString &attribute) const;
    static void styleAll(TextEditor *editor);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SchemeRegistry> m_data;
    // Declared last and therefore destroyed first, so the editors go before the registry here just
    // as they do in cleanup.
    std::vector<std::unique_ptr<TextEditor>> m_editors;
};

// The Highlighters folder is never created inside the temporary directory, so the registry finds
// no files and keeps its defaults.
void TestSchemeList::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<SchemeRegistry>(m_dir->path() + "/Highlighters/");
}

// Editors are destroyed before the registry, so no editor outlives the schemes it was attached to.
void TestSchemeList::cleanup()
{
    m_editors.clear();
    m_data.reset();
}

// The fixture owns the editor, and the returned pointer is valid until cleanup. Growth of the
// vector moves only the owning pointers, so editors handed out earlier stay where they are. The
// fixed size also limits how many lines are visible, which the long text test depends on.
TextEditor *TestSchemeList::newEditor(const QByteArray &text)
{
    m_editors.push_back(std::make_unique<TextEditor>());
    TextEditor *editor = m_editors.back().get();
    editor->resize(500, 300);
    editor->setTextBytes(text);
    return editor;
}

// The position counts bytes of the engine's UTF-8 text, not characters.
int TestSchemeList::styleAt(TextEditor *editor, int position)
{
    return int(editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position));
}

// Style 0 is plain text, hence the 1 added. In the Pascal scheme Comment has index 2 and so style
// 3, and Reserved Word has index 8 and style 9.
int TestSchemeList::styleOf(int scheme, const QString &attribute) const
{
    return m_data->scheme(scheme)->attributeIndex(attribute) + 1;
}

// An end of -1 means the end of the text. Without this call an editor that was never painted may
// have no styles to read.
void TestSchemeList::styleAll(TextEditor *editor)
{
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
}

void TestSchemeList::schemes_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("attributes");
    // Attribute names are listed alphabetically, and the order matters: it fixes each attribute's
    // index and with it the engine style number. Adding or moving a name shifts the ones after it.
    QTest::newRow("1") << 1 << "Pas" << "Pascal Files (*.pas;*.pp;*.dpr;*.dpk;*.inc)|*.pas;*.pp;*.dpr;*.dpk;*.inc"
                       << QStringList{"Assembler", "Character", "Comment", "Float", "Hexadecimal", "Identifier",
                                      "Number", "Preprocessor", "Reserved Word", "Space", "String", "Symbol"};
    QTest::newRow("2") << 2 << "Cpp" << "C/C++ Files (*.c;*.cpp;*.h;*.hpp)|*.c;*.cpp;*.h;*.hpp"
                       << QStringList{"Assembler", "Character", "Comment", "Float", "Hexadecimal", "Identifier",
                                      "Illegal Char", "Number", "Octal", "Preprocessor", "Reserved Word", "Space",
                                      "String", "Symbol"};
    // The description separates its patterns with a comma, while the pattern part after the bar
    // uses a semicolon. The whole string is compared exactly.
    QTest::newRow("3") << 3 << "Html" << "HTML Document (*.htm,*.html)|*.htm;*.html"
                       << QStringList{"Comment", "Escape Ampersand", "Identifier", "Reserved Word", "Space", "Symbol",
                                      "Text", "Unknown Word", "Value"};
    QTest::newRow("4") << 4 << "Css" << "Cascading Stylesheets (*.css)|*.css"
                       << QStringList{"Color Value", "Comment", "Number", "Property", "Reserved Word", "Space",
                                      "String", "Symbol", "Text", "Undefined Property", "Value"};
    QTest::newRow("5") << 5 << "Ini" << "INI Files (*.ini)|*.ini"
                       << QStringList{"Comment", "Key", "Number", "Section", "Space", "String", "Symbol", "Text"};
    // The description mentions only *.js, but the pattern part also takes *.java, and the
    // extension lookup below relies on that.
    QTest::newRow("6") << 6 << "Js" << "JavaScript files (*.js)|*.js;*.java"
                       << QStringList{"Comment", "Event", "Identifier", "Non-reserved Keyword", "Number",
                                      "Reserved Word", "Space", "String", "Symbol"};
    QTest::newRow("7") << 7 << "Vb" << "VBScript Files (*.vbs)|*.vbs"
                       << QStringList{"Comment", "Identifier", "Number", "Reserved Word", "Space", "String", "Symbol"};
    QTest::newRow("8") << 8 << "Xml" << "XML Files (*.xml;*.xsd;*.xsl;*.xslt;*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd"
                       << QStringList{"Attribute Name", "Attribute Value", "CDATA Section", "Comment",
                                      "DOCTYPE Section", "Element Name", "Entity Reference",
                                      "Namespace Attribute Name", "Namespace Attribute Value",
                                      "Processing Instruction", "Symbol", "Text", "Whitespace"};
    QTest::newRow("9") << 9 << "php" << "PHP Files (*.php;*.php3;*.phtml;*.inc)|*.php;*.php3;*.phtml;*.inc"
                       << QStringList{"Comment", "Identifier", "Number", "Reserved Word", "Space", "String", "Symbol",
                                      "Variable"};
    QTest::newRow("10") << 10 << "perl" << "Perl Files (*.pl;*.pm;*.cgi)|*.pl;*.pm;*.cgi"
                        << QStringList{"Comment", "Identifier", "Illegal Char", "Number", "Operator", "Pragma",
                                       "Reserved Word", "Space", "String", "Symbol", "Variable"};
}

void TestSchemeList::schemes()
{
    QFETCH(int, k);
    QFETCH(QString, component);
    QFETCH(QString, filter);
    QFETCH(QStringList, attributes);
    QCOMPARE(m_data->componentCount(), 10);
    const Scheme *scheme = m_data->scheme(k);
    QVERIFY(scheme);
    // scheme counts from 1 and component from 0, and both must return the same object, not equal
    // copies.
    QCOMPARE(scheme, m_data->component(k - 1));
    QCOMPARE(scheme->componentName(), component);
    QCOMPARE(scheme->filter(), filter);
    QStringList names;
    for (int i = 0; i < scheme->attributeCount(); ++i)
        names << scheme->attribute(i)->Name;
    QCOMPARE(names, attributes);
    // The indexes just outside the range at both ends give null.
    QVERIFY(!scheme->attribute(-1));
    QVERIFY(!scheme->attribute(scheme->attributeCount()));
    // Every token kind of the lexer names one of the attributes.
    for (const char *kind : scheme->lexer()->kindNames)
        QVERIFY2(attributes.contains(QString::fromLatin1(kind)), kind);
}

void TestSchemeList::defaults_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<int>("foreground");
    QTest::addColumn<int>("background");
    QTest::addColumn<int>("style");
    QTest::newRow("Pas Assembler") << 1 << "Assembler" << 33023 << clNone << 0;
    QTest::newRow("Pas Comment") << 1 << "Comment" << 32768 << clNone << int(fsItalic);
    // clNone as a colour means that the scheme sets none and the editor's own colour is used.
    QTest::newRow("Pas Reserved Word") << 1 << "Reserved Word" << clNone << clNone << int(fsBold);
    QTest::newRow("Pas Identifier") << 1 << "Identifier" << clNone << clNone << 0;
    // Here the foreground is the system window colour and not clNone; the two are stored as
    // different values and resolved differently.
    QTest::newRow("Cpp Space") << 2 << "Space" << clWindow << clNone << 0;
    QTest::newRow("Html Reserved Word") << 3 << "Reserved Word" << 16711808 << clNone << int(fsBold);
    QTest::newRow("Html Symbol") << 3 << "Symbol" << 8388608 << clNone << 0;
    QTest::newRow("Css String") << 4 << "String" << 16711680 << clNone << int(fsBold);
    QTest::newRow("Css Number") << 4 << "Number" << 16711935 << clNone << 0;
    QTest::newRow("Ini Symbol") << 5 << "Symbol" << 255 << clNone << 0;
    QTest::newRow("Js Identifier") << 6 << "Identifier" << 8421376 << clNone << int(fsBold);
    QTest::newRow("Vb Comment") << 7 << "Comment" << clNone << clNone << int(fsItalic);
    QTest::newRow("Xml Comment") << 8 << "Comment" << 8421504 << 12632256 << int(fsBold | fsItalic);
    // Foreground 0 is an explicit black, which must stay distinct from clNone.
    QTest::newRow("Xml Text") << 8 << "Text" << 0 << clNone << int(fsBold);
    QTest::newRow("php Comment") << 9 << "Comment" << 33023 << clNone << int(fsItalic);
    QTest::newRow("perl Variable") << 10 << "Variable" << clNone << clNone << int(fsBold);
}

void TestSchemeList::defaults()
{
    QFETCH(int, k);
    QFETCH(QString, attribute);
    QFETCH(int, foreground);
    QFETCH(int, background);
    QFETCH(int, style);
    const Scheme *scheme = m_data->scheme(k);
    const SchemeAttribute *a = scheme->attribute(scheme->attributeIndex(attribute));
    QVERIFY(a);
    QCOMPARE(a->Foreground, foreground);
    QCOMPARE(a->Background, background);
    QCOMPARE(a->Style, style);
}

void TestSchemeList::lookupByExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("k");
    QTest::newRow("pas") << "/home/u/unit1.pas" << 1;
    // The comparison is case-sensitive, so HTM matches no pattern and the result is 0.
    QTest::newRow("case counts") << "/home/u/page.HTM" << 0;
    // The extension only has to occur somewhere in a filter: .p is found inside *.pas, which makes
    // the first scheme match.
    QTest::newRow("part of a pattern") << "x.p" << 1;
    // Both filters list *.inc, and the scheme that comes first in the list wins. Reordering the
    // schemes would change this result.
    QTest::newRow("inc is Pascal before PHP") << "lib.inc" << 1;
    QTest::newRow("h") << "a.h" << 2;
    QTest::newRow("html") << "index.html" << 3;
    QTest::newRow("css") << "s.css" << 4;
    QTest::newRow("ini") << "cfg.ini" << 5;
    QTest::newRow("java is JavaScript") << "Main.java" << 6;
    QTest::newRow("vbs") << "v.vbs" << 7;
    QTest::newRow("xslt") << "t.xslt" << 8;
    QTest::newRow("phtml") << "p.phtml" << 9;
    QTest::newRow("cgi") << "run.cgi" << 10;
    QTest::newRow("txt") << "readme.txt" << 0;
    // A dot in a folder name does not start an extension; only the part after the last separator
    // counts.
    QTest::newRow("no extension in a dotted folder") << "/data/my.dir/notes" << 0;
    // Backslashes separate folders on every platform, otherwise the text after the dot in my.pas
    // would be taken for the extension.
    QTest::newRow("backslash folder") << "C:\\my.pas\\notes" << 0;
    QTest::newRow("drive colon") << "C:file" << 0;
    QTest::newRow("no extension") << "Makefile" << 0;
    // The extension here is the dot alone, which occurs in the very first filter. A name without
    // any dot gives 0 instead.
    QTest::newRow("bare dot") << "name." << 1;
}

void TestSchemeList::lookupByExtension()
{
    QFETCH(QString, path);
    QFETCH(int, k);
    QCOMPARE(schemeIndexForPath(path), k);
}

void TestSchemeList::changesNotifyOnlyWhenValuesDiffer()
{
    Scheme &pas = *m_data->scheme(1);
    QSignalSpy spy(&pas, &Scheme::attributeChanged);
    const int comment = pas.attributeIndex("Comment");
    // This and the next three calls set what the attribute already holds, so none of them may emit
    // a signal.
    pas.setForeground(comment, 32768);
    pas.setStyle(comment, fsItalic);
    // Bit 16 is no font style and is dropped before the comparison, leaving plain italic, the
    // current value.
    pas.setStyle(comment, fsItalic | 16);
    pas.setBackground(comment, clNone);
    QCOMPARE(spy.count(), 0);
    pas.setForeground(comment, 255);
    pas.setBackground(comment, clWhite);
    pas.setStyle(comment, fsBold);
    // One signal for each of the three setters; changes are not gathered into one.
    QCOMPARE(spy.count(), 3);
    // The signal's first argument is the attribute index.
    QCOMPARE(spy.at(0).at(0).toInt(), comment);
    // Indexes out of range are ignored without a signal.
    pas.setForeground(99, 1);
    pas.setStyle(-1, 1);
    QCOMPARE(spy.count(), 3);
}

void TestSchemeList::oneChangeRepaintsEveryEditor()
{
    TextEditor *first = newEditor("{ a comment }");
    TextEditor *second = newEditor("{ another comment }");
    m_data->attach(first, 1);
    m_data->attach(second, 1);
    QCOMPARE(attachedScheme(first), m_data->scheme(1));
    QCOMPARE(attachedScheme(second), m_data->scheme(1));
    // Each editor has a lexer of its own, while the scheme behind both is the same object.
    QVERIFY(first->lexer() != second->lexer());
    // Both windows have to be on screen before their pixels are compared.
    for (TextEditor *editor : {first, second}) {
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
    }
    // Strongly red pixels (text edges are blended with the background).
    const auto redPixels = [](TextEditor *editor) {
        const QImage image = editor->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        }
        return count;
    };
    // The default comment colour is green, so no red before the change shows that the later pixels
    // come from it.
    QCOMPARE(redPixels(first), 0);
    // Colours keep red in the lowest byte, so 255 is pure red. No editor is touched directly; the
    // change travels from the shared scheme.
    m_data->scheme(1)->setForeground(m_data->scheme(1)->attributeIndex("Comment"), 255);
    QVERIFY(redPixels(first) > 20);
    QVERIFY(redPixels(second) > 20);
}

void TestSchemeList::stylesFollowAttributes()
{
    TextEditor *editor = newEditor("begin end;");
    m_data->attach(editor, 1);
    Scheme &pas = *m_data->scheme(1);
    const int reserved = pas.attributeIndex("Reserved Word");
    const unsigned long style = reserved + 1;
    // The absolute value is compared, so the check does not depend on the sign with which the
    // weight is stored.
    const auto weight = [&] { return std::abs(int(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, style))); };
    QCOMPARE(weight(), int(QFont::Bold));
    // The new set replaces the old one: leaving out fsBold returns the weight to normal while
    // italic and underline are switched on.
    pas.setStyle(reserved, fsItalic | fsUnderline);
    QCOMPARE(weight(), int(QFont::Normal));
    QVERIFY(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, style));
    QVERIFY(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETUNDERLINE, style));
    pas.setBackground(reserved, rgbColor(1, 2, 3));
    // The stored colour and the engine's share one layout, red lowest, so 1, 2, 3 reads back as 1
    // + 2*256 + 3*65536 = 197121.
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style), long(rgbColor(1, 2, 3)));
    pas.setForeground(reserved, clWindow);
    // clWindow is a negative system colour code that the engine cannot use, so it has to arrive
    // resolved, here as white.
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style), long(0xFFFFFF));
    // The font face and size stay the editor's.
    char face[64] = {};
    // The engine writes the family name with its terminating zero into the buffer, so the name
    // must fit in 63 bytes.
    editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, style, face);
    QCOMPARE(QString::fromLatin1(face), editor->editorFont().family());
}

void TestSchemeList::noColourMeansEditorsOwn()
{
    TextEditor *editor = newEditor("x");
    editor->setEditorColor(rgbColor(10, 20, 30));
    m_data->attach(editor, 1);
    // Identifier has neither a foreground nor a background by default, so both colours must come
    // from the editor: its own background and black text.
    const unsigned long identifier = styleOf(1, "Identifier");
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, identifier), long(rgbColor(10, 20, 30)));
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, identifier), long(rgbColor(0, 0, 0)));
    editor->setEditorColor(rgbColor(40, 50, 60));
    // Called after the editor's colour changes so that styles without a background take the new
    // one, not the one seen when attaching.
    refreshSchemeStyles(editor);
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, identifier), long(rgbColor(40, 50, 60)));
}

void TestSchemeList::tokensAfterCyrillicText()
{
    // Windows-1251 letters are two bytes each inside the engine.
    const QByteArray text = "s := '\xcf\xf0\xe8\xe2\xe5\xf2'; { \xea\xee\xec } begin";
    TextEditor *editor = newEditor(text);
    m_data->attach(editor, 1);
    styleAll(editor);
    // Positions are looked up in UTF-8 because the engine counts that way. Nine Cyrillic letters
    // precede begin, so it stands at byte 23 of the source text but at position 32 in the engine.
    const QByteArray utf8 = editor->text().toUtf8();
    QCOMPARE(styleAt(editor, utf8.indexOf("'")), styleOf(1, "String"));
    // Three bytes past the quote is the first byte of the second letter; an offset counted in
    // characters would drift from here on.
    QCOMPARE(styleAt(editor, utf8.indexOf("'") + 3), styleOf(1, "String"));
    // This is the second byte of the first letter, which shows that both halves of a letter get
    // the same style.
    QCOMPARE(styleAt(editor, utf8.indexOf("{") + 3), styleOf(1, "Comment"));
    QCOMPARE(styleAt(editor, utf8.indexOf("}")), styleOf(1, "Comment"));
    QCOMPARE(styleAt(editor, utf8.indexOf("begin")), styleOf(1, "Reserved Word"));
    QCOMPARE(styleAt(editor, utf8.indexOf("begin") + 4), styleOf(1, "Reserved Word"));
}

void TestSchemeList::stateCarriesAcrossLinesAndEdits()
{
    TextEditor *editor = newEditor("{ open\r\nstill inside }\r\nbegin");
    m_data->attach(editor, 1);
    styleAll(editor);
    // Asks the engine at each call, because deleting the first character moves the later lines
    // back by one.
    const auto lineStart = [&](int line) {
        return int(editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    };
    QCOMPARE(styleAt(editor, lineStart(1)), styleOf(1, "Comment"));
    QCOMPARE(styleAt(editor, lineStart(2)), styleOf(1, "Reserved Word"));
    // Removing the opening brace ends the comment on the lines below too.
    editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 0, 1);
    styleAll(editor);
    // The word still is now ordinary code, so the comment state kept for the first line must have
    // been recomputed.
    QCOMPARE(styleAt(editor, lineStart(1)), styleOf(1, "Identifier"));
    QCOMPARE(styleAt(editor, lineStart(2)), styleOf(1, "Reserved Word"));
}

void TestSchemeList::strikeOutIsDrawn()
{
    TextEditor *editor = newEditor("x { c } y");
    m_data->attach(editor, 1);
    styleAll(editor);
    Scheme &pas = *m_data->scheme(1);
    const int comment = pas.attributeIndex("Comment");
    // Engine styles have no strike-out, so it is drawn with an indicator, one for each attribute,
    // numbered from the first by attribute index.
    const unsigned long indicator = SchemeLexer::kFirstStrikeIndicator + comment;
    const auto struckAt = [&](int position) {
        return editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, position) != 0;
    };
    QVERIFY(!struckAt(3));
    pas.setStyle(comment, fsStrikeOut);
    // Marks the comment's range with the indicator, which was not set by the first pass.
    styleAll(editor);
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_INDICGETSTYLE, indicator),
             long(QsciScintillaBase::INDIC_STRIKE));
    // The comment covers positions 2 to 6, both braces included, while x at 0 and y at 8 lie
    // outside and stay unmarked.
    QVERIFY(struckAt(2));
    QVERIFY(struckAt(6));
    QVERIFY(!struckAt(0));
    QVERIFY(!struckAt(8));
    pas.setStyle(comment, 0);
    // Removing the style hides the indicator at once, with no new styling pass in between.
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_INDICGETSTYLE, indicator),
             long(QsciScintillaBase::INDIC_HIDDEN));
}

void TestSchemeList::detachingRestoresPlainText()
{
    TextEditor *editor = newEditor("{ c } begin");
    editor->setEditorColor(rgbColor(10, 20, 30));
    // Set before attaching so that styling fills the indicator; otherwise the check that detaching
    // clears it would prove nothing.
    m_data->scheme(1)->setStyle(m_data->scheme(1)->attributeIndex("Comment"), fsStrikeOut);
    Document doc;
    // The document only points to the editor here; the fixture still owns it.
    doc.editor = editor;
    doc.fileName = kUntitled;
    m_data->apply(doc, 1);
    QCOMPARE(doc.schemeIndex, 1);
    styleAll(editor);
    // The background changes while the scheme is attached, so detaching has to use the current
    // colour and not one remembered from the time of attaching.
    editor->setEditorColor(rgbColor(40, 50, 60));
    refreshSchemeStyles(editor);
    m_data->apply(doc, 0);
    QCOMPARE(doc.schemeIndex, 0);
    QVERIFY(!editor->lexer());
    QVERIFY(!attachedScheme(editor));
    // Every character is plain again, on the editor's current background.
    QCOMPARE(styleAt(editor, 2), 0);
    QCOMPARE(styleAt(editor, 8), 0);
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 0), long(rgbColor(40, 50, 60)));
    const unsigned long indicator = SchemeLexer::kFirstStrikeIndicator + m_data->scheme(1)->attributeIndex("Comment");
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, 2), 0);
    // Changes of the scheme no longer reach the editor.
    m_data->scheme(1)->setForeground(0, 255);
    // Attaching, styling and detaching must leave the text itself untouched.
    QCOMPARE(editor->textBytes(), QByteArray("{ c } begin"));
    // 11 is one past the last scheme and is treated like 0.
    m_data->apply(doc, 11);
    QCOMPARE(doc.schemeIndex, 0);
    QVERIFY(!editor->lexer());
}

void TestSchemeList::longTextIsStyledOnlyWhereSeen()
{
    QByteArray text;
    // Each line has 23 bytes, so the text comes to about 2.3 million.
    for (int i = 0; i < 100000; ++i)
        text += "int x = 1; /* note */\r\n";
    text += "/* last\r\nline */ return;";
    TextEditor *editor = newEditor(text);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    m_data->attach(editor, 2);
    QCoreApplication::processEvents();
    // Paints at once, and painting is what asks the lexer to style the visible part.
    editor->repaint();
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long styled = editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    // A hundredth of the text is about 23000 bytes or 1000 lines, far more than the small window
    // shows, so the limit leaves room for styling a little ahead. The lower bound proves that
    // styling ran at all.
    QVERIFY2(styled > 0 && styled < length / 100, qPrintable(QString::number(styled)));
    QCOMPARE(styleAt(editor, 0), styleOf(2, "Reserved Word"));
    // Seeing the end styles it, with the comment state carried from the line before.
    const long lines = editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    editor->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, lines - 1);
    editor->repaint();
    const long lastLine = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lines - 1);
    // The last line begins inside the comment opened on the line before, so its first byte shows
    // whether the state was carried over.
    QCOMPARE(styleAt(editor, int(lastLine)), styleOf(2, "Comment"));
    // The text ends in return; which is 7 bytes long, so this is the r.
    QCOMPARE(styleAt(editor, int(length) - 7), styleOf(2, "Reserved Word"));
}

// These tests create and paint widgets, so unlike the file tests they need a full GUI application
// and a platform that can show windows.
QTEST_MAIN(TestSchemeList)
#include "tst_scheme_list.moc"
