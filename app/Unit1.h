// The main window: browse to a model file, name the report, run the
// analysis, close. The controls keep the names they were designed with.
#pragma once

#include <QWidget>

#include "model/ModelStore.h"

class QLineEdit;
class QPushButton;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TFilterComboBox;

class TFormulario1 : public QWidget {
  Q_OBJECT
 public:
  explicit TFormulario1(QWidget* parent = nullptr);

  // In tab order.
  TFileListBox* const FileListBox1;
  TDirectoryListBox* const DirectoryListBox1;
  TDriveComboBox* const DriveComboBox1;
  TFilterComboBox* const FilterComboBox1;
  QLineEdit* const Edit1;
  QPushButton* const Button1;
  QPushButton* const Button2;
  QLineEdit* const Edit2;

  // Runs the analysis from the file named in Edit1 (a file picked from the
  // list by its own name, even one that is not UTF-8) to the report named in
  // Edit2; a failure is shown and the window stays ready for another run.
  void Button1Click();
  // Closes the window, which ends the program.
  void Button2Click();
  // Moves the file controls to the folder of the file at `path` and picks
  // that file, as if the user had browsed to it; a folder is only opened. A
  // folder that can't be entered is shown as a failure and nothing moves.
  void OpenModel(const QByteArray& path);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool sized_ = false;
  // Every run overwrites what it uses, so one store serves them all.
  lorvana::ModelStore Store;
};
