#include "app/Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <malloc.h>
#include <sys/stat.h>

#include "app/ErrorDisplay.h"
#include "app/FileControls.h"
#include "app/RunAnalysis.h"
#include "model/Errors.h"

namespace {

const QSize OuterSize(419, 306);

// Milliseconds between updates of the progress dialog.
constexpr int ProgressPoll = 100;

QString PhaseText(lorvana::RunPhase phase) {
  switch (phase) {
    case lorvana::RunPhase::Reading: return QStringLiteral("Lendo o modelo...");
    case lorvana::RunPhase::Assembling: return QStringLiteral("Montando a matriz de rigidez...");
    case lorvana::RunPhase::Ordering: return QStringLiteral("Ordenando os nós...");
    case lorvana::RunPhase::Factorising: return QStringLiteral("Fatorando a matriz de rigidez...");
    case lorvana::RunPhase::Solving: return QStringLiteral("Calculando os resultados...");
    case lorvana::RunPhase::Writing: return QStringLiteral("Gravando o relatório...");
  }
  return {};
}

// Places are in pixels at 96 dpi, which are Qt's logical pixels.
template <typename Control>
Control* Place(QWidget* form, const char* name, int left, int top, int width, int height) {
  auto* control = new Control(form);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

}  // namespace

// What the run tells the window, across threads: the window reads the phase
// and the share on a timer, and the run reads the stop the window sets.
class TFormulario1::RunListener final : public lorvana::RunProgress {
 public:
  using Hook = std::function<void(lorvana::RunPhase, double, const std::atomic<bool>&)>;
  explicit RunListener(Hook hook) : hook_(std::move(hook)) {}
  void Phase(lorvana::RunPhase phase) override {
    share = -1;
    this->phase = phase;
    if (hook_) hook_(phase, -1, cancel);
  }
  void Advance(double share) override {
    this->share = share;
    if (hook_) hook_(phase, share, cancel);
  }
  bool CancelAsked() override { return cancel; }

  std::atomic<lorvana::RunPhase> phase{lorvana::RunPhase::Reading};
  std::atomic<double> share{-1};  // below 0: none told in this phase
  std::atomic<bool> cancel{false};

 private:
  Hook hook_;
};

TFormulario1::TFormulario1(QWidget* parent)
    : QWidget(parent),
      FileListBox1(Place<TFileListBox>(this, "FileListBox1", 208, 8, 193, 121)),
      DirectoryListBox1(Place<TDirectoryListBox>(this, "DirectoryListBox1", 8, 32, 193, 126)),
      DriveComboBox1(Place<TDriveComboBox>(this, "DriveComboBox1", 8, 8, 193, 19)),
      FilterComboBox1(Place<TFilterComboBox>(this, "FilterComboBox1", 208, 136, 193, 21)),
      Edit1(Place<QLineEdit>(this, "Edit1", 8, 168, 393, 21)),
      Button1(Place<QPushButton>(this, "Button1", 8, 232, 193, 33)),
      Button2(Place<QPushButton>(this, "Button2", 208, 232, 193, 33)),
      Edit2(Place<QLineEdit>(this, "Edit2", 8, 200, 393, 21)),
      poll_(new QTimer(this)) {
  setObjectName(QStringLiteral("Formulario1"));
  setWindowTitle(QStringLiteral("Programa Lorvana 2009"));
  // The place is the frame's; the size is the frame's too, once the window
  // has one (showEvent).
  move(329, 119);
  resize(OuterSize);
  // Designed in "MS Sans Serif"; fontconfig picks the nearest sans-serif.
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  setFont(font);

  QWidget* tabOrder[] = {FileListBox1, DirectoryListBox1, DriveComboBox1, FilterComboBox1,
                         Edit1, Button1, Button2, Edit2};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  FileListBox1->SetItemHeight(13);
  DirectoryListBox1->SetItemHeight(16);
  FilterComboBox1->SetFilter(QStringLiteral("All files (*.*)|*.*|Arquivos tipo texto|*.txt"));
  Edit1->setText(QStringLiteral("*.*"));
  Button1->setText(QStringLiteral("Processar"));
  Button2->setText(QStringLiteral("Fechar"));
  Edit2->setText(QStringLiteral("Digite aqui o nome do arquivo de saída de dados"));

  DriveComboBox1->SetDirList(DirectoryListBox1);
  DirectoryListBox1->SetFileList(FileListBox1);
  FilterComboBox1->SetFileList(FileListBox1);
  FileListBox1->SetFileEdit(Edit1);
  connect(Button1, &QPushButton::clicked, this, &TFormulario1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TFormulario1::Button2Click);
  connect(poll_, &QTimer::timeout, this, &TFormulario1::UpdateProgress);

  DirectoryListBox1->setFocus();
  try {
    DirectoryListBox1->SetDirectory(".");
  } catch (const lorvana::Exception& error) {
    lorvana::ShowError(error);
  }
}

void TFormulario1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first time: after that the size is the user's.
  if (!sized_ && windowHandle()) {
    resize(OuterSize.shrunkBy(windowHandle()->frameMargins()));
    sized_ = true;
  }
}

