#pragma once

#include "core/cyrillic_tables.h"

#include <QByteArrayView>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>

namespace cyrillic {

// How much of the start of a file the guess looks at.
inline constexpr qsizetype kSampleSize = 64 * 1024;

// The encoding the sample (the start of a file; only its first kSampleSize bytes are
// looked at) is far more plausibly in than Windows-1251: UTF-8 or UTF-16 with a
// byte-order mark (UTF-16 in any script, as long as the text after the mark reads as
// such), valid UTF-8 with Cyrillic, or a text that reads as Russian in CP866, KOI8-R,
// ISO 8859-5 or Mac Cyrillic far more than in Windows-1251 (a single word will do).
// Nothing for Windows-1251, plain ASCII or too little evidence, and nothing for a text
// whose letters are all capitals that CP866 and Mac Cyrillic share.
// When byteCounts is given and the guess went as far as letter statistics (neither a
// byte-order mark nor valid UTF-8), it receives how often each byte value occurs in
// the sample, and true is stored in *counted.
std::optional<Encoding> recognise(QByteArrayView sample, std::array<quint32, 256> *byteCounts = nullptr,
                                  bool *counted = nullptr);

// What the guess weighs for a single-byte reading of a sample: how likely each Russian
// letter is after the one before it or at a word's start or end (case ignored), less
// penalties for an uppercase letter right after a lowercase one and for upper bytes
// that are no Russian letter in that reading; how many letters it has, and how many of
// them follow another letter.
struct LetterStatistics {
    double score = 0;
    qint64 letters = 0;
    qint64 letterPairs = 0;
};
// By one pass over the sample.
LetterStatistics letterStatistics(QByteArrayView sample, Encoding encoding);
// The same figures from counts of bytes and byte pairs, as the guess computes them;
// nothing when the sample is longer than kSampleSize.
std::optional<LetterStatistics> letterStatisticsFromCounts(QByteArrayView sample, Encoding encoding);

} // namespace cyrillic
