/*
 * Checks that the settings record and its 592-byte file image stay interchangeable, byte for byte.
 * The tests build an image by hand or from a byte pattern, put it in a temporary folder, read it
 * into a record that starts from the defaults, and compare the result through encodeSettings. The
 * file is handled as two blocks, a window block in the first 536 bytes and an editor block up to
 * byte 592, each read and written on its own. Further tests cover short, long, missing, unreadable
 * and unwritable files, and the fixed-size slots for recent file paths.
 */
#include "core/cp1251.h"
#include "core/settings_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstring>

namespace {

// Bytes that differ at every offset, so a misplaced field shows.
QByteArray patternBytes(int size)
{
    QByteArray bytes(size, '\0');
    // Because 7 is odd, the low byte runs through all 256 values before it repeats: offsets 0, 1
    // and 2 give 3, 10 and 17, and offset 37 wraps from 262 to 6. Offsets 256 apart hold the same
    // byte, so a shift by exactly that distance would not show.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + 3) & 0xFF);
    return bytes;
}

// Spells out the file's byte order independently of the host: -5 becomes FB FF FF FF.
QByteArray le32(std::int32_t value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// An empty result can mean an empty file or one that could not be opened, so callers compare with
// known contents or check the size.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so the file ends up holding exactly these bytes. Empty input still creates
// the file and returns true, which the zero-length row of readsFilesOfEverySize needs.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Copies the record as it lies in memory, in host byte order and with any padding included. That
// is why its one user skips big-endian hosts.
QByteArray rawBytes(const SettingsRecord &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

// A full file built by hand: known values at their offsets, everything else zero.
QByteArray handBuiltFile()
{
    // Each replace below must put in as many bytes as it takes out; a length mismatch would move
    // everything after it and change the file size.
    QByteArray f(kSettingsFileSize, '\0');
    f.replace(0, 4, le32(-5));                     // WindowLeft
    f.replace(8, 4, le32(1000));                   // WindowWidth
    f[16] = 1;                                     // ToolbarVisible
    f[19] = 7;                                     // TransparencyMode, any non-zero byte
    f.replace(20, 4, QByteArray("\x11\x22\x33\x44", 4)); // reserved
    f[24] = 1;                                     // EscAction
    f[25] = 2;                                     // ToolTabIndex
    // A slot takes 101 bytes, one for the length and 100 for the text, and slot 0 starts at 28.
    // Slot 2 therefore starts at 28 + 202 = 230, and slot 4, the last, ends at 532.
    const int slot2 = 28 + 2 * 101;
    f[slot2] = 3;
    f.replace(slot2 + 1, 3, cp1251::encode(u"Абв"));
    f[534] = char(0x99);                           // reserved
    f.replace(536, 4, le32(clNone));               // ActiveLineColor
    f.replace(544, 4, le32(-1));                   // MaxUndo
    f[550] = 1;                                    // GutterGradient
    f.replace(560, 4, le32(clWindow));             // SelectionBackground
    // The explicit length keeps the final zero byte, where a plain C string would stop after
    // three.
    f.replace(568, 4, QByteArray("\x11\x22\x33\x00", 4)); // EditorColor
    f.replace(584, 4, le32(clBtnFace));            // TabHoverColorTo
    f[590] = 1;                                    // ShowSplash
    f[591] = char(0x7F);                           // reserved
    return f;
}

} // namespace

// QtTest runs the private slots in the order declared and calls a test once per row of its _data
// partner. Tests that touch files make their own QTemporaryDir, so no test depends on what another
// left behind.
class TestSettingsRecord : public QObject {
    Q_OBJECT

private slots:
    void encodingFollowsTheStructLayout();
    void readsHandBuiltFile();
    void defaultsEncodeAsDesigned_data();
    void defaultsEncodeAsDesigned();
    void overlayStopsAtTheRecordEnd();
    void readsFilesOfEverySize_data();
    void readsFilesOfEverySize();
    void missingFileReadsNothing();
    void unreadableFileReadsAsNoBytes();
    void writesOnlyItsBlock_data();
    void writesOnlyItsBlock();
    void unwritableLocationIsSilent_data();
    void unwritableLocationIsSilent();
    void recentSlotRoundTripsCyrillic();
    void recentSlotKeepsFirst100Characters();
    void recentSlotKeepsTailBytes();
    void damagedLengthByteReadsAs100_data();
    void damagedLengthByteReadsAs100();
};

// On a little-endian host the file image must equal the struct's own bytes: this catches
// a field encoded at the wrong offset, with the wrong width, or not at all.
void TestSettingsRecord::encodingFollowsTheStructLayout()
{
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        QSKIP("the struct's memory image is big-endian here");
    const QByteArray pattern = patternBytes(kSettingsFileSize);
    SettingsRecord record;
    // The copy takes sizeof record bytes from a 592-byte array, so the struct must not be larger
    // than kSettingsFileSize. The comparison with rawBytes at the end fails if the two sizes
    // differ at all.
    std::memcpy(&record, pattern.constData(), sizeof record);
    QCOMPARE(encodeSettings(record), pattern);

    SettingsRecord decoded;
    // Starting from zeros gives a field that the overlay misses a known value instead of whatever
    // was on the stack.
    std::memset(&decoded, 0, sizeof decoded);
    overlaySettings(decoded, pattern);
    QCOMPARE(rawBytes(decoded), pattern);
}

void TestSettingsRecord::readsHandBuiltFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.cfg");
    const QByteArray fixture = handBuiltFile();
    QVERIFY(writeFile(path, fixture));

    SettingsRecord r = defaultSettingsRecord();
    QVERIFY(settingsFileExists(path));
    // Only the window block is loaded here. WindowTop is 0 in the fixture but 162 by default, so
    // the zero below shows that the file's value replaced the default.
    readWindowBlock(path, r);
    QCOMPARE(r.WindowLeft, -5);
    QCOMPARE(r.WindowTop, 0);
    QCOMPARE(r.WindowWidth, 1000);
    QCOMPARE(r.ToolbarVisible, 1);
    QCOMPARE(r.StatusBarVisible, 0);
    QCOMPARE(r.TransparencyMode, 7);
    QCOMPARE(r.EscAction, 1);
    QCOMPARE(r.ToolTabIndex, 2);
    QCOMPARE(recentSlotText(r.RecentFiles[2]), QStringLiteral("Абв"));
    QCOMPARE(recentSlotText(r.RecentFiles[0]), QString());
    // The editor block is not read yet.
    QCOMPARE(r.SelectionBackground, clHighlight);

    readEditorBlock(path, r);
    QCOMPARE(r.ActiveLineColor, clNone);
    QCOMPARE(r.MaxUndo, -1);
    QCOMPARE(r.GutterGradient, 1);
    // The same value as clWindow, written out as a number: the bytes 05 00 00 FF read as
    // 0xFF000005, which is -16777216 + 5. Sign and byte order are thus checked without relying on
    // the constant.
    QCOMPARE(r.SelectionBackground, -16777211);
    // Red sits in the lowest byte, so the file bytes 11 22 33 00 are red, green, blue and zero.
    QCOMPARE(r.EditorColor, rgbColor(0x11, 0x22, 0x33));
    QCOMPARE(r.TabHoverColorTo, clBtnFace);
    QCOMPARE(r.ShowSplash, 1);

    // Writing both blocks back into a new file reproduces every byte, reserved ones included.
    const QString copy = dir.filePath("copy.cfg");
    // The copy does not exist yet, so the first call has to create it and the second has to extend
    // it without disturbing the first 536 bytes.
    writeWindowBlock(copy, r);
    writeEditorBlock(copy, r);
    QCOMPARE(fileBytes(copy), fixture);
}

// The rows adjoin one another and together cover bytes 0 to 591, so a changed default fails in the
// row for its group. Numbers are little-endian: e2000000 is 226 and 00040000 is 1024. A new or
// moved field means keeping the rows contiguous.
void TestSettingsRecord::defaultsEncodeAsDesigned_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("bounds") << 0 << QByteArray::fromHex("e2000000 a2000000 3d020000 c7010000");
    QTest::newRow("toggles, reserved, esc, tab, panel, remember")
        << 16 << QByteArray::fromHex("01010000 00000000 02000101");
    // Five slots of 101 bytes make 505, and three more bytes lead up to the editor block at 536.
    // Unused text bytes must be zero as well as the lengths.
    QTest::newRow("empty recent slots") << 28 << QByteArray(505 + 3, '\0');
    QTest::newRow("active line, right edge, undo")
        << 536 << QByteArray::fromHex("ffffff1f 50000000 00040000");
    QTest::newRow("gutter") << 548 << QByteArray::fromHex("01010000 0f0000ff ffffff00");
    QTest::newRow("selection, editor")
        << 560 << QByteArray::fromHex("0d0000ff ffffff00 ffffff00");
    QTest::newRow("tab colours")
        << 572 << QByteArray::fromHex("ffffff00 0f0000ff ffffff1f ffffff1f");
    QTest::newRow("extension, sounds, splash, reserved") << 588 << QByteArray(4, '\0');
}

