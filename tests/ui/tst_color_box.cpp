// Colour boxes and spin boxes of the options dialog.
#include "ui/color_box.h"
#include "ui/resolve_color.h"
#include "ui/spin_edit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// Drives a colour combo box and a numeric spin box without showing them, and compares what they
// report after a value is set, typed or picked. A function ending in _data fills a table, and the
// test of the same name runs once per row. Colours go in through setColor() as StoredColor numbers
// and come back through color() and colorChanged(). Setting from code must stay silent, while a
// user's choice must be signalled exactly once. The tests build their own widgets, so none depends
// on another having run.
class TestColorBox : public QObject {
    Q_OBJECT
private slots:
    void namedColors_data();
    void namedColors();
    void noneEntryOnlyWhenAsked();
    void settingRaisesNoChange();
    void userChoiceRaisesChange();
    void unlistedValue_data();
    void unlistedValue();
    void customEntryOpensDialog();
    void customEntryCancelled();
    void swatchPaintsResolvedColour();

    void spinText_data();
    void spinText();
    void boundedSpinClampsWhenSetAndOnFocusOut();
    void arrowsStepByIncrement();
};

namespace {

// What QComboBox does when the user picks an item.
void pick(ColorBox &box, int index)
{
    box.setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), so it is raised by hand, after the index has
    // moved, as in a real pick.
    emit box.activated(index);
}

int indexOfName(const ColorBox &box, const QString &name)
{
    // The match is exact and case-sensitive; a missing name gives -1, which
    // noneEntryOnlyWhenAsked() relies on.
    return box.findText(name);
}

void loseFocus(QWidget &widget)
{
    // The event is delivered synchronously, so its effect can be checked on the next line although
    // the widget never really had the focus.
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

void TestColorBox::namedColors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<StoredColor>("value");
    QTest::newRow("black") << "clBlack" << StoredColor(0);
    // Red sits in the lowest byte and blue in the third: 0x000080 is red 128, and sky blue
    // 0xF0CAA6 is red A6, green CA, blue F0.
    QTest::newRow("maroon") << "clMaroon" << StoredColor(0x000080);
    QTest::newRow("red") << "clRed" << StoredColor(0x0000FF);
    QTest::newRow("blue") << "clBlue" << StoredColor(0xFF0000);
    QTest::newRow("white") << "clWhite" << StoredColor(0xFFFFFF);
    QTest::newRow("money green") << "clMoneyGreen" << StoredColor(0xC0DCC0);
    QTest::newRow("sky blue") << "clSkyBlue" << StoredColor(0xF0CAA6);
    QTest::newRow("cream") << "clCream" << StoredColor(0xF0FBFF);
    QTest::newRow("medium gray") << "clMedGray" << StoredColor(0xA4A0A0);
    // Negative values are system colours: as 32 bits the top byte is FF and the low byte tells
    // them apart. -16777216 is FF000000, and clWindow, five higher, is FF000005.
    QTest::newRow("scroll bar") << "clScrollBar" << StoredColor(-16777216);
    QTest::newRow("window") << "clWindow" << StoredColor(-16777211);
    QTest::newRow("highlight") << "clHighlight" << StoredColor(-16777203);
    QTest::newRow("button face") << "clBtnFace" << StoredColor(-16777201);
    QTest::newRow("menu bar") << "clMenuBar" << StoredColor(-16777186);
}

void TestColorBox::namedColors()
{
    QFETCH(QString, name);
    QFETCH(StoredColor, value);
    ColorBox box(ColorBoxEntry::Custom);
    box.setColor(value);
    QCOMPARE(box.currentText(), name);
    QCOMPARE(box.color(), value);
    QCOMPARE(ColorBox::colorName(value), name);
    // Index 0 belongs to the custom entry, so a listed colour must be found beyond it; this also
    // rules out -1, no selection.
    QVERIFY(box.currentIndex() > 0);
}

void TestColorBox::noneEntryOnlyWhenAsked()
{
    ColorBox plain;
    ColorBox withNone(ColorBoxEntry::None);
    QCOMPARE(indexOfName(plain, "clNone"), -1);
    QCOMPARE(indexOfName(withNone, "Custom..."), -1);
    QCOMPARE(withNone.count(), plain.count() + 1);
    withNone.setColor(clNone);
    QCOMPARE(withNone.currentText(), QStringLiteral("clNone"));
    QCOMPARE(withNone.color(), clNone);
}

void TestColorBox::settingRaisesNoChange()
{
    ColorBox box(ColorBoxEntry::Custom | ColorBoxEntry::None);
    QSignalSpy changes(&box, &ColorBox::colorChanged);
    box.setColor(clWhite);
    // Takes the unlisted path, which moves the selection to the custom entry, and that too has to
    // stay silent.
    box.setColor(0x123456);
    box.setColor(clNone);
    QCOMPARE(changes.count(), 0);
}

