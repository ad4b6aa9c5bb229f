/*
 * Sets one visual property of the editor at a time and checks it by asking the Scintilla engine
 * through sci, by reading pixels from shot, or by where the gutter ends and the text area begins.
 * Before each test or data row init shows a new 500 by 300 window and waits until it is exposed,
 * so that painting and layout work on a real window; cleanup deletes it. The colour value rows
 * differ: they call resolveColor directly and do not touch the editor.
 */
#include "editor/editor.h"
#include "ui/resolve_color.h"

#include <QTest>

// Colours, gutter, right edge, font and wrapping, checked in the engine and on screen.
class TestEditorLook : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void resolvesColorValues_data();
    void resolvesColorValues();
    void defaultFont();
    void editorColorPaintsBackground();
    void activeLine_data();
    void activeLine();
    void rightEdge_data();
    void rightEdge();
    void selectionColorsArePainted();
    void gutterWidthAndNumbers();
    void gutterGradientIsPainted();
    void hiddenGutterTakesNoRoom();
    void wordWrapAtWindowWidth();

private:
    long sci(unsigned int message, unsigned long wParam = 0) const
    {
        // SendScintilla is overloaded on its last argument. 0L picks the long version, where a
        // plain 0 could also mean a null pointer and would be ambiguous.
        return m_editor->SendScintilla(message, wParam, 0L);
    }
    QImage shot() const { return m_editor->grab().toImage(); }
    TextEditor *m_editor = nullptr;
};

void TestEditorLook::init()
{
    m_editor = new TextEditor;
    m_editor->resize(500, 300);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
}

void TestEditorLook::cleanup()
{
    delete m_editor;
}

void TestEditorLook::resolvesColorValues_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("color");
    // Three different channel values reveal a swap of red and blue.
    QTest::newRow("rgb, red lowest") << int(rgbColor(1, 2, 3)) << QColor(1, 2, 3);
    QTest::newRow("clWindow") << int(clWindow) << QColor(Qt::white);
    // As a signed 32-bit number, -16777211 is 0xFF000005. The stored form has to resolve to the
    // same colour as the clWindow constant.
    QTest::newRow("clWindow as stored") << -16777211 << QColor(Qt::white);
    QTest::newRow("clBtnFace") << int(clBtnFace) << QColor(0xF0, 0xF0, 0xF0);
    QTest::newRow("clHighlight") << int(clHighlight) << QColor(0x33, 0x99, 0xFF);
    // Both "no colour" and an unknown system index give an invalid QColor, not black or white.
    QTest::newRow("clNone") << int(clNone) << QColor();
    QTest::newRow("unknown system colour") << int(clSystem(200)) << QColor();
}

void TestEditorLook::resolvesColorValues()
{
    QFETCH(int, value);
    QFETCH(QColor, color);
    QCOMPARE(resolveColor(StoredColor(value)), color);
}

void TestEditorLook::defaultFont()
{
    QCOMPARE(m_editor->editorFont().family(), QStringLiteral("Courier New"));
    QCOMPARE(m_editor->editorFont().pointSize(), 10);
    QCOMPARE(sci(QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::STYLE_DEFAULT), 10);
    QFont larger = m_editor->editorFont();
    larger.setPointSize(11);
    m_editor->setEditorFont(larger);
    // Style 0 is asked, not the default style, to show that the new size reaches the other styles
    // too.
    QCOMPARE(sci(QsciScintillaBase::SCI_STYLEGETSIZE, 0), 11);
}

void TestEditorLook::editorColorPaintsBackground()
{
    m_editor->setEditorColor(rgbColor(0x20, 0x40, 0x60));
    const QImage image = shot();
    // The sampled point lies near the lower right corner of an empty document, away from the
    // gutter and the first line.
    QCOMPARE(image.pixelColor(image.width() - 40, image.height() - 40), QColor(0x20, 0x40, 0x60));
}

void TestEditorLook::activeLine_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("visible");
    QTest::newRow("clNone: no highlight") << int(clNone) << false;
    QTest::newRow("a colour") << int(rgbColor(0xFF, 0xFF, 0xC0)) << true;
}

void TestEditorLook::activeLine()
{
    QFETCH(int, value);
    QFETCH(bool, visible);
    m_editor->setTextBytes("one\r\ntwo");
    m_editor->setActiveLineColor(StoredColor(value));
    QCOMPARE(sci(QsciScintillaBase::SCI_GETCARETLINEVISIBLE) != 0, visible);
    const QImage image = shot();
    // Five pixels down is inside the first line, where the caret still is, and 40 pixels from the
    // right edge is beyond the short word "one".
    const QColor behindLine1 = image.pixelColor(image.width() - 40, 5);
    QCOMPARE(behindLine1, visible ? QColor(0xFF, 0xFF, 0xC0) : QColor(Qt::white));
}

