// The main window on Qt's offscreen platform: its controls as laid out, the
// chain of file controls, runs from the window and closing it. Each test
// starts the window in a temporary folder of its own.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QFileInfo>
#include <QLabel>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "app/ErrorDisplay.h"
#include "app/FileControls.h"
#include "app/Unit1.h"
#include "model/Errors.h"
#include "tests/models/Models.h"

namespace {

// Message boxes are titled after the executable, here this test program.
const QString Title = QStringLiteral("Lorvana_window_tests");

QStringList Texts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

QListWidgetItem* Entry(const QListWidget* list, const QString& text) {
  QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.last();
}

void Click(QListWidget* list, const QString& text) {
  QListWidgetItem* item = Entry(list, text);
  QVERIFY2(item, qPrintable(text));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void DoubleClick(QListWidget* list, const QString& text) {
  QListWidgetItem* item = Entry(list, text);
  QVERIFY2(item, qPrintable(text));
  list->scrollToItem(item);
  // A double click starts as a click, as it does from a real mouse.
  const QPoint at = list->visualItemRect(item).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Chooses an entry with the keyboard, as a user can without opening the list.
void Choose(QComboBox* combo, int index) {
  QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
  QCOMPARE(combo->currentIndex(), index);
}

// Presses "Processar" and waits for the run to end, as a user waits for
// the window to answer.
void Process(TFormulario1& form) {
  QSignalSpy finished(&form, &TFormulario1::RunFinished);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  QVERIFY(finished.count() == 1 || finished.wait(30000));
}

// File names below are bytes, as the system keeps them: they need not be
// valid UTF-8, which QString and QDir assume.
QByteArray CurrentDirectory() { return QByteArray::fromStdString(std::filesystem::current_path().native()); }

QByteArray Contents(const QByteArray& path) {
  std::ifstream file(path.toStdString(), std::ios::binary);
  return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {}));
}

QByteArray Example(const char* name) { return Contents(QByteArray(LORVANA_EXAMPLES "/") + name); }

// The run waits once it reaches `phase` until it is asked to stop; `held`
// turns true when it gets there.
void HoldRunIn(TFormulario1& form, lorvana::RunPhase phase, std::atomic<bool>& held) {
  form.RunHook = [phase, &held](lorvana::RunPhase now, double, const std::atomic<bool>& cancel) {
    if (now != phase) return;
    held = true;
    while (!cancel) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startsAsDesigned();
  void fileMasks_data();
  void fileMasks();
  void fileNamedInLatin1_data();
  void fileNamedInLatin1();
  void folderNamedInLatin1();
  void chainFollowsTheUser();
  void failedDirectoryChangeLeavesTheLists();
  void drivesKeepTheirDirectories();
  void titleRule_data();
  void titleRule();
  void errorShowsAsCriticalMessageBox_data();
  void errorShowsAsCriticalMessageBox();
  void failedRun_data();
  void failedRun();
  void goodRunsWriteIdenticalReports();
  void opensTheModelItIsGiven_data();
  void opensTheModelItIsGiven();
  void closeEndsTheProgram();
  void progressDialogFollowsTheRun();
  void cancelLeavesTheEarlierReportAndTheWindowReady();
  void closingDuringARunStopsItAndWaits();
  void memoryGoesBackAfterEachRun();

 private:
  // The folder the window starts in, and the current directory meanwhile.
  QString Folder() const { return QDir(folder_->path()).canonicalPath(); }
  QString PathOf(const QString& name) const { return QDir(Folder()).filePath(name); }
  QByteArray NativePath(const QByteArray& name) const { return QFile::encodeName(Folder()) + '/' + name; }
  void Make(const QByteArrayList& names);
  void Write(const QByteArray& name, const QByteArray& text);
  std::unique_ptr<TFormulario1> Open();

  QString startDirectory_;
  std::unique_ptr<QTemporaryDir> folder_;
  lorvana::ErrorDisplay messageBox_;
  QList<QStringList> shown_;  // title and text of every failure shown
  QStringList details_;       // and the detail under each
};

void WindowTest::init() {
  startDirectory_ = QDir::currentPath();
  folder_ = std::make_unique<QTemporaryDir>();
  QVERIFY(folder_->isValid());
  QVERIFY(QDir::setCurrent(Folder()));
  shown_.clear();
  details_.clear();
  messageBox_ = lorvana::SetErrorDisplay(
      [this](const QString& title, const QString& text, const QString& detail) {
        shown_.append({title, text});
        details_.append(detail);
      });
}

void WindowTest::cleanup() {
  lorvana::SetErrorDisplay(messageBox_);
  QDir::setCurrent(startDirectory_);
  // QDir would leave the names that are not UTF-8 behind.
  std::filesystem::remove_all(QFile::encodeName(Folder()).toStdString());
  folder_.reset();
}

// Names ending in "/" are folders, the others empty files.
void WindowTest::Make(const QByteArrayList& names) {
  for (const QByteArray& name : names) {
    const QByteArray path = NativePath(name);
    std::filesystem::create_directories(path.left(path.lastIndexOf('/')).toStdString());
    if (!name.endsWith('/')) Write(name, {});
  }
}

void WindowTest::Write(const QByteArray& name, const QByteArray& text) {
  std::ofstream file(NativePath(name).toStdString(), std::ios::binary);
  file.write(text.constData(), text.size());
  QVERIFY2(file.good(), name.constData());
}

std::unique_ptr<TFormulario1> WindowTest::Open() {
  auto form = std::make_unique<TFormulario1>();
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
  return form;
}

void WindowTest::startsAsDesigned() {
  Make({"B.txt", "a.dat", "c.TXT", "noext", ".hidden", "sub/", ".hiddendir/"});
  auto form = Open();
  QVERIFY(form);
  QVERIFY(QTest::qWaitForWindowActive(form.get()));

  QCOMPARE(form->objectName(), QStringLiteral("Formulario1"));
  QCOMPARE(form->windowTitle(), QStringLiteral("Programa Lorvana 2009"));
  QCOMPARE(form->frameGeometry(), QRect(329, 119, 419, 306));
  QCOMPARE(form->font().pointSize(), 8);
  QCOMPARE(QApplication::focusWidget(), form->DirectoryListBox1);

  struct Control {
    const char* name;
    const char* kind;
    QRect place;
  };
  const Control controls[] = {
      {"FileListBox1", "TFileListBox", {208, 8, 193, 121}},
      {"DirectoryListBox1", "TDirectoryListBox", {8, 32, 193, 126}},
      {"DriveComboBox1", "TDriveComboBox", {8, 8, 193, 19}},
      {"FilterComboBox1", "TFilterComboBox", {208, 136, 193, 21}},
      {"Edit1", "QLineEdit", {8, 168, 393, 21}},
      {"Button1", "QPushButton", {8, 232, 193, 33}},
      {"Button2", "QPushButton", {208, 232, 193, 33}},
      {"Edit2", "QLineEdit", {8, 200, 393, 21}},
  };
  QStringList designedOrder;
  for (const Control& control : controls) {
    auto* widget = form->findChild<QWidget*>(QString::fromLatin1(control.name));
    QVERIFY2(widget, control.name);
    QCOMPARE(widget->metaObject()->className(), control.kind);
    QCOMPARE(widget->geometry(), control.place);
    designedOrder << widget->objectName();
  }
  QStringList tabOrder;
  QWidget* widget = form->FileListBox1;
  do {
    if (designedOrder.contains(widget->objectName())) tabOrder << widget->objectName();
    widget = widget->nextInFocusChain();
  } while (widget != form->FileListBox1);
  QCOMPARE(tabOrder, designedOrder);

  QCOMPARE(form->Edit1->text(), QStringLiteral("*.*"));
  QCOMPARE(form->Edit1->selectedText(), QStringLiteral("*.*"));
  QCOMPARE(form->Edit2->text(), QStringLiteral("Digite aqui o nome do arquivo de saída de dados"));
  QCOMPARE(form->Button1->text(), QStringLiteral("Processar"));
  QCOMPARE(form->Button2->text(), QStringLiteral("Fechar"));

  QCOMPARE(form->FilterComboBox1->count(), 2);
  QCOMPARE(form->FilterComboBox1->itemText(0), QStringLiteral("All files (*.*)"));
  QCOMPARE(form->FilterComboBox1->itemData(0).toString(), QStringLiteral("*.*"));
  QCOMPARE(form->FilterComboBox1->itemText(1), QStringLiteral("Arquivos tipo texto"));
  QCOMPARE(form->FilterComboBox1->itemData(1).toString(), QStringLiteral("*.txt"));
  QCOMPARE(form->FilterComboBox1->currentIndex(), 0);

  QCOMPARE(QDir::currentPath(), Folder());
  QCOMPARE(Texts(form->FileListBox1), (QStringList{"a.dat", "B.txt", "c.TXT", "noext"}));
  QVERIFY(form->FileListBox1->selectedItems().isEmpty());
  QCOMPARE(form->FileListBox1->visualItemRect(form->FileListBox1->item(0)).height(), 13);

  QStringList path{"/"};
  path << Folder().split(u'/', Qt::SkipEmptyParts);
  QCOMPARE(Texts(form->DirectoryListBox1), path + QStringList{"sub"});
  QCOMPARE(form->DirectoryListBox1->currentItem()->text(), path.last());
  QCOMPARE(form->DirectoryListBox1->visualItemRect(form->DirectoryListBox1->item(0)).height(), 16);

  QVERIFY(form->DriveComboBox1->count() >= 1);
  // The drive of the folder is the file system that holds it; where the
  // system tells of no mounts (a bare chroot), only "/" is offered.
  const QStorageInfo volume(Folder());
  const QString drive = volume.isValid() && !volume.rootPath().isEmpty() ? volume.rootPath() : QStringLiteral("/");
  QCOMPARE(form->DriveComboBox1->currentText(), drive);
  QVERIFY(shown_.isEmpty());
}

void WindowTest::fileMasks_data() {
  QTest::addColumn<QString>("mask");
  QTest::addColumn<QStringList>("files");
  // "\xC1rea.txt", Latin-1 for "Área.txt", shows a replacement character for its first byte.
  QTest::newRow("every file") << "*.*"
                              << QStringList{"A.dat", "b.txt", "c.TXT", "noext", "x.tar.gz", "\uFFFDrea.txt"};
  QTest::newRow("extension, any case") << "*.txt" << QStringList{"b.txt", "c.TXT", "\uFFFDrea.txt"};
  QTest::newRow("last extension") << "*.gz" << QStringList{"x.tar.gz"};
  QTest::newRow("name without a dot") << "noext.*" << QStringList{"noext"};
  QTest::newRow("one character") << "?.dat" << QStringList{"A.dat"};
  QTest::newRow("several masks") << "*.txt;*.dat" << QStringList{"A.dat", "b.txt", "c.TXT", "\uFFFDrea.txt"};
  QTest::newRow("nothing matches") << "*.pdf" << QStringList{};
}

void WindowTest::fileMasks() {
  QFETCH(QString, mask);
  QFETCH(QStringList, files);
  // Folders, hidden files and special files are never listed, whatever their names.
  Make({"b.txt", "A.dat", "c.TXT", "noext", "x.tar.gz", "\xC1rea.txt", ".hidden.txt", "folder.txt/"});
  QCOMPARE(mkfifo(qPrintable(PathOf("pipe.txt")), 0600), 0);
  auto form = Open();
  QVERIFY(form);

  form->FileListBox1->SetMask(mask);
  QCOMPARE(Texts(form->FileListBox1), files);
  QCOMPARE(form->Edit1->text(), mask);
  QCOMPARE(form->Edit1->selectedText(), mask);
}

void WindowTest::fileNamedInLatin1_data() {
  QTest::addColumn<QString>("picked");  // the file clicked in the list
  QTest::addColumn<QString>("typed");   // then typed into Edit1 over its name, unless empty
  QTest::addColumn<QString>("report");  // the bundled report the run must write
  QTest::newRow("Latin-1 name") << "relat\uFFFDrio.txt" << "" << "example.report.txt";
  QTest::newRow("UTF-8 name") << "relatório.txt" << "" << "floor-grid.report.txt";
  QTest::newRow("typed over a Latin-1 name")
      << "relat\uFFFDrio.txt" << "relatório.txt" << "floor-grid.report.txt";
}

// A file copied from an older Windows machine keeps its Latin-1 name, which
// is not UTF-8: the list shows it with a replacement character, and the run
// reads that very file. Typed names are UTF-8.
void WindowTest::fileNamedInLatin1() {
  QFETCH(QString, picked);
  QFETCH(QString, typed);
  QFETCH(QString, report);
  Make({"a.dat"});
  Write("relat\xF3rio.txt", Example("example.txt"));
  Write("relat\xC3\xB3rio.txt", Example("floor-grid.txt"));
  auto form = Open();
  QVERIFY(form);
  QCOMPARE(Texts(form->FileListBox1), (QStringList{"a.dat", "relatório.txt", "relat\uFFFDrio.txt"}));
  Choose(form->FilterComboBox1, 1);
  QCOMPARE(Texts(form->FileListBox1), (QStringList{"relatório.txt", "relat\uFFFDrio.txt"}));

  Click(form->FileListBox1, picked);
  QCOMPARE(form->Edit1->text(), picked);
  if (!typed.isEmpty()) form->Edit1->setText(typed);
  form->Edit2->setText(QStringLiteral("report.txt"));
  Process(*form);
  QCOMPARE(shown_, QList<QStringList>{});
  QCOMPARE(Contents(NativePath("report.txt")), Example(qPrintable(report)));
}

void WindowTest::folderNamedInLatin1() {
  const QByteArray folder = "an\xE1lises";  // "análises" in Latin-1
  const QString shown = QStringLiteral("an\uFFFDlises");
  Make({folder + "/sub/"});
  Write(folder + "/grelha.txt", Example("example.txt"));
  auto form = Open();
  QVERIFY(form);
  const QStringList path = Texts(form->DirectoryListBox1).mid(0, form->DirectoryListBox1->count() - 1);
  QCOMPARE(Texts(form->DirectoryListBox1), path + QStringList{shown});

  DoubleClick(form->DirectoryListBox1, shown);
  QCOMPARE(CurrentDirectory(), NativePath(folder));
  QCOMPARE(Texts(form->DirectoryListBox1), (path + QStringList{shown, "sub"}));
  QCOMPARE(form->DirectoryListBox1->currentItem()->text(), shown);
  QCOMPARE(Texts(form->FileListBox1), QStringList{"grelha.txt"});

  // Names typed by hand resolve there.
  form->Edit1->setText(QStringLiteral("grelha.txt"));
  form->Edit2->setText(QStringLiteral("relatório.txt"));
  Process(*form);
  QCOMPARE(shown_, QList<QStringList>{});
  QCOMPARE(Contents(NativePath(folder + "/relat\xC3\xB3rio.txt")), Example("example.report.txt"));

  // Down into it and back up along the path.
  DoubleClick(form->DirectoryListBox1, QStringLiteral("sub"));
  QCOMPARE(CurrentDirectory(), NativePath(folder + "/sub"));
  QCOMPARE(Texts(form->DirectoryListBox1), (path + QStringList{shown, "sub"}));
  DoubleClick(form->DirectoryListBox1, shown);
  QCOMPARE(CurrentDirectory(), NativePath(folder));

  // A window started there starts there.
  form.reset();
  form = Open();
  QVERIFY(form);
  QCOMPARE(CurrentDirectory(), NativePath(folder));
  QCOMPARE(Texts(form->DirectoryListBox1), (path + QStringList{shown, "sub"}));
  QCOMPARE(Texts(form->FileListBox1), (QStringList{"grelha.txt", "relatório.txt"}));
  QCOMPARE(shown_, QList<QStringList>{});
}

void WindowTest::chainFollowsTheUser() {
  Make({"top.txt", "top.dat", "sub/inner.txt", "sub/inner.dat", "sub/deeper/"});
  auto form = Open();
  QVERIFY(form);
  const QStringList path = Texts(form->DirectoryListBox1).mid(0, form->DirectoryListBox1->count() - 1);

  // A click only selects; opening moves there, whatever was typed into Edit1.
  form->Edit1->setText(QStringLiteral("typed by hand.txt"));
  Click(form->DirectoryListBox1, QStringLiteral("sub"));
  QCOMPARE(QDir::currentPath(), Folder());
  QCOMPARE(form->Edit1->text(), QStringLiteral("typed by hand.txt"));
  DoubleClick(form->DirectoryListBox1, QStringLiteral("sub"));
  QCOMPARE(QDir::currentPath(), PathOf("sub"));
  QCOMPARE(form->DirectoryListBox1->Directory(), NativePath("sub"));
  QCOMPARE(Texts(form->DirectoryListBox1), (path + QStringList{"sub", "deeper"}));
  QCOMPARE(form->DirectoryListBox1->currentItem()->text(), QStringLiteral("sub"));
  QCOMPARE(Texts(form->FileListBox1), (QStringList{"inner.dat", "inner.txt"}));
  QCOMPARE(form->Edit1->text(), QStringLiteral("*.*"));
  QCOMPARE(form->Edit1->selectedText(), QStringLiteral("*.*"));

  Choose(form->FilterComboBox1, 1);
  QCOMPARE(Texts(form->FileListBox1), QStringList{"inner.txt"});
  QCOMPARE(form->Edit1->text(), QStringLiteral("*.txt"));
  QCOMPARE(form->Edit1->selectedText(), QStringLiteral("*.txt"));

  Click(form->FileListBox1, QStringLiteral("inner.txt"));
  QCOMPARE(form->Edit1->text(), QStringLiteral("inner.txt"));
  QCOMPARE(form->Edit1->selectedText(), QStringLiteral("inner.txt"));
  Choose(form->FilterComboBox1, 0);
  Click(form->FileListBox1, QStringLiteral("inner.dat"));
  QCOMPARE(form->Edit1->text(), QStringLiteral("inner.dat"));
  Choose(form->FilterComboBox1, 1);
  QCOMPARE(form->Edit1->text(), QStringLiteral("*.txt"));

  // Enter opens the entry under the cursor; the mask stays.
  form->DirectoryListBox1->setCurrentItem(Entry(form->DirectoryListBox1, path.last()));
  QTest::keyClick(form->DirectoryListBox1, Qt::Key_Return);
  QCOMPARE(QDir::currentPath(), Folder());
  QCOMPARE(Texts(form->DirectoryListBox1), path + QStringList{"sub"});
  QCOMPARE(Texts(form->FileListBox1), QStringList{"top.txt"});
  QCOMPARE(form->Edit1->selectedText(), QStringLiteral("*.txt"));
  QVERIFY(shown_.isEmpty());
}

void WindowTest::failedDirectoryChangeLeavesTheLists() {
  Make({"a.txt", "gone/", "stays/"});
  auto form = Open();
  QVERIFY(form);
  const QStringList directories = Texts(form->DirectoryListBox1);
  QVERIFY(QDir(Folder()).rmdir(QStringLiteral("gone")));
  form->Edit1->setText(QStringLiteral("typed.txt"));

  DoubleClick(form->DirectoryListBox1, QStringLiteral("gone"));
  QCOMPARE(shown_, (QList<QStringList>{{Title, "File not found."}}));
  QCOMPARE(details_, QStringList{'"' + PathOf("gone") + "\": No such file or directory"});
  QCOMPARE(QDir::currentPath(), Folder());
  QCOMPARE(form->DirectoryListBox1->Directory(), QFile::encodeName(Folder()));
  QCOMPARE(Texts(form->DirectoryListBox1), directories);
  QCOMPARE(Texts(form->FileListBox1), QStringList{"a.txt"});
  QCOMPARE(form->Edit1->text(), QStringLiteral("typed.txt"));

  // The window goes on working.
  DoubleClick(form->DirectoryListBox1, QStringLiteral("stays"));
  QCOMPARE(QDir::currentPath(), PathOf("stays"));
  QCOMPARE(shown_.size(), 1);
}

void WindowTest::drivesKeepTheirDirectories() {
  // A folder stands in for a mounted volume.
  Make({"a.txt", "volume/inner/b.txt"});
  auto form = Open();
  QVERIFY(form);
  TDriveComboBox* drives = form->DriveComboBox1;
  const QString volume = PathOf("volume");
  drives->SetDrives({volume, QStringLiteral("/")});
  QCOMPARE(drives->currentText(), QStringLiteral("/"));
  QCOMPARE(drives->DriveOf(NativePath("volume/inner")), volume);
  QCOMPARE(drives->DriveOf(NativePath("volumes")), QStringLiteral("/"));

  // A drive not visited yet opens at its root.
  Choose(drives, 1);
  QCOMPARE(QDir::currentPath(), volume);
  QCOMPARE(form->DirectoryListBox1->Directory(), NativePath("volume"));
  QCOMPARE(form->FileListBox1->count(), 0);
  DoubleClick(form->DirectoryListBox1, QStringLiteral("inner"));
  Choose(drives, 0);
  QCOMPARE(QDir::currentPath(), Folder());
  QCOMPARE(Texts(form->FileListBox1), QStringList{"a.txt"});
  Choose(drives, 1);
  QCOMPARE(QDir::currentPath(), PathOf("volume/inner"));
  QCOMPARE(Texts(form->FileListBox1), QStringList{"b.txt"});

  // Browsing into another drive's folders moves the selector along.
  DoubleClick(form->DirectoryListBox1, Folder().section(u'/', -1));
  QCOMPARE(drives->currentText(), QStringLiteral("/"));
  DoubleClick(form->DirectoryListBox1, QStringLiteral("volume"));
  QCOMPARE(drives->currentText(), volume);
  DoubleClick(form->DirectoryListBox1, QStringLiteral("inner"));

  // A drive that is gone, with the folder it was left in: the lists stay,
  // the selector shows the choice.
  Choose(drives, 0);
  QVERIFY(QDir(volume).removeRecursively());
  Choose(drives, 1);
  QCOMPARE(shown_, (QList<QStringList>{{Title, "Invalid filename."}}));
  QCOMPARE(drives->currentText(), volume);
  QCOMPARE(QDir::currentPath(), Folder());
  QCOMPARE(form->DirectoryListBox1->Directory(), QFile::encodeName(Folder()));
  QCOMPARE(Texts(form->FileListBox1), QStringList{"a.txt"});
}

void WindowTest::titleRule_data() {
  QTest::addColumn<QString>("executable");
  QTest::addColumn<QString>("title");
  QTest::newRow("bare name") << "lorvana" << "Lorvana";
  QTest::newRow("with its directory") << "/usr/local/bin/lorvana" << "Lorvana";
  QTest::newRow("upper case, extension") << "LORVANA.EXE" << "Lorvana";
  QTest::newRow("cut at the first dot") << "/opt/v1.2/lorVana.tar.gz" << "Lorvana";
  QTest::newRow("other characters kept") << "my_grid-2" << "My_grid-2";
}

void WindowTest::titleRule() {
  QFETCH(QString, executable);
  QFETCH(QString, title);
  QCOMPARE(lorvana::ApplicationTitle(executable), title);
}

void WindowTest::errorShowsAsCriticalMessageBox_data() {
  QTest::addColumn<QString>("detail");
  QTest::newRow("without detail") << "";
  QTest::newRow("with detail") << "bad.txt, line 3: \"2.0\" is not a valid integer (bar count)";
  QTest::newRow("several lines") << "first line\nsecond line";
  // A model's token is shown as it stands, never read as markup.
  QTest::newRow("token like markup") << "m.txt, line 1: \"<b>1</b>\" is not a valid integer (property count)";
}

void WindowTest::errorShowsAsCriticalMessageBox() {
  QFETCH(QString, detail);
  const QString text = QStringLiteral("Invalid numeric input.");  // the same, with a detail or without
  lorvana::SetErrorDisplay(messageBox_);
  struct Seen {
    bool found = false;
    QMessageBox::Icon icon{};
    QString title, text, informativeText, detailedText;
    QList<QAbstractButton*> buttons;
    QMessageBox::StandardButton button{};
    Qt::WindowModality modality{};
    QStringList plainLabels{};  // the texts of the labels shown as plain text
  } seen;
  QTimer::singleShot(0, [&seen] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (!box || !box->isVisible()) continue;
      seen = {true, box->icon(), box->windowTitle(), box->text(), box->informativeText(), box->detailedText(),
              box->buttons(), box->standardButton(box->buttons().value(0)), box->windowModality()};
      for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (label->isVisible() && label->textFormat() == Qt::PlainText) seen.plainLabels << label->text();
      }
      box->buttons().value(0)->click();
    }
  });
  lorvana::ShowError(lorvana::EInOutError(lorvana::InvalidNumericInput, detail.toStdString()));

  QVERIFY(seen.found);
  QCOMPARE(seen.icon, QMessageBox::Critical);
  QCOMPARE(seen.title, Title);
  QCOMPARE(seen.text, text);
  QCOMPARE(seen.informativeText, detail);
  QCOMPARE(seen.detailedText, QString());
  QCOMPARE(seen.buttons.size(), 1);
  QCOMPARE(seen.button, QMessageBox::Ok);
  QCOMPARE(seen.modality, Qt::ApplicationModal);
  QVERIFY(seen.plainLabels.contains(text));
  if (!detail.isEmpty()) QVERIFY2(seen.plainLabels.contains(detail), qPrintable(seen.plainLabels.join(u'|')));
}

