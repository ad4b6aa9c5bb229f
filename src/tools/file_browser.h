#pragma once

#include <QTreeView>
#include <memory>

class QFileIconProvider;
class QFileSystemModel;
class FolderFilter;

// The file browser: a tree whose single top item is a folder (the user's documents
// folder at start), listing folders and files with the desktop's icons.
class FileBrowser : public QTreeView {
    Q_OBJECT
public:
    explicit FileBrowser(QWidget *parent = nullptr);
    ~FileBrowser() override;

    // Shows folder as the top item, expanded one level and selected.
    void setRootFolder(const QString &folder);
    QString rootFolder() const { return m_rootFolder; }
    // The file-system path of an item; empty for an invalid index.
    QString filePath(const QModelIndex &index) const;
    // The index of path, when the tree has read it.
    QModelIndex indexOf(const QString &path) const;

protected:
    // A right click selects the item under the mouse.
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The model does not own its icon provider, and reads it on a thread of its own: the
    // provider outlives the model (see the destructor).
    std::unique_ptr<QFileIconProvider> m_icons;
    QFileSystemModel *m_files = nullptr;
    FolderFilter *m_filter = nullptr;
    QString m_rootFolder;
};

// The documents folder, or the home folder when there is none.
QString documentsFolder();
