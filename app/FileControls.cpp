#include "app/FileControls.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "app/ErrorDisplay.h"
#include "model/Errors.h"

namespace {

constexpr int PathRole = Qt::UserRole;  // an entry's path or name, as the system knows it
constexpr int LevelRole = Qt::UserRole + 1;
constexpr int IndentPerLevel = 8;

// Every byte that is not UTF-8 shows as the replacement character U+FFFD.
QString Shown(const QByteArray& name) { return QString::fromUtf8(name); }

QByteArray CurrentDirectory() {
  std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
  if (!path) lorvana::RaiseIoError(errno, ".");
  return path.get();
}

void ChangeDirectory(const QByteArray& directory) {
  if (::chdir(directory.constData()) != 0) lorvana::RaiseIoError(errno, directory.toStdString());
}

QByteArray PathIn(const QByteArray& directory, const QByteArray& name) {
  return directory.endsWith('/') ? directory + name : directory + '/' + name;
}

// The absolute path, with "." and ".." taken by name, as the path reads:
// links are not followed.
QByteArray CleanPath(const QByteArray& path) {
  const QByteArray absolute = path.startsWith('/') ? path : PathIn(CurrentDirectory(), path);
  QByteArrayList kept;
  for (const QByteArray& part : absolute.split('/')) {
    if (part == "..") {
      if (!kept.isEmpty()) kept.removeLast();
    } else if (!part.isEmpty() && part != ".") {
      kept << part;
    }
  }
  return '/' + kept.join('/');
}

struct Entry {
  QByteArray name;
  QString shown;
};

// The entries of `directory` of one kind (S_IFDIR or S_IFREG, links
// followed) whose shown names match one of `patterns` (any name when there
// are none), without the hidden ones, sorted by shown name with case
// ignored. Read from the system, since QDir leaves out every name that is
// not UTF-8; a directory that can't be read lists nothing.
QList<Entry> EntriesOf(const QByteArray& directory, mode_t kind,
                       const QList<QRegularExpression>& patterns = {}) {
  QList<Entry> entries;
  DIR* listing = ::opendir(directory.constData());
  if (!listing) return entries;
  while (const dirent* item = ::readdir(listing)) {
    Entry entry{item->d_name, Shown(item->d_name)};
    // A leading dot hides a name, "." and ".." among them.
    if (entry.name.startsWith('.')) continue;
    struct stat info;
    if (::stat(PathIn(directory, entry.name).constData(), &info) != 0) continue;
    if ((info.st_mode & S_IFMT) != kind) continue;
    auto matches = [&](const QRegularExpression& pattern) { return pattern.match(entry.shown).hasMatch(); };
    if (!patterns.isEmpty() && std::none_of(patterns.begin(), patterns.end(), matches)) continue;
    entries << entry;
  }
  ::closedir(listing);
  // Names that show alike go in the order of their bytes.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const int order = QString::compare(a.shown, b.shown, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a.name < b.name;
  });
  return entries;
}

// A user's action on a control ends in the event loop, which can't carry an
// exception: its failure is shown here instead.
template <typename Action>
void ShowingFailure(Action action) {
  try {
    action();
  } catch (const lorvana::Exception& error) {
    lorvana::ShowError(error);
  }
}

// Items of one fixed height, each shifted right by its level, so the
// directory list reads as a path going down.
class ItemDelegate : public QStyledItemDelegate {
 public:
  ItemDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width() + Indent(index), height_};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem shifted(option);
    shifted.rect.setLeft(shifted.rect.left() + Indent(index));
    QStyledItemDelegate::paint(painter, shifted, index);
  }

 private:
  static int Indent(const QModelIndex& index) {
    return index.data(LevelRole).toInt() * IndentPerLevel;
  }

  int height_;
};

void SetItemHeightOf(QListWidget* list, int height) {
  QAbstractItemDelegate* previous = list->itemDelegate();
  list->setItemDelegate(new ItemDelegate(height, list));
  delete previous;
}

// The patterns of a mask, case ignored. On Windows a trailing ".*" also
// matches a name without a dot, which is how "*.*" comes to match every file.
QList<QRegularExpression> NamePatterns(const QString& mask) {
  QList<QRegularExpression> patterns;
  for (const QString& part : mask.split(u';', Qt::SkipEmptyParts)) {
    QString pattern = part.trimmed();
    patterns << QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
    if (pattern.endsWith(QStringLiteral(".*"))) {
      patterns << QRegularExpression::fromWildcard(pattern.chopped(2), Qt::CaseInsensitive);
    }
  }
  return patterns;
}

}  // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
  QStringList roots{QStringLiteral("/")};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // Files bound into place as mounts are no place to browse.
    if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir()) {
      roots << volume.rootPath();
    }
  }
  SetDrives(roots);
  connect(this, &QComboBox::activated, this, &TDriveComboBox::DriveChosen);
}

void TDriveComboBox::SetDirList(TDirectoryListBox* dirList) {
  dirList_ = dirList;
  connect(dirList, &TDirectoryListBox::DirectoryChanged, this, &TDriveComboBox::Follow);
}

void TDriveComboBox::SetDrives(QStringList roots) {
  roots.sort();
  roots.removeDuplicates();
  clear();
  addItems(roots);
  if (dirList_ && !dirList_->Directory().isEmpty()) Follow(dirList_->Directory());
}

