// The window with its settings file, manual and About box: restore, start-up failure, writing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "UiHelpers.h"
#include "app/ManualPath.h"
#include "support/TempDir.h"
#include "ui/AboutBox.h"
#include "ui/Docs.h"
#include "ui/MainWindow.h"

namespace tlm {
namespace {

namespace fs = std::filesystem;
using test::BoxCloser;

using test::Rows;

// A settings file written by hand: the window's two texts below frmMain.
std::string SettingsText(const std::string& directory, const std::string& mask) {
  return "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n  <frmMain>\r\n"
         "    <JvDirectoryEdit1_Text>" +
         directory + "</JvDirectoryEdit1_Text>\r\n    <Edit1_Text>" + mask +
         "</Edit1_Text>\r\n  </frmMain>\r\n</Configuration>\r\n";
}

class WindowSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settingsFile_ = dir_ / "config/tlm.xml";
    fs::create_directory(dir_ / "config");
    qputenv("TALLOWMERE_SETTINGS", QByteArray::fromStdString(settingsFile_));
    music_ = dir_ / "Music";
    fs::create_directory(music_);
    for (const char* name : {"a.mp3", "b.txt", "c.txt"})
      dir_.Write("Music/" + std::string(name), "x");
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(dir_.Path()));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::current_path("/", ignored);
    qputenv("HOME", oldHome_);
  }

  std::unique_ptr<MainWindow> Start() {
    std::unique_ptr<MainWindow> window = CreateMainWindow();
    if (window) {
      window->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    return window;
  }

  template <typename T>
  static T* Child(MainWindow& window, const char* name) {
    return test::FindControl<T>(window, name);
  }

  test::TempDir dir_;
  std::string settingsFile_;
  std::string music_;
  QByteArray oldHome_;
};

TEST_F(WindowSettingsTest, DirectoryMaskAndPlacementComeBackInTheNextRun) {
  const QRect placed(40, 50, 700, 500);
  {
    auto window = Start();
    ASSERT_TRUE(window);
    Child<QLineEdit>(*window, "directoryEdit")->setText(QString::fromStdString(music_));
    Child<QLineEdit>(*window, "maskEdit")->setText("*.TXT");
    window->setGeometry(placed);
    ASSERT_TRUE(window->close());
  }
  ASSERT_TRUE(fs::exists(settingsFile_));

  auto window = Start();
  ASSERT_TRUE(window);
  EXPECT_EQ(Child<QLineEdit>(*window, "directoryEdit")->text().toStdString(), music_);
  EXPECT_EQ(Child<QLineEdit>(*window, "maskEdit")->text(), "*.TXT");
  // The restored texts went through the change handlers: the listing follows them.
  EXPECT_EQ(Rows(Child<QListView>(*window, "fileList")), QStringList({"b.txt", "c.txt"}));
  EXPECT_EQ(window->geometry(), placed);
  EXPECT_FALSE(window->isMaximized());
  EXPECT_FALSE(window->isMinimized());

  // Maximized at exit: maximized at the next start, over the same normal rectangle.
  window->showMaximized();
  ASSERT_TRUE(window->close());
  window.reset();  // the file is written as the window goes
  window = Start();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isMaximized());
  EXPECT_EQ(window->normalGeometry(), placed);
}

// The two tag options come back checked or not as they were left; the tag request itself does
// not, and the options are enabled only with it.
TEST_F(WindowSettingsTest, TagOptionsComeBackInTheNextRun) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    {
      auto window = Start();
      ASSERT_TRUE(window);
      auto* tags = Child<QCheckBox>(*window, "tagsCheck");
      auto* id3v2 = Child<QCheckBox>(*window, "id3v2Check");
      auto* trackNumbers = Child<QCheckBox>(*window, "trackNumbersCheck");
      EXPECT_FALSE(id3v2->isEnabled());
      tags->click();
      EXPECT_TRUE(id3v2->isEnabled());
      EXPECT_TRUE(trackNumbers->isEnabled());
      id3v2->setChecked(on);
      trackNumbers->setChecked(!on);
      ASSERT_TRUE(window->close());
    }
    auto window = Start();
    ASSERT_TRUE(window);
    EXPECT_FALSE(Child<QCheckBox>(*window, "tagsCheck")->isChecked());
    EXPECT_EQ(Child<QCheckBox>(*window, "id3v2Check")->isChecked(), on);
    EXPECT_EQ(Child<QCheckBox>(*window, "trackNumbersCheck")->isChecked(), !on);
    EXPECT_FALSE(Child<QCheckBox>(*window, "id3v2Check")->isEnabled());
  }
}

TEST_F(WindowSettingsTest, ShowStateIsRestored) {
  const struct {
    int ShowCmd;
    bool Maximized;
    bool Minimized;
  } cases[] = {{1, false, false}, {3, true, false}, {2, false, true}, {7, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ShowCmd);
    dir_.Write("config/tlm.xml", "<Configuration><frmMain><ShowCmd>" + std::to_string(c.ShowCmd) +
                                     "</ShowCmd></frmMain></Configuration>");
    auto window = Start();
    ASSERT_TRUE(window);
    QTest::qWait(20);  // the application is minimized once the event loop runs
    EXPECT_EQ(window->isMaximized(), c.Maximized);
    EXPECT_EQ(window->isMinimized(), c.Minimized);
  }
}

