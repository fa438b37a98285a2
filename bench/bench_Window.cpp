// Window speed, 100,000 files and titles, against QPlainTextEdit::setPlainText of the same
// lines: a keystroke in the titles, in the mask and in a trim box, each until the window has
// repainted, and listing a folder.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/DirectoryListing.h"
#include "core/RenameCheck.h"
#include "core/RenamePlan.h"
#include "ui/DirectoryText.h"
#include "ui/MainWindow.h"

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
    // Dated a minute back, as a music folder nobody is changing just now.
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
    ::utimensat(AT_FDCWD, path_.c_str(), times, 0);
    std::filesystem::create_directory(EmptyFolder());
  }
  ~Folder() {
    std::error_code ec;
    if (::chdir("/") == 0) std::filesystem::remove_all(path_, ec);
    std::filesystem::remove(EmptyFolder(), ec);
    std::filesystem::remove(SettingsFile(), ec);
  }
  // An empty folder beside it, where the window goes between two reads of the folder.
  std::string EmptyFolder() const { return path_ + ".empty"; }
  // Beside the folder, so that saving the settings leaves the folder unchanged.
  std::string SettingsFile() const { return path_ + ".tlm.xml"; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// With `repeatEvery` n, every n-th title repeats the one before it, so that line will fail.
// A track list has lines as pasted: "01 - Title number 1 (3:21)".
QString Titles(int repeatEvery = 0, bool trackList = false) {
  QString text;
  for (int i = 0; i < kLines; ++i) {
    if (trackList) {
      text += QStringLiteral("%1 - Title number %1 (3:21)\n").arg(i + 1, 2, 10, QLatin1Char('0'));
      continue;
    }
    const int title = repeatEvery > 0 && i % repeatEvery == repeatEvery - 1 ? i - 1 : i;
    text += QStringLiteral("Title number %1\n").arg(title);
  }
  return text;
}

// The window pointed at the folder, with 100,000 titles typed.
struct Window {
  explicit Window(const Folder& folder, int repeatEvery = 0, bool trackList = false) {
    qputenv("HOME", QByteArray::fromStdString(folder.Path()));
    frm = std::make_unique<tlm::MainWindow>();
    frm->show();
    (void)QTest::qWaitForWindowExposed(frm.get());
    memo = frm->findChild<QPlainTextEdit*>(QStringLiteral("titlesEdit"));
    memo->setPlainText(Titles(repeatEvery, trackList));
    memo->moveCursor(QTextCursor::Start);  // keystrokes go into the first title
    QApplication::processEvents();
  }
  // The rows of the file list.
  int Files() const {
    return frm->findChild<QListView*>(QStringLiteral("fileList"))->model()->rowCount();
  }
  // The title lines of the titles box, as the window takes them.
  std::vector<std::string> TitleLines() const {
    const QByteArray utf8 = memo->document()->toRawText().toUtf8();
    return tlm::SplitTitleLines(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  }
  std::unique_ptr<tlm::MainWindow> frm;
  QPlainTextEdit* memo = nullptr;
};

// The folder as the window lists it with its first mask.
tlm::DirectoryListing FolderListing(const Folder& folder) {
  tlm::DirectoryListing listing(
      tlm::ResolveDirectoryOrThrow("/", tlm::AbsolutePath(tlm::CurrentDirectory(), folder.Path())),
      "*.mp3");
  listing.Refresh();
  return listing;
}

Folder* g_folder = nullptr;

// One keystroke in the first title, as users type: the key goes to the titles box, then the
// window runs its events until it has repainted. Tags are on and every tenth title repeats the
// one before it, so 10,000 lines will fail.
void BM_KeystrokeInTitles(benchmark::State& state) {
  Window w(*g_folder, 10);
  if (w.Files() != kLines) state.SkipWithError("listing incomplete");
  w.frm->findChild<QCheckBox*>(QStringLiteral("tagsCheck"))->setChecked(true);
  w.frm->onTagsClicked();
  QApplication::processEvents();
  bool type = true;
  for (auto _ : state) {
    // A character, then its removal, so the text stays the same length.
    QTest::keyClick(w.memo, type ? Qt::Key_X : Qt::Key_Backspace);
    type = !type;
    QApplication::processEvents();
  }
  const QString counts = w.frm->findChild<QLabel*>(QStringLiteral("countsLabel"))->text();
  state.counters["will_fail"] = counts.section(QLatin1Char(' '), 4, 4).toDouble();
  state.counters["preview_lines"] = static_cast<double>(
      w.frm->findChild<QListView*>(QStringLiteral("previewView"))->model()->rowCount());
}

// Types the key at the cursor position of the mask box "*.mp3", then removes it, one keystroke
// per iteration until the window has repainted.
void TypeInMask(benchmark::State& state, int cursor, Qt::Key key) {
  Window w(*g_folder, 10);
  auto* mask = w.frm->findChild<QLineEdit*>(QStringLiteral("maskEdit"));
  mask->setCursorPosition(cursor);
  bool type = true;
  for (auto _ : state) {
    QTest::keyClick(mask, type ? key : Qt::Key_Backspace);
    type = !type;
    QApplication::processEvents();
  }
  state.counters["files"] = static_cast<double>(w.Files());
  if (!type) QTest::keyClick(mask, Qt::Key_Backspace);  // the stored mask stays "*.mp3"
}

// ";" typed after "*.mp3", then removed: each keystroke lists the same 100,000 files again.
void BM_KeystrokeInMask(benchmark::State& state) { TypeInMask(state, 5, Qt::Key_Semicolon); }

// "1" typed after the "*" of "*.mp3" (a tenth of the files), then removed (all of them): each
// keystroke lists other files and rebuilds the preview.
void BM_MaskKeystrokeListingOtherFiles(benchmark::State& state) { TypeInMask(state, 1, Qt::Key_1); }

// One step of the left trim box, up then down: every title changes, a full rebuild.
void BM_TrimStep(benchmark::State& state) {
  Window w(*g_folder, 10);
  auto* trim = w.frm->findChild<QSpinBox*>(QStringLiteral("trimLeftSpin"));
  bool up = true;
  for (auto _ : state) {
    QTest::keyClick(trim, up ? Qt::Key_Up : Qt::Key_Down);
    up = !up;
    QApplication::processEvents();
  }
}

// A keystroke with "Clean track list" on and track list lines: each rebuild cleans every line
// and looks up each line's file among the durations read so far. The background read of the
// folder ends before the keystrokes start.
void BM_CleanTrackListAfterKeystroke(benchmark::State& state) {
  Window w(*g_folder, 0, true);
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
  Window w(*g_folder, 2);
  const tlm::DirectoryListing listing = FolderListing(*g_folder);
  const tlm::RenamePlan plan = tlm::BuildRenamePlan(listing.Names(), w.TitleLines(), 0, 0, false);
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
  for (auto _ : state) benchmark::DoNotOptimize(w.TitleLines());
}

void BM_TitleLinesAndPlan(benchmark::State& state) {
  Window w(*g_folder);
  const tlm::DirectoryListing listing = FolderListing(*g_folder);
  for (auto _ : state)
    benchmark::DoNotOptimize(tlm::BuildRenamePlan(listing.Names(), w.TitleLines(), 0, 0, false));
}

// The baseline: QPlainTextEdit::setPlainText of the 100,000 preview lines, and the repaint.
void BM_BaselineSetPlainText(benchmark::State& state) {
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

// The folder typed into the directory box, from an empty folder: the folder is read afresh.
void BM_ListFolderIntoFileList(benchmark::State& state) {
  Window w(*g_folder);
  auto* box = w.frm->findChild<QLineEdit*>(QStringLiteral("directoryEdit"));
  const QString folder = box->text();
  const QString empty = QString::fromStdString(g_folder->EmptyFolder());
  for (auto _ : state) {
    state.PauseTiming();
    box->setText(empty);
    QApplication::processEvents();
    state.ResumeTiming();
    box->setText(folder);
    QApplication::processEvents();
  }
  state.counters["files"] = static_cast<double>(w.Files());
}

// The library's read alone, to show what of the listing time is the window's.
void BM_ListingReadOnly(benchmark::State& state) {
  tlm::DirectoryListing listing = FolderListing(*g_folder);
  for (auto _ : state) listing.Refresh();
}

BENCHMARK(BM_KeystrokeInTitles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->MinTime(1.0);
BENCHMARK(BM_KeystrokeInMask)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_MaskKeystrokeListingOtherFiles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_TrimStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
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
BENCHMARK(BM_BaselineSetPlainText)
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
  qputenv("TALLOWMERE_SETTINGS", QByteArray::fromStdString(folder.SettingsFile()));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
