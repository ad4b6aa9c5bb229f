#pragma once

#include "ui/pictures.h"

#include <QStackedWidget>

class CharTable;
class FileBrowser;
class FindPage;
class FolderSearchPage;
class Workspace;

// The tools frame: four pages stacked on each other, the one in front visible:
// 0 the file browser, 1 the find and replace page, 2 the character table, 3 the
// search in files.
class ToolPages : public QStackedWidget {
    Q_OBJECT
public:
    explicit ToolPages(Workspace &workspace, QWidget *parent = nullptr);

    // Opens the file of the browser's selected item in a new tab; folders open nothing.
    void openBrowsedFile();
    // Inserts the focused cell's character into the current document as one step.
    void insertTableCharacter();
    // "Найти далее" and the "Найти" button.
    void findNext();

    QWidget *browserPage = nullptr;
    FindPage *findPage = nullptr;
    QWidget *tablePage = nullptr;
    FileBrowser *browser = nullptr;
    CharTable *charTable = nullptr;
    FolderSearchPage *folderSearchPage = nullptr;

private:
    void addPage(QWidget *page, const QString &title, Picture picture);

    Workspace &m_workspace;
};