void TestEditorLook::rightEdge_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<long>("mode");
    QTest::newRow("none") << 0 << long(QsciScintillaBase::EDGE_NONE);
    QTest::newRow("column 80") << 80 << long(QsciScintillaBase::EDGE_LINE);
}

void TestEditorLook::rightEdge()
{
    QFETCH(int, column);
    QFETCH(long, mode);
    m_editor->setRightEdgeColumn(column);
    QCOMPARE(sci(QsciScintillaBase::SCI_GETEDGEMODE), mode);
    // Column 0 means no edge, so the engine's column is compared only when an edge is drawn.
    if (column > 0)
        QCOMPARE(sci(QsciScintillaBase::SCI_GETEDGECOLUMN), long(column));
}

void TestEditorLook::selectionColorsArePainted()
{
    // Spaces draw no glyphs, so the sampled pixel can only show the selection's background.
    m_editor->setTextBytes(QByteArray(40, ' '));
    m_editor->setSelectedColors(clWhite, rgbColor(0x80, 0, 0));
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 40L);
    const int x = m_editor->viewport()->geometry().left() + 30;
    QCOMPARE(shot().pixelColor(x, 5), QColor(0x80, 0, 0));
}

// The text area's left edge equals the gutter's width: 1 + 3 + digits + 2 pixels. An empty
// document already has room for three digits. With a digit 8 pixels wide that is 30, and four
// digits make it 38.
void TestEditorLook::gutterWidthAndNumbers()
{
    const int digit = QFontMetrics(m_editor->editorFont()).horizontalAdvance(QLatin1Char('0'));
    GutterSettings gutter;
    m_editor->setGutter(gutter);
    QCOMPARE(m_editor->viewport()->geometry().left(), 1 + 3 + 3 * digit + 2);
    QByteArray text;
    // 1200 breaks give 1201 lines, so the last number has four digits.
    for (int i = 0; i < 1200; ++i)
        text += "x\r\n";
    m_editor->setTextBytes(text);
    QCOMPARE(m_editor->viewport()->geometry().left(), 1 + 3 + 4 * digit + 2);
    gutter.showLineNumbers = false;
    m_editor->setGutter(gutter);
    // Without line numbers the width no longer depends on the font.
    QCOMPARE(m_editor->viewport()->geometry().left(), 30);
}

void TestEditorLook::gutterGradientIsPainted()
{
    GutterSettings gutter;
    gutter.gradient = true;
    gutter.gradientStartColor = rgbColor(255, 0, 0);
    gutter.gradientEndColor = rgbColor(0, 0, 255);
    m_editor->setGutter(gutter);
    const int width = m_editor->viewport()->geometry().left();
    const QImage image = shot();
    const int y = 3;
    const QColor left = image.pixelColor(0, y);
    const QColor middle = image.pixelColor(width / 2, y);
    const QColor right = image.pixelColor(width - 1, y);
    // The ends are compared with a tolerance, since the outermost pixels need not have the exact
    // start and end colours. An even blend has about 127 of red and of blue in the middle, so the
    // limit of 60 there leaves room for rounding.
    QVERIFY2(left.red() > 230 && left.blue() < 25, qPrintable(left.name()));
    QVERIFY2(right.blue() > 230 && right.red() < 25, qPrintable(right.name()));
    QVERIFY2(middle.red() > 60 && middle.blue() > 60, qPrintable(middle.name()));

    gutter.gradient = false;
    m_editor->setGutter(gutter);
    QCOMPARE(shot().pixelColor(width / 2, y), QColor(0xF0, 0xF0, 0xF0));
}

void TestEditorLook::hiddenGutterTakesNoRoom()
{
    GutterSettings gutter;
    gutter.visible = false;
    m_editor->setGutter(gutter);
    QCOMPARE(m_editor->viewport()->geometry().left(), 0);
}

void TestEditorLook::wordWrapAtWindowWidth()
{
    m_editor->setTextBytes(QByteArray(50, 'a') + ' ' + QByteArray(50, 'b') + ' ' + QByteArray(50, 'c'));
    QVERIFY(!m_editor->wordWrap());
    QCOMPARE(sci(QsciScintillaBase::SCI_WRAPCOUNT, 0), 1);
    m_editor->setWordWrap(true);
    QVERIFY(m_editor->wordWrap());
    // Wrapping is done when the view is next laid out.
    QTRY_VERIFY(sci(QsciScintillaBase::SCI_WRAPCOUNT, 0) >= 2);
    // Widening the window with wrapping still on has to bring the line back to one row, which
    // shows that wrapping follows the window and not a fixed column.
    m_editor->resize(1600, 300);
    QTRY_COMPARE(sci(QsciScintillaBase::SCI_WRAPCOUNT, 0), 1);
}

QTEST_MAIN(TestEditorLook)
#include "tst_editor_look.moc"
