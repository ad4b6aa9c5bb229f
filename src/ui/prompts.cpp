#include "ui/prompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace {

// The detail view's columns as wide as what they show, and the name column the room
// left (or more, for a long name), so that no column is clipped.
void fitColumns(QTreeView &view)
{
    QHeaderView *header = view.header();
    int others = 0;
    for (int column = 1; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        view.resizeColumnToContents(column);
        others += header->sectionSize(column);
    }
    view.resizeColumnToContents(0);
    header->resizeSection(0, qMax(header->sectionSize(0), view.viewport()->width() - others));
}

// Fits the columns each time a folder has been read (the dialog's own file list and
// model: it has one of each).
void fitColumnsOnLoad(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>();
    auto *model = dialog.findChild<QFileSystemModel *>();
    if (!view || !model)
        return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
        // Once the view has laid out the rows the model has just given it.
        QTimer::singleShot(0, view, [view] { fitColumns(*view); });
    });
}

// A file dialog of our own (not the desktop's), so that it speaks Russian with Qt's
// translations and shows the filter descriptions exactly as designed.
void setUpFileDialog(QFileDialog &dialog, const QString &filter, const QString &initialName)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(qtNameFilters(filter));
    fitColumnsOnLoad(dialog);
    const QFileInfo initial(initialName);
    if (initial.isAbsolute()) {
        dialog.setDirectory(initialName.endsWith(u'/') ? initialName : initial.absolutePath());
        if (!initialName.endsWith(u'/'))
            dialog.selectFile(initial.fileName());
    } else if (!initialName.isEmpty()) {
        dialog.selectFile(initialName);
    }
}

} // namespace

void Prompts::error(QWidget *owner, const QString &text)
{
    message(owner, kAppTitle, text, QMessageBox::Critical, QMessageBox::Ok);
}

QStringList qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';');
        // "*.*" means every file, also one whose name has no dot.
        for (QString &pattern : patterns) {
            if (pattern == u"*.*")
                pattern = u'*';
        }
        filters.append(parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

QMessageBox::StandardButton DialogPrompts::message(QWidget *owner, const QString &caption, const QString &text,
                                                   QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, owner);
    return QMessageBox::StandardButton(box.exec());
}

// At the size of the last file dialog, never below the least size scaled to the screen.
int DialogPrompts::runFileDialog(QFileDialog &dialog)
{
    const qreal scale = dialog.logicalDpiX() / 96.0;
    const QSize least(qRound(kFileDialogLeastSize.width() * scale), qRound(kFileDialogLeastSize.height() * scale));
    dialog.resize(m_fileDialogSize.expandedTo(least));
    const int result = dialog.exec();
    m_fileDialogSize = dialog.size();
    return result;
}

QString DialogPrompts::openFileName(QWidget *owner, const QString &filter, const QString &initialName)
{
    QFileDialog dialog(owner, QStringLiteral("Открыть"));
    setUpFileDialog(dialog, filter, initialName);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (runFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogPrompts::folderName(QWidget *owner, const QString &title, const QString &start)
{
    QFileDialog dialog(owner, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

namespace {

// A file dialog that asks canClose before it closes on a confirmed name.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget *owner, const Prompts::SaveCanClose &canClose, const QString &title)
        : QFileDialog(owner, title)
        , m_canClose(canClose)
    {
    }

    void done(int result) override
    {
        if (result == Accepted) {
            const QStringList files = selectedFiles();
            if (files.isEmpty() || !m_canClose(this, files.constFirst()))
                return;
        }
        QFileDialog::done(result);
    }

private:
    const Prompts::SaveCanClose &m_canClose;
};

} // namespace

QString DialogPrompts::saveFileName(QWidget *owner, const QString &filter, const QString &initialName,
                                    const SaveCanClose &canClose, int *filterIndex, const QString &title)
{
    SaveDialog dialog(owner, canClose, title);
    setUpFileDialog(dialog, filter, initialName);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (runFileDialog(dialog) != QDialog::Accepted)
        return {};
    if (filterIndex)
        *filterIndex = qMax(0, int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())));
    return dialog.selectedFiles().constFirst();
}

QColor DialogPrompts::colorDialog(QWidget *owner, const QColor &initial)
{
    QColorDialog dialog(initial, owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedColor() : QColor();
}

int DialogPrompts::choice(QWidget *owner, const QString &caption, const QString &text, QMessageBox::Icon icon,
                          const QStringList &buttons)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, owner);
    QList<QAbstractButton *> added;
    for (const QString &label : buttons)
        added.append(box.addButton(label, QMessageBox::AcceptRole));
    if (!added.isEmpty()) {
        box.setDefaultButton(static_cast<QPushButton *>(added.constFirst()));
        // Esc and the close box answer with the last button.
        box.setEscapeButton(added.constLast());
    }
    box.exec();
    return int(added.indexOf(box.clickedButton()));
}
