/*
 * Searches a folder for text on a background thread and shows the matches in a tree as they
 * arrive. startOrStop copies the fields into m_query and starts the thread, whose finds wait in
 * m_found under m_foundMutex until the m_drain timer has takeFound move them into the model on the
 * GUI thread. When the search returns, a queued call to finish joins the thread, drains the rest
 * and writes the totals. A set m_thread is what marks a search as running. MarkDelegate highlights
 * the matches, and openResult leads from a row back to the text in an editor.
 */
#include "tools/folder_search_page.h"

#include "core/cp1251.h"
#include "core/search_engine.h"
#include "documents/document.h"
#include "documents/workspace.h"
#include "editor/editor.h"
#include "tools/page_controls.h"
#include "ui/fit_text.h"
#include "ui/prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>

namespace {

constexpr int kResultsTop = 248;
constexpr int kMargin = 8;
// Finds reach the tree in batches at this interval, so the search never touches the model from its
// own thread.
constexpr int kDrainMs = 100;

const QString kStopCaption = QStringLiteral("Остановить");
const QString kSearchCaption = QStringLiteral("Найти");

QString linePrefix(const LineMatch &line) { return QStringLiteral("%1: ").arg(line.line + 1); }

// Paints a line row with its matches marked.
class MarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only line rows answer kMarksRole; file and summary rows take the standard painting. For a
    // line row the style draws the background and selection with the text removed, then a text
    // layout draws the text itself with a format range per match.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant marks = index.data(FolderSearchResults::kMarksRole);
        if (!marks.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        // With the text left in, the style would draw it too, underneath the layout's copy.
        item.text.clear();
        QStyle *style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        const QRect bounds = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);

        QTextLayout layout(text, item.font);
        QList<QTextLayout::FormatRange> formats;
        for (const auto &[start, length] : marks.value<QList<QPair<int, int>>>()) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = length;
            range.format.setBackground(QColor(255, 226, 92));
            range.format.setForeground(Qt::black);
            range.format.setFontWeight(QFont::Bold);
            formats.append(range);
        }
        layout.setFormats(formats);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // A width no line is expected to reach keeps the text on the single line created here; a
        // narrower one would wrap it and lose the rest.
        line.setLineWidth(1e6);
        layout.endLayout();
        painter->save();
        // The unwrapped text can be wider than its cell, so it is cut at the cell's text area.
        painter->setClipRect(bounds);
        const bool selected = item.state.testFlag(QStyle::State_Selected);
        // This pen colours the text outside the matches; the matches carry their own black
        // foreground, also in a selected row.
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        layout.draw(painter, QPointF(bounds.left() + 2, bounds.top() + (bounds.height() - line.height()) / 2));
        painter->restore();
    }
};

// The word around column of a Windows-1251 line: letters, digits and "_".
QByteArray wordAt(const QByteArray &line, qint64 column)
{
    // The bounds test comes first, so both loops below end at the line's ends. The cast matters
    // because char may be signed, which would turn Cyrillic bytes negative.
    const auto isWord = [&](qint64 i) {
        return i >= 0 && i < line.size() && (cp1251::isAlnum(std::uint8_t(line[i])) || line[i] == '_');
    };
    // A column just after a word still finds it: in "ab cd" column 2 is the space, from walks back
    // to 0, to stays at 2, and the result is "ab".
    qint64 from = column;
    while (isWord(from - 1))
        --from;
    qint64 to = column;
    while (isWord(to))
        ++to;
    // Past the line's end neither loop moves, so the length is 0 and the result is empty.
    return line.mid(from, to - from);
}

} // namespace

void FolderSearchResults::clear()
{
    beginResetModel();
    m_files.clear();
    m_summary.clear();
    endResetModel();
}

