// The main window: browse to a model file, name the report, run the
// analysis, close. The controls keep the names they were designed with.
#pragma once

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "model/Errors.h"
#include "model/Progress.h"

class QLineEdit;
class QProgressDialog;
class QPushButton;
class QTimer;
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

  // Starts the analysis from the file named in Edit1 (a file picked from the
  // list by its own name, even one that is not UTF-8) to the report named in
  // Edit2, on a thread of its own: the window keeps answering, "Processar"
  // waits for the run to end, and a run that takes a while shows its
  // progress with "Cancelar". A failure is shown once the run has ended, and
  // the window stays ready for another run; a run cancelled ends quietly.
  void Button1Click();
  // Whether a run is on.
  bool Running() const;
  // Closes the window, which ends the program.
  void Button2Click();
  // Moves the file controls to the folder of the file at `path` and picks
  // that file, as if the user had browsed to it; a folder is only opened. A
  // folder that can't be entered is shown as a failure and nothing moves.
  void OpenModel(const QByteArray& path);

  // How long a run goes before its progress is shown, in milliseconds.
  int ProgressDelay = 1000;
  // For the tests: called on the run's thread once the window has been told
  // of a phase (share below 0) or of the share of it done; `cancel` is the
  // user's stop.
  std::function<void(lorvana::RunPhase phase, double share, const std::atomic<bool>& cancel)> RunHook;

  ~TFormulario1() override;

 signals:
  // The run that "Processar" started has ended, whatever its outcome.
  void RunFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  // Closing the window while a run is on stops the run and waits for it.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class RunListener;
  void ShowProgress();
  void UpdateProgress();
  void FinishRun(unsigned run, bool cancelled, const std::optional<lorvana::Exception>& failure);
  void StopRun();

  bool sized_ = false;
  std::unique_ptr<RunListener> listener_;
  std::thread run_;
  unsigned runs_ = 0;  // the runs started, the one on included
  QProgressDialog* progress_ = nullptr;
  QTimer* poll_;
};
