#include "app/FileControls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <cerrno>
#include <unistd.h>

#include "app/ErrorDisplay.h"
#include "model/Errors.h"

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int LevelRole = Qt::UserRole + 1;
constexpr int IndentPerLevel = 8;

void ChangeDirectory(const QString& directory) {
  if (::chdir(QFile::encodeName(directory).constData()) != 0) {
    lorvana::RaiseIoError(errno, QFile::encodeName(directory).toStdString());
  }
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

// Qt's name filters for a mask. On Windows a trailing ".*" also matches a
// name without a dot, which is how "*.*" comes to match every file.
QStringList NameFilters(const QString& mask) {
  QStringList filters;
  for (const QString& part : mask.split(u';', Qt::SkipEmptyParts)) {
    QString pattern = part.trimmed();
    filters << pattern;
    if (pattern.endsWith(QStringLiteral(".*"))) filters << pattern.chopped(2);
  }
  return filters;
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

QString TDriveComboBox::DriveOf(const QString& path) const {
  QString drive;
  for (int i = 0; i < count(); ++i) {
    QString root = itemText(i);
    bool under = path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
    if (under && root.size() > drive.size()) drive = root;
  }
  return drive;
}

void TDriveComboBox::DriveChosen(int index) {
  if (!dirList_) return;
  QString drive = itemText(index);
  ShowingFailure([&] { dirList_->SetDirectory(driveDirectory_.value(drive, drive)); });
}

void TDriveComboBox::Follow(const QString& directory) {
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

void TDirectoryListBox::SetDirectory(const QString& path) {
  QString directory = QDir::cleanPath(QDir(path).absolutePath());
  ChangeDirectory(directory);
  directory_ = directory;

  clear();
  QIcon openFolder = style()->standardIcon(QStyle::SP_DirOpenIcon);
  auto addEntry = [&](const QString& text, const QString& entryPath, int level, const QIcon& icon) {
    auto* entry = new QListWidgetItem(icon, text, this);
    entry->setData(PathRole, entryPath);
    entry->setData(LevelRole, level);
    return entry;
  };
  QListWidgetItem* current = addEntry(QStringLiteral("/"), QStringLiteral("/"), 0, openFolder);
  QString entryPath = QStringLiteral("/");
  int level = 0;
  for (const QString& name : directory.split(u'/', Qt::SkipEmptyParts)) {
    entryPath = QDir(entryPath).filePath(name);
    current = addEntry(name, entryPath, ++level, openFolder);
  }
  QIcon closedFolder = style()->standardIcon(QStyle::SP_DirClosedIcon);
  const QDir here(directory);
  for (const QString& name : here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    addEntry(name, here.filePath(name), level + 1, closedFolder);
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
  ShowingFailure([&] { SetDirectory(entry->data(PathRole).toString()); });
}

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
  SetItemHeight(13);
  connect(this, &QListWidget::itemSelectionChanged, this, &TFileListBox::FileSelected);
  // A click on the file already selected puts its name back too.
  connect(this, &QListWidget::itemClicked, this, &TFileListBox::FileSelected);
}

void TFileListBox::SetFileEdit(QLineEdit* fileEdit) { fileEdit_ = fileEdit; }

void TFileListBox::SetItemHeight(int height) { SetItemHeightOf(this, height); }

void TFileListBox::SetDirectory(const QString& directory) { Read(directory, mask_); }

void TFileListBox::SetMask(const QString& mask) { Read(directory_, mask); }

void TFileListBox::Read(const QString& directory, const QString& mask) {
  ChangeDirectory(directory);
  directory_ = directory;
  mask_ = mask;

  clear();
  addItems(QDir(directory).entryList(NameFilters(mask), QDir::Files, QDir::Name | QDir::IgnoreCase));
  if (fileEdit_) {
    fileEdit_->setText(mask);
    fileEdit_->selectAll();
  }
}

void TFileListBox::FileSelected() {
  QList<QListWidgetItem*> selected = selectedItems();
  if (selected.isEmpty() || !fileEdit_) return;
  fileEdit_->setText(selected.first()->text());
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
