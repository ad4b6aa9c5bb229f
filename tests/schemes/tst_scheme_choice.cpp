// Choosing a scheme in the main window: new documents from "Создать" and the scheme
// choice dialog.
#include "app/note_form.h"
#include "documents/doc_tab_bar.h"
#include "platform/editor.h"
#include "platform/program_dir.h"
#include "schemes/data_module.h"
#include "schemes/form2.h"
#include "schemes/lexer_adapter.h"
#include "schemes/new_page.h"
#include "settings/form3.h"
#include "../common/form_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

class TestSchemeChoice : public QObject, FormFixture {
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
    TDocSlot &current() { return *m_form->currentDoc(); }

    TForm2 *m_dialog = nullptr;
};

void TestSchemeChoice::init()
{
    initFixture();
    start();
    m_dialog = &m_app->schemeDialog();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestSchemeChoice::cleanup()
{
    m_dialog = nullptr;
    cleanupFixture();
}

bool TestSchemeChoice::runDialog(const std::function<void()> &whileShown, const std::function<void()> &trigger)
{
    bool shown = false;
    QTimer::singleShot(0, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != m_dialog)
            return;
        shown = true;
        whileShown();
        if (m_dialog->isVisible())
            m_dialog->reject();
    });
    if (trigger)
        trigger();
    else
        m_form->commandItem("N34")->trigger();
    QCoreApplication::processEvents();
    return shown;
}

void TestSchemeChoice::everyTriggerOpensDialog_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("Вид menu item") << "N34";
    QTest::newRow("tool bar button") << "TBXItem5";
    QTest::newRow("F12") << QString();
}

// "Синтаксис" shows the dialog from the menu, the tool bar and its key alike.
void TestSchemeChoice::everyTriggerOpensDialog()
{
    QFETCH(QString, item);
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    const auto trigger = [&] {
        if (item.isEmpty())
            QTest::keyClick(m_form, Qt::Key_F12);
        else
            m_form->commandItem(item)->trigger();
    };
    QVERIFY(runDialog([] {}, trigger));
}

void TestSchemeChoice::choose(int item)
{
    QTreeWidget *tree = m_dialog->TreeView1;
    tree->scrollToItem(tree->topLevelItem(item));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(item)).center());
}

void TestSchemeChoice::newPage_data()
{
    QTest::addColumn<int>("k");
    for (int k = 1; k <= kSchemeCount; ++k)
        QTest::addRow("%d", k) << k;
}

void TestSchemeChoice::newPage()
{
    QFETCH(int, k);
    const int before = m_form->Tab->count();
    QVERIFY(newSchemeDocument(*m_form, k));
    QCOMPARE(m_form->Tab->count(), before + 1);
    QCOMPARE(m_form->Tab->currentIndex(), before);
    QCOMPARE(m_form->Tab->tabText(before), " Безымянный");
    QCOMPARE(current().SchemeIndex, k);
    QCOMPARE(attachedScheme(current().Editor), Data->scheme(k));
    QVERIFY(!current().Modified);
}