TEST_F(WindowSettingsTest, ExtremeStoredRectangleIsBroughtOntoTheDesktop) {
  // right - left does not fit in an int.
  dir_.Write("config/tlm.xml",
             "<Configuration><frmMain><NormPos>-2147483648,-2147483648,2147483647,2147483647"
             "</NormPos></frmMain></Configuration>");
  auto window = Start();
  ASSERT_TRUE(window);
  // Brought onto the desktop, as the system does with a placement record.
  const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
  const QRect frame = window->frameGeometry();
  EXPECT_TRUE(desktop.contains(frame))
      << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
}

TEST_F(WindowSettingsTest, UnreadableFileStopsStartUpAndIsLeftUntouched) {
  const std::string broken = "<Configuration>\r\n  <frmMain></frmmain>\r\n  <A></B>\r\n";
  dir_.Write("config/tlm.xml", broken);
  const auto before = test::TempDir::Read(settingsFile_);
  BoxCloser closer;
  std::unique_ptr<MainWindow> window = CreateMainWindow();
  EXPECT_FALSE(window);
  ASSERT_EQ(closer.Seen().size(), 1u);
  EXPECT_EQ(closer.Seen()[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(closer.Seen()[0].Title, "Tallowmere 1.01");
  EXPECT_TRUE(closer.Seen()[0].Text.contains("</B>")) << closer.Seen()[0].Text.toStdString();
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<MainWindow*>(w), nullptr);
  EXPECT_EQ(test::TempDir::Read(settingsFile_), before);
}

TEST_F(WindowSettingsTest, ReadOnlyFileIsAppliedButNeverRewritten) {
  dir_.Write("config/tlm.xml", SettingsText(music_, "*.txt"));
  ASSERT_EQ(::chmod(settingsFile_.c_str(), 0444), 0);
  const auto before = test::TempDir::Read(settingsFile_);
  {
    auto window = Start();
    ASSERT_TRUE(window);
    EXPECT_EQ(Child<QLineEdit>(*window, "directoryEdit")->text().toStdString(), music_);
    EXPECT_EQ(Rows(Child<QListView>(*window, "fileList")), QStringList({"b.txt", "c.txt"}));
    Child<QLineEdit>(*window, "maskEdit")->setText("*.mp3");
    window->setGeometry(30, 30, 640, 480);
    window->close();
  }
  EXPECT_EQ(test::TempDir::Read(settingsFile_), before);
  EXPECT_EQ(fs::directory_iterator(dir_ / "config")->path(), settingsFile_);  // no temporary left
}

TEST_F(WindowSettingsTest, WriteFailureAtTheEndIsShownInTheErrorBox) {
  // The file's folder is a regular file: nothing to read, and the write must fail.
  dir_.Write("blocker", "x");
  const std::string file = dir_ / "blocker/tlm.xml";
  qputenv("TALLOWMERE_SETTINGS", QByteArray::fromStdString(file));
  auto window = Start();
  ASSERT_TRUE(window);
  window->close();
  BoxCloser closer;
  window.reset();
  ASSERT_EQ(closer.Seen().size(), 1u);
  EXPECT_EQ(closer.Seen()[0].Icon, QMessageBox::Critical);
  EXPECT_TRUE(closer.Seen()[0].Text.contains("blocker")) << closer.Seen()[0].Text.toStdString();
}

TEST_F(WindowSettingsTest, DocsOpensTheManualAndAboutShowsTheBox) {
  auto window = Start();
  ASSERT_TRUE(window);
  std::vector<QUrl> opened;
  window->OpenUrl = [&](const QUrl& url) { opened.push_back(url); };
  fs::current_path(music_);  // the listing's directory never decides where the manual is
  Child<QAction>(*window, "docsAction")->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], ManualUrl(ProgramFolder()));

  QString version;
  QTimer::singleShot(0, window.get(), [&] {
    if (auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget())) {
      version = box->findChild<QLabel*>("versionLabel")->text();
      box->accept();
    }
  });
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
  });
  guard.start(3000);
  Child<QAction>(*window, "aboutAction")->trigger();
  EXPECT_EQ(version, "1.01");
  EXPECT_TRUE(window->findChildren<AboutBox*>().isEmpty());
}

// Whether the process has a handler for SIGTERM, as its status in /proc tells.
bool CatchesSigterm(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
  return false;
}

// SIGTERM ends the program also when its settings cannot be written: the failure goes to
// standard error, as no one is there to close a box.
TEST(Program, SigtermWithSettingsThatCannotBeWrittenReportsAndEnds) {
  test::TempDir dir;
  fs::create_directory(dir / "Music");
  fs::create_directory(dir / "config");
  // A read-only folder, or for root, who writes there all the same, a path below a file.
  std::string settings = dir / "config/tlm.xml";
  if (::geteuid() == 0) {
    dir.Write("plain", "x");
    settings = dir / "plain/tlm.xml";
  } else {
    ::chmod((dir / "config").c_str(), 0555);
  }
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("TALLOWMERE_SETTINGS", QString::fromStdString(settings));
  environment.insert("HOME", QString::fromStdString(dir / "Music"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(TLM_WINDOW_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted());
  const bool ready = QTest::qWaitFor([&] { return CatchesSigterm(program.processId()); }, 60000);
  ASSERT_TRUE(ready);
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  const bool ended = program.waitForFinished(60000);
  if (!ended) program.kill();
  ::chmod((dir / "config").c_str(), 0755);
  ASSERT_TRUE(ended);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  const QString errors = QString::fromUtf8(program.readAllStandardError());
  EXPECT_TRUE(errors.contains(QString::fromStdString(settings))) << errors.toStdString();
}

}  // namespace
}  // namespace tlm
