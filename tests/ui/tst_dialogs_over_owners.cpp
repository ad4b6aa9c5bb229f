// A dialog comes up over the window that owns it: that window's transient, kept above
// the others when its owner is, and active, shown modeless or run modal.
#include "ui/dialogs_over_owners.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

// Shows a dialog once per table row, with different parents, stay-on-top states and modality, and
// checks which window it ends up attached to. A DialogsOverOwners object filters the events of the
// whole application, so it must be installed before the dialog is shown. The same check runs
// straight after show() or from inside exec(), and a flag proves that it reached its end.
class TestDialogsOverOwners : public QObject {
    Q_OBJECT

private slots:
    void dialogComesOverItsOwner_data();
    void dialogComesOverItsOwner();
};

namespace {

// The dialog's parent widget.
enum class Parent { MainWindow, FieldInMainWindow, FieldInToolWindow, None };

} // namespace

void TestDialogsOverOwners::dialogComesOverItsOwner_data()
{
    QTest::addColumn<Parent>("parent");
    QTest::addColumn<bool>("mainOnTop");
    QTest::addColumn<bool>("dialogOnTop");  // the dialog's state from an earlier showing
    QTest::addColumn<bool>("modal");
    QTest::newRow("main window") << Parent::MainWindow << false << false << false;
    QTest::newRow("field in the main window, modal") << Parent::FieldInMainWindow << false << false << true;
    QTest::newRow("field in a floating tool window") << Parent::FieldInToolWindow << false << false << false;
    QTest::newRow("no parent: the main window's") << Parent::None << false << false << true;
    QTest::newRow("main window on top") << Parent::MainWindow << true << false << false;
    QTest::newRow("main window on top, modal") << Parent::FieldInMainWindow << true << false << true;
    QTest::newRow("no parent, main window on top") << Parent::None << true << false << false;
    // The reverse case: the dialog starts with the on-top flag and must lose it, because its owner
    // lacks it.
    QTest::newRow("owner no longer on top") << Parent::MainWindow << false << true << true;
}

void TestDialogsOverOwners::dialogComesOverItsOwner()
{
    QFETCH(Parent, parent);
    QFETCH(bool, mainOnTop);
    QFETCH(bool, dialogOnTop);
    QFETCH(bool, modal);
    QWidget main;
    main.setWindowFlag(Qt::WindowStaysOnTopHint, mainOnTop);
    auto *field = new QLineEdit(&main);
    // A floating panel: a window of its own, itself owned by the main window.
    QWidget tool(&main, Qt::Tool);
    auto *toolField = new QLineEdit(&tool);
    main.show();
    tool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    DialogsOverOwners dialogs(&main);
    qApp->installEventFilter(&dialogs);

    // Indexed by the Parent value, so the order must follow the enum; None, the last, picks
    // nullptr.
    QWidget *const parents[] = {&main, field, toolField, nullptr};
    QDialog dialog(parents[int(parent)]);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, dialogOnTop);
    QWidget *owner = parent == Parent::FieldInToolWindow ? &tool : &main;
    QCOMPARE(dialogs.ownerOf(&dialog), owner);

    bool checked = false;
    // A failing QVERIFY or QCOMPARE returns from this lambda only, leaving checked false. The
    // modal branch then still reaches reject(), so exec() can't hang.
    const auto check = [&] {
        QVERIFY(dialog.windowHandle());
        QCOMPARE(dialog.windowHandle()->transientParent(), owner->windowHandle());
        QCOMPARE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint), mainOnTop);
        // The widget and its native window keep separate flags, so both are compared.
        QCOMPARE(dialog.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), mainOnTop);
        // Activation comes from the window system some time after showing, so it is polled for.
        QTRY_VERIFY(dialog.isActiveWindow());
        QCOMPARE(QApplication::activeWindow(), &dialog);
        checked = true;
    };
    if (modal) {
        // exec() blocks, so the check is queued beforehand and runs in the dialog's own event
        // loop, once it is shown.
        QTimer::singleShot(0, &dialog, [&] {
            check();
            dialog.reject();
        });
        dialog.exec();
    } else {
        dialog.show();
        check();
    }
    QVERIFY(checked);
}

QTEST_MAIN(TestDialogsOverOwners)
#include "tst_dialogs_over_owners.moc"
