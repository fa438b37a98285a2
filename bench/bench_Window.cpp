// Window speed: preview rebuild after one keystroke (plain, with warnings, and cleaning a track
// list) and listing a folder, 100,000 lines each, against QPlainTextEdit::setPlainText of the
// same lines.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/DirectoryListing.h"
#include "core/RenameCheck.h"
#include "ui/main.h"

namespace {

constexpr int kLines = 100000;

// A folder of kLines empty MP3 files, made once and removed at exit.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tlm-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
    char name[32];
    for (int i = 0; i < kLines; ++i) {
      std::snprintf(name, sizeof name, "/Song %06d.mp3", i);
      std::ofstream(path_ + name);
    }
  }
  ~Folder() {
    std::error_code ec;
    if (::chdir("/") == 0) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

enum class TitleKind {
  Plain,
  Pairs,      // every title comes twice, so every second line of the preview will fail
  TrackList,  // lines as a pasted track list has them: "01 - Title number 1 (3:21)"
};

QString Titles(TitleKind kind) {
  QString text;
  for (int i = 0; i < kLines; ++i) {
    if (kind == TitleKind::TrackList)
      text += QStringLiteral("%1 - Title number %1 (3:21)\n").arg(i + 1, 2, 10, QLatin1Char('0'));
    else
      text += QStringLiteral("Title number %1\n").arg(kind == TitleKind::Pairs ? i / 2 : i);
  }
  return text;
}

// The window pointed at the folder, with 100,000 titles typed.
struct Window {
  explicit Window(const Folder& folder, TitleKind kind = TitleKind::Plain) {
    qputenv("HOME", QByteArray::fromStdString(folder.Path()));
    frm = std::make_unique<tlm::TfrmMain>();
    frm->show();
    (void)QTest::qWaitForWindowExposed(frm.get());
    memo = frm->findChild<QPlainTextEdit*>(QStringLiteral("titlesEdit"));
    memo->setPlainText(Titles(kind));
    memo->moveCursor(QTextCursor::Start);  // keystrokes go into the first title
    QApplication::processEvents();
  }
  std::unique_ptr<tlm::TfrmMain> frm;
  QPlainTextEdit* memo = nullptr;
};

Folder* g_folder = nullptr;

void BM_PreviewRebuildAfterKeystroke(benchmark::State& state) {
  Window w(*g_folder);
  if (w.frm->Listing().Count() != kLines) state.SkipWithError("listing incomplete");
  bool type = true;
  QElapsedTimer clock;
  qint64 paintNs = 0;
  for (auto _ : state) {
    // One keystroke: a character, then its removal, so the text stays the same length.
    QTest::keyClick(w.memo, type ? Qt::Key_X : Qt::Key_Backspace);
    type = !type;
    clock.start();
    QApplication::processEvents();  // the repaint
    paintNs += clock.nsecsElapsed();
  }
  state.counters["paint_ms"] =
      benchmark::Counter(static_cast<double>(paintNs) / 1e6, benchmark::Counter::kAvgIterations);
  state.counters["preview_lines"] = static_cast<double>(
      w.frm->findChild<QListView*>(QStringLiteral("previewView"))->model()->rowCount());
}

// The same keystroke with a preview that warns: every second title repeats the one before it
// (50,000 lines will fail) and tags are asked for, so long titles are checked too.
void BM_WarningPreviewAfterKeystroke(benchmark::State& state) {
  Window w(*g_folder, TitleKind::Pairs);
  auto* tags = w.frm->findChild<QCheckBox*>(QStringLiteral("tagsCheck"));
  tags->setChecked(true);
  w.frm->onTagsClicked();
  w.memo->setFocus();
  bool type = true;
  for (auto _ : state) {
    QTest::keyClick(w.memo, type ? Qt::Key_X : Qt::Key_Backspace);
    type = !type;
    QApplication::processEvents();
  }
  state.counters["will_fail"] = w.frm->CountsText().section(QLatin1Char(' '), 4, 4).toDouble();
}

// The same keystroke with "Clean track list" on and track list lines: each rebuild cleans every
// line and looks up each line's file among the durations read so far. The background read of
// the folder ends before the keystrokes start.
void BM_CleanTrackListAfterKeystroke(benchmark::State& state) {
  Window w(*g_folder, TitleKind::TrackList);
  w.frm->findChild<QCheckBox*>(QStringLiteral("cleanTitlesCheck"))->click();
  QTest::qWait(5000);
  w.memo->setFocus();
  bool type = true;
  for (auto _ : state) {
    QTest::keyClick(w.memo, type ? Qt::Key_X : Qt::Key_Backspace);
    type = !type;
    QApplication::processEvents();
  }
  state.counters["preview_lines"] = static_cast<double>(
      w.frm->findChild<QListView*>(QStringLiteral("previewView"))->model()->rowCount());
}

// The check alone: the directory text inspected and the plan's outcome predicted.
void BM_PreviewCheckOnly(benchmark::State& state) {
  Window w(*g_folder, TitleKind::Pairs);
  const tlm::RenamePlan plan = w.frm->BuildPlan();
  tlm::DirectoryListing& listing = w.frm->Listing();
  for (auto _ : state) {
    const tlm::DirectoryState directory = tlm::InspectDirectoryText(
        w.frm->DirectoryText(), listing.Directory(), listing.EntryNames());
    benchmark::DoNotOptimize(tlm::CheckPreview(plan, directory, true));
  }
}

// Parts of one rebuild: the title lines taken from the titles box, and the plan built from
// them (title lines included).
void BM_TitleLinesOnly(benchmark::State& state) {
  Window w(*g_folder);
  for (auto _ : state) benchmark::DoNotOptimize(w.frm->TitleLines());
}

void BM_TitleLinesAndPlan(benchmark::State& state) {
  Window w(*g_folder);
  for (auto _ : state) benchmark::DoNotOptimize(w.frm->BuildPlan());
}

void BM_PlainTextEditSetPlainText(benchmark::State& state) {
  Window w(*g_folder);
  w.frm->onTitlesChanged();
  const auto* preview = w.frm->findChild<QListView*>(QStringLiteral("previewView"));
  QStringList lines;
  for (int i = 0; i < preview->model()->rowCount(); ++i)
    lines << preview->model()->index(i, 0).data().toString();
  const QString text = lines.join(QLatin1Char('\n'));
  QPlainTextEdit edit;
  edit.show();
  (void)QTest::qWaitForWindowExposed(&edit);
  for (auto _ : state) {
    edit.setPlainText(text);
    QApplication::processEvents();
  }
}

void BM_ListFolderIntoFileList(benchmark::State& state) {
  Window w(*g_folder);
  for (auto _ : state) {
    w.frm->RefreshListing();
    QApplication::processEvents();
  }
  state.counters["files"] = static_cast<double>(w.frm->Listing().Count());
}

// The library's read alone, to show what of the listing time is the window's.
void BM_ListingReadOnly(benchmark::State& state) {
  tlm::DirectoryListing listing;
  listing.SetMask("*.mp3");
  listing.ApplyPath(g_folder->Path());
  listing.CreateView();
  for (auto _ : state) listing.Refresh();
}

BENCHMARK(BM_PreviewRebuildAfterKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->MinTime(1.0);
BENCHMARK(BM_WarningPreviewAfterKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->MinTime(1.0);
BENCHMARK(BM_CleanTrackListAfterKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->MinTime(1.0);
BENCHMARK(BM_PreviewCheckOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_TitleLinesOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_TitleLinesAndPlan)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_PlainTextEditSetPlainText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_ListFolderIntoFileList)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_ListingReadOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Folder folder;
  g_folder = &folder;
  // A settings file of its own, so no stored directory from an earlier run is restored.
  qputenv("TALLOWMERE_SETTINGS", QByteArray::fromStdString(folder.Path() + "/.tlm.xml"));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
