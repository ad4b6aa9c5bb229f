#pragma once

#include "core/journal_format.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <limits>

class TextEditor;

namespace recovery {

// The folder of the journals: "Recovery" in the program's folder.
QString folder(const QString &programDir);

// A journal left by an earlier run.
struct Entry {
    QString file;
    journal::Contents contents;
    QDateTime lastChange;  // local time
    // The document's place among the tabs as last recorded; last for journals without one.
    journal::Order order{std::numeric_limits<qint32>::max(), 0};
    // The file name, or the untitled marker.
    QString name() const;
    // The folder of the file, as the system writes paths; empty for an untitled document.
    QString folder() const;
};

// Every journal in dir, in the order of their documents' tabs.
QList<Entry> find(const QString &dir);
// Removes a journal and the copy of its base file.
void discard(const QString &file);

// Whether the file at base.path is still the one the journal started from.
bool baseUnchanged(const journal::Base &base);

struct ReplayResult {
    int applied = 0;       // records applied, from the first
    int failed = 0;        // records after them that could not be applied
    qint64 caret = -1;     // the caret of the last caret record applied
    bool converted = false;  // a conversion of the whole text was among the records tried
    qint64 lostCharacters = 0;  // characters typed or deleted by the records not applied
};
// Characters a record types or deletes (a whole text for a snapshot); 0 for the rest.
qint64 changedCharacters(const journal::Record &record);
// Applies records in order to editor, which holds the base text; stops at the first
// record that does not fit the text (its positions, the text it deletes).
ReplayResult replay(TextEditor &editor, const std::vector<journal::Record> &records);

} // namespace recovery
