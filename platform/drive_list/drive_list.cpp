/*
 * Implements the three browsing lists: a volume combo box, a folder list showing indented
 * ancestors and sub-folders, and a file list filtered by name patterns. The folder list reads
 * sub-folders itself and replaces its rows only after the read succeeds, so a failure leaves the
 * last good folder shown. Delegates pad every row so that low-drawn characters stay visible.
 */
#include "drive_list.h"

#include "list_icons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

bool isUnder(const QString& path, const QString& folder)
{
    // The added slash keeps "/media/usb2" from counting as under "/media/usb".
    return path.startsWith(folder + QLatin1Char('/'));
}

// The sub-folders of folder, sorted case-insensitively, without hidden ones;
// nullopt when the folder cannot be listed.
std::optional<QStringList> readSubFolders(const QString& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The error-code overloads make an unreadable folder give nullopt instead of throwing.
    fs::directory_iterator it(QFile::encodeName(folder).toStdString(), error);
    if (error)
        return std::nullopt;
    QStringList names;
    // An error partway through discards the whole listing rather than showing part of it.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return std::nullopt;
        // is_directory follows links, so a link to a folder is listed; an entry whose type cannot
        // be read counts as no folder and is skipped.
        std::error_code typeError;
        if (!it->is_directory(typeError))
            continue;
        const QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().string()));
        if (!name.startsWith(QLatin1Char('.')))
            names.append(name);
    }
    // Order ignores case first; names equal except for case then fall back to plain comparison, so
    // "Data" and "data" always sort the same way.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

// Ancestors and the current folder from the root down: "/", "/home", ...
QStringList foldersFromRoot(const QString& path)
{
    QStringList chain;
    QString walk = path;
    for (;;) {
        chain.prepend(walk);
        if (walk == QLatin1String("/"))
            break;
        // For "/home/t" the loop prepends "/home/t", "/home" and then "/", giving ["/", "/home",
        // "/home/t"]; a slash at index 0 means the parent is the root.
        const int slash = walk.lastIndexOf(QLatin1Char('/'));
        walk = slash <= 0 ? QStringLiteral("/") : walk.left(slash);
    }
    return chain;
}

// Item data roles: the full path an entry stands for, and its indent level.
constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 10;
// Japanese Gothic faces draw "_" below their descent; rows this much taller
// than the text keep it visible.
constexpr int kRowPadding = 3;

class PaddedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rheight() += kRowPadding;
        return size;
    }
};

// Shifts each entry right by its depth, as the tree-like folder list shows
// it; its rows are padded as the file list's are.
class IndentDelegate final : public PaddedRowDelegate {
public:
    using PaddedRowDelegate::PaddedRowDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        // An entry at depth 2 is drawn 20 pixels right of the row's left edge.
        shifted.rect.setLeft(option.rect.left() + index.data(kDepthRole).toInt() * kIndentPixels);
        PaddedRowDelegate::paint(painter, shifted, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = PaddedRowDelegate::sizeHint(option, index);
        // Widens the hint by the same shift, so the shifted text still fits the width the list
        // allows it.
        size.rwidth() += index.data(kDepthRole).toInt() * kIndentPixels;
        return size;
    }
};

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// ---- DriveListBox -----------------------------------------------------------

DriveListBox::DriveListBox(QWidget* parent)
    : QComboBox(parent)
{
    fillVolumes();
    setDriveFor(QDir::currentPath());
    // Choosing the volume already shown, or an item without a root path, emits nothing.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString chosen = itemData(index).toString();
        if (chosen.isEmpty() || chosen == drive_)
            return;
        drive_ = chosen;
        emit driveChanged(chosen);
    });
}

QString DriveListBox::drive() const
{
    return drive_;
}

void DriveListBox::fillVolumes()
{
    // Blocked, so clearing and refilling emit no index-change signals.
    QSignalBlocker quiet(this);
    clear();
    for (const Volume& volume : pickableVolumes())
        addItem(driveIcon(), volume.displayName, volume.rootPath);
}

void DriveListBox::setDriveFor(const QString& path)
{
    // The listed volume whose root is the longest prefix of path holds it.
    const QString clean = QDir::cleanPath(path);
    // With roots "/" and "/media/usb", "/media/usb/x" is held by both and the longer root wins;
    // when no root holds the path, the index is -1 and drive_ is empty.
    int best = -1;
    int bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        // The root volume holds every path, so it is the fallback whenever it is listed.
        const bool holds = root == QLatin1String("/") || clean == root || isUnder(clean, root);
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    QSignalBlocker quiet(this);
    setCurrentIndex(best);
    drive_ = best >= 0 ? itemData(best).toString() : QString();
}

void DriveListBox::showPopup()
{
    const QString shown = drive_;
    fillVolumes();
    // The refill may reorder or drop volumes, so the shown one is found again by its root path,
    // not by its old index.
    const int index = findData(shown);
    {
        QSignalBlocker quiet(this);
        setCurrentIndex(index);
    }
    if (index < 0)
        drive_.clear();  // the volume went away; any choice now is a change
    QComboBox::showPopup();
}

// ---- FolderListBox ----------------------------------------------------------

