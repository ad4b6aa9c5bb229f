#pragma once

#include "documents/document.h"

#include <QObject>
#include <functional>

class NoticeBar;
class Prompts;
class QFileSystemWatcher;
class QTimer;

// Keeps the open documents in step with their files on disk. Each file (and its folder,
// through which a file replaced by a rename or made again is seen) is watched; the files
// are also looked at when the window becomes active. A file changed by another program
// is read again into a document without unsaved changes and told in a bar otherwise; a
// deleted one is told and its document marked modified.
class FileWatch : public QObject {
    Q_OBJECT
public:
    // documents: the document table's slots; current: the selected slot, -1 for none.
    FileWatch(QWidget *window, DocumentList &documents, std::function<int()> current,
              std::function<Prompts &()> prompts);

    // The bar above the text that tells the selected document's news.
    NoticeBar *bar() const { return m_bar; }

    void watch(const QString &path);
    // Stops watching path (and its folder) once no document has it.
    void unwatch(const QString &path);
    // Looks at every document's file now.
    void checkFiles();
    // Reads document index's file again in place of its text, as one undo step.
    bool reload(int index, QString *error = nullptr);
    // Shows the selected document's news, or hides the bar.
    void showNotice();

signals:
    // Document index was read again from its file.
    void reloaded(int index);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void checkFile(int index);
    void noticeClicked(int button);

    QWidget *m_window;
    DocumentList &m_documents;
    std::function<int()> m_current;
    std::function<Prompts &()> m_prompts;
    NoticeBar *m_bar = nullptr;
    QFileSystemWatcher *m_watcher = nullptr;
    // Changes come in bursts (a write, a rename, a touch): one look after they settle.
    QTimer *m_checkSoon = nullptr;
};
