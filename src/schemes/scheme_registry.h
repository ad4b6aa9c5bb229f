#pragma once

#include "core/stored_color.h"
#include "documents/workspace.h"

#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <span>

class Scheme;
struct LexerDefinition;

// Which built-in values the scheme list sets itself; all others are the highlighter's own.
enum DefaultOrigin { ownDefaults = 0, listSetsForeground = 1, listSetsStyle = 2 };

struct AttributeDefault {
    const char *name;
    StoredColor foreground;
    StoredColor background;
    int style;
    int origin;  // DefaultOrigin bits
};

// One row of the scheme table. Scheme index k (1..10) is row k-1; 0 means no scheme.
struct SchemeDefinition {
    int index;
    const char *componentName;  // also the base name of the scheme file
    const char *filter;
    bool listSetsFilter;
    std::span<const AttributeDefault> attributes;
    const LexerDefinition &(*lexer)();
};

inline constexpr int kSchemeCount = 10;
const std::array<SchemeDefinition, kSchemeCount> &schemeDefinitions();

// The scheme list: one Scheme per row of the table for the whole run, created with the
// built-in defaults and then loaded from the scheme files. Documents take their
// schemes from it.
class SchemeRegistry : public QObject, public DocumentSchemes {
    Q_OBJECT
public:
    // Loads from folder, which ends in "/".
    explicit SchemeRegistry(const QString &folder, QObject *parent = nullptr);
    ~SchemeRegistry() override;

    int componentCount() const { return kSchemeCount; }
    // Component i (0..9), or nullptr.
    Scheme *component(int i) const;
    // Scheme index k (1..10) is component k-1; anything else gives nullptr.
    Scheme *scheme(int k) const { return component(k - 1); }

    const QString &folder() const { return m_folder; }
    QString schemeFilePath(int i) const;

    // Reads every scheme file in list order; missing files, sections, keys and values
    // that are not integers leave the values as they are. Never reports an error.
    void load();
    // Writes every scheme file in list order. Stops at the first file that cannot be
    // written, with "Unable to write to <path>" in error; earlier files are written.
    bool save(QString *error = nullptr) const;

    int schemeForPath(const QString &path) const override;
    // Scheme index k (1..10); 0 (or anything else) removes the scheme.
    void attach(TextEditor *editor, int k) override;
    void apply(Document &doc, int k) override;
    void refreshStyles(TextEditor *editor) override;

private:
    QString m_folder;
    std::array<std::unique_ptr<Scheme>, kSchemeCount> m_schemes;
};

// The extension of a path: from its last "." when that stands after the last "/", "\"
// and ":", dot included; otherwise empty.
QString fileExtension(const QString &path);
// The scheme a file opens with: the first scheme whose filter holds the extension
// (letter case counting) after its first character; 0 when none does or there is no
// extension.
int schemeIndexForPath(const QString &path);