TFormulario1::~TFormulario1() { StopRun(); }

void TFormulario1::closeEvent(QCloseEvent* event) {
  StopRun();
  QWidget::closeEvent(event);
}

bool TFormulario1::Running() const { return run_.joinable(); }

void TFormulario1::Button1Click() {
  if (Running()) return;
  const std::string input = FileListBox1->FileEditName().toStdString();
  const std::string output = Edit2->text().toStdString();
  listener_ = std::make_unique<RunListener>(RunHook);
  const unsigned run = ++runs_;
  try {
    run_ = std::thread([this, run, input, output, listener = listener_.get()] {
      bool cancelled = false;
      std::optional<lorvana::Exception> failure;
      try {
        // The run's own store, gone with the run: a window left open after
        // a large model does not keep its tables.
        auto store = std::make_unique<lorvana::ModelStore>();
        store->Progress = listener;
        lorvana::RunAnalysis(*store, input, output);
      } catch (const lorvana::ECancelled&) {
        cancelled = true;
      } catch (...) {
        failure = lorvana::CurrentFailure();
      }
      // The small tables freed go back to the system too, not only the
      // large ones that have pages of their own.
      malloc_trim(0);
      QMetaObject::invokeMethod(
          this, [this, run, cancelled, failure] { FinishRun(run, cancelled, failure); }, Qt::QueuedConnection);
    });
  } catch (...) {
    lorvana::ShowError(lorvana::CurrentFailure());
    return;
  }
  Button1->setEnabled(false);
  // Names are resolved in the current folder when the run opens them: the
  // controls that move to another folder, or name other files, do not
  // answer until the run ends. "Fechar" does.
  qApp->installEventFilter(this);
  QTimer::singleShot(ProgressDelay, this, [this, run] {
    if (Running() && runs_ == run) ShowProgress();
  });
}

bool TFormulario1::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
      break;
    default:
      return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget && widget->window() == this && widget != Button2;
}

void TFormulario1::ShowProgress() {
  progress_ = new QProgressDialog(this);
  progress_->setWindowTitle(windowTitle());
  progress_->setCancelButtonText(QStringLiteral("Cancelar"));
  // Shown and closed here, not by the dialog's own reckoning. Not modal:
  // a modal dialog would run the event loop inside each update.
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  progress_->setMinimumDuration(0);
  connect(progress_, &QProgressDialog::canceled, this, [this] {
    if (listener_) listener_->cancel = true;
  });
  UpdateProgress();
  progress_->show();
  poll_->start(ProgressPoll);
}

void TFormulario1::UpdateProgress() {
  if (!progress_ || !listener_) return;
  const lorvana::RunPhase phase = listener_->phase;
  const double share = listener_->share;
  progress_->setLabelText(PhaseText(phase));
  // The assembly and the factorisation, most of a long run, say how far
  // they are; the other phases show the bar as busy.
  if (share >= 0) {
    progress_->setRange(0, 100);
    progress_->setValue(static_cast<int>(share * 100));
  } else {
    progress_->setRange(0, 0);
  }
}

// Once per run: from the run's thread when it ends, or from StopRun, which
// ends it first.
void TFormulario1::FinishRun(unsigned run, bool cancelled, const std::optional<lorvana::Exception>& failure) {
  if (run != runs_ || !Running()) return;
  run_.join();
  listener_.reset();
  poll_->stop();
  delete progress_;
  progress_ = nullptr;
  qApp->removeEventFilter(this);
  Button1->setEnabled(true);
  // The user who pressed "Cancelar" knows the run stopped: no message.
  if (failure && !cancelled) lorvana::ShowError(*failure);
  emit RunFinished();
}

void TFormulario1::StopRun() {
  if (!Running()) return;
  listener_->cancel = true;
  FinishRun(runs_, true, std::nullopt);
}

void TFormulario1::Button2Click() { close(); }

void TFormulario1::OpenModel(const QByteArray& path) {
  QByteArray folder = path;
  QByteArray name;
  struct stat info;
  if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    const qsizetype slash = path.lastIndexOf('/');
    folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    name = path.mid(slash + 1);
  }
  try {
    DirectoryListBox1->SetDirectory(folder);
  } catch (const lorvana::Exception& error) {
    lorvana::ShowError(error);
    return;
  }
  if (!name.isEmpty()) FileListBox1->PickFile(name);
}