FolderListBox::FolderListBox(QWidget* parent)
    : QListWidget(parent)
{
    setItemDelegate(new IndentDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderListBox::openEntry);
}

QString FolderListBox::path() const
{
    return path_;
}

std::optional<FolderIdentity> FolderListBox::shownFolder() const
{
    return shownFolder_;
}

QString FolderListBox::entryPath(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry ? entry->data(kPathRole).toString() : QString();
}

bool FolderListBox::setPath(const QString& requested)
{
    // A relative path resolves against the current directory; cleanPath removes "." and ".." parts
    // and any trailing slash.
    const QString folder = QDir::cleanPath(QDir(requested).absolutePath());
    // Taken before the listing, so that it is never of a folder mounted later.
    const std::optional<FolderIdentity> identity = folderIdentity(folder);
    // A path that is not a folder counts as unreadable, without any attempt to list it.
    const std::optional<QStringList> subFolders = QFileInfo(folder).isDir() ? readSubFolders(folder) : std::nullopt;
    if (!subFolders) {
        emit folderUnavailable(folder);
        return false;
    }

    // Rows change only from here on, so a failed open leaves the rows, path_ and shownFolder_ as
    // they were.
    clear();
    const QIcon open = openFolderIcon();
    const QIcon closed = closedFolderIcon();
    const QStringList chain = foldersFromRoot(folder);
    for (int depth = 0; depth < chain.size(); ++depth) {
        const QString& ancestor = chain[depth];
        const QString name = ancestor == QLatin1String("/") ? ancestor : QFileInfo(ancestor).fileName();
        auto* entry = new QListWidgetItem(open, name, this);
        entry->setData(kPathRole, ancestor);
        entry->setData(kDepthRole, depth);
        entry->setToolTip(ancestor);
    }
    // The last ancestor row is the opened folder itself, and it becomes the current row.
    const int current = count() - 1;
    for (const QString& name : *subFolders) {
        auto* entry = new QListWidgetItem(closed, name, this);
        // Avoids "//name" when the opened folder is the root.
        entry->setData(kPathRole, folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name);
        // Sub-folders sit one level deeper than the opened folder, whose depth is chain.size() -
        // 1.
        entry->setData(kDepthRole, static_cast<int>(chain.size()));
    }
    setCurrentRow(current);
    // Scrolling to the top first keeps the ancestors in view whenever the current row fits beside
    // them.
    scrollToTop();
    scrollToItem(item(current), QAbstractItemView::EnsureVisible);

    path_ = folder;
    shownFolder_ = identity;
    emit pathChanged(folder);
    return true;
}

void FolderListBox::openEntry(QListWidgetItem* entry)
{
    // Both ancestors and sub-folders open through setPath, so a double-click emits the same
    // success or failure signals as a call does.
    if (entry)
        setPath(entry->data(kPathRole).toString());
}

void FolderListBox::keyPressEvent(QKeyEvent* event)
{
    if (isEnterKey(event->key())) {
        openEntry(currentItem());
        // Accepted, so the key goes no further to the parent widget.
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

// ---- FileListBox ------------------------------------------------------------

FileListBox::FileListBox(QWidget* parent)
    : QListWidget(parent)
{
    setItemDelegate(new PaddedRowDelegate(this));
    // Every row is one line of text in one font, so the first row's height
    // serves for all: a folder of 5,000 sheets lays out in a few ms, not ~50.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Only mouse clicks reach this; keyboard moves emit from keyPressEvent.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* entry) { emit fileClicked(entry->text()); });
}

void FileListBox::setPattern(const QString& pattern)
{
    // For "*.dat; *.txt" the split gives "*.dat" and " *.txt", trimmed to "*.txt"; empty pieces
    // from ";;" are dropped.
    nameFilters_ = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& filter : nameFilters_)
        filter = filter.trimmed();
    // Relists a folder already shown under the new pattern; before the first setPath there is
    // nothing to list.
    if (!path_.isEmpty())
        setPath(path_);
}

void FileListBox::setPath(const QString& folder)
{
    path_ = folder;
    clear();
    // Without QDir::CaseSensitive the name filters ignore case: "*.dat" lists A.DAT.
    const QDir dir(folder);
    // An empty filter list matches every file; Files leaves out folders, and the sort ignores
    // case.
    const QStringList names =
        dir.entryList(nameFilters_, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    addItems(names);
    // No row is current or selected, so no file counts as chosen until the user picks one.
    setCurrentRow(-1);
    clearSelection();
}

QString FileListBox::path() const
{
    return path_;
}

QString FileListBox::selectedFileName() const
{
    const QList<QListWidgetItem*> chosen = selectedItems();
    // Single selection mode leaves at most one selected item.
    return chosen.isEmpty() ? QString() : chosen.first()->text();
}

void FileListBox::keyPressEvent(QKeyEvent* event)
{
    // Moving through the names with the keyboard loads each, as a click does.
    const QListWidgetItem* before = currentItem();
    QListWidget::keyPressEvent(event);
    QListWidgetItem* after = currentItem();
    // Emits only when the key moved to a different row that ended up selected, so keys that leave
    // the row, or move without selecting, load nothing.
    if (after && after != before && after->isSelected())
        emit fileClicked(after->text());
}

}  // namespace platform
