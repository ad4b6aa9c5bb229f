#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <vector>

enum class LineBreak;

// The bytes of a line-break style.
QByteArray lineBreakBytes(LineBreak style);

// The UTF-8 form of one Windows-1251 byte: up to three bytes, then their count.
struct Utf8Form {
    char bytes[3];
    std::uint8_t length;
};

// Windows-1251 bytes to the engine's UTF-8, fed in pieces. Either keeps line breaks as
// they are while counting their kinds, or writes every break (CR LF, CR, LF) in one style.
// Runs of bytes below 0x80 are found a vector or a word at a time and copied whole.
class BytesToUtf8 {
public:
    BytesToUtf8() = default;
    explicit BytesToUtf8(LineBreak normaliseTo);

    // Appends the UTF-8 of bytes to out.
    void convert(QByteArrayView bytes, QByteArray &out);
    // The same, except that bytes whose UTF-8 is the bytes themselves (all below 0x80,
    // breaks kept) append nothing and answer false: the caller uses them as they are.
    bool convertUnlessSame(QByteArrayView bytes, QByteArray &out);
    void finish(QByteArray &out);
    // Scans a machine word at a time even where vectors are there, to check one against
    // the other.
    void usePortableScan() { m_portableScan = true; }

    // The style a text holds: CR with CR but no LF, LF with LF but no CR, else CR LF.
    LineBreak detectedStyle() const;
    // True when the text holds breaks of more than one kind.
    bool mixedBreaks() const;
    qint64 characters() const { return m_characters; }
    qint64 breakCharacters() const { return m_breakCharacters; }

private:
    void countKeptBreaks(QByteArrayView bytes);
    char *convertKeepingBreaks(QByteArrayView bytes, qsizetype ascii, char *dst) const;
    char *convertNormalising(QByteArrayView bytes, char *dst);
    char *emitBreak(char *dst);
    char *takeBreak(std::uint8_t b, char *dst);
    qsizetype findHigh(const char *p, qsizetype n) const;

    bool m_normalise = false;
    bool m_portableScan = false;
    QByteArray m_break;
    bool m_pendingCr = false;
    qint64 m_cr = 0;
    qint64 m_lf = 0;
    qint64 m_pairs = 0;
    qint64 m_characters = 0;
    qint64 m_breakCharacters = 0;
};

// The engine's UTF-8 back to Windows-1251, fed in pieces that may split a character or
// a CR LF pair; every line break is written in one style.
class Utf8ToBytes {
public:
    explicit Utf8ToBytes(LineBreak style);

    void convert(QByteArrayView utf8, QByteArray &out);
    void finish(QByteArray &out);

private:
    QByteArray m_break;
    QByteArray m_carry;
    bool m_pendingCr = false;
};

// What a byte table changed in a text, so that the text can be put back: one bit a
// character for whether it changed, and the old byte of each changed character whose new
// byte more than one old byte maps to. The text is mapped in pieces in order, and put
// back in the same order.
class MappedCharacters {
public:
    using Table = std::array<std::uint8_t, 256>;
    // characters: the expected length of the whole text, to size the bits at once.
    MappedCharacters(const Table &table, qint64 characters);

    // True when the table keeps every byte below 0x80, so breaks stay as they are.
    static bool keepsAscii(const Table &table);

    // Maps bytes through the table in place, noting what changed.
    void map(QByteArray &bytes);
    // Puts the next bytes, as map left them, back as they were.
    void restore(QByteArray &bytes);

private:
    bool changedAt(qint64 index) const { return (m_changed[size_t(index >> 6)] >> (index & 63)) & 1; }

    Table m_table;
    // The old byte of each new byte a change gives, -1 when several old bytes give it.
    std::array<std::int16_t, 256> m_oldByte;
    std::vector<quint64> m_changed;
    QByteArray m_ambiguous;
    qint64 m_mapped = 0;
    qint64 m_restored = 0;
    qsizetype m_ambiguousRestored = 0;
};