void TestColorBox::userChoiceRaisesChange()
{
    ColorBox box;
    box.setColor(clWhite);
    // Created after the starting colour is set, so the spy counts nothing but the pick.
    QSignalSpy changes(&box, &ColorBox::colorChanged);
    pick(box, indexOfName(box, "clBtnFace"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().value<StoredColor>(), clBtnFace);
    QCOMPARE(box.color(), clBtnFace);
}

void TestColorBox::unlistedValue_data()
{
    QTest::addColumn<bool>("custom");
    QTest::newRow("box with custom entry") << true;
    QTest::newRow("box without one") << false;
}

void TestColorBox::unlistedValue()
{
    QFETCH(bool, custom);
    ColorBox box(custom ? ColorBoxEntries(ColorBoxEntry::Custom) : ColorBoxEntries());
    // 33023 is 0x80FF, which is in no list entry; padded to eight hex digits it gives the
    // placeholder $000080FF below.
    box.setColor(33023);
    QCOMPARE(box.color(), 33023);
    if (custom) {
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(box.customColor(), 33023);
    } else {
        // QComboBox shows its placeholder only while nothing is selected. color() must still
        // return the number, so it can't be read from the selected item alone.
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.placeholderText(), QStringLiteral("$000080FF"));
    }
    // A listed value afterwards selects its own entry.
    box.setColor(0x0000FF);
    QCOMPARE(box.currentText(), QStringLiteral("clRed"));
}

void TestColorBox::customEntryOpensDialog()
{
    ColorBox box(ColorBoxEntry::Custom);
    box.setColor(0x00102030);
    QList<QColor> asked;
    // Takes the place of the modal dialog, recording the colour offered first and answering at
    // once. 0x00102030 must arrive as red 0x30, green 0x20, blue 0x10.
    box.setColorChooser([&asked](const QColor &initial) {
        asked.append(initial);
        return QColor(1, 2, 3);
    });
    QSignalSpy changes(&box, &ColorBox::colorChanged);
    // The unlisted colour has already selected entry 0, so the index does not change here and
    // activated() alone must open the chooser.
    pick(box, 0);
    QCOMPARE(asked, QList<QColor>{QColor(0x30, 0x20, 0x10)});
    QCOMPARE(box.color(), rgbColor(1, 2, 3));
    QCOMPARE(box.customColor(), rgbColor(1, 2, 3));
    QCOMPARE(changes.count(), 1);
}

void TestColorBox::customEntryCancelled()
{
    ColorBox box(ColorBoxEntry::Custom);
    box.setColor(clWhite);
    // An invalid QColor is how QColorDialog reports a cancel.
    box.setColorChooser([](const QColor &) { return QColor(); });
    QSignalSpy changes(&box, &ColorBox::colorChanged);
    // The pick leaves the index on the custom entry, so the box itself has to move the selection
    // back to clWhite.
    pick(box, 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(box.color(), clWhite);
    QCOMPARE(box.currentText(), QStringLiteral("clWhite"));
}

void TestColorBox::swatchPaintsResolvedColour()
{
    ColorBox box;
    for (const StoredColor color : {clBtnFace, clHighlight, StoredColor(0xF0CAA6)}) {
        const int index = box.findData(QVariant::fromValue<int>(color));
        QVERIFY(index >= 0);
        // The image is in device pixels, so halving its own size finds the centre at any screen
        // scale, away from an outline at the edge.
        const QImage image = box.itemIcon(index).pixmap(box.iconSize()).toImage();
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), resolveColor(color));
    }
}

void TestColorBox::spinText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("number") << "5000" << 5000;
    QTest::newRow("negative") << "-12" << -12;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("sign only") << "-" << 0;
    // Above 2147483647, the largest int; like empty text or a lone sign, it must read as 0 rather
    // than wrap.
    QTest::newRow("beyond int") << "99999999999" << 0;
}

void TestColorBox::spinText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    SpinEdit spin;
    // Writes into the spin box's inner editor, standing in for typing; setValue() would skip the
    // text parsing tested here.
    spin.findChild<QLineEdit *>()->setText(text);
    QCOMPARE(spin.value(), value);
    // Without bounds, leaving the box changes nothing.
    loseFocus(spin);
    QCOMPARE(spin.text(), text);
}

void TestColorBox::boundedSpinClampsWhenSetAndOnFocusOut()
{
    SpinEdit spin;
    spin.setBounds(0, 1024);
    spin.setValue(3000);
    QCOMPARE(spin.text(), QStringLiteral("1024"));
    spin.setValue(-7);
    QCOMPARE(spin.value(), 0);

    // Typing is not corrected until the focus leaves.
    spin.findChild<QLineEdit *>()->setText(QStringLiteral("2000"));
    // value() may therefore lie outside the bounds while the user is still typing.
    QCOMPARE(spin.value(), 2000);
    loseFocus(spin);
    QCOMPARE(spin.text(), QStringLiteral("1024"));
    spin.findChild<QLineEdit *>()->setText(QStringLiteral("-3"));
    loseFocus(spin);
    QCOMPARE(spin.text(), QStringLiteral("0"));
    spin.findChild<QLineEdit *>()->setText(QStringLiteral("512"));
    loseFocus(spin);
    QCOMPARE(spin.text(), QStringLiteral("512"));
}

void TestColorBox::arrowsStepByIncrement()
{
    SpinEdit spin;
    spin.setBounds(0, 1024);
    spin.setIncrement(5);
    spin.setValue(80);
    // The argument counts steps, not units: one step of 5 takes 80 to 85. Near a bound the result
    // is cut off, so 1022 gives 1024 instead of 1027, and 3 gives 0 instead of -2.
    spin.stepBy(1);
    QCOMPARE(spin.value(), 85);
    spin.setValue(1022);
    spin.stepBy(1);
    QCOMPARE(spin.value(), 1024);
    spin.setValue(3);
    spin.stepBy(-1);
    QCOMPARE(spin.value(), 0);
}

QTEST_MAIN(TestColorBox)
#include "tst_color_box.moc"
