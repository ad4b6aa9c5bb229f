// Choosing a scheme in the main window: new documents from "Создать" and the scheme
// choice dialog.
#include "app/commands.h"
#include "app/main_window.h"
#include "core/program_dir.h"
#include "documents/document_tab_bar.h"
#include "editor/editor.h"
#include "schemes/lexer_adapter.h"
#include "schemes/new_document.h"
#include "schemes/scheme_choice_dialog.h"
#include "schemes/scheme_registry.h"
#include "settings/options_dialog.h"
#include "../common/application_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

// Works through the real main window, its actions and the dialog. QObject has to come first among
// the bases, because moc requires it. Qt Test calls init and cleanup around each test and each
// data row, so a choice made in one does not reach the next.
class TestSchemeChoice : public QObject, ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newPage_data();
    void newPage();
    void menuFollowsSchemeList();
    void everyTriggerOpensDialog_data();
    void everyTriggerOpensDialog();
    void dialogLayout();
    void noTabShowsNothing();
    void plainDocumentGetsPascal();
    void defaultTextRemovesScheme();
    void okWithoutChangeKeepsDocument();
    void cancelChangesNothing();
    void eachTabShowsItsOwnScheme();
    void enterEscAndDoubleClickDoNothing();

private:
    // Opens the dialog through its command and runs whileShown inside it; returns
    // whether a dialog was shown at all.
    bool runDialog(const std::function<void()> &whileShown,
                   const std::function<void()> &trigger = {});
    void choose(int item);
    Document &current() { return *m_window->documents().currentDocument(); }

    // Not owned: this is the application's own dialog, the same object at each opening, which lets
    // runDialog recognise it by address.
    SchemeChoiceDialog *m_dialog = nullptr;
};

void TestSchemeChoice::init()
{
    initFixture();
    start();
    m_dialog = &m_app->schemeDialog();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestSchemeChoice::cleanup()
{
    m_dialog = nullptr;
    cleanupFixture();
}

// The trigger does not return while the modal dialog is open, so the work is queued first and runs
// from the dialog's own event loop. Without a trigger the Syntax command's action is used.
bool TestSchemeChoice::runDialog(const std::function<void()> &whileShown, const std::function<void()> &trigger)
{
    bool shown = false;
    QTimer::singleShot(0, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != m_dialog)
            return;
        shown = true;
        whileShown();
        // whileShown may have closed the dialog by OK or Cancel; otherwise it is rejected here so
        // that the trigger can return.
        if (m_dialog->isVisible())
            m_dialog->reject();
    });
    if (trigger)
        trigger();
    else
        m_window->commands().action(Command::Syntax)->trigger();
    // If no dialog opened, the timer may still be waiting. It must fire before this function
    // returns, because its lambda holds references to the locals and arguments.
    QCoreApplication::processEvents();
    return shown;
}

void TestSchemeChoice::everyTriggerOpensDialog_data()
{
    QTest::addColumn<Trigger>("item");
    QTest::addColumn<bool>("key");
    QTest::newRow("Вид menu item") << Trigger{Command::Syntax} << false;
    QTest::newRow("tool bar button") << Trigger{Command::Syntax, true} << false;
    // Here a key press is sent instead of triggering the action, so item goes unused.
    QTest::newRow("F12") << Trigger{Command::Syntax} << true;
}

// "Синтаксис" shows the dialog from the menu, the tool bar and its key alike.
void TestSchemeChoice::everyTriggerOpensDialog()
{
    QFETCH(Trigger, item);
    QFETCH(bool, key);
    // A window shortcut needs its window to be active, so the F12 row depends on this wait.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    const auto trigger = [&] {
        if (key)
            QTest::keyClick(m_window, Qt::Key_F12);
        else
            actionOf(item)->trigger();
    };
    QVERIFY(runDialog([] {}, trigger));
}

// Selects a row with a real click, so the dialog must be open. The row is scrolled in first, since
// the rectangle of a row out of view lies outside the viewport and the click would miss. The
// rectangle is in viewport coordinates, hence the click on viewport().
void TestSchemeChoice::choose(int item)
{
    QTreeWidget *tree = m_dialog->schemeTree;
    tree->scrollToItem(tree->topLevelItem(item));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(item)).center());
}