void TestSettingsRecord::defaultsEncodeAsDesigned()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    const QByteArray image = encodeSettings(defaultSettingsRecord());
    QCOMPARE(image.size(), kSettingsFileSize);
    // Comparing spaced hex text makes a failure message show which byte differs.
    QCOMPARE(image.mid(offset, bytes.size()).toHex(' '), bytes.toHex(' '));
}

void TestSettingsRecord::overlayStopsAtTheRecordEnd()
{
    const SettingsRecord defaults = defaultSettingsRecord();
    SettingsRecord r = defaults;
    // Of the 100 bytes offered at offset 550 only 592 - 550 = 42 fit; the rest must be dropped
    // rather than written past the record.
    overlaySettings(r, patternBytes(100), 550);
    QByteArray expected = encodeSettings(defaults);
    expected.replace(550, 42, patternBytes(42));
    QCOMPARE(encodeSettings(r).toHex(' '), expected.toHex(' '));

    r = defaults;
    // An offset at the very end or below zero must leave the record as it was, even though there
    // are bytes to copy.
    overlaySettings(r, patternBytes(10), kSettingsFileSize);
    overlaySettings(r, patternBytes(10), -1);
    QCOMPARE(encodeSettings(r), encodeSettings(defaults));
}

void TestSettingsRecord::readsFilesOfEverySize_data()
{
    QTest::addColumn<int>("size");
    // A file cut short at every length, then one with bytes past the record.
    for (int size = 0; size <= kSettingsFileSize; ++size)
        QTest::addRow("%d bytes", size) << size;
    // 108 bytes more than the record holds.
    QTest::newRow("longer") << 700;
}

