// A large rename run in the window: the window answers while it goes, and Escape stops it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UiHelpers.h"
#include "core/Outcome.h"
#include "session/MessagesEnglish.h"
#include "support/TempDir.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"

namespace tlm {
namespace {

namespace fs = std::filesystem;

std::string NameOf(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "%05d.mp3", i);
  return name;
}

std::size_t CountOf(const std::string& folder, char first) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().front() == first) ++count;
  return count;
}

// Escape in the progress dialog during a run of 20,000 files: the dialog moves and takes the
// key while the files are renamed, the run stops with the entries not yet renamed as Stopped,
// and undo takes back what it did.
TEST(RunStop, EscapeStopsALargeRunWhileTheWindowAnswers) {
  constexpr int kFiles = 20000;
  test::TempDir dir;
  const std::string folder = dir / "Music";
  fs::create_directory(folder);
  fs::create_directory(dir / "home");
  QString titles;
  for (int i = 0; i < kFiles; ++i) {
    dir.Write("Music/" + NameOf(i), std::string("x"));
    titles += QStringLiteral("T%1\n").arg(i, 5, 10, QLatin1Char('0'));
  }
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", QByteArray::fromStdString(dir / "home"));
  {
    MainWindow window;
    window.show();
    test::FindControl<QLineEdit>(window, "directoryEdit")->setText(QString::fromStdString(folder));
    test::FindControl<QPlainTextEdit>(window, "titlesEdit")->setPlainText(titles);
    test::LetPreviewCatchUp();

    ProgressDialog& progress = test::ProgressOf(window);
    auto* bar = progress.findChild<QProgressBar*>("progressBar");
    ASSERT_NE(bar, nullptr);
    bool escaped = false, moved = false;
    int renamedAtEscape = 0;
    // Acts at the first progress shown while the run goes on.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (escaped || !progress.isVisible() || !progress.Running() || bar->value() == 0) return;
      const QPoint to = progress.pos() + QPoint(40, 30);
      progress.move(to);
      moved = progress.pos() == to;
      renamedAtEscape = bar->value();
      QTest::keyClick(&progress, Qt::Key_Escape);
      escaped = true;
    });
    user.start(0);
    QString details;
    auto closer = std::make_unique<test::BoxCloser>([&](const test::SeenBox&) {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        details = box->detailedText();
    });
    test::FindControl<QAction>(window, "renameAction")->trigger();
    user.stop();

    ASSERT_TRUE(escaped);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(progress.StopRequested());
    ASSERT_EQ(closer->Seen().size(), 1u);
    const std::size_t renamed = CountOf(folder, 'T');
    EXPECT_GE(renamed, static_cast<std::size_t>(renamedAtEscape));
    EXPECT_LT(renamed, static_cast<std::size_t>(kFiles));
    EXPECT_EQ(CountOf(folder, '0') + CountOf(folder, '1'), kFiles - renamed);
    EXPECT_EQ(closer->Seen()[0].Text,
              QStringLiteral("Files processed: %1\nFiles renamed: %2").arg(kFiles).arg(renamed));
    // Each entry not renamed is told as stopped.
    const QStringList lines = details.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(static_cast<std::size_t>(lines.size()), kFiles - renamed);
    const QString stopped = QString::fromUtf8(OutcomeText(Outcome::Stopped));
    for (const QString& line : lines)
      if (!line.startsWith(stopped + QStringLiteral(": "))) ADD_FAILURE() << line.toStdString();

    closer.reset();

    // Undo, answered with its default button, puts every name back.
    test::BoxCloser undoer([](const test::SeenBox&) {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box && box->defaultButton()) box->defaultButton()->click();
    });
    test::FindControl<QAction>(window, "undoAction")->trigger();
    ASSERT_EQ(undoer.Seen().size(), 2u);
    EXPECT_EQ(undoer.Seen()[1].Text, QStringLiteral("Files restored: %1 of %1").arg(renamed));
    EXPECT_EQ(CountOf(folder, 'T'), 0u);
    EXPECT_TRUE(fs::exists(fs::path(folder) / NameOf(0)));
    EXPECT_TRUE(fs::exists(fs::path(folder) / NameOf(kFiles - 1)));
  }
  qputenv("HOME", oldHome);
}

}  // namespace
}  // namespace tlm