void TestSchemeChoice::newPage_data()
{
    QTest::addColumn<int>("k");
    // Starts at 1 because index 0 is plain text, which has no scheme attached.
    for (int k = 1; k <= kSchemeCount; ++k)
        QTest::addRow("%d", k) << k;
}

void TestSchemeChoice::newPage()
{
    QFETCH(int, k);
    // The old count is also the index of the new tab: with one tab open, the new one gets index 1
    // and must be current.
    const int before = m_window->documents().tabBar()->count();
    QVERIFY(newSchemeDocument(m_window->documents(), m_app->schemes(), k));
    QCOMPARE(m_window->documents().tabBar()->count(), before + 1);
    QCOMPARE(m_window->documents().tabBar()->currentIndex(), before);
    QCOMPARE(m_window->documents().tabBar()->tabText(before), " Безымянный");
    QCOMPARE(current().schemeIndex, k);
    QCOMPARE(attachedScheme(current().editor), m_app->schemes().scheme(k));
    QVERIFY(!current().isModified());
}

void TestSchemeChoice::menuFollowsSchemeList()
{
    // The submenu "Создать" numbers its items as the scheme list does.
    const auto &items = newDocumentItems();
    for (int k = 0; k <= kSchemeCount; ++k) {
        // The submenu's commands follow NewText in scheme order, so k = 3 means NewText + 3; a
        // command put between them would break this.
        const QAction *action = actionOf(Trigger{Command(int(Command::NewText) + k)});
        QVERIFY(action);
        QCOMPARE(action->property("designedCaption").toString(), QString::fromUtf8(items[k].caption));
    }
    QCOMPARE(QString::fromUtf8(items[3].caption), "HTML Document");
    QCOMPARE(items[3].image, 2);
}

void TestSchemeChoice::dialogLayout()
{
    QCOMPARE(m_dialog->windowTitle(), "Выбор схемы");
    QCOMPARE(m_dialog->size(), QSize(233, 175));
    QVERIFY(m_dialog->byExtensionBox->isChecked());
    QVERIFY(!m_dialog->byExtensionBox->isEnabled());
    QCOMPARE(m_dialog->byExtensionBox->text(), "Выбор по расширению файла");
    QCOMPARE(m_dialog->okButton->text(), "OK");
    QCOMPARE(m_dialog->cancelButton->text(), "Отмена");
    // The order matters: a row's number is the scheme index the document receives, with row 0 for
    // no scheme.
    const QStringList captions = {"Default Text", "Pascal Source Code", "C++ Source Code", "HTML Source Code",
                                  "CSS Style", "Configuration Files", "JavaScript", "VBScript", "XML Document",
                                  "PHP Script", "Perl/CGI Script"};
    QCOMPARE(m_dialog->schemeTree->topLevelItemCount(), captions.size());
    for (int i = 0; i < captions.size(); ++i) {
        const QTreeWidgetItem *item = m_dialog->schemeTree->topLevelItem(i);
        QCOMPARE(item->text(0), captions[i]);
        QCOMPARE(item->childCount(), 0);
        QVERIFY(!item->icon(0).isNull());
    }
}

void TestSchemeChoice::noTabShowsNothing()
{
    while (m_window->documents().tabBar()->count() > 0)
        QTest::mouseClick(m_window->documents().tabBar(), Qt::LeftButton, {}, m_window->documents().tabBar()->closeButtonRect().center());
    QVERIFY(!m_window->documents().currentDocument());
    QVERIFY(!runDialog([this] {}));
}

void TestSchemeChoice::plainDocumentGetsPascal()
{
    QCOMPARE(current().schemeIndex, 0);
    const QByteArray text = "begin end;";
    current().editor->setTextBytes(text);
    // Results are carried out of the lambda because a failed QVERIFY inside it would leave only
    // the lambda, not the test.
    int selected = -1;
    bool focused = false;
    QVERIFY(runDialog([&] {
        selected = m_dialog->schemeTree->indexOfTopLevelItem(m_dialog->schemeTree->currentItem());
        focused = m_dialog->focusWidget() == m_dialog->schemeTree;
        choose(1);
        QTest::mouseClick(m_dialog->okButton, Qt::LeftButton);
    }));
    QCOMPARE(selected, 0);
    QVERIFY(focused);
    QCOMPARE(current().schemeIndex, 1);
    QCOMPARE(attachedScheme(current().editor), m_app->schemes().scheme(1));
    // Choosing a scheme must leave the bytes alone and mark neither the document nor the editor as
    // modified.
    QCOMPARE(current().editor->textBytes(), text);
    QVERIFY(!current().isModified());
    QVERIFY(!current().editor->isModified());
}

