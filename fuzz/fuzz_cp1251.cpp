// The Windows-1251 codec: any bytes survive both round trips (through QString and
// straight through UTF-8), and arbitrary bytes taken as UTF-8 are read without harm.
#include "core/cp1251.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QString text = cp1251::decode(bytes);
    FUZZ_CHECK(text.size() == bytes.size());
    FUZZ_CHECK(cp1251::encode(text) == bytes);

    const QByteArray utf8 = cp1251::toUtf8(bytes);
    FUZZ_CHECK(utf8 == text.toUtf8());
    FUZZ_CHECK(cp1251::isRepresentable(utf8));
    FUZZ_CHECK(cp1251::fromUtf8(utf8) == bytes);

    // The same bytes as foreign UTF-8: never longer than the input once converted.
    const QByteArray foreign = cp1251::fromUtf8(bytes);
    FUZZ_CHECK(foreign.size() <= bytes.size());
    if (cp1251::isRepresentable(bytes))
        FUZZ_CHECK(cp1251::toUtf8(foreign) == bytes);

    FUZZ_CHECK(cp1251::toUpper(bytes).size() == bytes.size());
    FUZZ_CHECK(cp1251::toLower(cp1251::toUpper(bytes)) == cp1251::toLower(bytes));
    return 0;
}
