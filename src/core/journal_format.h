#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The recovery journal of one modified document: a fixed file mark, then records, each
// framed as [payload length u32][type u8][payload][CRC-32 of type and payload u32], all
// numbers little-endian. A record whose frame is cut short or whose checksum fails ends
// the readable part: everything before it is good, nothing after it is trusted.
namespace journal {

inline constexpr char kFileMark[] = "TVLXJRN1";
inline constexpr int kFileMarkSize = 8;
// No record is larger; a longer length means damage.
inline constexpr quint32 kMaxPayload = 1u << 30;

enum class RecordType : std::uint8_t {
    Base = 'B',       // what the edits apply to
    Step = 'S',       // one undo step of insertions and deletions
    Undo = 'U',       // the last journalled step taken back
    Redo = 'R',       // the last step taken back done again
    ReplaceAll = 'A', // a replace-all, as its search
    Conversion = 'C', // a conversion of the whole text from an encoding
    Mapping = 'M',    // every byte of the text through a 256-byte table
    Snapshot = 'T',   // the whole text
    Caret = 'P',      // caret and the time of the last change
    BaseHash = 'H',   // the base file's hash, and whether its copy is complete
    CaseChange = 'K', // a range of the text to upper or lower case
    Order = 'O',      // the document's place among the tabs
};

struct Record {
    RecordType type = RecordType::Step;
    QByteArray payload;
    qint64 end = 0;  // offset just after the record in the file
};

// The file an edited document came from; untitled documents start from an empty text.
struct Base {
    bool untitled = true;
    QString path;
    qint64 size = 0;
    qint64 modifiedMs = 0;  // file modification time, ms since the epoch (UTC)
    QByteArray hash;        // SHA-1 of the file's bytes
    bool hasCopy = false;   // a copy of the file's bytes lies beside the journal
    std::uint8_t scheme = 0;
};

// One insertion or deletion: pos is an engine (UTF-8) offset, text Windows-1251 bytes.
struct Op {
    bool insert = true;
    qint64 pos = 0;
    QByteArray text;
};

// What the text was after a step, so that a replay can tell the step's text from another:
// its engine (UTF-8) length and the engine bytes just before the end of the step's last
// change (at most kContextSize).
struct StepCheck {
    static constexpr int kContextSize = 16;
    qint64 length = 0;
    QByteArray context;
};

// One undo step; journals of older versions carry no check.
struct Step {
    std::vector<Op> ops;
    std::optional<StepCheck> check;
};

struct ReplaceAll {
    qint64 caret = 0;
    quint32 flags = 0;
    QByteArray find;
    QByteArray replacement;
};

struct Conversion {
    std::uint8_t encoding = 0;
    bool repairBreaks = false;
    std::uint8_t readStyle = 0;
};

struct CaseChange {
    qint64 from = 0;
    qint64 to = 0;
    bool upper = true;
};

struct Snapshot {
    std::uint8_t lineBreak = 0;
    QByteArray text;
};

// Where the document stood among the tabs; journals are restored in that order, the
// sequence (larger: opened later) deciding between equal places.
struct Order {
    qint32 tab = 0;
    quint64 sequence = 0;
};

struct Caret {
    qint64 pos = 0;
    qint64 timeMs = 0;
};

QByteArray fileMark();
// One framed record.
QByteArray frame(RecordType type, QByteArrayView payload);

QByteArray encodeBase(const Base &base);
QByteArray encodeStep(const Step &step);
QByteArray encodeReplaceAll(const ReplaceAll &replace);
QByteArray encodeConversion(const Conversion &conversion);
QByteArray encodeMapping(const std::array<std::uint8_t, 256> &table);
QByteArray encodeSnapshot(const Snapshot &snapshot);
QByteArray encodeCaret(const Caret &caret);
QByteArray encodeOrder(const Order &order);
QByteArray encodeBaseHash(const QByteArray &hash, bool hasCopy);
QByteArray encodeCaseChange(const CaseChange &change);

std::optional<Base> decodeBase(QByteArrayView payload);
std::optional<Step> decodeStep(QByteArrayView payload);
std::optional<ReplaceAll> decodeReplaceAll(QByteArrayView payload);
std::optional<Conversion> decodeConversion(QByteArrayView payload);
std::optional<std::array<std::uint8_t, 256>> decodeMapping(QByteArrayView payload);
std::optional<Snapshot> decodeSnapshot(QByteArrayView payload);
std::optional<Caret> decodeCaret(QByteArrayView payload);
std::optional<Order> decodeOrder(QByteArrayView payload);
std::optional<CaseChange> decodeCaseChange(QByteArrayView payload);
// Puts a base hash record's hash and copy flag into base; false when it is malformed.
bool decodeBaseHash(QByteArrayView payload, Base &base);

// What a journal file holds, up to its last complete record.
struct Contents {
    bool valid = false;        // starts with the file mark and a readable base record
    Base base;                 // with the hash and copy of a base hash record, if any
    std::vector<Record> records;  // after the base
    qint64 baseEnd = 0;        // offset just after the base record
    qint64 goodLength = 0;     // bytes up to the end of the last complete record
    qint64 damagedBytes = 0;   // bytes after it that could not be read
};

Contents read(QByteArrayView data);

} // namespace journal
