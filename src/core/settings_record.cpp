/*
 * Converts the settings record to and from a fixed-size file image and reads or writes that file
 * in two blocks, window and editor. forEachField() holds the one list of fields and file offsets,
 * and Encoder and Decoder are the visitors that carry data each way. Reading lays the bytes found
 * in the file over a record the caller has already filled, for example by defaultSettingsRecord(),
 * so whatever the file lacks keeps its value. Writing encodes the whole record but stores one
 * block, leaving the other as it is in the file. File errors are not reported to the caller.
 */
#include "core/settings_record.h"

#include "core/cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <type_traits>

// The in-memory record mirrors the file byte for byte, reserved bytes included.
static_assert(offsetof(SettingsRecord, WindowLeft) == 0);
static_assert(offsetof(SettingsRecord, WindowTop) == 4);
static_assert(offsetof(SettingsRecord, WindowWidth) == 8);
static_assert(offsetof(SettingsRecord, WindowHeight) == 12);
static_assert(offsetof(SettingsRecord, ToolbarVisible) == 16);
static_assert(offsetof(SettingsRecord, StatusBarVisible) == 17);
static_assert(offsetof(SettingsRecord, StayOnTop) == 18);
static_assert(offsetof(SettingsRecord, TransparencyMode) == 19);
static_assert(offsetof(SettingsRecord, Reserved20) == 20);
static_assert(offsetof(SettingsRecord, EscAction) == 24);
static_assert(offsetof(SettingsRecord, ToolTabIndex) == 25);
static_assert(offsetof(SettingsRecord, ToolPanelVisible) == 26);
static_assert(offsetof(SettingsRecord, RememberFiles) == 27);
static_assert(offsetof(SettingsRecord, RecentFiles) == 28);
// One length byte and 100 bytes of text, with no padding between slots.
static_assert(sizeof(TRecentSlot) == 101);
static_assert(offsetof(TRecentSlot, Length) == 0);
static_assert(offsetof(TRecentSlot, Text) == 1);
// Five slots of 101 bytes starting at 28 end exactly here: 28 + 505 = 533.
static_assert(offsetof(SettingsRecord, Reserved533) == 533);
static_assert(offsetof(SettingsRecord, ActiveLineColor) == 536);
static_assert(offsetof(SettingsRecord, RightEdge) == 540);
static_assert(offsetof(SettingsRecord, MaxUndo) == 544);
static_assert(offsetof(SettingsRecord, GutterVisible) == 548);
static_assert(offsetof(SettingsRecord, ShowLineNumbers) == 549);
static_assert(offsetof(SettingsRecord, GutterGradient) == 550);
static_assert(offsetof(SettingsRecord, Reserved551) == 551);
static_assert(offsetof(SettingsRecord, GradientStartColor) == 552);
static_assert(offsetof(SettingsRecord, GradientEndColor) == 556);
static_assert(offsetof(SettingsRecord, SelectionBackground) == 560);
static_assert(offsetof(SettingsRecord, SelectionForeground) == 564);
static_assert(offsetof(SettingsRecord, EditorColor) == 568);
static_assert(offsetof(SettingsRecord, TabColor) == 572);
static_assert(offsetof(SettingsRecord, TabColorTo) == 576);
static_assert(offsetof(SettingsRecord, TabHoverColor) == 580);
static_assert(offsetof(SettingsRecord, TabHoverColorTo) == 584);
static_assert(offsetof(SettingsRecord, ShowExtension) == 588);
static_assert(offsetof(SettingsRecord, UseSounds) == 589);
static_assert(offsetof(SettingsRecord, ShowSplash) == 590);
static_assert(offsetof(SettingsRecord, Reserved591) == 591);
static_assert(sizeof(SettingsRecord) == kSettingsFileSize);
// The two blocks meet at offset 536, where the editor settings begin. Moving a field across this
// point changes which read and write functions carry it.
static_assert(offsetof(SettingsRecord, ActiveLineColor) == kWindowBlockSize);
static_assert(kEditorBlockOffset == kWindowBlockSize);
static_assert(kWindowBlockSize + kEditorBlockSize == kSettingsFileSize);
// defaultSettingsRecord() clears the record with memset, which needs a trivially copyable type.
static_assert(std::is_trivially_copyable_v<SettingsRecord>);

