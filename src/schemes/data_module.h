#pragma once

#include "platform/tcolor.h"

#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <span>

class TScheme;
struct LexerDefinition;

// Which built-in values the scheme list sets itself; all others are the highlighter's own.
enum DefaultOrigin { ownDefaults = 0, listSetsForeground = 1, listSetsStyle = 2 };

struct AttributeDefault {
    const char *name;
    TColor foreground;
    TColor background;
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

// The scheme list: one TScheme per row of the table for the whole run, created with the
// built-in defaults and then loaded from the scheme files.
class TData : public QObject {
    Q_OBJECT
public:
    // Loads from programDir() + "Highlighters/".
    explicit TData(QObject *parent = nullptr);
    // Loads from folder, which ends in "/".
    explicit TData(const QString &folder, QObject *parent = nullptr);
    ~TData() override;

    int componentCount() const { return kSchemeCount; }
    // Component i (0..9), or nullptr.
    TScheme *component(int i) const;
    // Scheme index k (1..10) is component k-1; anything else gives nullptr.
    TScheme *scheme(int k) const { return component(k - 1); }

    const QString &folder() const { return m_folder; }
    QString schemeFilePath(int i) const;

    // Reads every scheme file in list order; missing files, sections, keys and values
    // that are not integers leave the values as they are. Never reports an error.
    void LoadSyntax();
    // Writes every scheme file in list order. Stops at the first file that cannot be
    // written, with "Unable to write to <path>" in error; earlier files are written.
    bool SaveSyntax(QString *error = nullptr) const;

private:
    QString m_folder;
    std::array<std::unique_ptr<TScheme>, kSchemeCount> m_schemes;
};

// The scheme list of the program, created at start-up after the About box.
extern TData *Data;

// The extension of a path: from its last "." when that stands after the last "/", "\"
// and ":", dot included; otherwise empty.
QString fileExtension(const QString &path);
// The scheme a file opens with: the first scheme whose filter holds the extension
// (letter case counting) after its first character; 0 when none does or there is no
// extension.
int schemeIndexForPath(const QString &path);
