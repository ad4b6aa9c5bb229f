#pragma once

#include <QTreeView>

class QFileSystemModel;
class FolderFilter;

// The file browser: a tree whose single top item is a folder (the user's documents
// folder at start), listing folders and files with the desktop's icons.
class FileBrowser : public QTreeView {
    Q_OBJECT
public:
    explicit FileBrowser(QWidget *parent = nullptr);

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
    QFileSystemModel *m_files = nullptr;
    FolderFilter *m_filter = nullptr;
    QString m_rootFolder;
};

// The documents folder, or the home folder when there is none.
QString documentsFolder();