namespace {

// Must stay equal to sizeof(TRecentSlot), which is asserted above to be 101.
constexpr int kRecentSlotSize = 101;
constexpr int kRecentTextMax = 100;

// Calls visit(fileOffset, field) for every field, reserved bytes included. The offsets are
// those of the file, so encoding does not depend on how the compiler lays out the struct.
template <class Record, class Visit>
void forEachField(Record &r, Visit &&visit)
{
    // Record is deduced as const when encoding and as mutable when decoding, so one list serves
    // both. A field missing here would be stored as zero and never read back.
    visit(0, r.WindowLeft);
    visit(4, r.WindowTop);
    visit(8, r.WindowWidth);
    visit(12, r.WindowHeight);
    visit(16, r.ToolbarVisible);
    visit(17, r.StatusBarVisible);
    visit(18, r.StayOnTop);
    visit(19, r.TransparencyMode);
    visit(20, r.Reserved20);
    visit(24, r.EscAction);
    visit(25, r.ToolTabIndex);
    visit(26, r.ToolPanelVisible);
    visit(27, r.RememberFiles);
    for (int i = 0; i < 5; ++i) {
        // For i = 2 the length byte is at 28 + 202 = 230 and the text starts at 231.
        visit(28 + kRecentSlotSize * i, r.RecentFiles[i].Length);
        visit(29 + kRecentSlotSize * i, r.RecentFiles[i].Text);
    }
    visit(533, r.Reserved533);
    visit(536, r.ActiveLineColor);
    visit(540, r.RightEdge);
    visit(544, r.MaxUndo);
    visit(548, r.GutterVisible);
    visit(549, r.ShowLineNumbers);
    visit(550, r.GutterGradient);
    visit(551, r.Reserved551);
    visit(552, r.GradientStartColor);
    visit(556, r.GradientEndColor);
    visit(560, r.SelectionBackground);
    visit(564, r.SelectionForeground);
    visit(568, r.EditorColor);
    visit(572, r.TabColor);
    visit(576, r.TabColorTo);
    visit(580, r.TabHoverColor);
    visit(584, r.TabHoverColorTo);
    visit(588, r.ShowExtension);
    visit(589, r.UseSounds);
    visit(590, r.ShowSplash);
    visit(591, r.Reserved591);
}

// Stores integers little-endian and byte arrays as they are.
struct Encoder {
    // Must point at a buffer of at least kSettingsFileSize bytes; the offsets are not checked.
    char *out;

    template <class T>
        requires std::is_integral_v<T>
    void operator()(int offset, T value) const
    {
        // Going through the unsigned type makes the shifts work on the plain bit pattern, also for
        // negative values. In a four-byte field 573 (0x23D) is stored as 3D 02 00 00 and -2 as FE
        // FF FF FF.
        auto bits = std::make_unsigned_t<T>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out[offset + int(i)] = char((bits >> (8 * i)) & 0xFF);
    }

    template <class T, std::size_t N>
    void operator()(int offset, const T (&bytes)[N]) const
    {
        for (std::size_t i = 0; i < N; ++i)
            out[offset + int(i)] = char(bytes[i]);
    }
};

// The inverse of Encoder: it rebuilds each integer from its little-endian bytes and copies arrays
// byte by byte.
struct Decoder {
    // Unsigned, so that a byte of 0x80 or more is not sign-extended and does not spill into the
    // higher bits.
    const unsigned char *in;

    template <class T>
        requires std::is_integral_v<T>
    void operator()(int offset, T &value) const
    {
        std::make_unsigned_t<T> bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= std::make_unsigned_t<T>(std::make_unsigned_t<T>(in[offset + int(i)]) << (8 * i));
        // The conversion back restores the sign: FE FF FF FF becomes -2 in a signed four-byte
        // field.
        value = T(bits);
    }

    template <class T, std::size_t N>
    void operator()(int offset, T (&bytes)[N]) const
    {
        for (std::size_t i = 0; i < N; ++i)
            bytes[i] = T(in[offset + int(i)]);
    }
};

// The image must hold kSettingsFileSize bytes, as nothing here checks its size. overlaySettings()
// meets this by starting from a full encoded record.
void decodeSettings(SettingsRecord &record, const QByteArray &image)
{
    forEachField(record, Decoder{reinterpret_cast<const unsigned char *>(image.constData())});
}

QByteArray readBytes(const QString &path, qint64 offset, qint64 count)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, which overlaySettings() treats as nothing
    // to change. A file that ends early gives fewer than count bytes.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    return file.read(count);
}

// Opens without truncating (creating a missing file) and writes bytes at offset; a file
// shorter than offset is first extended with zero bytes.
void writeBytes(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return;
    // Writing the editor block to a new file first makes it 536 zero bytes long, so the block
    // lands at its fixed offset.
    if (file.size() < offset && !file.resize(offset))
        return;
    if (file.seek(offset))
        file.write(bytes);
}

} // namespace

