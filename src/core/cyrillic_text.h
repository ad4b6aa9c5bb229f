#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <array>
#include <cstdint>
#include <optional>

// The Cyrillic encodings a text may come in, their conversion to Windows-1251 with the
// full tables, and the guess of which one a text is in. Depends on QtCore only.
namespace cyrillic {

enum class Encoding { Utf8, Utf16LE, Utf16BE, Cp866, Koi8R, Koi8U, Iso8859_5, MacCyrillic, Windows1251 };
inline constexpr int kEncodingCount = 9;

// The name shown to the user ("UTF-8", "CP866", ...).
QString encodingName(Encoding encoding);

// The Unicode character of a byte of a single-byte encoding (Windows-1251 included).
char16_t singleByteChar(Encoding encoding, std::uint8_t byte);
bool isSingleByte(Encoding encoding);

// Bytes in one encoding to Windows-1251, fed in pieces that may split a character.
// Characters without a Windows-1251 form, and malformed sequences, become "?" and are
// counted. A byte-order mark at the start is dropped.
class ToWindows1251 {
public:
    // repairUtf16Breaks: the bytes come from a UTF-16 text that was loaded as
    // Windows-1251 with mixed breaks, read back with every break as one LF byte; each
    // LF NUL LF NUL (LE) or NUL LF NUL LF (BE) was a CR LF pair and is read as one.
    explicit ToWindows1251(Encoding from, bool repairUtf16Breaks = false);

    void convert(QByteArrayView bytes, QByteArray &out);
    void finish(QByteArray &out);
    qint64 unmappable() const { return m_unmappable; }

private:
    void decodeUnicode(QByteArrayView bytes, QByteArray &out);
    void encode(const QString &text, QByteArray &out);
    void repairBreaks(QByteArrayView bytes, bool last, QByteArray &out);

    Encoding m_from;
    bool m_repair;
    QStringDecoder m_decoder;
    std::array<std::int16_t, 256> m_table{};  // single-byte: the Windows-1251 byte, or -1
    QByteArray m_carry;                       // bytes held back by the break repair
    QByteArray m_pending;                     // UTF-8: an unfinished sequence at a piece's end
    char16_t m_highSurrogate = 0;             // a pair's first half at a piece's end
    qint64 m_fed = 0;
    bool m_started = false;
    qint64 m_unmappable = 0;
};

// The whole of bytes at once.
QByteArray toWindows1251(QByteArrayView bytes, Encoding from, qint64 *unmappable = nullptr);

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