// The file supplies its bytes; the rest of the record keeps what it held.
void TestSettingsRecord::readsFilesOfEverySize()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.cfg");
    const QByteArray file = patternBytes(size);
    QVERIFY(writeFile(path, file));

    SettingsRecord r = defaultSettingsRecord();
    // Even the zero-length file counts as existing.
    QVERIFY(settingsFileExists(path));
    readWindowBlock(path, r);
    readEditorBlock(path, r);

    QByteArray expected = encodeSettings(defaultSettingsRecord());
    // Fields may be cut in the middle, and the merge is still by byte. With 2 bytes, WindowLeft
    // takes 03 0A from the file and keeps the two high zero bytes of its default 226, giving 2563.
    // With 700 bytes the minimum limits the replacement to 592, so the expected image does not
    // grow.
    const int supplied = std::min(size, kSettingsFileSize);
    expected.replace(0, supplied, file.left(supplied));
    QCOMPARE(encodeSettings(r).toHex(' '), expected.toHex(' '));
    // Reading must not pad, trim or otherwise rewrite the file.
    QCOMPARE(fileBytes(path), file);
}

void TestSettingsRecord::missingFileReadsNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.cfg");
    QVERIFY(!settingsFileExists(path));
    // A folder at the path does not count as a settings file.
    QVERIFY(!settingsFileExists(dir.path()));
    SettingsRecord r = defaultSettingsRecord();
    readWindowBlock(path, r);
    readEditorBlock(path, r);
    QCOMPARE(encodeSettings(r), encodeSettings(defaultSettingsRecord()));
    // Reading must not create the file as a side effect.
    QVERIFY(!QFile::exists(path));
}

void TestSettingsRecord::unreadableFileReadsAsNoBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.cfg");
    QVERIFY(writeFile(path, patternBytes(kSettingsFileSize)));
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    // Some accounts, root for one, can open a file whatever its permissions; the case cannot be
    // set up for them.
    if (QFile(path).open(QIODevice::ReadOnly))
        QSKIP("this user can read a file without read permission");

    // From here on a logged warning fails the test, so the read has to give up quietly. The file
    // still counts as existing although it cannot be opened.
    QTest::failOnWarning(QRegularExpression(".*"));
    SettingsRecord r = defaultSettingsRecord();
    QVERIFY(settingsFileExists(path));
    readWindowBlock(path, r);
    readEditorBlock(path, r);
    QCOMPARE(encodeSettings(r), encodeSettings(defaultSettingsRecord()));
}

