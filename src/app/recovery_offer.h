#pragma once

#include <QString>

class DocumentTable;

// At start: when journals of unsaved changes were left by an earlier run, one question
// lists their documents and restores them, discards the journals or keeps them for the
// next start.
void offerRecovery(DocumentTable &documents, const QString &folder);

// The question's text for the documents named, each with the time of its last change.
QString recoveryQuestion(const QStringList &lines);