void FolderSearchResults::addFiles(std::vector<FileMatches> &&files)
{
    // The files stay in the order of their paths, whichever worker found them first.
    for (FileMatches &file : files) {
        // upper_bound puts a file after those with an equal path, and m_files stays sorted, which
        // the next search for a place relies on.
        const auto at = std::upper_bound(m_files.begin(), m_files.end(), file.relativePath,
                                         [](const QString &path, const FileMatches &f) { return path < f.relativePath; });
        const int row = int(at - m_files.begin());
        // The vector must change between the begin and end calls. endInsertRows then signals the
        // page, which expands the new row, so the file has to be in place by that time. Summary
        // rows move down by one.
        beginInsertRows({}, row, row);
        m_files.insert(at, std::move(file));
        endInsertRows();
    }
}

void FolderSearchResults::setSummary(const QStringList &rows)
{
    // Summary rows follow the files: with 3 files, two summary rows are rows 3 and 4. The ranges
    // given to the model calls include their last row, so an empty list must not reach them.
    const int first = int(m_files.size());
    if (!m_summary.isEmpty()) {
        beginRemoveRows({}, first, first + int(m_summary.size()) - 1);
        m_summary.clear();
        endRemoveRows();
    }
    if (rows.isEmpty())
        return;
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_summary = rows;
    endInsertRows();
}

const FileMatches *FolderSearchResults::fileOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    // A line row carries its file's position plus 1 as internal id; a top-level row carries 0 and
    // uses its own row. A summary row thus lands at or beyond m_files.size() and gives nullptr.
    // The pointer leads into m_files, so it holds only until the files change.
    const qsizetype file = index.internalId() ? qsizetype(index.internalId()) - 1 : index.row();
    return file < qsizetype(m_files.size()) ? &m_files[size_t(file)] : nullptr;
}

const LineMatch *FolderSearchResults::lineOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return nullptr;
    // Neither subscript is checked: the index must be one this model made for its present
    // contents.
    return &m_files[size_t(index.internalId() - 1)].lines[size_t(index.row())];
}

QModelIndex FolderSearchResults::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    // Top-level rows, files and summary alike, get internal id 0; fileOf tells them apart by row
    // number.
    if (!parent.isValid())
        return row < rowCount() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || parent.row() >= int(m_files.size()))
        return {};
    if (row >= int(m_files[size_t(parent.row())].lines.size()))
        return {};
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex FolderSearchResults::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int FolderSearchResults::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_files.size()) + int(m_summary.size());
    // Line rows and summary rows have no children; without the second test a summary row would
    // index past m_files.
    if (parent.internalId() != 0 || parent.row() >= int(m_files.size()))
        return 0;
    return int(m_files[size_t(parent.row())].lines.size());
}

int FolderSearchResults::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant FolderSearchResults::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const FileMatches *file = fileOf(index);
    if (!file) {  // a summary row
        const int row = index.row() - int(m_files.size());
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
            return m_summary.value(row);
        return {};
    }
    const LineMatch *line = lineOf(index);
    if (!line) {
        // The encoding is named only when it is known and differs from Windows-1251.
        const QString name = file->encoding && file->encoding != cyrillic::Encoding::Windows1251
                                 ? QStringLiteral("%1 (%2)").arg(file->relativePath, cyrillic::encodingName(*file->encoding))
                                 : file->relativePath;
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return name;
        if (role == Qt::ToolTipRole)
            return file->path;
        return {};
    }
    const QString prefix = linePrefix(*line);
    switch (role) {
    case Qt::DisplayRole:
        return prefix + line->text;
    case Qt::ToolTipRole:
        return QStringLiteral("%1, строка %2:\n%3").arg(file->relativePath).arg(line->line + 1).arg(line->text);
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1, строка %2: %3").arg(file->relativePath).arg(line->line + 1).arg(line->text);
    case kMarksRole: {
        // The marks count from the start of the line's text, while the row shows the prefix before
        // it. After "42: " a match at 5 is painted at 9. The shift is made on a copy, so repeated
        // calls do not add up.
        QList<QPair<int, int>> marks = line->marks;
        for (auto &mark : marks)
            mark.first += int(prefix.size());
        return QVariant::fromValue(marks);
    }
    default:
        return {};
    }
}