void TestSettingsRecord::writesOnlyItsBlock_data()
{
    QTest::addColumn<int>("existingSize"); // -1: no file
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("editor");
    QTest::addColumn<int>("expectedSize");
    // Expected sizes follow from where the written block ends, 536 for the window block and 592
    // for the editor block, unless the file was already longer. An editor block written to a
    // 30-byte file thus gives 592 bytes, with 30 to 535 filled by zeros.
    QTest::newRow("window block, no file") << -1 << true << false << 536;
    QTest::newRow("editor block, no file") << -1 << false << true << 592;
    QTest::newRow("both blocks, no file") << -1 << true << true << 592;
    QTest::newRow("window block, short file") << 30 << true << false << 536;
    QTest::newRow("editor block, short file") << 30 << false << true << 592;
    QTest::newRow("window block, 536-byte file") << 536 << true << false << 536;
    QTest::newRow("editor block, 536-byte file") << 536 << false << true << 592;
    QTest::newRow("window block, full file") << 592 << true << false << 592;
    QTest::newRow("editor block, full file") << 592 << false << true << 592;
    QTest::newRow("both blocks, longer file") << 700 << true << true << 700;
}

// A written block replaces its own bytes; every other byte of the file stays, a gap before
// the editor block of a short file reads as zeros, and nothing is truncated.
void TestSettingsRecord::writesOnlyItsBlock()
{
    QFETCH(int, existingSize);
    QFETCH(bool, window);
    QFETCH(bool, editor);
    QFETCH(int, expectedSize);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.cfg");
    // An absent file is treated as empty contents, so the comparisons below need no separate case
    // for it.
    const QByteArray before = existingSize < 0 ? QByteArray() : patternBytes(existingSize);
    if (existingSize >= 0)
        QVERIFY(writeFile(path, before));

    SettingsRecord r = defaultSettingsRecord();
    // These changes make the image differ from the plain defaults in both blocks, a reserved byte
    // included, so a writer that ignored the record passed in would fail.
    setRecentSlotText(r.RecentFiles[0], QStringLiteral("C:\\a.txt"));
    r.Reserved20[1] = 0x55;
    r.TabColor = clWindow;
    const QByteArray image = encodeSettings(r);
    if (window)
        writeWindowBlock(path, r);
    if (editor)
        writeEditorBlock(path, r);

    const QByteArray after = fileBytes(path);
    QCOMPARE(after.size(), expectedSize);
    const QByteArray head = after.left(kWindowBlockSize);
    const QByteArray tail = after.mid(kSettingsFileSize);
    if (window)
        QCOMPARE(head, image.left(kWindowBlockSize));
    else
        QCOMPARE(head, (before + QByteArray(kWindowBlockSize, '\0')).left(kWindowBlockSize));
    // Without an editor write, that range must match the old contents. For files of 536 bytes or
    // fewer both sides are empty, since mid beyond the end returns nothing.
    if (editor)
        QCOMPARE(after.mid(kEditorBlockOffset, kEditorBlockSize), image.mid(kEditorBlockOffset));
    else
        QCOMPARE(after.mid(kEditorBlockOffset, kEditorBlockSize),
                 before.mid(kEditorBlockOffset, kEditorBlockSize));
    // Only the 700-byte row has a tail: its last 108 bytes must survive both writes.
    QCOMPARE(tail, before.mid(kSettingsFileSize));
}

void TestSettingsRecord::unwritableLocationIsSilent_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("missing folder") << QStringLiteral("missing");
    QTest::newRow("path is a folder") << QStringLiteral("folder");
    QTest::newRow("read-only folder") << QStringLiteral("read-only");
}