void TestSchemeChoice::menuFollowsSchemeList()
{
    // The submenu "Создать" numbers its items as the scheme list does.
    const auto &items = newDocumentItems();
    for (int k = 0; k <= kSchemeCount; ++k) {
        const QAction *action = m_form->commandItem(QStringLiteral("N7.%1").arg(k));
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
    QVERIFY(m_dialog->CheckBox1->isChecked());
    QVERIFY(!m_dialog->CheckBox1->isEnabled());
    QCOMPARE(m_dialog->CheckBox1->text(), "Выбор по расширению файла");
    QCOMPARE(m_dialog->Button1->text(), "OK");
    QCOMPARE(m_dialog->Button2->text(), "Отмена");
    const QStringList captions = {"Default Text", "Pascal Source Code", "C++ Source Code", "HTML Source Code",
                                  "CSS Style", "Configuration Files", "JavaScript", "VBScript", "XML Document",
                                  "PHP Script", "Perl/CGI Script"};
    QCOMPARE(m_dialog->TreeView1->topLevelItemCount(), captions.size());
    for (int i = 0; i < captions.size(); ++i) {
        const QTreeWidgetItem *item = m_dialog->TreeView1->topLevelItem(i);
        QCOMPARE(item->text(0), captions[i]);
        QCOMPARE(item->childCount(), 0);
        QVERIFY(!item->icon(0).isNull());
    }
}

void TestSchemeChoice::noTabShowsNothing()
{
    while (m_form->Tab->count() > 0)
        QTest::mouseClick(m_form->Tab, Qt::LeftButton, {}, m_form->Tab->closeButtonRect().center());
    QVERIFY(!m_form->currentDoc());
    QVERIFY(!runDialog([this] {}));
}

void TestSchemeChoice::plainDocumentGetsPascal()
{
    QCOMPARE(current().SchemeIndex, 0);
    const QByteArray text = "begin end;";
    current().Editor->setTextBytes(text);
    int selected = -1;
    bool focused = false;
    QVERIFY(runDialog([&] {
        selected = m_dialog->TreeView1->indexOfTopLevelItem(m_dialog->TreeView1->currentItem());
        focused = m_dialog->focusWidget() == m_dialog->TreeView1;
        choose(1);
        QTest::mouseClick(m_dialog->Button1, Qt::LeftButton);
    }));
    QCOMPARE(selected, 0);
    QVERIFY(focused);
    QCOMPARE(current().SchemeIndex, 1);
    QCOMPARE(attachedScheme(current().Editor), Data->scheme(1));
    QCOMPARE(current().Editor->textBytes(), text);
    QVERIFY(!current().Modified);
    QVERIFY(!current().Editor->isModified());
}

void TestSchemeChoice::defaultTextRemovesScheme()
{
    applyScheme(current(), 2);
    int selected = -1;
    QVERIFY(runDialog([&] {
        selected = m_dialog->TreeView1->indexOfTopLevelItem(m_dialog->TreeView1->currentItem());
        choose(0);
        m_dialog->Button1->click();
    }));
    QCOMPARE(selected, 2);
    QCOMPARE(current().SchemeIndex, 0);
    QVERIFY(!current().Editor->lexer());
}

void TestSchemeChoice::okWithoutChangeKeepsDocument()
{
    applyScheme(current(), 8);
    const QsciLexer *adapter = current().Editor->lexer();
    QVERIFY(runDialog([this] { m_dialog->Button1->click(); }));
    QCOMPARE(current().SchemeIndex, 8);
    QCOMPARE(current().Editor->lexer(), adapter);
}

void TestSchemeChoice::cancelChangesNothing()
{
    applyScheme(current(), 4);
    QVERIFY(runDialog([&] {
        choose(9);
        QTest::mouseClick(m_dialog->Button2, Qt::LeftButton);
    }));
    QCOMPARE(current().SchemeIndex, 4);
    QCOMPARE(attachedScheme(current().Editor), Data->scheme(4));
    int selected = -1;
    QVERIFY(runDialog([&] { selected = m_dialog->TreeView1->indexOfTopLevelItem(m_dialog->TreeView1->currentItem()); }));
    QCOMPARE(selected, 4);
}

void TestSchemeChoice::eachTabShowsItsOwnScheme()
{
    applyScheme(current(), 5);
    QVERIFY(newSchemeDocument(*m_form, 7));
    int selected = -1;
    const auto readSelection = [&] { selected = m_dialog->TreeView1->indexOfTopLevelItem(m_dialog->TreeView1->currentItem()); };
    QVERIFY(runDialog(readSelection));
    QCOMPARE(selected, 7);
    m_form->Tab->setCurrentIndex(0);
    QVERIFY(runDialog(readSelection));
    QCOMPARE(selected, 5);
}

void TestSchemeChoice::enterEscAndDoubleClickDoNothing()
{
    bool stillShown = false;
    QVERIFY(runDialog([&] {
        choose(3);
        QTreeWidget *tree = m_dialog->TreeView1;
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(3)).center());
        QTest::keyClick(tree, Qt::Key_Return);
        QTest::keyClick(m_dialog, Qt::Key_Enter);
        QTest::keyClick(m_dialog, Qt::Key_Escape);
        QTest::keyClick(tree, Qt::Key_Escape);
        stillShown = m_dialog->isVisible();
    }));
    QVERIFY(stillShown);
    QCOMPARE(current().SchemeIndex, 0);
    QVERIFY(!current().Editor->lexer());
}

QTEST_MAIN(TestSchemeChoice)
#include "tst_scheme_choice.moc"
