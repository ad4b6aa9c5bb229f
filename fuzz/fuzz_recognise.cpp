// The encoding guess and the conversions to Windows-1251: any bytes are looked at
// without harm, a conversion fed in two pieces gives what it gives fed whole, a
// single-byte one keeps the length, a guess of UTF-8 holds only for valid UTF-8, and the
// letter statistics from counts agree with those of a pass over the text.
#include "core/recognition.h"
#include "core/to_windows1251.h"
#include "fuzz_check.h"

#include <QStringDecoder>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<cyrillic::Encoding> guess = cyrillic::recognise(bytes);
    if (guess == cyrillic::Encoding::Utf8 && !bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringConverter::Utf8);
        (void)decoder.decode(bytes);
        // Only a character cut off by the end of the sample may be incomplete.
        FUZZ_CHECK(!decoder.hasError() || bytes.size() > cyrillic::kSampleSize);
    }

    // The statistics from byte and pair counts are those of a pass over the text.
    for (const auto encoding : {cyrillic::Encoding::Windows1251, cyrillic::Encoding::Cp866, cyrillic::Encoding::Koi8R,
                                cyrillic::Encoding::Iso8859_5, cyrillic::Encoding::MacCyrillic}) {
        if (const auto counted = cyrillic::letterStatisticsFromCounts(bytes, encoding)) {
            const cyrillic::LetterStatistics passed = cyrillic::letterStatistics(bytes, encoding);
            FUZZ_CHECK(counted->score == passed.score && counted->letters == passed.letters &&
                       counted->letterPairs == passed.letterPairs);
        }
    }

    // The split point comes from the input, so that every place gets tried.
    const qsizetype split = size == 0 ? 0 : qsizetype(data[0]) * qsizetype(size) / 256;
    for (int k = 0; k < cyrillic::kEncodingCount; ++k) {
        const auto encoding = cyrillic::Encoding(k);
        qint64 unmappable = 0;
        const QByteArray whole = cyrillic::toWindows1251(bytes, encoding, &unmappable);
        FUZZ_CHECK(unmappable <= whole.count('?'));
        if (cyrillic::isSingleByte(encoding))
            FUZZ_CHECK(whole.size() == bytes.size());
        cyrillic::ToWindows1251 pieces(encoding);
        QByteArray out;
        pieces.convert(QByteArrayView(bytes).first(split), out);
        pieces.convert(QByteArrayView(bytes).sliced(split), out);
        pieces.finish(out);
        FUZZ_CHECK(out == whole);
        FUZZ_CHECK(pieces.unmappable() == unmappable);
    }
    return 0;
}