void WindowTest::failedRun_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("output");
  QTest::addColumn<QString>("message");  // the whole text, or its start when it ends in "..."
  QTest::addColumn<QString>("detail");
  const QString report = QStringLiteral("report.txt");
  QTest::newRow("mask left in place") << "*.*" << report << "I/O error 123."
                                      << "\"*.*\": wildcard characters are not allowed in a file name";
  QTest::newRow("missing file") << "missing.txt" << report << "File not found."
                                << "\"missing.txt\": No such file or directory";
  QTest::newRow("input is a folder") << "folder" << report << "File access denied."
                                     << "\"folder\": Is a directory";
  QTest::newRow("malformed number") << "bad.txt" << report << "Invalid numeric input."
                                    << "bad.txt, line 3: \"2.0\" is not a valid integer (bar count)";
  QTest::newRow("node no bar reaches")
      << "loose.txt" << report << "Invalid floating point operation."
      << "node 1, rotation about X, has no stiffness: no bar stiffens it and it is not fixed";
  QTest::newRow("model too large")
      << "huge.txt" << report << "The model is too large for this computer's memory: ..."
      << "1 property, 2000000000 nodes and 1 bar; the global stiffness matrix alone takes 2304.0 GB or more\n"
         "the tightest limit is ...";
  QTest::newRow("report in a missing folder") << "model.txt" << "nowhere/report.txt" << "Invalid filename."
                                              << "\"nowhere/report.txt\": No such file or directory";
  QTest::newRow("report is a folder") << "model.txt" << "folder" << "File access denied."
                                      << "\"folder\": Is a directory";
  QTest::newRow("report on a full disk") << "model.txt" << "/dev/full" << "I/O error 112."
                                         << "\"/dev/full\": No space left on device";
  QTest::newRow("report name with a wildcard")
      << "model.txt" << "rep?rt.txt" << "I/O error 123."
      << "\"rep?rt.txt\": wildcard characters are not allowed in a file name";
}

