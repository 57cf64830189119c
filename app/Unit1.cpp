#include "app/Unit1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <sys/stat.h>

#include "app/ErrorDisplay.h"
#include "app/FileControls.h"
#include "app/RunAnalysis.h"
#include "model/Errors.h"

namespace {

const QSize OuterSize(419, 306);

// Places are in pixels at 96 dpi, which are Qt's logical pixels.
template <typename Control>
Control* Place(QWidget* form, const char* name, int left, int top, int width, int height) {
  auto* control = new Control(form);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

}  // namespace

TFormulario1::TFormulario1(QWidget* parent)
    : QWidget(parent),
      FileListBox1(Place<TFileListBox>(this, "FileListBox1", 208, 8, 193, 121)),
      DirectoryListBox1(Place<TDirectoryListBox>(this, "DirectoryListBox1", 8, 32, 193, 126)),
      DriveComboBox1(Place<TDriveComboBox>(this, "DriveComboBox1", 8, 8, 193, 19)),
      FilterComboBox1(Place<TFilterComboBox>(this, "FilterComboBox1", 208, 136, 193, 21)),
      Edit1(Place<QLineEdit>(this, "Edit1", 8, 168, 393, 21)),
      Button1(Place<QPushButton>(this, "Button1", 8, 232, 193, 33)),
      Button2(Place<QPushButton>(this, "Button2", 208, 232, 193, 33)),
      Edit2(Place<QLineEdit>(this, "Edit2", 8, 200, 393, 21)) {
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

void TFormulario1::Button1Click() {
  try {
    lorvana::RunAnalysis(Store, FileListBox1->FileEditName().toStdString(), Edit2->text().toStdString());
  } catch (...) {
    lorvana::ShowError(lorvana::CurrentFailure());
  }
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
