#pragma once

#include "platform/journal_format.h"

#include <QDateTime>
#include <QList>
#include <QString>

class TextEditor;

namespace recovery {

// The folder of the journals: "Recovery" beside the settings.
QString folder();

// A journal left by an earlier run.
struct Entry {
    QString file;
    journal::Contents contents;
    QDateTime lastChange;  // local time
    // The file name, or the untitled marker.
    QString name() const;
};

// Every journal in dir, oldest first.
QList<Entry> find(const QString &dir);
// Removes a journal and the copy of its base file.
void discard(const QString &file);

// Whether the file at base.path is still the one the journal started from.
bool baseUnchanged(const journal::Base &base);

struct ReplayResult {
    int applied = 0;       // records applied, from the first
    int failed = 0;        // records after them that could not be applied
    qint64 caret = -1;     // the caret of the last caret record applied
};
// Applies records in order to editor, which holds the base text; stops at the first
// record that does not fit the text (its positions, the text it deletes).
ReplayResult replay(TextEditor &editor, const std::vector<journal::Record> &records);

} // namespace recovery
