#pragma once

#include "core/folder_search.h"

#include <QAbstractItemModel>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;
class Workspace;

// The results of a folder search: a row per file with matches (its path relative to
// the folder), a row per matching line under it, and a last row with the totals.
class FolderSearchResults : public QAbstractItemModel {
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    // Where a line row's matches are in its text, for painting them marked.
    static constexpr int kMarksRole = Qt::UserRole + 1;

    void clear();
    void addFiles(std::vector<FileMatches> &&files);
    void setSummary(const QStringList &rows);

    // The file and line of a line row; nullptr for other rows.
    const FileMatches *fileOf(const QModelIndex &index) const;
    const LineMatch *lineOf(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<FileMatches> m_files;
    QStringList m_summary;
};

// The tools panel's "Поиск в файлах" page: the search text, the folder, the file masks,
// the whole-word, match-case and subfolder switches, and the results, which fill while
// worker threads search.
class FolderSearchPage : public QWidget {
    Q_OBJECT
public:
    FolderSearchPage(Workspace &workspace, QWidget *parent = nullptr);
    ~FolderSearchPage() override;

    // "Найти" starts a search; while one runs the same button ("Остановить") stops it.
    void startOrStop();
    bool isSearching() const { return m_thread != nullptr; }
    // Opens the file of a result row (or selects its tab) with the match selected.
    void openResult(const QModelIndex &index);
    // The folder proposed when the page is shown: the current document's, else the last one searched.
    void proposeFolder();
    // The text proposed when the page is shown: the current selection, else the word at the caret.
    QByteArray proposedText();

    QLineEdit *findField = nullptr;
    QLineEdit *folderField = nullptr;
    QPushButton *browseButton = nullptr;
    QLineEdit *masksField = nullptr;
    QCheckBox *wholeWordBox = nullptr;
    QCheckBox *matchCaseBox = nullptr;
    QCheckBox *subfoldersBox = nullptr;
    QPushButton *searchButton = nullptr;
    QTreeView *resultsView = nullptr;
    FolderSearchResults *results = nullptr;

signals:
    // A search has ended and its last row is shown.
    void finished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void chooseFolder();
    void takeFound();
    void finish(const FolderSearchTotals &totals);
    void stopAndWait();

    Workspace &m_workspace;
    FolderSearchQuery m_query;  // of the search whose results are shown
    QString m_lastFolder;
    QTimer *m_drain = nullptr;
    std::unique_ptr<std::thread> m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_foundMutex;
    std::vector<FileMatches> m_found;  // handed over by the search, taken by the drain timer
};

inline const QString kFolderSearchTitle = QStringLiteral("Поиск в файлах");
