// Helpers for the window tests: closing modal boxes and finding the window's controls.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"
#include "ui/Translation.h"

namespace tlm::test {

// The preview takes the edits of the titles once the window's pending events have run, as on
// screen after the keystroke.
inline void LetPreviewCatchUp() { QCoreApplication::processEvents(); }

// The window's control of that object name; the test fails where there is none.
template <typename T>
T* FindControl(QObject& window, const char* name) {
  T* child = window.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// The status bar's counts once the preview caught up with the edits: "N files, M titles", how
// many lines will fail and how many durations differ.
inline QString CountsText(QObject& window) {
  LetPreviewCatchUp();
  return FindControl<QLabel>(window, "countsLabel")->text();
}

// The status bar's message of the last command.
inline QString StatusText(QObject& window) {
  return FindControl<QLabel>(window, "statusLabel")->text();
}

// The window's progress dialog, made with the window and shown while a run goes on.
inline ProgressDialog& ProgressOf(QObject& window) {
  auto* dialog = window.findChild<ProgressDialog*>(QStringLiteral("frmProgress"));
  if (!dialog) throw std::logic_error("the window has no progress dialog");
  return *dialog;
}

// Reads the listed folder again as a user would: the directory box goes to the parent folder
// and back.
inline void ReadFolderAgain(QObject& window) {
  auto* box = FindControl<QLineEdit>(window, "directoryEdit");
  const QString folder = box->text();
  box->setText(QString::fromStdString(std::filesystem::path(folder.toStdString()).parent_path()));
  box->setText(folder);
}

// Each row's text of the view's model (or the data of another role).
inline QStringList Rows(QListView* view, int role = Qt::DisplayRole) {
  QStringList rows;
  for (int i = 0; i < view->model()->rowCount(); ++i)
    rows << view->model()->index(i, 0).data(role).toString();
  return rows;
}

// A window on the folder "Music" of a fresh temporary folder, which is HOME while the test runs.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = dir_ / "Music";
    std::filesystem::create_directory(folder_);
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(folder_));
  }
  void TearDown() override {
    window_.reset();
    qputenv("HOME", oldHome_);
  }

  // Makes the window, lets beforeShow act on it, shows it and waits until it is active.
  void Open(const std::function<void(MainWindow&)>& beforeShow = {}) {
    window_ = std::make_unique<MainWindow>();
    if (beforeShow) beforeShow(*window_);
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  template <typename T>
  T* Child(const char* name) {
    return FindControl<T>(*window_, name);
  }

  void SetTitles(const QString& text) { Child<QPlainTextEdit>("titlesEdit")->setPlainText(text); }
  // A click on the check box itself, not on the empty space beside its text.
  void ClickCheckBox(const char* name) {
    auto* box = Child<QCheckBox>(name);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  }

  TempDir dir_;
  std::string folder_;
  QByteArray oldHome_;
  std::unique_ptr<MainWindow> window_;
};

struct SeenBox {
  QString Title;
  QString Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

// While it lives, accepts every message box that becomes the active modal widget, after
// recording it and letting `onBox` act while the box is open.
class BoxCloser {
 public:
  explicit BoxCloser(std::function<void(const SeenBox&)> onBox = {}) : onBox_(std::move(onBox)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
  }
  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    seen_.push_back({box->windowTitle(), box->text(), box->icon()});
    if (onBox_) onBox_(seen_.back());
    box->accept();
  }

  QTimer timer_;
  std::function<void(const SeenBox&)> onBox_;
  std::vector<SeenBox> seen_;
};

// The window's German translation, installed while it lives.
class German {
 public:
  German() {
    loaded_ = LoadWindowTranslation(translator_, QLocale(QLocale::German, QLocale::Germany));
    if (loaded_) QCoreApplication::installTranslator(&translator_);
  }
  ~German() {
    if (loaded_) QCoreApplication::removeTranslator(&translator_);
  }
  German(const German&) = delete;
  German& operator=(const German&) = delete;
  bool Loaded() const { return loaded_; }

 private:
  QTranslator translator_;
  bool loaded_ = false;
};

}  // namespace tlm::test
