// Opening, saving and closing documents, and the recent-files menu.
#include "app/note_form.h"

#include "app/command_map.h"
#include "documents/doc_tab_bar.h"
#include "documents/tab_caption.h"
#include "platform/editor.h"
#include "platform/prompts.h"
#include "settings/form3.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

// Label and pattern alternate, split by '|': the label "C/C++ Files (*.c;*.cpp;*.h;*.hpp)" is
// followed by the patterns "*.c;*.cpp;*.h;*.hpp". The literals are joined as they stand, so each
// line but the last has to end in '|'. A missing half would shift every pair after it.
const QString kOpenFilter = QStringLiteral(
    "Все файлы (*.*)|*.*|Pascal Files (*.pas;*.pp;*.dpr;*.dpk;*.inc)|*.pas;*.pp;*.dpr;*.dpk;*.inc|"
    "C/C++ Files (*.c;*.cpp;*.h;*.hpp)|*.c;*.cpp;*.h;*.hpp|HTML Document (*.htm,*.html)|*.html;*.htm|"
    "Cascading Stylesheets (*.css)|*.css|Configuration files (*.ini)|*.ini|JavaScript files (*.js)|*.js|"
    "VBScript Files (*.vbs)|*.vbs|XML Files (*.xml;*.xsd;*.xsl;*.xslt;*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd|"
    "PHP Files (*.php;*.php3;*.phtml;*.inc)|*.php;*.php3;*.phtml;*.inc|Perl Files (*.pl;*.pm;*.cgi)|*.pl;*.pm;*.cgi");

namespace {
constexpr int kHistorySize = 5;
// The full path is kept in a property so that reading it back does not depend on how the caption
// is written.
const char *const kPathProperty = "historyPath";
} // namespace

void TNoteForm::FileOpen1Execute()
{
    const QString name = m_prompts->openFileName(this, kOpenFilter, m_lastOpenName);
    // An empty name means nothing was chosen; the last name then stays for the next dialog.
    if (name.isEmpty())
        return;
    m_lastOpenName = name;
    FileOpen1Accept(name);
}

void TNoteForm::FileOpen1Accept(const QString &fileName)
{
    // LoadFiles reads into the newest document, so the new one has to exist first. If every slot
    // is in use, nothing is loaded and no open document is touched.
    if (N7Click())
        LoadFiles(fileName);
}

void TNoteForm::SynEdit1DropFiles(int, int, const QStringList &files)
{
    for (const QString &path : files) {
        // The first file that finds no slot or cannot be read ends the loop; the files after it
        // are not tried, while those already loaded stay open.
        if (!N7Click() || !LoadFiles(path))
            return;
    }
}

bool TNoteForm::writeDocument(int slot, const QString &path)
{
    // Writes and reports only. The user has already seen the error when this returns false, so
    // callers just stop, and name and modified state are left to them.
    QString error;
    if (Docs[slot].Editor->saveToFile(path, &error))
        return true;
    m_prompts->error(this, error);
    return false;
}

// A saved document: no unsaved changes in the slot or its editor; when it is the
// current one, the save button and the modified panel follow.
void TNoteForm::markSaved(int slot)
{
    // The slot and the editor each hold a modified flag. TabCanClose and FormCloseQuery read the
    // slot's, so both have to be reset together.
    Docs[slot].Modified = false;
    Docs[slot].Editor->setModified(false);
    if (slot == Tab->currentIndex()) {
        TBXItem16->setEnabled(false);
        StatusPanels[2]->setText(QStringLiteral(" Default"));
    }
}

void TNoteForm::ToolButton3Click()
{
    // The tab index doubles as the slot number; it is -1 with no tab open and must be tested
    // before Docs is indexed.
    const int slot = Tab->currentIndex();
    if (slot < 0)
        return;
    // A document that has never been saved is known only by the name kUntitled, so it goes through
    // Save As.
    if (Docs[slot].FileName == kUntitled) {
        saveAs(slot);
        return;
    }
    if (writeDocument(slot, Docs[slot].FileName))
        markSaved(slot);
}

void TNoteForm::FileSaveAs1Execute()
{
    const int slot = Tab->currentIndex();
    if (slot >= 0)
        saveAs(slot);
}