SettingsRecord defaultSettingsRecord()
{
    SettingsRecord r;
    // Clears what is not set below, including the reserved bytes and the recent-file slots, whose
    // zero length means an empty text.
    std::memset(&r, 0, sizeof r);
    // Client area 565 x 401 plus frame, caption and menu bar.
    r.WindowLeft = 226;
    r.WindowTop = 162;
    r.WindowWidth = 573;
    r.WindowHeight = 455;
    r.ToolbarVisible = 1;
    r.StatusBarVisible = 1;
    r.EscAction = 2;
    r.ToolPanelVisible = 1;
    r.RememberFiles = 1;

    r.ActiveLineColor = clNone;
    r.RightEdge = 80;
    r.MaxUndo = 1024;
    r.GutterVisible = 1;
    r.ShowLineNumbers = 1;
    r.GradientStartColor = clBtnFace;
    r.GradientEndColor = clWhite;
    r.SelectionBackground = clHighlight;
    r.SelectionForeground = clWhite;
    r.EditorColor = clWhite;
    r.TabColor = clWhite;
    r.TabColorTo = clBtnFace;
    r.TabHoverColor = clNone;
    r.TabHoverColorTo = clNone;
    return r;
}

// The result is always kSettingsFileSize bytes long, which the block writers and overlaySettings()
// count on when they cut or patch it.
QByteArray encodeSettings(const SettingsRecord &record)
{
    QByteArray image(kSettingsFileSize, '\0');
    forEachField(record, Encoder{image.data()});
    return image;
}

void overlaySettings(SettingsRecord &record, const QByteArray &bytes, int fileOffset)
{
    // Together with the limit on count below, this keeps the copy inside the image.
    if (fileOffset < 0 || fileOffset >= kSettingsFileSize)
        return;
    // Bytes that would run past the end of the record are ignored.
    const auto count = std::min<qsizetype>(bytes.size(), kSettingsFileSize - fileOffset);
    if (count <= 0)
        return;
    // Patching an encoded image lets the new bytes end in the middle of a field. Ten bytes at
    // offset 536 replace ActiveLineColor, RightEdge and the two low bytes of MaxUndo, whose high
    // bytes keep their old value.
    QByteArray image = encodeSettings(record);
    std::memcpy(image.data() + fileOffset, bytes.constData(), std::size_t(count));
    decodeSettings(record, image);
}

// A directory of that name does not count as a settings file.
bool settingsFileExists(const QString &path)
{
    return QFileInfo(path).isFile();
}

// A missing file leaves the record untouched, and a short one replaces only the fields it reaches.
void readWindowBlock(const QString &path, SettingsRecord &record)
{
    overlaySettings(record, readBytes(path, 0, kWindowBlockSize), 0);
}

// The same offset is used for reading and overlaying, because the image has the layout of the
// file.
void readEditorBlock(const QString &path, SettingsRecord &record)
{
    overlaySettings(record, readBytes(path, kEditorBlockOffset, kEditorBlockSize),
                    kEditorBlockOffset);
}

void writeWindowBlock(const QString &path, const SettingsRecord &record)
{
    // Only the first block of the image is written, so the editor settings already in the file
    // survive.
    writeBytes(path, 0, encodeSettings(record).left(kWindowBlockSize));
}

void writeEditorBlock(const QString &path, const SettingsRecord &record)
{
    // Starts at the editor block's offset, so the window settings in front of it are not
    // rewritten.
    writeBytes(path, kEditorBlockOffset,
               encodeSettings(record).mid(kEditorBlockOffset, kEditorBlockSize));
}

QString recentSlotText(const TRecentSlot &slot)
{
    // The length byte can hold up to 255 but the slot has 100 bytes of text, so a stored 180 is
    // read as 100.
    const int length = std::min<int>(slot.Length, kRecentTextMax);
    return cp1251::decode(QByteArrayView(slot.Text, length));
}

void setRecentSlotText(TRecentSlot &slot, const QString &text)
{
    // The text is cut after encoding, because the limit of 100 applies to bytes of the code page.
    const QByteArray bytes = cp1251::encode(text).left(kRecentTextMax);
    // Bytes of a longer earlier text stay behind the new one and are saved with the record; Length
    // alone tells where the text ends.
    std::memcpy(slot.Text, bytes.constData(), std::size_t(bytes.size()));
    slot.Length = std::uint8_t(bytes.size());
}