FolderSearchPage::FolderSearchPage(Workspace &workspace, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
{
    setAccessibleName(kFolderSearchTitle);
    buildControls();
    m_drain = new QTimer(this);
    m_drain->setInterval(kDrainMs);
    connect(m_drain, &QTimer::timeout, this, &FolderSearchPage::takeFound);
    connect(searchButton, &QPushButton::clicked, this, &FolderSearchPage::startOrStop);
    connect(browseButton, &QPushButton::clicked, this, &FolderSearchPage::chooseFolder);
    connect(resultsView, &QTreeView::activated, this, &FolderSearchPage::openResult);
    // Enter only starts a search; the check keeps it from acting as the stop button while one
    // runs.
    for (QLineEdit *field : {findField, folderField, masksField})
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (!isSearching())
                startOrStop();
        });
}

FolderSearchPage::~FolderSearchPage()
{
    // The thread uses m_stop, m_foundMutex and m_found, so it must have ended before the members
    // go; destroying a std::thread that is still joinable would also end the program.
    stopAndWait();
}

void FolderSearchPage::buildControls()
{
    auto *findLabel = addPageLabel(this, QStringLiteral("Найти:"), {11, 40, 34, 13});
    findField = addPageEdit(this, QStringLiteral("Найти"), {11, 56, 169, 19});
    findLabel->setBuddy(findField);
    auto *folderLabel = addPageLabel(this, QStringLiteral("Папка:"), {11, 80, 40, 13});
    folderField = addPageEdit(this, QStringLiteral("Папка"), {11, 96, 143, 19});
    folderLabel->setBuddy(folderField);
    browseButton = addPageButton<QPushButton>(this, QStringLiteral("..."), {157, 95, 23, 21});
    browseButton->setAccessibleName(QStringLiteral("Выбрать папку"));
    browseButton->setToolTip(QStringLiteral("Выбрать папку"));
    auto *masksLabel = addPageLabel(this, QStringLiteral("Маски файлов:"), {11, 120, 80, 13});
    masksField = addPageEdit(this, QStringLiteral("Маски файлов"), {11, 136, 169, 19});
    masksField->setText(QStringLiteral("*.*"));
    masksLabel->setBuddy(masksField);
    wholeWordBox = addPageButton<QCheckBox>(this, QStringLiteral("Только слово целиком"), {16, 160, 145, 17});
    matchCaseBox = addPageButton<QCheckBox>(this, QStringLiteral("С учетом регистра"), {16, 177, 121, 17});
    subfoldersBox = addPageButton<QCheckBox>(this, QStringLiteral("Во вложенных папках"), {16, 194, 145, 17});
    subfoldersBox->setChecked(true);
    searchButton = addPageButton<QPushButton>(this, kSearchCaption, {11, 216, 83, 25});

    results = new FolderSearchResults(this);
    resultsView = new QTreeView(this);
    resultsView->setObjectName(QStringLiteral("FolderSearchResults"));
    resultsView->setAccessibleName(QStringLiteral("Результаты поиска"));
    resultsView->setModel(results);
    resultsView->setHeaderHidden(true);
    resultsView->setUniformRowHeights(true);
    resultsView->setIndentation(10);
    // Long lines are scrolled to, not shortened: no elision, a column as wide as its contents and
    // no stretching to the view.
    resultsView->setTextElideMode(Qt::ElideNone);
    resultsView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    resultsView->header()->setStretchLastSection(false);
    // The view does not own its delegate; the parent given here is what deletes it.
    resultsView->setItemDelegate(new MarkDelegate(resultsView));
    // Expands files as they are added. Rows inserted under a parent are passed over, and for a
    // summary row, which has no children, expanding shows nothing more.
    connect(results, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
        for (int row = first; row <= last && !parent.isValid(); ++row)
            resultsView->expand(results->index(row, 0));
    });
    resultsView->setGeometry(kMargin, kResultsTop, 177, 40);
    widenToFitText(this);
}

void FolderSearchPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The list takes what is left below the controls but at least 40 pixels: a height of 600 gives
    // 600 - 248 - 8 = 344, while 280 would give 24 and so gets 40.
    resultsView->setGeometry(kMargin, kResultsTop, width() - 2 * kMargin, qMax(40, height() - kResultsTop - kMargin));
}

void FolderSearchPage::proposeFolder()
{
    // A saved current document replaces whatever is in the field. The home folder is used only
    // when there is no earlier search and the field is empty, so a typed folder otherwise stays.
    Document *doc = m_workspace.currentDocument();
    if (doc && doc->hasFile())
        folderField->setText(QDir::toNativeSeparators(QFileInfo(doc->fileName).absolutePath()));
    else if (!m_lastFolder.isEmpty())
        folderField->setText(m_lastFolder);
    else if (folderField->text().isEmpty())
        folderField->setText(QDir::homePath());
}

void FolderSearchPage::chooseFolder()
{
    const QString folder = m_workspace.prompts().folderName(m_workspace.window(), QStringLiteral("Папка для поиска"),
                                                            folderField->text());
    if (!folder.isEmpty())
        folderField->setText(QDir::toNativeSeparators(folder));
}

void FolderSearchPage::startOrStop()
{
    if (m_thread) {
        // Only asks the search to end. The button and m_thread stay as they are until finish runs,
        // so the GUI does not wait here and another click merely sets the flag again.
        m_stop = true;
        return;
    }
    const QString text = findField->text();
    if (text.isEmpty())
        return;
    const QString folder = QDir::fromNativeSeparators(folderField->text().trimmed());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_workspace.prompts().message(m_workspace.window(), kAppTitle,
                                      QStringLiteral("Папка «%1» не найдена.").arg(folderField->text()),
                                      QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    // Starts from the defaults, so settings without a control here, such as matchLimit, do not
    // depend on the previous search.
    m_query = {};
    m_query.folder = folder;
    m_query.text = cp1251::encode(text);
    m_query.masks = masksField->text();
    m_query.wholeWord = wholeWordBox->isChecked();
    m_query.matchCase = matchCaseBox->isChecked();
    m_query.subfolders = subfoldersBox->isChecked();
    m_lastFolder = folderField->text();

    results->clear();
    results->setSummary({QStringLiteral("Идёт поиск...")});
    searchButton->setText(kStopCaption);
    searchButton->setAccessibleName(kStopCaption);
    // Must come before the thread starts: a flag left from a stopped search would stop the new one
    // too.
    m_stop = false;
    m_drain->start();
    // The thread works on its own copy of the query; m_query stays with the GUI thread, where
    // finish and openResult read it.
    m_thread = std::make_unique<std::thread>([this, query = m_query] {
        const FolderSearchTotals totals = searchFolder(
            query,
            [this](FileMatches &&file) {
                std::lock_guard lock(m_foundMutex);
                m_found.push_back(std::move(file));
            },
            m_stop);
        // Queued, so that finish runs on the page's thread. Called directly it would have the
        // search thread join itself.
        QMetaObject::invokeMethod(this, [this, totals] { finish(totals); }, Qt::QueuedConnection);
    });
}

void FolderSearchPage::takeFound()
{
    // The swap keeps the lock short: the model and view are updated after it is released, so the
    // search is not held up by them.
    std::vector<FileMatches> found;
    {
        std::lock_guard lock(m_foundMutex);
        found.swap(m_found);
    }
    results->addFiles(std::move(found));
}

void FolderSearchPage::stopAndWait()
{
    if (!m_thread)
        return;
    // Blocks until the search returns. Unlike finish it shows no totals and emits nothing, as it
    // serves the destructor.
    m_stop = true;
    m_thread->join();
    m_thread.reset();
    m_drain->stop();
}

void FolderSearchPage::finish(const FolderSearchTotals &totals)
{
    if (!m_thread)
        return;
    // The queued call was the thread's last act, so this wait is brief. m_thread is reset before
    // finished() is emitted, so a receiver sees isSearching() false and may start a new search.
    m_thread->join();
    m_thread.reset();
    m_drain->stop();
    // Collects what arrived after the last timer tick; without it those files would be missing
    // from the list, since the timer is now stopped.
    takeFound();
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QStringList summary;
    // The limit is tested first, so its message wins when both flags are set.
    if (totals.limitReached)
        summary << QStringLiteral("Больше %1 совпадений: поиск остановлен.").arg(m_query.matchLimit);
    else if (totals.stopped)
        summary << QStringLiteral("Поиск остановлен.");
    summary << QStringLiteral("Найдено: %1 совпадений в %2 файлах (просмотрено %3 файлов за %4 с; пропущено %5)")
                   .arg(totals.matches)
                   .arg(totals.filesMatched)
                   .arg(totals.filesSearched)
                   .arg(russian.toString(totals.seconds, 'f', 2))
                   .arg(totals.skipped);
    results->setSummary(summary);
    searchButton->setText(kSearchCaption);
    searchButton->setAccessibleName(kSearchCaption);
    emit finished();
}

void FolderSearchPage::openResult(const QModelIndex &index)
{
    const FileMatches *file = results->fileOf(index);
    if (!file || file->lines.empty())
        return;
    // A file row has no line of its own and opens at the file's first match; summary rows were
    // turned away above.
    const LineMatch *line = results->lineOf(index);
    if (!line)
        line = &file->lines.front();
    Document *doc = m_workspace.showFile(file->path);
    if (!doc || !doc->editor)
        return;
    TextEditor *editor = doc->editor;
    // The document may show the file converted or not: look for the text on its line
    // and take the match at the column the search saw, else the nearest one.
    const QByteArray lineBytes = editor->lineBytes(line->line);
    // Uses the query of the results shown, not the fields, which may have been edited since the
    // search.
    const TextFinder finder(m_query.text, m_query.matchCase, m_query.wholeWord, TextFinder::TextForm::Windows1251);
    std::vector<qint64> starts;
    finder.findAll({lineBytes.constData(), lineBytes.size(), nullptr, 0}, 0, lineBytes.size(), starts);
    qint64 column = 0;
    qint64 length = 0;
    if (!starts.empty()) {
        // The distance to the nearer of the two recorded columns. A negative rawColumn means there
        // is none, and 1 << 62 then drops out of the minimum. With column 10 and rawColumn 14,
        // starts 3 and 15 are 7 and 1 away, so 15 is taken; on a tie the earlier start wins.
        const auto distance = [&](qint64 at) {
            return qMin(qAbs(at - line->column), line->rawColumn >= 0 ? qAbs(at - line->rawColumn) : qint64(1) << 62);
        };
        column = *std::min_element(starts.begin(), starts.end(),
                                   [&](qint64 a, qint64 b) { return distance(a) < distance(b); });
        length = finder.matchLength();
    } else if (line->rawColumn >= 0) {
        // The text was not found on this line, so the recorded raw position is used; without one,
        // column and length stay 0 and nothing is selected.
        column = line->rawColumn;
        length = line->rawLength;
    }
    editor->selectInLine(line->line, column, length);
    editor->setFocus();
}

QByteArray FolderSearchPage::proposedText()
{
    Document *doc = m_workspace.currentDocument();
    if (!doc || !doc->editor)
        return {};
    // A selection that spans lines proposes nothing at all, not the word at the caret: "foo\nbar"
    // gives an empty result.
    const QByteArray selected = doc->editor->selectedTextBytes();
    if (!selected.isEmpty())
        return selected.contains('\n') || selected.contains('\r') ? QByteArray() : selected;
    // The caret's line and column count from 1; virtual space past the line's end finds no word.
    return wordAt(doc->editor->lineBytes(doc->editor->caretLine() - 1), doc->editor->caretColumn() - 1);
}