void TestSettingsRecord::unwritableLocationIsSilent()
{
    QFETCH(QString, where);
    QTemporaryDir dir;
    QString path;
    if (where == "missing") {
        path = dir.filePath("missing/settings.cfg");
    } else if (where == "folder") {
        path = dir.filePath("settings.cfg");
        QVERIFY(QDir(dir.path()).mkdir("settings.cfg"));
    } else {
        QVERIFY(QDir(dir.path()).mkdir("ro"));
        path = dir.filePath("ro/settings.cfg");
        QVERIFY(QFile::setPermissions(dir.filePath("ro"),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Permissions do not bind every user, so a trial file shows whether the folder really
        // refuses writes. It is removed before the skip.
        QFile probe(dir.filePath("ro/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user can write into a read-only folder");
        }
    }

    QTest::failOnWarning(QRegularExpression(".*"));
    const SettingsRecord r = defaultSettingsRecord();
    writeWindowBlock(path, r);
    writeEditorBlock(path, r);
    QVERIFY(!QFileInfo(path).isFile());
    // In the folder case the folder itself must remain; in the other two nothing may appear at the
    // path, so a missing parent folder is not created.
    QCOMPARE(QFileInfo(path).exists(), where == "folder");
}

void TestSettingsRecord::recentSlotRoundTripsCyrillic()
{
    TRecentSlot slot{};
    const QString path = QStringLiteral("C:\\Документы\\Отчёт №1.txt");
    setRecentSlotText(slot, path);
    // cp1251 uses one byte per character, № and ё included, so the stored length equals the number
    // of characters, 25 here.
    QCOMPARE(int(slot.Length), path.size());
    QCOMPARE(QByteArray(slot.Text, slot.Length), cp1251::encode(path));
    QCOMPARE(recentSlotText(slot), path);
}

void TestSettingsRecord::recentSlotKeepsFirst100Characters()
{
    QString path = QStringLiteral("C:\\");
    while (path.size() < 130)
        path += QStringLiteral("папка\\");
    // The loop stops at 3 + 22 * 6 = 135 characters, and this trims it to 130. The 100-character
    // limit then falls inside a folder name, so the cut is by count and not at a separator.
    path.truncate(130);
    TRecentSlot slot{};
    setRecentSlotText(slot, path);
    QCOMPARE(int(slot.Length), 100);
    QCOMPARE(recentSlotText(slot), path.left(100));
}

// Setting a slot's text writes the length byte and the characters only: no terminator and no
// clearing of the rest. Old bytes after the text therefore reach the file unchanged, and readers
// must go by the length.
void TestSettingsRecord::recentSlotKeepsTailBytes()
{
    SettingsRecord r = defaultSettingsRecord();
    std::memset(r.RecentFiles[1].Text, 0xEE, sizeof r.RecentFiles[1].Text);
    setRecentSlotText(r.RecentFiles[1], QStringLiteral("C:\\a.txt"));

    const QByteArray slot = encodeSettings(r).mid(28 + 101, 101);
    // The literal is split because a hex escape takes in every hex digit that follows, and the C
    // of the path would become part of it. Length byte, 8 characters and 92 old bytes make up the
    // 101.
    QCOMPARE(slot.left(9), QByteArray("\x08" "C:\\a.txt"));
    QCOMPARE(slot.mid(9), QByteArray(92, char(0xEE)));
    // Neighbouring slots are untouched.
    QCOMPARE(r.RecentFiles[0].Length, 0);
    QCOMPARE(r.RecentFiles[2].Length, 0);
}

void TestSettingsRecord::damagedLengthByteReadsAs100_data()
{
    QTest::addColumn<int>("lengthByte");
    QTest::newRow("101") << 101;
    QTest::newRow("255") << 255;
}

// The slot's text never extends beyond its 100 characters, even in the last slot.
void TestSettingsRecord::damagedLengthByteReadsAs100()
{
    QFETCH(int, lengthByte);
    // The filler z differs from the slot's own text, so reading even one byte past the 100
    // characters would show up in the result.
    QByteArray file(kSettingsFileSize, 'z');
    const int slot4 = 28 + 4 * 101;
    file[slot4] = char(lengthByte);
    file.replace(slot4 + 1, 100, QByteArray(100, char(0xC0))); // "А" x 100
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.cfg");
    QVERIFY(writeFile(path, file));

    SettingsRecord r = defaultSettingsRecord();
    readWindowBlock(path, r);
    // The damaged length stays in the record as read; the limit of 100 is applied when the text is
    // taken out.
    QCOMPARE(int(r.RecentFiles[4].Length), lengthByte);
    QCOMPARE(recentSlotText(r.RecentFiles[4]), QString(100, QChar(0x0410)));
}

// The test runs without an application object. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_APPLESS_MAIN(TestSettingsRecord)
#include "tst_settings_record.moc"
