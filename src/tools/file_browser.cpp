/*
 * Shows one folder as the single top item of a tree of files. QFileSystemModel reads the disk,
 * FolderFilter hides the folder's siblings, and the view sees only the filter's indexes, so
 * filePath and indexOf translate between the two models. setRootFolder must give the filter and
 * the file model matching paths.
 */
#include "tools/file_browser.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QStandardPaths>

// Hides every sibling of the top folder, so that the folder itself is the tree's
// single top item.
class FolderFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setTopFolder(const QString &parent, const QString &folder)
    {
        m_parent = parent;
        m_folder = folder;
        invalidateFilter();
    }

protected:
    // Only rows directly under m_parent are tested. With the top folder /home/user/Documents,
    // /home/user shows just Documents, while all rows elsewhere pass. Paths are compared as plain
    // text, so both must be in the model's clean form.
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *files = static_cast<const QFileSystemModel *>(sourceModel());
        if (files->filePath(parent) != m_parent)
            return true;
        return files->filePath(files->index(row, 0, parent)) == m_folder;
    }

private:
    QString m_parent;
    QString m_folder;
};

namespace {
constexpr int kIndent = 19;
}

// As children, the models would be deleted by the base class, after m_icons has already gone;
// hence the explicit deletes.
FileBrowser::~FileBrowser()
{
    // The model and its reading thread end before the icon provider they use.
    setModel(nullptr);
    delete m_filter;
    delete m_files;
}

QString documentsFolder()
{
    // The system may name a folder that does not exist, so it is checked.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

FileBrowser::FileBrowser(QWidget *parent)
    : QTreeView(parent)
    , m_icons(std::make_unique<QFileIconProvider>())
    , m_files(new QFileSystemModel(this))
    , m_filter(new FolderFilter(this))
{
    setAccessibleName(QStringLiteral("Обзор"));
    m_files->setIconProvider(m_icons.get());
    m_files->setOption(QFileSystemModel::DontWatchForChanges);
    m_files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    m_filter->setSourceModel(m_files);
    setModel(m_filter);
    setHeaderHidden(true);
    for (int column = 1; column < m_files->columnCount(); ++column)
        hideColumn(column);
    setRootIsDecorated(false);
    setIndentation(kIndent);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Rows arrive later from the reading thread; the filter sorts them in as they come.
    m_filter->sort(0);
}

void FileBrowser::setRootFolder(const QString &folder)
{
    // Cleaning drops a trailing slash; with it, absolutePath would return the folder itself
    // instead of its parent.
    m_rootFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString parentPath = QFileInfo(m_rootFolder).absolutePath();
    m_filter->setTopFolder(parentPath, m_rootFolder);
    m_files->setRootPath(parentPath);
    // The view is rooted at the parent, because a root index is not itself drawn.
    setRootIndex(m_filter->mapFromSource(m_files->index(parentPath)));
    const QModelIndex top = indexOf(m_rootFolder);
    expand(top);
    setCurrentIndex(top);
}

QString FileBrowser::filePath(const QModelIndex &index) const
{
    return index.isValid() ? m_files->filePath(m_filter->mapToSource(index)) : QString();
}

QModelIndex FileBrowser::indexOf(const QString &path) const
{
    return m_filter->mapFromSource(m_files->index(path));
}

void FileBrowser::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // On empty space the current item stays.
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            setCurrentIndex(index);
    }
    QTreeView::mousePressEvent(event);
}
