// The options dialog: filling its controls from the settings record, storing them at OK,
// the tab preview and opening it from the main window.
#include "documents/document_tab_bar.h"
#include "editor/editor.h"
#include "schemes/syntax_page.h"
#include "settings/program_page.h"
#include "settings/tab_page.h"
#include "ui/color_box.h"
#include "ui/spin_edit.h"
#include "../common/application_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>

// Checks the path of the program's settings through the options dialog: from the record
// dialog().settings into the page controls at the first showing, and from the controls back to the
// record, settings.cfg and the main window at OK. init() starts the program with the dialog still
// unshown, so a test can prepare the record first. Later showings keep whatever the controls held,
// even after Cancel. Further tests cover the layout, the tab preview, and how the dialog opens and
// reopens.
class TestOptionsDialog : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layout();
    void roundTrip_data();
    void roundTrip();
    void filledOnlyAtFirstShowing();
    void cancelKeepsEditedControls();
    void rightMarginClampedWhenFocusLeaves();
    void previewFollowsExtensionBoxNotRecordColours();
    void previewColourBoxes();
    void showExtensionRecaptionsTabsAtOk();
    void opensCentredFromMenu();
    void reopensOnLastPage();

private:
    QString settingsPath() const { return m_dir->filePath("settings.cfg"); }
    OptionsDialog &dialog() { return *m_options; }
    // The page pointer is null until the dialog has been shown once, so the reference may be taken
    // only after show().
    ProgramPage &program() { return *m_options->programPage(); }
    TabPage &tabs() { return *m_options->tabPage(); }
};