void TestSchemeChoice::defaultTextRemovesScheme()
{
    m_app->schemes().apply(current(), 2);
    int selected = -1;
    QVERIFY(runDialog([&] {
        selected = m_dialog->schemeTree->indexOfTopLevelItem(m_dialog->schemeTree->currentItem());
        choose(0);
        m_dialog->okButton->click();
    }));
    QCOMPARE(selected, 2);
    QCOMPARE(current().schemeIndex, 0);
    // Index 0 means that no lexer is attached, not that a lexer without colours is.
    QVERIFY(!current().editor->lexer());
}

void TestSchemeChoice::okWithoutChangeKeepsDocument()
{
    m_app->schemes().apply(current(), 8);
    // The same pointer afterwards shows that OK on the unchanged row left the lexer in place;
    // comparing the index alone would miss a replacement.
    const QsciLexer *adapter = current().editor->lexer();
    QVERIFY(runDialog([this] { m_dialog->okButton->click(); }));
    QCOMPARE(current().schemeIndex, 8);
    QCOMPARE(current().editor->lexer(), adapter);
}

void TestSchemeChoice::cancelChangesNothing()
{
    m_app->schemes().apply(current(), 4);
    QVERIFY(runDialog([&] {
        choose(9);
        QTest::mouseClick(m_dialog->cancelButton, Qt::LeftButton);
    }));
    QCOMPARE(current().schemeIndex, 4);
    QCOMPARE(attachedScheme(current().editor), m_app->schemes().scheme(4));
    int selected = -1;
    // The dialog object is the one that was left on row 9, so it has to take its row from the
    // document again on opening.
    QVERIFY(runDialog([&] { selected = m_dialog->schemeTree->indexOfTopLevelItem(m_dialog->schemeTree->currentItem()); }));
    QCOMPARE(selected, 4);
}

void TestSchemeChoice::eachTabShowsItsOwnScheme()
{
    m_app->schemes().apply(current(), 5);
    // The new document becomes the current tab, so the dialog first shows 7; back on tab 0 it
    // shows 5.
    QVERIFY(newSchemeDocument(m_window->documents(), m_app->schemes(), 7));
    int selected = -1;
    const auto readSelection = [&] { selected = m_dialog->schemeTree->indexOfTopLevelItem(m_dialog->schemeTree->currentItem()); };
    QVERIFY(runDialog(readSelection));
    QCOMPARE(selected, 7);
    m_window->documents().tabBar()->setCurrentIndex(0);
    QVERIFY(runDialog(readSelection));
    QCOMPARE(selected, 5);
}

void TestSchemeChoice::enterEscAndDoubleClickDoNothing()
{
    bool stillShown = false;
    QVERIFY(runDialog([&] {
        // Row 3 differs from the document's index 0, so a dialog accepted by the double click or a
        // key would show up in the checks below.
        choose(3);
        QTreeWidget *tree = m_dialog->schemeTree;
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(3)).center());
        // Keys go to both the tree and the dialog, as either could act on them.
        QTest::keyClick(tree, Qt::Key_Return);
        QTest::keyClick(m_dialog, Qt::Key_Enter);
        QTest::keyClick(m_dialog, Qt::Key_Escape);
        QTest::keyClick(tree, Qt::Key_Escape);
        // Taken here because runDialog rejects the dialog once this lambda ends.
        stillShown = m_dialog->isVisible();
    }));
    QVERIFY(stillShown);
    QCOMPARE(current().schemeIndex, 0);
    QVERIFY(!current().editor->lexer());
}

QTEST_MAIN(TestSchemeChoice)
#include "tst_scheme_choice.moc"
