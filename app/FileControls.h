// The window's file controls, linked in a chain: drive selector -> directory
// list -> file list <- filter, with the file list writing into an edit field.
// Whenever the directory or the file list moves, it makes its directory the
// process's current directory, so the names typed into the window resolve
// there.
//
// Paths are kept as the bytes the system knows them by, since a name need not
// be UTF-8 (one copied from an older Windows machine is Latin-1). They are
// shown as UTF-8, with a replacement character for each byte that is not.
//
// The Set* calls raise lorvana::EInOutError and leave everything as it was
// when a directory can't be entered. What the user does with the controls
// shows such a failure through ShowError instead.
#pragma once

#include <QComboBox>
#include <QHash>
#include <QListWidget>

class QLineEdit;
class TDirectoryListBox;
class TFileListBox;

// The mounted file systems a user can browse, by their root directory.
// Each keeps the directory it was last left in, so coming back to a drive
// returns there.
class TDriveComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TDriveComboBox(QWidget* parent = nullptr);
  void SetDirList(TDirectoryListBox* dirList);
  // The roots to offer; at start, "/" and the mounted volumes.
  void SetDrives(QStringList roots);
  // The root of the drive that holds `path`: the longest root it lies under.
  QString DriveOf(const QByteArray& path) const;

 private:
  void DriveChosen(int index);
  void Follow(const QByteArray& directory);

  TDirectoryListBox* dirList_ = nullptr;
  QHash<QString, QByteArray> driveDirectory_;
};

// The path from "/" down to the current directory, then its subdirectories.
// Opening an entry (double-click or Enter) moves there; a click only selects.
class TDirectoryListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TDirectoryListBox(QWidget* parent = nullptr);
  void SetFileList(TFileListBox* fileList);
  void SetItemHeight(int height);
  const QByteArray& Directory() const { return directory_; }
  // A relative path is taken from the current directory: "." is where the
  // program was started.
  void SetDirectory(const QByteArray& path);

 signals:
  void DirectoryChanged(const QByteArray& directory);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Open(QListWidgetItem* entry);

  QByteArray directory_;
  TFileListBox* fileList_ = nullptr;
};

// The ordinary, non-hidden files of a directory whose names match the mask,
// sorted by name. Masks follow Windows: "*.*" matches every file, "name.*"
// matches "name" too, case is ignored, and ";" separates several masks.
class TFileListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TFileListBox(QWidget* parent = nullptr);
  void SetFileEdit(QLineEdit* fileEdit);
  void SetItemHeight(int height);
  const QByteArray& Directory() const { return directory_; }
  const QString& Mask() const { return mask_; }
  void SetDirectory(const QByteArray& directory);
  void SetMask(const QString& mask);
  // Selects the file of that name, as a click on it would. One the list
  // does not show (hidden, or not there) goes into the edit field all the
  // same, so that a run names it, and fails on it as it would when typed.
  void PickFile(const QByteArray& name);
  // The file the edit field names: the selected file's own name while the
  // field still shows it as the list put it there, otherwise the field's
  // text as typed, in UTF-8.
  QByteArray FileEditName() const;

 private:
  void Read(const QByteArray& directory, const QString& mask);
  void FileSelected();

  QByteArray directory_;
  QString mask_ = QStringLiteral("*.*");
  QLineEdit* fileEdit_ = nullptr;
  // The last file selected: its name as shown in the edit field, and as the
  // system knows it.
  QString selectedText_;
  QByteArray selectedName_;
};

// File types given as "description|mask|description|mask...", shown by
// their descriptions; choosing one sets the file list's mask.
class TFilterComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TFilterComboBox(QWidget* parent = nullptr);
  void SetFileList(TFileListBox* fileList);
  void SetFilter(const QString& filter);
  QString Mask() const { return currentData().toString(); }

 private:
  void FilterChosen();

  TFileListBox* fileList_ = nullptr;
};