QString TDriveComboBox::DriveOf(const QByteArray& path) const {
  QString drive;
  for (int i = 0; i < count(); ++i) {
    const QByteArray root = QFile::encodeName(itemText(i));
    bool under = path == root || path.startsWith(root.endsWith('/') ? root : root + '/');
    if (under && itemText(i).size() > drive.size()) drive = itemText(i);
  }
  return drive;
}

void TDriveComboBox::DriveChosen(int index) {
  if (!dirList_) return;
  QString drive = itemText(index);
  ShowingFailure([&] { dirList_->SetDirectory(driveDirectory_.value(drive, QFile::encodeName(drive))); });
}

void TDriveComboBox::Follow(const QByteArray& directory) {
  QString drive = DriveOf(directory);
  driveDirectory_[drive] = directory;
  setCurrentIndex(findText(drive));
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
  SetItemHeight(16);
  connect(this, &QListWidget::itemDoubleClicked, this, &TDirectoryListBox::Open);
}

void TDirectoryListBox::SetFileList(TFileListBox* fileList) { fileList_ = fileList; }

void TDirectoryListBox::SetItemHeight(int height) { SetItemHeightOf(this, height); }

void TDirectoryListBox::SetDirectory(const QByteArray& path) {
  QByteArray directory = CleanPath(path);
  ChangeDirectory(directory);
  directory_ = directory;

  clear();
  QIcon openFolder = style()->standardIcon(QStyle::SP_DirOpenIcon);
  auto addEntry = [&](const QString& text, const QByteArray& entryPath, int level, const QIcon& icon) {
    auto* entry = new QListWidgetItem(icon, text, this);
    entry->setData(PathRole, entryPath);
    entry->setData(LevelRole, level);
    return entry;
  };
  QListWidgetItem* current = addEntry(QStringLiteral("/"), "/", 0, openFolder);
  QByteArray entryPath = "/";
  int level = 0;
  for (const QByteArray& name : directory.split('/')) {
    if (name.isEmpty()) continue;
    entryPath = PathIn(entryPath, name);
    current = addEntry(Shown(name), entryPath, ++level, openFolder);
  }
  QIcon closedFolder = style()->standardIcon(QStyle::SP_DirClosedIcon);
  for (const Entry& folder : EntriesOf(directory, S_IFDIR)) {
    addEntry(folder.shown, PathIn(directory, folder.name), level + 1, closedFolder);
  }
  setCurrentItem(current);

  emit DirectoryChanged(directory_);
  if (fileList_) fileList_->SetDirectory(directory_);
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
    Open(currentItem());
    return;
  }
  QListWidget::keyPressEvent(event);
}

void TDirectoryListBox::Open(QListWidgetItem* entry) {
  ShowingFailure([&] { SetDirectory(entry->data(PathRole).toByteArray()); });
}

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
  SetItemHeight(13);
  connect(this, &QListWidget::itemSelectionChanged, this, &TFileListBox::FileSelected);
  // A click on the file already selected puts its name back too.
  connect(this, &QListWidget::itemClicked, this, &TFileListBox::FileSelected);
}

void TFileListBox::SetFileEdit(QLineEdit* fileEdit) { fileEdit_ = fileEdit; }

void TFileListBox::SetItemHeight(int height) { SetItemHeightOf(this, height); }

void TFileListBox::SetDirectory(const QByteArray& directory) { Read(directory, mask_); }

void TFileListBox::SetMask(const QString& mask) { Read(directory_, mask); }

QByteArray TFileListBox::FileEditName() const {
  if (!fileEdit_) return {};
  if (!selectedName_.isEmpty() && fileEdit_->text() == selectedText_) return selectedName_;
  return fileEdit_->text().toUtf8();
}

void TFileListBox::Read(const QByteArray& directory, const QString& mask) {
  ChangeDirectory(directory);
  directory_ = directory;
  mask_ = mask;

  clear();
  for (const Entry& file : EntriesOf(directory, S_IFREG, NamePatterns(mask))) {
    auto* item = new QListWidgetItem(file.shown, this);
    item->setData(PathRole, file.name);
  }
  selectedName_.clear();
  if (fileEdit_) {
    fileEdit_->setText(mask);
    fileEdit_->selectAll();
  }
}

void TFileListBox::PickFile(const QByteArray& name) {
  for (int i = 0; i < count(); ++i) {
    if (item(i)->data(PathRole).toByteArray() == name) {
      setCurrentItem(item(i));
      scrollToItem(item(i));
      return;
    }
  }
  clearSelection();
  selectedText_ = Shown(name);
  selectedName_ = name;
  if (fileEdit_) {
    fileEdit_->setText(selectedText_);
    fileEdit_->selectAll();
  }
}

void TFileListBox::FileSelected() {
  QList<QListWidgetItem*> selected = selectedItems();
  if (selected.isEmpty() || !fileEdit_) return;
  selectedText_ = selected.first()->text();
  selectedName_ = selected.first()->data(PathRole).toByteArray();
  fileEdit_->setText(selectedText_);
  fileEdit_->selectAll();
}

TFilterComboBox::TFilterComboBox(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::currentIndexChanged, this, &TFilterComboBox::FilterChosen);
}

void TFilterComboBox::SetFileList(TFileListBox* fileList) { fileList_ = fileList; }

void TFilterComboBox::SetFilter(const QString& filter) {
  QStringList parts = filter.split(u'|');
  clear();
  for (qsizetype i = 0; i < parts.size(); i += 2) addItem(parts[i], parts.value(i + 1));
}

void TFilterComboBox::FilterChosen() {
  if (fileList_ && currentIndex() >= 0) ShowingFailure([&] { fileList_->SetMask(Mask()); });
}