void WindowTest::failedRun() {
  QFETCH(QString, input);
  QFETCH(QString, output);
  QFETCH(QString, message);
  QFETCH(QString, detail);
  if (output == QStringLiteral("/dev/full") && !QFile::exists(output)) QSKIP("no /dev/full here");
  Make({"folder/"});
  QVERIFY(QFile::copy(QStringLiteral(LORVANA_EXAMPLES "/example.txt"), PathOf("model.txt")));
  const QList<QPair<QString, QByteArray>> models = {
      {"bad.txt", "1\n1 1 1 1\n3 2.0\n"},
      {"loose.txt", "1\n1 1 1 1\n2 0\n0 0\n1 0\n0 0 0\n0 0 0\n1 1 1\n0 0 0\n"},
      {"huge.txt", "1\n1 1 1 1\n2000000000 1\n"},
  };
  for (const auto& [name, text] : models) {
    QFile file(PathOf(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  auto form = Open();
  QVERIFY(form);
  form->Edit1->setText(input);
  form->Edit2->setText(output);

  Process(*form);
  QCOMPARE(shown_.size(), 1);
  QCOMPARE(shown_[0][0], Title);
  if (message.endsWith(QStringLiteral("..."))) {
    QVERIFY2(shown_[0][1].startsWith(message.chopped(3)), qPrintable(shown_[0][1]));
    QVERIFY(shown_[0][1].endsWith(u'.'));
  } else {
    QCOMPARE(shown_[0][1], message);
  }
  QCOMPARE(details_.size(), 1);
  if (detail.endsWith(QStringLiteral("..."))) {
    QVERIFY2(details_[0].startsWith(detail.chopped(3)), qPrintable(details_[0]));
  } else {
    QCOMPARE(details_[0], detail);
  }
  QVERIFY(!QFile::exists(PathOf("report.txt")));
  QVERIFY(form->isVisible());

  // The window is ready for the next run, which succeeds.
  shown_.clear();
  form->Edit1->setText(QStringLiteral("model.txt"));
  form->Edit2->setText(QStringLiteral("report.txt"));
  Process(*form);
  QCOMPARE(shown_, QList<QStringList>{});
  QFile written(PathOf("report.txt"));
  QFile expected(QStringLiteral(LORVANA_EXAMPLES "/example.report.txt"));
  QVERIFY(written.open(QIODevice::ReadOnly));
  QVERIFY(expected.open(QIODevice::ReadOnly));
  QCOMPARE(written.readAll(), expected.readAll());
}

void WindowTest::goodRunsWriteIdenticalReports() {
  Make({"grid/"});
  QVERIFY(QFile::copy(QStringLiteral(LORVANA_EXAMPLES "/example.txt"), PathOf("grid/model.txt")));
  auto form = Open();
  QVERIFY(form);

  // A run that fails first leaves the window ready for the next.
  Process(*form);
  QCOMPARE(shown_.size(), 1);
  shown_.clear();

  // Relative names resolve in the folder the user browsed to.
  DoubleClick(form->DirectoryListBox1, QStringLiteral("grid"));
  Click(form->FileListBox1, QStringLiteral("model.txt"));
  QCOMPARE(form->Edit1->text(), QStringLiteral("model.txt"));
  form->Edit2->setText(QStringLiteral("report.txt"));
  Process(*form);
  QCOMPARE(shown_, QList<QStringList>{});
  QFile report(PathOf("grid/report.txt"));
  QVERIFY(report.open(QIODevice::ReadOnly));
  const QByteArray first = report.readAll();
  report.close();

  Process(*form);
  QCOMPARE(shown_, QList<QStringList>{});
  QVERIFY(report.open(QIODevice::ReadOnly));
  QCOMPARE(report.readAll(), first);
}

// `lorvana FILE`, as a file manager starts it: the window opens in the
// folder of FILE with FILE picked, and "Processar" with a report name runs it.
void WindowTest::opensTheModelItIsGiven_data() {
  QTest::addColumn<QByteArray>("given");   // in the test's folder; "/" starts it with that folder's path
  QTest::addColumn<QByteArray>("folder");  // where the window opens, in the test's folder
  QTest::addColumn<QString>("picked");     // in the first field
  QTest::addColumn<bool>("listed");        // and selected in the file list
  QTest::addColumn<QString>("message");    // of the failure shown, if any
  QTest::newRow("absolute path") << QByteArray("/grid/model.txt") << QByteArray("grid") << "model.txt" << true << "";
  QTest::newRow("relative path") << QByteArray("grid/model.txt") << QByteArray("grid") << "model.txt" << true << "";
  QTest::newRow("dots in the path") << QByteArray("grid/../grid/./model.txt") << QByteArray("grid") << "model.txt"
                                    << true << "";
  QTest::newRow("name alone") << QByteArray("top.txt") << QByteArray("") << "top.txt" << true << "";
  QTest::newRow("Latin-1 name") << QByteArray("/grid/relat\xF3rio.txt") << QByteArray("grid")
                                << "relat\uFFFDrio.txt" << true << "";
  QTest::newRow("hidden file") << QByteArray("grid/.model.txt") << QByteArray("grid") << ".model.txt" << false << "";
  QTest::newRow("a folder") << QByteArray("/grid") << QByteArray("grid") << "*.*" << false << "";
  QTest::newRow("missing file") << QByteArray("grid/missing.txt") << QByteArray("grid") << "missing.txt" << false
                                << "File not found.";
  QTest::newRow("missing folder") << QByteArray("nowhere/model.txt") << QByteArray("") << "*.*" << false
                                  << "File not found.";
}

void WindowTest::opensTheModelItIsGiven() {
  QFETCH(QByteArray, given);
  QFETCH(QByteArray, folder);
  QFETCH(QString, picked);
  QFETCH(bool, listed);
  QFETCH(QString, message);
  Make({"grid/other.txt"});
  for (const QByteArray& name : {QByteArray("top.txt"), QByteArray("grid/model.txt"),
                                 QByteArray("grid/relat\xF3rio.txt"), QByteArray("grid/.model.txt")}) {
    Write(name, Example("example.txt"));
  }
  if (given.startsWith('/')) given = QFile::encodeName(Folder()) + given;
  const QByteArray opened = folder.isEmpty() ? QFile::encodeName(Folder()) : NativePath(folder);

  TFormulario1 form;
  form.OpenModel(given);
  QCOMPARE(CurrentDirectory(), opened);
  QCOMPARE(form.FileListBox1->Directory(), opened);
  QCOMPARE(form.Edit1->text(), picked);
  QCOMPARE(form.Edit1->selectedText(), picked);
  QStringList selected;
  for (const QListWidgetItem* item : form.FileListBox1->selectedItems()) selected << item->text();
  QCOMPARE(selected, listed ? QStringList{picked} : QStringList{});

  // The window opened on a folder, or stayed where it started, waits for a
  // file to be picked; one opened on a file runs it.
  if (picked == QStringLiteral("*.*")) {
    QCOMPARE(shown_.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) QCOMPARE(shown_.first().last(), message);
    return;
  }
  form.Edit2->setText(QStringLiteral("report.txt"));
  Process(form);
  if (message.isEmpty()) {
    QCOMPARE(shown_, QList<QStringList>{});
    QCOMPARE(Contents(opened + "/report.txt"), Example("example.report.txt"));
  } else {
    QCOMPARE(shown_, (QList<QStringList>{{Title, message}}));
  }
}

void WindowTest::closeEndsTheProgram() {
  auto form = Open();
  QVERIFY(form);

  // Closing the last window ends the event loop, and with it the program.
  QTimer::singleShot(0, form->Button2, [&form] { QTest::mouseClick(form->Button2, Qt::LeftButton); });
  QTimer stillOpen;
  stillOpen.setSingleShot(true);
  connect(&stillOpen, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  stillOpen.start(10000);
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(!form->isVisible());
  QVERIFY(shown_.isEmpty());
}

// ------------------------------------------------ runs off the event loop

namespace {

using lorvana::RunPhase;

// Holds the run at each thing it tells the window until the test lets it go
// on, one step at a time, or until the user stops it.
class Stepper {
 public:
  void Hook(RunPhase phase, double share, const std::atomic<bool>& cancel) {
    std::unique_lock<std::mutex> lock(mutex_);
    held_ = {phase, share};
    ++arrived_;
    const int mine = arrived_;
    lock.unlock();
    while (!cancel) {
      lock.lock();
      const bool go = released_ >= mine;
      lock.unlock();
      if (go) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The step the run waits at, if it waits at one not yet released.
  bool Waiting(RunPhase& phase, double& share) {
    std::lock_guard<std::mutex> lock(mutex_);
    phase = held_.first;
    share = held_.second;
    return arrived_ > released_;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = arrived_;
  }

 private:
  std::mutex mutex_;
  std::pair<RunPhase, double> held_{RunPhase::Reading, -1};
  int arrived_ = 0, released_ = 0;
};

}  // namespace

// The dialog appears once the run has gone on for a while, says each phase
// in Portuguese and, in the factorisation, the share done.
void WindowTest::progressDialogFollowsTheRun() {
  QVERIFY(QFile::copy(QStringLiteral(LORVANA_EXAMPLES "/floor-grid.txt"), PathOf("model.txt")));
  auto form = Open();
  QVERIFY(form);
  Stepper stepper;
  form->RunHook = [&](RunPhase phase, double share, const std::atomic<bool>& cancel) {
    stepper.Hook(phase, share, cancel);
  };
  form->Edit1->setText(QStringLiteral("model.txt"));
  form->Edit2->setText(QStringLiteral("report.txt"));
  QSignalSpy finished(form.get(), &TFormulario1::RunFinished);
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  QVERIFY(form->Running());
  QVERIFY(!form->Button1->isEnabled());
  // Not at once: a second of the run first.
  QVERIFY(!form->findChild<QProgressDialog*>());
  QTRY_VERIFY(form->findChild<QProgressDialog*>());
  auto* dialog = form->findChild<QProgressDialog*>();
  QTRY_VERIFY(dialog->isVisible());
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Programa Lorvana 2009"));
  auto* cancel = dialog->findChild<QPushButton*>();
  QVERIFY(cancel);
  QCOMPARE(cancel->text(), QStringLiteral("Cancelar"));

  const QMap<RunPhase, QString> texts = {
      {RunPhase::Reading, "Lendo o modelo..."},
      {RunPhase::Assembling, "Montando a matriz de rigidez..."},
      {RunPhase::Ordering, "Ordenando os nós..."},
      {RunPhase::Factorising, "Fatorando a matriz de rigidez..."},
      {RunPhase::Solving, "Calculando os resultados..."},
      {RunPhase::Writing, "Gravando o relatório..."},
  };
  QList<RunPhase> seen;
  int shares = 0;
  while (finished.isEmpty()) {
    RunPhase phase;
    double share;
    QTRY_VERIFY(stepper.Waiting(phase, share) || !finished.isEmpty());
    if (!finished.isEmpty()) break;
    if (seen.isEmpty() || seen.last() != phase) seen << phase;
    // Step after step the dialog catches up, while the run waits.
    QTRY_COMPARE(dialog->labelText(), texts[phase]);
    if (share >= 0) {
      QTRY_COMPARE(dialog->value(), static_cast<int>(share * 100));
      QCOMPARE(dialog->maximum(), 100);
      shares += phase == RunPhase::Factorising;
    } else {
      QTRY_COMPARE(dialog->maximum(), 0);  // busy
    }
    stepper.Release();
  }
  // The floor is within the original capacities: auto keeps the file's
  // numbering and has no ordering to do.
  QCOMPARE(seen, (QList<RunPhase>{RunPhase::Reading, RunPhase::Assembling, RunPhase::Factorising, RunPhase::Solving,
                                  RunPhase::Writing}));
  QVERIFY(shares >= 1);
  QTRY_VERIFY(!form->findChild<QProgressDialog*>());
  QVERIFY(form->Button1->isEnabled());
  QCOMPARE(shown_, QList<QStringList>{});
  QCOMPARE(Contents(NativePath("report.txt")), Example("floor-grid.report.txt"));
}

// "Cancelar" stops the run: no message, the earlier report as it was, and
// the window ready for the next run. While the run is on, the controls that
// would move to another folder do not answer, since names are resolved there.
void WindowTest::cancelLeavesTheEarlierReportAndTheWindowReady() {
  Make({"sub/"});
  QVERIFY(QFile::copy(QStringLiteral(LORVANA_EXAMPLES "/example.txt"), PathOf("model.txt")));
  const QByteArray earlier = "an earlier report\r\n";
  Write("report.txt", earlier);
  auto form = Open();
  QVERIFY(form);
  form->ProgressDelay = 0;
  // The run waits in the factorisation until it is asked to stop.
  std::atomic<bool> held{false};
  HoldRunIn(*form, RunPhase::Factorising, held);
  form->Edit1->setText(QStringLiteral("model.txt"));
  form->Edit2->setText(QStringLiteral("report.txt"));
  QSignalSpy finished(form.get(), &TFormulario1::RunFinished);
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  QTRY_VERIFY(held);
  QTRY_VERIFY(form->findChild<QProgressDialog*>() && form->findChild<QProgressDialog*>()->isVisible());
  QTRY_COMPARE(form->findChild<QProgressDialog*>()->labelText(), QStringLiteral("Fatorando a matriz de rigidez..."));

  DoubleClick(form->DirectoryListBox1, QStringLiteral("sub"));
  QCOMPARE(QDir::currentPath(), Folder());
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  QVERIFY(form->Running());
  QCOMPARE(finished.count(), 0);

  QTest::mouseClick(form->findChild<QProgressDialog*>()->findChild<QPushButton*>(), Qt::LeftButton);
  QVERIFY(finished.count() == 1 || finished.wait(10000));
  QVERIFY(!form->Running());
  QVERIFY(form->Button1->isEnabled());
  QVERIFY(!form->findChild<QProgressDialog*>());
  QCOMPARE(shown_, QList<QStringList>{});
  QCOMPARE(Contents(NativePath("report.txt")), earlier);
  QCOMPARE(QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           (QStringList{"model.txt", "report.txt", "sub"}));

  // The window answers again, and the next run goes to the end.
  form->RunHook = nullptr;
  DoubleClick(form->DirectoryListBox1, QStringLiteral("sub"));
  QCOMPARE(QDir::currentPath(), PathOf("sub"));
  form->Edit1->setText(QStringLiteral("../model.txt"));
  Process(*form);
  QCOMPARE(shown_, QList<QStringList>{});
  QCOMPARE(Contents(NativePath("sub/report.txt")), Example("example.report.txt"));
}

void WindowTest::closingDuringARunStopsItAndWaits() {
  QVERIFY(QFile::copy(QStringLiteral(LORVANA_EXAMPLES "/example.txt"), PathOf("model.txt")));
  const QByteArray earlier = "an earlier report\r\n";
  Write("report.txt", earlier);
  auto form = Open();
  QVERIFY(form);
  std::atomic<bool> held{false};
  HoldRunIn(*form, RunPhase::Solving, held);
  form->Edit1->setText(QStringLiteral("model.txt"));
  form->Edit2->setText(QStringLiteral("report.txt"));
  QSignalSpy finished(form.get(), &TFormulario1::RunFinished);
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  QTRY_VERIFY(held);

  QTest::mouseClick(form->Button2, Qt::LeftButton);
  QVERIFY(!form->isVisible());
  QVERIFY(!form->Running());
  QCOMPARE(finished.count(), 1);
  QCOMPARE(shown_, QList<QStringList>{});
  QCOMPARE(Contents(NativePath("report.txt")), earlier);
}

namespace {

// What this process holds resident, in bytes.
double Resident() {
  std::ifstream statm("/proc/self/statm");
  double size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

}  // namespace

// A window left open after a large model does not keep its tables, whether
// the run went to the end or was stopped.
void WindowTest::memoryGoesBackAfterEachRun() {
  // 20 × 20 panels, 4 load cases, 200 divisions of every bar: some 90 MB of
  // results along the bars, held until the report is written.
  std::string model = lorvana::test::ModelText(lorvana::test::FloorGrid(20, 20)) + "*LORVANA 1\nSTATIONS 200\n";
  for (int c = 1; c <= 4; ++c) {
    model += "CASE " + std::to_string(c) + " \"case\"\nBAR ALL UNIFORM -" + std::to_string(c) + "\n";
  }
  Write("model.txt", QByteArray::fromStdString(model));
  auto form = Open();
  QVERIFY(form);
  form->Edit1->setText(QStringLiteral("model.txt"));
  form->Edit2->setText(QStringLiteral("report.txt"));
  Process(*form);
  QCOMPARE(shown_, QList<QStringList>{});
  const double afterARun = Resident();

  form->ProgressDelay = 0;
  std::atomic<bool> held{false};
  HoldRunIn(*form, RunPhase::Writing, held);
  QSignalSpy finished(form.get(), &TFormulario1::RunFinished);
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(held, 60000);
  const double during = Resident();
  QTRY_VERIFY(form->findChild<QProgressDialog*>() && form->findChild<QProgressDialog*>()->isVisible());
  QTest::mouseClick(form->findChild<QProgressDialog*>()->findChild<QPushButton*>(), Qt::LeftButton);
  QVERIFY(finished.count() == 1 || finished.wait(30000));
  const double afterCancel = Resident();

  const double MB = 1 << 20;
  QVERIFY2(during - afterARun > 50 * MB, qPrintable(QString::number((during - afterARun) / MB) + " MB taken"));
  QVERIFY2(afterCancel - afterARun < 10 * MB, qPrintable(QString::number((afterCancel - afterARun) / MB) + " MB kept"));
}

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