bool TNoteForm::saveAs(int slot)
{
    bool saved = false;
    // The check runs inside this call and does the writing itself, reporting through saved. The
    // returned name cannot tell success, because a failed write also lets the dialog close.
    const QString name = m_prompts->saveFileName(this, kOpenFilter, m_lastSaveName, [&](const QString &path) {
        return FileSaveAs1SaveDialogCanClose(slot, path, &saved);
    });
    if (!name.isEmpty())
        m_lastSaveName = name;
    return saved;
}

bool TNoteForm::FileSaveAs1SaveDialogCanClose(int slot, const QString &path, bool *saved)
{
    // Returning false keeps the dialog open for another name, so anything but Yes to the overwrite
    // question leads back to it.
    if (QFileInfo::exists(path)) {
        const QString question = path + QStringLiteral(" уже существует.") + u'\r' + QStringLiteral("Заменить ?");
        if (m_prompts->message(this, QStringLiteral("Сохранить как"), question, QMessageBox::Warning,
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return false;
    }
    // A failed write ends the dialog; the document keeps its old name and state.
    if (!writeDocument(slot, path))
        return true;
    // The name changes only after the write succeeded; the tab caption is then rebuilt from the
    // new path, with or without its extension as the settings say.
    Docs[slot].FileName = path;
    markSaved(slot);
    Tab->setTabText(slot, tabCaptionForPath(path, settings().ShowExtension != 0));
    *saved = true;
    return true;
}

bool TNoteForm::TabCanClose(int k)
{
    TDocSlot &doc = Docs[k];
    if (!doc.Modified)
        return true;
    const QString question = QStringLiteral("Сохранить изменения в \"") + doc.FileName + u'"';
    const auto answer = m_prompts->message(this, kAppTitle, question, QMessageBox::Question,
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    switch (answer) {
    case QMessageBox::Yes:
        // Cancelling Save As gives false here, so the tab stays open and the text is kept.
        if (doc.FileName == kUntitled)
            return saveAs(k);
        if (!writeDocument(k, doc.FileName))
            return false;
        doc.Modified = false;
        return true;
    // Modified stays set: if another document then stops the program from closing, the next
    // attempt asks about this one again.
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

bool TNoteForm::FormCloseQuery()
{
    // Slots are asked in order and the first refusal ends the round. Documents saved by then stay
    // saved.
    for (int i = 0; i < kMaxDocs; ++i) {
        if (Docs[i].Modified && !TabCanClose(i))
            return false;
    }
    return true;
}

void TNoteForm::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // FormClose runs only once every modified document has been saved or given up.
    FormClose();
}

void TNoteForm::AddMenu(const QString &path, bool atTop)
{
    auto *item = new QAction(N41);
    setDesignedCaption(item, path);
    item->setProperty(kPathProperty, path);
    connect(item, &QAction::triggered, this, [this, item] { History(item); });
    // Giving the item N41 as parent does not list it in the menu, so this list holds only the
    // older entries and its first one is the insertion point.
    const QList<QAction *> items = N41->actions();
    if (atTop && !items.isEmpty())
        N41->insertAction(items.constFirst(), item);
    else
        N41->addAction(item);
    // Deleting an action also takes it out of the menu, which ends the loop. With five entries, a
    // sixth put at the top pushes out the last one; a sixth appended at the end is itself removed.
    while (N41->actions().size() > kHistorySize)
        delete N41->actions().constLast();
}

void TNoteForm::History(QAction *item)
{
    const QString path = item->property(kPathProperty).toString();
    // A path that is gone or is a directory does nothing: no empty tab appears and the entry stays
    // in the menu.
    if (!QFileInfo(path).isFile())
        return;
    if (N7Click())
        LoadFiles(path);
}

void TNoteForm::N49Click()
{
    // Triggering flips the check mark and runs the connected handler, just as a click on the item
    // does.
    N49->trigger();
}

QStringList TNoteForm::historyPaths() const
{
    // Paths come in menu order, top entry first. Hiding the submenu does not empty it, so they are
    // returned even then.
    QStringList paths;
    for (const QAction *item : N41->actions())
        paths.append(item->property(kPathProperty).toString());
    return paths;
}