namespace {

// The editor block of one test record, written field by field at its file offsets.
struct EditorValues {
    // kListed and kUnlisted fill these fields by position; moving a field here means moving its
    // value in both.
    qint32 activeLine, rightEdge, maxUndo;
    quint8 gutterVisible, lineNumbers, gradient;
    qint32 gradientStart, gradientEnd, selectionBackground, selectionForeground, editor;
    qint32 tab, tabTo, hover, hoverTo;
    quint8 showExtension, sounds, splash;
};

// Builds the expected bytes without the program's own encoder, so roundTrip tests the file layout
// itself. Offsets are those in settings.cfg, and 536 is taken off to index into the block: right
// edge 120 goes to 540 - 536 = 4 as the bytes 78 00 00 00.
QByteArray fileImage(const EditorValues &v)
{
    // Zero filling also fixes the bytes no field claims, such as 551, because the images are
    // compared whole.
    QByteArray bytes(kEditorBlockSize, '\0');
    const auto put = [&bytes](int offset, qint32 value) { qToLittleEndian<qint32>(value, bytes.data() + offset - 536); };
    put(536, v.activeLine);
    put(540, v.rightEdge);
    put(544, v.maxUndo);
    bytes[548 - 536] = char(v.gutterVisible);
    bytes[549 - 536] = char(v.lineNumbers);
    bytes[550 - 536] = char(v.gradient);
    put(552, v.gradientStart);
    put(556, v.gradientEnd);
    put(560, v.selectionBackground);
    put(564, v.selectionForeground);
    put(568, v.editor);
    put(572, v.tab);
    put(576, v.tabTo);
    put(580, v.hover);
    put(584, v.hoverTo);
    bytes[588 - 536] = char(v.showExtension);
    bytes[589 - 536] = char(v.sounds);
    bytes[590 - 536] = char(v.splash);
    return bytes;
}

// Listed, system and none colours.
constexpr EditorValues kListed = {
    clNone, 120, 5000,                                       // active line, right edge, undo depth
    1, 0, 1,                                                 // gutter, line numbers, gradient
    clBtnFace, clWhite, clHighlight, clWhite, 0xF0FBFF,      // gradient, selection, editor
    0xF0CAA6, clBtnFace, clNone, 0xC0DCC0,                   // tab colours
    1, 1, 0,                                                 // extension, sounds, splash
};
// Colours no box lists, a negative undo depth and the other state of every switch.
constexpr EditorValues kUnlisted = {
    0x123456, 0, -1,
    0, 1, 0,
    0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F,
    0xABCDEF, 0x112233, 0x445566, 0x778899,
    0, 0, 1,
};

// Chooses a colour as a user would; activated() is emitted by hand because setCurrentIndex() does
// not emit it. The colour must be in the box's list, otherwise the test fails here and prints its
// number.
void pick(ColorBox *box, StoredColor color)
{
    const int index = box->findData(QVariant::fromValue<int>(color));
    QVERIFY2(index >= 0, qPrintable(QString::number(color)));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace

void TestOptionsDialog::init()
{
    initFixture();
    start();
}

void TestOptionsDialog::cleanup()
{
    cleanupFixture();
}

void TestOptionsDialog::layout()
{
    QCOMPARE(dialog().windowTitle(), QStringLiteral("Настройки"));
    QCOMPARE(dialog().size(), QSize(522, 399));
    QCOMPARE(dialog().minimumSize(), dialog().maximumSize());
    // The pages are built when the dialog is first shown.
    QVERIFY(!dialog().pageTree() && !dialog().pages());
    dialog().show();
    QTreeWidget *tree = dialog().pageTree();
    QVERIFY(tree->isVisible());
    QCOMPARE(tree->topLevelItemCount(), 3);
    const QStringList nodes = {"Настройки", "Синтаксис", "Вкладки"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(tree->topLevelItem(i)->text(0), nodes[i]);
        QCOMPARE(tree->topLevelItem(i)->childCount(), 0);
        QVERIFY(!tree->topLevelItem(i)->icon(0).isNull());
    }
    const QList<OptionsPage *> pages = {dialog().programPage(), static_cast<SyntaxPage *>(dialog().syntaxPage()), dialog().tabPage()};
    const QStringList titles = {"Настройки программы", "Настроки синтаксиса", "Настройки вкладок"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(dialog().pages()->widget(i), pages[i]);
        QCOMPARE(pages[i]->title(), titles[i]);
        QCOMPARE(pages[i]->okButton()->geometry(), QRect(214, 352, 75, 25));
        QCOMPARE(pages[i]->cancelButton()->text(), QStringLiteral("Отмена"));
    }
    QCOMPARE(dialog().pages()->geometry(), QRect(144, 8, 377, 385));
    // isHidden() is true for a widget hidden explicitly, not for one whose page is merely covered.
    // Although the box is hidden, the sounds value still has to survive roundTrip.
    QVERIFY(program().soundsBox->isHidden());
}

void TestOptionsDialog::roundTrip_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("tabPageOk");
    // The two rows give each switch both states and press OK on different pages, so either button
    // has to store the controls of both pages.
    QTest::newRow("listed colours, OK of the program page") << true << false;
    QTest::newRow("unlisted colours, OK of the tab page") << false << true;
}

// Record → controls at the first showing, controls → record and file at OK.
void TestOptionsDialog::roundTrip()
{
    QFETCH(bool, listed);
    QFETCH(bool, tabPageOk);
    const QByteArray image = fileImage(listed ? kListed : kUnlisted);
    overlaySettings(dialog().settings, image, kEditorBlockOffset);
    dialog().show();
    // From here on only the controls hold the values.
    overlaySettings(dialog().settings, QByteArray(kEditorBlockSize, '\0'), kEditorBlockOffset);
    QVERIFY(!QFile::exists(settingsPath()));

    OptionsPage &page = tabPageOk ? static_cast<OptionsPage &>(tabs()) : program();
    page.okButton()->click();

    QVERIFY(!dialog().isVisible());
    QCOMPARE(dialog().result(), int(QDialog::Accepted));
    // The record was zeroed after the showing, so a nonzero value that the controls lost would
    // turn up here as 0.
    QCOMPARE(encodeSettings(dialog().settings).mid(kEditorBlockOffset), image);
    const QByteArray file = readFile(settingsPath());
    QCOMPARE(file.size(), kSettingsFileSize);
    QCOMPARE(file.left(kWindowBlockSize), QByteArray(kWindowBlockSize, '\0'));
    QCOMPARE(file.mid(kEditorBlockOffset), image);
}

void TestOptionsDialog::filledOnlyAtFirstShowing()
{
    QVERIFY(!dialog().programPage());
    dialog().settings.EditorColor = clWhite;
    dialog().show();
    QCOMPARE(program().editorColorBox->color(), clWhite);
    dialog().reject();

    // Changed after the first showing, the record no longer reaches the controls: the colour box
    // stays white and the extension box unchecked.
    dialog().settings.EditorColor = rgbColor(255, 0, 0);
    dialog().settings.ShowExtension = 1;
    dialog().show();
    QCOMPARE(program().editorColorBox->color(), clWhite);
    QVERIFY(!tabs().extensionBox->isChecked());
}

void TestOptionsDialog::cancelKeepsEditedControls()
{
    dialog().show();
    const QColor before = m_window->documents().currentDocument()->editor->paper();
    // Red sits in the low byte, so 0x0000FF is the colour that comes out as QColor(255, 0, 0) at
    // the end.
    pick(program().editorColorBox, 0x0000FF);
    program().cancelButton()->click();
    QVERIFY(!dialog().isVisible());
    QCOMPARE(dialog().settings.EditorColor, clWhite);
    QVERIFY(!QFile::exists(settingsPath()));
    // A document made after Cancel must still get the old background, which shows that the
    // abandoned colour did not get through.
    QVERIFY(m_window->documents().newDocument());
    QCOMPARE(m_window->documents().currentDocument()->editor->paper(), before);

    dialog().show();
    // Cancel leaves the controls as edited, so pressing OK now stores the colour chosen before it.
    QCOMPARE(program().editorColorBox->color(), 0x0000FF);
    program().okButton()->click();
    QCOMPARE(dialog().settings.EditorColor, 0x0000FF);
    QCOMPARE(qFromLittleEndian<qint32>(readFile(settingsPath()).constData() + 568), 0x0000FF);
    // Open documents keep their look; the next one takes the new background.
    QCOMPARE(m_window->documents().currentDocument()->editor->paper(), before);
    QVERIFY(m_window->documents().newDocument());
    QCOMPARE(m_window->documents().currentDocument()->editor->paper(), QColor(255, 0, 0));
}

void TestOptionsDialog::rightMarginClampedWhenFocusLeaves()
{
    // 3000 is above the field's limit, so filling the control already cuts it to 1024.
    dialog().settings.RightEdge = 3000;
    dialog().show();
    // Keyboard focus goes to widgets of the active window; without this wait the focus changes
    // below might not happen.
    QVERIFY(QTest::qWaitForWindowActive(&dialog()));
    QCOMPARE(QApplication::focusWidget(), dialog().pageTree());
    QCOMPARE(program().rightEdgeField->text(), QStringLiteral("1024"));

    SpinEdit *margin = program().rightEdgeField;
    SpinEdit *undo = program().maxUndoField;
    margin->setFocus();
    margin->selectAll();
    QTest::keyClicks(margin, "2000");
    // While typing, an overlarge value is allowed to stand; the limit is applied when the focus
    // leaves.
    QCOMPARE(margin->text(), QStringLiteral("2000"));
    undo->setFocus();
    QCOMPARE(margin->text(), QStringLiteral("1024"));
    undo->selectAll();
    QTest::keyClicks(undo, "5000");
    // The undo field does not share the limit of 1024: 5000 survives leaving it.
    dialog().pageTree()->setFocus();
    QCOMPARE(undo->text(), QStringLiteral("5000"));

    program().okButton()->click();
    QCOMPARE(dialog().settings.RightEdge, 1024);
    QCOMPARE(dialog().settings.MaxUndo, 5000);
}

void TestOptionsDialog::previewFollowsExtensionBoxNotRecordColours()
{
    // The record's colours are set to values unlike the preview's own, so a preview that read them
    // would be caught. The extension switch is read from the record, hence the .txt captions.
    dialog().settings.ShowExtension = 1;
    dialog().settings.TabColor = rgbColor(255, 0, 0);
    dialog().settings.TabColorTo = rgbColor(0, 0, 255);
    dialog().show();
    DocumentTabBar *preview = tabs().preview;
    QCOMPARE(preview->count(), 2);
    QCOMPARE(preview->currentIndex(), 0);
    QCOMPARE(preview->selectedColor(), clWhite);
    QCOMPARE(preview->selectedColorTo(), clBtnFace);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(preview->tabText(i), QStringLiteral(" Безымянный.txt"));

    // The box was checked from the record, so the click switches the extension off and must
    // recaption both tabs at once.
    tabs().extensionBox->click();
    for (int i = 0; i < 2; ++i)
        QCOMPARE(preview->tabText(i), QStringLiteral(" Безымянный"));
}

void TestOptionsDialog::previewColourBoxes()
{
    dialog().show();
    DocumentTabBar *preview = tabs().preview;
    pick(tabs().tabColorBox, 0x0000FF);
    pick(tabs().tabColorToBox, 0xFF0000);
    pick(tabs().hoverColorBox, 0x00FF00);
    pick(tabs().hoverColorToBox, 0xF0CAA6);
    QCOMPARE(preview->selectedColor(), 0x0000FF);
    QCOMPARE(preview->selectedColorTo(), 0xFF0000);
    QCOMPARE(preview->hoverColor(), 0x00FF00);
    QCOMPARE(preview->hoverColorTo(), 0xF0CAA6);
    // The main strip changes only at OK.
    QCOMPARE(m_window->documents().tabBar()->selectedColor(), clWhite);
    tabs().okButton()->click();
    QCOMPARE(m_window->documents().tabBar()->selectedColor(), 0x0000FF);
    QCOMPARE(m_window->documents().tabBar()->hoverColorTo(), 0xF0CAA6);
}

void TestOptionsDialog::showExtensionRecaptionsTabsAtOk()
{
    // The program starts with one untitled document at tab 0, so these files land on tabs 1 and 2.
    for (const char *name : {"notes.txt", "unit.pas"}) {
        QVERIFY(m_window->documents().newDocument());
        QVERIFY(m_window->documents().loadIntoNewest(writeFile(name)));
    }
    QCOMPARE(m_window->documents().tabBar()->tabText(1), QStringLiteral(" notes"));
    dialog().show();
    tabs().extensionBox->click();
    QCOMPARE(m_window->documents().tabBar()->tabText(1), QStringLiteral(" notes"));
    tabs().okButton()->click();
    // A document without a file has no extension to show, so its caption stays bare even with the
    // switch on; the preview's untitled tabs do show .txt.
    QCOMPARE(m_window->documents().tabBar()->tabText(0), QStringLiteral(" Безымянный"));
    QCOMPARE(m_window->documents().tabBar()->tabText(1), QStringLiteral(" notes.txt"));
    QCOMPARE(m_window->documents().tabBar()->tabText(2), QStringLiteral(" unit.pas"));
}

void TestOptionsDialog::opensCentredFromMenu()
{
    m_window->setGeometry(100, 80, 800, 600);
    bool shown = false;
    QRect frame;
    // trigger() does not return until the modal dialog closes, so the checks are queued beforehand
    // and run inside the dialog's own event loop. reject() then ends that loop; without it
    // trigger() would not come back.
    QTimer::singleShot(0, this, [&] {
        shown = dialog().isVisible() && dialog().isModal();
        frame = dialog().frameGeometry();
        dialog().reject();
    });
    m_window->commands().action(Command::Options)->trigger();
    QVERIFY(shown);
    // Centred up to the platform's frame margins.
    QVERIFY2((frame.center() - m_window->frameGeometry().center()).manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(frame.center().x()).arg(frame.center().y())));
    QVERIFY(dialog().programPage());
}

void TestOptionsDialog::reopensOnLastPage()
{
    dialog().show();
    QCOMPARE(dialog().pages()->currentIndex(), 0);
    dialog().pageTree()->setCurrentItem(dialog().pageTree()->topLevelItem(2));
    QCOMPARE(dialog().pages()->currentWidget(), dialog().tabPage());
    dialog().pageTree()->setCurrentItem(dialog().pageTree()->topLevelItem(1));
    QCOMPARE(dialog().pages()->currentWidget(), static_cast<SyntaxPage *>(dialog().syntaxPage()));
    // Page 1 is visited in between, so the page kept across Cancel must be the last one chosen,
    // not the one the dialog first opened on.
    dialog().pageTree()->setCurrentItem(dialog().pageTree()->topLevelItem(2));
    tabs().cancelButton()->click();
    dialog().show();
    QCOMPARE(dialog().pages()->currentWidget(), dialog().tabPage());
}

QTEST_MAIN(TestOptionsDialog)
#include "tst_options_dialog.moc"
