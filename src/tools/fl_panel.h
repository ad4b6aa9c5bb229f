#pragma once

#include <QStackedWidget>

class CharTable;
class FileBrowser;
class FindPage;
class TNoteForm;

// The tools frame: three pages stacked on each other, the one in front visible:
// 0 the file browser, 1 the find and replace page, 2 the character table.
class TFL_Panel : public QStackedWidget {
    Q_OBJECT
public:
    explicit TFL_Panel(TNoteForm &form, QWidget *parent = nullptr);

    // Opens the file of the browser's selected item in a new tab; folders open nothing.
    void ShellTreeView1DblClick();
    // Inserts the focused cell's character into the current document as one step.
    void StringGrid1DblClick();
    // "Найти далее" and the "Найти" button.
    void B_FindClick();

    QWidget *TBX_Panel1 = nullptr;
    FindPage *TBX_Panel2 = nullptr;
    QWidget *TBX_Panel3 = nullptr;
    FileBrowser *ShellTreeView1 = nullptr;
    CharTable *StringGrid1 = nullptr;

private:
    void addPage(QWidget *page, const QString &title, int picture);

    TNoteForm &m_form;
};
