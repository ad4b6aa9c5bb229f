#pragma once

#include <QtGlobal>

// Positions, lengths and sizes of texts beyond 2 GB. The engine keeps them in 64 bits,
// but some of its interfaces hand them over as int; these functions turn such values
// back into 64 bits, and 64-bit values into what an int-only interface can take.

// The 64-bit position whose low 32 bits are those of truncated and that lies nearest
// to near (never below 0). A change the engine reports happens at or next to the
// caret, the selection or the target, so near is one of those.
qint64 widenPosition(int truncated, qint64 near);

// A length the engine gave as int; a length is never negative, so its 32 bits are read
// as unsigned.
qint64 widenLength(int truncated);

// A position or count for an interface that takes int: values past its range stop at
// its end instead of wrapping to a negative number.
int saturateToInt(qint64 value);

// Memory a document needs for a file of fileSize bytes whose first sampleBytes became
// sampleUtf8 bytes of the engine's UTF-8, with room for the engine's own bookkeeping.
qint64 documentMemoryEstimate(qint64 fileSize, qint64 sampleBytes, qint64 sampleUtf8);

// Whether a document of needed bytes fits: it may take at most nine tenths of the
// memory the system can still hand out, leaving the rest to the window and the system.
bool documentFits(qint64 needed, qint64 available);
