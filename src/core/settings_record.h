#pragma once

#include "core/stored_color.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// One recent-file entry: a length byte (0..100) and up to 100 Windows-1251 characters.
struct TRecentSlot {
    std::uint8_t Length;
    char Text[100];
};

// The settings record exactly as settings.cfg holds it: the window block (bytes 0..535)
// and the editor block (bytes 536..591). Integers are little-endian in the file.
#pragma pack(push, 1)
struct SettingsRecord {
    // Window block
    std::int32_t WindowLeft;
    std::int32_t WindowTop;
    std::int32_t WindowWidth;
    std::int32_t WindowHeight;
    std::uint8_t ToolbarVisible;
    std::uint8_t StatusBarVisible;
    std::uint8_t StayOnTop;
    std::uint8_t TransparencyMode;
    std::uint8_t Reserved20[4];
    std::uint8_t EscAction;
    std::uint8_t ToolTabIndex;
    std::uint8_t ToolPanelVisible;
    std::uint8_t RememberFiles;
    TRecentSlot RecentFiles[5];
    std::uint8_t Reserved533[3];
    // Editor block
    StoredColor ActiveLineColor;
    std::int32_t RightEdge;
    std::int32_t MaxUndo;
    std::uint8_t GutterVisible;
    std::uint8_t ShowLineNumbers;
    std::uint8_t GutterGradient;
    std::uint8_t Reserved551;
    StoredColor GradientStartColor;
    StoredColor GradientEndColor;
    StoredColor SelectionBackground;
    StoredColor SelectionForeground;
    StoredColor EditorColor;
    StoredColor TabColor;
    StoredColor TabColorTo;
    StoredColor TabHoverColor;
    StoredColor TabHoverColorTo;
    std::uint8_t ShowExtension;
    std::uint8_t UseSounds;
    std::uint8_t ShowSplash;
    std::uint8_t Reserved591;
};
#pragma pack(pop)

inline constexpr int kWindowBlockSize = 536;
inline constexpr int kEditorBlockOffset = 536;
inline constexpr int kEditorBlockSize = 56;
inline constexpr int kSettingsFileSize = 592;

// The record as the program starts with it when no file supplies a field: the
// designed window and dialog values rather than zeros.
SettingsRecord defaultSettingsRecord();

// Little-endian images of the whole record, independent of the host's byte order.
QByteArray encodeSettings(const SettingsRecord &record);
// Overlays bytes read from file offset fileOffset onto record; bytes past offset 592 are
// ignored, and bytes the array does not supply leave the record as it was.
void overlaySettings(SettingsRecord &record, const QByteArray &bytes, int fileOffset = 0);

// File access, silent on every error. A file that cannot be opened reads as no bytes;
// a short file supplies only the bytes it has; bytes beyond 592 are never touched.
bool settingsFileExists(const QString &path);
// Read bytes 0..535 / 536..591 of the file into the record.
void readWindowBlock(const QString &path, SettingsRecord &record);
void readEditorBlock(const QString &path, SettingsRecord &record);
// Writes bytes 0..535 (creating the file when missing) and leaves the rest of the file.
void writeWindowBlock(const QString &path, const SettingsRecord &record);
// Writes bytes 536..591 (creating the file when missing) and leaves the rest of the file.
void writeEditorBlock(const QString &path, const SettingsRecord &record);

// Recent-file slot text as a string (Windows-1251 decoded); a length byte above 100
// counts as 100.
QString recentSlotText(const TRecentSlot &slot);
// Stores the first 100 characters of text; slot bytes after the text keep their values.
void setRecentSlotText(TRecentSlot &slot, const QString &text);
