// Every text of every window and dialog fits its control, in the interface font the
// program sets, also at the values a 200 MB document puts in the status bar.
#include "app/main_window.h"
#include "core/status_texts.h"
#include "schemes/scheme_choice_dialog.h"
#include "settings/options_dialog.h"
#include "tools/goto_dialog.h"
#include "tools/text_commands.h"
#include "tools/tools_panel.h"
#include "ui/about_box.h"
#include "../common/application_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

// Shows one window or page per data row and measures whether its visible labels and buttons have
// room for their texts. everyWindow turns the row name into a widget, brings up the right page and
// hands the widget to clippedTexts, which returns one line per misfit. An empty list passes;
// otherwise the joined lines become the failure message. Sizes are read only after the window is
// exposed and pending events are handled, because layouts have not settled before that.
class TestTextsFit : public QObject, ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void interfaceFont();
    void everyWindow_data();
    void everyWindow();
};

namespace {

// Gives the text as drawn. Doubled ampersands are parked as \x01 while single ones are removed,
// then come back as one: "A&&B &C" becomes "A&B C".
QString withoutMnemonic(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
}

// What does not fit in root's visible labels and buttons, one line each.
QStringList clippedTexts(QWidget *root)
{
    QStringList clipped;
    // Compares with the full size of the widget, with no allowance for frame or padding, and
    // collects misfits so that one run shows them all.
    const auto report = [&](QWidget *w, const QString &text, QSize need) {
        if (need.width() > w->width() || need.height() > w->height())
            clipped.append(QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
                               .arg(text).arg(need.width()).arg(need.height()).arg(w->width()).arg(w->height()));
    };
    // Searches all levels below root, but not root itself. Pages hidden in a stack are skipped, so
    // each page needs its own row.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty())
                continue;
            // A wrapped label is measured at its present width, so only its height can fail.
            if (label->wordWrap())
                report(label, label->text(), QSize(label->width(), label->heightForWidth(label->width())));
            else
                report(label, label->text(), label->sizeHint());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const QString text = withoutMnemonic(button->text());
            const auto *tool = qobject_cast<QToolButton *>(button);
            // An icon-only button does not draw its text.
            if (text.isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
                continue;
            const QFontMetrics metrics(button->font());
            QSize need(metrics.horizontalAdvance(text), metrics.height());
            // The style's hint supplies the width including the indicator. Its height is replaced
            // by that of the text line, so a box lower than the hint still passes if the text
            // fits.
            if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
                need = button->sizeHint();
                need.setHeight(metrics.height());
            } else if (!button->icon().isNull()) {
                // Room for the icon and a gap of 4 pixels: a 16 pixel icon adds 20.
                need.rwidth() += button->iconSize().width() + 4;
            }
            report(button, text, need);
        }
    }
    return clipped;
}

} // namespace

void TestTextsFit::init()
{
    initFixture();
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestTextsFit::cleanup()
{
    cleanupFixture();
}

void TestTextsFit::interfaceFont()
{
    // QFontInfo reports the font really in use, so a substitute for a missing family fails here.
    const QFontInfo font(m_window->font());
    QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(font.pixelSize(), 11);
    QCOMPARE(QFontInfo(m_app->schemeDialog().font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(m_window->documentStatusBar()->panel(0)->font()).family(), QStringLiteral("Liberation Sans"));
}

void TestTextsFit::everyWindow_data()
{
    QTest::addColumn<QString>("window");
    // everyWindow selects by these names, by whole name, prefix or ending, so a renamed row needs
    // a change there too.
    for (const char *window : {"main window", "scheme choice", "options: program", "options: syntax", "options: tabs",
                               "about", "go to", "tools: files", "tools: find", "tools: characters"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void TestTextsFit::everyWindow()
{
    QFETCH(QString, window);
    QWidget *shown = m_window;
    if (window == "main window") {
        // The widest values of a 200 MB document of 2.75 million lines.
        m_window->documentStatusBar()->panel(0)->setText(positionStatusText(2750000, 2750000, 100000, 209715200));
        // 209715200 is 200 x 1024 x 1024 bytes.
        m_window->documentStatusBar()->panel(1)->setText(sizeStatusText(209715200));
        m_window->documentStatusBar()->panel(2)->setText(QStringLiteral(" Изменен"));
    } else if (window == "scheme choice") {
        shown = &m_app->schemeDialog();
    } else if (window.startsWith("options")) {
        OptionsDialog *options = m_options;
        options->show();
        const int page = window.endsWith("program") ? 0 : window.endsWith("syntax") ? 1 : 2;
        // Walks the tree items in order, so the page number is the item's position: 0 program, 1
        // syntax, 2 tabs. The check after the loop catches a tree with too few items.
        QTreeWidgetItemIterator item(options->pageTree());
        for (int i = 0; i < page && *item; ++i)
            ++item;
        QVERIFY(*item);
        options->pageTree()->setCurrentItem(*item);
        shown = options;
    } else if (window == "about") {
        shown = &m_app->aboutBox();
    } else if (window == "go to") {
        shown = m_window->textCommands().goToDialog();
    } else {
        const int page = window.endsWith("files") ? 0 : window.endsWith("find") ? 1 : 2;
        m_window->toolsPanel().dock->show();
        m_window->toolsPanel().pageTabs->setCurrentIndex(page);
        shown = m_window->toolsPanel().dock;
    }
    shown->show();
    // The dock may sit inside the main window, so the wait is for the top-level window that holds
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(shown->window()));
    QCoreApplication::processEvents();
    const QStringList clipped = clippedTexts(shown);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

QTEST_MAIN(TestTextsFit)
#include "tst_texts_fit.moc"
