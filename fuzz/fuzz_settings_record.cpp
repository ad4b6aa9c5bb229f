// The settings record over arbitrary file contents: reading any bytes at any offset
// never touches memory outside the record, encoding gives back the file's first 592
// bytes, and the recent-file texts read from damaged slots stay within 100 characters.
#include "core/settings_record.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the offset the rest is read at (as a block read does).
    const int offset = (data[0] | data[1] << 8) % (kSettingsFileSize + 8);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    const SettingsRecord defaults = defaultSettingsRecord();
    SettingsRecord record = defaults;
    overlaySettings(record, bytes, offset);

    const QByteArray image = encodeSettings(record);
    const QByteArray before = encodeSettings(defaults);
    FUZZ_CHECK(image.size() == kSettingsFileSize);
    for (int i = 0; i < kSettingsFileSize; ++i) {
        const qsizetype at = i - offset;
        const char expected = at >= 0 && at < bytes.size() ? bytes[at] : before[i];
        FUZZ_CHECK(image[i] == expected);
    }
    for (const TRecentSlot &slot : record.RecentFiles)
        FUZZ_CHECK(recentSlotText(slot).size() <= 100);

    SettingsRecord again = defaults;
    overlaySettings(again, image);
    FUZZ_CHECK(encodeSettings(again) == image);
    return 0;
}
